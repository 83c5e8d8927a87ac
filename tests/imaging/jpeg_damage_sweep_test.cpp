// Bytes a JPEG scan leaves before its marker: stray bytes after complete data load as their
// file, with no warning; damaged data never loads as sound. It is refused, or where its
// bytes could be either the rest of the data or stray bytes, loads with L_LoadWarning
// telling that data could not be read. The damage sweep (JpegDamageSweep.h) over every kind
// of picture, then the cases the sweep reaches by chance, made on purpose. (The bench of the
// same name counts the sweep over other seeds.)
#include "ImageFixtures.h"
#include "JpegDamageSweep.h"
#include "JpegFixtures.h"

#include <algorithm>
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

TEST(JpegDamageSweep, NoDamagedCopyLoadsSilentlyAndStrayBytesLoadAsTheirFile)
{
    ScratchFolder folder;
    std::map<std::string, int> damagedAndRefusedStrictly;
    for (const DamagedCopy& copy : JpegDamageSweep(15)) {
        SCOPED_TRACE(copy.why);
        TestBitmap loaded;
        const int result = LoadSweptCopy(folder, copy.file, loaded);
        const int warning = L_LoadWarning();
        // The sound picture, where the copy's pixels are to be compared with it.
        TestBitmap intact;
        if (copy.isSound || (copy.isRefusedStrictly && result == kSuccess && warning == kLoadWarningNone)) {
            ASSERT_EQ(kSuccess, LoadSweptCopy(folder, copy.intact, intact));
        }
        if (copy.isSound) {
            ASSERT_EQ(kSuccess, result);
            EXPECT_EQ(0, MaxDifference(intact.handle, loaded.handle));
            // A refinement of DC values codes one bit a block: bytes after one cannot be told
            // from bytes put into its data, which a warning must own up to.
            const bool followEveryScan = copy.why.find("after the coded data") != std::string::npos;
            if (!(copy.picture.rfind("progressive", 0) == 0 && followEveryScan)) {
                EXPECT_EQ(kLoadWarningNone, warning);
            }
            continue;
        }
        if (!copy.isRefusedStrictly)
            continue;
        ++damagedAndRefusedStrictly[copy.picture];
        // Silent only where the change left the picture as it was: a repeated last byte of a
        // scan is one stray byte more.
        if (result == kSuccess && warning == kLoadWarningNone) {
            EXPECT_EQ(0, MaxDifference(intact.handle, loaded.handle)) << "loaded as sound";
        }
    }
    // The sweep reaches what it is for: damage libjpeg sees, in every picture.
    EXPECT_EQ(5u, damagedAndRefusedStrictly.size());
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
// 512 x 512 picture: far from the end, where libjpeg-turbo's fast path (libtiff's reading of
// a JPEG strip takes it) would decode it as a zero without a word, and the decoder, out of
// step, then ends as if sound. In a JPEG file and in a TIFF's JPEG strip and tile alike.
TEST(JpegDamageSweep, AnInvalidCodeFarFromTheEndOfALargeScanIsRefused)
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
        EXPECT_EQ(kErrorFileCorrupt, LoadSweptCopy(folder, f.file, bitmap)) << f.what;
    }
}

// The data of a scan that goes on past the blocks its frame holds, as the rest of the data
// after a decoder thrown out of step does: a picture coded with one row of MCUs more than
// its frame then says. The picture loads, with the warning; the same picture with stray
// bytes after complete data loads with none. Every coding and layout that scans come in, the
// rest of the data skipped by libjpeg with a warning, or (one block a row) all within the
// bits the decoder reads ahead, where libjpeg says nothing.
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
        // Its first scans' runs of empty blocks go on past the frame's last block: refused.
        {"progressive", progressive, 64, 48, 16, PhotoLike, false, false, kErrorFileCorrupt},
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
        struct Load { const char* what; Bytes file; int result; int warning; };
        const Load loads[] = {
            {"data past the frame", c.isInTiff ? JpegStripTiffOf(c.height, passed) : passed, c.result,
             c.result == kSuccess ? kLoadWarningUnreadData : kLoadWarningNone},
            {"stray bytes", c.isInTiff ? JpegStripTiffOf(c.height, stray) : stray, kSuccess, kLoadWarningNone},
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

// Where the coded data ending at a file's `run`-th marker that ends coded data (the marker
// after a scan, or a restart marker; -1 for the last) begins and ends: after the scan's
// header or the restart marker before it, and at that marker.
struct CodedRun {
    std::size_t from = 0;
    std::size_t to = 0;
};

CodedRun FindCodedRun(const Bytes& jpeg, int run)
{
    CodedRun found, current;
    bool isInScan = false;
    int seen = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] == 0x00 || jpeg[i + 1] == 0xFF)
            continue;
        const int marker = jpeg[i + 1];
        const bool isRestart = marker >= 0xD0 && marker <= 0xD7;
        if (isInScan) {
            current.to = i;
            found = current;
            if (seen++ == run)
                return found;
            current.from = i + 2;
            isInScan = isRestart;
            if (isRestart) {
                ++i;
                continue;
            }
        }
        if (marker == 0xD9 || i + 3 >= jpeg.size())
            break;
        // Every other marker here heads a segment, stepped over by its length.
        const std::size_t length = jpeg[i + 2] << 8 | jpeg[i + 3];
        if (marker == 0xDA) {
            current.from = i + 2 + length;
            isInScan = true;
        }
        i += 1 + length;
    }
    EXPECT_EQ(-1, run) << "the file has fewer runs of coded data";
    return found;
}

// A decoder thrown out of step stops inside the real data, often inside a code, and the rest
// of the data goes on a few bits later. Made on purpose: after a scan's or an interval's
// data, sixteen one-bits (no code of a table libjpeg writes, standard or optimal, is all
// ones), then that data again from its first block. The picture loads with the warning; the
// same one-bits followed by 17 stray bytes instead load silently, as the picture. Every
// coding that scans of AC coefficients come in, in a JPEG file and in a TIFF's JPEG strip
// and tile. (Before, only bytes going on as blocks from the decoder's very stop were taken
// for data.) A scan of DC values alone takes a few bits a block, so that any bytes go on as
// its blocks from one bit or another: there the stray bytes still load silently, and the
// data again cannot be told from them.
TEST(JpegDamageSweep, DataGoingOnAFewBitsPastTheDecodersStopLoadsWithAWarning)
{
    const auto [colour, grey, restarts, progressive] = ScanCodings();
    enum class Holder { JpegFile, TiffStrip, TiffTile };
    struct Case {
        const char* why;
        JpegCoding coding;
        int side;
        int run;  // FindCodedRun's
        Holder holder;
        bool isDataSeen;  // the data again is told from stray bytes
    };
    const Case kCases[] = {
        {"baseline colour", colour, 64, 0, Holder::JpegFile, true},
        {"grey", grey, 64, 0, Holder::JpegFile, true},
        {"a restart marker every two rows of MCUs, its first interval", restarts, 64, 0, Holder::JpegFile, true},
        {"progressive, its first scan of AC coefficients", progressive, 64, 1, Holder::JpegFile, true},
        {"progressive, its last scan, a refinement of AC coefficients", progressive, 64, -1, Holder::JpegFile, true},
        {"progressive, its first scan, of DC values alone", progressive, 64, 0, Holder::JpegFile, false},
        {"a TIFF's JPEG strip", colour, 48, 0, Holder::TiffStrip, true},
        {"a TIFF's JPEG tile", colour, 64, 0, Holder::TiffTile, true},
    };
    const Bytes ones = {0xFF, 0x00, 0xFF, 0x00};
    Bytes seventeen = ones;
    for (int i = 0; i < 17; ++i)
        seventeen.push_back(static_cast<std::uint8_t>(7 + i * 29 % 240));
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Bytes intact = CodedJpeg(c.side, c.side, c.coding, PhotoLike);
        const CodedRun run = FindCodedRun(intact, c.run);
        ASSERT_LT(run.from + 4, run.to);
        Bytes again = ones;
        again.insert(again.end(), intact.begin() + static_cast<std::ptrdiff_t>(run.from),
                     intact.begin() + static_cast<std::ptrdiff_t>(run.to));
        const auto streamWith = [&](const Bytes& inserted) {
            Bytes stream = intact;
            stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(run.to), inserted.begin(), inserted.end());
            return stream;
        };
        const auto held = [&c](const Bytes& stream) {
            return c.holder == Holder::TiffStrip ? JpegStripTiffOf(c.side, stream)
                   : c.holder == Holder::TiffTile ? JpegTileTiffOf(c.side, stream)
                                                  : stream;
        };
        const Bytes passedStream = streamWith(again);
        ASSERT_FALSE(IsStrictlySound(passedStream)) << "damage libjpeg sees";
        TestBitmap sound;
        ASSERT_EQ(kSuccess, LoadSweptCopy(folder, held(intact), sound));
        if (c.isDataSeen) {
            TestBitmap passed;
            EXPECT_EQ(kSuccess, LoadSweptCopy(folder, held(passedStream), passed)) << "the data again";
            EXPECT_EQ(kLoadWarningUnreadData, L_LoadWarning()) << "the data again";
        }
        TestBitmap stray;
        ASSERT_EQ(kSuccess, LoadSweptCopy(folder, held(streamWith(seventeen)), stray)) << "stray bytes";
        EXPECT_EQ(kLoadWarningNone, L_LoadWarning()) << "stray bytes";
        EXPECT_EQ(0, MaxDifference(sound.handle, stray.handle)) << "stray bytes";
    }
}

// Codes of one Huffman table of a file (class 0 DC, 1 AC), built from its segment as a
// decoder builds them: the symbol's code and its length in bits.
std::map<int, std::pair<unsigned, int>> HuffmanCodesOf(const Bytes& jpeg, int tableClass, int id)
{
    std::map<int, std::pair<unsigned, int>> codes;
    for (std::size_t i = 2; i + 4 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xC4)
            continue;
        const std::size_t end = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
        for (std::size_t at = i + 4; at + 17 <= end;) {
            const bool isWanted = jpeg[at] == (tableClass << 4 | id);
            const std::size_t counts = at + 1;
            std::size_t symbol = counts + 16;
            unsigned code = 0;
            for (int length = 1; length <= 16; ++length, code <<= 1) {
                for (int n = 0; n < jpeg[counts + length - 1]; ++n, ++code, ++symbol) {
                    if (isWanted)
                        codes[jpeg[symbol]] = {code, length};
                }
            }
            at = symbol;
        }
    }
    return codes;
}

// Coded bits as a scan holds them: a zero stuffed after each 0xFF, the end padded with ones.
class ScanBits {
public:
    void Put(unsigned bits, int count)
    {
        while (count-- > 0) {
            m_byte = m_byte << 1 | (bits >> count & 1);
            if (++m_count == 8)
                Flush();
        }
    }
    Bytes Padded(bool withOnes)
    {
        while (m_count != 0)
            Put(withOnes ? 1 : 0, 1);
        return m_bytes;
    }

private:
    void Flush()
    {
        m_bytes.push_back(static_cast<std::uint8_t>(m_byte));
        if (m_byte == 0xFF)
            m_bytes.push_back(0x00);
        m_byte = 0;
        m_count = 0;
    }
    Bytes m_bytes;
    unsigned m_byte = 0;
    int m_count = 0;
};

// A block no encoder writes, its run of zeros going past the end of the block (which libjpeg
// decodes without a word, putting the coefficient in the last place), or an end not padded
// with one-bits as the standard asks, before stray bytes: refused, where the same stray
// bytes after a sound block and its padding load as stray bytes.
TEST(JpegDamageSweep, ABlockNoEncoderWritesOrAnUnpaddedEndBeforeBytesLeftIsRefused)
{
    JpegCoding grey;
    grey.isGrey = true;
    const Bytes sound = CodedJpeg(8, 8, grey, PhotoLike);
    const auto dc = HuffmanCodesOf(sound, 0, 0);
    const auto ac = HuffmanCodesOf(sound, 1, 0);
    ASSERT_TRUE(dc.count(0x00) && ac.count(0xF1) && ac.count(0x00));
    const Bytes startOfScan = {0xFF, 0xDA};
    const auto scan = std::search(sound.begin(), sound.end(), startOfScan.begin(), startOfScan.end());
    ASSERT_NE(sound.end(), scan);
    const Bytes head(sound.begin(), scan + 2 + (scan[2] << 8 | scan[3]));
    // One block: DC difference 0, then coefficients of 1 after runs of 15 zeros: three of
    // them reach coefficient 48, a fourth would be coefficient 64 of a block of 63.
    const auto fileOf = [&](int runs, bool hasEndOfBlock, bool isPaddedWithOnes) {
        ScanBits bits;
        bits.Put(dc.at(0x00).first, dc.at(0x00).second);
        for (int i = 0; i < runs; ++i) {
            bits.Put(ac.at(0xF1).first, ac.at(0xF1).second);
            bits.Put(1, 1);
        }
        if (hasEndOfBlock)
            bits.Put(ac.at(0x00).first, ac.at(0x00).second);
        Bytes file = head;
        const Bytes data = bits.Padded(isPaddedWithOnes);
        file.insert(file.end(), data.begin(), data.end());
        file.insert(file.end(), {0x00, 0x5A, 0xFF, 0xD9});
        return file;
    };
    ScratchFolder folder;
    TestBitmap sane;
    ASSERT_EQ(kSuccess, LoadSweptCopy(folder, fileOf(3, true, true), sane)) << "the stray bytes alone";
    EXPECT_EQ(kLoadWarningNone, L_LoadWarning());
    TestBitmap runPast;
    EXPECT_EQ(kErrorFileCorrupt, LoadSweptCopy(folder, fileOf(4, false, true), runPast)) << "a run past the block";
    TestBitmap unpadded;
    EXPECT_EQ(kErrorFileCorrupt, LoadSweptCopy(folder, fileOf(3, true, false), unpadded)) << "padded with zeros";
}

} // namespace

} // namespace jpeg_damage_sweep_test
