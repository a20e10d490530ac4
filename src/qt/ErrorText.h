// Texts of the error box: its message and its caption.
#pragma once

#include <QString>

// The message as the error box shows it: "." appended when the message is not
// empty and its last character sorts after "." (a letter, a digit, "?"), so
// one ending in ".", "!", ")" or a space keeps its ending.
QString ErrorBoxText(const QString& message);

// The program's title from its file name: the folder and everything from the
// first "." dropped, every character after the first in lower case.
QString ApplicationTitle(const QString& programPath);
