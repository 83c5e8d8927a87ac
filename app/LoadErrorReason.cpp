// The imaging library's reasons for refusing a file, as the user reads them.
#include "LoadErrorReason.h"

#include "imaging/ImagingApi.h"

// Each result code maps to one sentence for the user. Every answer is a string literal, so it
// stays valid for the program's whole run and the caller never frees it.
const char* LoadErrorReason(int result)
{
    switch (result) {
    case imaging::kErrorFileCorrupt:
        return "The file is damaged or incomplete.";
    case imaging::kErrorImageTooLarge:
        return "The image is too large for this program.";
    case imaging::kErrorNoMemory:
        return "There is not enough memory to load the image.";
    case imaging::kErrorFileEmpty:
        return "The file is empty.";
    // These two results give the same sentence, so the user is not told which of them it was.
    case imaging::kErrorFileFormat:
    case imaging::kErrorFilterIgnored:
        return "The file is not in a format this program reads.";
    case imaging::kErrorBmpLayoutNotRead:
        return "The file is a BMP file in a layout this program does not read.";
    case imaging::kErrorJpegLayoutNotRead:
        return "The file is a JPEG file in a layout this program does not read.";
    case imaging::kErrorPcxLayoutNotRead:
        return "The file is a PCX file in a layout this program does not read.";
    case imaging::kErrorTiffLayoutNotRead:
        return "The file is a TIFF file in a layout this program does not read.";
    // A failed open names the file's own state (moved, deleted or locked), while a failed read
    // points to the disk instead.
    case imaging::kErrorFileOpen:
        return "The file could not be opened: it may have been moved, deleted or locked.";
    case imaging::kErrorFileRead:
        return "The file could not be read from the disk.";
    // Any code not listed above gets this general sentence, so the function never returns null.
    default:
        return "The imaging library could not read it.";
    }
}
