// GIF through giflib, read from memory and written to its sink through its callbacks. Reading
// takes two passes over the bytes: the first walks every record, measuring each image
// and skipping its coded data; the second decodes the first image into the bitmap.
#include "imaging/GifCodec.h"

#include "imaging/ColourQuantiser.h"
#include "imaging/LzwPixelCount.h"
#include "imaging/SinkBuffer.h"
#include "imaging/StatedSpan.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace imaging {
namespace {

// An LZW code of at most 12 bits stands for at most 4096 pixels, so a byte of coded data
// gives at most 4096 * 8 / 12 of them.
constexpr std::uint64_t kMaxPixelsPerLzwByte = 4096 * 8 / 12 + 1;

// A walk over the whole file hears the callback after every megabyte it reads, whatever
// it does with the bytes: counting the first image's codes or passing over later frames.
constexpr std::size_t kWalkBytesBetweenReports = 1u << 20;
// The walk's share of a load's progress; decoding the first image's rows has the rest.
constexpr int kWalkShare = 20;

struct GifInput {
    const FileBytes* file;
    std::size_t position;
    // Told how far through the file the reading has come (0..100); false cancels. May be null.
    const ProgressFn* heard = nullptr;
    std::size_t reportAt = kWalkBytesBetweenReports;
    bool isCancelled = false;
    std::exception_ptr thrown;  // by the callback, thrown again once giflib has returned
};

// giflib is C: nothing may be thrown through it. A cancel fails the read giflib asked for.
int ReadGifFromMemory(GifFileType* gif, GifByteType* buffer, int wanted)
{
    auto* input = static_cast<GifInput*>(gif->UserData);
    if (input->heard != nullptr && input->position >= input->reportAt && !input->isCancelled) {
        input->reportAt = input->position + kWalkBytesBetweenReports;
        try {
            input->isCancelled = !(*input->heard)(static_cast<int>(input->position * 100 / input->file->size()));
        } catch (...) {
            input->thrown = std::current_exception();
            input->isCancelled = true;
        }
    }
    if (input->isCancelled)
        return 0;
    const auto count = static_cast<std::size_t>(HeldSpanBytes(input->position, static_cast<std::uint64_t>(wanted),
                                                               input->file->size()));
    std::copy_n(input->file->data() + input->position, count, buffer);
    input->position += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifReader = std::unique_ptr<GifFileType, GifCloser>;

int ResultOfReadError(int error)
{
    return error == D_GIF_ERR_NOT_ENOUGH_MEM ? kErrorNoMemory : kErrorFileCorrupt;
}

[[nodiscard]] int OpenGif(GifInput& input, GifReader& gif)
{
    int error = 0;
    gif.reset(DGifOpen(&input, ReadGifFromMemory, &error));
    return gif ? kSuccess : ResultOfReadError(error);
}

// No transparent colour: no index of a pixel is this.
constexpr int kNoTransparentIndex = -1;

// Passes over an extension. A graphic control extension describes the graphic that follows
// it, an image or a plain text extension: `nextTransparentIndex` learns the index its flags
// make transparent in the next image, or kNoTransparentIndex, also where the extension
// before a plain text belongs to that text.
[[nodiscard]] int SkipExtension(GifFileType* gif, int& nextTransparentIndex)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return ResultOfReadError(gif->Error);
    // Its one block: size 4, flags (bit 0: the transparent colour's index is in force), delay (2), index.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        nextTransparentIndex = (block[1] & 0x01) != 0 ? block[4] : kNoTransparentIndex;
    if (code == PLAINTEXT_EXT_FUNC_CODE)
        nextTransparentIndex = kNoTransparentIndex;
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return ResultOfReadError(gif->Error);
    }
    return kSuccess;
}

// What the walk over every record found.
struct GifSurvey {
    ImageInfo& info;         // the first image's size and the number of whole images
    bool isDataCut = false;  // the file ends inside the first image's data, after its last pixel's codes
    bool isRestWhole = true; // every record after the first image reads
    std::uint64_t codedPixels = 0;  // of the first image, counted from its codes
};

// An image's size, checked as one we could load, then its coded data skipped and weighed.
// The first image, the one a load decodes, must code every one of its pixels: counted from
// its codes, so that a file whose data ends early costs no bitmap (an interlaced image's
// first pass alone reaches every eighth row from top to bottom). The others need only
// data enough for their size.
[[nodiscard]] int MeasureImage(GifFileType* gif, bool isLoaded, GifSurvey& survey)
{
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return ResultOfReadError(gif->Error);
    const int width = gif->Image.Width, height = gif->Image.Height;
    if (width < 1 || height < 1)
        return kErrorFileCorrupt;
    const int sizeResult = CheckImageSize(width, height, 3);
    if (sizeResult != kSuccess)
        return sizeResult;
    if (isLoaded) {
        survey.info.width = width;
        survey.info.height = height;
    }
    int codeSize = 0;
    GifByteType* block = nullptr;
    std::uint64_t codedBytes = 0;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return ResultOfReadError(gif->Error);
    LzwPixelCounter counter(codeSize);
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    while (block != nullptr) {
        codedBytes += block[0];
        if (isLoaded)
            counter.Feed(block + 1, block[0]);
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) {
            // The file ends after the codes of the loaded image's last pixel: its rows are whole.
            if (isLoaded && gif->Error == D_GIF_ERR_READ_FAILED && counter.Pixels() >= pixels) {
                survey.isDataCut = true;
                survey.codedPixels = counter.Pixels();
            }
            return ResultOfReadError(gif->Error);
        }
    }
    if (isLoaded) {
        survey.codedPixels = counter.Pixels();
        return kSuccess;
    }
    return pixels > (codedBytes + 1) * kMaxPixelsPerLzwByte ? kErrorFileCorrupt : kSuccess;
}

// Walks every record; the survey gets the first image's size, how many of its pixels its
// codes cover, and the number of images. Once the first image's data is read, a record
// that is missing or damaged after it (a later frame cut, bytes that start no record, the
// trailer missing) costs none of its pixels: the survey says the rest is not whole. `heard`
// (may be empty) hears how far the walk has come; when it cancels, so does the walk.
[[nodiscard]] int SurveyGif(const FileBytes& file, GifSurvey& survey, const ProgressFn& heard)
{
    GifInput input{&file, 0};
    if (heard)
        input.heard = &heard;
    GifReader gif;
    int result = OpenGif(input, gif);
    if (result != kSuccess)
        return result;
    ImageInfo& info = survey.info;
    int images = 0;
    int nextTransparentIndex = kNoTransparentIndex;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            result = ResultOfReadError(gif->Error);
        } else if (record == TERMINATE_RECORD_TYPE) {
            info.pageCount = images;
            return images > 0 ? kSuccess : kErrorFileCorrupt;
        } else if (record == EXTENSION_RECORD_TYPE) {
            result = SkipExtension(gif.get(), nextTransparentIndex);
        } else {
            // The picture a load gives is the first image: its transparency is the file's.
            if (images == 0)
                info.transparency = nextTransparentIndex != kNoTransparentIndex ? kTransparentColour : kTransparencyNone;
            nextTransparentIndex = kNoTransparentIndex;
            result = MeasureImage(gif.get(), images == 0, survey);
            images += result == kSuccess ? 1 : 0;
        }
        if (input.thrown)
            std::rethrow_exception(input.thrown);
        if (input.isCancelled)
            return kErrorCancelled;
        const bool isFirstImageRead = images > 0 || survey.isDataCut;
        if (result == kErrorFileCorrupt && isFirstImageRead) {
            survey.isRestWhole = false;
            info.pageCount = std::max(images, 1);
            return kSuccess;
        }
        if (result != kSuccess)
            return result;
    }
}

bool IsGreyPalette(const ColorMapObject& colours)
{
    return std::all_of(colours.Colors, colours.Colors + colours.ColorCount,
                       [](const GifColorType& c) { return c.Red == c.Green && c.Green == c.Blue; });
}

// Rows of an interlaced image come in four passes: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
int RowOfLine(int line, int height, bool isInterlaced)
{
    if (!isInterlaced)
        return line;
    const int kStarts[] = {0, 4, 2, 1}, kSteps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int rows = kStarts[pass] < height ? (height - kStarts[pass] + kSteps[pass] - 1) / kSteps[pass] : 0;
        if (line < rows)
            return kStarts[pass] + line * kSteps[pass];
        line -= rows;
    }
    return height - 1;
}

[[nodiscard]] int DecodeFirstImage(const FileBytes& file, const GifSurvey& survey, int bitsPerPixel,
                                   ProgressReporter& progress, OwnedBitmap& bitmap, LoadAccount& account)
{
    GifInput input{&file, 0};
    GifReader gif;
    int result = OpenGif(input, gif);
    if (result != kSuccess)
        return result;
    int transparentIndex = kNoTransparentIndex;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return ResultOfReadError(gif->Error);
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
        if (record != EXTENSION_RECORD_TYPE)
            return kErrorFileCorrupt;
        result = SkipExtension(gif.get(), transparentIndex);
        if (result != kSuccess)
            return result;
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return ResultOfReadError(gif->Error);
    const GifImageDesc& image = gif->Image;
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    if (colours == nullptr || colours->ColorCount < 1)
        return kErrorFileCorrupt;
    const bool isGrey = bitsPerPixel != 24 && IsGreyPalette(*colours);
    result = bitmap.AllocateForDecoding(image.Width, image.Height, isGrey ? 8 : 24, kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();

    std::vector<GifPixelType> indices(static_cast<std::size_t>(image.Width));
    // Whether a pixel of the transparent colour has come, looked for in each line as it is
    // decoded until one has: the picture's transparent areas are its pixels of that index,
    // not the colour the extension declares.
    bool isTransparentSeen = false;
    for (int line = 0; line < image.Height; ++line) {
        // giflib reads on to the end of the image's data within its last line: in a file that
        // ends there, after the codes of every pixel (GifSurvey), that read fails, the line whole.
        const bool isLastLineOfCutData = survey.isDataCut && line == image.Height - 1;
        if (DGifGetLine(gif.get(), indices.data(), image.Width) == GIF_ERROR
            && !(isLastLineOfCutData && gif->Error == D_GIF_ERR_READ_FAILED)) {
            if (gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM)
                return kErrorNoMemory;
            account.Heard(kReportRowsLost);
            return account.RowsEndAt(0);
        }
        const int y = RowOfLine(line, image.Height, image.Interlace);
        result = bitmap.PrepareRows(y + 1);
        if (result != kSuccess)
            return result;
        std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.bytesPerLine;
        if (transparentIndex != kNoTransparentIndex && !isTransparentSeen)
            isTransparentSeen = std::memchr(indices.data(), transparentIndex, indices.size()) != nullptr;
        for (int x = 0; x < image.Width; ++x) {
            // An index past the palette is drawn in its first colour.
            const GifColorType& c = colours->Colors[indices[x] < colours->ColorCount ? indices[x] : 0];
            if (isGrey) {
                row[x] = c.Red;
            } else {
                row[3 * x] = c.Blue;
                row[3 * x + 1] = c.Green;
                row[3 * x + 2] = c.Red;
            }
        }
        if (!progress.Report(kWalkShare + static_cast<int>(static_cast<std::int64_t>(line + 1) * (100 - kWalkShare) / image.Height)))
            return kErrorCancelled;
    }
    account.AllRowsRead();
    account.isRestWhole = survey.isRestWhole;
    account.transparency = isTransparentSeen ? kTransparentColour : kTransparencyNone;
    return kSuccess;
}

// giflib is C: nothing may be thrown through it; a failed write is the sink's to answer.
int WriteGifToSink(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* file = static_cast<SinkBuffer*>(gif->UserData);
    file->Append(bytes, static_cast<std::size_t>(count));
    return file->Result() == kSuccess ? count : 0;
}

struct ColourMapDeleter {
    void operator()(ColorMapObject* colours) const { GifFreeMapObject(colours); }
};

} // namespace

int GifReadInfo(int, const FileBytes& file, ImageInfo& info, const ProgressFn& heard)
{
    GifSurvey survey{info};
    const int result = SurveyGif(file, survey, heard);
    if (result != kSuccess)
        return result;
    // A first image its codes cannot fill is no picture to describe; its load is refused.
    if (survey.codedPixels < static_cast<std::uint64_t>(info.width) * info.height)
        return kErrorFileCorrupt;
    info.bitsPerPixel = 8;
    return kSuccess;
}

int GifDecode(int, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress, OwnedBitmap& bitmap,
              LoadAccount& account)
{
    ImageInfo info;
    GifSurvey survey{info};
    const int result = SurveyGif(file, survey, progress.Span(0, kWalkShare));
    if (result != kSuccess)
        return result;
    // The first image must code every one of its pixels, counted from its codes before a
    // bitmap is made (an interlaced image's first pass alone reaches every eighth row).
    account.Shows(info.height);
    const std::uint64_t pixels = static_cast<std::uint64_t>(info.width) * info.height;
    if (survey.codedPixels < pixels)
        return account.RowsEndAt(static_cast<std::int64_t>(survey.codedPixels / static_cast<std::uint64_t>(info.width)));
    return DecodeFirstImage(file, survey, bitsPerPixel, progress, bitmap, account);
}

int GifEncode(int, const BitmapHandle& bitmap, int, ProgressReporter& progress, ByteSink& out)
{
    const PixelBuffer view = TopDownView(bitmap);
    IndexedImage indexed;
    if (!MakeIndexed(view, progress.Span(0, 50), indexed))
        return kErrorCancelled;

    // giflib takes colour tables of 2, 4, ... 256 entries.
    int tableSize = 2;
    while (tableSize < static_cast<int>(indexed.palette.size()))
        tableSize *= 2;
    std::vector<GifColorType> entries(static_cast<std::size_t>(tableSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
        const std::uint32_t colour = indexed.palette[i];
        entries[i] = GifColorType{static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8),
                                  static_cast<GifByteType>(colour)};
    }
    std::unique_ptr<ColorMapObject, ColourMapDeleter> colours(GifMakeMapObject(tableSize, entries.data()));
    if (!colours)
        return kErrorNoMemory;

    // The coded file goes out as giflib makes it.
    SinkBuffer file(out);
    int error = 0;
    GifFileType* gif = EGifOpen(&file, WriteGifToSink, &error);
    if (gif == nullptr)
        return kErrorNoMemory;
    bool isWritten = EGifPutScreenDesc(gif, view.width, view.height, 8, 0, colours.get()) != GIF_ERROR
                     && EGifPutImageDesc(gif, 0, 0, view.width, view.height, false, nullptr) != GIF_ERROR;
    bool isCancelled = false;
    for (int y = 0; isWritten && y < view.height; ++y) {
        isWritten = EGifPutLine(gif, indexed.indices.data() + static_cast<std::size_t>(y) * view.width, view.width)
                    != GIF_ERROR;
        if (!progress.Report(50 + static_cast<int>(static_cast<std::int64_t>(y + 1) * 40 / view.height))) {
            isCancelled = true;
            break;
        }
    }
    // Closing writes the trailer, and frees the writer whatever happens.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        isWritten = false;
    if (isCancelled)
        return kErrorCancelled;
    if (file.Result() != kSuccess)
        return file.Result();
    if (!isWritten)
        return kErrorCodec;
    return file.Finish();
}

} // namespace imaging
