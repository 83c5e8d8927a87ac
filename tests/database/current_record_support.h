// What the tests of calls on the current record share: the sets they use (fixed-length
// records, the cache set's host members, variable-length records), each held on a handle of
// a named instance of this process, as two programs hold one set, and the check that a set
// holds what it should after a call met a record that went.
#pragma once

#include <algorithm>
#include <cstdint>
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
int GoneIndexCount(GoneLayout layout);

// A set held on one handle by a named instance of this process.
struct GoneHandle {
    std::string instance;
    GoneLayout layout = GoneLayout::Fixed;
    std::string path;
    CacheSet cache;
    int data = -1;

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
        data = mgOpenFileSetFromResource(-1, path.c_str(), shared ? kMgModeShared : 0);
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

// Stops the instances a test started, whatever it met.
struct GoneInstances {
    ~GoneInstances();
};

// What a set must hold after calls that met a record that went: every record of `expected`
// found by every key, none of `absent` by any, a walk meeting the expected records in key
// order, the checker finding the set (and a host) whole, and a further add (of record 7)
// taking its place as any add does.
void ExpectGoneSetHolds(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected,
                        const std::vector<GoneBytes>& absent);

} // namespace dbtest
