// EXIF's thumbnail through a save: it always shows the picture written, or is not there.
// Kept where the save's change is a uniform scale (PictureChange::IsUniformScale) and the
// thumbnail gives no orientation of its own; else taken out, its bytes zeroed (cut off where
// they end the segment) so that no copy of the old picture stays, and for JPEG made anew
// from the picture written (SavedThumbnail.h), linked after the structure where the segment
// has room for it. A TIFF save carries no thumbnail.
//   the new thumbnail's directory: Compression 6 (JPEG), XResolution and YResolution 72/1,
//   ResolutionUnit 2 (inches), JPEGInterchangeFormat and JPEGInterchangeFormatLength;
//   no next directory; then the two RATIONALs and the JPEG
#pragma once

#include "imaging/WrittenPicture.h"

#include <cstdint>
#include <vector>

namespace imaging {

// Takes out the thumbnail the first directory links where it no longer shows the picture;
// true when it did and that directory gave the thumbnail's bytes, a new one then due. Its
// bytes are zeroed where they lie apart from every other directory's and value's: a length
// that lies must not reach into them.
[[nodiscard]] bool TakeOutStaleThumbnail(std::vector<std::uint8_t>& segment, const WrittenPicture& picture);

// Links a thumbnail of the picture written from the first directory, written after the
// structure; nothing where none can be made or a JPEG segment would not hold it.
void AddThumbnail(std::vector<std::uint8_t>& segment, const WrittenPicture& picture);

} // namespace imaging
