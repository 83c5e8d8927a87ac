// Record reads: keyed reads in five modes, steps in key or physical order, the first and
// last record, reads at a position, and the current record they make. A read through an
// index checks that the record still carries the key that found it and tries again (10
// times) when another program changed it in between; in a file no other program writes,
// a record that does not carry it is a damaged index.
// Physical scans are bounded by the file's size and check every piece and resource length
// they step over, so a damaged file ends a scan with an error, never in a loop.
#include "database/mgRecord.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "database/mgChangeLock.h"
#include "database/mgDamage.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgLock.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgReadTries.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"

namespace {

mgFileControl* DataOf(mgFileControl* index)
{
    mgInstanceContext* ctx = mgCtx();
    uint16_t data = ctx->sets[index->fileNumber].dataFile;
    if (data == 65535 || data >= ctx->fileSlots)
        return nullptr;
    mgFileControl* f = ctx->files[data];
    return (f && (f->status == 'y' || f->status == 'v')) ? f : nullptr;
}

int16_t Answer(uint16_t code, uint16_t file)
{
    return int16_t(mgSetIsamError(code, file));
}

uint8_t* Image(mgFileControl* index, int which)
{
    return index->keyImages + which * mgKeyLength(index);
}

// Makes the record read current, its keys built from its first `length` bytes; `identity`
// is what the handle keeps of it besides (mgIdentityOf).
uint16_t MakeCurrent(mgFileControl* data, uint32_t position, const uint8_t* record, uint32_t length,
                     const mgRecordIdentity& identity)
{
    mgInstanceContext* ctx = mgCtx();
    uint16_t result = 0;
    int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k) {
        int number = list[k];
        if (number == kMgSkippedIndex)
            continue;
        mgFileControl* index = ctx->files[number];
        ctx->isam_code = 0;
        if (!mgSetKeyImage(int16_t(number), record, position, 0, length) && ctx->isam_code && !result)
            result = ctx->isam_code;
        memcpy(Image(index, 0), Image(index, 1), size_t(mgKeyLength(index)));
    }
    data->currentPosition = position;
    data->currentLength = length;
    data->currentIdentity = identity;
    ctx->isam_code = result;
    return result;
}

// The damage of an index whose entry names a place holding no record, or a record without the
// entry's key, or of a change left half made there: answered 527 and logged against `f`.
uint16_t IndexNamesAnotherRecord(mgFileControl* f)
{
    return mgCorruptIndexOf(f, "Index entry names another record...");
}

// The one verdict on a read that finds no record where it was led (160), logged against `led`:
// by an index entry, its look made again under the place's change lock (no change of this
// build under way there); by a place, the read at a position, the whole read or the length of
// the current record, the place holding no record or not the current one. Where the set
// records a writer that ended in the middle of its changes, the read met that change left
// half made: damage, logged, every time, so that the program learns that the set needs the
// way back. Otherwise another program's change, looked at again (an index's) or answered as a
// record gone (a place's). Only a read that would answer 160 pays for the look at the header.
uint16_t HalfMadeVerdict(mgFileControl* data, mgFileControl* led, uint16_t seen)
{
    if (seen == kMgRecordChanged && mgIsShared(data) && mgLeftInTheMiddle(data))
        return IndexNamesAnotherRecord(led);
    return seen;
}

// What a read through an index answers when the position it took from the index holds no
// record, or a record with another key: where other programs may write, the record changed
// since the key was read (160: the read is tried again); in a file this handle alone
// writes, the index names the wrong record (527).
uint16_t NotTheIndexedRecord(mgFileControl* data, int pathIndex)
{
    if (pathIndex < 0 || mgIsShared(data) || mgIsShared(mgSpaceFile(data)))
        return kMgRecordChanged;
    return IndexNamesAnotherRecord(mgCtx()->files[pathIndex]);
}

// Reads the record at a position into `buffer` (its first *got bytes, the record's length
// at most) and checks it is active; a shared variable-length record longer than that goes
// whole into `rest` too, so that it is known by all of it: a record that takes its place
// may differ only past those bytes. `lengthSeen`, where not 0, is the length a look at the
// record's piece found before.
uint16_t ReadActive(mgFileControl* data, int pathIndex, uint32_t position, uint32_t lengthSeen, void* buffer,
                    uint32_t* got, bool* whole, std::vector<uint8_t>* rest)
{
    *got = mgRecordLength(data);
    *whole = true;
    rest->clear();
    if (mgIsFixed(data)) {
        if (mgIsMember(data)) {
            mgVarHeader piece;
            if (uint16_t error = mgReadVarHeader(data, position, &piece))
                return error;
            if (piece.mark != kMgPieceInUse || piece.allocated < *got + mgDataOffset(data))
                return NotTheIndexedRecord(data, pathIndex);
        } else if (position < mgFirstRecordPosition(data) ||
                   (position - mgFirstRecordPosition(data)) % mgRecordLength(data) != 0) {
            return NotTheIndexedRecord(data, pathIndex);
        }
        if (uint16_t error = mgReadRecordBytes(data, position, buffer))
            return error;
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        if (bytes[0] == kMgDeletedMark || (bytes[0] == 0xFE && bytes[1] == 0xFE))
            return NotTheIndexedRecord(data, pathIndex);
    } else if (mgIsShared(data)) {
        // Whole with its piece's header, one version of it whatever another program writes
        // meanwhile, in one transfer where the look at the piece gave its length.
        if (uint16_t error = mgReadWholeVariableRecord(data, position, lengthSeen > 0 ? lengthSeen : *got, rest))
            return error;
        uint32_t total = uint32_t(rest->size());
        *whole = total <= *got;
        *got = std::min(*got, total);
        memcpy(buffer, rest->data(), *got);
        if (*whole)
            rest->clear();
    } else {
        uint32_t total = 0;
        if (uint16_t error = mgReadVariableRecordAt(data, position, buffer, long(*got), false, &total))
            return error;
        *whole = total <= *got;
        if (total < *got)
            *got = total;
    }
    return 0;
}

// Reads the record at a position and checks it is active and, through an index, that it
// still carries the key that found it (otherwise NotTheIndexedRecord); `lengthSeen` as for
// ReadActive.
uint16_t ReadVerify(mgFileControl* data, int pathIndex, uint32_t position, void* buffer, uint32_t lengthSeen = 0)
{
    mgInstanceContext* ctx = mgCtx();
    ctx->readThrough = 0;
    uint32_t got = 0;
    bool whole = true;
    std::vector<uint8_t> rest;
    mgPlaceCounts counts{};
    if (uint16_t error = mgReadAfterCounts(data, position, &counts, [&] {
            return ReadActive(data, pathIndex, position, lengthSeen, buffer, &got, &whole, &rest);
        }))
        return error;
    if (pathIndex >= 0) {
        mgFileControl* index = ctx->files[pathIndex];
        uint8_t key[kMgMaxKeyLength + 8];
        ctx->isam_code = 0;
        int16_t built = mgBuildKey(int16_t(pathIndex), static_cast<const uint8_t*>(buffer), key, position, got);
        int keyLength = mgKeyLength(index);
        if (built == 0 || memcmp(key, ctx->keyScratch, size_t(keyLength)) != 0) {
            if (ctx->sets[pathIndex].positionCheck != 1 || whole)
                return NotTheIndexedRecord(data, pathIndex);
            ctx->readThrough = int16_t(pathIndex + 1);
        }
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    mgRecordIdentity identity = rest.empty() ? mgIdentityOf(data, bytes, got, counts)
                                             : mgIdentityOf(data, rest.data(), uint32_t(rest.size()), counts);
    return MakeCurrent(data, position, bytes, got, identity);
}

// ReadVerify of a record at a position a caller gave (a walk's step, a read at a position):
// damage seen stands only where the read made again under the place's change lock sees it
// too (mgDamage.h).
uint16_t ReadJudged(mgFileControl* data, uint32_t position, void* record)
{
    return mgDamageVerdict(data, ReadVerify(data, -1, position, record), [&]() -> uint16_t {
        mgChangeHold hold;
        if (uint16_t error = mgHoldForRead(hold, data, position))
            return error;
        return ReadVerify(data, -1, position, record);
    });
}

// A record position read from an index must name a record of its data: inside the file,
// on a record's start for fixed records, on the header of a piece of that data for the
// others. Anything else answers kMgCorruptIndex, not yet logged (LookThroughIndex judges it),
// before the position is locked or read, so that no record goes missing while the walk
// answers 0; a free piece is a record deleted meanwhile, or in a file no other program writes
// a damaged index too. The length of a variable-length record its piece names in *lengthSeen
// (0 otherwise).
uint16_t CheckIndexedPosition(mgFileControl* data, uint16_t indexFile, uint32_t position, uint32_t* lengthSeen)
{
    *lengthSeen = 0;
    mgFileControl* space = mgSpaceFile(data);
    bool fixed = mgIsFixed(data) && !mgIsMember(data);
    uint32_t length = fixed ? mgRecordLength(data) : uint32_t(mgPieceHeaderSize(space));
    uint64_t last = uint64_t(position) + length - 1;
    // A record another handle added lies past the end this one last read: read again under
    // the header's lock, a read that fails answered as itself, not as a damaged index.
    if (last > mgH32(space, kHdrLogicalEnd) && mgIsShared(space)) {
        if (uint16_t error = mgRefreshHeaderLocked(space))
            return mgSetError(error);
    }
    bool sound = position != 0 && last <= mgH32(space, kHdrLogicalEnd);
    if (sound && fixed) {
        uint32_t first = mgFirstRecordPosition(data);
        sound = position >= first && (position - first) % length == 0;
    } else if (sound) {
        mgVarHeader piece;
        if (uint16_t error = mgReadVarHeader(data, position, &piece))
            return error;
        if (piece.mark == kMgPieceFree || piece.mark == kMgPieceFreeInHost)
            return NotTheIndexedRecord(data, indexFile);
        sound = piece.mark == kMgPieceInUse && (!mgIsMember(data) || piece.memberId == mgH32(data, kHdrMemberId));
        *lengthSeen = mgIsVariable(data) ? piece.dataLength : 0;
    }
    return sound ? 0 : mgSetError(kMgCorruptIndex);
}

// One look at the position an index gave: the position checked, the record there locked as the
// lock mode asks (its refusal in *lockAnswer) and read, checked against the key that found it;
// *ofPosition where the answer is the position's check's, which names the index.
// In a shared set a look that met damage or a record that does not carry the key (160) is made
// again under the place's change lock shared, the index still giving the position for the key
// found (mgDamage.h): a program deleting the record holds that lock until its place is freed,
// one whose add or moving rewrite takes the place holds it from taking the place to its last
// key, one changing the record's keys from its first key change to its record's write, and a
// record that took the freed piece (grown into it, or added) keeps no key of it. Damage seen
// again stands, and a position naming no record is logged once judged. A record that under the
// lock still does not carry the key its index names is a change left half made: damage where a
// program of the set ended in the middle of its changes, every time it is met, so that the
// program learns that the set needs the way back; otherwise a change of a program that takes no
// change lock, tried again. The record's lock comes before its change lock (mgLockOrder.h): the
// look made again takes it first where the first look did not reach it.
uint16_t LookThroughIndex(mgFileControl* data, uint16_t indexFile, uint32_t position, void* record,
                          int16_t* lockAnswer, bool* ofPosition)
{
    *lockAnswer = 0;
    bool locked = false;
    auto lock = [&]() -> uint16_t {
        if (uint16_t error = mgLockCurrentRecord(position, data->fileNumber)) {
            *lockAnswer = int16_t(error);
            return error;
        }
        locked = true;
        return 0;
    };
    // Under the change lock (`mayLock` false) a record not locked yet is not waited for: its
    // place was no record's at the first look, and the next try locks it first.
    auto look = [&](bool mayLock) -> uint16_t {
        uint32_t lengthSeen = 0;
        uint16_t result = CheckIndexedPosition(data, indexFile, position, &lengthSeen);
        *ofPosition = result != 0;
        if (result)
            return result;
        if (!locked) {
            if (!mayLock)
                return kMgRecordChanged;
            if (uint16_t error = lock())
                return error;
        }
        return ReadVerify(data, indexFile, position, record, lengthSeen);
    };
    uint16_t result = look(true);
    if (!*lockAnswer && mgIsShared(data) && (result == kMgRecordChanged || mgIsDamage(result))) {
        // A call whose wait for a change lock ran out looks no more: nothing it saw is judged.
        if (mgChangeWaitRanOut())
            return mgSetError(kMgRecordChanged);
        // A position that names no place of the data takes no record lock.
        bool place = !(*ofPosition && mgIsDamage(result));
        mgChangeHold hold;
        uint16_t held = mgLookAgain([&]() -> uint16_t {
            if (!locked && place && lock() != 0)
                return *lockAnswer;
            return mgHoldForRead(hold, data, position);
        });
        if (held)
            return held;
        bool named = mgLookAgain([&] {
            return mgEqualKeyByNumber(indexFile, mgCtx()->keyScratch, nullptr) == position ? 0 : kMgRecordChanged;
        }) == 0;
        *ofPosition = false;
        if (!named)
            return mgSetError(kMgRecordChanged);
        bool lockedBefore = locked;
        result = mgLookAgain([&] { return look(false); });
        if (lockedBefore)
            result = HalfMadeVerdict(data, mgCtx()->files[indexFile], result);
    }
    if (result == kMgCorruptIndex && *ofPosition)
        return mgCorruptIndexOf(mgCtx()->files[indexFile], "Index entry names no record of its data...");
    return result;
}

using SearchByNumber = uint32_t (*)(int, const uint8_t*, uint8_t*);

int16_t KeyedRead(uint16_t indexFile, const void* target, void* record, char mode)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    ctx->uerr_cod = 0;
    ctx->isam_code = 0;
    mgReadTries tries;
    mgFileControl* index = mgCheckFile(indexFile);
    if (!index) {
        mgTakeLockFlags();
        return Answer(ctx->uerr_cod, indexFile);
    }
    mgFileControl* data = mgIsIndex(index) ? DataOf(index) : nullptr;
    if (!data) {
        mgTakeLockFlags();
        return Answer(mgIsIndex(index) ? kMgBadKeyRequest : kMgWrongFileKind, indexFile);
    }
    if (!target || !record) {
        mgTakeLockFlags();
        return Answer(kMgNoBuffer, indexFile);
    }
    int keyLength = mgKeyLength(index);
    uint8_t key[kMgMaxKeyLength + 8];
    memcpy(key, target, size_t(keyLength));
    if (!(ctx->profile & 1) && !mgPrepareTargetKey(int16_t(indexFile), key)) {
        mgTakeLockFlags();
        return int16_t(ctx->isam_code);
    }
    if (mode == 'E')
        memcpy(ctx->keyScratch, key, size_t(keyLength));
    SearchByNumber search = mode == 'G'   ? mgGreaterOrEqualKeyByNumber
                            : mode == 'H' ? mgGreaterKeyByNumber
                            : mode == 'M' ? mgLessOrEqualKeyByNumber
                                          : mgLessKeyByNumber;
    uint16_t result = kMgRecordChanged;
    while (result == kMgRecordChanged && tries.Next()) {
        uint32_t position =
            mode == 'E' ? mgEqualKeyByNumber(indexFile, key, nullptr) : search(indexFile, key, ctx->keyScratch);
        if (position == 0) {
            uint16_t error = ctx->uerr_cod ? ctx->uerr_cod : kMgNoRecord;
            mgTakeLockFlags();
            return Answer(error, indexFile);
        }
        int16_t lockAnswer = 0;
        bool ofPosition = false;
        result = LookThroughIndex(data, indexFile, position, record, &lockAnswer, &ofPosition);
        if (lockAnswer)
            return lockAnswer;
        if (result && result != kMgRecordChanged && ofPosition) {
            mgTakeLockFlags();
            return Answer(result, indexFile);
        }
    }
    return Answer(result, result ? data->fileNumber : indexFile);
}

// Finds the next active record from a position in a direction (1 forward, 2 backward),
// up to the end last read; its position, or 0 with the error in *error.
uint32_t PhysicalScan(mgFileControl* data, uint32_t position, int direction, uint16_t* error)
{
    *error = 0;
    if (position == 0) {
        *error = kMgScanPositionZero;
        return 0;
    }
    mgFileControl* space = mgSpaceFile(data);
    uint32_t end = mgH32(space, kHdrLogicalEnd);
    bool member = mgIsMember(data);
    if (member || mgIsVariable(data)) {
        uint32_t limit = end / 10 + 2;
        for (uint32_t steps = 0; steps <= limit; ++steps) {
            if (position > end) {
                *error = kMgBeyondEnd;
                return 0;
            }
            mgVarHeader piece;
            if ((*error = mgReadVarHeader(data, position, &piece)) != 0)
                return 0;
            if (!mgIsValidMark(piece.mark)) {
                *error = kMgBadSlotMark;
                return 0;
            }
            if (piece.allocated < uint32_t(mgPieceHeaderSize(space)) ||
                uint64_t(position) + piece.allocated - 1 > end) {
                *error = kMgBadSlotMark;
                return 0;
            }
            bool active = piece.mark == kMgPieceInUse && piece.dataLength > 0;
            if (active && member && (piece.memberId != mgH32(data, kHdrMemberId)))
                active = false;
            if (active && mgIsFixed(data)) {
                uint8_t first = 0;
                if ((*error = mgReadWrite(kMgRead, data, position + mgDataOffset(data), &first, 1, nullptr)) != 0)
                    return 0;
                active = first != kMgDeletedMark;
            }
            if (active)
                return position;
            uint32_t next = member ? piece.chain : position + piece.allocated;
            if (next == 0) {
                *error = kMgScanPositionZero;
                return 0;
            }
            position = next;
        }
        *error = kMgBadSlotMark;
        return 0;
    }
    uint32_t length = mgRecordLength(data);
    uint32_t first = mgFirstRecordPosition(data);
    if (position < first || (position - first) % length != 0) {
        *error = direction == 2 ? kMgScanPositionZero : kMgBeyondEnd;
        return 0;
    }
    for (;;) {
        if (uint64_t(position) + length - 1 > end) {
            *error = kMgBeyondEnd;
            return 0;
        }
        uint8_t mark[6];
        if ((*error = mgReadWrite(kMgRead, data, position, mark, 6 < length ? 6 : length, nullptr)) != 0)
            return 0;
        uint32_t step = length;
        if (mark[0] == 0xFE && mark[1] == 0xFE) {
            uint32_t allocated = mgGet32(mark + 2);
            if (allocated < length || allocated % length != 0 || uint64_t(position) + allocated - 1 > end) {
                *error = kMgBadSlotMark;
                return 0;
            }
            step = allocated;
        } else if (mark[0] != kMgDeletedMark) {
            return position;
        }
        if (direction == 1) {
            position += step;
        } else {
            if (position < first + length) {
                *error = kMgScanPositionZero;
                return 0;
            }
            position -= length;
        }
    }
}

uint16_t WalkStart(mgFileControl* f, int kind, bool judging, uint32_t* start);

// Scans for the walk's record again under the header lock of the file its pieces are split,
// joined, freed and taken under, from its start taken again there: a walk of a shared file
// that met a piece no sound file holds may have stepped by a length read before another
// program grew, joined or freed the piece. 0 with *position the record found, or what the
// scan answers there, damage then standing.
uint16_t ScanUnderLock(mgFileControl* data, int kind, uint32_t* position)
{
    mgFileControl* space = mgSpaceFile(data);
    uint32_t header = mgHeaderPosition(space);
    if (uint16_t error = mgLockHeader(header, space, true))
        return error;
    uint32_t start = 0;
    uint16_t error = mgRefreshHeader(space);
    if (!error)
        error = WalkStart(data, kind, true, &start);
    if (!error)
        *position = PhysicalScan(data, start, kind == 1 || kind == 3 ? 1 : 2, &error);
    uint16_t unlock = mgUnlockHeader(header, space);
    return error ? error : unlock;
}

// A scan's answer, the codes of the file's end answered as "not found".
uint16_t EndAsNoRecord(uint16_t error)
{
    return error == kMgScanPositionZero || error == kMgBeyondEnd || error == kMgShortRead ? uint16_t(kMgNoRecord)
                                                                                          : error;
}

int16_t ScanAndRead(mgFileControl* data, uint32_t start, int kind, void* record)
{
    int direction = (kind == 1 || kind == 3) ? 1 : 2;
    uint16_t error = kMgRecordChanged;
    uint32_t position = start;
    mgReadTries tries;
    while (tries.Next()) {
        // Another handle may have added records past the end this one last read. A read of
        // the end that fails answers as itself: the codes of the file's end below would
        // turn it into "not found".
        if (uint16_t e = mgRefreshHeaderLocked(mgSpaceFile(data)))
            return Answer(e, data->fileNumber);
        position = PhysicalScan(data, position, direction, &error);
        if (position == 0)
            error = mgDamageVerdict(data, error, [&] { return ScanUnderLock(data, kind, &position); });
        if (position == 0)
            return Answer(EndAsNoRecord(error), data->fileNumber);
        if (uint16_t e = mgLockCurrentRecord(position, data->fileNumber))
            return int16_t(e);
        error = ReadJudged(data, position, record);
        // A step by a piece's length read before another program grew the piece over the place
        // it led to reads that program's bytes there: damage read at the place stands only where
        // the scan made again under the header lock finds the same place.
        if (mgIsDamage(error) && mgIsShared(data)) {
            uint32_t again = 0;
            uint16_t scan = mgLookAgain([&] { return ScanUnderLock(data, kind, &again); });
            if (scan == 0 && again != position) {
                position = again;
                continue;
            }
            if (scan)
                error = EndAsNoRecord(scan);
        }
        if (error != kMgRecordChanged)
            return Answer(error, data->fileNumber);
    }
    return Answer(error, data->fileNumber);
}

// The step from the current record of a data file in physical order; `judging` (under the
// header lock, ScanUnderLock) where the current record's place must still begin a piece.
uint32_t PhysicalNeighbour(mgFileControl* data, int direction, bool judging, uint16_t* error)
{
    *error = 0;
    uint32_t current = data->currentPosition;
    bool member = mgIsMember(data);
    if (direction == 2 && (member || mgIsVariable(data) || mgH32(data, kHdrResourceAnchor) != 0)) {
        *error = kMgWrongFileKind;
        return 0;
    }
    if (mgIsFixed(data) && !member)
        return direction == 1 ? current + mgRecordLength(data) : current - mgRecordLength(data);
    mgVarHeader piece;
    if ((*error = mgReadVarHeader(data, current, &piece)) != 0)
        return 0;
    // Its place joined to the piece before it since: the walk stood on a record gone.
    if (judging && !mgIsValidMark(piece.mark)) {
        *error = kMgRecordChanged;
        return 0;
    }
    if (member)
        return piece.chain;
    return current + piece.allocated;
}

// A walk's step through an index (kinds as Walk's), or with kind 5 the read of the record at
// `percent` of the index's order.
int16_t IndexWalk(mgFileControl* index, void* record, int kind, int16_t percent = 0)
{
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* data = DataOf(index);
    if (!data)
        return Answer(kMgBadKeyRequest, index->fileNumber);
    if ((kind == 1 || kind == 2) && data->currentPosition == 0) {
        ctx->uerr_cod = kMgNoCurrentRecord;
        return Answer(kMgNoCurrentRecord, data->fileNumber);
    }
    uint16_t result = kMgRecordChanged;
    mgReadTries tries;
    while (result == kMgRecordChanged && tries.Next()) {
        uint32_t position;
        if (kind == 1 || kind == 2)
            position = mgStepKey(index->fileNumber, ctx->keyScratch, kind);
        else if (kind == 3)
            position = mgFirstKey(index, ctx->keyScratch);
        else if (kind == 4)
            position = lstkey(index, ctx->keyScratch);
        else
            position = mgKeyAtPercent(index->fileNumber, ctx->keyScratch, percent);
        if (position == 0) {
            uint16_t error = ctx->uerr_cod ? ctx->uerr_cod : kMgNoRecord;
            mgTakeLockFlags();
            return Answer(error, index->fileNumber);
        }
        int16_t lockAnswer = 0;
        bool ofPosition = false;
        result = LookThroughIndex(data, index->fileNumber, position, record, &lockAnswer, &ofPosition);
        if (lockAnswer)
            return lockAnswer;
        if (result && result != kMgRecordChanged && ofPosition) {
            mgTakeLockFlags();
            return Answer(result, index->fileNumber);
        }
    }
    return Answer(result, result ? data->fileNumber : index->fileNumber);
}

// Where a walk in physical order starts (kinds as Walk's): 0 with *start, or the answer. The
// header read again without its lock where `judging` (ScanUnderLock holds it).
uint16_t WalkStart(mgFileControl* f, int kind, bool judging, uint32_t* start)
{
    *start = 0;
    uint16_t error = 0;
    auto refresh = [&] { return judging ? mgRefreshHeader(f) : mgRefreshHeaderLocked(f); };
    if (kind == 1 || kind == 2) {
        if (f->currentPosition == 0)
            return kMgNoCurrentRecord;
        *start = PhysicalNeighbour(f, kind == 1 ? 1 : 2, judging, &error);
        return error ? error : *start == 0 ? uint16_t(kMgNoRecord) : uint16_t(0);
    }
    if (mgIsMember(f)) {
        if (kind == 4)
            return kMgWrongFileKind;
        // The member's last chained piece, as the header now records it.
        if ((error = refresh()) != 0)
            return error;
        *start = mgH32(f, kHdrMemberCounter);
        return *start == 0 ? kMgNoRecord : 0;
    }
    if (mgIsVariable(f)) {
        if (kind == 4)
            return kMgWrongFileKind;
        *start = f->nodeSize;
        return 0;
    }
    if (kind == 3) {
        *start = mgFirstRecordPosition(f);
        return 0;
    }
    if (mgH32(f, kHdrResourceAnchor) != 0)
        return kMgWrongFileKind;
    if ((error = refresh()) != 0)
        return error;
    uint64_t last = uint64_t(mgH32(f, kHdrLogicalEnd)) + 1;
    if (last < uint64_t(mgFirstRecordPosition(f)) + mgRecordLength(f))
        return kMgNoRecord;
    *start = uint32_t(last - mgRecordLength(f));
    return 0;
}

int16_t Walk(uint16_t file, void* record, int kind)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    ctx->uerr_cod = 0;
    ctx->isam_code = 0;
    mgFileControl* f = mgCheckFile(file);
    if (!f)
        return Answer(ctx->uerr_cod, file);
    if (!record)
        return Answer(kMgNoBuffer, file);
    if (mgIsIndex(f))
        return IndexWalk(f, record, kind);
    uint32_t start = 0;
    if (uint16_t error = WalkStart(f, kind, false, &start)) {
        if (error == kMgNoCurrentRecord)
            ctx->uerr_cod = kMgNoCurrentRecord;
        return Answer(error, file);
    }
    return ScanAndRead(f, start, kind, record);
}

} // namespace

int16_t mgGetEqualRecord(uint16_t indexFile, const void* target, void* record)
{
    return KeyedRead(indexFile, target, record, 'E');
}

int16_t mgGetGreaterOrEqualRecord(uint16_t indexFile, const void* target, void* record)
{
    return KeyedRead(indexFile, target, record, 'G');
}

int16_t mgGetGreaterRecord(uint16_t indexFile, const void* target, void* record)
{
    return KeyedRead(indexFile, target, record, 'H');
}

int16_t mgGetLessOrEqualRecord(uint16_t indexFile, const void* target, void* record)
{
    return KeyedRead(indexFile, target, record, 'M');
}

int16_t mgGetLessRecord(uint16_t indexFile, const void* target, void* record)
{
    return KeyedRead(indexFile, target, record, 'N');
}

int16_t mgNextRecord(uint16_t file, void* record)
{
    return Walk(file, record, 1);
}

int16_t mgPreviousRecord(uint16_t file, void* record)
{
    return Walk(file, record, 2);
}

int16_t mgFirstRecord(uint16_t file, void* record)
{
    return Walk(file, record, 3);
}

int16_t mgLastRecord(uint16_t file, void* record)
{
    return Walk(file, record, 4);
}

int16_t mgReadAtPercent(uint16_t indexFile, int16_t percent, void* record)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    ctx->uerr_cod = 0;
    ctx->isam_code = 0;
    mgFileControl* index = mgCheckFile(indexFile);
    if (!index)
        return Answer(ctx->uerr_cod, indexFile);
    if (!mgIsIndex(index))
        return Answer(kMgWrongFileKind, indexFile);
    if (!record)
        return Answer(kMgNoBuffer, indexFile);
    return IndexWalk(index, record, 5, percent);
}

int16_t mgReadRecordAt(uint16_t dataFile, uint32_t position, void* record)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    mgCallWait call;
    mgTryLocks locks;
    ctx->uerr_cod = 0;
    ctx->isam_code = 0;
    mgFileControl* data = mgCheckFile(dataFile);
    if (!data)
        return Answer(ctx->uerr_cod, dataFile);
    if (mgIsIndex(data))
        return Answer(kMgWrongFileKind, dataFile);
    if (!record)
        return Answer(kMgNoBuffer, dataFile);
    if (uint16_t error = mgCheckPosition(data, position))
        return Answer(error, dataFile);
    if (uint16_t error = mgLockCurrentRecord(position, dataFile)) {
        mgTakeLockFlags();
        return int16_t(error);
    }
    // At the current record's place, damage is judged as a read of the current record judges it.
    bool current = position == data->currentPosition;
    uint16_t result = ReadJudged(data, position, record);
    return Answer(HalfMadeVerdict(data, data, current ? mgCurrentPlaceVerdict(data, result) : result), dataFile);
}

int16_t mgReadVariableRecord(uint16_t dataFile, void* buffer, int32_t size)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    mgCallWait call;
    // The lock step answers a pending error as its own: one an earlier call left is not this one's.
    ctx->uerr_cod = 0;
    ctx->isam_code = 0;
    uint32_t bits = mgTakeLockFlags();
    mgFileControl* data = mgCheckFile(dataFile);
    if (!data)
        return Answer(ctx->uerr_cod, dataFile);
    if (!mgIsVariable(data))
        return Answer(kMgWrongFileKind, dataFile);
    uint32_t position = data->currentPosition;
    if (position == 0)
        return Answer(kMgNoCurrentRecord, dataFile);
    if (size < 0)
        return Answer(kMgNegativeBuffer, dataFile);
    // A shared record is read once, whole and one version of it, below: a look at its piece
    // first could meet a change half written.
    uint32_t total = data->currentIdentity.length;
    if (!mgIsShared(data)) {
        if (uint16_t error = mgReadVariableRecordAt(data, position, buffer, size, true, &total))
            return Answer(error, dataFile);
    }
    if (uint16_t error = mgLockCurrentRecord(position, dataFile))
        return int16_t(error);
    if (bits)
        mgLockRecord(dataFile, (bits & 0x04) ? kMgLockWriteNoWait : kMgLockWriteWait, position);
    mgPlaceCounts counts{};
    if (mgIsShared(data)) {
        // After the counts, whole in one transfer as long as it was when made current.
        std::vector<uint8_t> whole;
        auto read = [&] {
            return mgReadAfterCounts(data, position, &counts,
                                     [&] { return mgReadWholeVariableRecord(data, position, total, &whole); });
        };
        uint16_t error = mgDamageVerdict(data, read(), [&]() -> uint16_t {
            mgChangeHold hold;
            if (uint16_t e = mgHoldForRead(hold, data, position))
                return e;
            return mgCurrentPlaceVerdict(data, read());
        });
        if (error)
            return Answer(HalfMadeVerdict(data, data, error), dataFile);
        total = uint32_t(whole.size());
        if (total > uint32_t(size))
            return Answer(kMgBufferTooSmall, dataFile);
        memcpy(buffer, whole.data(), total);
    }
    // The record this handle made current gone, or another in its place: not made current.
    int changed = -1;
    uint16_t verdict =
        total < data->currentLength
            ? uint16_t(kMgRecordChanged)
            : mgIsCurrentRecord(data, static_cast<const uint8_t*>(buffer), data->currentLength, total, &changed, true,
                                false, true);
    if (verdict) {
        ctx->readThrough = 0;
        if (bits)
            mgLockRecord(dataFile, kMgLockRelease, position);
        return Answer(HalfMadeVerdict(data, data, verdict), dataFile);
    }
    if (ctx->readThrough > 0) {
        int number = ctx->readThrough - 1;
        ctx->readThrough = 0;
        uint8_t key[kMgMaxKeyLength + 8];
        int16_t built = mgBuildKey(int16_t(number), static_cast<const uint8_t*>(buffer), key, position, total);
        if (built == 0 || memcmp(key, ctx->keyScratch, mgKeyLength(ctx->files[number])) != 0) {
            if (bits)
                mgLockRecord(dataFile, kMgLockRelease, position);
            return Answer(kMgRecordChanged, dataFile);
        }
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    return Answer(MakeCurrent(data, position, bytes, total, mgIdentityOf(data, bytes, total, counts)), dataFile);
}

uint32_t mgVariableRecordLength(uint16_t dataFile)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return 0;
    mgCallWait call;
    ctx->uerr_cod = 0;
    ctx->isam_code = 0;
    mgFileControl* data = mgCheckFile(dataFile);
    if (!data) {
        mgSetIsamError(ctx->uerr_cod, dataFile);
        return 0;
    }
    if (data->currentPosition == 0) {
        mgSetIsamError(kMgNoCurrentRecord, dataFile);
        return 0;
    }
    // A shared record's length is the one the check below reads it whole with, one version
    // of it: a look at its piece alone may meet a rewrite half written, its length neither
    // the old nor the new.
    bool whole = mgIsShared(data) && mgIsVariable(data);
    uint32_t length = whole ? 0 : mgVarRecordLength(data, data->currentPosition);
    if (!whole && length == 0) {
        mgSetIsamError(ctx->uerr_cod, dataFile);
        return 0;
    }
    // The length of another record that took the place of the current one since it was read
    // would be taken for this record's: such a record answers as a record gone. One still
    // there is taken as it is now, its identity with its length.
    int changed = -1;
    if (uint16_t error = mgCheckCurrentRecord(data, &changed, true, false, true)) {
        mgSetIsamError(HalfMadeVerdict(data, data, error), dataFile);
        return 0;
    }
    return whole ? data->currentIdentity.length : length;
}

int16_t mgSaveRestorePosition(uint16_t dataFile, int16_t mode)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    mgFileControl* data = mgCheckFile(dataFile);
    if (!data)
        return Answer(ctx->uerr_cod, dataFile);
    if (mgIsIndex(data))
        return Answer(kMgWrongFileKind, dataFile);
    if (mode < 0 || mode > 2)
        return Answer(kMgBadMode, dataFile);
    if (mode == 0) {
        data->savedPosition = data->currentPosition;
        data->savedLength = data->currentLength;
        data->savedIdentity = data->currentIdentity;
    } else if (mode == 1) {
        data->currentPosition = data->savedPosition;
        data->currentLength = data->savedLength;
        data->currentIdentity = data->savedIdentity;
    } else {
        std::swap(data->currentPosition, data->savedPosition);
        std::swap(data->currentLength, data->savedLength);
        std::swap(data->currentIdentity, data->savedIdentity);
    }
    int16_t* list = mgMemberList(dataFile);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k) {
        int number = list[k];
        if (number == kMgSkippedIndex)
            continue;
        mgFileControl* index = ctx->files[number];
        size_t keyLength = mgKeyLength(index);
        uint8_t* search = Image(index, 0);
        uint8_t* current = Image(index, 1);
        uint8_t* saved = Image(index, 2);
        if (mode == 0) {
            // The validity goes with the image: a record without this key saves none.
            if (index->currentKeyValid)
                memcpy(saved, current, keyLength);
            index->savedKeyValid = index->currentKeyValid;
        } else if (mode == 1) {
            memcpy(current, saved, keyLength);
            index->currentKeyValid = index->savedKeyValid;
            memcpy(search, current, keyLength);
        } else {
            uint8_t swap[kMgMaxKeyLength + 8];
            memcpy(swap, current, keyLength);
            memcpy(current, saved, keyLength);
            memcpy(saved, swap, keyLength);
            bool valid = index->currentKeyValid;
            index->currentKeyValid = index->savedKeyValid;
            index->savedKeyValid = valid;
            memcpy(search, current, keyLength);
        }
    }
    return Answer(0, dataFile);
}
