// The multi-line EDIT control as the form's document. Wine's and Windows'
// control lays out its whole text on every change, so the document keeps
// its own copy of the bytes: the recoding pass reads and writes that copy,
// and the control gets the new text once, converted in one go.
#pragma once

#include "form/Document.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::win32 {

class EditDocument final : public form::Document {
public:
    explicit EditDocument(HWND edit) : edit(edit) {}

    std::size_t LineCount() const override;
    std::string ReadLine(std::size_t index) const override;
    void WriteLine(std::size_t index, std::string_view line) override;

    std::string JoinedText() const override;
    bool HoldsJoinedText(std::string_view text) const override;
    void ReplaceText(std::string text) override;
    void AsOneEdit(const std::function<void()>& edit) override;

    // The user changed the control's text: the copy is read again when next needed.
    void TextChanged();

private:
    const std::string& Text() const;
    void IndexLines() const;
    void Show();
    std::size_t LineEnd(std::size_t index) const;

    HWND edit;
    mutable std::string text; // Windows-1251, lines joined by CR LF
    mutable std::vector<std::size_t> lineStarts;
    mutable bool current = true; // the control starts empty, as the copy does
    int openEdits = 0;
    bool written = false;
    bool showing = false;
};

} // namespace krlc::win32
