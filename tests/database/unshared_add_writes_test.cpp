// A set that no other program can open pays nothing for sharing: an add at the end of a set
// opened exclusive keeps its record in the data buffers and writes only the index nodes it
// changes, one whole node each, never the new end's last byte that an open beside a writer
// needs to judge a shared file's header by its size (the record or node written there
// reaches that end anyway). A set opened shared still writes it where its file grows by no
// extension (the fixed-length and variable-length sets; the cache set's host fills the
// extensions it grows by).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "current_record_support.h"

using namespace dbtest;

namespace {

// The writes of an add at the file's end of a new set of the layout holding records 1 to
// `filled`, opened shared or not: the lengths of each.
std::vector<uint32_t> AddWrites(GoneLayout layout, bool shared, uint32_t filled, uint32_t* nodeSize)
{
    GonePair pair(layout);
    EXPECT_EQ("", pair.Make());
    GoneHandle& a = pair.a;
    EXPECT_EQ(0, a.Open(shared));
    for (uint32_t id = 1; id <= filled; ++id)
        EXPECT_EQ(0, a.Add(GoneRecordOf(layout, id, 0))) << "record " << id;
    a.Use();
    *nodeSize = mgCtx()->files[a.data + 1]->nodeSize;
    FaultPlan plan;
    plan.record = true;
    pair.io.Plan(plan);
    EXPECT_EQ(0, a.Add(GoneRecordOf(layout, filled + 1, 0)));
    std::vector<uint32_t> lengths;
    for (const IoEvent& event : pair.io.Events())
        if (event.kind == 'w')
            lengths.push_back(event.length);
    pair.io.Plan(FaultPlan{});
    EXPECT_EQ(0, a.Close());
    return lengths;
}

// A node as written: a member's with the header of its piece of the host.
bool WholeNode(uint32_t length, uint32_t nodeSize)
{
    return length >= nodeSize && length <= nodeSize + 32;
}

} // namespace

TEST(UnsharedAddWrites, AnAddWritesOneWholeNodePerIndexAndNoEndByte)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        uint32_t nodeSize = 0;
        std::vector<uint32_t> lengths = AddWrites(layout, false, 6, &nodeSize);
        EXPECT_EQ(size_t(GoneIndexCount(layout)), lengths.size()) << "writes of the add";
        for (uint32_t length : lengths)
            EXPECT_TRUE(WholeNode(length, nodeSize)) << "a write of " << length << " bytes";
        if (layout == GoneLayout::Member)
            continue;
        std::vector<uint32_t> shared = AddWrites(layout, true, 6, &nodeSize);
        EXPECT_NE(shared.end(), std::find(shared.begin(), shared.end(), 1u)) << "a shared set's add wrote no end byte";
    }
}
