// libjpeg's calls, made from C: libjpeg ends a failed call with a longjmp to a return
// point, so each function here sets its own, and that jump never crosses a C++ frame.
// Every function answers a JpegStatus; after a failure only the Destroy call is left.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum JpegStatus {
    kJpegOk = 0,
    kJpegCorrupt,      // damaged headers, or a warning that pixels are missing
    kJpegUnsupported,  // a variant libjpeg does not read (12-bit samples, ...)
    kJpegNoMemory,
    kJpegTooLarge,     // the decoder would need more than its memory limit
    kJpegWriteFailed,  // the coded bytes could not be written
    kJpegCancelled,    // the progress report answered 0
};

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

// The damage rule (JpegStartDecoding) over a warning given as its text, as libjpeg words
// it, for libjpeg inside libtiff, which hands on only the words: kJpegCorrupt where the
// rule refuses the stream, else kJpegOk with *isWarned telling whether it warns.
int JpegJudgeWarningText(const char* text, int* isWarned);

typedef struct JpegReader JpegReader;

// Null when out of memory.
JpegReader* JpegReaderCreate(void);
void JpegReaderDestroy(JpegReader* reader);
// Reads the headers of `size` bytes, which must outlive the reader. maxMemoryBytes caps
// what the decoder may hold besides the rows it is given (a progressive file's coefficients).
int JpegReadHeader(JpegReader* reader, const unsigned char* data, size_t size, long maxMemoryBytes,
                   struct JpegHeader* header);
// Told how much of a file's scans has been taken in, in thousandths; answers 0 to cancel.
// libjpeg calls it from C, and it returns: no C++ frame is ever jumped over.
typedef int (*JpegInputProgress)(void* context, int permille);

// Before the first row of a file of several scans comes out, all its scans are taken in:
// `progress` (which may be null) hears how far that has come, a step with every scan
// however many the file holds.
//
// The damage rule (JpegCalls.c) holds from the headers on, in every coding: a stream loads
// silently only when libjpeg warns of nothing but its metadata, or of at most 3 bytes
// passed over before a marker; a warning that pixels are missing (data that ended before
// the picture was filled, an arithmetic-coded scan's blocks made up from the zeros after
// its data's end included) fails the reading with kJpegCorrupt as it comes; any other
// warning leaves the reading going, warned (JpegIsWarned).
int JpegStartDecoding(JpegReader* reader, enum JpegOutput output, JpegInputProgress progress, void* context);
// Decodes the next `count` rows into rows[0..count-1].
int JpegReadRows(JpegReader* reader, unsigned char** rows, int count);
// Reads to the end of the data, so that damage after the last row is seen too.
int JpegFinishDecoding(JpegReader* reader);
// Whether libjpeg warned of something that leaves the picture whole but maybe wrong: the
// load goes on with a warning.
int JpegIsWarned(const JpegReader* reader);

// Decodes a whole stream (`size` bytes) by the damage rule, its pixels at an eighth of its
// size, for a stream whose pixels another decoder has read: its status, and in *isWarned
// whether it is warned.
int JpegJudgeStream(const unsigned char* data, size_t size, int* isWarned);

typedef struct JpegWriter JpegWriter;

// What the encoder is asked for. quality 0 keeps the encoder's default tables.
struct JpegSettings {
    int width;
    int height;
    int isGrey;         // rows of one grey byte a pixel; else blue, green, red
    int quality;        // 0, or 1..100
    int isFullChroma;   // colour kept at every pixel (no subsampling)
    int xDensityPpi;
    int yDensityPpi;
    int restartInterval;  // MCUs between restart markers; 0 for none
};

// Takes the coded bytes as the encoder fills its buffer; answers nonzero when all of them were written.
typedef int (*JpegWriteBytes)(void* context, const unsigned char* data, size_t size);

// A writer whose encoding finished may start another; after a failure only Destroy is left.
JpegWriter* JpegWriterCreate(void);
void JpegWriterDestroy(JpegWriter* writer);
// The coded file goes to `write` a buffer at a time while the rows are coded, so the writer
// never holds more of it than one buffer.
int JpegStartEncoding(JpegWriter* writer, const struct JpegSettings* settings, JpegWriteBytes write, void* context);
// Writes one marker segment of `size` bytes (at most 65533) after the headers that
// JpegStartEncoding wrote; only before the first row.
int JpegWriteSegment(JpegWriter* writer, int marker, const unsigned char* data, unsigned size);
int JpegWriteRows(JpegWriter* writer, unsigned char** rows, int count);
// Codes what is left and hands the last bytes to `write`.
int JpegFinishEncoding(JpegWriter* writer);

#ifdef __cplusplus
}

#include <memory>

struct JpegReaderDeleter {
    void operator()(JpegReader* reader) const { JpegReaderDestroy(reader); }
};
struct JpegWriterDeleter {
    void operator()(JpegWriter* writer) const { JpegWriterDestroy(writer); }
};
using JpegReaderPtr = std::unique_ptr<JpegReader, JpegReaderDeleter>;
using JpegWriterPtr = std::unique_ptr<JpegWriter, JpegWriterDeleter>;
#endif
