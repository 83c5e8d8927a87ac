// An open of a shared set beside a handle that is changing it never calls the sound set
// damaged. The open judges the ends a header names against an end taken after the header:
// the file's size for a plain file, or the host's header for a member. A writer that named a
// new end in a header before the file reached it (a record or node written only after the
// header lock was let go), or an index member's root judged against the first header's end
// read before the member's block, made such an open answer 13.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgNode.h"

using namespace dbtest;

namespace {

// The logical end that the header at the start of a file (a plain file's, a host's) names on
// disk now.
uint32_t EndOnDisk(const std::string& file)
{
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    OVERLAPPED at{};
    at.Offset = kHdrLogicalEnd;
    uint8_t bytes[4] = {};
    DWORD done = 0;
    BOOL read = ReadFile(handle, bytes, sizeof bytes, &done, &at);
    CloseHandle(handle);
    return read && done == sizeof bytes ? mgGet32(bytes) : 0;
}

// What the second handle's opens answered, by the file whose end the first handle's write
// was filling: file -> answer -> opens.
using OpenAnswers = std::map<std::string, std::map<int, long>>;

std::string AnswersText(const OpenAnswers& answers)
{
    std::string text;
    for (const auto& [file, byAnswer] : answers)
        for (const auto& [answer, count] : byAnswer)
            text += file + ": " + std::to_string(count) + " x " + std::to_string(answer) + "; ";
    return text;
}

// Opens made at the moments of each file, at most: enough to meet both a record's and a
// node's write many times over.
constexpr long kOpensPerFile = 12;

// The first handle adds records to a shared set of the layout (records 1 to 6 in it first)
// until an index has split; at its writes that fill the end their file's header now names
// (a new record's piece, a new node: the write that makes the file as long as its header
// says), the second handle opens the set and closes it again.
OpenAnswers OpensAtNewEnds(GoneLayout layout)
{
    GonePair pair(layout);
    std::string made = pair.Make();
    EXPECT_EQ("", made);
    if (!made.empty())
        return {};
    made = pair.Fill(true, false);
    EXPECT_EQ("", made);
    if (!made.empty())
        return {};
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    OpenAnswers answers;
    bool opening = false;
    FaultPlan plan;
    // Never run: the test opens from the look at each write, which the layer makes while
    // this is set.
    plan.beforeWrite = [] {};
    plan.beforeWriteOf = [&](const std::string& file, uint64_t position, uint32_t length) {
        if (opening || position < uint64_t(kMgHeaderSize) || position + length - 1 != EndOnDisk(file))
            return false;
        long made = 0;
        for (const auto& [answer, count] : answers[file])
            made += count;
        if (made == kOpensPerFile)
            return false;
        opening = true;
        ++answers[file][b.Open(true)];
        b.Close();
        a.Use();
        opening = false;
        return false;
    };
    a.Use();
    mgFileControl* index = mgCtx()->files[a.data + 1];
    uint32_t root = mgRootNode(index);
    pair.io.Plan(plan);
    for (uint32_t id = 100; id < 2100 && mgRootNode(index) == root; ++id)
        EXPECT_EQ(0, a.Add(GoneRecordOf(layout, id, 0, layout == GoneLayout::Variable ? id % 97 : 0)))
            << "the add of record " << id;
    pair.io.Plan(FaultPlan{});
    a.Use();
    EXPECT_NE(root, mgRootNode(mgCtx()->files[a.data + 1])) << "the first index split";
    EXPECT_EQ(0, a.Close());
    return answers;
}

} // namespace

TEST(OpenBesideWriter, NoOpenAtAWritersNewEndCallsTheSetDamaged)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        OpenAnswers answers = OpensAtNewEnds(layout);
        // Every file of the set grew: the data file or host by records, a plain index file
        // by nodes (a host holds its members' nodes). A node may be written under a lock
        // that the open waits for (refused at once here, both handles being one thread's);
        // no open answers anything else but 0.
        EXPECT_EQ(layout == GoneLayout::Member ? 1u : 2u, answers.size()) << AnswersText(answers);
        for (const auto& [file, byAnswer] : answers) {
            EXPECT_GT(byAnswer.count(0) ? byAnswer.at(0) : 0, kOpensPerFile / 2) << AnswersText(answers);
            for (const auto& [answer, count] : byAnswer)
                EXPECT_TRUE(answer == 0 || answer == kMgHeaderLockFailed) << AnswersText(answers);
        }
    }
}

// The second handle's open has read the first header of the index file (again under its
// lock, the first handle's session being open); before it takes the lock of the block of the
// index file's second index, the first handle adds records until that index has a new root,
// a node past the end the first header named.
TEST(OpenBesideWriter, AnIndexMembersNewRootIsJudgedByTheEndAfterItsBlock)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, false));
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        a.Use();
        ASSERT_EQ(1, mgH16(mgCtx()->files[a.data + 1], kHdrMemberCount))
            << "the second index is a member block of the index file";
        mgFileControl* member = mgCtx()->files[a.data + 2];
        uint64_t blockByte = mgLockOffset(member, mgHeaderPosition(member), true);
        uint32_t root = mgRootNode(member);
        uint32_t newRoot = root;
        std::string dataPath = a.path;
        FaultPlan plan;
        plan.beforeLockWhere = [dataPath, blockByte](const std::string& file, uint64_t offset) {
            return file != dataPath && offset == blockByte;
        };
        plan.beforeLock = [&] {
            a.Use();
            for (uint32_t id = 100; id < 2100 && newRoot == root; ++id) {
                EXPECT_EQ(0, a.Add(GoneRecordOf(layout, id, 0))) << "the add of record " << id;
                newRoot = mgRootNode(mgCtx()->files[a.data + 2]);
            }
            b.Use();
        };
        pair.io.Plan(plan);
        int opened = b.Open(true);
        pair.io.Plan(FaultPlan{});
        ASSERT_NE(root, newRoot) << "the second index's root did not change";
        EXPECT_EQ(0, opened) << "the open with the second index's root new since the first header";
        EXPECT_EQ(0, b.Close());
        EXPECT_EQ(0, a.Close());
    }
}
