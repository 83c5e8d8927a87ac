// PNG through libpng (its calls in PngCalls.c). Alpha is dropped, where a pixel's is below
// its maximum the load says so, 16-bit samples are cut to 8, grey images and palettes of
// greys stay grey, everything else becomes colour. The picture is turned upright by the
// orientation its metadata before the image data gives, as a JPEG's is (EXIF's, else
// XMP's): readers lay a PNG out before they decode it, and an eXIf chunk after the image
// data, as ImageMagick writes it, turns no picture shown. The metadata of every chunk
// stays with the bitmap (PngMetadata.h).
#include "imaging/PngCodec.h"

#include "imaging/ExifTags.h"
#include "imaging/JpegMarkers.h"
#include "imaging/JpegMetadata.h"
#include "imaging/Orientation.h"
#include "imaging/PngCalls.h"
#include "imaging/PngImageData.h"
#include "imaging/PngMetadata.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace imaging {
namespace {

constexpr int kPngBandRows = 16;
// The share of an interlaced file's load that weighing its early passes' data gets; its rows
// have the rest (a sound 4000 x 3000 RGB file spends about a tenth of its load there).
constexpr int kWeighShare = 10;

struct PngReaderDeleter {
    void operator()(PngReader* reader) const { PngReaderDestroy(reader); }
};
using PngReaderPtr = std::unique_ptr<PngReader, PngReaderDeleter>;

// What hears libpng's reading: the callback, its progress held where it is. libpng is C and
// ends a failure with a longjmp, so what the callback throws is kept and thrown again once
// the call has returned (Result).
class HeardReading {
public:
    explicit HeardReading(const ProgressFn& heard) : m_heard(heard) {}
    void Attach(PngReader* reader)
    {
        if (m_heard)
            PngReaderSetHeard(reader, Hear, this);
    }
    // The library's result for a libpng call's status.
    [[nodiscard]] int Result(int status) const
    {
        if (m_thrown)
            std::rethrow_exception(m_thrown);
        switch (status) {
        case kPngOk: return kSuccess;
        case kPngNoMemory: return kErrorNoMemory;
        case kPngCancelled: return kErrorCancelled;
        default: return kErrorFileCorrupt;
        }
    }

private:
    static int Hear(void* context)
    {
        auto& self = *static_cast<HeardReading*>(context);
        try {
            return self.m_heard(0) ? 1 : 0;
        } catch (...) {
            self.m_thrown = std::current_exception();
            return 0;
        }
    }

    const ProgressFn& m_heard;
    std::exception_ptr m_thrown;
};

int PngResolutionOf(const PngHeader& header, unsigned pixelsPerMetre)
{
    return header.hasPixelsPerMetre ? ResolutionFromDpi(pixelsPerMetre * 0.0254) : kDefaultResolution;
}

bool HasGreyPalette(const PngHeader& header)
{
    return header.paletteSize > 0 && std::all_of(header.palette, header.palette + header.paletteSize, [](const auto& c) {
        return c[0] == c[1] && c[1] == c[2];
    });
}

// What kind of transparency the file's pixels may have: alpha samples (colour types 4 and
// 6) or a palette's tRNS give alpha, a grey or colour image's tRNS one transparent colour.
int TransparencyKindOf(const PngHeader& header)
{
    if ((header.colourType & 4) != 0 || (header.colourType == 3 && header.hasTransparencyChunk))
        return kTransparencyAlpha;
    return header.hasTransparencyChunk ? kTransparentColour : kTransparencyNone;
}

// The blocks the chunks libpng has read give, made at the pace.
std::vector<BitmapMetadata::JpegSegment> MetadataBlocksRead(const PngReader* reader, MetadataPace& pace)
{
    PngMetadataChunks chunks{};
    PngReadMetadataChunks(reader, &chunks);
    return PngMetadataBlocks(chunks, pace);
}

bool HasExifOrientation(const PngReader* reader)
{
    MetadataPace unheard;  // a file's details report nothing
    for (const BitmapMetadata::JpegSegment& block : MetadataBlocksRead(reader, unheard)) {
        const JpegSegmentView view{block.marker, block.bytes.data(), block.bytes.size()};
        if (IsExifSegment(view))
            return ExifOrientation(view.data, view.size) != 0;
    }
    return false;
}

// The orientation the metadata before the image data gives, read at the pace.
int OrientationBeforeImageData(const PngReader* reader, MetadataPace& pace)
{
    const std::vector<BitmapMetadata::JpegSegment> blocks = MetadataBlocksRead(reader, pace);
    std::vector<JpegSegmentView> views;
    for (const BitmapMetadata::JpegSegment& block : blocks)
        views.push_back({block.marker, block.bytes.data(), block.bytes.size()});
    return pace.IsCancelled() ? 1 : OrientationOfSegments(views, pace);
}

// Opens the file and checks its size, also at its own depth: the rows libpng works on are
// of that depth, so an image that would not fit the limits there is refused too.
[[nodiscard]] int OpenPngReader(const FileBytes& file, HeardReading& heard, PngReaderPtr& reader, PngHeader& header)
{
    reader.reset(PngReaderCreate(file.data(), file.size()));
    if (!reader)
        return kErrorNoMemory;
    heard.Attach(reader.get());
    const int result = heard.Result(PngReadHeader(reader.get(), &header));
    if (result != kSuccess)
        return result;
    if (header.width > static_cast<unsigned>(kMaxSidePx) || header.height > static_cast<unsigned>(kMaxSidePx))
        return kErrorImageTooLarge;
    const std::uint64_t fileRowBytes = (std::uint64_t{header.width} * header.samplesPerPixel * header.bitDepth + 7) / 8;
    if (fileRowBytes * header.height > static_cast<std::uint64_t>(kMaxImageBytes))
        return kErrorImageTooLarge;
    return CheckImageSize(static_cast<int>(header.width), static_cast<int>(header.height), 3);
}

} // namespace

int PngReadInfo(int, const FileBytes& file, ImageInfo& info, const ProgressFn& heard)
{
    HeardReading reading(heard);
    PngReaderPtr reader;
    PngHeader header{};
    const int result = OpenPngReader(file, reading, reader, header);
    if (result != kSuccess)
        return result;
    MetadataPace pace([&heard] { return !heard || heard(0); });
    const bool isTransposed = IsTransposing(OrientationBeforeImageData(reader.get(), pace));
    if (pace.IsCancelled())
        return kErrorCancelled;
    info.width = static_cast<int>(isTransposed ? header.height : header.width);
    info.height = static_cast<int>(isTransposed ? header.width : header.height);
    info.bitsPerPixel = header.samplesPerPixel * header.bitDepth;
    info.xResolution = PngResolutionOf(header, header.xPixelsPerMetre);
    info.yResolution = PngResolutionOf(header, header.yPixelsPerMetre);
    info.transparency = TransparencyKindOf(header);
    return kSuccess;
}

int PngReadInfoFromFile(int format, HeaderReads& file, ImageInfo& info)
{
    FileBytes headers;
    int result = PngHeaderChunks(file, false, headers);
    if (result != kSuccess)
        return result;
    // XMP gives the orientation only where EXIF gives none.
    const ProgressFn none;
    HeardReading reading(none);
    PngReaderPtr reader;
    PngHeader header{};
    if (OpenPngReader(headers, reading, reader, header) == kSuccess && !HasExifOrientation(reader.get())) {
        reader.reset();
        result = PngHeaderChunks(file, true, headers);
        if (result != kSuccess)
            return result;
    }
    return PngReadInfo(format, headers, info, none);
}

int PngDecode(int, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress, OwnedBitmap& bitmap,
              LoadAccount& account)
{
    const ProgressFn held = [&progress](int) { return progress.Report(0); };
    HeardReading reading(held);
    PngReaderPtr reader;
    PngHeader header{};
    int result = OpenPngReader(file, reading, reader, header);
    if (result != kSuccess)
        return result;
    // An interlaced file's first six passes reach every other row from top to bottom, so
    // decoding them makes every row of the bitmap ready before its data is known to be there:
    // their data is counted first, and a file whose data ends within them costs no bitmap.
    // The last pass fills the rows between in order, as a plain file fills all its rows.
    // Inflating half the data twice makes a sound 4000 x 3000 RGB file load in 208 ms
    // instead of 188 (bench/refusal_bench.cpp).
    MetadataPace pace([&progress] { return progress.Report(0); });
    const int orientation = OrientationBeforeImageData(reader.get(), pace);
    if (pace.IsCancelled())
        return kErrorCancelled;
    const int rowsFrom = header.isInterlaced ? kWeighShare : 0;
    account.Shows(header.height);
    if (header.isInterlaced) {
        result = WeighPngImageData(
            file, PngBytesBeforeLastPass(header.width, header.height, header.samplesPerPixel * header.bitDepth),
            progress.Span(0, kWeighShare));
        if (result == kErrorFileCorrupt)
            return account.RowsEndAt(0);
        if (result != kSuccess)
            return result;
    }
    const bool isPalette = header.colourType == 3;
    const bool isGreyFile = isPalette ? HasGreyPalette(header) : (header.colourType & 2) == 0;
    const bool isGrey = isGreyFile && bitsPerPixel != 24;
    const PngOutput output = !isGrey ? kPngOutputBgr : isPalette ? kPngOutputIndices : kPngOutputGrey;
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    result = bitmap.AllocateForDecoding(width, height, isGrey ? 8 : 24, kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();
    target.xResolution = PngResolutionOf(header, header.xPixelsPerMetre);
    target.yResolution = PngResolutionOf(header, header.yPixelsPerMetre);

    int passes = 1;
    result = reading.Result(PngStartDecoding(reader.get(), output, &passes));
    if (result == kErrorFileCorrupt)
        return account.RowsEndAt(0);
    if (result != kSuccess)
        return result;
    // An interlaced file fills every row once per pass, each pass adding to what the row holds.
    std::uint8_t* rows[kPngBandRows];
    bool isIndexTransparent = false;
    const std::int64_t totalRows = static_cast<std::int64_t>(passes) * height;
    for (int pass = 0; pass < passes; ++pass) {
        for (int top = 0; top < height; top += kPngBandRows) {
            const int count = std::min(kPngBandRows, height - top);
            result = bitmap.PrepareRows(top + count);
            if (result != kSuccess)
                return result;
            for (int i = 0; i < count; ++i)
                rows[i] = target.pixels + static_cast<std::ptrdiff_t>(top + i) * target.bytesPerLine;
            // libpng's failure before the last row: the rows from this band on are not the file's.
            result = reading.Result(PngReadRows(reader.get(), rows, count));
            if (result == kErrorFileCorrupt)
                return account.RowsEndAt(pass == passes - 1 ? top : 0);
            if (result != kSuccess)
                return result;
            // A grey palette's indices become its greys as their rows are finished, each with
            // its entry's alpha: an index past the palette is drawn as libpng draws it in
            // colour, black and opaque (tRNS holds no more entries than the palette).
            for (int i = 0; output == kPngOutputIndices && pass == passes - 1 && i < count; ++i) {
                for (int x = 0; x < width; ++x) {
                    isIndexTransparent |= header.paletteAlpha[rows[i][x]] != 0xFF;
                    rows[i][x] = header.palette[rows[i][x]][0];
                }
            }
            const std::int64_t done = static_cast<std::int64_t>(pass) * height + top + count;
            if (!progress.Report(rowsFrom + static_cast<int>(done * (100 - rowsFrom) / totalRows)))
                return kErrorCancelled;
        }
    }
    result = reading.Result(PngFinishDecoding(reader.get()));
    if (result == kErrorFileCorrupt)
        return account.RowsEndAt(height);
    if (result != kSuccess)
        return result;
    account.AllRowsRead();
    account.Heard(PngHasDataWarning(reader.get()) ? kReportDamage : kReportNothing);
    account.isRestWhole = !PngIsRestUnread(reader.get());
    const bool isTransparentSeen = isIndexTransparent || PngHasTransparentPixel(reader.get()) != 0;
    account.transparency = isTransparentSeen ? TransparencyKindOf(header) : kTransparencyNone;
    result = TurnUpright(orientation, bitmap, progress.Span(99, 99));
    if (result != kSuccess)
        return result;
    std::vector<BitmapMetadata::JpegSegment> blocks = MetadataBlocksRead(reader.get(), pace);
    if (pace.IsCancelled())
        return kErrorCancelled;
    KeepMetadata(std::move(blocks), bitmap.get(), IsTurning(orientation));
    return kSuccess;
}

} // namespace imaging
