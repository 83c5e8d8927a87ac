// What a save keeps of the blocks that describe a picture, over a table the test generates:
// each block as the common writers place it (EXIF, ICC profile, XMP, IPTC in Photoshop's
// resources and TIFF's tag, comments) and each that belongs to the old coding or pixels
// (MPF's index, Adobe's segment, Photoshop's thumbnails, the stale resolution and pixel
// size), from a JPEG and from TIFFs made with libtiff, saved over the original and saved as
// each format after a resize. The saved file's segments or tags are read back: a block the
// format holds is there byte for byte (or set right), the rest is not; GIF, BMP and PCX hold
// none and come out as they do from a picture that carries nothing.
#include "MetadataFixtures.h"

#include "imaging/BitmapMetadata.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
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

// Of odd length, so that its resource is padded.
const Bytes kIptc = Joined({Dataset(kRecordVersion, {0, 4}), Dataset(kCaption, Text("Boats at dawn, the pier")),
                            Dataset(kCopyright, Text("(c) Harbour Photo")), Dataset(kByLine, Text("A. Pilot")),
                            Dataset(kKeywords, Text("harbour")), Dataset(kKeywords, Text("boats")),
                            Dataset(kKeywords, Text("dawn"))});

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

const std::string kArtist = "A. Pilot", kCopyrightNotice = "(c) Harbour Photo", kDescription = "Boats at dawn";

constexpr std::uint16_t kExposureTime = 0x829A, kFNumber = 0x829D, kIsoSpeedRatings = 0x8827,
                        kDateTimeOriginal = 0x9003, kComponentsConfiguration = 0x9101,
                        kCompressedBitsPerPixel = 0x9102, kFocalLength = 0x920A, kMakerNote = 0x927C,
                        kPixelXDimension = 0xA002, kPixelYDimension = 0xA003, kLensModel = 0xA434,
                        kYCbCrPositioning = 0x0213, kGpsLatitudeRef = 0x0001, kGpsLatitude = 0x0002;
const std::string kTakenAt = "2024:05:01 06:12:30", kLens = "Harbour 50mm F2.8";
// A maker's note whose offsets, as most makers' do, count from where it lies.
const Bytes kMakerNoteBytes = Joined({Text("Maker"), {0, 1, 0, 0x40, 0, 0, 0}});

// The tag a save into JPEG drops from EXIF, as it says how the old pixels were coded: the
// chroma's place and the components, which JPEG's readers require, are set to the coding's.
bool IsOldCoding(int tag) { return tag == kCompressedBitsPerPixel; }

// A directory as written, or as a save leaves it: the entries of the old coding dropped and
// the rest moved down over them, the room they took left as zeros.
Bytes DirectoryOf(const std::vector<ExifEntry>& entries, std::uint32_t next, bool isSaved)
{
    std::vector<ExifEntry> kept;
    for (const ExifEntry& e : entries) {
        if (!isSaved || !IsOldCoding(e.tag))
            kept.push_back(e);
    }
    return Joined({ExifDirectory(false, kept, next), Bytes(12 * (entries.size() - kept.size()), 0)});
}

// EXIF as cameras write it: the first directory gives the artist and copyright, the
// resolution, how the chroma was placed, and links the EXIF directory (exposure, lens, dates,
// the pixel size, the coding's components and bits per pixel, the maker's note), the GPS
// directory and the thumbnail's directory (where the small JPEG lies in the segment). Saved
// as JPEG (`isSaved`), it is as a save of the table's picture leaves it, the proportions
// changed: the thumbnail unlinked and its bytes zeroed (a new one is linked after the
// structure: WithoutMadeThumbnail), the resolution the one written, the chroma centred.
Bytes CameraExif(std::uint32_t widthPx, std::uint32_t heightPx, bool isSaved = false)
{
    const std::uint32_t exifDirectoryAt = ExifAfterDirectoryAt(8);
    const std::uint32_t gpsDirectoryAt = exifDirectoryAt + DirectoryBytes(11);
    const std::uint32_t thumbnailDirectoryAt = gpsDirectoryAt + DirectoryBytes(2);
    const std::uint32_t thumbnailAt = thumbnailDirectoryAt + DirectoryBytes(3);
    ValueArea values{thumbnailAt + static_cast<std::uint32_t>(kSmallJpeg.size()), {}};
    const std::uint32_t artistAt = values.Add(AsciiValue(kArtist));
    const std::uint32_t copyrightAt = values.Add(AsciiValue(kCopyrightNotice));
    const std::uint32_t exposureAt = values.Add(RationalValue(1, 250));
    const std::uint32_t fNumberAt = values.Add(RationalValue(28, 10));
    const std::uint32_t takenAt = values.Add(AsciiValue(kTakenAt));
    const std::uint32_t bitsAt = values.Add(RationalValue(4, 1));
    const std::uint32_t focalAt = values.Add(RationalValue(50, 1));
    const std::uint32_t makerNoteAt = values.Add(kMakerNoteBytes);
    const std::uint32_t lensAt = values.Add(AsciiValue(kLens));
    const std::uint32_t latitudeAt = values.Add(Joined({RationalValue(54, 1), RationalValue(30, 1), RationalValue(155, 10)}));
    const std::uint32_t ppi = isSaved ? kSavedPpi : 72;
    const std::uint32_t resolutionAt = values.Add(Joined({RationalValue(ppi, 1), RationalValue(ppi, 1)}));
    const auto count = [](const std::string& text) { return static_cast<std::uint32_t>(text.size() + 1); };
    const Bytes after = Joined({
        DirectoryOf({{kExposureTime, 5, 1, exposureAt},
                     {kFNumber, 5, 1, fNumberAt},
                     {kIsoSpeedRatings, 3, 1, 200},
                     {kDateTimeOriginal, 2, count(kTakenAt), takenAt},
                     {kComponentsConfiguration, 7, 4, 0x00030201},
                     {kCompressedBitsPerPixel, 5, 1, bitsAt},
                     {kFocalLength, 5, 1, focalAt},
                     {kMakerNote, 7, static_cast<std::uint32_t>(kMakerNoteBytes.size()), makerNoteAt},
                     {kPixelXDimension, 3, 1, widthPx},
                     {kPixelYDimension, 3, 1, heightPx},
                     {kLensModel, 2, count(kLens), lensAt}},
                    0, isSaved),
        DirectoryOf({{kGpsLatitudeRef, 2, 2, 'N'}, {kGpsLatitude, 5, 3, latitudeAt}}, 0, isSaved),
        // The thumbnail's own coding stays: the thumbnail moves whole.
        DirectoryOf({{0x0103, 3, 1, 6}, {0x0201, 4, 1, thumbnailAt}, {0x0202, 4, 1, 4}}, 0, isSaved),
        isSaved ? Bytes(kSmallJpeg.size(), 0) : kSmallJpeg,
        values.bytes});
    const Bytes first = DirectoryOf({{315, 2, count(kArtist), artistAt},
                                     {0x011A, 5, 1, resolutionAt},
                                     {0x011B, 5, 1, resolutionAt + 8},
                                     {0x0128, 3, 1, 2},
                                     {kYCbCrPositioning, 3, 1, isSaved ? 1u : 2u},
                                     {33432, 2, count(kCopyrightNotice), copyrightAt},
                                     {0x8769, 4, 1, exifDirectoryAt},
                                     {0x8825, 4, 1, gpsDirectoryAt}},
                                    isSaved ? 0 : thumbnailDirectoryAt, isSaved);
    return Joined({kExifHeader, {'I', 'I', 42, 0, 8, 0, 0, 0}, first, after});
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

// XMP that names its file's format, which a save sets to the one it writes.
Bytes XmpPacketNaming(const std::string& mimeType)
{
    return Text("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                "22-rdf-syntax-ns#'><rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'"
                " dc:format='" + mimeType + "'/></rdf:RDF></x:xmpmeta>");
}
const Bytes kXmpPacket = XmpPacketNaming("image/jpeg");

// The blocks of the table, as a JPEG holds them; a TIFF's text tags as EXIF's first directory.
enum class Block { kExif, kTexts, kIcc, kXmp, kIptc, kComment, kMpf, kAdobe };
JpegSegmentBytes SegmentOf(Block block, bool isSaved)
{
    switch (block) {
    case Block::kExif:
        return {kApp1, isSaved ? CameraExif(kSavedWidth, kSavedHeight, true) : CameraExif(kStoredWidth, kStoredHeight)};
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
    SetRgbPictureFields(tiff, kStoredWidth, kStoredHeight);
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
    ASSERT_NO_FATAL_FAILURE(WriteGradientRows(tiff, kStoredWidth, kStoredHeight));
    TIFFClose(tiff);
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

// The segment a saved JPEG holds for a block from the source.
JpegSegmentBytes SavedSegmentOf(Block block, const Source& source)
{
    if (block == Block::kIptc && source.isIptcTagAlone)
        return {kApp13, Joined({Text("Photoshop 3.0", true), Resource(kIptcResource, kIptc)})};
    return SegmentOf(block, true);
}

// EXIF made from a TIFF's text tags, as a JPEG save leaves it: the texts, and what JPEG's
// readers require, the resolution written and the chroma centred.
void ExpectTextsExif(const JpegSegmentBytes& segment)
{
    ASSERT_EQ(kApp1, segment.marker);
    ASSERT_TRUE(std::equal(kExifHeader.begin(), kExifHeader.end(), segment.bytes.begin()));
    const Tags first = DirectoriesOf(Bytes(segment.bytes.begin() + 6, segment.bytes.end())).first;
    ExpectTags(first, {{"ImageDescription", 270, kDescription, {}},
                       {"Artist", 315, kArtist, {}},
                       {"Copyright", 33432, kCopyrightNotice, {}},
                       {"XResolution", 0x011A, "", {kSavedPpi}},
                       {"YResolution", 0x011B, "", {kSavedPpi}},
                       {"ResolutionUnit", 0x0128, "", {2}},
                       {"YCbCrPositioning", kYCbCrPositioning, "", {1}}});
}

void ExpectSavedJpeg(const ScratchFolder& folder, const std::string& path, const Source& source)
{
    std::vector<JpegSegmentBytes> expected;
    for (const Block block : source.blocks) {
        if (IsHeldBy(block, kFormatJpeg))
            expected.push_back(SavedSegmentOf(block, source));
    }
    std::vector<JpegSegmentBytes> added = AddedSegments(ReadBytes(path));
    const bool hasTexts = std::find(source.blocks.begin(), source.blocks.end(), Block::kTexts) != source.blocks.end();
    if (hasTexts && !added.empty()) {
        ExpectTextsExif(added.front());
        expected.erase(expected.begin());
        added.erase(added.begin());
    }
    // The thumbnail made anew shows the saved picture, whose proportions it has.
    for (JpegSegmentBytes& segment : added) {
        if (segment.marker != kApp1 || !std::equal(kExifHeader.begin(), kExifHeader.end(), segment.bytes.begin()))
            continue;
        MadeThumbnail made = WithoutMadeThumbnail(segment.bytes);
        TestBitmap thumbnail;
        EXPECT_EQ(kSuccess, LoadJpegBytes(folder, made.jpeg, thumbnail));
        EXPECT_EQ(kSavedWidth, thumbnail.handle.width);
        EXPECT_EQ(kSavedHeight, thumbnail.handle.height);
        segment.bytes = std::move(made.exif);
    }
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
    EXPECT_EQ(holds(Block::kXmp) ? std::optional<Bytes>(XmpPacketNaming("image/tiff")) : std::nullopt,
              TagOf(path, TIFFTAG_XMLPACKET));
    // IPTC is written once, in its own tag, where TIFF's readers look for it; the rest of
    // Photoshop's resources kept go in theirs.
    const std::optional<Bytes> resources = TagOf(path, TIFFTAG_PHOTOSHOP);
    const std::optional<Bytes> iptc = TagOf(path, TIFFTAG_RICHTIFFIPTC);
    std::vector<ResourceBytes> expected;
    if (holds(Block::kIptc) && !source.isIptcTagAlone) {
        std::copy_if(kKeptResources.begin(), kKeptResources.end(), std::back_inserter(expected),
                     [](const ResourceBytes& r) { return r.id != kIptcResource; });
    }
    EXPECT_EQ(expected, resources ? ResourcesOf(*resources) : std::vector<ResourceBytes>{});
    EXPECT_EQ(holds(Block::kIptc), iptc.has_value());
    if (iptc) {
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
    // The rest of EXIF: directories of their own (their fields are checked by the EXIF table).
    EXPECT_EQ(holds(Block::kExif), HasTag(path, TIFFTAG_EXIFIFD));
    EXPECT_EQ(holds(Block::kExif), HasTag(path, TIFFTAG_GPSIFD));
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
                ExpectSavedJpeg(folder, saved, source);
            } else if (format == kFormatTif) {
                ExpectSavedTiff(saved, source);
            } else {
                const Bytes written = ReadBytes(saved);
                EXPECT_EQ(SavedWithoutMetadata(bitmap.handle, folder.Path("bare") + ExtensionOf(format), format), written);
            }
        }
    }
}

// A TIFF as a camera's raw converter writes it: the picture's directory first, linking the
// EXIF and GPS directories written after it, with the values of CameraExif.
void WriteTiffWithExif(const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    SetRgbPictureFields(tiff, kStoredWidth, kStoredHeight);
    TIFFSetField(tiff, TIFFTAG_ARTIST, kArtist.c_str());
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, std::uint64_t{0});
    TIFFSetField(tiff, TIFFTAG_GPSIFD, std::uint64_t{0});
    ASSERT_NO_FATAL_FAILURE(WriteGradientRows(tiff, kStoredWidth, kStoredHeight));
    ASSERT_EQ(1, TIFFWriteDirectory(tiff));

    ASSERT_EQ(0, TIFFCreateEXIFDirectory(tiff));
    const std::uint16_t iso[] = {200};
    const std::uint8_t components[] = {1, 2, 3, 0};
    TIFFSetField(tiff, EXIFTAG_EXPOSURETIME, 1.0 / 250);
    TIFFSetField(tiff, EXIFTAG_FNUMBER, 2.8);
    TIFFSetField(tiff, EXIFTAG_ISOSPEEDRATINGS, 1, iso);
    TIFFSetField(tiff, EXIFTAG_DATETIMEORIGINAL, kTakenAt.c_str());
    TIFFSetField(tiff, EXIFTAG_COMPONENTSCONFIGURATION, components);
    TIFFSetField(tiff, EXIFTAG_COMPRESSEDBITSPERPIXEL, 4.0);
    TIFFSetField(tiff, EXIFTAG_FOCALLENGTH, 50.0);
    TIFFSetField(tiff, EXIFTAG_MAKERNOTE, static_cast<int>(kMakerNoteBytes.size()), kMakerNoteBytes.data());
    TIFFSetField(tiff, EXIFTAG_PIXELXDIMENSION, static_cast<std::uint32_t>(kStoredWidth));
    TIFFSetField(tiff, EXIFTAG_PIXELYDIMENSION, static_cast<std::uint32_t>(kStoredHeight));
    TIFFSetField(tiff, EXIFTAG_LENSMODEL, kLens.c_str());
    std::uint64_t exifAt = 0;
    ASSERT_EQ(1, TIFFWriteCustomDirectory(tiff, &exifAt));
    TIFFFreeDirectory(tiff);

    ASSERT_EQ(0, TIFFCreateGPSDirectory(tiff));
    const double latitude[] = {54, 30, 15.5};
    TIFFSetField(tiff, GPSTAG_LATITUDEREF, "N");
    TIFFSetField(tiff, GPSTAG_LATITUDE, latitude);
    std::uint64_t gpsAt = 0;
    ASSERT_EQ(1, TIFFWriteCustomDirectory(tiff, &gpsAt));

    ASSERT_EQ(1, TIFFSetDirectory(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, exifAt);
    TIFFSetField(tiff, TIFFTAG_GPSIFD, gpsAt);
    ASSERT_EQ(1, TIFFRewriteDirectory(tiff));
    TIFFClose(tiff);
}

// EXIF's own directory and GPS's, as a camera writes them into a JPEG or a raw converter
// into a TIFF, are kept field by field by a Save over the original and a Save As into the
// other format, the pixel size set right; the tags that say how the old pixels were coded
// are dropped; the maker's note, whose offsets count from where it lay, stays only where
// the block moves whole (JPEG to JPEG).
TEST(MetadataTable, ExifDirectoriesAreKeptFieldByFieldAndTheOldCodingIsDropped)
{
    struct Case {
        const char* why;
        int sourceFormat;
        int format;
    } const cases[] = {
        {"JPEG, Save over the original", kFormatJpeg, kFormatJpeg},
        {"JPEG, Save As TIFF", kFormatJpeg, kFormatTif},
        {"TIFF, Save over the original", kFormatTif, kFormatTif},
        {"TIFF, Save As JPEG", kFormatTif, kFormatJpeg},
    };
    const std::vector<ExpectedTag> exif = {
        {"ExposureTime", kExposureTime, "", {1.0 / 250}},
        {"FNumber", kFNumber, "", {2.8}},
        {"ISOSpeedRatings", kIsoSpeedRatings, "", {200}},
        {"DateTimeOriginal", kDateTimeOriginal, kTakenAt, {}},
        {"FocalLength", kFocalLength, "", {50}},
        {"LensModel", kLensModel, kLens, {}},
        {"PixelXDimension", kPixelXDimension, "", {kSavedWidth}},
        {"PixelYDimension", kPixelYDimension, "", {kSavedHeight}},
    };
    const std::vector<ExpectedTag> gps = {{"GPSLatitudeRef", kGpsLatitudeRef, "N", {}},
                                          {"GPSLatitude", kGpsLatitude, "", {54, 30, 15.5}}};
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string original = folder.Path(std::string("camera") + ExtensionOf(c.sourceFormat));
        if (c.sourceFormat == kFormatJpeg)
            WriteJpeg(original, {Block::kExif});
        else
            WriteTiffWithExif(original);
        // The source holds what the table looks for, read as the saved file is.
        const ExifDirectories source = SavedDirectoriesOf(original, c.sourceFormat);
        ASSERT_EQ(1u, source.exif.count(kCompressedBitsPerPixel));
        ASSERT_EQ(1u, source.exif.count(kMakerNote));
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(original.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, kSavedWidth, kSavedHeight, kSizeBicubic));
        const std::string saved =
            c.sourceFormat == c.format ? original : folder.Path(std::string("saved") + ExtensionOf(c.format));
        ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, c.format, 0, 2, nullptr));

        const ExifDirectories written = SavedDirectoriesOf(saved, c.format);
        ExpectTags(written.exif, exif);
        ExpectTags(written.gps, gps);
        ExpectTags(written.first, {{"Artist", 315, kArtist, {}}});
        EXPECT_EQ(0u, written.exif.count(kCompressedBitsPerPixel));
        // JPEG's readers require the coding's components and chroma place of it; TIFF's own
        // tags say how its samples lie.
        if (c.format == kFormatJpeg) {
            ExpectTags(written.exif, {{"ComponentsConfiguration", kComponentsConfiguration, "", {1, 2, 3, 0}}});
            ExpectTags(written.first, {{"YCbCrPositioning", kYCbCrPositioning, "", {1}}});
        } else {
            EXPECT_EQ(0u, written.exif.count(kComponentsConfiguration));
            EXPECT_EQ(0u, written.first.count(kYCbCrPositioning));
        }
        const bool isMovedWhole = c.sourceFormat == kFormatJpeg && c.format == kFormatJpeg;
        EXPECT_EQ(isMovedWhole ? 1u : 0u, written.exif.count(kMakerNote));
    }
}

// EXIF's fields as some writers give them, of another type than TIFF's table of the field
// (an ISO speed as a LONG, an f-number as a negative SRATIONAL where TIFF holds a RATIONAL)
// or of no field TIFF knows: a Save As TIFF holds each to what the field takes, leaves out
// the unknown one, and succeeds.
TEST(MetadataTable, ExifFieldsOfOtherTypesAreHeldToWhatTiffTakesAndTheSaveSucceeds)
{
    const std::uint32_t exifDirectoryAt = ExifAfterDirectoryAt(1);
    const std::uint32_t valuesAt = exifDirectoryAt + DirectoryBytes(3);
    const Bytes exif = Joined(
        {kExifHeader,
         ExifStructure(false, {{0x8769, 4, 1, exifDirectoryAt}}, 0,
                       Joined({ExifDirectory(false, {{kFNumber, 10, 1, valuesAt}, {kIsoSpeedRatings, 4, 1, 400},
                                                     {0xC0DE, 4, 1, 7}}),
                               RationalValue(static_cast<std::uint32_t>(-28), 10)}))});
    ScratchFolder folder;
    const std::string original = folder.Path("odd.jpg");
    WriteJpeg(original, {});
    WriteBytes(original, WithSegmentsAfterStart(ReadBytes(original), {{kApp1, exif}}));
    TestBitmap bitmap;
    ASSERT_EQ(kSuccess, L_LoadBitmap(original.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    const std::string saved = folder.Path("odd.tif");
    ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, kFormatTif, 0, 2, nullptr));

    const ExifDirectories written = SavedDirectoriesOf(saved, kFormatTif);
    ExpectTags(written.exif, {{"ISOSpeedRatings", kIsoSpeedRatings, "", {400}}, {"FNumber", kFNumber, "", {0}}});
    EXPECT_EQ(3, written.exif.at(kIsoSpeedRatings).type);
    EXPECT_EQ(0u, written.exif.count(0xC0DE));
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
