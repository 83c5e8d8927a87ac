// Files the benches make and clear between runs.
#pragma once

#include <windows.h>

#include <string>

namespace bench {

// Deletes the files directly in a folder (its subfolders stay), so that a run starts from
// what it makes itself.
inline void DeleteFilesIn(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace bench
