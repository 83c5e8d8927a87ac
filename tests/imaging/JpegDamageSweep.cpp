// The damage sweep's pictures, changes and strict verdicts.
#include "JpegDamageSweep.h"

#include "ImageFileBytes.h"
#include "LibjpegCoding.h"

#include <algorithm>
#include <functional>

namespace imaging_test {
namespace {

using SweepBytes = std::vector<std::uint8_t>;

// A photo-like picture: gradients, a stripe and noise. Seed 0 draws the sweep's own
// pictures; another seed moves, tilts and roughens them.
std::function<std::array<int, 3>(int, int)> SweepPhoto(unsigned seed)
{
    // With seed 0 the picture has no shift, a stripe period of 23 and 13 noise levels. Any other
    // seed gives a shift of 0 to 60, a stripe period of 17 to 23 and 13 to 29 noise levels.
    const int shift = static_cast<int>(seed % 61), stripe = 23 - static_cast<int>(seed % 7);
    const int noiseLevels = 13 + 2 * static_cast<int>(seed % 9);
    return [=](int x, int y) -> std::array<int, 3> {
        const unsigned hash = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u) ^ (seed * 97u);
        // The noise is centred on zero. With 13 levels the remainder 0..12 becomes -6..6.
        const int noise = static_cast<int>((hash >> 9) % static_cast<unsigned>(noiseLevels)) - noiseLevels / 2;
        auto level = [&](int value) { return std::clamp(value + noise, 0, 255); };
        const int u = x + shift, v = y + shift / 2;
        // Each channel adds the shared noise and is clamped to 0..255, so out-of-range slopes
        // flatten rather than wrap.
        return {level(30 + u + (v * v) / 90), level(180 - v + (u % stripe)), level(60 + (u * v) / 70)};
    };
}

// The seeded choices of a sweep: seed 0 keeps every choice fixed.
class SweepChoices {
public:
    // The state is only ever advanced by a nonzero seed. Seed 0 never touches it.
    explicit SweepChoices(unsigned seed) : m_seed(seed), m_state(seed * 2654435761u + 1) {}
    // A number in [0, count): 0 with seed 0.
    unsigned Pick(unsigned count)
    {
        // Seed 0 returns without advancing the state, so every call gives the first choice. The
        // count must still be nonzero for other seeds, since it divides.
        if (m_seed == 0)
            return 0;
        m_state = m_state * 1664525u + 1013904223u;
        // This is a linear congruential step. The result is taken from the bits above the lowest
        // eight.
        return (m_state >> 8) % count;
    }

private:
    unsigned m_seed;
    unsigned m_state;
};

// The coded bytes of every scan, the restart markers among them left out.
std::vector<std::size_t> CodedBytes(const SweepBytes& jpeg)
{
    std::vector<std::size_t> coded;
    // The search starts past the start-of-image marker. Each FF DA found begins a scan whose
    // header length is read from the next two bytes.
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDA)
            continue;
        std::size_t at = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
        while (at + 1 < jpeg.size()) {
            // A stuffed FF 00 pair stays in the list as two coded bytes. A restart marker is
            // stepped over whole. Any other marker, FF FF fill included, ends the scan.
            if (jpeg[at] == 0xFF && jpeg[at + 1] != 0x00) {
                if (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7)
                    break;
                at += 2;
                continue;
            }
            coded.push_back(at++);
        }
        // Setting i one short of the ending marker lets the outer loop resume there, so a
        // progressive stream's later scans are found too.
        i = at - 1;
    }
    return coded;
}

// The bytes of the quantisation and Huffman tables, their segments' markers and lengths left out.
std::vector<std::size_t> TableBytes(const SweepBytes& jpeg)
{
    std::vector<std::size_t> tables;
    // The walk goes segment by segment, stops at the first scan or at any byte that is not FF, and
    // so sees only the tables before the first scan.
    for (std::size_t at = 2; at + 3 < jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA;) {
        const std::size_t length = jpeg[at + 2] << 8 | jpeg[at + 3];
        // Only quantisation (DB) and Huffman (C4) payloads are kept. For example, a DB segment of
        // length 67 contributes the 65 bytes from at+4 to at+68.
        for (std::size_t i = at + 4; (jpeg[at + 1] == 0xDB || jpeg[at + 1] == 0xC4) && i < at + 2 + length; ++i)
            tables.push_back(i);
        at += 2 + length;
    }
    return tables;
}

// Where stray bytes go: after the coded data of every scan (before the next scan's tables or
// the end of the image), before the end of the image alone, or before every restart marker.
enum class StrayPlace { AfterEveryScan, BeforeTheEnd, BeforeEveryRestart };

SweepBytes WithBytesBeforeEachMarker(const SweepBytes& jpeg, const SweepBytes& stray, StrayPlace place)
{
    // The start-of-image marker is copied unchanged, and the walk begins after it.
    SweepBytes result(jpeg.begin(), jpeg.begin() + 2);
    bool isInScan = false;
    for (std::size_t i = 2; i < jpeg.size(); ++i) {
        // An FF followed by FF is not a marker, so within a run of fill bytes only the last FF
        // counts as one.
        const bool isMarker = jpeg[i] == 0xFF && i + 1 < jpeg.size() && jpeg[i + 1] != 0x00 && jpeg[i + 1] != 0xFF;
        if (isMarker && isInScan) {
            const bool isRestart = jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7;
            const bool isEnd = jpeg[i + 1] == 0xD9;
            // The place picks the test. BeforeEveryRestart fires at RST0..RST7 and BeforeTheEnd
            // only at FF D9. AfterEveryScan fires at the first marker that is not a restart.
            if (place == StrayPlace::BeforeEveryRestart ? isRestart : place == StrayPlace::BeforeTheEnd ? isEnd : !isRestart)
                result.insert(result.end(), stray.begin(), stray.end());
            // A restart keeps the scan open. Any other marker closes it, so table segments between
            // progressive scans get no stray bytes.
            if (!isRestart)
                isInScan = false;
        }
        // The scan header is copied in one piece, so bytes inside it are never taken for markers.
        if (isMarker && jpeg[i + 1] == 0xDA) {
            const std::size_t length = jpeg[i + 2] << 8 | jpeg[i + 3];
            result.insert(result.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(i),
                          jpeg.begin() + static_cast<std::ptrdiff_t>(i + 2 + length));
            // With the loop's ++i, i lands on the first coded byte, 2 + length past the FF of FF
            // DA.
            i += 1 + length;
            isInScan = true;
            continue;
        }
        result.push_back(jpeg[i]);
    }
    return result;
}

// A TIFF of one strip or tile of side x side (a multiple of 16), YCbCr at 4:2:0, the strip
// or tile a JPEG stream.
SweepBytes JpegUnitTiff(bool isTiled, int side, const SweepBytes& unit)
{
    // Strips and tiles are built from the same encoded unit and differ only in the label and the
    // tiled flag.
    return JpegTiff({isTiled ? "tile, YCbCr" : "strip, YCbCr", isTiled, false}, side, side, side, unit);
}

// For a plain JPEG, stream stays empty and stripSide 0, because the file itself is the stream.
struct SweepPicture {
    std::string name;
    SweepBytes file;
    bool isTiff;
    bool isTiled;
    SweepBytes stream;  // the JPEG stream itself (a TIFF's strip or tile)
    int stripSide;      // a TIFF's side
};

} // namespace

bool IsStrictlySound(const std::vector<std::uint8_t>& jpeg)
{
    // The row sink discards every row, so only whether decoding passed with no warning matters.
    return DecodeRowsByLibjpeg(jpeg, [](int, const std::uint8_t*, int) {}, kDjpegPieceBytes);
}

std::vector<DamagedCopy> JpegDamageSweep(int perKind, unsigned seed, int fewestStrayBytes, int mostStrayBytes)
{
    SweepChoices choose(seed);
    const auto photo = SweepPhoto(seed);
    // Seed 0 gives fixedPx exactly. Another seed gives fixedPx - 16 plus 0 to 4 steps of 16; for
    // 128 that is 112 to 176. Each call consumes one pick.
    const auto side = [&choose, seed](int fixedPx) { return fixedPx + 16 * static_cast<int>(choose.Pick(5)) - 16 * (seed != 0); };
    JpegCoding baseline;
    const int qualities[] = {85, 75, 92, 60};
    // Seed 0 picks quality 85.
    baseline.quality = qualities[choose.Pick(4)];
    JpegCoding restarts = baseline;
    // Seed 0 restarts every MCU row. Another seed may pick every 2 rows.
    restarts.restartRows = 1 + static_cast<int>(choose.Pick(2));
    JpegCoding grey = baseline;
    grey.isGrey = true;
    JpegCoding progressive = baseline;
    progressive.scans = JpegScans::Progressive;
    JpegCoding arithmetic = baseline;
    arithmetic.isArithmetic = true;
    // This copies the grey coding, so only arithmetic coding is added on top of it.
    JpegCoding arithmeticGrey = grey;
    arithmeticGrey.isArithmetic = true;
    JpegCoding arithmeticProgressive = progressive;
    arithmeticProgressive.isArithmetic = true;
    const auto named = [](const char* kind, int width, int height) {
        return std::string(kind) + " " + std::to_string(width) + " x " + std::to_string(height);
    };
    std::vector<SweepPicture> pictures;
    const auto addPicture = [&](const char* kind, const JpegCoding& coding, int width, int height) {
        // Every picture draws from the same photo. The flags and the empty stream mark it as a
        // plain JPEG.
        pictures.push_back({named(kind, width, height), CodedJpeg(width, height, coding, photo), false, false, {}, 0});
    };
    addPicture("baseline", baseline, side(128), side(128));
    addPicture(restarts.restartRows == 1 ? "restart every MCU row" : "restart every 2 MCU rows", restarts, side(128), side(96));
    addPicture("grey", grey, side(128), side(96));
    addPicture("progressive", progressive, side(128), side(96));
    addPicture("arithmetic", arithmetic, side(128), side(96));
    addPicture("arithmetic grey", arithmeticGrey, side(128), side(96));
    addPicture("arithmetic progressive", arithmeticProgressive, side(128), side(96));
    const int stripSide = side(64);
    // A single encoded stream serves as both the strip and the tile, so the two TIFFs carry
    // identical JPEG data.
    const SweepBytes strip = CodedJpeg(stripSide, stripSide, baseline, photo);
    pictures.push_back({named("TIFF, JPEG strip", stripSide, stripSide), JpegUnitTiff(false, stripSide, strip), true, false,
                        strip, stripSide});
    pictures.push_back({named("TIFF, JPEG tile", stripSide, stripSide), JpegUnitTiff(true, stripSide, strip), true, true,
                        strip, stripSide});
    struct Kind {
        const char* name;
        std::function<void(SweepBytes& stream, std::size_t at, int index)> apply;
    };
    const Kind kinds[] = {
        {"bit flipped", [](SweepBytes& s, std::size_t at, int i) { s[at] ^= static_cast<std::uint8_t>(1 << (i % 8)); }},
        {"byte changed", [](SweepBytes& s, std::size_t at, int i) { s[at] ^= static_cast<std::uint8_t>(1 + i * 37 % 255); }},
        {"byte dropped", [](SweepBytes& s, std::size_t at, int) { s.erase(s.begin() + static_cast<std::ptrdiff_t>(at)); }},
        {"byte repeated", [](SweepBytes& s, std::size_t at, int) { s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), s[at]); }},
        {"4 bytes inserted", [](SweepBytes& s, std::size_t at, int i) {
             // The value is 0x11 + (i·53) % 200, between 0x11 and 0xD8. None of the four bytes is
             // FF, so no marker is forged.
             const std::uint8_t value = static_cast<std::uint8_t>(0x11 + i * 53 % 200);
             s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), {value, 0x5A, value, 0x3C});
         }},
    };
    // Changes inside the tables: a byte of a table changed, and bytes inserted into one past
    // the length its segment gives, which libjpeg passes over before the next marker.
    const Kind tableKinds[] = {
        {"table byte changed", [](SweepBytes& s, std::size_t at, int i) { s[at] ^= static_cast<std::uint8_t>(1 + i * 37 % 255); }},
        {"34 bytes inserted in a table", [](SweepBytes& s, std::size_t at, int i) {
             // The 34 bytes range from 1 to 200, never FF. The segment length is left unchanged,
             // so the segment's last 34 bytes fall past it.
             s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), 34, static_cast<std::uint8_t>(1 + i % 200));
         }},
    };
    std::vector<DamagedCopy> copies;
    const auto add = [&copies](const SweepPicture& picture, const std::string& why, const SweepBytes& stream, bool isSound) {
        // A TIFF is rebuilt around the changed stream. The strict verdict below judges the stream
        // alone, not the wrapper.
        const SweepBytes file = picture.isTiff ? JpegUnitTiff(picture.isTiled, picture.stripSide, stream) : stream;
        LibjpegWarning warning;
        const bool isStrictlySound =
            DecodeRowsByLibjpeg(stream, [](int, const std::uint8_t*, int) {}, kDjpegPieceBytes, nullptr, &warning);
        copies.push_back({picture.name, picture.name + ", " + why, file, picture.file, picture.isTiff, isSound,
                          !isStrictlySound, warning, stream});
    };
    for (const SweepPicture& picture : pictures) {
        const SweepBytes& stream = picture.isTiff ? picture.stream : picture.file;
        // Places are taken from the undamaged stream once. Each copy then starts again from that
        // stream.
        const std::vector<std::size_t> coded = CodedBytes(stream);
        const std::vector<std::size_t> tables = TableBytes(stream);
        const auto changeEach = [&](const Kind& kind, const std::vector<std::size_t>& places, int count) {
            for (int i = 0; i < count; ++i) {
                // Spread evenly over the places; another seed moves each within its share.
                const std::size_t share = places.size() / static_cast<std::size_t>(2 * count);
                const std::size_t jitter = share > 1 ? choose.Pick(static_cast<unsigned>(2 * share)) : 0;
                const std::size_t index = places.size() * (2 * static_cast<std::size_t>(i) + 1) / (2 * count);
                // With a nonzero seed the place moves to index - share + jitter, 0 to 249 for i =
                // 0. The min keeps it within the list.
                const std::size_t at = places[std::min(places.size() - 1, index - std::min(index, share * (seed != 0)) + jitter)];
                SweepBytes damaged = stream;
                // Seed 0 passes i itself. Another seed adds 0..7, which varies the flipped bit and
                // the changed value.
                kind.apply(damaged, at, i + static_cast<int>(choose.Pick(8)));
                add(picture, std::string(kind.name) + " at " + std::to_string(at), damaged, false);
            }
        };
        for (const Kind& kind : kinds)
            changeEach(kind, coded, perKind);
        for (const Kind& kind : tableKinds)
            changeEach(kind, tables, std::max(1, perKind / 3));
        // None of these three bytes is FF, so they read as stray bytes and are marked sound.
        const SweepBytes three = {0x00, 0x5A, 0x13};
        SweepBytes seventeen;
        // The seventeen bytes run from 7 to 246, never FF, yet the copy is not marked sound.
        for (int i = 0; i < 17; ++i)
            seventeen.push_back(static_cast<std::uint8_t>(7 + i * 29 % 240));
        const std::uint8_t firstRestart[] = {0xFF, 0xD0};
        // A stream with restart intervals contains RST0 first, so one search for FF D0 tells
        // whether restarts exist.
        const bool hasRestarts =
            std::search(stream.begin(), stream.end(), std::begin(firstRestart), std::end(firstRestart)) != stream.end();
        add(picture, "3 stray bytes after the coded data", WithBytesBeforeEachMarker(stream, three, StrayPlace::AfterEveryScan),
            true);
        add(picture, "17 bytes after the coded data", WithBytesBeforeEachMarker(stream, seventeen, StrayPlace::AfterEveryScan),
            false);
        // JPEG allows FF fill bytes before a marker, so this copy is marked sound.
        add(picture, "fill bytes after the coded data",
            WithBytesBeforeEachMarker(stream, {0xFF, 0xFF, 0xFF}, StrayPlace::AfterEveryScan), true);
        if (hasRestarts)
            add(picture, "2 stray bytes before every restart",
                WithBytesBeforeEachMarker(stream, {0x00, 0x3C}, StrayPlace::BeforeEveryRestart), true);
        // Trailing text and a second start of image are tried only on plain files.
        if (!picture.isTiff) {
            SweepBytes text = stream;
            const char kText[] = "scanned by a desk scanner";
            // Subtracting 1 leaves out the string's terminating null.
            text.insert(text.end(), kText, kText + sizeof kText - 1);
            add(picture, "text after the end", text, true);
            SweepBytes second = stream;
            second.insert(second.end(), {0xFF, 0xD8});
            add(picture, "a second start of image after the end", second, true);
        }
        // Another seed adds stray bytes of its own: 1 to 3 (or the counts asked for) of any value
        // but a marker's prefix, after every scan, before the end of the image alone, or before
        // every restart.
        for (int i = 0; seed != 0 && i < 3 * perKind; ++i) {
            SweepBytes stray(static_cast<std::size_t>(fewestStrayBytes)
                             + choose.Pick(static_cast<unsigned>(mostStrayBytes - fewestStrayBytes + 1)));
            for (std::uint8_t& byte : stray)
                byte = static_cast<std::uint8_t>(choose.Pick(255));
            const StrayPlace place = i % 3 == 0                 ? StrayPlace::AfterEveryScan
                                     : i % 3 == 2 && hasRestarts ? StrayPlace::BeforeEveryRestart
                                                                 : StrayPlace::BeforeTheEnd;
            const char* where = place == StrayPlace::AfterEveryScan ? "after every scan"
                                : place == StrayPlace::BeforeTheEnd ? "before the end"
                                                                    : "before every restart";
            add(picture, std::to_string(stray.size()) + " random stray bytes (" + std::to_string(i) + ") " + where,
                WithBytesBeforeEachMarker(stream, stray, place), true);
        }
    }
    // Copies come picture by picture in a fixed order: coded changes, table changes, then
    // stray-byte copies.
    return copies;
}

} // namespace imaging_test
