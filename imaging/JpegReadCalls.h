// libjpeg's decoding calls, made from C (JpegFailure.h), and the damage rule of every JPEG
// stream. Every function answers a JpegStatus; after a failure only the Destroy call is left.
//
// What libjpeg reports of a stream's data (CodecReports.h), given it as djpeg's file source
// gives a file (JpegReadCalls.c), and where the data ends: nothing when it warns of nothing
// but metadata; rows lost when the data ends inside a scan's coded data, in any coding
// (libjpeg's Huffman decoder says so where it needs bits past the end or a marker; an
// arithmetic-coded scan is weighed by the rows of blocks it has left when the data ends), or
// libjpeg says that a restart marker was lost or that an arithmetic code was bad; damage for
// any other warning, coded bytes passed over before a marker and the data's end reached
// outside a scan's coded data (between scans, or only the end marker missing) among them
// (JpegReport). What libjpeg cannot see (an arithmetic-coded scan whose data ends early at a
// marker reads zeros from there, as a sound coder's last bytes ask) is read as libjpeg reads
// it.
#pragma once

#include "imaging/CodecReports.h"
#include "imaging/JpegStatus.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum JpegOutput { kJpegOutputGrey, kJpegOutputBgr, kJpegOutputCmyk };

// What a file's headers say.
struct JpegHeader {
    int width;
    int height;
    int components;
    int densityUnit;  // 0 aspect ratio only, 1 per inch, 2 per centimetre
    int xDensity;
    int yDensity;
    int isInvertedCmyk;  // Adobe's CMYK, stored with 255 meaning no ink
    int hasMultipleScans;  // progressive, or one scan per component: coefficients are held whole
    int isArithmetic;      // arithmetic coding, which may code a block in less than a bit
    double blocks;         // 8 x 8 blocks of all components together
};

// What a warning given as its text, as libjpeg words it, says of the data: for libjpeg
// inside libtiff, which hands on only the words.
enum CodecReport JpegWarningTextReport(const char* text);

typedef struct JpegReader JpegReader;

// Null when out of memory.
JpegReader* JpegReaderCreate(void);
void JpegReaderDestroy(JpegReader* reader);
// Reads the headers of `size` bytes, which must outlive the reader. maxMemoryBytes caps
// what the decoder may hold besides the rows it is given (libjpeg's max_memory_to_use: a
// file of several scans holds the coefficients of its whole picture).
int JpegReadHeader(JpegReader* reader, const unsigned char* data, size_t size, long maxMemoryBytes,
                   struct JpegHeader* header);
// Told how far a pass has come, in thousandths; answers 0 to cancel. libjpeg calls it from
// C, and it returns: no C++ frame is ever jumped over.
typedef int (*JpegProgress)(void* context, int permille);

// Before the first row of a file of several scans comes out, all its scans are taken in:
// `progress` (which may be null) hears how far that has come, a step with every scan
// however many the file holds. From the headers on, a warning that says rows are lost fails
// the call that meets it with kJpegCorrupt.
int JpegStartDecoding(JpegReader* reader, enum JpegOutput output, JpegProgress progress, void* context);
// Decodes the next `count` rows into rows[0..count-1].
int JpegReadRows(JpegReader* reader, unsigned char** rows, int count);
// Reads to the end of the data, so that damage after the last row is seen too.
int JpegFinishDecoding(JpegReader* reader);
// The most libjpeg's warnings have said of the data, as far as it was read.
enum CodecReport JpegReport(const JpegReader* reader);

// Decodes a whole stream (`size` bytes), its pixels at an eighth of its size, for a stream
// whose pixels another decoder reads: its status, and in *report what libjpeg said of its
// data (rows lost where the decoding failed). maxMemoryBytes as for JpegReadHeader; `progress` (which may be
// null) hears the whole decoding, its scans and its rows.
int JpegStreamReport(const unsigned char* data, size_t size, long maxMemoryBytes, JpegProgress progress, void* context,
                     enum CodecReport* report);

#ifdef __cplusplus
}

#include <memory>

struct JpegReaderDeleter {
    void operator()(JpegReader* reader) const { JpegReaderDestroy(reader); }
};
using JpegReaderPtr = std::unique_ptr<JpegReader, JpegReaderDeleter>;
#endif
