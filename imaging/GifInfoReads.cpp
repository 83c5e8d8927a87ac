// A GIF's details read from its records before the first image alone: the screen descriptor,
// the extensions passed over by the lengths of their sub-blocks (of a graphic control
// extension its flags and index are read, for the transparent colour), and the first image's
// descriptor. No image's coded data is read, so the frames, which lie among it, are not
// counted: the load counts them.
#include "imaging/GifCodec.h"

#include "imaging/BitmapStorage.h"
#include "imaging/HeaderReads.h"
#include "imaging/ImagingApi.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace imaging {
namespace {

constexpr std::uint64_t kSignatureBytes = 6;
constexpr std::size_t kScreenDescriptorBytes = 7;
constexpr std::size_t kImageDescriptorBytes = 9;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
// A screen or image descriptor's flags: a colour table follows, of 2^(size + 1) entries.
constexpr std::uint8_t kColourTableFollows = 0x80;

int ColourTableBytes(std::uint8_t flags)
{
    return (flags & kColourTableFollows) != 0 ? 3 << ((flags & 0x07) + 1) : 0;
}

// The records read in order, through a window of the file: a chain of sub-blocks is walked
// by its lengths, one in every 256 bytes or fewer (an XMP packet's text is its own chain),
// and a read for each would cost more than reading the chain whole (1 MB of XMP: 17 ms in
// 30,000 reads; 0.5 ms in 64 reads of 16 KB). A file that ends among the records is damaged,
// as it is to the load.
class RecordReader {
public:
    explicit RecordReader(HeaderReads& file) : m_file(file) {}

    [[nodiscard]] int Read(void* buffer, std::size_t count)
    {
        if (m_at < m_windowAt || m_at + count > m_windowAt + m_window.size()) {
            m_window.clear();
            m_windowAt = m_at;
            const int result = m_file.Append(m_at, std::max(count, kWindowBytes), m_window);
            if (result != kSuccess)
                return result;
            if (count > m_window.size())
                return kErrorFileCorrupt;
        }
        std::memcpy(buffer, m_window.data() + (m_at - m_windowAt), count);
        m_at += count;
        return kSuccess;
    }
    void Skip(std::uint64_t count) { m_at += count; }
    std::uint64_t At() const { return m_at; }

    // Passes over sub-blocks up to their terminator.
    [[nodiscard]] int SkipSubBlocks()
    {
        for (;;) {
            std::uint8_t length = 0;
            const int result = Read(&length, 1);
            if (result != kSuccess || length == 0)
                return result;
            Skip(length);
        }
    }

private:
    static constexpr std::size_t kWindowBytes = 16u << 10;
    HeaderReads& m_file;
    std::uint64_t m_at = kSignatureBytes;
    FileBytes m_window;
    std::uint64_t m_windowAt = 0;
};

// Passes over an extension after its introducer; a graphic control extension tells
// `hasTransparentColour` whether the graphic after it has a transparent colour, as the load's walk does.
[[nodiscard]] int SkipExtension(RecordReader& records, bool& hasTransparentColour)
{
    std::uint8_t label = 0;
    int result = records.Read(&label, 1);
    if (result != kSuccess)
        return result;
    if (label == PLAINTEXT_EXT_FUNC_CODE)
        hasTransparentColour = false;
    if (label == GRAPHICS_EXT_FUNC_CODE) {
        // Its one block: size (4), flags (bit 0: the transparent index is in force), delay, index.
        // A size of 0 is the terminator: no block.
        std::uint8_t size = 0, flags = 0;
        result = records.Read(&size, 1);
        if (result != kSuccess || size == 0)
            return result;
        result = records.Read(&flags, 1);
        if (result != kSuccess)
            return result;
        if (size >= 4)
            hasTransparentColour = (flags & 0x01) != 0;
        records.Skip(size - 1u);
    }
    return records.SkipSubBlocks();
}

} // namespace

int GifReadInfoFromFile(int, HeaderReads& file, ImageInfo& info)
{
    RecordReader records(file);
    std::uint8_t screen[kScreenDescriptorBytes] = {};
    int result = records.Read(screen, sizeof screen);
    if (result != kSuccess)
        return result;
    const bool hasScreenColours = ColourTableBytes(screen[4]) > 0;
    records.Skip(static_cast<std::uint64_t>(ColourTableBytes(screen[4])));
    bool hasTransparentColour = false;
    for (;;) {
        std::uint8_t record = 0;
        result = records.Read(&record, 1);
        if (result != kSuccess)
            return result;
        if (record == kImageSeparator)
            break;
        // The trailer or bytes that start no record, before any image.
        if (record != kExtensionIntroducer)
            return kErrorFileCorrupt;
        result = SkipExtension(records, hasTransparentColour);
        if (result != kSuccess)
            return result;
    }
    std::uint8_t image[kImageDescriptorBytes] = {};
    result = records.Read(image, sizeof image);
    if (result != kSuccess)
        return result;
    const int width = image[4] | image[5] << 8, height = image[6] | image[7] << 8;
    const int imageColourBytes = ColourTableBytes(image[8]);
    // The first image's colours, its own or the screen's, whole in the file.
    if (width < 1 || height < 1 || (!hasScreenColours && imageColourBytes == 0)
        || records.At() + static_cast<std::uint64_t>(imageColourBytes) > file.Size())
        return kErrorFileCorrupt;
    result = CheckImageSize(width, height, 3);
    if (result != kSuccess)
        return result;
    info.width = width;
    info.height = height;
    info.bitsPerPixel = 8;
    info.transparency = hasTransparentColour ? kTransparentColour : kTransparencyNone;
    return kSuccess;
}

} // namespace imaging
