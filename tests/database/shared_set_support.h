// What the tests of reads and searches of a shared cache set share: the set open shared with
// records in it, and the bytes of its file read and written beside the engine, as another
// program's write would change them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "cache_set_support.h"
#include "database_test_support.h"

namespace dbtest {

// One byte of a file that the engine holds open shared, read or written beside it.
uint8_t ByteAt(const std::string& path, uint32_t position);
void PutBytesAt(const std::string& path, uint32_t position, const uint8_t* bytes, DWORD length);
void PutByteAt(const std::string& path, uint32_t position, uint8_t value);
// Four bytes, the low byte first as the engine stores its numbers.
void PutWordAt(const std::string& path, uint32_t position, uint32_t value);

// The cache set in a scratch folder of its own, open shared, with records 1 to `records` (id,
// time and order alike); the root of its first index is a leaf with a few records, above two
// or more leaves with many.
struct SharedSet {
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    Engine engine;
    CacheSet set;
    uint32_t root = 0;

    void Open(uint32_t records = 10);
    // The high byte of the root's entry count: a sound node holds 0 there.
    uint32_t CountByte() const
    {
        return root + 9;
    }
    // Record `id` looked up by its id: 0 when found as it was added, -1 when another record
    // came, else the look-up's answer.
    int16_t Find(uint32_t id);
};

} // namespace dbtest
