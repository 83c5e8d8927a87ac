// Saves over originals and their backups: a second name of the original's file where it
// has no other and could be replaced, else a copy written aside and moved into place as a
// save is, so that a copy cut short leaves no broken backup behind; and another name the
// user gave the original, brought along to the new file.
#include "BackupCopy.h"

#include "FileIdentity.h"

#include "imaging/FileIo.h"
#include "imaging/ImagingApi.h"
#include "imaging/SaveTemporary.h"

#include "lib/src/iFileName.h"

#include <vector>

namespace {

BackupClockFunction g_backupClock = nullptr;

constexpr DWORD kCopyChunkBytes = 1 << 20;
// What the library reads as the highest quality of a JPEG; other formats have no quality.
constexpr int kHighestQuality = 2;
// Tries at a temporary's name before a second name is given up.
constexpr int kLinkNameAttempts = 16;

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

// Whether the original's own file may become its backup: a file of no other name (else the
// backup would share its data with another name, which a program writing into that file
// in place changes) that the save could replace now. A read-only original cannot be
// replaced, nor can one another program holds open, even one that lets it be renamed or
// deleted. Opened sharing nothing, the file is had only where no other handle holds it.
bool MayBecomeBackup(const char* path)
{
    HANDLE file = CreateFileA(path, DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION details = {};
    const bool isOwn = GetFileInformationByHandle(file, &details) && details.nNumberOfLinks == 1 &&
                       !(details.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    CloseHandle(file);
    return isOwn;
}

// The backup's path for the original now; empty where none can be given: beyond the
// system's paths (it could not be opened), or taken (a backup never writes over a file).
std::string FreeBackupName(const char* path)
{
    SYSTEMTIME now;
    (g_backupClock ? g_backupClock : &GetLocalTime)(&now);
    const std::string backup = static_cast<LPCSTR>(BackupFileName(path, now));
    if (backup.size() > MAX_PATH - 1 || GetFileAttributesA(backup.c_str()) != INVALID_FILE_ATTRIBUTES)
        return std::string();
    return backup;
}

// A backup made for a save that then failed goes. Should a second name of the original
// stay all the same, it gets a copy of its own.
void RemoveBackup(const char* original, const std::string& backup, bool isSecondName)
{
    if (!DeleteFileA(backup.c_str()) && isSecondName)
        CopyAside(original, backup.c_str(), ReplacingFile::Existing::kReplace);
}

// The picture written over the original, its backup made where asked.
OriginalSave ReplaceOriginal(iLBitmap& picture, const char* path, int format, bool isBackedUp)
{
    OriginalSave saved;
    ReplacingFile replacement;
    saved.result = picture.SaveBeside(path, format, 0, kHighestQuality, replacement);
    if (saved.result != imaging::kSuccess)
        return saved;
    if (!isBackedUp) {
        saved.result = replacement.Commit();
        return saved;
    }
    const std::string backup = FreeBackupName(path);
    if (backup.empty()) {
        saved.isBackupRefused = true;
        return saved;
    }
    bool isSecondName = false;
    if (MayBecomeBackup(path)) {
        // Kept first, so that the second name is given in the call before the move.
        saved.result = replacement.Keep();
        if (saved.result != imaging::kSuccess)
            return saved;
        isSecondName = CreateHardLinkA(backup.c_str(), path, nullptr) != FALSE;
    }
    // A volume that gives a file no second name gets a copy.
    if (!isSecondName && !CopyAside(path, backup.c_str(), ReplacingFile::Existing::kKeep)) {
        saved.isBackupRefused = true;
        return saved;
    }
    saved.result = replacement.Commit();
    if (saved.result != imaging::kSuccess) {
        RemoveBackup(path, backup, isSecondName);
        return saved;
    }
    saved.backup = backup;
    return saved;
}

// Makes `name` a second name of the file at `path`, in place of the file it names.
bool GiveNameTo(const char* name, const char* path)
{
    const std::string target = FullLongName(name);
    if (target.empty())
        return false;
    for (int attempt = 0; attempt < kLinkNameAttempts; ++attempt) {
        const std::string temporary = imaging::SaveTemporaryPath(target, GetTickCount() + attempt);
        if (temporary.empty())
            return false;
        if (!CreateHardLinkA(temporary.c_str(), path, nullptr)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        if (MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        DeleteFileA(temporary.c_str());
        return false;
    }
    return false;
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
    // A name without an extension gets no dot: the system drops a final one, and the backup's
    // name must be the one its file has.
    if (extension.IsEmpty())
        return name + "_" + stamp;
    return name + "_" + stamp + "." + extension;
}

OriginalSave SaveOverOriginal(iLBitmap& picture, const char* path, int format, bool isBackedUp,
                              const char* otherName)
{
    OriginalSave saved = ReplaceOriginal(picture, path, format, isBackedUp);
    // A name spelt otherwise, or a link to the original's name, names the new file already.
    if (saved.result == imaging::kSuccess && !saved.isBackupRefused && otherName && !IsSameFile(otherName, path))
        saved.isOtherNameLeft = !GiveNameTo(otherName, path);
    return saved;
}
