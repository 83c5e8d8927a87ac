// What a codec library's own report says of the picture being loaded, decided in one table
// (CodecReports.c) by the words or codes the library gives through its public interface:
// libtiff's warning handler (the module that warns and its text), libpng's warning callback
// (which png_benign_error reaches too) and giflib's error codes. A report about the picture's
// data loads it with the load warning, or refuses it where the data ended before its rows;
// one about metadata only costs no pixel and stays silent. Every error of libtiff or libpng
// refuses the picture, as does every giflib error before the loaded image's last row.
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
// A giflib error met where a record should start, after the loaded image's last row.
enum CodecVerdict GiflibErrorAfterImageVerdict(int error);

#ifdef __cplusplus
}
#endif
