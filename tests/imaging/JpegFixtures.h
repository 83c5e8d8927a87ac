// Small JPEG files (gradients with noise) of the kinds scanners, cameras and web tools write.
#pragma once

#include "ImageFixtures.h"
#include "JpegStreamEdits.h"
#include "LibjpegCoding.h"

namespace imaging_test {

// 24 x 16, progressive, 4:2:0 sampling.
Bytes ProgressiveJpeg();
// 24 x 16, progressive, 4:4:4 with a restart marker after every MCU row.
Bytes ProgressiveJpegWithRestarts();
// 48 x 32, baseline, 4:2:0 with a restart marker after every MCU.
Bytes BaselineJpegWithRestarts();
// side x side of one grey, 4:2:0, arithmetic-coded by libjpeg: far less than a bit a block.
Bytes ArithmeticJpegOfOneGrey(int side, std::uint8_t grey);

// The digest (probe::PixelDigest) of libjpeg's own decoding of a picture `width` pixels wide,
// given it as djpeg's file source does; `isStrictlySound`, where given, whether libjpeg
// decoded it without a warning (djpeg -strict's verdict).
std::uint64_t LibjpegDigest(const Bytes& jpeg, int width, bool* isStrictlySound = nullptr);

// The frame header's height and width set to width x height, whatever the frame's coding;
// the file unchanged (and a failure added) when it has no frame header.
Bytes WithFrameSize(Bytes jpeg, int width, int height);

} // namespace imaging_test
