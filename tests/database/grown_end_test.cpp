// A rewrite that grows the last piece of a shared variable-length file in place, where the
// file's extension leaves room, moves the file's end (its header written) and then writes
// the piece's header. Where either write fails, the end stays where it was, on disk and in
// the handle's image: a handle trusts its image of the end up to where it names, and an end
// on disk past the last piece would name bytes no piece holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"

using namespace dbtest;

namespace {

// Records 1 to 6 in a new shared variable-length set whose file grows 4 KB at a time, record
// 6 (the file's last piece) read.
std::string MakeRoomySet(GonePair& pair)
{
    std::string failure = pair.Make([](const ScratchFolder& folder) {
        SetDefinition set = TwoIndexSet(folder.File("set"), 64, kMgModeVariable);
        set.def.dataExtension = 4096;
        if (int16_t error = mgCreateFileSet(set.Build()))
            return error;
        return int16_t(mgCloseFileSet(&set.def));
    });
    if (failure.empty())
        failure = pair.Fill(true, false);
    if (failure.empty() && pair.a.Read(6) != 0)
        failure = "the read of record 6";
    return failure;
}

uint32_t LogicalEndOnDisk(const std::string& path)
{
    std::vector<uint8_t> file = ReadWholeFile(path);
    return file.size() >= size_t(kMgHeaderSize) ? mgGet32(file.data() + kHdrLogicalEnd) : 0;
}

} // namespace

// Record 6 rewritten 30 bytes longer grows in place at the file's end (first the header
// naming the new end is written, then the piece's header). With each of those writes
// failing in turn, the rewrite answers the write's error, the end on disk is the end before
// it, a read by position right past it answers 30 (past the end), record 6 is as it was,
// and the checker finds the set whole.
TEST(GrownEnd, AFailedWriteOfALastPieceGrowingInPlaceLeavesTheEndAsItWas)
{
    InstallHooks();
    const GoneLayout layout = GoneLayout::Variable;
    GoneBytes longer = GoneRecordOf(layout, 6, 1, 30);
    for (const char* failing : {"the file's header", "the piece's header"}) {
        SCOPED_TRACE(failing);
        GonePair pair(layout);
        ASSERT_EQ("", MakeRoomySet(pair));
        GoneHandle& a = pair.a;
        uint32_t place = a.Current();
        uint32_t end = LogicalEndOnDisk(a.path);
        FaultPlan plan;
        plan.record = true;
        plan.failWriteAt = failing[4] == 'f' ? 1 : 2;
        pair.io.Plan(plan);
        EXPECT_NE(0, a.Rewrite(longer)) << "the rewrite whose write failed";
        std::vector<IoEvent> events = pair.io.Events();
        pair.io.Plan(FaultPlan{});
        // The rewrite grew the piece in place: its first writes are the file's header and
        // the piece's, as far as they went.
        std::vector<IoEvent> writes;
        std::copy_if(events.begin(), events.end(), std::back_inserter(writes),
                     [](const IoEvent& e) { return e.kind == 'w'; });
        ASSERT_GE(writes.size(), size_t(plan.failWriteAt));
        EXPECT_TRUE(writes[0].position == 0 && writes[0].length == uint32_t(kMgHeaderSize));
        if (plan.failWriteAt == 2) {
            EXPECT_TRUE(writes[1].position == place && writes[1].length == 10);
        }
        EXPECT_EQ(end, LogicalEndOnDisk(a.path)) << "the end on disk";
        a.Use();
        GoneBytes buffer(400);
        EXPECT_EQ(kMgBeyondEnd, mgReadRecordAt(uint16_t(a.data), end + 1, buffer.data()))
            << "a read right past the end";
        ASSERT_EQ(0, a.Read(6));
        GoneBytes whole(400);
        ASSERT_EQ(0, mgReadVariableRecord(uint16_t(a.data), whole.data(), int32_t(whole.size())));
        GoneBytes six = GoneRecordOf(layout, 6, 0);
        EXPECT_TRUE(std::equal(six.begin(), six.end(), whole.begin())) << "record 6 as it was";
        mgCheckReport report{};
        EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
        // The close answers the failed write again; the failed session has the next open
        // refuse the set.
        a.Close();
    }
}
