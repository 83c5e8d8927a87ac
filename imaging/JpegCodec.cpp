// JPEG through libjpeg-turbo (its calls in JpegReadCalls.c and JpegWriteCalls.c). Rows are
// decoded straight into the bitmap and encoded straight from it, a band at a time, with
// progress between bands; the coded file goes out as it is made, a large picture coded in
// strips on all cores (JpegStrips.h). A decoded bitmap is then turned upright by the EXIF
// Orientation tag.
#include "imaging/JpegCodec.h"

#include "imaging/JpegCarriedSink.h"
#include "imaging/JpegMarkers.h"
#include "imaging/JpegMetadata.h"
#include "imaging/JpegReadCalls.h"
#include "imaging/JpegStrips.h"
#include "imaging/JpegWriteCalls.h"
#include "imaging/Orientation.h"
#include "imaging/Parallel.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace imaging {
namespace {

// Rows handed to libjpeg per call: progress and a cancel are seen between bands.
constexpr int kJpegBandRows = 16;
// The share of a load's progress that taking in the scans of a progressive file gets: a
// 6000 x 4000 one took 0.65 to 0.93 s of its 1.2 to 1.5 s there on a busy 8-core machine,
// the rest going to its rows and their fresh pages (on a quiet one, 85 % with the pool
// faulting those pages in ahead of the rows).
constexpr int kJpegScansShare = 70;
// Strips are coded a wave of this many rows at a time, each wave written while the next is
// coded, so the coded file is held two waves at a time: about 12 MB for 8000 pixels a row at
// quality 100 (a camera-like picture, 35 MB whole).
constexpr int kJpegWaveRows = 1024;

// The encoder's write function: the output's own error is kept for the caller, since the
// encoder only learns that the write failed.
struct CodedOutput {
    ByteSink& out;
    int result = kSuccess;
};

int WriteJpegBytes(void* context, const unsigned char* data, std::size_t size)
{
    CodedOutput& output = *static_cast<CodedOutput*>(context);
    output.result = output.out.Write(data, size);
    return output.result == kSuccess;
}

// A strip's file, kept until the strips before it are written.
class StripBytes final : public ByteSink {
public:
    explicit StripBytes(FileBytes& bytes) : m_bytes(bytes) {}
    int Write(const std::uint8_t* data, std::size_t size) override
    {
        m_bytes.insert(m_bytes.end(), data, data + size);
        return kSuccess;
    }

private:
    FileBytes& m_bytes;
};

// Codes rows [top, top + rows) of the view as one file on `out`. afterBand, when given, hears
// the rows done after each band and answers false to cancel.
[[nodiscard]] int EncodeRows(JpegWriter* writer, JpegSettings settings, const PixelBuffer& view, int top, int rows,
                             ByteSink& out, const std::function<bool(int)>& afterBand)
{
    CodedOutput output{out};
    const auto resultOf = [&output](int status) {
        if (status == kJpegWriteFailed)
            return output.result;
        const int result = JpegResultOf(status);
        return result == kErrorFileCorrupt ? kErrorCodec : result;
    };
    settings.height = rows;
    int result = resultOf(JpegStartEncoding(writer, &settings, WriteJpegBytes, &output));
    if (result != kSuccess)
        return result;
    std::uint8_t* band[kJpegBandRows];
    for (int done = 0; done < rows; done += kJpegBandRows) {
        const int count = std::min(kJpegBandRows, rows - done);
        for (int i = 0; i < count; ++i)
            band[i] = view.data + static_cast<std::ptrdiff_t>(top + done + i) * view.stride;
        result = resultOf(JpegWriteRows(writer, band, count));
        if (result != kSuccess)
            return result;
        if (afterBand && !afterBand(done + count))
            return kErrorCancelled;
    }
    return resultOf(JpegFinishEncoding(writer));
}

// A wave's strips are coded on all cores, each worker with a writer of its own, while the
// calling thread joins the wave before onto `out` first thing (its first row); so the
// writing costs the coding one core, and two waves' files are held at most. The first strip,
// which the carried segments join at their pace, is joined on the calling thread once coded.
[[nodiscard]] int EncodeInStrips(JpegCarriedSink& out, const JpegSettings& settings, const PixelBuffer& view,
                                 const JpegStripLayout& layout, ProgressReporter& progress)
{
    const int stripsPerWave = std::min(layout.count, std::max(1, kJpegWaveRows / layout.rows));
    const int workers = WorkerCount(0, stripsPerWave + 1);
    std::vector<JpegWriterPtr> writers(static_cast<std::size_t>(workers));
    // Strip k is kept in slot k % slots: a wave's slots are free again once it is joined.
    const std::size_t slots = 2 * static_cast<std::size_t>(stripsPerWave);
    std::vector<FileBytes> coded(slots);
    std::vector<int> results(slots, kSuccess);
    JpegStripJoiner joiner(out, view.height);
    const auto join = [&](int from, int to) {
        int result = kSuccess;
        for (int k = from; k < to && result == kSuccess; ++k)
            result = joiner.Add(coded[static_cast<std::size_t>(k) % slots]);
        return result;
    };
    int joinedTo = 0;  // the strips before it are on `out`
    for (int first = 0; first < layout.count; first += stripsPerWave) {
        const int strips = std::min(stripsPerWave, layout.count - first);
        int joined = kSuccess;
        const auto reportWave = [&](int percent) {
            const std::int64_t rows = (first * 100LL + static_cast<std::int64_t>(strips) * percent) * layout.rows / 100;
            return progress.Report(static_cast<int>(std::min<std::int64_t>(rows, view.height) * 90 / view.height));
        };
        const BandResult wave = RunRowBands(strips + 1, workers, reportWave, [&](int worker, int firstRow, int endRow,
                                                                                BandControl& control) {
            JpegWriterPtr& writer = writers[static_cast<std::size_t>(worker)];
            for (int row = firstRow; row < endRow; ++row) {
                if (row == 0) {
                    joined = join(joinedTo, first);
                } else {
                    const int strip = first + row - 1;
                    const int top = strip * layout.rows;
                    const std::size_t slot = static_cast<std::size_t>(strip) % slots;
                    coded[slot].clear();
                    StripBytes bytes(coded[slot]);
                    if (!writer)
                        writer.reset(JpegWriterCreate());
                    results[slot] = writer ? EncodeRows(writer.get(), settings, view, top,
                                                        std::min(layout.rows, view.height - top), bytes, nullptr)
                                           : kErrorNoMemory;
                    // A writer that failed is only good for destroying.
                    if (results[slot] != kSuccess)
                        writer.reset();
                }
                if (!control.RowDone())
                    return;
            }
        });
        if (wave == BandResult::Cancelled)
            return kErrorCancelled;
        if (wave == BandResult::Failed)
            return kErrorNoMemory;
        if (joined != kSuccess)
            return joined;
        for (int strip = first; strip < first + strips; ++strip) {
            if (results[static_cast<std::size_t>(strip) % slots] != kSuccess)
                return results[static_cast<std::size_t>(strip) % slots];
        }
        joinedTo = first;
        if (first == 0) {
            joined = join(0, 1);
            if (joined != kSuccess)
                return joined;
            joinedTo = 1;
        }
    }
    const int result = join(joinedTo, layout.count);
    return result == kSuccess ? joiner.Finish() : result;
}

struct Resolution {
    int x;
    int y;
};

// The resolution as stored (before any turn upright): JFIF's where it gives one in a unit;
// where it gives an aspect ratio only or there is no JFIF segment, EXIF's, as cameras write
// only that; else the default.
Resolution JpegResolution(const JpegHeader& header, const FileBytes& file)
{
    constexpr int kPerInch = 1, kPerCentimetre = 2;
    if ((header.densityUnit == kPerInch || header.densityUnit == kPerCentimetre) && header.xDensity > 0 &&
        header.yDensity > 0) {
        const double perInch = header.densityUnit == kPerCentimetre ? 2.54 : 1.0;
        return {ResolutionFromDpi(header.xDensity * perInch), ResolutionFromDpi(header.yDensity * perInch)};
    }
    if (const std::optional<ExifResolution> exif = JpegExifResolution(file.data(), file.size()))
        return {ResolutionFromDpi(exif->x), ResolutionFromDpi(exif->y)};
    return {kDefaultResolution, kDefaultResolution};
}

[[nodiscard]] int OpenJpegReader(const FileBytes& file, JpegReaderPtr& reader, JpegHeader& header)
{
    reader.reset(JpegReaderCreate());
    if (!reader)
        return kErrorNoMemory;
    const int result = JpegResultOf(JpegReadHeader(reader.get(), file.data(), file.size(), kMaxJpegDecoderBytes, &header));
    if (result != kSuccess)
        return result;
    if (header.components != 1 && header.components != 3 && header.components != 4)
        return kErrorJpegLayoutNotRead;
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

} // namespace

int JpegResultOf(int status)
{
    switch (status) {
    case kJpegOk: return kSuccess;
    case kJpegUnsupported: return kErrorJpegLayoutNotRead;
    case kJpegNoMemory: return kErrorNoMemory;
    case kJpegTooLarge: return kErrorImageTooLarge;
    case kJpegCancelled: return kErrorCancelled;
    default: return kErrorFileCorrupt;
    }
}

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

int JpegReadInfo(int, const FileBytes& file, ImageInfo& info, const ProgressFn& heard)
{
    JpegReaderPtr reader;
    JpegHeader header{};
    const int result = OpenJpegReader(file, reader, header);
    if (result != kSuccess)
        return result;
    MetadataPace pace([&heard] { return !heard || heard(0); });
    const bool isTransposed = IsTransposing(JpegOrientation(file.data(), file.size(), pace));
    if (pace.IsCancelled())
        return kErrorCancelled;
    info.width = isTransposed ? header.height : header.width;
    info.height = isTransposed ? header.width : header.height;
    info.bitsPerPixel = header.components * 8;
    const Resolution stored = JpegResolution(header, file);
    info.xResolution = isTransposed ? stored.y : stored.x;
    info.yResolution = isTransposed ? stored.x : stored.y;
    return kSuccess;
}

int JpegDecode(int, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress, OwnedBitmap& bitmap,
               LoadAccount& account)
{
    JpegReaderPtr reader;
    JpegHeader header{};
    int result = OpenJpegReader(file, reader, header);
    if (result != kSuccess)
        return result;
    // Every block of a Huffman-coded scan takes at least a bit, so a file too short for a bit
    // a block is refused before anything is allocated (a file of several scans would have
    // the coefficients of the whole picture held first). An arithmetic-coded block may take
    // far less: such a file costs what its picture does within the limits, libjpeg's memory
    // limit holding its coefficients, with progress and a cancel all through.
    account.Shows(header.height);
    if (!header.isArithmetic && header.blocks > 8.0 * static_cast<double>(file.size()))
        return account.RowsEndAt(0);
    const bool isGrey = header.components == 1 && bitsPerPixel != 24;
    const bool isCmyk = header.components == 4;
    result = bitmap.AllocateForDecoding(header.width, header.height, isGrey ? 8 : 24, kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();
    const Resolution stored = JpegResolution(header, file);
    target.xResolution = stored.x;
    target.yResolution = stored.y;

    // A file of several scans is taken in whole before its first row: most of its time.
    const int inputShare = header.hasMultipleScans ? kJpegScansShare : 0;
    ProgressFn reportInput = progress.Span(0, inputShare);
    const auto reportPermille = [](void* context, int permille) {
        return (*static_cast<ProgressFn*>(context))(permille / 10) ? 1 : 0;
    };
    // libjpeg's failure inside the data (its error, or a warning that rows are lost) ends
    // the rows there.
    const auto rowsEndAt = [&](int rows) {
        account.Heard(kReportRowsLost);
        return account.RowsEndAt(rows);
    };
    int status = JpegStartDecoding(reader.get(), isGrey ? kJpegOutputGrey : isCmyk ? kJpegOutputCmyk : kJpegOutputBgr,
                                   header.hasMultipleScans ? +reportPermille : nullptr, &reportInput);
    if (status == kJpegCorrupt)
        return rowsEndAt(0);
    result = JpegResultOf(status);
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
        status = JpegReadRows(reader.get(), rows, count);
        if (status == kJpegCorrupt)
            return rowsEndAt(top);
        result = JpegResultOf(status);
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
    // Reading on to the end marker hears what libjpeg says of the data after the last row; an
    // error there is about what follows the rows, unless libjpeg said rows were lost.
    status = JpegFinishDecoding(reader.get());
    account.Heard(JpegReport(reader.get()));
    if (status == kJpegCorrupt)
        account.isRestWhole = false;
    else if ((result = JpegResultOf(status)) != kSuccess)
        return result;
    account.AllRowsRead();
    MetadataPace pace([&progress] { return progress.Report(99); });
    const int orientation = JpegOrientation(file.data(), file.size(), pace);
    if (pace.IsCancelled())
        return kErrorCancelled;
    result = TurnUpright(orientation, bitmap, progress.Span(99, 99));
    if (result != kSuccess)
        return result;
    KeepJpegMetadata(file, bitmap.get(), orientation, pace);
    return pace.IsCancelled() ? kErrorCancelled : kSuccess;
}

JpegSettings JpegSettingsFor(const BitmapHandle& bitmap, int qualityFactor)
{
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
    return settings;
}

int JpegEncode(int, const BitmapHandle& bitmap, int qualityFactor, ProgressReporter& progress, ByteSink& out)
{
    const PixelBuffer view = TopDownView(bitmap);
    JpegSettings settings = JpegSettingsFor(bitmap, qualityFactor);
    // libjpeg's defaults halve colour both ways, in MCUs of 16 x 16 pixels.
    const JpegStripLayout layout =
        LayOutJpegStrips(view.width, view.height, settings.isGrey || settings.isFullChroma ? 8 : 16);
    settings.restartInterval = layout.restartInterval;
    // The carried blocks are made ready first and written with the headers, reporting as they
    // go, the progress held where it is.
    MetadataPace pace([&progress] { return progress.Report(0); });
    std::vector<BitmapMetadata::JpegSegment> carried;
    int result = MetadataToWrite(bitmap, kFormatJpeg, pace, carried);
    if (result != kSuccess)
        return result;
    JpegCarriedSink carriedOut(out, carried, pace);
    if (layout.count > 1) {
        result = EncodeInStrips(carriedOut, settings, view, layout, progress);
    } else {
        JpegWriterPtr writer(JpegWriterCreate());
        if (!writer)
            return kErrorNoMemory;
        result = EncodeRows(writer.get(), settings, view, 0, view.height, carriedOut, [&](int rowsDone) {
            return progress.Report(static_cast<int>(static_cast<std::int64_t>(rowsDone) * 90 / view.height));
        });
    }
    return result == kSuccess ? carriedOut.Finish() : result;
}

} // namespace imaging
