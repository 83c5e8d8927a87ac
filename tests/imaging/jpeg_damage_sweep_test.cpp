// The damage sweep (JpegDamageSweep.h) through the library: every sound copy with stray
// bytes after complete data loads with exactly the pixels of the file without them, and
// the damaged copies of the sequential colour pictures that libjpeg read strictly refuses,
// among them those whose only trace is bytes skipped after blocks decoded from garbage,
// are refused. (The bench of the same name counts every picture's.)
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

TEST(JpegDamageSweep, StrayBytesLoadAsTheirFileAndDamagedSequentialColourScansAreRefused)
{
    ScratchFolder folder;
    std::map<std::string, int> damagedAndRefusedStrictly;
    for (const DamagedCopy& copy : JpegDamageSweep(15)) {
        SCOPED_TRACE(copy.why);
        TestBitmap loaded;
        const int result = LoadSweptCopy(folder, copy.file, loaded);
        if (copy.isSound) {
            TestBitmap intact;
            ASSERT_EQ(kSuccess, LoadSweptCopy(folder, copy.intact, intact));
            ASSERT_EQ(kSuccess, result);
            EXPECT_EQ(0, MaxDifference(intact.handle, loaded.handle));
            continue;
        }
        if (!copy.isRefusedStrictly)
            continue;
        ++damagedAndRefusedStrictly[copy.picture];
        const bool isSequentialColour = copy.picture.rfind("baseline", 0) == 0 || copy.picture.rfind("restart", 0) == 0;
        if (isSequentialColour)
            EXPECT_EQ(kErrorFileCorrupt, result);
    }
    // The sweep reaches what it is for: damage libjpeg sees, in every picture.
    EXPECT_EQ(5u, damagedAndRefusedStrictly.size());
}

// A run of one-bits, which no Huffman code of libjpeg's tables is, early in the scan of a
// 512 x 512 picture: far from the end, where libjpeg-turbo's fast path would decode it as
// a zero without a word (and the decoder, out of step, then ends as if sound).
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
    TestBitmap bitmap;
    EXPECT_EQ(kErrorFileCorrupt, LoadSweptCopy(folder, damaged, bitmap));
}

} // namespace

} // namespace jpeg_damage_sweep_test
