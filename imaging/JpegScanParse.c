// The strict parse of Huffman-coded scans behind JpegScanParse.h: with the scan's own
// tables (a short code looked up at once), block by block as the decoder's MCUs go.
#include "imaging/JpegScanParse.h"

#include <stdlib.h>
#include <string.h>

// Where each coefficient of the zigzag order sits in a block.
static const int kParseNaturalOrder[DCTSIZE2] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The largest sizes an 8-bit picture codes: 11 bits of a DC difference, 10 of an AC value.
enum { kLargestDcSize = 11, kLargestAcSize = 10 };
// The bits a code is looked up by at once: codes as long or shorter decode in one step.
enum { kQuickBits = JPEG_SCAN_QUICK_BITS };
// Encoders and cameras that write stray bytes after complete data write 1 to 3 of them,
// before an end marker or after a restart interval.
enum { kMostStrayBytes = 3 };
// A decoder thrown out of step stops anywhere in the real data, inside a code or its extra
// bits as often as not, so that what it leaves need not parse as blocks from its stop. Where
// it leaves more than stray bytes, the rest of the data is tried from each of the 32 bits
// after the stop too (a code and its extra bits, 16 and 11 at most, and a little more): over
// the damage sweep's other seeds the next block was 1 to 29 bits on. Trying further takes
// more stray bytes for data: of 17 random bytes after a baseline picture's data, 5.6 % from
// any bit, 2.4 % within 32, 1.9 % from the stop alone (jpeg_damage_bench 40 1 30 17-17).
enum { kResyncBits = 32 };
// The bits that the tries of a leftover (each bit it may begin at, each block of an MCU or,
// in a refinement, each block of the interval) may read before it is left undecided: the
// tries grow with the leftover times the starts.
enum { kTailBudgetBits = 1 << 24 };

// A position and the bits read from it.
struct BitCursor {
    struct JpegScanPosition at;
    long read;
};

// The next coded byte at *at, moved past; 0 at the marker that ends the data, or the end.
static int NextCodedByte(const unsigned char** at, const unsigned char* end, unsigned* byte)
{
    const unsigned char* p = *at;
    if (p >= end)
        return 0;
    if (*p != 0xFF) {
        *byte = *p;
        *at = p + 1;
        return 1;
    }
    // Fill bytes (0xFF) may come before a marker; 0xFF and then a zero is a coded 0xFF.
    while (p < end && *p == 0xFF)
        ++p;
    if (p >= end || *p != 0x00)
        return 0;
    *byte = 0xFF;
    *at = p + 1;
    return 1;
}

// Takes coded bytes into the bits held until at least `count` are, or the marker comes.
static void HoldBits(struct JpegScanPosition* at, int count)
{
    unsigned byte;
    while (at->bitCount < count && NextCodedByte(&at->next, at->end, &byte)) {
        at->bits = at->bits << 8 | byte;
        at->bitCount += 8;
    }
}

// The next `count` bits (at most 16) as a number, or -1 at the marker.
static inline long ReadBits(struct BitCursor* cursor, int count)
{
    struct JpegScanPosition* at = &cursor->at;
    if (at->bitCount < count) {
        HoldBits(at, 56);
        if (at->bitCount < count)
            return -1;
    }
    at->bitCount -= count;
    cursor->read += count;
    return (long)((at->bits >> at->bitCount) & ((1u << count) - 1));
}

// The next bit, or -1 at the marker.
static inline int ReadBit(struct BitCursor* cursor)
{
    return (int)ReadBits(cursor, 1);
}

long JpegBitsLeft(const struct JpegScanPosition* at)
{
    const unsigned char* next = at->next;
    unsigned byte;
    long bits = at->bitCount;
    while (NextCodedByte(&next, at->end, &byte))
        bits += 8;
    return bits;
}

// Whether fewer than 8 bits are left, all ones: the padding at the end of complete data.
static int IsAtPaddedEnd(const struct BitCursor* cursor)
{
    struct BitCursor rest = *cursor;
    int i;
    for (i = 0; i < 8; ++i) {
        const int bit = ReadBit(&rest);
        if (bit < 0)
            return 1;
        if (bit == 0)
            return 0;
    }
    return 0;
}

static int MakeCanonicalTable(struct JpegCanonicalTable* canonical, const JHUFF_TBL* table)
{
    long code = 0;
    int length, values = 0, n;
    if (table == NULL)
        return 0;
    canonical->table = table;
    memset(canonical->quick, 0, sizeof canonical->quick);
    for (length = 1; length <= 16; ++length) {
        canonical->firstValue[length] = values - (int)code;
        // Every kQuickBits-bit look-ahead that begins with a short code decodes at once.
        for (n = 0; n < table->bits[length] && length <= kQuickBits && values + n < 256; ++n) {
            const int first = (int)(code + n) << (kQuickBits - length);
            int i;
            for (i = 0; i < 1 << (kQuickBits - length); ++i)
                canonical->quick[first + i] = (unsigned short)(length << 8 | table->huffval[values + n]);
        }
        values += table->bits[length];
        code += table->bits[length];
        canonical->largestCode[length] = table->bits[length] > 0 ? code - 1 : -1;
        code <<= 1;
    }
    return values <= 256;
}

// The value of the next code, -1 for bits that are no code of the table or run out.
static inline int ReadCode(struct BitCursor* cursor, const struct JpegCanonicalTable* canonical)
{
    struct JpegScanPosition* at = &cursor->at;
    long code = 0;
    int length;
    if (at->bitCount < 16)
        HoldBits(at, 56);
    if (at->bitCount >= kQuickBits) {
        const unsigned quick = canonical->quick[(at->bits >> (at->bitCount - kQuickBits)) & ((1u << kQuickBits) - 1)];
        if (quick != 0) {
            at->bitCount -= (int)(quick >> 8);
            cursor->read += (long)(quick >> 8);
            return (int)(quick & 0xFF);
        }
    }
    for (length = 1; length <= 16; ++length) {
        const int bit = ReadBit(cursor);
        if (bit < 0)
            return -1;
        code = code << 1 | bit;
        if (code <= canonical->largestCode[length])
            return canonical->table->huffval[canonical->firstValue[length] + code];
    }
    return -1;
}

static int CodesDc(j_decompress_ptr info)
{
    return !info->progressive_mode || info->Ss == 0;
}

static int CodesAc(j_decompress_ptr info)
{
    return !info->progressive_mode || info->Ss > 0;
}

// An AC code's run of zeros and the size of the coefficient after them; 0 where the data
// holds no code.
static int ReadRunAndSize(struct BitCursor* cursor, const struct JpegCanonicalTable* ac, int* run, int* size)
{
    const int value = ReadCode(cursor, ac);
    if (value < 0)
        return 0;
    *run = value >> 4;
    *size = value & 15;
    return 1;
}

// The blocks a progressive end of band of `run` (below 15) ends, its own among them: 2 to
// the run, plus the run's bits that follow the code; -1 where the data ends.
static long EndOfBandBlocks(struct BitCursor* cursor, int run)
{
    const long extra = ReadBits(cursor, run);
    return extra < 0 ? -1 : (1l << run) + extra;
}

// One block of a sequential scan, or of a first scan of a progressive one; *emptyBlocks
// holds the run of empty blocks a progressive end of band starts, after this block.
static int ParseBlock(struct BitCursor* cursor, j_decompress_ptr info, const struct JpegCanonicalTable* dc,
                      const struct JpegCanonicalTable* ac, unsigned long* emptyBlocks)
{
    const int first = info->progressive_mode ? info->Ss : 1;
    const int last = info->progressive_mode ? info->Se : DCTSIZE2 - 1;
    int k;
    if (*emptyBlocks > 0) {
        --*emptyBlocks;
        return 1;
    }
    if (CodesDc(info)) {
        const int size = ReadCode(cursor, dc);
        if (size < 0 || size > kLargestDcSize || ReadBits(cursor, size) < 0)
            return 0;
    }
    if (!CodesAc(info))
        return 1;
    for (k = first; k <= last; ++k) {
        int run, size;
        if (!ReadRunAndSize(cursor, ac, &run, &size))
            return 0;
        if (size != 0) {
            k += run;
            if (k > last || size > kLargestAcSize || ReadBits(cursor, size) < 0)
                return 0;
        } else if (run == 15) {
            k += 15;
            if (k > last)
                return 0;
        } else if (!info->progressive_mode) {
            // A sequential scan's only end of block is the code of run 0.
            return run == 0;
        } else {
            const long blocks = EndOfBandBlocks(cursor, run);
            if (blocks < 0)
                return 0;
            *emptyBlocks = (unsigned long)blocks - 1;
            return 1;
        }
    }
    return 1;
}

// One block of a refinement of AC coefficients, given which coefficients of the band (in
// zigzag order) scans before it made nonzero: each of those takes a bit wherever the block's
// codes pass it; *emptyBlocks as for ParseBlock.
static int ParseRefinementBlock(struct BitCursor* cursor, j_decompress_ptr info,
                                const struct JpegCanonicalTable* ac, const int* wasNonzero,
                                unsigned long* emptyBlocks)
{
    int k = info->Ss;
    while (*emptyBlocks == 0 && k <= info->Se) {
        int run, size;
        if (!ReadRunAndSize(cursor, ac, &run, &size))
            return 0;
        if (size == 0 && run != 15) {
            const long blocks = EndOfBandBlocks(cursor, run);
            if (blocks < 0)
                return 0;
            *emptyBlocks = (unsigned long)blocks;
            break;
        }
        // A new coefficient is of size one; its sign comes first.
        if (size != 0 && (size != 1 || ReadBit(cursor) < 0))
            return 0;
        // Over the coefficients already nonzero, a bit each, and `run` zeros.
        for (; k <= info->Se; ++k) {
            if (wasNonzero[k]) {
                if (ReadBit(cursor) < 0)
                    return 0;
            } else if (--run < 0) {
                break;
            }
        }
        if (size != 0 && k > info->Se)
            return 0;
        ++k;
    }
    if (*emptyBlocks == 0)
        return 1;
    for (; k <= info->Se; ++k) {
        if (wasNonzero[k] && ReadBit(cursor) < 0)
            return 0;
    }
    --*emptyBlocks;
    return 1;
}

void JpegStartScanParse(struct JpegScanParse* parse, j_decompress_ptr info, const unsigned char* data,
                        const unsigned char* end)
{
    int ci;
    memset(parse, 0, sizeof *parse);
    parse->at.next = data;
    parse->at.end = end;
    parse->isSound = 1;
    // libjpeg refuses a scan whose tables are missing or overfull before decoding any of it.
    for (ci = 0; ci < info->comps_in_scan; ++ci) {
        const jpeg_component_info* component = info->cur_comp_info[ci];
        const int isDcRefinement = info->progressive_mode && info->Ah != 0 && info->Ss == 0;
        if (isDcRefinement)
            continue;
        if ((CodesDc(info) && !MakeCanonicalTable(&parse->dc[ci], info->dc_huff_tbl_ptrs[component->dc_tbl_no]))
            || (CodesAc(info) && !MakeCanonicalTable(&parse->ac[ci], info->ac_huff_tbl_ptrs[component->ac_tbl_no])))
            parse->isSound = 0;
    }
}

void JpegParseMcu(struct JpegScanParse* parse, j_decompress_ptr info, JBLOCKROW* blocks)
{
    struct BitCursor cursor;
    int b;
    if (!parse->isSound)
        return;
    cursor.at = parse->at;
    cursor.read = 0;
    for (b = 0; b < info->blocks_in_MCU && parse->isSound; ++b) {
        const int component = info->MCU_membership[b];
        if (!info->progressive_mode || info->Ah == 0) {
            parse->isSound = ParseBlock(&cursor, info, &parse->dc[component], &parse->ac[component], &parse->emptyBlocks);
        } else if (info->Ss == 0) {
            parse->isSound = ReadBit(&cursor) >= 0;
        } else {
            int wasNonzero[DCTSIZE2], k;
            for (k = info->Ss; k <= info->Se; ++k)
                wasNonzero[k] = blocks[b][0][kParseNaturalOrder[k]] != 0;
            parse->isSound = ParseRefinementBlock(&cursor, info, &parse->ac[0], wasNonzero, &parse->emptyBlocks);
        }
    }
    parse->at = cursor.at;
}

void JpegParseNextInterval(struct JpegScanParse* parse)
{
    struct JpegScanPosition* at = &parse->at;
    unsigned byte;
    while (NextCodedByte(&at->next, at->end, &byte)) {
    }
    // At the marker, after any fill bytes: past it, where the next interval's data begins.
    while (at->next < at->end && *at->next == 0xFF)
        ++at->next;
    if (at->next < at->end)
        ++at->next;
    at->bitCount = 0;
    parse->emptyBlocks = 0;
    parse->isSound = 1;
}

// The tries of a leftover after the last block of an interval, and the bits they have read.
struct TailTries {
    const struct JpegScanParse* parse;
    j_decompress_ptr info;
    long bitsRead;
};

// Whether the leftover parses as blocks of a scan that is no refinement, the first of them
// block `firstBlock` of an MCU, on to the end of an MCU and through a block of each of the
// scan's components at least (a few blocks of one component that codes little, as colour
// does, are too little to tell from stray bytes), and then the padding.
static int IsMoreBlocks(struct TailTries* tries, const struct JpegScanPosition* at, int firstBlock)
{
    const j_decompress_ptr info = tries->info;
    const unsigned everyComponent = (1u << info->comps_in_scan) - 1;
    struct BitCursor cursor;
    unsigned long emptyBlocks = 0;
    unsigned components = 0;
    int block = firstBlock, isMore = 0;
    cursor.at = *at;
    cursor.read = 0;
    for (;;) {
        int component;
        if (components == everyComponent && block == 0 && IsAtPaddedEnd(&cursor)) {
            isMore = 1;
            break;
        }
        // Blocks of a run of empty ones take no bits: past the run at once.
        if (emptyBlocks > 0) {
            emptyBlocks = 0;
            continue;
        }
        component = info->MCU_membership[block];
        if (!ParseBlock(&cursor, info, &tries->parse->dc[component], &tries->parse->ac[component], &emptyBlocks))
            break;
        components |= 1u << component;
        block = (block + 1) % info->blocks_in_MCU;
    }
    tries->bitsRead += cursor.read;
    return isMore;
}

// A refinement scan's blocks as the scans before it left them: which coefficients of the
// band were nonzero (those it made nonzero hold 1 in its bit alone, those before it more),
// and how many were, summed over the blocks before each block.
struct RefinedBlocks {
    const JCOEF* const* blocks;
    long count;
    long* nonzeroBefore;  // count + 1 sums
    int bit;
};

static void FindWasNonzero(const struct RefinedBlocks* refined, j_decompress_ptr info, long block, int* wasNonzero)
{
    int k;
    for (k = info->Ss; k <= info->Se; ++k) {
        const int coefficient = refined->blocks[block][kParseNaturalOrder[k]];
        wasNonzero[k] = coefficient >= 2 * refined->bit || coefficient <= -2 * refined->bit;
    }
}

// The refinement's blocks of an interval that has ended; 0 without the memory for them.
static int FindRefinedBlocks(struct RefinedBlocks* refined, j_decompress_ptr info,
                             const struct JpegEndedInterval* ended)
{
    long b;
    refined->blocks = ended->blocks;
    refined->count = ended->mcus;
    refined->bit = 1 << info->Al;
    refined->nonzeroBefore = (long*)malloc(sizeof(long) * (size_t)(ended->mcus + 1));
    if (refined->nonzeroBefore == NULL)
        return 0;
    refined->nonzeroBefore[0] = 0;
    for (b = 0; b < ended->mcus; ++b) {
        int wasNonzero[DCTSIZE2], k, nonzero = 0;
        FindWasNonzero(refined, info, b, wasNonzero);
        for (k = info->Ss; k <= info->Se; ++k)
            nonzero += wasNonzero[k];
        refined->nonzeroBefore[b + 1] = refined->nonzeroBefore[b] + nonzero;
    }
    return 1;
}

// Whether the leftover parses as the refinement of blocks `first` to the last, their last
// run of empty blocks ending with the last block, and then the padding.
static int IsRefinementFrom(struct TailTries* tries, const struct JpegScanPosition* at,
                            const struct RefinedBlocks* refined, long first)
{
    const j_decompress_ptr info = tries->info;
    struct BitCursor cursor;
    unsigned long emptyBlocks = 0;
    long b = first;
    int isSound = 1;
    cursor.at = *at;
    cursor.read = 0;
    while (isSound && b < refined->count) {
        int wasNonzero[DCTSIZE2];
        FindWasNonzero(refined, info, b, wasNonzero);
        isSound = ParseRefinementBlock(&cursor, info, &tries->parse->ac[0], wasNonzero, &emptyBlocks);
        ++b;
        if (emptyBlocks > (unsigned long)(refined->count - b)) {
            isSound = 0;
        } else if (isSound && emptyBlocks > 0) {
            // The rest of the run: a bit for each coefficient of the band already nonzero.
            long bits = refined->nonzeroBefore[b + (long)emptyBlocks] - refined->nonzeroBefore[b];
            while (isSound && bits-- > 0)
                isSound = ReadBit(&cursor) >= 0;
            b += (long)emptyBlocks;
            emptyBlocks = 0;
        }
    }
    tries->bitsRead += cursor.read;
    return isSound && IsAtPaddedEnd(&cursor);
}

// Whether the leftover from `at` parses as the last blocks of the interval: of a refinement
// of AC coefficients (`refined`, else null), beginning at any of its blocks; of another scan,
// beginning at any block of an MCU. kJpegTailUndecided too when the tries read too much.
static enum JpegTailVerdict JudgeTailFrom(struct TailTries* tries, const struct JpegScanPosition* at,
                                          const struct RefinedBlocks* refined)
{
    const long bits = JpegBitsLeft(at);
    long first;
    int block;
    if (refined == NULL) {
        // A decoder thrown out of step may have come back in step with the codes but not with
        // the blocks of an MCU: the rest of the data may begin at any of them.
        for (block = 0; block < tries->info->blocks_in_MCU; ++block) {
            if (IsMoreBlocks(tries, at, block) || tries->bitsRead > kTailBudgetBits)
                return kJpegTailUndecided;
        }
        return kJpegTailStray;
    }
    // Each block takes a bit for each coefficient it refines: no block before the last ones
    // whose bits already pass what is left can begin it.
    for (first = refined->count - 1; first >= 0; --first) {
        if (refined->nonzeroBefore[refined->count] - refined->nonzeroBefore[first] > bits)
            break;
        if (IsRefinementFrom(tries, at, refined, first) || tries->bitsRead > kTailBudgetBits)
            return kJpegTailUndecided;
    }
    return kJpegTailStray;
}

// A refinement of DC values codes one bit a block, so any bits parse as more blocks; but its
// data ends with the padding that its count of bits leaves to a whole byte, and so does the
// rest of real data.
static enum JpegTailVerdict JudgeDcRefinementTail(j_decompress_ptr info, const struct JpegScanPosition* at,
                                                  const struct JpegEndedInterval* ended)
{
    const long codedBits = ended->mcus * (long)info->blocks_in_MCU;
    const long padding = (8 - codedBits % 8) % 8;
    long skip = JpegBitsLeft(at) - padding;
    struct BitCursor cursor;
    cursor.at = *at;
    cursor.read = 0;
    while (skip-- > 0)
        ReadBit(&cursor);
    return IsAtPaddedEnd(&cursor) ? kJpegTailUndecided : kJpegTailStray;
}

enum JpegTailVerdict JpegJudgeTail(const struct JpegScanParse* parse, j_decompress_ptr info,
                                   const struct JpegScanPosition* at, const struct JpegEndedInterval* ended)
{
    const long bits = JpegBitsLeft(at);
    struct TailTries tries;
    struct RefinedBlocks refined;
    struct BitCursor later;
    enum JpegTailVerdict verdict;
    const int isRefinement = info->progressive_mode && info->Ah != 0;
    if (bits < 8)
        return kJpegTailPadding;
    if (isRefinement && info->Ss == 0)
        return JudgeDcRefinementTail(info, at, ended);
    if (isRefinement && (ended->blocks == NULL || !FindRefinedBlocks(&refined, info, ended)))
        return kJpegTailUndecided;
    tries.parse = parse;
    tries.info = info;
    tries.bitsRead = 0;
    verdict = JudgeTailFrom(&tries, at, isRefinement ? &refined : NULL);
    // More bytes than stray bytes come in: the rest of the data may begin a little past the
    // stop, and a byte of it at least is left past each bit tried. Not in a scan of DC values
    // alone, whose blocks take a few bits each: bytes begun at one bit or another nearly
    // always go on as such blocks, stray bytes as much as data.
    if (verdict == kJpegTailStray && info->Se > 0 && (bits - at->bitCount % 8) / 8 > kMostStrayBytes) {
        long skipped;
        later.at = *at;
        later.read = 0;
        for (skipped = 1; skipped <= kResyncBits && bits - skipped >= 8 && verdict == kJpegTailStray; ++skipped) {
            ReadBit(&later);
            verdict = JudgeTailFrom(&tries, &later.at, isRefinement ? &refined : NULL);
        }
    }
    if (isRefinement)
        free(refined.nonzeroBefore);
    return verdict;
}
