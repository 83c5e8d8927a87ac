// libjpeg's encoding calls, made from C (JpegFailure.h): every function answers a
// JpegStatus; after a failure only the Destroy call is left.
#pragma once

#include "imaging/JpegStatus.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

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
int JpegWriteRows(JpegWriter* writer, unsigned char** rows, int count);
// Codes what is left and hands the last bytes to `write`.
int JpegFinishEncoding(JpegWriter* writer);

#ifdef __cplusplus
}

#include <memory>

struct JpegWriterDeleter {
    void operator()(JpegWriter* writer) const { JpegWriterDestroy(writer); }
};
using JpegWriterPtr = std::unique_ptr<JpegWriter, JpegWriterDeleter>;
#endif
