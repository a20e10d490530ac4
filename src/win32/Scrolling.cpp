/*
 * Works out the position a scroll request leads to from the bar's current state, without moving
 * anything.
 */
#include "Scrolling.h"

namespace krlc::win32 {

namespace {
constexpr int ScrollLine = 16; // pixels
}

std::optional<int> RequestedScrollPosition(HWND window, int bar, int request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    switch (request) {
    // From position 10 this gives -6.
    case SB_LINEUP: return info.nPos - ScrollLine;
    case SB_LINEDOWN: return info.nPos + ScrollLine;
    case SB_PAGEUP: return info.nPos - int(info.nPage);
    case SB_PAGEDOWN: return info.nPos + int(info.nPage);
    // nTrackPos has 32 bits, where the scroll message itself carries only 16.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return info.nTrackPos;
    case SB_TOP: return info.nMin;
    case SB_BOTTOM: return info.nMax;
    default: return std::nullopt;
    }
}

} // namespace krlc::win32
