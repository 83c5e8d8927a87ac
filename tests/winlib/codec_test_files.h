// TIFF and GIF files written in code through libtiff and giflib themselves, for what the
// imaging library does not write: several pages or frames, an Orientation tag, palettes.
// Header only: the imaging, window library and application test programs use it.
#pragma once

#include "winlib/test_images.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <map>
#include <string>
#include <vector>

namespace test_images {

// One page of an uncompressed TIFF of 8-bit samples.
struct TiffPage {
    int width;
    int height;
    ColourAt colour;         // as stored: x along a stored row, y down the stored rows
    int orientation = 0;     // the Orientation tag; 0 leaves it out
    bool isPalette = false;  // indices into a colour map of the page's own colours (at most 256); else RGB
    int rowsPerStrip = 1;
};

// Writes the pages in order, each a directory of its own; false when libtiff refused.
inline bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    bool isWritten = true;
    for (const TiffPage& page : pages) {
        std::map<COLORREF, int> indexOf;
        std::vector<std::uint16_t> red(256), green(256), blue(256);
        const int samples = page.isPalette ? 1 : 3;
        isWritten = isWritten && TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width))
                    && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height))
                    && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples)
                    && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.isPalette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB)
                    && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
                    && TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE)
                    && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(page.rowsPerStrip));
        if (page.orientation != 0)
            isWritten = isWritten && TIFFSetField(tiff, TIFFTAG_ORIENTATION, page.orientation);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width) * samples);
        for (int y = 0; isWritten && y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                const COLORREF c = page.colour(x, y);
                if (!page.isPalette) {
                    row[3 * x] = GetRValue(c);
                    row[3 * x + 1] = GetGValue(c);
                    row[3 * x + 2] = GetBValue(c);
                    continue;
                }
                const int index = indexOf.emplace(c, static_cast<int>(indexOf.size())).first->second;
                if (index > 255) {
                    isWritten = false;
                    break;
                }
                red[index] = static_cast<std::uint16_t>(GetRValue(c) * 257);
                green[index] = static_cast<std::uint16_t>(GetGValue(c) * 257);
                blue[index] = static_cast<std::uint16_t>(GetBValue(c) * 257);
                row[x] = static_cast<std::uint8_t>(index);
            }
            isWritten = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
        }
        if (page.isPalette)
            isWritten = isWritten && TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        isWritten = isWritten && TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return isWritten;
}

// A GIF of `frames` images of width x height, frame i all of palette entry i: as an
// animation's frames lie in its file.
inline bool WriteGif(const std::string& path, int frames, int width, int height)
{
    std::vector<std::uint8_t> bytes;
    const OutputFunc append = [](GifFileType* gif, const GifByteType* data, int count) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        out->insert(out->end(), data, data + count);
        return count;
    };
    std::vector<GifColorType> entries(256, GifColorType{0, 0, 0});
    for (int i = 0; i < 256; ++i)
        entries[i] = GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), 90};
    ColorMapObject* colours = GifMakeMapObject(256, entries.data());
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, append, &error);
    bool isWritten = gif != nullptr && colours != nullptr
                     && EGifPutScreenDesc(gif, width, height, 8, 0, colours) != GIF_ERROR;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int frame = 0; isWritten && frame < frames; ++frame) {
        std::fill(line.begin(), line.end(), static_cast<GifPixelType>(frame));
        isWritten = EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
        for (int y = 0; isWritten && y < height; ++y)
            isWritten = EGifPutLine(gif, line.data(), width) != GIF_ERROR;
    }
    if (gif != nullptr && EGifCloseFile(gif, &error) == GIF_ERROR)
        isWritten = false;
    GifFreeMapObject(colours);
    return isWritten && WriteBytes(path, bytes);
}

// A JPEG whose scan goes on past its frame, as the rest of the data after a decoder thrown
// out of step does: 8 x 16 grey by its frame, coded by libjpeg as 8 x 40 of a gentle slope
// (its standard Huffman tables left out, as decoders take them then), so that libjpeg
// passes over the last three blocks' bytes. The imaging library loads it with the warning
// kLoadWarningUnreadData.
inline std::vector<std::uint8_t> JpegWithDataPastItsFrame()
{
    return {
        0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03,
        0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0A, 0x07, 0x07, 0x06,
        0x08, 0x0C, 0x0A, 0x0C, 0x0C, 0x0B, 0x0A, 0x0B, 0x0B, 0x0D, 0x0E, 0x12, 0x10, 0x0D, 0x0E, 0x11,
        0x0E, 0x0B, 0x0B, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0C, 0x0F, 0x17, 0x18,
        0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x08,
        0x01, 0x01, 0x11, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xF9, 0x33,
        0x44, 0xD1, 0x3E, 0xEF, 0xCB, 0x5E, 0x81, 0xA2, 0x68, 0x9F, 0x77, 0xE5, 0xAF, 0x40, 0xD1, 0x34,
        0x4F, 0xBB, 0xF2, 0xD7, 0xA0, 0x68, 0x9A, 0x27, 0xDD, 0xF9, 0x6B, 0xD0, 0x34, 0x4D, 0x13, 0xEE,
        0xFC, 0xB5, 0xFF, 0xD9
    };
}

// The same picture under its whole frame of 8 x 40, with text after its end marker, as some
// scanners write: loaded with no warning.
inline std::vector<std::uint8_t> JpegWithTextAfterItsEnd()
{
    std::vector<std::uint8_t> jpeg = JpegWithDataPastItsFrame();
    for (std::size_t i = 2; i + 6 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 6] = 40;  // the low byte of the frame's height
            break;
        }
    }
    const char kText[] = "scanned";
    jpeg.insert(jpeg.end(), kText, kText + sizeof kText - 1);
    return jpeg;
}

} // namespace test_images
