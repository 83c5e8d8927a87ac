// Files the benches make and clear between runs.
#pragma once

#include <windows.h>

#include <cstdio>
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

// Fills the folder with that many camera-named files ("IMG_00001.JPG", ...) of a camera
// picture's size, as an import from a camera or phone leaves: what they hold is never read,
// and the system gives them their size without writing it.
inline void MakeCameraPictures(const std::string& folder, int pictures)
{
    for (int picture = 1; picture <= pictures; ++picture) {
        char name[32];
        std::snprintf(name, sizeof name, "\\IMG_%05d.JPG", picture);
        HANDLE file = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        LARGE_INTEGER size = {};
        size.QuadPart = 2500000 + picture * 1013LL;
        SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        CloseHandle(file);
    }
}

// A case's folder of that many camera-named pictures and nothing else. A run cut short leaves
// its folder behind, full or half made: it is emptied and filled again, so that the case
// measures what it says and this run's end removes it.
inline void MakeCameraFolder(const std::string& folder, int pictures)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    DeleteFilesIn(folder);
    MakeCameraPictures(folder, pictures);
}

} // namespace bench
