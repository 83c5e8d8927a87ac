// What a codec library's own warning says of the picture being loaded, read in one table
// (CodecReports.c) from the words the library gives through its public interface: libtiff's
// warning handler (the module that warns and its text) and libpng's warning callback (which
// png_benign_error reaches too). A report is what the library said, not a verdict: the load's
// verdict is JudgeLoad's (LoadAccount.h), from this and from the rows the reader got.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// What a library said of the picture's data, from the least to the most: nothing, or only of
// its metadata (no pixel costs); damage it mended as it went (every row decoded from the
// data, some maybe wrong); rows it could not decode from the data (missing, or made up).
enum CodecReport { kReportNothing = 0, kReportDamage, kReportRowsLost };

// A libtiff warning, given by `module` (may be null) in `text`. The warnings libjpeg gives
// inside libtiff (modules "JPEGLib" and "LibJpeg") are libjpeg's, read by its own table.
enum CodecReport LibtiffWarningReport(const char* module, const char* text);
// A warning libpng handed to the warning callback.
enum CodecReport LibpngWarningReport(const char* text);

#ifdef __cplusplus
}
#endif
