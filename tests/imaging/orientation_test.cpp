// Orientation on load: a JPEG's EXIF Orientation tag and a TIFF's Orientation tag turn
// the loaded bitmap upright the same way on every read path, and the file information
// reports the upright size. The expected pictures come from a table of where the stored
// corners lie, written from the tag's definition, not from the code under test.
#include "ImageFixtures.h"

#include "imaging/ExifTags.h"
#include "imaging/JpegMarkers.h"

#include "winlib/codec_test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace orientation_test {

namespace {

using namespace imaging;
using namespace imaging_test;

// The stored picture: 6 x 20 cells, each a colour of its own, far enough apart that a
// JPEG at the highest quality cannot blur one into its neighbour.
constexpr int kCellsWide = 6;
constexpr int kCellsHigh = 20;

Colour CellColour(int column, int row) { return {20 + 40 * column, 10 + 12 * row, 100}; }

// Which stored corner each upright corner shows.
enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

struct OrientationCase {
    int orientation;
    const char* why;
    Corner uprightTopLeft;
    Corner uprightTopRight;
    Corner uprightBottomLeft;
};

const OrientationCase kOrientations[] = {
    {1, "as stored", kTopLeft, kTopRight, kBottomLeft},
    {2, "mirrored left to right", kTopRight, kTopLeft, kBottomRight},
    {3, "turned half round", kBottomRight, kBottomLeft, kTopRight},
    {4, "mirrored top to bottom", kBottomLeft, kBottomRight, kTopLeft},
    {5, "first row on the left, first column at the top", kTopLeft, kBottomLeft, kTopRight},
    {6, "first row on the right: a phone held upright", kBottomLeft, kTopLeft, kBottomRight},
    {7, "first row on the right, first column at the bottom", kBottomRight, kTopRight, kBottomLeft},
    {8, "first row on the left, first column at the bottom", kTopRight, kBottomRight, kTopLeft},
};

struct Point {
    int x;
    int y;
};

Point CornerOf(Corner corner, int width, int height)
{
    return {corner == kTopRight || corner == kBottomRight ? width - 1 : 0,
            corner == kBottomLeft || corner == kBottomRight ? height - 1 : 0};
}

// Compares the loaded bitmap with the stored picture seen upright: the stored pixel behind
// upright (x, y) lies on the line from the corner at the upright top-left to the ones at
// the upright top-right and bottom-left. Channels may differ by `tolerance`.
void ExpectUpright(const OrientationCase& c, int storedWidth, int storedHeight, int cellPx,
                   const BitmapHandle& bitmap, int tolerance)
{
    const bool isTransposed = c.orientation >= 5;
    const int width = isTransposed ? storedHeight : storedWidth;
    const int height = isTransposed ? storedWidth : storedHeight;
    ASSERT_EQ(width, bitmap.width);
    ASSERT_EQ(height, bitmap.height);
    const Point origin = CornerOf(c.uprightTopLeft, storedWidth, storedHeight);
    const Point right = CornerOf(c.uprightTopRight, storedWidth, storedHeight);
    const Point down = CornerOf(c.uprightBottomLeft, storedWidth, storedHeight);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int storedX = origin.x + (right.x - origin.x) / (width - 1) * x + (down.x - origin.x) / (height - 1) * y;
            const int storedY = origin.y + (right.y - origin.y) / (width - 1) * x + (down.y - origin.y) / (height - 1) * y;
            const Colour expected = CellColour(storedX / cellPx, storedY / cellPx);
            const Colour seen = PixelAt(bitmap, x, y);
            for (int i = 0; i < 3; ++i) {
                if (std::abs(seen[i] - expected[i]) > tolerance && wrong++ < 3) {
                    ADD_FAILURE() << "upright (" << x << ", " << y << ") shows " << seen[0] << "," << seen[1] << ","
                                  << seen[2] << " instead of stored (" << storedX << ", " << storedY << ")";
                    break;
                }
            }
        }
    }
    EXPECT_EQ(0, wrong) << "pixels away from their upright place";
}

void ExpectUprightInfo(const std::string& path, const OrientationCase& c, int storedWidth, int storedHeight)
{
    FileInfo info{};
    ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
    EXPECT_EQ(c.orientation >= 5 ? storedHeight : storedWidth, info.width);
    EXPECT_EQ(c.orientation >= 5 ? storedWidth : storedHeight, info.height);
}

// ---- JPEG with an EXIF segment ----

constexpr int kJpegCellPx = 8;  // a cell is one 8 x 8 block: flat, so it codes without loss at the top quality
constexpr int kJpegWidth = kCellsWide * kJpegCellPx;
constexpr int kJpegHeight = kCellsHigh * kJpegCellPx;

// An APP1 segment, marker and length included.
Bytes ExifApp1(const Bytes& header, const Bytes& body) { return JpegSegment(0xE1, header, body); }

// The stored picture as a JPEG at the highest quality, with `segment` right after its start marker.
void WriteJpegWith(const std::string& path, const Bytes& segment)
{
    TestBitmap stored;
    MakeBitmap(stored, kJpegWidth, kJpegHeight, 24,
               [](int x, int y) { return CellColour(x / kJpegCellPx, y / kJpegCellPx); });
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &stored.handle, kFormatJpeg, 0, 2, nullptr));
    Bytes file = ReadBytes(path);
    file.insert(file.begin() + 2, segment.begin(), segment.end());
    WriteBytes(path, file);
}

constexpr int kJpegTolerance = 4;

TEST(Orientation, JpegExifTurnsEveryOrientationUprightInEitherByteOrder)
{
    ScratchFolder folder;
    for (const bool isBigEndian : {false, true}) {
        for (const OrientationCase& c : kOrientations) {
            SCOPED_TRACE(std::string(isBigEndian ? "MM: " : "II: ") + c.why);
            const std::string path = folder.Path("photo.jpg");
            WriteJpegWith(path, ExifApp1(kExifHeader, ExifStructure(isBigEndian, {
                {0x010F, 2, 4, 0},                                           // Make: a string kept apart
                {0x0112, 3, 1, static_cast<std::uint32_t>(c.orientation)},  // Orientation
            })));
            ExpectUprightInfo(path, c, kJpegWidth, kJpegHeight);
            TestBitmap bitmap;
            ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
            ExpectUpright(c, kJpegWidth, kJpegHeight, kJpegCellPx, bitmap.handle, kJpegTolerance);
        }
    }
}

// EXIF segments that lie: each loads, read as far as it can be read, and never refused.
TEST(Orientation, ALyingExifSegmentIsReadAsFarAsItHoldsAndTheFileLoads)
{
    const ExifEntry rightTop{0x0112, 3, 1, 6};
    const auto withByte = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    const auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const Bytes sound = ExifStructure(false, {rightTop});
    struct Case {
        const char* why;
        Bytes header;
        Bytes body;
        int orientation;  // what the load must honour
    } const cases[] = {
        {"the sound segment the others are made from", kExifHeader, sound, 6},
        {"byte order mark neither II nor MM", kExifHeader, withByte(sound, 1, 'M'), 1},
        {"not the number 42 after the byte order", kExifHeader, withByte(sound, 2, 43), 1},
        {"first directory past the segment's end", kExifHeader, withByte(sound, 7, 0x80), 1},
        {"first directory on the segment's last byte", kExifHeader, withByte(sound, 4, static_cast<std::uint8_t>(sound.size() - 1)), 1},
        {"structure cut inside its header", kExifHeader, cut(sound, 6), 1},
        {"directory claims 5000 entries and holds one: none is read, what follows a lying count being another's",
         kExifHeader, cut(withByte(withByte(sound, 8, 0x88), 9, 0x13), 22), 1},
        {"directory cut after its first entry: the orientation past the end is not read", kExifHeader,
         cut(ExifStructure(false, {{0x010F, 2, 4, 0}, rightTop}), 30), 1},
        {"orientation 0", kExifHeader, ExifStructure(false, {{0x0112, 3, 1, 0}}), 1},
        {"orientation 9", kExifHeader, ExifStructure(false, {{0x0112, 3, 1, 9}}), 1},
        {"orientation as a LONG", kExifHeader, ExifStructure(false, {{0x0112, 4, 1, 6}}), 1},
        {"orientation of two values", kExifHeader, ExifStructure(false, {{0x0112, 3, 2, 6}}), 1},
        {"EXIF directory and next directory both point back at the first", kExifHeader,
         ExifStructure(false, {rightTop, {0x8769, 4, 1, 8}}, 8), 6},
        {"an APP1 segment that is not EXIF", Bytes{'E', 'x', 'i', 'x', 0, 0}, sound, 1},
        {"an empty APP1 segment", Bytes{}, Bytes{}, 1},
    };
    ScratchFolder folder;
    const OrientationCase& asStored = kOrientations[0];
    const OrientationCase& rightTopCase = kOrientations[5];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("lying.jpg");
        WriteJpegWith(path, ExifApp1(c.header, c.body));
        const OrientationCase& honoured = c.orientation == 6 ? rightTopCase : asStored;
        ExpectUprightInfo(path, honoured, kJpegWidth, kJpegHeight);
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ExpectUpright(honoured, kJpegWidth, kJpegHeight, kJpegCellPx, bitmap.handle, kJpegTolerance);
    }
}

// The readers given the start of a buffer that goes on: nothing past the size they are
// given may count, so a segment or directory cut short is never completed from the bytes
// that happen to follow it.
TEST(Orientation, TheSegmentAndExifReadersReadNothingPastTheSizeGiven)
{
    Bytes exif = kExifHeader;
    const Bytes structure = ExifStructure(false, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, 6}});
    exif.insert(exif.end(), structure.begin(), structure.end());
    const std::size_t orientationEnd = kExifHeader.size() + 10 + 2 * 12;
    for (std::size_t size = 0; size <= exif.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(size >= orientationEnd ? 6 : 0, ExifOrientation(exif.data(), size));
    }

    Bytes file{0xFF, 0xD8};
    const Bytes segment = ExifApp1(kExifHeader, structure);
    file.insert(file.end(), segment.begin(), segment.end());
    const Bytes scan{0xFF, 0xDA, 0x00, 0x02};
    file.insert(file.end(), scan.begin(), scan.end());
    for (std::size_t size = 0; size <= file.size(); ++size) {
        SCOPED_TRACE(size);
        for (const JpegSegmentView& found : JpegSegmentsBeforeScan(file.data(), size))
            EXPECT_LE(found.data + found.size, file.data() + size);
        EXPECT_EQ(size >= 2 + segment.size() ? 6 : 1, JpegOrientation(file.data(), size));
    }
}

// ---- TIFF ----

COLORREF StoredCell(int x, int y)
{
    const Colour c = CellColour(x, y);
    return RGB(c[0], c[1], c[2]);
}

// Plain RGB strips are read a scanline at a time; a palette goes through libtiff's RGBA
// conversion, in bands of 16 rows, so a 20-row picture takes two bands.
TEST(Orientation, TiffTurnsEveryOrientationUprightOnBothReadPaths)
{
    ScratchFolder folder;
    for (const bool isPalette : {false, true}) {
        for (const OrientationCase& c : kOrientations) {
            SCOPED_TRACE(std::string(isPalette ? "palette: " : "RGB strips: ") + c.why);
            const std::string path = folder.Path("scan.tif");
            test_images::TiffPage page{kCellsWide, kCellsHigh, StoredCell};
            page.orientation = c.orientation;
            page.isPalette = isPalette;
            ASSERT_TRUE(test_images::WriteTiff(path, {page}));
            ExpectUprightInfo(path, c, kCellsWide, kCellsHigh);
            TestBitmap bitmap;
            ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
            ExpectUpright(c, kCellsWide, kCellsHigh, 1, bitmap.handle, 0);
        }
    }
}

// A value past the eight costs only the tag, as a lying EXIF tag does: read as stored.
TEST(Orientation, ATiffOrientationPastTheEightLoadsAsStoredOnBothReadPaths)
{
    ScratchFolder folder;
    for (const bool isPalette : {false, true}) {
        for (const int lie : {0, 9, 300}) {
            SCOPED_TRACE(std::string(isPalette ? "palette, " : "RGB strips, ") + std::to_string(lie));
            const std::string path = folder.Path("lying.tif");
            test_images::TiffPage page{kCellsWide, kCellsHigh, StoredCell};
            page.orientation = 3;
            page.isPalette = isPalette;
            ASSERT_TRUE(test_images::WriteTiff(path, {page}));
            // libtiff writes only the eight values: the tag's value is put in afterwards.
            Bytes file = ReadBytes(path);
            ASSERT_EQ('I', file[0]);
            const std::size_t directory = file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24;
            bool isPut = false;
            for (int i = 0; i < (file[directory] | file[directory + 1] << 8); ++i) {
                const std::size_t entry = directory + 2 + 12 * i;
                if ((file[entry] | file[entry + 1] << 8) == 274) {
                    PutNumber(file, entry + 8, static_cast<std::uint32_t>(lie), 2, false);
                    isPut = true;
                }
            }
            ASSERT_TRUE(isPut);
            WriteBytes(path, file);
            ExpectUprightInfo(path, kOrientations[0], kCellsWide, kCellsHigh);
            TestBitmap bitmap;
            ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
            ExpectUpright(kOrientations[0], kCellsWide, kCellsHigh, 1, bitmap.handle, 0);
        }
    }
}

TEST(Orientation, AGreyBitmapTurnsAsAColourOneDoes)
{
    // A grey JPEG loads as an 8-bit bitmap: one byte a pixel to move.
    ScratchFolder folder;
    const std::string path = folder.Path("grey.jpg");
    TestBitmap stored;
    MakeBitmap(stored, 16, 8, 8, [](int x, int) { return Colour{x < 8 ? 40 : 200, 0, 0}; });
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &stored.handle, kFormatJpeg, 0, 2, nullptr));
    Bytes file = ReadBytes(path);
    const Bytes exif = ExifApp1(kExifHeader, ExifStructure(false, {{0x0112, 3, 1, 6}}));
    file.insert(file.begin() + 2, exif.begin(), exif.end());
    WriteBytes(path, file);
    TestBitmap bitmap;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    ASSERT_EQ(8, bitmap.handle.bitsPerPixel);
    ASSERT_EQ(8, bitmap.handle.width);
    ASSERT_EQ(16, bitmap.handle.height);
    // Turned a quarter right: the stored left half is now the top half.
    EXPECT_NEAR(40, PixelAt(bitmap.handle, 3, 2)[0], 2);
    EXPECT_NEAR(200, PixelAt(bitmap.handle, 3, 12)[0], 2);
}

} // namespace

} // namespace orientation_test
