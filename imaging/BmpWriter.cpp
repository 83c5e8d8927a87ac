// Our own BMP writer: 24-bit colour, or 8-bit with the 256 greys for a grey image,
// uncompressed and bottom-up as most programs expect, with the resolution in pixels
// per metre. The layout is the one BmpCodec.h describes. The header knows every size up
// front, so the file goes out row by row, the bottom row first.
#include "imaging/BmpCodec.h"
#include "imaging/FileStructure.h"
#include "imaging/SinkBuffer.h"

#include <algorithm>
#include <cstring>

namespace imaging {
namespace {

constexpr std::uint32_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kBmpInfoHeaderBytes = 40;

// The header's field is a signed 32-bit number: a resolution past it is held at its end.
std::uint32_t PixelsPerMetre(int resolutionPpi)
{
    const double pixelsPerMetre = std::max(resolutionPpi, 0) / 0.0254 + 0.5;
    return static_cast<std::uint32_t>(std::min(pixelsPerMetre, 2147483647.0));
}

} // namespace

int BmpEncode(int, const BitmapHandle& bitmap, int, ProgressReporter& progress, ByteSink& out)
{
    const PixelBuffer view = TopDownView(bitmap);
    const bool isGrey = view.channels == 1;
    const std::uint32_t paletteBytes = isGrey ? 256 * 4 : 0;
    const std::uint32_t dataAt = kBmpFileHeaderBytes + kBmpInfoHeaderBytes + paletteBytes;
    const std::uint64_t stride = static_cast<std::uint64_t>(StrideFor(view.width, view.channels));
    const std::uint64_t dataBytes = stride * view.height;
    if (dataAt + dataBytes > static_cast<std::uint64_t>(kMaxFileBytes))
        return kErrorImageTooLarge;

    FileBytes header(dataAt, 0);
    header[0] = 'B';
    header[1] = 'M';
    PutLittleEndian32(header, 2, static_cast<std::uint32_t>(dataAt + dataBytes));
    PutLittleEndian32(header, 10, dataAt);
    PutLittleEndian32(header, 14, kBmpInfoHeaderBytes);
    PutLittleEndian32(header, 18, static_cast<std::uint32_t>(view.width));
    PutLittleEndian32(header, 22, static_cast<std::uint32_t>(view.height));  // positive: bottom-up
    PutLittleEndian16(header, 26, 1);
    PutLittleEndian16(header, 28, isGrey ? 8 : 24);
    PutLittleEndian32(header, 30, kBmpRgb);
    PutLittleEndian32(header, 34, static_cast<std::uint32_t>(dataBytes));
    PutLittleEndian32(header, 38, PixelsPerMetre(bitmap.xResolution));
    PutLittleEndian32(header, 42, PixelsPerMetre(bitmap.yResolution));
    PutLittleEndian32(header, 46, isGrey ? 256 : 0);
    for (std::uint32_t level = 0; isGrey && level < 256; ++level) {
        std::uint8_t* entry = header.data() + kBmpFileHeaderBytes + kBmpInfoHeaderBytes + 4 * level;
        entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(level);
    }
    SinkBuffer file(out);
    file.Append(header.data(), header.size());

    const std::size_t rowBytes = static_cast<std::size_t>(view.width) * view.channels;
    const std::uint8_t padding[4] = {};
    for (int stored = 0; stored < view.height; ++stored) {
        // The first stored row is the image's bottom line.
        file.Append(view.data + (view.height - 1 - stored) * view.stride, rowBytes);
        file.Append(padding, static_cast<std::size_t>(stride) - rowBytes);
        if (file.Result() != kSuccess)
            return file.Result();
        if (!progress.Report(static_cast<int>(static_cast<std::int64_t>(stored + 1) * 90 / view.height)))
            return kErrorCancelled;
    }
    return file.Finish();
}

} // namespace imaging
