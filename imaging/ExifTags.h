// The TIFF structure inside an EXIF segment (ExifStructure.h), read for what a load and a
// save need of it, and built from fields. A byte order that is neither "II" nor "MM", an
// offset past the segment's end or a directory claiming more entries than the segment
// holds makes the reader see fewer tags (or none), never refuse the file or read outside
// it; a directory whose entries would run past the segment is not read at all. Only the
// first directory, the directories linked from it (EXIF's, GPS's, Interoperability's from
// EXIF's) and the thumbnail's after it are read, so no chain of directories can loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace imaging {

// Whether the segment's bytes after its length field begin with EXIF's header: "Exif" and
// two zero bytes.
[[nodiscard]] bool HasExifHeader(const std::uint8_t* segment, std::size_t size);

// The Orientation tag of an EXIF segment's first directory (1 to 8), given the segment's
// bytes after its length field; 0 when the segment gives none: the tag is missing,
// malformed or out of range.
[[nodiscard]] int ExifOrientation(const std::uint8_t* segment, std::size_t size);

// A resolution in pixels per inch, across and down.
struct ExifResolution {
    double x;
    double y;
};

// The resolution an EXIF segment's first directory gives, given the segment's bytes after
// its length field: XResolution and YResolution (one RATIONAL each) in ResolutionUnit's
// unit, inches (2, also when the tag is missing) or centimetres (3). None when either is
// missing or malformed, a denominator is 0, or the unit is none (1) or unknown.
[[nodiscard]] std::optional<ExifResolution> ExifResolutionOf(const std::uint8_t* segment, std::size_t size);

// The text tags EXIF's first directory shares with a TIFF's own, which describe the
// picture: ImageDescription, Make, Model, Software, DateTime, Artist, Copyright.
constexpr std::uint16_t kSharedTextTags[] = {270, 271, 272, 305, 306, 315, 33432};
// The tags Windows writes into the first directory of either format: the rating (as stars
// and as a percentage), and the title, comment, author, keywords and subject as UCS-2 text
// held as BYTEs.
constexpr std::uint16_t kWindowsTags[] = {0x4746, 0x4749, 0x9C9B, 0x9C9C, 0x9C9D, 0x9C9E, 0x9C9F};
// Whether a tag of the first directory is carried between the formats: one of those two sets.
[[nodiscard]] bool IsCarriedFirstTag(std::uint16_t tag);

// The tags that link EXIF's own directory and the GPS directory from the first directory,
// and the Interoperability directory from EXIF's.
constexpr std::uint16_t kExifDirectoryTag = 0x8769;
constexpr std::uint16_t kGpsDirectoryTag = 0x8825;
constexpr std::uint16_t kInteropDirectoryTag = 0xA005;

enum class ExifDirectoryId { kFirst, kExif, kGps, kInterop };

// An entry of a directory as its values read: ASCII as its text, every other type as its
// numbers, one for each value (a RATIONAL's numerator over its denominator).
struct ExifField {
    std::uint16_t tag;
    std::uint16_t type;  // TIFF's type code
    std::string text;
    std::vector<double> numbers;
};

// The entries of a directory, given the segment's bytes after its length field, in the
// directory's order; of the first directory those carried between the formats
// (IsCarriedFirstTag). An entry of another type than BYTE to DOUBLE, or whose values lie
// outside, is left out.
[[nodiscard]] std::vector<ExifField> ExifFieldsOf(const std::uint8_t* segment, std::size_t size,
                                                  ExifDirectoryId directory);

// An EXIF segment (its bytes after the length field) whose first directory holds `first`
// and links an EXIF, a GPS and (from EXIF's) an Interoperability directory holding the
// fields given for each (none when empty); little-endian, entries in rising tag order, each
// value too long for its entry kept apart on an even offset.
[[nodiscard]] std::vector<std::uint8_t> ExifOf(const std::vector<ExifField>& first, const std::vector<ExifField>& exif,
                                               const std::vector<ExifField>& gps, const std::vector<ExifField>& interop);

} // namespace imaging
