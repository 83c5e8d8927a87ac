// The one table of what each codec library's warnings say of a picture.
#include "imaging/CodecReports.h"

#include <stddef.h>
#include <string.h>

enum CodecLibrary { kLibtiff, kLibpng };

struct CodecWords {
    enum CodecLibrary library;
    const char* module;  // libtiff's module; null for libpng
    const char* words;   // the start of the text; "" for any
    enum CodecVerdict verdict;
};

// The first row that matches decides; a report no row matches is about metadata (libtiff's
// directory and tag readers, libpng's ancillary chunks and colour profiles) and is silent.
static const struct CodecWords kCodecWords[] = {
    // The fax decoders met the end of a strip's data inside its rows: libtiff leaves the
    // rest of the strip white. G4 has no end-of-line code but its end of data, which libtiff
    // meets as a line ended early, and stops the strip there.
    {kLibtiff, "Fax3Decode1D", "Premature EOF", kCodecRefused},
    {kLibtiff, "Fax3Decode2D", "Premature EOF", kCodecRefused},
    {kLibtiff, "Fax3DecodeRLE", "Premature EOF", kCodecRefused},
    {kLibtiff, "Fax4Decode", "Premature EOF", kCodecRefused},
    {kLibtiff, "Fax4Decode", "Premature EOL", kCodecRefused},
    // Any other word of a decoder is damage it mended as it went: a G3 line ended early or
    // too long, a PackBits run past its row, an old-style LZW strip without its end code.
    {kLibtiff, "Fax3Decode1D", "", kCodecWarned},
    {kLibtiff, "Fax3Decode2D", "", kCodecWarned},
    {kLibtiff, "Fax3DecodeRLE", "", kCodecWarned},
    {kLibtiff, "Fax4Decode", "", kCodecWarned},
    {kLibtiff, "LZWDecode", "", kCodecWarned},
    {kLibtiff, "LZWDecodeCompat", "", kCodecWarned},
    {kLibtiff, "PackBitsDecode", "", kCodecWarned},
    // A JPEG strip or tile whose frame is smaller than the unit it fills: libtiff would leave
    // the rest black.
    {kLibtiff, "JPEGPreDecode", "Improper JPEG strip/tile size", kCodecRefused},
    // libpng names the chunk it was reading: its words about the image data come after the
    // rows (more data than the rows take, a damaged end of the zlib stream); a missing row is
    // an error.
    {kLibpng, NULL, "IDAT: ", kCodecWarned},
    // A later frame's data of an animated PNG, which libpng passes over unread but for its
    // CRC: damage after the picture shown.
    {kLibpng, NULL, "fdAT: ", kCodecWarned},
};

static enum CodecVerdict VerdictOf(enum CodecLibrary library, const char* module, const char* text)
{
    size_t i;
    for (i = 0; i < sizeof kCodecWords / sizeof kCodecWords[0]; ++i) {
        const struct CodecWords* row = &kCodecWords[i];
        if (row->library != library)
            continue;
        if (row->module != NULL && (module == NULL || strcmp(row->module, module) != 0))
            continue;
        if (strncmp(text, row->words, strlen(row->words)) == 0)
            return row->verdict;
    }
    return kCodecSilent;
}

enum CodecVerdict LibtiffWarningVerdict(const char* module, const char* text)
{
    return VerdictOf(kLibtiff, module, text);
}

enum CodecVerdict LibpngWarningVerdict(const char* text)
{
    return VerdictOf(kLibpng, NULL, text);
}
