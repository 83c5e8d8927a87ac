// An encoder's output gathered into pieces for its sink.
#include "imaging/SinkBuffer.h"

#include "imaging/ImagingApi.h"

#include <algorithm>
#include <cstring>

namespace imaging {

// A sink that does not override this refuses every rewrite.
int ByteSink::Rewrite(std::uint64_t, const std::uint8_t*, std::size_t)
{
    return kErrorFileWrite;
}

void SinkBuffer::Append(const std::uint8_t* data, std::size_t size)
{
    // The copy is done in chunks no larger than the piece's free space, and a full piece is sent
    // first. Input larger than a piece therefore goes out in several writes.
    while (size > 0) {
        if (m_used == kSinkPieceBytes)
            Send();
        const std::size_t count = std::min(size, kSinkPieceBytes - m_used);
        std::memcpy(m_piece.get() + m_used, data, count);
        m_used += count;
        data += count;
        size -= count;
    }
}

void SinkBuffer::Rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size)
{
    // Sending first counts every appended byte in m_sent. The rewrite must lie wholly in sent
    // bytes, so offset 10 with size 4 needs m_sent >= 14.
    Send();
    if (m_result == kSuccess)
        m_result = offset + size <= m_sent ? m_out.Rewrite(offset, data, size) : kErrorFileWrite;
}

int SinkBuffer::Finish()
{
    Send();
    return m_result;
}

void SinkBuffer::Send()
{
    if (m_result == kSuccess && m_used > 0)
        m_result = m_out.Write(m_piece.get(), m_used);
    // m_sent advances even after a failure, so Size() still counts dropped bytes.
    m_sent += m_used;
    m_used = 0;
}

} // namespace imaging
