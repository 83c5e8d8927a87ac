// The current record as its handle made it: a call that acts on it (rewrite, delete, the
// read of a variable-length record whole or of its length) first checks that the record at
// the current position is still that one. Between a read and the call another handle, or
// this one, may have deleted the record, and another record may have taken its place; a
// call that went on would write over a deleted record (breaking the deleted-record chain or
// the free space) or over the record that took its place. Its keys alone do not tell that
// record from the one read: an index with duplicates keys a record by its value and its
// place, so a record added into the freed place with the same values, or a record without
// keys, builds the same images. So the handle also knows whether it freed the place itself
// since, and in a file opened shared, where other programs free and take places, the digest
// of the whole record (a variable-length record read through an index is read whole for it)
// and the file's counts of places freed and taken again (places_freed, taken_again) as they
// were on disk right before the read. Another record is in the place read exactly where the
// place was taken again since the read (a free place swallowed by the piece before it, which
// a record may then write anything over, counts as taken): while at most two places were
// taken since, the header names them (last_taken); beyond, or where an older build took one
// unnamed, a place can have been taken again only where both counts moved. A place taken again holds another
// record, whatever its bytes; one not taken again holds the record read, rewritten where
// its bytes or keys changed; where the header can no longer tell, a record whose bytes are
// all as read is the one read (or one no reader could tell from it), and one whose bytes or
// keys changed is answered as another.
#include "database/mgRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/mgDamage.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgKey.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"
#include "database/mgTakesSeen.h"

namespace {

int FirstIndexOf(mgFileControl* data)
{
    int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k)
        if (list[k] != kMgSkippedIndex)
            return list[k];
    return -1;
}

// The file whose header lock a record's place is freed and taken again under, and whose
// places_freed and taken_again count the frees and the takes.
mgFileControl* PlaceFile(mgFileControl* data)
{
    return mgIsFixed(data) ? data : mgSpaceFile(data);
}

enum class SinceRead { Kept, TakenAgain, Unknown };

// Whether the current record's place has been taken again since the read, from the header as
// on disk now (read again under the header lock, which a caller may hold already, its error
// in *error) against the counts on disk before the read. A call that only reads (`readOnly`)
// first reads the counts after the record it checks, without the lock: a take counts itself
// in the header before the record that takes the place is written, so that where the ring
// holds every take up to those counts it tells without the header.
SinceRead PlaceSinceRead(mgFileControl* data, uint16_t* error, bool readOnly)
{
    mgFileControl* place = PlaceFile(data);
    const mgPlaceCounts& read = data->currentIdentity.counts;
    uint8_t words[4];
    uint16_t pending = mgCtx()->uerr_cod;
    if (readOnly && mgReadWrite(kMgRead | kMgHeaderTransfer, place, mgHeaderPosition(place) + kHdrTakenAgain, words,
                                sizeof words, nullptr) == 0) {
        switch (mgTakesSeenSince(place, read.takenAgain, mgGet32(words), data->currentPosition)) {
        case mgSeenTakes::Taken: return SinceRead::TakenAgain;
        case mgSeenTakes::NotTaken: return SinceRead::Kept;
        case mgSeenTakes::Unknown: break;
        }
    }
    mgCtx()->uerr_cod = pending;
    if ((*error = place->headerLocked ? mgRefreshHeader(place) : mgRefreshHeaderLocked(place)) != 0)
        return SinceRead::Unknown;
    uint32_t taken = mgH32(place, kHdrTakenAgain);
    switch (mgTakesSeenSince(place, read.takenAgain, taken, data->currentPosition)) {
    case mgSeenTakes::Taken: return SinceRead::TakenAgain;
    case mgSeenTakes::NotTaken: return SinceRead::Kept;
    case mgSeenTakes::Unknown: break;
    }
    uint32_t takes = taken - read.takenAgain;
    // A take the header does not name was an older build's, which counts no frees either.
    if (takes <= kMgLastTakenKept) {
        bool allNamed = true;
        for (uint32_t n = taken; n != read.takenAgain; --n) {
            uint32_t took = mgLastTaken(place, n);
            if (took == data->currentPosition)
                return SinceRead::TakenAgain;
            allNamed = allNamed && took != 0;
        }
        return allNamed ? SinceRead::Kept : SinceRead::Unknown;
    }
    if (mgLastTaken(place, taken) == 0)
        return SinceRead::Unknown;
    return mgH32(place, kHdrPlacesFreed) == read.freed ? SinceRead::Kept : SinceRead::Unknown;
}

// Eight bytes a step: a shared read of a 2 KB record pays well under a microsecond.
uint64_t Digest(const uint8_t* record, uint32_t length)
{
    uint64_t digest = 0xCBF29CE484222325ull ^ length;
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        memcpy(&word, record + i, 8);
        digest = (digest ^ word) * 0x9E3779B97F4A7C15ull;
        digest ^= digest >> 29;
    }
    for (; i < length; ++i)
        digest = (digest ^ record[i]) * 0x100000001B3ull;
    return digest;
}

} // namespace

mgPlaceCounts mgPlaceCountsIn(mgFileControl* data)
{
    mgFileControl* place = PlaceFile(data);
    mgWatchTakes(place);
    return mgPlaceCounts{mgH32(place, kHdrPlacesFreed), mgH32(place, kHdrTakenAgain)};
}

mgPlaceCounts mgPlaceCountsNow(mgFileControl* data)
{
    if (!mgIsShared(data))
        return mgPlaceCounts{};
    static_assert(kHdrTakenAgain == kHdrPlacesFreed + 4, "the counts are read in one transfer");
    mgFileControl* place = PlaceFile(data);
    mgWatchTakes(place);
    mgInstanceContext* ctx = mgCtx();
    uint16_t pending = ctx->uerr_cod;
    uint8_t words[8];
    uint16_t error = mgReadWrite(kMgRead | kMgHeaderTransfer, place, mgHeaderPosition(place) + kHdrPlacesFreed, words,
                                 sizeof words, nullptr);
    ctx->uerr_cod = pending;
    // The image is older than the disk, or as old: a record rewritten since may then answer
    // as gone, never one gone as still there.
    return error ? mgPlaceCountsIn(data) : mgPlaceCounts{mgGet32(words), mgGet32(words + 4)};
}

bool mgTakenWhileRead(mgFileControl* data, const mgPlaceCounts& counts, uint32_t position)
{
    return mgIsShared(data) && mgTakeSeenAfter(PlaceFile(data), counts.takenAgain, position);
}

uint16_t mgLockTakes(mgFileControl* data)
{
    mgFileControl* place = PlaceFile(data);
    return mgLockHeader(mgHeaderPosition(place), place, true);
}

uint16_t mgUnlockTakes(mgFileControl* data)
{
    mgFileControl* place = PlaceFile(data);
    return mgUnlockHeader(mgHeaderPosition(place), place);
}

mgRecordIdentity mgIdentityOf(mgFileControl* data, const uint8_t* record, uint32_t length, mgPlaceCounts counts)
{
    mgRecordIdentity identity{};
    if (mgIsShared(data)) {
        identity.digest = Digest(record, length);
        identity.length = length;
        identity.counts = counts;
    }
    return identity;
}

void mgMarkPlaceFreed(mgFileControl* data, uint32_t position)
{
    if (data->currentPosition == position)
        data->currentIdentity.freed = true;
    if (data->savedPosition == position)
        data->savedIdentity.freed = true;
}

uint16_t mgIsCurrentRecord(mgFileControl* data, const uint8_t* record, uint32_t keyLength, uint32_t length, int* index,
                           bool adopt, bool earlyLook, bool readOnly)
{
    mgInstanceContext* ctx = mgCtx();
    *index = -1;
    int changedKey = -1;
    int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1 && changedKey < 0; ++k) {
        int number = list[k];
        if (number == kMgSkippedIndex)
            continue;
        mgFileControl* keyed = ctx->files[number];
        uint8_t key[kMgMaxKeyLength + 8];
        uint16_t pending = ctx->isam_code;
        int16_t built = mgBuildKey(int16_t(number), record, key, data->currentPosition, keyLength);
        ctx->isam_code = pending;
        bool same = (built != 0) == keyed->currentKeyValid &&
                    (built == 0 || memcmp(key, keyed->keyImages + mgKeyLength(keyed), size_t(mgKeyLength(keyed))) == 0);
        if (!same)
            changedKey = number;
    }
    bool shared = mgIsShared(data);
    bool same = !data->currentIdentity.freed;
    // Another program's rewrite changes the record's bytes, its keys perhaps: where its
    // place has not been taken again since the read it is the record read. A record whose
    // keys changed is taken as it is now only where the caller is about to change its keys
    // from them.
    bool changed = changedKey >= 0 || (shared && Digest(record, length) != data->currentIdentity.digest);
    if (same && shared && (changed || !earlyLook)) {
        uint16_t pending = ctx->isam_code;
        uint16_t error = 0;
        SinceRead since = PlaceSinceRead(data, &error, readOnly);
        ctx->isam_code = pending;
        if (error)
            return error;
        same = since != SinceRead::TakenAgain &&
               (!changed || ((changedKey < 0 || adopt) && since == SinceRead::Kept));
    } else if (changed) {
        same = false;
    }
    // Taken as it is now: its key images built again where its keys changed, and what the
    // handle knows of its bytes, so that a rewrite after this one is seen too.
    if (same && changed && adopt) {
        for (int k = 0; k < kMgMaxIndexes && list[k] != -1 && changedKey >= 0; ++k) {
            if (list[k] == kMgSkippedIndex)
                continue;
            mgFileControl* keyed = ctx->files[list[k]];
            uint16_t pending = ctx->isam_code;
            mgSetKeyImage(int16_t(list[k]), record, data->currentPosition, 0, keyLength);
            ctx->isam_code = pending;
            memcpy(keyed->keyImages, keyed->keyImages + mgKeyLength(keyed), size_t(mgKeyLength(keyed)));
        }
        data->currentIdentity = mgIdentityOf(data, record, length, data->currentIdentity.counts);
    }
    if (!same)
        *index = changedKey >= 0 ? changedKey : FirstIndexOf(data);
    return same ? 0 : kMgRecordChanged;
}

uint16_t mgCurrentPlaceVerdict(mgFileControl* data, uint16_t seen)
{
    if (!mgIsDamage(seen) || !mgIsShared(data))
        return seen;
    if (data->currentIdentity.freed)
        return mgSetError(kMgRecordChanged);
    SinceRead since = SinceRead::Unknown;
    if (uint16_t error = mgLookAgain([&] {
            uint16_t read = 0;
            since = PlaceSinceRead(data, &read, true);
            return read;
        }))
        return mgSetError(error);
    return since == SinceRead::Kept ? mgSetError(seen) : mgSetError(kMgRecordChanged);
}

uint16_t mgCheckCurrentRecord(mgFileControl* data, int* index, bool adopt, bool earlyLook, bool readOnly)
{
    *index = FirstIndexOf(data);
    uint32_t position = data->currentPosition;
    uint32_t keyLength = data->currentLength;
    uint32_t length = keyLength;
    bool shared = mgIsShared(data);
    // A shared variable-length record is read whole, in one transfer where it is as long as
    // it was when read.
    std::vector<uint8_t> record(std::max<uint32_t>({length, shared ? data->currentIdentity.length : 0u, 2u}));
    if (mgIsFixed(data)) {
        if (mgIsMember(data)) {
            mgVarHeader piece;
            if (uint16_t error = mgReadVarHeader(data, position, &piece))
                return error;
            if (piece.mark != kMgPieceInUse || piece.memberId != mgH32(data, kHdrMemberId))
                return kMgRecordChanged;
        }
        if (uint16_t error = mgReadRecordBytes(data, position, record.data()))
            return error;
        if (record[0] == kMgDeletedMark || (record[0] == 0xFE && record[1] == 0xFE))
            return kMgRecordChanged;
    } else {
        uint32_t total = 0;
        if (shared) {
            if (uint16_t error = mgReadWholeVariableRecord(data, position, uint32_t(record.size()), &record))
                return mgCurrentPlaceVerdict(data, error);
            total = length = uint32_t(record.size());
        } else if (uint16_t error =
                       mgReadVariableRecordAt(data, position, record.data(), long(record.size()), false, &total)) {
            return error;
        }
        // A record shorter than the bytes the keys were built from is another record.
        if (total < keyLength)
            return kMgRecordChanged;
    }
    return mgIsCurrentRecord(data, record.data(), keyLength, length, index, adopt, earlyLook, readOnly);
}
