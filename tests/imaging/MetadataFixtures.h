// Fixtures of the metadata tests: blocks as the common writers make them, and the tests' own
// readers of the metadata a save wrote.
#pragma once

#include "ImageFixtures.h"

#include <tiffio.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace imaging_test {

Bytes Text(const std::string& text, bool withTerminator = false);
Bytes Joined(std::initializer_list<Bytes> parts);

// A camera's EXIF, header included: the first directory as cameras write it (the
// orientation, the resolution pair kept at `resolutionAt`, inches, co-sited chroma and the
// EXIF directory at `exifAt`) linking the thumbnail's directory at `thumbnailDirectoryAt`,
// then `after`, which starts at kCameraExifAfterAt.
Bytes CameraExifStructure(int orientation, std::uint32_t resolutionAt, std::uint32_t exifAt,
                          std::uint32_t thumbnailDirectoryAt, const Bytes& after);
constexpr std::uint32_t kCameraExifAfterAt = ExifAfterDirectoryAt(6);

// The thumbnail's directory: a JPEG of `length` bytes at `at`.
Bytes ThumbnailDirectory(std::uint32_t at, std::uint32_t length);

Bytes BigEndian(std::uint32_t value, int bytes);

// IPTC's application record as exiftool writes it: each dataset 0x1C, the record (2), its
// number, a big-endian length and the value.
constexpr int kRecordVersion = 0, kKeywords = 25, kByLine = 80, kCopyright = 116, kCaption = 120;
Bytes Dataset(int number, const Bytes& value);
// The datasets of an IPTC record by number, read as exiftool lists them.
std::multimap<int, std::string> DatasetsOf(const Bytes& record);

// A Photoshop image resource: "8BIM", the id, an empty name (length byte and pad), the
// data's size and the data, padded to even.
Bytes Resource(std::uint16_t id, const Bytes& data);
struct ResourceBytes {
    std::uint16_t id;
    Bytes data;
    bool operator==(const ResourceBytes& other) const { return id == other.id && data == other.data; }
};
// The test's own walk of resources with empty or short names.
std::vector<ResourceBytes> ResourcesOf(const Bytes& bytes, std::size_t from = 0);

// Values as a little-endian TIFF structure keeps them apart: an ASCII text with its
// terminator and a pad to even; a RATIONAL's numerator and denominator.
Bytes AsciiValue(const std::string& text);
Bytes RationalValue(std::uint32_t numerator, std::uint32_t denominator);
constexpr std::uint32_t DirectoryBytes(std::size_t entryCount) { return static_cast<std::uint32_t>(2 + 12 * entryCount + 4); }

// Values kept apart after the directories, each on an even offset.
struct ValueArea {
    std::uint32_t at;
    Bytes bytes;
    std::uint32_t Add(const Bytes& value);
};

// The segments of a saved JPEG that a writer adds besides its coding (APPn, COM), but the
// JFIF segment, which must be there once, the writer's own.
std::vector<JpegSegmentBytes> AddedSegments(const Bytes& file);
std::string Describe(const std::vector<JpegSegmentBytes>& segments);

// A tag's bytes in a saved TIFF's first directory; nullopt when the tag is missing.
std::optional<Bytes> TagOf(const std::string& path, ttag_t tag);
std::optional<std::string> TextTagOf(const std::string& path, ttag_t tag);
bool HasTag(const std::string& path, ttag_t tag);

const char* ExtensionOf(int format);

// A directory entry as a reader lists it: ASCII as its text, any other type as its numbers
// (a RATIONAL's numerator over its denominator).
struct TagValue {
    int type = 0;
    std::string text;
    std::vector<double> numbers;
};
using Tags = std::map<int, TagValue>;

std::uint32_t LittleEndianAt(const Bytes& bytes, std::size_t at, int size);
// The test's own reading of the little-endian directory at `at` of a TIFF structure.
Tags TagsAt(const Bytes& tiff, std::uint32_t at);

// The first directory of a TIFF structure, the EXIF and GPS directories it links, the
// Interoperability directory EXIF's links, and whether it links a next directory (EXIF's
// thumbnail): its tags, and the JPEG they place.
struct ExifDirectories {
    Tags first, exif, gps, interop;
    bool hasNext = false;
    Tags thumbnail;
    Bytes thumbnailJpeg;
};
ExifDirectories DirectoriesOf(const Bytes& tiff);
// A saved file's: its EXIF segment's structure in a JPEG, the file itself in a TIFF.
ExifDirectories SavedDirectoriesOf(const std::string& path, int format);

// A saved EXIF segment (its bytes after the length field, little-endian) with the thumbnail
// a save made and linked after the structure taken out: the segment up to that thumbnail's
// directory, the link to it made 0, and the thumbnail's JPEG. Where the first directory links
// no thumbnail whose JPEG ends the segment, the segment as it is and no JPEG.
struct MadeThumbnail {
    Bytes exif;
    Bytes jpeg;
};
MadeThumbnail WithoutMadeThumbnail(const Bytes& segment);
// Loads a JPEG held in memory (a thumbnail) through a file of its own in the folder.
int LoadJpegBytes(const ScratchFolder& folder, const Bytes& jpeg, TestBitmap& bitmap);

// Whether the text is well-formed XML, as expat reads it.
bool IsWellFormedXml(const std::string& text);

// The MD5 digest of the bytes in 32 capital hexadecimal digits, as XMP names its extension.
std::string Md5Of(const Bytes& bytes);

// The picture's fields of an 8-bit RGB TIFF of width x height in one strip, and its rows: a
// gradient.
void SetRgbPictureFields(TIFF* tiff, int width, int height);
void WriteGradientRows(TIFF* tiff, int width, int height);

// A JPEG's XMP as readers put it together: the main packet and the extension it names, its
// pieces joined by their offsets; `problem` says what a reader would not read.
struct JpegXmp {
    std::string main;
    std::string extension;
    std::size_t mainSegments = 0;
    std::string problem;
};
JpegXmp JpegXmpOf(const Bytes& file);

struct ExpectedTag {
    const char* name;
    int tag;
    std::string text;
    std::vector<double> numbers;
};
void ExpectTags(const Tags& tags, const std::vector<ExpectedTag>& expected);

} // namespace imaging_test
