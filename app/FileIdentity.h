// Whether two names lead to one file, as a Save As onto the opened file must tell: every
// name of a file (another letter case, its short name, trailing dots or blanks the system
// drops, a second name of it) shares the file's volume and the number the file system
// gives the file there.
#pragma once

#include <windows.h>

#include <string>

// What tells a file from the others: its volume, its number there, and, where the volume
// gives it no number, the name it is found by, in full and with long names.
struct FileIdentity {
    DWORD volumeSerial = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    std::string fullName;
};

// The identity of the file (or folder) the path names; false when none is there. Its full
// name is looked up only where its number is 0: resolving a name costs a look at each
// folder of the path, which a numbered file does not need.
[[nodiscard]] bool ReadFileIdentity(const char* path, FileIdentity& identity);

// The path in full, its short elements in their long form: relative parts resolved and the
// dots and blanks that end it dropped, as the system resolves it. Empty when it cannot be.
std::string FullLongName(const char* path);

// Whether the two are one file: on one volume, by the file's number. Where a file system
// numbers its files 0 (some shares and file systems do, every file of the volume alike),
// the number tells nothing and the full names decide, compared as the system compares
// names: letter case aside, character by character.
[[nodiscard]] bool IsOneFile(const FileIdentity& one, const FileIdentity& other);

// Whether the two names lead to one file: by another letter case, a short name, trailing
// dots or blanks the system drops, or a second name (a hard link) of the file. Names that
// differ only in case lead to two files where the folder holds both (a Unix file system's
// under Wine, a share's) and the file system numbers its files.
[[nodiscard]] bool IsSameFile(const char* one, const char* other);
