// Records whose every version says what it is (its record's number, its writer, its number and
// its length, after the keys) and whose bytes are made from that alone, so that a read of parts
// of two versions, or of a version cut short, shows byte for byte. The keys are those of
// TwoIndexSet: the number over bytes 1-4 (unique), a text naming the record's group over bytes
// 5-20 (duplicates). Every record is at least 64 bytes, a variable-length one's fixed part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbtest {

constexpr size_t kVersionIdAt = 40;
constexpr size_t kVersionWriterAt = 44;
constexpr size_t kVersionSeqAt = 45;
constexpr size_t kVersionLengthAt = 49;
constexpr size_t kVersionFixedPart = 64;

// Version `seq` of record `id` by `writer`, `length` bytes (at least kVersionFixedPart), its
// group id / 10.
std::vector<uint8_t> VersionedRecord(uint32_t id, uint32_t writer, uint32_t seq, size_t length);

// Where the `length` bytes read first stray from one version as its writer wrote it (all of it
// where `whole`, the bytes past it as the buffer held them, `untouched`; else its first
// `length`): -1 where they are one version.
long FirstStrayByte(const uint8_t* bytes, size_t length, bool whole, uint8_t untouched);

} // namespace dbtest
