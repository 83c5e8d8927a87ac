// libjpeg's decoding calls behind JpegReadCalls.h. A failure of libjpeg ends in JpegFail,
// which jumps back to the return point of the function here that made the call; so does a
// warning that says rows are lost (JpegWarningReport), so that a picture whose data ended
// inside a scan is never decoded on from zeros. What libjpeg says is read only from its
// public interface: its warnings' codes, the source it is given and where its decoding
// stands when that source ends.
#include "imaging/JpegReadCalls.h"

#include "imaging/CodecReports.h"
#include "imaging/JpegFailure.h"

#include <stdlib.h>
#include <string.h>

// jpeglib.h first (JpegFailure.h): jerror.h lists the arithmetic decoder's warning by
// jconfig.h's settings.
#include <jerror.h>

// The decoder's source: the stream in memory, handed over as libjpeg's own file source
// (jpeg_stdio_src, which djpeg reads through) hands over a file: in pieces of 4096 bytes from
// the stream's start, a skip taken through them. What libjpeg reports of damaged data
// depends on the pieces: its Huffman decoder holds up to 8 bytes read ahead of the bits it
// has used, a scan's last ones among them, which it passes over without a word where a
// stray or unread byte before the marker would be reported, and how many it holds depends
// on which of its two paths decoded each block (a quicker one while a piece has 512 bytes a
// block of an MCU left, which also decodes an invalid code as a zero without a word). No
// piece size reports every such copy (over 615 damaged letter scans, 256-byte steps missed
// 46 that djpeg -strict refuses and reported 13 it reads), and what would, the decoder's
// buffer, is private: each stream, a file or a TIFF's strip or tile, is read as djpeg
// reads it, and gets libjpeg's own verdict, djpeg -strict's (jpeg_damage_bench's table
// and djpeg -strict over its files show it). Past the end the source warns that the data
// ended and gives an end of image, as libjpeg's own do: the Huffman decoder then warns
// that it hit a marker only where it needed coded bits past the end.
enum { kJpegSourcePieceBytes = 4096 };

struct JpegSource {
    struct jpeg_source_mgr manager;
    const unsigned char* data;
    size_t size;
    size_t next;  // the first byte not yet handed over
};

struct JpegReader {
    struct jpeg_decompress_struct info;  // first, so that libjpeg's record leads to the reader
    struct JpegFailure failure;
    int isCreated;
    struct JpegSource source;
    struct jpeg_progress_mgr monitor;
    JpegProgress progress;
    void* progressContext;
    long scans;  // in the file, counted before decoding
    enum CodecReport report;  // the most libjpeg's warnings said of the data
};

// What each of libjpeg's warnings says of a stream's data, a file or a TIFF's strip or tile,
// in any coding (JpegReadCalls.h). A warning the table leaves out is damage libjpeg mended.
static const struct {
    int code;
    enum CodecReport report;
} kJpegWarningReports[] = {
    {JWRN_ADOBE_XFORM, kReportNothing},
    {JWRN_JFIF_MAJOR, kReportNothing},
    {JWRN_BOGUS_ICC, kReportNothing},
    {JWRN_JPEG_EOF, kReportDamage},        // the data ended; rows lost where a scan needed more of it
    {JWRN_EXTRANEOUS_DATA, kReportDamage},  // coded bytes passed over: a scan out of step with its data
    {JWRN_HIT_MARKER, kReportRowsLost},     // a scan's or interval's coded data ended before its blocks
    {JWRN_MUST_RESYNC, kReportRowsLost},    // a restart marker lost: intervals skipped or left empty
    {JWRN_ARITH_BAD_CODE, kReportRowsLost}, // the decoder leaves the rest of its interval empty
};
#define kJpegWarningReportCount (sizeof kJpegWarningReports / sizeof kJpegWarningReports[0])

// isInsideArithmeticRows: for JWRN_JPEG_EOF, whether the data ended with rows of an
// arithmetic-coded scan's blocks left (IsInsideArithmeticRows); a Huffman-coded scan that
// needs bits past the end says so itself (JWRN_HIT_MARKER).
static enum CodecReport JpegWarningReport(int code, int isInsideArithmeticRows)
{
    size_t i;
    if (code == JWRN_JPEG_EOF && isInsideArithmeticRows)
        return kReportRowsLost;
    for (i = 0; i < kJpegWarningReportCount; ++i) {
        if (kJpegWarningReports[i].code == code)
            return kJpegWarningReports[i].report;
    }
    return kReportDamage;
}

// The text is a warning's when the warning's words, filled with the numbers read back from
// the text, give the text.
static int IsWarningText(const struct jpeg_error_mgr* messages, int code, const char* text, unsigned* first)
{
    const char* words = messages->jpeg_message_table[code];
    unsigned second = 0;
    char again[JMSG_LENGTH_MAX];
    *first = 0;
    if (sscanf(text, words, first, &second) < 0)
        return 0;
    snprintf(again, sizeof again, words, *first, second);
    return strcmp(again, text) == 0;
}

enum CodecReport JpegWarningTextReport(const char* text)
{
    struct jpeg_error_mgr messages;
    enum CodecReport report = kReportDamage;
    unsigned first;
    size_t i;
    jpeg_std_error(&messages);
    for (i = 0; i < kJpegWarningReportCount; ++i) {
        if (IsWarningText(&messages, kJpegWarningReports[i].code, text, &first))
            report = kJpegWarningReports[i].report;
    }
    return report;
}

// Whether the data has ended inside an arithmetic-coded scan's coded data, judged by where
// libjpeg's decoding stands: its scan and the rows of blocks (iMCU rows) it has taken in.
// That decoder says nothing there: past the end it reads zeros, as its coder's convention
// has it for the zero bytes a sound coder leaves out, and so makes up the rows left. It
// reads ahead of the blocks it decodes, so a sound scan's data that nothing follows (a file
// lacking only its end marker, or cut between scans) ends while its last row of blocks is
// decoded: an end there is the scan's end. The last rows of a picture that are flat take
// almost no bytes, so such a picture lacking its end marker ends before them: it is refused
// as a cut one is, since nothing in the data tells the two apart.
static int IsInsideArithmeticRows(const struct jpeg_decompress_struct* info)
{
    return info->arith_code && info->input_scan_number > 0 && info->input_iMCU_row + 1 < info->total_iMCU_rows;
}

// Trace messages (level 0 and up) are passed over; each warning is read as it comes, and
// one that says rows are lost ends the decoding there.
static void JpegDecoderMessage(j_common_ptr common, int level)
{
    JpegReader* reader = (JpegReader*)common;
    const int code = common->err->msg_code;
    enum CodecReport report;
    if (level >= 0)
        return;
    common->err->num_warnings++;
    report = JpegWarningReport(code, code == JWRN_JPEG_EOF && IsInsideArithmeticRows(&reader->info));
    if (report > reader->report)
        reader->report = report;
    if (report == kReportRowsLost)
        JpegFail(&reader->failure, kJpegCorrupt);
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
    PrepareJpegFailure(&reader->failure, JpegDecoderMessage);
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

static void StartSource(j_decompress_ptr info)
{
    (void)info;
}

static boolean FillSource(j_decompress_ptr info)
{
    static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    struct JpegSource* source = (struct JpegSource*)info->src;
    size_t piece = source->size - source->next;
    if (piece == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    if (piece > kJpegSourcePieceBytes)
        piece = kJpegSourcePieceBytes;
    source->manager.next_input_byte = source->data + source->next;
    source->manager.bytes_in_buffer = piece;
    source->next += piece;
    return TRUE;
}

// Through the pieces, as libjpeg's file source skips: the pieces that follow start where
// they would in a file.
static void SkipSource(j_decompress_ptr info, long count)
{
    struct jpeg_source_mgr* manager = info->src;
    if (count <= 0)
        return;
    while ((size_t)count > manager->bytes_in_buffer) {
        count -= (long)manager->bytes_in_buffer;
        FillSource(info);
    }
    manager->next_input_byte += count;
    manager->bytes_in_buffer -= (size_t)count;
}

static void EndSource(j_decompress_ptr info)
{
    (void)info;
}

static void UseSource(JpegReader* reader, const unsigned char* data, size_t size)
{
    struct JpegSource* source = &reader->source;
    source->manager.init_source = StartSource;
    source->manager.fill_input_buffer = FillSource;
    source->manager.skip_input_data = SkipSource;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = EndSource;
    source->manager.next_input_byte = NULL;
    source->manager.bytes_in_buffer = 0;
    source->data = data;
    source->size = size;
    source->next = 0;
    reader->info.src = &source->manager;
}

// The scans of a file: its start of scan markers, each segment's length stepped over and
// the coded data after a scan's header walked to its next marker.
static long CountScans(const unsigned char* data, size_t size)
{
    long scans = 0;
    size_t at = 2;
    while (at + 1 < size) {
        const unsigned char* prefix;
        int marker;
        if (data[at] != 0xFF) {
            prefix = (const unsigned char*)memchr(data + at, 0xFF, size - at);
            if (prefix == NULL)
                break;
            at = (size_t)(prefix - data);
            continue;
        }
        marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;  // a fill byte
        } else if (marker == 0x00 || marker == 0x01 || (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7)) {
            at += 2;  // a stuffed zero or a marker without a segment
        } else if (marker == JPEG_EOI || at + 3 >= size) {
            break;
        } else {
            scans += marker == 0xDA;
            at += 2 + ((size_t)data[at + 2] << 8 | data[at + 3]);
        }
    }
    return scans;
}

int JpegReadHeader(JpegReader* reader, const unsigned char* data, size_t size, long maxMemoryBytes,
                   struct JpegHeader* header)
{
    struct jpeg_decompress_struct* info = &reader->info;
    if (setjmp(reader->failure.returnPoint))
        return reader->failure.status;
    info->mem->max_memory_to_use = maxMemoryBytes;
    UseSource(reader, data, size);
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
    reader->scans = header->hasMultipleScans ? CountScans(data, size) : 1;
    header->blocks = 0;
    for (int i = 0; i < info->num_components; ++i)
        header->blocks += (double)info->comp_info[i].width_in_blocks * info->comp_info[i].height_in_blocks;
    return kJpegOk;
}

// Called before each step of taking in a file of several scans. libjpeg counts the steps
// in iMCU rows, one scan after another, against a count of scans it guesses and raises
// one scan at a time once passed, which would hold the progress short of its end for
// most of a file of many scans: the scans are counted in the file instead, so that
// every scan moves the progress.
static void JpegMonitorInput(j_common_ptr common)
{
    JpegReader* reader = (JpegReader*)common;
    const struct jpeg_decompress_struct* info = &reader->info;
    const double steps = (double)(reader->scans > 0 ? reader->scans : 1) * info->total_iMCU_rows;
    double permille;
    if (reader->progress == NULL || steps <= 0)
        return;
    permille = common->progress->pass_counter * 1000.0 / steps;
    if (!reader->progress(reader->progressContext, (int)(permille > 1000 ? 1000 : permille)))
        JpegFail(&reader->failure, kJpegCancelled);
}

int JpegStartDecoding(JpegReader* reader, enum JpegOutput output, JpegProgress progress, void* context)
{
    struct jpeg_decompress_struct* info = &reader->info;
    if (setjmp(reader->failure.returnPoint)) {
        info->progress = NULL;
        return reader->failure.status;
    }
    info->out_color_space = output == kJpegOutputGrey ? JCS_GRAYSCALE : output == kJpegOutputBgr ? JCS_EXT_BGR : JCS_CMYK;
    reader->progress = progress;
    reader->progressContext = context;
    reader->monitor.progress_monitor = JpegMonitorInput;
    info->progress = &reader->monitor;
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

enum CodecReport JpegReport(const JpegReader* reader)
{
    return reader->report;
}

// The judgement's progress: a file of several scans spends most of it taking its scans in.
enum { kJpegJudgedScansPermille = 700 };

struct JudgedProgress {
    JpegProgress progress;
    void* context;
    int scansShare;  // permille
};

static int ReportJudgedScans(void* context, int permille)
{
    const struct JudgedProgress* judged = (const struct JudgedProgress*)context;
    return judged->progress(judged->context, permille * judged->scansShare / 1000);
}

int JpegStreamReport(const unsigned char* data, size_t size, long maxMemoryBytes, JpegProgress progress, void* context,
                     enum CodecReport* report)
{
    JpegReader* reader = JpegReaderCreate();
    struct jpeg_decompress_struct* info;
    struct JpegHeader header;
    struct JudgedProgress judged;
    JSAMPROW row;
    int status;
    *report = kReportNothing;
    if (reader == NULL)
        return kJpegNoMemory;
    info = &reader->info;
    status = JpegReadHeader(reader, data, size, maxMemoryBytes, &header);
    // What is judged is the coded data, not the pixels: each block of 8 x 8 comes out as 1 x 1.
    info->scale_num = 1;
    info->scale_denom = 8;
    judged.progress = progress;
    judged.context = context;
    judged.scansShare = status == kJpegOk && header.hasMultipleScans ? kJpegJudgedScansPermille : 0;
    if (status == kJpegOk) {
        status = JpegStartDecoding(reader,
                                   header.components == 4   ? kJpegOutputCmyk
                                   : header.components == 3 ? kJpegOutputBgr
                                                            : kJpegOutputGrey,
                                   progress != NULL ? ReportJudgedScans : NULL, &judged);
    }
    row = status == kJpegOk ? (JSAMPROW)malloc((size_t)info->output_width * (size_t)info->output_components) : NULL;
    if (status == kJpegOk && row == NULL)
        status = kJpegNoMemory;
    while (status == kJpegOk && info->output_scanline < info->output_height) {
        status = JpegReadRows(reader, &row, 1);
        if (status == kJpegOk && progress != NULL
            && !progress(context, judged.scansShare + (int)((1000.0 - judged.scansShare) * info->output_scanline / info->output_height)))
            status = kJpegCancelled;
    }
    free(row);
    if (status == kJpegOk)
        status = JpegFinishDecoding(reader);
    *report = status == kJpegCorrupt ? kReportRowsLost : reader->report;
    JpegReaderDestroy(reader);
    return status;
}
