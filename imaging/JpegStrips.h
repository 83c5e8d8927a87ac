// A large picture is coded as JPEG in strips of whole MCU rows on all cores: each strip is
// coded as a JPEG file of its own, and the strips' scans are joined into one file with a
// restart marker between each two, the file's restart interval being one strip. A coder
// starts over at a restart marker (its DC predictions from zero, the bits before it padded
// out to a byte), so the joined file is byte for byte what one encoder writes with that
// restart interval, and every decoder reads it.
#pragma once

#include "imaging/Codecs.h"

namespace imaging {

// How a picture is cut: `count` strips of `rows` rows (the last may be shorter), and the
// restart interval in MCUs that makes each strip one interval (0 when there is one strip).
struct JpegStripLayout {
    int rows = 0;
    int count = 1;
    int restartInterval = 0;
};

// mcuSizePx: 8 when colour is kept at every pixel (and for grey), 16 when it is halved
// both ways. A picture of fewer than kMinJpegStripPixels is one strip.
constexpr long long kMinJpegStripPixels = 1 << 20;
JpegStripLayout LayOutJpegStrips(int width, int height, int mcuSizePx);

// Joins the strips' files, given in order, into the picture's file on `out`.
class JpegStripJoiner {
public:
    JpegStripJoiner(ByteSink& out, int height) : m_out(out), m_height(height) {}
    // The first strip gives the headers (its height made the picture's); each strip gives
    // its scan, after the restart marker that ends the strip before it. kErrorCodec when a
    // strip is not a file of one baseline scan.
    [[nodiscard]] int Add(const FileBytes& strip);
    // The end of image marker after the last strip.
    [[nodiscard]] int Finish();

private:
    ByteSink& m_out;
    int m_height;
    int m_strips = 0;
};

} // namespace imaging
