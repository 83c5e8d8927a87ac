// The damage table: sound JPEG scans as scanners and cameras write them (a letter page in
// grey, in colour at 4:2:0 and 4:4:4, with a restart marker after every row of MCUs, and
// progressive; a photo), each copied with bytes inserted or removed at every kind of place in
// a scan's coded data, with the verdict djpeg -strict gives each copy (libjpeg reading it as
// djpeg reads a file, any warning refusing). Shared by the damage table's test and the damage
// bench, which writes the copies for a check against djpeg itself, so free of the test
// framework.
#pragma once

#include "LibjpegCoding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imaging_test {

struct DamageTableRow {
    std::string picture;  // the sound picture the row was made from
    std::string change;   // "sound" for the picture itself
    std::vector<std::uint8_t> file;
    bool isRefusedStrictly = false;  // libjpeg warned or failed reading the file as djpeg does
    LibjpegWarning strictWarning;    // the warning that refused it, if one did
};

// Each picture's sound file, then its copies: 1, 2, 3, 5, 8, 17 and 64 bytes inserted and
// removed at each place its scans offer (a progressive picture's first and last): their first
// coded bytes, each eighth of the way, the start of a piece of the file as djpeg reads it,
// inside a stuffed 0xFF, each side of a restart marker, the last 8, 4, 2 and 1 bytes before
// the marker that ends the scan, and that marker.
std::vector<DamageTableRow> JpegDamageTable();

} // namespace imaging_test
