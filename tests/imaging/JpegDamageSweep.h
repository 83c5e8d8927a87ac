// The damage sweep: copies of sound JPEG pictures in every coding (baseline, restart
// intervals, grey, progressive, arithmetic colour, grey and progressive) and of TIFFs whose
// strip or tile is a JPEG stream, each changed once inside its coded data (a bit flipped, a
// byte changed, dropped or repeated, bytes inserted) or inside its tables (a byte changed,
// bytes inserted past the segment's length), with libjpeg's strict
// verdict on each (any warning refuses, as djpeg -strict reads); and sound files with
// 1 to 3 stray bytes after complete data, as encoders and cameras write them. Shared by the
// damage test and the sweep's bench, so free of the test framework.
#pragma once

#include "LibjpegCoding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imaging_test {

struct DamagedCopy {
    std::string picture;
    std::string why;
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> intact;  // the sound picture it was made from
    bool isTiff;
    bool isSound;             // stray bytes after complete data: must load as its picture
    bool isRefusedStrictly;   // libjpeg warned or failed reading the JPEG stream strictly
    LibjpegWarning strictWarning;  // the warning that refused it, if one did
    std::vector<std::uint8_t> stream;  // the JPEG stream changed: the file, or a TIFF's strip or tile
};

// `perKind` copies of each kind of change for every picture, the changes spread evenly over
// its coded bytes; then the sound copies with stray bytes. Seed 0 gives the sweep's own
// pictures and places; another seed draws other pictures (content, size, quality, restart
// spacing), moves each change within its share of the bytes, and adds sound copies with
// random stray bytes (1 to 3 of them, as encoders and cameras write, unless told other
// counts), so that a rule tuned to one sweep can be tried on others.
std::vector<DamagedCopy> JpegDamageSweep(int perKind, unsigned seed = 0, int fewestStrayBytes = 1,
                                         int mostStrayBytes = 3);

// Whether libjpeg decodes the stream with no warning, given it a piece at a time as djpeg's
// file source does: djpeg -strict's verdict.
bool IsStrictlySound(const std::vector<std::uint8_t>& jpeg);

} // namespace imaging_test
