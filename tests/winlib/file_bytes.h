// A file's bytes read whole and written whole, and which file a name leads to, for tests
// that compare what a save left on disk. Header only: the end-to-end programs use it too.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_files {

// The file's bytes; none when it cannot be read.
inline std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's content with the bytes.
inline void WriteFileBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Which file a name leads to (its index on the volume), and how many names that file has;
// zeros when it cannot be asked.
struct FileIdentity {
    ULONGLONG index = 0;
    DWORD names = 0;
};

inline FileIdentity IdentityOf(const std::string& path)
{
    FileIdentity identity;
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION details = {};
    if (file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &details)) {
        identity.index = static_cast<ULONGLONG>(details.nFileIndexHigh) << 32 | details.nFileIndexLow;
        identity.names = details.nNumberOfLinks;
    }
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return identity;
}

} // namespace test_files
