// What a save makes of an EXIF segment: every field that states the picture set right for
// the picture written, or dropped (the table is in ExifSetRight.cpp), and the tags the saved
// format requires of EXIF made right for what was written.
#pragma once

#include "imaging/WrittenPicture.h"

#include <cstdint>
#include <vector>

namespace imaging {

// Patches the segment (its bytes after the length field) for the picture: every value stays
// where it lies, so every offset into the structure, a maker's note's among them, still
// holds; a dropped entry's later entries move down over it. A directory that lacks a tag
// the format requires is written anew after the structure with it, where the segment has
// room. A segment that cannot be read is left whole.
void SetExifRight(std::vector<std::uint8_t>& segment, const WrittenPicture& picture);

} // namespace imaging
