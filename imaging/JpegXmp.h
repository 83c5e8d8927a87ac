// A JPEG's XMP: its main packet, and the extension the main packet names by its digest,
// read for the orientation it gives and written back set right for the picture saved.
//   APP1 "http://ns.adobe.com/xap/1.0/\0", then the packet (at most 65,504 bytes)
//   APP1 "http://ns.adobe.com/xmp/extension/\0", the digest (32 hexadecimal digits), the
//        extension's full length and this piece's offset in it (4 bytes each, big-endian),
//        then the piece
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/JpegMarkers.h"
#include "imaging/MetadataPace.h"
#include "imaging/WrittenPicture.h"

#include <optional>
#include <vector>

namespace imaging {

[[nodiscard]] bool IsXmpSegment(const JpegSegmentView& segment);
[[nodiscard]] bool IsXmpExtensionSegment(const JpegSegmentView& segment);

// The orientation the XMP gives, 1 to 8: its main packet's, else its extension's; 0 when
// neither gives one, or the pace said no.
[[nodiscard]] int JpegXmpOrientation(const std::vector<JpegSegmentView>& segments, MetadataPace& pace);

// The segments with their XMP set right for the picture (XmpPacket.h) and in the form its
// format holds: for JPEG, a main packet that fits a segment with the extension it names,
// written anew under a new digest where anything in it changed, and a longer one (a
// TIFF's, or one that grew past its segment as it was set right) split, joined first to the
// extension it names, into a main packet and one extension; for TIFF, one packet, the extension
// joined to the main packet that names it. A packet that is not well-formed XML and names a
// field to set right is left out, as is an extension whose pieces are not a clean set, and
// one no main packet names that holds such a field: what they say would stand. A main
// packet names no extension that is not written, and the extension the last main packet
// names is written only beside a main packet that names it. Every pass over the packets is
// made at the pace; none when it says no.
[[nodiscard]] std::optional<std::vector<BitmapMetadata::JpegSegment>> WithXmpSetRight(
    const std::vector<BitmapMetadata::JpegSegment>& segments, const WrittenPicture& picture, MetadataPace& pace);

} // namespace imaging
