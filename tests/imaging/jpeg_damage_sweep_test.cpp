// The damage rule of every JPEG stream (JpegReadCalls.h): libjpeg reads it as djpeg reads a
// file, and a stream loads silently only when libjpeg warns of nothing but metadata; one
// whose scan's data ended before its blocks is refused; any other warning loads it with
// L_LoadWarning. The damage sweep (JpegDamageSweep.h) over every coding and container, then
// the places bytes are passed over, made on purpose. (The bench of the same name counts the
// sweep over other seeds.)
#include "ImageFixtures.h"
#include "JpegDamageSweep.h"
#include "JpegFixtures.h"
#include "imaging/JpegReadCalls.h"

#include <algorithm>
#include <cstdio>
#include <map>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_damage_sweep_test {

using namespace imaging;
using namespace imaging_test;

namespace {

int LoadSweptCopy(const ScratchFolder& folder, const Bytes& file, TestBitmap& bitmap)
{
    const std::string path = folder.Path("swept");
    WriteBytes(path, file);
    return L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
}

// Every copy of the sweep, by the rule: copies with stray bytes after complete data load as
// their picture, with the warning where libjpeg reports bytes passed over (fill bytes and
// bytes after the end marker it does not); no copy that libjpeg read strictly, as djpeg
// -strict reads, refuses loads silently. The counts per picture are printed: refused,
// warned, silent of the strictly refused copies, and of the ones with stray bytes.
TEST(JpegDamageSweep, NoDamagedCopyLoadsSilentlyAndStrayBytesLoadAsTheirPicture)
{
    struct Counts {
        int refused = 0, warned = 0, silent = 0, sound = 0, soundWarned = 0, soundRefused = 0;
    };
    std::map<std::string, Counts> counts;
    ScratchFolder folder;
    for (const DamagedCopy& copy : JpegDamageSweep(15)) {
        SCOPED_TRACE(copy.why);
        TestBitmap loaded;
        const int result = LoadSweptCopy(folder, copy.file, loaded);
        const int warning = L_LoadWarning();
        const bool isSilent = result == kSuccess && warning == kLoadWarningNone;
        Counts& c = counts[copy.picture];
        if (copy.isSound) {
            TestBitmap intact;
            ASSERT_EQ(kSuccess, LoadSweptCopy(folder, copy.intact, intact));
            ++(result != kSuccess ? c.soundRefused : isSilent ? c.sound : c.soundWarned);
            ASSERT_EQ(kSuccess, result);
            EXPECT_EQ(copy.isRefusedStrictly ? kLoadWarningUnreadData : kLoadWarningNone, warning)
                << "libjpeg's warning " << copy.strictWarning.code;
            EXPECT_EQ(0, MaxDifference(intact.handle, loaded.handle));
            continue;
        }
        if (!copy.isRefusedStrictly)
            continue;
        ++(result != kSuccess ? c.refused : isSilent ? c.silent : c.warned);
        EXPECT_FALSE(isSilent) << "libjpeg's warning " << copy.strictWarning.code;
    }
    std::printf("%-32s %8s %8s %8s | %6s %6s %6s\n", "picture", "refused", "warned", "silent", "stray", "warned", "refused");
    for (const auto& [picture, c] : counts)
        std::printf("%-32s %8d %8d %8d | %6d %6d %6d\n", picture.c_str(), c.refused, c.warned, c.silent, c.sound,
                    c.soundWarned, c.soundRefused);
    // The sweep reaches what it is for: damage libjpeg sees, in every coding and container.
    EXPECT_EQ(9u, counts.size());
    for (const auto& [picture, c] : counts)
        EXPECT_GT(c.refused + c.warned + c.silent, 0) << picture;
}

// The stream of a TIFF that holds it in one strip of rows x rows, YCbCr 4:2:0.
Bytes JpegStripTiffOf(int rows, const Bytes& stream)
{
    return JpegTiff({"strip, YCbCr", false, false}, rows, rows, rows, stream);
}

// The same in one tile of side x side (a multiple of 16).
Bytes JpegTileTiffOf(int side, const Bytes& stream)
{
    return JpegTiff({"tile, YCbCr", true, false}, side, side, side, stream);
}

// The codings the cases of data left before a marker come in: baseline colour at quality
// 90, grey, restarts every two rows of MCUs (so that a row past the frame is inside an
// interval), and progressive.
struct ScanCodingSet {
    JpegCoding colour;
    JpegCoding grey;
    JpegCoding restarts;
    JpegCoding progressive;
};

ScanCodingSet ScanCodings()
{
    ScanCodingSet set;
    set.colour.quality = 90;
    set.grey = set.colour;
    set.grey.isGrey = true;
    set.restarts = set.colour;
    set.restarts.restartRows = 2;
    set.progressive = set.colour;
    set.progressive.scans = JpegScans::Progressive;
    return set;
}

// A run of one-bits, which no Huffman code of libjpeg's tables is, early in the scan of a
// 512 x 512 picture: where libjpeg, given the stream as djpeg gives it, decodes with fewer
// than 512 bytes a block of an MCU at hand and warns of it, but libtiff's reading of a JPEG
// strip, given it whole, takes libjpeg-turbo's quicker path, which decodes it as a zero
// without a word, and the decoder, out of step, then ends as if sound. In a JPEG file and in
// a TIFF's JPEG strip and tile alike (each stream decoded as a file is), the picture is
// refused or loads with the warning, never silently.
TEST(JpegDamageSweep, AnInvalidCodeFarFromTheEndOfALargeScanIsNeverSilent)
{
    Bytes damaged = CodedJpeg(512, 512, JpegCoding{}, PhotoLike);
    const Bytes startOfScan = {0xFF, 0xDA};
    const auto scan = std::search(damaged.begin(), damaged.end(), startOfScan.begin(), startOfScan.end());
    ASSERT_NE(damaged.end(), scan);
    const std::size_t data = static_cast<std::size_t>(scan - damaged.begin()) + 2 + (scan[2] << 8 | scan[3]);
    ASSERT_GT(damaged.size(), data + 1000 + 6 * 512) << "more left than the fast path asks to have at hand";
    const Bytes ones = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    std::copy(ones.begin(), ones.end(), damaged.begin() + static_cast<std::ptrdiff_t>(data + 1000));
    ScratchFolder folder;
    const struct { const char* what; Bytes file; } kFiles[] = {
        {"JPEG", damaged}, {"TIFF strip", JpegStripTiffOf(512, damaged)}, {"TIFF tile", JpegTileTiffOf(512, damaged)}};
    for (const auto& f : kFiles) {
        TestBitmap bitmap;
        const int result = LoadSweptCopy(folder, f.file, bitmap);
        EXPECT_TRUE(result == kErrorFileCorrupt || (result == kSuccess && L_LoadWarning() == kLoadWarningUnreadData))
            << f.what << ": " << result;
    }
}

// The data of a scan that goes on past the blocks its frame holds, as the rest of the data
// after a decoder thrown out of step does: a picture coded with one row of MCUs more than
// its frame then says. The picture loads, with the warning; so does the same picture with
// stray bytes after complete data, which libjpeg passes over as it does the rest of such a
// scan, with its own pixels. Every coding and layout that scans come in, the
// rest of the data skipped by libjpeg with a warning; where (one block a row) it all lies
// within the bits the decoder reads ahead, libjpeg says nothing, and the picture loads as
// libjpeg reads it, silently.
TEST(JpegDamageSweep, ScanDataGoingOnPastItsFrameLoadsWithAWarning)
{
    const auto [colour, grey, restarts, progressive] = ScanCodings();
    // A gentle slope, whose blocks code in a few bytes each.
    const auto slope = [](int x, int y) { return Colour{40 + 3 * x + 3 * y, 40 + 3 * x + 3 * y, 40 + 3 * x + 3 * y}; };
    struct Case {
        const char* why;
        JpegCoding coding;
        int width;
        int height;
        int mcuRows;  // rows of an MCU: 16 for colour halved both ways
        Colour (*colourAt)(int x, int y);
        bool isInTiff;
        bool isLeftWithinReadAhead;
        int result;  // of the load of the data past the frame
    };
    const Case kCases[] = {
        {"baseline colour", colour, 64, 48, 16, PhotoLike, false, false, kSuccess},
        {"grey", grey, 64, 48, 8, PhotoLike, false, false, kSuccess},
        {"grey one block wide, the last block in the read-ahead", grey, 8, 32, 8, slope, false, true, kSuccess},
        {"a restart marker after every two rows of MCUs", restarts, 64, 48, 16, PhotoLike, false, false, kSuccess},
        {"progressive", progressive, 64, 48, 16, PhotoLike, false, false, kSuccess},
        {"a TIFF's JPEG strip", colour, 48, 48, 16, PhotoLike, true, false, kSuccess},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Bytes coded = CodedJpeg(c.width, c.height + c.mcuRows, c.coding, c.colourAt);
        const Bytes passed = WithFrameSize(coded, c.width, c.height);
        ASSERT_EQ(c.isLeftWithinReadAhead, IsStrictlySound(passed)) << "the fixture's data left where it should be";
        const Bytes intact = CodedJpeg(c.width, c.height, c.coding, c.colourAt);
        Bytes stray = intact;
        stray.insert(stray.end() - 2, {0x00, 0x5A, 0x13});
        const bool isStrayUnwarned = DecodeRowsByLibjpeg(stray, [](int, const std::uint8_t*, int) {}, kDjpegPieceBytes);
        struct Load { const char* what; Bytes file; int result; int warning; };
        const Load loads[] = {
            {"data past the frame", c.isInTiff ? JpegStripTiffOf(c.height, passed) : passed, c.result,
             c.result == kSuccess && !c.isLeftWithinReadAhead ? kLoadWarningUnreadData : kLoadWarningNone},
            {"stray bytes", c.isInTiff ? JpegStripTiffOf(c.height, stray) : stray, kSuccess,
             isStrayUnwarned ? kLoadWarningNone : kLoadWarningUnreadData},
        };
        for (const Load& load : loads) {
            SCOPED_TRACE(load.what);
            TestBitmap bitmap;
            EXPECT_EQ(load.result, LoadSweptCopy(folder, load.file, bitmap));
            EXPECT_EQ(load.warning, L_LoadWarning());
        }
    }
    // A load that fails leaves no warning of the one before it.
    TestBitmap warned;
    ASSERT_EQ(kSuccess, LoadSweptCopy(folder, WithFrameSize(CodedJpeg(64, 64, grey, PhotoLike), 64, 56), warned));
    ASSERT_EQ(kLoadWarningUnreadData, L_LoadWarning());
    TestBitmap none;
    EXPECT_EQ(kErrorFileOpen, L_LoadBitmap(folder.Path("missing.jpg").c_str(), &none.handle, 0, kColorOrderBgr,
                                           nullptr, nullptr));
    EXPECT_EQ(kLoadWarningNone, L_LoadWarning());
}

// Where bytes passed over go: before the end of the image, before every marker that ends a
// scan's data (restart markers and the end included), before every restart marker alone, or
// after the quantisation tables' segment, past the length it gives.
enum class Place { BeforeTheEnd, AfterEveryScan, BeforeEveryRestart, AfterTheTables };

Bytes WithBytesAt(const Bytes& jpeg, const Bytes& bytes, Place place)
{
    std::vector<std::size_t> at;
    bool isInScan = false;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] == 0x00 || jpeg[i + 1] == 0xFF)
            continue;
        const int marker = jpeg[i + 1];
        const bool isRestart = marker >= 0xD0 && marker <= 0xD7;
        if (isInScan && (place == Place::AfterEveryScan || (place == Place::BeforeEveryRestart && isRestart)))
            at.push_back(i);
        if (marker == 0xD9) {
            if (place == Place::BeforeTheEnd)
                at.push_back(i);
            break;
        }
        if (isRestart) {
            ++i;
            continue;
        }
        isInScan = marker == 0xDA;
        const std::size_t length = jpeg[i + 2] << 8 | jpeg[i + 3];
        if (marker == 0xDB && place == Place::AfterTheTables && at.empty())
            at.push_back(i + 2 + length);
        i += 1 + length;
    }
    EXPECT_FALSE(at.empty()) << "no place for the bytes";
    Bytes result = jpeg;
    for (auto p = at.rbegin(); p != at.rend(); ++p)
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(*p), bytes.begin(), bytes.end());
    return result;
}

// Bytes passed over before a marker, in every place and coding: wherever libjpeg, given the
// data as djpeg gives it, says it passed coded bytes over, whatever their count, the
// picture loads with the warning, as any other damage it reports; where it says nothing (a
// Huffman decoder's read-ahead can take up to 8 bytes before a scan's end), silently. No
// count is allowed: one flipped bit puts a scan out of step with its data by a byte or two.
// An arithmetic decoder decodes its last blocks from the bytes it took where the coder
// dropped the zeros that end its code: its pixels are not compared, as no decoder can tell
// those bytes from its data.
TEST(JpegDamageSweep, BytesPassedOverLoadWithTheWarningWhereverLibjpegReportsThem)
{
    const auto [colour, grey, restarts, progressive] = ScanCodings();
    JpegCoding arithmetic = colour;
    arithmetic.isArithmetic = true;
    JpegCoding arithmeticProgressive = progressive;
    arithmeticProgressive.isArithmetic = true;
    JpegCoding everyRow = colour;
    everyRow.restartRows = 1;
    struct Case {
        const char* why;
        JpegCoding coding;
        Place place;
        bool isInTiff;
    };
    const Case kCases[] = {
        {"baseline, before the end", colour, Place::BeforeTheEnd, false},
        {"grey, before the end", grey, Place::BeforeTheEnd, false},
        {"before every restart", restarts, Place::BeforeEveryRestart, false},
        {"before every restart, one a row of MCUs", everyRow, Place::BeforeEveryRestart, false},
        {"progressive, after every scan", progressive, Place::AfterEveryScan, false},
        {"inside the headers, past the tables' length", colour, Place::AfterTheTables, false},
        {"a TIFF's JPEG strip, before the end", colour, Place::BeforeTheEnd, true},
        {"arithmetic, before the end", arithmetic, Place::BeforeTheEnd, false},
        {"arithmetic progressive, after every scan", arithmeticProgressive, Place::AfterEveryScan, false},
    };
    const int kCounts[] = {1, 2, 3, 4, 5, 6, 7, 17, 34};
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Bytes intact = CodedJpeg(64, 64, c.coding, PhotoLike);
        const auto held = [&c](const Bytes& stream) { return c.isInTiff ? JpegStripTiffOf(64, stream) : stream; };
        TestBitmap sound;
        ASSERT_EQ(kSuccess, LoadSweptCopy(folder, held(intact), sound));
        for (const int count : kCounts) {
            SCOPED_TRACE(std::to_string(count) + " bytes");
            Bytes bytes;
            for (int i = 0; i < count; ++i)
                bytes.push_back(static_cast<std::uint8_t>(0x11 + i * 29 % 200));
            const Bytes stream = WithBytesAt(intact, bytes, c.place);
            LibjpegWarning counted;
            const bool isUnwarned =
                DecodeRowsByLibjpeg(stream, [](int, const std::uint8_t*, int) {}, kDjpegPieceBytes, nullptr, &counted);
            if (count >= 17) {
                EXPECT_FALSE(isUnwarned);
            }
            TestBitmap loaded;
            ASSERT_EQ(kSuccess, LoadSweptCopy(folder, held(stream), loaded));
            EXPECT_EQ(isUnwarned ? kLoadWarningNone : kLoadWarningUnreadData, L_LoadWarning())
                << "libjpeg's warning " << counted.code << ", bytes " << counted.bytesPassedOver;
            if (!c.coding.isArithmetic) {
                EXPECT_EQ(0, MaxDifference(sound.handle, loaded.handle));
            }
        }
    }
}

// libjpeg inside libtiff hands on only a warning's words: they are read back to the same
// report as libjpeg's codes (old-style JPEG TIFFs have no other account). Coded bytes
// passed over are damage whatever their count: one flipped bit can put a scan out of step
// with its data by a byte or two.
TEST(JpegDamageSweep, WarningsInLibjpegsWordsGiveTheSameReports)
{
    struct Case { const char* text; CodecReport report; };
    const Case kCases[] = {
        {"Corrupt JPEG data: 1 extraneous bytes before marker 0xd9", kReportDamage},
        {"Corrupt JPEG data: 3 extraneous bytes before marker 0xd9", kReportDamage},
        {"Corrupt JPEG data: 34 extraneous bytes before marker 0xc4", kReportDamage},
        {"Unknown Adobe color transform code 7", kReportNothing},
        {"Warning: unknown JFIF revision number 3.01", kReportNothing},
        {"Corrupt JPEG data: bad ICC marker", kReportNothing},
        {"Corrupt JPEG data: bad Huffman code", kReportDamage},
        {"Invalid SOS parameters for sequential JPEG", kReportDamage},
        {"Inconsistent progression sequence for component 0 coefficient 5", kReportDamage},
        {"a warning libjpeg never words", kReportDamage},
        {"Premature end of JPEG file", kReportDamage},
        {"Corrupt JPEG data: premature end of data segment", kReportRowsLost},
        {"Corrupt JPEG data: found marker 0xd5 instead of RST2", kReportRowsLost},
        {"Corrupt JPEG data: bad arithmetic code", kReportRowsLost},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.report, JpegWarningTextReport(c.text));
    }
}

} // namespace

} // namespace jpeg_damage_sweep_test
