// The TIFF structure inside an EXIF segment, read and patched with every offset checked
// against the segment. A byte order that is neither "II" nor "MM", an offset past the
// segment's end or a directory claiming more entries than the segment holds makes the
// reader see fewer tags (or none), never refuse the file or read outside it; a directory
// whose entries would run past the segment is not read at all. Only the first directory,
// the EXIF and GPS directories it points to and the thumbnail's after it are read, so no
// chain of directories can loop.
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

// Patches an EXIF segment for a picture now stored upright at width x height with the
// resolution given in pixels per inch: every Orientation becomes 1, and the pixel dimension
// and resolution tags, where the segment has them, the new values (the resolution unit,
// where it is there, inches). A picture that was turned on load (`isTurned`) loses the link
// to its thumbnail, which shows it as it was stored, as does one whose thumbnail gives an
// orientation of its own. The tags that say how the old pixels were coded are dropped from
// the first and the EXIF directory (kOldCodingTags): the writer codes the pixels anew. Every
// other byte stays as it was; a segment that cannot be read is left whole.
void MarkExifUpright(std::vector<std::uint8_t>& segment, int width, int height, int xPpi, int yPpi, bool isTurned);

// The text tags EXIF's first directory shares with a TIFF's own, which describe the
// picture: ImageDescription, Make, Model, Software, DateTime, Artist, Copyright.
constexpr std::uint16_t kSharedTextTags[] = {270, 271, 272, 305, 306, 315, 33432};

struct ExifText {
    std::uint16_t tag;
    std::string text;  // up to its first terminator
};

// The shared text tags an EXIF segment's first directory gives as ASCII, given the
// segment's bytes after its length field, in the directory's order.
[[nodiscard]] std::vector<ExifText> ExifTextsOf(const std::uint8_t* segment, std::size_t size);

// The tags that say how the old pixels were coded, and nothing of the picture: in the first
// directory the image structure (BitsPerSample, Compression, PhotometricInterpretation,
// strips, SamplesPerPixel, PlanarConfiguration, the offset and length of a JPEG stream,
// YCbCr's coefficients, subsampling and positioning, ReferenceBlackWhite); in the EXIF
// directory ComponentsConfiguration and CompressedBitsPerPixel. The thumbnail's directory
// keeps its own: they describe the thumbnail, which moves whole.
constexpr std::uint16_t kOldCodingTags[] = {258, 259, 262, 273, 277, 278, 279, 284, 513, 514,
                                            529, 530, 531, 532, 0x9101, 0x9102};

// The tags of the first directory that link EXIF's own directory and the GPS directory.
constexpr std::uint16_t kExifDirectoryTag = 0x8769;
constexpr std::uint16_t kGpsDirectoryTag = 0x8825;

// An entry of a directory as its values read: ASCII as its text, every other type as its
// numbers, one for each value (a RATIONAL's numerator over its denominator).
struct ExifField {
    std::uint16_t tag;
    std::uint16_t type;  // TIFF's type code
    std::string text;
    std::vector<double> numbers;
};

// The entries of the directory the first directory links by `linkTag` (kExifDirectoryTag or
// kGpsDirectoryTag), given the segment's bytes after its length field, in the directory's
// order; an entry of another type than BYTE to DOUBLE, or whose values lie outside, is left out.
[[nodiscard]] std::vector<ExifField> ExifSubDirectoryOf(const std::uint8_t* segment, std::size_t size,
                                                        std::uint16_t linkTag);

// An EXIF segment (its bytes after the length field) whose first directory holds the texts
// and links an EXIF and a GPS directory holding the fields given for each (none when empty);
// little-endian, entries in rising tag order, each value kept apart on an even offset.
[[nodiscard]] std::vector<std::uint8_t> ExifOf(const std::vector<ExifText>& texts, const std::vector<ExifField>& exif,
                                               const std::vector<ExifField>& gps);

} // namespace imaging
