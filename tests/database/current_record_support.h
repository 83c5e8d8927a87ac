// What the tests of calls on the current record share: the sets they use (fixed-length
// records, the cache set's host members, variable-length records), each held on a handle of
// a named instance of this process, as two programs hold one set, and the check that a set
// holds what it should after a call met a record that went.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

namespace dbtest {

using GoneBytes = std::vector<uint8_t>;

enum class GoneLayout { Fixed, Member, Variable };

const char* GoneLayoutName(GoneLayout layout);

// The record `id` of a layout, its payload marked with `version`; the keys come from the id
// (for the fixed and variable sets: key A the id, key B a text with duplicates; for the
// cache set: the id, the time and the order). A variable-length record is 80 bytes, its
// fixed part 64, and `longer` makes it that much longer.
GoneBytes GoneRecordOf(GoneLayout layout, uint32_t id, uint8_t version, size_t longer = 0);
uint32_t GoneIdOf(const GoneBytes& record);
// The bytes a keyed read returns: the whole record, or a variable-length record's fixed part.
size_t GoneReadLength(GoneLayout layout);
// Whether index `index` finds `expected` by its key, its first `compared` bytes as they are:
// in an index with duplicates, among the records of its key's value.
bool FoundThroughIndex(int16_t index, const GoneBytes& expected, size_t compared);
int GoneIndexCount(GoneLayout layout);

// A set held on one handle by a named instance of this process.
struct GoneHandle {
    std::string instance;
    GoneLayout layout = GoneLayout::Fixed;
    std::string path;
    CacheSet cache;
    int data = -1;
    uint16_t modeBits = 0; // open-mode bits beside shared (locked writes)

    int Open(bool shared)
    {
        if (mgSwitchInstance(instance.c_str()) != 0) {
            if (int16_t error = StartNamedInstance(instance.c_str()))
                return error;
        }
        if (layout == GoneLayout::Member) {
            int error = cache.Open(path, shared ? 3 : 2);
            data = cache.data;
            return error;
        }
        data = mgOpenFileSetFromResource(-1, path.c_str(), shared ? kMgModeShared | modeBits : 0);
        return data < 0 ? mgCtx()->isam_code : 0;
    }
    void Use() const
    {
        mgSwitchInstance(instance.c_str());
    }
    int Close()
    {
        Use();
        int error = 0;
        if (layout == GoneLayout::Member)
            error = cache.Close();
        else if (data >= 0)
            error = mgCloseFileSetByNumber(uint16_t(data));
        data = -1;
        return error;
    }
    int16_t Add(const GoneBytes& record)
    {
        Use();
        GoneBytes copy = record;
        return layout == GoneLayout::Variable ? mgAddVariableRecord(uint16_t(data), copy.data(), int32_t(copy.size()))
                                          : mgAddRecord(uint16_t(data), copy.data());
    }
    int16_t Rewrite(const GoneBytes& record)
    {
        Use();
        return layout == GoneLayout::Variable
                   ? mgRewriteVariableRecord(uint16_t(data), record.data(), int32_t(record.size()))
                   : mgRewriteRecord(uint16_t(data), record.data());
    }
    int16_t Delete()
    {
        Use();
        return layout == GoneLayout::Variable ? mgDeleteVariableRecord(uint16_t(data)) : mgDeleteRecord(uint16_t(data));
    }
    uint32_t Current() const
    {
        Use();
        return mgCurrentRecordPosition(uint16_t(data));
    }
    // Reads the record with `expected`'s keys through index k (1-based): true when the
    // record read is `expected`. An index with duplicates is read from the first record of
    // the key's value.
    bool FoundBy(int k, const GoneBytes& expected)
    {
        Use();
        int16_t index = int16_t(data + k);
        uint8_t key[kMgMaxKeyLength + 8];
        if (mgBuildKey(index, expected.data(), key, 0, uint32_t(expected.size())) == 0)
            return false;
        GoneBytes found(expected.size() + 64);
        bool duplicates = mgCtx()->files[index]->header[kHdrDuplicates] != 0;
        int16_t answer = duplicates ? mgGetGreaterOrEqualRecord(uint16_t(index), key, found.data())
                                    : mgGetEqualRecord(uint16_t(index), key, found.data());
        size_t length = GoneReadLength(layout);
        return answer == 0 && std::equal(expected.begin(), expected.begin() + long(length), found.begin());
    }
    // Reads record `id` through key A, making it current.
    int16_t Read(uint32_t id)
    {
        Use();
        GoneBytes probe = GoneRecordOf(layout, id, 0);
        uint8_t key[kMgMaxKeyLength + 8];
        if (mgBuildKey(int16_t(data + 1), probe.data(), key, 0, uint32_t(probe.size())) == 0)
            return kNoKeyBuilt;
        GoneBytes found(probe.size() + 64);
        return mgGetEqualRecord(uint16_t(data + 1), key, found.data());
    }
    // The ids in the order of key A, walked from the first record to the last.
    std::vector<uint32_t> Walk()
    {
        Use();
        std::vector<uint32_t> ids;
        GoneBytes record(2061 + 64);
        for (int16_t answer = mgFirstRecord(uint16_t(data + 1), record.data()); answer == 0;
             answer = mgNextRecord(uint16_t(data + 1), record.data()))
            ids.push_back(GoneIdOf(record));
        return ids;
    }
};


std::string GoneSetPath(const ScratchFolder& folder, GoneLayout layout);
int16_t MakeGoneSet(const ScratchFolder& folder, GoneLayout layout);
// Makes the set `define` gives for a data file's name: plain in the folder, or for the host
// layout as a host whose data member and index members make it, as the program's cache is made.
int16_t MakeSetOfLayout(const ScratchFolder& folder, GoneLayout layout,
                        const std::function<SetDefinition(const std::string& dataName)>& define);

// Stops the instances a test started, whatever it met.
struct GoneInstances {
    ~GoneInstances();
};

// The handles of the instances "first" and "second" on one new set of a layout in a scratch
// folder of its own, every file call going through the faulting layer (which passes each on
// until a test gives it a plan, and knows the set's files by name): where the tests of calls
// on the current record start.
struct GonePair {
    explicit GonePair(GoneLayout layout);
    ScratchFolder folder;
    GoneInstances instances;
    FaultyIo io;
    GoneHandle a;
    GoneHandle b;
    std::map<uint32_t, GoneBytes> added; // the records Fill added, by id

    // Starts the first instance and makes the layout's set, or the set `make` makes in the
    // folder: "", or the step that failed and its answer.
    std::string Make(const std::function<int16_t(const ScratchFolder&)>& make = nullptr);
    // Opens the first handle, shared or not, adds records 1 to 6 through it and, with
    // `twoHandles`, opens the second: "", or the step that failed and its answer.
    std::string Fill(bool shared, bool twoHandles);
};

// Which lock asks of a handle's instance a program of a build before the change locks would
// not make (FaultPlan::passLockWhere): its changes of a record interleave with others'.
std::function<bool(const std::string&, uint64_t)> TakesNoChangeLocks(const GoneHandle& h);

// The checker over a handle's set and, where its records are members, over their host:
// the first answer that is not 0 (0 when both find them whole) and the fault it names.
struct GoneCheck {
    int answer = -1;
    std::string text;
};
GoneCheck CheckGoneSet(GoneHandle& h);

// What a set holds after calls that met a record that went, against what it should hold:
// every record of `expected` found by every key, none of `absent` by any, a walk meeting the
// expected records in key order, the checker finding the set (and a host) whole, and a
// further add (of record 7) found as any add is.
struct GoneVerdict {
    long missing = 0;         // (record, key) pairs of `expected` not found
    long back = 0;            // (record, key) pairs of `absent` found
    bool walkInOrder = false; // the walk by key A met exactly the expected records
    int checker = -1;         // the checker over the set, and over a host (0 whole)
    int hostChecker = 0;
    std::string checkerText;
    int laterAdd = -1;        // the answer of the further add
    bool laterFound = false;
    std::string firstProblem;
    bool Sound() const
    {
        return missing == 0 && back == 0 && walkInOrder && checker == 0 && hostChecker == 0 && laterAdd == 0 &&
               laterFound;
    }
};
GoneVerdict JudgeGoneSet(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected,
                         const std::vector<GoneBytes>& absent);
// The tests' form of a verdict: each part of it expected sound.
void ExpectGoneVerdictSound(const GoneVerdict& v);
// The tests' form of JudgeGoneSet: each part of the verdict expected sound.
void ExpectGoneSetHolds(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected,
                        const std::vector<GoneBytes>& absent);

// The table of calls on a current record that went. Records 1 to 6; the first handle reads
// record 3, which then goes (deleted by the same handle or by a second one on the shared
// set, its place perhaps taken by record 99's add), and the first handle makes the call.
// How record 3 went: deleted; deleted and its place taken by an add; or deleted by another
// handle and its place swallowed by the piece before it, which then holds a copy of record 3's
// piece, header and bytes, where that piece began (a record may hold any bytes): record 2
// grown in place, or record 2 deleted, its piece joined to record 3's, and an add into both.
enum class Gone { Deleted, Replaced, Swallowed, JoinedAndTaken };

// The call made on the gone record, and what it answers.
struct GoneCall {
    const char* why;
    std::function<int16_t(GoneHandle&)> call;
    int16_t answer;
    bool variableOnly;
};

struct GoneRow {
    GoneLayout layout;
    bool shared;
    bool twoHandles;
    Gone gone;
    const GoneCall* call;
};

// Every layout, shared or not, on one handle or two (two only where the set is shared, as
// a set not opened shared takes no second handle), the record deleted or its place taken,
// and every call on it that the layout has.
std::vector<GoneRow> GoneRows();
std::string GoneRowName(const GoneRow& row);

struct GoneOutcome {
    std::string setupFailure; // a step before the call that did not answer as it should
    int16_t answer = -1;      // the call's answer
    int namedFile = -1;       // the file the answer names, and the one it should name
    int expectedFile = -1;
    GoneVerdict verdict;      // the set afterwards: every record but 3 as it was
    int closeAnswer = -1;     // the closes of the handles
};
GoneOutcome RunGoneRow(const GoneRow& row);

} // namespace dbtest
