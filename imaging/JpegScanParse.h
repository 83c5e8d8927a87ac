// A strict parse of a Huffman-coded scan, run beside libjpeg's decoding of it MCU by MCU,
// for the check of a stream whose decoding passed over coded bytes (JpegCalls.c). It
// takes as a block only what every encoder writes (codes of the scan's tables, the sizes an
// 8-bit picture has, runs that stay inside the band, a new coefficient of a refinement of
// size one), where libjpeg decodes garbage without a word; and it judges what is left
// after the last block of each scan or restart interval: the one-bits that pad complete
// data to its marker, stray bytes written after complete data (as some encoders and
// cameras do), or the rest of the real data, left because damage threw the decoder out of
// step and it counted out its blocks on garbage. The rest of real data goes on as further
// blocks of the scan and ends with the padding right at the marker, from the decoder's stop
// or a few bits after it (the stop may be inside a code); stray bytes seldom do.
#pragma once

#include <stddef.h>
#include <stdio.h>

#include <jpeglib.h>

#ifdef __cplusplus
extern "C" {
#endif

// Where the parse stands in the coded data: the low `bitCount` bits of `bits`, taken from
// the coded bytes before `next` and not read yet, then the coded bytes from `next` on.
struct JpegScanPosition {
    const unsigned char* next;
    const unsigned char* end;  // the end of the file
    unsigned long long bits;
    int bitCount;
};

// The bits a Huffman code is looked up by at once.
#define JPEG_SCAN_QUICK_BITS 9

// A Huffman table as canonical codes: the largest code of each length, and where the values
// of the length start.
struct JpegCanonicalTable {
    const JHUFF_TBL* table;
    long largestCode[17];  // -1 for a length without codes
    int firstValue[17];    // the index in huffval of the value code 0 of the length would have
    // For each JPEG_SCAN_QUICK_BITS bits that begin with a code of that many bits or fewer,
    // its length times 256 plus its value; 0 for the others.
    unsigned short quick[1 << JPEG_SCAN_QUICK_BITS];
};

struct JpegScanParse {
    struct JpegScanPosition at;
    struct JpegCanonicalTable dc[MAX_COMPS_IN_SCAN];
    struct JpegCanonicalTable ac[MAX_COMPS_IN_SCAN];
    unsigned long emptyBlocks;  // of a progressive scan's run of them, after the current block
    int isSound;                // every block of the interval so far is one an encoder writes
};

// The parse of the scan libjpeg has just started, whose coded data begins at `data`.
void JpegStartScanParse(struct JpegScanParse* parse, j_decompress_ptr info, const unsigned char* data,
                        const unsigned char* end);

// Parses the MCU libjpeg is about to decode into `blocks` (which, in a progressive scan,
// hold what the scans before it decoded). Once a block is not sound the parse of the
// interval stops, its isSound 0.
void JpegParseMcu(struct JpegScanParse* parse, j_decompress_ptr info, JBLOCKROW* blocks);

// Goes on after the restart marker that ends the interval the parse is in.
void JpegParseNextInterval(struct JpegScanParse* parse);

// The bits left after a position up to the marker that ends its data (none past `end`).
long JpegBitsLeft(const struct JpegScanPosition* at);

// The scan or restart interval that has just ended: its MCUs, and for a refinement of AC
// coefficients where each of its blocks is, in order, one block an MCU.
struct JpegEndedInterval {
    long mcus;
    const JCOEF* const* blocks;  // null for other scans, or when they could not be kept
};

enum JpegTailVerdict {
    kJpegTailPadding,    // fewer than 8 bits: complete data and its padding
    kJpegTailStray,      // bytes that are no more blocks of the scan: stray bytes
    kJpegTailUndecided,  // bytes that go on as the scan's last blocks and end with the padding,
                         // from the stop or, where more are left than stray bytes come in, from
                         // one of the 32 bits after it: the rest of real data, or stray bytes
                         // that happen to parse so (random bytes do about 1 time in 250, one or
                         // two bytes more often); or, after a refinement of DC values, which
                         // codes a bit a block, any bytes that end with the padding its data
                         // ends with; or bytes too many to try from every start
};

// Judges what is left from `at` to the marker after the last MCU of a sound interval.
enum JpegTailVerdict JpegJudgeTail(const struct JpegScanParse* parse, j_decompress_ptr info,
                                   const struct JpegScanPosition* at, const struct JpegEndedInterval* ended);

#ifdef __cplusplus
}
#endif
