// A change of a shared set reads a file's header again before it changes it, since another
// program may have changed it meanwhile. When that read fails, the change must stop there
// and answer the read's error: going on would write the older image in memory over the
// other program's newer end, counts, delete chain and sessions word. Each row is a change
// that takes new space in a different way; the failing read walks over every header read
// of the change. And a handle whose image of the end is older than the file reads it again
// before it takes a piece past that end for damage.
#include <gtest/gtest.h>

#include <functional>

#include "cache_set_support.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgRecord.h"
#include "database/mgResource.h"
#include "database_test_support.h"

using namespace dbtest;

namespace rereads {

using Bytes = std::vector<uint8_t>;

// Lone: a fixed-length data file by itself, without resources (so without a stored definition).
enum class Kind { Fixed, Variable, Cache, Lone };

constexpr int kLoneNumber = 5;

constexpr uint32_t kFirstOwn = 800;  // the records the failing handle adds
constexpr uint32_t kOthers = 900;    // the record the other handle adds
constexpr size_t kLongest = 2061;
constexpr uint32_t kGrownLength = 260; // the other handle's record of 200 bytes, rewritten

Bytes RecordOf(Kind kind, uint32_t id, size_t length = 64)
{
    if (kind == Kind::Cache)
        return CacheRecord(id, id, id);
    return MakeRecord(id, "r" + std::to_string(id % 3), length, uint8_t(id));
}

int16_t Add(Kind kind, int data, uint32_t id, size_t length = 64)
{
    Bytes record = RecordOf(kind, id, length);
    if (kind == Kind::Variable)
        return mgAddVariableRecord(uint16_t(data), record.data(), int32_t(record.size()));
    return mgAddRecord(uint16_t(data), record.data());
}

// The record's id as read back through its first index; 0 when it cannot be read.
uint32_t ReadBack(Kind kind, int data, uint32_t id)
{
    Bytes found(kLongest, 0);
    if (FindByKey(data + 1, RecordOf(kind, id), found) != 0)
        return 0;
    return mgGet32(found.data() + 1);
}

int16_t Delete(Kind kind, int data, uint32_t id)
{
    Bytes found(kLongest, 0);
    if (int16_t answer = FindByKey(data + 1, RecordOf(kind, id), found))
        return answer;
    return kind == Kind::Variable ? mgDeleteVariableRecord(uint16_t(data)) : mgDeleteRecord(uint16_t(data));
}

// Which read, counted from 1 among the reads a survey recorded, first read the header at
// `position` of the file; 0 when none did.
long FirstReadOfHeader(const FaultyIo& io, const std::string& file, uint32_t position)
{
    long reads = 0;
    for (const IoEvent& event : io.Events()) {
        if (event.kind != 'r')
            continue;
        ++reads;
        if (event.file == file && event.position == position && event.length == kMgHeaderSize)
            return reads;
    }
    return 0;
}

// Few buffers and no data buffers, so that every change reads its headers from the file.
void StartWriter(const char* name)
{
    ASSERT_EQ(0, StartNamedInstance(name, 4, 0));
}

// A set of the row's kind, opened by one handle of the current instance.
struct Handle {
    Kind kind;
    std::string path;
    int data = -1;
    CacheSet cache;

    int16_t Open()
    {
        if (kind == Kind::Lone) {
            data = kLoneNumber;
            return int16_t(mgOpenFile(kLoneNumber, path.c_str(), kMgModeShared));
        }
        if (kind == Kind::Cache) {
            int16_t answer = int16_t(cache.Open(path, kMgModeShared | kMgModePermanent));
            data = cache.data;
            return answer;
        }
        data = mgOpenFileSetFromResource(-1, path.c_str(), kMgModeShared);
        return data < 0 ? int16_t(mgCtx()->isam_code) : 0;
    }
    int Close()
    {
        if (kind == Kind::Lone)
            return mgCloseFile(kLoneNumber, 0);
        return kind == Kind::Cache ? cache.Close() : mgCloseFileSetByNumber(uint16_t(data));
    }
};

struct Scene {
    const char* what;
    Kind kind;
    uint32_t records;                             // in the set before the handles open it
    std::function<int16_t(Kind, int)> before;     // the failing handle's own earlier change
    std::function<int16_t(Kind, int)> change;     // the change whose header read fails
    // Whether the change took the space the row is about: the set's files (data file
    // first) before the change and after the run.
    std::function<bool(const std::vector<Bytes>&, const std::vector<Bytes>&)> reached;
    uint16_t dataExtension = 0; // bytes the data file grows by at once (0: what it needs)
};

uint32_t LogicalEnd(const Bytes& file)
{
    return file.size() >= kMgHeaderSize ? mgGet32(file.data() + kHdrLogicalEnd) : 0;
}

// The files of one run of a scene: made once, laid down again before every run.
struct SceneFiles {
    std::vector<std::string> names;
    std::vector<Bytes> bytes;
    std::vector<Bytes> Now() const
    {
        std::vector<Bytes> now;
        for (const std::string& name : names)
            now.push_back(ReadWholeFile(name));
        return now;
    }
    void Restore() const
    {
        for (size_t i = 0; i < names.size(); ++i)
            WriteWholeFile(names[i], bytes[i]);
    }
};

void MakeSet(const Scene& scene, const std::string& path)
{
    StartWriter("maker");
    if (scene.kind == Kind::Cache) {
        ASSERT_EQ(0, CreateCacheSet(path));
        Handle maker{scene.kind, path};
        ASSERT_EQ(0, maker.Open());
        for (uint32_t id = 1; id <= scene.records; ++id)
            ASSERT_EQ(0, Add(scene.kind, maker.data, id));
        ASSERT_EQ(0, maker.Close());
    } else if (scene.kind == Kind::Lone) {
        ASSERT_EQ(0, mgCreateDataFile(kLoneNumber, path.c_str(), 64, 0, kMgModeNoAnchor));
        for (uint32_t id = 1; id <= scene.records; ++id)
            ASSERT_EQ(0, Add(scene.kind, kLoneNumber, id));
        ASSERT_EQ(0, mgCloseFile(kLoneNumber, 0));
    } else {
        std::string name = path.substr(0, path.size() - 4);
        SetDefinition set = TwoIndexSet(name, 64, scene.kind == Kind::Variable ? kMgModeVariable : 0);
        set.def.dataExtension = scene.dataExtension;
        ASSERT_EQ(0, mgCreateFileSet(set.Build()));
        for (uint32_t id = 1; id <= scene.records; ++id)
            ASSERT_EQ(0, Add(scene.kind, int(set.def.setFileNumber), id));
        ASSERT_EQ(0, mgCloseFileSet(&set.def));
    }
    StopNamedInstance("maker");
}

// What one run did: the change's answer, the read that failed, the set's files before the
// change and after the run.
struct SceneRun {
    int16_t answer = -1;
    FailedRead failed;
    std::vector<Bytes> before;
    std::vector<Bytes> after;
    std::vector<long> headerReads; // a run without a failing read: the change's header reads
};

// Lays the set down, opens it on two handles ("first" and "second"), lets first make its
// own change, second add a record (first's header images are older than the disk from
// then on), then first makes the change with the planned read failing. Both handles must
// still read every record they were told was stored; the set opens whole afterwards, or is
// refused (14) as a set whose change failed.
void RunScene(const Scene& scene, const SceneFiles& files, const std::string& path, long failing, SceneRun* run)
{
    files.Restore();
    FaultyIo io;
    Handle first{scene.kind, path};
    Handle second{scene.kind, path};
    ASSERT_NO_FATAL_FAILURE(StartWriter("first"));
    ASSERT_EQ(0, first.Open());
    ASSERT_EQ(0, scene.before(scene.kind, first.data));
    ASSERT_NO_FATAL_FAILURE(StartWriter("second"));
    ASSERT_EQ(0, second.Open());
    ASSERT_EQ(0, Add(scene.kind, second.data, kOthers, scene.kind == Kind::Variable ? 200 : 64));
    ASSERT_EQ(0, mgSwitchInstance("first"));
    run->before = files.Now();
    FaultPlan plan;
    plan.failReadAt = failing;
    plan.trackReads = failing == 0;
    plan.record = true;
    io.Plan(plan);
    ASSERT_NO_THROW(run->answer = scene.change(scene.kind, first.data));
    run->failed = io.Failed();
    for (size_t i = 0; i < io.Seen().reads.size(); ++i)
        if (io.Seen().reads[i].length == kMgHeaderSize)
            run->headerReads.push_back(long(i) + 1);

    // After the failed read, the header is written again only once it has been read again:
    // never the image from before (the one byte of a failed change's mark aside).
    if (failing) {
        bool readAgain = false;
        const std::vector<IoEvent>& events = io.Events();
        for (size_t i = run->failed.next; i < events.size(); ++i) {
            const IoEvent& e = events[i];
            if (e.file != run->failed.file || e.position + e.length <= run->failed.position ||
                e.position >= run->failed.position + run->failed.length)
                continue;
            if (e.kind == 'r' && e.position == run->failed.position && e.length == run->failed.length)
                readAgain = true;
            if (e.kind == 'w' && e.length > 1) {
                EXPECT_TRUE(readAgain) << "the header at " << e.position << " was written without being read again";
            }
        }
    }
    io.Plan(FaultPlan{});
    // Record 5 is the one the rows delete; none of these.
    for (uint32_t id = 1; id <= scene.records; id += 7)
        EXPECT_EQ(id, ReadBack(scene.kind, first.data, id));
    EXPECT_EQ(kOthers, ReadBack(scene.kind, first.data, kOthers));
    ASSERT_EQ(0, mgSwitchInstance("second"));
    EXPECT_EQ(kOthers, ReadBack(scene.kind, second.data, kOthers));
    EXPECT_EQ(kFirstOwn, ReadBack(scene.kind, second.data, kFirstOwn)) << "first's earlier change";
    second.Close();
    StopNamedInstance("second");
    ASSERT_EQ(0, mgSwitchInstance("first"));
    first.Close();
    StopNamedInstance("first");
    run->after = files.Now();

    Engine engine(16, 16, 4, 0);
    Handle again{scene.kind, path};
    int16_t opened = 0;
    if (scene.kind == Kind::Cache) {
        opened = int16_t(again.cache.Open(path, kMgModePermanent));
        again.data = again.cache.data;
    } else {
        again.data = mgOpenFileSetFromResource(-1, path.c_str(), 0);
        opened = again.data < 0 ? int16_t(mgCtx()->isam_code) : 0;
    }
    if (opened == kMgNotClosedCleanly) {
        again.cache.Close();
        return;
    }
    ASSERT_EQ(0, opened);
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(again.data), &report)) << report.first;
    EXPECT_EQ(kOthers, ReadBack(scene.kind, again.data, kOthers));
    EXPECT_EQ(kFirstOwn, ReadBack(scene.kind, again.data, kFirstOwn));
    EXPECT_EQ(0, again.Close());
}

// Closes the two handles of a row, the one of instance "first" (current) before the other,
// and stops both instances.
void CloseFirstThenSecond(Handle& first, Handle& second)
{
    EXPECT_EQ(0, first.Close());
    StopNamedInstance("first");
    ASSERT_EQ(0, mgSwitchInstance("second"));
    EXPECT_EQ(0, second.Close());
    StopNamedInstance("second");
}

// The set, opened again from its stored definition once everyone has closed it, passes the
// consistency check.
void ExpectSoundWhenOpenedAgain(const std::string& path)
{
    Engine engine(16, 16, 4, 0);
    int data = mgOpenFileSetFromResource(-1, path.c_str(), 0);
    ASSERT_GE(data, 0) << mgCtx()->isam_code;
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(data), &report)) << report.first;
    EXPECT_EQ(0, mgCloseFileSetByNumber(uint16_t(data)));
}

int16_t AddOwn(Kind kind, int data)
{
    return Add(kind, data, kFirstOwn);
}

bool DataGrew(const std::vector<Bytes>& before, const std::vector<Bytes>& after)
{
    return LogicalEnd(after[0]) > LogicalEnd(before[0]);
}

} // namespace rereads

using namespace rereads;

TEST(HeaderRereadFaults, AChangeWhoseHeaderReadFailsWritesNoOlderHeader)
{
    const Scene scenes[] = {
        {"an add splits the only leaf of a plain index file", Kind::Fixed, 21, AddOwn,
         [](Kind kind, int data) { return Add(kind, data, kFirstOwn + 1); },
         [](const std::vector<Bytes>& before, const std::vector<Bytes>& after) {
             return LogicalEnd(after[1]) > LogicalEnd(before[1]);
         }},
        {"an add to the cache set's data member takes a new piece of the host", Kind::Cache, 3, AddOwn,
         [](Kind kind, int data) { return Add(kind, data, kFirstOwn + 1); }, DataGrew},
        {"a delete gives a variable-length set's free-space index its first node", Kind::Variable, 12, AddOwn,
         [](Kind kind, int data) { return Delete(kind, data, 5); }, DataGrew},
        {"an add to a variable-length set takes the piece a delete freed", Kind::Variable, 12,
         [](Kind kind, int data) {
             int16_t answer = AddOwn(kind, data);
             return answer ? answer : Delete(kind, data, 5);
         },
         [](Kind kind, int data) { return Add(kind, data, kFirstOwn + 1); },
         [](const std::vector<Bytes>& before, const std::vector<Bytes>& after) {
             return LogicalEnd(after[0]) == LogicalEnd(before[0]);
         }},
        // The data file grows 4 KB at a time, so that the last piece has room to grow into.
        {"a rewrite grows the last piece of a variable-length set in place", Kind::Variable, 12, AddOwn,
         [](Kind kind, int data) {
             Bytes found(kLongest, 0);
             if (int16_t answer = FindByKey(data + 1, RecordOf(kind, kOthers), found))
                 return answer;
             Bytes longer = RecordOf(kind, kOthers, kGrownLength);
             return mgRewriteVariableRecord(uint16_t(data), longer.data(), int32_t(longer.size()));
         },
         [](const std::vector<Bytes>& before, const std::vector<Bytes>& after) {
             // In place the end moves by the growth alone; a new piece would add all of it.
             uint32_t moved = LogicalEnd(after[0]) - LogicalEnd(before[0]);
             return moved > 0 && moved < kGrownLength;
         },
         4096},
        {"a resource added to a fixed-length data file extends it", Kind::Fixed, 40, AddOwn,
         [](Kind, int data) {
             Bytes resource(40, 0x5A);
             mgPut32(resource.data(), 0x52455245);
             mgPut32(resource.data() + 4, 1);
             return int16_t(mgAddResource(data, resource.data(), uint32_t(resource.size())));
         },
         DataGrew},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        ScratchFolder folder;
        std::string path = folder.File(scene.kind == Kind::Cache ? "Cache.dat" : "reread.dat");
        SceneFiles files;
        files.names = {path};
        if (scene.kind != Kind::Cache)
            files.names.push_back(folder.File("reread.idx"));
        {
            FaultyIo io;
            ASSERT_NO_FATAL_FAILURE(MakeSet(scene, path));
        }
        files.bytes = files.Now();
        SceneRun dry;
        ASSERT_NO_FATAL_FAILURE(RunScene(scene, files, path, 0, &dry));
        ASSERT_EQ(0, dry.answer);
        ASSERT_TRUE(scene.reached(dry.before, dry.after)) << "the change took no space the row is about";
        ASSERT_FALSE(dry.headerReads.empty());
        for (long n : dry.headerReads) {
            SCOPED_TRACE("read " + std::to_string(n) + " fails");
            SceneRun run;
            ASSERT_NO_FATAL_FAILURE(RunScene(scene, files, path, n, &run));
            EXPECT_NE(0, run.answer) << "the failed read went unanswered";
            EXPECT_FALSE(run.failed.file.empty());
        }
    }
}

// A piece at the end grown in place by one handle lies past the end another handle last
// read: that handle reads the end again rather than take the piece for damage, whether it
// reads the record, rewrites it or deletes it.
TEST(HeaderRereadFaults, APieceGrownPastTheEndAnotherHandleLastReadIsNoDamageToIt)
{
    struct Row {
        const char* what;
        std::function<int16_t(int)> act; // by the handle whose end is older
        uint32_t foundAfter;             // what a look-up of the grown record reads then
    };
    const Row rows[] = {
        {"read", [](int data) { return int16_t(ReadBack(Kind::Variable, data, kOthers) == kOthers ? 0 : 1); },
         kOthers},
        {"rewritten within the grown piece",
         [](int data) {
             Bytes found(kLongest, 0);
             if (int16_t answer = FindByKey(data + 1, RecordOf(Kind::Variable, kOthers), found))
                 return answer;
             Bytes record = RecordOf(Kind::Variable, kOthers, kGrownLength - 10);
             return mgRewriteVariableRecord(uint16_t(data), record.data(), int32_t(record.size()));
         },
         kOthers},
        {"deleted", [](int data) { return Delete(Kind::Variable, data, kOthers); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        std::string path = folder.File("reread.dat");
        FaultyIo io;
        Scene scene{"", Kind::Variable, 12, nullptr, nullptr, nullptr, 4096};
        ASSERT_NO_FATAL_FAILURE(MakeSet(scene, path));
        Handle first{Kind::Variable, path};
        Handle second{Kind::Variable, path};
        ASSERT_NO_FATAL_FAILURE(StartWriter("first"));
        ASSERT_EQ(0, first.Open());
        ASSERT_NO_FATAL_FAILURE(StartWriter("second"));
        ASSERT_EQ(0, second.Open());
        ASSERT_EQ(0, Add(Kind::Variable, second.data, kOthers, 200));

        ASSERT_EQ(0, mgSwitchInstance("first"));
        uint32_t end = LogicalEnd(ReadWholeFile(path));
        Bytes found(kLongest, 0);
        ASSERT_EQ(0, FindByKey(first.data + 1, RecordOf(Kind::Variable, kOthers), found));
        Bytes grown = RecordOf(Kind::Variable, kOthers, kGrownLength);
        ASSERT_EQ(0, mgRewriteVariableRecord(uint16_t(first.data), grown.data(), int32_t(grown.size())));
        uint32_t moved = LogicalEnd(ReadWholeFile(path)) - end;
        ASSERT_TRUE(moved > 0 && moved < kGrownLength) << "the piece did not grow in place: the end moved " << moved;

        ASSERT_EQ(0, mgSwitchInstance("second"));
        EXPECT_EQ(0, row.act(second.data));
        EXPECT_EQ(row.foundAfter, ReadBack(Kind::Variable, second.data, kOthers));
        EXPECT_EQ(0, second.Close());
        StopNamedInstance("second");
        ASSERT_EQ(0, mgSwitchInstance("first"));
        EXPECT_EQ(0, first.Close());
        StopNamedInstance("first");

        ExpectSoundWhenOpenedAgain(path);
    }
}

// A read that meets what another handle added past the end (or past the member's last
// piece) this handle last read reads that header again under its lock. When that read
// fails, it answers the read's error: not "not found", a position past the end (30), a
// damaged index (527, logged) nor the end or the piece it read before.
TEST(HeaderRereadFaults, AWalkOrLookUpWhoseReadOfTheEndFailsAnswersTheReadsError)
{
    struct Row {
        const char* what;
        Kind kind;
        uint32_t records;
        std::function<int16_t(int)> before; // by the handle whose read fails, before the add
        std::function<int16_t(int, Bytes&)> read;
        bool hostHeader; // the header read again: the host's, else the read file's own
    };
    auto nothing = [](int) { return int16_t(0); };
    const Row rows[] = {
        {"a look-up by key meets a record past the end", Kind::Fixed, 12, nothing,
         [](int data, Bytes& found) { return FindByKey(data + 1, RecordOf(Kind::Fixed, kOthers), found); }, false},
        {"a look-up meets an index node the other handle added to the host", Kind::Cache, 0, nothing,
         [](int data, Bytes& found) { return FindByKey(data + 1, RecordOf(Kind::Cache, kOthers), found); }, true},
        {"the next record in physical order lies past the end", Kind::Fixed, 12,
         [](int data) {
             Bytes found(kLongest, 0);
             return FindByKey(data + 1, RecordOf(Kind::Fixed, 12), found);
         },
         [](int data, Bytes& found) { return mgNextRecord(uint16_t(data), found.data()); }, false},
        {"the last record of a data file alone, empty when last read", Kind::Lone, 0, nothing,
         [](int data, Bytes& found) { return mgLastRecord(uint16_t(data), found.data()); }, false},
        {"the first record of a member: its last chained piece", Kind::Cache, 0, nothing,
         [](int data, Bytes& found) { return mgFirstRecord(uint16_t(data), found.data()); }, false},
        {"a read by position of a record past the end of a data file alone", Kind::Lone, 0, nothing,
         [](int data, Bytes& found) {
             uint32_t first = mgFirstRecordPosition(mgCheckFile(data));
             return mgReadRecordAt(uint16_t(data), first, found.data());
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        std::string path = folder.File(row.kind == Kind::Cache ? "Cache.dat" : "reread.dat");
        SceneFiles files;
        files.names = {path};
        if (row.kind == Kind::Fixed)
            files.names.push_back(folder.File("reread.idx"));
        Scene scene{"", row.kind, row.records, nullptr, nullptr, nullptr};
        {
            FaultyIo io;
            ASSERT_NO_FATAL_FAILURE(MakeSet(scene, path));
        }
        files.bytes = files.Now();
        long endRead = 0;
        for (bool survey : {true, false}) {
            SCOPED_TRACE(survey ? "survey" : "the read of the header fails");
            files.Restore();
            FaultyIo io;
            Handle first{row.kind, path};
            Handle second{row.kind, path};
            ASSERT_NO_FATAL_FAILURE(StartWriter("first"));
            ASSERT_EQ(0, first.Open());
            ASSERT_EQ(0, row.before(first.data));
            ASSERT_NO_FATAL_FAILURE(StartWriter("second"));
            ASSERT_EQ(0, second.Open());
            ASSERT_EQ(0, Add(row.kind, second.data, kOthers));
            ASSERT_EQ(0, mgSwitchInstance("first"));
            uint32_t header = row.hostHeader ? 0 : mgHeaderPosition(mgCheckFile(first.data));
            FaultPlan plan;
            plan.record = survey;
            plan.failReadAt = survey ? 0 : endRead;
            io.Plan(plan);
            Bytes found(kLongest, 0);
            int16_t answer = row.read(first.data, found);
            if (survey) {
                ASSERT_EQ(0, answer);
                ASSERT_EQ(kOthers, mgGet32(found.data() + 1));
                // The first read of that header: the one that finds what the other handle added.
                endRead = FirstReadOfHeader(io, path, header);
                ASSERT_NE(0, endRead) << "the read did not read the header again";
            } else {
                EXPECT_EQ(path, io.Failed().file);
                EXPECT_EQ(header, io.Failed().position);
                EXPECT_EQ(kMgShortRead, answer) << "the failed read answered as " << ErrorText(answer);
                EXPECT_EQ(std::string::npos, folder.ReadLog().find("Node position")) << folder.ReadLog();
                EXPECT_EQ(std::string::npos, folder.ReadLog().find("Index entry")) << folder.ReadLog();
                // Nothing was left wrong: read again, the record is there.
                io.Plan(FaultPlan{});
                found.assign(kLongest, 0);
                EXPECT_EQ(0, row.read(first.data, found));
                EXPECT_EQ(kOthers, mgGet32(found.data() + 1));
            }
            io.Plan(FaultPlan{});
            ASSERT_NO_FATAL_FAILURE(CloseFirstThenSecond(first, second));
        }
    }
}

// The same grown piece, met by the handle whose end is older when its read of the end
// fails: it answers the read's error and logs no damage, and the call tried again does
// what it was asked.
TEST(HeaderRereadFaults, APieceGrownPastTheEndWhoseReadOfTheEndFailsAnswersTheReadsError)
{
    struct Row {
        const char* what;
        std::function<int16_t(int)> act; // on the record found before the piece grew
        uint32_t foundAfter;             // what a look-up of the grown record reads then
    };
    const Row rows[] = {
        {"read",
         [](int data) {
             Bytes found(kLongest, 0);
             return FindByKey(data + 1, RecordOf(Kind::Variable, kOthers), found);
         },
         kOthers},
        {"rewritten within the grown piece",
         [](int data) {
             Bytes record = RecordOf(Kind::Variable, kOthers, kGrownLength - 10);
             return mgRewriteVariableRecord(uint16_t(data), record.data(), int32_t(record.size()));
         },
         kOthers},
        {"deleted", [](int data) { return mgDeleteVariableRecord(uint16_t(data)); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        std::string path = folder.File("reread.dat");
        SceneFiles files;
        files.names = {path, folder.File("reread.idx")};
        Scene scene{"", Kind::Variable, 12, nullptr, nullptr, nullptr, 4096};
        {
            FaultyIo io;
            ASSERT_NO_FATAL_FAILURE(MakeSet(scene, path));
        }
        files.bytes = files.Now();
        long endRead = 0;
        for (bool survey : {true, false}) {
            SCOPED_TRACE(survey ? "survey" : "the read of the end fails");
            files.Restore();
            FaultyIo io;
            Handle first{Kind::Variable, path};
            Handle second{Kind::Variable, path};
            ASSERT_NO_FATAL_FAILURE(StartWriter("first"));
            ASSERT_EQ(0, first.Open());
            ASSERT_NO_FATAL_FAILURE(StartWriter("second"));
            ASSERT_EQ(0, second.Open());
            ASSERT_EQ(0, Add(Kind::Variable, second.data, kOthers, 200));
            // First, which has changed nothing, finds the record; second grows it after.
            ASSERT_EQ(0, mgSwitchInstance("first"));
            Bytes found(kLongest, 0);
            ASSERT_EQ(0, FindByKey(first.data + 1, RecordOf(Kind::Variable, kOthers), found));

            ASSERT_EQ(0, mgSwitchInstance("second"));
            uint32_t end = LogicalEnd(ReadWholeFile(path));
            ASSERT_EQ(0, FindByKey(second.data + 1, RecordOf(Kind::Variable, kOthers), found));
            Bytes grown = RecordOf(Kind::Variable, kOthers, kGrownLength);
            ASSERT_EQ(0, mgRewriteVariableRecord(uint16_t(second.data), grown.data(), int32_t(grown.size())));
            uint32_t moved = LogicalEnd(ReadWholeFile(path)) - end;
            ASSERT_TRUE(moved > 0 && moved < kGrownLength) << "the piece did not grow in place: the end moved " << moved;

            ASSERT_EQ(0, mgSwitchInstance("first"));
            uint32_t header = mgHeaderPosition(mgCheckFile(first.data));
            FaultPlan plan;
            plan.record = survey;
            plan.failReadAt = survey ? 0 : endRead;
            io.Plan(plan);
            int16_t answer = row.act(first.data);
            if (survey) {
                ASSERT_EQ(0, answer);
                // The first read of the data file's header: the one that finds the end moved.
                endRead = FirstReadOfHeader(io, path, header);
                ASSERT_NE(0, endRead) << "the handle did not read the end again";
            } else {
                EXPECT_EQ(path, io.Failed().file);
                EXPECT_EQ(header, io.Failed().position);
                EXPECT_EQ(kMgShortRead, answer) << "the failed read answered as " << ErrorText(answer);
                EXPECT_EQ("", folder.ReadLog());
                io.Plan(FaultPlan{});
                EXPECT_EQ(0, row.act(first.data));
            }
            io.Plan(FaultPlan{});
            EXPECT_EQ(row.foundAfter, ReadBack(Kind::Variable, first.data, kOthers));
            ASSERT_NO_FATAL_FAILURE(CloseFirstThenSecond(first, second));

            ExpectSoundWhenOpenedAgain(path);
        }
    }
}

// A member's fixed-length record another handle added past the end this handle last read,
// then freed: the next add reads the member's header again and finds the record at the
// head of its deleted-record chain, but the end it lies inside is the host's, older. When
// the read of that end fails, the add answers the read's error, logs no broken chain, and
// the add tried again takes the record.
TEST(HeaderRereadFaults, AFreedRecordPastTheEndWhoseReadOfTheEndFailsAnswersTheReadsError)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    SceneFiles files;
    files.names = {path};
    Scene scene{"", Kind::Cache, 0, nullptr, nullptr, nullptr};
    {
        FaultyIo io;
        ASSERT_NO_FATAL_FAILURE(MakeSet(scene, path));
    }
    files.bytes = files.Now();
    long endRead = 0;
    for (bool survey : {true, false}) {
        SCOPED_TRACE(survey ? "survey" : "the read of the end fails");
        files.Restore();
        FaultyIo io;
        Handle first{Kind::Cache, path};
        Handle second{Kind::Cache, path};
        ASSERT_NO_FATAL_FAILURE(StartWriter("first"));
        ASSERT_EQ(0, first.Open());
        ASSERT_NO_FATAL_FAILURE(StartWriter("second"));
        ASSERT_EQ(0, second.Open());
        ASSERT_EQ(0, Add(Kind::Cache, second.data, kOthers));
        ASSERT_EQ(0, Delete(Kind::Cache, second.data, kOthers));

        ASSERT_EQ(0, mgSwitchInstance("first"));
        uint32_t head = mgH32(mgCheckFile(first.data), kHdrDeleteHead);
        ASSERT_EQ(0u, head) << "the handle already knows the freed record";
        FaultPlan plan;
        plan.record = survey;
        plan.failReadAt = survey ? 0 : endRead;
        io.Plan(plan);
        int16_t answer = Add(Kind::Cache, first.data, kFirstOwn);
        if (survey) {
            ASSERT_EQ(0, answer);
            // The first read of the host's header: the one that finds the end moved.
            endRead = FirstReadOfHeader(io, path, 0);
            ASSERT_NE(0, endRead) << "the handle did not read the end again";
        } else {
            EXPECT_EQ(path, io.Failed().file);
            EXPECT_EQ(0u, io.Failed().position);
            EXPECT_EQ(kMgShortRead, answer) << "the failed read answered as " << ErrorText(answer);
            EXPECT_EQ("", folder.ReadLog());
            io.Plan(FaultPlan{});
            EXPECT_EQ(0, Add(Kind::Cache, first.data, kFirstOwn));
        }
        io.Plan(FaultPlan{});
        EXPECT_EQ(kFirstOwn, ReadBack(Kind::Cache, first.data, kFirstOwn));
        EXPECT_EQ(0u, mgH32(mgCheckFile(first.data), kHdrDeleteHead)) << "the freed record was not taken";
        mgCheckReport report{};
        EXPECT_EQ(0, mgCheckFileSet(uint16_t(first.data), &report)) << report.first;
        EXPECT_EQ(1u, report.records);
        ASSERT_NO_FATAL_FAILURE(CloseFirstThenSecond(first, second));
    }
}
