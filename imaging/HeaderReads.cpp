// Reads of a file's headers: from the first piece where they lie in it, else from the file.
#include "imaging/HeaderReads.h"

#include "imaging/ImagingApi.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace imaging {

bool HeaderReads::ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& read)
{
    read = 0;
    if (offset < m_head.size()) {
        read = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_head.size() - offset));
        std::memcpy(buffer, m_head.data() + offset, read);
        // A head shorter than asked for is the whole file.
        if (read == count || m_head.size() >= m_file.Size())
            return true;
    }
    std::size_t more = 0;
    const bool isRead = m_file.ReadAt(offset + read, static_cast<std::uint8_t*>(buffer) + read, count - read, more);
    read += more;
    return isRead;
}

int HeaderReads::Append(std::uint64_t offset, std::size_t count, FileBytes& bytes)
{
    const std::size_t at = bytes.size();
    const std::uint64_t left = offset < Size() ? Size() - offset : 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
    try {
        bytes.resize(at + wanted);
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
    std::size_t read = 0;
    if (!ReadAt(offset, bytes.data() + at, wanted, read))
        return kErrorFileRead;
    bytes.resize(at + read);
    return kSuccess;
}

} // namespace imaging
