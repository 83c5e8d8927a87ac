// Shared fixtures of the engine's tests: scratch folders, hooks, named instances, the
// faulting I/O layer, the test sets and the lookup by key.
#include "database_test_support.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgRecord.h"
#include "database/mgRuntime.h"

namespace dbtest {

namespace {

// Collects every text the engine shows through the display hook, in order; the ScratchFolder
// constructor empties it, so a test sees only what it caused.
std::vector<std::string> g_messages;

// Stands in for the engine's message box: a null text is kept as an empty string, and IDOK is
// always returned, so the engine goes on as if the box were answered OK.
int CaptureMessage(HWND, const char* text, const char*, UINT)
{
    g_messages.push_back(text ? text : "");
    return IDOK;
}

// Turns the engine's exit call into a C++ exception, so a test can catch it and check the code
// instead of the whole test process ending.
void ThrowOnExit(UINT code)
{
    throw EngineExit(code);
}

// The one state of the faulting I/O layer. Plan resets everything here but the handle names, so
// the counters and the numbers a plan aims at (failReadAt, cutWriteAt and the like) count from the
// last Plan, starting at 1. Once dead is set, open, remove, read, write, size, flush and unlock
// fail with ERROR_NOT_READY and locks fail with ERROR_LOCK_VIOLATION.
struct FaultState {
    FaultPlan plan;
    long writes = 0;
    long reads = 0;
    long flushes = 0;
    long unlocks = 0;
    bool dead = false;
    std::vector<IoEvent> events;
    std::vector<DiskChange> journal;
    SeenBytes seen;
    FailedRead failed;
    // Keeps the after-read work from starting again when that work itself reads through this
    // layer.
    bool inAfterRead = false; // the plan's work after a read is running
    // The file each open handle names (journal and read tracking).
    std::map<HANDLE, std::string> names;
};
FaultState g_fault;

// Gives an empty name for a handle this layer did not open, for example one opened before the
// faulting functions were installed.
std::string NameOf(HANDLE handle)
{
    auto it = g_fault.names.find(handle);
    return it == g_fault.names.end() ? std::string() : it->second;
}

const mgIoFunctions& Real()
{
    return mgWin32Io();
}

HANDLE FaultOpen(const char* name, DWORD access, DWORD share, DWORD disposition)
{
    if (g_fault.dead) {
        SetLastError(ERROR_NOT_READY);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = Real().open(name, access, share, disposition);
    if (handle != INVALID_HANDLE_VALUE) {
        g_fault.names[handle] = name;
        // Only opens that create or truncate are journalled; each entry carries the count of
        // writes made so far, to place it among the write entries.
        if (g_fault.plan.journal && disposition != OPEN_EXISTING)
            g_fault.journal.push_back(DiskChange{'c', name, 0, {}, g_fault.writes});
    }
    return handle;
}

BOOL FaultClose(HANDLE handle)
{
    // A killed process's handles are closed by the system all the same.
    g_fault.names.erase(handle);
    // Close is passed through even when dead, so handles can still be released after a simulated
    // crash.
    return Real().close(handle);
}

BOOL FaultRemove(const char* name)
{
    if (g_fault.dead) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    BOOL removed = Real().remove(name);
    if (removed && g_fault.plan.journal)
        g_fault.journal.push_back(DiskChange{'d', name, 0, {}, g_fault.writes});
    return removed;
}

BOOL FaultRead(HANDLE handle, uint64_t position, void* buffer, DWORD length, DWORD* done)
{
    *done = 0;
    if (g_fault.dead) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    // A read counts, and is recorded, before any planned failure, so a failed read still takes its
    // number.
    ++g_fault.reads;
    if (g_fault.plan.record)
        g_fault.events.push_back(IoEvent{'r', position, length, {}, NameOf(handle)});
    if (g_fault.plan.failReadAt && g_fault.reads == g_fault.plan.failReadAt) {
        // The failure keeps the size of the event list at that moment, which points just past the
        // failed read's own event when recording is on.
        g_fault.failed = FailedRead{NameOf(handle), position, length, g_fault.events.size()};
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    if (g_fault.plan.lockedReadAt && g_fault.reads == g_fault.plan.lockedReadAt) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    if (g_fault.plan.trackReads)
        g_fault.seen.reads.push_back(SeenBytes::Range{NameOf(handle), position, length});
    DWORD asked = length;
    // A short read asks one byte less: a 512-byte read asks for 511, so done is at most 511.
    if (g_fault.plan.shortReads && asked > 0)
        asked -= 1;
    BOOL read = Real().read(handle, position, buffer, asked, done);
    bool readOf = g_fault.plan.afterReadOf && g_fault.plan.afterReadOf(NameOf(handle), position, length);
    // The work runs once, on the planned read number or on a read the predicate picks, unless
    // afterEachRead keeps it for every such read. The last error is saved first because the work
    // may do I/O of its own.
    if ((g_fault.plan.afterReadAt == g_fault.reads || readOf) && g_fault.plan.afterRead && !g_fault.inAfterRead) {
        DWORD error = GetLastError();
        std::function<void()> meanwhile = g_fault.plan.afterRead;
        if (!g_fault.plan.afterEachRead)
            g_fault.plan.afterRead = nullptr;
        g_fault.inAfterRead = true;
        meanwhile();
        g_fault.inAfterRead = false;
        uint32_t torn = g_fault.plan.tornAfterRead;
        DWORD again = 0;
        // Reads again from byte torn onward after the work, so the buffer mixes bytes from before
        // and after it: torn 8 and done 512 keeps 8 old bytes and reads 504 again at position + 8.
        if (read && torn && *done > torn)
            Real().read(handle, position + torn, static_cast<uint8_t*>(buffer) + torn, *done - torn, &again);
        SetLastError(error);
    }
    return read;
}

BOOL FaultWrite(HANDLE handle, uint64_t position, const void* buffer, DWORD length, DWORD* done)
{
    *done = 0;
    if (g_fault.dead) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    if (g_fault.plan.beforeWrite && g_fault.plan.beforeWriteOf(NameOf(handle), position, length)) {
        // Moved out and cleared before it runs, so the work's own writes cannot fire it again.
        std::function<void()> meanwhile = std::move(g_fault.plan.beforeWrite);
        g_fault.plan.beforeWrite = nullptr;
        meanwhile();
    }
    ++g_fault.writes;
    if (g_fault.plan.record) {
        IoEvent event{'w', position, length, {}, NameOf(handle)};
        // Bytes are kept only for writes of at most 16 bytes.
        if (length <= 16)
            event.bytes.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + length);
        g_fault.events.push_back(event);
    }
    const FaultPlan& plan = g_fault.plan;
    // Writes failWriteAt through failWriteAt + failWriteRun - 1 fail: at 3 with run 2, writes 3
    // and 4 fail and 5 passes. A run of 0 fails every write from failWriteAt on.
    if (plan.failWriteAt && g_fault.writes >= plan.failWriteAt &&
        (plan.failWriteRun == 0 || g_fault.writes < plan.failWriteAt + plan.failWriteRun)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    if (g_fault.plan.cutWriteAt && g_fault.writes == g_fault.plan.cutWriteAt) {
        // A crash in mid-write: at most cutPrefix bytes reach the disk, then the layer is dead and
        // the write is reported failed. A cutPrefix of 100 on a 40-byte write still writes all 40
        // and fails.
        DWORD prefix = g_fault.plan.cutPrefix < length ? g_fault.plan.cutPrefix : length;
        if (prefix > 0)
            Real().write(handle, position, buffer, prefix, done);
        g_fault.dead = true;
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    BOOL written = Real().write(handle, position, buffer, length, done);
    if (written && g_fault.plan.journal) {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        g_fault.journal.push_back(
            DiskChange{'w', NameOf(handle), position, std::vector<uint8_t>(bytes, bytes + *done), g_fault.writes});
    }
    return written;
}

BOOL FaultSize(HANDLE handle, uint64_t* size)
{
    if (g_fault.dead) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    return Real().size(handle, size);
}

BOOL FaultFlush(HANDLE handle)
{
    if (g_fault.dead) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    // A flush is counted before its planned failure, like reads.
    ++g_fault.flushes;
    if (g_fault.plan.record)
        g_fault.events.push_back(IoEvent{'f', 0, 0, {}, NameOf(handle)});
    if (g_fault.plan.failFlushAt && g_fault.flushes == g_fault.plan.failFlushAt) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return Real().flush(handle);
}

BOOL FaultLockOnce(HANDLE handle, uint64_t offset, DWORD length);

// Every exclusive lock asked for, refused ones included, is reported with its outcome to the
// lockAsked observer, which runs with the lock's error saved and put back afterwards.
BOOL FaultLock(HANDLE handle, uint64_t offset, DWORD length)
{
    BOOL granted = FaultLockOnce(handle, offset, length);
    if (g_fault.plan.lockAsked) {
        DWORD error = GetLastError();
        g_fault.plan.lockAsked(NameOf(handle), offset, granted != FALSE);
        SetLastError(error);
    }
    return granted;
}

BOOL FaultLockOnce(HANDLE handle, uint64_t offset, DWORD length)
{
    // A blanket refusal comes before recording, so refused locks leave no event; a refusal by
    // place comes after it.
    if (g_fault.dead || g_fault.plan.refuseLocks) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    if (g_fault.plan.record)
        g_fault.events.push_back(IoEvent{'l', offset, length, {}, NameOf(handle)});
    const FaultPlan& plan = g_fault.plan;
    if (plan.refuseLockWhere && plan.refuseLockWhere(NameOf(handle), offset)) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    // A lock passed here is granted without a real lock; unlock passes the same places, so the
    // pair stays matched.
    if (plan.passLockWhere && plan.passLockWhere(NameOf(handle), offset))
        return TRUE;
    if (plan.beforeLock &&
        (plan.beforeLockWhere ? plan.beforeLockWhere(NameOf(handle), offset) : offset == plan.beforeLockOf)) {
        std::function<void()> meanwhile = std::move(g_fault.plan.beforeLock);
        g_fault.plan.beforeLock = nullptr;
        meanwhile();
    }
    return Real().lock(handle, offset, length);
}

BOOL FaultUnlock(HANDLE handle, uint64_t offset, DWORD length)
{
    if (g_fault.dead) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    ++g_fault.unlocks;
    if (g_fault.plan.record)
        g_fault.events.push_back(IoEvent{'u', offset, length, {}, NameOf(handle)});
    if (g_fault.plan.passLockWhere && g_fault.plan.passLockWhere(NameOf(handle), offset))
        return TRUE;
    BOOL unlocked = Real().unlock(handle, offset, length);
    // The real unlock is done, yet the planned one is reported failed. A failUnlockAt of 0 never
    // matches, since the count is at least 1 here.
    if (unlocked && g_fault.unlocks == g_fault.plan.failUnlockAt) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // Fires once, only after a real unlock of exactly the planned offset.
    if (unlocked && g_fault.plan.afterUnlock && offset == g_fault.plan.afterUnlockOf) {
        std::function<void()> meanwhile = std::move(g_fault.plan.afterUnlock);
        g_fault.plan.afterUnlock = nullptr;
        meanwhile();
    }
    return unlocked;
}

// Shared locks have their own refusal predicate, and neither the lockAsked observer nor work
// before the lock applies to them.
BOOL FaultLockShared(HANDLE handle, uint64_t offset, DWORD length)
{
    if (g_fault.dead || g_fault.plan.refuseLocks) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    if (g_fault.plan.record)
        g_fault.events.push_back(IoEvent{'s', offset, length, {}, NameOf(handle)});
    if (g_fault.plan.refuseSharedLockWhere && g_fault.plan.refuseSharedLockWhere(NameOf(handle), offset)) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    if (g_fault.plan.passLockWhere && g_fault.plan.passLockWhere(NameOf(handle), offset))
        return TRUE;
    return Real().lockShared(handle, offset, length);
}

BOOL FaultIdentify(HANDLE handle, BY_HANDLE_FILE_INFORMATION* file)
{
    if (!Real().identify(handle, file))
        return FALSE;
    // The plan may rewrite the file information the real call filled.
    if (g_fault.plan.identity)
        g_fault.plan.identity(NameOf(handle), file);
    return TRUE;
}

// Positional aggregate initialisation: the order must match the member order of mgIoFunctions.
const mgIoFunctions kFaultyIo = {FaultOpen,  FaultClose, FaultRemove, FaultRead,       FaultWrite,   FaultSize,
                                 FaultFlush, FaultLock,  FaultUnlock, FaultLockShared, FaultIdentify};

// Removes depth first, clearing attributes such as read-only first, since those files cannot be
// deleted; failures are ignored.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string full = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path.c_str());
}

} // namespace

std::vector<std::string>& ShownMessages()
{
    return g_messages;
}

void InstallHooks()
{
    mgSetDisplayFunction(CaptureMessage);
    mgSetExitFunction(ThrowOnExit);
}

ScratchFolder::ScratchFolder()
{
    InstallHooks();
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    previous_ = current;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static unsigned counter = 0;
    char name[MAX_PATH];
    // The process id and a per-process counter keep folders apart both between tests in one
    // process and between processes running at the same time.
    snprintf(name, sizeof name, "%sisam-%lu-%u", temp, GetCurrentProcessId(), ++counter);
    path_ = name;
    // A folder of the same name left by a process that was killed goes first.
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
    // The engine's relative file names land in the scratch folder because it is made the current
    // directory.
    SetCurrentDirectoryA(path_.c_str());
    mgResetStatusLogState();
    g_messages.clear();
}

ScratchFolder::~ScratchFolder()
{
    // The old directory is restored first, since Windows will not remove a directory that is
    // current.
    SetCurrentDirectoryA(previous_.c_str());
    RemoveTree(path_);
}

std::string ScratchFolder::ReadLog() const
{
    // A missing log file reads as an empty string.
    std::vector<uint8_t> bytes = ReadWholeFile(File("MGSTATUS.DMS"));
    return std::string(bytes.begin(), bytes.end());
}

bool IsDataFile(const std::string& file)
{
    // The suffix test is case-sensitive.
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".dat") == 0;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(file);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncates an existing file; an empty vector leaves an empty file, and a failed open is
    // silent.
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

FaultyIo::FaultyIo()
{
    // Starts from a clean state before the faulting table is installed.
    g_fault = FaultState{};
    mgSetIoFunctions(&kFaultyIo);
}

FaultyIo::~FaultyIo()
{
    mgSetIoFunctions(nullptr);
    g_fault = FaultState{};
}

void FaultyIo::Plan(const FaultPlan& plan)
{
    // Handles opened before the new plan still name their files.
    std::map<HANDLE, std::string> names = std::move(g_fault.names);
    // Counters, events, journal, seen reads, the failed read and the dead flag all start over.
    g_fault = FaultState{};
    g_fault.plan = plan;
    g_fault.names = std::move(names);
}

long FaultyIo::Writes() const
{
    return g_fault.writes;
}

long FaultyIo::Reads() const
{
    return g_fault.reads;
}

long FaultyIo::Flushes() const
{
    return g_fault.flushes;
}

long FaultyIo::Unlocks() const
{
    return g_fault.unlocks;
}

std::vector<DiskChange> FaultyIo::TakeJournal()
{
    return std::move(g_fault.journal);
}

const SeenBytes& FaultyIo::Seen() const
{
    return g_fault.seen;
}

const FailedRead& FaultyIo::Failed() const
{
    return g_fault.failed;
}

bool FaultyIo::Dead() const
{
    return g_fault.dead;
}

const std::vector<IoEvent>& FaultyIo::Events() const
{
    return g_fault.events;
}

Engine::Engine(int buffers, int files, int sectors, int dataBuffers)
{
    InstallHooks();
    // A negative dataBuffers means as many as buffers.
    mgInitIsamEx(buffers, files, sectors, dataBuffers < 0 ? buffers : dataBuffers, 33, 0, 0, 0);
    mgSetLockWait(3, 1);
}

Engine::~Engine()
{
    while (mgCurrentInstanceId()) {
        const char* name = mgCurrentInstanceId();
        std::string copy = name;
        mgStopIsam();
        // If stopping leaves the same instance current, it is unregistered so the loop reaches the
        // next one.
        if (mgCurrentInstanceId() && copy == mgCurrentInstanceId())
            mgUnregisterInstance(copy.c_str());
    }
}

std::vector<uint8_t> MakeRecord(uint32_t a, const std::string& b, size_t length, uint8_t fill)
{
    // Byte 0 is 0, bytes 1 to 4 hold a little-endian (a = 0x01020304 gives 04 03 02 01), and bytes
    // 5 to 20 hold b, cut at 16 characters and padded with spaces. The length must be at least 21.
    std::vector<uint8_t> record(length, fill);
    record[0] = 0;
    for (int i = 0; i < 4; ++i)
        record[1 + i] = uint8_t(a >> (8 * i));
    for (size_t i = 0; i < 16; ++i)
        record[5 + i] = i < b.size() ? uint8_t(b[i]) : ' ';
    return record;
}

mgFileDef* SetDefinition::Build()
{
    // Points def at this object's own vectors and strings, so the result is valid only while this
    // SetDefinition lives and those vectors are left unchanged.
    for (size_t i = 0; i < indexes.size(); ++i) {
        indexes[i].segments = segments[i].data();
        indexes[i].segmentCount = int16_t(segments[i].size());
        indexes[i].memberName = memberNames.size() > i && !memberNames[i].empty() ? &memberNames[i][0] : nullptr;
    }
    def.name = &name[0];
    def.indexes = indexes.empty() ? nullptr : indexes.data();
    def.indexCount = int16_t(indexes.size());
    return &def;
}

SetDefinition TwoIndexSet(const std::string& name, uint16_t recordLength, uint16_t dataMode, int16_t keyType)
{
    SetDefinition set;
    set.name = name;
    // The two segments fit MakeRecord's layout: offset 1, length 4 for a, and offset 5, length 16
    // for b.
    set.segments = {{{1, 4, 8}}, {{5, 16, 0}}};
    mgIndexDef a{};
    a.keyLength = 4;
    a.keyType = keyType;
    mgIndexDef b{};
    b.keyLength = 20;
    b.duplicates = 1;
    b.keyType = keyType;
    set.indexes = {a, b};
    set.def.dataFileNumber = -1;
    set.def.recordLength = recordLength;
    set.def.dataMode = dataMode;
    set.def.setFileNumber = -1;
    return set;
}

int16_t StartNamedInstance(const char* name, int sectors, int dataBuffers)
{
    // Returns the first non-zero error; a failed init leaves the name registered.
    if (int16_t error = mgRegisterInstance(name))
        return error;
    if (int16_t error = mgInitIsamEx(16, 16, sectors, dataBuffers, 33, 0, 0, 0))
        return error;
    mgSetLockWait(2, 1);
    return 0;
}

void StopNamedInstance(const char* name)
{
    mgSwitchInstance(name);
    mgStopIsam();
    mgUnregisterInstance(name);
}

int16_t FindByKey(int index, const std::vector<uint8_t>& probe, std::vector<uint8_t>& found)
{
    uint8_t key[kMgMaxKeyLength + 8];
    // Any return other than 4 from key building gives kNoKeyBuilt with no lookup. found must
    // already be sized for a record, since it is written through data().
    if (mgBuildKey(int16_t(index), probe.data(), key, 0, uint32_t(probe.size())) != 4)
        return kNoKeyBuilt;
    return mgGetEqualRecord(uint16_t(index), key, found.data());
}

std::string ErrorText(int code)
{
    return "engine error " + std::to_string(code);
}

} // namespace dbtest
