// What follows the picture a file shows, missing or damaged: a GIF's later frames and
// trailer, a PNG's image data after its last row, its later chunks and end chunk, an APNG's
// later frames. GIF and PNG files of every layout (one frame or several, plain or
// interlaced, image data in one chunk or many) are made here and cut at every structure they
// hold: a cut after the data of the shown picture's last row loads with the load warning and
// exactly the sound file's pixels, its information agreeing; a cut before it is refused.
// Where the rows' data ends is found by the test's own walk of the file (GIF's blocks, PNG's
// image data inflated a byte at a time), not by the reader's.
#include "ImageFixtures.h"
#include "PictureProbe.h"
#include "probe/PixelDigest.h"

#include <gif_lib.h>
#include <zlib.h>

#include <set>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace after_the_picture_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr int kWidth = 61, kHeight = 37;

// A file made here, where its shown picture's rows end, and what it shows.
struct Made {
    std::string name;
    Bytes file;
    std::size_t rowsEnd;  // the first byte past the data of the shown picture's last row
    std::uint64_t digest;
};

// Byte positions to cut a file at: the first bytes of each structure and those about its
// middle, and about where the rows' data ends; past the signature, which a cut makes no
// file of its format.
class CutPlaces {
public:
    explicit CutPlaces(std::size_t size) : m_size(size) {}
    void AddStructure(std::size_t begin, std::size_t end)
    {
        for (const std::size_t at : {begin, begin + 1, (begin + end) / 2, end - 1})
            Add(at);
    }
    void Add(std::size_t at)
    {
        constexpr std::size_t kSignatureBytes = 8;
        if (at >= kSignatureBytes && at < m_size)
            m_places.insert(at);
    }
    const std::set<std::size_t>& Places() const { return m_places; }

private:
    std::size_t m_size;
    std::set<std::size_t> m_places;
};

// ---- GIF, written by giflib ----

Colour GifColour(int index) { return {index, (index * 7) & 255, 255 - index}; }

int GifIndexAt(int frame, int x, int y) { return (x * 5 + y * 11 + frame * 40 + (x * y) % 7) & 255; }

struct GifShape {
    const char* name;
    int frames;
    bool isInterlaced;
    bool hasExtensions;  // a looping application block, a control block before each frame, a comment at the end
};

// Rows in the order an interlaced image stores them: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> RowsInOrder(int height, bool isInterlaced)
{
    std::vector<int> rows;
    const int kStarts[] = {0, 4, 2, 1}, kSteps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (isInterlaced ? 4 : 1); ++pass) {
        for (int y = isInterlaced ? kStarts[pass] : 0; y < height; y += isInterlaced ? kSteps[pass] : 1)
            rows.push_back(y);
    }
    return rows;
}

Bytes WriteGif(const GifShape& shape)
{
    Bytes file;
    GifFileType* gif = GiflibWriter(file, kWidth, kHeight, RgbPalette(256, GifColour), true);
    bool isWritten = gif != nullptr;
    if (isWritten && shape.hasExtensions) {
        const GifByteType loop[] = {1, 0, 0};
        isWritten = isWritten && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR
                    && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR
                    && EGifPutExtensionBlock(gif, 3, loop) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
    }
    std::vector<GifPixelType> line(kWidth);
    for (int frame = 0; isWritten && frame < shape.frames; ++frame) {
        if (shape.hasExtensions) {
            const GifByteType control[] = {0x04, 10, 0, 0};  // kept, a tenth of a second
            isWritten = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
        }
        // Later frames cover less of the screen, as animations write them.
        const int width = frame == 0 ? kWidth : kWidth - 10 * frame, height = frame == 0 ? kHeight : kHeight - 5 * frame;
        isWritten = isWritten && EGifPutImageDesc(gif, 0, 0, width, height, frame == 0 && shape.isInterlaced, nullptr) != GIF_ERROR;
        for (const int y : RowsInOrder(height, frame == 0 && shape.isInterlaced)) {
            for (int x = 0; x < width; ++x)
                line[x] = static_cast<GifPixelType>(GifIndexAt(frame, x, y));
            isWritten = isWritten && EGifPutLine(gif, line.data(), width) != GIF_ERROR;
        }
    }
    if (shape.hasExtensions)
        isWritten = isWritten && EGifPutComment(gif, "made by the test") != GIF_ERROR;
    int error = 0;
    isWritten = gif != nullptr && EGifCloseFile(gif, &error) != GIF_ERROR && isWritten;
    EXPECT_TRUE(isWritten) << shape.name;
    return file;
}

// The file's records walked by the test: every structure's place, and where the first
// image's coded data ends (its block terminator). The last block of that data must hold
// more than the end code and its padding, so that its bytes are the last pixels' too.
struct GifWalk {
    std::vector<std::pair<std::size_t, std::size_t>> structures;
    std::size_t firstImageAt = 0;
    std::size_t firstImageDataAt = 0;  // its first data block
    std::size_t firstImageDataEnd = 0;
    std::size_t lastBlockBytes = 0;
};

GifWalk WalkGif(const Bytes& gif)
{
    GifWalk walk;
    std::size_t at = 13 + ((gif[10] & 0x80) ? 3u << ((gif[10] & 7) + 1) : 0);
    walk.structures.push_back({0, at});
    const auto skipBlocks = [&](bool isFirstImage) {
        while (gif[at] != 0) {
            walk.structures.push_back({at, at + 1 + gif[at]});
            if (isFirstImage)
                walk.lastBlockBytes = gif[at];
            at += 1 + gif[at];
        }
        if (isFirstImage && walk.firstImageDataEnd == 0)
            walk.firstImageDataEnd = at;
        ++at;
    };
    bool isFirstImage = true;
    while (at < gif.size() && gif[at] != 0x3B) {
        const std::size_t start = at;
        if (gif[at] == 0x21) {
            at += 2;
            skipBlocks(false);
        } else {
            const std::uint8_t flags = gif[at + 9];
            at += 10 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0) + 1;
            if (isFirstImage) {
                walk.firstImageAt = start;
                walk.firstImageDataAt = at;
            }
            skipBlocks(isFirstImage);
            isFirstImage = false;
        }
        walk.structures.push_back({start, at});
    }
    walk.structures.push_back({at, at + 1});
    return walk;
}

std::uint64_t GifDigest()
{
    probe::PixelDigest digest;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = GifColour(GifIndexAt(0, x, y));
            digest.Add(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]));
        }
    }
    return digest.Value();
}

// ---- PNG and APNG, written chunk by chunk ----

// Noise of a later frame differs from the first's.
Bytes Scanlines(int width, int height, bool isInterlaced, int frame)
{
    return RgbScanlines(width, height, isInterlaced, [frame](int x, int y) { return NoiseAt(x + 100 * frame, y); });
}

// How many bytes of a zlib stream give its first `wanted` bytes, inflated a byte at a time.
std::size_t StreamBytesFor(const Bytes& stream, std::size_t wanted)
{
    z_stream z{};
    EXPECT_EQ(Z_OK, inflateInit(&z));
    Bytes out(wanted);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    std::size_t used = 0;
    while (z.avail_out > 0 && used < stream.size()) {
        z.next_in = const_cast<Bytef*>(stream.data() + used);
        z.avail_in = 1;
        const int status = inflate(&z, Z_NO_FLUSH);
        used += 1 - z.avail_in;
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
    }
    inflateEnd(&z);
    EXPECT_EQ(0u, z.avail_out) << "the stream does not hold the rows";
    return used;
}

struct PngShape {
    const char* name;
    bool isInterlaced;
    std::size_t piece;  // image data bytes an IDAT chunk holds
    bool isAnimated;    // two frames after the picture, in fdAT chunks
    bool hasTextAfter;  // a tEXt chunk after the image data
};

struct PngMade {
    Made made;
    std::vector<std::pair<std::size_t, std::size_t>> chunks;  // each chunk's place
    std::vector<std::string> types;
};

Bytes Numbers32(std::initializer_list<std::uint32_t> values)
{
    Bytes bytes(4 * values.size());
    std::size_t at = 0;
    for (const std::uint32_t value : values) {
        Put32(bytes, at, value, true);
        at += 4;
    }
    return bytes;
}

// APNG's frame control: sequence, size, place, a tenth of a second, no disposal, source.
Bytes FrameControl(std::uint32_t sequence, int width, int height)
{
    Bytes control = Numbers32({sequence, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0, 0});
    control.insert(control.end(), {0, 1, 0, 10, 0, 0});
    return control;
}

PngMade WritePng(const PngShape& shape)
{
    PngMade result;
    Bytes& png = result.made.file;
    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto add = [&](const char* type, const Bytes& data) {
        const std::size_t start = png.size();
        AddPngChunk(png, type, data);
        result.chunks.push_back({start, png.size()});
        result.types.push_back(type);
    };
    Bytes header = Numbers32({kWidth, kHeight});
    header.insert(header.end(), {8, 2, 0, 0, static_cast<std::uint8_t>(shape.isInterlaced ? 1 : 0)});
    add("IHDR", header);
    std::uint32_t sequence = 0;
    if (shape.isAnimated) {
        add("acTL", Numbers32({3, 0}));
        add("fcTL", FrameControl(sequence++, kWidth, kHeight));
    }
    const Bytes rows = Scanlines(kWidth, kHeight, shape.isInterlaced, 0);
    const Bytes stream = Deflated(rows);
    const std::size_t rowsBytes = StreamBytesFor(stream, rows.size());
    for (std::size_t at = 0; at < stream.size(); at += shape.piece) {
        const std::size_t end = std::min(stream.size(), at + shape.piece);
        add("IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(end)));
        if (at < rowsBytes && rowsBytes <= end)
            result.made.rowsEnd = png.size() - 4;  // libpng reads a chunk's data whole, before its CRC
    }
    for (int frame = 1; shape.isAnimated && frame <= 2; ++frame) {
        const int width = kWidth - 10 * frame, height = kHeight - 5 * frame;
        add("fcTL", FrameControl(sequence++, width, height));
        const Bytes frameStream = Deflated(Scanlines(width, height, false, frame));
        const std::size_t half = frameStream.size() / 2;
        for (const auto& [begin, end] : {std::pair<std::size_t, std::size_t>{0, half}, {half, frameStream.size()}}) {
            Bytes data = Numbers32({sequence++});
            data.insert(data.end(), frameStream.begin() + static_cast<std::ptrdiff_t>(begin),
                        frameStream.begin() + static_cast<std::ptrdiff_t>(end));
            add("fdAT", data);
        }
    }
    if (shape.hasTextAfter)
        add("tEXt", Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'a', 'f', 't', 'e', 'r'});
    add("IEND", {});
    probe::PixelDigest digest;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = NoiseAt(x, y);
            digest.Add(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]));
        }
    }
    result.made.name = shape.name;
    result.made.digest = digest.Value();
    return result;
}

// The file cut at each place; the sound file itself first.
struct Cut {
    std::string why;
    Bytes file;
    bool isWhole;
    bool isAfterTheRows;
    std::uint64_t digest;  // the whole file's pixels
};

void AddCuts(const Made& made, const CutPlaces& places, std::vector<Cut>& cuts)
{
    cuts.push_back({made.name + ", whole", made.file, true, true, made.digest});
    for (const std::size_t at : places.Places()) {
        cuts.push_back({made.name + ", cut at " + std::to_string(at) + " of " + std::to_string(made.file.size())
                            + " (the rows' data ends at " + std::to_string(made.rowsEnd) + ")",
                        Bytes(made.file.begin(), made.file.begin() + static_cast<std::ptrdiff_t>(at)), false,
                        at >= made.rowsEnd, made.digest});
    }
}

// Loads every file in picture probes and checks each against what it holds.
void ExpectVerdicts(const std::vector<Cut>& cuts)
{
    ScratchFolder folder;
    std::vector<std::string> paths;
    for (const Cut& cut : cuts) {
        paths.push_back(folder.Path("cut" + std::to_string(paths.size())));
        WriteBytes(paths.back(), cut.file);
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const Cut& cut = cuts[i];
        const ProbedLoad& loaded = loads[i];
        SCOPED_TRACE(cut.why);
        EXPECT_FALSE(loaded.hasEnded) << "the load ended its process";
        if (!cut.isAfterTheRows) {
            EXPECT_EQ(kErrorFileCorrupt, loaded.result);
            continue;
        }
        EXPECT_EQ(kSuccess, loaded.result);
        EXPECT_EQ(cut.isWhole ? kLoadWarningNone : kLoadWarningUnreadData, loaded.warning);
        EXPECT_EQ(kWidth, loaded.width);
        EXPECT_EQ(kHeight, loaded.height);
        EXPECT_EQ(cut.digest, loaded.digest) << "other pixels than the whole file's";
        EXPECT_EQ(kSuccess, loaded.infoResult);
        EXPECT_EQ(kWidth, loaded.infoWidth);
        EXPECT_EQ(kHeight, loaded.infoHeight);
    }
}

std::vector<PngShape> PngShapes()
{
    return {
        {"PNG, one IDAT chunk", false, 1 << 16, false, false},
        {"PNG, IDAT chunks of 500 bytes, text after them", false, 500, false, true},
        {"PNG, interlaced, IDAT chunks of 700 bytes", true, 700, false, false},
        {"APNG, three frames", false, 1 << 16, true, false},
        {"APNG, three frames, interlaced, IDAT chunks of 900 bytes", true, 900, true, true},
    };
}

// A GIF, one frame or three, plain or interlaced, with the extensions animations carry or
// none, cut at every structure: where its first image's coded data is whole, the cut costs
// none of its pixels; before, pixels are missing.
TEST(AfterThePicture, GifsCutAfterTheirFirstImageLoadWithTheWarning)
{
    const GifShape kShapes[] = {
        {"GIF, one frame", 1, false, false},
        {"GIF, one frame, interlaced", 1, true, false},
        {"GIF, three frames with their extensions", 3, false, true},
        {"GIF, three frames, the first interlaced", 3, true, true},
    };
    std::vector<Cut> cuts;
    for (const GifShape& shape : kShapes) {
        Made made{shape.name, WriteGif(shape), 0, GifDigest()};
        const GifWalk walk = WalkGif(made.file);
        ASSERT_GE(walk.lastBlockBytes, 4u) << shape.name << ": the last block holds only the end code";
        made.rowsEnd = walk.firstImageDataEnd;
        CutPlaces places(made.file.size());
        for (const auto& [begin, end] : walk.structures)
            places.AddStructure(begin, end);
        for (std::size_t at = made.rowsEnd - 2; at <= made.rowsEnd + 2; ++at)
            places.Add(at);
        AddCuts(made, places, cuts);
    }
    ExpectVerdicts(cuts);
}

// A PNG or APNG, its image data in one chunk or many, plain or interlaced, cut at every
// chunk: once the chunk holding its last row's data is whole, the cut (of its CRC, of image
// data after the rows, of a later frame, of a chunk after, of the end chunk) costs none of its
// pixels; before, libpng gives no last row.
TEST(AfterThePicture, PngsCutAfterTheirLastRowLoadWithTheWarning)
{
    std::vector<Cut> cuts;
    for (const PngShape& shape : PngShapes()) {
        const PngMade png = WritePng(shape);
        CutPlaces places(png.made.file.size());
        for (const auto& [begin, end] : png.chunks) {
            places.AddStructure(begin, end);
            places.Add(begin + 8);      // after the chunk's length and type
            places.Add(end - 4);        // before its CRC
        }
        for (std::size_t at = png.made.rowsEnd - 2; at <= png.made.rowsEnd + 2; ++at)
            places.Add(at);
        AddCuts(png.made, places, cuts);
    }
    ExpectVerdicts(cuts);
}

// Damage after the picture that is not a cut: bytes that start no record, a later frame whose
// data ends at once, a CRC that does not match after the last row, a later APNG frame's data
// whose CRC does not match. Each loads with the load warning and the whole picture; damage to
// the picture's own data or to a text chunk (metadata, wherever it lies) does not.
TEST(AfterThePicture, DamageAfterThePictureLoadsWithTheWarning)
{
    struct Case { std::string why; Bytes file; int result; int warning; };
    std::vector<Case> cases;
    const Bytes gif = WriteGif({"GIF", 3, false, true});
    const GifWalk walk = WalkGif(gif);
    const std::size_t secondControl = walk.firstImageDataEnd + 1;  // the control block of the second frame
    ASSERT_EQ(0x21, gif[secondControl]);
    Bytes stray = gif;
    stray[secondControl] = 0x5A;
    cases.push_back({"GIF: a byte that starts no record before the second frame", stray, kSuccess, kLoadWarningUnreadData});
    Bytes trailer = gif;
    trailer.back() = 0x00;
    cases.push_back({"GIF: the trailer a byte that starts no record", trailer, kSuccess, kLoadWarningUnreadData});
    Bytes shortFrame = gif;
    const std::size_t secondImage = secondControl + 8;
    ASSERT_EQ(0x2C, gif[secondImage]);
    shortFrame[secondImage + 11] = 0;  // its first data block: none, the data ends at once
    cases.push_back({"GIF: the second frame's data ending at once", shortFrame, kSuccess, kLoadWarningUnreadData});
    Bytes shortFirst = gif;
    ASSERT_EQ(0x2C, gif[walk.firstImageAt]);
    shortFirst[walk.firstImageDataAt] = 0;
    cases.push_back({"GIF: the first frame's data ending at once", shortFirst, kErrorFileCorrupt, kLoadWarningNone});

    const PngMade png = WritePng({"APNG", false, 500, true, true});
    const auto damagedCrc = [&](const char* type, bool isLast) {
        Bytes file = png.made.file;
        std::size_t chunk = 0;
        for (std::size_t i = 0; i < png.types.size(); ++i) {
            if (png.types[i] == type && (isLast || chunk == 0))
                chunk = i;
        }
        file[png.chunks[chunk].second - 1] ^= 0x55;
        return file;
    };
    cases.push_back({"APNG: the CRC of the IDAT chunk holding the last row", [&] {
                         Bytes file = png.made.file;
                         file[png.made.rowsEnd] ^= 0x55;
                         return file;
                     }(), kSuccess, kLoadWarningUnreadData});
    cases.push_back({"APNG: the CRC of the first IDAT chunk", damagedCrc("IDAT", false), kErrorFileCorrupt, kLoadWarningNone});
    cases.push_back({"APNG: the CRC of a later frame's data", damagedCrc("fdAT", true), kSuccess, kLoadWarningUnreadData});
    cases.push_back({"APNG: the CRC of the end chunk", damagedCrc("IEND", true), kSuccess, kLoadWarningUnreadData});
    cases.push_back({"APNG: the CRC of a text chunk after the image data", damagedCrc("tEXt", true), kSuccess, kLoadWarningNone});

    ScratchFolder folder;
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back(folder.Path("damaged" + std::to_string(paths.size())));
        WriteBytes(paths.back(), c.file);
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(loads[i].hasEnded) << "the load ended its process";
        EXPECT_EQ(c.result, loads[i].result);
        EXPECT_EQ(c.warning, loads[i].warning);
        if (c.result == kSuccess) {
            EXPECT_EQ(c.why[0] == 'G' ? GifDigest() : png.made.digest, loads[i].digest) << "other pixels";
        }
    }
}

} // namespace

} // namespace after_the_picture_test
