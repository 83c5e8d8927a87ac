// The sets of the tables of calls on a record whose place another record took: records that
// may key alike in every index of a set with a unique index, one allowing duplicates, both,
// or none, each record known by a number no key holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "current_record_support.h"

namespace dbtest {

enum class KeyKinds { Unique, Duplicates, None, Mixed };

const char* KeyKindsName(KeyKinds kinds);
int IndexCount(KeyKinds kinds);

// Records of 64 bytes (variable-length: 80, or longer; the fixed part 64): the unique key
// over bytes 1-4, the key with duplicates over bytes 5-20 (one text for every record), and
// the record's own number, which no key holds, at byte 40. Record `id` keys as record
// `keysOf`.
constexpr size_t kIdAt = 40;
GoneBytes SameKeysRecord(GoneLayout layout, uint32_t id, uint32_t keysOf, uint8_t version, size_t longer = 0);
uint32_t SameKeysId(const GoneBytes& record);

// The set in the folder: a plain set, or for the host layout a host whose data member and
// index members make the set, as the program's cache is made.
int16_t MakeSameKeysSet(const ScratchFolder& folder, GoneLayout layout, KeyKinds kinds);

// The records of the data file in physical order, by number; the first read that fails ends
// the walk (a walk that ends otherwise than with "no record" is kept in *end).
std::map<uint32_t, GoneBytes> RecordsOf(GoneHandle& h, int16_t file, int* end);
// Makes record `id` current by a walk of the data file.
int16_t ReadById(GoneHandle& h, uint32_t id);

// Record `id` of the layout with key `key` and text `text`, its bytes made from `version`,
// `longer` bytes past the layout's length.
GoneBytes SameKeysRecord(GoneLayout layout, uint32_t id, uint32_t key, const char* text, uint8_t version,
                         size_t longer = 0);
// Makes the set of the layout with mixed keys in the pair's folder and adds records 1 to 6
// (key the id, text "seven", `longerOf(id)` bytes longer), record 4 then deleted, the first
// handle left open: "" or what failed.
std::string FillSameKeysSet(GonePair& pair, GoneLayout layout, const std::function<size_t(uint32_t id)>& longerOf);

// A program of a build that takes no change lock, on handle `b`, that deletes record 3 and
// adds `taker` into its place while handle `a`'s rewrite waits for its first lock below the
// session bytes (its key's leaf); `a` is made current again after. Plan() gives the fault
// plan; the answers and the taker's place are kept here.
struct TakerIntoPlace {
    int16_t othersDelete = -1;
    int16_t othersAdd = -1;
    uint32_t takerPlace = 0;
    FaultPlan Plan(GoneHandle& a, GoneHandle& b, const GoneBytes& taker);
};

} // namespace dbtest
