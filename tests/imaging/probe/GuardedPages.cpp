// Guarded blocks from VirtualAlloc and the access-violation report.
#include "GuardedPages.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace guarded {
namespace {

// The guard page beside each block is one page of this size, and every block's committed span is
// rounded up to a whole number of these pages.
constexpr std::size_t kPageBytes = 4096;

// What the handler may read without allocating: the blocks of the running case and its name.
struct BlockRecord {
    std::uintptr_t begin;
    std::uintptr_t end;
    const char* name;
};
// Fixed-size static tables, so the exception handler can read them without allocating; any block
// past the sixteenth goes unrecorded, and a fault beside it is reported as beside no block.
constexpr int kMostBlocks = 16;
BlockRecord g_blocks[kMostBlocks];
int g_blockCount = 0;
int g_caseIndex = -1;
char g_caseText[200];

// Rounds up to a whole page: 5000 gives 8192, and 4096 stays 4096.
std::size_t WholePages(std::size_t bytes) { return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes; }

// Where the faulting address lies: past the end of a block or before its start, within
// the guard page beside it (byte 1 is the first one outside).
void DescribeAddress(std::uintptr_t address, char* text, std::size_t size)
{
    for (int i = 0; i < g_blockCount; ++i) {
        const BlockRecord& block = g_blocks[i];
        // The first byte past the end counts as byte 1. For a block ending at 0x2000, address
        // 0x2003 reports byte 4.
        if (address >= block.end && address < block.end + kPageBytes) {
            std::snprintf(text, size, "at byte %zu past the end of the %s", std::size_t(address - block.end + 1),
                          block.name);
            return;
        }
        // The byte just before the start reports byte 1. The inclusive test also covers an address
        // a full page before the start.
        if (address < block.begin && address + kPageBytes >= block.begin) {
            std::snprintf(text, size, "at byte %zu before the start of the %s", std::size_t(block.begin - address),
                          block.name);
            return;
        }
    }
    std::snprintf(text, size, "at %p, beside no block of the case", reinterpret_cast<void*>(address));
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    // ExceptionInformation[0] is 1 only for a write, so any other value, including an execute
    // fault, is reported as a read.
    const bool isWrite = record.NumberParameters >= 2 && record.ExceptionInformation[0] == 1;
    char where[160];
    DescribeAddress(record.NumberParameters >= 2 ? record.ExceptionInformation[1] : 0, where, sizeof where);
    char line[400];
    const int length = std::snprintf(line, sizeof line, "fault %d %s: %s %s\n", g_caseIndex, g_caseText,
                                     isWrite ? "write" : "read", where);
    DWORD written = 0;
    // WriteFile on the raw handle, not stdio, so the line goes out at once without allocating
    // inside the handler.
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, DWORD(length), &written, nullptr);
    // Ends at once with code 3, running no destructors, so the return below is never reached.
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// ReleaseAll first moves this case's reservations into m_kept (within the cap), so the loop below
// frees every reservation still held.
GuardedPages::~GuardedPages()
{
    ReleaseAll();
    for (const Reservation& reservation : m_kept)
        VirtualFree(reservation.base, 0, MEM_RELEASE);
}

std::uint8_t* GuardedPages::Take(std::size_t bytes, Placement placement, const char* name)
{
    const std::size_t inner = WholePages(bytes);
    std::uint8_t* base = nullptr;
    for (std::size_t i = 0; i < m_kept.size(); ++i)
        if (m_kept[i].innerBytes == inner) {
            base = m_kept[i].base;
            m_keptBytes -= inner;
            m_kept.erase(m_kept.begin() + std::ptrdiff_t(i));
            break;
        }
    if (base == nullptr) {
        // Reserved whole, inaccessible; only the inner pages are committed.
        base = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, inner + 2 * kPageBytes, MEM_RESERVE, PAGE_NOACCESS));
        // Exit code 4 tells an allocation failure apart from a kernel fault, which exits with 3.
        if (base == nullptr || VirtualAlloc(base + kPageBytes, inner, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
            std::fprintf(stdout, "error could not commit %zu bytes for the %s\n", bytes, name);
            std::fflush(stdout);
            ExitProcess(4);
        }
    }
    m_taken.push_back({base, inner});
    // Example with 5000 bytes and End: inner is 8192, so the block starts 3192 bytes into the
    // committed pages, and its byte 5000 falls on the trailing guard page.
    std::uint8_t* block = base + kPageBytes + (placement == Placement::End ? inner - bytes : 0);
    WatchBlock(block, bytes, name);
    return block;
}

void GuardedPages::ReleaseAll()
{
    // Reservations beyond 64 MiB kept in total are released rather than kept.
    constexpr std::size_t kMostKeptBytes = 64u << 20;
    for (const Reservation& reservation : m_taken) {
        if (m_keptBytes + reservation.innerBytes <= kMostKeptBytes) {
            m_kept.push_back(reservation);
            m_keptBytes += reservation.innerBytes;
        } else {
            VirtualFree(reservation.base, 0, MEM_RELEASE);
        }
    }
    m_taken.clear();
    // Forgets the released blocks, so a later fault is not described against memory that is gone.
    g_blockCount = 0;
}

// The first argument of 1 puts this handler ahead of the handlers already registered.
void ReportFaultsAsCase() { AddVectoredExceptionHandler(1, OnException); }

void SetCurrentCase(int index, const std::string& description)
{
    g_blockCount = 0;
    g_caseIndex = index;
    std::snprintf(g_caseText, sizeof g_caseText, "%s", description.c_str());
}

void WatchBlock(const void* begin, std::size_t bytes, const char* name)
{
    if (g_blockCount < kMostBlocks)
        g_blocks[g_blockCount++] = {std::uintptr_t(begin), std::uintptr_t(begin) + bytes, name};
}

} // namespace guarded
