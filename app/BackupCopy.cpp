// Backup copies of originals, written aside and moved into place as a save is, so that a
// copy cut short leaves no broken backup behind.
#include "BackupCopy.h"

#include "imaging/FileIo.h"
#include "imaging/ImagingApi.h"

#include "lib/src/iFileName.h"

#include <vector>

namespace {

BackupClockFunction g_backupClock = nullptr;

constexpr DWORD kCopyChunkBytes = 1 << 20;

// Closes the original when the copy is done with it.
class OriginalFile {
public:
    explicit OriginalFile(const char* path)
        : m_handle(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                               nullptr))
    {
    }
    ~OriginalFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    OriginalFile(const OriginalFile&) = delete;
    OriginalFile& operator=(const OriginalFile&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The copy keeps the original's date and attributes, and never writes over a file.
bool CopyAside(const char* from, const char* to)
{
    OriginalFile original(from);
    BY_HANDLE_FILE_INFORMATION details = {};
    if (original.get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(original.get(), &details))
        return false;
    imaging::ReplacingFile copy(imaging::ReplacingFile::Existing::kKeep);
    if (copy.Open(to) != imaging::kSuccess)
        return false;
    std::vector<std::uint8_t> chunk(kCopyChunkBytes);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(original.get(), chunk.data(), kCopyChunkBytes, &read, nullptr))
            return false;
        if (read == 0)
            break;
        if (copy.Write(chunk.data(), read) != imaging::kSuccess)
            return false;
    }
    copy.KeepDetails(details.ftLastWriteTime, details.dwFileAttributes);
    return copy.Commit() == imaging::kSuccess;
}

} // namespace

BackupClockFunction SetBackupClock(BackupClockFunction clock)
{
    BackupClockFunction previous = g_backupClock;
    g_backupClock = clock;
    return previous;
}

iString BackupFileName(const char* path, const SYSTEMTIME& time)
{
    iFileName name(path);
    const iString extension = name.GetExtension();
    name.RemoveExtension();
    CString stamp;
    stamp.Format("%04d%02d%02d_%02d%02d%02d%3d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                 time.wSecond, time.wMilliseconds);
    return name + "_" + stamp + "." + extension;
}

bool MakeBackupCopy(const char* path)
{
    SYSTEMTIME now;
    (g_backupClock ? g_backupClock : &GetLocalTime)(&now);
    return CopyAside(path, BackupFileName(path, now));
}
