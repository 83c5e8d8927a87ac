// Small JPEG files (gradients with noise) of the kinds scanners, cameras and web tools write.
#pragma once

#include "ImageFixtures.h"

#include <functional>

namespace imaging_test {

// 24 x 16, progressive, 4:2:0 sampling.
Bytes ProgressiveJpeg();
// 24 x 16, progressive, 4:4:4 with a restart marker after every MCU row.
Bytes ProgressiveJpegWithRestarts();
// 48 x 32, baseline, 4:2:0 with a restart marker after every MCU.
Bytes BaselineJpegWithRestarts();
// side x side of one grey, 4:2:0, arithmetic-coded by libjpeg: far less than a bit a block.
Bytes ArithmeticJpegOfOneGrey(int side, std::uint8_t grey);

// How libjpeg is asked to code a picture: colour 4:2:0 or grey, Huffman or arithmetic, in
// one scan, libjpeg's progressive scans, or every coefficient in a scan of its own, first
// at a quarter and then refined twice (grey only: 190 scans).
enum class JpegScans { Sequential, Progressive, EveryCoefficientInThreeSteps };
struct JpegCoding {
    bool isGrey = false;
    bool isArithmetic = false;
    JpegScans scans = JpegScans::Sequential;
    int restartRows = 0;  // MCU rows between restart markers; 0 for none
};
Bytes CodedJpeg(int width, int height, const JpegCoding& coding, const std::function<Colour(int x, int y)>& colourAt);

// Hands each row of the file as libjpeg decodes it with its defaults, as djpeg does (red,
// green, blue or grey bytes), to `visit`; false when libjpeg failed or warned.
bool DecodeRowsByLibjpeg(const Bytes& file, const std::function<void(int y, const std::uint8_t* row, int channels)>& visit);

} // namespace imaging_test
