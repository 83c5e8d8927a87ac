// What the file binding refuses or repairs: key numbers outside the keys, calls on a closed
// or detached object, a failed open that must close what it opened, stored records longer
// or shorter than the caller's, a key count that cannot be read under GetPercent, and two
// objects on one set whose files must never be closed or reused under each other.
#include <gtest/gtest.h>

#include <functional>

#include "binding_test_support.h"
#include "cache_set_support.h"
#include "database/iDBLock.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgInstance.h"

using namespace bindtest;

namespace {

// Files open in the current instance (members and directories included).
int OpenFileCount()
{
    // Counts only slots whose status is 'y' or 'v', walking them under the database lock; with no
    // context or no file table the loop never runs and the answer is 0.
    ScopedDatabaseLock lock;
    mgInstanceContext* ctx = mgCtx();
    int count = 0;
    for (int n = 0; ctx && ctx->files && n < ctx->fileSlots; ++n)
        if (ctx->files[n] && (ctx->files[n]->status == 'y' || ctx->files[n]->status == 'v'))
            ++count;
    return count;
}

// Checks a closed set through the engine: the set and its host are consistent; the count.
void ExpectConsistent(const std::string& path, uint32_t records)
{
    ScopedDatabaseLock lock;
    dbtest::CacheSet set;
    ASSERT_EQ(0, set.Open(path, 3));
    mgCheckReport report;
    // The data file number is narrowed to 16 bits for the check, and report.first is streamed only
    // when it fails; report.records is compared before mgCheckHost fills the same report again.
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(set.data), &report)) << report.first;
    EXPECT_EQ(records, report.records);
    EXPECT_EQ(0, mgCheckHost(set.host, &report)) << report.first;
    EXPECT_EQ(0, set.Close());
}

// Each test starts from a fresh set of five pages, where id n carries 10n and 100n in its next two
// fields (id 3 carries 30 and 300).
class FilledCache : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
        cache = folder.OpenCache("Cache.dat");
        ASSERT_EQ(1, cache->IsOpen());
        for (long id = 1; id <= 5; ++id) {
            CacheBytes page = MakeCache(id, 10 * id, 100 * id, "page");
            // An ASSERT failing here ends SetUp, so no test body runs over a partly filled set.
            ASSERT_EQ(0, cache->Add(page.bytes, 0));
        }
    }

    BindingFolder folder;
    std::unique_ptr<mGroveFile> cache;
};

// Every record operation, each answering its own way; long answers are widened to int.
struct Operation {
    const char* name;
    std::function<long(mGroveFile&, void*, void*)> call;
};

// Built once, as a function-local static, on the first call; both the closed and the detached
// tests expect -1 from every entry.
const std::vector<Operation>& RecordOperations()
{
    static const std::vector<Operation> operations = {
        {"Add", [](mGroveFile& f, void* r, void*) { return long(f.Add(r, 0)); }},
        {"Rewrite", [](mGroveFile& f, void* r, void*) { return long(f.Rewrite(r, 0)); }},
        {"Delete", [](mGroveFile& f, void*, void*) { return long(f.Delete()); }},
        {"FindEqual", [](mGroveFile& f, void* r, void*) { return long(f.FindEqual(r, 0)); }},
        {"FindGreater", [](mGroveFile& f, void* r, void*) { return long(f.FindGreater(r, 0)); }},
        {"FindLessOrEqual", [](mGroveFile& f, void* r, void*) { return long(f.FindLessOrEqual(r, -1)); }},
        {"Next", [](mGroveFile& f, void* r, void*) { return long(f.Next(r)); }},
        {"Previous", [](mGroveFile& f, void* r, void*) { return long(f.Previous(r)); }},
        {"First", [](mGroveFile& f, void* r, void*) { return long(f.First(r, 1)); }},
        {"Last", [](mGroveFile& f, void* r, void*) { return long(f.Last(r, 2)); }},
        {"FirstPhysical", [](mGroveFile& f, void* r, void*) { return long(f.FirstPhysical(r)); }},
        {"ReadAt", [](mGroveFile& f, void* r, void*) { return long(f.ReadAt(2048, r)); }},
        {"ReadAt with a key", [](mGroveFile& f, void* r, void*) { return long(f.ReadAt(2048, r, 0)); }},
        {"GetPosition", [](mGroveFile& f, void*, void*) {
             // Seeded with 77 so that a refusal which still writes the out value is caught: any
             // change turns the answer into 1000, which never equals the expected -1.
             long position = 77;
             long answer = f.GetPosition(&position);
             return position == 77 ? answer : 1000;
         }},
        {"GetPercent", [](mGroveFile& f, void*, void*) {
             // Unlike the position, a percentage reset to 0 passes along with an untouched 77; any
             // other written value gives 1000.
             long percent = 77;
             long answer = f.GetPercent(&percent, 0);
             return percent == 77 || percent == 0 ? answer : 1000;
         }},
        {"SeekPercent", [](mGroveFile& f, void* r, void*) { return long(f.SeekPercent(5000, r, 0)); }},
        {"SetKey", [](mGroveFile& f, void*, void*) { return long(f.SetKey(1, 0)); }},
        {"GetRecordCount", [](mGroveFile& f, void*, void*) { return f.GetRecordCount(); }},
        {"GetKeyEntryCount", [](mGroveFile& f, void*, void*) { return f.GetKeyEntryCount(1); }},
        {"CountRange", [](mGroveFile& f, void* r, void* s) { return f.CountRange(r, s, 0); }},
        {"Recreate", [](mGroveFile& f, void*, void*) { return long(f.Recreate()); }},
    };
    return operations;
}

} // namespace

// SetKey(2) is accepted and key 3 is refused, so -2, 3 and 1000 probe below the range, just past
// it and far past it.
TEST_F(FilledCache, RefusesKeyNumbersOutsideTheKeys)
{
    struct KeyedCall {
        const char* name;
        std::function<long(mGroveFile&, void*, void*, int)> call;
    };
    const KeyedCall calls[] = {
        {"FindEqual", [](mGroveFile& f, void* r, void*, int k) { return long(f.FindEqual(r, k)); }},
        {"FindGreater", [](mGroveFile& f, void* r, void*, int k) { return long(f.FindGreater(r, k)); }},
        {"FindGreaterOrEqual", [](mGroveFile& f, void* r, void*, int k) { return long(f.FindGreaterOrEqual(r, k)); }},
        {"FindLess", [](mGroveFile& f, void* r, void*, int k) { return long(f.FindLess(r, k)); }},
        {"FindLessOrEqual", [](mGroveFile& f, void* r, void*, int k) { return long(f.FindLessOrEqual(r, k)); }},
        {"First", [](mGroveFile& f, void* r, void*, int k) { return long(f.First(r, k)); }},
        {"Last", [](mGroveFile& f, void* r, void*, int k) { return long(f.Last(r, k)); }},
        {"ReadAt", [](mGroveFile& f, void* r, void*, int k) { return long(f.ReadAt(f.GetPosition(), r, k)); }},
        {"GetPercent", [](mGroveFile& f, void*, void*, int k) {
             // Only the answer is checked here; what the call leaves in percent is not.
             long percent = 0;
             return long(f.GetPercent(&percent, k));
         }},
        {"SeekPercent", [](mGroveFile& f, void* r, void*, int k) { return long(f.SeekPercent(5000, r, k)); }},
        {"SetKey", [](mGroveFile& f, void*, void*, int k) { return long(f.SetKey(k, 0)); }},
        {"CountRange", [](mGroveFile& f, void* r, void* s, int k) { return f.CountRange(r, s, k); }},
        {"GetKeyEntryCount", [](mGroveFile& f, void*, void*, int k) { return f.GetKeyEntryCount(k); }},
    };
    // Record 3 is made current under key 0, then key 2 is chosen, so every refused call runs
    // against both a current record and a current key that it must leave alone.
    CacheBytes current = MakeCache(3, 0, 0);
    ASSERT_EQ(0, cache->FindEqual(current.bytes, 0));
    ASSERT_EQ(0, cache->SetKey(2, 0));
    for (const KeyedCall& c : calls) {
        for (int key : {-2, 3, 1000}) {
            SCOPED_TRACE(std::string(c.name) + " with key " + std::to_string(key));
            CacheBytes record = MakeCache(4, 0, 0);
            CacheBytes other = MakeCache(5, 0, 0);
            // The id-5 buffer matters only to CountRange; the id-4 buffer is what every call might
            // write into.
            EXPECT_EQ(-1, c.call(*cache, record.bytes, other.bytes, key));
            EXPECT_EQ(4, record.Id()) << "the caller's record is untouched";
            EXPECT_EQ(2, cache->GetKey()) << "the current key is unchanged";
        }
    }
    // -1 is refused where it does not stand for the current key.
    CacheBytes record = MakeCache(4, 0, 0);
    // The current position is passed so that only the key can be at fault.
    EXPECT_EQ(-1, cache->ReadAt(cache->GetPosition(), record.bytes, -1));
    EXPECT_EQ(-1, cache->SetKey(-1, 0));
    // The current record is still 3: the next in "Update" order is 4.
    ASSERT_EQ(0, cache->Next(record.bytes));
    EXPECT_EQ(4, record.Id());
}

TEST_F(FilledCache, AClosedObjectRefusesEveryRecordOperation)
{
    // The first Close succeeds; after it, every call must refuse without touching the bytes it was
    // handed.
    ASSERT_EQ(0, cache->Close());
    EXPECT_EQ(-1, cache->Close()) << "closing twice";
    for (const Operation& op : RecordOperations()) {
        SCOPED_TRACE(op.name);
        CacheBytes record = MakeCache(6, 6, 6);
        CacheBytes other = MakeCache(7, 7, 7);
        EXPECT_EQ(-1, op.call(*cache, record.bytes, other.bytes));
        // A second MakeCache(6, 6, 6) serves as the reference, relying on equal arguments building
        // equal bytes across all BannerCache::kSize bytes.
        EXPECT_EQ(0, memcmp(MakeCache(6, 6, 6).bytes, record.bytes, BannerCache::kSize));
    }
    // A closed object's accessors answer their own refusal values: position 0, a null from
    // SetRecordLength, unsigned(-1) for the length and -1 for the key count.
    EXPECT_EQ(0, cache->GetPosition());
    EXPECT_EQ(nullptr, cache->SetRecordLength(100));
    EXPECT_EQ(unsigned(-1), cache->GetRecordLength());
    EXPECT_EQ(-1, cache->GetKeyCount());
    EXPECT_EQ(0, cache->IsOpen());
    // The object is destroyed first, so the check is the only one holding the set when it counts
    // the five fixture records.
    cache.reset();
    // Nothing reached the set.
    ExpectConsistent(folder.File("Cache.dat"), 5);
}

TEST_F(FilledCache, AnObjectOutlivingItsEngineIsDetached)
{
    // Deleting the engine while `cache` still exists leaves the object without an engine, not
    // open, and with no next object.
    folder.DeleteEngine();
    EXPECT_EQ(nullptr, cache->GetEngine());
    EXPECT_EQ(0, cache->IsOpen());
    EXPECT_EQ(nullptr, cache->GetNext());
    for (const Operation& op : RecordOperations()) {
        SCOPED_TRACE(op.name);
        CacheBytes record = MakeCache(6, 6, 6);
        CacheBytes other = MakeCache(7, 7, 7);
        EXPECT_EQ(-1, op.call(*cache, record.bytes, other.bytes));
    }
    EXPECT_EQ(-1, cache->Close());
    EXPECT_EQ(-1, cache->Flush());
    EXPECT_EQ(nullptr, cache->Clone());
    // Even Open on the set's real path answers -1, so a detached object cannot be brought back;
    // only a new object on a new engine reads the set.
    EXPECT_EQ(-1, cache->Open("", folder.File("Cache.dat").c_str(), 0, 2060));
    // Its files were closed cleanly while the instance ran: the set opens whole.
    std::unique_ptr<mGrovePlus> engine(new mGrovePlus(16, 16, 32));
    {
        // The inner block ends `again` while its engine still exists; reading all five records
        // shows the engine's deletion closed the old object's files without loss.
        mGroveFile again(engine.get(), "", folder.File("Cache.dat").c_str(), 0, BannerCache::kSize);
        ASSERT_EQ(1, again.IsOpen());
        EXPECT_EQ(5, again.GetRecordCount());
    }
    // The detached object goes first, then the engine that `again` used.
    cache.reset();
    engine.reset();
}

TEST(FileBindingFaults, AFailedOpenClosesWhatItOpened)
{
    BindingFolder folder;
    std::string path = folder.File("Cache.dat");
    // A host without its data member.
    {
        ScopedDatabaseLock lock;
        // The host is created alone and closed, so the set has no data member and any open of it
        // must fail.
        int host = mgFindFreeFileNumbers(2);
        ASSERT_EQ(0, mgCreateDataFile(host, path.c_str(), 0, 0, 0x202));
        ASSERT_EQ(0, mgCloseFile(host, 0));
    }
    // The count is taken after the host is closed, so any file a failed open leaves behind raises
    // it.
    int before = OpenFileCount();
    std::unique_ptr<mGroveFile> cache = folder.OpenCache("Cache.dat");
    EXPECT_EQ(0, cache->IsOpen());
    EXPECT_EQ(before, OpenFileCount()) << "the host and its directory were closed again";
    // The object that just failed opens again directly; a nonzero answer other than -1 means the
    // engine refused, not the binding's own checks, and the file count must still match.
    int answer = cache->Open("", path.c_str(), 0, 2060);
    EXPECT_NE(0, answer);
    EXPECT_NE(-1, answer) << "the engine's code";
    EXPECT_EQ(before, OpenFileCount());
    // The banner's next step: create the set anew over the file, and open it.
    ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
    ASSERT_EQ(0, cache->Open("", path.c_str(), 0, 2060));
    EXPECT_EQ(1, cache->IsOpen());
    EXPECT_EQ(0, cache->GetRecordCount());
    EXPECT_EQ(-1, cache->Open("", path.c_str(), 0, 2060)) << "one set at a time";
}

TEST(FileBindingFaults, ADamagedHostIsAnErrorNotACrash)
{
    BindingFolder folder;
    ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
    {
        std::unique_ptr<mGroveFile> cache = folder.OpenCache("Cache.dat");
        CacheBytes page = MakeCache(1, 2, 3);
        ASSERT_EQ(0, cache->Add(page.bytes, 0));
    }
    std::string path = folder.File("Cache.dat");
    // The file is read whole once, after its one record is written; each damage starts from this
    // copy, so the cases never stack.
    std::vector<uint8_t> whole = dbtest::ReadWholeFile(path);
    struct Damage {
        const char* why;
        size_t offset;
        size_t length;
        uint8_t value;
        bool truncate;
    };
    const Damage damages[] = {
        {"a header of noise", 0, 128, 0x5A, false},
        {"the file cut after its header", 128, 0, 0, true},
        {"an empty file", 0, 0, 0, true},
        {"everything after the header noise", 128, size_t(-1) / 2, 0x5A, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.why);
        std::vector<uint8_t> bytes = whole;
        // Truncation cuts at the offset, so 128 keeps only the header and 0 leaves an empty file.
        // Otherwise bytes are overwritten: size_t(-1)/2 plus 128 does not wrap, and the size check
        // stops the fourth case at the file's end.
        if (d.truncate)
            bytes.resize(d.offset);
        else
            for (size_t i = d.offset; i < d.offset + d.length && i < bytes.size(); ++i)
                bytes[i] = d.value;
        dbtest::WriteWholeFile(path, bytes);
        int before = OpenFileCount();
        std::unique_ptr<mGroveFile> cache = folder.OpenCache("Cache.dat");
        EXPECT_EQ(0, cache->IsOpen());
        EXPECT_EQ(before, OpenFileCount());
        CacheBytes probe = MakeCache(1, 0, 0);
        // The refused object answers -1 instead of reaching the damaged file.
        EXPECT_EQ(-1, cache->FindEqual(probe.bytes, 0));
    }
}

TEST(FileBindingFaults, StoredRecordsLongerThanTheCallersAreCutNeverOverrun)
{
    BindingFolder folder;
    // A set of 3000-byte records keyed by a long at 0: an older or foreign "Cache.dat".
    TestRecord wide(3000);
    auto& id = wide.Keep(new iType::TType<long>(wide.Bytes(), 0, "id", nullptr));
    wide.AddKey(0, {{&id, 0}});
    iDBDefinition definition;
    definition.Build(&wide);
    std::string path = folder.File("Cache.dat");
    ASSERT_EQ(0, folder.Engine().CreateFileSet(&definition, path.c_str(), 0));
    std::vector<uint8_t> stored(3000);
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = uint8_t(i * 7 + 1);
    stored[0] = 1, stored[1] = stored[2] = stored[3] = 0;
    {
        // The block ends `full`, so the record is stored before `narrow` opens.
        mGroveFile full(&folder.Engine(), "", path.c_str(), 0, 3000);
        ASSERT_EQ(0, full.Add(stored.data(), 0));
    }

    // The banner's 2060 bytes, with a guard behind them.
    std::vector<uint8_t> buffer(2060 + 64, 0xCC);
    mGroveFile narrow(&folder.Engine(), "", path.c_str(), 0, 2060);
    ASSERT_EQ(1, narrow.IsOpen());
    // The stored length, 3000, is reported even though the object was opened for 2060.
    EXPECT_EQ(3000u, narrow.GetRecordLength());
    // Only the key bytes are set; the rest stays 0xCC until the read fills the first 2060.
    memset(buffer.data(), 0, 4);
    buffer[0] = 1;
    ASSERT_EQ(0, narrow.FindEqual(buffer.data(), 0));
    EXPECT_EQ(0, memcmp(stored.data(), buffer.data(), 2060));
    EXPECT_EQ(std::vector<uint8_t>(64, 0xCC), std::vector<uint8_t>(buffer.begin() + 2060, buffer.end()))
        << "nothing written past the caller's record";

    // A write takes the caller's bytes only; the rest of the stored record is zero.
    buffer[0] = 2;
    ASSERT_EQ(0, narrow.Add(buffer.data(), 0));
    EXPECT_EQ(std::vector<uint8_t>(64, 0xCC), std::vector<uint8_t>(buffer.begin() + 2060, buffer.end()));
    {
        // The full-length reader's buffer is prefilled with 0x11, so zeros in its last 940 bytes
        // (3000 − 2060) were stored by the add, not left by the read.
        mGroveFile full(&folder.Engine(), "", path.c_str(), 0, 3000);
        std::vector<uint8_t> read(3000, 0x11);
        read[0] = 2, read[1] = read[2] = read[3] = 0;
        ASSERT_EQ(0, full.FindEqual(read.data(), 0));
        EXPECT_EQ(0, memcmp(buffer.data(), read.data(), 2060));
        EXPECT_EQ(std::vector<uint8_t>(940, 0), std::vector<uint8_t>(read.begin() + 2060, read.end()));
    }

    // A caller that says its record is shorter still (SetRecordLength) gets no more.
    ASSERT_NE(nullptr, narrow.SetRecordLength(16));
    std::vector<uint8_t> small(16 + 64, 0xCC);
    memset(small.data(), 0, 4);
    small[0] = 1;
    ASSERT_EQ(0, narrow.FindEqual(small.data(), 0));
    EXPECT_EQ(0, memcmp(stored.data(), small.data(), 16));
    EXPECT_EQ(std::vector<uint8_t>(64, 0xCC), std::vector<uint8_t>(small.begin() + 16, small.end()));
}

TEST(FileBindingFaults, ACallersLongerRecordKeepsItsTail)
{
    BindingFolder folder;
    ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
    // The caller claims 3000 bytes against a set made for BannerCache::kSize; the add is offered a
    // tail of 0x77.
    std::unique_ptr<mGroveFile> cache = folder.OpenCache("Cache.dat", 3000);
    ASSERT_EQ(1, cache->IsOpen());
    std::vector<uint8_t> record(3000, 0x77);
    CacheBytes page = MakeCache(8, 8, 8, "eight");
    memcpy(record.data(), page.bytes, BannerCache::kSize);
    ASSERT_EQ(0, cache->Add(record.data(), 0));
    // Prefilled with 0x33: the 940 bytes from offset 2060 keep 0x33, so the 0x77 tail never comes
    // back and nothing past the stored record is written.
    std::vector<uint8_t> read(3000, 0x33);
    memcpy(read.data(), MakeCache(8, 0, 0).bytes, BannerCache::kSize);
    ASSERT_EQ(0, cache->FindEqual(read.data(), 0));
    EXPECT_EQ(0, memcmp(page.bytes, read.data(), BannerCache::kSize));
    EXPECT_EQ(std::vector<uint8_t>(940, 0x33), std::vector<uint8_t>(read.begin() + 2060, read.end()));
}

TEST(FileBindingFaults, AKeyCountThatCannotBeReadGivesNoPercentage)
{
    BindingFolder folder;
    ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
    // Not shared: the count is taken from the header in memory, which the test empties.
    mGroveFile cache(&folder.Engine(), "", folder.File("Cache.dat").c_str(), kGroveNotShared, BannerCache::kSize);
    ASSERT_EQ(1, cache.IsOpen());
    // Forty records, so that record 20 sits halfway under key 0.
    for (long id = 1; id <= 40; ++id) {
        CacheBytes page = MakeCache(id, id, id);
        ASSERT_EQ(0, cache.Add(page.bytes, 0));
    }
    {
        ScopedDatabaseLock lock;
        mgInstanceContext* ctx = mgCtx();
        bool emptied = false;
        // Only slots with status 'y' give a name; an empty name never holds the fragment, so all
        // other slots are passed over.
        for (int n = 0; n < ctx->fileSlots; ++n) {
            mgFileControl* f = ctx->files[n];
            std::string name = f && f->status == 'y' ? f->name : "";
            if (name.find("!001") != std::string::npos) {
                mgSetH32(f, kHdrEntryCount, 0);
                emptied = true;
            }
        }
        // Fails the test if no slot matched, before any percentage is asked.
        ASSERT_TRUE(emptied);
    }
    CacheBytes current = MakeCache(20, 0, 0);
    ASSERT_EQ(0, cache.FindEqual(current.bytes, 0));
    long percent = 55;
    // Key 1 answers -1 and resets percent from 55 to 0.
    EXPECT_EQ(-1, cache.GetPercent(&percent, 1));
    EXPECT_EQ(0, percent);
    // Reading 21 after 20 shows that the refused GetPercent left the position alone.
    ASSERT_EQ(0, cache.Next(current.bytes));
    EXPECT_EQ(21, current.Id()) << "the current record stayed";
    EXPECT_EQ(0, cache.GetPercent(&percent, 0)) << "another key still answers";
    // Record 20 of 40 is halfway, so key 0's answer lies within 300 of 5000.
    EXPECT_NEAR(5000, percent, 300);
}

// A seek to a percentage hands back a record the index names there: where another object
// deletes that record and adds another into its place between the seek's look at the index
// and its read of the record, the seek looks through the index again and hands back the record
// now first, never the one that took the place.
TEST(FileBindingFaults, ASeekToAPercentageHandsBackARecordItsIndexNamesThere)
{
    dbtest::FaultyIo io;
    BindingFolder folder;
    ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
    std::unique_ptr<mGroveFile> reader = folder.OpenCache("Cache.dat");
    std::unique_ptr<mGroveFile> writer = folder.OpenCache("Cache.dat");
    for (long id = 1; id <= 10; ++id) {
        CacheBytes page = MakeCache(id, id, id);
        ASSERT_EQ(0, writer->Add(page.bytes, 0)) << id;
    }
    CacheBytes first = MakeCache(1, 0, 0);
    ASSERT_EQ(0, writer->FindEqual(first.bytes, 0));
    // The place of record 1, which is first under key 0 before the seek.
    const long place = writer->GetPosition();
    long taken = 0;
    dbtest::FaultPlan plan;
    // After the seek's first look at the record's piece.
    plan.afterReadOf = [&](const std::string&, uint64_t position, uint32_t length) {
        return position == uint64_t(place) && length <= 18;
    };
    // Runs between the seek's read and its next step: the writer deletes record 1, adds record 99
    // and records where 99 landed.
    plan.afterRead = [&] {
        EXPECT_EQ(0, writer->Delete());
        CacheBytes taker = MakeCache(99, 99, 99);
        EXPECT_EQ(0, writer->Add(taker.bytes, 0));
        taken = writer->GetPosition();
    };
    io.Plan(plan);
    CacheBytes found;
    // SeekPercent(0) asks for the first record under key 0; with record 1 gone, id 2 is that
    // record, not the 99 that took its place.
    EXPECT_EQ(0, reader->SeekPercent(0, found.bytes, 0));
    // The empty plan stops the hooks before any further reads.
    io.Plan(dbtest::FaultPlan{});
    EXPECT_EQ(place, taken) << "the added record took the place";
    EXPECT_EQ(2, found.Id()) << "the record handed back";
}

TEST(FileBindingFaults, TwoObjectsOnOneSetNeverCloseOrReuseEachOthersFiles)
{
    // Both close orders run, each in a fresh folder.
    for (int workerFirst = 0; workerFirst < 2; ++workerFirst) {
        SCOPED_TRACE(workerFirst ? "the worker's object closes first" : "the history's object closes first");
        BindingFolder folder;
        ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
        ASSERT_EQ(0, folder.CreateCacheSet("Other.dat"));
        std::unique_ptr<mGroveFile> worker = folder.OpenCache("Cache.dat");
        std::unique_ptr<mGroveFile> history = folder.OpenCache("Cache.dat");
        ASSERT_EQ(1, worker->IsOpen());
        ASSERT_EQ(1, history->IsOpen());
        for (long id = 1; id <= 20; ++id) {
            CacheBytes page = MakeCache(id, id, id);
            // Odd ids go through worker and even ids through history, and each page is checked at
            // once through the other object.
            ASSERT_EQ(0, (id % 2 ? worker : history)->Add(page.bytes, 0)) << id;
            EXPECT_TRUE(HasPage(id % 2 ? *history : *worker, id)) << id;
        }
        // References to the unique_ptrs themselves, so resetting `first` destroys that object
        // while `second` stays open.
        std::unique_ptr<mGroveFile>& first = workerFirst ? worker : history;
        std::unique_ptr<mGroveFile>& second = workerFirst ? history : worker;
        first.reset();
        // A third set takes the numbers the closed object gave back.
        std::unique_ptr<mGroveFile> other = folder.OpenCache("Other.dat");
        ASSERT_EQ(1, other->IsOpen());
        CacheBytes foreign = MakeCache(500, 1, 1);
        ASSERT_EQ(0, other->Add(foreign.bytes, 0));

        ASSERT_EQ(1, second->IsOpen());
        for (long id = 21; id <= 30; ++id) {
            CacheBytes page = MakeCache(id, id, id);
            ASSERT_EQ(0, second->Add(page.bytes, 0)) << id;
        }
        // 30 records (20 shared plus 10 added after the close) and no page 500 show that `second`
        // still writes its own set; `other` holds its one record only.
        EXPECT_EQ(30, second->GetRecordCount());
        EXPECT_TRUE(HasPage(*second, 3));
        EXPECT_FALSE(HasPage(*second, 500));
        EXPECT_EQ(1, other->GetRecordCount());
        EXPECT_FALSE(HasPage(*other, 3));
        // Both objects are destroyed before the checks reopen the sets.
        second.reset();
        other.reset();
        ExpectConsistent(folder.File("Cache.dat"), 30);
        ExpectConsistent(folder.File("Other.dat"), 1);
    }
}

TEST(FileBindingFaults, AnObjectWhoseFilesWereClosedUnderItReachesNoOtherFile)
{
    BindingFolder folder;
    ASSERT_EQ(0, folder.CreateCacheSet("Cache.dat"));
    ASSERT_EQ(0, folder.CreateCacheSet("Other.dat"));
    std::unique_ptr<mGroveFile> cache = folder.OpenCache("Cache.dat");
    CacheBytes page = MakeCache(1, 1, 1);
    ASSERT_EQ(0, cache->Add(page.bytes, 0));
    {
        ScopedDatabaseLock lock;
        // Closes every file of the instance under the lock, underneath the still-existing `cache`.
        ASSERT_EQ(0, mgCloseAllFiles());
    }
    // The same numbers now carry another set.
    std::unique_ptr<mGroveFile> other = folder.OpenCache("Other.dat");
    ASSERT_EQ(1, other->IsOpen());
    // `cache` sees that its files are gone: Add, FindEqual and Close answer kMgFileNotOpen and the
    // count answers -1, so nothing reaches the other set through the reused numbers.
    EXPECT_EQ(0, cache->IsOpen());
    CacheBytes more = MakeCache(2, 2, 2);
    EXPECT_EQ(kMgFileNotOpen, cache->Add(more.bytes, 0));
    CacheBytes probe = MakeCache(1, 0, 0);
    EXPECT_EQ(kMgFileNotOpen, cache->FindEqual(probe.bytes, 0));
    EXPECT_EQ(-1, cache->GetRecordCount());
    EXPECT_EQ(kMgFileNotOpen, cache->Close());
    cache.reset();
    // After `cache` is destroyed, `other` is still open and its set still empty.
    EXPECT_EQ(0, other->GetRecordCount());
    EXPECT_EQ(1, other->IsOpen());
}
