// Reads of a whole file or of the parts asked for, and writes beside the target that replace it only when complete.
#include "imaging/FileIo.h"

#include "imaging/ImagingApi.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

namespace imaging {
namespace {

// The folder part of a path, for a temporary file beside it ("." when there is none).
std::string FolderOf(const char* path)
{
    const std::string text(path);
    const std::size_t slash = text.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    if (slash == 0 || (slash == 2 && text[1] == ':'))
        return text.substr(0, slash + 1);
    return text.substr(0, slash);
}

FileReadCall g_readCall = ReadFile;

[[nodiscard]] bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written != chunk)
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

int ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    FileReader file;
    const int result = file.Open(path);
    return result == kSuccess ? file.ReadHead(static_cast<std::size_t>(file.Size()), bytes) : result;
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

    char temporary[MAX_PATH];
    if (GetTempFileNameA(FolderOf(path).c_str(), "img", 0, temporary) == 0)
        return kErrorFileWrite;
    m_target = path;
    m_temporary = temporary;
    const HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Discard();
        return kErrorFileWrite;
    }
    m_file = file;
    return kSuccess;
}

int ReplacingFile::Write(const std::uint8_t* data, std::size_t size)
{
    if (m_file == nullptr || !WriteAll(m_file, data, size)) {
        Discard();
        return kErrorFileWrite;
    }
    return kSuccess;
}

int ReplacingFile::Commit()
{
    if (m_file == nullptr)
        return kErrorFileWrite;
    const bool isFlushed = FlushFileBuffers(m_file) != 0;
    CloseHandle(m_file);
    m_file = nullptr;
    if (!isFlushed
        || !MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return kErrorFileWrite;
    }
    m_temporary.clear();
    return kSuccess;
}

void ReplacingFile::Discard()
{
    if (m_file != nullptr)
        CloseHandle(m_file);
    m_file = nullptr;
    if (!m_temporary.empty())
        DeleteFileA(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace imaging
