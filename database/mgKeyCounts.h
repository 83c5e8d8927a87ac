// The key counts a record call changes, netted per index and written once, after its key
// changes. Counted key by key, every key entered or taken out locks its index's header and
// writes it: a rewrite, whose keys go out and in again, changes no count at all, and the
// header bytes of the indexes of one index file lie side by side, so that one lock takes
// them all.
// While one is open (the record calls of mgRecordWrite.cpp), mgAdjustKeyCount of an index of
// its data file counts in it instead of writing.
#pragma once

#include <cstdint>

#include "database/mgContext.h"

struct mgFileControl;

class mgKeyCounts {
  public:
    explicit mgKeyCounts(mgFileControl* data);
    mgKeyCounts(const mgKeyCounts&) = delete;
    mgKeyCounts& operator=(const mgKeyCounts&) = delete;
    // Writes what the call's take-backs left after its last Write; a count that cannot be
    // written marks its index (mgTakeBackFailed), as a key that cannot be taken back does.
    ~mgKeyCounts();

    // Takes `delta` for `index` where it is one of the set's indexes; false otherwise.
    bool Take(mgFileControl* index, int delta);
    // Writes the counts so far, each index's header refreshed under its lock; 0, or the
    // error with *failedFile the index whose count was not written, which stays counted here
    // (the caller takes its key changes back, and what they leave is written at the end).
    uint16_t Write(uint16_t* failedFile);

  private:
    struct Count {
        mgFileControl* index;
        int delta;
    };
    // Writes the counts of the indexes of one physical file; those written drop to 0.
    uint16_t WriteFile(Count** counts, int n, uint16_t* failedFile);

    Count m_counts[kMgMaxIndexes] = {};
    int m_used = 0;
    mgKeyCounts* m_outer = nullptr;
};
