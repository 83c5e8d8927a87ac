// libjpeg's calls behind JpegCalls.h. A failure of libjpeg ends in JpegExitWithStatus,
// which jumps back to the return point of the function here that made the call; so
// does any warning that pixels are missing or invented, and an arithmetic-coded scan
// whose data ended before its blocks were coded (JpegScanCheck), so that damage is never
// decoded as far as it goes.
#include "imaging/JpegCalls.h"

#include "imaging/JpegScanParse.h"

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

// libjpeg's entropy decoder as its internal header declares it, the same in every
// libjpeg since version 6: the scan check stands between libjpeg and its decoder.
struct jpeg_entropy_decoder {
    void (*start_pass)(j_decompress_ptr info);
    boolean (*decode_mcu)(j_decompress_ptr info, JBLOCKROW* blocks);
    boolean insufficient_data;
};

// The start of libjpeg-turbo's own records of its Huffman decoders, sequential and
// progressive alike: the bits read ahead of the coded data (a 64-bit build's buffer).
struct JpegBitsAhead {
    size_t bits;
    int count;
};
struct JpegHuffmanState {
    struct jpeg_entropy_decoder pub;
    struct JpegBitsAhead ahead;
};

// The decoder's source: the file in memory, handed over in steps shorter than the 512
// bytes a block that libjpeg-turbo's fast Huffman path wants at hand. That path decodes
// an invalid code as a zero without a word, where the ordinary decoder warns of it; the
// steps cost a load 5 to 10 % (see JpegCodec.cpp for the bench). JpegCheckStream's
// decoding, whose own strict parse sees every code (JpegScanParse.h), takes the file whole.
enum { kJpegSourceStepBytes = 256 };

struct JpegSource {
    struct jpeg_source_mgr manager;
    const unsigned char* data;
    size_t size;
    size_t next;  // the first byte not yet handed over
    size_t stepBytes;
};

// An arithmetic-coded scan may end its data before its last blocks: the coder drops the
// zero bytes that end its code, and the decoder reads zeros from the marker on. Those
// zeros only ever code blocks that add nothing (no coefficient, the DC of the block
// before), as a flat end of a picture codes. So once the data has ended, every block
// after the rest of that MCU row and the next (what the decoder's last bytes of code
// still hold) must add nothing; one that adds anything was made up from zeros that stand
// for data cut off, or never there, and the scan is refused as soon as it comes.
//
// A Huffman-coded scan or restart interval whose last block leaves coded bytes before its
// marker (which the decoder passes over: skipped, or unread in the bits it read ahead) is
// sound only when those bytes came after complete data, as stray bytes from encoders and
// cameras do. Damage that threw the decoder out of step also leaves bytes (the real data
// the decoder never reached), after blocks decoded from garbage. So a file whose decoding
// passed over bytes is decoded once more (JpegCheckStream), its coded data parsed beside
// libjpeg's decoding as strictly as encoders write it (JpegScanParse.h): a block no encoder
// writes (a code of no table, a run past the end of its block, a size no 8-bit picture
// has) fails the reading. A coefficient beyond what the transform of 8-bit samples reaches
// (2048, by more than its rounding), an end not padded with one-bits as the standard asks,
// or a run of empty blocks going on past the end marks the scan or interval, and bytes left
// after a marked one fail the reading. Bytes left after sound blocks that go on as the
// scan's last blocks and end with the padding at the marker (from where the decoder stopped,
// or a few bits on where more are left than the 1 to 3 stray bytes encoders write) may be
// the rest of real data or stray bytes that happen to parse so: they leave the reading a
// warning.
struct JpegScanCheck {
    void (*startScan)(j_decompress_ptr info);
    boolean (*decodeMcu)(j_decompress_ptr info, JBLOCKROW* blocks);
    long mcu;        // MCUs decoded in this scan
    long emptyFrom;  // the first MCU that must add nothing, or -1 while the data lasts
    JCOEF lastDc[MAX_COMPS_IN_SCAN];
    JBLOCK before[D_MAX_BLOCKS_IN_MCU];
    int isMarked;    // a block or the end of this scan or interval no sound encoder writes
    JCOEF largest[MAX_COMPS_IN_SCAN][DCTSIZE2];  // the largest sound coefficient, as stored
    struct JpegScanParse parse;  // of a Huffman-coded scan in JpegCheckStream's decoding
    // In a refinement scan of AC coefficients, where each block of the scan is: libjpeg
    // decodes a progressive file's blocks in place, in the coefficients it holds whole.
    const JCOEF** blocks;
    long blocksHeld;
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
    int isScanChecked;
    int checksEveryBlock;  // JpegCheckStream's decoding
    int hasPassedOverData;
    int hasUndecidedData;  // JpegCheckStream's: bytes passed over that may be stray or data
    struct JpegScanCheck scan;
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
    // Bytes skipped before a marker are judged where the scan or interval before them ends.
    if (info->is_decompressor && info->err->msg_code == JWRN_EXTRANEOUS_DATA) {
        ((JpegReader*)info)->hasPassedOverData = 1;
        return;
    }
    if (IsHarmlessJpegWarning(info->err->msg_code)) {
        return;
    }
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
    free(reader->scan.blocks);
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
    if (step > source->stepBytes)
        step = source->stepBytes;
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
    source->stepBytes = reader->checksEveryBlock ? size : kJpegSourceStepBytes;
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

static void RefuseScan(JpegReader* reader)
{
    reader->failure.status = kJpegCorrupt;
    longjmp(reader->failure.returnPoint, 1);
}

static int IsCoefficientChanged(const JCOEF* block, const JCOEF* before, int from)
{
    return memcmp(block + from, before + from, (size_t)(DCTSIZE2 - from) * sizeof(JCOEF)) != 0;
}

// Keeps JpegScanCheck's rule for arithmetic coding after libjpeg's decoding of one MCU.
// Its blocks are where libjpeg keeps them: a block that adds nothing leaves what a scan
// before put there, and where a scan codes DC values, holds the DC of the block before it
// of its component.
static void CheckArithmeticMcu(JpegReader* reader, JBLOCKROW* blocks, int mustAddNothing)
{
    struct jpeg_decompress_struct* info = &reader->info;
    struct JpegScanCheck* scan = &reader->scan;
    const int codesDc = info->Ss == 0 && info->Ah == 0;
    int b;
    for (b = 0; b < info->blocks_in_MCU; ++b) {
        const JCOEF* block = blocks[b][0];
        const int component = info->MCU_membership[b];
        if (mustAddNothing) {
            const int isAdding = codesDc ? block[0] != scan->lastDc[component] || IsCoefficientChanged(block, scan->before[b], 1)
                                         : IsCoefficientChanged(block, scan->before[b], 0);
            if (isAdding)
                RefuseScan(reader);
        }
        if (codesDc)
            scan->lastDc[component] = block[0];
    }
    if (scan->emptyFrom < 0 && info->unread_marker != 0)
        scan->emptyFrom = (scan->mcu / (long)info->MCUs_per_row + 2) * (long)info->MCUs_per_row;
}

// Marks the scan or interval of a Huffman-coded MCU whose blocks hold a coefficient beyond
// the largest sound one.
static void MarkUnsoundCoefficients(JpegReader* reader, JBLOCKROW* blocks)
{
    struct jpeg_decompress_struct* info = &reader->info;
    struct JpegScanCheck* scan = &reader->scan;
    int b, k;
    for (b = 0; b < info->blocks_in_MCU; ++b) {
        const JCOEF* block = blocks[b][0];
        const JCOEF* largest = scan->largest[info->MCU_membership[b]];
        for (k = 0; k < DCTSIZE2; ++k)
            scan->isMarked |= block[k] > largest[k] || block[k] < -largest[k];
    }
}

// Where libjpeg's source stands in the file; the file's end once it has handed over its
// own end of image past it.
static const unsigned char* SourceInFile(const JpegReader* reader)
{
    const unsigned char* next = reader->info.src->next_input_byte;
    const unsigned char* end = reader->source.data + reader->source.size;
    return next >= reader->source.data && next <= end ? next : end;
}

// The bits the Huffman decoder has left of the data after the MCU it decoded last: those it
// read ahead, and unless it has met the marker already, the coded bytes up to it.
static long HuffmanBitsLeft(const JpegReader* reader)
{
    const struct JpegHuffmanState* state = (const struct JpegHuffmanState*)reader->info.entropy;
    struct JpegScanPosition bytes = {NULL, NULL, 0, 0};
    bytes.end = reader->source.data + reader->source.size;
    bytes.next = reader->info.unread_marker == 0 ? SourceInFile(reader) : bytes.end;
    return state->ahead.count + JpegBitsLeft(&bytes);
}

// Keeps JpegScanCheck's rule for the end of a Huffman-coded scan or restart interval,
// after libjpeg's decoding of its last MCU (`mcus` in the interval). A decoding that is no
// check only notes bytes left, for JpegCheckStream to judge.
static void CheckHuffmanEnd(JpegReader* reader, long mcus)
{
    struct jpeg_decompress_struct* info = &reader->info;
    struct JpegScanCheck* scan = &reader->scan;
    const struct JpegScanPosition* at = &scan->parse.at;
    struct JpegEndedInterval ended;
    if (!reader->checksEveryBlock) {
        reader->hasPassedOverData |= HuffmanBitsLeft(reader) >= 8;
        return;
    }
    {
        const int padding = at->bitCount % 8;
        const unsigned long long ones = (1ull << padding) - 1;
        if (((at->bits >> (at->bitCount - padding)) & ones) != ones || scan->parse.emptyBlocks > 0)
            scan->isMarked = 1;
    }
    ended.mcus = mcus;
    ended.blocks = scan->blocks != NULL ? scan->blocks + (scan->mcu + 1 - mcus) : NULL;
    switch (JpegJudgeTail(&scan->parse, info, &scan->parse.at, &ended)) {
    case kJpegTailPadding:
        return;
    case kJpegTailStray:
        if (scan->isMarked)
            RefuseScan(reader);
        return;
    case kJpegTailUndecided:
        if (scan->isMarked)
            RefuseScan(reader);
        reader->hasUndecidedData = 1;
        return;
    }
}

// Stands between libjpeg and its decoding of one MCU, for the checks of JpegScanCheck.
static boolean DecodeCheckedMcu(j_decompress_ptr info, JBLOCKROW* blocks)
{
    JpegReader* reader = (JpegReader*)info;
    struct JpegScanCheck* scan = &reader->scan;
    const long interval = (long)info->restart_interval;
    const int isIntervalStart = interval != 0 && scan->mcu % interval == 0;
    const long mcus = (long)info->MCUs_per_row * (long)info->MCU_rows_in_scan;
    const long intervalMcus = interval != 0 ? scan->mcu % interval + 1 : scan->mcu + 1;
    const int isLast = scan->mcu + 1 == mcus || (interval != 0 && (scan->mcu + 1) % interval == 0);
    int mustAddNothing, b;
    // Each restart interval ends its data and starts its DC values again.
    if (isIntervalStart) {
        scan->emptyFrom = -1;
        memset(scan->lastDc, 0, sizeof scan->lastDc);
    }
    mustAddNothing = scan->emptyFrom >= 0 && scan->mcu >= scan->emptyFrom;
    for (b = 0; mustAddNothing && b < info->blocks_in_MCU; ++b)
        memcpy(scan->before[b], blocks[b][0], sizeof(JBLOCK));
    // The strict parse sees a progressive block as the scans before left it.
    if (reader->checksEveryBlock && !info->arith_code) {
        if (isIntervalStart && scan->mcu > 0)
            JpegParseNextInterval(&scan->parse);
        JpegParseMcu(&scan->parse, info, blocks);
        if (!scan->parse.isSound)
            RefuseScan(reader);
    }
    // Decoding the first MCU of an interval reads its restart marker.
    if (!scan->decodeMcu(info, blocks))
        return FALSE;
    if (isIntervalStart)
        scan->isMarked = 0;
    if (info->arith_code) {
        CheckArithmeticMcu(reader, blocks, mustAddNothing);
    } else {
        if (reader->checksEveryBlock)
            MarkUnsoundCoefficients(reader, blocks);
        if (scan->blocks != NULL && scan->mcu < scan->blocksHeld)
            scan->blocks[scan->mcu] = blocks[0][0];
        if (isLast)
            CheckHuffmanEnd(reader, intervalMcus);
    }
    ++scan->mcu;
    return TRUE;
}

// The largest coefficient of each component of the scan, as stored (quantised): the
// transform of 8-bit samples reaches 2048 at most, and quantising rounds by half a step.
static void SetLargestCoefficients(j_decompress_ptr info, struct JpegScanCheck* scan)
{
    int ci, k;
    for (ci = 0; ci < info->comps_in_scan; ++ci) {
        const JQUANT_TBL* table = info->cur_comp_info[ci]->quant_table;
        for (k = 0; k < DCTSIZE2; ++k) {
            const int step = table != NULL && table->quantval[k] > 0 ? table->quantval[k] : 1;
            const int largest = (2048 + step) / step;
            scan->largest[ci][k] = (JCOEF)(largest > 32767 ? 32767 : largest);
        }
    }
}

// The scan check's state at the start of a scan. A refinement scan of AC coefficients keeps
// where its blocks are, for judging what is left after them; without the memory for that,
// bytes left are undecided.
static void StartScanCheck(JpegReader* reader)
{
    struct jpeg_decompress_struct* info = &reader->info;
    struct JpegScanCheck* scan = &reader->scan;
    const long mcus = (long)info->MCUs_per_row * (long)info->MCU_rows_in_scan;
    scan->mcu = 0;
    scan->emptyFrom = -1;
    memset(scan->lastDc, 0, sizeof scan->lastDc);
    scan->isMarked = 0;
    SetLargestCoefficients(info, scan);
    free(scan->blocks);
    scan->blocks = NULL;
    scan->blocksHeld = 0;
    if (!reader->checksEveryBlock || info->arith_code)
        return;
    JpegStartScanParse(&scan->parse, info, SourceInFile(reader), reader->source.data + reader->source.size);
    if (info->progressive_mode && info->Ah != 0 && info->Ss != 0) {
        scan->blocks = (const JCOEF**)malloc(sizeof(const JCOEF*) * (size_t)mcus);
        scan->blocksHeld = scan->blocks != NULL ? mcus : 0;
    }
}

static void StartCheckedScan(j_decompress_ptr info)
{
    JpegReader* reader = (JpegReader*)info;
    struct JpegScanCheck* scan = &reader->scan;
    scan->startScan(info);
    // libjpeg picks the scan's decoding as it starts it.
    scan->decodeMcu = info->entropy->decode_mcu;
    info->entropy->decode_mcu = DecodeCheckedMcu;
    StartScanCheck(reader);
}

// Puts the checks between libjpeg and its decoder once it exists: libjpeg has started the
// first scan by then.
static void CheckScans(JpegReader* reader)
{
    struct jpeg_decompress_struct* info = &reader->info;
    if (reader->isScanChecked || info->entropy == NULL)
        return;
    reader->isScanChecked = 1;
    reader->scan.startScan = info->entropy->start_pass;
    info->entropy->start_pass = StartCheckedScan;
    reader->scan.decodeMcu = info->entropy->decode_mcu;
    info->entropy->decode_mcu = DecodeCheckedMcu;
    StartScanCheck(reader);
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
    CheckScans(reader);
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
    CheckScans(reader);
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

int JpegHasPassedOverData(const JpegReader* reader)
{
    return reader->hasPassedOverData;
}

// Reads a whole stream's rows through, at an eighth or a quarter of its size (what is judged
// is its coded data, not its pixels: each block of 8 x 8 comes out as 1 x 1 or 2 x 2), every
// component decoded (libjpeg keeps no coefficient of a component its output leaves out).
static int ReadThrough(JpegReader* reader, const unsigned char* data, size_t size, int scaleDenominator)
{
    struct jpeg_decompress_struct* info = &reader->info;
    JSAMPROW row;
    struct JpegHeader header;
    int status = JpegReadHeader(reader, data, size, (long)0x7FFFFFFF, &header);
    if (status != kJpegOk)
        return status;
    info->scale_num = 1;
    info->scale_denom = (unsigned int)scaleDenominator;
    status = JpegStartDecoding(reader,
                               header.components == 4   ? kJpegOutputCmyk
                               : header.components == 3 ? kJpegOutputBgr
                                                        : kJpegOutputGrey,
                               NULL, NULL);
    if (status != kJpegOk)
        return status;
    row = (JSAMPROW)malloc((size_t)info->output_width * (size_t)info->output_components);
    if (row == NULL)
        return kJpegNoMemory;
    while (status == kJpegOk && info->output_scanline < info->output_height)
        status = JpegReadRows(reader, &row, 1);
    free(row);
    return status == kJpegOk ? JpegFinishDecoding(reader) : status;
}

int JpegCheckStream(const unsigned char* data, size_t size)
{
    JpegReader* reader = JpegReaderCreate();
    int status;
    if (reader == NULL)
        return kJpegNoMemory;
    reader->checksEveryBlock = 1;
    // An eighth would leave a sequential scan's AC coefficients unkept.
    status = ReadThrough(reader, data, size, 4);
    if (status == kJpegOk && reader->hasUndecidedData)
        status = kJpegUndecidedData;
    JpegReaderDestroy(reader);
    return status;
}

int JpegDecodeStream(const unsigned char* data, size_t size, int* passesOver)
{
    JpegReader* reader = JpegReaderCreate();
    int status;
    if (reader == NULL)
        return kJpegNoMemory;
    status = ReadThrough(reader, data, size, 8);
    *passesOver = reader->hasPassedOverData;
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
