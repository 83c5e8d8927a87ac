// The codec of each format: signature, structural check, measuring, decoding, encoding.
// JPEG, TIFF, GIF and PNG go through libjpeg-turbo, libtiff, giflib and libpng; BMP and
// PCX are our own.
#include "imaging/Codecs.h"

#include "imaging/BmpCodec.h"
#include "imaging/FileStructure.h"
#include "imaging/GifCodec.h"
#include "imaging/JpegCodec.h"
#include "imaging/PcxCodec.h"
#include "imaging/PngCodec.h"
#include "imaging/TiffCodec.h"

#include <cstring>

namespace imaging {
namespace {

// Checks the size before comparing, so a file shorter than the signature is refused without memcmp
// reading past its end.
bool StartsWith(const FileBytes& file, const void* signature, std::size_t length)
{
    return file.size() >= length && std::memcmp(file.data(), signature, length) == 0;
}

// A JPEG stream opens with the start-of-image marker FF D8, and the next marker's FF follows it at
// once.
bool IsJpegFile(const FileBytes& file) { return StartsWith(file, "\xFF\xD8\xFF", 3); }
// Classic TIFF (42) or BigTIFF (43), in either byte order.
bool IsTiffFile(const FileBytes& file)
{
    // The length is passed explicitly rather than taken from the literal, so the embedded zero
    // bytes are compared too.
    return StartsWith(file, "II*\0", 4) || StartsWith(file, "MM\0*", 4) || StartsWith(file, "II+\0", 4)
           || StartsWith(file, "MM\0+", 4);
}
bool IsGifFile(const FileBytes& file) { return StartsWith(file, "GIF87a", 6) || StartsWith(file, "GIF89a", 6); }
bool IsBmpFile(const FileBytes& file) { return StartsWith(file, "BM", 2); }
bool IsPngFile(const FileBytes& file) { return StartsWith(file, "\x89PNG\r\n\x1A\n", 8); }

// CodecForFile takes the first row whose signature matches, so row order decides between
// signatures that could both match. The BMP and PCX rows leave readInfoFromFile out, which
// aggregate initialisation makes null, and the PNG row has no encoder.
const Codec kCodecs[] = {
    {kFormatJpeg, "JPG", IsJpegFile, nullptr, JpegReadInfo, JpegDecode, JpegEncode, JpegReadInfoFromFile},
    {kFormatTif, "TIF", IsTiffFile, nullptr, TiffReadInfo, TiffDecode, TiffEncode, TiffReadInfoFromFile},
    {kFormatGif, "GIF", IsGifFile, nullptr, GifReadInfo, GifDecode, GifEncode, GifReadInfoFromFile},
    {kFormatBmp, "BMP", IsBmpFile, CheckBmpStructure, BmpReadInfo, BmpDecode, BmpEncode},
    {kFormatPcx, "PCX", IsPcxFile, CheckPcxStructure, PcxReadInfo, PcxDecode, PcxEncode},
    {kFormatPng, "PNG", IsPngFile, nullptr, PngReadInfo, PngDecode, nullptr, PngReadInfoFromFile},
};

} // namespace

const Codec* CodecForFile(const FileBytes& file)
{
    for (const Codec& codec : kCodecs) {
        if (codec.matches(file))
            return &codec;
    }
    return nullptr;
}

// A linear search over the same rows; null for a format code that no row carries.
const Codec* CodecForFormat(int format)
{
    for (const Codec& codec : kCodecs) {
        if (codec.format == format)
            return &codec;
    }
    return nullptr;
}

} // namespace imaging
