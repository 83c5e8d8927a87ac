// The kinds of read the engine's tests make of a shared set's records (read_kinds.h).
#include "read_kinds.h"

#include <algorithm>

#include "database/mgErrors.h"
#include "database/mgRecord.h"

namespace dbtest {

// Gives the name that tests put in their scoped traces. A value outside the listed kinds gets an
// empty name.
const char* ReadKindName(ReadKind r)
{
    switch (r) {
    case ReadKind::Keyed: return "keyed read";
    case ReadKind::IndexStep: return "step in key order";
    case ReadKind::IndexFirst: return "first record in key order";
    case ReadKind::AtPercent: return "read at a percentage of the key order";
    case ReadKind::PhysicalStep: return "step in physical order";
    case ReadKind::PhysicalFirst: return "first record in physical order";
    case ReadKind::AtPosition: return "read at its position";
    case ReadKind::Whole: return "whole read of the current record";
    case ReadKind::Length: return "length of the current record";
    }
    return "";
}

// The kinds that ReadOfKind makes on the index file (h.data + 1), not on the data file.
bool ThroughIndex(ReadKind r)
{
    return r == ReadKind::Keyed || r == ReadKind::IndexStep || r == ReadKind::IndexFirst || r == ReadKind::AtPercent;
}

bool InPhysicalOrder(ReadKind r)
{
    return r == ReadKind::PhysicalStep || r == ReadKind::PhysicalFirst;
}

bool OfTheCurrentRecord(ReadKind r)
{
    return r == ReadKind::AtPosition || r == ReadKind::Whole || r == ReadKind::Length;
}

// AtPercent counts as a read of the first record because ReadOfKind always reads at 0 %.
bool OfTheFirst(ReadKind r)
{
    return r == ReadKind::IndexFirst || r == ReadKind::AtPercent || r == ReadKind::PhysicalFirst;
}

std::vector<ReadKind> ReadKindsOf(GoneLayout layout)
{
    // A fixed or member layout gets 7 kinds and a variable one gets 9, with Whole and Length
    // placed right after AtPosition.
    std::vector<ReadKind> reads{ReadKind::AtPosition};
    if (layout == GoneLayout::Variable)
        reads.insert(reads.end(), {ReadKind::Whole, ReadKind::Length});
    reads.insert(reads.end(), {ReadKind::Keyed, ReadKind::IndexStep, ReadKind::IndexFirst, ReadKind::AtPercent,
                               ReadKind::PhysicalStep, ReadKind::PhysicalFirst});
    return reads;
}

int16_t ReadOfKind(GoneHandle& h, ReadKind r, uint32_t id, uint32_t place, GoneBytes& bytes, uint32_t* length)
{
    h.Use();
    // The handle's unique index is the file numbered one past its data file.
    const uint16_t index = uint16_t(h.data + 1);
    const uint16_t data = uint16_t(h.data);
    // Clearing first means a read that fills less of the buffer shows zeros after its bytes, not
    // bytes left by an earlier read.
    std::fill(bytes.begin(), bytes.end(), uint8_t(0));
    switch (r) {
    case ReadKind::Keyed: {
        // Only the probe's key bytes matter here: version 0 of record `id` gives its key A, built
        // with place 0.
        GoneBytes probe = GoneRecordOf(h.layout, id, 0);
        uint8_t key[kMgMaxKeyLength + 8] = {};
        mgBuildKey(int16_t(index), probe.data(), key, 0, uint32_t(probe.size()));
        return mgGetEqualRecord(index, key, bytes.data());
    }
    case ReadKind::IndexStep: return mgNextRecord(index, bytes.data());
    case ReadKind::IndexFirst: return mgFirstRecord(index, bytes.data());
    case ReadKind::AtPercent: return mgReadAtPercent(index, 0, bytes.data());
    case ReadKind::PhysicalStep: return mgNextRecord(data, bytes.data());
    case ReadKind::PhysicalFirst: return mgFirstRecord(data, bytes.data());
    case ReadKind::AtPosition: return mgReadRecordAt(data, place, bytes.data());
    case ReadKind::Whole:
        // A fixed-length record has no separate whole read, so it falls back to the read at its
        // place.
        return h.layout == GoneLayout::Variable ? mgReadVariableRecord(data, bytes.data(), int32_t(bytes.size()))
                                                : mgReadRecordAt(data, place, bytes.data());
    case ReadKind::Length: {
        uint32_t read = mgVariableRecordLength(data);
        if (length)
            *length = read;
        // A length of 0 means the length read failed, and the engine's error word gives the
        // answer.
        return read ? int16_t(0) : int16_t(mgCtx()->isam_code);
    }
    }
    return -1;
}

int16_t WalkPhysicallyUntil(GoneHandle& h, GoneBytes& record, const std::function<bool(const GoneBytes&)>& stop)
{
    h.Use();
    int16_t answer = mgFirstRecord(uint16_t(h.data), record.data());
    // The loop ends at the first answer that is not 0, such as the end of the file, and returns
    // that answer as it is.
    for (; answer == 0; answer = mgNextRecord(uint16_t(h.data), record.data()))
        if (stop(record))
            return 0;
    return answer;
}

std::vector<uint32_t> PhysicalOrder(GoneHandle& h)
{
    std::vector<uint32_t> ids;
    GoneBytes record(2061 + 64);
    (void)WalkPhysicallyUntil(h, record, [&](const GoneBytes& read) {
        ids.push_back(GoneIdOf(read));
        return false;
    });
    return ids;
}

} // namespace dbtest
