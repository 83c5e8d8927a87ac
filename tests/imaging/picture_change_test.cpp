// The account of a save's change (PictureChange.h) and the rule of kept proportions it
// shares with the program's size fields (KeptProportions.h), at the functions that decide
// them. The turn is checked against the library's own turn of the pixels: every stored
// pixel of a picture that says where it was stored must land where the account places it.
#include "ImageFixtures.h"

#include "imaging/KeptProportions.h"
#include "imaging/Orientation.h"
#include "imaging/PictureChange.h"

#include <gtest/gtest.h>

#include <cmath>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace picture_change_test {

namespace {

using namespace imaging;
using namespace imaging_test;

struct Camera {
    const char* name;
    int width, height;
};
constexpr Camera kCameras[] = {{"6000 x 4000", 6000, 4000}, {"5472 x 3648", 5472, 3648},
                               {"4032 x 3024", 4032, 3024}, {"1920 x 1080", 1920, 1080}};

// Whatever "Constrain Proportions" makes is a picture of kept proportions: every width typed
// in pixels, the height the width's share with its fraction dropped (as the program makes
// it, whole numbers divided last), and the same typed as a height, of the upright picture
// and of one that stands; so the save calls each a uniform scale and keeps the thumbnail.
TEST(KeptProportions, EverySizeConstrainProportionsMakesKeepsThem)
{
    for (const Camera& camera : kCameras) {
        for (const bool isStanding : {false, true}) {
            const int width = isStanding ? camera.height : camera.width;
            const int height = isStanding ? camera.width : camera.height;
            int notKept = 0, notUniform = 0;
            for (int typed = 1; typed <= 2 * std::max(width, height); ++typed) {
                const std::int64_t otherOfWidth = std::int64_t{typed} * height / width;
                const std::int64_t otherOfHeight = std::int64_t{typed} * width / height;
                if (otherOfWidth > 0) {
                    notKept += !IsProportionKept(width, height, typed, otherOfWidth);
                    notUniform += !PictureChange(1, width, height, typed, static_cast<int>(otherOfWidth)).IsUniformScale();
                }
                if (otherOfHeight > 0)
                    notKept += !IsProportionKept(width, height, otherOfHeight, typed);
            }
            EXPECT_EQ(0, notKept) << camera.name << (isStanding ? ", standing" : "");
            EXPECT_EQ(0, notUniform) << camera.name << (isStanding ? ", standing" : "");
        }
    }
}

// The rule's edges: the truncated and the rounded share are kept, a pixel past either is not.
TEST(KeptProportions, OnePixelPastEitherShareIsAnotherShape)
{
    struct Case {
        const char* why;
        int fromWidth, fromHeight, width, height;
        bool isKept;
    } const cases[] = {
        {"the same size", 600, 400, 600, 400, true},
        {"the share truncated, as Constrain Proportions makes it", 600, 400, 1000, 666, true},
        {"the share rounded, as other programs make it", 600, 400, 1000, 667, true},
        {"a pixel short of the truncated share", 600, 400, 1000, 665, false},
        {"a pixel past the rounded share", 600, 400, 1000, 668, false},
        {"a width past what any scale of the height allows", 600, 400, 1002, 667, false},
        {"a standing picture, the width following the height", 400, 600, 666, 1000, true},
        {"reduced to a pixel's row", 6000, 4000, 3, 2, true},
        {"a side of 0", 600, 400, 0, 0, false},
        {"from no picture", 0, 400, 600, 400, false},
        {"stretched across", 600, 400, 900, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.isKept, IsProportionKept(c.fromWidth, c.fromHeight, c.width, c.height));
    }
}

// Where each stored pixel of a width x height picture lies after TurnUpright.
std::vector<PixelPlace> UprightPlaces(int orientation, int width, int height, int& uprightWidth)
{
    TestBitmap coded;
    MakeBitmap(coded, width, height, 24, [](int x, int y) { return Colour{x, y, 0}; });
    OwnedBitmap owned;
    EXPECT_EQ(kSuccess, owned.Allocate(width, height, 24, kViewTopDown));
    std::swap(owned.get(), coded.handle);
    EXPECT_EQ(kSuccess, TurnUpright(orientation, owned, [](int) { return true; }));
    std::vector<PixelPlace> places(static_cast<std::size_t>(width) * height);
    uprightWidth = owned.get().width;
    for (int v = 0; v < owned.get().height; ++v) {
        for (int u = 0; u < owned.get().width; ++u) {
            const Colour c = PixelAt(owned.get(), u, v);
            places[static_cast<std::size_t>(c[1]) * width + c[0]] = {u, v};
        }
    }
    return places;
}

// Unscaled, the account places every stored pixel, every box of them and every fraction
// where the library's turn of the pixels puts them; scaled, where the scale of that takes
// them.
TEST(PictureChange, TheTurnIsThePixelsTurnForEveryOrientation)
{
    constexpr int kWidth = 7, kHeight = 5;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        int uprightWidth = 0;
        const std::vector<PixelPlace> places = UprightPlaces(orientation, kWidth, kHeight, uprightWidth);
        const int uprightHeight = kWidth * kHeight / uprightWidth;
        const PictureChange same(orientation, kWidth, kHeight, uprightWidth, uprightHeight);
        const PictureChange scaled(orientation, kWidth, kHeight, uprightWidth * 3, uprightHeight * 2);
        EXPECT_EQ(orientation != 1, same.IsTurned());
        EXPECT_EQ(orientation >= 5, same.IsTransposing());
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const PixelPlace want = places[static_cast<std::size_t>(y) * kWidth + x];
                const PixelPlace got = same.Pixel({x, y});
                EXPECT_TRUE(got.column == want.column && got.row == want.row) << x << ", " << y;
                // The stored pixel as a box, and its centre as a fraction of the picture.
                const PictureBox box = scaled.Box({static_cast<double>(x), static_cast<double>(y), 1, 1});
                EXPECT_DOUBLE_EQ(want.column * 3.0, box.left);
                EXPECT_DOUBLE_EQ(want.row * 2.0, box.top);
                EXPECT_DOUBLE_EQ(3.0, box.width);
                EXPECT_DOUBLE_EQ(2.0, box.height);
                const PicturePoint fraction = scaled.FractionPlace({(x + 0.5) / kWidth, (y + 0.5) / kHeight});
                EXPECT_NEAR((want.column + 0.5) / uprightWidth, fraction.x, 1e-12);
                EXPECT_NEAR((want.row + 0.5) / uprightHeight, fraction.y, 1e-12);
            }
        }
        // Sizes swap with a transposing turn; a side of the whole picture comes out whole.
        const PicturePoint whole = scaled.Size(kWidth, kHeight);
        EXPECT_EQ(uprightWidth * 3.0, whole.x);
        EXPECT_EQ(uprightHeight * 2.0, whole.y);
    }
}

// A length (a circle's radius or diameter) is carried only where the picture is scaled alike;
// EXIF's subject: a point to the pixel its centre falls in, a box's sizes turned and scaled.
TEST(PictureChange, ALengthIsCarriedOnlyWhereThePictureIsScaledAlike)
{
    const PictureChange enlarged(1, 600, 400, 900, 600);
    const PictureChange constrained(1, 600, 400, 1000, 666);
    const PictureChange stretched(1, 600, 400, 900, 400);
    const PictureChange turned(6, 400, 600, 600, 400);
    ASSERT_TRUE(enlarged.Length(10).has_value());
    EXPECT_DOUBLE_EQ(15, *enlarged.Length(10));
    ASSERT_TRUE(constrained.Length(60).has_value());
    EXPECT_NEAR(100, *constrained.Length(60), 1e-9);
    EXPECT_FALSE(stretched.Length(10).has_value());
    EXPECT_TRUE(turned.Length(10).has_value());

    struct Case {
        const char* why;
        const PictureChange& change;
        std::vector<long long> stored;
        std::optional<std::vector<long long>> saved;
    } const cases[] = {
        {"a point, enlarged by half", enlarged, {100, 50}, std::vector<long long>{150, 75}},
        {"a box, enlarged by half", enlarged, {100, 50, 20, 10}, std::vector<long long>{150, 75, 30, 15}},
        {"a circle, enlarged by half", enlarged, {100, 50, 20}, std::vector<long long>{150, 75, 30}},
        {"a circle, stretched: no circle any more", stretched, {100, 50, 20}, std::nullopt},
        {"a box, stretched", stretched, {100, 50, 20, 10}, std::vector<long long>{150, 50, 30, 10}},
        // Stored 400 x 600, shown turned a quarter right: stored (100, 50) is upright (549, 100).
        {"a box, turned", turned, {100, 50, 20, 10}, std::vector<long long>{549, 100, 10, 20}},
        {"a single value", enlarged, {100}, std::nullopt},
        {"five values", enlarged, {1, 2, 3, 4, 5}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.saved, c.change.Subject(c.stored));
    }
}

} // namespace

} // namespace picture_change_test
