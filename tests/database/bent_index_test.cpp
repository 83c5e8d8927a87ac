// A multi-level index damaged in place: leaf links bent back to the same or an earlier
// leaf (both directions) or past a leaf, one link at a time or both links of a step at
// once, separators lowered in a parent, leaf entries whose record positions are not
// records, entry counts beyond what a leaf holds. Every walk, look-up and count over the
// damaged index must answer the corrupt-index error within a bound, or the right records:
// never a walk that repeats or skips records, nor a record lost while the calls answer 0;
// and the checker finds every damage. In a shared file a step back is refused at once even
// where the parent seems to lag behind a split.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "cache_set_support.h"
#include "database/mgBytes.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgRecord.h"
#include "database/mgSpace.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

using Bytes = std::vector<uint8_t>;

struct BentLeaf {
    uint32_t position;
    int count;
};

// What a damage needs to know of the index as it was written.
struct BentTree {
    std::vector<BentLeaf> leaves;
    std::vector<BentLeaf> parents; // the level above the leaves, left to right
    uint32_t root = 0;
    int levels = 0;
    uint16_t leafLimit = 0;
    int entrySize = 0;    // pointer and key of index A
    uint32_t dataEnd = 0; // the data's logical end
};

// The nodes of one level from left to right, from its leftmost node.
std::vector<BentLeaf> ReadLevel(mgFileControl* f, mgNode* node)
{
    std::vector<BentLeaf> level;
    while (node) {
        level.push_back({node->position, mgNumrec(node)});
        uint32_t next = mgSucesr(node);
        node = next ? mggetnod(0, next, f) : nullptr;
    }
    return level;
}

// The leaves and their parents of an index, read through the node cache.
BentTree ReadBentTree(int indexFile, int dataFile)
{
    BentTree tree;
    mgFileControl* f = mgCheckFile(indexFile);
    tree.root = mgRootNode(f);
    mgNode* node = f ? mggetnod(0, tree.root, f) : nullptr;
    uint32_t parent = 0;
    for (tree.levels = 1; node && !mgIsLeaf(node); ++tree.levels) {
        parent = node->position;
        node = mggetnod(0, mgEntryPointer(node, 1), f);
    }
    tree.leaves = ReadLevel(f, node);
    tree.parents = ReadLevel(f, parent ? mggetnod(0, parent, f) : nullptr);
    tree.leafLimit = mgH16(f, kHdrLeafLimit);
    tree.entrySize = 4 + mgKeyLength(f);
    tree.dataEnd = mgH32(mgSpaceFile(mgCheckFile(dataFile)), kHdrLogicalEnd);
    return tree;
}

using LeafBend = std::function<void(Bytes& file, const BentTree& tree)>;

struct LeafDamage {
    const char* why;
    LeafBend bend;
};

uint32_t MiddleLeaf(const BentTree& tree)
{
    return tree.leaves[tree.leaves.size() / 2].position;
}

// Entry 2 of the middle leaf: its record pointer.
uint8_t* SecondPointer(Bytes& file, const BentTree& tree)
{
    return file.data() + MiddleLeaf(tree) + kMgNodeHeader + tree.entrySize;
}

// Links leaf `from` to leaf `to` both ways, as a step between neighbours is linked.
void LinkLeaves(Bytes& file, uint32_t from, uint32_t to)
{
    mgPut32(file.data() + from, to);
    mgPut32(file.data() + to + 4, from);
}

// The entry (unique keys: pointer, then key) of the level above the leaves that leads to
// leaf `child`; null when there is none.
uint8_t* EntryLeadingTo(Bytes& file, const BentTree& tree, uint32_t child)
{
    for (const BentLeaf& parent : tree.parents) {
        uint8_t* node = file.data() + parent.position;
        for (int i = 0; i < mgGet16(node + 8); ++i) {
            uint8_t* entry = node + kMgNodeHeader + i * tree.entrySize;
            if (mgGet32(entry) == child)
                return entry;
        }
    }
    return nullptr;
}

// Lowers the separator of a parent's `entry` for the subtree whose last leaf is `leaf` to
// the key of that leaf's middle entry: still above the separator before it, so the parent's
// keys stay in order, while the leaf's keys above its middle are routed to the next subtree.
void LowerSeparator(Bytes& file, const BentTree& tree, uint8_t* entry, size_t leaf)
{
    const BentLeaf& last = tree.leaves[leaf];
    ASSERT_GE(last.count, 4);
    ASSERT_NE(nullptr, entry);
    const uint8_t* high = file.data() + last.position + kMgNodeHeader + tree.leafLimit;
    ASSERT_EQ(0, memcmp(entry + 4, high, size_t(tree.entrySize - 4))) << "the parent keeps the leaf's high key";
    const uint8_t* key = file.data() + last.position + kMgNodeHeader + (last.count / 2 - 1) * tree.entrySize + 4;
    memcpy(entry + 4, key, size_t(tree.entrySize - 4));
}

// The leaf under the root's first separator that is not its last: the last leaf of the
// root's first subtree.
size_t LastLeafOfFirstSubtree(const Bytes& file, const BentTree& tree)
{
    const uint8_t* separator = file.data() + tree.root + kMgNodeHeader + 4;
    for (size_t i = 0; i < tree.leaves.size(); ++i) {
        const uint8_t* high = file.data() + tree.leaves[i].position + kMgNodeHeader + tree.leafLimit;
        if (memcmp(high, separator, size_t(tree.entrySize - 4)) == 0)
            return i;
    }
    return 0;
}

const LeafDamage kDamages[] = {
    {"a right link to its own leaf", [](Bytes& file, const BentTree& t) { mgPut32(file.data() + MiddleLeaf(t), MiddleLeaf(t)); }},
    {"a right link back to the second leaf",
     [](Bytes& file, const BentTree& t) { mgPut32(file.data() + MiddleLeaf(t), t.leaves[1].position); }},
    {"a right link past the next leaf",
     [](Bytes& file, const BentTree& t) {
         mgPut32(file.data() + MiddleLeaf(t), t.leaves[t.leaves.size() / 2 + 2].position);
     }},
    {"a left link to its own leaf", [](Bytes& file, const BentTree& t) { mgPut32(file.data() + MiddleLeaf(t) + 4, MiddleLeaf(t)); }},
    {"a left link forward to a later leaf",
     [](Bytes& file, const BentTree& t) {
         mgPut32(file.data() + MiddleLeaf(t) + 4, t.leaves[t.leaves.size() / 2 + 3].position);
     }},
    {"a record position past the data's end",
     [](Bytes& file, const BentTree& t) { mgPut32(SecondPointer(file, t), t.dataEnd + 4096); }},
    {"a record position off a record's start",
     [](Bytes& file, const BentTree& t) {
         uint8_t* pointer = SecondPointer(file, t);
         mgPut32(pointer, mgGet32(pointer) + 3);
     }},
    {"a record position of 0", [](Bytes& file, const BentTree& t) { mgPut32(SecondPointer(file, t), 0); }},
    {"a record position of 0 in the first entry of the first leaf",
     [](Bytes& file, const BentTree& t) { mgPut32(file.data() + t.leaves[0].position + kMgNodeHeader, 0); }},
    {"both links of a step changed together so that a leaf drops out of both walks",
     [](Bytes& file, const BentTree& t) {
         size_t middle = t.leaves.size() / 2;
         LinkLeaves(file, t.leaves[middle].position, t.leaves[middle + 2].position);
     }},
    {"both links of a step bent back to an earlier leaf",
     [](Bytes& file, const BentTree& t) {
         LinkLeaves(file, MiddleLeaf(t), t.leaves[1].position);
     }},
    {"a separator lowered in the parent of the middle leaf, still in order",
     [](Bytes& file, const BentTree& t) {
         size_t middle = t.leaves.size() / 2;
         LowerSeparator(file, t, EntryLeadingTo(file, t, t.leaves[middle].position), middle);
     }},
    {"the root's first separator lowered, still in order",
     [](Bytes& file, const BentTree& t) {
         LowerSeparator(file, t, file.data() + t.root + kMgNodeHeader, LastLeafOfFirstSubtree(file, t));
     }},
    {"an entry count beyond what a leaf holds",
     [](Bytes& file, const BentTree& t) { mgPut16(file.data() + MiddleLeaf(t) + 8, 0xFFFF); }},
    {"an entry count beyond the entries written, bytes used to match",
     [](Bytes& file, const BentTree& t) {
         int count = t.leafLimit / t.entrySize;
         mgPut16(file.data() + MiddleLeaf(t) + 8, uint32_t(count));
         mgPut16(file.data() + MiddleLeaf(t) + 10, uint32_t(count * t.entrySize));
     }},
};

// The 527 answers met since the count was last cleared: a damage no call noticed would
// leave every check above empty.
int g_corruptAnswers = 0;

uint32_t BentId(const Bytes& record)
{
    return mgGet32(record.data() + 1);
}

// The id a key of index A holds: the record's bytes in reverse, the sign bit flipped.
uint32_t IdOfKey(const uint8_t* key)
{
    return mgGet32BE(key) ^ 0x80000000u;
}

// Walks the whole index in one direction: the records in strictly rising (falling) key
// order, each once, then 101; or a 527 on the way. Nothing else, and within as many
// steps as there are records.
// The most nodes one call read: a call that walks a bent link round and round, or starts
// again and again, reads thousands (each walk's bound is 16,384 moves); a sound one a few.
long g_mostNodeReads = 0;
constexpr long kNodeReadsOfOneCall = 1000;

// Makes one call of the engine, keeping the most nodes a call read.
template <typename Call> auto CountNodeReads(Call call)
{
    long before = mgCtx()->nodeRequests;
    auto result = call();
    long read = mgCtx()->nodeRequests - before;
    if (read > g_mostNodeReads)
        g_mostNodeReads = read;
    return result;
}

void ExpectWalkIsWholeOrCorrupt(uint16_t index, size_t recordLength, uint32_t records, bool forward, bool damaged)
{
    SCOPED_TRACE(forward ? "walk forward" : "walk backward");
    Bytes record(recordLength);
    int16_t answer = CountNodeReads(
        [&] { return forward ? mgFirstRecord(index, record.data()) : mgLastRecord(index, record.data()); });
    uint32_t seen = 0;
    int64_t previous = forward ? -1 : int64_t(records) + 1;
    while (answer == 0 && seen <= records) {
        int64_t id = BentId(record);
        ASSERT_TRUE(forward ? id > previous : id < previous) << "record " << id << " after " << previous;
        previous = id;
        ++seen;
        answer = CountNodeReads(
            [&] { return forward ? mgNextRecord(index, record.data()) : mgPreviousRecord(index, record.data()); });
    }
    if (answer == kMgNoRecord) {
        EXPECT_EQ(records, seen) << "a walk that ends as a sound one must have met every record";
    } else {
        EXPECT_TRUE(damaged) << "a sound index answered " << answer;
        EXPECT_EQ(kMgCorruptIndex, answer) << "after " << seen << " records";
        ++g_corruptAnswers;
    }
}

// Every record found by its key, and counted once by a range of its key alone, or a 527;
// a range count over all and the percentages are the truth or a 527.
void ExpectLookupsAndCountsRightOrCorrupt(uint16_t index, size_t recordLength, uint32_t records, bool damaged)
{
    Bytes found(recordLength);
    for (uint32_t id = 1; id <= records; ++id) {
        int16_t answer = CountNodeReads([&] { return FindByKey(index, MakeRecord(id, ""), found); });
        if (answer == 0) {
            ASSERT_EQ(id, BentId(found));
        } else {
            ASSERT_TRUE(damaged) << "a sound index answered " << answer;
            ASSERT_EQ(kMgCorruptIndex, answer) << "record " << id;
            ++g_corruptAnswers;
        }
        uint8_t key[8];
        ASSERT_EQ(4, mgBuildKey(int16_t(index), MakeRecord(id, "").data(), key, 0, 64));
        if (CountNodeReads([&] { return RNGENT(index, key, key); }) != 1) {
            ASSERT_TRUE(damaged) << "a sound index miscounted record " << id;
            ASSERT_EQ(kMgCorruptIndex, mgCtx()->uerr_cod) << "record " << id << " counted wrong";
            ++g_corruptAnswers;
        }
    }
    uint8_t low[8];
    uint8_t high[8];
    ASSERT_EQ(4, mgBuildKey(int16_t(index), MakeRecord(1, "").data(), low, 0, 64));
    ASSERT_EQ(4, mgBuildKey(int16_t(index), MakeRecord(records, "").data(), high, 0, 64));
    int32_t counted = CountNodeReads([&] { return RNGENT(index, low, high); });
    if (counted != int32_t(records)) {
        EXPECT_TRUE(damaged);
        EXPECT_EQ(0, counted);
        EXPECT_EQ(kMgCorruptIndex, mgCtx()->uerr_cod);
    }
    for (int16_t percent : {0, 37, 50, 99, 100}) {
        uint8_t key[8];
        uint32_t position = CountNodeReads([&] { return mgKeyAtPercent(index, key, percent); });
        if (position == 0) {
            EXPECT_TRUE(damaged);
            EXPECT_EQ(kMgCorruptIndex, mgCtx()->uerr_cod) << percent << "%";
        }
    }
}

// On a damaged index each call may answer 527 instead, and one at least does; on a sound
// one none may.
void ExpectEveryCallRightOrCorrupt(uint16_t index, size_t recordLength, uint32_t records, bool damaged = true)
{
    g_corruptAnswers = 0;
    g_mostNodeReads = 0;
    ExpectWalkIsWholeOrCorrupt(index, recordLength, records, true, damaged);
    ExpectWalkIsWholeOrCorrupt(index, recordLength, records, false, damaged);
    ExpectLookupsAndCountsRightOrCorrupt(index, recordLength, records, damaged);
    EXPECT_LT(g_mostNodeReads, kNodeReadsOfOneCall) << "nodes one call read: every call ends within its bound";
    if (damaged) {
        EXPECT_GT(g_corruptAnswers, 0) << "the walks pass the damage: one of them must meet it";
    }
}

// Ids 1..n in an order of their own, so that leaves split where a program's would.
std::vector<uint32_t> BentIds(uint32_t n)
{
    std::vector<uint32_t> ids(n);
    for (uint32_t i = 0; i < n; ++i)
        ids[i] = i + 1;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(30));
    return ids;
}

constexpr uint32_t kRecords = 3000;

// The test sets' layout with 256-byte nodes: three levels, about a hundred leaves.
class PlainSet {
  public:
    explicit PlainSet(const ScratchFolder& folder) : name_(folder.File("bent"))
    {
        Engine engine(16, 16, 2);
        SetDefinition set = TwoIndexSet(name_, 64, 0);
        EXPECT_EQ(0, mgCreateFileSet(set.Build()));
        uint16_t data = uint16_t(set.def.setFileNumber);
        for (uint32_t id : BentIds(kRecords)) {
            Bytes record = MakeRecord(id, "r" + std::to_string(id % 50));
            EXPECT_EQ(0, mgAddRecord(data, record.data())) << id;
        }
        tree_ = ReadBentTree(data + 1, data);
        EXPECT_EQ(0, mgCloseFileSet(&set.def));
        original_ = ReadWholeFile(name_ + ".idx");
    }
    const BentTree& Shape() const
    {
        return tree_;
    }
    void Bend(const LeafBend& bend) const
    {
        Bytes file = original_;
        bend(file, tree_);
        WriteWholeFile(name_ + ".idx", file);
    }
    int Open() const
    {
        return mgOpenFileSetFromResource(-1, (name_ + ".dat").c_str(), 0);
    }

  private:
    std::string name_;
    BentTree tree_;
    Bytes original_;
};

constexpr uint32_t kCacheRecords = 1500;

// The program's cache layout: records inside a superfile host, the indexes its members,
// filled shared as the binding opens it.
void MakeCacheLayout(const std::string& path, BentTree* tree)
{
    Engine engine(16, 16, 8);
    ASSERT_EQ(0, CreateCacheSet(path));
    CacheSet set;
    ASSERT_EQ(0, set.Open(path, 3));
    for (uint32_t id : BentIds(kCacheRecords)) {
        Bytes record = CacheRecord(id, 1000 + id, 5000 - id);
        ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), record.data())) << id;
    }
    *tree = ReadBentTree(set.data + 1, set.data);
    ASSERT_EQ(0, set.Close());
    ASSERT_GE(tree->levels, 2);
    ASSERT_GT(tree->leaves.size(), 8u);
}

} // namespace

TEST(BentIndex, EveryWalkLookupAndCountIsRightOrACorruptIndex)
{
    ScratchFolder folder;
    PlainSet set(folder);
    ASSERT_EQ(3, set.Shape().levels);
    ASSERT_GT(set.Shape().leaves.size(), 60u);
    for (const LeafDamage& damage : kDamages) {
        SCOPED_TRACE(damage.why);
        set.Bend(damage.bend);
        Engine engine(16, 16, 2);
        int data = set.Open();
        ASSERT_GE(data, 0) << mgCtx()->isam_code;
        ExpectEveryCallRightOrCorrupt(uint16_t(data + 1), 64, kRecords);
        mgCheckReport report;
        EXPECT_EQ(kMgFileDamaged, mgCheckFileSet(uint16_t(data), &report));
        EXPECT_EQ(0, mgCloseFileSetByNumber(uint16_t(data)));
    }
}

// A child met on the way down whose high key differs from the separator its parent keeps
// for it, lower or higher: every descent through it answers 527, even for a key the child
// still holds, while the leaves beside it answer as before.
TEST(BentIndex, ADescentThroughAChildWhoseHighKeyDiffersFromItsParentsIsACorruptIndex)
{
    ScratchFolder folder;
    PlainSet set(folder);
    const BentTree& tree = set.Shape();
    size_t middle = tree.leaves.size() / 2;
    ASSERT_GE(tree.leaves[middle].count, 4);
    ASSERT_GE(tree.leaves[middle + 1].count, 2);
    const struct {
        const char* why;
        bool lowered;
    } cases[] = {{"the separator lowered to the leaf's middle key", true},
                 {"the separator raised to the next leaf's first key", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        uint32_t held = 0;  // the middle leaf's first key
        uint32_t aside = 0; // the second leaf's first key
        set.Bend([&](Bytes& file, const BentTree& t) {
            const uint8_t* leaf = file.data() + t.leaves[middle].position + kMgNodeHeader;
            const uint8_t* next = file.data() + t.leaves[middle + 1].position + kMgNodeHeader;
            held = IdOfKey(leaf + 4);
            aside = IdOfKey(file.data() + t.leaves[1].position + kMgNodeHeader + 4);
            uint8_t* entry = EntryLeadingTo(file, t, t.leaves[middle].position);
            ASSERT_NE(nullptr, entry);
            const uint8_t* key = c.lowered ? leaf + (t.leaves[middle].count / 2 - 1) * t.entrySize + 4 : next + 4;
            memcpy(entry + 4, key, 4);
        });
        Engine engine(16, 16, 2);
        int data = set.Open();
        ASSERT_GE(data, 0) << mgCtx()->isam_code;
        uint16_t index = uint16_t(data + 1);
        Bytes found(64);
        EXPECT_EQ(kMgCorruptIndex, FindByKey(index, MakeRecord(held, ""), found)) << "record " << held;
        ASSERT_EQ(0, FindByKey(index, MakeRecord(aside, ""), found)) << "record " << aside;
        EXPECT_EQ(aside, BentId(found));
        mgCheckReport report;
        EXPECT_EQ(kMgFileDamaged, mgCheckFileSet(uint16_t(data), &report));
        EXPECT_EQ(0, mgCloseFileSetByNumber(uint16_t(data)));
    }
}

// The undamaged set answers every call with its records: the checks above find no fault
// where there is none.
TEST(BentIndex, TheSoundSetAnswersEveryCall)
{
    ScratchFolder folder;
    PlainSet set(folder);
    set.Bend([](Bytes&, const BentTree&) {});
    Engine engine(16, 16, 2);
    int data = set.Open();
    ASSERT_GE(data, 0);
    ExpectEveryCallRightOrCorrupt(uint16_t(data + 1), 64, kRecords, false);
    mgCheckReport report;
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(data), &report)) << report.first;
    mgCloseFileSetByNumber(uint16_t(data));
}

// The cache layout opened shared as the binding opens it, so that every node is read again
// on every fetch.
TEST(BentIndex, TheCacheLayoutOpenedSharedIsRightOrACorruptIndex)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    BentTree tree;
    ASSERT_NO_FATAL_FAILURE(MakeCacheLayout(path, &tree));
    Bytes original = ReadWholeFile(path);
    for (const LeafDamage& damage : kDamages) {
        SCOPED_TRACE(damage.why);
        Bytes file = original;
        damage.bend(file, tree);
        WriteWholeFile(path, file);
        Engine engine(16, 16, 8);
        CacheSet set;
        ASSERT_EQ(0, set.Open(path, 3));
        ExpectEveryCallRightOrCorrupt(uint16_t(set.data + 1), 2061, kCacheRecords);
        EXPECT_EQ(0, set.Close());
    }
}

// In a shared file a parent that keeps a higher separator for a leaf than the leaf's own high
// key is another program's split on its way: a step from that leaf is taken on its keys
// alone, and must still lead beyond it. Here the leaf's right link and that leaf's left link
// are bent back to an earlier leaf together: the count that steps there is refused at that
// step, not after walking round the level up to the walk's bound.
namespace {

// The cache layout with a leaf's parent keeping a higher separator for it and the leaf's right
// link bent back to an earlier leaf: the low key of the count that steps there in *low.
void BendStepBack(const std::string& path, BentTree* tree, uint8_t* low)
{
    ASSERT_NO_FATAL_FAILURE(MakeCacheLayout(path, tree));
    Bytes file = ReadWholeFile(path);
    size_t middle = tree->leaves.size() / 2;
    uint32_t leaf = tree->leaves[middle].position;
    uint8_t* entry = EntryLeadingTo(file, *tree, leaf);
    ASSERT_NE(nullptr, entry);
    memcpy(entry + 4, file.data() + tree->leaves[middle + 1].position + kMgNodeHeader + 4, 4);
    LinkLeaves(file, leaf, tree->leaves[1].position);
    memcpy(low, file.data() + leaf + kMgNodeHeader + 4, 4);
    WriteWholeFile(path, file);
}

} // namespace

TEST(BentIndex, ASharedStepBackWhileASplitSeemsUnderWayIsRefusedAtTheStep)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    BentTree tree;
    uint8_t low[4];
    ASSERT_NO_FATAL_FAILURE(BendStepBack(path, &tree, low));

    Engine engine(16, 16, 8);
    CacheSet set;
    ASSERT_EQ(0, set.Open(path, 3));
    uint8_t high[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    long requests = mgCtx()->nodeRequests;
    EXPECT_EQ(0, RNGENT(uint16_t(set.data + 1), low, high));
    EXPECT_EQ(kMgCorruptIndex, mgCtx()->uerr_cod);
    EXPECT_LT(mgCtx()->nodeRequests - requests, 16384) << "nodes read before the answer";
    EXPECT_EQ(0, set.Close());
}

// The same step back where another program holds the leaf's lock over the count's lock wait
// when the count would look at the link again under it: the link cannot be judged, so the count
// answers the refused lock at that step, neither 527 nor a start again as though the leaf had
// been judged sound (which then judges it under the lock let go since: 527).
TEST(BentIndex, ASharedStepBackWhoseLeafLockIsRefusedAnswersTheRefusedLock)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    BentTree tree;
    uint8_t low[4];
    ASSERT_NO_FATAL_FAILURE(BendStepBack(path, &tree, low));

    Engine engine(16, 16, 8);
    FaultyIo io;
    CacheSet set;
    ASSERT_EQ(0, set.Open(path, 3));
    mgSetLockWait(0, 0);
    mgFileControl* index = mgCtx()->files[set.data + 1];
    std::vector<uint64_t> leafBytes;
    for (const BentLeaf& leaf : tree.leaves)
        leafBytes.push_back(mgLockOffset(index, leaf.position, false));
    FaultPlan plan;
    // The count reads the leaf whole under its lock (the first ask), then looks at the bent link
    // again under it (the second), which another program holds meanwhile.
    int asks = 0;
    plan.refuseLockWhere = [&](const std::string&, uint64_t offset) {
        return std::find(leafBytes.begin(), leafBytes.end(), offset) != leafBytes.end() && ++asks == 2;
    };
    io.Plan(plan);
    const std::string logBefore = folder.ReadLog();
    uint8_t high[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, RNGENT(uint16_t(set.data + 1), low, high));
    EXPECT_EQ(2, asks) << "the leaf's lock asked for";
    EXPECT_EQ(kMgNodeLockFailed, mgCtx()->uerr_cod);
    EXPECT_EQ(logBefore, folder.ReadLog()) << "nothing judged, nothing logged";
    io.Plan(FaultPlan{});
    EXPECT_EQ(0, set.Close());
}
