// A TIFF's first page as libtiff's own reading into RGBA gives it, rows from the top: the
// pixels a coding whose decoder is libtiff's (JPEG's among them) must load as.
#pragma once

#include "probe/PixelDigest.h"

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace imaging_test {

inline std::uint64_t LibtiffDigest(const std::string& path, int width, int height)
{
    probe::PixelDigest digest;
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(width) * height);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    EXPECT_TRUE(tiff != nullptr && TIFFReadRGBAImageOriented(tiff, width, height, rgba.data(), ORIENTATION_TOPLEFT, 0) == 1);
    if (tiff != nullptr)
        TIFFClose(tiff);
    for (const std::uint32_t pixel : rgba)
        digest.Add(static_cast<std::uint8_t>(TIFFGetR(pixel)), static_cast<std::uint8_t>(TIFFGetG(pixel)),
                   static_cast<std::uint8_t>(TIFFGetB(pixel)));
    return digest.Value();
}

} // namespace imaging_test
