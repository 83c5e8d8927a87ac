// What a save keeps of the blocks that describe a picture, over a table the test generates:
// each block as the common writers place it (EXIF, ICC profile, XMP, IPTC in Photoshop's
// resources and TIFF's tag, comments) and each that belongs to the old coding or pixels
// (MPF's index, Adobe's segment, Photoshop's thumbnails, the stale resolution and pixel
// size), from a JPEG and from TIFFs made with libtiff, saved over the original and saved as
// each format after a resize. The saved file's segments or tags are read back: a block the
// format holds is there byte for byte (or set right), the rest is not; GIF, BMP and PCX hold
// none and come out as they do from a picture that carries nothing.
#include "ImageFixtures.h"

#include "imaging/BitmapMetadata.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <map>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace metadata_table_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr std::uint8_t kApp0 = 0xE0, kApp1 = 0xE1, kApp2 = 0xE2, kApp13 = 0xED, kApp14 = 0xEE, kComment = 0xFE;
constexpr int kStoredWidth = 48, kStoredHeight = 32;
// The saved picture: resized, and given a resolution of its own.
constexpr int kSavedWidth = 64, kSavedHeight = 40, kSavedPpi = 240;

Bytes Text(const std::string& text, bool withTerminator = false)
{
    Bytes bytes(text.begin(), text.end());
    if (withTerminator)
        bytes.push_back(0);
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes BigEndian(std::uint32_t value, int bytes)
{
    Bytes out(static_cast<std::size_t>(bytes));
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    return out;
}

// IPTC's application record as exiftool writes it: each dataset 0x1C, the record (2), its
// number, a big-endian length and the value.
constexpr int kRecordVersion = 0, kKeywords = 25, kByLine = 80, kCopyright = 116, kCaption = 120;
Bytes Dataset(int number, const Bytes& value)
{
    return Joined({{0x1C, 2, static_cast<std::uint8_t>(number)}, BigEndian(static_cast<std::uint32_t>(value.size()), 2),
                   value});
}
// Of odd length, so that its resource is padded.
const Bytes kIptc = Joined({Dataset(kRecordVersion, {0, 4}), Dataset(kCaption, Text("Boats at dawn, the pier")),
                            Dataset(kCopyright, Text("(c) Harbour Photo")), Dataset(kByLine, Text("A. Pilot")),
                            Dataset(kKeywords, Text("harbour")), Dataset(kKeywords, Text("boats")),
                            Dataset(kKeywords, Text("dawn"))});

// The datasets of an IPTC record by number, read as exiftool lists them.
std::multimap<int, std::string> DatasetsOf(const Bytes& record)
{
    std::multimap<int, std::string> datasets;
    for (std::size_t at = 0; at + 5 <= record.size() && record[at] == 0x1C;) {
        const std::size_t size = std::size_t{record[at + 3]} << 8 | record[at + 4];
        if (record.size() - at - 5 < size)
            break;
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
    if (data.size() % 2 != 0)
        resource.push_back(0);
    return resource;
}

struct ResourceBytes {
    std::uint16_t id;
    Bytes data;
    bool operator==(const ResourceBytes& other) const { return id == other.id && data == other.data; }
};

// The test's own walk of resources with empty or short names.
std::vector<ResourceBytes> ResourcesOf(const Bytes& bytes, std::size_t from = 0)
{
    std::vector<ResourceBytes> resources;
    std::size_t at = from;
    while (bytes.size() - at >= 12) {
        const std::size_t nameBytes = (bytes[at + 6] + 2u) & ~1u;
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size = size << 8 | bytes[at + 6 + nameBytes + i];
        const std::size_t dataAt = at + 6 + nameBytes + 4;
        resources.push_back({static_cast<std::uint16_t>(bytes[at + 4] << 8 | bytes[at + 5]),
                             Bytes(bytes.begin() + dataAt, bytes.begin() + dataAt + size)});
        at = dataAt + size + size % 2;
    }
    return resources;
}

// Photoshop's resolution: pixels per inch in 16.16 across and down, each with its display units.
Bytes ResolutionInfo(std::uint32_t ppi)
{
    return Joined({BigEndian(ppi << 16, 4), {0, 1}, {0, 1}, BigEndian(ppi << 16, 4), {0, 1}, {0, 1}});
}

constexpr std::uint16_t kResolution = 0x03ED, kIptcResource = 0x0404, kIptcDigest = 0x0425,
                        kThumbnail = 0x040C, kOldThumbnail = 0x0409, kJpegQuality = 0x0406;
const Bytes kDigest = Text("0123456789abcdef");
const Bytes kSmallJpeg{0xFF, 0xD8, 0xFF, 0xD9};

// Resources as Photoshop leaves them in a JPEG or TIFF: the resolution, IPTC and its
// digest beside what belongs to the old pixels and coding.
const Bytes kResources = Joined({Resource(kResolution, ResolutionInfo(72)), Resource(kJpegQuality, {0, 10, 0, 1}),
                                 Resource(kIptcResource, kIptc), Resource(kThumbnail, Joined({Bytes(28, 1), kSmallJpeg})),
                                 Resource(kOldThumbnail, Joined({Bytes(28, 2), kSmallJpeg})),
                                 Resource(kIptcDigest, kDigest)});
// What a save keeps of them: what describes the picture, its resolution the one written.
const std::vector<ResourceBytes> kKeptResources = {
    {kResolution, ResolutionInfo(kSavedPpi)}, {kIptcResource, kIptc}, {kIptcDigest, kDigest}};

// An ASCII value as a TIFF structure keeps it apart: the text, its terminator, a pad to even.
Bytes AsciiValue(const std::string& text)
{
    Bytes value = Text(text, true);
    if (value.size() % 2 != 0)
        value.push_back(0);
    return value;
}

const std::string kArtist = "A. Pilot", kCopyrightNotice = "(c) Harbour Photo", kDescription = "Boats at dawn";

// EXIF as cameras write it: the first directory gives the artist and copyright and links
// the EXIF directory (the pixel size) and the thumbnail's directory (where the small JPEG
// lies in the segment).
Bytes CameraExif(std::uint32_t widthPx, std::uint32_t heightPx)
{
    const std::uint32_t exifDirectoryAt = ExifAfterDirectoryAt(3);
    const std::uint32_t thumbnailDirectoryAt = exifDirectoryAt + 2 + 2 * 12 + 4;
    const std::uint32_t thumbnailAt = thumbnailDirectoryAt + 2 + 2 * 12 + 4;
    const std::uint32_t artistAt = thumbnailAt + static_cast<std::uint32_t>(kSmallJpeg.size());
    const std::uint32_t copyrightAt = artistAt + static_cast<std::uint32_t>(AsciiValue(kArtist).size());
    const Bytes after = Joined({ExifDirectory(false, {{0xA002, 3, 1, widthPx}, {0xA003, 3, 1, heightPx}}),
                                ExifDirectory(false, {{0x0201, 4, 1, thumbnailAt}, {0x0202, 4, 1, 4}}), kSmallJpeg,
                                AsciiValue(kArtist), AsciiValue(kCopyrightNotice)});
    const auto count = [](const std::string& text) { return static_cast<std::uint32_t>(text.size() + 1); };
    return Joined({kExifHeader, ExifStructure(false,
                                              {{315, 2, count(kArtist), artistAt},
                                               {33432, 2, count(kCopyrightNotice), copyrightAt},
                                               {0x8769, 4, 1, exifDirectoryAt}},
                                              thumbnailDirectoryAt, after)});
}

// EXIF made from a TIFF's text tags: a first directory holding them alone, each value after
// it on an even offset.
Bytes TextsExif()
{
    const std::uint32_t descriptionAt = ExifAfterDirectoryAt(3);
    const std::uint32_t artistAt = descriptionAt + static_cast<std::uint32_t>(AsciiValue(kDescription).size());
    const std::uint32_t copyrightAt = artistAt + static_cast<std::uint32_t>(AsciiValue(kArtist).size());
    const auto count = [](const std::string& text) { return static_cast<std::uint32_t>(text.size() + 1); };
    return Joined({kExifHeader, ExifStructure(false,
                                              {{270, 2, count(kDescription), descriptionAt},
                                               {315, 2, count(kArtist), artistAt},
                                               {33432, 2, count(kCopyrightNotice), copyrightAt}},
                                              0, Joined({AsciiValue(kDescription), AsciiValue(kArtist),
                                                         AsciiValue(kCopyrightNotice)}))});
}

Bytes IccProfile()
{
    Bytes profile(300);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::memcpy(profile.data() + 16, "RGB ", 4);
    return profile;
}
const Bytes kXmpPacket = Text("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                              "22-rdf-syntax-ns#'><rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'"
                              " dc:format='image/jpeg'/></rdf:RDF></x:xmpmeta>");

// The blocks of the table, as a JPEG holds them; a TIFF's text tags as EXIF's first directory.
enum class Block { kExif, kTexts, kIcc, kXmp, kIptc, kComment, kMpf, kAdobe };
JpegSegmentBytes SegmentOf(Block block, bool isSaved)
{
    switch (block) {
    case Block::kExif:
        return {kApp1, isSaved ? CameraExif(kSavedWidth, kSavedHeight) : CameraExif(kStoredWidth, kStoredHeight)};
    case Block::kTexts: return {kApp1, TextsExif()};
    case Block::kIcc: return {kApp2, Joined({Text("ICC_PROFILE", true), {1, 1}, IccProfile()})};
    case Block::kXmp: return {kApp1, Joined({Text("http://ns.adobe.com/xap/1.0/", true), kXmpPacket})};
    case Block::kIptc: {
        Bytes resources;
        for (const ResourceBytes& kept : kKeptResources)
            resources = Joined({resources, Resource(kept.id, kept.data)});
        return {kApp13, Joined({Text("Photoshop 3.0", true), isSaved ? resources : kResources})};
    }
    case Block::kComment: return {kComment, Text("Taken on the pier")};
    // An index of two images, the second after this one's end: offsets into the old file.
    case Block::kMpf:
        return {kApp2, Joined({Text("MPF", true), ExifStructure(false, {{0xB000, 7, 4, 0x30303130}, {0xB001, 4, 1, 2}})})};
    // Adobe's segment saying the samples are RGB, not YCbCr: true only of the old coding.
    case Block::kAdobe: return {kApp14, Joined({Text("Adobe"), {0, 100, 0, 0, 0, 0, 0}})};
    }
    return {};
}

constexpr Block kJpegBlocks[] = {Block::kExif, Block::kIcc,   Block::kXmp,  Block::kIptc,
                                 Block::kComment, Block::kMpf, Block::kAdobe};

// What a saved format holds of a block, whatever the file gave.
bool IsHeldBy(Block block, int format)
{
    switch (block) {
    case Block::kExif:
    case Block::kComment: return format == kFormatJpeg;
    case Block::kTexts:
    case Block::kIcc:
    case Block::kXmp:
    case Block::kIptc: return format == kFormatJpeg || format == kFormatTif;
    case Block::kMpf:
    case Block::kAdobe: return false;  // true of the old coding only
    }
    return false;
}

void MakeStored(TestBitmap& stored)
{
    MakeBitmap(stored, kStoredWidth, kStoredHeight, 24,
               [](int x, int y) { return (x / 8 + y / 8) % 2 ? Colour{200, 60, 30} : Colour{20, 90, 220}; });
}

void WriteJpeg(const std::string& path, const std::vector<Block>& blocks)
{
    TestBitmap stored;
    MakeStored(stored);
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &stored.handle, kFormatJpeg, 0, 2, nullptr));
    std::vector<JpegSegmentBytes> segments;
    for (const Block block : blocks)
        segments.push_back(SegmentOf(block, false));
    WriteBytes(path, WithSegmentsAfterStart(ReadBytes(path), segments));
}

// How a TIFF holds IPTC: Photoshop's resources and the IPTC tag, as Photoshop writes them,
// or the IPTC tag alone, as some editors do.
enum class TiffIptc { kNone, kPhotoshopAndTag, kTagAlone };

// An 8-bit RGB TIFF through libtiff with the text tags, ICC profile, XMP packet (when
// given), IPTC tags and orientation asked for.
void WriteTiff(const std::string& path, bool hasTexts, bool hasIcc, const Bytes& xmp, TiffIptc iptc, int orientation = 1)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kStoredWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kStoredHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kStoredHeight);
    const Bytes icc = IccProfile();
    if (hasIcc)
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
    if (hasTexts) {
        TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, kDescription.c_str());
        TIFFSetField(tiff, TIFFTAG_ARTIST, kArtist.c_str());
        TIFFSetField(tiff, TIFFTAG_COPYRIGHT, kCopyrightNotice.c_str());
    }
    if (!xmp.empty())
        TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(xmp.size()), xmp.data());
    if (orientation != 1)
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    if (iptc == TiffIptc::kPhotoshopAndTag)
        TIFFSetField(tiff, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(kResources.size()), kResources.data());
    if (iptc != TiffIptc::kNone)
        TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<std::uint32_t>(kIptc.size()), kIptc.data());
    Bytes row(kStoredWidth * 3);
    for (int y = 0; y < kStoredHeight; ++y) {
        for (int x = 0; x < kStoredWidth; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 5);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 7);
            row[3 * x + 2] = 90;
        }
        ASSERT_EQ(1, TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0));
    }
    TIFFClose(tiff);
}

// The segments of a saved JPEG that a writer adds besides its coding (APPn, COM), but the
// JFIF segment, which must be there once, the writer's own.
std::vector<JpegSegmentBytes> AddedSegments(const Bytes& file)
{
    std::vector<JpegSegmentBytes> added;
    int jfifCount = 0;
    for (const JpegSegmentBytes& s : SegmentsOfJpeg(file)) {
        if (s.marker == kApp0 && s.bytes.size() >= 5 && std::memcmp(s.bytes.data(), "JFIF", 5) == 0)
            ++jfifCount;
        else if ((s.marker >= kApp0 && s.marker <= 0xEF) || s.marker == kComment)
            added.push_back(s);
    }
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
    const bool has = tiff != nullptr && TIFFGetField(tiff, tag, &offset) == 1;
    if (tiff != nullptr)
        TIFFClose(tiff);
    return has;
}

// The IPTC content a reader lists, checked dataset by dataset.
void ExpectIptcContent(const Bytes& record)
{
    const std::multimap<int, std::string> datasets = DatasetsOf(record);
    const auto valuesOf = [&](int number) {
        std::vector<std::string> values;
        for (auto [at, end] = datasets.equal_range(number); at != end; ++at)
            values.push_back(at->second);
        return values;
    };
    EXPECT_EQ(std::vector<std::string>{"Boats at dawn, the pier"}, valuesOf(kCaption));
    EXPECT_EQ(std::vector<std::string>{"(c) Harbour Photo"}, valuesOf(kCopyright));
    EXPECT_EQ(std::vector<std::string>{"A. Pilot"}, valuesOf(kByLine));
    EXPECT_EQ((std::vector<std::string>{"harbour", "boats", "dawn"}), valuesOf(kKeywords));
}

// A loaded file's source in the table.
struct Source {
    const char* name;
    int format;
    std::vector<Block> blocks;  // what the file holds
    std::function<void(const std::string&)> write;
    // Resources the saved Photoshop block holds: all kept ones, or IPTC alone when the
    // file had it in TIFF's IPTC tag alone.
    bool isIptcTagAlone = false;
};

struct Target {
    const char* name;
    int format;  // 0: the source's, over the original
};

constexpr Target kTargets[] = {{"Save over the original", 0}, {"Save As JPEG", kFormatJpeg},
                               {"Save As TIFF", kFormatTif},  {"Save As GIF", kFormatGif},
                               {"Save As BMP", kFormatBmp},   {"Save As PCX", kFormatPcx}};

const char* ExtensionOf(int format)
{
    switch (format) {
    case kFormatJpeg: return ".jpg";
    case kFormatTif: return ".tif";
    case kFormatGif: return ".gif";
    case kFormatBmp: return ".bmp";
    default: return ".pcx";
    }
}

// The segment a saved JPEG holds for a block from the source.
JpegSegmentBytes SavedSegmentOf(Block block, const Source& source)
{
    if (block == Block::kIptc && source.isIptcTagAlone)
        return {kApp13, Joined({Text("Photoshop 3.0", true), Resource(kIptcResource, kIptc)})};
    return SegmentOf(block, true);
}

void ExpectSavedJpeg(const std::string& path, const Source& source)
{
    std::vector<JpegSegmentBytes> expected;
    for (const Block block : source.blocks) {
        if (IsHeldBy(block, kFormatJpeg))
            expected.push_back(SavedSegmentOf(block, source));
    }
    const std::vector<JpegSegmentBytes> added = AddedSegments(ReadBytes(path));
    EXPECT_EQ(expected, added) << Describe(added);
    for (const JpegSegmentBytes& s : added) {
        if (s.marker != kApp13)
            continue;
        const std::vector<ResourceBytes> resources = ResourcesOf(s.bytes, sizeof "Photoshop 3.0");
        const auto iptc = std::find_if(resources.begin(), resources.end(),
                                       [](const ResourceBytes& r) { return r.id == kIptcResource; });
        ASSERT_NE(resources.end(), iptc);
        ExpectIptcContent(iptc->data);
    }
}

void ExpectSavedTiff(const std::string& path, const Source& source)
{
    const auto holds = [&](Block block) {
        return std::find(source.blocks.begin(), source.blocks.end(), block) != source.blocks.end();
    };
    EXPECT_EQ(holds(Block::kIcc) ? std::optional<Bytes>(IccProfile()) : std::nullopt, TagOf(path, TIFFTAG_ICCPROFILE));
    EXPECT_EQ(holds(Block::kXmp) ? std::optional<Bytes>(kXmpPacket) : std::nullopt, TagOf(path, TIFFTAG_XMLPACKET));
    const std::optional<Bytes> resources = TagOf(path, TIFFTAG_PHOTOSHOP);
    const std::optional<Bytes> iptc = TagOf(path, TIFFTAG_RICHTIFFIPTC);
    if (!holds(Block::kIptc)) {
        EXPECT_FALSE(resources.has_value());
        EXPECT_FALSE(iptc.has_value());
    } else {
        ASSERT_TRUE(resources.has_value());
        ASSERT_TRUE(iptc.has_value());
        const std::vector<ResourceBytes> expected =
            source.isIptcTagAlone ? std::vector<ResourceBytes>{{kIptcResource, kIptc}} : kKeptResources;
        EXPECT_EQ(expected, ResourcesOf(*resources));
        EXPECT_EQ(kIptc, *iptc);
        ExpectIptcContent(*iptc);
    }
    // The texts EXIF's first directory shares with TIFF's own tags.
    std::map<ttag_t, std::string> texts;
    if (holds(Block::kExif))
        texts = {{TIFFTAG_ARTIST, kArtist}, {TIFFTAG_COPYRIGHT, kCopyrightNotice}};
    if (holds(Block::kTexts))
        texts = {{TIFFTAG_IMAGEDESCRIPTION, kDescription}, {TIFFTAG_ARTIST, kArtist}, {TIFFTAG_COPYRIGHT, kCopyrightNotice}};
    for (const ttag_t tag : {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_SOFTWARE, TIFFTAG_DATETIME,
                             TIFFTAG_ARTIST, TIFFTAG_COPYRIGHT}) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        const auto wanted = texts.find(tag);
        EXPECT_EQ(wanted != texts.end() ? std::optional<std::string>(wanted->second) : std::nullopt, TextTagOf(path, tag));
    }
    // The rest of EXIF is a directory of its own, which a save does not make.
    EXPECT_FALSE(HasTag(path, TIFFTAG_EXIFIFD));
}

// The bytes a save of the bitmap writes when it carries nothing.
Bytes SavedWithoutMetadata(const BitmapHandle& bitmap, const std::string& path, int format)
{
    TestBitmap bare;
    EXPECT_EQ(kSuccess, L_CopyBitmap(&bare.handle, const_cast<BitmapHandle*>(&bitmap)));
    KeepMetadata({}, bare.handle);
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bare.handle, format, 0, 2, nullptr));
    return ReadBytes(path);
}

std::vector<Source> Sources()
{
    const std::vector<Block> jpegBlocks(std::begin(kJpegBlocks), std::end(kJpegBlocks));
    const std::vector<Block> tiffBlocks = {Block::kTexts, Block::kIcc, Block::kXmp, Block::kIptc};
    return {
        {"JPEG with every block", kFormatJpeg, jpegBlocks, [=](const std::string& path) { WriteJpeg(path, jpegBlocks); }},
        {"TIFF with Photoshop's resources and the IPTC tag", kFormatTif, tiffBlocks,
         [](const std::string& path) { WriteTiff(path, true, true, kXmpPacket, TiffIptc::kPhotoshopAndTag); }},
        {"TIFF with the IPTC tag alone", kFormatTif, {Block::kIptc},
         [](const std::string& path) { WriteTiff(path, false, false, {}, TiffIptc::kTagAlone); }, true},
    };
}

TEST(MetadataTable, EveryBlockTheSavedFormatHoldsIsKeptOrSetRightAndNoOtherIsWritten)
{
    ScratchFolder folder;
    for (const Source& source : Sources()) {
        for (const Target& target : kTargets) {
            const int format = target.format != 0 ? target.format : source.format;
            SCOPED_TRACE(std::string(source.name) + ", " + target.name);
            const std::string original = folder.Path(std::string("original") + ExtensionOf(source.format));
            source.write(original);
            TestBitmap bitmap;
            ASSERT_EQ(kSuccess, L_LoadBitmap(original.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
            ASSERT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, kSavedWidth, kSavedHeight, kSizeBicubic));
            bitmap.handle.xResolution = bitmap.handle.yResolution = kSavedPpi;
            const std::string saved =
                target.format == 0 ? original : folder.Path(std::string("saved") + ExtensionOf(target.format));
            ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, format, 0, 2, nullptr));
            if (format == kFormatJpeg) {
                ExpectSavedJpeg(saved, source);
            } else if (format == kFormatTif) {
                ExpectSavedTiff(saved, source);
            } else {
                const Bytes written = ReadBytes(saved);
                EXPECT_EQ(SavedWithoutMetadata(bitmap.handle, folder.Path("bare") + ExtensionOf(format), format), written);
            }
        }
    }
}

// A file with none of the blocks, or with only what belongs to its old coding (an APP13
// holding nothing but Photoshop's thumbnail), saves as a picture that carries nothing: no
// empty Photoshop segment or tag.
TEST(MetadataTable, AFileWithNothingToKeepSavesAsAPictureThatCarriesNothing)
{
    const Bytes thumbnailOnly = Joined({Text("Photoshop 3.0", true), Resource(kThumbnail, Joined({Bytes(28, 1), kSmallJpeg}))});
    struct Case {
        const char* why;
        int format;
        std::function<void(const std::string&)> write;
    } const cases[] = {
        {"a JPEG as the library writes it", kFormatJpeg, [](const std::string& path) { WriteJpeg(path, {}); }},
        {"a JPEG with MPF, Adobe's segment and Photoshop's thumbnail", kFormatJpeg,
         [&](const std::string& path) {
             WriteJpeg(path, {Block::kMpf, Block::kAdobe});
             WriteBytes(path, WithSegmentsAfterStart(ReadBytes(path), {{kApp13, thumbnailOnly}}));
         }},
        {"a TIFF with no metadata tags", kFormatTif, [](const std::string& path) { WriteTiff(path, false, false, {}, TiffIptc::kNone); }},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path(std::string("plain") + ExtensionOf(c.format));
        c.write(path);
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, c.format, 0, 2, nullptr));
        const Bytes saved = ReadBytes(path);
        EXPECT_EQ(SavedWithoutMetadata(bitmap.handle, folder.Path(std::string("bare") + ExtensionOf(c.format)), c.format),
                  saved);
    }
}

// XMP saying the picture is stored turned by `orientation`.
Bytes XmpTurned(int orientation)
{
    return Text("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
                " xmlns:tiff='http://ns.adobe.com/tiff/1.0/'><rdf:Description tiff:Orientation='"
                + std::to_string(orientation) + "'/></rdf:RDF></x:xmpmeta>");
}

// The load turns a picture upright by the orientation its file gives (JPEG's EXIF, TIFF's
// tag); saved in either format the picture is upright, and nothing carried says otherwise:
// XMP's orientation becomes 1, and TIFF's tag is not written.
TEST(MetadataTable, TheOrientationTheLoadAppliedIsNotCarriedIntoAnyFormat)
{
    const Bytes turnedExif = Joined({kExifHeader, ExifStructure(false, {{0x0112, 3, 1, 6}})});
    struct Case {
        const char* why;
        int sourceFormat;
        int format;
    } const cases[] = {
        {"JPEG turned by EXIF, Save As TIFF", kFormatJpeg, kFormatTif},
        {"TIFF turned by its tag, Save As JPEG", kFormatTif, kFormatJpeg},
        {"TIFF turned by its tag, Save over the original", kFormatTif, kFormatTif},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string original = folder.Path(std::string("turned") + ExtensionOf(c.sourceFormat));
        if (c.sourceFormat == kFormatJpeg) {
            WriteJpeg(original, {});
            WriteBytes(original, WithSegmentsAfterStart(ReadBytes(original),
                                                        {{kApp1, turnedExif},
                                                         {kApp1, Joined({Text("http://ns.adobe.com/xap/1.0/", true),
                                                                         XmpTurned(6)})}}));
        } else {
            WriteTiff(original, false, false, XmpTurned(6), TiffIptc::kNone, ORIENTATION_RIGHTTOP);
        }
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(original.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kStoredHeight, bitmap.handle.width);
        const std::string saved = c.sourceFormat == c.format ? original : folder.Path(std::string("saved") + ExtensionOf(c.format));
        ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, c.format, 0, 2, nullptr));

        if (c.format == kFormatTif) {
            EXPECT_EQ(std::optional<Bytes>(XmpTurned(1)), TagOf(saved, TIFFTAG_XMLPACKET));
            EXPECT_FALSE(HasTag(saved, TIFFTAG_ORIENTATION));
        } else {
            const std::vector<JpegSegmentBytes> added = AddedSegments(ReadBytes(saved));
            const JpegSegmentBytes uprightXmp{kApp1, Joined({Text("http://ns.adobe.com/xap/1.0/", true), XmpTurned(1)})};
            EXPECT_EQ(std::vector<JpegSegmentBytes>{uprightXmp}, added) << Describe(added);
        }
        FileInfo info{};
        ASSERT_EQ(kSuccess, L_FileInfo(saved.c_str(), &info, 0, nullptr));
        EXPECT_EQ(kStoredHeight, info.width);
        EXPECT_EQ(kStoredWidth, info.height);
    }
}

} // namespace

} // namespace metadata_table_test
