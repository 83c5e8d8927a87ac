// Pictures coded and decoded by libjpeg itself, as its own tools do: the fixtures of the
// JPEG tests and the damage sweep's bench, so free of the test framework.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace imaging_test {

// How libjpeg is asked to code a picture: colour 4:2:0 or grey, Huffman or arithmetic, in
// one scan, libjpeg's progressive scans, or every coefficient in a scan of its own, first
// at a quarter and then refined twice (grey only: 190 scans).
enum class JpegScans { Sequential, Progressive, EveryCoefficientInThreeSteps };
struct JpegCoding {
    bool isGrey = false;
    bool isArithmetic = false;
    JpegScans scans = JpegScans::Sequential;
    int restartRows = 0;  // MCU rows between restart markers; 0 for none
    int quality = 75;     // libjpeg's default
};
std::vector<std::uint8_t> CodedJpeg(int width, int height, const JpegCoding& coding,
                                    const std::function<std::array<int, 3>(int x, int y)>& colourAt);

// Hands each row of the file as libjpeg decodes it with its defaults, as djpeg does (red,
// green, blue or grey bytes), to `visit`; false when libjpeg failed or warned.
bool DecodeRowsByLibjpeg(const std::vector<std::uint8_t>& file,
                         const std::function<void(int y, const std::uint8_t* row, int channels)>& visit);

} // namespace imaging_test
