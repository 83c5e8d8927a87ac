// The failure handling the JPEG reader and writer share.
#include "imaging/JpegFailure.h"

// jpeglib.h first: jerror.h lists the arithmetic decoder's codes by jconfig.h's settings.
#include <jerror.h>

// Memory, size and unsupported-feature errors get their own statuses, and every other error code
// counts as damaged data.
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
    case JERR_SOF_UNSUPPORTED:
    case JERR_NOT_COMPILED:
    case JERR_ARITH_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
        return kJpegUnsupported;
    default:
        return kJpegCorrupt;
    }
}

void JpegFail(struct JpegFailure* failure, int status)
{
    failure->status = status;
    // Passes 1 so that setjmp returns nonzero at the return point, where `status` is then read.
    longjmp(failure->returnPoint, 1);
}

static void JpegExitWithStatus(j_common_ptr info)
{
    // The cast holds only when info->err points at a JpegFailure's manager, its first member, as
    // PrepareJpegFailure sets up.
    JpegFail((struct JpegFailure*)info->err, JpegStatusOfError(info->err->msg_code));
}

static void JpegOutputNothing(j_common_ptr info)
{
    (void)info;
}

void PrepareJpegFailure(struct JpegFailure* failure, void (*emitMessage)(j_common_ptr info, int level))
{
    jpeg_std_error(&failure->manager);
    // This replaces libjpeg's default handler, which would end the process.
    failure->manager.error_exit = JpegExitWithStatus;
    failure->manager.emit_message = emitMessage;
    failure->manager.output_message = JpegOutputNothing;
    // The status stays kJpegOk unless JpegFail sets it.
    failure->status = kJpegOk;
}
