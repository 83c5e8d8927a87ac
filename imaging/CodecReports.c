// The one table of what each codec library's warnings say of a picture's data.
#include "imaging/CodecReports.h"

#include <stddef.h>
#include <string.h>

enum CodecLibrary { kLibtiff, kLibpng };

struct CodecWords {
    enum CodecLibrary library;
    const char* module;  // libtiff's module; null for libpng
    const char* words;   // the start of the text; "" for any
    enum CodecReport report;
};

// The first row that matches tells; words no row matches are about metadata (libtiff's
// directory and tag readers, libpng's ancillary chunks and colour profiles) and cost no pixel.
static const struct CodecWords kCodecWords[] = {
    // The fax decoders met the end of a strip's data inside its rows: libtiff leaves the
    // rest of the strip white. G4 has no end-of-line code but its end of data, which libtiff
    // meets as a line ended early, and stops the strip there.
    {kLibtiff, "Fax3Decode1D", "Premature EOF", kReportRowsLost},
    {kLibtiff, "Fax3Decode2D", "Premature EOF", kReportRowsLost},
    {kLibtiff, "Fax3DecodeRLE", "Premature EOF", kReportRowsLost},
    {kLibtiff, "Fax4Decode", "Premature EOF", kReportRowsLost},
    {kLibtiff, "Fax4Decode", "Premature EOL", kReportRowsLost},
    // Any other word of a decoder is damage it mended as it went: a G3 line ended early or
    // too long, a PackBits run past its row, an old-style LZW strip without its end code.
    {kLibtiff, "Fax3Decode1D", "", kReportDamage},
    {kLibtiff, "Fax3Decode2D", "", kReportDamage},
    {kLibtiff, "Fax3DecodeRLE", "", kReportDamage},
    {kLibtiff, "Fax4Decode", "", kReportDamage},
    {kLibtiff, "LZWDecode", "", kReportDamage},
    {kLibtiff, "LZWDecodeCompat", "", kReportDamage},
    {kLibtiff, "PackBitsDecode", "", kReportDamage},
    // A JPEG strip or tile whose frame is smaller than the unit it fills: libtiff would leave
    // the rest black.
    {kLibtiff, "JPEGPreDecode", "Improper JPEG strip/tile size", kReportRowsLost},
    // libpng names the chunk it was reading: its words about the image data come after the
    // rows (more data than the rows take, a damaged end of the zlib stream); a missing row is
    // an error.
    {kLibpng, NULL, "IDAT: ", kReportDamage},
    // A later frame's data of an animated PNG, which libpng passes over unread but for its
    // CRC: damage after the picture shown.
    {kLibpng, NULL, "fdAT: ", kReportDamage},
};

static enum CodecReport ReportOf(enum CodecLibrary library, const char* module, const char* text)
{
    size_t i;
    for (i = 0; i < sizeof kCodecWords / sizeof kCodecWords[0]; ++i) {
        const struct CodecWords* row = &kCodecWords[i];
        if (row->library != library)
            continue;
        if (row->module != NULL && (module == NULL || strcmp(row->module, module) != 0))
            continue;
        if (strncmp(text, row->words, strlen(row->words)) == 0)
            return row->report;
    }
    return kReportNothing;
}

// Fields that say how a picture's stored bits become its samples, as libtiff names them: a
// directory reader that cannot read one drops it ("...; tag ignored") and the rows are read
// without it, in other colours (a palette picture without its colour map is read as grey,
// an LZW one without its predictor as the differences it stores) or another layout. libtiff
// refuses the directory itself for the others its rows need (size, strips, compression).
static const char* const kLibtiffRowFields[] = {
    "\"BitsPerSample\"",    "\"SamplesPerPixel\"",     "\"PhotometricInterpretation\"", "\"ColorMap\"",
    "\"ExtraSamples\"",     "\"SampleFormat\"",        "\"YCbCrSubsampling\"",          "\"PlanarConfiguration\"",
    "\"Predictor\"",        "\"FillOrder\"",           "\"Group3Options\"",             "\"Group4Options\"",
};

static int IsRowFieldDropped(const char* text)
{
    size_t i;
    if (strstr(text, "tag ignored") == NULL)
        return 0;
    for (i = 0; i < sizeof kLibtiffRowFields / sizeof kLibtiffRowFields[0]; ++i) {
        if (strstr(text, kLibtiffRowFields[i]) != NULL)
            return 1;
    }
    return 0;
}

enum CodecReport LibtiffWarningReport(const char* module, const char* text)
{
    return IsRowFieldDropped(text) ? kReportRowsLost : ReportOf(kLibtiff, module, text);
}

enum CodecReport LibpngWarningReport(const char* text)
{
    return ReportOf(kLibpng, NULL, text);
}
