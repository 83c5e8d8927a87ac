// The folder's change notification: one read always asked for, taken when it has come and
// asked again, so that the system keeps the changes made between two takes.
#include "lib/src/FolderChanges.h"

#include <algorithm>

namespace {

// Changes the system keeps between two takes; more make it say it lost count. A Save makes
// five or six, a copy of a camera's pictures into the folder one or two a picture.
constexpr DWORD kBufferBytes = 64 * 1024;

constexpr int kTakesAtOnce = 16;

constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                  FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE;

} // namespace

FolderChanges::~FolderChanges()
{
    Stop();
}

bool FolderChanges::Watch(const char* folder)
{
    Stop();
    m_folder = CreateFileA(folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (m_folder == INVALID_HANDLE_VALUE)
        return false;
    m_asked.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_buffer.assign(kBufferBytes / sizeof(DWORD), 0);
    if (!m_asked.hEvent || !Ask()) {
        Stop();
        return false;
    }
    return true;
}

void FolderChanges::Stop()
{
    if (m_folder != INVALID_HANDLE_VALUE) {
        // The system writes into the buffer until the read asked for has ended.
        DWORD bytes = 0;
        if (CancelIoEx(m_folder, &m_asked) || GetLastError() != ERROR_NOT_FOUND)
            GetOverlappedResult(m_folder, &m_asked, &bytes, TRUE);
        CloseHandle(m_folder);
        m_folder = INVALID_HANDLE_VALUE;
    }
    if (m_asked.hEvent)
        CloseHandle(m_asked.hEvent);
    m_asked = {};
}

bool FolderChanges::Ask()
{
    ResetEvent(m_asked.hEvent);
    return ReadDirectoryChangesW(m_folder, m_buffer.data(), kBufferBytes, FALSE, kWatchedChanges, nullptr, &m_asked,
                                 nullptr) != FALSE;
}

bool FolderChanges::TakeChanged(std::vector<std::string>& names)
{
    if (!IsWatching())
        return false;
    const std::size_t known = names.size();
    bool isCounted = true;
    // Changes still coming as they are taken wait for the next take.
    for (int take = 0; take < kTakesAtOnce; ++take) {
        DWORD bytes = 0;
        if (!GetOverlappedResult(m_folder, &m_asked, &bytes, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE)
                break;
            // The folder went, or the volume stopped telling.
            Stop();
            return false;
        }
        if (bytes == 0) {
            // The system had more changes than room to tell them in.
            isCounted = false;
        } else {
            AddNames(bytes, names);
        }
        if (!Ask()) {
            Stop();
            return false;
        }
    }
    // Each name once: a written file is told of at every write.
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(known), names.end());
    names.erase(std::unique(names.begin() + static_cast<std::ptrdiff_t>(known), names.end()), names.end());
    return isCounted;
}

void FolderChanges::AddNames(DWORD bytes, std::vector<std::string>& names) const
{
    const auto* start = reinterpret_cast<const BYTE*>(m_buffer.data());
    for (DWORD offset = 0; offset + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
        const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(start + offset);
        const int characters = static_cast<int>(change->FileNameLength / sizeof(WCHAR));
        char name[MAX_PATH * 2];
        const int length =
            WideCharToMultiByte(CP_ACP, 0, change->FileName, characters, name, sizeof name, nullptr, nullptr);
        if (length > 0)
            names.emplace_back(name, static_cast<std::size_t>(length));
        if (change->NextEntryOffset == 0)
            break;
        offset += change->NextEntryOffset;
    }
}
