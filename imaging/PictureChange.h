// The one account of what a save did to the picture a carried block describes: the stored
// picture's orientation applied (the load turned it upright, Orientation.h), then each side
// scaled from the upright picture to the one saved. Every field of a block that names a
// size, a place, an area or a proportion of the picture is set from it: sizes turned and
// scaled, places and boxes in pixels turned and scaled, fractions of the picture turned.
// A block's places are counted on the stored pixels, as the Metadata Working Group's
// guidelines say of regions and EXIF of its subject's place. Places are continuous: the
// stored picture spans 0 to its width across, pixel x covering [x, x + 1).
#pragma once

#include <optional>
#include <vector>

namespace imaging {

struct PicturePoint {
    double x;
    double y;
};

struct PictureBox {
    double left;
    double top;
    double width;
    double height;
};

// A pixel by its column and row.
struct PixelPlace {
    int column;
    int row;
};

class PictureChange {
public:
    // No change: a picture saved as it was loaded.
    PictureChange() = default;
    // `orientation` is the turn the load applied (1 to 8; any other value none), the stored
    // sides those before it.
    PictureChange(int orientation, int storedWidth, int storedHeight, int savedWidth, int savedHeight);

    int StoredWidth() const { return m_storedWidth; }
    int StoredHeight() const { return m_storedHeight; }
    int SavedWidth() const { return m_savedWidth; }
    int SavedHeight() const { return m_savedHeight; }

    // The load turned the stored picture (orientation 2 to 8).
    bool IsTurned() const;
    // The turn makes columns of the stored rows (orientation 5 to 8).
    bool IsTransposing() const { return m_isTransposing; }
    // Nothing a field states has moved: no turn, the same size.
    bool IsUnchanged() const;
    // The upright picture is scaled alike both ways: its proportions kept (KeptProportions.h).
    bool IsScaledAlike() const;
    // No turn and scaled alike: a small copy of the picture (a thumbnail) still shows it.
    bool IsUniformScale() const { return !IsTurned() && IsScaledAlike(); }

    // A place in the stored picture, in pixels, in the saved picture.
    PicturePoint Place(PicturePoint stored) const;
    // A box in the stored picture, in pixels, in the saved picture.
    PictureBox Box(PictureBox stored) const;
    // A box in a frame of its own that holds the picture (a panorama's full size), in
    // pixels, turned within that frame and scaled as the picture is.
    PictureBox BoxInFrame(PictureBox stored, double frameWidth, double frameHeight) const;
    // A size in pixels along the stored picture's axes, or a density of pixels along them
    // (pixels per unit of a sensor): swapped by a transposing turn, then scaled.
    PicturePoint Size(double width, double height) const;
    // A length in pixels (a radius) where the picture is scaled alike; none where it is not,
    // as a circle then is no circle.
    std::optional<double> Length(double length) const;
    // The saved pixel that a stored pixel's centre falls in.
    PixelPlace Pixel(PixelPlace stored) const;
    // A subject as EXIF gives it (SubjectArea, SubjectLocation): a pixel's column and row,
    // then a circle's diameter or a box's width and height, in the saved picture: the pixel
    // moved (Pixel), the sizes turned, scaled and rounded. None for another count of
    // values, or a circle where the picture is not scaled alike.
    std::optional<std::vector<long long>> Subject(const std::vector<long long>& stored) const;

    // The same of fractions of the stored picture's width and height: turned only.
    PicturePoint FractionPlace(PicturePoint stored) const;
    PictureBox FractionBox(PictureBox stored) const;

private:
    // Mirrored within a frame of the stored axes, then transposed.
    PicturePoint Turned(PicturePoint stored, double frameWidth, double frameHeight) const;
    PicturePoint Scaled(PicturePoint upright) const;
    double UprightWidth() const { return m_isTransposing ? m_storedHeight : m_storedWidth; }
    double UprightHeight() const { return m_isTransposing ? m_storedWidth : m_storedHeight; }

    bool m_isMirroredAcross = false;  // the stored columns run right to left
    bool m_isMirroredDown = false;    // the stored rows run bottom to top
    bool m_isTransposing = false;
    int m_storedWidth = 1, m_storedHeight = 1;
    int m_savedWidth = 1, m_savedHeight = 1;
};

} // namespace imaging
