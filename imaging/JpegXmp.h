// A JPEG's XMP: its main packet, and the extension the main packet names by its digest,
// read for the orientation it gives and written back saying the picture is upright.
//   APP1 "http://ns.adobe.com/xap/1.0/\0", then the packet
//   APP1 "http://ns.adobe.com/xmp/extension/\0", the digest (32 hexadecimal digits), the
//        extension's full length and this piece's offset in it (4 bytes each, big-endian),
//        then the piece
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/JpegMarkers.h"

#include <vector>

namespace imaging {

[[nodiscard]] bool IsXmpSegment(const JpegSegmentView& segment);
[[nodiscard]] bool IsXmpExtensionSegment(const JpegSegmentView& segment);

// The orientation the XMP gives, 1 to 8: its main packet's, else its extension's; 0 when
// neither gives one.
[[nodiscard]] int JpegXmpOrientation(const std::vector<JpegSegmentView>& segments);

// The segments with every orientation their XMP gives made 1. The extension the main packet
// names, when it gives one, is written anew under its new digest, which the main packet then
// names (unless the name sits inside an element written anew). A packet that is not
// well-formed XML and may give an orientation is left out, as is an extension whose digest
// cannot be made, one whose pieces are not a clean set, and any other that gives one: their
// orientation would be left standing.
[[nodiscard]] std::vector<BitmapMetadata::JpegSegment> WithXmpUpright(
    const std::vector<BitmapMetadata::JpegSegment>& segments);

} // namespace imaging
