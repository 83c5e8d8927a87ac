// Records whose every version says what it is.
#include "versioned_records.h"

#include <algorithm>
#include <string>

#include "database/mgBytes.h"

namespace dbtest {

namespace {

// The pattern starts at byte 53, just past the 4-byte length word at 49 to 52.
constexpr size_t kPatternAt = 53;

uint8_t PatternByte(uint32_t id, uint32_t writer, uint32_t seq, size_t i)
{
    // Each byte mixes the record's number, writer, version and position. For example, id 1, writer
    // 0, seq 0 at byte 53 gives 57 + 689 + 1 = 747, stored as 235. A byte taken from another
    // version or another place seldom matches.
    return uint8_t(seq * 31u + writer * 7u + id * 57u + i * 13u + 1u);
}

} // namespace

std::vector<uint8_t> VersionedRecord(uint32_t id, uint32_t writer, uint32_t seq, size_t length)
{
    // Byte 0 stays zero, and FirstStrayByte checks it.
    std::vector<uint8_t> record(std::max(length, kVersionFixedPart), 0);
    // The first key: the number, low byte first, over bytes 1 to 4.
    for (int i = 0; i < 4; ++i)
        record[1 + size_t(i)] = uint8_t(id >> (8 * i));
    // The group key, padded with spaces to 16 bytes. Record 57 gives "group5".
    const std::string text = "group" + std::to_string(id / 10);
    for (size_t i = 0; i < 16; ++i)
        record[5 + i] = i < text.size() ? uint8_t(text[i]) : ' ';
    mgPut32(record.data() + kVersionIdAt, id);
    record[kVersionWriterAt] = uint8_t(writer);
    mgPut32(record.data() + kVersionSeqAt, seq);
    // The length word tells a reader where this version ends.
    mgPut32(record.data() + kVersionLengthAt, uint32_t(record.size()));
    for (size_t i = kPatternAt; i < record.size(); ++i)
        record[i] = PatternByte(id, writer, seq, i);
    return record;
}

long FirstStrayByte(const uint8_t* bytes, size_t length, bool whole, uint8_t untouched)
{
    uint32_t id = mgGet32(bytes + kVersionIdAt);
    // A zero byte 0 and a matching number at bytes 1 to 4 tie the keys to the number word at 40. A
    // mismatch reports byte 0.
    if (bytes[0] != 0 || mgGet32(bytes + 1) != id)
        return 0;
    uint32_t writer = bytes[kVersionWriterAt];
    uint32_t seq = mgGet32(bytes + kVersionSeqAt);
    size_t written = mgGet32(bytes + kVersionLengthAt);
    // A length below the fixed part, or (read whole) beyond the bytes read, is blamed on the
    // length word.
    if (written < kVersionFixedPart || (whole && written > length))
        return long(kVersionLengthAt);
    // Only bytes present in both the version and the read are compared.
    for (size_t i = kPatternAt; i < std::min(written, length); ++i)
        if (bytes[i] != PatternByte(id, writer, seq, i))
            return long(i);
    // A whole read of a version shorter than the buffer must leave the byte right after it as the
    // fill. Any other value reports its offset.
    return !whole || written == length || bytes[written] == untouched ? -1 : long(written);
}

} // namespace dbtest
