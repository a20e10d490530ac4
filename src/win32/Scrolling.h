// Scroll bars as both windows use them: where a scroll request leads.
#pragma once

#include <windows.h>

#include <optional>

namespace krlc::win32 {

// The position `request` (SB_LINEUP, SB_PAGEDOWN, SB_THUMBTRACK, ...) asks
// for on `window`'s scroll bar `bar`, not yet kept within its range;
// nothing for a request that moves nothing (SB_ENDSCROLL).
std::optional<int> RequestedScrollPosition(HWND window, int bar, int request);

} // namespace krlc::win32
