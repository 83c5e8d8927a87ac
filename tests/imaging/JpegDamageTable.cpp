// The damage table's pictures, the places in their scans, the changes and djpeg's verdicts.
#include "JpegDamageTable.h"

#include "ImageFileBytes.h"

#include <algorithm>
#include <array>
#include <functional>

namespace imaging_test {
namespace {

using ColourAt = std::function<std::array<int, 3>(int x, int y)>;

unsigned PageHash(int x, int y, unsigned salt)
{
    return (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u) ^ (salt * 83492791u);
}

// A letter page as a scanner takes it: paper a little off white with a faint grain,
// paragraphs of dark words with ragged ends within margins (a blue letterhead in colour),
// and its lower part blank, so that the scan's last rows code in a few bits a block.
ColourAt LetterPage(int width, int height, bool isColour)
{
    return [=](int x, int y) -> std::array<int, 3> {
        const int paper = 246 + static_cast<int>(PageHash(x, y, 1) >> 13) % 3 - 1;
        if (isColour && y < height / 12 && x > width * 2 / 3)
            return {40, 60, 150};
        constexpr int kLineHeight = 20, kGlyphHeight = 9, kLinesAParagraph = 6;
        const int margin = width / 10, top = height / 8, bottom = height * 3 / 5;
        const int line = (y - top) / kLineHeight, inLine = (y - top) % kLineHeight;
        const int lineEnd = width - margin - static_cast<int>(PageHash(line, 0, 3) % static_cast<unsigned>(width / 4));
        const bool isInText = x >= margin && x < lineEnd && y >= top && y < bottom && line % kLinesAParagraph != kLinesAParagraph - 1
                              && inLine < kGlyphHeight;
        // Words of 12 to 40 pixels, 6 apart, their strokes drawn from each word's own hash.
        int wordStart = margin, word = 0;
        while (isInText && wordStart + 6 + 12 + static_cast<int>(PageHash(line, word, 4) % 29) <= x)
            wordStart += 6 + 12 + static_cast<int>(PageHash(line, word++, 4) % 29);
        const bool isInWord = isInText && x - wordStart < 12 + static_cast<int>(PageHash(line, word, 4) % 29);
        if (isInWord && (PageHash(x / 2, y / 2, static_cast<unsigned>(line * 97 + word)) >> 7 & 1) != 0)
            return {25, 25, isColour ? 70 : 25};
        return {paper, paper, isColour ? paper - 6 : paper};
    };
}

// A camera-like picture: slopes and noise.
std::array<int, 3> TablePhoto(int x, int y)
{
    const int noise = static_cast<int>(PageHash(x, y, 2) >> 9) % 17 - 8;
    const auto level = [noise](int value) { return std::clamp(value + noise, 0, 255); };
    return {level(30 + x / 2 + (y / 4) % 90), level(180 - y / 2 + (x % 97) / 4), level(60 + (x * y) / 700)};
}

// The coded data of a scan, from the byte after its header to the marker that ends it, and
// the restart markers within.
struct CodedScan {
    std::size_t start;
    std::size_t end;
    std::vector<std::size_t> restarts;
};

std::vector<CodedScan> CodedScansOf(const Bytes& jpeg)
{
    std::vector<CodedScan> scans;
    for (std::size_t at = 2; at + 3 < jpeg.size();) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] == 0xD9)
            break;
        const std::size_t segmentEnd = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] != 0xDA) {
            at = segmentEnd;
            continue;
        }
        CodedScan scan{segmentEnd, segmentEnd, {}};
        while (scan.end + 1 < jpeg.size()) {
            const int next = jpeg[scan.end + 1];
            if (jpeg[scan.end] == 0xFF && next != 0x00) {
                if (next < 0xD0 || next > 0xD7)
                    break;
                scan.restarts.push_back(scan.end);
                ++scan.end;
            }
            ++scan.end;
        }
        scans.push_back(scan);
        at = scan.end;
    }
    return scans;
}

// A place in a scan's coded data: bytes are inserted before `at`, and removed from `at` on
// or, where `isRemovedBefore`, the bytes before it.
struct ScanPlace {
    std::string name;
    std::size_t at;
    bool isRemovedBefore;
};

std::vector<ScanPlace> PlacesIn(const Bytes& jpeg, const CodedScan& scan)
{
    std::vector<ScanPlace> places = {{"its first coded bytes", scan.start, false}};
    // Each eighth of the way, not between a 0xFF and the 0 that stuffs it.
    for (int eighth = 1; eighth < 8; ++eighth) {
        const std::size_t at = scan.start + (scan.end - scan.start) * static_cast<std::size_t>(eighth) / 8;
        places.push_back({std::to_string(eighth) + " eighths in", at + (jpeg[at - 1] == 0xFF ? 1 : 0), false});
    }
    const std::size_t piece = (scan.start / kDjpegPieceBytes + 1) * kDjpegPieceBytes;
    if (piece + 16 < scan.end && jpeg[piece - 1] != 0xFF)
        places.push_back({"the start of a piece djpeg reads", piece, false});
    for (std::size_t i = scan.start; i + 1 < scan.end; ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0x00) {
            places.push_back({"a stuffed 0xFF and its 0", i + 1, false});
            break;
        }
    }
    if (!scan.restarts.empty()) {
        const std::size_t restart = scan.restarts[scan.restarts.size() / 2];
        places.push_back({"a restart marker", restart, true});
        places.push_back({"the interval after a restart marker", restart + 2, false});
    }
    for (const int last : {8, 4, 2, 1})
        places.push_back({"the last " + std::to_string(last) + (last == 1 ? " byte" : " bytes"), scan.end - last, false});
    places.push_back({"the marker that ends it", scan.end, true});
    return places;
}

// Bytes to insert: of any value but a marker's prefix.
Bytes InsertedBytes(int count, unsigned seed)
{
    Bytes bytes;
    unsigned state = seed * 2654435761u + 12345u;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<std::uint8_t>((state >> 16) % 255));
    }
    return bytes;
}

struct TablePicture {
    std::string name;
    int width;
    int height;
    JpegCoding coding;
    ColourAt colourAt;
};

std::vector<TablePicture> TablePictures()
{
    constexpr int kWidth = 600, kHeight = 800;
    JpegCoding grey;
    grey.isGrey = true;
    JpegCoding colour;
    JpegCoding full;
    full.sampling = JpegSampling::Full;
    full.quality = 85;
    JpegCoding restarts;
    restarts.restartRows = 1;
    JpegCoding progressive;
    progressive.scans = JpegScans::Progressive;
    JpegCoding camera;
    camera.quality = 90;
    return {
        {"letter, grey", kWidth, kHeight, grey, LetterPage(kWidth, kHeight, false)},
        {"letter, colour 4:2:0", kWidth, kHeight, colour, LetterPage(kWidth, kHeight, true)},
        {"letter, colour 4:4:4", kWidth, kHeight, full, LetterPage(kWidth, kHeight, true)},
        {"letter, colour, a restart every MCU row", kWidth, kHeight, restarts, LetterPage(kWidth, kHeight, true)},
        {"letter, colour, progressive", kWidth, kHeight, progressive, LetterPage(kWidth, kHeight, true)},
        {"photo, colour 4:2:0", 256, 192, camera, TablePhoto},
    };
}

DamageTableRow StrictRow(const std::string& picture, const std::string& change, Bytes file)
{
    DamageTableRow row{picture, change, std::move(file)};
    row.isRefusedStrictly =
        !DecodeRowsByLibjpeg(row.file, [](int, const std::uint8_t*, int) {}, kDjpegPieceBytes, nullptr, &row.strictWarning);
    return row;
}

} // namespace

std::vector<DamageTableRow> JpegDamageTable()
{
    const int kCounts[] = {1, 2, 3, 5, 8, 17, 64};
    std::vector<DamageTableRow> rows;
    for (const TablePicture& picture : TablePictures()) {
        const Bytes sound = CodedJpeg(picture.width, picture.height, picture.coding, picture.colourAt);
        rows.push_back(StrictRow(picture.name, "sound", sound));
        const std::vector<CodedScan> scans = CodedScansOf(sound);
        // A progressive picture's first scan ends before the next scan's tables, its last
        // before the end of the image.
        std::vector<std::pair<std::string, CodedScan>> named = {{"the scan", scans.front()}};
        if (scans.size() > 1)
            named = {{"the first scan", scans.front()}, {"the last scan", scans.back()}};
        for (const auto& [scanName, scan] : named) {
            for (const ScanPlace& place : PlacesIn(sound, scan)) {
                for (const int count : kCounts) {
                    const std::string where = place.name + " of " + scanName;
                    Bytes inserted = sound;
                    const Bytes bytes = InsertedBytes(count, static_cast<unsigned>(rows.size()));
                    inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(place.at), bytes.begin(), bytes.end());
                    rows.push_back(StrictRow(picture.name, std::to_string(count) + " inserted before " + where, inserted));
                    // Removed within the coded data: from the place on where that stays before
                    // the scan's end (nearer the end, the bytes before the end marker are the
                    // last place's), or before the place.
                    const auto bytesRemoved = static_cast<std::size_t>(count);
                    if (place.isRemovedBefore ? place.at < scan.start + bytesRemoved : place.at + bytesRemoved > scan.end)
                        continue;
                    const std::size_t from = place.isRemovedBefore ? place.at - bytesRemoved : place.at;
                    Bytes removed = sound;
                    removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(from),
                                  removed.begin() + static_cast<std::ptrdiff_t>(from) + count);
                    rows.push_back(StrictRow(picture.name,
                                             std::to_string(count) + (place.isRemovedBefore ? " removed before " : " removed from ")
                                                 + where,
                                             removed));
                }
            }
        }
    }
    return rows;
}

} // namespace imaging_test
