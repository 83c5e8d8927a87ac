// The documented way back after a killed writer, as a program follows it.
#include "recovery_support.h"

#include <algorithm>
#include <cstring>

#include "database/mgCheck.h"
#include "database/mgErrors.h"

namespace dbtest {

namespace {

struct OldSet {
    CacheSet cache;
    int data = -1;
    int Open(GoneLayout layout, const std::string& path, uint16_t mode)
    {
        if (layout == GoneLayout::Member) {
            int error = cache.Open(path, mode);
            data = cache.data;
            return error;
        }
        data = mgOpenFileSetFromResource(-1, path.c_str(), mode);
        return data < 0 ? mgCtx()->isam_code : 0;
    }
    int Close(GoneLayout layout)
    {
        if (layout == GoneLayout::Member)
            return cache.Close();
        int error = data >= 0 ? mgCloseFileSetByNumber(uint16_t(data)) : 0;
        data = -1;
        return error;
    }
};

// The record a walk step made current, whole: a variable-length record's length asked and
// the record read again at it.
int16_t WholeRecord(const SetShape& shape, int data, GoneBytes* record)
{
    if (shape.layout != GoneLayout::Variable) {
        record->resize(shape.readLength);
        return 0;
    }
    uint32_t length = mgVariableRecordLength(uint16_t(data));
    if (length == 0)
        return int16_t(mgCtx()->isam_code);
    record->assign(length, 0);
    return mgReadVariableRecord(uint16_t(data), record->data(), int32_t(length));
}

} // namespace

SetShape GoneSetShape(GoneLayout layout)
{
    return SetShape{layout, GoneIndexCount(layout), GoneReadLength(layout), GoneIdOf,
                    [layout](const ScratchFolder& folder) { return MakeGoneSet(folder, layout); }};
}

Recovered BringBack(const SetShape& shape, const std::string& path)
{
    const GoneLayout layout = shape.layout;
    Recovered back;
    {
        OldSet refused;
        back.open = refused.Open(layout, path, kMgModeShared | kMgModePermanent);
        refused.Close(layout);
    }
    OldSet old;
    if (int error = old.Open(layout, path, kMgModeForceOpen | kMgModeReadOnly)) {
        back.failure = "the forced read-only open answered " + std::to_string(error);
        return back;
    }
    int walked = old.data;
    back.through = "the data file";
    for (int k = 1; k <= shape.indexes; ++k) {
        mgCheckReport report{};
        if (mgCheckIndex(old.data + k, &report) == 0) {
            walked = old.data + k;
            back.through = "index " + std::to_string(k);
            break;
        }
    }
    GoneBytes record(2061 + 64);
    int16_t answer = mgFirstRecord(uint16_t(walked), record.data());
    for (long steps = 0; answer == 0 && steps < 100000; ++steps) {
        GoneBytes whole = record;
        if ((answer = WholeRecord(shape, old.data, &whole)) != 0)
            break;
        if (!back.records.emplace(shape.idOf(whole), whole).second)
            ++back.repeated;
        answer = mgNextRecord(uint16_t(walked), record.data());
    }
    if (answer != kMgNoRecord)
        back.failure = "the walk through " + back.through + " ended with " + std::to_string(answer);
    if (int error = old.Close(layout))
        back.failure = "the forced read-only close answered " + std::to_string(error);
    if (!back.failure.empty())
        return back;

    ScratchFolder folder;
    GoneHandle fresh{"first", layout, GoneSetPath(folder, layout)};
    if (int error = shape.make(folder)) {
        back.failure = "the new set's creation answered " + std::to_string(error);
        return back;
    }
    if (int error = fresh.Open(false)) {
        back.failure = "the new set's open answered " + std::to_string(error);
        return back;
    }
    auto problem = [&back](const std::string& text) {
        if (back.copied++ == 0)
            back.copyText = text;
    };
    for (const auto& [id, r] : back.records)
        if (int16_t error = fresh.Add(r))
            problem("the add of " + std::to_string(id) + " answered " + std::to_string(error));
    for (const auto& [id, r] : back.records)
        for (int k = 1; k <= shape.indexes; ++k)
            if (!FoundThroughIndex(int16_t(fresh.data + k), r, shape.readLength))
                problem("record " + std::to_string(id) + " not found by index " + std::to_string(k));
    mgCheckReport report{};
    if (mgCheckFileSet(uint16_t(fresh.data), &report) != 0)
        problem(std::string("the checker: ") + report.first);
    if (int error = fresh.Close())
        problem("the new set's close answered " + std::to_string(error));
    return back;
}

} // namespace dbtest
