// Record writes: add, rewrite and delete of fixed- and variable-length records with every
// index of the set kept in step, and the undo that leaves the set as it was when a step in
// the middle fails; a refused write leaves the current and the saved record as they were too.
// A record whose first byte is 0xFF (or that begins 0xFE 0xFE) would read as deleted (or
// as a resource) and could never be found again: such a record is refused (116).
#include "database/mgRecord.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "database/mgChangeLock.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgKeyCounts.h"
#include "database/mgLock.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"

namespace {

enum Change : uint8_t { kNone = 0, kAdded = 1, kDeleted = 2, kReplaced = 4 };

mgFileControl* IndexAt(int number)
{
    return mgCtx()->files[number];
}

uint8_t* CurrentImage(mgFileControl* index)
{
    return index->keyImages + mgKeyLength(index);
}

uint8_t* SavedImage(mgFileControl* index)
{
    return index->keyImages + 2 * mgKeyLength(index);
}

uint8_t* FreshImage(mgFileControl* index)
{
    return index->keyImages + 3 * mgKeyLength(index);
}

// A write builds its keys apart from the saved images (valid: per member of the list,
// whether the record has that key); once the write has succeeded they become the saved
// images and are exchanged with the current ones, so that the written record is current
// and the one before it saved. A refused write leaves both as they were.
void TakeFreshKeys(mgFileControl* data, const uint8_t* record, uint32_t position, uint32_t length, const bool* valid,
                   mgPlaceCounts counts)
{
    int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k) {
        if (list[k] == kMgSkippedIndex)
            continue;
        mgFileControl* index = IndexAt(list[k]);
        if (index->keyImages)
            memcpy(SavedImage(index), FreshImage(index), size_t(mgKeyLength(index)));
        index->savedKeyValid = valid[k];
    }
    data->savedPosition = position;
    data->savedLength = length;
    data->savedIdentity = mgIdentityOf(data, record, length, counts);
    mgSaveRestorePosition(data->fileNumber, 2);
}

int16_t WriteAnswer(uint16_t code, uint16_t file)
{
    return int16_t(mgSetIsamError(code, file));
}

// Every record call answers through here: one that left its set marked (a change it could
// neither finish nor take back, mgTakeBackFailed, or a write the disk refused, mgMarkFailed)
// answers at least kMgKeyNotRestored, whatever stopped it, so that its program learns at once
// that the set needs the way back. Its waits for other programs' changes share one lock wait.
template <typename Call>
int16_t MarkedOrAnswer(uint16_t dataFile, Call call)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    mgCallWait wait;
    ctx->takeBackFailed = false;
    int16_t answer = call();
    return ctx->takeBackFailed && answer < int16_t(kMgKeyNotRestored) ? WriteAnswer(kMgKeyNotRestored, dataFile)
                                                                       : answer;
}

bool LooksUnwritable(const void* record)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    return bytes[0] == kMgDeletedMark || (bytes[0] == 0xFE && bytes[1] == 0xFE);
}

void WriteSerial(mgFileControl* data, void* record)
{
    if (!data->serialOffset)
        return;
    uint8_t bytes[4];
    mgPut32(bytes, mgCtx()->lastSerial);
    uint16_t length = data->serialLength < 4 ? data->serialLength : 4;
    uint32_t offset = data->serialOffset - 1u;
    if (offset + length <= mgRecordLength(data))
        memcpy(static_cast<uint8_t*>(record) + offset, bytes, length);
}

// Gives back the space a failed add or rewrite took; space that cannot be given back is
// in use and named by nothing, so the file is marked as a failed take-back.
void FreeNewRecord(mgFileControl* data, uint32_t position)
{
    mgInstanceContext* ctx = mgCtx();
    uint16_t keep = ctx->uerr_cod;
    const uint16_t error = mgIsFixed(data) ? mgFreeNewRecord(data, position) : mgFreeNewSpace(data, position);
    if (error)
        mgTakeBackFailed(data);
    ctx->uerr_cod = keep;
}

// Whether a key just refused as a duplicate by a shared index was refused by an entry naming
// `position`. No other record is at a record's own place, and the call holds the place's
// change lock: such an entry (in a unique index as in one with duplicates, which keys a
// record by its value and its place) is a change's that its program's end cut short after
// its keys, before its record.
bool MetAtOwnPlace(uint16_t error, mgFileControl* index, uint32_t position)
{
    return error == kMgDuplicateKey && mgIsShared(index) && mgCtx()->duplicatePosition == position;
}

// Enters a key of a record at `position`, whose change lock the call holds. An entry of the
// key already naming the place is a change's cut short (MetAtOwnPlace): it is the very entry
// asked for, and taken as entered, never refused as a duplicate.
uint16_t AddKeyAtOwnPlace(int number, const uint8_t* key, uint32_t position)
{
    uint16_t error = mgAddKey(number, key, position, 0);
    if (!MetAtOwnPlace(error, IndexAt(number), position))
        return error;
    return mgSetError(0);
}

// Enters the record's keys into every index and writes their counts, `counts` those of its
// place when the add took it; on failure removes those entered (undo of an add) and answers
// the error, its file in isam_file.
uint16_t AddKeys(mgFileControl* data, const uint8_t* record, uint32_t position, uint32_t length, mgPlaceCounts counts,
                 mgKeyCounts& keyCounts)
{
    mgInstanceContext* ctx = mgCtx();
    int16_t* list = mgMemberList(data->fileNumber);
    int added[kMgMaxIndexes];
    bool valid[kMgMaxIndexes] = {};
    int count = 0;
    uint16_t error = 0;
    uint16_t errorFile = data->fileNumber;
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k) {
        int number = list[k];
        if (number == kMgSkippedIndex)
            continue;
        mgFileControl* index = IndexAt(number);
        ctx->isam_code = 0;
        int16_t built = mgBuildKey(int16_t(number), record, FreshImage(index), position, length);
        if (built == 0) {
            if (ctx->isam_code) {
                error = ctx->isam_code;
                errorFile = uint16_t(number);
                break;
            }
            continue;
        }
        valid[k] = true;
        if (uint16_t e = AddKeyAtOwnPlace(number, FreshImage(index), position)) {
            error = e;
            errorFile = uint16_t(number);
            break;
        }
        added[count++] = number;
    }
    if (!error && (error = keyCounts.Write(&errorFile)) == 0) {
        TakeFreshKeys(data, record, position, length, valid, counts);
        return 0;
    }
    uint16_t result = error;
    for (int i = count - 1; i >= 0; --i) {
        mgFileControl* index = IndexAt(added[i]);
        if (mgDeleteKey(added[i], FreshImage(index), position) != 0)
            result = mgTakeBackFailed(index);
    }
    FreeNewRecord(data, position);
    mgSetIsamError(result, errorFile);
    return result;
}

// Undoes the key changes of a rewrite in the indexes 0..last of the member list, last
// first; false when a key could not be restored. A new key goes only once the old one is
// back: an index holding neither would be whole to the checker and lack the record, and the
// way back, reading through it, would lose the record; one holding a key its record does not
// carry is not whole, and the way back reads the record elsewhere.
bool UndoKeyChanges(const int16_t* list, int last, uint32_t newPosition, uint32_t oldPosition, const uint8_t* changes)
{
    bool whole = true;
    for (int j = last; j >= 0; --j) {
        if (list[j] < 0 || changes[j] == kNone)
            continue;
        mgFileControl* index = IndexAt(list[j]);
        bool restored = true;
        if (changes[j] & kReplaced) {
            restored = mgMoveKey(list[j], CurrentImage(index), newPosition, oldPosition) == 0;
        } else {
            if (changes[j] & kDeleted)
                restored = mgAddKey(list[j], CurrentImage(index), oldPosition, 0) == 0;
            if ((changes[j] & kAdded) && restored)
                restored = mgDeleteKey(list[j], FreshImage(index), newPosition) == 0;
        }
        if (!restored)
            mgTakeBackFailed(index);
        whole = whole && restored;
    }
    return whole;
}

// Whether the current record is still the one read, where a rewrite met its new key at the
// record's own place: a change of it that its program's end cut short left the key there, but
// a program of a build before the change locks may have deleted the record and added another
// one keyed alike into its place meanwhile, whose key stays.
bool StillTheRecordRead(mgFileControl* data)
{
    int changed = -1;
    return mgCheckCurrentRecord(data, &changed) == 0;
}

// Changes the keys of the current record for its rewrite from `oldPosition` to `newPosition`
// (the same place, or one just taken), holding the change locks of both. A new key that a
// shared index already holds at either place is a change's that its program's end cut short
// (MetAtOwnPlace), where the record is still the one read: at the new place it is the entry
// asked for; at the old place of a record that moves it goes, and the key is entered at the
// new one. Where the record is gone, the rewrite answers so (4). The keys' counts are written
// once they are all changed; counts that cannot be written take the changes back.
uint16_t RewriteKeys(mgFileControl* data, const uint8_t* record, uint32_t newPosition, uint32_t oldPosition,
                     uint32_t length, uint8_t* changes, bool* valid, mgKeyCounts& keyCounts)
{
    assert(oldPosition != 0 && oldPosition == data->currentPosition); // keeps 4
    mgInstanceContext* ctx = mgCtx();
    int16_t* list = mgMemberList(data->fileNumber);
    uint16_t error = 0;
    uint16_t errorFile = data->fileNumber;
    int k = 0;
    for (; k < kMgMaxIndexes && list[k] != -1; ++k) {
        changes[k] = kNone;
        int number = list[k];
        if (number == kMgSkippedIndex)
            continue;
        mgFileControl* index = IndexAt(number);
        int keyLength = mgKeyLength(index);
        uint8_t* current = CurrentImage(index);
        uint8_t* fresh = FreshImage(index);
        ctx->isam_code = 0;
        bool freshValid = mgBuildKey(int16_t(number), record, fresh, newPosition, length) != 0;
        if (!freshValid && ctx->isam_code) {
            error = ctx->isam_code;
            errorFile = uint16_t(number);
            break;
        }
        valid[k] = freshValid;
        bool currentValid = index->currentKeyValid;
        bool equal = freshValid && currentValid && memcmp(current, fresh, size_t(keyLength)) == 0;
        if (newPosition == oldPosition && (equal || (!freshValid && !currentValid)))
            continue;
        // A record that moves takes its unique keys along; the entry must still name it, or
        // another program has deleted the record meanwhile (and a key put in its place would
        // bring it back).
        if (newPosition != oldPosition && !index->header[kHdrDuplicates] && equal) {
            if ((error = mgMoveKey(number, fresh, oldPosition, newPosition)) != 0) {
                errorFile = uint16_t(number);
                break;
            }
            changes[k] = kReplaced;
            continue;
        }
        if (freshValid) {
            error = newPosition == oldPosition ? mgAddKey(number, fresh, newPosition, 0)
                                               : AddKeyAtOwnPlace(number, fresh, newPosition);
            if (MetAtOwnPlace(error, index, oldPosition)) {
                mgSetError(0);
                if (!StillTheRecordRead(data))
                    error = mgSetError(kMgKeyNotFound);
                else if (newPosition == oldPosition)
                    error = 0;
                else if ((error = mgDeleteKey(number, fresh, oldPosition)) == 0)
                    error = AddKeyAtOwnPlace(number, fresh, newPosition);
            }
            if (error) {
                errorFile = uint16_t(number);
                break;
            }
            changes[k] |= kAdded;
        }
        if (currentValid) {
            if ((error = mgDeleteKey(number, current, oldPosition)) != 0) {
                errorFile = uint16_t(number);
                break;
            }
            changes[k] |= kDeleted;
        }
    }
    if (!error) {
        if ((error = keyCounts.Write(&errorFile)) == 0)
            return 0;
        --k;
    }
    if (!UndoKeyChanges(list, k, newPosition, oldPosition, changes))
        error = kMgKeyNotRestored;
    mgSetIsamError(error, errorFile);
    return error;
}

// Undoes a finished rewrite of the keys (the record write after it failed).
uint16_t UndoRewrite(mgFileControl* data, uint32_t newPosition, uint32_t oldPosition, const uint8_t* changes)
{
    int16_t* list = mgMemberList(data->fileNumber);
    int count = 0;
    while (count < kMgMaxIndexes && list[count] != -1)
        ++count;
    return UndoKeyChanges(list, count - 1, newPosition, oldPosition, changes) ? 0 : kMgKeyNotRestored;
}

// Takes the current record's keys out of every index and writes their counts; on failure
// enters those taken out again and answers the error, its file in isam_file.
uint16_t DeleteKeys(mgFileControl* data, uint32_t position, int* deleted, int* count, mgKeyCounts& keyCounts)
{
    assert(position != 0 && position == data->currentPosition); // keeps 4
    int16_t* list = mgMemberList(data->fileNumber);
    *count = 0;
    uint16_t error = 0;
    uint16_t errorFile = data->fileNumber;
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k) {
        int number = list[k];
        if (number == kMgSkippedIndex)
            continue;
        mgFileControl* index = IndexAt(number);
        if (!index->currentKeyValid)
            continue;
        if ((error = mgDeleteKey(number, CurrentImage(index), position)) != 0) {
            errorFile = uint16_t(number);
            break;
        }
        deleted[(*count)++] = number;
    }
    if (!error && (error = keyCounts.Write(&errorFile)) == 0)
        return 0;
    for (int i = *count - 1; i >= 0; --i) {
        mgFileControl* restored = IndexAt(deleted[i]);
        if (mgAddKey(deleted[i], CurrentImage(restored), position, 0) != 0)
            error = mgTakeBackFailed(restored);
    }
    mgSetIsamError(error, errorFile);
    return error;
}

// The check a call on the current record makes under the header lock its place is freed
// and taken again under, right before it writes, grows or frees that place (mgStillThere): between
// the call's first look and its change a program of a build before the change locks may
// have deleted the record, or put another record in its place. Remembers whether the record
// proved gone, and the index that says so.
struct StillCurrent {
    mgFileControl* data;
    int changed = -1;
    bool gone = false;

    mgStillThere Check()
    {
        return [this] {
            uint16_t error = mgCheckCurrentRecord(data, &changed);
            gone = error == kMgRecordChanged;
            return error;
        };
    }
};

// Writes the record at the current position under the header lock its place is freed and
// taken again under (the data file's for fixed-length records, its space's for variable-
// length ones), once it proves still to be the record this handle made current; nothing is
// written otherwise. The record's change lock keeps every change of this build away from the
// place; the check keeps off those of a program that takes no change lock (a build before
// them), which would otherwise have the rewrite write over a record it deleted or over the
// space it split off. The lock is held over no other wait: space a variable-length record
// leaves over is in `leftOver`, to be freed after. *counts are the place's counts of places
// freed and taken again as on disk under that lock.
uint16_t WriteStillCurrent(mgFileControl* data, uint32_t position, const void* record, uint32_t length,
                           StillCurrent& check, uint32_t* leftOver, mgPlaceCounts* counts)
{
    assert(position != 0 && position == data->currentPosition); // keeps 4
    mgFileControl* guard = mgIsFixed(data) ? data : mgSpaceFile(data);
    uint32_t header = mgHeaderPosition(guard);
    if (uint16_t error = mgLockHeader(header, guard, true))
        return error;
    uint16_t error = check.Check()();
    // The check read the header again under this lock.
    *counts = mgPlaceCountsIn(data);
    if (!error)
        error = mgIsFixed(data) ? mgWriteRecordAt(data, position, record)
                                : mgWriteVariableRecord(data, position, record, length, false, leftOver);
    uint16_t unlock = mgUnlockHeader(header, guard);
    return error ? error : unlock;
}

// Every file of the set a call may change takes its session byte before the call starts,
// holding no lock yet: a set changed by as many handles at once as it takes waits for one
// of them to close, and answers kMgTooManyWriters, nothing changed, after the lock wait.
uint16_t TakeSetSessions(mgFileControl* data)
{
    if (uint16_t error = mgTakeSessions(data))
        return mgSetIsamError(error, uint16_t(data->fileNumber));
    int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k) {
        if (list[k] == kMgSkippedIndex)
            continue;
        if (uint16_t error = mgTakeSessions(IndexAt(list[k])))
            return mgSetIsamError(error, uint16_t(list[k]));
    }
    return 0;
}

// What a call on a current record that is gone answers: as a second delete of it does, 4
// naming the first index, whose key is no longer the record's.
int16_t GoneAnswer(mgFileControl* data, int changed)
{
    return int16_t(mgSetIsamError(kMgKeyNotFound, changed >= 0 ? uint16_t(changed) : uint16_t(data->fileNumber)));
}

// The answer of a rewrite whose record write failed or whose record proved gone: its key
// changes are taken back, and the new piece of a record that moved is given back.
int16_t UndoneRewrite(mgFileControl* data, uint32_t newPosition, uint32_t position, const uint8_t* changes,
                      uint16_t error, const StillCurrent& check)
{
    uint16_t dataFile = uint16_t(data->fileNumber);
    uint16_t result = mgCtx()->uerr_cod ? mgCtx()->uerr_cod : error;
    if (UndoRewrite(data, newPosition, position, changes) != 0)
        return WriteAnswer(kMgKeyNotRestored, dataFile);
    if (newPosition != position)
        FreeNewRecord(data, newPosition);
    return check.gone ? GoneAnswer(data, check.changed) : WriteAnswer(result, dataFile);
}

// The current record of a data file of the kind asked, locked as the lock mode asks, its
// place's change lock taken in `hold`, and still the record this handle made current: one
// gone since answers GoneAnswer and nothing is written.
uint32_t CurrentOf(uint16_t dataFile, bool variable, mgFileControl** out, mgChangeHold& hold)
{
    mgInstanceContext* ctx = mgCtx();
    ctx->isam_code = 0;
    // The lock step answers a pending error as its own: one left by an earlier call (a
    // write refused as a duplicate) would refuse every rewrite and delete after it.
    ctx->uerr_cod = 0;
    mgFileControl* data = mgCheckFile(dataFile);
    if (!data) {
        mgSetIsamError(ctx->uerr_cod ? ctx->uerr_cod : kMgNoMemoryControl, dataFile);
        return 0;
    }
    *out = data;
    if (variable ? !mgIsVariable(data) : !mgIsFixed(data)) {
        mgSetIsamError(kMgWrongFileKind, dataFile);
        return 0;
    }
    if (data->currentPosition == 0) {
        mgSetIsamError(kMgNoCurrentRecord, dataFile);
        return 0;
    }
    if (mgLockCurrentRecord(data->currentPosition, dataFile) != 0)
        return 0;
    if (uint16_t error = hold.Take(data, data->currentPosition)) {
        mgSetIsamError(error, dataFile);
        return 0;
    }
    // Every caller checks again under the header lock before it changes the place.
    int changed = -1;
    if (uint16_t error = mgCheckCurrentRecord(data, &changed, true, true)) {
        if (error == kMgRecordChanged)
            GoneAnswer(data, changed);
        else
            mgSetIsamError(error, dataFile);
        return 0;
    }
    return data->currentPosition;
}

int16_t AddRecord(uint16_t dataFile, void* record, int32_t length, bool variable)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    ctx->isam_code = 0;
    ctx->uerr_cod = 0;
    mgFileControl* data = mgCheckFile(dataFile);
    if (!data)
        return WriteAnswer(ctx->uerr_cod, dataFile);
    if (variable ? !mgIsVariable(data) : !mgIsFixed(data))
        return WriteAnswer(kMgWrongFileKind, dataFile);
    if (!record)
        return WriteAnswer(kMgNoBuffer, dataFile);
    if (variable && length < int32_t(mgRecordLength(data)))
        return WriteAnswer(kMgVariableTooShort, dataFile);
    if (!variable)
        length = mgRecordLength(data);
    if (length < 2 || (!variable && LooksUnwritable(record)))
        return WriteAnswer(kMgBadMode, dataFile);
    if (uint16_t error = TakeSetSessions(data))
        return int16_t(error);
    uint32_t position = variable ? mgNewVariableRecord(data, uint32_t(length)) : mgNewRecordPosition(data);
    if (position == 0)
        return WriteAnswer(ctx->uerr_cod ? ctx->uerr_cod : kMgFileTooLarge, dataFile);
    // Read under the header lock the place was just taken under: as new as the place.
    mgPlaceCounts counts = mgPlaceCountsIn(data);
    WriteSerial(data, record);
    ctx->justAdded = 1;
    mgChangeHold hold;
    mgKeyCounts keyCounts(data);
    uint16_t locked = mgLockCurrentRecord(position, dataFile);
    if (!locked)
        locked = hold.Take(data, position);
    if (locked) {
        FreeNewRecord(data, position);
        return WriteAnswer(locked, dataFile);
    }
    uint16_t error = variable ? mgWriteVariableRecord(data, position, record, uint32_t(length), false)
                              : mgWriteRecordAt(data, position, record);
    if (error) {
        error = ctx->uerr_cod ? ctx->uerr_cod : error;
        FreeNewRecord(data, position);
        return WriteAnswer(error, dataFile);
    }
    if (uint16_t e = AddKeys(data, static_cast<const uint8_t*>(record), position, uint32_t(length), counts, keyCounts))
        return int16_t(e);
    if (ctx->flags & kMgReleaseAfterAdd)
        return WriteAnswer(mgLockRecord(dataFile, kMgLockRelease, position), dataFile);
    return WriteAnswer(0, dataFile);
}

int16_t DeleteRecord(uint16_t dataFile, bool variable)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    mgFileControl* data = nullptr;
    mgChangeHold hold;
    uint32_t position = CurrentOf(dataFile, variable, &data, hold);
    if (position == 0)
        return int16_t(ctx->isam_code);
    if (uint16_t error = TakeSetSessions(data))
        return int16_t(error);
    mgKeyCounts keyCounts(data);
    int deleted[kMgMaxIndexes];
    int count = 0;
    if (uint16_t error = DeleteKeys(data, position, deleted, &count, keyCounts))
        return int16_t(error);
    // The record is freed once it proves still there under the lock its place is freed under.
    StillCurrent check{data};
    uint16_t error = variable ? mgFreeSpace(data, -1, position, check.Check())
                              : mgFreeRecord(data, position, 1, check.Check());
    if (error) {
        uint16_t result = ctx->uerr_cod ? ctx->uerr_cod : error;
        bool restored = true;
        for (int i = count - 1; i >= 0; --i) {
            mgFileControl* index = IndexAt(deleted[i]);
            if (mgAddKey(deleted[i], CurrentImage(index), position, 0) != 0) {
                mgTakeBackFailed(index);
                restored = false;
            }
        }
        if (!restored)
            return WriteAnswer(kMgKeyNotRestored, dataFile);
        return check.gone ? GoneAnswer(data, check.changed) : WriteAnswer(result, dataFile);
    }
    mgMarkPlaceFreed(data, position);
    return WriteAnswer(0, dataFile);
}

} // namespace

int16_t mgAddRecord(uint16_t dataFile, void* record)
{
    return MarkedOrAnswer(dataFile, [&] { return AddRecord(dataFile, record, 0, false); });
}

int16_t mgAddVariableRecord(uint16_t dataFile, void* record, int32_t length)
{
    return MarkedOrAnswer(dataFile, [&] { return AddRecord(dataFile, record, length, true); });
}

namespace {

int16_t RewriteRecordOnce(uint16_t dataFile, const void* record)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    mgFileControl* data = nullptr;
    mgChangeHold hold;
    uint32_t position = CurrentOf(dataFile, false, &data, hold);
    if (position == 0)
        return int16_t(ctx->isam_code);
    if (!record)
        return WriteAnswer(kMgNoBuffer, dataFile);
    if (LooksUnwritable(record))
        return WriteAnswer(kMgBadMode, dataFile);
    if (uint16_t error = TakeSetSessions(data))
        return int16_t(error);
    mgKeyCounts keyCounts(data);
    ctx->isam_code = 0;
    uint8_t changes[kMgMaxIndexes] = {};
    bool valid[kMgMaxIndexes] = {};
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    if (uint16_t error =
            RewriteKeys(data, bytes, position, position, mgRecordLength(data), changes, valid, keyCounts))
        return int16_t(error);
    StillCurrent check{data};
    mgPlaceCounts counts{};
    if (uint16_t error = WriteStillCurrent(data, position, record, mgRecordLength(data), check, nullptr, &counts))
        return UndoneRewrite(data, position, position, changes, error, check);
    TakeFreshKeys(data, bytes, position, mgRecordLength(data), valid, counts);
    if (ctx->flags & kMgReleaseAfterRewrite)
        return WriteAnswer(mgLockRecord(dataFile, kMgLockRelease, position), dataFile);
    return WriteAnswer(0, dataFile);
}

// How many times a variable-length rewrite whose piece shrank under it, or that let go to
// wait for a record's lock first, starts again.
constexpr int kRoomTries = 10;

// The record locks a variable-length rewrite takes for itself: in a set opened with locked
// writes the changes of a record's place ask for its lock. A record's lock comes before its
// change lock (mgLockOrder.h): under the change lock it is tried once, and a refused try is
// waited for (WaitFirst) once the try has let go what it held, before the rewrite starts
// again. Each one the instance did not hold before, and that the lock mode did not take
// since, is let go at the end of the call: the caller asked for none.
class OwnRecordLocks {
  public:
    // A refused try an earlier call left unanswered is not this call's.
    explicit OwnRecordLocks(uint16_t dataFile) : m_dataFile(dataFile) { mgTakeWaitFirst(dataFile); }
    ~OwnRecordLocks()
    {
        for (int i = 0; i < m_count; ++i) {
            uint8_t flags = 0;
            if (mgFindLock(m_dataFile, m_positions[i], &flags) && !(flags & kMgLockByMode))
                mgLockRecord(m_dataFile, kMgLockRelease, m_positions[i]);
        }
    }
    OwnRecordLocks(const OwnRecordLocks&) = delete;
    OwnRecordLocks& operator=(const OwnRecordLocks&) = delete;

    uint16_t Take(uint32_t position)
    {
        const bool held = mgFindLock(m_dataFile, position);
        return Note(position, held, mgLockRecordInOrder(position, m_dataFile, kMgLockWriteWait, 0));
    }
    // Waits for the lock a try refused out of the order, holding nothing else: 0 with *waited
    // where it did, or the wait's refusal.
    uint16_t WaitFirst(bool* waited)
    {
        uint32_t position = mgTakeWaitFirst(m_dataFile);
        *waited = position != 0;
        if (!*waited)
            return 0;
        const bool held = mgFindLock(m_dataFile, position);
        return Note(position, held, mgLockRecord(m_dataFile, kMgLockWriteWait, position));
    }

  private:
    // A lock the instance held before (the caller's own, the lock mode's) stays its holder's.
    uint16_t Note(uint32_t position, bool held, uint16_t error)
    {
        if (error == 0 && !held && m_count < kMaxOwn && !Noted(position))
            m_positions[m_count++] = position;
        return error;
    }
    bool Noted(uint32_t position) const
    {
        return std::find(m_positions, m_positions + m_count, position) != m_positions + m_count;
    }

    static constexpr int kMaxOwn = kRoomTries + 1;
    uint16_t m_dataFile;
    uint32_t m_positions[kMaxOwn] = {};
    int m_count = 0;
};

// One try of a variable-length rewrite. *roomChanged when the record, still the one read,
// did not fit its piece at the write though it did when the piece was read: the shorter
// rewrite of a program of a build before the change locks split space off the piece in
// between. Its key changes are
// taken back, and it is tried again from the start; the last try answers as for a changed
// record.
int16_t RewriteVariableOnce(uint16_t dataFile, const void* record, int32_t length, bool lastTry, bool* roomChanged,
                            OwnRecordLocks& own)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    mgFileControl* data = nullptr;
    mgChangeHold hold;
    uint32_t position = CurrentOf(dataFile, true, &data, hold);
    if (position == 0)
        return int16_t(ctx->isam_code);
    if (data->mode & kMgModeReadOnly)
        return WriteAnswer(kMgReadOnly, dataFile);
    if (!record)
        return WriteAnswer(kMgNoBuffer, dataFile);
    if (length < int32_t(mgRecordLength(data)))
        return WriteAnswer(kMgVariableTooShort, dataFile);
    if (length < 2)
        return WriteAnswer(kMgBadMode, dataFile);
    if (uint16_t error = TakeSetSessions(data))
        return int16_t(error);
    mgKeyCounts keyCounts(data);
    mgVarHeader piece;
    if (uint16_t error = mgReadVarHeader(data, position, &piece))
        return WriteAnswer(error, dataFile);
    uint32_t needed = uint32_t(length) + mgDataOffset(data);
    uint32_t newPosition = position;
    // Every change of the record's place (its growth, its write, the free of the place it
    // leaves) is made once the record proves still there, under the header lock the place
    // is freed and taken again under.
    StillCurrent check{data};
    if (piece.allocated < needed) {
        if ((data->mode & kMgModeLockedWrites) && mgIsShared(data)) {
            if (uint16_t error = own.Take(position))
                return WriteAnswer(error, dataFile);
        }
        bool grown = false;
        if (!mgIsMember(data)) {
            if (uint16_t error = mgGrowPiece(data, position, needed, check.Check(), &grown))
                return check.gone ? GoneAnswer(data, check.changed) : WriteAnswer(error, dataFile);
        }
        if (!grown) {
            newPosition = mgAllocSpace(data, dataFile, uint32_t(length), 0, 1, true, false);
            if (newPosition == 0)
                return WriteAnswer(ctx->uerr_cod ? ctx->uerr_cod : kMgFileTooLarge, dataFile);
            ctx->justAdded = 1;
            uint16_t locked = mgLockCurrentRecord(newPosition, dataFile);
            if (!locked)
                locked = hold.Take(data, newPosition);
            if (locked) {
                FreeNewRecord(data, newPosition);
                return WriteAnswer(locked, dataFile);
            }
        }
    }
    ctx->isam_code = 0;
    uint8_t changes[kMgMaxIndexes] = {};
    bool valid[kMgMaxIndexes] = {};
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    if (uint16_t error =
            RewriteKeys(data, bytes, newPosition, position, uint32_t(length), changes, valid, keyCounts)) {
        if (newPosition != position)
            FreeNewRecord(data, newPosition);
        return int16_t(error);
    }
    if (newPosition == position) {
        // A record that stays in its place is written as a fixed-length one.
        uint32_t leftOver = 0;
        mgPlaceCounts counts{};
        if (uint16_t error =
                WriteStillCurrent(data, position, record, uint32_t(length), check, &leftOver, &counts)) {
            *roomChanged = error == kMgDataTooLong && !check.gone;
            check.gone = check.gone || (*roomChanged && lastTry);
            return UndoneRewrite(data, position, position, changes, error, check);
        }
        TakeFreshKeys(data, bytes, position, uint32_t(length), valid, counts);
        uint16_t error = leftOver ? mgFreeLeftOver(data, position, leftOver) : 0;
        if (!error && (ctx->flags & kMgReleaseAfterRewrite))
            error = mgLockRecord(dataFile, kMgLockRelease, position);
        return WriteAnswer(error, dataFile);
    }
    // A moved record goes to a piece of its own; the piece it leaves is freed after it.
    mgPlaceCounts counts = mgPlaceCountsIn(data);
    if (uint16_t error = mgWriteVariableRecord(data, newPosition, record, uint32_t(length), false))
        return UndoneRewrite(data, newPosition, position, changes, error, check);
    // A free that fails leaves the old place as it was: the rewrite is taken back with it, or
    // the record would stay in both places, the old one in use and named by no key. One that
    // could not be taken back leaves it free: the record is at its new place alone, which the
    // rewrite keeps, its keys with it (the set marked).
    uint16_t freed = mgFreeSpace(data, -1, position, check.Check());
    if (freed != 0 && freed != kMgKeyNotRestored)
        return UndoneRewrite(data, newPosition, position, changes, freed, check);
    mgMarkPlaceFreed(data, position);
    TakeFreshKeys(data, bytes, newPosition, uint32_t(length), valid, counts);
    uint16_t error = (ctx->flags & kMgReleaseAfterRewrite) ? mgLockRecord(dataFile, kMgLockRelease, newPosition) : 0;
    return WriteAnswer(error, dataFile);
}

// A call on the current record that answered 4 wrote nothing. It made its change under the
// record's change lock, so no change of this build was under way; where its record proves
// still to be the one read, a program outside that rule (an older build's) having rewritten
// it between the call's steps, the call starts again on the record as it is now, as often as
// such a rewrite comes, each one another program's change done. A record still as the call
// found it, whose keys the index lacks, is a change cut short by its program's end: the call
// answers 4 at once (its set is marked by that program's session bit).
template <typename Call>
int16_t AgainWhileRewritten(uint16_t dataFile, Call call)
{
    for (;;) {
        int16_t answer = call();
        if (answer != int16_t(kMgKeyNotFound))
            return answer;
        mgInstanceContext* ctx = mgCtx();
        mgFileControl* data = ctx->files[dataFile];
        if (!mgIsShared(data) || data->currentPosition == 0)
            return answer;
        uint16_t isamFile = ctx->isam_file;
        uint64_t known = data->currentIdentity.digest;
        int changed = -1;
        bool gone = mgCheckCurrentRecord(data, &changed, true) != 0;
        if (gone || data->currentIdentity.digest == known) {
            mgSetError(kMgKeyNotFound);
            mgSetIsamError(kMgKeyNotFound, isamFile);
            return answer;
        }
    }
}

} // namespace

int16_t mgRewriteRecord(uint16_t dataFile, const void* record)
{
    return MarkedOrAnswer(dataFile, [&] {
        return AgainWhileRewritten(dataFile, [&] { return RewriteRecordOnce(dataFile, record); });
    });
}

int16_t mgRewriteVariableRecord(uint16_t dataFile, const void* record, int32_t length)
{
    return MarkedOrAnswer(dataFile, [&] {
        return AgainWhileRewritten(dataFile, [&] {
            OwnRecordLocks own(dataFile);
            for (int tries = 1;; ++tries) {
                bool roomChanged = false;
                int16_t answer =
                    RewriteVariableOnce(dataFile, record, length, tries == kRoomTries, &roomChanged, own);
                bool waited = false;
                if (uint16_t error = own.WaitFirst(&waited))
                    return WriteAnswer(error, dataFile);
                if ((!roomChanged && !waited) || tries == kRoomTries)
                    return answer;
            }
        });
    });
}

int16_t mgDeleteRecord(uint16_t dataFile)
{
    return MarkedOrAnswer(dataFile,
                          [&] { return AgainWhileRewritten(dataFile, [&] { return DeleteRecord(dataFile, false); }); });
}

int16_t mgDeleteVariableRecord(uint16_t dataFile)
{
    return MarkedOrAnswer(dataFile,
                          [&] { return AgainWhileRewritten(dataFile, [&] { return DeleteRecord(dataFile, true); }); });
}
