// An EXIF segment near a JPEG segment's limit that lacks what JPEG's readers require: a save
// gives it what still fits and keeps it whole. Written anyway, the added directories would
// take it past the limit, and a JPEG holds no EXIF longer than a segment: all of it, the
// artist and the comment, would be left out for the sake of a few tags.
#include "MetadataFixtures.h"

#include <gtest/gtest.h>

namespace jpeg_exif_room_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr int kWidth = 24, kHeight = 16;
constexpr std::size_t kMaxSegmentBytes = 65533;
const char* const kArtist = "Ada Lovelace";

// EXIF with the artist and a user comment that fill the segment to `segmentBytes`, its
// header included, lacking the resolution, the chroma's place, the components and the pixel
// dimensions.
Bytes ExifOfSegmentBytes(std::size_t segmentBytes, std::size_t& commentBytes)
{
    const std::uint32_t exifAt = ExifAfterDirectoryAt(2);
    const std::uint32_t artistAt = exifAt + DirectoryBytes(1);
    const Bytes artist = AsciiValue(kArtist);
    const auto commentAt = static_cast<std::uint32_t>(artistAt + artist.size());
    commentBytes = segmentBytes - kExifHeader.size() - commentAt;
    Bytes comment = Joined({Text("ASCII"), {0, 0, 0}});
    comment.resize(commentBytes, 'c');
    const Bytes exif = ExifDirectory(false, {{0x9286, 7, static_cast<std::uint32_t>(commentBytes), commentAt}});
    return Joined({kExifHeader, ExifStructure(false, {{0x013B, 2, static_cast<std::uint32_t>(std::strlen(kArtist) + 1), artistAt},
                                                     {0x8769, 4, 1, exifAt}},
                                              0, Joined({exif, artist, comment}))});
}

// Segments from a few hundred bytes short of the limit to the limit: the save adds EXIF's
// directory's tags and the first directory's where they fit, then one of them, then none,
// and the segment is always written, within its limit, with every field it held.
TEST(JpegExifRoom, AnExifTooFullForWhatJpegRequiresIsKeptWithWhatFits)
{
    TestBitmap picture;
    MakeBitmap(picture, kWidth, kHeight, 24, [](int x, int y) { return Colour{x * 9, y * 13, 60}; });
    ScratchFolder folder;
    const std::string plain = folder.Path("plain.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(plain.c_str(), &picture.handle, kFormatJpeg, 0, 2, nullptr));
    const Bytes jpeg = ReadBytes(plain);
    int bothAdded = 0, exifDirectoryAlone = 0, noneAdded = 0;
    for (std::size_t segmentBytes = kMaxSegmentBytes - 400; segmentBytes <= kMaxSegmentBytes; segmentBytes += 3) {
        SCOPED_TRACE("a segment of " + std::to_string(segmentBytes) + " bytes");
        std::size_t commentBytes = 0;
        const std::string path = folder.Path("full.jpg");
        WriteBytes(path, WithSegmentsAfterStart(jpeg, {{0xE1, ExifOfSegmentBytes(segmentBytes, commentBytes)}}));
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        Bytes structure;
        for (const JpegSegmentBytes& s : AddedSegments(ReadBytes(path))) {
            if (s.marker == 0xE1 && std::equal(kExifHeader.begin(), kExifHeader.end(), s.bytes.begin()))
                structure.assign(s.bytes.begin() + static_cast<std::ptrdiff_t>(kExifHeader.size()), s.bytes.end());
        }
        if (structure.empty()) {
            ADD_FAILURE() << "the EXIF segment was left out";
            continue;
        }
        const ExifDirectories saved = DirectoriesOf(structure);
        ExpectTags(saved.first, {{"Artist", 0x013B, kArtist, {}}});
        ASSERT_EQ(1u, saved.exif.count(0x9286));
        EXPECT_EQ(commentBytes, saved.exif.at(0x9286).numbers.size());
        const bool isExifDirectoryGiven = saved.exif.count(0xA002) != 0;
        const bool isFirstGiven = saved.first.count(0x011A) != 0;
        if (isFirstGiven) {
            ExpectTags(saved.first, {{"XResolution", 0x011A, "", {300}}, {"YCbCrPositioning", 0x0213, "", {1}}});
        }
        if (isExifDirectoryGiven) {
            ExpectTags(saved.exif, {{"PixelXDimension", 0xA002, "", {kWidth}}, {"ComponentsConfiguration", 0x9101, "", {1, 2, 3, 0}}});
        }
        bothAdded += isExifDirectoryGiven && isFirstGiven ? 1 : 0;
        exifDirectoryAlone += isExifDirectoryGiven && !isFirstGiven ? 1 : 0;
        noneAdded += !isExifDirectoryGiven && !isFirstGiven ? 1 : 0;
    }
    // The sizes span the three outcomes.
    EXPECT_LT(0, bothAdded);
    EXPECT_LT(0, exifDirectoryAlone);
    EXPECT_LT(0, noneAdded);
}

} // namespace

} // namespace jpeg_exif_room_test
