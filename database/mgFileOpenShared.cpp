// Opening a file that other handles share: its header and its members' blocks read whole
// although they may be writing them, its flag told from theirs, and the open's own header
// change made on the header as it is now.
#include "database/mgFile.h"

#include <cstring>
#include <initializer_list>

#include "database/mgOs.h"

namespace {

// Reads of a header that looked damaged, at most.
constexpr int kOpenReadTries = 20;

// The end a header's positions are judged against, taken after the header: the file's size
// (a writer grows the file before it writes the new end into the header), or for a member
// its host's header (read under the host's lock, which may be taken while a member's is
// held, never the other way round).
uint16_t ReadEnd(mgFileControl* f, long long* fileSize)
{
    if (*fileSize >= 0) {
        *fileSize = mgFileSize(f);
        return 0;
    }
    mgFileControl* host = mgIsMember(f) ? f->partner : nullptr;
    return host ? mgRefreshHeaderLocked(host) : 0;
}

// Whether two images of a header lock the same byte (it depends on their kind and sizes).
bool SameLockByte(const uint8_t* a, const uint8_t* b)
{
    for (int offset : {kHdrNodeSizeCode, kHdrRecordLength, kHdrFileKind, kHdrMemberNumber, kHdrSuperfileKind})
        if (mgGet16(a + offset) != mgGet16(b + offset))
            return false;
    return true;
}

// Whether a header read (with its answer) can be taken as it is: whole, or failed for a
// reason that reading again cannot change.
bool LooksWhole(mgFileControl* f, uint16_t error, long long fileSize)
{
    if (error)
        return error != kMgBadHeader && error != kMgReachesLockArea;
    mgComputeDerivedSizes(f);
    return mgCheckHeaderValues(f, fileSize) == 0;
}

// The header and the end it is judged against, read under the header's lock, whose byte
// the image read before names; `live`, when asked for, is told before the lock is let go
// whether a session that did not close may still be at work.
uint16_t ReadLocked(mgFileControl* f, long long* fileSize, bool* live)
{
    uint32_t header = mgHeaderPosition(f);
    // The byte taken is given up, whatever byte the header read under it names.
    DWORD byte = mgIsShared(f) ? mgLockOffset(f, header, true) : 0;
    if (uint16_t error = mgLockHeader(header, f, true))
        return error;
    uint16_t error = mgReadHeader(f, true);
    if (!error)
        error = ReadEnd(f, fileSize);
    if (!error && live)
        *live = mgJudgeUpdateFlag(f, f->header[kHdrUpdateFlag], mgH32(f, kHdrSessions)) == mgFlagState::Live;
    uint16_t unlock = mgUnlockHeaderByte(byte, f);
    return error ? error : unlock;
}

// The header read again under its lock; a header whose lock byte proves to be another than
// the one the image read before names is answered as torn (13).
uint16_t ReadUnderLock(mgFileControl* f, long long* fileSize)
{
    uint8_t seen[kMgHeaderSize];
    memcpy(seen, f->header, sizeof seen);
    uint16_t error = ReadLocked(f, fileSize, nullptr);
    if (!error && !SameLockByte(seen, f->header))
        error = kMgBadHeader;
    return error;
}

} // namespace

uint16_t mgReadOpenHeader(mgFileControl* f, long long* fileSize)
{
    uint16_t error = mgReadHeader(f, true);
    if (!mgIsShared(f))
        return error;
    for (int attempt = 0; attempt < kOpenReadTries && !LooksWhole(f, error, *fileSize); ++attempt) {
        mgSleep(1);
        // A header that failed to read names no lock byte: it is read as it is first.
        error = error ? mgReadHeader(f, true) : ReadUnderLock(f, fileSize);
    }
    return error;
}

uint16_t mgReadMemberBlock(mgFileControl* member, long long* fileSize)
{
    // The block's lock byte is the member's number in an index file.
    mgSetH16(member, kHdrFileKind, kMgKindIndex);
    uint32_t header = mgHeaderPosition(member);
    if (uint16_t error = mgLockHeader(header, member, true))
        return error;
    uint16_t error = mgReadHeader(member, true);
    uint16_t unlock = mgUnlockHeader(header, member);
    if (error || unlock)
        return error ? error : unlock;
    // Its root may be a node another handle added after the first header was read: the end
    // it is judged against is taken after it, as a header's is.
    return mgIsShared(member->firstFile) ? ReadEnd(member->firstFile, fileSize) : 0;
}

uint16_t mgWriteOpenedHeader(mgFileControl* f)
{
    uint16_t mode = mgH16(f, kHdrFileMode);
    uint16_t attributes = mgH16(f, kHdrAttributeFlags);
    uint32_t header = mgHeaderPosition(f);
    if (uint16_t error = mgLockHeader(header, f, true))
        return error;
    uint16_t error = mgRefreshHeader(f);
    if (!error) {
        mgSetH16(f, kHdrFileMode, mode);
        mgSetH16(f, kHdrAttributeFlags, attributes);
        mgSetH32(f, kHdrWriteCount, mgH32(f, kHdrWriteCount) + 1);
        error = mgReadWrite(kMgWrite | kMgHeaderTransfer, f, header, f->header, kMgHeaderSize, nullptr);
    }
    uint16_t unlock = mgUnlockHeader(header, f);
    return error ? error : unlock;
}

uint16_t mgFlagOfLiveSession(mgFileControl* f, long long* fileSize, bool* live)
{
    *live = false;
    return ReadLocked(f, fileSize, live);
}
