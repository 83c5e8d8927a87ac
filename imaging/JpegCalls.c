// libjpeg's calls behind JpegCalls.h. A failure of libjpeg ends in JpegExitWithStatus,
// which jumps back to the return point of the function here that made the call; so does
// a warning that the damage rule (JudgeJpegWarning) refuses, so that a picture missing
// pixels is never decoded as far as it goes.
#include "imaging/JpegCalls.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// jpeglib.h first: jerror.h lists the arithmetic decoder's warning by jconfig.h's settings.
#include <jpeglib.h>
#include <jerror.h>

// Two things the damage rule needs lie in libjpeg-turbo's private records, which no public
// call reports: the blocks an arithmetic-coded scan decodes after its data ended, and the
// bytes the Huffman decoder read ahead of a scan's last block. Their layout below is that
// of this version's jpegint.h, jdhuff.c and jdphuff.c (the imaging tests JpegScanEnd.* and
// JpegDamageSweep.ScanDataGoingOnPastItsFrameLoadsWithAWarning read it back); another
// version must be read again before the build may take it.
#if LIBJPEG_TURBO_VERSION_NUMBER != 2001005
#error "JpegCalls.c reads libjpeg-turbo 2.1.5's private entropy decoder: check its layout against this version's"
#endif

struct JpegFailure {
    struct jpeg_error_mgr manager;
    jmp_buf returnPoint;
    int status;
};

// libjpeg's entropy decoder as jpegint.h declares it: the scan watch stands between libjpeg
// and its decoder.
struct jpeg_entropy_decoder {
    void (*start_pass)(j_decompress_ptr info);
    boolean (*decode_mcu)(j_decompress_ptr info, JBLOCKROW* blocks);
    boolean insufficient_data;
};

// The start of libjpeg-turbo's records of its Huffman decoders, sequential and progressive
// alike: the bits read ahead of the coded data (a 64-bit build's buffer).
struct JpegHuffmanState {
    struct jpeg_entropy_decoder pub;
    size_t bits;
    int bitsLeft;
};
_Static_assert(sizeof(size_t) == 8, "libjpeg-turbo's Huffman decoders read ahead in a size_t only in 64-bit builds");

// The decoder's source: the file in memory, handed over in steps shorter than the 512
// bytes a block that libjpeg-turbo's fast Huffman path wants at hand. That path decodes
// an invalid code as a zero without a word, where the ordinary decoder warns of it; the
// steps cost a load 5 to 10 % (see JpegCodec.cpp for the bench).
enum { kJpegSourceStepBytes = 256 };

struct JpegSource {
    struct jpeg_source_mgr manager;
    const unsigned char* data;
    size_t size;
    size_t next;  // the first byte not yet handed over
};

// What the scan watch keeps of the scan being decoded.
//
// An arithmetic-coded scan may end its data before its last blocks: the coder drops the
// zero bytes that end its code, and the decoder reads zeros from the marker on, without a
// warning. Those zeros only ever code blocks that add nothing (no coefficient, the DC of
// the block before), as a flat end of a picture codes. So once the data has ended, every
// block after the rest of that MCU row and kJpegArithmeticTailRows more (what the decoder's
// last bytes of code still hold) must add nothing; one that adds anything was made up from
// zeros that stand for data cut off, and the stream is refused as it comes. The rows are a
// trade: a scan of AC coefficients of one component, 8 to 16 blocks a row, codes several
// rows in its last bytes. Over 320 sound files of 64 to 176 pixels a side (colour or grey,
// sequential or progressive) and 960 cut inside their longest scan, 1 row refused 10 sound
// files and 804 cut ones, 2 rows 2 and 641, 3 rows 1 and 469.
//
// libjpeg counts the bytes it skips before a marker, and at a restart adds those its
// Huffman decoder read ahead; at a scan's end it does not, so the watch adds them there.
enum { kJpegArithmeticTailRows = 3 };

struct JpegScanWatch {
    void (*startScan)(j_decompress_ptr info);
    boolean (*decodeMcu)(j_decompress_ptr info, JBLOCKROW* blocks);
    long mcu;        // MCUs decoded in this scan
    long emptyFrom;  // the first MCU that must add nothing, or -1 while the data lasts
    JCOEF lastDc[MAX_COMPS_IN_SCAN];
    JBLOCK before[D_MAX_BLOCKS_IN_MCU];
    long heldBytes;     // read ahead past the last scan or interval that ended, until the next starts
    long restartBytes;  // of those read ahead at restarts, what libjpeg counts but has not yet reported
};

struct JpegReader {
    struct jpeg_decompress_struct info;  // first, so that libjpeg's record leads to the reader
    struct JpegFailure failure;
    int isCreated;
    struct JpegSource source;
    struct jpeg_progress_mgr monitor;
    JpegInputProgress progress;
    void* progressContext;
    long scans;  // in the file, counted before decoding
    int isWarned;
    int isScanWatched;
    struct JpegScanWatch scan;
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

// The damage rule of every JPEG stream, a file or a TIFF's strip or tile, in any coding:
// a stream loads silently only when libjpeg warns of nothing but its metadata, or of at
// most kJpegStrayBytes passed over before a marker (the stray bytes encoders and cameras
// write after complete data); a warning that pixels are missing (data that ended before
// the picture was filled, an interval lost) refuses it; any other warning loads it with
// a warning.
enum JpegVerdict { kJpegSilent, kJpegWarned, kJpegRefused };
enum { kJpegStrayBytes = 3 };

static const struct {
    int code;
    enum JpegVerdict verdict;
} kJpegWarningVerdicts[] = {
    {JWRN_ADOBE_XFORM, kJpegSilent},
    {JWRN_JFIF_MAJOR, kJpegSilent},
    {JWRN_BOGUS_ICC, kJpegSilent},
    {JWRN_JPEG_EOF, kJpegRefused},        // the file ended first
    {JWRN_HIT_MARKER, kJpegRefused},      // a scan's or interval's data ended before its blocks
    {JWRN_MUST_RESYNC, kJpegRefused},     // a restart marker lost: intervals skipped or left empty
    {JWRN_ARITH_BAD_CODE, kJpegRefused},  // the decoder leaves the rest of its interval empty
};
#define kJpegWarningVerdictCount (sizeof kJpegWarningVerdicts / sizeof kJpegWarningVerdicts[0])

// bytesPassedOver: for JWRN_EXTRANEOUS_DATA, the bytes passed over before the marker.
static enum JpegVerdict JudgeJpegWarning(int code, long bytesPassedOver)
{
    size_t i;
    if (code == JWRN_EXTRANEOUS_DATA)
        return bytesPassedOver <= kJpegStrayBytes ? kJpegSilent : kJpegWarned;
    for (i = 0; i < kJpegWarningVerdictCount; ++i) {
        if (kJpegWarningVerdicts[i].code == code)
            return kJpegWarningVerdicts[i].verdict;
    }
    return kJpegWarned;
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

int JpegJudgeWarningText(const char* text, int* isWarned)
{
    struct jpeg_error_mgr messages;
    enum JpegVerdict verdict = kJpegWarned;
    unsigned first;
    size_t i;
    jpeg_std_error(&messages);
    if (IsWarningText(&messages, JWRN_EXTRANEOUS_DATA, text, &first))
        verdict = JudgeJpegWarning(JWRN_EXTRANEOUS_DATA, (long)first);
    for (i = 0; i < kJpegWarningVerdictCount; ++i) {
        if (IsWarningText(&messages, kJpegWarningVerdicts[i].code, text, &first))
            verdict = kJpegWarningVerdicts[i].verdict;
    }
    *isWarned = verdict == kJpegWarned;
    return verdict == kJpegRefused ? kJpegCorrupt : kJpegOk;
}

static void JpegExitWithStatus(j_common_ptr info)
{
    struct JpegFailure* failure = (struct JpegFailure*)info->err;
    failure->status = JpegStatusOfError(info->err->msg_code);
    longjmp(failure->returnPoint, 1);
}

static void ApplyVerdict(JpegReader* reader, enum JpegVerdict verdict)
{
    if (verdict == kJpegWarned)
        reader->isWarned = 1;
    if (verdict != kJpegRefused)
        return;
    reader->failure.status = kJpegCorrupt;
    longjmp(reader->failure.returnPoint, 1);
}

// Trace messages (level 0 and up) are passed over; nothing is ever printed. The encoder's
// warnings (rows it was not asked for) fail the encoding.
static void JpegEmitMessage(j_common_ptr info, int level)
{
    struct JpegFailure* failure = (struct JpegFailure*)info->err;
    struct JpegScanWatch* scan;
    long passedOver;
    if (level >= 0)
        return;
    info->err->num_warnings++;
    if (!info->is_decompressor) {
        failure->status = kJpegCorrupt;
        longjmp(failure->returnPoint, 1);
    }
    scan = &((JpegReader*)info)->scan;
    passedOver = 0;
    if (info->err->msg_code == JWRN_EXTRANEOUS_DATA) {
        // libjpeg's count holds what the decoder read ahead at restarts since it last reported.
        passedOver = scan->heldBytes + info->err->msg_parm.i[0] - scan->restartBytes;
        scan->heldBytes = scan->restartBytes = 0;
    }
    ApplyVerdict((JpegReader*)info, JudgeJpegWarning(info->err->msg_code, passedOver));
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

static void StartSource(j_decompress_ptr info)
{
    (void)info;
}

// Past the end, a warning (which fails the read) and an end of image, as libjpeg's own
// memory source does.
static boolean FillSource(j_decompress_ptr info)
{
    static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    struct JpegSource* source = (struct JpegSource*)info->src;
    size_t step = source->size - source->next;
    if (step == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    if (step > kJpegSourceStepBytes)
        step = kJpegSourceStepBytes;
    source->manager.next_input_byte = source->data + source->next;
    source->manager.bytes_in_buffer = step;
    source->next += step;
    return TRUE;
}

static void SkipSource(j_decompress_ptr info, long count)
{
    struct JpegSource* source = (struct JpegSource*)info->src;
    size_t beyond;
    if (count <= 0)
        return;
    if ((size_t)count <= source->manager.bytes_in_buffer) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= (size_t)count;
        return;
    }
    beyond = (size_t)count - source->manager.bytes_in_buffer;
    source->manager.bytes_in_buffer = 0;
    source->next += beyond < source->size - source->next ? beyond : source->size - source->next;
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

static int IsCoefficientChanged(const JCOEF* block, const JCOEF* before, int from)
{
    return memcmp(block + from, before + from, (size_t)(DCTSIZE2 - from) * sizeof(JCOEF)) != 0;
}

// Keeps JpegScanWatch's rule for arithmetic coding after libjpeg's decoding of one MCU.
// Its blocks are where libjpeg keeps them: a block that adds nothing leaves what a scan
// before put there, and where a scan codes DC values, holds the DC of the block before it
// of its component. A block made up from the zeros after the data's end is refused as
// data that ended before its blocks, as libjpeg's Huffman decoder warns of it.
static void WatchArithmeticMcu(JpegReader* reader, JBLOCKROW* blocks, int mustAddNothing)
{
    struct jpeg_decompress_struct* info = &reader->info;
    struct JpegScanWatch* scan = &reader->scan;
    const int codesDc = info->Ss == 0 && info->Ah == 0;
    int b;
    for (b = 0; b < info->blocks_in_MCU; ++b) {
        const JCOEF* block = blocks[b][0];
        const int component = info->MCU_membership[b];
        if (mustAddNothing) {
            const int isAdding = codesDc ? block[0] != scan->lastDc[component] || IsCoefficientChanged(block, scan->before[b], 1)
                                         : IsCoefficientChanged(block, scan->before[b], 0);
            if (isAdding)
                ApplyVerdict(reader, JudgeJpegWarning(JWRN_HIT_MARKER, 0));
        }
        if (codesDc)
            scan->lastDc[component] = block[0];
    }
    if (scan->emptyFrom < 0 && info->unread_marker != 0)
        scan->emptyFrom = (scan->mcu / (long)info->MCUs_per_row + 1 + kJpegArithmeticTailRows) * (long)info->MCUs_per_row;
}

// Stands between libjpeg and its decoding of one MCU, for the rules of JpegScanWatch.
static boolean DecodeWatchedMcu(j_decompress_ptr info, JBLOCKROW* blocks)
{
    JpegReader* reader = (JpegReader*)info;
    struct JpegScanWatch* scan = &reader->scan;
    const long interval = (long)info->restart_interval;
    const int isIntervalStart = interval != 0 && scan->mcu % interval == 0;
    const long mcus = (long)info->MCUs_per_row * (long)info->MCU_rows_in_scan;
    const int isScanEnd = scan->mcu + 1 == mcus;
    const int isIntervalEnd = !isScanEnd && interval != 0 && (scan->mcu + 1) % interval == 0;
    int mustAddNothing, b;
    // Each restart interval ends its data and starts its DC values again.
    if (isIntervalStart) {
        scan->emptyFrom = -1;
        memset(scan->lastDc, 0, sizeof scan->lastDc);
    }
    mustAddNothing = info->arith_code && scan->emptyFrom >= 0 && scan->mcu >= scan->emptyFrom;
    for (b = 0; mustAddNothing && b < info->blocks_in_MCU; ++b)
        memcpy(scan->before[b], blocks[b][0], sizeof(JBLOCK));
    // Decoding the first MCU of an interval reads its restart marker, and with it libjpeg's
    // count of the bytes passed over before it.
    if (!scan->decodeMcu(info, blocks))
        return FALSE;
    if (isIntervalStart)
        scan->heldBytes = 0;
    if (info->arith_code) {
        WatchArithmeticMcu(reader, blocks, mustAddNothing);
    } else if (isScanEnd || isIntervalEnd) {
        const struct JpegHuffmanState* state = (const struct JpegHuffmanState*)info->entropy;
        scan->heldBytes = state->bitsLeft / 8;
        if (isIntervalEnd)
            scan->restartBytes += scan->heldBytes;
        ApplyVerdict(reader, JudgeJpegWarning(JWRN_EXTRANEOUS_DATA, scan->heldBytes));
    }
    ++scan->mcu;
    return TRUE;
}

static void StartWatchedScan(j_decompress_ptr info)
{
    JpegReader* reader = (JpegReader*)info;
    struct JpegScanWatch* scan = &reader->scan;
    scan->startScan(info);
    // libjpeg picks the scan's decoding as it starts it.
    scan->decodeMcu = info->entropy->decode_mcu;
    info->entropy->decode_mcu = DecodeWatchedMcu;
    scan->mcu = 0;
    scan->emptyFrom = -1;
    scan->heldBytes = 0;
}

// Puts the watch between libjpeg and its decoder once it exists: libjpeg has started the
// first scan by then.
static void WatchScans(JpegReader* reader)
{
    struct jpeg_decompress_struct* info = &reader->info;
    struct JpegScanWatch* scan = &reader->scan;
    if (reader->isScanWatched || info->entropy == NULL)
        return;
    reader->isScanWatched = 1;
    scan->startScan = info->entropy->start_pass;
    info->entropy->start_pass = StartWatchedScan;
    scan->decodeMcu = info->entropy->decode_mcu;
    info->entropy->decode_mcu = DecodeWatchedMcu;
    scan->mcu = 0;
    scan->emptyFrom = -1;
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
    WatchScans(reader);
    if (reader->progress == NULL || steps <= 0)
        return;
    permille = common->progress->pass_counter * 1000.0 / steps;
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
    reader->progress = progress;
    reader->progressContext = context;
    reader->monitor.progress_monitor = JpegMonitorInput;
    info->progress = &reader->monitor;
    jpeg_start_decompress(info);
    // The rows' progress is the caller's to count.
    info->progress = NULL;
    // A file of one scan decodes as its rows are read.
    WatchScans(reader);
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

int JpegIsWarned(const JpegReader* reader)
{
    return reader->isWarned;
}

int JpegJudgeStream(const unsigned char* data, size_t size, int* isWarned)
{
    JpegReader* reader = JpegReaderCreate();
    struct jpeg_decompress_struct* info;
    struct JpegHeader header;
    JSAMPROW row;
    int status;
    *isWarned = 0;
    if (reader == NULL)
        return kJpegNoMemory;
    info = &reader->info;
    status = JpegReadHeader(reader, data, size, (long)0x7FFFFFFF, &header);
    // What is judged is the coded data, not the pixels: each block of 8 x 8 comes out as 1 x 1.
    info->scale_num = 1;
    info->scale_denom = 8;
    if (status == kJpegOk) {
        status = JpegStartDecoding(reader,
                                   header.components == 4   ? kJpegOutputCmyk
                                   : header.components == 3 ? kJpegOutputBgr
                                                            : kJpegOutputGrey,
                                   NULL, NULL);
    }
    row = status == kJpegOk ? (JSAMPROW)malloc((size_t)info->output_width * (size_t)info->output_components) : NULL;
    if (status == kJpegOk && row == NULL)
        status = kJpegNoMemory;
    while (status == kJpegOk && info->output_scanline < info->output_height)
        status = JpegReadRows(reader, &row, 1);
    free(row);
    if (status == kJpegOk)
        status = JpegFinishDecoding(reader);
    *isWarned = reader->isWarned;
    JpegReaderDestroy(reader);
    return status;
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
