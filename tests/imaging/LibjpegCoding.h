// Pictures coded and decoded by libjpeg itself, as its own tools do: the fixtures of the
// JPEG tests and of the JPEG benches, so free of the test framework.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace imaging_test {

// How libjpeg is asked to code a picture: colour (4:2:0, 4:2:2 or 4:4:4) or grey, Huffman or
// arithmetic, in one scan, libjpeg's progressive scans, or a scan script: a scan for each
// component (the sequential scans the standard allows beside one interleaved scan); the DC
// of all components, then each component's coefficients in three bands; each coefficient of
// each component in a scan of its own at half precision, then refined; every coefficient in a
// scan of its own, first at a quarter and then refined twice (grey only: 190 scans), or at
// every bit libjpeg's encoder takes, the 11th first, then refined a bit at a time (grey
// only: 704 scans).
enum class JpegScans {
    Sequential,
    Progressive,
    ScanPerComponent,
    SpectralBands,
    EveryCoefficientRefined,
    EveryCoefficientInThreeSteps,
    EveryCoefficientAtEveryBit
};
enum class JpegSampling { Halved, HalvedAcross, Full };  // 4:2:0, 4:2:2, 4:4:4
struct JpegCoding {
    bool isGrey = false;
    bool isArithmetic = false;
    JpegScans scans = JpegScans::Sequential;
    int restartRows = 0;  // MCU rows between restart markers; 0 for none
    int quality = 75;     // libjpeg's default
    JpegSampling sampling = JpegSampling::Halved;
};
// The file libjpeg makes of the picture; empty when libjpeg failed.
std::vector<std::uint8_t> CodedJpeg(int width, int height, const JpegCoding& coding,
                                    const std::function<std::array<int, 3>(int x, int y)>& colourAt);

// A warning of libjpeg's: its code, and for bytes passed over before a marker their count.
struct LibjpegWarning {
    int code = -1;
    int bytesPassedOver = 0;
};

// The bytes djpeg's file source (libjpeg's jpeg_stdio_src) gives libjpeg at a time.
constexpr std::size_t kDjpegPieceBytes = 4096;

// Hands each row of the file as libjpeg decodes it with its defaults, as djpeg does (red,
// green, blue or grey bytes), to `visit`; false when libjpeg failed or warned. libjpeg is
// given the whole file at once, or `bytesAtATime` bytes at a time as djpeg's file source
// gives it kDjpegPieceBytes. `scansRead`, where given, gets the number of scans libjpeg took
// in, and `warning` the warning that ended the decoding.
bool DecodeRowsByLibjpeg(const std::vector<std::uint8_t>& file,
                         const std::function<void(int y, const std::uint8_t* row, int channels)>& visit,
                         std::size_t bytesAtATime = 0, int* scansRead = nullptr, LibjpegWarning* warning = nullptr);

} // namespace imaging_test
