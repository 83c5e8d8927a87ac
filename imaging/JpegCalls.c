// libjpeg's calls behind JpegCalls.h. A failure of libjpeg ends in JpegExitWithStatus,
// which jumps back to the return point of the function here that made the call; so
// does any warning that pixels are missing or invented, so that damage is never decoded
// as far as it goes.
#include "imaging/JpegCalls.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jerror.h>
#include <jpeglib.h>

struct JpegFailure {
    struct jpeg_error_mgr manager;
    jmp_buf returnPoint;
    int status;
};

struct JpegReader {
    struct jpeg_decompress_struct info;  // first, so that libjpeg's record leads to the reader
    struct JpegFailure failure;
    int isCreated;
    struct jpeg_progress_mgr monitor;
    JpegInputProgress progress;
    void* progressContext;
};

// The encoder's destination: a fixed buffer handed to the caller's write function each
// time it fills, so the coded file streams out as it is made instead of growing in memory.
// 64 KB keeps the buffer in the core's cache and the writes few (about 16 a megabyte).
enum { kJpegOutputBufferBytes = 64 * 1024 };

struct JpegDestination {
    struct jpeg_destination_mgr manager;
    JpegWriteBytes write;
    void* context;
    unsigned char buffer[kJpegOutputBufferBytes];
};

struct JpegWriter {
    struct jpeg_compress_struct info;
    struct JpegFailure failure;
    int isCreated;
    struct JpegDestination destination;
};

static int JpegStatusOfError(int code)
{
    switch (code) {
    case JERR_OUT_OF_MEMORY:
        return kJpegNoMemory;
    case JERR_NO_BACKING_STORE:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return kJpegTooLarge;
    case JERR_BAD_PRECISION:
    case JERR_NOT_COMPILED:
    case JERR_ARITH_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
        return kJpegUnsupported;
    default:
        return kJpegCorrupt;
    }
}

// The one damage policy of every JPEG stream, ours or inside a TIFF. Warnings about the
// file's metadata leave its pixels sound, and so do bytes skipped before a marker once
// the coded data before it was complete (stray bytes before the end of the file or of a
// segment, or after each restart interval, as some scanners and cameras write): a
// marker met before the data was complete is a warning of its own. Every other warning
// (premature end, a marker inside coded data, a bad Huffman code, a resync that skipped
// data, ...) means pixels missing or invented.
static const int kHarmlessJpegWarnings[] = {JWRN_ADOBE_XFORM, JWRN_JFIF_MAJOR, JWRN_BOGUS_ICC, JWRN_EXTRANEOUS_DATA};
#define kHarmlessJpegWarningCount (sizeof kHarmlessJpegWarnings / sizeof kHarmlessJpegWarnings[0])

static int IsHarmlessJpegWarning(int code)
{
    size_t i;
    for (i = 0; i < kHarmlessJpegWarningCount; ++i) {
        if (kHarmlessJpegWarnings[i] == code)
            return 1;
    }
    return 0;
}

int JpegIsHarmlessWarningText(const char* text)
{
    struct jpeg_error_mgr messages;
    size_t i;
    jpeg_std_error(&messages);
    for (i = 0; i < kHarmlessJpegWarningCount; ++i) {
        // The text is this warning's when its words, filled with the numbers read back from the text, give the text.
        const char* words = messages.jpeg_message_table[kHarmlessJpegWarnings[i]];
        unsigned first = 0, second = 0;
        char again[JMSG_LENGTH_MAX];
        if (sscanf(text, words, &first, &second) < 0)
            continue;
        snprintf(again, sizeof again, words, first, second);
        if (strcmp(again, text) == 0)
            return 1;
    }
    return 0;
}

static void JpegExitWithStatus(j_common_ptr info)
{
    struct JpegFailure* failure = (struct JpegFailure*)info->err;
    failure->status = JpegStatusOfError(info->err->msg_code);
    longjmp(failure->returnPoint, 1);
}

// Trace messages (level 0 and up) are passed over; nothing is ever printed.
static void JpegEmitMessage(j_common_ptr info, int level)
{
    struct JpegFailure* failure = (struct JpegFailure*)info->err;
    if (level >= 0)
        return;
    info->err->num_warnings++;
    if (IsHarmlessJpegWarning(info->err->msg_code))
        return;
    failure->status = kJpegCorrupt;
    longjmp(failure->returnPoint, 1);
}

static void JpegOutputNothing(j_common_ptr info)
{
    (void)info;
}

static void PrepareJpegFailure(struct JpegFailure* failure)
{
    jpeg_std_error(&failure->manager);
    failure->manager.error_exit = JpegExitWithStatus;
    failure->manager.emit_message = JpegEmitMessage;
    failure->manager.output_message = JpegOutputNothing;
    failure->status = kJpegOk;
}

static int CreateDecompressor(JpegReader* reader)
{
    if (setjmp(reader->failure.returnPoint))
        return 0;
    jpeg_create_decompress(&reader->info);
    return 1;
}

JpegReader* JpegReaderCreate(void)
{
    JpegReader* reader = (JpegReader*)calloc(1, sizeof(JpegReader));
    if (reader == NULL)
        return NULL;
    PrepareJpegFailure(&reader->failure);
    reader->info.err = &reader->failure.manager;
    if (!CreateDecompressor(reader)) {
        free(reader);
        return NULL;
    }
    reader->isCreated = 1;
    return reader;
}

void JpegReaderDestroy(JpegReader* reader)
{
    if (reader == NULL)
        return;
    if (reader->isCreated)
        jpeg_destroy_decompress(&reader->info);
    free(reader);
}

int JpegReadHeader(JpegReader* reader, const unsigned char* data, size_t size, long maxMemoryBytes,
                   struct JpegHeader* header)
{
    struct jpeg_decompress_struct* info = &reader->info;
    if (setjmp(reader->failure.returnPoint))
        return reader->failure.status;
    info->mem->max_memory_to_use = maxMemoryBytes;
    jpeg_mem_src(info, data, (unsigned long)size);
    jpeg_read_header(info, TRUE);
    header->width = (int)info->image_width;
    header->height = (int)info->image_height;
    header->components = info->num_components;
    header->densityUnit = info->saw_JFIF_marker ? info->density_unit : 0;
    header->xDensity = info->X_density;
    header->yDensity = info->Y_density;
    header->isInvertedCmyk = info->saw_Adobe_marker;
    header->hasMultipleScans = jpeg_has_multiple_scans(info);
    header->isArithmetic = info->arith_code;
    header->blocks = 0;
    for (int i = 0; i < info->num_components; ++i)
        header->blocks += (double)info->comp_info[i].width_in_blocks * info->comp_info[i].height_in_blocks;
    return kJpegOk;
}

// libjpeg counts the input of a file of several scans in iMCU rows of the scans it
// expects, raising the count when the file has more.
static void JpegMonitorInput(j_common_ptr common)
{
    JpegReader* reader = (JpegReader*)common;
    const struct jpeg_progress_mgr* monitor = common->progress;
    long permille;
    if (monitor->pass_limit <= 0)
        return;
    permille = monitor->pass_counter * 1000 / monitor->pass_limit;
    if (!reader->progress(reader->progressContext, (int)(permille > 1000 ? 1000 : permille))) {
        reader->failure.status = kJpegCancelled;
        longjmp(reader->failure.returnPoint, 1);
    }
}

int JpegStartDecoding(JpegReader* reader, enum JpegOutput output, JpegInputProgress progress, void* context)
{
    struct jpeg_decompress_struct* info = &reader->info;
    if (setjmp(reader->failure.returnPoint)) {
        info->progress = NULL;
        return reader->failure.status;
    }
    info->out_color_space = output == kJpegOutputGrey ? JCS_GRAYSCALE : output == kJpegOutputBgr ? JCS_EXT_BGR : JCS_CMYK;
    if (progress != NULL) {
        reader->progress = progress;
        reader->progressContext = context;
        reader->monitor.progress_monitor = JpegMonitorInput;
        info->progress = &reader->monitor;
    }
    jpeg_start_decompress(info);
    // The rows' progress is the caller's to count.
    info->progress = NULL;
    return kJpegOk;
}

static int ReadScanlines(struct jpeg_decompress_struct* info, unsigned char** rows, int count)
{
    int done = 0;
    while (done < count) {
        const JDIMENSION read = jpeg_read_scanlines(info, rows + done, (JDIMENSION)(count - done));
        if (read == 0)
            return kJpegCorrupt;
        done += (int)read;
    }
    return kJpegOk;
}

int JpegReadRows(JpegReader* reader, unsigned char** rows, int count)
{
    if (setjmp(reader->failure.returnPoint))
        return reader->failure.status;
    return ReadScanlines(&reader->info, rows, count);
}

int JpegFinishDecoding(JpegReader* reader)
{
    if (setjmp(reader->failure.returnPoint))
        return reader->failure.status;
    jpeg_finish_decompress(&reader->info);
    return kJpegOk;
}

static int CreateCompressor(JpegWriter* writer)
{
    if (setjmp(writer->failure.returnPoint))
        return 0;
    jpeg_create_compress(&writer->info);
    return 1;
}

JpegWriter* JpegWriterCreate(void)
{
    JpegWriter* writer = (JpegWriter*)calloc(1, sizeof(JpegWriter));
    if (writer == NULL)
        return NULL;
    PrepareJpegFailure(&writer->failure);
    writer->info.err = &writer->failure.manager;
    if (!CreateCompressor(writer)) {
        free(writer);
        return NULL;
    }
    writer->isCreated = 1;
    return writer;
}

void JpegWriterDestroy(JpegWriter* writer)
{
    if (writer == NULL)
        return;
    if (writer->isCreated)
        jpeg_destroy_compress(&writer->info);
    free(writer);
}

// A write that fails ends the encoding as libjpeg's own failures do, at the call that coded the bytes.
static void WriteCodedBytes(j_compress_ptr info, size_t size)
{
    struct JpegDestination* destination = (struct JpegDestination*)info->dest;
    if (size > 0 && !destination->write(destination->context, destination->buffer, size)) {
        struct JpegFailure* failure = (struct JpegFailure*)info->err;
        failure->status = kJpegWriteFailed;
        longjmp(failure->returnPoint, 1);
    }
}

static void StartDestination(j_compress_ptr info)
{
    struct JpegDestination* destination = (struct JpegDestination*)info->dest;
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegOutputBufferBytes;
}

// libjpeg calls this with the whole buffer full, whatever free_in_buffer says.
static boolean EmptyDestination(j_compress_ptr info)
{
    WriteCodedBytes(info, kJpegOutputBufferBytes);
    StartDestination(info);
    return TRUE;
}

static void EndDestination(j_compress_ptr info)
{
    WriteCodedBytes(info, kJpegOutputBufferBytes - info->dest->free_in_buffer);
}

static UINT16 JpegDensityOf(int ppi)
{
    return (UINT16)(ppi < 1 ? 1 : ppi > 65535 ? 65535 : ppi);
}

int JpegStartEncoding(JpegWriter* writer, const struct JpegSettings* settings, JpegWriteBytes write, void* context)
{
    struct jpeg_compress_struct* info = &writer->info;
    if (setjmp(writer->failure.returnPoint))
        return writer->failure.status;
    writer->destination.manager.init_destination = StartDestination;
    writer->destination.manager.empty_output_buffer = EmptyDestination;
    writer->destination.manager.term_destination = EndDestination;
    writer->destination.write = write;
    writer->destination.context = context;
    info->dest = &writer->destination.manager;
    info->image_width = (JDIMENSION)settings->width;
    info->image_height = (JDIMENSION)settings->height;
    info->input_components = settings->isGrey ? 1 : 3;
    info->in_color_space = settings->isGrey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(info);
    if (settings->quality > 0)
        jpeg_set_quality(info, settings->quality, TRUE);
    if (settings->isFullChroma && !settings->isGrey) {
        info->comp_info[0].h_samp_factor = 1;
        info->comp_info[0].v_samp_factor = 1;
    }
    info->restart_interval = (unsigned int)settings->restartInterval;
    info->write_JFIF_header = TRUE;
    info->density_unit = 1;
    info->X_density = JpegDensityOf(settings->xDensityPpi);
    info->Y_density = JpegDensityOf(settings->yDensityPpi);
    jpeg_start_compress(info, TRUE);
    return kJpegOk;
}

int JpegWriteSegment(JpegWriter* writer, int marker, const unsigned char* data, unsigned size)
{
    if (setjmp(writer->failure.returnPoint))
        return writer->failure.status;
    jpeg_write_marker(&writer->info, marker, data, size);
    return kJpegOk;
}

static void WriteScanlines(struct jpeg_compress_struct* info, unsigned char** rows, int count)
{
    int done = 0;
    while (done < count)
        done += (int)jpeg_write_scanlines(info, rows + done, (JDIMENSION)(count - done));
}

int JpegWriteRows(JpegWriter* writer, unsigned char** rows, int count)
{
    if (setjmp(writer->failure.returnPoint))
        return writer->failure.status;
    WriteScanlines(&writer->info, rows, count);
    return kJpegOk;
}

int JpegFinishEncoding(JpegWriter* writer)
{
    if (setjmp(writer->failure.returnPoint))
        return writer->failure.status;
    jpeg_finish_compress(&writer->info);
    return kJpegOk;
}
