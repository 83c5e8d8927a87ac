// Opening engine files by number: plain files, superfile hosts with their member directory,
// and members found through their host's directory; with every header check.
// Keeps invariant 3 of the file layer: a header whose values no sound file holds (record
// length below 5, ends past the file's real size, roots and heads outside the file, a
// pointer size other than 4) is refused with 13 and the file closed again.
#include "database/mgFile.h"

#include <cstring>
#include <initializer_list>

#include "database/mgCondition.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgResource.h"
#include "database/mgRuntime.h"
#include "database/mgTakesSeen.h"

namespace {

// Only a plain index file needs node alignment; superfiles and data files always pass. A position
// of 0 passes as well, since 0 % nodeSize is 0.
bool NodeAligned(mgFileControl* f, uint32_t position)
{
    if (mgIsSuperfile(f) || !mgIsIndex(f))
        return true;
    return f->nodeSize > 0 && position % f->nodeSize == 0;
}

// The end that positions of this file must not pass: its own, or its host's for a member.
uint32_t LimitOf(mgFileControl* f)
{
    // A member lives inside its host's file, so a member's positions are checked against the
    // host's logical end and not its own header word.
    if (mgIsMember(f) && f->partner)
        return mgH32(f->partner, kHdrLogicalEnd);
    return mgH32(f, kHdrLogicalEnd);
}

// The end an index member's root must not pass: in a file opened shared, the file's size
// read after the member's block (its root may be a node added after the first header was
// read), else the first header's own end.
uint32_t MemberRootLimit(mgFileControl* f, long long fileSize)
{
    // A file size of 0 or below (the -1 passed when no size is known) falls back to the first
    // header's end.
    if (mgIsShared(f) && fileSize > 0)
        return uint32_t(fileSize - 1);
    return LimitOf(f);
}

// Position 0 means "none" and is always accepted. Any other position must start past the first
// header, and its last byte must lie within the limit: with a limit of 1151, a 128-byte node at
// 1024 ends exactly at 1151 and passes, while one at 1025 fails.
bool PositionOk(mgFileControl* f, uint32_t position, uint32_t length)
{
    return position == 0 ||
           (position >= uint32_t(kMgHeaderSize) && uint64_t(position) + length - 1 <= LimitOf(f));
}

// Undoes a half-made open. Members share their host's handle, so only a non-member's handle is
// closed.
void CloseHandleOnly(mgFileControl* f)
{
    if (f->handle != INVALID_HANDLE_VALUE && !mgIsMember(f)) {
        mgCloseSystemFile(f, f->handle);
    }
    f->handle = INVALID_HANDLE_VALUE;
    // The chained members are reset before f itself, because resetting f zeroes its nextMember
    // link and the chain could no longer be walked.
    for (mgFileControl* m = f->nextMember; m; m = m->nextMember)
        mgResetControl(m);
    mgLruRemove(f);
    mgResetControl(f);
}

// The directory always takes the slot just after its host, and host->partner is set to it only
// once every check has passed.
uint16_t OpenDirectory(mgFileControl* host)
{
    mgInstanceContext* ctx = mgCtx();
    int number = host->fileNumber + 1;
    if (number >= ctx->fileSlots && !mgGrowFileTable(number))
        return mgSetError(kMgBadFileNumber);
    mgFileControl* d = mgGetFileControl(number);
    if (!d)
        return ctx->uerr_cod;
    uint32_t position = mgH32(host, kHdrDirectoryPosition);
    // If the slot already holds this host's directory at the same header position, it counts as
    // already open and gives no error. Any other occupant makes the number unavailable.
    if (d->status != 'n')
        return mgSetError(d->partner == host && mgHeaderPosition(d) == position ? 0 : kMgNumberInUse);
    mgResetControl(d);
    d->firstFile = d;
    d->partner = host;
    d->mode = uint16_t(host->mode & ~(kMgModeHost | kMgModeVariable));
    d->permanent = true;
    d->handle = INVALID_HANDLE_VALUE;
    mgSetH32(d, kHdrHeaderPosition, position);
    mgSetH16(d, kHdrSuperfileKind, kMgDirectory);
    // The host's limit is checked before anything is read, so a directory position past the host's
    // end is never read.
    d->partialHeader = position + 12;
    if (!PositionOk(host, position, kMgHeaderSize))
        return mgSetError(kMgBadHeader);
    if (uint16_t error = mgReadHeader(d, true)) {
        mgResetControl(d);
        return error;
    }
    mgComputeDerivedSizes(d);
    // A sound directory is an index with member id 1 whose node is 18 bytes smaller than its
    // host's node. The size argument of -1 skips the comparison with the real file size.
    if (mgSuperfileKind(d) != kMgDirectory || !mgIsIndex(d) || mgH32(d, kHdrMemberId) != 1 ||
        mgCheckHeaderValues(d, -1) != 0 || d->nodeSize + 18 != host->nodeSize) {
        mgResetControl(d);
        return mgSetError(kMgBadHeader);
    }
    if (uint16_t error = mgAllocKeyImages(d, int16_t(mgKeyLength(d)))) {
        mgResetControl(d);
        return error;
    }
    d->mode = uint16_t(host->mode & ~(kMgModeHost | kMgModeVariable));
    d->status = 'y';
    d->openSequence = ++ctx->openSequence;
    // The directory takes on the host's deferred-update state, so both files of the host are
    // marked together.
    if (host->flags & kMgPendingUpdate)
        d->flags |= kMgPendingUpdate;
    host->partner = d;
    return 0;
}

} // namespace

// Frees what the control block owns and then zeroes it, keeping only its number. Status 'n' marks
// the slot as free. The handle is set again after the memset, because zero is not the invalid
// value.
void mgResetControl(mgFileControl* f)
{
    int16_t number = f->fileNumber;
    mgFree(f->keyImages);
    mgFree(f->indexDefinition);
    mgFree(f->dataDefinition);
    mgFreeConditions(f);
    mgCloseTakesSeen(f);
    memset(f, 0, sizeof *f);
    f->fileNumber = number;
    f->status = 'n';
    f->handle = INVALID_HANDLE_VALUE;
}

uint16_t mgCheckHeaderValues(mgFileControl* f, long long fileSize)
{
    uint16_t kind = mgFileKind(f);
    uint16_t superKind = mgSuperfileKind(f);
    // Only superfile kinds 0, 1, 2 and 6 are accepted.
    if (superKind != 0 && superKind != 1 && superKind != 2 && superKind != 6)
        return kMgBadHeader;
    if (f->header[kHdrAttributeBytes + 2] != 4)
        return kMgBadHeader;
    uint32_t nodeSize = f->nodeSize;
    if (kind == kMgKindFixed) {
        // A fixed-length data file cannot be a host; hosts must be indexes.
        if (mgRecordLength(f) < 5 || superKind == kMgHost)
            return kMgBadHeader;
    } else {
        if (nodeSize < 128 || nodeSize > 65536)
            return kMgBadHeader;
        // For a node size of 1024, the header's node limit must read 1006.
        if (mgH16(f, kHdrNodeLimit) != nodeSize - 18)
            return kMgBadHeader;
        if (kind == kMgKindVariable) {
            // A variable-length file's index has fixed shape. For a 1024-byte node, the leaf limit
            // must be (1006 / 12) * 12 - 12 = 984 and the leaf slots must be 256.
            if (mgKeyLength(f) != 12 || f->header[kHdrDuplicates] != 1 || f->header[kHdrKeyFlags] != 0 ||
                mgH16(f, kHdrLeafLimit) != (nodeSize - 18) / 12 * 12 - 12 || mgH16(f, kHdrLeafSlots) != nodeSize / 4)
                return kMgBadHeader;
        } else {
            uint16_t leafLimit = 0;
            uint16_t nodeLimit = 0;
            uint16_t leafSlots = 0;
            bool slots = (mgH16(f, kHdrAttributeFlags) & 0x0600) != 0;
            // For other indexes, the expected leaf limit is recomputed from the node size, key
            // length, duplicates and key flags, and the stored limit must match it. The stored
            // slot count must lie between 1 and nodeSize / 4.
            if (mgIndexCapacity(nodeSize, mgKeyLength(f), f->header[kHdrDuplicates] != 0, f->header[kHdrKeyFlags],
                                slots, &leafLimit, &nodeLimit, &leafSlots) != 0 ||
                f->header[kHdrDuplicates] > 1 || mgH16(f, kHdrLeafLimit) != leafLimit ||
                mgH16(f, kHdrLeafSlots) > nodeSize / 4 || mgH16(f, kHdrLeafSlots) == 0)
                return kMgBadHeader;
        }
    }
    // End checks apply only to files with their own extent; members are bounded by their host.
    if (!mgIsMember(f)) {
        uint32_t logical = mgH32(f, kHdrLogicalEnd);
        uint32_t physical = mgH32(f, kHdrPhysicalEnd);
        if (logical > physical || logical >= 0xE8000000u)
            return kMgBadHeader;
        // The logical end is the offset of the last byte, so a 4096-byte file may name at most
        // 4095. A fileSize below 0 skips this test.
        if (fileSize >= 0 && uint64_t(logical) >= uint64_t(fileSize))
            return kMgBadHeader;
        // The logical end must cover at least the file's fixed start, whose size depends on the
        // file kind.
        uint32_t minimum = kind == kMgKindFixed ? mgFixedHeaderSize(f) - 1
                           : kind == kMgKindIndex ? mgFirstNodePosition(f) - 1
                                                  : nodeSize - 1;
        if (logical < minimum)
            return kMgBadHeader;
    }
    if (kind != kMgKindFixed) {
        for (int offset : {kHdrRootNode, kHdrFirstLeaf}) {
            uint32_t position = mgH32(f, offset);
            if (!PositionOk(f, position, nodeSize) || !NodeAligned(f, position))
                return kMgBadHeader;
        }
    } else {
        uint32_t head = mgH32(f, kHdrDeleteHead);
        if (!PositionOk(f, head, 5))
            return kMgBadHeader;
        // A delete-chain head must fall on a record boundary counted from the first record. With
        // records at 512 of length 64, a head of 640 passes and 650 fails.
        if (head && !mgIsMember(f) && (head - mgFirstRecordPosition(f)) % mgRecordLength(f) != 0)
            return kMgBadHeader;
    }
    if (!PositionOk(f, mgH32(f, kHdrResourceAnchor), kMgAnchorSize))
        return kMgBadHeader;
    if (superKind == kMgHost && !PositionOk(f, mgH32(f, kHdrDirectoryPosition), kMgHeaderSize))
        return kMgBadHeader;
    return 0;
}

uint16_t mgCheckNamedFileCall(int fileNumber, const char* name)
{
    mgInstanceContext* ctx = mgCtx();
    // Without an instance context, no error can be recorded, so kMgNoInstance is returned as it
    // is.
    if (!ctx || !ctx->started)
        return ctx ? mgSetError(kMgNotStarted) : uint16_t(kMgNoInstance);
    // The error code is cleared first, so any code left after the call comes from this call.
    ctx->uerr_cod = 0;
    if (!name || !name[0])
        return mgSetError(kMgEmptyName);
    if (!mgNameFits(name))
        return mgSetError(kMgNameTooLong);
    if (fileNumber < 0 || (fileNumber >= ctx->fileSlots && !mgGrowFileTable(fileNumber)))
        return mgSetError(kMgBadFileNumber);
    return 0;
}

int mgHostOfMember(const char* memberName, uint16_t mode, int callerNumber)
{
    mgInstanceContext* ctx = mgCtx();
    // A separator position of 0 or less means the name holds no member part.
    int32_t separator = mgMemberSeparator(memberName);
    if (separator <= 0)
        return -1;
    char hostName[256];
    // The host name is the leading part of the member name, bounded by the separator and by the
    // buffer.
    mgCopyBounded(hostName, memberName, size_t(separator) + 1 < sizeof hostName ? size_t(separator) + 1 : sizeof hostName);
    int open = mgFindOpenFile(hostName);
    if (open >= 0)
        return open;
    for (int round = 0; round < 2; ++round) {
        // Looks, from the top of the table downward, for a free pair of slots: the host at n and
        // its directory at n + 1. The top few slots are never tried.
        for (int n = ctx->fileSlots - 4; n >= 0; --n) {
            mgFileControl* a = ctx->files[n];
            mgFileControl* b = ctx->files[n + 1];
            if ((a && a->status != 'n') || (b && b->status != 'n'))
                continue;
            // A free pair that includes the caller's own number, which is still free during its
            // open, ends the search with -1 instead of being skipped.
            if (n == callerNumber || n + 1 == callerNumber)
                return -1;
            // The host is opened shared, as a host, and flagged as opened by the engine. The
            // caller's host and variable bits are removed first.
            uint16_t hostMode = uint16_t((mode & ~(kMgModeHost | kMgModeVariable)) | kMgModeHostByEngine |
                                         kMgModeShared | kMgModeHost);
            if (mgOpenFile(n, hostName, hostMode) != 0)
                return -1;
            return n;
        }
        // The second round runs only if the table can grow; otherwise the search fails.
        if (!mgGrowFileTable(ctx->fileSlots))
            break;
    }
    return -1;
}

uint16_t mgOpenFile(int fileNumber, const char* name, uint16_t mode)
{
    if (uint16_t error = mgCheckNamedFileCall(fileNumber, name))
        return error;
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* f = mgGetFileControl(fileNumber);
    if (!f)
        return ctx->uerr_cod;
    if (f->status != 'n')
        return mgSetError(kMgNumberInUse);
    mgResetControl(f);
    int32_t separator = mgMemberSeparator(name);
    bool member = separator > 0;
    // A read-only open never writes, so it is not treated as shared.
    if ((mode & (kMgModeShared | kMgModeReadOnly)) == (kMgModeShared | kMgModeReadOnly))
        mode &= uint16_t(~kMgModeShared);
    if (mode & kMgModeImpliesPermanent)
        mode |= kMgModePermanent;
    // A member is always opened permanent.
    if (member)
        mode |= kMgModePermanent;
    f->mode = mode;
    f->permanent = (mode & kMgModePermanent) != 0;
    f->firstFile = f;
    mgCopyBounded(f->name, name, sizeof f->name);
    // The header read keeps the opener's own permanent-handle bit in the mode it reads.
    mgSetH16(f, kHdrFileMode, mode);

    long long fileSize = -1;
    mgFileControl* host = nullptr;
    if (member) {
        // The host must be open with its directory linked as its partner, because the member's
        // header position is found by an exact key lookup in that directory.
        int hostNumber = mgHostOfMember(name, mode, fileNumber);
        host = hostNumber >= 0 ? mgCheckFile(hostNumber) : nullptr;
        if (!host || !mgIsHost(host) || !host->partner) {
            mgResetControl(f);
            return mgSetError(kMgHostNotOpen);
        }
        char key[kMgMaxKeyLength + 8];
        if (!mgMemberKey(separator, name, hostNumber, key)) {
            uint16_t error = ctx->uerr_cod;
            mgResetControl(f);
            return mgSetError(error);
        }
        uint32_t position = mgEqualKey(host->partner, reinterpret_cast<uint8_t*>(key));
        if (position == 0) {
            uint16_t error = ctx->uerr_cod;
            mgResetControl(f);
            // A lookup that finds nothing and sets no other error is reported as kMgCannotOpen.
            return mgSetError(error && error != kMgKeyNotFound ? error : kMgCannotOpen);
        }
        f->partner = host;
        mgSetH32(f, kHdrHeaderPosition, position);
        mgSetH16(f, kHdrSuperfileKind, kMgMember);
        f->partialHeader = position + 12;
        // The member's whole header block must lie inside the host's logical end.
        if (uint64_t(position) + kMgHeaderSize - 1 > mgH32(host, kHdrLogicalEnd)) {
            mgResetControl(f);
            return mgSetError(kMgBadHeader);
        }
    } else {
        HANDLE handle = mgOpenSystemFile(f, name, mode);
        if (handle == INVALID_HANDLE_VALUE) {
            mgResetControl(f);
            return mgSetError(kMgCannotOpen);
        }
        f->handle = handle;
        fileSize = mgFileSize(f);
    }

    // Every refusal from here on closes the handle and resets the control block. A bad header on a
    // non-member also records the empty-file check's answer as the secondary code.
    auto refuse = [&](uint16_t error) {
        if (!member && error == kMgBadHeader)
            ctx->secondaryCode = mgCheckEmptyFile(f, error);
        CloseHandleOnly(f);
        return mgSetError(error);
    };
    if (!member && fileSize < kMgHeaderSize)
        return refuse(kMgBadHeader);
    // The open-header read may update fileSize, which the later end checks rely on.
    if (uint16_t error = mgReadOpenHeader(f, &fileSize))
        return refuse(error);
    // The requested mode is put back in memory after the header read.
    f->mode = mode;
    mgComputeDerivedSizes(f);
    // An attribute word with every bit set is read as having no attributes.
    if (mgH16(f, kHdrAttributeFlags) == 0xFFFF)
        mgSetH16(f, kHdrAttributeFlags, 0);
    uint16_t attributes = mgH16(f, kHdrAttributeFlags);
    uint16_t kind = mgFileKind(f);
    bool writing = !(mode & kMgModeReadOnly);
    // A file marked for mirroring is refused unless the caller ignores the mirror or only reads.
    if ((attributes & 1) && !(mode & (kMgModeIgnoreMirror | kMgModeReadOnly)))
        return refuse(kMgWantsMirror);
    if (kind > 2 || mgSuperfileKind(f) > 6 || (mgH16(f, kHdrMemberCount) && kind != kMgKindIndex))
        return refuse(kMgBadHeader);
    // The file's own header must agree with the name: a member name needs a member header, and a
    // plain name needs a non-member header.
    if (member != mgIsMember(f))
        return refuse(kMgBadHeader);
    if (kind != kMgKindFixed && f->nodeSize > uint32_t(ctx->nodeSize))
        return refuse(kMgNodeTooLarge);
    if ((mode & kMgModeVariable) && kind != kMgKindVariable)
        return refuse(kMgWrongFileKind);
    if (mgIsHost(f) && f->nodeSize != uint32_t(ctx->nodeSize))
        return refuse(kMgHostNodeSize);
    if (mgIsSuperfile(f) && mgH16(f, kHdrNameLimit) > ctx->memberNameWidth)
        return refuse(kMgNameWidth);
    if (mgH16(f, kHdrFormatVersion) != kMgFormatVersion)
        return refuse(kMgBadVersion);
    if (mgKeyLength(f) > kMgMaxKeyLength)
        return refuse(kMgKeyTooLong);
    if (f->header[kHdrUpdateFlag] == kMgUpdateRefused && !(mode & kMgModeForceOpen))
        return refuse(kMgFileRefused);
    // The first header of a file must not be a member block, and at most 31 members are allowed.
    if (mgH16(f, kHdrMemberCount) >= 32 || mgH16(f, kHdrMemberNumber) > 0)
        return refuse(kMgBadMemberCount);
    // A writer of a file created with the 0x0030 mode bits needs the 0x0600 transaction
    // attributes.
    if ((mgH16(f, kHdrCreateMode) & 0x0030) && writing && !(attributes & 0x0600))
        return refuse(kMgNoTransactionAttributes);
    // Left in the middle of a change: refused before its values are judged, since a header
    // on disk is then the one of the change's start and need not agree with the rest of
    // the file (keeps invariant 1 ahead of invariant 3). A flag that a live session of the
    // shared file holds is that session's, as the one rule of a flag left on a file judges
    // it (mgJudgeUpdateFlag) under the header lock; a file not opened shared shares no
    // sessions. A forced open (the way back) takes every other flag as recovered, below.
    bool liveSession = false;
    const bool forced = (mode & kMgModeForceOpen) != 0;
    if (f->header[kHdrUpdateFlag] != 0 && (mode & kMgModeShared)) {
        uint16_t error = mgFlagOfLiveSession(f, &fileSize, &liveSession);
        if (error && !forced)
            return refuse(error);
    }
    if (f->header[kHdrUpdateFlag] != 0 && !liveSession && !forced) {
        // This refusal does not go through refuse, so no empty-file check runs.
        CloseHandleOnly(f);
        return mgSetError(kMgNotClosedCleanly);
    }
    if (uint16_t error = mgCheckHeaderValues(f, fileSize))
        return refuse(error);
    // Member id 1 belongs to the directory, so a member needs an id of 2 or more.
    if (member && mgH32(f, kHdrMemberId) < 2)
        return refuse(kMgBadHeader);
    if (kind != kMgKindFixed) {
        if (uint16_t error = mgAllocKeyImages(f, int16_t(mgKeyLength(f))))
            return refuse(error);
    }
    // Index members: their header blocks follow the first header.
    uint16_t members = mgH16(f, kHdrMemberCount);
    if (members > 0) {
        // Index members take the slots just after their file, so the table is grown to hold
        // fileNumber + members.
        if (fileNumber + members >= ctx->fileSlots && !mgGrowFileTable(fileNumber + members))
            return refuse(kMgBadFileNumber);
        mgFileControl* previous = f;
        for (int n = 1; n <= members; ++n) {
            mgFileControl* m = mgGetFileControl(fileNumber + n);
            if (!m || (m->status != 'n' && m->status != 'm'))
                return refuse(kMgNumberInUse);
            mgResetControl(m);
            m->firstFile = f;
            m->partner = f->partner;
            m->mode = f->mode;
            m->permanent = f->permanent;
            m->handle = INVALID_HANDLE_VALUE;
            // The member is linked before its block is read, so a refusal part-way through resets
            // it through CloseHandleOnly along with the rest.
            previous->nextMember = m;
            previous = m;
            // Member blocks follow in 128-byte steps: with the first header at 0, member 2's block
            // is at 256.
            mgSetH32(m, kHdrHeaderPosition, mgHeaderPosition(f) + 128u * uint32_t(n));
            mgSetH16(m, kHdrMemberNumber, uint16_t(n));
            m->partialHeader = mgHeaderPosition(m) + 12;
            m->status = 'm';
            if (uint16_t error = mgReadMemberBlock(m, &fileSize))
                return refuse(error);
            m->nodeSize = f->nodeSize;
            mgComputeDerivedSizes(m);
            // Members use the node size of the file that holds them, whatever their own size code
            // derives.
            m->nodeSize = f->nodeSize;
            if (mgH16(m, kHdrMemberNumber) != n || !mgIsIndex(m))
                return refuse(kMgMemberBlockMissing);
            if (m->header[kHdrKeyFlags] & 0x03)
                return refuse(kMgBadKeyType);
            uint16_t leafLimit = 0;
            uint16_t nodeLimit = 0;
            uint16_t leafSlots = 0;
            bool slots = (mgH16(m, kHdrAttributeFlags) & 0x0600) != 0;
            uint32_t root = mgH32(m, kHdrRootNode);
            if (mgIndexCapacity(m->nodeSize, mgKeyLength(m), m->header[kHdrDuplicates] != 0, m->header[kHdrKeyFlags],
                                slots, &leafLimit, &nodeLimit, &leafSlots) != 0 ||
                mgH16(m, kHdrLeafLimit) != leafLimit || mgH16(m, kHdrLeafSlots) > m->nodeSize / 4 ||
                !(root == 0 || (root <= MemberRootLimit(f, fileSize) && (mgIsSuperfile(f) || root % f->nodeSize == 0))))
                return refuse(kMgBadHeader);
            if (uint16_t error = mgAllocKeyImages(m, int16_t(mgKeyLength(m))))
                return refuse(error);
        }
    }
    // A writer whose file has transaction attributes drops the 0x0030 request bits.
    if (writing && (attributes & 0x0600))
        mode &= uint16_t(~0x0030);

    bool recovered = false;
    // This is reached only by a forced open, or by a flag held by a live session. The forced case
    // is marked as recovered in memory.
    if (f->header[kHdrUpdateFlag] != 0 && !liveSession) {
        f->header[kHdrUpdateFlag] = kMgUpdateRecovered;
        recovered = true;
    }
    // Reached only with the mirror ignored. The mirror attribute is dropped from the header image
    // and the open is logged.
    if (writing && (attributes & 1)) {
        mgStatusLog("Following file is opened without mirror ...", kMgLogTextOnly);
        mgStatusLog(f->name, kMgLogTextOnly);
        mgSetH16(f, kHdrAttributeFlags, attributes & ~1u);
    }
    uint16_t createMode = mgH16(f, kHdrCreateMode);
    // 0x7FCF clears bits 0x8000 and 0x0030 of the request; the create-mode bits are then added.
    uint16_t openMode = uint16_t((mode & 0x7FCF) | createMode);
    // A request to skip the update flag does not apply to Transaction20 files, nor to
    // Transaction10 data files. In the Transaction10 case, the drop is noted in the flags.
    if (mode & kMgModeNoUpdateFlag) {
        if (createMode & kMgModeTransaction20)
            openMode &= uint16_t(~kMgModeNoUpdateFlag);
        else if ((createMode & kMgModeTransaction10) && kind != kMgKindIndex) {
            openMode &= uint16_t(~kMgModeNoUpdateFlag);
            f->flags |= kMgNoUpdateFlagDropped;
        }
    }
    if (mgIsHost(f))
        openMode |= kMgModePermanent;
    f->mode = openMode;
    if (openMode != mgH16(f, kHdrFileMode)) {
        mgSetH16(f, kHdrFileMode, openMode);
        // A file that keeps the update flag writes its header with the first change and at
        // close; an open alone leaves it as it is (an open refused for another file of the
        // set must not have changed this one).
        bool deferred = !(mode & (kMgModeShared | kMgModeReadOnly | kMgModeNoUpdateFlag));
        // The new mode word is written at once only by a writer that is not recovering and does
        // not defer its header.
        if (writing && !recovered && !deferred) {
            if (uint16_t error = mgWriteOpenedHeader(f))
                return refuse(error);
        }
    }
    // Members get their mode and open status only after the header has passed.
    for (mgFileControl* m = f->nextMember; m; m = m->nextMember) {
        m->mode = f->mode;
        m->status = 'y';
    }
    f->status = 'y';
    f->openSequence = ++ctx->openSequence;
    mgLruAppend(f);
    ctx->logicalOpen += 1;
    // Members share their host's handle, so only non-members count as physical opens.
    if (!member)
        ctx->physicalOpen += 1;

    if (mgIsHost(f)) {
        if (uint16_t error = OpenDirectory(f)) {
            // At this point the file is fully registered, so a directory failure closes it through
            // the normal close path.
            mgCloseFile(fileNumber, 0);
            return mgSetError(error);
        }
    }
    // Resources: the stored record layout of a data file and its conditions, the member
    // definition of an index.
    uint16_t error = 0;
    // A nonzero recovery mark refuses the open once the file is set up.
    if (mgH32(f, kHdrRecoveryMark) != 0) {
        error = kMgRecoveryMark;
    } else if (!mgIsIndex(f) && !mgIsHost(f) && mgH32(f, kHdrResourceAnchor) != 0) {
        uint32_t length = 0;
        void* part = mgReadDefinitionPart(fileNumber, &length, 1, 0);
        if (part) {
            f->dataDefinition = static_cast<uint8_t*>(part);
            f->dataDefinitionLength = length;
            if (uint16_t e = mgLoadConditions(f))
                error = e;
        } else if (ctx->uerr_cod != kMgNoResources && ctx->uerr_cod != kMgResourceNotFound &&
                   ctx->uerr_cod != kMgPartEmpty) {
            error = ctx->uerr_cod;
        }
    } else if (mgIsIndex(f) && mgH32(f, kHdrResourceAnchor) != 0) {
        // Each index, the first file and every member, reads its own definition part by member
        // number. A part of another length is left unused.
        for (mgFileControl* m = f; m && !error; m = m->nextMember) {
            uint8_t block[kMgIndexDefinitionSize];
            mgDefinitionPart part{block, sizeof block, 0, int16_t(mgH16(m, kHdrMemberNumber)), 3};
            uint16_t e = mgGetDefinitionPart(fileNumber, &part, 0);
            if (e == 0 && part.length == kMgIndexDefinitionSize) {
                m->indexDefinition = static_cast<uint8_t*>(mgAlloc(kMgIndexDefinitionSize));
                if (m->indexDefinition)
                    memcpy(m->indexDefinition, block, kMgIndexDefinitionSize);
            } else if (e && e != kMgNoResources && e != kMgResourceNotFound && e != kMgPartEmpty) {
                error = e;
            }
        }
    }
    if (error) {
        f->flags &= ~kMgPendingUpdate;
        mgCloseFile(fileNumber, 0);
        return mgSetError(error);
    }
    // Only files that are not shared, not read-only and not opened without the update flag defer
    // their flag. A host's directory defers along with it.
    if (!(mode & (kMgModeShared | kMgModeReadOnly | kMgModeNoUpdateFlag))) {
        f->flags |= kMgPendingUpdate;
        if (mgIsHost(f) && f->partner)
            f->partner->flags |= kMgPendingUpdate;
    }
    // A successful open leaves no error code behind.
    ctx->uerr_cod = 0;
    return 0;
}
