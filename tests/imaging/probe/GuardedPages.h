// Blocks between pages that cannot be read or written, and the report of a touch of them:
// a kernel's access outside its block ends the probe's process with one line naming the
// case and the block, so the test that started the probe can go on with the next case.
#pragma once

#include "GuardedCases.h"

#include <string>
#include <vector>

namespace guarded {

class GuardedPages : public Blocks {
public:
    ~GuardedPages() override;
    // The block has an inaccessible page on both sides; `placement` says which end of the
    // block lies against its page (the other end is rounded to the page).
    std::uint8_t* Take(std::size_t bytes, Placement placement, const char* name) override;
    void ReleaseAll() override;

private:
    struct Reservation {
        std::uint8_t* base;
        std::size_t innerBytes;
    };
    std::vector<Reservation> m_taken;
    // Reservations of a case kept for the next cases of the same sizes: under Wine each
    // reserve, commit and free costs tens of microseconds, more than most cases' work.
    std::vector<Reservation> m_kept;
    std::size_t m_keptBytes = 0;
};

// From now on an access violation prints "fault <case> <read|write> <where>" and ends the
// process with exit code 3; <where> names the block the address lies beside.
void ReportFaultsAsCase();

// The case index and its description the report gives; the case's blocks are forgotten.
void SetCurrentCase(int index, const std::string& description);

// Names memory the case did not take from GuardedPages (a bitmap's pixels), for the report.
void WatchBlock(const void* begin, std::size_t bytes, const char* name);

} // namespace guarded
