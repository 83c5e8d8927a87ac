// What a bitmap carries from the file it was loaded from to a save: the blocks that
// describe the picture (EXIF, ICC profile, XMP, Photoshop's resources with IPTC, comments),
// held as JPEG's segments hold them whatever the file's format (JpegMetadata.h). Owned by
// the bitmap's record; kept through resizing, sharpening, turning and copying.
#pragma once

#include "imaging/ImagingApi.h"
#include "imaging/MetadataPace.h"

#include <cstdint>
#include <vector>

namespace imaging {

struct BitmapMetadata {
    struct JpegSegment {
        std::uint8_t marker;
        std::vector<std::uint8_t> bytes;  // after the length field, as in the file
    };
    std::vector<JpegSegment> jpegSegments;  // in file order
    // The picture the blocks describe, as its file stores it, and the orientation its load
    // turned it upright by (Orientation.h; 1 for none): a save's change is counted from it.
    int storedWidth = 0;
    int storedHeight = 0;
    int orientation = 1;
};

// Gives `target` its own copy of what `source` carries, replacing what it held, copied at the
// pace; kErrorNoMemory when the copy cannot be made, kErrorCancelled when the pace says no
// (target then carries nothing).
[[nodiscard]] int CopyMetadata(const BitmapHandle& source, BitmapHandle& target, MetadataPace& pace);

// Gives the bitmap, as loaded and turned upright by `orientation`, the blocks to carry,
// replacing what it held (none: it carries nothing).
void KeepMetadata(std::vector<BitmapMetadata::JpegSegment> blocks, BitmapHandle& bitmap, int orientation = 1);

// Hands what `from` carries over to `to`, replacing what it held.
void MoveMetadata(BitmapHandle& from, BitmapHandle& to);

} // namespace imaging
