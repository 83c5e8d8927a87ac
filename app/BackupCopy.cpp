// Backups of originals: a second name of the original's data where the volume allows one,
// else a copy written aside and moved into place as a save is, so that a copy cut short
// leaves no broken backup behind.
#include "BackupCopy.h"

#include "imaging/FileIo.h"
#include "imaging/ImagingApi.h"

#include "lib/src/iFileName.h"

#include <vector>

namespace {

BackupClockFunction g_backupClock = nullptr;

constexpr DWORD kCopyChunkBytes = 1 << 20;

using imaging::ReplacingFile;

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

// Writes the original's bytes into the copy and gives it the original's date and attributes.
bool CopyInto(const char* from, ReplacingFile& copy)
{
    OriginalFile original(from);
    BY_HANDLE_FILE_INFORMATION details = {};
    if (original.get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(original.get(), &details))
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
    return true;
}

// With kKeep the copy never writes over a file. The original is closed before the copy
// takes its name: an open file's name is not given to another, and the name may be one of
// the original's own.
bool CopyAside(const char* from, const char* to, ReplacingFile::Existing existing)
{
    ReplacingFile copy(existing);
    return copy.Open(to) == imaging::kSuccess && CopyInto(from, copy) && copy.Commit() == imaging::kSuccess;
}

// Whether the original's own file may become its backup: only one that the save could
// replace now. A read-only original cannot be replaced, nor can one another program holds
// open, even one that lets it be renamed or deleted; and a second name of either could not
// be given a copy of its own when the save fails. Opened sharing nothing, the file is had
// only where no other handle holds it.
bool MayBecomeBackup(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    HANDLE file = CreateFileA(path, DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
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

bool OriginalBackup::Make(const char* path)
{
    SYSTEMTIME now;
    (g_backupClock ? g_backupClock : &GetLocalTime)(&now);
    m_original = path;
    m_backup = static_cast<LPCSTR>(BackupFileName(path, now));
    // A name beyond the system's paths could not be opened by it, as a copy could not be made.
    if (m_backup.size() > MAX_PATH - 1)
        return false;
    // A second name is refused where the name exists, as the copy is.
    m_isSharingData = MayBecomeBackup(path) && CreateHardLinkA(m_backup.c_str(), path, nullptr);
    return m_isSharingData || CopyAside(path, m_backup.c_str(), ReplacingFile::Existing::kKeep);
}

void OriginalBackup::KeepApart()
{
    if (m_isSharingData && CopyAside(m_original.c_str(), m_backup.c_str(), ReplacingFile::Existing::kReplace))
        m_isSharingData = false;
}
