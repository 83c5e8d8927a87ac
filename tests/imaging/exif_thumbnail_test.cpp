// EXIF's thumbnail through a save: it shows the saved picture or is not there, and no byte of
// a thumbnail that no longer shows it stays in the file. Its bytes are taken out only where
// they lie apart from every other field's, so a length that lies harms nothing else; a new
// thumbnail takes only the room a JPEG segment has left after the tags JPEG requires.
#include "MetadataFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace exif_thumbnail_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr std::uint8_t kApp1 = 0xE1;
constexpr int kWidth = 96, kHeight = 64;

// Stored with its left half red and its right half blue.
Colour Halves(int x, int) { return x < kWidth / 2 ? Colour{220, 30, 30} : Colour{30, 30, 220}; }

Bytes JpegOf(const ScratchFolder& folder, TestBitmap& bitmap)
{
    const std::string path = folder.Path("coded.jpg");
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
    return ReadBytes(path);
}

// A camera's thumbnail of the stored picture, 24 x 16.
Bytes StoredThumbnail(const ScratchFolder& folder, int bitsPerPixel = 24)
{
    TestBitmap small;
    MakeBitmap(small, 24, 16, bitsPerPixel, [](int x, int y) { return Halves(x * 4, y * 4); });
    return JpegOf(folder, small);
}

// EXIF: the orientation and the resolution JPEG requires in the first directory, EXIF's
// directory with the pixel size, a maker's note and the components, and the thumbnail's
// directory linking `thumbnail`, with `padding` bytes of values after it. `thumbnailLength`
// is what its directory claims (0: its own).
Bytes CameraExif(int orientation, const Bytes& thumbnail, std::size_t padding = 0, std::uint32_t thumbnailLength = 0)
{
    const std::uint32_t exifAt = kCameraExifAfterAt;
    const std::uint32_t thumbnailDirectoryAt = exifAt + DirectoryBytes(4);
    ValueArea values{thumbnailDirectoryAt + DirectoryBytes(3), {}};
    const std::uint32_t thumbnailAt = values.Add(thumbnail);
    const std::uint32_t resolutionAt = values.Add(Joined({RationalValue(72, 1), RationalValue(72, 1)}));
    const std::uint32_t makerNoteAt = values.Add(Joined({Text("Maker"), Bytes(padding, 0x5A)}));
    const Bytes after = Joined(
        {ExifDirectory(false, {{0x9101, 7, 4, 0x00030201},
                               {0x927C, 7, static_cast<std::uint32_t>(5 + padding), makerNoteAt},
                               {0xA002, 4, 1, kWidth},
                               {0xA003, 4, 1, kHeight}}),
         ThumbnailDirectory(thumbnailAt, thumbnailLength != 0 ? thumbnailLength : static_cast<std::uint32_t>(thumbnail.size())),
         values.bytes});
    return CameraExifStructure(orientation, resolutionAt, exifAt, thumbnailDirectoryAt, after);
}

// The camera's file, loaded, resized to width x height and saved over itself; its EXIF.
Bytes SavedExif(const ScratchFolder& folder, const Bytes& exif, int width, int height, int bitsPerPixel = 24)
{
    TestBitmap stored;
    MakeBitmap(stored, kWidth, kHeight, bitsPerPixel, Halves);
    const std::string path = folder.Path("camera.jpg");
    WriteBytes(path, WithSegmentsAfterStart(JpegOf(folder, stored), {{kApp1, exif}}));
    TestBitmap bitmap;
    EXPECT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    if (width != bitmap.handle.width || height != bitmap.handle.height)
        EXPECT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, width, height, kSizeBicubic));
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
    for (const JpegSegmentBytes& segment : SegmentsOfJpeg(ReadBytes(path))) {
        if (segment.marker == kApp1 && std::equal(kExifHeader.begin(), kExifHeader.end(), segment.bytes.begin()))
            return segment.bytes;
    }
    ADD_FAILURE() << "no EXIF written";
    return {};
}

bool Contains(const Bytes& bytes, const Bytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// A thumbnail that no longer shows the picture leaves no byte of itself in the file, whether
// it ended the segment (cut off) or lay among the values (zeroed); the one made anew shows
// the saved picture: its proportions, and where its red and blue lie.
TEST(ExifThumbnail, AStaleThumbnailLeavesNoByteAndANewOneShowsThePicture)
{
    ScratchFolder folder;
    const Bytes thumbnail = StoredThumbnail(folder);
    struct Case {
        const char* why;
        int orientation;
        int width, height;  // saved
        bool isKept;
        const char* redSide;  // of the saved picture: the stored left half's
    } const cases[] = {
        {"enlarged alike: kept", 1, 144, 96, true, "left"},
        {"Constrain Proportions' width of 100: kept", 1, 100, 66, true, "left"},
        {"stretched: made anew", 1, 144, 64, false, "left"},
        {"mirrored by its load: made anew", 2, 96, 64, false, "right"},
        {"stored turned, shown upright: made anew", 6, 64, 96, false, "top"},
    };
    for (const std::size_t padding : {std::size_t{0}, std::size_t{600}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (padding != 0 ? ", the thumbnail among the values" : ", the thumbnail near the end"));
            const Bytes saved = SavedExif(folder, CameraExif(c.orientation, thumbnail, padding), c.width, c.height);
            const ExifDirectories directories = DirectoriesOf(Bytes(saved.begin() + 6, saved.end()));
            ASSERT_TRUE(directories.hasNext);
            EXPECT_EQ(c.isKept, directories.thumbnailJpeg == thumbnail);
            EXPECT_EQ(c.isKept, Contains(saved, Bytes(thumbnail.begin() + 2, thumbnail.end())));
            TestBitmap shown;
            ASSERT_EQ(kSuccess, LoadJpegBytes(folder, directories.thumbnailJpeg, shown));
            EXPECT_LE(std::abs(shown.handle.width * c.height - shown.handle.height * c.width), std::max(c.width, c.height));
            const int w = shown.handle.width, h = shown.handle.height;
            const std::string side = c.redSide;
            const bool isAcross = side == "left" || side == "right";
            const Colour first = isAcross ? PixelAt(shown.handle, 1, h / 2) : PixelAt(shown.handle, w / 2, 1);
            const Colour last = isAcross ? PixelAt(shown.handle, w - 2, h / 2) : PixelAt(shown.handle, w / 2, h - 2);
            const bool isFirstRed = side == "left" || side == "top";
            const Colour& red = isFirstRed ? first : last;
            const Colour& blue = isFirstRed ? last : first;
            EXPECT_TRUE(red[0] > red[2] && blue[2] > blue[0]) << "red on the " << side;
            // The maker's note, which lay after the thumbnail, is whole.
            EXPECT_TRUE(Contains(saved, Joined({Text("Maker"), Bytes(padding, 0x5A)})));
        }
    }
}

// A thumbnail whose length claims bytes that other fields hold is taken out without a byte of
// them changed; a new one is made all the same.
TEST(ExifThumbnail, ALyingLengthHarmsNoOtherField)
{
    ScratchFolder folder;
    const Bytes thumbnail = StoredThumbnail(folder);
    const Bytes saved = SavedExif(folder, CameraExif(6, thumbnail, 40, static_cast<std::uint32_t>(thumbnail.size()) + 30),
                                  kHeight, kWidth);
    EXPECT_TRUE(Contains(saved, Joined({Text("Maker"), Bytes(40, 0x5A)})));
    EXPECT_FALSE(Contains(saved, Bytes(thumbnail.begin() + 2, thumbnail.end())));
    const ExifDirectories directories = DirectoriesOf(Bytes(saved.begin() + 6, saved.end()));
    TestBitmap shown;
    EXPECT_EQ(kSuccess, LoadJpegBytes(folder, directories.thumbnailJpeg, shown));
    EXPECT_GT(shown.handle.height, shown.handle.width);
}

// A new thumbnail goes only where the segment holds it beside what is there: an EXIF near
// the segment's limit is written whole, with the tags JPEG requires and no thumbnail.
TEST(ExifThumbnail, ANewThumbnailThatDoesNotFitIsLeftOutAndTheRestWritten)
{
    ScratchFolder folder;
    const Bytes thumbnail = StoredThumbnail(folder);
    const std::size_t padding = 65533 - 6 - 400 - thumbnail.size();
    const Bytes exif = CameraExif(6, thumbnail, padding);
    ASSERT_LE(exif.size(), 65533u);
    const Bytes saved = SavedExif(folder, exif, kHeight, kWidth);
    const ExifDirectories directories = DirectoriesOf(Bytes(saved.begin() + 6, saved.end()));
    EXPECT_FALSE(directories.hasNext);
    EXPECT_FALSE(Contains(saved, Bytes(thumbnail.begin() + 2, thumbnail.end())));
    EXPECT_TRUE(Contains(saved, Joined({Text("Maker"), Bytes(padding, 0x5A)})));
    EXPECT_EQ(1u, directories.first.count(0x011A));
    EXPECT_EQ(1u, directories.exif.count(0xA002));
}

// A grey picture's thumbnail made anew is grey, as the picture is.
TEST(ExifThumbnail, AGreyPicturesNewThumbnailIsGrey)
{
    ScratchFolder folder;
    const Bytes saved = SavedExif(folder, CameraExif(8, StoredThumbnail(folder, 8)), kHeight, kWidth, 8);
    const ExifDirectories directories = DirectoriesOf(Bytes(saved.begin() + 6, saved.end()));
    TestBitmap shown;
    ASSERT_EQ(kSuccess, LoadJpegBytes(folder, directories.thumbnailJpeg, shown));
    EXPECT_EQ(8, shown.handle.bitsPerPixel);
}

} // namespace

} // namespace exif_thumbnail_test
