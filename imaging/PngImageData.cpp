// Counting what a PNG's image data inflates to. The file is a signature, then chunks: a
// big-endian length, a four-letter type, the data and a CRC. The image data is the
// concatenated data of the IDAT chunks, which follow one another.
#include "imaging/PngImageData.h"

#include "imaging/StatedSpan.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace imaging {
namespace {

constexpr std::size_t kPngSignatureBytes = 8;
constexpr std::size_t kChunkHeaderBytes = 8;  // length and type
constexpr std::size_t kChunkCrcBytes = 4;

// Adam7's passes: where each one's first pixel lies and the steps between its pixels.
struct Adam7Pass {
    std::uint32_t xStart, yStart, xStep, yStep;
};
constexpr Adam7Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::uint64_t PixelsFrom(std::uint32_t start, std::uint32_t step, std::uint32_t side)
{
    return side > start ? (std::uint64_t{side} - start + step - 1) / step : 0;
}

std::uint32_t BigEndian32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// Inflates into a scratch buffer, counting the bytes that come out and telling `heard` how
// far the count has come towards `enough` after every kWeighedBytesBetweenReports.
class InflateCounter {
public:
    InflateCounter(std::uint64_t enough, const ProgressFn& heard) : m_enough(enough), m_heard(heard)
    {
        m_isOpen = inflateInit(&m_stream) == Z_OK;
    }
    ~InflateCounter()
    {
        if (m_isOpen)
            inflateEnd(&m_stream);
    }
    InflateCounter(const InflateCounter&) = delete;
    InflateCounter& operator=(const InflateCounter&) = delete;

    // Feeds a piece of the stream; false once the stream has ended or failed, or `heard`
    // has cancelled.
    bool Feed(const std::uint8_t* data, std::size_t size)
    {
        if (!m_isOpen || m_isCancelled)
            return false;
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = static_cast<uInt>(size);
        while (m_counted < m_enough) {
            m_stream.next_out = m_scratch.data();
            m_stream.avail_out = static_cast<uInt>(m_scratch.size());
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            m_counted += m_scratch.size() - m_stream.avail_out;
            if (m_heard && m_counted >= m_reportAt) {
                m_reportAt = m_counted + kWeighedBytesBetweenReports;
                m_isCancelled = !m_heard(static_cast<int>(m_counted * 100 / m_enough));
                if (m_isCancelled)
                    return false;
            }
            if (status != Z_OK)
                return status == Z_BUF_ERROR && m_stream.avail_in == 0;
            if (m_stream.avail_in == 0 && m_stream.avail_out != 0)
                return true;
        }
        return true;
    }
    std::uint64_t Counted() const { return m_counted; }
    bool IsCancelled() const { return m_isCancelled; }

private:
    z_stream m_stream{};
    bool m_isOpen = false;
    std::uint64_t m_enough;
    const ProgressFn& m_heard;
    std::uint64_t m_reportAt = kWeighedBytesBetweenReports;
    bool m_isCancelled = false;
    std::uint64_t m_counted = 0;
    std::array<std::uint8_t, 32768> m_scratch{};
};

} // namespace

std::uint64_t PngBytesBeforeLastPass(std::uint32_t width, std::uint32_t height, int bitsPerPixel)
{
    std::uint64_t bytes = 0;
    for (std::size_t pass = 0; pass + 1 < std::size(kAdam7); ++pass) {
        const Adam7Pass& p = kAdam7[pass];
        const std::uint64_t passWidth = PixelsFrom(p.xStart, p.xStep, width);
        const std::uint64_t passHeight = PixelsFrom(p.yStart, p.yStep, height);
        // libpng skips a pass of no pixels, filter bytes and all.
        if (passWidth != 0 && passHeight != 0)
            bytes += passHeight * (1 + (passWidth * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8);
    }
    return bytes;
}

int WeighPngImageData(const FileBytes& file, std::uint64_t bytes, const ProgressFn& heard)
{
    InflateCounter counter(bytes, heard);
    bool isInImageData = false;
    std::size_t at = kPngSignatureBytes;
    while (counter.Counted() < bytes && IsStatedSpanHeld(at, kChunkHeaderBytes, file.size())) {
        const std::uint32_t length = BigEndian32(file.data() + at);
        const bool isImageData = std::memcmp(file.data() + at + 4, "IDAT", 4) == 0;
        const std::size_t dataAt = at + kChunkHeaderBytes;
        if (!IsStatedSpanHeld(dataAt, length, file.size()) || (isInImageData && !isImageData))
            break;
        if (isImageData && !counter.Feed(file.data() + dataAt, length))
            break;
        isInImageData = isImageData;
        at = dataAt + length + kChunkCrcBytes;
    }
    if (counter.IsCancelled())
        return kErrorCancelled;
    return counter.Counted() >= bytes ? kSuccess : kErrorFileCorrupt;
}

} // namespace imaging
