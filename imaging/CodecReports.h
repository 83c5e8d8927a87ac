// What a codec library's own warning says of the picture being loaded, decided in one table
// (CodecReports.c) by the words the library gives through its public interface: libtiff's
// warning handler (the module that warns and its text) and libpng's warning callback (which
// png_benign_error reaches too). A warning about the picture's data loads it with the load
// warning, or refuses it where the data ended before its rows; one about metadata only costs
// no pixel and stays silent. The libraries' errors are judged by where they come: one before
// the picture's last row refuses it, one after loads it with the load warning (libtiff's
// about a tag it dropped from the directory it read costs nothing, TiffStream.h).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum CodecVerdict { kCodecSilent = 0, kCodecWarned, kCodecRefused };

// A libtiff warning, given by `module` (may be null) in `text`. The warnings libjpeg gives
// inside libtiff (modules "JPEGLib" and "LibJpeg") are libjpeg's, judged by its own rule.
enum CodecVerdict LibtiffWarningVerdict(const char* module, const char* text);
// A warning libpng handed to the warning callback.
enum CodecVerdict LibpngWarningVerdict(const char* text);

#ifdef __cplusplus
}
#endif
