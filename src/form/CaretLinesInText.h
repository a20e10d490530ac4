// The lines the game view shows, found in an editor's text held as one
// UTF-16 string whose lines end in CR LF (the EDIT control's): the caret's
// line and up to GameViewModel::LinesAround on each side of it.
#pragma once

#include "form/GameViewModel.h"

#include <cstddef>
#include <string_view>

namespace krlc::form {

// How far past `caret` the view reads a NUL-terminated text: to the end of
// the LinesAround-th line after the caret's, or the text's end (then
// `endsText`). Found by scanning from the caret, so that a keystroke's cost
// does not grow with the text.
std::size_t CaretLinesEnd(const char16_t* text, std::size_t caret, bool& endsText);

// The lines around `caret` in `text` (read up to CaretLinesEnd), each up to
// what the view takes of a line; `textEndsThere` says `text` is the whole
// rest of the editor's text.
CaretLines CaretLinesInText(std::u16string_view text, std::size_t caret, bool textEndsThere);

} // namespace krlc::form
