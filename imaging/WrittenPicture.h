// What a save knows of the picture it writes, against the picture the carried blocks
// describe (the one loaded, turned upright): every field of a block that states the
// picture's size, resolution, pixel positions, proportions, pages or the places of data is
// set right by it or dropped.
#pragma once

namespace imaging {

struct WrittenPicture {
    int format;  // kFormatJpeg or kFormatTif
    int width;
    int height;
    int xPpi;
    int yPpi;
    bool isGrey;
    bool isTurned;          // the load turned the pixels upright
    bool isResized;         // its size is not the one the blocks describe
    bool isReshaped;        // nor are its proportions
    bool isIccForSamples;   // the ICC profile describes the samples written

    // A position counted in the described picture's pixels no longer falls where it did.
    bool IsReframed() const { return isTurned || isResized; }
    // A small copy of the described picture (a thumbnail) no longer shows this one.
    bool IsThumbnailStale() const { return isTurned || isReshaped; }
};

} // namespace imaging
