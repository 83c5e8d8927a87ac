// The blocks of metadata a picture carries from its file to a save, and the one rule a save
// applies to them: a block that describes the picture and stays true through a new coding
// and a resize is carried whole, every field in it that states the picture set right for the
// pixels written or dropped (WrittenPicture.h); one that belongs to the old coding or pixels
// is never carried. The table is in JpegMetadata.cpp; the blocks are carried as JPEG's
// segments hold them, whatever format they came from, and TIFF's tags are made into them and
// from them (TiffMetadata.h). Every orientation they give is made 1: the load turned the
// picture upright, so the pixels saved are upright.
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/Codecs.h"
#include "imaging/JpegMarkers.h"
#include "imaging/MetadataPace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace imaging {

// The blocks a save carries.
enum class CarriedBlock { kExif, kXmp, kXmpExtension, kIcc, kPhotoshop, kComment };

// The block a segment is, when a save carries it.
[[nodiscard]] std::optional<CarriedBlock> CarriedBlockOf(const JpegSegmentView& segment);

// The orientation a JPEG's segments give, which its load turns the picture by: the EXIF
// first directory's, else XMP's; 1 when neither gives one. XMP is read at the pace.
[[nodiscard]] int OrientationOfSegments(const std::vector<JpegSegmentView>& segments, MetadataPace& pace);

// Keeps with the bitmap the file's segments that a save carries (none: nothing kept), and
// the orientation the load turned the picture by, copied at the pace; nothing kept when it
// says no.
void KeepJpegMetadata(const FileBytes& file, BitmapHandle& bitmap, int orientation, MetadataPace& pace);

// The blocks to write with the bitmap in `format` (kFormatJpeg or kFormatTif), set right for
// its pixels, as JPEG segments in their file order, in the form the format holds them: for
// JPEG each fits a segment (XMP as its main packet and extension, Photoshop's resources in
// as many segments as they fill, a longer EXIF left out); for TIFF, XMP and Photoshop's
// resources are one block each, whole. Every pass over the blocks' bytes is made at the pace;
// kErrorCancelled when it says no.
[[nodiscard]] int MetadataToWrite(const BitmapHandle& bitmap, int format, MetadataPace& pace,
                                  std::vector<BitmapMetadata::JpegSegment>& written);

// JPEG's forms of the blocks TIFF holds whole.
//   APP2 "ICC_PROFILE\0", piece number, piece count, then the piece: the ICC profile
//   APP1 "http://ns.adobe.com/xap/1.0/\0", then the packet: XMP
//   APP13 "Photoshop 3.0\0", then the resources: Photoshop's image resources (PhotoshopResources.h)
// Each made at the pace, where one is given; where it says no, what is made is to be dropped.
// The profile as pieces; none when it needs more pieces than a count can say.
[[nodiscard]] std::vector<BitmapMetadata::JpegSegment> IccProfilePieces(const std::uint8_t* profile, std::size_t size,
                                                                        MetadataPace& pace);
// The profile the pieces among the segments make; empty unless they are one whole set.
[[nodiscard]] std::vector<std::uint8_t> IccProfileOf(const std::vector<BitmapMetadata::JpegSegment>& segments,
                                                     MetadataPace& pace);
[[nodiscard]] BitmapMetadata::JpegSegment XmpSegment(const std::uint8_t* packet, std::size_t size, MetadataPace& pace);
[[nodiscard]] BitmapMetadata::JpegSegment XmpSegment(const std::uint8_t* packet, std::size_t size);
[[nodiscard]] BitmapMetadata::JpegSegment PhotoshopSegment(const std::uint8_t* resources, std::size_t size,
                                                           MetadataPace& pace);
// Where XMP's packet or Photoshop's resources begin in the block's segment (0 for others).
[[nodiscard]] std::size_t BlockHeaderBytes(CarriedBlock block);

} // namespace imaging
