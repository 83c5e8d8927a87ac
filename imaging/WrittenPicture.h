// What a save knows of the picture it writes, against the picture the carried blocks
// describe (the one stored in the file loaded): every field of a block that states the
// picture's size, resolution, places, areas, proportions, coding, pages or the places of
// data is set right by it or dropped. Its change from the stored picture is one account
// (PictureChange.h) that every field's setter takes.
#pragma once

#include "imaging/PictureChange.h"

namespace imaging {

class SavedThumbnail;

struct WrittenPicture {
    int format;  // kFormatJpeg or kFormatTif
    int xPpi;
    int yPpi;
    bool isGrey;
    bool isIccForSamples;  // the ICC profile describes the samples written, and is written
    PictureChange change;
    // Made from the picture written for a block whose thumbnail no longer shows it; null
    // where none can be made.
    SavedThumbnail* thumbnail;

    int Width() const { return change.SavedWidth(); }
    int Height() const { return change.SavedHeight(); }
};

} // namespace imaging
