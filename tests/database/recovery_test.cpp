// What a program whose set is its records (not a cache it can fetch again) does when the set
// is refused as left in the middle of a change (14) after a writer was killed: it opens the
// set forced and read-only, which changes nothing, reads every record through an index the
// checker finds whole, and writes them into a new set. Every acknowledged record comes back,
// although another index of the old set lost its entries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgLock.h"
#include "database/mgNode.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

// The record of `id` as the killed writer last wrote it.
std::vector<uint8_t> KeptRecord(uint32_t id, bool rewritten)
{
    std::vector<uint8_t> record = CacheRecord(id, id, id);
    record[2000] = rewritten ? 7 : 0;
    return record;
}

} // namespace

TEST(Recovery, ARecordsProgramCopiesASetLeftByAKilledWriterThroughAWholeIndex)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    Engine engine;
    ASSERT_EQ(0, CreateCacheSet(path));
    std::map<uint32_t, std::vector<uint8_t>> acknowledged;
    std::vector<uint8_t> killed;
    {
        CacheSet writer;
        ASSERT_EQ(0, writer.Open(path, 3));
        for (uint32_t id = 1; id <= 200; ++id) {
            ASSERT_EQ(0, mgAddRecord(uint16_t(writer.data), KeptRecord(id, false).data()));
            acknowledged[id] = KeptRecord(id, false);
        }
        std::vector<uint8_t> found(2061);
        for (uint32_t id = 10; id <= 200; id += 10) {
            ASSERT_EQ(0, FindByKey(writer.data + 1, CacheRecord(id, 0, 0), found));
            ASSERT_EQ(0, mgDeleteRecord(uint16_t(writer.data)));
            acknowledged.erase(id);
        }
        for (uint32_t id = 7; id <= 200; id += 14) {
            ASSERT_EQ(0, FindByKey(writer.data + 1, CacheRecord(id, 0, 0), found));
            ASSERT_EQ(0, mgRewriteRecord(uint16_t(writer.data), KeptRecord(id, true).data()));
            acknowledged[id] = KeptRecord(id, true);
        }
        // A shared set's changes are on disk as they are made: the file now is what a writer
        // killed here leaves (its locks go with it). The second index's only leaf then loses
        // its entries, as a write of it cut short would leave it.
        killed = ReadWholeFile(path);
        uint32_t leaf = mgRootNode(mgCtx()->files[writer.data + 2]);
        ASSERT_NE(0u, leaf);
        ASSERT_EQ(1, killed[leaf + 17]) << "the second index is more than one leaf";
        mgPut16(&killed[leaf + 8], 0);
        ASSERT_EQ(0, writer.Close());
    }
    WriteWholeFile(path, killed);

    CacheSet refused;
    EXPECT_EQ(kMgNotClosedCleanly, refused.Open(path, 3));
    refused.Close();

    CacheSet old;
    ASSERT_EQ(0, old.Open(path, kMgModeForceOpen | kMgModeReadOnly));
    int whole = -1;
    std::vector<int> broken;
    for (int k = 1; k <= 3; ++k) {
        mgCheckReport report{};
        if (mgCheckIndex(old.data + k, &report) == 0) {
            if (whole < 0)
                whole = old.data + k;
        } else {
            broken.push_back(k);
        }
    }
    EXPECT_EQ(std::vector<int>{2}, broken) << "the indexes the checker finds broken";
    ASSERT_GE(whole, 0) << "no whole index";
    std::vector<std::vector<uint8_t>> records;
    std::vector<uint8_t> record(2061);
    int16_t answer = mgFirstRecord(uint16_t(whole), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(whole), record.data()))
        records.push_back(record);
    EXPECT_EQ(kMgNoRecord, answer);
    EXPECT_EQ(0, old.Close());
    EXPECT_EQ(killed, ReadWholeFile(path)) << "the forced read-only open changed the file";

    std::string copy = folder.File("Copy.dat");
    ASSERT_EQ(0, CreateCacheSet(copy));
    CacheSet fresh;
    ASSERT_EQ(0, fresh.Open(copy, 2));
    for (std::vector<uint8_t>& r : records)
        ASSERT_EQ(0, mgAddRecord(uint16_t(fresh.data), r.data()));
    EXPECT_EQ(0, fresh.Close());

    CacheSet check;
    ASSERT_EQ(0, check.Open(copy, 3));
    EXPECT_EQ(acknowledged.size(), mgRecordCount(uint16_t(check.data)));
    for (const auto& [id, expected] : acknowledged) {
        for (int k = 1; k <= 3; ++k) {
            std::vector<uint8_t> found(2061);
            EXPECT_EQ(0, FindByKey(check.data + k, expected, found)) << id << " by index " << k;
            EXPECT_EQ(expected, found) << id << " by index " << k;
        }
    }
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(check.data), &report)) << report.first;
    EXPECT_EQ(0, check.Close());
}
