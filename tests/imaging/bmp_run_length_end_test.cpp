// Where a run-length BMP's stream ends (BmpReader.cpp): silently only where it keeps within
// each stored row (its width padded to 4 bytes) and its end-of-bitmap code is the last of
// the data the file says it holds (the image size from the data's offset, else the file's
// size field, before a colour profile held after the data), zeros that pad it aside. A code
// a flipped bit turned into an end of bitmap, an end of line or a move, a run, literal or
// move past its stored row, and an image size that ends before the end code load with the
// warning. RLE8 and RLE4 alike, over streams the test codes as writers do, each file loaded
// by the picture probe.
#include "ImageFixtures.h"
#include "PictureProbe.h"
#include "probe/PixelDigest.h"

#include <algorithm>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace bmp_run_length_end_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr int kWidth = 37, kHeight = 9;  // an odd width: RLE4's last byte of a row holds one pixel

// Runs of one index, and at each row's end a stretch of single pixels that a writer codes
// as a literal.
int IndexAt(int x, int y)
{
    if (x >= kWidth - 5)
        return (x * 3 + y) % 15 + 1;
    return (x / 6 + y) % 4 + 1;
}

std::vector<BgrColour> Palette()
{
    std::vector<BgrColour> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 15), static_cast<std::uint8_t>(255 - i * 11), static_cast<std::uint8_t>(i * 37 % 256)});
    return palette;
}

// How a stream codes the picture's rows: bottom-up, a run for each span of one index, a
// literal for the single pixels at a row's end (padded to 2 bytes), each row ended but the
// last where `isEndOfLineLast` is false; the first `rows` rows, then the end of bitmap. The
// literal may go on past the row (`literalPixels` over 5), and a run of index 0
// (`paddingRunPixels`) or a move right (`paddingMovePixels`) may follow it, into the row's
// padding to 4 bytes as writers that code stored rows do.
struct RowCoding {
    bool isRle4 = false;
    int rows = kHeight;
    bool isEndOfLineLast = true;
    int literalPixels = 5;
    int paddingRunPixels = 0;
    int paddingMovePixels = 0;
};

// The stream; `runs` gets where each run's count stands.
struct Coded {
    Bytes data;
    std::vector<std::size_t> runs;
};

Coded CodeRows(const RowCoding& coding)
{
    const int kLiteralFrom = kWidth - 5;
    Coded coded;
    Bytes& data = coded.data;
    const auto pair = [&coding](int index) { return static_cast<std::uint8_t>(coding.isRle4 ? index << 4 | index : index); };
    for (int row = 0; row < coding.rows; ++row) {
        const int y = kHeight - 1 - row;
        int x = 0;
        while (x < kLiteralFrom) {
            int run = 1;
            while (x + run < kLiteralFrom && IndexAt(x + run, y) == IndexAt(x, y))
                ++run;
            coded.runs.push_back(data.size());
            data.insert(data.end(), {static_cast<std::uint8_t>(run), pair(IndexAt(x, y))});
            x += run;
        }
        data.insert(data.end(), {0, static_cast<std::uint8_t>(coding.literalPixels)});
        Bytes literal;
        for (int i = 0; i < coding.literalPixels; ++i) {
            const int index = kLiteralFrom + i < kWidth ? IndexAt(kLiteralFrom + i, y) : 0;
            if (!coding.isRle4)
                literal.push_back(static_cast<std::uint8_t>(index));
            else if (i % 2 == 0)
                literal.push_back(static_cast<std::uint8_t>(index << 4));
            else
                literal.back() |= static_cast<std::uint8_t>(index);
        }
        if (literal.size() % 2 != 0)
            literal.push_back(0);
        data.insert(data.end(), literal.begin(), literal.end());
        if (coding.paddingRunPixels > 0)
            data.insert(data.end(), {static_cast<std::uint8_t>(coding.paddingRunPixels), pair(0)});
        if (coding.paddingMovePixels > 0)
            data.insert(data.end(), {0, 2, static_cast<std::uint8_t>(coding.paddingMovePixels), 0});
        if (row + 1 < coding.rows || coding.isEndOfLineLast)
            data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    return coded;
}

// The digest of the picture whose bottom `rows` rows are coded, the rest background.
std::uint64_t DigestOf(int rows)
{
    const std::vector<BgrColour> palette = Palette();
    probe::PixelDigest digest;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const BgrColour& c = palette[y >= kHeight - rows ? IndexAt(x, y) : 0];
            digest.Add(c[2], c[1], c[0]);
        }
    }
    return digest.Value();
}

Bytes RunLengthBmp(bool isRle4, const Bytes& data, const Bytes& gap = {}, int infoSize = 40)
{
    return MakeBmp(kWidth, kHeight, isRle4 ? 4 : 8, isRle4 ? 2 : 1, Palette(), data, gap, infoSize);
}

// The file with its image size (and, where asked, its file size field) set.
Bytes WithSizes(Bytes file, std::uint32_t imageBytes, std::uint32_t fileBytes)
{
    Put32(file, 34, imageBytes);
    Put32(file, 2, fileBytes);
    return file;
}

struct Row {
    std::string why;
    Bytes file;
    bool isSound;
    std::uint64_t digest;  // of a sound row's picture
};

std::vector<Row> TableRows(bool isRle4)
{
    const std::string coding = isRle4 ? "RLE4, " : "RLE8, ";
    // Both codings store a row of 37 pixels in 40: 40 bytes, or 20 of two pixels each.
    constexpr int kPaddingPixels = 3;
    RowCoding plain;
    plain.isRle4 = isRle4;
    const Coded whole = CodeRows(plain);
    const Bytes sound = RunLengthBmp(isRle4, whole.data);
    const std::uint64_t wholeDigest = DigestOf(kHeight);
    std::vector<Row> rows;
    const auto add = [&](const std::string& why, const Bytes& file, bool isSound, std::uint64_t digest = 0) {
        rows.push_back({coding + why, file, isSound, digest});
    };
    const auto coded = [&plain](auto&& change) {
        RowCoding c = plain;
        change(c);
        return CodeRows(c).data;
    };
    add("every row ended, then the end of bitmap", sound, true, wholeDigest);
    add("no end of line before the end of bitmap",
        RunLengthBmp(isRle4, coded([](RowCoding& c) { c.isEndOfLineLast = false; })), true, wholeDigest);
    const Bytes early = coded([](RowCoding& c) { c.rows = 4; });
    add("the end of bitmap after 4 rows, the rest background", RunLengthBmp(isRle4, early), true, DigestOf(4));
    Bytes padded = early;
    padded.insert(padded.end(), {0, 0, 0});
    add("the end of bitmap, then zeros that pad the data", RunLengthBmp(isRle4, padded), true, DigestOf(4));
    add("a run into each row's padding, as ImageMagick codes rows",
        RunLengthBmp(isRle4, coded([](RowCoding& c) { c.paddingRunPixels = kPaddingPixels; })), true, wholeDigest);
    add("a literal through each row's padding",
        RunLengthBmp(isRle4, coded([](RowCoding& c) { c.literalPixels = 5 + kPaddingPixels; })), true, wholeDigest);
    add("a move to the end of each row's padding",
        RunLengthBmp(isRle4, coded([](RowCoding& c) { c.paddingMovePixels = kPaddingPixels; })), true, wholeDigest);
    Bytes appended = sound;
    appended.insert(appended.end(), {'e', 'x', 't', 'r', 'a'});
    add("bytes after the data the image size gives", appended, true, wholeDigest);
    add("no image size, the file's size field", WithSizes(sound, 0, static_cast<std::uint32_t>(sound.size())), true,
        wholeDigest);
    add("no image size, no file size", WithSizes(sound, 0, 0), true, wholeDigest);
    // A version 5 header whose colour profile follows the data, its offset counted from the
    // header (at 112) and the colour space "MBED" (at 56), the file's size field covering it.
    Bytes gap(124 - 40, 0);
    Put32(gap, 56 - 40, 0x4D424544);
    Bytes withProfile = RunLengthBmp(isRle4, whole.data, gap, 124);
    Put32(withProfile, 14 + 112, static_cast<std::uint32_t>(withProfile.size() - 14));
    Put32(withProfile, 14 + 116, 16);
    withProfile.insert(withProfile.end(), 16, 0x5A);
    add("no image size, a colour profile after the data",
        WithSizes(withProfile, 0, static_cast<std::uint32_t>(withProfile.size())), true, wholeDigest);

    // A run's count flipped to 0 turns it into an escape: its value 1 ends the bitmap, 0 ends
    // the line, 2 moves by the next run's bytes; the first, middle and last run.
    const std::size_t picks[] = {0, whole.runs.size() / 2, whole.runs.size() - 1};
    const char* const kNames[] = {"the first", "the middle", "the last"};
    for (int pick = 0; pick < 3; ++pick) {
        const std::size_t at = whole.runs[picks[pick]];
        for (const int escape : {1, 0, 2}) {
            Bytes data = whole.data;
            data[at] = 0;
            data[at + 1] = static_cast<std::uint8_t>(escape);
            const char* turned = escape == 1 ? "an end of bitmap" : escape == 0 ? "an end of line" : "a move";
            add(std::string(kNames[pick]) + " run turned into " + turned, RunLengthBmp(isRle4, data), false);
        }
    }
    // Past the stored row by one pixel, and a run whose count gained its top bit.
    add("a run one pixel past each row's padding",
        RunLengthBmp(isRle4, coded([](RowCoding& c) { c.paddingRunPixels = kPaddingPixels + 1; })), false);
    add("a literal one pixel past each row's padding",
        RunLengthBmp(isRle4, coded([](RowCoding& c) { c.literalPixels = 5 + kPaddingPixels + 1; })), false);
    add("a move one pixel past each row's padding",
        RunLengthBmp(isRle4, coded([](RowCoding& c) { c.paddingMovePixels = kPaddingPixels + 1; })), false);
    Bytes lastMove = coded([](RowCoding& c) { c.isEndOfLineLast = false; });
    lastMove.insert(lastMove.end() - 2, {0, 2, kPaddingPixels + 1, 0});
    add("the last row alone past its padding, by a move before the end of bitmap", RunLengthBmp(isRle4, lastMove), false);
    Bytes longRun = whole.data;
    longRun[whole.runs[whole.runs.size() / 2]] |= 0x80;
    add("a run's count with its top bit flipped", RunLengthBmp(isRle4, longRun), false);
    add("an image size that ends before the end of bitmap",
        WithSizes(sound, static_cast<std::uint32_t>(whole.data.size() - 2), static_cast<std::uint32_t>(sound.size())),
        false);
    Bytes junk = sound;
    junk.insert(junk.end(), {'e', 'x', 't', 'r', 'a'});
    add("no image size, bytes after the end of bitmap within the file's size",
        WithSizes(junk, 0, static_cast<std::uint32_t>(junk.size())), false);
    return rows;
}

TEST(BmpRunLengthEnd, AStreamEndsSilentlyOnlyWithinItsRowsAndWithItsEndCodeLast)
{
    ScratchFolder folder;
    std::vector<Row> rows = TableRows(false);
    for (Row& row : TableRows(true))
        rows.push_back(std::move(row));
    std::vector<std::string> paths;
    for (const Row& row : rows) {
        paths.push_back(folder.Path("row" + std::to_string(paths.size()) + ".bmp"));
        WriteBytes(paths.back(), row.file);
    }
    const std::vector<ProbedLoad> loaded = LoadInPictureProbes(paths);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].why);
        const ProbedLoad& load = loaded[i];
        ASSERT_FALSE(load.hasEnded);
        ASSERT_EQ(kSuccess, load.result);
        if (rows[i].isSound) {
            EXPECT_EQ(kLoadWarningNone, load.warning);
            EXPECT_EQ(rows[i].digest, load.digest);
        } else {
            EXPECT_EQ(kLoadWarningUnreadData, load.warning);
        }
    }
}

} // namespace

} // namespace bmp_run_length_end_test
