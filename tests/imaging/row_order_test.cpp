// Resizing and sharpening give one picture whatever the order a bitmap stores its rows
// in: a BMP held bottom-up comes out as the same picture loaded top-down from any other
// format, nearest neighbour's ties included.
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace row_order_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// Every pixel of a row differs from the rows beside it, so that a tie resolved towards the
// other neighbour changes the picture; a one-pixel line crosses it both ways.
Colour Distinct(int x, int y)
{
    if (x == 3 || y == 5)
        return {255, 255, 255};
    return {(x * 37 + y * 11) % 250, (y * 53 + x * 5) % 250, (x * 17 + y * 29) % 250};
}

// The picture in image order, one string per row that fails, each pixel as its three levels.
std::vector<std::string> RowsDiffering(const BitmapHandle& one, const BitmapHandle& other)
{
    std::vector<std::string> differing;
    for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x) {
            if (PixelAt(one, x, y) != PixelAt(other, x, y)) {
                differing.push_back("row " + std::to_string(y));
                break;
            }
        }
    }
    return differing;
}

// How many output rows of an axis of `from` samples made `to` long sit exactly between two
// source samples: there nearest neighbour must choose, and the order of the rows must not.
int TiesOf(int from, int to)
{
    int ties = 0;
    for (int i = 0; i < to; ++i)
        ties += ((2 * i + 1) * from) % (2 * to) == 0 ? 1 : 0;
    return ties;
}

struct SizeCase {
    const char* why;
    int width, height;              // source
    int targetWidth, targetHeight;  // as the program asks for them
};

// The factors a user types, on sizes where they meet ties (each row's output rows at a
// source boundary are counted in the trace), and an enlargement without any.
const SizeCase kSizes[] = {
    {"10 %: every output row a tie", 80, 40, 8, 4},
    {"20 % of 8 x 8 (2 x 2): every output row a tie", 8, 8, 2, 2},
    {"25 %: every output row a tie", 40, 40, 10, 10},
    {"50 %: every output row a tie", 40, 40, 20, 20},
    {"150 %: every third output row a tie", 40, 40, 60, 60},
    {"200 %: no tie, the enlargement the program makes most", 40, 40, 80, 80},
    {"a typed width of 30 px, proportions kept: every third row a tie", 40, 40, 30, 30},
    {"a typed width of 13 px: a reduction by a fraction, its middle row a tie", 40, 40, 13, 13},
    {"37 to 100 px: no tie, an enlargement by a fraction", 37, 37, 100, 100},
};

struct MethodCase {
    const char* name;
    int flags;
};

const MethodCase kMethods[] = {
    {"nearest", kSizeNearest},
    {"bilinear", kSizeBilinear},
    {"bicubic", kSizeBicubic},
};

TEST(RowOrder, EveryResizeGivesThePictureTopDownBitmapsGiveWhenStoredBottomUp)
{
    std::vector<std::string> failures;
    for (const SizeCase& size : kSizes) {
        for (const MethodCase& method : kMethods) {
            for (int bitsPerPixel : {24, 8}) {
                TestBitmap topDown, bottomUp;
                MakeBitmap(topDown, size.width, size.height, bitsPerPixel, Distinct, kViewTopDown);
                MakeBitmap(bottomUp, size.width, size.height, bitsPerPixel, Distinct, kViewBottomUp);
                ASSERT_EQ(0, MaxDifference(topDown.handle, bottomUp.handle)) << "the two sources differ";
                ASSERT_EQ(kSuccess, L_SizeBitmap(&topDown.handle, size.targetWidth, size.targetHeight, method.flags));
                ASSERT_EQ(kSuccess, L_SizeBitmap(&bottomUp.handle, size.targetWidth, size.targetHeight, method.flags));
                ASSERT_EQ(kViewBottomUp, bottomUp.handle.viewPerspective);
                const std::vector<std::string> rows = RowsDiffering(topDown.handle, bottomUp.handle);
                if (!rows.empty()) {
                    std::string row = std::string(size.why) + " (" + std::to_string(TiesOf(size.height, size.targetHeight))
                                      + " tie rows), " + method.name + ", " + std::to_string(bitsPerPixel) + "-bit:";
                    for (const std::string& r : rows)
                        row += " " + r;
                    failures.push_back(row);
                }
            }
        }
    }
    std::string table;
    for (const std::string& f : failures)
        table += "\n  " + f;
    EXPECT_TRUE(failures.empty()) << "bottom-up results differ from top-down ones:" << table;
}

TEST(RowOrder, SharpeningAndSofteningGiveThePictureTopDownBitmapsGive)
{
    for (int amount : {kSharpenMin, -300, 750, kSharpenMax}) {
        for (int bitsPerPixel : {24, 8}) {
            SCOPED_TRACE(std::to_string(amount) + ", " + std::to_string(bitsPerPixel) + "-bit");
            TestBitmap topDown, bottomUp;
            MakeBitmap(topDown, 23, 17, bitsPerPixel, Distinct, kViewTopDown);
            MakeBitmap(bottomUp, 23, 17, bitsPerPixel, Distinct, kViewBottomUp);
            ASSERT_EQ(kSuccess, L_SharpenBitmap(&topDown.handle, amount));
            ASSERT_EQ(kSuccess, L_SharpenBitmap(&bottomUp.handle, amount));
            EXPECT_EQ(std::vector<std::string>{}, RowsDiffering(topDown.handle, bottomUp.handle));
        }
    }
}

} // namespace
} // namespace row_order_test
