// EXIF's TIFF structure inside an APP1 segment, read and patched with every offset checked
// against the segment: a header giving the byte order and the first directory's offset,
// then directories of 12-byte entries (tag, type, count, then the value itself when it fits
// in 4 bytes, else its offset). Offsets count from the header's first byte.
//   header: 0 byte order "II" or "MM" (2), 2 the number 42 (2), 4 first directory (4)
//   directory: entry count (2), entries (12 each), next directory (4)
// Shared by the readers (ExifTags.cpp) and the save's patching (ExifSetRight.cpp).
#pragma once

#include "imaging/FileStructure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace imaging {

constexpr std::size_t kExifHeaderBytes = 6;  // "Exif" and two zero bytes
constexpr std::size_t kExifEntryBytes = 12;

constexpr std::uint16_t kExifTypeByte = 1;
constexpr std::uint16_t kExifTypeAscii = 2;
constexpr std::uint16_t kExifTypeShort = 3;
constexpr std::uint16_t kExifTypeLong = 4;
constexpr std::uint16_t kExifTypeRational = 5;  // two LONGs kept apart: numerator, denominator
constexpr std::uint16_t kExifTypeSignedByte = 6, kExifTypeUndefined = 7, kExifTypeSignedShort = 8,
                        kExifTypeSignedLong = 9, kExifTypeSignedRational = 10;
constexpr std::uint16_t kExifTypeFloat = 11, kExifTypeDouble = 12;
constexpr std::uint16_t kExifTagOrientation = 0x0112;
constexpr std::uint16_t kExifTagXResolution = 0x011A, kExifTagYResolution = 0x011B, kExifTagResolutionUnit = 0x0128;
// ResolutionUnit's values.
constexpr int kExifUnitNone = 1, kExifUnitInch = 2, kExifUnitCentimetre = 3;

// The bytes of one value of each type, BYTE (1) to DOUBLE (12).
constexpr std::uint64_t kExifTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// The TIFF structure after the EXIF header; none when the segment holds none.
[[nodiscard]] std::optional<ByteReader> OpenExifStructure(const std::uint8_t* segment, std::size_t size);

// Whether the entry holds one value of the type.
[[nodiscard]] bool IsSingleExifValue(const ByteReader& structure, std::size_t entry, std::uint16_t type);

// Where the entries of the directory at `at` lie. A directory whose entries, as its count
// gives them, run past the segment's end has none: past its true end lie the bytes of the
// structures after it (other directories, values, the thumbnail), which must not be read as
// entries, nor patched. exiftool does not read such a directory either.
[[nodiscard]] std::vector<std::size_t> ExifEntriesOf(const ByteReader& structure, std::uint64_t at);

// Where the next directory's offset lies after the directory at `at`; none when the
// directory cannot be read.
[[nodiscard]] std::optional<std::size_t> ExifNextLinkOf(const ByteReader& structure, std::uint64_t at);

// The offset of the directory a directory's entry `linkTag` (one LONG) links; 0 for none.
[[nodiscard]] std::uint64_t ExifLinkedDirectory(const ByteReader& structure, std::uint64_t at, std::uint16_t linkTag);

// Where the one RATIONAL of an entry lies; none when the entry holds another type or
// count, or the value lies outside the structure.
[[nodiscard]] std::optional<std::size_t> ExifRationalAt(const ByteReader& structure, std::size_t entry);

// Where an entry's values lie (in the entry or apart) and how many bytes they take; none
// for a type past DOUBLE or values outside the structure.
struct ExifValues {
    std::uint64_t at;
    std::uint64_t bytes;
};
[[nodiscard]] std::optional<ExifValues> ExifValuesOf(const ByteReader& structure, std::size_t entry);

// The fraction of 32-bit terms nearest a number that is not negative, its terms at most
// `largest`, by its continued fraction, stopped once it is as near as a float holds it
// (libtiff keeps most rationals of EXIF as floats): 0.004 is 1/250, 2.8 is 14/5, 300 is 300/1.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> ExifRationalOf(double value, double largest);

// A number as `bytes` bytes in the byte order given.
[[nodiscard]] std::vector<std::uint8_t> ExifNumberBytes(std::uint64_t value, int bytes, bool isBigEndian);

// Writes into the segment (its bytes after the length field) in the structure's byte order.
class ExifEntryWriter {
public:
    ExifEntryWriter(std::vector<std::uint8_t>& segment, bool isBigEndian) : m_segment(segment), m_isBigEndian(isBigEndian) {}

    void Put(std::size_t at, std::uint32_t value, int bytes);
    // One value held in the entry itself: a SHORT fills the first two of its four bytes.
    void PutSingle(std::size_t entry, std::uint16_t type, std::uint32_t value);
    // A pixel dimension of one SHORT or LONG keeps its type: the library's sides fit a SHORT.
    void PutDimension(const ByteReader& structure, std::size_t entry, int value);
    // One RATIONAL becomes the fraction nearest the value (ExifRationalOf), where it lies: a
    // whole number over 1.
    void PutRational(const ByteReader& structure, std::size_t entry, double value);

private:
    std::vector<std::uint8_t>& m_segment;
    bool m_isBigEndian;
};

} // namespace imaging
