// A TIFF's alpha: the first extra sample, where the file states it is associated or
// unassociated alpha (the sample libtiff's conversion to RGBA takes for alpha), and whether
// a pixel's is below its maximum. The samples are looked at as libtiff hands each band
// of them to its put method (the conversion's documented place for a caller's own
// work), before that method stores the band: no pixel is read a second time.
#pragma once

#include <tiffio.h>

#include <type_traits>

namespace imaging {

// Whether the directory libtiff has read states that its first extra sample is alpha,
// premultiplied or not. Samples of unspecified meaning are no alpha, whatever the
// conversion to RGBA makes of them.
[[nodiscard]] bool IsTiffAlphaStated(TIFF* tiff);

// libtiff's conversion to RGBA with its put method watched. libtiff calls the put method
// with the image's address, and this record begins with the image.
struct WatchedRgbaImage {
    TIFFRGBAImage image;
    tileContigRoutine putContig;
    tileSeparateRoutine putSeparate;
    int alphaSample;         // where a pixel's alpha lies among its contiguous samples
    bool isTransparentSeen;  // a pixel's alpha below its maximum has come
};
static_assert(std::is_standard_layout_v<WatchedRgbaImage>, "the put methods find the record from its image");

// After TIFFRGBAImageBegin: where the file states its alpha, every band put from now on
// has its alpha looked at first (8 and 16 bits, the depths the conversion takes alpha at).
void WatchTiffAlpha(WatchedRgbaImage& watched);

} // namespace imaging
