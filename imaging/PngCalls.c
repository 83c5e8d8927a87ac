// libpng's calls behind PngCalls.h. A failure of libpng ends in PngExitWithStatus, which
// jumps back to the return point of the function here that made the call. Its warnings are
// judged by their words (CodecReports.h): those about the image data are kept for the load's
// warning, the rest (damaged ancillary chunks, odd colour profiles) cost no pixel.
#include "imaging/PngCalls.h"

#include "imaging/CodecReports.h"
#include "imaging/StatedSpan.h"

#include <png.h>

#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

// After its last row, a zlib stream holds only its end: its last codes and its 4-byte check,
// some bytes. libpng inflates whatever image data comes after the rows, to its end, to
// check it; a stream that goes on (a few megabytes can inflate to gigabytes) is read no
// further than this past the last row, and the load ends with the rows.
enum { kPngImageDataPastRowsBytes = 4096 };

// "IDAT", as libpng names a chunk's type.
static const png_uint_32 kPngImageDataChunk = 0x49444154u;

struct PngReader {
    png_structp png;
    png_infop info;
    jmp_buf returnPoint;
    int status;
    const unsigned char* data;
    size_t size;
    size_t position;
    size_t imageDataPastRows;  // bytes of IDAT data handed to libpng after the last row
    int isDecoding;            // the rows are being read
    int isRestUnread;          // a failure after the last row left the rest of the file unread
    int isWarned;              // libpng warned of the image data
    PngHeard heard;            // null when nothing hears the reading
    void* heardContext;
    size_t reportAt;           // the position after which it is told next
    int isCancelled;
    int isTransparentSeen;     // a decoded pixel's alpha was below its maximum
};

// Whether libpng has decoded the picture's last row (it reads on to the end of the stream
// within that row's call): a plain file's row number has reached the height, an interlaced
// file's pass number has gone past the seventh.
static int HasReadLastRow(const struct PngReader* reader)
{
    if (png_get_interlace_type(reader->png, reader->info) != PNG_INTERLACE_NONE)
        return png_get_current_pass_number(reader->png) >= 7;
    return png_get_current_row_number(reader->png) >= png_get_image_height(reader->png, reader->info);
}

// A failure after the last row (the file cut or damaged in what follows the rows: the end
// of the image data, its CRC, a later chunk, the end chunk) costs none of the rows, which
// libpng has handed over before it reads on: the picture loads with the load warning.
static void PngExitWithStatus(png_structp png, png_const_charp message)
{
    struct PngReader* reader = (struct PngReader*)png_get_error_ptr(png);
    reader->status = message != NULL && strstr(message, "memory") != NULL ? kPngNoMemory : kPngCorrupt;
    if (reader->isCancelled)
        reader->status = kPngCancelled;
    else if (reader->isDecoding && HasReadLastRow(reader))
        reader->isRestUnread = 1;
    longjmp(reader->returnPoint, 1);
}

static void PngHearWarning(png_structp png, png_const_charp message)
{
    struct PngReader* reader = (struct PngReader*)png_get_error_ptr(png);
    const enum CodecReport report = LibpngWarningReport(message);
    if (report == kReportRowsLost)
        png_error(png, message);
    if (report == kReportDamage)
        reader->isWarned = 1;
}

// A chunk's data and its CRC must lie within the bytes given, checked as its header is read:
// for a text, pCAL, sCAL, sPLT or eXIf chunk libpng allocates (and clears) what the length
// claims, up to 2 GB, before its read finds the end of the file; its own check of the length
// only warns. Image data is read in libpng's own pieces as rows need it, so an IDAT chunk is
// left to the rows, and the file information, given the file's first bytes, can stop there.
static void ReadPngFromMemory(png_structp png, png_bytep buffer, size_t count)
{
    struct PngReader* reader = (struct PngReader*)png_get_io_ptr(png);
    size_t done = 0;
    if ((png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_DATA && png_get_io_chunk_type(png) == kPngImageDataChunk
        && HasReadLastRow(reader)) {
        reader->imageDataPastRows += count;
        if (reader->imageDataPastRows > kPngImageDataPastRowsBytes)
            png_error(png, "image data goes on past the last row");
    }
    if (!IsStatedSpanHeld(reader->position, count, reader->size))
        png_error(png, "unexpected end of file");
    /* libpng reads a whole chunk in one call (a text chunk of megabytes): it is copied a
       piece at a time, heard between. */
    while (done < count || count == 0) {
        size_t piece = count - done;
        if (reader->heard != NULL) {
            if (reader->position >= reader->reportAt) {
                reader->reportAt = reader->position + kPngReadBytesBetweenReports;
                if (!reader->heard(reader->heardContext)) {
                    reader->isCancelled = 1;
                    png_error(png, "cancelled");
                }
            }
            if (piece > reader->reportAt - reader->position)
                piece = reader->reportAt - reader->position;
        }
        memcpy(buffer + done, reader->data + reader->position, piece);
        reader->position += piece;
        done += piece;
        if (count == 0)
            break;
    }
    if ((png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR && count == 8 && memcmp(buffer + 4, "IDAT", 4) != 0
        && !IsStatedSpanHeld(reader->position, (uint64_t)png_get_uint_32(buffer) + 4, reader->size))
        png_error(png, "chunk runs past the end of the file");
}

static int PrepareReader(PngReader* reader)
{
    if (setjmp(reader->returnPoint))
        return 0;
    reader->info = png_create_info_struct(reader->png);
    if (reader->info == NULL)
        return 0;
    png_set_read_fn(reader->png, reader, ReadPngFromMemory);
    // The caller checks the size against its own limits, which libpng's default ones would pre-empt.
    png_set_user_limits(reader->png, 0x7FFFFFFF, 0x7FFFFFFF);
    return 1;
}

PngReader* PngReaderCreate(const unsigned char* data, size_t size)
{
    PngReader* reader = (PngReader*)calloc(1, sizeof(PngReader));
    if (reader == NULL)
        return NULL;
    reader->data = data;
    reader->size = size;
    reader->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader, PngExitWithStatus, PngHearWarning);
    if (reader->png == NULL) {
        free(reader);
        return NULL;
    }
    if (!PrepareReader(reader)) {
        PngReaderDestroy(reader);
        return NULL;
    }
    return reader;
}

void PngReaderSetHeard(PngReader* reader, PngHeard heard, void* context)
{
    reader->heard = heard;
    reader->heardContext = context;
    reader->reportAt = reader->position + kPngReadBytesBetweenReports;
}

void PngReaderDestroy(PngReader* reader)
{
    if (reader == NULL)
        return;
    png_destroy_read_struct(&reader->png, reader->info != NULL ? &reader->info : NULL, NULL);
    free(reader);
}

// A palette's entries are opaque but for those its tRNS chunk gives alpha.
static void ReadPaletteAlpha(png_structp png, png_infop info, struct PngHeader* header)
{
    png_bytep alpha = NULL;
    int count = 0;
    memset(header->paletteAlpha, 0xFF, sizeof header->paletteAlpha);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_tRNS(png, info, &alpha, &count, NULL) != 0
        && alpha != NULL)
        memcpy(header->paletteAlpha, alpha, (size_t)(count < 256 ? count : 256));
}

int PngReadHeader(PngReader* reader, struct PngHeader* header)
{
    png_structp png = reader->png;
    png_infop info = reader->info;
    png_uint_32 xPerUnit = 0, yPerUnit = 0;
    int unit = 0;
    png_colorp palette = NULL;
    int paletteSize = 0;
    if (setjmp(reader->returnPoint))
        return reader->status;
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->bitDepth = png_get_bit_depth(png, info);
    header->colourType = png_get_color_type(png, info);
    header->samplesPerPixel = png_get_channels(png, info);
    header->isInterlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    header->hasPixelsPerMetre = png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit) != 0 && unit == PNG_RESOLUTION_METER;
    header->xPixelsPerMetre = xPerUnit;
    header->yPixelsPerMetre = yPerUnit;
    header->paletteSize = 0;
    memset(header->palette, 0, sizeof header->palette);
    header->hasTransparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    ReadPaletteAlpha(png, info, header);
    if (png_get_PLTE(png, info, &palette, &paletteSize) != 0) {
        int i;
        header->paletteSize = paletteSize > 256 ? 256 : paletteSize;
        for (i = 0; i < header->paletteSize; ++i) {
            header->palette[i][0] = palette[i].red;
            header->palette[i][1] = palette[i].green;
            header->palette[i][2] = palette[i].blue;
        }
    }
    return kPngOk;
}

// libpng's last step for each row of a picture with alpha (its own, or its tRNS chunk's,
// which the expansion makes alpha): drops the alpha and the low byte of 16-bit samples, as
// png_set_strip_alpha and png_set_strip_16 would, and tells the reader where a pixel's
// alpha is below its maximum. libpng gives the row its depth and channels afterwards, from
// png_set_user_transform_info.
static void DropAlphaTelling(png_structp png, png_row_infop row, png_bytep data)
{
    struct PngReader* reader = (struct PngReader*)png_get_user_transform_ptr(png);
    const int hasAlpha = (row->color_type & PNG_COLOR_MASK_ALPHA) != 0;
    const unsigned colours = hasAlpha ? row->channels - 1u : row->channels;
    const size_t sampleBytes = row->bit_depth == 16 ? 2 : 1;
    const png_byte* in = data;
    png_bytep out = data;
    png_uint_32 x;
    unsigned colour;
    for (x = 0; x < row->width; ++x) {
        // A 16-bit sample is stored high byte first.
        for (colour = 0; colour < colours; ++colour, in += sampleBytes)
            *out++ = in[0];
        if (hasAlpha) {
            if (in[0] != 0xFF || in[sampleBytes - 1] != 0xFF)
                reader->isTransparentSeen = 1;
            in += sampleBytes;
        }
    }
    row->color_type = (png_byte)(row->color_type & ~PNG_COLOR_MASK_ALPHA);
}

int PngStartDecoding(PngReader* reader, enum PngOutput output, int* passes)
{
    png_structp png = reader->png;
    png_infop info = reader->info;
    if (setjmp(reader->returnPoint))
        return reader->status;
    const int colourType = png_get_color_type(png, info);
    const int mayHaveAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (output == kPngOutputIndices) {
        png_set_packing(png);
    } else {
        png_set_palette_to_rgb(png);
        png_set_expand_gray_1_2_4_to_8(png);
        if (mayHaveAlpha) {
            png_set_read_user_transform_fn(png, DropAlphaTelling);
            png_set_user_transform_info(png, reader, 8, output == kPngOutputBgr ? 3 : 1);
        } else {
            png_set_strip_16(png);
        }
        if (output == kPngOutputBgr) {
            if (!(colourType & PNG_COLOR_MASK_COLOR))
                png_set_gray_to_rgb(png);
            png_set_bgr(png);
        }
    }
    *passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    reader->isDecoding = 1;
    return kPngOk;
}

int PngReadRows(PngReader* reader, unsigned char** rows, int count)
{
    if (setjmp(reader->returnPoint))
        return reader->isRestUnread ? kPngOk : reader->status;
    png_read_rows(reader->png, rows, NULL, (png_uint_32)count);
    return kPngOk;
}

int PngFinishDecoding(PngReader* reader)
{
    if (reader->isRestUnread)
        return kPngOk;
    if (setjmp(reader->returnPoint))
        return reader->isRestUnread ? kPngOk : reader->status;
    png_read_end(reader->png, reader->info);
    return kPngOk;
}

// The first text of a key, whatever chunk holds it (tEXt, zTXt, iTXt).
static void FindText(png_textp texts, int count, const char* key, const char** text, size_t* bytes)
{
    int i;
    for (i = 0; i < count && *text == NULL; ++i) {
        if (texts[i].key == NULL || texts[i].text == NULL || strcmp(texts[i].key, key) != 0)
            continue;
        *text = texts[i].text;
        *bytes = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE ? texts[i].itxt_length : texts[i].text_length;
    }
}

void PngReadMetadataChunks(const PngReader* reader, struct PngMetadataChunks* chunks)
{
    png_charp name = NULL;
    int compression = 0;
    png_bytep profile = NULL, exif = NULL;
    png_uint_32 profileBytes = 0, exifBytes = 0;
    png_textp texts = NULL;
    int count = 0;
    memset(chunks, 0, sizeof *chunks);
    if (png_get_iCCP(reader->png, reader->info, &name, &compression, &profile, &profileBytes) != 0) {
        chunks->profile = profile;
        chunks->profileBytes = profileBytes;
    }
    if (png_get_eXIf_1(reader->png, reader->info, &exifBytes, &exif) != 0) {
        chunks->exif = exif;
        chunks->exifBytes = exifBytes;
    }
    png_get_text(reader->png, reader->info, &texts, &count);
    FindText(texts, count, "XML:com.adobe.xmp", &chunks->xmp, &chunks->xmpBytes);
    FindText(texts, count, "Raw profile type exif", &chunks->rawExif, &chunks->rawExifBytes);
    FindText(texts, count, "Raw profile type APP1", &chunks->rawExif, &chunks->rawExifBytes);
    FindText(texts, count, "Raw profile type xmp", &chunks->rawXmp, &chunks->rawXmpBytes);
}

int PngHasDataWarning(const PngReader* reader)
{
    return reader->isWarned;
}

int PngIsRestUnread(const PngReader* reader)
{
    return reader->isRestUnread;
}

int PngHasTransparentPixel(const PngReader* reader)
{
    return reader->isTransparentSeen;
}
