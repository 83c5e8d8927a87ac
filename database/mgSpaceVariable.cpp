// Pieces of variable-length files and superfile hosts: allocation from the free-space index
// (smallest piece large enough; in a superfile only the owner's pieces below twice the need)
// or from the end of the file, writing records into pieces, and giving pieces back.
// Keeps invariant 2 of the space layer: every piece header read is checked (mark, length
// against the file's end) before its length is used; and invariant 3: a free piece is
// claimed by removing its key, with no piece's lock byte held. A claim leaves the index's
// key count as it is: the count changes under the header lock the claim's use is made under
// (the join, the add's count), and a claim not used goes back without it, so that a header
// lock refused to the call leaves the key and the count agreeing.
#include "database/mgSpace.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "database/mgChangeLock.h"
#include "database/mgLock.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"

uint16_t mgRaiseDataCounts(mgFileControl* f, bool serial);
void mgLowerDataCounts(mgFileControl* f);

namespace {

void SpaceKey(uint8_t* key, uint32_t memberId, uint32_t length, uint32_t position)
{
    mgPut32BE(key, memberId);
    mgPut32BE(key + 4, length);
    mgPut32BE(key + 8, position);
}

uint32_t MemberIdOf(mgFileControl* f)
{
    mgFileControl* first = mgGroupFirst(f);
    return mgIsMember(first) ? mgH32(first, kHdrMemberId) : 0;
}

// 0 when a piece lies inside its file (at least its header long, ending before the logical
// end), kMgFileDamaged when it does not, else the error of the read of the end: a piece at
// the end may have been grown in place by another handle of a shared file, and an end that
// could not be read again says nothing about the piece.
uint16_t CheckPieceFits(mgFileControl* space, uint32_t position, uint32_t allocated)
{
    int headerSize = mgPieceHeaderSize(space);
    if (allocated < uint32_t(headerSize) || position < uint32_t(kMgHeaderSize))
        return kMgFileDamaged;
    uint16_t error = mgCheckInsideEnd(space, uint64_t(position) + allocated - 1);
    return error == kMgBeyondEnd ? kMgFileDamaged : error;
}

void LogMark(mgFileControl* space, uint16_t mark, uint32_t position)
{
    char text[64];
    snprintf(text, sizeof text, "mark=%xx pos=%lxx", mark, (unsigned long)position);
    mgStatusLog(space->name, kMgSpaceNotFree);
    mgStatusLog(text, kMgSpaceNotFree);
}

// Reads the header of the piece at `position` and checks it (keeps 2): 0, or the error with
// the piece left as it is.
uint16_t ReadPiece(mgFileControl* f, mgFileControl* space, uint32_t position, mgVarHeader* header)
{
    if (uint16_t error = mgReadVarHeader(f, position, header))
        return error;
    if (!mgIsValidMark(header->mark))
        return mgSetError(kMgUnknownMark);
    if (uint16_t error = CheckPieceFits(space, position, header->allocated))
        return mgSetError(error);
    return 0;
}

// Claims the free piece at `position` by removing its key, uncounted (invariant 3): 0 with
// *claimed when this call removed it, 0 without when the index no longer holds it (another
// program took the piece first), else kMgSpaceIndexFailed.
uint16_t ClaimPiece(mgFileControl* space, const uint8_t* key, uint32_t position, bool* claimed)
{
    assert(!space->headerLocked); // keeps 3: nodes are locked before headers
    *claimed = false;
    uint16_t error = mgDeleteKeyFrom(space, key, position, kMgKeyUncounted);
    if (error == kMgKeyNotFound || error == kMgKeyOtherPosition) {
        mgSetError(0);
        return 0;
    }
    if (error)
        return mgSetError(kMgSpaceIndexFailed);
    *claimed = true;
    return 0;
}

// Puts a claimed piece that is not used, and not counted, back into the free-space index by
// its key: no header lock is needed. One that cannot go back (another program holds its leaf
// over the lock wait) is free and listed nowhere, where no add would find it: the file is
// marked.
uint16_t GiveBack(mgFileControl* space, const uint8_t* key, uint32_t at)
{
    if (mgAddKeyTo(space, key, at, 0x20 | kMgKeyUncounted) == 0)
        return 0;
    mgTakeBackFailed(space);
    return mgSetError(kMgSpaceIndexFailed);
}

// Takes a joined claim out of the free-space index's count and counts its place taken again:
// swallowed by the piece before it, the place begins no piece any more, and whatever that
// piece's record writes over its header, a handle whose current record stood there finds the
// place taken (mgCheckCurrentRecord). Under the space's header lock, the header read again
// under it, and written (the image is left as it was on failure).
uint16_t CountClaim(mgFileControl* space, uint32_t at)
{
    if (uint16_t error = mgRefreshHeader(space))
        return error;
    uint32_t count = mgH32(space, kHdrEntryCount);
    mgSetH32(space, kHdrEntryCount, count - 1);
    mgTakenWords was = mgCountTakenAgain(space, at);
    uint16_t error = mgWriteHeaderTail(space);
    if (error) {
        mgSetH32(space, kHdrEntryCount, count);
        mgPutBackTakenAgain(space, was);
    }
    return error;
}

// Counts the piece at `position` an add took (its key removed uncounted), naming it the last
// taken, and, when the add counts its record, the record: under the header lock of the file
// and, where the free-space index is another file's (a member's host), of that one too, a
// member's own header locked before its host's, the order a new index node takes them in.
uint16_t CountTaken(mgFileControl* f, mgFileControl* space, uint32_t position, bool counting, bool serial)
{
    bool own = counting && f != space;
    uint32_t fileHeader = mgHeaderPosition(f);
    uint32_t spaceHeader = mgHeaderPosition(space);
    if (own) {
        if (uint16_t error = mgLockHeader(fileHeader, f, true))
            return error;
    }
    uint16_t error = mgLockHeader(spaceHeader, space, true);
    if (!error) {
        error = mgRefreshHeader(space);
        if (!error && own)
            error = mgRefreshHeader(f);
        bool raised = false;
        if (!error && counting)
            raised = (error = mgRaiseDataCounts(f, serial)) == 0;
        if (!error && own)
            error = mgWriteHeader(f);
        uint32_t count = mgH32(space, kHdrEntryCount);
        if (!error) {
            mgSetH32(space, kHdrEntryCount, count - 1);
            mgTakenWords was = mgCountTakenAgain(space, position);
            if ((error = mgWriteHeader(space)) != 0) {
                mgSetH32(space, kHdrEntryCount, count);
                mgPutBackTakenAgain(space, was);
            }
        }
        if (error && raised)
            mgLowerDataCounts(f);
        uint16_t unlock = mgUnlockHeader(spaceHeader, space);
        if (!error)
            error = unlock;
    }
    if (own)
        mgUnlockHeader(fileHeader, f);
    return error;
}

// Takes a free piece of at least `need` bytes out of the free-space index, its key in
// `taken` (for a caller that cannot use it after all to give it back); 0 when none. A piece
// whose header cannot be read or judged after its claim goes back.
uint32_t TakeFreePiece(mgFileControl* space, uint32_t memberId, uint32_t need, uint8_t* taken, uint16_t* error)
{
    *error = 0;
    bool superfile = mgIsSuperfile(space);
    uint8_t key[12];
    uint8_t found[12];
    SpaceKey(key, memberId, need, 0);
    char mode = 'G';
    uint32_t limit = mgH32(space, kHdrEntryCount) + 2;
    for (uint32_t tries = 0; tries < limit; ++tries) {
        uint32_t position = fndkey(space, key, mode, found);
        if (position == 0) {
            *error = mgCtx()->uerr_cod;
            return 0;
        }
        uint32_t owner = mgGet32BE(found);
        uint32_t length = mgGet32BE(found + 4);
        if (owner != memberId || length < need || (superfile && length >= 2 * need))
            return 0;
        memcpy(key, found, 12);
        mode = 'H';
        bool claimed = false;
        if ((*error = ClaimPiece(space, found, position, &claimed)) != 0)
            return 0;
        if (!claimed)
            continue;
        // Claimed, the piece is this call's: one not free as its key says is damage, and its
        // key stays out of the index, counted out.
        mgVarHeader header;
        uint16_t e = mgReadVarHeader(space, position, &header);
        if (!e) {
            bool free = header.mark == kMgPieceFree || header.mark == kMgPieceFreeInHost;
            e = free && header.allocated == length ? CheckPieceFits(space, position, header.allocated) : kMgFileDamaged;
            if (e == kMgFileDamaged) {
                LogMark(space, header.mark, position);
                e = kMgSpaceNotFree;
            }
        }
        if (e) {
            if (e != kMgSpaceNotFree)
                GiveBack(space, found, position);
            else
                mgAdjustKeyCount(space, -1);
            *error = mgSetError(e);
            return 0;
        }
        memcpy(taken, found, 12);
        return position;
    }
    return 0;
}

// Counts a freed piece in its space's header, with the places freed: before its key goes in,
// so that a piece no add can find until then is never taken again before its free is counted.
uint16_t CountFreedPiece(mgFileControl* space)
{
    return mgChangeHeaderCounts(space, {{kHdrEntryCount, 1}, {kHdrPlacesFreed, 1}});
}

// Enters the key of a freed piece already counted in the free-space index. A key that cannot
// go in takes the count back; the piece is left unlisted to the caller.
uint16_t EnterCountedPiece(mgFileControl* f, const uint8_t* key, uint32_t position)
{
    mgFileControl* space = mgSpaceFile(f);
    if (mgAddKeyTo(space, key, position, 0x20 | kMgKeyUncounted) != 0) {
        // A count left one too high would be taken for a piece no index lists.
        if (mgAdjustKeyCount(space, -1) != 0)
            mgTakeBackFailed(f);
        return mgSetError(kMgSpaceIndexFailed);
    }
    return 0;
}

// Lists a freed piece in the free-space index: counted, then its key entered.
uint16_t ListPiece(mgFileControl* f, const uint8_t* key, uint32_t position)
{
    if (CountFreedPiece(mgSpaceFile(f)) != 0)
        return mgSetError(kMgSpaceIndexFailed);
    return EnterCountedPiece(f, key, position);
}

// Takes back the free of the piece at `position` whose listing failed, so that a failed free
// leaves things as they were: under the header lock, the piece still as the free left it
// (`freed`), its header as it was before (`before`) is written again, and the free piece it
// had joined (key `joinedKey` at `joinedAt`, none when null), whose header the join left as
// it was, is listed again. Free and listed nowhere, no add would find the piece, and the
// keys of a deleted record, put back by its caller, would name it: a take-back that fails
// marks the file. Answers whether the piece holds its record again.
bool TakeBackFree(mgFileControl* f, uint32_t position, const mgVarHeader& before, const mgVarHeader& freed,
                  const uint8_t* joinedKey, uint32_t joinedAt)
{
    mgFileControl* space = mgSpaceFile(f);
    uint32_t headerAt = mgHeaderPosition(space);
    if (mgLockHeader(headerAt, space, true) != 0) {
        mgTakeBackFailed(f);
        return false;
    }
    mgVarHeader now;
    bool inUse = mgReadVarHeader(f, position, &now) == 0 && now.mark == freed.mark &&
                 now.allocated == freed.allocated && mgWriteVarHeader(f, position, before) == 0;
    mgUnlockHeader(headerAt, space);
    if (!inUse || (joinedKey && ListPiece(f, joinedKey, joinedAt) != 0))
        mgTakeBackFailed(f);
    return inUse;
}

// Takes the free piece split off after the record at `position`, which could not be listed,
// back into the record's piece under the header lock: listed nowhere, it is no other call's
// to take, and no add would ever find it.
uint16_t TakeBackLeftOver(mgFileControl* f, uint32_t position, uint32_t leftOver)
{
    mgFileControl* space = mgSpaceFile(f);
    uint32_t headerAt = mgHeaderPosition(space);
    if (uint16_t error = mgLockHeader(headerAt, space, true))
        return error;
    mgVarHeader piece;
    mgVarHeader rest;
    uint16_t error = ReadPiece(f, space, position, &piece);
    if (!error)
        error = ReadPiece(f, space, leftOver, &rest);
    if (!error && (piece.mark != kMgPieceInUse || position + piece.allocated != leftOver || rest.mark != kMgPieceFree))
        error = kMgSpaceIndexFailed;
    if (!error) {
        piece.allocated += rest.allocated;
        error = mgWriteVarHeader(f, position, piece);
    }
    uint16_t unlock = mgUnlockHeader(headerAt, space);
    return error ? mgSetError(error) : unlock;
}

// Claims the free piece at `at`, the one after a piece to be freed or grown, when it is at
// least `minimum` bytes long: its length and its key, 0 with no error when there is none to
// claim (or another program took it first), else the error in *error.
uint32_t ClaimFreeAt(mgFileControl* space, uint32_t at, uint32_t minimum, uint8_t* key, uint16_t* error)
{
    *error = 0;
    mgVarHeader after;
    if (at > mgH32(space, kHdrLogicalEnd) || mgReadVarHeader(space, at, &after) != 0 || after.mark != kMgPieceFree ||
        after.allocated < minimum || CheckPieceFits(space, at, after.allocated) != 0) {
        mgSetError(0);
        return 0;
    }
    SpaceKey(key, after.memberId, after.allocated, at);
    bool claimed = false;
    *error = ClaimPiece(space, key, at, &claimed);
    return claimed ? after.allocated : 0;
}

// The free piece right after a piece that is freed or grown, which that piece may join. It is
// claimed before the header lock (removing its key changes the free-space index, and nodes
// are locked before headers, never after), joined under the lock only when the piece, read
// again there, still ends where it begins, and counted out of the index with the join under
// that lock; given back, uncounted, when the lock is refused or, not joined, once the lock
// is let go.
struct NextPiece {
    mgFileControl* space;
    uint32_t at = 0;     // where it begins
    uint32_t length = 0; // claimed and not joined; 0 for none
    uint8_t key[12];

    // Claims the free piece at `next` when it is at least `minimum` bytes long: 0, with a
    // claim or without, else the error.
    uint16_t Claim(uint32_t next, uint32_t minimum)
    {
        uint16_t error = 0;
        at = next;
        length = ClaimFreeAt(space, next, minimum, key, &error);
        return error;
    }
    // Takes the header lock at `headerAt`: 0, else its error with the claim given back (it
    // was not counted: the count needs this lock).
    uint16_t LockHeader(uint32_t headerAt)
    {
        uint16_t error = mgLockHeader(headerAt, space, true);
        if (error && length) {
            GiveBack(space, key, at);
            length = 0;
            mgSetError(error);
        }
        return error;
    }
    // Whether a piece ending at `end` joins the claim.
    bool JoinsAt(uint32_t end) const
    {
        return length && end == at;
    }
    // The claim joined to the piece at `position` of `f`, whose header the join has written
    // (`before` as it was), under the header lock: counted out of the index there. A count
    // that fails takes the join back, the piece's header as it was written again, and keeps
    // the claim to be given back with the lock: a failed write leaves the pieces as they were.
    // Where that write fails too, the piece stays as the join left it, the file is marked and
    // the answer is kMgKeyNotRestored.
    uint16_t Joined(mgFileControl* f, uint32_t position, const mgVarHeader& before)
    {
        uint16_t error = CountClaim(space, at);
        if (!error)
            length = 0;
        else if (mgWriteVarHeader(f, position, before) != 0) {
            length = 0;
            error = mgTakeBackFailed(f);
        }
        return error;
    }
    // Lets the header lock go and gives back a claim not joined: the unlock's answer. A claim
    // that cannot go back marks the file; what the caller did under the lock stands and goes
    // on (a free is listed), the call answering no less than kMgKeyNotRestored.
    uint16_t UnlockHeader(uint32_t headerAt)
    {
        uint16_t unlock = mgUnlockHeader(headerAt, space);
        if (length)
            GiveBack(space, key, at);
        return unlock;
    }
};

mgVarHeader DecodeVarHeader(const uint8_t* bytes, int size)
{
    mgVarHeader header;
    header.mark = mgGet16(bytes);
    header.allocated = mgGet32(bytes + 2);
    header.dataLength = mgGet32(bytes + 6);
    header.memberId = size == 18 ? mgGet32(bytes + 10) : 0;
    header.chain = size == 18 ? mgGet32(bytes + 14) : 0;
    return header;
}

// Whether a piece read as `header` holds a record, whole inside its piece and the file.
uint16_t CheckRecordPiece(mgFileControl* f, uint32_t position, const mgVarHeader& header)
{
    if (header.mark != kMgPieceInUse || header.dataLength == 0)
        return mgSetError(kMgRecordChanged);
    if (uint64_t(header.dataLength) + mgDataOffset(f) > header.allocated)
        return mgSetError(kMgFileDamaged);
    if (uint16_t error = CheckPieceFits(mgSpaceFile(f), position, header.allocated))
        return mgSetError(error);
    return 0;
}

} // namespace

uint16_t mgReadVarHeader(mgFileControl* f, uint32_t position, mgVarHeader* header)
{
    if (position == 0)
        return mgSetError(kMgHeaderPositionZero);
    mgFileControl* space = mgSpaceFile(f);
    if (mgIsFixed(space) && !mgIsSuperfile(space))
        return mgSetError(kMgWrongFileKind);
    uint8_t bytes[18] = {};
    int size = mgPieceHeaderSize(space);
    if (uint16_t error = mgReadWrite(kMgRead, space, position, bytes, uint32_t(size), nullptr))
        return error;
    *header = DecodeVarHeader(bytes, size);
    return 0;
}

uint16_t mgWriteVarHeader(mgFileControl* f, uint32_t position, const mgVarHeader& header)
{
    if (position == 0)
        return mgSetError(kMgHeaderPositionZero);
    mgFileControl* space = mgSpaceFile(f);
    uint8_t bytes[18];
    int size = mgPieceHeaderSize(space);
    mgPut16(bytes, header.mark);
    mgPut32(bytes + 2, header.allocated);
    mgPut32(bytes + 6, header.dataLength);
    mgPut32(bytes + 10, header.memberId);
    mgPut32(bytes + 14, header.chain);
    return mgReadWrite(kMgWrite, space, position, bytes, uint32_t(size), nullptr);
}

uint32_t mgVarRecordLength(mgFileControl* f, uint32_t position)
{
    if (mgIsFixed(f) && !mgIsMember(f)) {
        mgSetError(kMgWrongFileKind);
        return 0;
    }
    if (position == 0) {
        mgSetError(kMgPositionZero);
        return 0;
    }
    mgVarHeader header;
    if (mgReadVarHeader(f, position, &header) != 0)
        return 0;
    if (header.mark != kMgPieceInUse || header.dataLength == 0 ||
        header.dataLength + mgDataOffset(f) > header.allocated) {
        mgSetError(kMgRecordChanged);
        return 0;
    }
    return header.dataLength;
}

uint32_t mgAllocSpace(mgFileControl* f, int lockFile, uint32_t length, uint32_t alignment, int purpose, bool count,
                      bool serial)
{
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* space = mgSpaceFile(f);
    if (!mgIsVariable(space) && !mgIsSuperfile(space)) {
        mgSetError(kMgWrongFileKind);
        return 0;
    }
    if (lockFile >= 0) {
        if (uint16_t error = mgCheckWritable(f)) {
            mgSetError(error);
            return 0;
        }
    }
    int headerSize = mgPieceHeaderSize(space);
    uint64_t need64 = uint64_t(length) + uint32_t(headerSize);
    if (need64 > 0x7FFFFFFF) {
        mgSetError(kMgLengthTooLarge);
        return 0;
    }
    uint32_t need = uint32_t(need64);
    uint32_t memberId = MemberIdOf(f);
    bool member = mgIsMember(mgGroupFirst(f));
    bool counting = lockFile >= 0 && count;

    if (!mgIsIndex(f) && purpose != 2 && alignment == 0) {
        if (uint16_t error = mgRefreshHeader(space)) {
            mgSetError(error);
            return 0;
        }
        if (mgH32(space, kHdrEntryCount) > 0) {
            uint16_t error = 0;
            uint8_t taken[12];
            uint32_t position = TakeFreePiece(space, memberId, need, taken, &error);
            if (error)
                return 0;
            if (position) {
                // A piece taken for an add that cannot be counted goes back: its key out of
                // the index, no later add would ever find it.
                if ((error = CountTaken(f, space, position, counting, serial)) != 0) {
                    GiveBack(space, taken, position);
                    mgSetError(error);
                    return 0;
                }
                return position;
            }
        }
    }

    // A member's own header is locked before its host's, the order a new index node takes
    // them in: with the opposite order, two processes could each wait for the other's lock.
    uint32_t spaceHeader = mgHeaderPosition(space);
    uint32_t fileHeader = mgHeaderPosition(f);
    bool lockOwn = member && f != space;
    if (lockOwn && mgLockHeader(fileHeader, f, true) != 0)
        return 0;
    if (uint16_t error = mgLockHeader(spaceHeader, space, true)) {
        if (lockOwn)
            mgUnlockHeader(fileHeader, f);
        mgSetError(error);
        return 0;
    }
    auto unlockAll = [&]() {
        if (lockOwn)
            mgUnlockHeader(fileHeader, f);
        mgUnlockHeader(spaceHeader, space);
    };
    // A header that cannot be read again is left as it is on disk: writing the older image
    // here would put back another program's older end and counts.
    uint16_t refreshed = mgRefreshHeader(space);
    if (!refreshed && lockOwn)
        refreshed = mgRefreshHeader(f);
    if (refreshed) {
        unlockAll();
        mgSetError(refreshed);
        return 0;
    }
    if (counting) {
        if (uint16_t error = mgRaiseDataCounts(f, serial)) {
            unlockAll();
            mgSetError(error);
            return 0;
        }
    }
    uint32_t oldEnd = mgH32(space, kHdrLogicalEnd);
    uint32_t position = mgExtendFile(space, need, alignment);
    uint16_t error = position ? 0 : (ctx->uerr_cod ? ctx->uerr_cod : uint16_t(kMgFileTooLarge));
    mgVarHeader piece{};
    piece.mark = kMgPieceInUse;
    piece.allocated = need;
    piece.dataLength = (member && mgIsFixed(f) && purpose == 1) ? length : 0;
    piece.memberId = memberId;
    bool chained = member && purpose == 1 && !(f->mode & kMgModeTransaction10);
    uint32_t oldCounter = mgH32(f, kHdrMemberCounter);
    if (!error && chained) {
        piece.chain = oldCounter;
        mgSetH32(f, kHdrMemberCounter, position);
    }
    if (!error)
        error = mgWriteVarHeader(space, position, piece);
    if (!error)
        error = mgWriteHeader(space);
    if (!error && (lockOwn || counting) && f != space)
        error = mgWriteHeader(f);
    if (error) {
        // The end as it was: the header, written at the close where the file is not shared,
        // would name a piece whose header was never written.
        if (position)
            mgSetH32(space, kHdrLogicalEnd, oldEnd);
        if (chained)
            mgSetH32(f, kHdrMemberCounter, oldCounter);
        if (counting)
            mgLowerDataCounts(f);
        unlockAll();
        mgSetError(error);
        return 0;
    }
    unlockAll();
    return position;
}

uint32_t mgNewVariableRecord(mgFileControl* f, uint32_t length)
{
    return mgAllocSpace(f, f->fileNumber, length, 0, 1, true, true);
}

uint16_t mgWriteVariableRecord(mgFileControl* f, uint32_t position, const void* buffer, uint32_t length, bool internal,
                               uint32_t* leftOver)
{
    if (leftOver)
        *leftOver = 0;
    if (position == 0)
        return mgSetError(kMgHeaderPositionZero);
    if (!buffer)
        return mgSetError(kMgNoBuffer);
    mgFileControl* space = mgSpaceFile(f);
    mgVarHeader header;
    if (uint16_t error = mgReadVarHeader(f, position, &header))
        return error;
    if (!mgIsValidMark(header.mark))
        return mgSetError(kMgUnknownMark);
    if (uint16_t error = CheckPieceFits(space, position, header.allocated))
        return mgSetError(error);
    uint32_t offset = mgDataOffset(f);
    if (header.allocated < uint64_t(length) + offset)
        return mgSetError(kMgDataTooLong);
    if (uint16_t error = mgCheckLockedWrite(f, position))
        return error;
    header.mark = kMgPieceInUse;
    header.dataLength = length;
    uint32_t leftover = header.allocated - (length + offset);
    bool member = mgIsMember(mgGroupFirst(f));
    uint32_t freePosition = 0;
    uint32_t freeLength = 0;
    if (!member && !internal && leftover > uint32_t(mgRecordLength(f)) + offset && leftover > 64) {
        header.allocated = length + offset;
        freePosition = position + header.allocated;
        freeLength = leftover;
    }
    // The record goes in with its piece whole first, then the rest's header, then the record's
    // header cut to its length: a write that fails leaves the record as it was or written in
    // its whole piece, the rest's header inside it perhaps, never a header written over the
    // bytes of the record as it was nor a piece ending where no header begins.
    std::vector<uint8_t> bytes(size_t(offset) + length);
    mgPut16(bytes.data(), header.mark);
    mgPut32(bytes.data() + 2, freePosition ? header.allocated + freeLength : header.allocated);
    mgPut32(bytes.data() + 6, header.dataLength);
    if (offset >= 18) {
        mgPut32(bytes.data() + 10, header.memberId);
        mgPut32(bytes.data() + 14, header.chain);
        for (uint32_t i = 18; i < offset; ++i)
            bytes[i] = 0;
    }
    memcpy(bytes.data() + offset, buffer, length);
    if (uint16_t error = mgReadWrite(kMgWrite, space, position, bytes.data(), uint32_t(bytes.size()), nullptr))
        return error;
    if (freePosition) {
        // Written, the record stays so: a split that fails leaves it in its whole piece.
        mgVarHeader rest{kMgPieceFree, freeLength, 0, header.memberId, 0};
        if (mgWriteVarHeader(f, freePosition, rest) != 0 || mgWriteVarHeader(f, position, header) != 0) {
            mgSetError(0);
            return 0;
        }
    }
    if (freePosition && leftOver) {
        *leftOver = freePosition;
        return 0;
    }
    if (freePosition)
        return mgFreeLeftOver(f, position, freePosition);
    return 0;
}

uint16_t mgReadVariableRecordAt(mgFileControl* f, uint32_t position, void* buffer, long size, bool strict,
                                uint32_t* length)
{
    if (position == 0)
        return mgSetError(kMgPositionZero);
    if (!buffer && size != 0)
        return mgSetError(kMgNoBuffer);
    if (size < 0)
        return mgSetError(kMgNegativeBuffer);
    mgVarHeader header;
    if (uint16_t error = mgReadVarHeader(f, position, &header))
        return error;
    uint32_t offset = mgDataOffset(f);
    if (uint16_t error = CheckRecordPiece(f, position, header))
        return error;
    uint32_t wanted = header.dataLength;
    if (uint32_t(size) < wanted) {
        if (strict)
            return mgSetError(kMgBufferTooSmall);
        wanted = uint32_t(size);
    }
    if (length)
        *length = header.dataLength;
    if (wanted == 0)
        return 0;
    return mgReadWrite(kMgRead, f, position + offset, buffer, wanted, nullptr);
}

uint16_t mgReadWholeVariableRecord(mgFileControl* f, uint32_t position, uint32_t expected,
                                   std::vector<uint8_t>* record)
{
    if (position == 0)
        return mgSetError(kMgPositionZero);
    mgFileControl* space = mgSpaceFile(f);
    if (mgIsFixed(space) && !mgIsSuperfile(space))
        return mgSetError(kMgWrongFileKind);
    int size = mgPieceHeaderSize(space);
    uint32_t offset = mgDataOffset(f);
    mgOneVersionRead read(f, position);
    for (;;) {
        uint32_t last = mgH32(space, kHdrLogicalEnd);
        // The bytes up to the file's last: a length from a damaged or older header reads no
        // further than the file holds.
        uint64_t transfer = uint64_t(offset) + expected;
        if (position > last || uint64_t(position) + transfer - 1 > last)
            transfer = position > last ? 0 : uint64_t(last) - position + 1;
        if (transfer < uint64_t(size))
            transfer = uint32_t(size);
        std::vector<uint8_t>& bytes = *record;
        bytes.resize(size_t(transfer));
        // The header is judged once the bytes are known to be one version: one read in the
        // middle of a change may show a length no sound piece holds.
        if (uint16_t error = read.Read(space, position, bytes.data(), uint32_t(transfer)))
            return error;
        mgVarHeader header = DecodeVarHeader(bytes.data(), size);
        if (uint16_t error = CheckRecordPiece(f, position, header))
            return error;
        uint32_t got = transfer > offset ? uint32_t(transfer) - offset : 0;
        bytes.erase(bytes.begin(), bytes.begin() + long(std::min<uint64_t>(offset, transfer)));
        bytes.resize(header.dataLength);
        if (header.dataLength <= got)
            return 0;
        // A file no other program writes, or a read holding the place's change lock, reads the
        // rest after it: no change comes between.
        if (!mgIsShared(f) || read.Held())
            return mgReadWrite(kMgRead, f, position + offset + got, bytes.data() + got, header.dataLength - got,
                               nullptr);
        // Grown since the look at its piece. Past the end last read: the header names the new end.
        if (uint64_t(position) + offset + header.dataLength - 1 > last) {
            if (uint16_t error = mgRefreshHeaderLocked(space))
                return error;
        }
        expected = header.dataLength;
        if (uint16_t error = read.Again())
            return error;
    }
}

namespace {

uint16_t FreePiece(mgFileControl* f, uint32_t position, const mgStillThere& stillThere)
{
    mgFileControl* space = mgSpaceFile(f);
    bool member = mgIsMember(mgGroupFirst(f));
    uint32_t memberId = MemberIdOf(f);
    // The free piece after it is claimed first, to be joined under the lock.
    mgVarHeader header;
    NextPiece after{space};
    // A piece that fails its checks now is judged under the lock, after the caller's check.
    bool read = ReadPiece(f, space, position, &header) == 0;
    mgSetError(0);
    if (read && !member && !(space->mode & kMgModeTransaction10)) {
        if (uint16_t error = after.Claim(position + header.allocated, 0))
            return error;
    }
    // The mark turns free under the header's lock, the piece read again under it (a rewrite
    // in place may have split space off it) and the caller's check made there: a rewrite,
    // which checks and writes its record under that lock, never writes over a piece freed
    // meanwhile, and no piece is freed twice.
    uint32_t headerAt = mgHeaderPosition(space);
    if (uint16_t error = after.LockHeader(headerAt))
        return error;
    uint16_t error = stillThere ? stillThere() : 0;
    if (!error)
        error = ReadPiece(f, space, position, &header);
    mgVarHeader before = header;
    uint8_t joinedKey[12];
    uint32_t joinedAt = 0;
    if (!error) {
        bool joins = after.JoinsAt(position + header.allocated);
        header.mark = member ? kMgPieceFreeInHost : kMgPieceFree;
        header.allocated += joins ? after.length : 0;
        header.dataLength = 0;
        header.memberId = memberId;
        error = mgWriteVarHeader(f, position, header);
        if (!error && joins) {
            memcpy(joinedKey, after.key, sizeof joinedKey);
            joinedAt = after.at;
            error = after.Joined(f, position, before);
        }
    }
    // The free is counted under the lock it was made under, its key entered after it.
    const bool counted = !error && CountFreedPiece(space) == 0;
    uint16_t unlock = after.UnlockHeader(headerAt);
    if (counted && unlock && mgAdjustKeyCount(space, -1) != 0)
        mgTakeBackFailed(f);
    if (error || unlock)
        return mgSetError(error ? error : unlock);
    uint8_t key[12];
    SpaceKey(key, memberId, header.allocated, position);
    if (uint16_t listed = counted ? EnterCountedPiece(f, key, position) : mgSetError(kMgSpaceIndexFailed)) {
        if (!TakeBackFree(f, position, before, header, joinedAt ? joinedKey : nullptr, joinedAt))
            return mgSetError(kMgKeyNotRestored);
        return mgSetError(listed);
    }
    mgRemoveLock(position, f->fileNumber);
    return 0;
}

} // namespace

uint16_t mgFreeSpace(mgFileControl* f, int, uint32_t position, const mgStillThere& stillThere)
{
    if (uint16_t error = mgCheckLockedWrite(f, position))
        return error;
    return FreePiece(f, position, stillThere);
}

uint16_t mgFreeNewSpace(mgFileControl* f, uint32_t position)
{
    return FreePiece(f, position, {});
}

uint16_t mgFreeLeftOver(mgFileControl* f, uint32_t position, uint32_t leftOver)
{
    uint16_t error = mgFreeSpace(f, -1, leftOver);
    if (error) {
        if (TakeBackLeftOver(f, position, leftOver) == 0)
            error = 0;
        else
            mgTakeBackFailed(f);
    }
    return mgSetError(error);
}

uint16_t mgGrowPiece(mgFileControl* f, uint32_t position, uint32_t needed, const mgStillThere& stillThere, bool* grown)
{
    *grown = false;
    mgFileControl* space = mgSpaceFile(f);
    // A piece in the middle of the file joins the free piece after it when the two are
    // enough; that piece is claimed before the lock, as a free claims it.
    mgVarHeader piece;
    NextPiece after{space};
    bool read = ReadPiece(f, space, position, &piece) == 0;
    mgSetError(0);
    if (read && piece.allocated < needed) {
        if (uint16_t error = after.Claim(position + piece.allocated, needed - piece.allocated))
            return error;
    }
    uint32_t header = mgHeaderPosition(space);
    if (uint16_t error = after.LockHeader(header))
        return error;
    // A header that cannot be read again is left as it is on disk: writing the older image
    // would put back another program's older end. The caller's check reads it again under the
    // lock; without one it is read here. The piece is read again under the lock too: another
    // handle may have rewritten the record in place meanwhile.
    uint16_t error = stillThere ? stillThere() : mgRefreshHeader(space);
    if (!error)
        error = ReadPiece(f, space, position, &piece);
    if (!error && piece.allocated >= needed) {
        *grown = true;
    } else if (!error && after.JoinsAt(position + piece.allocated)) {
        mgVarHeader before = piece;
        piece.allocated += after.length;
        if ((error = mgWriteVarHeader(f, position, piece)) == 0) {
            error = after.Joined(f, position, before);
            *grown = error == 0;
        }
    } else if (!error && !after.length) {
        uint64_t wanted = needed > uint64_t(piece.allocated) + 64 ? needed : uint64_t(piece.allocated) + 64;
        uint64_t end = uint64_t(position) + piece.allocated - 1;
        uint64_t grownEnd = uint64_t(position) + wanted - 1;
        if (end == mgH32(space, kHdrLogicalEnd) && grownEnd <= mgH32(space, kHdrPhysicalEnd)) {
            // The last piece of the file grows in place.
            uint32_t oldEnd = mgH32(space, kHdrLogicalEnd);
            mgSetH32(space, kHdrLogicalEnd, uint32_t(grownEnd));
            error = mgWriteHeader(space);
            if (error) {
                mgSetH32(space, kHdrLogicalEnd, oldEnd);
            } else {
                piece.allocated = uint32_t(wanted);
                error = mgWriteVarHeader(f, position, piece);
                if (error) {
                    // The end goes back, or it would name bytes no piece holds; where that
                    // write fails too, the failed session has the set refused at its next open.
                    mgSetH32(space, kHdrLogicalEnd, oldEnd);
                    mgWriteHeader(space);
                    mgSetError(error);
                }
                *grown = error == 0;
            }
        }
    }
    uint16_t unlock = after.UnlockHeader(header);
    if (error)
        return mgSetError(error);
    return unlock;
}

uint16_t mgFreeSpaceOf(mgFileControl* f, uint32_t position)
{
    return mgFreeSpace(f, f->fileNumber, position);
}
