// Record-level operations on an open file set: add, rewrite and delete with every index
// kept in step; keyed reads in five modes, walks in key or physical order, reads at a
// position, and the current record they all move. Every call answers isam_code and names
// the file it concerns in isam_file.
// Invariants (the order callers and the way back after a killed writer rely on): 1. an add
// writes the record before any key; 2. a rewrite maintains every key before the record;
// 3. a delete removes every key before the space is freed; 4. a call on the current record
// acts on the place its handle read last (the current position, never 0); 5. in a shared set
// a change holds its record's change lock (mgChangeLock.h) from its first look to its last
// write, and a whole read of a variable-length record is one transfer with its header. A
// failure in the middle is undone in reverse order.
#pragma once

#include <cstdint>

#include "database/mgFile.h"

int16_t mgAddRecord(uint16_t dataFile, void* record);
int16_t mgAddVariableRecord(uint16_t dataFile, void* record, int32_t length);
int16_t mgRewriteRecord(uint16_t dataFile, const void* record);
int16_t mgRewriteVariableRecord(uint16_t dataFile, const void* record, int32_t length);
int16_t mgDeleteRecord(uint16_t dataFile);
int16_t mgDeleteVariableRecord(uint16_t dataFile);

int16_t mgGetEqualRecord(uint16_t indexFile, const void* target, void* record);
int16_t mgGetGreaterOrEqualRecord(uint16_t indexFile, const void* target, void* record);
int16_t mgGetGreaterRecord(uint16_t indexFile, const void* target, void* record);
int16_t mgGetLessOrEqualRecord(uint16_t indexFile, const void* target, void* record);
int16_t mgGetLessRecord(uint16_t indexFile, const void* target, void* record);
int16_t mgNextRecord(uint16_t file, void* record);
int16_t mgPreviousRecord(uint16_t file, void* record);
int16_t mgFirstRecord(uint16_t file, void* record);
int16_t mgLastRecord(uint16_t file, void* record);
int16_t mgReadRecordAt(uint16_t dataFile, uint32_t position, void* record);
// The record whose key stands at `percent` (0 to 100) of an index's order, read through the
// index as a key walk's step reads it.
int16_t mgReadAtPercent(uint16_t indexFile, int16_t percent, void* record);
int16_t mgReadVariableRecord(uint16_t dataFile, void* buffer, int32_t size);
uint32_t mgVariableRecordLength(uint16_t dataFile);
int16_t mgSaveRestorePosition(uint16_t dataFile, int16_t mode);

// Whether the record now at the current position of a data file is still the one its handle
// made current: a record in use there whose keys, built again over the bytes the current key
// images were built from, are those images, and, in a file opened shared, whose place has not
// been taken again since the read; there, a record whose bytes or keys another program's
// rewrite changed is the one read only where its header tells its place was not taken again.
// Another handle or this one may have deleted it since, and another record may have taken
// its place. With `adopt`, a record whose bytes or keys changed so is taken as it is now, its
// key images built again and its bytes known as they are (for a call about to change the
// keys from them); without, one whose keys changed answers as changed. With `earlyLook`, the look of a call that checks again under the header lock
// before it changes the place, a record whose bytes and keys are as read is taken for the one
// read without the header's read (the later check tells a place taken again). With
// `readOnly`, for a call that changes nothing, the counts read after the record tell where
// the ring holds every take up to them, with no look at the header under its lock. 0; kMgRecordChanged
// with *index the first index whose key differs (the first of the set when no record is in
// use there, -1 when the set has none); or the error of a read.
uint16_t mgCheckCurrentRecord(mgFileControl* data, int* index, bool adopt = false, bool earlyLook = false,
                              bool readOnly = false);
// The verdict on `seen`, the answer of a read of the current record's place in a shared file
// (mgDamage.h): damage stands only where the place has not been taken again since the record
// was read; one taken since, or freed by this handle, holds another record or none, and the
// record answers as changed (kMgRecordChanged).
uint16_t mgCurrentPlaceVerdict(mgFileControl* data, uint16_t seen);
// The same for a record already read whole from the current position: its keys built from
// its first `keyLength` bytes (as the current key images were), its `length` bytes digested.
uint16_t mgIsCurrentRecord(mgFileControl* data, const uint8_t* record, uint32_t keyLength, uint32_t length, int* index,
                           bool adopt, bool earlyLook = false, bool readOnly = false);
// The counts of places freed and taken again of the file a record's place is freed and taken
// under: as its header image holds them (read under the header lock a place was just taken
// under, as new as the place), and as they are on disk now (the image's when the read fails),
// read right before a record of a file opened shared is read, so that a place freed or taken
// after it is seen, whatever the image knew (0, 0 in a file not opened shared).
mgPlaceCounts mgPlaceCountsIn(mgFileControl* data);
mgPlaceCounts mgPlaceCountsNow(mgFileControl* data);
// Whether a take this machine has seen since `counts` took `position`, so that the record
// just read there may be that take's, the counts older than it.
bool mgTakenWhileRead(mgFileControl* data, const mgPlaceCounts& counts, uint32_t position);
// The header lock of the file a data file's places are freed and taken again under, which
// orders the takes: taken and given back for a read that must not meet one.
uint16_t mgLockTakes(mgFileControl* data);
uint16_t mgUnlockTakes(mgFileControl* data);
// Takes the counts (mgPlaceCountsNow), then reads the record at `position` with `read`
// (answering 0 or its error). Where a take since those counts took the place, the record
// read may be that take's: the counts and the record are read again under the lock takes
// are made under, where none can come between them, however often takes came before. The
// read's error (or the lock's), or 0 with the counts the record was read after in *counts.
template <class Read>
uint16_t mgReadAfterCounts(mgFileControl* data, uint32_t position, mgPlaceCounts* counts, Read read)
{
    *counts = mgPlaceCountsNow(data);
    if (uint16_t error = read())
        return error;
    if (!mgTakenWhileRead(data, *counts, position))
        return 0;
    if (uint16_t error = mgLockTakes(data))
        return error;
    *counts = mgPlaceCountsNow(data);
    uint16_t error = read();
    uint16_t unlock = mgUnlockTakes(data);
    return error ? error : unlock;
}
// What the handle keeps of a record it reads or writes besides its keys, in a file opened
// shared: the digest of the whole record (`length` bytes) and `counts`, taken before the
// record was read, or under the header lock it was written under.
mgRecordIdentity mgIdentityOf(mgFileControl* data, const uint8_t* record, uint32_t length, mgPlaceCounts counts);
// After this handle freed the place at `position`: the current or saved record there is gone.
void mgMarkPlaceFreed(mgFileControl* data, uint32_t position);

// Flags word bits of the instance: release the written record's lock after an add or a
// rewrite.
constexpr uint32_t kMgReleaseAfterAdd = 0x01;
constexpr uint32_t kMgReleaseAfterRewrite = 0x02;
