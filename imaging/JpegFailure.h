// How the reader and the writer end a failed libjpeg call: libjpeg ends a failure with a
// longjmp to a return point, so each call of theirs sets its own, and that jump never
// crosses a C++ frame. C only.
#pragma once

#include "imaging/JpegStatus.h"

#include <setjmp.h>
#include <stdio.h>

#include <jpeglib.h>

struct JpegFailure {
    struct jpeg_error_mgr manager;
    jmp_buf returnPoint;
    int status;
};

// libjpeg's messages go to `emitMessage`; nothing is ever printed, and a failure ends in
// JpegFail with the status its error code gives.
void PrepareJpegFailure(struct JpegFailure* failure, void (*emitMessage)(j_common_ptr info, int level));
// Jumps back to the return point with `status`.
void JpegFail(struct JpegFailure* failure, int status);
