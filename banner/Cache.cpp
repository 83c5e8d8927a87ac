// The banner cache's record.
#include "banner/Cache.h"

#include "database/iDBDefinition.h"

#include <cstring>

namespace {

// The offsets follow one another by the 4-byte width of each time and number field, and 12 + 2048
// gives the record's 2060 bytes.
constexpr int kIdOffset = 0;
constexpr int kInsertOffset = 4;
constexpr int kUpdateOffset = 8;
constexpr int kPageOffset = 12;
// The 2-byte length word plus kLongestPage (2046) bytes of text.
constexpr unsigned kPageFieldBytes = 2048;

} // namespace

Cache::Cache()
    : Record(kSize, "Cache", "Cache"), m_id(GetData(), kIdOffset, "ID", nullptr),
      m_insert(GetData(), kInsertOffset, "Insert", nullptr), m_update(GetData(), kUpdateOffset, "Update", nullptr),
      m_page(static_cast<char*>(GetData()) + kPageOffset, kPageFieldBytes, "Page", nullptr)
{
    // Called after the fields are built, since each key's segment is made over one of them.
    AddKeys();
}

Cache::Cache(void* buffer)
    : Record(buffer, kSize, "Cache", "Cache"), m_id(buffer, kIdOffset, "ID", nullptr),
      m_insert(buffer, kInsertOffset, "Insert", nullptr), m_update(buffer, kUpdateOffset, "Update", nullptr),
      m_page(static_cast<char*>(buffer) + kPageOffset, kPageFieldBytes, "Page", nullptr)
{
    AddKeys();
}

Cache::~Cache()
{
    // The keys' segments point at the fields, which go before the record's own part.
    SetKeyIndex(nullptr);
}

void Cache::AddKeys()
{
    SetRecordFlags(kRecordOption);
    auto* index = new Index(this);
    SetKeyIndex(index);
    iType::Base* const keyFields[] = {&m_id, &m_insert, &m_update};
    // Numbered in the order of keyFields, so 0, 1 and 2 match kKeyId, kKeyInsert and kKeyUpdate.
    for (int number = 0; number < 3; ++number) {
        auto* key = new Key(index, number, keyFields[number]->GetName(), nullptr, 0);
        new Segment(key, keyFields[number]);
    }
}

iType::Base* Cache::Create() const
{
    return new Cache;
}

void Cache::Reset(long id)
{
    // Zeroing also clears the length word, so a reset record holds an empty page until SetPage.
    memset(Bytes(), 0, kSize);
    m_id = id;
}

bool Cache::GetPage(const char*& text, unsigned& length) const
{
    // Read from the bytes, not through the field, which would clamp a corrupt length
    // and so show a part of some other page as this one.
    const unsigned char* word = Bytes() + kPageOffset;
    // Little-endian: the bytes 0x10 0x02 give 0x0210, a length of 528.
    const unsigned stored = word[0] | (word[1] << 8);
    if (stored > kLongestPage)
        return false;
    text = reinterpret_cast<const char*>(word + 2);
    length = stored;
    return true;
}

bool Cache::SetPage(const char* text, unsigned length)
{
    if (length > kLongestPage)
        return false;
    unsigned char* word = Bytes() + kPageOffset;
    // Cleared first so that no tail of a longer earlier page stays behind the new text.
    memset(word, 0, kPageFieldBytes);
    word[0] = static_cast<unsigned char>(length & 0xFF);
    word[1] = static_cast<unsigned char>(length >> 8);
    if (length)
        memcpy(word + 2, text, length);
    return true;
}

long StoredTime(int64_t seconds)
{
    // Only the low 32 bits are kept: 2^31, a moment in 2038, is kept with its top bit set and read
    // back whole by StoredTimeSeconds.
    return static_cast<long>(static_cast<uint32_t>(seconds));
}

int64_t StoredTimeSeconds(long stored)
{
    return static_cast<int64_t>(static_cast<uint32_t>(stored));
}

void BuildCacheDefinition(Cache& record, iDBDefinition& definition)
{
    definition.Build(&record);
    for (int key : {Cache::kKeyInsert, Cache::kKeyUpdate}) {
        // Only a key that exists and has one segment is switched to unsigned.
        if (key < definition.keyCount && definition.keys[key].segmentCount == 1)
            definition.keys[key].segments[0].kind = kSegmentUnsigned;
    }
}
