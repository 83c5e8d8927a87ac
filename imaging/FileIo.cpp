// Reads of a file in the parts asked for, and writes beside the target that replace it only when complete.
#include "imaging/FileIo.h"

#include "framework/MbcsText.h"

#include "imaging/ImagingApi.h"
#include "imaging/SaveTemporary.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

namespace imaging {
namespace {

// The folder part of a path ("." when there is none).
std::string FolderOf(const char* path)
{
    const std::string text(path);
    const std::size_t nameStart = mbcs::NameStart(text);
    if (nameStart == 0)
        return ".";
    const std::size_t slash = nameStart - 1;
    if (slash == 0 || (slash == 2 && text[1] == ':'))
        return text.substr(0, slash + 1);
    return text.substr(0, slash);
}

FileReadCall g_readCall = ReadFile;
FileWriteCall g_writeCall = WriteFile;

// Tries at a temporary's name before a save gives up: each try takes the next number.
constexpr int kNameAttempts = 64;

unsigned NextUniqueNumber()
{
    static std::atomic<unsigned> next{GetCurrentProcessId() * 2654435761u ^ GetTickCount()};
    return next.fetch_add(1);
}

bool SetDeleteOnClose(HANDLE file, bool isDeleted)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = isDeleted;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// Renames the open file to `target` (a full path), replacing a file there or not.
bool MoveByHandle(HANDLE file, const std::string& target, bool replaces)
{
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int characters = MultiByteToWideChar(codePage, 0, target.c_str(), -1, nullptr, 0);
    if (characters <= 1)
        return false;
    const std::size_t nameBytes = static_cast<std::size_t>(characters - 1) * sizeof(WCHAR);
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replaces;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    if (MultiByteToWideChar(codePage, 0, target.c_str(), -1, rename->FileName, characters) != characters)
        return false;
    return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != FALSE;
}

[[nodiscard]] bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!g_writeCall(file, data, chunk, &written, nullptr) || written != chunk)
            return false;
        data += chunk;
        size -= chunk;
    }
    return true;
}

} // namespace

FileReadCall SetFileReadCall(FileReadCall call)
{
    const FileReadCall previous = g_readCall;
    g_readCall = call != nullptr ? call : ReadFile;
    return previous;
}

FileWriteCall SetFileWriteCall(FileWriteCall call)
{
    const FileWriteCall previous = g_writeCall;
    g_writeCall = call != nullptr ? call : WriteFile;
    return previous;
}

FileReader::~FileReader()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
}

int FileReader::Open(const char* path)
{
    m_file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return kErrorFileOpen;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file, &size))
        return kErrorFileRead;
    if (size.QuadPart > kMaxFileBytes)
        return kErrorImageTooLarge;
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    return kSuccess;
}

bool FileReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& read)
{
    read = 0;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN))
        return false;
    while (read < count) {
        const std::size_t left = count - read;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD done = 0;
        if (!g_readCall(m_file, static_cast<std::uint8_t*>(buffer) + read, chunk, &done, nullptr))
            return false;
        if (done == 0)
            break;
        read += done;
    }
    return true;
}

int FileReader::ReadHead(std::size_t count, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    try {
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size)));
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
    std::size_t read = 0;
    if (!ReadAt(0, bytes.data(), bytes.size(), read))
        return kErrorFileRead;
    // A file that shrank while it was read is read as it now is.
    bytes.resize(read);
    return kSuccess;
}

int FileReader::ReadOn(std::vector<std::uint8_t>& bytes, std::size_t count)
{
    const std::size_t at = bytes.size();
    const std::size_t wanted = at < m_size ? static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - at)) : 0;
    try {
        bytes.resize(at + wanted);
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
    std::size_t read = 0;
    if (!ReadAt(at, bytes.data() + at, wanted, read))
        return kErrorFileRead;
    // A file that shrank while it was read is read as it now is.
    bytes.resize(at + read);
    return kSuccess;
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

int ReplacingFile::Open(const char* path)
{
    Discard();
    // A read-only file is not ours to replace; Windows refuses the move anyway, Wine does not.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return kErrorFileWrite;
    char target[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, target, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return kErrorFileWrite;
    RemoveStaleSaveTemporaries(FolderOf(target));

    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string temporary = SaveTemporaryPath(target, NextUniqueNumber());
        if (temporary.empty())
            return kErrorFileWrite;
        // No sharing at all: a sweep's delete fails while the save holds it.
        const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return kErrorFileWrite;
        }
        // Gone with the last handle, however the process ends, until Commit keeps it. Where
        // the system cannot mark it, or the process ends between its making and its mark,
        // the next listing of or save in the folder clears what is left.
        SetDeleteOnClose(file, true);
        m_file = file;
        m_target = target;
        m_temporary = temporary;
        return kSuccess;
    }
    return kErrorFileWrite;
}

int ReplacingFile::Write(const std::uint8_t* data, std::size_t size)
{
    if (m_file == nullptr || !WriteAll(m_file, data, size)) {
        Discard();
        return kErrorFileWrite;
    }
    return kSuccess;
}

int ReplacingFile::Rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    const LARGE_INTEGER none{};
    if (m_file == nullptr || !SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) || !WriteAll(m_file, data, size)
        || !SetFilePointerEx(m_file, none, nullptr, FILE_END)) {
        Discard();
        return kErrorFileWrite;
    }
    return kSuccess;
}

void ReplacingFile::KeepDetails(const FILETIME& lastWrite, DWORD attributes)
{
    m_keepsDetails = true;
    m_lastWrite = lastWrite;
    m_attributes = attributes;
}

int ReplacingFile::Finish()
{
    if (m_file == nullptr)
        return kErrorFileWrite;
    if (m_isFinished)
        return kSuccess;
    // Every step on the file's own handle: it is never left unheld under its temporary
    // name, where another program's sweep could take it, and lands whole and visible.
    FILE_BASIC_INFO shown = {};
    shown.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (m_keepsDetails)
        shown.LastWriteTime.QuadPart =
            static_cast<LONGLONG>((static_cast<ULONGLONG>(m_lastWrite.dwHighDateTime) << 32) | m_lastWrite.dwLowDateTime);
    if (!FlushFileBuffers(m_file) || !SetFileInformationByHandle(m_file, FileBasicInfo, &shown, sizeof shown)) {
        Discard();
        return kErrorFileWrite;
    }
    m_isFinished = true;
    return kSuccess;
}

int ReplacingFile::Keep()
{
    const int finished = Finish();
    if (finished != kSuccess || m_isKept)
        return finished;
    if (!SetDeleteOnClose(m_file, false)) {
        Discard();
        return kErrorFileWrite;
    }
    m_isKept = true;
    return kSuccess;
}

int ReplacingFile::Commit()
{
    const int kept = Keep();
    if (kept != kSuccess)
        return kept;
    if (!MoveByHandle(m_file, m_target, m_existing == Existing::kReplace)) {
        Discard();
        return kErrorFileWrite;
    }
    // Attributes such as read-only come only now: they would stop a discard above.
    if (m_keepsDetails && m_attributes != 0 && m_attributes != FILE_ATTRIBUTE_NORMAL) {
        FILE_BASIC_INFO kept = {};
        kept.FileAttributes = m_attributes;
        SetFileInformationByHandle(m_file, FileBasicInfo, &kept, sizeof kept);
    }
    CloseHandle(m_file);
    m_file = nullptr;
    m_temporary.clear();
    return kSuccess;
}

void ReplacingFile::Discard()
{
    if (m_file != nullptr) {
        SetDeleteOnClose(m_file, true);
        CloseHandle(m_file);
    }
    m_file = nullptr;
    // Where the mark could not be set, the file goes by its name.
    if (!m_temporary.empty())
        DeleteFileA(m_temporary.c_str());
    m_temporary.clear();
    m_isFinished = false;
    m_isKept = false;
}

} // namespace imaging
