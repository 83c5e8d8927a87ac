// Fixtures of the metadata tests: blocks as the common writers make them (IPTC records,
// Photoshop's resources, EXIF's values), and the tests' own readers of what a save wrote (a
// JPEG's added segments, a TIFF's tags, EXIF's directories), so that the library is not
// checked against itself.
#include "MetadataFixtures.h"

#include <windows.h>
#include <wincrypt.h>

#include <expat.h>

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace imaging_test {

using namespace imaging;

namespace {

// The APPn segments run from 0xE0 to 0xEF; AddedSegments takes that whole range and the comment
// marker.
constexpr std::uint8_t kJpegApp0 = 0xE0, kJpegApp1 = 0xE1, kJpegComment = 0xFE;

} // namespace

Bytes Text(const std::string& text, bool withTerminator)
{
    // With withTerminator, a NUL follows the text: "ab" gives 3 bytes.
    Bytes bytes(text.begin(), text.end());
    if (withTerminator)
        bytes.push_back(0);
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    // The parts are appended in the order given, with nothing between them.
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes CameraExifStructure(int orientation, std::uint32_t resolutionAt, std::uint32_t exifAt,
                          std::uint32_t thumbnailDirectoryAt, const Bytes& after)
{
    // The entries use TIFF's type codes 3 (SHORT), 5 (RATIONAL) and 4 (LONG); each resolution is
    // an 8-byte RATIONAL, so YResolution's value sits 8 bytes after XResolution's, and 0x8769
    // points to the EXIF directory at exifAt.
    return Joined({kExifHeader, ExifStructure(false,
                                              {{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)},
                                               {0x011A, 5, 1, resolutionAt},
                                               {0x011B, 5, 1, resolutionAt + 8},
                                               {0x0128, 3, 1, 2},
                                               {0x0213, 3, 1, 1},
                                               {0x8769, 4, 1, exifAt}},
                                              thumbnailDirectoryAt, after)});
}

Bytes ThumbnailDirectory(std::uint32_t at, std::uint32_t length)
{
    // Compression 6 with the JPEG's offset (0x0201) and length (0x0202): the two tags
    // DirectoriesOf and WithoutMadeThumbnail look up to find the thumbnail.
    return ExifDirectory(false, {{0x0103, 3, 1, 6}, {0x0201, 4, 1, at}, {0x0202, 4, 1, length}});
}

Bytes BigEndian(std::uint32_t value, int bytes)
{
    Bytes out(static_cast<std::size_t>(bytes));
    // Fills from the last byte back, shifting 8 bits each step: 0x1234 in 2 bytes gives 0x12 0x34,
    // and anything above the given bytes is dropped.
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    return out;
}

// IPTC's application record as exiftool writes it: each dataset 0x1C, the record (2), its
// number, a big-endian length and the value.
Bytes Dataset(int number, const Bytes& value)
{
    return Joined({{0x1C, 2, static_cast<std::uint8_t>(number)}, BigEndian(static_cast<std::uint32_t>(value.size()), 2),
                   value});
}

// The datasets of an IPTC record by number, read as exiftool lists them.
std::multimap<int, std::string> DatasetsOf(const Bytes& record)
{
    std::multimap<int, std::string> datasets;
    // The walk ends at the first byte that is not 0x1C, or when fewer than the 5 header bytes
    // remain.
    for (std::size_t at = 0; at + 5 <= record.size() && record[at] == 0x1C;) {
        const std::size_t size = std::size_t{record[at + 3]} << 8 | record[at + 4];
        // A length running past the record ends the walk; the subtraction cannot wrap, since the
        // loop keeps at + 5 within the size.
        if (record.size() - at - 5 < size)
            break;
        // A multimap keeps repeated datasets under one number, in the order they appear.
        datasets.emplace(record[at + 2], std::string(record.begin() + at + 5, record.begin() + at + 5 + size));
        at += 5 + size;
    }
    return datasets;
}

// A Photoshop image resource: "8BIM", the id, an empty name (length byte and pad), the
// data's size and the data, padded to even.
Bytes Resource(std::uint16_t id, const Bytes& data)
{
    Bytes resource = Joined({Text("8BIM"), BigEndian(id, 2), {0, 0}, BigEndian(static_cast<std::uint32_t>(data.size()), 4), data});
    // The size field keeps the data's own length; only the bytes get the pad: 3 bytes of data are
    // followed by one zero.
    if (data.size() % 2 != 0)
        resource.push_back(0);
    return resource;
}

// The test's own walk of resources with empty or short names.
std::vector<ResourceBytes> ResourcesOf(const Bytes& bytes, std::size_t from)
{
    std::vector<ResourceBytes> resources;
    std::size_t at = from;
    // 12 bytes is the smallest resource head: signature, id, an empty name's 2 bytes and the size;
    // at <= size keeps the subtraction from wrapping.
    while (at <= bytes.size() && bytes.size() - at >= 12) {
        // The name is a length byte and its text, padded to even: a length of 0 takes 2 bytes, 3
        // takes 4, 4 takes 6.
        const std::size_t nameBytes = (bytes[at + 6] + 2u) & ~1u;
        if (bytes.size() - at < 6 + nameBytes + 4)
            break;
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size = size << 8 | bytes[at + 6 + nameBytes + i];
        const std::size_t dataAt = at + 6 + nameBytes + 4;
        // A size past the bytes gives what is there, and ends the walk.
        const std::size_t end = std::min(bytes.size(), dataAt + size);
        resources.push_back({static_cast<std::uint16_t>(bytes[at + 4] << 8 | bytes[at + 5]),
                             Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(dataAt), bytes.begin() + static_cast<std::ptrdiff_t>(end))});
        // Steps past the data and its pad to even, as Resource writes it.
        at = dataAt + size + size % 2;
    }
    return resources;
}

// An ASCII value as a TIFF structure keeps it apart: the text, its terminator, a pad to even.
Bytes AsciiValue(const std::string& text)
{
    Bytes value = Text(text, true);
    // "abc" with its NUL is already 4 bytes; "ab" gets a second zero to make 4.
    if (value.size() % 2 != 0)
        value.push_back(0);
    return value;
}

// A RATIONAL's value as a TIFF structure keeps it apart: numerator, denominator.
Bytes RationalValue(std::uint32_t numerator, std::uint32_t denominator)
{
    Bytes value(8);
    PutNumber(value, 0, numerator, 4, false);
    PutNumber(value, 4, denominator, 4, false);
    return value;
}

std::uint32_t ValueArea::Add(const Bytes& value)
{
    // The value's offset is the area's own position plus what it holds: an area at 100 holding 6
    // bytes returns 106 for the next value.
    const auto where = static_cast<std::uint32_t>(at + bytes.size());
    bytes = Joined({bytes, value});
    // Keeping the area even starts every following value on an even offset.
    if (bytes.size() % 2 != 0)
        bytes.push_back(0);
    return where;
}

// The segments of a saved JPEG that a writer adds besides its coding (APPn, COM), but the
// JFIF segment, which must be there once, the writer's own.
std::vector<JpegSegmentBytes> AddedSegments(const Bytes& file)
{
    std::vector<JpegSegmentBytes> added;
    int jfifCount = 0;
    for (const JpegSegmentBytes& s : SegmentsOfJpeg(file)) {
        // The JFIF segment is known by "JFIF" and its NUL at the start of its bytes; other APP0
        // segments count as added.
        if (s.marker == kJpegApp0 && s.bytes.size() >= 5 && std::memcmp(s.bytes.data(), "JFIF", 5) == 0)
            ++jfifCount;
        else if ((s.marker >= kJpegApp0 && s.marker <= 0xEF) || s.marker == kJpegComment)
            added.push_back(s);
    }
    // The list is still returned when no JFIF segment or more than one was found, after the
    // failure is recorded.
    EXPECT_EQ(1, jfifCount);
    return added;
}

std::string Describe(const std::vector<JpegSegmentBytes>& segments)
{
    std::string text;
    for (const JpegSegmentBytes& s : segments)
        text += "marker " + std::to_string(s.marker) + ", " + std::to_string(s.bytes.size()) + " bytes\n";
    return text;
}

// A tag's bytes in a saved TIFF's first directory; nullopt when the tag is missing.
std::optional<Bytes> TagOf(const std::string& path, ttag_t tag)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(nullptr, tiff);
    if (tiff == nullptr)
        return std::nullopt;
    std::uint32_t count = 0;
    void* data = nullptr;
    std::optional<Bytes> bytes;
    if (TIFFGetField(tiff, tag, &count, &data) == 1)
        bytes = Bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + count);
    TIFFClose(tiff);
    return bytes;
}

std::optional<std::string> TextTagOf(const std::string& path, ttag_t tag)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(nullptr, tiff);
    if (tiff == nullptr)
        return std::nullopt;
    const char* text = nullptr;
    std::optional<std::string> found;
    // The text is copied into found before the TIFF is closed.
    if (TIFFGetField(tiff, tag, &text) == 1 && text != nullptr)
        found = text;
    TIFFClose(tiff);
    return found;
}

bool HasTag(const std::string& path, ttag_t tag)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(nullptr, tiff);
    std::uint64_t offset = 0;
    // Only whether TIFFGetField succeeds is kept; the value read into offset is dropped, and an
    // unopened file gives false.
    const bool has = tiff != nullptr && TIFFGetField(tiff, tag, &offset) == 1;
    if (tiff != nullptr)
        TIFFClose(tiff);
    return has;
}

const char* ExtensionOf(int format)
{
    switch (format) {
    case kFormatJpeg: return ".jpg";
    case kFormatTif: return ".tif";
    case kFormatGif: return ".gif";
    case kFormatBmp: return ".bmp";
    // Any format not listed gets the PCX extension.
    default: return ".pcx";
    }
}

std::uint32_t LittleEndianAt(const Bytes& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    // Builds from the last byte down: 0x34 0x12 with size 2 gives 0x1234; callers check that the
    // bytes are there.
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// The test's own reading of the little-endian directory at `at` of a TIFF structure.
Tags TagsAt(const Bytes& tiff, std::uint32_t at)
{
    // BYTE to DOUBLE, and IFD (13), each value's bytes.
    constexpr std::size_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    Tags tags;
    // An offset of 0 names no directory, so it and an offset past the bytes give no tags.
    if (at == 0 || std::size_t{at} + 2 > tiff.size())
        return tags;
    const std::uint32_t count = LittleEndianAt(tiff, at, 2);
    // Each entry is 12 bytes after the 2-byte count; the walk stops at the first entry that would
    // run past the end.
    for (std::uint32_t i = 0; i < count && std::size_t{at} + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
        const std::size_t entry = at + 2 + 12 * i;
        const auto type = static_cast<int>(LittleEndianAt(tiff, entry + 2, 2));
        const std::uint32_t values = LittleEndianAt(tiff, entry + 4, 4);
        if (type < 1 || type > 13)
            continue;
        const std::size_t bytes = values * kSizes[type];
        // Values of 4 bytes or less sit in the entry itself: one SHORT is read at entry + 8, while
        // three SHORTs (6 bytes) are read at the offset stored there.
        const std::size_t valueAt = bytes <= 4 ? entry + 8 : LittleEndianAt(tiff, entry + 8, 4);
        // Entries of unknown type, and values lying past the bytes, are skipped rather than read.
        if (valueAt + bytes > tiff.size())
            continue;
        TagValue value{type, {}, {}};
        // ASCII text ends at its first NUL, or after all its bytes when it has none.
        if (type == 2)
            value.text = std::string(reinterpret_cast<const char*>(tiff.data() + valueAt),
                                     strnlen(reinterpret_cast<const char*>(tiff.data() + valueAt), bytes));
        for (std::uint32_t j = 0; j < values && type != 2; ++j) {
            const std::size_t at = valueAt + j * kSizes[type];
            if (type == 5 || type == 10)
                value.numbers.push_back(static_cast<double>(LittleEndianAt(tiff, at, 4)) / LittleEndianAt(tiff, at + 4, 4));
            else
                value.numbers.push_back(LittleEndianAt(tiff, at, static_cast<int>(kSizes[type])));
        }
        // A tag that appears twice keeps its later entry.
        tags[static_cast<int>(LittleEndianAt(tiff, entry, 2))] = value;
    }
    return tags;
}

ExifDirectories DirectoriesOf(const Bytes& tiff)
{
    ExifDirectories directories;
    // Only the little-endian "II" order is read; a big-endian structure records a failure and
    // gives no directories.
    if (tiff.size() < 8 || tiff[0] != 'I' || tiff[1] != 'I') {
        ADD_FAILURE() << "not a little-endian TIFF structure";
        return directories;
    }
    const std::uint32_t firstAt = LittleEndianAt(tiff, 4, 4);
    directories.first = TagsAt(tiff, firstAt);
    // A link is followed only when its tag holds exactly one number, read as the linked
    // directory's offset.
    const auto linked = [&](const Tags& from, int tag) {
        const auto link = from.find(tag);
        return link != from.end() && link->second.numbers.size() == 1
                   ? TagsAt(tiff, static_cast<std::uint32_t>(link->second.numbers[0]))
                   : Tags{};
    };
    directories.exif = linked(directories.first, 0x8769);
    directories.gps = linked(directories.first, 0x8825);
    // The interoperability directory is linked from the EXIF directory, not from the first.
    directories.interop = linked(directories.exif, 0xA005);
    // The link to the next directory follows the first directory's entries; a link of 0 means
    // there is none.
    const std::size_t nextAt = firstAt + 2 + 12 * std::size_t{LittleEndianAt(tiff, firstAt, 2)};
    directories.hasNext = nextAt + 4 <= tiff.size() && LittleEndianAt(tiff, nextAt, 4) != 0;
    if (directories.hasNext) {
        directories.thumbnail = TagsAt(tiff, LittleEndianAt(tiff, nextAt, 4));
        const auto jpegAt = directories.thumbnail.find(0x0201), length = directories.thumbnail.find(0x0202);
        // The thumbnail's bytes are copied only when both its offset and its length are single
        // numbers that fit in the structure.
        if (jpegAt != directories.thumbnail.end() && length != directories.thumbnail.end()
            && jpegAt->second.numbers.size() == 1 && length->second.numbers.size() == 1
            && jpegAt->second.numbers[0] + length->second.numbers[0] <= tiff.size())
            directories.thumbnailJpeg.assign(tiff.begin() + static_cast<std::ptrdiff_t>(jpegAt->second.numbers[0]),
                                             tiff.begin() + static_cast<std::ptrdiff_t>(jpegAt->second.numbers[0]
                                                                                        + length->second.numbers[0]));
    }
    return directories;
}

int LoadJpegBytes(const ScratchFolder& folder, const Bytes& jpeg, TestBitmap& bitmap)
{
    // Each call writes the same file in the folder, replacing the one before, and returns the
    // loader's result as it stands.
    const std::string path = folder.Path("held.jpg");
    WriteBytes(path, jpeg);
    return L_LoadBitmap(path.c_str(), &bitmap.handle, 0, imaging::kColorOrderBgr, nullptr, nullptr);
}

MadeThumbnail WithoutMadeThumbnail(const Bytes& segment)
{
    // The segment must hold the EXIF header and an 8-byte TIFF header; otherwise it comes back
    // whole, with no thumbnail.
    if (segment.size() < kExifHeader.size() + 8)
        return {segment, {}};
    const Bytes tiff(segment.begin() + static_cast<std::ptrdiff_t>(kExifHeader.size()), segment.end());
    const std::uint32_t firstAt = LittleEndianAt(tiff, 4, 4);
    if (std::size_t{firstAt} + 2 > tiff.size())
        return {segment, {}};
    const std::size_t linkAt = firstAt + 2 + 12 * std::size_t{LittleEndianAt(tiff, firstAt, 2)};
    // With no second directory, there is no thumbnail to split off.
    if (linkAt + 4 > tiff.size() || LittleEndianAt(tiff, linkAt, 4) == 0)
        return {segment, {}};
    const std::uint32_t thumbnailAt = LittleEndianAt(tiff, linkAt, 4);
    const Tags thumbnail = TagsAt(tiff, thumbnailAt);
    const auto jpegAt = thumbnail.find(0x0201), length = thumbnail.find(0x0202);
    // A thumbnail is split off only when its JPEG ends exactly at the structure's end, so that
    // cutting at the thumbnail directory drops only that directory and the JPEG.
    if (jpegAt == thumbnail.end() || length == thumbnail.end() || jpegAt->second.numbers.size() != 1
        || length->second.numbers.size() != 1 || jpegAt->second.numbers[0] + length->second.numbers[0] != tiff.size())
        return {segment, {}};
    // exif keeps the segment up to the thumbnail directory; the second part runs from the JPEG's
    // offset to the end.
    MadeThumbnail made{Bytes(segment.begin(), segment.begin() + static_cast<std::ptrdiff_t>(kExifHeader.size() + thumbnailAt)),
                       Bytes(tiff.begin() + static_cast<std::ptrdiff_t>(jpegAt->second.numbers[0]), tiff.end())};
    // linkAt counts from the TIFF structure, so the header's size is added; zeroing the link
    // leaves the kept structure naming no next directory.
    std::fill_n(made.exif.begin() + static_cast<std::ptrdiff_t>(kExifHeader.size() + linkAt), 4, std::uint8_t{0});
    return made;
}

void ExpectTags(const Tags& tags, const std::vector<ExpectedTag>& expected)
{
    for (const ExpectedTag& e : expected) {
        SCOPED_TRACE(e.name);
        const auto found = tags.find(e.tag);
        // An ASSERT returns from ExpectTags, so a missing tag stops the checks of the tags listed
        // after it.
        ASSERT_NE(tags.end(), found);
        EXPECT_EQ(e.text, found->second.text);
        ASSERT_EQ(e.numbers.size(), found->second.numbers.size());
        for (std::size_t i = 0; i < e.numbers.size(); ++i)
            EXPECT_NEAR(e.numbers[i], found->second.numbers[i], e.numbers[i] * 1e-6);
    }
}

// A saved file's: its EXIF segment's structure in a JPEG, the file itself in a TIFF.
ExifDirectories SavedDirectoriesOf(const std::string& path, int format)
{
    const Bytes file = ReadBytes(path);
    // A TIFF is its own structure; for a JPEG, the first APP1 segment starting with the EXIF
    // header is read.
    if (format == kFormatTif)
        return DirectoriesOf(file);
    for (const JpegSegmentBytes& s : SegmentsOfJpeg(file)) {
        if (s.marker == kJpegApp1 && s.bytes.size() > kExifHeader.size()
            && std::equal(kExifHeader.begin(), kExifHeader.end(), s.bytes.begin()))
            return DirectoriesOf(Bytes(s.bytes.begin() + static_cast<std::ptrdiff_t>(kExifHeader.size()), s.bytes.end()));
    }
    ADD_FAILURE() << "no EXIF segment";
    return {};
}

std::string Md5Of(const Bytes& bytes)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    BYTE digest[16] = {};
    DWORD size = sizeof digest;
    // A verify context needs no key container, which is enough for hashing.
    EXPECT_TRUE(CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
    EXPECT_TRUE(CryptCreateHash(provider, CALG_MD5, 0, 0, &hash));
    EXPECT_TRUE(CryptHashData(hash, bytes.data(), static_cast<DWORD>(bytes.size()), 0));
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0));
    CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    std::string hex;
    // Upper-case hexadecimal, 32 digits, so it can be compared as text with the digest a main XMP
    // packet names.
    for (const BYTE b : digest) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

void SetRgbPictureFields(TIFF* tiff, int width, int height)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // As many rows per strip as the picture has rows make the whole picture one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
}

void WriteGradientRows(TIFF* tiff, int width, int height)
{
    Bytes row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast wraps at 256: x = 60 gives red 300, stored as 44.
            row[3 * x] = static_cast<std::uint8_t>(x * 5);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 7);
            row[3 * x + 2] = 90;
        }
        // The ASSERT stops the writing at the first row libtiff refuses.
        ASSERT_EQ(1, TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0));
    }
}

namespace {

// The digest a main packet names: the 32 hexadecimal digits after xmpNote:HasExtendedXMP,
// as an attribute's value or an element's text.
std::string DigestNamedBy(const std::string& main)
{
    const std::size_t name = main.find("HasExtendedXMP");
    if (name == std::string::npos)
        return {};
    // The first quote or '>' after the name starts the value, so ="..." , ='...' and >...< are all
    // read; a text ending sooner gives fewer than 32 characters.
    const std::size_t at = main.find_first_of("'\">", name);
    return at == std::string::npos ? std::string() : main.substr(at + 1, 32);
}

} // namespace

JpegXmp JpegXmpOf(const Bytes& file)
{
    // The lengths count the signature's NUL, so a segment matches only when the NUL follows the
    // namespace; these are 28 and 34 characters plus one.
    static const std::string kMain("http://ns.adobe.com/xap/1.0/\0", 29);
    static const std::string kExtension("http://ns.adobe.com/xmp/extension/\0", 35);
    JpegXmp xmp;
    std::map<std::uint32_t, std::string> pieces;
    std::uint32_t length = 0;
    std::vector<std::pair<std::string, JpegSegmentBytes>> extensions;
    for (const JpegSegmentBytes& s : SegmentsOfJpeg(file)) {
        const std::string text(s.bytes.begin(), s.bytes.end());
        if (s.marker != kJpegApp1)
            continue;
        if (text.compare(0, kMain.size(), kMain) == 0) {
            ++xmp.mainSegments;
            // With several main packets, each is counted and the last one read is kept.
            xmp.main = text.substr(kMain.size());
            // A segment's 2-byte length counts itself, so a segment carries at most 65533 bytes
            // after it.
            if (s.bytes.size() > 65533)
                xmp.problem = "a main packet longer than a segment";
        } else if (text.compare(0, kExtension.size(), kExtension) == 0 && text.size() >= kExtension.size() + 40) {
            // Extensions are kept aside until all segments are read, because the main packet
            // naming their digest may come after them.
            extensions.push_back({text.substr(kExtension.size(), 32), s});
        }
    }
    const std::string digest = DigestNamedBy(xmp.main);
    for (const auto& [pieceDigest, s] : extensions) {
        if (pieceDigest != digest)
            continue;
        const auto numberAt = [&](std::size_t at) {
            return std::uint32_t{s.bytes[at]} << 24 | std::uint32_t{s.bytes[at + 1]} << 16 | std::uint32_t{s.bytes[at + 2]} << 8
                   | s.bytes[at + 3];
        };
        // The full length is taken from the last matching segment.
        length = numberAt(67);
        const std::uint32_t offset = numberAt(71);
        // Keying pieces by offset joins them in offset order, whatever the segments' order; a
        // repeated offset keeps the later piece.
        pieces[offset] = std::string(s.bytes.begin() + 75, s.bytes.end());
    }
    for (const auto& [offset, piece] : pieces) {
        // A piece that does not start where the text so far ends shows a gap or an overlap.
        if (offset != xmp.extension.size())
            xmp.problem = "an extension with a piece missing";
        xmp.extension += piece;
    }
    // Checked only when the main packet names a digest: the joined text must have the stated
    // length and hash to that digest.
    if (!digest.empty() && (xmp.extension.size() != length || Md5Of(Bytes(xmp.extension.begin(), xmp.extension.end())) != digest))
        xmp.problem = "an extension its main packet's digest does not name";
    return xmp;
}

bool IsWellFormedXml(const std::string& text)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    // The whole text is handed over in one final call, and the namespace-aware parser must accept
    // it all.
    const bool isParsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return isParsed;
}

} // namespace imaging_test
