// Save over a JPEG keeps what the file holds besides its pixels: EXIF (told the picture
// is upright and of its new size), the ICC profile's pieces, XMP (told it is upright) and
// comments, byte for byte otherwise and in their order; nothing is carried from a file of
// another format, and the bitmap keeps them through copying, resizing, sharpening and
// re-storing.
#include "MetadataFixtures.h"

#include "imaging/BitmapApart.h"
#include "imaging/ExifTags.h"

#include <gtest/gtest.h>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_metadata_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr std::uint8_t kApp1 = 0xE1, kApp2 = 0xE2, kApp13 = 0xED, kComment = 0xFE;

// 48 x 32 as stored, blocks of two colours.
constexpr int kStoredWidth = 48;
constexpr int kStoredHeight = 32;
// The resolution a save is given.
constexpr std::uint32_t kSavedPpi = 240;

// Two RATIONALs kept apart, a resolution across and down: `ppi` over 1 each.
Bytes ResolutionValues(bool isBigEndian, std::uint32_t ppi)
{
    Bytes values(16, 0);
    PutNumber(values, 0, ppi, 4, isBigEndian);
    PutNumber(values, 4, 1, 4, isBigEndian);
    PutNumber(values, 8, ppi, 4, isBigEndian);
    PutNumber(values, 12, 1, 4, isBigEndian);
    return values;
}

// The entries of the tags JPEG's readers require of EXIF's first directory, as cameras write
// them: the resolution in inches (its RATIONALs at `resolutionAt`) and the chroma centred.
std::vector<ExifEntry> RequiredFirstEntries(std::uint32_t resolutionAt)
{
    return {{0x011A, 5, 1, resolutionAt}, {0x011B, 5, 1, resolutionAt + 8}, {0x0128, 3, 1, 2}, {0x0213, 3, 1, 1}};
}

// ComponentsConfiguration's four bytes Y, Cb, Cr, none, as a value in the byte order given.
std::uint32_t ColourComponents(bool isBigEndian) { return isBigEndian ? 0x01020300u : 0x00030201u; }

// EXIF as cameras write it: a first directory with Make (a string kept after the
// directories), Orientation, the resolution (`ppi` per inch), the chroma's place and the
// EXIF directory's offset; an EXIF directory with the coding's components and the pixel
// dimensions as `dimensionType` (3 SHORT or 4 LONG).
Bytes CameraExif(bool isBigEndian, int orientation, std::uint32_t widthPx, std::uint32_t heightPx, int dimensionType,
                 std::uint32_t ppi)
{
    const std::uint32_t exifDirectoryAt = ExifAfterDirectoryAt(7);
    const Bytes exifDirectory = ExifDirectory(isBigEndian, {{0x9101, 7, 4, ColourComponents(isBigEndian)},
                                                            {0xA002, dimensionType, 1, widthPx},
                                                            {0xA003, dimensionType, 1, heightPx}});
    const std::uint32_t makeAt = exifDirectoryAt + static_cast<std::uint32_t>(exifDirectory.size());
    Bytes after = exifDirectory;
    for (const char c : std::string("Camera\0\0", 8))
        after.push_back(static_cast<std::uint8_t>(c));
    const std::uint32_t resolutionAt = makeAt + 8;
    const Bytes resolution = ResolutionValues(isBigEndian, ppi);
    after.insert(after.end(), resolution.begin(), resolution.end());
    std::vector<ExifEntry> first = {{0x010F, 2, 7, makeAt}, {0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}};
    const std::vector<ExifEntry> required = RequiredFirstEntries(resolutionAt);
    first.insert(first.end(), required.begin(), required.end());
    first.push_back({0x8769, 4, 1, exifDirectoryAt});
    Bytes exif = kExifHeader;
    const Bytes structure = ExifStructure(isBigEndian, first, 0, after);
    exif.insert(exif.end(), structure.begin(), structure.end());
    return exif;
}

// An ICC profile of `bytes` bytes for the colour space ("RGB ", "GRAY", "CMYK"), as pieces
// of at most `pieceBytes`: the segments' bytes after their length fields.
std::vector<Bytes> IccPieces(const char* colourSpace, std::size_t bytes, std::size_t pieceBytes)
{
    Bytes profile(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        profile[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::memcpy(profile.data() + 16, colourSpace, 4);
    const std::size_t count = (bytes + pieceBytes - 1) / pieceBytes;
    std::vector<Bytes> pieces;
    for (std::size_t i = 0; i < count; ++i) {
        Bytes piece = Text("ICC_PROFILE", true);
        piece.push_back(static_cast<std::uint8_t>(i + 1));
        piece.push_back(static_cast<std::uint8_t>(count));
        piece.insert(piece.end(), profile.begin() + i * pieceBytes, profile.begin() + std::min(bytes, (i + 1) * pieceBytes));
        pieces.push_back(piece);
    }
    return pieces;
}

// A JPEG of the stored picture at the highest quality (grey when asked) with the
// segments right after its start marker.
void WriteJpeg(const std::string& path, const std::vector<JpegSegmentBytes>& segments, bool isGrey = false)
{
    TestBitmap stored;
    MakeBitmap(stored, kStoredWidth, kStoredHeight, isGrey ? 8 : 24,
               [](int x, int y) { return (x / 8 + y / 8) % 2 ? Colour{200, 60, 30} : Colour{20, 90, 220}; });
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &stored.handle, kFormatJpeg, 0, 2, nullptr));
    WriteBytes(path, WithSegmentsAfterStart(ReadBytes(path), segments));
}

// The segments of a saved JPEG other than the JFIF segment its writer makes.
std::vector<JpegSegmentBytes> CarriedSegments(const std::string& path)
{
    std::vector<JpegSegmentBytes> carried;
    for (const JpegSegmentBytes& s : SegmentsOfJpeg(ReadBytes(path))) {
        if (s.marker == kApp1 || s.marker == kApp2 || s.marker == kComment || s.marker == kApp13)
            carried.push_back(s);
    }
    return carried;
}

const JpegSegmentBytes kComment1{kComment, Text("Taken on the pier", false)};
const JpegSegmentBytes kXmp{kApp1, [] {
    Bytes xmp = Text("http://ns.adobe.com/xap/1.0/", true);
    const Bytes packet = Text("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>", false);
    xmp.insert(xmp.end(), packet.begin(), packet.end());
    return xmp;
}()};
const JpegSegmentBytes kPhotoshop{kApp13, Text("Photoshop 3.0", true)};

TEST(JpegMetadata, SaveCarriesExifIccXmpAndCommentsWithExifMadeUprightAtTheNewSize)
{
    struct Case {
        const char* why;
        bool isBigEndian;
        int dimensionType;
        int width;
        int height;
    } const cases[] = {
        {"little-endian EXIF, dimensions as SHORT", false, 3, 64, 96},
        {"big-endian EXIF, dimensions as LONG", true, 4, 64, 96},
        // Large enough to be coded in strips, the first of which writes the headers.
        {"a result coded in strips", false, 3, 1024, 1536},
    };
    ScratchFolder folder;
    const std::vector<Bytes> icc = IccPieces("RGB ", 300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("phone.jpg");
        // Stored on its side (orientation 6), as a phone held upright stores it.
        WriteJpeg(path, {{kApp1, CameraExif(c.isBigEndian, 6, kStoredWidth, kStoredHeight, c.dimensionType, 72)},
                         {kApp2, icc[0]}, {kApp2, icc[1]}, kXmp, kPhotoshop, kComment1});
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kStoredHeight, bitmap.handle.width);
        ASSERT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, c.width, c.height, kSizeBicubic));
        bitmap.handle.xResolution = bitmap.handle.yResolution = kSavedPpi;
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));

        const std::vector<JpegSegmentBytes> expected = {
            {kApp1, CameraExif(c.isBigEndian, 1, c.width, c.height, c.dimensionType, kSavedPpi)}, {kApp2, icc[0]}, {kApp2, icc[1]},
            kXmp, kComment1};
        const std::vector<JpegSegmentBytes> carried = CarriedSegments(path);
        EXPECT_EQ(expected, carried) << Describe(carried);
        // Loaded again it stays upright: no second turn.
        FileInfo info{};
        ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
        EXPECT_EQ(c.width, info.width);
        EXPECT_EQ(c.height, info.height);
    }
}

// EXIF with a resolution, over/under across and down in `unit` (2 inches, 3 centimetres),
// and the chroma's place.
Bytes ResolutionExif(bool isBigEndian, std::uint32_t over, std::uint32_t under, int unit)
{
    Bytes exif = kExifHeader;
    const Bytes structure = ExifWithResolution(isBigEndian, over, under, over, under,
                                               {{0x0128, 3, 1, static_cast<std::uint32_t>(unit)}, {0x0213, 3, 1, 1}});
    exif.insert(exif.end(), structure.begin(), structure.end());
    return exif;
}

// The resolution chosen for the result goes into EXIF as well as JFIF, so that no viewer
// reads the old one from the carried segment.
TEST(JpegMetadata, SaveGivesExifTheResolutionWritten)
{
    ScratchFolder folder;
    for (const bool isBigEndian : {false, true}) {
        SCOPED_TRACE(isBigEndian ? "big-endian EXIF" : "little-endian EXIF");
        const std::string path = folder.Path("scan.jpg");
        // JFIF says 300 per inch (our writer's), EXIF 118.1 per centimetre.
        WriteJpeg(path, {{kApp1, ResolutionExif(isBigEndian, 1181, 10, 3)}});
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(300, bitmap.handle.xResolution);
        bitmap.handle.xResolution = bitmap.handle.yResolution = 240;
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        const std::vector<JpegSegmentBytes> carried = CarriedSegments(path);
        EXPECT_EQ((std::vector<JpegSegmentBytes>{{kApp1, ResolutionExif(isBigEndian, 240, 1, 2)}}), carried)
            << Describe(carried);
    }
}

// EXIF whose first directory gives the orientation, the tags JPEG requires (`ppi` per inch)
// and links the thumbnail's directory (its place and length, then the small JPEG itself)
// when `isThumbnailLinked`.
Bytes ExifWithThumbnail(int orientation, bool isThumbnailLinked, std::uint32_t ppi)
{
    const std::uint32_t resolutionAt = ExifAfterDirectoryAt(5);
    const std::uint32_t thumbnailDirectoryAt = resolutionAt + 16;
    const Bytes thumbnail{0xFF, 0xD8, 0xFF, 0xD9};
    const std::uint32_t thumbnailAt = thumbnailDirectoryAt + 2 + 2 * 12 + 4;
    Bytes after = ResolutionValues(false, ppi);
    const Bytes directory = ExifDirectory(false, {{0x0201, 4, 1, thumbnailAt}, {0x0202, 4, 1, 4}});
    after.insert(after.end(), directory.begin(), directory.end());
    after.insert(after.end(), thumbnail.begin(), thumbnail.end());
    std::vector<ExifEntry> first = {{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}};
    const std::vector<ExifEntry> required = RequiredFirstEntries(resolutionAt);
    first.insert(first.end(), required.begin(), required.end());
    Bytes exif = kExifHeader;
    const Bytes structure = ExifStructure(false, first, isThumbnailLinked ? thumbnailDirectoryAt : 0, after);
    exif.insert(exif.end(), structure.begin(), structure.end());
    return exif;
}

// XMP with the rdf:Description given.
JpegSegmentBytes XmpDescribing(const std::string& description)
{
    Bytes xmp = Text("http://ns.adobe.com/xap/1.0/", true);
    const Bytes packet = Text("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
                              " xmlns:tiff='http://ns.adobe.com/tiff/1.0/'>" + description + "</rdf:RDF></x:xmpmeta>", false);
    xmp.insert(xmp.end(), packet.begin(), packet.end());
    return {kApp1, xmp};
}

// A picture turned upright on load is saved upright, and nothing carried with it may still
// say it lies otherwise: XMP's orientation becomes 1 and EXIF's thumbnail, which shows the
// picture as it was stored, is unlinked, its bytes cut off the segment's end, and one of the
// upright picture linked after the structure. A picture stored upright keeps its thumbnail.
// The rest of each segment stays byte for byte; an extension no main packet names, which no
// reader reads, is carried as it is.
TEST(JpegMetadata, WhatIsCarriedSaysThePictureIsUpright)
{
    struct Case {
        const char* why;
        Bytes exif;
        std::string xmp;
        Bytes savedExif;
        std::string savedXmp;
    } const cases[] = {
        {"turned, XMP as an attribute", ExifWithThumbnail(6, true, 300), "<rdf:Description tiff:Orientation=\"6\"/>",
         ExifWithThumbnail(1, false, 300), "<rdf:Description tiff:Orientation=\"1\"/>"},
        {"turned, XMP as an element", ExifWithThumbnail(8, true, 300),
         "<rdf:Description><tiff:Orientation>8</tiff:Orientation></rdf:Description>", ExifWithThumbnail(1, false, 300),
         "<rdf:Description><tiff:Orientation>1</tiff:Orientation></rdf:Description>"},
        {"upright in EXIF, XMP in quotes and spaces disagreeing", ExifWithThumbnail(1, true, 300),
         "<rdf:Description tiff:Orientation = '3'\n tiff:Make='x'/>", ExifWithThumbnail(1, true, 300),
         "<rdf:Description tiff:Orientation = '1'\n tiff:Make='x'/>"},
        {"XMP with a longer name, kept, and values that are no orientation, made 1 all the same",
         ExifWithThumbnail(6, true, 300), "<rdf:Description tiff:OrientationNote='6' tiff:Orientation='9'/><tiff:Orientation>66</tiff:Orientation>",
         ExifWithThumbnail(1, false, 300), "<rdf:Description tiff:OrientationNote='6' tiff:Orientation='1'/><tiff:Orientation>1</tiff:Orientation>"},
    };
    const JpegSegmentBytes extension{kApp1, [] {
        Bytes bytes = Text("http://ns.adobe.com/xmp/extension/", true);
        const Bytes chunk = Text("<rdf:Description tiff:Orientation='6'/>", false);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return bytes;
    }()};
    // The picture keeps the resolution its JFIF segment gave the load, 300 per inch.
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("turned.jpg");
        WriteJpeg(path, {{kApp1, c.exif}, XmpDescribing(c.xmp), extension});
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        std::vector<JpegSegmentBytes> carried = CarriedSegments(path);
        Bytes savedExif = c.savedExif;
        if (ExifOrientation(c.exif.data(), c.exif.size()) != 1) {
            // The old thumbnail (its 4 bytes) ended the segment.
            savedExif.resize(savedExif.size() - 4);
            ASSERT_FALSE(carried.empty());
            MadeThumbnail made = WithoutMadeThumbnail(carried.front().bytes);
            TestBitmap thumbnail;
            ASSERT_EQ(kSuccess, LoadJpegBytes(folder, made.jpeg, thumbnail));
            EXPECT_EQ(bitmap.handle.width >= bitmap.handle.height, thumbnail.handle.width >= thumbnail.handle.height);
            carried.front().bytes = std::move(made.exif);
        }
        EXPECT_EQ((std::vector<JpegSegmentBytes>{{kApp1, savedExif}, XmpDescribing(c.savedXmp), extension}), carried)
            << Describe(carried);
    }
}

// EXIF as some programs leave it, lacking what JPEG's readers require: a first directory
// with the orientation (upright) and, where `hasExifDirectory`, a link to EXIF's directory,
// which holds only its version; the next directory the thumbnail's (its place and length),
// then the small JPEG itself.
Bytes ExifLackingWhatJpegRequires(bool hasExifDirectory)
{
    std::vector<ExifEntry> first = {{0x0112, 3, 1, 1}};
    const std::uint32_t exifAt = ExifAfterDirectoryAt(hasExifDirectory ? 2 : 1);
    if (hasExifDirectory)
        first.push_back({0x8769, 4, 1, exifAt});
    Bytes after = hasExifDirectory ? ExifDirectory(false, {{0x9000, 7, 4, 0x30333230}}) : Bytes{};
    const auto thumbnailDirectoryAt = static_cast<std::uint32_t>(exifAt + after.size());
    const Bytes directory = ExifDirectory(false, {{0x0201, 4, 1, thumbnailDirectoryAt + DirectoryBytes(2)}, {0x0202, 4, 1, 4}});
    after.insert(after.end(), directory.begin(), directory.end());
    after.insert(after.end(), {0xFF, 0xD8, 0xFF, 0xD9});
    return Joined({kExifHeader, ExifStructure(false, first, thumbnailDirectoryAt, after)});
}

// The TIFF structure of a saved JPEG's EXIF segment.
Bytes SavedExifStructure(const std::string& path)
{
    for (const JpegSegmentBytes& s : CarriedSegments(path)) {
        if (s.marker == kApp1 && std::equal(kExifHeader.begin(), kExifHeader.end(), s.bytes.begin()))
            return Bytes(s.bytes.begin() + static_cast<std::ptrdiff_t>(kExifHeader.size()), s.bytes.end());
    }
    ADD_FAILURE() << "no EXIF segment";
    return {};
}

// The bytes the directory after the first gives as its thumbnail (its place and length);
// none when it gives none within the structure.
Bytes ThumbnailOf(const Bytes& tiff)
{
    const std::uint32_t firstAt = LittleEndianAt(tiff, 4, 4);
    const std::size_t linkAt = firstAt + 2 + 12 * std::size_t{LittleEndianAt(tiff, firstAt, 2)};
    if (linkAt + 4 > tiff.size())
        return {};
    const Tags thumbnail = TagsAt(tiff, LittleEndianAt(tiff, linkAt, 4));
    const auto at = thumbnail.find(0x0201), length = thumbnail.find(0x0202);
    if (at == thumbnail.end() || length == thumbnail.end() || at->second.numbers.size() != 1 || length->second.numbers.size() != 1)
        return {};
    const auto from = static_cast<std::size_t>(at->second.numbers[0]), bytes = static_cast<std::size_t>(length->second.numbers[0]);
    if (from + bytes > tiff.size())
        return {};
    return Bytes(tiff.begin() + static_cast<std::ptrdiff_t>(from), tiff.begin() + static_cast<std::ptrdiff_t>(from + bytes));
}

// A directory given what JPEG requires is written anew after the structure; the structure's
// bytes may move as the segment grows, and the new first directory must still link the
// thumbnail's directory the old one linked, which must still find the small JPEG.
TEST(JpegMetadata, ExifGivenWhatJpegRequiresKeepsItsThumbnailLinked)
{
    struct Case {
        const char* why;
        bool hasExifDirectory;
    } const cases[] = {
        {"the first directory lacks the resolution and the chroma's place", false},
        {"EXIF's directory lacks the components and the pixel dimensions too", true},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("thumbnailed.jpg");
        WriteJpeg(path, {{kApp1, ExifLackingWhatJpegRequires(c.hasExifDirectory)}});
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        const Bytes structure = SavedExifStructure(path);
        const ExifDirectories saved = DirectoriesOf(structure);
        // The picture keeps the resolution its JFIF segment gave the load, 300 per inch.
        ExpectTags(saved.first, {{"XResolution", 0x011A, "", {300}},
                                 {"YResolution", 0x011B, "", {300}},
                                 {"ResolutionUnit", 0x0128, "", {2}},
                                 {"YCbCrPositioning", 0x0213, "", {1}}});
        if (c.hasExifDirectory) {
            ExpectTags(saved.exif, {{"ExifVersion", 0x9000, "", {'0', '2', '3', '0'}},
                                    {"ComponentsConfiguration", 0x9101, "", {1, 2, 3, 0}},
                                    {"PixelXDimension", 0xA002, "", {kStoredWidth}},
                                    {"PixelYDimension", 0xA003, "", {kStoredHeight}}});
        }
        EXPECT_EQ((Bytes{0xFF, 0xD8, 0xFF, 0xD9}), ThumbnailOf(structure));
    }
}

TEST(JpegMetadata, CopiesAndEveryOperationInPlaceOrApartKeepWhatIsCarried)
{
    ScratchFolder folder;
    const std::string path = folder.Path("photo.jpg");
    WriteJpeg(path, {kXmp, kComment1});
    TestBitmap copy;
    {
        TestBitmap loaded;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_CopyBitmap(&copy.handle, &loaded.handle));
        // The original goes first: the copy must own what it carries.
    }
    ASSERT_EQ(kSuccess, L_SharpenBitmap(&copy.handle, 750));
    ASSERT_EQ(kSuccess, L_ChangeBitmapViewPerspective(nullptr, &copy.handle, kViewBottomUp));
    // Made apart, each keeps its own: the source goes before what was made from it.
    TestBitmap sharpened, resized;
    ASSERT_EQ(kSuccess, SharpenBitmapApart(&copy.handle, &sharpened.handle, -1000));
    L_FreeBitmap(&copy.handle);
    ASSERT_EQ(kSuccess, SizeBitmapApart(&sharpened.handle, &resized.handle, 64, 48, kSizeBicubic));
    L_FreeBitmap(&sharpened.handle);
    TestBitmap restored;
    ASSERT_EQ(kSuccess, L_ChangeBitmapViewPerspective(&restored.handle, &resized.handle, kViewTopDown));
    L_FreeBitmap(&resized.handle);
    const std::string saved = folder.Path("saved.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &restored.handle, kFormatJpeg, 0, 2, nullptr));
    const std::vector<JpegSegmentBytes> carried = CarriedSegments(saved);
    EXPECT_EQ((std::vector<JpegSegmentBytes>{kXmp, kComment1}), carried) << Describe(carried);
}

TEST(JpegMetadata, NothingIsCarriedFromAFileOfAnotherFormat)
{
    ScratchFolder folder;
    const std::string jpeg = folder.Path("photo.jpg");
    WriteJpeg(jpeg, {{kApp1, CameraExif(false, 1, kStoredWidth, kStoredHeight, 3, 72)}, kXmp, kComment1});
    TestBitmap fromJpeg;
    ASSERT_EQ(kSuccess, L_LoadBitmap(jpeg.c_str(), &fromJpeg.handle, 0, kColorOrderBgr, nullptr, nullptr));
    const std::string bmp = folder.Path("photo.bmp");
    ASSERT_EQ(kSuccess, L_SaveBitmap(bmp.c_str(), &fromJpeg.handle, kFormatBmp, 0, 0, nullptr));

    TestBitmap fromBmp;
    ASSERT_EQ(kSuccess, L_LoadBitmap(bmp.c_str(), &fromBmp.handle, 0, kColorOrderBgr, nullptr, nullptr));
    const std::string saved = folder.Path("saved.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &fromBmp.handle, kFormatJpeg, 0, 2, nullptr));
    const std::vector<JpegSegmentBytes> carried = CarriedSegments(saved);
    EXPECT_TRUE(carried.empty()) << Describe(carried);
}

TEST(JpegMetadata, AnIccProfileIsCarriedOnlyForTheSamplesWritten)
{
    struct Case {
        const char* why;
        const char* colourSpace;
        bool isGrey;
        bool isFirstPieceLeftOut;
        bool isCarried;
    } const cases[] = {
        {"RGB profile, colour picture", "RGB ", false, false, true},
        {"grey profile, grey picture", "GRAY", true, false, true},
        {"CMYK profile, colour picture", "CMYK", false, false, false},
        {"RGB profile, grey picture", "RGB ", true, false, false},
        {"grey profile, colour picture", "GRAY", false, false, false},
        {"the piece with the profile's header is missing", "RGB ", false, true, false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("profiled.jpg");
        std::vector<JpegSegmentBytes> pieces;
        for (const Bytes& piece : IccPieces(c.colourSpace, 500, 128))
            pieces.push_back({kApp2, piece});
        if (c.isFirstPieceLeftOut)
            pieces.erase(pieces.begin());
        WriteJpeg(path, pieces, c.isGrey);
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(c.isGrey ? 8 : 24, bitmap.handle.bitsPerPixel);
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        EXPECT_EQ(c.isCarried ? pieces : std::vector<JpegSegmentBytes>{}, CarriedSegments(path));
    }
}

// EXIF that lies is carried; what can be patched is, and nothing outside the segment is
// read or written.
TEST(JpegMetadata, ALyingExifSegmentIsCarriedAndPatchedOnlyWhereItCanBeRead)
{
    const auto withByte = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    const auto exif = [](const Bytes& structure) {
        Bytes bytes = kExifHeader;
        bytes.insert(bytes.end(), structure.begin(), structure.end());
        return bytes;
    };
    const ExifEntry turned{0x0112, 3, 1, 3};
    const ExifEntry upright{0x0112, 3, 1, 1};
    // Each gives the tags JPEG requires, the resolution the picture keeps (300 per inch, its
    // JFIF segment's) after its first directory, so that the save patches it where it lies.
    const auto withRequired = [](std::vector<ExifEntry> entries) {
        const std::vector<ExifEntry> required = RequiredFirstEntries(ExifAfterDirectoryAt(entries.size() + 4));
        entries.insert(entries.end(), required.begin(), required.end());
        return entries;
    };
    // EXIF directory pointing at the first directory, and the next directory too (which a
    // turned picture's save unlinks as its thumbnail's); the directory both are has what JPEG
    // requires of each.
    const std::vector<ExifEntry> loopingEntries = {{0x8769, 4, 1, 8}, {0x9101, 7, 4, ColourComponents(false)},
                                                   {0xA002, 3, 1, kStoredWidth}, {0xA003, 3, 1, kStoredHeight}};
    const auto structure = [&](bool isBigEndian, std::vector<ExifEntry> entries, std::uint32_t next) {
        return ExifStructure(isBigEndian, withRequired(std::move(entries)), next, ResolutionValues(isBigEndian, 300));
    };
    std::vector<ExifEntry> loopingTurned = {turned}, loopingUpright = {upright};
    loopingTurned.insert(loopingTurned.end(), loopingEntries.begin(), loopingEntries.end());
    loopingUpright.insert(loopingUpright.end(), loopingEntries.begin(), loopingEntries.end());
    const Bytes looping = structure(false, loopingTurned, 8);
    const Bytes loopingSaved = structure(false, loopingUpright, 0);
    const Bytes pastEnd = structure(false, {turned, {0x8769, 4, 1, 0xFFFFFF00}}, 0);
    const Bytes pastEndUpright = structure(false, {upright, {0x8769, 4, 1, 0xFFFFFF00}}, 0);
    const Bytes wrongOrder = withByte(ExifStructure(false, {turned}), 0, 'M');
    const Bytes longOrientation = structure(true, {{0x0112, 4, 1, 3}, {0x0100, 5, 1, 0}}, 0);
    const Bytes longOrientationUpright = structure(true, {upright, {0x0100, 5, 1, 0}}, 0);
    struct Case {
        const char* why;
        Bytes loaded;
        Bytes saved;
    } const cases[] = {
        {"EXIF directory and next directory loop back to the first", exif(looping), exif(loopingSaved)},
        {"EXIF directory past the segment's end: none made for it", exif(pastEnd), exif(pastEndUpright)},
        {"a byte order neither II nor MM: nothing read, carried as it was", exif(wrongOrder), exif(wrongOrder)},
        {"an orientation of the wrong type is made a SHORT of 1; an image width of the wrong type stays",
         exif(longOrientation), exif(longOrientationUpright)},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("lying.jpg");
        WriteJpeg(path, {{kApp1, c.loaded}});
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        EXPECT_EQ((std::vector<JpegSegmentBytes>{{kApp1, c.saved}}), CarriedSegments(path));
    }
}

} // namespace

} // namespace jpeg_metadata_test
