// Shared fixtures of the tests of calls on the current record.
#include "current_record_support.h"

#include <gtest/gtest.h>

#include "database/mgCheck.h"

namespace dbtest {

const char* GoneLayoutName(GoneLayout layout)
{
    return layout == GoneLayout::Fixed ? "fixed-length records" : layout == GoneLayout::Member ? "the cache set's host members"
                                                                                        : "variable-length records";
}

GoneBytes GoneRecordOf(GoneLayout layout, uint32_t id, uint8_t version, size_t longer)
{
    if (layout == GoneLayout::Member) {
        GoneBytes record = CacheRecord(id, id, id);
        record[2000] = version;
        return record;
    }
    size_t length = layout == GoneLayout::Variable ? 80 + longer : 64;
    return MakeRecord(id, "key" + std::to_string(id % 100), length, version);
}

uint32_t GoneIdOf(const GoneBytes& record)
{
    return mgGet32(record.data() + 1);
}

size_t GoneReadLength(GoneLayout layout)
{
    return layout == GoneLayout::Member ? 2061 : 64;
}

int GoneIndexCount(GoneLayout layout)
{
    return layout == GoneLayout::Member ? 3 : 2;
}

std::string GoneSetPath(const ScratchFolder& folder, GoneLayout layout)
{
    return layout == GoneLayout::Member ? folder.File("Cache.dat") : folder.File("set.dat");
}

int16_t MakeGoneSet(const ScratchFolder& folder, GoneLayout layout)
{
    if (layout == GoneLayout::Member)
        return int16_t(CreateCacheSet(GoneSetPath(folder, layout)));
    SetDefinition set = TwoIndexSet(folder.File("set"), 64, layout == GoneLayout::Variable ? kMgModeVariable : 0);
    if (int16_t error = mgCreateFileSet(set.Build()))
        return error;
    return int16_t(mgCloseFileSet(&set.def));
}

GoneInstances::~GoneInstances()
{
    for (const char* name : {"first", "second"}) {
        if (mgSwitchInstance(name) == 0)
            StopNamedInstance(name);
    }
}


void ExpectGoneSetHolds(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected,
                        const std::vector<GoneBytes>& absent)
{
    for (const auto& [id, record] : expected) {
        for (int k = 1; k <= GoneIndexCount(h.layout); ++k) {
            EXPECT_TRUE(h.FoundBy(k, record)) << "record " << id << " by key " << k;
        }
    }
    for (const GoneBytes& record : absent) {
        for (int k = 1; k <= GoneIndexCount(h.layout); ++k) {
            EXPECT_FALSE(h.FoundBy(k, record)) << "record " << GoneIdOf(record) << " back, by key " << k;
        }
    }
    std::vector<uint32_t> ids;
    for (const auto& entry : expected)
        ids.push_back(entry.first);
    EXPECT_EQ(ids, h.Walk());
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(h.data), &report)) << report.first;
    if (h.layout == GoneLayout::Member) {
        EXPECT_EQ(0, mgCheckHost(h.cache.host, &report)) << report.first;
    }
    GoneBytes later = GoneRecordOf(h.layout, 7, 0);
    EXPECT_EQ(0, h.Add(later)) << "an add after the calls";
    EXPECT_TRUE(h.FoundBy(1, later));
}

} // namespace dbtest
