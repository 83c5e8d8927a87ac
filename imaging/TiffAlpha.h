// A TIFF's alpha: the first extra sample the file states to be associated or unassociated
// alpha, wherever it stands among the extra samples, and whether a pixel's is below its
// maximum. The samples are looked at as libtiff's conversion to RGBA hands each band of
// them to its put method (the conversion's documented place for a caller's own work),
// before that method stores the band: no pixel is read a second time. The conversion
// itself takes the first extra sample for alpha, whatever the file states, and reads only
// that plane of a file in planes: where the stated alpha is another plane, its strip or
// tile is read here for each band put.
// The put method is watched for one more thing: libtiff 4.5's put methods for grey and
// palette samples step past the columns of an edge tile that lie beyond the picture by a
// count of pixels taken as bytes, so the rows of such a band are put one at a time.
#pragma once

#include <tiffio.h>

#include <type_traits>
#include <vector>

namespace imaging {

// Where the first extra sample the directory libtiff has read states to be alpha,
// premultiplied or not, stands among its extra samples; -1 where none is. Samples of
// unspecified meaning are no alpha, whatever the conversion to RGBA makes of them.
[[nodiscard]] int TiffStatedAlphaExtra(TIFF* tiff);
[[nodiscard]] inline bool IsTiffAlphaStated(TIFF* tiff) { return TiffStatedAlphaExtra(tiff) >= 0; }

// libtiff's conversion to RGBA with its put method watched. libtiff calls the put method
// with the image's address, and this record begins with the image.
struct WatchedRgbaImage {
    TIFFRGBAImage image;
    tileContigRoutine putContig;
    tileSeparateRoutine putSeparate;
    bool isPutByRow;         // contiguous samples of 8 or 16 bits, not in blocks of rows
    int alphaSample;         // the alpha's place among a pixel's samples, or its plane; -1: none watched
    bool isAlphaPlaneRead;   // in planes, the alpha is not the plane libtiff reads: it is read here
    std::vector<unsigned char> alphaPlane;  // a strip or tile of that plane
    bool isTransparentSeen;  // a pixel's alpha below its maximum has come
};
static_assert(std::is_standard_layout_v<WatchedRgbaImage>, "the put methods find the record from its image");

// After TIFFRGBAImageBegin, with the rows asked for in the order stored: the put method is
// watched, and where the file states its alpha, every band put from now on has its alpha
// looked at first (8 and 16 bits, the depths the conversion takes alpha at).
void WatchTiffPut(WatchedRgbaImage& watched);

} // namespace imaging
