// Image files built byte by byte.
#include "ImageFileBytes.h"

#include <gif_lib.h>
#include <zlib.h>

#include <algorithm>
#include <utility>

namespace imaging_test {

// Writes the low 16 bits of value at `at` and `at + 1`, low byte first unless isBigEndian. For
// example, 0x1234 written big-endian gives 12 then 34.
void Put16(Bytes& file, std::size_t at, int value, bool isBigEndian)
{
    file[at + (isBigEndian ? 1 : 0)] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + (isBigEndian ? 0 : 1)] = static_cast<std::uint8_t>(value >> 8);
}

// Splits value into 16-bit halves and writes the high half first when big-endian. So 0x11223344
// becomes 11 22 33 44 big-endian and 44 33 22 11 otherwise.
void Put32(Bytes& file, std::size_t at, std::uint32_t value, bool isBigEndian)
{
    Put16(file, at + (isBigEndian ? 2 : 0), static_cast<int>(value & 0xFFFF), isBigEndian);
    Put16(file, at + (isBigEndian ? 0 : 2), static_cast<int>(value >> 16), isBigEndian);
}

// Deflates count bytes made one at a time by byteAt, in 64 KB slices, so a large input never has
// to exist in memory whole. Returns an empty vector if zlib cannot start.
Bytes DeflatedBytes(std::uint64_t count, std::uint8_t (*byteAt)(std::uint64_t at))
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return {};
    Bytes packed;
    Bytes in(1 << 16), out(1 << 16);
    std::uint64_t done = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // The last slice may be short. For count 0 the first slice is empty and finishes the
        // stream at once.
        const auto fed = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, in.size()));
        for (std::size_t i = 0; i < fed; ++i)
            in[i] = byteAt(done + i);
        done += fed;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(fed);
        // Drains output until deflate leaves room in the buffer, meaning it took the whole slice,
        // or until the stream ends.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            // Z_FINISH is passed only with the final slice; each earlier slice is fed with
            // Z_NO_FLUSH.
            status = deflate(&stream, done == count ? Z_FINISH : Z_NO_FLUSH);
            packed.insert(packed.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
    }
    deflateEnd(&stream);
    return packed;
}

// Each piece is flushed to a byte boundary, and codes its zeros by copies of the zeros
// before it: repeated after any zeros, it codes a megabyte more. zlib's own check covers
// only what it was given, so the stream's last four bytes are set to that of all the zeros.
Bytes DeflatedZerosQuickly(std::uint64_t count)
{
    constexpr std::uint64_t kPieceBytes = 1 << 20;
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        return {};
    Bytes packed;
    const Bytes zeros(kPieceBytes, 0);
    Bytes out(1 << 16);
    // Deflates the first `bytes` bytes of the zero buffer with the given flush, draining until a
    // call leaves room in the output buffer.
    const auto deflateZeros = [&](std::uint64_t bytes, int flush) {
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(bytes);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            packed.insert(packed.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    // With a zero remainder this still writes the stream's header, so the piece taken below never
    // includes it.
    deflateZeros(count % kPieceBytes, Z_SYNC_FLUSH);
    // The piece is whatever the full megabyte adds after this point. Because it ends on a byte
    // boundary, copies of it can be joined end to end.
    const std::size_t pieceAt = packed.size();
    if (count >= kPieceBytes)
        deflateZeros(kPieceBytes, Z_SYNC_FLUSH);
    const Bytes piece(packed.begin() + static_cast<std::ptrdiff_t>(pieceAt), packed.end());
    // Copies the piece count / 1 MB - 1 more times. For 2.5 MB: 0.5 MB is deflated, one piece is
    // coded and one copy follows, 2.5 MB in all. Below 1 MB the piece is empty and nothing is
    // copied.
    for (std::uint64_t more = 1; more < count / kPieceBytes; ++more)
        packed.insert(packed.end(), piece.begin(), piece.end());
    // Finishing with no input writes the final block and zlib's trailer, whose check value covers
    // only the zeros actually fed.
    deflateZeros(0, Z_FINISH);
    deflateEnd(&stream);
    // The Adler-32 of n zeros is (n mod 65521) << 16 | 1, written big-endian over the trailer. For
    // 3 MB (3145728 bytes) that is 720 << 16 | 1.
    Put32(packed, packed.size() - 4, static_cast<std::uint32_t>(count % 65521) << 16 | 1, true);
    return packed;
}

// The length counts the data only. The CRC covers type and data but not the length, hence crc32
// from offset 4. type must point at four characters.
void AddPngChunk(Bytes& file, const char* type, const Bytes& data)
{
    Bytes chunk(4, 0);
    Put32(chunk, 0, static_cast<std::uint32_t>(data.size()), true);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
    chunk.resize(chunk.size() + 4);
    Put32(chunk, chunk.size() - 4, crc, true);
    file.insert(file.end(), chunk.begin(), chunk.end());
}

// Writes the signature, IHDR, the caller's raw beforeImageData, a PLTE only for a nonempty
// palette, one IDAT holding imageData exactly as given, and IEND.
Bytes MakePngOfData(int width, int height, int bitDepth, int colourType, const Bytes& imageData,
                    const std::vector<RgbColour>& palette, bool isInterlaced, const Bytes& beforeImageData)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header(13, 0);
    Put32(header, 0, static_cast<std::uint32_t>(width), true);
    Put32(header, 4, static_cast<std::uint32_t>(height), true);
    header[8] = static_cast<std::uint8_t>(bitDepth);
    header[9] = static_cast<std::uint8_t>(colourType);
    // Bytes 10 and 11 stay zero; only the interlace byte comes from the arguments.
    header[12] = isInterlaced ? 1 : 0;
    AddPngChunk(png, "IHDR", header);
    // Copied unchecked, so a caller can place any bytes, well formed or not, between IHDR and
    // PLTE.
    png.insert(png.end(), beforeImageData.begin(), beforeImageData.end());
    if (!palette.empty()) {
        Bytes entries;
        for (const RgbColour& colour : palette)
            entries.insert(entries.end(), colour.begin(), colour.end());
        AddPngChunk(png, "PLTE", entries);
    }
    AddPngChunk(png, "IDAT", imageData);
    AddPngChunk(png, "IEND", {});
    return png;
}

// The length field says `length`, but only four data bytes follow and no CRC, so a reader that
// trusts the length reaches past the chunk's end.
Bytes PngChunkClaiming(const char* type, std::uint32_t length)
{
    Bytes chunk(4, 0);
    Put32(chunk, 0, length, true);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), {'a', 'b', 'c', 'd'});
    return chunk;
}

Bytes FlatLzw(std::uint64_t pixels)
{
    // Codes of 9 to 12 bits, least significant bit first. Index 0 repeated: each code stands
    // for the longest run the table holds, one longer than the code before, until the table
    // is full; giflib's encoder widens the codes once the next entry would not fit.
    constexpr int kClear = 256, kEnd = 257;
    Bytes data;
    std::uint32_t bits = 0;
    int bitCount = 0;
    int width = 9;
    // Appends a code of `width` bits above the pending bits and emits each whole byte, low bits
    // first. At most 7 bits stay pending, so the 32-bit accumulator holds any 12-bit code.
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data.push_back(static_cast<std::uint8_t>(bits));
    };
    put(kClear);
    int next = kEnd + 1;
    // Code 256 + r stands for a run of r zeros. For 6 pixels the codes are 0, 258 and 259,
    // covering 1 + 2 + 3.
    std::uint64_t longest = 1;
    while (pixels > 0) {
        // The final run may be shorter than longest. Its code 256 + run was defined earlier, as
        // every shorter run has been.
        const std::uint64_t run = std::min(longest, pixels);
        put(run == 1 ? 0 : static_cast<int>(kEnd - 1 + run));
        pixels -= run;
        // Widening is checked before next grows. Once next reaches 4096, longest stops at 3839,
        // and each later code, 4095, covers 3839 pixels.
        if (next >= 1 << width && width < 12)
            ++width;
        if (next < 4096) {
            ++next;
            ++longest;
        }
    }
    put(kEnd);
    // Flushes the leftover bits, zero-padded, as a last byte.
    if (bitCount > 0)
        data.push_back(static_cast<std::uint8_t>(bits));
    return data;
}

// Fills a 128-byte header that is zero apart from the fields set here; the image data is not
// included. Width and height are stored as the last pixel index, so a width of 640 stores 639.
Bytes PcxHeader(int width, int height, int bitsPerPlane, int planes, int bytesPerLine)
{
    Bytes header(128, 0);
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = static_cast<std::uint8_t>(bitsPerPlane);
    Put16(header, 8, width - 1);
    Put16(header, 10, height - 1);
    Put16(header, 12, 72);
    Put16(header, 14, 72);
    header[65] = static_cast<std::uint8_t>(planes);
    Put16(header, 66, bytesPerLine);
    Put16(header, 68, 1);
    return header;
}

namespace {

// giflib's output callback: UserData is the Bytes given to EGifOpen, and returning count tells
// giflib all of it was written.
int AppendToBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* file = static_cast<Bytes*>(gif->UserData);
    file->insert(file->end(), bytes, bytes + count);
    return count;
}

} // namespace

GifFileType* GiflibWriter(Bytes& file, int width, int height, const std::vector<RgbColour>& palette, bool isGif89)
{
    std::vector<GifColorType> entries;
    for (const RgbColour& c : palette)
        entries.push_back({c[0], c[1], c[2]});
    // The smallest bits with 2^bits at least the palette size, and at least 1. Five colours give
    // 3; two colours give 1.
    int bits = 1;
    while ((1u << bits) < palette.size())
        ++bits;
    ColorMapObject* colours = GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
    int error = 0;
    // A null map skips opening. Each failure path returns null, and the map is freed either way.
    GifFileType* gif = colours != nullptr ? EGifOpen(&file, AppendToBytes, &error) : nullptr;
    if (gif != nullptr) {
        EGifSetGifVersion(gif, isGif89);
        // giflib keeps a copy of the table.
        if (EGifPutScreenDesc(gif, width, height, bits, 0, colours) == GIF_ERROR) {
            EGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    GifFreeMapObject(colours);
    return gif;
}

Bytes MakeGif(int width, int height, bool isInterlaced, const std::vector<RgbColour>& palette, const Bytes& lzw,
              int codeSize)
{
    // Sized as in GiflibWriter. Three colours give tableBits 2, and the table written below is
    // padded with black to 4 entries.
    int tableBits = 1;
    while ((1u << tableBits) < palette.size())
        ++tableBits;
    // The 13-byte screen header: width and height go at 6 and 8, and byte 10 flags a global table
    // of 2^tableBits entries.
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, static_cast<std::uint8_t>(0x80 | (tableBits - 1)), 0, 0};
    Put16(gif, 6, width);
    Put16(gif, 8, height);
    for (std::size_t i = 0; i < (1u << tableBits); ++i) {
        const RgbColour colour = i < palette.size() ? palette[i] : RgbColour{0, 0, 0};
        gif.insert(gif.end(), colour.begin(), colour.end());
    }
    // The image descriptor: separator 0x2C, left and top at zero, width and height at +5 and +7,
    // the interlace flag, then the caller's code size byte.
    const std::size_t descriptor = gif.size();
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(isInterlaced ? 0x40 : 0),
                           static_cast<std::uint8_t>(codeSize)});
    Put16(gif, descriptor + 5, width);
    Put16(gif, descriptor + 7, height);
    // Data goes in sub-blocks of at most 255 bytes, each led by its length. For example, 600 bytes
    // become blocks of 255, 255 and 90.
    for (std::size_t at = 0; at < lzw.size(); at += 255) {
        const std::size_t block = std::min<std::size_t>(255, lzw.size() - at);
        gif.push_back(static_cast<std::uint8_t>(block));
        gif.insert(gif.end(), lzw.begin() + static_cast<std::ptrdiff_t>(at), lzw.begin() + static_cast<std::ptrdiff_t>(at + block));
    }
    // A zero-length block ends the image data, and 0x3B ends the file.
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

// Lays out a TIFF marked 'II': an 8-byte header, one IFD at offset 8, room for up to four bits
// values, offset and count arrays when there are several units, then each distinct unit.
Bytes MakeUnitTiff(std::vector<TiffEntry> entries, const std::vector<const Bytes*>& units, bool isTile)
{
    const auto unitCount = static_cast<std::uint32_t>(units.size());
    const int offsetsTag = isTile ? 324 : 273, countsTag = isTile ? 325 : 279;
    entries.push_back({offsetsTag, 4, unitCount, 0});
    entries.push_back({countsTag, 4, unitCount, 0});
    // Entries are written in ascending tag order, as TIFF requires, so the caller's order does not
    // matter.
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    const auto count = static_cast<std::uint32_t>(entries.size());
    // One unit's offset and byte count stand in their entries; several units' in arrays.
    const std::uint32_t arrayBytes = unitCount > 1 ? 4 * unitCount : 0;
    // The layout is header 8, entry count 2, 12 per entry, then 4 for the next-IFD offset, left
    // zero. With 9 entries and 3 units, bitsAt is 122, offsetsAt 130 and countsAt 142, and the
    // units start at 154.
    const std::uint32_t bitsAt = 8 + 2 + 12 * count + 4, offsetsAt = bitsAt + 8, countsAt = offsetsAt + arrayBytes;
    Bytes tif(countsAt + arrayBytes, 0);
    tif[0] = tif[1] = 'I';
    Put16(tif, 2, 42);
    Put32(tif, 4, 8);
    Put16(tif, 8, static_cast<int>(count));
    std::vector<std::uint32_t> offsets;
    std::vector<std::pair<const Bytes*, std::uint32_t>> placed;
    // A unit pointer already placed reuses its offset, so repeated units share one copy in the
    // file; each still gets its own size in the counts.
    for (const Bytes* unit : units) {
        const auto found = std::find_if(placed.begin(), placed.end(), [&](const auto& p) { return p.first == unit; });
        if (found != placed.end()) {
            offsets.push_back(found->second);
            continue;
        }
        offsets.push_back(static_cast<std::uint32_t>(tif.size()));
        placed.push_back({unit, offsets.back()});
        tif.insert(tif.end(), unit->begin(), unit->end());
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        TiffEntry e = entries[i];
        // A tag 258 entry with more than two values points at bitsAt, where 8 is written for each
        // of up to four values. With two or fewer values it keeps its inline value.
        if (e.tag == 258 && e.count > 2) {
            e.value = bitsAt;
            for (std::uint32_t sample = 0; sample < e.count && sample < 4; ++sample)
                Put16(tif, bitsAt + 2 * sample, 8);
        }
        if (e.tag == offsetsTag)
            e.value = unitCount > 1 ? offsetsAt : offsets.front();
        if (e.tag == countsTag)
            e.value = unitCount > 1 ? countsAt : static_cast<std::uint32_t>(units.front()->size());
        const std::size_t at = 10 + 12 * i;
        Put16(tif, at, e.tag);
        Put16(tif, at + 2, e.type);
        Put32(tif, at + 4, e.count);
        Put32(tif, at + 8, e.value);
    }
    // Array slots are filled only for several units, in the units' own order, repeats included.
    for (std::uint32_t i = 0; unitCount > 1 && i < unitCount; ++i) {
        Put32(tif, offsetsAt + 4 * i, offsets[i]);
        Put32(tif, countsAt + 4 * i, static_cast<std::uint32_t>(units[i]->size()));
    }
    return tif;
}

Bytes MakeStripTiff(std::vector<TiffEntry> entries, const Bytes& strip, bool isTile)
{
    return MakeUnitTiff(std::move(entries), {&strip}, isTile);
}

Bytes JpegTiff(const JpegTiffLayout& layout, int width, int height, int unitSide, const Bytes& stream)
{
    // Tiles cover the image across and down, strips only down. Width 100, height 70 and unitSide
    // 32, tiled, give 4 by 3: 12 units, all the one stream, which MakeUnitTiff stores once.
    const auto across = static_cast<std::size_t>(layout.isTile ? (width + unitSide - 1) / unitSide : 1);
    const auto down = static_cast<std::size_t>((height + unitSide - 1) / unitSide);
    const std::vector<const Bytes*> units(across * down, &stream);
    const auto widthPx = static_cast<std::uint32_t>(width), heightPx = static_cast<std::uint32_t>(height);
    const auto unitPx = static_cast<std::uint32_t>(unitSide);
    const std::uint32_t samples = layout.isGrey ? 1 : 3;
    std::vector<TiffEntry> entries = {{256, 4, 1, widthPx}, {257, 4, 1, heightPx}, {258, 3, samples, 8}, {259, 3, 1, 7},
                                      {262, 3, 1, layout.isGrey ? 1u : 6u}, {277, 3, 1, samples}, {284, 3, 1, 1}};
    // Two 16-bit values, both 2, packed into the value field low half first.
    if (!layout.isGrey)
        entries.push_back({530, 3, 2, 2 | 2 << 16});
    if (layout.isTile) {
        entries.push_back({322, 4, 1, unitPx});
        entries.push_back({323, 4, 1, unitPx});
    } else {
        entries.push_back({278, 4, 1, unitPx});
    }
    return MakeUnitTiff(entries, units, layout.isTile);
}

Bytes WithGifGraphicControl(Bytes gif, std::uint8_t flags)
{
    // Skips the 13-byte header and, when byte 10's top bit is set, a global table of 3 * 2^(n+1)
    // bytes, n being its low three bits. Byte 10 of 0x81 gives 12 table bytes, so the insert lands
    // at 25.
    const std::size_t descriptor = 13 + ((gif[10] & 0x80) != 0 ? 3 * (std::size_t{2} << (gif[10] & 7)) : 0);
    // Introducer, label, block size 4, flags, delay of 10 hundredths, index 0, terminator.
    gif.insert(gif.begin() + static_cast<std::ptrdiff_t>(descriptor), {0x21, 0xF9, 4, flags, 10, 0, 0, 0});
    return gif;
}

// One strip holds all rows, with four 8-bit samples per pixel. alphaKind goes unchecked into the
// tag 338 entry, and samples must already hold the rows.
Bytes RgbaTiff(int width, int height, const Bytes& samples, int alphaKind)
{
    const auto widthPx = static_cast<std::uint32_t>(width), heightPx = static_cast<std::uint32_t>(height);
    return MakeStripTiff({{256, 4, 1, widthPx}, {257, 4, 1, heightPx}, {258, 3, 4, 8}, {259, 3, 1, 1},
                          {262, 3, 1, 2}, {277, 3, 1, 4}, {278, 4, 1, heightPx}, {284, 3, 1, 1},
                          {338, 3, 1, static_cast<std::uint32_t>(alphaKind)}},
                         samples);
}

Bytes MaskedBmp(int width, int height, int bitsPerPixel, int compression, int infoSize, std::uint32_t alphaMask)
{
    // 32 bits take 8-bit channel masks and any other depth 5-bit ones; the alpha mask is the
    // caller's either way.
    const bool isWide = bitsPerPixel == 32;
    const std::uint32_t masks[] = {isWide ? 0xFF0000u : 0x7C00u, isWide ? 0xFF00u : 0x3E0u, isWide ? 0xFFu : 0x1Fu,
                                   alphaMask};
    // With a header of 40 bytes or less the masks follow it: four words for compression 6, three
    // for compression 3, none otherwise. Larger headers hold the masks inside.
    const std::size_t maskWords = infoSize > 40 ? 0 : compression == 6 ? 4 : compression == 3 ? 3 : 0;
    const std::size_t dataAt = 14 + static_cast<std::size_t>(infoSize) + 4 * maskWords;
    // Rows pad to 4 bytes: width 3 at 16 bits is 6 bytes, padded to 8.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel / 8 + 3) / 4 * 4;
    // Pixels are all 0x80 and the header zeroed before fields are set. For infoSize 40,
    // compression 3, 16 bits and 3 by 2 pixels, dataAt is 66 and the file is 82 bytes.
    Bytes file(dataAt + rowBytes * static_cast<std::size_t>(height), 0x80);
    std::fill(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(dataAt), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    Put32(file, 10, static_cast<std::uint32_t>(dataAt));
    Put32(file, 14, static_cast<std::uint32_t>(infoSize));
    Put32(file, 18, static_cast<std::uint32_t>(width));
    Put32(file, 22, static_cast<std::uint32_t>(height));
    Put16(file, 26, 1);
    Put16(file, 28, bitsPerPixel);
    Put32(file, 30, static_cast<std::uint32_t>(compression));
    Put32(file, 34, static_cast<std::uint32_t>(file.size() - dataAt));
    // The masks at 54 on: in the header from 52 bytes (the alpha mask from 56), or after it.
    const std::size_t words = infoSize > 40 ? (infoSize >= 56 ? 4 : 3) : maskWords;
    for (std::size_t i = 0; i < words; ++i)
        Put32(file, 54 + 4 * i, masks[i]);
    return file;
}

} // namespace imaging_test
