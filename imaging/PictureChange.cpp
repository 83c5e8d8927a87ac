// The account of a save's change, applied to places, boxes, sizes and fractions.
#include "imaging/PictureChange.h"

#include "imaging/KeptProportions.h"

#include <algorithm>
#include <cmath>

namespace imaging {
namespace {

// Each orientation as a mirroring of the stored picture and then a transposition: where
// the first stored row and its first pixel lie once upright.
struct Turn {
    // Each flag is applied to a stored point in this order: mirror across within the frame's
    // width, mirror down within its height, then swap x and y.
    bool isMirroredAcross;
    bool isMirroredDown;
    bool isTransposing;
};
// Indexed by orientation minus 1, so only orientations 1 to 8 have an entry.
constexpr Turn kTurns[] = {
    {false, false, false},  // 1: as stored
    {true, false, false},   // 2: mirrored left to right
    {true, true, false},    // 3: turned half round
    {false, true, false},   // 4: mirrored top to bottom
    {false, false, true},   // 5: rows are columns, the first on the left
    {false, true, true},    // 6: rows are columns, the first on the right
    {true, true, true},     // 7
    {true, false, true},    // 8
};

} // namespace

// Every side below 1 becomes 1, so the divisions in Scaled and Length never divide by zero; an
// orientation outside 1 to 8 leaves the turn flags as they were initialised.
PictureChange::PictureChange(int orientation, int storedWidth, int storedHeight, int savedWidth, int savedHeight)
    : m_storedWidth(std::max(storedWidth, 1)), m_storedHeight(std::max(storedHeight, 1)),
      m_savedWidth(std::max(savedWidth, 1)), m_savedHeight(std::max(savedHeight, 1))
{
    if (orientation >= 1 && orientation <= 8) {
        const Turn& turn = kTurns[orientation - 1];
        m_isMirroredAcross = turn.isMirroredAcross;
        m_isMirroredDown = turn.isMirroredDown;
        m_isTransposing = turn.isTransposing;
    }
}

bool PictureChange::IsTurned() const
{
    return m_isMirroredAcross || m_isMirroredDown || m_isTransposing;
}

bool PictureChange::IsUnchanged() const
{
    return !IsTurned() && m_savedWidth == m_storedWidth && m_savedHeight == m_storedHeight;
}

bool PictureChange::IsScaledAlike() const
{
    return IsProportionKept(static_cast<std::int64_t>(UprightWidth()), static_cast<std::int64_t>(UprightHeight()),
                            m_savedWidth, m_savedHeight);
}

// Mirrors within the frame given, then transposes. For example, orientation 6 in a 4 x 3 frame
// takes (1, 0) to y = 3 - 0 = 3, then swaps it to (3, 1).
PicturePoint PictureChange::Turned(PicturePoint stored, double frameWidth, double frameHeight) const
{
    const double x = m_isMirroredAcross ? frameWidth - stored.x : stored.x;
    const double y = m_isMirroredDown ? frameHeight - stored.y : stored.y;
    return m_isTransposing ? PicturePoint{y, x} : PicturePoint{x, y};
}

// For example, x = 4000 with an upright width of 4000 and a saved width of 1000 gives 4000 * 1000
// / 4000 = 1000 exactly; dividing first could leave a fraction below it.
PicturePoint PictureChange::Scaled(PicturePoint upright) const
{
    // The product first: a side of the whole upright picture comes out whole.
    return {upright.x * m_savedWidth / UprightWidth(), upright.y * m_savedHeight / UprightHeight()};
}

PicturePoint PictureChange::Place(PicturePoint stored) const
{
    return Scaled(Turned(stored, m_storedWidth, m_storedHeight));
}

// Both corners are turned because a mirror swaps which one is top-left; the box is rebuilt from
// their minimum and distance. For example, mirrored across in a frame 10 wide, left 2 and width 3
// give corners at 8 and 5, so left 5 and width 3.
PictureBox PictureChange::BoxInFrame(PictureBox stored, double frameWidth, double frameHeight) const
{
    const PicturePoint first = Scaled(Turned({stored.left, stored.top}, frameWidth, frameHeight));
    const PicturePoint second =
        Scaled(Turned({stored.left + stored.width, stored.top + stored.height}, frameWidth, frameHeight));
    return {std::min(first.x, second.x), std::min(first.y, second.y), std::fabs(second.x - first.x),
            std::fabs(second.y - first.y)};
}

PictureBox PictureChange::Box(PictureBox stored) const
{
    return BoxInFrame(stored, m_storedWidth, m_storedHeight);
}

PicturePoint PictureChange::Size(double width, double height) const
{
    return Scaled(m_isTransposing ? PicturePoint{height, width} : PicturePoint{width, height});
}

// A length has no single scale when the sides were scaled unlike, so nullopt is answered then.
std::optional<double> PictureChange::Length(double length) const
{
    if (!IsScaledAlike())
        return std::nullopt;
    // The longer side's scale: its whole pixels come nearer the exact one.
    return UprightWidth() >= UprightHeight() ? length * m_savedWidth / UprightWidth()
                                             : length * m_savedHeight / UprightHeight();
}

// The pixel's centre is moved, then floored and clamped into the saved picture. For example,
// column 0 of a 4-wide picture mirrored across, saved the same size: 0.5 becomes 3.5, so column 3.
PixelPlace PictureChange::Pixel(PixelPlace stored) const
{
    const PicturePoint centre = Place({stored.column + 0.5, stored.row + 0.5});
    return {std::clamp(static_cast<int>(std::floor(centre.x)), 0, m_savedWidth - 1),
            std::clamp(static_cast<int>(std::floor(centre.y)), 0, m_savedHeight - 1)};
}

// Two values are a point, three a point and a diameter, four a point and a width and height; any
// other count, or a diameter under unlike scales, answers nullopt.
std::optional<std::vector<long long>> PictureChange::Subject(const std::vector<long long>& stored) const
{
    if (stored.size() < 2 || stored.size() > 4)
        return std::nullopt;
    const PixelPlace pixel = Pixel({static_cast<int>(stored[0]), static_cast<int>(stored[1])});
    std::vector<long long> moved = {pixel.column, pixel.row};
    if (stored.size() == 3) {
        const std::optional<double> diameter = Length(static_cast<double>(stored[2]));
        if (!diameter)
            return std::nullopt;
        moved.push_back(std::llround(*diameter));
    } else if (stored.size() == 4) {
        // Size only swaps the sides on a transposition; a mirror leaves a size unchanged.
        const PicturePoint size = Size(static_cast<double>(stored[2]), static_cast<double>(stored[3]));
        moved.push_back(std::llround(size.x));
        moved.push_back(std::llround(size.y));
    }
    return moved;
}

// Fractions are turned in a unit frame and never scaled, since they do not depend on the picture's
// size.
PicturePoint PictureChange::FractionPlace(PicturePoint stored) const
{
    return Turned(stored, 1, 1);
}

PictureBox PictureChange::FractionBox(PictureBox stored) const
{
    const PicturePoint first = FractionPlace({stored.left, stored.top});
    const PicturePoint second = FractionPlace({stored.left + stored.width, stored.top + stored.height});
    return {std::min(first.x, second.x), std::min(first.y, second.y), std::fabs(second.x - first.x),
            std::fabs(second.y - first.y)};
}

} // namespace imaging
