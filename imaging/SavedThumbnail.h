// The thumbnail a save gives a block whose own no longer shows the picture (turned, or of
// other proportions): the picture written averaged down (SavedThumbnail.cpp says over which
// rows) to the size cameras write, about 160 pixels on its longer side, coded as a baseline
// JPEG. Made once, on the first asking,
// so that a save whose blocks keep their thumbnails (or have none) costs nothing more.
#pragma once

#include "imaging/ImagingApi.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace imaging {

// The longer side of a thumbnail made anew, in pixels, and the resolution it states, as
// cameras make EXIF's.
constexpr int kThumbnailLongSidePx = 160;
constexpr int kThumbnailPpi = 72;

// Its longer side kThumbnailLongSidePx (the picture's own, where shorter), the other the
// picture's share of it, rounded, at least 1.
struct ThumbnailJpeg {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;  // a whole JPEG file, start to end marker
};

class SavedThumbnail {
public:
    // Keeps a reference to the bitmap, which must outlive it.
    explicit SavedThumbnail(const BitmapHandle& bitmap) : m_bitmap(bitmap) {}

    // The thumbnail of the bitmap; null where it cannot be made (memory, the coder's error).
    const ThumbnailJpeg* Get();

private:
    const BitmapHandle& m_bitmap;
    bool m_isAsked = false;
    std::optional<ThumbnailJpeg> m_made;
};

} // namespace imaging
