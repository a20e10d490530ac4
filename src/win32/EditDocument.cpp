/*
 * Keeps the text of an EDIT control as bytes and serves it by line. Text() reads the control again
 * only when `current` is false, and the public line methods call it before they touch lineStarts.
 * Writes change the copy and shift lineStarts; Show then puts the whole text into the control, at
 * once or when the outermost AsOneEdit ends.
 */
#include "EditDocument.h"

#include "form/EditorCodec.h"

#include <utility>

namespace krlc::win32 {

void EditDocument::TextChanged()
{
    // A change reported while Show sets the text came from the copy, which therefore stays
    // current.
    if (!showing)
        current = false;
}

const std::string& EditDocument::Text() const
{
    if (!current) {
        const int length = GetWindowTextLengthW(edit);
        // One more for the terminating zero. The length asked for may be larger than the text, so
        // the count really copied decides the size.
        std::wstring characters(std::size_t(length) + 1, L'\0');
        characters.resize(std::size_t(GetWindowTextW(edit, characters.data(), length + 1)));
        text = form::TextToBytes(std::u16string_view(reinterpret_cast<const char16_t*>(characters.data()),
                                                     characters.size()));
        current = true;
        IndexLines();
    }
    return text;
}

void EditDocument::IndexLines() const
{
    // Every CR LF ends a line; the text after the last one is a line unless empty.
    lineStarts.clear();
    if (text.empty())
        return;
    lineStarts.push_back(0);
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        lineStarts.push_back(at + 2);
    // "a\r\n" gives the starts 0 and 3; 3 is the text's size, so it goes and one line is left.
    if (lineStarts.back() == text.size())
        lineStarts.pop_back();
}

std::size_t EditDocument::LineEnd(std::size_t index) const
{
    return index + 1 < lineStarts.size() ? lineStarts[index + 1] - 2
           : text.ends_with("\r\n")     ? text.size() - 2
                                        : text.size();
}

std::size_t EditDocument::LineCount() const
{
    Text();
    return lineStarts.size();
}

std::string EditDocument::ReadLine(std::size_t index) const
{
    Text();
    return text.substr(lineStarts.at(index), LineEnd(index) - lineStarts[index]);
}

void EditDocument::WriteLine(std::size_t index, std::string_view line)
{
    Text();
    const std::size_t start = lineStarts.at(index);
    const std::size_t length = LineEnd(index) - start;
    text.replace(start, length, line);
    // The later starts are shifted, not searched for again, so `line` must hold no CR LF. A start
    // of 10 with a line cut from 5 bytes to 3 becomes 10 + 3 - 5 = 8.
    if (line.size() != length)
        for (std::size_t i = index + 1; i < lineStarts.size(); ++i)
            lineStarts[i] = lineStarts[i] + line.size() - length;
    written = true;
    if (openEdits == 0)
        Show();
}

std::string EditDocument::JoinedText() const
{
    return Text();
}

bool EditDocument::HoldsJoinedText(std::string_view other) const
{
    return Text() == other;
}

void EditDocument::ReplaceText(std::string newText)
{
    text = std::move(newText);
    current = true;
    IndexLines();
    Show();
    SendMessageW(edit, EM_SETSEL, 0, 0);
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
}

void EditDocument::Show()
{
    std::wstring characters(text.size(), L'\0');
    form::BytesToText(text, reinterpret_cast<char16_t*>(characters.data()));
    showing = true;
    SetWindowTextW(edit, characters.c_str());
    showing = false;
    written = false;
}

void EditDocument::AsOneEdit(const std::function<void()>& run)
{
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    SendMessageW(edit, EM_GETSEL, WPARAM(&selectionStart), LPARAM(&selectionEnd));
    const LRESULT firstVisible = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    // Runs after a throw as well, so openEdits stays balanced and the lines written before the
    // exception still reach the control.
    const auto putIn = [&] {
        --openEdits;
        if (openEdits > 0 || !written)
            return;
        Show();
        SendMessageW(edit, EM_SETSEL, selectionStart, selectionEnd);
        // The selection may have scrolled the view already (Wine's control does).
        SendMessageW(edit, EM_LINESCROLL, 0, firstVisible - SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    };
    ++openEdits;
    try {
        run();
    } catch (...) {
        putIn();
        throw;
    }
    putIn();
}

} // namespace krlc::win32
