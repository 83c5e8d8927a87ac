// JPEG through libjpeg-turbo (its calls in JpegCalls.c). Rows are decoded straight into
// the bitmap and encoded straight from it, a band at a time, with progress between bands;
// the coded file goes out as it is made. A decoded bitmap is then turned upright by the
// EXIF Orientation tag.
#include "imaging/JpegCodec.h"

#include "imaging/JpegCalls.h"
#include "imaging/JpegMarkers.h"
#include "imaging/JpegMetadata.h"
#include "imaging/Orientation.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace imaging {
namespace {

// Rows handed to libjpeg per call: progress and a cancel are seen between bands.
constexpr int kJpegBandRows = 16;
// The share of a load's progress that taking in the scans of a progressive file gets: a
// 6000 x 4000 one took 2.0 s of 2.05 s before its first row.
constexpr int kJpegScansShare = 90;

// What the decoder may hold besides the bitmap: a progressive file's coefficients take
// two bytes a sample of every component.
constexpr long kMaxDecoderBytes = static_cast<long>(kMaxImageBytes);

struct JpegReaderDeleter {
    void operator()(JpegReader* reader) const { JpegReaderDestroy(reader); }
};
struct JpegWriterDeleter {
    void operator()(JpegWriter* writer) const { JpegWriterDestroy(writer); }
};
using JpegReaderPtr = std::unique_ptr<JpegReader, JpegReaderDeleter>;
using JpegWriterPtr = std::unique_ptr<JpegWriter, JpegWriterDeleter>;

int JpegResultOf(int status)
{
    switch (status) {
    case kJpegOk: return kSuccess;
    case kJpegUnsupported: return kErrorFileFormat;
    case kJpegNoMemory: return kErrorNoMemory;
    case kJpegTooLarge: return kErrorImageTooLarge;
    case kJpegCancelled: return kErrorCancelled;
    default: return kErrorFileCorrupt;
    }
}

// The encoder's write function: the output's own error is kept for the caller, since the
// encoder only learns that the write failed.
struct JpegOutput {
    ByteSink& out;
    int result = kSuccess;
};

int WriteJpegBytes(void* context, const unsigned char* data, std::size_t size)
{
    JpegOutput& output = *static_cast<JpegOutput*>(context);
    output.result = output.out.Write(data, size);
    return output.result == kSuccess;
}

int JpegResolutionOf(int unit, int density)
{
    constexpr int kPerInch = 1, kPerCentimetre = 2;
    if (unit == kPerInch)
        return ResolutionFromDpi(density);
    if (unit == kPerCentimetre)
        return ResolutionFromDpi(density * 2.54);
    return kDefaultResolution;
}

[[nodiscard]] int OpenJpegReader(const FileBytes& file, JpegReaderPtr& reader, JpegHeader& header)
{
    reader.reset(JpegReaderCreate());
    if (!reader)
        return kErrorNoMemory;
    const int result = JpegResultOf(JpegReadHeader(reader.get(), file.data(), file.size(), kMaxDecoderBytes, &header));
    if (result != kSuccess)
        return result;
    if (header.components != 1 && header.components != 3 && header.components != 4)
        return kErrorFileFormat;
    return CheckImageSize(header.width, header.height, header.components == 1 ? 1 : 3);
}

// A row of CMYK samples to blue, green, red, in place (the row holds four bytes a pixel).
void CmykToBgr(std::uint8_t* row, int width, bool isInverted)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* cmyk = row + 4 * x;
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!isInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const std::uint8_t blue = static_cast<std::uint8_t>(y * k / 255);
        const std::uint8_t green = static_cast<std::uint8_t>(m * k / 255);
        const std::uint8_t red = static_cast<std::uint8_t>(c * k / 255);
        row[3 * x] = blue;
        row[3 * x + 1] = green;
        row[3 * x + 2] = red;
    }
}

// The segments the bitmap carries from a loaded JPEG, written after the headers: the
// first failure's status, or kJpegOk.
int WriteCarriedSegments(JpegWriter* writer, const BitmapHandle& bitmap)
{
    for (const BitmapMetadata::JpegSegment& segment : JpegSegmentsToWrite(bitmap)) {
        const int status = JpegWriteSegment(writer, segment.marker, segment.bytes.data(),
                                            static_cast<unsigned>(segment.bytes.size()));
        if (status != kJpegOk)
            return status;
    }
    return kJpegOk;
}

} // namespace

JpegQuality JpegQualityForFactor(int qualityFactor)
{
    JpegQuality settings;
    if (qualityFactor <= 0)
        return settings;
    const int factor = std::clamp(qualityFactor, 2, 255);
    settings.quality = 100 - ((factor - 2) * 99 + 126) / 253;
    settings.isFullChroma = settings.quality >= 90;
    return settings;
}

int JpegReadInfo(int, const FileBytes& file, ImageInfo& info)
{
    JpegReaderPtr reader;
    JpegHeader header{};
    const int result = OpenJpegReader(file, reader, header);
    if (result != kSuccess)
        return result;
    const bool isTransposed = IsTransposing(JpegOrientation(file.data(), file.size()));
    info.width = isTransposed ? header.height : header.width;
    info.height = isTransposed ? header.width : header.height;
    info.bitsPerPixel = header.components * 8;
    info.xResolution = JpegResolutionOf(header.densityUnit, isTransposed ? header.yDensity : header.xDensity);
    info.yResolution = JpegResolutionOf(header.densityUnit, isTransposed ? header.xDensity : header.yDensity);
    return kSuccess;
}

int JpegDecode(int, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress, OwnedBitmap& bitmap)
{
    JpegReaderPtr reader;
    JpegHeader header{};
    int result = OpenJpegReader(file, reader, header);
    if (result != kSuccess)
        return result;
    // A file of several scans has the coefficients of the whole picture held before its first
    // row comes out. Every block of a Huffman-coded scan takes at least a bit, so a file too
    // short for a bit a block of the picture it claims is refused before that memory is asked for.
    if (header.hasMultipleScans && !header.isArithmetic && header.blocks > 8.0 * static_cast<double>(file.size()))
        return kErrorFileCorrupt;
    const bool isGrey = header.components == 1 && bitsPerPixel != 24;
    const bool isCmyk = header.components == 4;
    result = bitmap.AllocateForDecoding(header.width, header.height, isGrey ? 8 : 24, kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();
    target.xResolution = JpegResolutionOf(header.densityUnit, header.xDensity);
    target.yResolution = JpegResolutionOf(header.densityUnit, header.yDensity);

    // A file of several scans is taken in whole before its first row: most of its time.
    const int inputShare = header.hasMultipleScans ? kJpegScansShare : 0;
    ProgressFn reportInput = progress.Span(0, inputShare);
    const auto reportPermille = [](void* context, int permille) {
        return (*static_cast<ProgressFn*>(context))(permille / 10) ? 1 : 0;
    };
    result = JpegResultOf(JpegStartDecoding(reader.get(), isGrey ? kJpegOutputGrey : isCmyk ? kJpegOutputCmyk : kJpegOutputBgr,
                                            header.hasMultipleScans ? +reportPermille : nullptr, &reportInput));
    if (result != kSuccess)
        return result;
    // CMYK comes four bytes a pixel, wider than the row it goes to: through a band of its own.
    std::vector<std::uint8_t> cmykBand;
    if (isCmyk)
        cmykBand.resize(static_cast<std::size_t>(header.width) * 4 * kJpegBandRows);
    std::uint8_t* rows[kJpegBandRows];
    for (int top = 0; top < header.height; top += kJpegBandRows) {
        const int count = std::min(kJpegBandRows, header.height - top);
        result = bitmap.PrepareRows(top + count);
        if (result != kSuccess)
            return result;
        for (int i = 0; i < count; ++i) {
            rows[i] = isCmyk ? cmykBand.data() + static_cast<std::size_t>(i) * header.width * 4
                             : target.pixels + static_cast<std::ptrdiff_t>(top + i) * target.bytesPerLine;
        }
        result = JpegResultOf(JpegReadRows(reader.get(), rows, count));
        if (result != kSuccess)
            return result;
        for (int i = 0; isCmyk && i < count; ++i) {
            CmykToBgr(rows[i], header.width, header.isInvertedCmyk != 0);
            std::copy_n(rows[i], static_cast<std::size_t>(header.width) * 3,
                        target.pixels + static_cast<std::ptrdiff_t>(top + i) * target.bytesPerLine);
        }
        const std::int64_t rowsDone = top + count;
        if (!progress.Report(inputShare + static_cast<int>(rowsDone * (100 - inputShare) / header.height)))
            return kErrorCancelled;
    }
    result = JpegResultOf(JpegFinishDecoding(reader.get()));
    if (result != kSuccess)
        return result;
    result = TurnUpright(JpegOrientation(file.data(), file.size()), bitmap);
    if (result != kSuccess)
        return result;
    KeepJpegMetadata(file, bitmap.get());
    return kSuccess;
}

int JpegEncode(int, const BitmapHandle& bitmap, int qualityFactor, ProgressReporter& progress, ByteSink& out)
{
    JpegWriterPtr writer(JpegWriterCreate());
    if (!writer)
        return kErrorNoMemory;
    const PixelBuffer view = TopDownView(bitmap);
    const JpegQuality quality = JpegQualityForFactor(qualityFactor);
    JpegSettings settings{};
    settings.width = view.width;
    settings.height = view.height;
    settings.isGrey = view.channels == 1;
    settings.quality = quality.quality;
    settings.isFullChroma = quality.isFullChroma;
    settings.xDensityPpi = bitmap.xResolution;
    settings.yDensityPpi = bitmap.yResolution;
    JpegOutput output{out};
    const auto resultOf = [&output](int status) {
        if (status == kJpegWriteFailed)
            return output.result;
        const int result = JpegResultOf(status);
        return result == kErrorFileCorrupt ? kErrorCodec : result;
    };
    int result = resultOf(JpegStartEncoding(writer.get(), &settings, WriteJpegBytes, &output));
    if (result != kSuccess)
        return result;
    result = resultOf(WriteCarriedSegments(writer.get(), bitmap));
    if (result != kSuccess)
        return result;

    std::uint8_t* rows[kJpegBandRows];
    for (int top = 0; top < view.height; top += kJpegBandRows) {
        const int count = std::min(kJpegBandRows, view.height - top);
        for (int i = 0; i < count; ++i)
            rows[i] = view.data + (top + i) * view.stride;
        result = resultOf(JpegWriteRows(writer.get(), rows, count));
        if (result != kSuccess)
            return result;
        if (!progress.Report(static_cast<int>(static_cast<std::int64_t>(top + count) * 90 / view.height)))
            return kErrorCancelled;
    }
    return resultOf(JpegFinishEncoding(writer.get()));
}

} // namespace imaging
