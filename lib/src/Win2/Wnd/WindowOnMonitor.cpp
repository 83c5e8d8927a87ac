// Keeping a remembered window rectangle on a monitor and at least its minimum size.
#include "lib/src/Win2/Wnd/WindowOnMonitor.h"

#include <algorithm>

namespace {

// Stored values beyond these are damage: no window is larger, no monitor lies farther.
// Held to them, the rectangle's arithmetic cannot overflow.
constexpr LONG kLargestSidePx = 65535;
constexpr LONG kFarthestPx = 1 << 24;

LONG Side(LONG from, LONG to, LONG minPx)
{
    const long long side = static_cast<long long>(to) - from;
    return static_cast<LONG>(std::clamp<long long>(side, std::min(minPx, kLargestSidePx), kLargestSidePx));
}

// The side's length between the minimum and the work area's length; the minimum wins.
LONG FittedSide(LONG sidePx, LONG areaPx, LONG minPx)
{
    return std::max(std::min(sidePx, areaPx), minPx);
}

// The start that moves a side of this length the least into [areaFrom, areaTo); a side
// longer than the area starts on its start.
LONG FittedStart(LONG start, LONG lengthPx, LONG areaFrom, LONG areaTo)
{
    return std::max(std::min(start, areaTo - lengthPx), areaFrom);
}

} // namespace

RECT FitInWorkArea(const RECT& rect, const RECT& workArea, SIZE minSize)
{
    const LONG width = FittedSide(rect.right - rect.left, workArea.right - workArea.left, minSize.cx);
    const LONG height = FittedSide(rect.bottom - rect.top, workArea.bottom - workArea.top, minSize.cy);
    const LONG left = FittedStart(rect.left, width, workArea.left, workArea.right);
    const LONG top = FittedStart(rect.top, height, workArea.top, workArea.bottom);
    return RECT{left, top, left + width, top + height};
}

RECT CentreOnWorkArea(const RECT& rect, const RECT& workArea, SIZE minSize)
{
    const LONG areaWidth = workArea.right - workArea.left;
    const LONG areaHeight = workArea.bottom - workArea.top;
    const LONG width = FittedSide(rect.right - rect.left, areaWidth, minSize.cx);
    const LONG height = FittedSide(rect.bottom - rect.top, areaHeight, minSize.cy);
    const LONG left = workArea.left + std::max(0L, (areaWidth - width) / 2);
    const LONG top = workArea.top + std::max(0L, (areaHeight - height) / 2);
    return RECT{left, top, left + width, top + height};
}

RECT KeepOnMonitor(const RECT& rect, SIZE minSize)
{
    RECT kept;
    kept.left = std::clamp(rect.left, -kFarthestPx, kFarthestPx);
    kept.top = std::clamp(rect.top, -kFarthestPx, kFarthestPx);
    kept.right = kept.left + Side(rect.left, rect.right, minSize.cx);
    kept.bottom = kept.top + Side(rect.top, rect.bottom, minSize.cy);
    // The monitor that holds the largest part of the window is the one it was on.
    const bool isOnAMonitor = ::MonitorFromRect(&kept, MONITOR_DEFAULTTONULL) != nullptr;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoA(::MonitorFromRect(&kept, MONITOR_DEFAULTTONEAREST), &monitor))
        return kept;
    return isOnAMonitor ? FitInWorkArea(kept, monitor.rcWork, minSize)
                        : CentreOnWorkArea(kept, monitor.rcWork, minSize);
}
