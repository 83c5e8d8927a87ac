// File names, drive and system classes, the network redirector probe, time, and the
// start-up step of the operating-system layer.
#include "database/mgOs.h"

#include "framework/MbcsText.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "database/mgRuntime.h"

namespace {

// Defaults that mgOsStart applies only to a lock field still 0, so a value set before start-up is
// kept.
constexpr int kDefaultLockRetries = 3000;
constexpr int kDefaultLockSleepMs = 50;

// Reads a string value under HKEY_LOCAL_MACHINE into `out` and always ends it with a terminator
// inside `size` bytes; false when the key will not open or the query fails, leaving `out`
// untouched.
bool ReadRegistryString(const char* keyName, const char* valueName, char* out, DWORD size)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD length = size;
    LONG result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(out), &length);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return false;
    // The returned length may count a terminator or fill the buffer, so it is clamped: with size
    // 32 and length 32 the terminator goes to out[31].
    if (length >= size)
        length = size - 1;
    out[length] = 0;
    return true;
}

// Searches a system file for its fixed version record; false when anything fails.
bool ReadFixedVersion(const char* path, VS_FIXEDFILEINFO* info)
{
    const mgIoFunctions& io = mgIo();
    HANDLE file = io.open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    static const uint8_t kSignature[4] = {0xBD, 0x04, 0xEF, 0xFE};
    // Each read takes 4099 bytes but the position moves by 4096, so a signature starting in the
    // last three places of a block is still seen whole.
    uint8_t block[4096 + 3];
    uint64_t position = 0;
    bool found = false;
    for (;;) {
        DWORD done = 0;
        if (!io.read(file, position, block, sizeof block, &done) || done < 4)
            break;
        for (DWORD i = 0; i + 4 <= done; ++i) {
            if (memcmp(block + i, kSignature, 4) == 0) {
                DWORD got = 0;
                // The record is read from the signature's own offset. A short read leaves found
                // false, and the scan goes on with the next block if this one was full.
                found = io.read(file, position + i, info, sizeof *info, &got) && got == sizeof *info;
                break;
            }
        }
        // A read shorter than the block means the end of the file was reached.
        if (found || done < sizeof block)
            break;
        position += 4096;
    }
    io.close(file);
    return found;
}

} // namespace

// Returns -1, 0 or 1 like strcmp, ignoring letter case and treating '/' and '\' as equal, until a
// '!' in `a`; from there on, bytes compare exactly. For example, "a/B" and "A\b" give 0, but "x!a"
// and "X!A" give 1.
int mgSameFileName(const char* a, const char* b)
{
    bool exact = false;
    // By characters of the ANSI code page: the second byte of a character of two is neither a
    // separator nor a letter, and only matches the same byte.
    for (bool isSecondByte = false;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        if (ca == '!' && !isSecondByte)
            exact = true;
        const bool isFolded = !exact && !isSecondByte;
        // Set for the next byte only when both strings share the same lead byte here, so a trail
        // byte is compared raw.
        isSecondByte = !isSecondByte && ca != 0 && ca == cb && mbcs::IsLeadByte(ca);
        if (isFolded) {
            if (ca == '\\' && cb == '/')
                cb = '\\';
            else if (ca == '/' && cb == '\\')
                cb = '/';
            ca = char(toupper(static_cast<unsigned char>(ca)));
            cb = char(toupper(static_cast<unsigned char>(cb)));
        }
        // Bytes are ordered as unsigned, so bytes above 127 sort after ASCII.
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// Prepends `directory` in place unless the name starts with a slash or has a drive letter. No
// separator is added, so `directory` must end with one. The result, with its terminator, must fit
// in 256 bytes.
uint16_t mgPrefixDirectory(char* name, const char* directory)
{
    if (name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':'))
        return 0;
    size_t dirLength = strlen(directory);
    size_t nameLength = strlen(name);
    if (dirLength + nameLength >= 256)
        return mgSetError(kMgNameTooLong);
    // The two regions overlap, so memmove is used; it also moves the terminator.
    memmove(name + dirLength, name, nameLength + 1);
    memcpy(name, directory, dirLength);
    return 0;
}

// Returns 1 for a removable, fixed, CD-ROM or RAM drive, 2 for a remote drive or a path with no
// drive letter such as "\\server\share", and 0 when the path cannot be resolved or the drive type
// is other.
int mgDriveClass(const char* name)
{
    char full[261];
    char* filePart = nullptr;
    DWORD length = GetFullPathNameA(name, sizeof full, full, &filePart);
    // A length at least the buffer size means the buffer was too small.
    if (length == 0 || length >= sizeof full)
        return 0;
    if (!isalpha(static_cast<unsigned char>(full[0])) || full[1] != ':')
        return 2;
    char root[4] = {full[0], ':', '\\', 0};
    switch (GetDriveTypeA(root)) {
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return 1;
    case DRIVE_REMOTE:
        return 2;
    default:
        return 0;
    }
}

int mgSystemClassFrom(const OSVERSIONINFOEXA& version, bool extended, const char* productType)
{
    switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        return 1;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (version.dwMajorVersion < 4 || (version.dwMajorVersion == 4 && version.dwMinorVersion == 0))
            return 2;
        return 4;
    case VER_PLATFORM_WIN32_NT: {
        // Major 4 or below gives 8, major 5 gives 16, and later majors give 0, leaving only the
        // product bits. For example, 5.1 on a workstation gives 0x1010.
        int kind = version.dwMajorVersion < 5 ? 8 : version.dwMajorVersion == 5 ? 16 : 0;
        if (extended) {
            if (version.wProductType == VER_NT_WORKSTATION)
                kind |= 0x1000;
            else if (version.wProductType == VER_NT_SERVER)
                kind |= 0x2000;
        } else if (productType) {
            if (lstrcmpiA(productType, "WINNT") == 0)
                kind |= 0x1000;
            else if (lstrcmpiA(productType, "SERVERNT") == 0)
                kind |= 0x2000;
        }
        return kind;
    }
    default:
        return 0;
    }
}

int mgSystemClass()
{
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // The extended structure is tried first. If that fails, the call is repeated with the base
    // size, and the product type comes from the registry instead.
    bool extended = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)) != 0;
    if (!extended) {
        version = OSVERSIONINFOEXA{};
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)))
            return 0;
    }
    char productType[32] = "";
    if (!extended)
        ReadRegistryString("SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "ProductType", productType,
                           sizeof productType);
    return mgSystemClassFrom(version, extended, productType);
}

int mgRedirectorProbe()
{
    // Only an exact class of 2 is probed: a Windows-platform version below 4.0 or exactly 4.0.
    if (mgSystemClass() != 2)
        return 0;
    char path[MAX_PATH + 16];
    // The extra 16 bytes leave room for the file name appended after a directory shorter than
    // MAX_PATH.
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        fputs("GetSystemDirectory failed.\n", stdout);
        return 1;
    }
    strcat(path, "\\vredir.vxd");
    VS_FIXEDFILEINFO info{};
    if (!ReadFixedVersion(path, &info))
        return 1;
    // A major version below 4 or a low word of the least-significant part below 1116 gives 1; the
    // two tests are independent of each other.
    if (HIWORD(info.dwFileVersionMS) < 4 || LOWORD(info.dwFileVersionLS) < 1116)
        return 1;
    if (LOWORD(info.dwFileVersionMS) < 10) {
        HKEY key;
        BYTE value[4] = {};
        DWORD size = sizeof value;
        DWORD type = 0;
        bool discard = false;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\VREDIR", 0, KEY_READ,
                          &key) == ERROR_SUCCESS) {
            // Only a one-byte value equal to 1 counts; a missing key or value gives 1.
            discard = RegQueryValueExA(key, "DiscardCacheOnOpen", nullptr, &type, value, &size) == ERROR_SUCCESS &&
                      size == 1 && value[0] == 1;
            RegCloseKey(key);
        }
        return discard ? 0 : 1;
    }
    return 0;
}

void mgSleep(DWORD milliseconds)
{
    Sleep(milliseconds);
}

uint32_t mgNow()
{
    // Seconds from time(), cut to 32 bits.
    return uint32_t(time(nullptr));
}

// Writes three-letter day and month names, a zero-padded day of month, the time and the year, then
// a newline, truncated to `size`. When localtime fails, only the newline is written.
void mgNowText(uint32_t when, char* text, size_t size)
{
    static const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
    time_t value = time_t(when);
    struct tm* local = localtime(&value);
    if (!local) {
        snprintf(text, size, "\n");
        return;
    }
    snprintf(text, size, "%.3s %.3s %02d %02d:%02d:%02d %4d\n", kDays[local->tm_wday], kMonths[local->tm_mon],
             local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec, local->tm_year + 1900);
}

uint16_t mgOsStart()
{
    mgInstanceContext* ctx = mgCtx();
    // Tries 2048, 1024 and then 512 bytes, keeping the first block that allocates, filled with
    // 0xFF bytes and its size recorded.
    for (int size = 2048; size >= 512; size /= 2) {
        ctx->fillBuffer = static_cast<uint8_t*>(mgCalloc(1, size_t(size)));
        if (ctx->fillBuffer) {
            memset(ctx->fillBuffer, 0xFF, size_t(size));
            ctx->fillSize = size;
            break;
        }
    }
    if (!ctx->fillBuffer)
        return kMgNoMemoryAtStart;
    SetHandleCount(255);
    ctx->redirectorProbe = mgRedirectorProbe();
    // Only zero fields get defaults: 3000 retries, 50 ms of sleep and a limit of 500 handles.
    if (ctx->lockRetries == 0)
        ctx->lockRetries = kDefaultLockRetries;
    if (ctx->lockSleepMs == 0)
        ctx->lockSleepMs = kDefaultLockSleepMs;
    if (ctx->handleLimit == 0)
        ctx->handleLimit = 500;
    return 0;
}

void mgOsStop()
{
    mgInstanceContext* ctx = mgCtx();
    // Sizes and counts are zeroed with their buffers so that no stale length outlives the memory
    // it described.
    mgHeapFreeAndClear(ctx->fillBuffer);
    ctx->fillSize = 0;
    free(ctx->heldRegions);
    ctx->heldRegions = nullptr;
    ctx->heldRegionCount = ctx->heldRegionCapacity = 0;
}
