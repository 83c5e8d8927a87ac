// Fixed-length record space: new positions from the deleted-record chain or the end of the
// file, and records given back onto the chain.
// Keeps invariant 1 of the space layer: a record whose first byte is already 0xFF is never
// freed again (a second free would link it twice, make a cycle and hand one position out
// twice), and every link taken from the chain must be a record of this file marked 0xFF.
#include "database/mgSpace.h"

#include <cstring>

#include "database/mgChangeLock.h"
#include "database/mgLock.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"

namespace {

// Raises the counts of a data file: entry_count for fixed-length files, the serial number
// when asked; 0 or 44 when the serial numbers are exhausted.
uint16_t RaiseCounts(mgFileControl* f, bool serial)
{
    if (mgIsFixed(f))
        mgSetH32(f, kHdrEntryCount, mgH32(f, kHdrEntryCount) + 1);
    if (serial) {
        uint32_t next = mgH32(f, kHdrSerialNumber) + 1;
        if (next == 0 && !(mgH16(f, kHdrAttributeFlags) & 0x004A)) {
            if (mgIsFixed(f))
                mgSetH32(f, kHdrEntryCount, mgH32(f, kHdrEntryCount) - 1);
            return mgSetError(kMgSerialExhausted);
        }
        mgSetH32(f, kHdrSerialNumber, next);
        mgCtx()->lastSerial = next;
    }
    return 0;
}

void LowerCounts(mgFileControl* f)
{
    if (mgIsFixed(f))
        mgSetH32(f, kHdrEntryCount, mgH32(f, kHdrEntryCount) - 1);
}

// 0 for a record position of this fixed-length file (on a record boundary, inside the
// file), kMgBeyondEnd for any other, else the error of the read of the end: a record past
// the end this handle last read may have been added by another handle of a shared file,
// and an end that could not be read again says nothing about the record.
uint16_t CheckRecordPosition(mgFileControl* f, uint32_t position)
{
    if (position < kMgHeaderSize)
        return kMgBeyondEnd;
    uint64_t end = uint64_t(position) + mgDataOffset(f) + mgRecordLength(f) - 1;
    if (uint16_t error = mgCheckInsideEnd(mgSpaceFile(f), end))
        return error;
    if (mgIsMember(f))
        return 0;
    uint32_t first = mgFirstRecordPosition(f);
    return position >= first && (position - first) % mgRecordLength(f) == 0 ? 0 : kMgBeyondEnd;
}

// The same for a link of the deleted-record chain: kMgDeleteChainBroken for a position
// that names no record.
uint16_t CheckChainLink(mgFileControl* f, uint32_t position)
{
    uint16_t error = CheckRecordPosition(f, position);
    return error == kMgBeyondEnd ? kMgDeleteChainBroken : error;
}

} // namespace

uint16_t mgRaiseDataCounts(mgFileControl* f, bool serial)
{
    return RaiseCounts(f, serial);
}

void mgLowerDataCounts(mgFileControl* f)
{
    LowerCounts(f);
}

mgFileControl* mgSpaceFile(mgFileControl* f)
{
    mgFileControl* first = mgGroupFirst(f);
    return mgIsMember(first) ? first->partner : first;
}

uint32_t mgDataOffset(mgFileControl* f)
{
    mgFileControl* first = mgGroupFirst(f);
    if (mgIsMember(first))
        return (mgH16(first, kHdrAttributeFlags) & 0x0040) ? 22 : 18;
    if (mgIsVariable(first))
        return 10;
    return 0;
}

uint16_t mgCheckPosition(mgFileControl* f, uint32_t position)
{
    if (position == 0)
        return mgSetError(kMgPositionZero);
    // A read of the end that fails answers as itself, not as a position past the end.
    if (uint16_t error = mgCheckInsideEnd(mgSpaceFile(f), position))
        return mgSetError(error);
    return 0;
}

uint32_t mgNewRecordPosition(mgFileControl* f)
{
    mgInstanceContext* ctx = mgCtx();
    if (!mgIsFixed(f)) {
        mgSetError(kMgWrongFileKind);
        return 0;
    }
    uint32_t header = mgHeaderPosition(f);
    if (uint16_t error = mgLockHeader(header, f, true)) {
        mgSetError(error);
        return 0;
    }
    if (uint16_t error = mgRefreshHeader(f)) {
        mgUnlockHeader(header, f);
        mgSetError(error);
        return 0;
    }
    uint32_t head = mgH32(f, kHdrDeleteHead);
    if (head == 0 && mgIsMember(f)) {
        mgUnlockHeader(header, f);
        return mgNewVariableRecord(f, mgRecordLength(f));
    }
    uint32_t position = 0;
    uint16_t error = 0;
    if (head == 0) {
        if ((error = RaiseCounts(f, true)) == 0) {
            uint32_t oldEnd = mgH32(f, kHdrLogicalEnd);
            position = mgExtendFile(f, mgRecordLength(f), 0);
            if (position == 0) {
                error = ctx->uerr_cod ? ctx->uerr_cod : uint16_t(kMgFileTooLarge);
                LowerCounts(f);
            } else if ((error = mgWriteHeader(f)) != 0) {
                // The end as it was: the header, written at the close where the file is not
                // shared, would name a record never written.
                mgSetH32(f, kHdrLogicalEnd, oldEnd);
                LowerCounts(f);
                position = 0;
            }
        }
    } else {
        uint8_t link[5];
        if ((error = CheckChainLink(f, head)) == 0 && (error = RaiseCounts(f, true)) == 0) {
            error = mgReadWrite(kMgRead, f, head + mgDataOffset(f), link, 5, nullptr);
            uint32_t next = mgGet32(link + 1);
            if (!error && (link[0] != kMgDeletedMark || next == head))
                error = kMgDeleteChainBroken;
            if (!error && next != 0)
                error = CheckChainLink(f, next);
            if (!error) {
                mgSetH32(f, kHdrDeleteHead, next);
                mgTakenWords was = mgCountTakenAgain(f, head);
                error = mgWriteHeader(f);
                if (error) {
                    mgSetH32(f, kHdrDeleteHead, head);
                    mgPutBackTakenAgain(f, was);
                }
            }
            if (error)
                LowerCounts(f);
            else
                position = head;
        }
        if (error == kMgDeleteChainBroken) {
            mgStatusLogFile("Deleted-record chain broken...", mgPhysicalFile(f)->name, kMgDeleteChainBroken);
        }
    }
    uint16_t unlock = mgUnlockHeader(header, f);
    if (error) {
        mgSetError(error);
        return 0;
    }
    if (unlock) {
        mgSetError(unlock);
        return 0;
    }
    return position;
}

namespace {

// Puts the record at `position` on the deleted-record chain (see mgFreeRecord); `taken`: the
// place of an add that may never have been written, still marked deleted.
uint16_t FreePlace(mgFileControl* f, uint32_t position, int count, const mgStillThere& stillThere, bool taken)
{
    if (uint16_t error = mgCheckWritable(f))
        return error;
    if (!mgIsFixed(f))
        return mgSetError(kMgWrongFileKind);
    if (uint16_t error = mgCheckPosition(f, position))
        return error;
    if (uint16_t error = CheckRecordPosition(f, position))
        return mgSetError(error);
    if (!taken) {
        if (uint16_t error = mgCheckLockedWrite(f, position))
            return error;
    }
    uint32_t header = mgHeaderPosition(f);
    if (uint16_t error = mgLockHeader(header, f, true))
        return error;
    // Under the lock the record's place is taken again under (mgNewRecordPosition), so that
    // what the caller's check finds is what is freed. The check reads the header again under
    // it; without one the header is read here.
    uint16_t error = stillThere ? stillThere() : mgRefreshHeader(f);
    uint8_t was[5];
    if (!error)
        error = mgReadWrite(kMgRead, f, position + mgDataOffset(f), was, sizeof was, nullptr);
    // Freed before: refused, whether or not it heads the chain.
    if (!error && ((!taken && was[0] == kMgDeletedMark) || mgH32(f, kHdrDeleteHead) == position))
        error = kMgAlreadyDeleted;
    if (!error) {
        uint32_t oldHead = mgH32(f, kHdrDeleteHead);
        uint8_t mark[5];
        mark[0] = kMgDeletedMark;
        mgPut32(mark + 1, oldHead);
        error = mgReadWrite(kMgWrite, f, position + mgDataOffset(f), mark, 5, nullptr);
        if (!error) {
            uint32_t freed = mgH32(f, kHdrPlacesFreed);
            if (count)
                mgSetH32(f, kHdrEntryCount, mgH32(f, kHdrEntryCount) - 1);
            mgSetH32(f, kHdrDeleteHead, position);
            mgSetH32(f, kHdrPlacesFreed, freed + 1);
            error = mgWriteHeader(f);
            if (error) {
                if (count)
                    mgSetH32(f, kHdrEntryCount, mgH32(f, kHdrEntryCount) + 1);
                mgSetH32(f, kHdrDeleteHead, oldHead);
                mgSetH32(f, kHdrPlacesFreed, freed);
                // The record's first bytes as they were: marked deleted and on no chain, it
                // would be found by none of the keys its caller puts back.
                mgReadWrite(kMgWrite, f, position + mgDataOffset(f), was, sizeof was, nullptr);
            } else {
                mgRemoveLock(position, f->fileNumber);
            }
        }
    }
    uint16_t unlock = mgUnlockHeader(header, f);
    if (error)
        return mgSetError(error);
    return unlock;
}

} // namespace

uint16_t mgFreeRecord(mgFileControl* f, uint32_t position, int count, const mgStillThere& stillThere)
{
    return FreePlace(f, position, count, stillThere, false);
}

uint16_t mgFreeNewRecord(mgFileControl* f, uint32_t position)
{
    return FreePlace(f, position, 1, {}, true);
}

uint16_t mgDeleteRecordSpace(mgFileControl* f, uint32_t position)
{
    return mgFreeRecord(f, position, 1);
}

uint16_t mgReadRecordBytes(mgFileControl* f, uint32_t position, void* buffer)
{
    if (!buffer)
        return mgSetError(kMgNoBuffer);
    if (uint16_t error = mgCheckPosition(f, position))
        return error;
    // One version of it, whatever another program of this build writes meanwhile.
    mgOneVersionRead read(f, position);
    return read.Read(f, position + mgDataOffset(f), buffer, mgRecordLength(f));
}

uint16_t mgWriteRecordAt(mgFileControl* f, uint32_t position, const void* buffer)
{
    if (!mgIsFixed(f))
        return mgWriteVariableRecord(f, position, buffer, mgRecordLength(f), false);
    if (!buffer)
        return mgSetError(kMgNoBuffer);
    if (uint16_t error = mgCheckWritable(f))
        return error;
    if (uint16_t error = mgCheckPosition(f, position))
        return error;
    if (uint16_t error = mgCheckLockedWrite(f, position))
        return error;
    return mgReadWrite(kMgWrite, f, position + mgDataOffset(f), const_cast<void*>(buffer), mgRecordLength(f),
                       nullptr);
}
