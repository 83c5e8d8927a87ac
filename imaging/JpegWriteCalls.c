// libjpeg's encoding calls behind JpegWriteCalls.h. A failure of libjpeg, a warning of the
// encoder's (rows it was not asked for) and a write that fails each jump back to the
// return point of the function here that made the call.
#include "imaging/JpegWriteCalls.h"

#include "imaging/JpegFailure.h"

#include <stdlib.h>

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

// Trace messages (level 0 and up) are passed over; a warning fails the encoding.
static void JpegEncoderMessage(j_common_ptr info, int level)
{
    if (level < 0)
        JpegFail((struct JpegFailure*)info->err, kJpegCorrupt);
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
    PrepareJpegFailure(&writer->failure, JpegEncoderMessage);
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
    if (size > 0 && !destination->write(destination->context, destination->buffer, size))
        JpegFail((struct JpegFailure*)info->err, kJpegWriteFailed);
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
