// Texts of the error box, its message and its caption, and the one way a
// failure that leaves a handler reaches it. Texts are UTF-8, as the file
// layer's messages and the program's arguments come.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace krlc::form {

// The message as the error box shows it: "." appended when the message is not
// empty and its last byte sorts after "." (a letter, a digit, "?", any
// character beyond ASCII), so one ending in ".", "!", ")" or a space keeps
// its ending.
std::string ErrorBoxText(std::string message);

// The program's title from its file name: the folder and everything from the
// first "." dropped, every character after the first in lower case (Unicode's
// mapping). It captions the error boxes.
std::string ApplicationTitle(std::string_view programPath);

// The message of a failure: a file failure's own, "Out of memory" for a
// failed allocation, what() of any other.
std::string FailureMessage(const std::exception& failure);

// Runs one handler; a failure (any std::exception) ends it, and its message,
// as the error box shows it, goes to `showError`.
void RunHandler(const std::function<void()>& handler,
                const std::function<void(const std::string& text)>& showError);

} // namespace krlc::form
