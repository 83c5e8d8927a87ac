// The kinds of read a program makes of a shared set's records, one table for the engine's tests
// of reads beside other programs' changes: a keyed read, a step and a first record in key order
// and in physical order, a read at a percentage of the key order, a read at a position, and the
// whole read and the length of the current record. Each is made by one function, so that every table reads as a program does.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "current_record_support.h"

namespace dbtest {

enum class ReadKind {
    Keyed,
    IndexStep,
    IndexFirst,
    AtPercent,
    PhysicalStep,
    PhysicalFirst,
    AtPosition,
    Whole,
    Length
};

const char* ReadKindName(ReadKind r);
bool ThroughIndex(ReadKind r);
bool InPhysicalOrder(ReadKind r);
// A read at the current record's position, its whole read or its length.
bool OfTheCurrentRecord(ReadKind r);
// A read of the first record of its order (the read at a percentage reads at 0 %).
bool OfTheFirst(ReadKind r);
// Every kind a layout has (the whole read and the length are a variable-length record's), the
// reads of the current record first: a table reading one record's kinds in turn makes them
// before a step moves the current record.
std::vector<ReadKind> ReadKindsOf(GoneLayout layout);

// The read of kind `r` by `h` into `bytes` (filled with 0 first): a keyed read of record `id` by
// key A, the steps from the current record, the read at 0 % of key A's order, the reads at
// `place`; a whole read of a fixed-length
// record is its read at `place`. The read's answer; a length read answers 0 with the length in
// *length (where given), else the error.
int16_t ReadOfKind(GoneHandle& h, ReadKind r, uint32_t id, uint32_t place, GoneBytes& bytes,
                   uint32_t* length = nullptr);

// The one walk of a data file in physical order: from its first record, each made current with
// its bytes in `record`, until `stop` accepts one: 0 there, else the walk's last answer (101 at
// the end of the file).
int16_t WalkPhysicallyUntil(GoneHandle& h, GoneBytes& record, const std::function<bool(const GoneBytes&)>& stop);
// The ids (GoneIdOf) of the data file's records in physical order, walked from its first.
std::vector<uint32_t> PhysicalOrder(GoneHandle& h);

} // namespace dbtest
