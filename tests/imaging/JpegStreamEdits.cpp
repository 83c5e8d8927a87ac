// Lying and cut-short JPEG streams.
#include "JpegStreamEdits.h"

namespace imaging_test {

bool SetFrameSize(Bytes& jpeg, int width, int height)
{
    // Starts past the start-of-image marker; i + 9 < size keeps the width's last byte, at i + 8,
    // inside the file.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const int marker = jpeg[i + 1];
        // C4, C8 and CC lie in the frame markers' range but mark Huffman tables, a reserved code
        // and arithmetic conditioning.
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (jpeg[i] == 0xFF && isFrame) {
            // A frame header is 0xFF, the marker, a two-byte length and a precision byte, so
            // height sits 5 bytes past the 0xFF and width 7.
            Put16(jpeg, i + 5, height, true);
            Put16(jpeg, i + 7, width, true);
            return true;
        }
    }
    return false;
}

Bytes CutInItsLongestScan(const Bytes& jpeg, double fraction)
{
    std::size_t begin = 0, end = 0;
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDA)
            continue;
        const std::size_t data = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
        std::size_t next = data;
        // Stuffed 0xFF 0x00 pairs and restart markers D0 to D7 stay inside the scan; any other
        // marker ends it.
        while (next + 1 < jpeg.size()
               && !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7)))
            ++next;
        if (next - data > end - begin) {
            begin = data;
            end = next;
        }
    }
    std::size_t at = begin + static_cast<std::size_t>(static_cast<double>(end - begin) * fraction);
    // A cut just after an 0xFF steps back one byte, so the added end of image never follows a lone
    // 0xFF.
    if (jpeg[at - 1] == 0xFF)
        --at;
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

} // namespace imaging_test
