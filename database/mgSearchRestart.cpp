// Searches of a shared file that meet another program's change: a check that fails is made
// again with the node locked before it counts as damage, and a search sent back to the root
// tries again after a wait, a bounded number of times.
// Keeps invariant 3 of the node layer (every search ends, within kMgMaxRestarts tries) and
// invariant 6: no answer of 527 in a shared file rests on a read that another program's
// write may have met; what is damaged stays so when read again under the node's lock.
#include "database/mgNode.h"

#include <cstring>
#include <vector>

#include "database/mgDamage.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"

namespace {

// The longest wait between two tries: 1 ms more for each try up to it, about 1.5 s in all.
constexpr DWORD kLongestRestartWaitMs = 16;

} // namespace

bool mgRestarts::Next()
{
    if (tries_ >= kMgMaxRestarts)
        return false;
    // A writer between the writes of a split may have been put aside by a busy machine:
    // waiting lets it finish, where trying again at once would only meet the same state.
    if (tries_ > 0 && mgIsShared(mgPhysicalFile(file_))) {
        DWORD wait = DWORD(tries_ - 1);
        mgSleep(wait < kLongestRestartWaitMs ? wait : kLongestRestartWaitMs);
    }
    ++tries_;
    mgSetError(0);
    return true;
}

uint16_t mgRestarts::GiveUp(const char* text)
{
    // Damage is answered where it is met (invariant 6); in a file no other program writes,
    // a start again can only come from a node marked deleted, which is damage.
    if (mgIsShared(mgPhysicalFile(file_)))
        return mgSetError(kMgRecordChanged);
    return mgCorruptIndexOf(file_, text);
}

uint16_t mgConfirmBent(mgFileControl* f, uint32_t position, const char* text, const std::function<bool()>& stillBent)
{
    if (!mgIsShared(mgPhysicalFile(f)))
        return mgCorruptIndexOf(f, text);
    bool locked = false;
    bool bent = false;
    uint16_t unlock = 0;
    uint16_t error = mgLookAgain([&]() -> uint16_t {
        if (uint16_t refused = mgLockNode(position, f))
            return refused;
        locked = true;
        bent = stillBent();
        uint16_t seen = mgCtx()->uerr_cod;
        unlock = mgUnlockNode(position, f);
        return seen;
    });
    if (!locked)
        return mgSetError(error);
    if (bent)
        return mgCorruptIndexOf(f, text);
    if (error && error != kMgStartOver)
        return mgSetError(error);
    return mgSetError(unlock ? unlock : kMgStartOver);
}

uint16_t mgDeletedNode(mgFileControl* f, uint32_t position)
{
    // Nodes are never freed here: a node read as deleted that stays so is damage.
    return mgConfirmBent(f, position, "Unexpected deleted node...", [f, position] {
        mgNode* node = mggetnod(0, position, f);
        return node && mgPredsr(node) == kMgDeletedNode;
    });
}

uint16_t mgConfirmChildBent(mgFileControl* f, uint32_t parent, uint32_t child, const char* text)
{
    // A writer holds a node it splits until the leaves' links are written and the parent it
    // must change is found; a parent that lags behind the split keeps a higher separator,
    // which mgChildMatchesSeparator takes in a shared file.
    return mgConfirmBent(f, child, text, [f, parent, child] {
        mgNode* above = mggetnod(0, parent, f);
        if (!above || mgPredsr(above) == kMgDeletedNode || mgIsLeaf(above))
            return false;
        uint8_t separator[kMgMaxKeyLength + 8];
        bool listed = false;
        for (int i = 1; i <= mgNumrec(above) && !listed; ++i) {
            if (mgEntryPointer(above, i) == child) {
                memcpy(separator, mgNodeEntry(above, i), size_t(above->keyLength));
                listed = true;
            }
        }
        if (!listed)
            return false;
        mgNode* node = mggetnod(0, child, f);
        return node && mgPredsr(node) != kMgDeletedNode && !mgChildMatchesSeparator(f, node, separator);
    });
}

uint16_t mgConfirmNodeAsRead(mgFileControl* f, const mgNode* node, const char* text)
{
    uint32_t at = node->position;
    std::vector<uint8_t> seen(node->buffer, node->buffer + node->prefix + f->nodeSize);
    return mgConfirmBent(f, at, text, [&] {
        mgNode* again = mggetnod(0, at, f);
        return again && memcmp(again->buffer, seen.data(), seen.size()) == 0;
    });
}
