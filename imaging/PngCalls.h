// libpng's calls, made from C: libpng ends a failed call with a longjmp to a return
// point, so each function here sets its own, and that jump never crosses a C++ frame.
// Every function answers a PngStatus; after a failure only the Destroy call is left.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum PngStatus { kPngOk = 0, kPngCorrupt, kPngNoMemory, kPngCancelled };

// Rows as decoded: 8-bit grey, palette indices (one byte each), or blue, green, red.
enum PngOutput { kPngOutputGrey, kPngOutputIndices, kPngOutputBgr };

struct PngHeader {
    unsigned width;
    unsigned height;
    int bitDepth;
    int colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int samplesPerPixel;
    int isInterlaced;  // Adam7: seven passes over the picture
    int hasPixelsPerMetre;
    unsigned xPixelsPerMetre;
    unsigned yPixelsPerMetre;
    int paletteSize;
    // Red, green, blue; black past the palette's size, as libpng draws an index past it.
    unsigned char palette[256][3];
    int hasTransparencyChunk;  // tRNS: a transparent grey or colour, or the palette's alpha
    unsigned char paletteAlpha[256];  // each palette entry's, 255 where tRNS gives none
};

typedef struct PngReader PngReader;

// Reads from `size` bytes, which must outlive the reader; null when out of memory.
PngReader* PngReaderCreate(const unsigned char* data, size_t size);
// Told after every kPngReadBytesBetweenReports that libpng reads, whatever it reads them for
// (chunks before and after the image data too); answers 0 to cancel, and the call under way
// answers kPngCancelled.
enum { kPngReadBytesBetweenReports = 1 << 20 };
typedef int (*PngHeard)(void* context);
void PngReaderSetHeard(PngReader* reader, PngHeard heard, void* context);
void PngReaderDestroy(PngReader* reader);
int PngReadHeader(PngReader* reader, struct PngHeader* header);
// Sets the rows' form up; `passes` is 7 for an interlaced file, whose every pass goes over all rows.
int PngStartDecoding(PngReader* reader, enum PngOutput output, int* passes);
int PngReadRows(PngReader* reader, unsigned char** rows, int count);
// Reads the rest of the file to its end chunk, so that damage after the last row is seen too,
// and the metadata chunks after the image data with it.
// What fails after the last row (the file cut or damaged there, image data going on for
// kilobytes past the end of the rows' stream) is left unread, the rows being whole.
int PngFinishDecoding(PngReader* reader);
// The chunks of metadata libpng has read: those before the image data once the header is
// read, all of them once decoding is finished. Each points into libpng's own copy, which
// lasts until the reader is destroyed or reads on; null and 0 where the file has none.
struct PngMetadataChunks {
    const unsigned char* profile;  // iCCP, inflated: an ICC profile
    size_t profileBytes;
    const unsigned char* exif;  // eXIf: EXIF's TIFF structure
    size_t exifBytes;
    const char* xmp;  // the text keyed "XML:com.adobe.xmp" (iTXt, as XMP puts it)
    size_t xmpBytes;
    // ImageMagick's raw profiles, as their text: "Raw profile type exif" (or "APP1", as
    // older writers name EXIF's) and "Raw profile type xmp".
    const char* rawExif;
    size_t rawExifBytes;
    const char* rawXmp;
    size_t rawXmpBytes;
};
void PngReadMetadataChunks(const PngReader* reader, struct PngMetadataChunks* chunks);
// Whether libpng warned of the image data (more of it than the rows take, a damaged end of
// its stream).
int PngHasDataWarning(const PngReader* reader);
// Whether a failure after the last row left the rest of the file unread.
int PngIsRestUnread(const PngReader* reader);
// Whether a pixel decoded as colour or grey had an alpha, its own or its tRNS chunk's, below
// its maximum. Rows decoded as palette indices are the caller's to judge (paletteAlpha).
int PngHasTransparentPixel(const PngReader* reader);

#ifdef __cplusplus
}
#endif
