// A save over an original and the time-stamped backup it may keep of it: the path without
// its extension, "_", the local time as "%04d%02d%02d_%02d%02d%02d%3d" (milliseconds padded
// with blanks), and "." and the extension where it has one. A backup never overwrites a file.
#pragma once

#include "lib/src/Win2/Wnd/iLBitmap.h"
#include "lib/src/iString.h"

#include <windows.h>

#include <string>

using BackupClockFunction = void(WINAPI*)(LPSYSTEMTIME time);

// Makes the backup read the time from clock (null: GetLocalTime); returns the one it
// replaces. Tests fix the time.
BackupClockFunction SetBackupClock(BackupClockFunction clock);

iString BackupFileName(const char* path, const SYSTEMTIME& time);

// How a save over an original ended.
struct OriginalSave {
    int result = imaging::kSuccess;  // the library's result of the write or the replacement
    bool isBackupRefused = false;    // no backup could be made, so nothing was replaced
    std::string backup;              // the backup's path, where the save made one
    bool isOtherNameLeft = false;    // the other name given still names the original's old file
};

// Writes the picture over the file at path in the format, at the highest quality, keeping
// the original as its backup when isBackedUp. The new file is written whole beside the
// original and put on the disk first; only then is the backup made, and then the original
// replaced. The backup is the original's own file given the backup's name where that file
// has no other name and could be replaced now (not read-only, held by no other handle):
// nothing is copied, and the name is given in the call just before the new file takes the
// original's, the one instant where an end of the process leaves the backup a second name
// of the unchanged original. Elsewhere it is a copy, on the disk before the original is
// replaced. A save that fails leaves the original as it was and no backup.
// otherName, where given, is another name the user gave the original by (a Save As onto
// it): once the new file is in the original's place, that name names the new file too.
// A second name of the original's file (a hard link) is left by the replacement with the
// old file: it is made a second name of the new one, given under a save temporary's name
// beside it and moved over it, so that at every instant it names one of the two files.
[[nodiscard]] OriginalSave SaveOverOriginal(iLBitmap& picture, const char* path, int format, bool isBackedUp,
                                            const char* otherName = nullptr);
