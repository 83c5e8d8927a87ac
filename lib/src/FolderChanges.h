// What changed among a folder's entries, as the system tells it (ReadDirectoryChangesW):
// the names of entries made, removed, renamed, written or given other attributes since they
// were last taken. A list of the folder then looks at those entries alone instead of
// listing the whole folder again.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class FolderChanges {
public:
    FolderChanges() = default;
    // Stops watching.
    ~FolderChanges();
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    // Watches the folder's own entries (not its subfolders' contents) from now on, instead of
    // the folder watched before; false, watching nothing, where the system cannot.
    bool Watch(const char* folder);
    void Stop();
    bool IsWatching() const { return m_folder != INVALID_HANDLE_VALUE; }

    // Adds the names (within the folder) of the entries changed since the last call or the
    // Watch, each once, as far as the system has told them by now. False where it lost count
    // of some (more changed than it keeps, or the watch failed): the caller then looks at the
    // whole folder; the watch goes on from now where it can.
    [[nodiscard]] bool TakeChanged(std::vector<std::string>& names);

private:
    // Asks for the next changes; false where the system refuses.
    bool Ask();
    void AddNames(DWORD bytes, std::vector<std::string>& names) const;

    HANDLE m_folder = INVALID_HANDLE_VALUE;
    OVERLAPPED m_asked = {};
    // Where the system writes the changes: DWORD-aligned, as it requires.
    std::vector<DWORD> m_buffer;
};
