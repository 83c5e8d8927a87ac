// TIFF through libtiff. Plain 8-bit grey and RGB images in strips, the common case, are
// read a scanline at a time straight into the bitmap's rows; every other variant (tiles,
// JPEG, YCbCr, palettes, 1 to 16 bits, CMYK, alpha, separate planes) goes through
// libtiff's own conversion to RGBA: strips a scanline at a time, the rest a band of whole
// strips or tiles at a time. Every path reads the rows as stored, and the bitmap is then
// turned upright by the Orientation tag.
#include "imaging/TiffCodec.h"

#include "imaging/JpegMetadata.h"
#include "imaging/Orientation.h"
#include "imaging/SinkBuffer.h"
#include "imaging/TiffAlpha.h"
#include "imaging/TiffDataBound.h"
#include "imaging/TiffJpegStrips.h"
#include "imaging/TiffMetadata.h"
#include "imaging/TiffStream.h"

#include <algorithm>
#include <vector>

namespace imaging {
namespace {

// Rows a strip of ours holds: about this many bytes.
constexpr std::int64_t kStripBytes = 256 << 10;

struct TiffLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t planarConfig = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
};

int TiffResolutionOf(TIFF* tiff, ttag_t tag)
{
    float density = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tiff, tag, &density) != 1)
        return kDefaultResolution;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_INCH)
        return ResolutionFromDpi(density);
    if (unit == RESUNIT_CENTIMETER)
        return ResolutionFromDpi(density * 2.54);
    return kDefaultResolution;
}

// The failure of a file libtiff could not open or read.
int TiffFailureOf(const TiffStream& stream)
{
    return stream.IsOutOfMemory() ? kErrorNoMemory : kErrorFileCorrupt;
}

bool IsGreyColourMap(TIFF* tiff, const TiffLayout& layout)
{
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (layout.bitsPerSample > 8 || TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1)
        return false;
    for (int i = 0; i < 1 << layout.bitsPerSample; ++i) {
        if (red[i] != green[i] || green[i] != blue[i])
            return false;
    }
    return true;
}

bool IsGreyImage(TIFF* tiff, const TiffLayout& layout)
{
    if (layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE)
        return true;
    return layout.photometric == PHOTOMETRIC_PALETTE && IsGreyColourMap(tiff, layout);
}

// Reads the first directory's layout and checks what the bitmap would need.
[[nodiscard]] int ReadLayout(const TiffStream& stream, TiffLayout& layout)
{
    TIFF* tiff = stream.Get();
    if (tiff == nullptr)
        return TiffFailureOf(stream);
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) != 1
        || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) != 1 || layout.width == 0 || layout.height == 0)
        return kErrorFileCorrupt;
    if (layout.width > static_cast<std::uint32_t>(kMaxSidePx) || layout.height > static_cast<std::uint32_t>(kMaxSidePx))
        return kErrorImageTooLarge;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planarConfig);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &layout.orientation);
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric) != 1)
        layout.photometric = layout.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (!TIFFIsCODECConfigured(layout.compression))
        return kErrorTiffLayoutNotRead;
    return CheckImageSize(static_cast<int>(layout.width), static_cast<int>(layout.height), 3);
}

bool IsPlainStripImage(TIFF* tiff, const TiffLayout& layout)
{
    if (TIFFIsTiled(tiff) || layout.bitsPerSample != 8 || layout.planarConfig != PLANARCONFIG_CONTIG
        || layout.compression == COMPRESSION_JPEG || layout.compression == COMPRESSION_OJPEG)
        return false;
    const bool isGrey = (layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE)
                        && layout.samplesPerPixel == 1;
    return isGrey || (layout.photometric == PHOTOMETRIC_RGB && layout.samplesPerPixel == 3);
}

// One scanline as read (grey bytes or red, green, blue) made into a row of the bitmap, in place.
void FinishPlainRow(std::uint8_t* row, int width, const TiffLayout& layout, int channels)
{
    if (layout.samplesPerPixel == 3) {
        for (int x = 0; x < width; ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
        return;
    }
    if (layout.photometric == PHOTOMETRIC_MINISWHITE) {
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<std::uint8_t>(255 - row[x]);
    }
    if (channels == 3) {
        for (int x = width - 1; x >= 0; --x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
    }
}

[[nodiscard]] int ReadPlainStrips(TIFF* tiff, const TiffLayout& layout, const ProgressFn& report, OwnedBitmap& bitmap,
                                  LoadAccount& account)
{
    BitmapHandle& target = bitmap.get();
    const int channels = ChannelsOf(target);
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        const int result = bitmap.PrepareRows(static_cast<int>(y) + 1);
        if (result != kSuccess)
            return result;
        std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.bytesPerLine;
        if (TIFFReadScanline(tiff, row, y, 0) != 1)
            return account.RowsEndAt(y);
        FinishPlainRow(row, static_cast<int>(layout.width), layout, channels);
        if (!report(static_cast<int>(static_cast<std::int64_t>(y + 1) * 100 / layout.height)))
            return kErrorCancelled;
    }
    return kSuccess;
}

// Rows of libtiff's packed RGBA, `width` pixels each, made the columns from `left` on of
// the bitmap's rows from `top` on.
[[nodiscard]] int StoreRgbaRows(const std::uint32_t* band, std::uint32_t top, std::uint32_t count, std::uint32_t left,
                                std::uint32_t width, OwnedBitmap& bitmap)
{
    const int result = bitmap.PrepareRows(static_cast<int>(top + count));
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();
    const int channels = ChannelsOf(target);
    for (std::uint32_t y = 0; y < count; ++y) {
        const std::uint32_t* in = band + static_cast<std::size_t>(y) * width;
        std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(top + y) * target.bytesPerLine
                            + static_cast<std::ptrdiff_t>(left) * channels;
        for (std::uint32_t x = 0; x < width; ++x) {
            if (channels == 1) {
                row[x] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
            } else {
                row[3 * x] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
                row[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
                row[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
            }
        }
    }
    return kSuccess;
}

// Whether the conversion libtiff picked takes rows one at a time: contiguous samples in
// strips, not colour sampled over blocks of rows (which only libtiff's own reading of
// whole strips or tiles feeds it).
bool TakesSingleRows(TIFF* tiff, const TIFFRGBAImage& image)
{
    if (TIFFIsTiled(tiff) || image.put.contig == nullptr || image.isContig == 0)
        return false;
    if (image.photometric != PHOTOMETRIC_YCBCR)
        return true;
    std::uint16_t across = 1, down = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    return across == 1 && down == 1;
}

// A strip of any height is read a scanline at a time and converted as it comes, so that
// neither libtiff nor we hold a whole strip. A JPEG strip whose data ran out goes on giving
// rows libjpeg makes up; its warning has marked the file failed by then, and reading stops.
[[nodiscard]] int ReadRgbaScanlines(const TiffStream& stream, TIFFRGBAImage& image, const TiffLayout& layout,
                                    const ProgressFn& report, OwnedBitmap& bitmap, LoadAccount& account)
{
    TIFF* tiff = stream.Get();
    const tmsize_t scanlineBytes = TIFFScanlineSize(tiff);
    if (scanlineBytes <= 0)
        return kErrorFileCorrupt;
    std::vector<std::uint8_t> scanline(static_cast<std::size_t>(scanlineBytes));
    std::vector<std::uint32_t> rgba(layout.width);
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        if (TIFFReadScanline(tiff, scanline.data(), y, 0) != 1 || stream.HasFailed())
            return account.RowsEndAt(y);
        image.put.contig(&image, rgba.data(), 0, y, layout.width, 1, 0, 0, scanline.data());
        const int result = StoreRgbaRows(rgba.data(), y, 1, 0, layout.width, bitmap);
        if (result != kSuccess)
            return result;
        if (!report(static_cast<int>(static_cast<std::int64_t>(y + 1) * 100 / layout.height)))
            return kErrorCancelled;
    }
    return kSuccess;
}

// Tiles, separate planes and colour sampled over blocks go through libtiff's own reading, a
// band of whole strips or tiles at a time, so that none is decoded twice; tiles one at a
// time across the band, so that the read stops at the first that fails, with a report after
// each (a band of JPEG tiles across a picture 30000 wide took 0.7 s on a core). The band is
// held to the same limits as a bitmap.
[[nodiscard]] int ReadRgbaBands(const TiffStream& stream, TIFFRGBAImage& image, const TiffLayout& layout,
                                const ProgressFn& report, OwnedBitmap& bitmap, LoadAccount& account)
{
    TIFF* tiff = stream.Get();
    std::uint32_t unitRows = 0, unitColumns = layout.width;
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unitRows);
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &unitColumns);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unitRows);
    }
    unitRows = std::clamp<std::uint32_t>(unitRows, 1, layout.height);
    unitColumns = std::clamp<std::uint32_t>(unitColumns, 1, layout.width);
    const std::uint32_t bandRows = std::min(layout.height, unitRows * std::max<std::uint32_t>(1, 16 / unitRows));
    const int sizeResult = CheckImageSize(static_cast<int>(unitColumns), static_cast<int>(bandRows), 4);
    if (sizeResult != kSuccess)
        return sizeResult;
    std::vector<std::uint32_t> band(static_cast<std::size_t>(unitColumns) * bandRows);
    for (std::uint32_t top = 0; top < layout.height; top += bandRows) {
        const std::uint32_t count = std::min(bandRows, layout.height - top);
        for (std::uint32_t left = 0; left < layout.width; left += unitColumns) {
            const std::uint32_t columns = std::min(unitColumns, layout.width - left);
            image.row_offset = static_cast<int>(top);
            image.col_offset = static_cast<int>(left);
            if (!TIFFRGBAImageGet(&image, band.data(), columns, count) || stream.HasFailed())
                return account.RowsEndAt(top);
            const int result = StoreRgbaRows(band.data(), top, count, left, columns, bitmap);
            if (result != kSuccess)
                return result;
            const double pixelsDone = static_cast<double>(top) * layout.width + static_cast<double>(left + columns) * count;
            if (!report(static_cast<int>(pixelsDone * 100 / (static_cast<double>(layout.width) * layout.height))))
                return kErrorCancelled;
        }
    }
    return kSuccess;
}

[[nodiscard]] int ReadThroughRgba(const TiffStream& stream, const TiffLayout& layout, const ProgressFn& report,
                                  OwnedBitmap& bitmap, LoadAccount& account)
{
    TIFF* tiff = stream.Get();
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message))
        return kErrorTiffLayoutNotRead;
    WatchedRgbaImage watched{};
    TIFFRGBAImage& image = watched.image;
    if (!TIFFRGBAImageBegin(&image, tiff, 1, message))
        return kErrorFileCorrupt;
    // Rows come in the order stored, on every path.
    image.req_orientation = image.orientation;
    // libtiff's conversion premultiplies unassociated alpha; the colour stored is kept
    // instead, as for every format: a transparent pixel keeps the colour it was given.
    if (image.UaToAa != nullptr) {
        for (int alpha = 0; alpha < 256; ++alpha) {
            for (int value = 0; value < 256; ++value)
                image.UaToAa[alpha << 8 | value] = static_cast<std::uint8_t>(value);
        }
    }
    WatchTiffPut(watched);
    const int result = TakesSingleRows(tiff, image) ? ReadRgbaScanlines(stream, image, layout, report, bitmap, account)
                                                    : ReadRgbaBands(stream, image, layout, report, bitmap, account);
    TIFFRGBAImageEnd(&image);
    account.transparency = watched.isTransparentSeen ? kTransparencyAlpha : kTransparencyNone;
    return result;
}

// The share of a JPEG TIFF's load that judging its streams gets: each is decoded at an
// eighth of its size, about two thirds of what libtiff's reading of it costs.
constexpr int kJpegJudgementShare = 40;

// Every strip or tile must lie past the header and within the file, and show that its
// stored bytes can fill it, before anything is read or allocated by its count, libtiff
// decodes any of them or the bitmap is made, on every path and in every coding: where one
// does not, `heard` says rows are lost. The most a stored byte can become bounds most
// codings; a JPEG stream is decoded for what libjpeg says of it (TiffJpegStrips.h), which
// each stream needs anyway, before libtiff's reading rather than after it.
[[nodiscard]] int CheckUnitsCanBeFilled(TIFF* tiff, const TiffLayout& layout, std::uint64_t fileBytes,
                                        const ProgressFn& report, CodecReport& heard)
{
    if (!AreTiffUnitsWithin(tiff, fileBytes) || !CanTiffDataFillItsUnits(tiff, fileBytes)) {
        heard = kReportRowsLost;
        return kSuccess;
    }
    return layout.compression == COMPRESSION_JPEG ? CheckTiffJpegStrips(tiff, fileBytes, report, heard) : kSuccess;
}

// Whether what follows the first page is whole as far as a load reads it: each directory
// lies whole in the file (the first's link to the next among it), and each later page's
// directory reads, with every field its rows need, and its strips or tiles lie within the
// file. Later pages' pixels are not decoded. A single page costs a look at its directory.
bool IsRestWhole(TiffStream& stream, const FileBytes& file)
{
    TIFF* tiff = stream.Get();
    if (!IsTiffDirectoryWhole(tiff, file.data(), file.size()))
        return false;
    while (!TIFFLastDirectory(tiff)) {
        if (!stream.ReadNextDirectory() || !IsTiffDirectoryWhole(tiff, file.data(), file.size())
            || !AreTiffUnitsWithin(tiff, file.size()) || !CanTiffDataFillItsUnits(tiff, file.size()))
            return false;
    }
    return true;
}

[[nodiscard]] int ReadInfoOf(TiffStream& stream, ImageInfo& info)
{
    TiffLayout layout;
    const int result = ReadLayout(stream, layout);
    if (result != kSuccess)
        return result;
    const bool isTransposed = IsTransposing(layout.orientation);
    info.width = static_cast<int>(isTransposed ? layout.height : layout.width);
    info.height = static_cast<int>(isTransposed ? layout.width : layout.height);
    info.bitsPerPixel = layout.bitsPerSample * layout.samplesPerPixel;
    info.xResolution = TiffResolutionOf(stream.Get(), isTransposed ? TIFFTAG_YRESOLUTION : TIFFTAG_XRESOLUTION);
    info.yResolution = TiffResolutionOf(stream.Get(), isTransposed ? TIFFTAG_XRESOLUTION : TIFFTAG_YRESOLUTION);
    // The first directory's, before the chain is walked.
    info.transparency = IsTiffAlphaStated(stream.Get()) ? kTransparencyAlpha : kTransparencyNone;
    // libtiff follows the chain of directories and stops at one that loops back.
    info.pageCount = static_cast<int>(std::max<tdir_t>(1, TIFFNumberOfDirectories(stream.Get())));
    return kSuccess;
}

} // namespace

int TiffReadInfo(int, const FileBytes& file, ImageInfo& info, const ProgressFn&)
{
    TiffStream stream(file);
    return ReadInfoOf(stream, info);
}

int TiffReadInfoFromFile(int, HeaderReads& file, ImageInfo& info)
{
    TiffStream stream(file, TiffValuesUnread(file));
    return ReadInfoOf(stream, info);
}

int TiffDecode(int, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress, OwnedBitmap& bitmap,
               LoadAccount& account)
{
    TiffStream stream(file);
    TiffLayout layout;
    int result = ReadLayout(stream, layout);
    if (result != kSuccess)
        return result;
    account.Shows(layout.height);
    // A field the rows need that libtiff dropped from the directory: no row is the file's.
    account.Heard(stream.Report());
    if (stream.Report() == kReportRowsLost)
        return account.RowsEndAt(0);
    TIFF* tiff = stream.Get();
    const int judgedShare = layout.compression == COMPRESSION_JPEG ? kJpegJudgementShare : 0;
    CodecReport unitsReport = kReportNothing;
    result = CheckUnitsCanBeFilled(tiff, layout, file.size(), progress.Span(0, judgedShare), unitsReport);
    if (result != kSuccess)
        return result;
    account.Heard(unitsReport);
    if (unitsReport == kReportRowsLost)
        return account.RowsEndAt(0);
    const bool isGrey = bitsPerPixel != 24 && IsGreyImage(tiff, layout);
    result = bitmap.AllocateForDecoding(static_cast<int>(layout.width), static_cast<int>(layout.height), isGrey ? 8 : 24,
                             kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();
    target.xResolution = TiffResolutionOf(tiff, TIFFTAG_XRESOLUTION);
    target.yResolution = TiffResolutionOf(tiff, TIFFTAG_YRESOLUTION);

    const ProgressFn report = progress.Span(judgedShare, 100);
    result = IsPlainStripImage(tiff, layout) ? ReadPlainStrips(tiff, layout, report, bitmap, account)
                                             : ReadThroughRgba(stream, layout, report, bitmap, account);
    if (result != kSuccess && result != kErrorCancelled && stream.IsOutOfMemory())
        result = kErrorNoMemory;
    account.Heard(stream.Report());
    if (result != kSuccess)
        return result;
    account.AllRowsRead();
    // Read before the walk over later pages leaves the first directory.
    MetadataPace pace([&progress] { return progress.Report(99); });
    TiffMetadataTags metadata = ReadTiffMetadata(tiff, file, pace);
    if (pace.IsCancelled())
        return kErrorCancelled;
    account.isRestWhole = IsRestWhole(stream, file);
    result = TurnUpright(layout.orientation, bitmap, progress.Span(99, 99));
    if (result == kSuccess)
        KeepMetadata(TiffMetadataBlocks(stream, std::move(metadata)), bitmap.get(), layout.orientation);
    return result;
}

namespace {

// The file of the picture and the blocks it carries, set right for TIFF.
int EncodeTiff(const BitmapHandle& bitmap, const std::vector<BitmapMetadata::JpegSegment>& carried,
               ProgressReporter& progress, MetadataPace& pace, ByteSink& out)
{
    SinkBuffer file(out);
    TiffStream stream(&file, pace);
    TIFF* tiff = stream.Get();
    // A write the pace cancelled fails libtiff's call.
    const auto failure = [&] {
        return pace.IsCancelled()                ? kErrorCancelled
               : file.Result() != kSuccess       ? file.Result()
               : stream.IsOutOfMemory()          ? kErrorNoMemory
                                                 : kErrorCodec;
    };
    if (tiff == nullptr)
        return failure();
    const PixelBuffer view = TopDownView(bitmap);
    const int channels = view.channels;
    const std::int64_t rowBytes = static_cast<std::int64_t>(view.width) * channels;
    const auto stripRows = static_cast<std::uint32_t>(std::clamp<std::int64_t>(kStripBytes / rowBytes, 1, view.height));
    // The metadata first: it may write the directories the picture's own links.
    const bool isSet =
        WriteTiffMetadata(tiff, carried, pace) && TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(view.width)) == 1
        && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(view.height)) == 1
        && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1
        && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels) == 1
        && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) == 1
        && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1
        && TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) == 1
        && TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) == 1
        && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows) == 1
        && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(bitmap.xResolution)) == 1
        && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(bitmap.yResolution)) == 1
        && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1;
    if (!isSet)
        return pace.IsCancelled() ? kErrorCancelled : kErrorCodec;

    // The encoder works on the row it is given (the predictor rewrites it), so each row is copied first.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* in = view.data + y * view.stride;
        if (channels == 1) {
            std::copy_n(in, row.size(), row.data());
        } else {
            for (int x = 0; x < view.width; ++x) {
                row[3 * x] = in[3 * x + 2];
                row[3 * x + 1] = in[3 * x + 1];
                row[3 * x + 2] = in[3 * x];
            }
        }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) != 1)
            return failure();
        if (!progress.Report(static_cast<int>(static_cast<std::int64_t>(y + 1) * 90 / view.height)))
            return kErrorCancelled;
    }
    if (!stream.Close())
        return failure();
    return file.Finish();
}

} // namespace

int TiffEncode(int, const BitmapHandle& bitmap, int, ProgressReporter& progress, ByteSink& out)
{
    // The carried blocks are made ready first, and written, at their pace: the progress held
    // where it is.
    MetadataPace pace([&progress] { return progress.Report(0); });
    std::vector<BitmapMetadata::JpegSegment> carried;
    const int result = MetadataToWrite(bitmap, kFormatTif, pace, carried);
    return result == kSuccess ? EncodeTiff(bitmap, carried, progress, pace, out) : result;
}

} // namespace imaging
