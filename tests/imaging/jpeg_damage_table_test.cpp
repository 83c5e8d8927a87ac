// The damage table (JpegDamageTable.h): every copy of a letter page's or a photo's scans with
// bytes inserted or removed gets djpeg -strict's verdict, whatever the place: one libjpeg
// warns of, reading it as djpeg reads a file, never loads silently; one it reads without a
// word loads silently with libjpeg's own pixels, as the sound pictures do. Each file is
// loaded by the picture probe, a batch to a process, so that a load that ends its process
// fails its own row.
#include "ImageFixtures.h"
#include "JpegDamageTable.h"
#include "JpegFixtures.h"
#include "PictureProbe.h"

#include <map>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_damage_table_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// The picture's width, as the frame header gives it.
int FrameWidth(const Bytes& jpeg)
{
    for (std::size_t at = 2; at + 8 < jpeg.size() && jpeg[at] == 0xFF;) {
        const int marker = jpeg[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return jpeg[at + 7] << 8 | jpeg[at + 8];
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return 0;
}

struct Tally {
    int refused = 0, warned = 0, silent = 0;  // of the copies djpeg -strict refuses
    int unseen = 0, unseenWarned = 0;         // of the copies it reads without a word: silent, not
};

TEST(JpegDamageTable, EveryCopyGetsDjpegsStrictVerdictAndLoadsSilentlyOnlyWithLibjpegsPixels)
{
    ScratchFolder folder;
    const std::vector<DamageTableRow> rows = JpegDamageTable();
    std::vector<std::string> paths;
    for (const DamageTableRow& row : rows) {
        paths.push_back(folder.Path("row" + std::to_string(paths.size()) + ".jpg"));
        WriteBytes(paths.back(), row.file);
    }
    const std::vector<ProbedLoad> loaded = LoadInPictureProbes(paths);
    std::map<std::string, Tally> tallies;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DamageTableRow& row = rows[i];
        const ProbedLoad& load = loaded[i];
        SCOPED_TRACE(row.picture + ", " + row.change + ": libjpeg's warning " + std::to_string(row.strictWarning.code));
        ASSERT_FALSE(load.hasEnded);
        if (row.change == "sound") {
            ASSERT_FALSE(row.isRefusedStrictly) << "libjpeg warned of its own coding";
        }
        const bool isSilent = load.result == kSuccess && load.warning == kLoadWarningNone;
        Tally& tally = tallies[row.picture];
        if (row.isRefusedStrictly) {
            ++(load.result != kSuccess ? tally.refused : isSilent ? tally.silent : tally.warned);
            EXPECT_FALSE(isSilent);
            continue;
        }
        ++(isSilent ? tally.unseen : tally.unseenWarned);
        EXPECT_TRUE(isSilent) << "result " << load.result << ", warning " << load.warning;
        EXPECT_EQ(LibjpegDigest(row.file, FrameWidth(row.file)), load.digest);
    }
    std::printf("%-42s %8s %7s %7s | %7s %7s\n", "picture: copies djpeg -strict refuses", "refused", "warned", "silent",
                "unseen", "warned");
    for (const auto& [picture, t] : tallies)
        std::printf("%-42s %8d %7d %7d | %7d %7d\n", picture.c_str(), t.refused, t.warned, t.silent, t.unseen, t.unseenWarned);
    // The table reaches both sides of the verdict for every picture.
    for (const auto& [picture, t] : tallies) {
        EXPECT_GT(t.refused + t.warned, 0) << picture;
        EXPECT_GT(t.unseen, 1) << picture << ": the sound picture and a copy libjpeg reads without a word";
    }
}

} // namespace

} // namespace jpeg_damage_table_test
