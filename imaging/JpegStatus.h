// What every call of the JPEG reader and writer answers (JpegReadCalls.h, JpegWriteCalls.h).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum JpegStatus {
    kJpegOk = 0,
    kJpegCorrupt,      // damaged headers, or data that ended inside a scan's coded data
    kJpegUnsupported,  // a variant libjpeg does not read (12-bit samples, lossless, hierarchical, ...)
    kJpegNoMemory,
    kJpegTooLarge,     // the decoder would need more than its memory limit
    kJpegWriteFailed,  // the coded bytes could not be written
    kJpegCancelled,    // the progress report answered 0
};

#ifdef __cplusplus
}
#endif
