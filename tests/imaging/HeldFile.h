// A file handle a test holds open, closed at the end of its scope: how the save tests stand
// for a reader of the old file or a save running beside theirs.
#pragma once

#include <windows.h>

namespace imaging_test {

class HeldFile {
public:
    explicit HeldFile(HANDLE handle) : m_handle(handle) {}
    ~HeldFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

} // namespace imaging_test
