// The reply buffer: a reservation committed in steps as the reply grows.
#include "net/ReplyBuffer.h"

#include <windows.h>

namespace {

// Memory is committed this far ahead of what is asked, so that a reply arriving in small
// pieces costs few commits; the room ahead is never touched, so it holds no page.
constexpr size_t kCommitStepBytes = 256 * 1024;

size_t PageBytes()
{
    static const size_t bytes = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<size_t>(info.dwPageSize);
    }();
    return bytes;
}

} // namespace

ReplyBuffer::~ReplyBuffer()
{
    Release();
}

bool ReplyBuffer::Reserve(size_t capacity)
{
    Release();
    if (capacity == 0)
        return true;
    void* base = VirtualAlloc(nullptr, capacity, MEM_RESERVE, PAGE_NOACCESS);
    if (!base)
        return false;
    m_base = static_cast<char*>(base);
    m_reserved = capacity;
    return true;
}

void ReplyBuffer::Release()
{
    if (m_base)
        VirtualFree(m_base, 0, MEM_RELEASE);
    m_base = nullptr;
    m_reserved = 0;
    m_committed = 0;
}

bool ReplyBuffer::Commit(size_t size)
{
    if (size <= m_committed)
        return true;
    if (!m_base || size > m_reserved)
        return false;
    size_t target = size + kCommitStepBytes;
    if (target > m_reserved || target < size)
        target = m_reserved;
    if (!VirtualAlloc(m_base + m_committed, target - m_committed, MEM_COMMIT, PAGE_READWRITE))
        return false;
    m_committed = target;
    return true;
}

void ReplyBuffer::Discard(size_t from, size_t to)
{
    const size_t page = PageBytes();
    if (to > m_committed)
        to = m_committed;
    const size_t first = (from + page - 1) / page * page;
    const size_t end = to / page * page;
    if (m_base && first < end)
        VirtualFree(m_base + first, end - first, MEM_DECOMMIT);
    // Committing again would not bring the bytes back.
    m_reserved = m_committed;
}
