// Engine files: the 128-byte header that begins every file and member, the numbered
// control block of an open file, and create, open and close.
//
// On-disk header (all numbers little-endian; the control block keeps an exact image):
//   0x00 u32 physical_end      0x04 u32 delete_head      0x08 u32 logical_end
//   0x0c u32 resource_anchor   0x10 u32 member_counter   0x14 u32 serial_number
//   0x18 u32 entry_count       0x1c u32 root_node        0x20 u32 places_freed (below)
//   0x24 u32 taken_again (below)
//   0x28 u16 format_version    0x2a u16 node_size_code   0x2c u16 record_length
//   0x2e u16 extension_size    0x30 u16 file_mode        0x32 u16 create_mode
//   0x34 u16 leaf_limit        0x36 u16 node_limit       0x38 u8 update_flag
//   0x39 u8 key_flags          0x3a u8 duplicates        0x3b u8 kind byte
//   0x3c u8 pad_byte           0x3d u8[3] attribute bytes (2, 8, 4)
//   0x40 u16 file_kind         0x42 u16 key_length       0x44 u16 member_count
//   0x46 u16 member_number     0x48 u32 first_leaf       0x4c u32 member_id
//   0x50 u32 header_position   0x54 u32 directory_position  0x58 u32 last_taken[0] (below)
//   0x5c u16 superfile_kind    0x5e u16 leaf_slots       0x60 u16 name_limit
//   0x62 u16 attribute_flags   0x64 u32 format_code      0x68 u32 last_taken[1]
//   0x6c u32 write_count       0x70 u32 close_time       0x74 u32 recovery_mark
//   0x78 u32 sessions (below)  0x7c u16[2] last_taken_counts
// Invariants: 1. a file with update_flag non-zero on disk was left in the middle of a
// change and is refused at open (14); 2. the flag is on disk, flushed, before the first
// byte of any change reaches the file; 3. every value of a header read from disk is checked
// before use (kinds, sizes, ends and positions against the file's real size).
// taken_again counts the record places of a data file taken again after a free (a fixed-
// length file's deleted records, in its own header; the free pieces of a variable-length
// file or host, in the header of the file that holds them), raised under the header lock the
// place is taken under and written with that header's other counts. places_freed counts the
// places freed in the same header, raised where a freed place becomes one to take (put on
// the deleted-record chain, listed in the free-space index), so that no place is taken again
// before its free is counted. last_taken names the places of the last two takes, written
// with the count: the take that raised taken_again to n in last_taken[n % 2], the low 16 bits
// of n in last_taken_counts[n % 2], so that a word no take has written since n (a build
// before these words raises taken_again alone) is known for one. Files written before them
// hold 0 in all these words, as a new file does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "database/mgBytes.h"
#include "database/mgContext.h"

struct mgExprList;

enum : int {
    kHdrPhysicalEnd = 0x00,
    kHdrDeleteHead = 0x04,
    kHdrLogicalEnd = 0x08,
    kHdrResourceAnchor = 0x0c,
    kHdrMemberCounter = 0x10,
    kHdrSerialNumber = 0x14,
    kHdrEntryCount = 0x18,
    kHdrRootNode = 0x1c,
    kHdrPlacesFreed = 0x20,
    kHdrTakenAgain = 0x24,
    kHdrFormatVersion = 0x28,
    kHdrNodeSizeCode = 0x2a,
    kHdrRecordLength = 0x2c,
    kHdrExtensionSize = 0x2e,
    kHdrFileMode = 0x30,
    kHdrCreateMode = 0x32,
    kHdrLeafLimit = 0x34,
    kHdrNodeLimit = 0x36,
    kHdrUpdateFlag = 0x38,
    kHdrKeyFlags = 0x39,
    kHdrDuplicates = 0x3a,
    kHdrKindByte = 0x3b,
    kHdrPadByte = 0x3c,
    kHdrAttributeBytes = 0x3d,
    kHdrFileKind = 0x40,
    kHdrKeyLength = 0x42,
    kHdrMemberCount = 0x44,
    kHdrMemberNumber = 0x46,
    kHdrFirstLeaf = 0x48,
    kHdrMemberId = 0x4c,
    kHdrHeaderPosition = 0x50,
    kHdrDirectoryPosition = 0x54,
    kHdrLastTaken0 = 0x58,
    kHdrSuperfileKind = 0x5c,
    kHdrLeafSlots = 0x5e,
    kHdrNameLimit = 0x60,
    kHdrAttributeFlags = 0x62,
    kHdrFormatCode = 0x64,
    kHdrLastTaken1 = 0x68,
    kHdrWriteCount = 0x6c,
    kHdrCloseTime = 0x70,
    kHdrRecoveryMark = 0x74,
    kHdrSessions = 0x78,
    kHdrLastTakenCounts = 0x7c,
};

constexpr int kMgHeaderSize = 128;
constexpr uint16_t kMgFormatVersion = 129;
constexpr uint32_t kMgFormatData = 559;
constexpr uint32_t kMgFormatIndex = 552;
constexpr uint8_t kMgUpdateChanged = 0xFF;
// A shared file one of whose handles failed in the middle of a change: no other handle's
// clean close clears it, so the next open refuses the file (14) like a file left mid-change.
constexpr uint8_t kMgUpdateFailed = 0xFE;
constexpr uint8_t kMgUpdateRefused = 'c';
constexpr uint8_t kMgUpdateRecovered = 'R';
// The region-lock area begins here: no file may grow into it.
constexpr uint32_t kMgLockAreaTop = 0xFFF7FFFF;

// File kinds and superfile kinds.
constexpr uint16_t kMgKindFixed = 0;
constexpr uint16_t kMgKindIndex = 1;
constexpr uint16_t kMgKindVariable = 2;
constexpr uint16_t kMgPlainFile = 0;
constexpr uint16_t kMgHost = 1;
constexpr uint16_t kMgMember = 2;
constexpr uint16_t kMgDirectory = 6;

// Mode bits.
constexpr uint16_t kMgModeShared = 0x0001;
constexpr uint16_t kMgModePermanent = 0x0002;
constexpr uint16_t kMgModeVariable = 0x0004;
constexpr uint16_t kMgModeReadOnly = 0x0008;
constexpr uint16_t kMgModeTransaction10 = 0x0010;
constexpr uint16_t kMgModeTransaction20 = 0x0020;
constexpr uint16_t kMgModeNoUpdateFlag = 0x0040;
constexpr uint16_t kMgModeLockedWrites = 0x0080;
constexpr uint16_t kMgModeImpliesPermanent = 0x0100;
constexpr uint16_t kMgModeHost = 0x0200;
constexpr uint16_t kMgModeNoAnchor = 0x0800;
constexpr uint16_t kMgModeHostByEngine = 0x1000;
constexpr uint16_t kMgModeIgnoreMirror = 0x2000;
constexpr uint16_t kMgModeForceOpen = 0x4000;

// Control-block flag bits.
constexpr uint32_t kMgPendingUpdate = 0x8000;
constexpr uint32_t kMgNoUpdateFlagDropped = 0x20000;
constexpr uint32_t kMgLockedTransfers = 0x10000000;
// A transfer of this file failed while it was being changed: its update flag stays set at
// close, so that the next open refuses the file (14) instead of trusting a half-made change.
constexpr uint32_t kMgSessionFailed = 0x20000000;

// The counts of places freed and taken again that the header of a record's place keeps.
struct mgPlaceCounts {
    uint32_t freed;
    uint32_t takenAgain;
};

// What a handle knows of the current (or saved) record beyond its keys, so that a record
// that took the place of the one it read is told from it (mgCheckCurrentRecord).
struct mgRecordIdentity {
    // Of the whole record (a variable-length record read through an index too, whose key
    // images are built from its fixed part); kept in files opened shared only.
    uint64_t digest;
    uint32_t length;
    // The place's file's places_freed and taken_again as they were on disk right before the
    // record was read.
    mgPlaceCounts counts;
    // This handle freed the record's place since.
    bool freed;
};

// An open file: one per file number of the instance.
struct mgFileControl {
    uint8_t header[kMgHeaderSize];
    uint32_t partialHeader;
    uint32_t reservedWord;
    uint32_t flags;
    bool headerLocked;
    // A shared file's session byte while this handle has changes under way (1 + its slot;
    // 0 none): see mgMarkUpdate.
    uint8_t sessionSlot;
    uint16_t mode;
    char status;
    bool permanent;
    bool newlyMade;
    int16_t fileNumber;
    uint32_t nodeSize;
    int sizeShift;
    int regionLocks;
    uint32_t openSequence;
    HANDLE handle;
    // The ring of takes this file's header counts (mgTakesSeen.h), joined once a call of a
    // file opened shared needs it, and the byte of the file this handle holds shared while it
    // holds the ring; a join refused is not tried again, but for a ring found with no holder of
    // this file (one whose last holder is closing), tried again at the next need.
    HANDLE takesMapping;
    uint64_t* takesSlots;
    uint64_t takesHeldByte;
    bool takesRefused;

    // Current record (data files) and key images (indexes: search, current, saved, and the
    // fresh one a write builds its key in).
    uint32_t currentPosition;
    uint32_t savedPosition;
    // The bytes of the current (saved) record its key images were built from: a variable-
    // length record read through an index gives its fixed part only.
    uint32_t currentLength;
    uint32_t savedLength;
    mgRecordIdentity currentIdentity;
    mgRecordIdentity savedIdentity;
    uint8_t* keyImages;
    int keyImageLength;
    bool currentKeyValid;
    bool savedKeyValid;
    uint32_t searchNode;
    int32_t searchEntry;

    // Serial-number segment of a data file: offset + 1 (0 = none) and length.
    uint16_t serialOffset;
    uint16_t serialLength;

    mgFileControl* firstFile;
    mgFileControl* nextMember;
    mgFileControl* partner;
    mgFileControl* lruNext;
    mgFileControl* lruPrev;

    mgExprList* expressions;
    uint8_t* indexDefinition;
    uint8_t* dataDefinition;
    uint32_t dataDefinitionLength;

    // The change counts of the programs that share the ring of takes (mgChangeLock.h), mapped
    // with it.
    HANDLE countsMapping;
    uint64_t* changeCounts;

    char name[256];
};

inline uint32_t mgH32(const mgFileControl* f, int offset)
{
    return mgGet32(f->header + offset);
}
inline uint16_t mgH16(const mgFileControl* f, int offset)
{
    return mgGet16(f->header + offset);
}
inline void mgSetH32(mgFileControl* f, int offset, uint32_t value)
{
    mgPut32(f->header + offset, value);
}
inline void mgSetH16(mgFileControl* f, int offset, uint32_t value)
{
    mgPut16(f->header + offset, value);
}
inline uint16_t mgFileKind(const mgFileControl* f)
{
    return mgH16(f, kHdrFileKind);
}
inline uint16_t mgSuperfileKind(const mgFileControl* f)
{
    return mgH16(f, kHdrSuperfileKind);
}
inline bool mgIsIndex(const mgFileControl* f)
{
    return mgFileKind(f) == kMgKindIndex;
}
inline bool mgIsFixed(const mgFileControl* f)
{
    return mgFileKind(f) == kMgKindFixed;
}
inline bool mgIsVariable(const mgFileControl* f)
{
    return mgFileKind(f) == kMgKindVariable;
}
inline bool mgIsHost(const mgFileControl* f)
{
    return mgSuperfileKind(f) == kMgHost;
}
// A member inside a host: a plain member or a host's member directory.
inline bool mgIsMember(const mgFileControl* f)
{
    uint16_t kind = mgSuperfileKind(f);
    return kind == kMgMember || kind == kMgDirectory;
}
inline bool mgIsSuperfile(const mgFileControl* f)
{
    return mgSuperfileKind(f) != kMgPlainFile;
}
inline bool mgIsShared(const mgFileControl* f)
{
    return (f->mode & (kMgModeShared | kMgModeReadOnly)) != 0;
}
inline uint16_t mgRecordLength(const mgFileControl* f)
{
    return mgH16(f, kHdrRecordLength);
}
inline uint16_t mgKeyLength(const mgFileControl* f)
{
    return mgH16(f, kHdrKeyLength);
}
inline uint32_t mgHeaderPosition(const mgFileControl* f)
{
    return mgH32(f, kHdrHeaderPosition);
}
// The file whose handle and extent carry this file's bytes: the first file of an index
// group, and for a superfile member its host.
mgFileControl* mgPhysicalFile(mgFileControl* f);
// The file whose header holds an index's node bookkeeping (the first file of its group).
inline mgFileControl* mgGroupFirst(mgFileControl* f)
{
    return f->firstFile ? f->firstFile : f;
}
// The host of a superfile member (null for any other file).
mgFileControl* mgHostOf(mgFileControl* f);
// Logs the text as damage to the file `f` lies in and sets and answers a corrupt index (527).
uint16_t mgCorruptIndexOf(mgFileControl* f, const char* text);
// Size of the record header in front of every piece of a variable-length file or host.
inline int mgPieceHeaderSize(const mgFileControl* f)
{
    return mgIsSuperfile(f) ? 18 : 10;
}
// Header area of a fixed-length file: 128 rounded up to a whole record.
uint32_t mgFixedHeaderSize(const mgFileControl* f);
// First record position of a fixed-length file, and of a physical scan.
// The longest file name the engine keeps: its name fields hold 256 bytes. A longer name
// is refused (139) before anything is made or opened; cut, it would name another file.
constexpr size_t kMgLongestName = 255;
inline bool mgNameFits(const char* name, size_t longest = kMgLongestName)
{
    return strnlen(name, longest + 1) <= longest;
}

uint32_t mgFirstRecordPosition(const mgFileControl* f);

// Control blocks.
mgFileControl* mgGetFileControl(int fileNumber);
mgFileControl* mgCheckFile(int fileNumber);
int mgFindOpenFile(const char* name);
int mgGrowFileTable(int number);
uint16_t mgCheckWritable(mgFileControl* f);

// Header transfers.
uint16_t mgReadHeader(mgFileControl* f, bool atOpen);
uint16_t mgWriteHeader(mgFileControl* f);
uint16_t mgWriteHeaderStart(mgFileControl* f);
uint16_t mgWriteHeaderTail(mgFileControl* f);
void mgInitHeader(mgFileControl* f);
// Adds to counts of the header (each a word at its offset, by its delta) under the header
// lock, the header read again first and written with its tail; where the write fails, the
// image is put back as it was.
struct mgCountChange {
    int offset;
    int delta;
};
uint16_t mgChangeHeaderCounts(mgFileControl* f, std::initializer_list<mgCountChange> changes);
// The same for a caller that holds the header's lock byte already.
uint16_t mgAddToHeaderCounts(mgFileControl* f, std::initializer_list<mgCountChange> changes);
// A take of the freed place at `position` in the header image, under the header lock it is
// taken under: taken_again raised, the place named in last_taken and in the ring of takes
// seen on this machine (mgTakesSeen.h). The words as they were, to be put back where the
// header cannot be written.
struct mgTakenWords {
    uint32_t count;
    uint32_t named;
    uint32_t namedCounts;
};
mgTakenWords mgCountTakenAgain(mgFileControl* f, uint32_t position);
void mgPutBackTakenAgain(mgFileControl* f, const mgTakenWords& was);
// The places the header names: those of the takes that raised taken_again to one of its last
// kMgLastTakenKept counts.
constexpr uint32_t kMgLastTakenKept = 2;
// The place the take that raised taken_again to `count` took, as the header image names it;
// 0 (never a record's place) where it names that take no more.
uint32_t mgLastTaken(const mgFileControl* f, uint32_t count);
// Before the first change of a file: writes and flushes its update flag (and its host's).
// Every write of the file calls it. A file with the pending-update bit keeps the flag until
// its close; a file opened shared also takes a session byte (below) for as long as it is
// open, and its close clears the flag only when no other session is alive.
uint16_t mgMarkUpdate(mgFileControl* f);
// Takes the session bytes of a shared file (and its host's) before a call changes it, holding
// no other lock: when all 32 are taken, waits the instance's lock wait for one to be given
// up, then answers kMgTooManyWriters. A file that is not changed shared needs none: 0.
uint16_t mgTakeSessions(mgFileControl* f);
// What a file's update flag left on the disk says, with the sessions word the header records
// beside it (this handle's own session byte not looked at).
enum class mgFlagState {
    Clear,     // no change marked
    Live,      // marked by sessions other handles still hold, none recorded having ended
    HalfMade,  // a change left half made: a failed change's mark (mgTakeBackFailed), or a
               // recorded session whose byte nobody holds (its program ended without a close)
    Unclaimed, // marked, no other handle's session holding it: this handle's own change, a
               // writer's that took no session, or a mark that only a forced open passes
};
// The one rule by which a flag left on a file is judged, with `flag` and `sessions` read under
// the header lock sessions are taken and ended under: an open refuses the set (14) unless the
// flag is Clear or Live (and the way back, a forced open, takes every other flag as recovered),
// a read meeting a change half made answers damage where it is HalfMade (mgLeftInTheMiddle),
// and a session's close clears it where it is Unclaimed.
mgFlagState mgJudgeUpdateFlag(mgFileControl* f, uint8_t flag, uint32_t sessions);
// Whether another handle holds a session byte of the file: a change of it may be under way.
bool mgOtherSessionsAlive(mgFileControl* f);
// Whether the set of a shared file was left in the middle of a change, as the header on disk
// says under its lock: a recorded session whose byte nobody holds (its program ended without a
// close), or a change that could be neither finished nor taken back (mgTakeBackFailed). Its
// next open answers 14; a header that cannot be read or locked says nothing (false).
bool mgLeftInTheMiddle(mgFileControl* f);
// The close of a shared file's session: clears the update flag when it is the last one alive,
// no recorded session ended without a close and its changes all reached the disk, and gives
// its session byte back.
uint16_t mgEndSharedSession(mgFileControl* f, bool failed);
// Records that a transfer of the file failed (see kMgSessionFailed).
void mgMarkFailed(mgFileControl* f);
// A call that could not take back what it had changed of the file (another program held a
// lock past the wait, the disk refused a write) leaves the file marked as a failed session
// does, so that no later open trusts it until the way back has been run: the set is refused
// as not closed cleanly (14). Answers kMgKeyNotRestored, and the record call under way
// answers no less (mgInstanceContext::takeBackFailed).
uint16_t mgTakeBackFailed(mgFileControl* f);
// Reads the header again when the file is shared (others may have changed it).
uint16_t mgRefreshHeader(mgFileControl* f);
// The same under the file's header lock, for a caller that holds none of this file's (a
// member's header lock may be held while its host's is taken): the header is then whole.
uint16_t mgRefreshHeaderLocked(mgFileControl* f);
// 0 when the byte at `last` lies inside the file, up to its logical end, else kMgBeyondEnd.
// Another handle of a shared file may have moved the end since this one last read it: the
// header is read again (mgRefreshHeaderLocked) before the answer is no, and a read that
// fails answers as itself.
uint16_t mgCheckInsideEnd(mgFileControl* f, uint64_t last);
uint32_t mgExtendFile(mgFileControl* f, uint32_t bytes, uint32_t alignment);
int mgCheckEmptyFile(mgFileControl* f, uint16_t error);
void mgComputeDerivedSizes(mgFileControl* f);

// File numbers.
int mgFindFreeFileNumbers(int count);
int mgFindFreeRun(int start, int extra, uint16_t mode);

// Create, open and close.
uint16_t mgCreateDataFile(int fileNumber, const char* name, uint16_t recordLength, uint16_t extensionSize,
                          uint16_t mode);
uint16_t mgCreateIndexFile(int fileNumber, const char* name, int16_t keyLength, int16_t keyType,
                           int16_t duplicates, int16_t memberCount, uint16_t extensionSize, uint16_t mode);
uint16_t mgCreateIndexMember(int fileNumber, int16_t keyLength, int16_t keyType, int16_t duplicates,
                             int16_t memberNumber);
uint16_t mgOpenFile(int fileNumber, const char* name, uint16_t mode);
uint16_t mgCloseFile(int fileNumber, int mode);
uint16_t mgCloseAllFiles();
// Closes the least recently used non-permanent file's handle behind the caller's back;
// false when there is none to close.
bool mgCloseOneVirtually();
uint16_t mgReopenVirtual(mgFileControl* f);

// Builds the index header fields (limits) from key length, type and duplicates; shared by
// index creation and the member definition.
uint16_t mgSetIndexParameters(mgFileControl* f, int16_t keyLength, int16_t keyType, int16_t duplicates);
uint16_t mgAllocKeyImages(mgFileControl* f, int16_t keyLength);

// The least-recently-used list of non-permanent handles.
void mgLruAppend(mgFileControl* f);
void mgLruRemove(mgFileControl* f);
// Clears a control block for a new use (keeps its number), freeing what it owns.
void mgResetControl(mgFileControl* f);
// Checks a header just read at open against the file: kinds, sizes, ends, positions (13).
uint16_t mgCheckHeaderValues(mgFileControl* f, long long fileSize);
// The header at open. A file opened shared may be read while another handle writes its
// header, and a torn read looks damaged: a header that fails its checks is read again under
// its header lock (with the end its positions are judged against, `fileSize` for a plain
// file, -1 for a member), a bounded number of times.
uint16_t mgReadOpenHeader(mgFileControl* f, long long* fileSize);
// The block of an index member at open, read under its header lock when the file is
// shared: another handle writes it whole under that lock (a new root, a key count), and a
// read beside that write may look damaged or hold half of each image. In a shared file the
// end its root is judged against (`fileSize` for a plain file, the host's header for a
// member) is read again after it.
uint16_t mgReadMemberBlock(mgFileControl* member, long long* fileSize);
// The open's changed mode written into the header as it is on disk now: other handles of a
// shared file may have changed it since it was read (an image from before their changes
// would undo them). The mode and attribute words the open set are kept.
uint16_t mgWriteOpenedHeader(mgFileControl* f);
// Whether the flag of a file opened shared belongs to sessions still open (mgJudgeUpdateFlag
// finds it Live). The header is read again under its lock, the lock a closing handle clears the flag under: the
// first read may have come just before the last session's clean close. The end its
// positions are judged against is read again with it.
uint16_t mgFlagOfLiveSession(mgFileControl* f, long long* fileSize, bool* live);

// Superfile members and the member directory.
uint16_t mgCreateMemberFile(int reserved, int host, int member, const char* name, const char* directoryKey,
                            int16_t length, int16_t keyType, int16_t duplicates, int16_t extraBlocks, uint16_t mode);
uint16_t mgCreateMemberDirectory(const char* name, int host, uint16_t mode);
uint16_t mgDeleteFile(int fileNumber);
int32_t mgMemberSeparator(const char* name);
// A member's directory key from its name (the part after the separator, padded): the name,
// or null with 413 when the host has no directory open and 139 when the member part is
// longer than the directory's key.
const char* mgMemberKey(int32_t separator, const char* name, int host, char* key);
uint16_t mgFillRange(mgFileControl* f, uint32_t position, uint32_t length);
int32_t mgSizeShift(mgFileControl* f);
// What every call that makes or opens a file by name checks first: a started instance,
// a name the engine keeps whole, a number inside the table (grown once when needed).
uint16_t mgCheckNamedFileCall(int fileNumber, const char* name);
// The number of the open host a member name names (the part before the separator); the
// engine opens it by itself (shared) when it is not open yet; -1 when it cannot be had.
int mgHostOfMember(const char* memberName, uint16_t mode, int callerNumber);
