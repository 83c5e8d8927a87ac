// Each strip or tile of a new-style JPEG TIFF is a JPEG stream of its own, its tables often
// kept once in the JPEGTables tag as a stream of tables alone (start to end of image): the
// tables' stream without its end, then the strip's without its start, make one stream
// that libjpeg reads as it reads a file.
#include "imaging/TiffJpegStrips.h"

#include "imaging/Codecs.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegMarkers.h"
#include "imaging/JpegReadCalls.h"
#include "imaging/StatedSpan.h"

#include <algorithm>
#include <vector>

namespace imaging {
namespace {

bool IsWholeStream(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && data[0] == kJpegMarkerPrefix && data[1] == kJpegMarkerStartOfImage
           && data[size - 2] == kJpegMarkerPrefix && data[size - 1] == kJpegMarkerEndOfImage;
}

// The progress of judging stream `index` of `count`, given to the judgement's report.
struct StreamProgress {
    const ProgressFn& report;
    std::uint32_t index;
    std::uint32_t count;
};

int ReportStreamProgress(void* context, int permille)
{
    const StreamProgress& stream = *static_cast<const StreamProgress*>(context);
    return stream.report(static_cast<int>((stream.index * 1000.0 + permille) / stream.count / 10)) ? 1 : 0;
}

// One stream decoded as a JPEG file is, for what libjpeg says of it: libtiff's libjpeg
// decodes an invalid code without a word and says nothing of bytes left in what it read
// ahead. A stream of several scans holds its coefficients within the decoder's memory limit.
[[nodiscard]] int CheckStream(const FileBytes& stream, StreamProgress& progress, CodecReport& heard)
{
    CodecReport report = kReportNothing;
    const int status = JpegStreamReport(stream.data(), stream.size(), kMaxJpegDecoderBytes, ReportStreamProgress,
                                        &progress, &report);
    if (status == kJpegCancelled || status == kJpegTooLarge || status == kJpegNoMemory)
        return JpegResultOf(status);
    // A stream this decoding cannot read otherwise (a colour conversion libjpeg lacks) is
    // left to libtiff's reading, which has read it.
    if (status == kJpegOk || status == kJpegCorrupt)
        heard = std::max(heard, report);
    return kSuccess;
}

} // namespace

int CheckTiffJpegStrips(TIFF* tiff, std::uint64_t fileBytes, const ProgressFn& report, CodecReport& heard)
{
    std::uint32_t tablesBytes = 0;
    const void* tablesData = nullptr;
    const bool hasTables = TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &tablesBytes, &tablesData) == 1
                           && IsWholeStream(static_cast<const std::uint8_t*>(tablesData), tablesBytes);
    const auto* tables = static_cast<const std::uint8_t*>(tablesData);
    const bool isTiled = TIFFIsTiled(tiff) != 0;
    const std::uint32_t count = isTiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    FileBytes stream;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The stream is sized by its stated count only once the file is seen to hold it.
        const std::uint64_t rawBytes = TIFFGetStrileByteCount(tiff, i);
        if (rawBytes < 2 || !IsStatedSpanHeld(TIFFGetStrileOffset(tiff, i), rawBytes, fileBytes)) {
            heard = kReportRowsLost;
            return kSuccess;
        }
        stream.clear();
        if (hasTables)
            stream.assign(tables, tables + tablesBytes - 2);
        const std::size_t at = stream.size();
        stream.resize(at + static_cast<std::size_t>(rawBytes));
        const auto size = static_cast<tmsize_t>(rawBytes);
        const tmsize_t read = isTiled ? TIFFReadRawTile(tiff, i, stream.data() + at, size)
                                      : TIFFReadRawStrip(tiff, i, stream.data() + at, size);
        if (read != size || stream[at] != kJpegMarkerPrefix || stream[at + 1] != kJpegMarkerStartOfImage) {
            heard = kReportRowsLost;
            return kSuccess;
        }
        if (hasTables)
            stream.erase(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(at) + 2);
        StreamProgress progress{report, i, count};
        const int result = CheckStream(stream, progress, heard);
        if (result != kSuccess || heard == kReportRowsLost)
            return result;
    }
    return kSuccess;
}

} // namespace imaging
