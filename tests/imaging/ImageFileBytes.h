// Image files built byte by byte: numbers put into bytes, PNG chunks and zlib streams, GIF's
// LZW data in blocks, TIFF directories with their strips or tiles. Shared by the imaging
// tests and the benches that make the same files, so free of the test framework.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct GifFileType;

namespace imaging_test {

using Bytes = std::vector<std::uint8_t>;

// Numbers written into file bytes at `at`, little-endian unless asked.
void Put16(Bytes& file, std::size_t at, int value, bool isBigEndian = false);
void Put32(Bytes& file, std::size_t at, std::uint32_t value, bool isBigEndian = false);

// A zlib stream of `count` bytes, made a piece at a time, the byte at each place in the
// stream from `byteAt`: filtered rows of any size. Empty when zlib cannot start.
Bytes DeflatedBytes(std::uint64_t count, std::uint8_t (*byteAt)(std::uint64_t at));

// A zlib stream of `count` zero bytes at Deflate's best ratio (about 1030 to 1), made in
// moments however many gigabytes it codes: one piece coding a megabyte, repeated.
Bytes DeflatedZerosQuickly(std::uint64_t count);

// Appends a chunk: length, type, data, and the CRC of type and data.
void AddPngChunk(Bytes& file, const char* type, const Bytes& data);
// A PNG of `width` x `height` whose image data is given compressed, with a PLTE chunk when
// `palette` (red, green, blue entries) is given, and `beforeImageData` (chunks, or bytes
// that only claim to be one) after the header.
using RgbColour = std::array<std::uint8_t, 3>;
Bytes MakePngOfData(int width, int height, int bitDepth, int colourType, const Bytes& imageData,
                    const std::vector<RgbColour>& palette = {}, bool isInterlaced = false,
                    const Bytes& beforeImageData = {});
// A chunk header claiming `length` bytes, then four bytes of data: what follows it in the
// file is far fewer bytes than it claims.
Bytes PngChunkClaiming(const char* type, std::uint32_t length);

// A PCX's 128-byte header: 0x0A, version 5, run-length coded, the picture at (0, 0) of width
// x height at 72 dpi, in `planes` planes of `bitsPerPlane` bits, `bytesPerLine` bytes a
// plane's line.
Bytes PcxHeader(int width, int height, int bitsPerPlane, int planes, int bytesPerLine);

// giflib's own encoder writing a GIF into `file`: GIF89a where asked, its screen of width x
// height with a global colour table of `palette` (a power of two entries). The caller puts
// its records and ends it with EGifCloseFile; null where giflib failed.
GifFileType* GiflibWriter(Bytes& file, int width, int height, const std::vector<RgbColour>& palette, bool isGif89);

// GIF image data (minimum code size 8) coding `pixels` pixels of index 0, then the end code.
Bytes FlatLzw(std::uint64_t pixels);
// A GIF of one image of width x height with a global colour table of `palette` (padded to a
// power of two), whose LZW data `lzw` of minimum code size `codeSize` is cut into blocks.
Bytes MakeGif(int width, int height, bool isInterlaced, const std::vector<RgbColour>& palette, const Bytes& lzw,
              int codeSize = 8);

// A little-endian TIFF of the units given, strips or tiles: the entries given (tag, type,
// count, value), then the units' offsets (273 or 324) and byte counts (279 or 325), each
// unit's bytes kept once however many units point at them. Bits per sample (258) of more
// than two samples are written as that many 8s.
struct TiffEntry { int tag; int type; std::uint32_t count; std::uint32_t value; };
Bytes MakeUnitTiff(std::vector<TiffEntry> entries, const std::vector<const Bytes*>& units, bool isTile);
// The same of one strip, or of one tile when asked (the entries give its size).
Bytes MakeStripTiff(std::vector<TiffEntry> entries, const Bytes& strip, bool isTile = false);

// How a JPEG TIFF lays out its units and codes its colour.
struct JpegTiffLayout {
    const char* name;
    bool isTile;
    bool isGrey;  // else YCbCr at 4:2:0
};
// width x height, JPEG-compressed in tiles of unitSide x unitSide or strips of unitSide
// rows, each unit the stream given.
Bytes JpegTiff(const JpegTiffLayout& layout, int width, int height, int unitSide, const Bytes& stream);

// Transparency as other programs write it.
// The GIF with a graphic control extension of `flags` (bit 0: the transparent index is in
// force; bits 2 to 4: disposal) and transparent index 0 right before its first image.
Bytes WithGifGraphicControl(Bytes gif, std::uint8_t flags);
// A width x height TIFF of red, green, blue and alpha samples (`samples`, 4 a pixel) in one
// uncompressed strip; `alphaKind` is the extra sample's meaning: 0 unspecified, 1
// associated (premultiplied), 2 unassociated.
Bytes RgbaTiff(int width, int height, const Bytes& samples, int alphaKind);
// A width x height BMP of 16 or 32 bits (each pixel's bytes 0x80), bottom-up, whose masks
// stand where the file's `compression` and `infoSize` put them: in the information header
// from 52 bytes on (the alpha mask from 56), or after a 40-byte one (three words for
// bitfields, 3, four for alpha bitfields, 6; none without bitfields, 0). Red, green and blue
// are 8-8-8 at 32 bits, 5-5-5 at 16.
Bytes MaskedBmp(int width, int height, int bitsPerPixel, int compression, int infoSize, std::uint32_t alphaMask);

} // namespace imaging_test
