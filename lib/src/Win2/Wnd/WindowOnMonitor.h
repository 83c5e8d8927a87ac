// Where a remembered window rectangle may open: no smaller than the window's minimum
// tracking size, and whole on the monitor it was on, so that a window closed mostly off
// the screen, a place saved on a monitor that has gone, or a size the window could never
// have had does not hide the window from the user.
#pragma once

#include <windows.h>

// rect's size held between minSize and the work area's (minSize wins), then moved the
// least that puts it within the work area; a side longer than the work area's starts on
// the work area's edge, so the title bar and the system menu show.
RECT FitInWorkArea(const RECT& rect, const RECT& workArea, SIZE minSize);

// rect's size held as by FitInWorkArea, centred on the work area.
RECT CentreOnWorkArea(const RECT& rect, const RECT& workArea, SIZE minSize);

// rect fitted into the work area of the monitor it lies on most; one on no monitor at all
// is centred on the monitor nearest to it. Stored values no window could have are held to
// ones it could first.
RECT KeepOnMonitor(const RECT& rect, SIZE minSize);
