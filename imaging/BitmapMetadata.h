// What a bitmap carries from the file it was loaded from to a save: the blocks that
// describe the picture (EXIF, ICC profile, XMP, Photoshop's resources with IPTC, comments),
// held as JPEG's segments hold them whatever the file's format (JpegMetadata.h). Owned by
// the bitmap's record; kept through resizing, sharpening, turning and copying.
#pragma once

#include "imaging/ImagingApi.h"

#include <cstdint>
#include <vector>

namespace imaging {

struct BitmapMetadata {
    struct JpegSegment {
        std::uint8_t marker;
        std::vector<std::uint8_t> bytes;  // after the length field, as in the file
    };
    std::vector<JpegSegment> jpegSegments;  // in file order
    // The picture the blocks describe, as loaded: its size once upright, and whether the
    // load turned it by what its file gives.
    int loadedWidth = 0;
    int loadedHeight = 0;
    bool isTurnedOnLoad = false;
};

// Gives `target` its own copy of what `source` carries, replacing what it held;
// kErrorNoMemory when the copy cannot be made (target then carries nothing).
[[nodiscard]] int CopyMetadata(const BitmapHandle& source, BitmapHandle& target);

// Gives the bitmap, as loaded, the blocks to carry, replacing what it held (none: it carries
// nothing); `isTurned` when the load turned it upright.
void KeepMetadata(std::vector<BitmapMetadata::JpegSegment> blocks, BitmapHandle& bitmap, bool isTurned = false);

// Hands what `from` carries over to `to`, replacing what it held.
void MoveMetadata(BitmapHandle& from, BitmapHandle& to);

} // namespace imaging
