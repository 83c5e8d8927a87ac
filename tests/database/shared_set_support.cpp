// The shared cache set of the reads' and searches' tests, and its file's bytes changed beside
// the engine.
#include "shared_set_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/mgBytes.h"
#include "database/mgFile.h"
#include "database/mgNode.h"
#include "database/mgRecord.h"

namespace dbtest {

// Reads the whole file on each call; a position past its end gives 0, the same as a zero byte
// there.
uint8_t ByteAt(const std::string& path, uint32_t position)
{
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    return position < bytes.size() ? bytes[position] : 0;
}

void PutBytesAt(const std::string& path, uint32_t position, const uint8_t* bytes, DWORD length)
{
    // Sharing read and write lets this open succeed while the engine holds the file open, and
    // OPEN_EXISTING never creates a file.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    OVERLAPPED at{};
    // Only the low half of the offset is set, so positions stay below 4 GiB.
    at.Offset = position;
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(file, bytes, length, &done, &at));
    CloseHandle(file);
}

void PutByteAt(const std::string& path, uint32_t position, uint8_t value)
{
    PutBytesAt(path, position, &value, 1);
}

void PutWordAt(const std::string& path, uint32_t position, uint32_t value)
{
    uint8_t bytes[4];
    // For example, 0x01020304 goes to the file as 04 03 02 01.
    mgPut32(bytes, value);
    PutBytesAt(path, position, bytes, 4);
}

void SharedSet::Open(uint32_t records)
{
    ASSERT_EQ(0, CreateCacheSet(path));
    ASSERT_EQ(0, set.Open(path, 3));
    // Each record's id, time and order are the same, which is what Find compares against.
    for (uint32_t id = 1; id <= records; ++id)
        ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data()));
    root = mgRootNode(mgCtx()->files[set.data + 1]);
    ASSERT_NE(0u, root);
}

int16_t SharedSet::Find(uint32_t id)
{
    std::vector<uint8_t> found(2061);
    int16_t answer = FindByKey(set.data + 1, CacheRecord(id, 0, 0), found);
    // A look-up that succeeds but returns bytes other than the added record counts as -1.
    if (answer == 0 && found != CacheRecord(id, id, id))
        return -1;
    return answer;
}

} // namespace dbtest
