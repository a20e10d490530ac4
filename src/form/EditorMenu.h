// The editor's context menu, the same in every window: an edit field's own
// items as a Russian Windows words them, whatever the system's language, then
// the game view's item (OpenItemText). '&' marks an item's access key.
#pragma once

#include <array>
#include <string_view>

namespace krlc::form {

enum class EditorCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

struct EditorMenuItem {
    EditorCommand command;
    std::string_view text; // UTF-8
    bool separatorBefore;
};

inline constexpr std::array<EditorMenuItem, 6> EditorMenuItems{{
    {EditorCommand::Undo, "&Отменить", false},
    {EditorCommand::Cut, "&Вырезать", true},
    {EditorCommand::Copy, "&Копировать", false},
    {EditorCommand::Paste, "Вст&авить", false},
    {EditorCommand::Delete, "&Удалить", false},
    {EditorCommand::SelectAll, "Выделить в&сё", true},
}};

} // namespace krlc::form
