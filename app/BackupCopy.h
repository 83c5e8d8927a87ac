// The time-stamped backup made before an original is overwritten: the path without its
// extension, "_", the local time as "%04d%02d%02d_%02d%02d%02d%3d" (milliseconds padded
// with blanks), "." and the extension. A backup never overwrites a file.
#pragma once

#include "lib/src/iString.h"

#include <windows.h>

#include <string>

using BackupClockFunction = void(WINAPI*)(LPSYSTEMTIME time);

// Makes the backup read the time from clock (null: GetLocalTime); returns the one it
// replaces. Tests fix the time.
BackupClockFunction SetBackupClock(BackupClockFunction clock);

iString BackupFileName(const char* path, const SYSTEMTIME& time);

// The backup of one original. Where the volume lets a file have a second name and the save
// could replace the original now, the backup is the original's own file under the backup's
// name: nothing is copied or flushed, its data is on the disk already, and the save that
// follows gives the original's name a new file, leaving the old one to the backup alone.
// Elsewhere it is a copy, on the disk before the save begins.
class OriginalBackup {
public:
    // Backs the file up under its name for the current time; false when no backup was made
    // (the name exists, no access, no room).
    [[nodiscard]] bool Make(const char* path);
    // For a save that did not replace the original: a backup sharing the original's data
    // takes a copy of its own, so that what is later written into the original leaves it.
    void KeepApart();

private:
    std::string m_original;
    std::string m_backup;
    bool m_isSharingData = false;
};
