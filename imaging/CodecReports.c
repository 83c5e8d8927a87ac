// The one table of what each codec library's words or codes say of a picture.
#include "imaging/CodecReports.h"

#include <gif_lib.h>

#include <stddef.h>
#include <string.h>

enum CodecLibrary { kLibtiff, kLibpng, kGiflib };

struct CodecWords {
    enum CodecLibrary library;
    const char* module;  // libtiff's module; null for libpng and giflib
    const char* words;   // the start of the text; "" for any
    int code;            // giflib's error code
    enum CodecVerdict verdict;
};

// The first row that matches decides; a report no row matches is about metadata (libtiff's
// directory and tag readers, libpng's ancillary chunks and colour profiles) and is silent.
static const struct CodecWords kCodecWords[] = {
    // The fax decoders met the end of a strip's data inside its rows: libtiff leaves the
    // rest of the strip white. G4 has no end-of-line code but its end of data, which libtiff
    // meets as a line ended early, and stops the strip there.
    {kLibtiff, "Fax3Decode1D", "Premature EOF", 0, kCodecRefused},
    {kLibtiff, "Fax3Decode2D", "Premature EOF", 0, kCodecRefused},
    {kLibtiff, "Fax3DecodeRLE", "Premature EOF", 0, kCodecRefused},
    {kLibtiff, "Fax4Decode", "Premature EOF", 0, kCodecRefused},
    {kLibtiff, "Fax4Decode", "Premature EOL", 0, kCodecRefused},
    // Any other word of a decoder is damage it mended as it went: a G3 line ended early or
    // too long, a PackBits run past its row, an old-style LZW strip without its end code.
    {kLibtiff, "Fax3Decode1D", "", 0, kCodecWarned},
    {kLibtiff, "Fax3Decode2D", "", 0, kCodecWarned},
    {kLibtiff, "Fax3DecodeRLE", "", 0, kCodecWarned},
    {kLibtiff, "Fax4Decode", "", 0, kCodecWarned},
    {kLibtiff, "LZWDecode", "", 0, kCodecWarned},
    {kLibtiff, "LZWDecodeCompat", "", 0, kCodecWarned},
    {kLibtiff, "PackBitsDecode", "", 0, kCodecWarned},
    // A JPEG strip or tile whose frame is smaller than the unit it fills: libtiff would leave
    // the rest black.
    {kLibtiff, "JPEGPreDecode", "Improper JPEG strip/tile size", 0, kCodecRefused},
    // libpng names the chunk it was reading: its words about the image data come after the
    // rows (more data than the rows take, a damaged end of the zlib stream); a missing row is
    // an error.
    {kLibpng, NULL, "IDAT: ", 0, kCodecWarned},
    // giflib stops at bytes that start no record: whatever follows the loaded image there
    // is left unread. A file that ends where a record would start lacks only its trailer.
    {kGiflib, NULL, "", D_GIF_ERR_WRONG_RECORD, kCodecWarned},
    {kGiflib, NULL, "", D_GIF_ERR_READ_FAILED, kCodecSilent},
};

static enum CodecVerdict VerdictOf(enum CodecLibrary library, const char* module, const char* text, int code,
                                   enum CodecVerdict otherwise)
{
    size_t i;
    for (i = 0; i < sizeof kCodecWords / sizeof kCodecWords[0]; ++i) {
        const struct CodecWords* row = &kCodecWords[i];
        if (row->library != library || row->code != code)
            continue;
        if (row->module != NULL && (module == NULL || strcmp(row->module, module) != 0))
            continue;
        if (strncmp(text, row->words, strlen(row->words)) == 0)
            return row->verdict;
    }
    return otherwise;
}

enum CodecVerdict LibtiffWarningVerdict(const char* module, const char* text)
{
    return VerdictOf(kLibtiff, module, text, 0, kCodecSilent);
}

enum CodecVerdict LibpngWarningVerdict(const char* text)
{
    return VerdictOf(kLibpng, NULL, text, 0, kCodecSilent);
}

enum CodecVerdict GiflibErrorAfterImageVerdict(int error)
{
    return VerdictOf(kGiflib, NULL, "", error, kCodecRefused);
}
