// The key counts of a record call, written at its end (mgKeyCounts.h).
#include "database/mgKeyCounts.h"

#include <algorithm>

#include "database/mgErrors.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"

namespace {

// Nets the key-count changes of one record call per index of a data file's set, then writes them
// once. The constructor collects the set's open indexes and pushes itself on the context's
// keyCounts stack. The destructor pops it and writes what is left. Write groups the counts by
// physical file, and WriteFile sorts each group by header lock byte. When those bytes run
// consecutively and none is held, one run lock covers the group; otherwise each index's header is
// changed under its own lock.
DWORD HeaderByte(mgFileControl* index)
{
    return mgLockOffset(index, mgHeaderPosition(index), true);
}

} // namespace

mgKeyCounts::mgKeyCounts(mgFileControl* data)
{
    mgInstanceContext* ctx = mgCtx();
    const int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k)
        if (list[k] != kMgSkippedIndex && ctx->files[list[k]])
            m_counts[m_used++] = Count{ctx->files[list[k]], 0};
    m_outer = ctx->keyCounts;
    ctx->keyCounts = this;
}

// Restores the outer collector before writing. On success the saved error words are put back. On
// failure the words stay as the write set them, and the index is marked instead.
mgKeyCounts::~mgKeyCounts()
{
    mgInstanceContext* ctx = mgCtx();
    ctx->keyCounts = m_outer;
    // The call has answered: its error words stay as they were unless a count fails here.
    const uint16_t words[] = {ctx->uerr_cod, ctx->sys_code, ctx->isam_code, ctx->isam_file};
    uint16_t failedFile = 0;
    if (Write(&failedFile) != 0) {
        mgTakeBackFailed(ctx->files[failedFile]);
        return;
    }
    ctx->uerr_cod = words[0];
    ctx->sys_code = words[1];
    ctx->isam_code = words[2];
    ctx->isam_file = words[3];
}

bool mgKeyCounts::Take(mgFileControl* index, int delta)
{
    for (int i = 0; i < m_used; ++i) {
        if (m_counts[i].index == index) {
            m_counts[i].delta += delta;
            return true;
        }
    }
    return false;
}

// Example: a on file P with +1, b on Q with -1, c on P with +2 give two groups, {a, c} and then
// {b}. The first failing group stops the rest, which keep their deltas.
uint16_t mgKeyCounts::Write(uint16_t* failedFile)
{
    Count* file[kMgMaxIndexes];
    bool done[kMgMaxIndexes] = {};
    for (int i = 0; i < m_used; ++i) {
        if (done[i] || m_counts[i].delta == 0)
            continue;
        mgFileControl* phys = mgPhysicalFile(m_counts[i].index);
        int n = 0;
        for (int j = i; j < m_used; ++j) {
            if (!done[j] && m_counts[j].delta != 0 && mgPhysicalFile(m_counts[j].index) == phys) {
                file[n++] = &m_counts[j];
                done[j] = true;
            }
        }
        if (uint16_t error = WriteFile(file, n, failedFile))
            return error;
    }
    return 0;
}

uint16_t mgKeyCounts::WriteFile(Count** counts, int n, uint16_t* failedFile)
{
    mgFileControl* first = counts[0]->index;
    // One lock for the run of header bytes, where they make one this instance holds none of.
    std::sort(counts, counts + n,
              [](const Count* a, const Count* b) { return HeaderByte(a->index) < HeaderByte(b->index); });
    // A run lock is tried only for a shared file with several counts; lowest stays nonzero only if
    // the bytes are consecutive, such as 100, 101, 102, and none is already held.
    DWORD lowest = mgIsShared(first) && n > 1 ? HeaderByte(counts[0]->index) : 0;
    for (int i = 0; lowest && i < n; ++i)
        if (HeaderByte(counts[i]->index) != lowest + DWORD(i) || mgHoldsByte(first, lowest + DWORD(i)))
            lowest = 0;
    if (lowest) {
        if (DWORD error = mgHoldHeaderRun(first, lowest, DWORD(n))) {
            mgCtx()->sys_code = uint16_t(error);
            *failedFile = uint16_t(first->fileNumber);
            return mgSetError(kMgHeaderLockFailed);
        }
    }
    uint16_t error = 0;
    for (int i = 0; i < n && !error; ++i) {
        mgFileControl* index = counts[i]->index;
        const mgCountChange change{kHdrEntryCount, counts[i]->delta};
        // Under the run lock the counts are added in place; without it each header change takes
        // its own lock. Only written deltas drop to 0.
        if ((error = lowest ? mgAddToHeaderCounts(index, {change}) : mgChangeHeaderCounts(index, {change})) != 0)
            *failedFile = uint16_t(index->fileNumber);
        else
            counts[i]->delta = 0;
    }
    if (lowest)
        mgLetHeaderRunGo(first, lowest, DWORD(n));
    return error ? mgSetError(error) : 0;
}
