// The editor's text as the form's handlers use it: a list of lines of
// Windows-1251 bytes for the recoding pass, the whole text, lines joined by
// CR LF, for a load and a save. Each window's editor implements it.
#pragma once

#include "recoding/RecodeLines.h"

#include <functional>
#include <string>
#include <string_view>

namespace krlc::form {

class Document : public LineList {
public:
    // The lines joined by CR LF, as a save writes them.
    virtual std::string JoinedText() const = 0;
    // True when JoinedText() would give `text`, found without making it.
    virtual bool HoldsJoinedText(std::string_view text) const = 0;
    // A whole new text, lines joined by CR LF: the caret and the view go to
    // its start, and the undo history goes. The bytes may be given up early,
    // before the editor builds its own form of them.
    virtual void ReplaceText(std::string text) = 0;
    // Runs `edit`, whose written lines go into the editor as one edit,
    // outside the undo history; when it ends well, the caret, the selection
    // and the view are where they were. Left by a failure, the lines written
    // so far go in all the same.
    virtual void AsOneEdit(const std::function<void()>& edit) = 0;
};

} // namespace krlc::form
