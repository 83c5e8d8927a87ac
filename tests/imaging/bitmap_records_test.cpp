// Whole-bitmap operations on the records: copy, free, view perspective, resize and sharpen
// made apart, and the argument checks of resize and sharpen. A refused call changes nothing.
#include "ImageFixtures.h"

#include "imaging/BitmapApart.h"
#include "imaging/PixelBufferReuse.h"

#include <windows.h>
#include <psapi.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace bitmap_records_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// Red and blue follow the row and green the column, so a pixel's colour tells where it sits:
// Rows(0, 3) is {120, 0, 80}, and for heights up to 5 and widths up to 6 every channel stays
// between 0 and 200.
Colour Rows(int x, int y) { return {y * 40, x * 30, 200 - y * 40}; }

TEST(CopyBitmap, MakesAnIndependentCopy)
{
    TestBitmap source, copy;
    MakeBitmap(source, 5, 4, 24, Rows, kViewBottomUp, 150);
    // The copy takes the source's perspective and resolution as well as its pixels, checked below.
    ASSERT_EQ(kSuccess, L_CopyBitmap(&copy.handle, &source.handle));
    EXPECT_NE(source.handle.pixels, copy.handle.pixels);
    EXPECT_EQ(kViewBottomUp, copy.handle.viewPerspective);
    EXPECT_EQ(150, copy.handle.xResolution);
    EXPECT_EQ(0, MaxDifference(source.handle, copy.handle));
    // In a bottom-up record the first stored row is the image's last line, y = 3 here, so this
    // flips the source byte behind the very pixel the copy is then asked for; the copy keeping
    // Rows(0, 3) shows the two share no pixels.
    source.handle.pixels[0] ^= 0xFF;
    EXPECT_EQ(Rows(0, 3), PixelAt(copy.handle, 0, 3));
}

TEST(CopyBitmap, AnEmptySourceLeavesTheDestinationAlone)
{
    TestBitmap destination;
    MakeBitmap(destination, 3, 3, 8, Rows);
    // The snapshot shows a refused copy leaves the destination's pixels and fields as they were.
    const BitmapSnapshot before(destination.handle);
    const BitmapHandle empty{};
    // An empty record counts as no bitmap, while a null pointer on either side is a bad parameter.
    EXPECT_EQ(kErrorNoBitmap, L_CopyBitmap(&destination.handle, &empty));
    EXPECT_TRUE(before.Matches(destination.handle));
    EXPECT_EQ(kErrorInvalidParameter, L_CopyBitmap(nullptr, &destination.handle));
    EXPECT_EQ(kErrorInvalidParameter, L_CopyBitmap(&destination.handle, nullptr));
}

TEST(FreeBitmap, ReleasesAndEmptiesTheRecord)
{
    TestBitmap bitmap;
    MakeBitmap(bitmap, 3, 3, 24, Rows);
    // Freeing empties every field, so the record then matches a default BitmapHandle.
    EXPECT_EQ(kSuccess, L_FreeBitmap(&bitmap.handle));
    EXPECT_TRUE(BitmapSnapshot(BitmapHandle{}).Matches(bitmap.handle));
    // Freeing a record already empty succeeds, so a second free is harmless.
    EXPECT_EQ(kSuccess, L_FreeBitmap(&bitmap.handle));
    EXPECT_EQ(kErrorInvalidParameter, L_FreeBitmap(nullptr));
}

TEST(ViewPerspective, BottomUpTurnsTopDownInPlaceWithTheImageUnchanged)
{
    // Height 1 has nothing to swap, 2 swaps one pair, and 5 leaves its middle row where it was.
    for (int height : {1, 2, 5}) {
        SCOPED_TRACE("height " + std::to_string(height));
        TestBitmap bitmap, reference;
        MakeBitmap(bitmap, 4, height, 24, Rows, kViewBottomUp);
        MakeBitmap(reference, 4, height, 24, Rows, kViewTopDown);
        // Kept to prove the conversion reused the same buffer rather than allocating another.
        std::uint8_t* const pixels = bitmap.handle.pixels;
        // A null destination asks for the change in place.
        ASSERT_EQ(kSuccess, L_ChangeBitmapViewPerspective(nullptr, &bitmap.handle, kViewTopDown));
        EXPECT_EQ(kViewTopDown, bitmap.handle.viewPerspective);
        EXPECT_EQ(pixels, bitmap.handle.pixels);
        // MaxDifference compares the images as seen, the memcmp below compares them as stored;
        // both must agree with a bitmap made top-down.
        EXPECT_EQ(0, MaxDifference(reference.handle, bitmap.handle));
        // Now stored as the top-down reference is.
        EXPECT_EQ(0, std::memcmp(reference.handle.pixels, bitmap.handle.pixels, bitmap.handle.pixelBytes));
    }
}

TEST(ViewPerspective, ConvertsIntoADestinationLeavingTheSource)
{
    TestBitmap source, converted;
    MakeBitmap(source, 3, 4, 8, Rows, kViewTopDown);
    const BitmapSnapshot before(source.handle);
    // With a destination given, the converted image goes there and the source record keeps its
    // perspective and bytes.
    ASSERT_EQ(kSuccess, L_ChangeBitmapViewPerspective(&converted.handle, &source.handle, kViewBottomUp));
    EXPECT_EQ(kViewBottomUp, converted.handle.viewPerspective);
    EXPECT_TRUE(before.Matches(source.handle));
    EXPECT_EQ(0, MaxDifference(source.handle, converted.handle));
}

TEST(ViewPerspective, RefusesPerspectivesItDoesNotStore)
{
    TestBitmap bitmap;
    MakeBitmap(bitmap, 3, 4, 24, Rows, kViewBottomUp);
    const BitmapSnapshot before(bitmap.handle);
    // None of these values is one of the two stored perspectives; each refusal is checked to leave
    // the bitmap untouched.
    for (int perspective : {-1, 1, 3, 4, 5, 8}) {
        SCOPED_TRACE(perspective);
        EXPECT_EQ(kErrorInvalidParameter, L_ChangeBitmapViewPerspective(nullptr, &bitmap.handle, perspective));
        EXPECT_TRUE(before.Matches(bitmap.handle));
    }
    BitmapHandle empty{};
    // The perspective is valid, so the refusal here comes from the empty record.
    EXPECT_EQ(kErrorNoBitmap, L_ChangeBitmapViewPerspective(nullptr, &empty, kViewTopDown));
}

TEST(SizeBitmap, RefusesBadSizesAndFlagsWithoutChangingTheBitmap)
{
    TestBitmap bitmap;
    MakeBitmap(bitmap, 6, 4, 24, Rows);
    const BitmapSnapshot before(bitmap.handle);
    struct Case { const char* why; int width; int height; int flags; int result; };
    const Case kCases[] = {
        {"width 0", 0, 4, kSizeBicubic, kErrorInvalidParameter},
        {"height 0", 6, 0, kSizeBicubic, kErrorInvalidParameter},
        {"negative width", -6, 4, kSizeNearest, kErrorInvalidParameter},
        {"one past the widest side", kMaxSidePx + 1, 1, kSizeBilinear, kErrorImageTooLarge},
        {"sides allowed, bytes not", 60000, 60000, kSizeBicubic, kErrorImageTooLarge},
        {"flags 1", 12, 8, 1, kErrorInvalidParameter},
        {"flags 6", 12, 8, 6, kErrorInvalidParameter},
        {"flags 8", 12, 8, 8, kErrorInvalidParameter},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Size errors answer kErrorImageTooLarge and everything else kErrorInvalidParameter;
        // either way the snapshot must still match.
        EXPECT_EQ(c.result, L_SizeBitmap(&bitmap.handle, c.width, c.height, c.flags));
        EXPECT_TRUE(before.Matches(bitmap.handle));
    }
    BitmapHandle empty{};
    EXPECT_EQ(kErrorNoBitmap, L_SizeBitmap(&empty, 10, 10, kSizeBicubic));
    EXPECT_EQ(kErrorInvalidParameter, L_SizeBitmap(nullptr, 10, 10, kSizeBicubic));
}

// A bottom-up bitmap stays stored bottom-up, its top line on top.
TEST(SizeBitmap, KeepsPerspectiveDepthAndResolution)
{
    for (int bitsPerPixel : {8, 24}) {
        SCOPED_TRACE(bitsPerPixel);
        TestBitmap bitmap;
        // Only the top line is bright (250) so the row boundary shows where it lands after
        // resizing.
        MakeBitmap(bitmap, 4, 4, bitsPerPixel, [](int, int y) { return y == 0 ? Colour{250, 0, 0} : Colour{10, 0, 200}; },
                   kViewBottomUp, 240);
        // Nearest resizing from 4 to 8 repeats each line twice, so output rows 0 and 1 come from
        // the top line and rows 2 to 7 from the others.
        ASSERT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, 8, 8, kSizeNearest));
        EXPECT_EQ(8, bitmap.handle.width);
        EXPECT_EQ(8, bitmap.handle.height);
        EXPECT_EQ(bitsPerPixel, bitmap.handle.bitsPerPixel);
        EXPECT_EQ(kViewBottomUp, bitmap.handle.viewPerspective);
        EXPECT_EQ(240, bitmap.handle.xResolution);
        EXPECT_EQ(240, bitmap.handle.yResolution);
        // Row 1 still bright and row 2 dark place the top line on top although the bitmap is
        // stored bottom-up.
        EXPECT_EQ(250, PixelAt(bitmap.handle, 3, 1)[0]);
        EXPECT_EQ(10, PixelAt(bitmap.handle, 3, 2)[0]);
    }
}

// The mean of each pixel's area, worked out here in double precision: output x covers
// source columns [x * w / tw, (x + 1) * w / tw), at least one, and rows alike.
Colour AreaMean(const BitmapHandle& source, int targetWidth, int targetHeight, int x, int y)
{
    // The product is taken in long long so x * width cannot overflow int for large sources.
    const int left = static_cast<int>(static_cast<long long>(x) * source.width / targetWidth);
    // For 23 columns into 10, x = 3 covers columns 69/10 = 6 up to 92/10 = 9, that is 6, 7 and 8;
    // the max keeps one column when the target is wider than the source.
    const int right = std::max(left + 1, static_cast<int>(static_cast<long long>(x + 1) * source.width / targetWidth));
    const int top = static_cast<int>(static_cast<long long>(y) * source.height / targetHeight);
    const int bottom = std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * source.height / targetHeight));
    double sums[3] = {};
    for (int sy = top; sy < bottom; ++sy)
        for (int sx = left; sx < right; ++sx)
            for (int c = 0; c < 3; ++c)
                sums[c] += PixelAt(source, sx, sy)[static_cast<std::size_t>(c)];
    // The area's pixel count; each channel's sum is divided by it.
    const double count = static_cast<double>(right - left) * (bottom - top);
    Colour mean{};
    for (int c = 0; c < 3; ++c)
        mean[static_cast<std::size_t>(c)] = static_cast<int>(std::floor(sums[c] / count + 0.5));
    return mean;
}

// What L_PaintDC draws of the whole bitmap into a target of that size, top-down, as colours.
std::vector<Colour> Painted(const BitmapHandle& bitmap, int width, int height)
{
    // A 32-bit DIB section; the negative height makes its rows run top-down, so pixel i is row i /
    // width, column i % width.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // A memory DC with the section selected gives L_PaintDC a target whose bits can be read back
    // directly.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, surface);
    const RECT destination{0, 0, width, height};
    // The destination rectangle is the target's full size, so the whole bitmap is painted shrunk
    // or stretched into it.
    EXPECT_EQ(kSuccess, L_PaintDC(dc, &bitmap, nullptr, nullptr, &destination, nullptr, SRCCOPY));
    // Waits for GDI to finish drawing before the bits are read.
    GdiFlush();
    std::vector<Colour> colours;
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t pixel = static_cast<const std::uint32_t*>(bits)[i];
        // In a 32-bit DIB each pixel holds blue in the low byte, then green, then red, so shifting
        // by 16, 8 and 0 yields red, green and blue.
        colours.push_back({static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                           static_cast<int>(pixel & 0xFF)});
    }
    // The section is deselected before deletion, since GDI does not delete a bitmap still selected
    // into a DC.
    SelectObject(dc, previous);
    DeleteObject(surface);
    DeleteDC(dc);
    return colours;
}

// Every pixel is its area's mean, for sizes that divide the source and sizes that do not,
// colour and grey, stored either way up; and it is what painting the bitmap smaller shows.
TEST(ReduceBitmap, EachPixelIsItsAreasMeanAsPaintingShowsIt)
{
    struct Case { const char* why; int width, height, targetWidth, targetHeight; };
    const Case kCases[] = {
        {"a quarter: squares of four", 64, 48, 16, 12},
        {"by a fraction: areas of one and two pixels", 23, 17, 10, 7},
        {"a preview's size", 640, 480, 213, 160},
        {"one column and one row", 9, 5, 1, 1},
        {"the width kept, the height reduced", 12, 30, 12, 4},
        {"the size kept", 7, 6, 7, 6},
    };
    // Every channel changes from pixel to pixel, so an area averaged over the wrong columns or
    // rows shows up as a different colour.
    const auto detail = [](int x, int y) { return Colour{(x * 37 + y * 11) % 256, (x * y) % 253, (x * 13 + y * 7) % 256}; };
    for (const Case& c : kCases) {
        for (int bitsPerPixel : {24, 8}) {
            for (int view : {kViewTopDown, kViewBottomUp}) {
                SCOPED_TRACE(std::string(c.why) + ", " + std::to_string(bitsPerPixel) + "-bit" +
                             (view == kViewBottomUp ? ", bottom-up" : ""));
                TestBitmap source, reduced;
                // Resolution 150 is set to check that the reduced record carries it over.
                MakeBitmap(source, c.width, c.height, bitsPerPixel, detail, view, 150);
                const BitmapSnapshot before(source.handle);
                // Reducing makes a new record in reduced and must leave the source as it was.
                ASSERT_EQ(kSuccess, L_ReduceBitmap(&reduced.handle, &source.handle, c.targetWidth, c.targetHeight));
                EXPECT_TRUE(before.Matches(source.handle)) << "the source changed";
                EXPECT_EQ(c.targetWidth, reduced.handle.width);
                EXPECT_EQ(c.targetHeight, reduced.handle.height);
                EXPECT_EQ(bitsPerPixel, reduced.handle.bitsPerPixel);
                EXPECT_EQ(150, reduced.handle.xResolution);
                // Mismatches are counted rather than asserted one by one, so a wrong reduction of
                // 640 x 480 to 213 x 160, which is 34080 pixels, fails once.
                int wrong = 0;
                for (int y = 0; y < c.targetHeight; ++y)
                    for (int x = 0; x < c.targetWidth; ++x)
                        wrong += PixelAt(reduced.handle, x, y) != AreaMean(source.handle, c.targetWidth, c.targetHeight, x, y);
                EXPECT_EQ(0, wrong);
                // The painting check runs only for 24 bits and when both sides shrink; cases
                // keeping a side, such as 12 x 30 to 12 x 4 and 7 x 6 to 7 x 6, skip it.
                if (c.targetWidth < c.width && c.targetHeight < c.height && bitsPerPixel == 24) {
                    const std::vector<Colour> painted = Painted(source.handle, c.targetWidth, c.targetHeight);
                    std::vector<Colour> held;
                    for (int y = 0; y < c.targetHeight; ++y)
                        for (int x = 0; x < c.targetWidth; ++x)
                            held.push_back(PixelAt(reduced.handle, x, y));
                    EXPECT_TRUE(painted == held) << "painting the bitmap smaller shows other pixels";
                }
            }
        }
    }
}

TEST(ReduceBitmap, RefusesSizesItCannotMakeAndLeavesBothRecords)
{
    TestBitmap source;
    MakeBitmap(source, 6, 4, 24, Rows);
    const BitmapSnapshot before(source.handle);
    struct Case { const char* why; int width; int height; };
    // A reduction may keep the source's size but not pass it, so 7 x 4 or 6 x 5 from a 6 x 4
    // source is refused.
    const Case kCases[] = {
        {"width 0", 0, 2}, {"height 0", 3, 0}, {"negative", -1, 2},
        {"one wider than the source", 7, 4}, {"one taller than the source", 6, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        BitmapHandle destination{};
        EXPECT_EQ(kErrorInvalidParameter, L_ReduceBitmap(&destination, &source.handle, c.width, c.height));
        // A refused reduction allocates nothing into the destination.
        EXPECT_EQ(nullptr, destination.pixels);
        EXPECT_TRUE(before.Matches(source.handle));
    }
    BitmapHandle empty{}, destination{};
    EXPECT_EQ(kErrorNoBitmap, L_ReduceBitmap(&destination, &empty, 1, 1));
    EXPECT_EQ(kErrorInvalidParameter, L_ReduceBitmap(nullptr, &source.handle, 1, 1));
}

TEST(SharpenBitmap, RefusesAmountsOutsideTheRange)
{
    TestBitmap bitmap;
    MakeBitmap(bitmap, 6, 4, 24, Rows);
    const Bytes before(bitmap.handle.pixels, bitmap.handle.pixels + bitmap.handle.pixelBytes);
    // One step past either end of the allowed amounts, so a range check that is off by one at
    // either end is caught.
    for (int amount : {kSharpenMin - 1, kSharpenMax + 1}) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(kErrorInvalidParameter, L_SharpenBitmap(&bitmap.handle, amount));
    }
    // Amount 0 is accepted and, as the byte comparison shows together with both refusals, changes
    // no pixel.
    EXPECT_EQ(kSuccess, L_SharpenBitmap(&bitmap.handle, 0));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), bitmap.handle.pixels));
    BitmapHandle empty{};
    // 750 is within range, so the refusal comes from the empty record.
    EXPECT_EQ(kErrorNoBitmap, L_SharpenBitmap(&empty, 750));
}

// Made apart, a resize or a sharpen gives exactly what it gives in place, stored the same
// way, and leaves the source as it was; grey and colour, stored either way up. What a call
// in place refuses is refused apart too, and so is a sharpen that would change nothing.
TEST(BitmapApart, GivesWhatTheCallInPlaceGivesAndLeavesTheSource)
{
    struct Operation {
        const char* why;
        // The in-place form changes the given record; the apart form reads the source and writes a
        // separate target.
        std::function<int(BitmapHandle*)> inPlace;
        std::function<int(const BitmapHandle*, BitmapHandle*)> apart;
    };
    const Operation operations[] = {
        {"bicubic resize to 9 x 7", [](BitmapHandle* b) { return L_SizeBitmap(b, 9, 7, kSizeBicubic); },
         [](const BitmapHandle* s, BitmapHandle* t) { return SizeBitmapApart(s, t, 9, 7, kSizeBicubic); }},
        {"nearest resize to 3 x 2", [](BitmapHandle* b) { return L_SizeBitmap(b, 3, 2, kSizeNearest); },
         [](const BitmapHandle* s, BitmapHandle* t) { return SizeBitmapApart(s, t, 3, 2, kSizeNearest); }},
        {"sharpen", [](BitmapHandle* b) { return L_SharpenBitmap(b, 750); },
         [](const BitmapHandle* s, BitmapHandle* t) { return SharpenBitmapApart(s, t, 750); }},
        {"soften", [](BitmapHandle* b) { return L_SharpenBitmap(b, -1000); },
         [](const BitmapHandle* s, BitmapHandle* t) { return SharpenBitmapApart(s, t, -1000); }},
    };
    for (const Operation& operation : operations) {
        for (int bitsPerPixel : {8, 24}) {
            for (int view : {kViewTopDown, kViewBottomUp}) {
                SCOPED_TRACE(std::string(operation.why) + ", " + std::to_string(bitsPerPixel) + " bits, " +
                             (view == kViewTopDown ? "top-down" : "bottom-up"));
                TestBitmap source, inPlace, apart;
                MakeBitmap(source, 6, 5, bitsPerPixel, Rows, view, 180);
                // The copy gives the in-place call the same starting pixels as the source the
                // apart call reads.
                ASSERT_EQ(kSuccess, L_CopyBitmap(&inPlace.handle, &source.handle));
                const BitmapSnapshot before(source.handle);
                ASSERT_EQ(kSuccess, operation.inPlace(&inPlace.handle));
                // Run after the in-place call on its own copy, so any change to source here can
                // only come from the apart call.
                ASSERT_EQ(kSuccess, operation.apart(&source.handle, &apart.handle));
                EXPECT_TRUE(before.Matches(source.handle)) << "the source as it was";
                EXPECT_NE(source.handle.pixels, apart.handle.pixels);
                EXPECT_EQ(inPlace.handle.width, apart.handle.width);
                EXPECT_EQ(inPlace.handle.height, apart.handle.height);
                EXPECT_EQ(view, apart.handle.viewPerspective);
                EXPECT_EQ(180, apart.handle.xResolution);
                // Zero difference means apart and in place give the same pixels, not merely close
                // ones.
                EXPECT_EQ(0, MaxDifference(inPlace.handle, apart.handle));
            }
        }
    }
    TestBitmap source, target;
    MakeBitmap(source, 6, 4, 24, Rows);
    const BitmapSnapshot before(source.handle);
    // Unlike L_SharpenBitmap, which accepts 0 as no change, the apart form refuses an amount that
    // would change nothing.
    EXPECT_EQ(kErrorInvalidParameter, SharpenBitmapApart(&source.handle, &target.handle, 0));
    EXPECT_EQ(kErrorInvalidParameter, SharpenBitmapApart(&source.handle, &target.handle, kSharpenMax + 1));
    EXPECT_EQ(kErrorInvalidParameter, SizeBitmapApart(&source.handle, &target.handle, 0, 4, kSizeBicubic));
    // A null target is refused like a bad size.
    EXPECT_EQ(kErrorInvalidParameter, SizeBitmapApart(&source.handle, nullptr, 9, 7, kSizeBicubic));
    const BitmapHandle empty{};
    EXPECT_EQ(kErrorNoBitmap, SizeBitmapApart(&empty, &target.handle, 9, 7, kSizeBicubic));
    EXPECT_TRUE(before.Matches(source.handle));
    // After every refusal the target still owns no pixels.
    EXPECT_EQ(nullptr, target.handle.pixels);
}

// Records whose fields disagree are refused rather than read past their pixels.
TEST(BitmapChecks, InconsistentRecordsAreRefused)
{
    TestBitmap bitmap;
    MakeBitmap(bitmap, 6, 4, 24, Rows);
    // Each case makes one field disagree with the rest of a valid 6 x 4 24-bit record.
    struct Case { const char* why; void (*spoil)(BitmapHandle&); };
    const Case kCases[] = {
        {"rows shorter than the width", [](BitmapHandle& b) { b.bytesPerLine = 12; }},
        {"fewer bytes than the rows", [](BitmapHandle& b) { b.pixelBytes = 20; }},
        {"16 bits per pixel", [](BitmapHandle& b) { b.bitsPerPixel = 16; }},
        {"an unknown perspective", [](BitmapHandle& b) { b.viewPerspective = 7; }},
        {"no width", [](BitmapHandle& b) { b.width = 0; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A copy of the fields, pixel pointer included, so the pixels stay owned by bitmap and
        // only the spoilt copy's fields differ.
        BitmapHandle spoilt = bitmap.handle;
        c.spoil(spoilt);
        BitmapHandle copy{};
        EXPECT_EQ(kErrorInvalidParameter, L_CopyBitmap(&copy, &spoilt));
        EXPECT_EQ(kErrorInvalidParameter, L_SizeBitmap(&spoilt, 3, 3, kSizeBilinear));
        // Save applies the same checks, refusing the record as it does copy and resize.
        EXPECT_EQ(kErrorInvalidParameter, L_SaveBitmap("never.bmp", &spoilt, kFormatBmp, 0, 0, nullptr));
    }
}

// Committed memory of the process.
SIZE_T CommittedBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    // PagefileUsage is the process's committed private memory; 0 is returned if the query fails.
    return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

// Answering 0 at the first report cancels the operation, which then returns kErrorCancelled.
int CancelAtOnce(int, void*) { return 0; }

// In a reuse scope each pass of a chain writes into the buffer the pass before gave up,
// with the same pixels as fresh buffers give; a cancelled pass still leaves the bitmap as
// it was; and the kept buffer goes back to the system when the scope ends.
TEST(PixelBufferReuse, AChainOfPassesTakesThePagesThePassBeforeGaveUp)
{
    TestBitmap fresh, reused;
    // 1500 x 1000 at 3 bytes a pixel is 4.5 million pixel bytes, large enough for a freed buffer
    // to show in committed memory.
    MakeBitmap(fresh, 1500, 1000, 24, PhotoLike);
    MakeBitmap(reused, 1500, 1000, 24, PhotoLike);
    // Three softening passes outside any reuse scope give the reference pixels.
    for (int pass = 0; pass < 3; ++pass)
        ASSERT_EQ(kSuccess, L_SharpenBitmap(&fresh.handle, -1000));

    SIZE_T keeping = 0;
    {
        ScopedPixelBufferReuse reuse;
        std::uint8_t* const first = reused.handle.pixels;
        // The first pass writes into a new buffer and gives up first, which the scope keeps.
        ASSERT_EQ(kSuccess, L_SharpenBitmap(&reused.handle, -1000));
        std::uint8_t* const second = reused.handle.pixels;
        ASSERT_EQ(kSuccess, L_SharpenBitmap(&reused.handle, -1000));
        // The second pass takes back the buffer the first gave up, so the two buffers alternate.
        EXPECT_EQ(first, reused.handle.pixels);
        ASSERT_EQ(kSuccess, L_SharpenBitmap(&reused.handle, -1000));
        EXPECT_EQ(second, reused.handle.pixels);
        // Reusing buffers must not change the result of the three passes.
        EXPECT_EQ(0, MaxDifference(fresh.handle, reused.handle));

        const BitmapSnapshot before(reused.handle);
        const StatusCallback previous = L_SetStatusCallBack(&CancelAtOnce, nullptr);
        // Cancelled at its first report, the pass must leave the bitmap's pixels and fields as
        // they were, even with a kept buffer at hand.
        EXPECT_EQ(kErrorCancelled, L_SharpenBitmap(&reused.handle, -1000));
        L_SetStatusCallBack(previous, nullptr);
        EXPECT_TRUE(before.Matches(reused.handle));
        // Measured while the scope still holds the buffer the last pass gave up.
        keeping = CommittedBytes();
    }
    // The 4.5 MB buffer kept for the next pass is freed with the scope.
    EXPECT_LT(CommittedBytes() + reused.handle.pixelBytes * 9 / 10, keeping);
}

} // namespace

} // namespace bitmap_records_test
