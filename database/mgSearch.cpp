// Index search: the search inside one node, the descent from the root in five comparison
// modes, first and last key, steps to the next and previous key, and the locked move to
// the right that insertion and deletion use.
// Keeps invariant 3 of the node layer: a descent is at most 16 levels, starts again at most
// kMgMaxRestarts times (mgRestarts), and a walk along links makes at most as many moves as
// the file holds nodes; a damaged tree answers 527 instead of looping. Keeps invariant 4: each child
// met on the way down holds the high key its parent records for it, a key found before
// every key of the descent's leaf lies above its left neighbour, and each step along a leaf
// link reaches the leaf that the separators put next; damage no walk could see otherwise
// (keys routed past the leaf that holds them, a leaf dropped from both links) answers 527.
// Keeps invariant 5: an answer that rests on what a shared file's leaf lacks comes from
// the leaf read under its node lock. Keeps invariant 6: in a shared file a failed check is
// damage only when it fails again under the node's lock (mgConfirmBent).
#include "database/mgNode.h"

#include <cstring>

#include "database/mgOs.h"
#include "database/mgRuntime.h"

namespace {

constexpr int kMaxDescent = 16;

// Whether the key found stands where the mode asks, beyond the target for 'H', before it
// for 'N': each step of a walk then moves on in key order, whatever a damaged node says.
bool FoundInOrder(char mode, int32_t compare)
{
    switch (mode) {
    case 'G':
        return compare <= 0;
    case 'H':
        return compare < 0;
    case 'M':
        return compare >= 0;
    case 'N':
        return compare > 0;
    default:
        return compare == 0;
    }
}

uint8_t* SearchImage(mgFileControl* f)
{
    return f->keyImages;
}

void SetSearchPosition(mgFileControl* f, uint32_t node, int32_t entry, const uint8_t* key)
{
    f->searchNode = node;
    f->searchEntry = entry;
    if (key && f->keyImages && key != SearchImage(f))
        memcpy(SearchImage(f), key, size_t(mgKeyLength(f)));
}

// Reads a leaf of a shared file again under its node lock, which a writer holds until its
// write is done (keeps 5): a read beside another program's write of the leaf can show its
// old entry count over entries an insert has already moved up, hiding its last entries
// while it passes every check. A leaf whose links changed meanwhile was split, and what it
// lacks may lie in its new neighbour: kMgStartOver. False with uerr_cod.
bool ReadLeafWhole(mgFileControl* f, mgNode** leaf)
{
    if (!mgIsShared(mgPhysicalFile(f)))
        return true;
    uint32_t position = (*leaf)->position;
    uint32_t right = mgSucesr(*leaf);
    uint32_t left = mgPredsr(*leaf);
    if (uint16_t error = mgLockNode(position, f)) {
        mgSetError(error);
        return false;
    }
    *leaf = mggetnod(0, position, f);
    uint16_t error = mgCtx()->uerr_cod;
    uint16_t unlock = mgUnlockNode(position, f);
    if (!*leaf || unlock) {
        mgSetError(!*leaf ? (error ? error : uint16_t(kMgCorruptIndex)) : unlock);
        return false;
    }
    if (mgSucesr(*leaf) != right || mgPredsr(*leaf) != left || !mgIsLeaf(*leaf)) {
        mgSetError(kMgStartOver);
        return false;
    }
    return true;
}

// A leaf search whose answer rests on what the leaf lacks: the key is not there, the
// search runs past its last entry, or the key after an equal last entry is asked.
bool RestsOnAbsence(mgNode* leaf, char mode, int32_t r)
{
    return r == -1 || r == -2 || (mode == 'H' && r > 0 && mgCtx()->lastCompare == 0 && r == mgNumrec(leaf));
}

// The search of a leaf, read again whole first when its answer rests on what it lacks;
// -4 with uerr_cod when that read failed.
int32_t SearchLeafWhole(mgFileControl* f, mgNode** leaf, const uint8_t* target, char leafMode, char mode, int32_t r)
{
    if (!*leaf || !mgIsShared(mgPhysicalFile(f)) || !RestsOnAbsence(*leaf, mode, r))
        return r;
    if (!ReadLeafWhole(f, leaf))
        return -4;
    return mgSearchNode(*leaf, target, leafMode, 0);
}

// Fetches the next non-empty node in a direction (1 right, 2 left); null with uerr_cod 0
// at the end of the level, null with kMgStartOver on a deleted or split node, null with an
// error.
mgNode* NextNonEmpty(mgNode* node, int direction, mgLinkWalk& walk)
{
    for (;;) {
        node = walk.Follow(node, direction);
        if (!node)
            return nullptr;
        if (mgPredsr(node) == kMgDeletedNode) {
            mgDeletedNode(node->control, node->position);
            return nullptr;
        }
        // An empty leaf passed over, or the last key of one a step left, rests on what it lacks.
        if (mgIsLeaf(node) && (mgNumrec(node) == 0 || direction == 2) && !ReadLeafWhole(node->control, &node))
            return nullptr;
        if (mgNumrec(node) > 0)
            return node;
    }
}

// The high key a parent records for a node: a leaf's own, a parent's last key; null for a
// parent without entries.
const uint8_t* RecordedHighKey(mgNode* node)
{
    if (mgIsLeaf(node))
        return mgHighKey(node);
    int n = mgNumrec(node);
    return n > 0 ? mgNodeEntry(node, n) : nullptr;
}

// Descends from the root to the leaf for the target (non-leaf search 'L'; with `beyond`,
// the first separator above the target, so that a leaf's high key leads to the leaf after
// it); null with kMgStartOver when a deleted node was met.
mgNode* DescendToLeaf(mgFileControl* f, const uint8_t* target, uint32_t root, const char* where,
                      uint32_t* stack, int* depth, bool beyond = false)
{
    mgInstanceContext* ctx = mgCtx();
    mgLinkWalk walk(f);
    uint32_t position = root;
    int levels = 0;
    uint8_t separator[kMgMaxKeyLength + 8];
    uint32_t parent = 0;
    for (;;) {
        ctx->walkNode = position;
        mgNode* node = mggetnod(0, position, f);
        if (!node)
            return nullptr;
        if (parent && mgPredsr(node) != kMgDeletedNode && !mgChildMatchesSeparator(f, node, separator)) {
            mgConfirmChildBent(f, parent, position, "Child's high key differs from its parent's...");
            return nullptr;
        }
        parent = 0;
        if (mgIsLeaf(node))
            return node;
        int32_t r = mgSearchNode(node, target, 'L', 0);
        if (r == -3) {
            mgDeletedNode(f, position);
            return nullptr;
        }
        if (beyond && r > 0 && ctx->lastCompare == 0)
            r = r < mgNumrec(node) ? r + 1 : -1;
        if (r == -1) {
            position = mgSucesr(node);
            if (position == 0 || !walk.Step()) {
                mgCorruptIndexOf(f, where);
                return nullptr;
            }
            continue;
        }
        if (r == -2) {
            mgCorruptIndexOf(f, where);
            return nullptr;
        }
        if (++levels > kMaxDescent) {
            mgCorruptIndexOf(f, "Too many levels in b-tree structure...");
            return nullptr;
        }
        if (stack && depth) {
            if (*depth >= kMgMaxLevels) {
                mgStatusLog("Too many levels in b-tree structure...", *depth + 1);
                mgSetError(kMgCorruptIndex);
                return nullptr;
            }
            stack[++*depth] = position;
        }
        uint32_t child = mgEntryPointer(node, r);
        if (child == 0) {
            mgCorruptIndexOf(f, "No leaf node found...");
            return nullptr;
        }
        memcpy(separator, mgNodeEntry(node, r), size_t(node->keyLength));
        parent = position;
        position = child;
    }
}

// The leaf the separators put after the leaf whose high key is given; 0 with uerr_cod
// (kMgStartOver: start again).
uint32_t LeafAfter(mgFileControl* f, const uint8_t* high)
{
    uint32_t root = mgRootNode(f);
    if (root == 0) {
        if (!mgCtx()->uerr_cod)
            mgCorruptIndexOf(f, "Leaf link in an index without a root...");
        return 0;
    }
    mgNode* leaf = DescendToLeaf(f, high, root, "No leaf after a leaf's high key...", nullptr, nullptr, true);
    if (!leaf)
        return 0;
    if (mgPredsr(leaf) == kMgDeletedNode) {
        mgDeletedNode(f, leaf->position);
        return 0;
    }
    return leaf->position;
}

// Whether the high key of the leaf at `left`, the left neighbour of the leaf at `leaf`, lies
// below the target; false with uerr_cod (kMgStartOver: start again).
bool BelowTarget(mgFileControl* f, uint32_t leaf, uint32_t left, const uint8_t* target)
{
    mgNode* node = mggetnod(0, left, f);
    if (!node)
        return false;
    if (mgPredsr(node) == kMgDeletedNode) {
        mgDeletedNode(f, left);
        return false;
    }
    if (!mgIsLeaf(node)) {
        mgCorruptIndexOf(f, "Leaf link to a non-leaf node...");
        return false;
    }
    int keyLength = node->keyLength;
    if (mgCompareKey(mgHighKey(node), target, keyLength) < 0)
        return true;
    // Under the neighbour's lock: a neighbour split meanwhile is no longer the leaf's.
    mgConfirmBent(f, left, "Key below its leaf's left neighbour's high key...", [=] {
        mgNode* right = mggetnod(0, leaf, f);
        if (!right || mgPredsr(right) != left)
            return false;
        mgNode* again = mggetnod(0, left, f);
        return again && mgPredsr(again) != kMgDeletedNode &&
               (!mgIsLeaf(again) || mgCompareKey(mgHighKey(again), target, keyLength) >= 0);
    });
    return false;
}

// BelowTarget for the left neighbour of a leaf. Writers lock leaves from left to right (a
// split holds its leaf while it waits for the one to the right, to link its new node to
// it): a caller that holds the leaf locked takes the neighbour's lock only when it is free,
// and a neighbour another handle holds answers kMgStartOver, so that the two never wait
// for each other.
bool AboveLeftNeighbour(mgFileControl* f, uint32_t leaf, uint32_t left, const uint8_t* target, bool leafHeld)
{
    bool lock = leafHeld && mgIsShared(mgPhysicalFile(f));
    if (lock && mgLockPosition(left, f, false) != 0) {
        mgSetError(kMgStartOver);
        return false;
    }
    bool above = BelowTarget(f, leaf, left, target);
    if (!lock)
        return above;
    uint16_t error = mgCtx()->uerr_cod;
    uint16_t unlock = mgUnlockPosition(left, f);
    if (!above)
        mgSetError(error);
    else if (unlock)
        mgSetError(unlock);
    return above && !unlock;
}

// The step from the leaf at `fromPosition` (its high key given) to its neighbour `next` in a
// direction (1 right, 2 left): the neighbour, fetched, when it links back and is the leaf the
// separators put next to it (keeps 3); a deleted neighbour is returned for the caller to
// deal with. Null with `*bent` when a link is out of key order, else with uerr_cod.
mgNode* StepInOrder(mgFileControl* f, uint32_t fromPosition, const uint8_t* fromHigh, uint32_t next, int direction,
                    bool* bent)
{
    int keyLength = mgKeyLength(f);
    // The leaf the separators put after the left one of the two: found before `to` is
    // fetched for a step right; for a step left, once `to`'s high key is known, after which
    // `to` is fetched again.
    uint32_t after = direction == 1 ? LeafAfter(f, fromHigh) : 0;
    if (direction == 1 && after == 0)
        return nullptr;
    for (;;) {
        mgNode* to = mggetnod(0, next, f);
        if (!to || mgPredsr(to) == kMgDeletedNode)
            return to;
        if (!mgIsLeaf(to)) {
            mgCorruptIndexOf(f, "Leaf link to a non-leaf node...");
            return nullptr;
        }
        uint32_t back = direction == 1 ? mgPredsr(to) : mgSucesr(to);
        if (back != fromPosition) {
            *bent = true;
            return nullptr;
        }
        if (after == 0) {
            uint8_t toHigh[kMgMaxKeyLength + 8];
            memcpy(toHigh, mgHighKey(to), size_t(keyLength));
            after = LeafAfter(f, toHigh);
            if (after == 0)
                return nullptr;
            continue;
        }
        uint32_t right = direction == 1 ? next : fromPosition;
        uint32_t left = direction == 1 ? fromPosition : next;
        // In a shared file another program's split may not have reached the parent yet: the
        // separators then still lead from the left leaf to itself, and only the keys can tell.
        int32_t order = direction == 1 ? mgCompareKey(mgHighKey(to), fromHigh, keyLength)
                                       : mgCompareKey(fromHigh, mgHighKey(to), keyLength);
        bool splitting = after == left && order > 0 && mgIsShared(mgPhysicalFile(f));
        if (after != right && !splitting) {
            *bent = true;
            return nullptr;
        }
        return to;
    }
}

// Whether the last search of the descent's leaf put the target before every key it holds.
bool BeforeEveryKey(mgNode* leaf, int32_t r)
{
    mgInstanceContext* ctx = mgCtx();
    return mgNumrec(leaf) == 0 || (r != -1 && ctx->stopEntry == 1 && ctx->lastCompare < 0);
}

} // namespace

bool mgChildMatchesSeparator(mgFileControl* f, mgNode* child, const uint8_t* separator)
{
    const uint8_t* high = RecordedHighKey(child);
    if (!high)
        return false;
    int32_t order = mgCompareKey(high, separator, child->keyLength);
    return order == 0 || (order < 0 && mgIsShared(mgPhysicalFile(f)));
}

int32_t mgSearchDescentLeaf(mgFileControl* f, mgNode** leaf, const uint8_t* target, char mode, bool leafHeld)
{
    int32_t r = mgSearchNode(*leaf, target, mode, 0);
    uint32_t left = mgPredsr(*leaf);
    if (r == -3 || left == 0 || !BeforeEveryKey(*leaf, r))
        return r;
    uint32_t position = (*leaf)->position;
    if (!AboveLeftNeighbour(f, position, left, target, leafHeld))
        return -4;
    // The neighbour's fetch may have taken the leaf's buffer.
    *leaf = mggetnod(0, position, f);
    return *leaf ? mgSearchNode(*leaf, target, mode, 0) : -4;
}

int32_t mgWalkLeaves(mgFileControl* f, mgNode** leaf, const uint8_t* target, char leafMode, char mode, mgLinkWalk& walk,
                     bool fromDescent, int32_t* passed)
{
    int32_t r = fromDescent ? mgSearchDescentLeaf(f, leaf, target, leafMode) : mgSearchNode(*leaf, target, leafMode, 0);
    for (;;) {
        if (r == -3) {
            mgDeletedNode(f, (*leaf)->position);
            return -4;
        }
        if (r == -4)
            return -4;
        // A leaf walked past is counted: its entries rest on its read too.
        r = SearchLeafWhole(f, leaf, target, leafMode, passed ? 'G' : mode, r);
        if (r == -3 || r == -4)
            continue;
        if (r != -1)
            return r;
        if (passed)
            *passed += mgNumrec(*leaf);
        if (mgSucesr(*leaf) == 0) {
            mgSetError(kMgCorruptIndex);
            return -4;
        }
        mgNode* next = walk.Follow(*leaf, 1);
        if (!next)
            return -4;
        *leaf = next;
        r = mgSearchNode(next, target, leafMode, 0);
    }
}

mgLinkWalk::mgLinkWalk(mgFileControl* f) : file_(f)
{
    mgFileControl* phys = mgPhysicalFile(f);
    uint32_t size = f->nodeSize ? f->nodeSize : 1;
    limit_ = mgH32(phys, kHdrLogicalEnd) / size + 16;
    if (limit_ < 16384)
        limit_ = 16384;
}

bool mgLinkWalk::Step()
{
    return ++moves_ <= limit_;
}

mgNode* mgLinkWalk::Follow(mgNode* from, int direction)
{
    uint32_t next = direction == 1 ? mgSucesr(from) : mgPredsr(from);
    if (next == 0) {
        mgSetError(0);
        return nullptr;
    }
    if (!Step()) {
        mgSetError(kMgCorruptIndex);
        return nullptr;
    }
    if (!mgIsLeaf(from))
        return mggetnod(0, next, file_);
    // The fetches below may take the buffer `from` lies in: what the checks need is copied.
    uint32_t fromPosition = from->position;
    uint8_t fromHigh[kMgMaxKeyLength + 8];
    memcpy(fromHigh, mgHighKey(from), size_t(from->keyLength));
    bool bent = false;
    mgNode* to = StepInOrder(file_, fromPosition, fromHigh, next, direction, &bent);
    if (!bent)
        return to;
    // Again under the lock of the left one of the two leaves, which a writer holds while it
    // splits it (keeps 6): a link moved meanwhile is that split, and the search starts again.
    mgFileControl* f = file_;
    uint32_t left = direction == 1 ? fromPosition : next;
    mgConfirmBent(f, left, "Leaf link out of key order...", [=] {
        mgNode* again = mggetnod(0, fromPosition, f);
        if (!again || mgPredsr(again) == kMgDeletedNode || !mgIsLeaf(again) ||
            (direction == 1 ? mgSucesr(again) : mgPredsr(again)) != next)
            return false;
        uint8_t high[kMgMaxKeyLength + 8];
        memcpy(high, mgHighKey(again), size_t(again->keyLength));
        bool stillBent = false;
        StepInOrder(f, fromPosition, high, next, direction, &stillBent);
        return stillBent;
    });
    return nullptr;
}

mgNode* mgDescendToLeaf(mgFileControl* f, const uint8_t* target, uint32_t root, const char* where,
                        uint32_t* stack, int* depth)
{
    return DescendToLeaf(f, target, root, where, stack, depth);
}

int32_t mgSearchNode(mgNode* node, const uint8_t* target, char mode, int)
{
    mgInstanceContext* ctx = mgCtx();
    if (mgPredsr(node) == kMgDeletedNode)
        return -3;
    int n = mgNumrec(node);
    int keyLength = node->keyLength;
    ctx->previousCompare = 0;
    ctx->previousTrailing = 0;
    int low = 1;
    if (mgIsLeaf(node)) {
        if (mgCompareKey(target, mgHighKey(node), keyLength) > 0 || (mode == 'S' && n == 0 && mgSucesr(node) != 0)) {
            ctx->lastCompare = 1;
            ctx->stopEntry = 0;
            return -1;
        }
    } else if (!node->compression && n > 0) {
        if (mgCompareKey(target, mgNodeEntry(node, n), keyLength) > 0) {
            ctx->lastCompare = 1;
            ctx->stopEntry = 0;
            return -1;
        }
    }
    if (n == 0) {
        ctx->stopEntry = 0;
        ctx->lastCompare = -1;
        return -2;
    }
    if (!node->compression) {
        int high = n;
        int count = n;
        while (count > 3) {
            int mid = low + count / 2;
            int32_t c = mgCompareKey(target, mgNodeEntry(node, mid), keyLength);
            ctx->stopEntry = mid;
            ctx->lastCompare = c;
            if (c == 0)
                return mid;
            if (c > 0)
                low = mid + 1;
            else
                high = mid;
            count = high + 1 - low;
        }
    } else if (node->cursorEntry >= 1 && node->cursorEntry <= n) {
        int c = node->cursorEntry;
        int32_t cmp = mgCompareKey(target, node->work + 4, keyLength);
        if (cmp > 0) {
            ctx->previousCompare = cmp;
            ctx->previousTrailing = node->cursorTrailing;
            low = c + 1;
        } else if (cmp == 0) {
            ctx->lastCompare = 0;
            ctx->previousCompare = -1;
            ctx->stopEntry = c;
            return c;
        }
    }
    for (int stop = low; stop <= n; ++stop) {
        int32_t c = mgCompareKey(target, mgNodeEntry(node, stop), keyLength);
        ctx->stopEntry = stop;
        ctx->lastCompare = c;
        if (c <= 0) {
            if (c < 0 && mode == 'E')
                return -2;
            return stop;
        }
        ctx->previousCompare = c;
        ctx->previousTrailing = node->compression ? node->cursorTrailing : 0;
    }
    if ((mode == 'S' && mgSucesr(node) != 0) || (node->compression && !mgIsLeaf(node) && mgSucesr(node) != 0)) {
        ctx->lastCompare = 1;
        ctx->stopEntry = 0;
        return -1;
    }
    ctx->lastCompare = ctx->previousCompare;
    ctx->stopEntry = n + 1;
    return -2;
}

uint32_t fndkey(mgFileControl* f, const uint8_t* target, char mode, uint8_t* out)
{
    mgInstanceContext* ctx = mgCtx();
    ctx->walkNode = 0;
    ctx->foundNode = 0;
    char leafMode = (mode == 'G' || mode == 'H') ? 'S' : 'E';
    mgRestarts restarts(f);
    while (restarts.Next()) {
        uint32_t root = mgRootNode(f);
        if (root == 0) {
            ctx->stopEntry = 0;
            return 0;
        }
        mgNode* node = DescendToLeaf(f, target, root, "Corrupt index encountered during fndkey...", nullptr, nullptr);
        if (!node) {
            if (ctx->uerr_cod == kMgStartOver)
                continue;
            return 0;
        }
        mgLinkWalk walk(f);
        int32_t r = mgWalkLeaves(f, &node, target, leafMode, mode, walk, true);
        if (r == -4) {
            if (ctx->uerr_cod == kMgStartOver)
                continue;
            return 0;
        }
        int entry = r;
        if (mode == 'H' && r != -2 && ctx->lastCompare == 0) {
            entry = r + 1;
            if (entry > mgNumrec(node)) {
                node = NextNonEmpty(node, 1, walk);
                if (!node) {
                    if (ctx->uerr_cod == kMgStartOver)
                        continue;
                    return 0;
                }
                entry = 1;
            }
        } else if (mode == 'N' || (mode == 'M' && r == -2)) {
            entry = ctx->stopEntry - 1;
            if (entry < 1) {
                node = NextNonEmpty(node, 2, walk);
                if (!node) {
                    if (ctx->uerr_cod == kMgStartOver)
                        continue;
                    return 0;
                }
                entry = mgNumrec(node);
            }
        } else if (r == -2) {
            ctx->foundNode = node->position;
            return 0;
        }
        ctx->stopEntry = entry;
        ctx->foundNode = node->position;
        const uint8_t* key = mgNodeEntry(node, entry);
        if (!key)
            return 0;
        // What the leaf says is damage only where it says so read again under its lock (keeps 6).
        if (!FoundInOrder(mode, mgCompareKey(target, key, node->keyLength))) {
            if (mgConfirmNodeAsRead(f, node, "Key out of order during fndkey...") == kMgStartOver)
                continue;
            return 0;
        }
        uint32_t position = mgEntryRecordPosition(node, entry);
        if (position == 0) {
            if (mgConfirmNodeAsRead(f, node, "Entry without a record during fndkey...") == kMgStartOver)
                continue;
            return 0;
        }
        if (out)
            memcpy(out, key, size_t(node->keyLength));
        return position;
    }
    restarts.GiveUp("Unexpected deleted node during fndkey in file...");
    return 0;
}

// First (direction 1) or last key of an index.
static uint32_t EndKey(mgFileControl* f, uint8_t* out, int direction)
{
    const char* noLeaf = direction == 1 ? "No leaf node found during frskey..." : "No leaf node found during lstkey...";
    mgRestarts restarts(f);
    while (restarts.Next()) {
        uint32_t position = mgRootNode(f);
        if (position == 0) {
            SetSearchPosition(f, 0, 0, nullptr);
            return 0;
        }
        mgLinkWalk walk(f);
        int levels = 0;
        mgNode* node = nullptr;
        bool restart = false;
        uint8_t separator[kMgMaxKeyLength + 8];
        uint32_t parent = 0;
        for (;;) {
            node = mggetnod(0, position, f);
            if (!node)
                return 0;
            bool deleted = mgPredsr(node) == kMgDeletedNode;
            if (deleted || (parent && !mgChildMatchesSeparator(f, node, separator))) {
                if (deleted)
                    mgDeletedNode(f, position);
                else
                    mgConfirmChildBent(f, parent, position, "Child's high key differs from its parent's...");
                if (mgCtx()->uerr_cod != kMgStartOver)
                    return 0;
                restart = true;
                break;
            }
            if (mgIsLeaf(node))
                break;
            if (direction == 2) {
                while (mgSucesr(node) != 0) {
                    if (!walk.Step()) {
                        mgCorruptIndexOf(f, noLeaf);
                        return 0;
                    }
                    node = mggetnod(0, mgSucesr(node), f);
                    if (!node)
                        return 0;
                    if (mgPredsr(node) == kMgDeletedNode || mgIsLeaf(node))
                        break;
                }
                if (mgPredsr(node) == kMgDeletedNode) {
                    if (mgDeletedNode(f, node->position) != kMgStartOver)
                        return 0;
                    restart = true;
                    break;
                }
                if (mgIsLeaf(node)) {
                    mgCorruptIndexOf(f, noLeaf);
                    return 0;
                }
            }
            int n = mgNumrec(node);
            int entry = direction == 1 ? 1 : n;
            uint32_t child = n > 0 ? mgEntryPointer(node, entry) : 0;
            if (child == 0 || ++levels > kMaxDescent) {
                mgCorruptIndexOf(f, noLeaf);
                SetSearchPosition(f, 0, 0, nullptr);
                return 0;
            }
            memcpy(separator, mgNodeEntry(node, entry), size_t(node->keyLength));
            parent = node->position;
            position = child;
        }
        if (restart)
            continue;
        // In a shared file another program's split may have linked a new last leaf that the
        // parent does not list yet: the last key then lies along the link.
        while (direction == 2 && mgSucesr(node) != 0) {
            node = walk.Follow(node, 1);
            if (!node || mgPredsr(node) == kMgDeletedNode)
                break;
        }
        if (node && mgPredsr(node) == kMgDeletedNode) {
            if (mgDeletedNode(f, node->position) != kMgStartOver)
                return 0;
            continue;
        }
        if (!node) {
            if (mgCtx()->uerr_cod != kMgStartOver)
                return 0;
            continue;
        }
        // The last key, or an empty leaf passed over, rests on what the leaf lacks.
        if ((direction == 2 || mgNumrec(node) == 0) && !ReadLeafWhole(f, &node)) {
            if (mgCtx()->uerr_cod == kMgStartOver)
                continue;
            return 0;
        }
        if (mgNumrec(node) == 0) {
            node = NextNonEmpty(node, direction, walk);
            if (!node) {
                if (mgCtx()->uerr_cod == kMgStartOver)
                    continue;
                if (mgCtx()->uerr_cod == 0)
                    SetSearchPosition(f, 0, 0, nullptr);
                return 0;
            }
        }
        int entry = direction == 1 ? 1 : mgNumrec(node);
        const uint8_t* key = mgNodeEntry(node, entry);
        if (!key)
            return 0;
        uint32_t record = mgEntryRecordPosition(node, entry);
        if (record == 0) {
            if (mgConfirmNodeAsRead(f, node, "Entry without a record during a key walk...") == kMgStartOver)
                continue;
            return 0;
        }
        if (out)
            memcpy(out, key, size_t(node->keyLength));
        SetSearchPosition(f, node->position, entry, key);
        mgCtx()->foundNode = node->position;
        mgCtx()->stopEntry = entry;
        return record;
    }
    restarts.GiveUp("Unexpected deleted node during key walk...");
    return 0;
}

uint32_t mgFirstKey(mgFileControl* f, uint8_t* out)
{
    return EndKey(f, out, 1);
}

uint32_t frskey(int fileNumber, uint8_t* out)
{
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return 0;
    return EndKey(f, out, 1);
}

uint32_t lstkey(mgFileControl* f, uint8_t* out)
{
    return EndKey(f, out, 2);
}

mgNode* MOVRGT(const uint8_t* target, mgFileControl* f, mgNode* node, int)
{
    mgLinkWalk walk(f);
    for (;;) {
        int32_t r = mgSearchNode(node, target, 'L', 0);
        if (r == -3) {
            // Read under its lock: a node that stays marked deleted is damage (keeps 6).
            mgUnlockNode(node->position, f);
            mgCorruptIndexOf(f, "Unexpected deleted node during MOVRGT...");
            return nullptr;
        }
        if (r != -1)
            return node;
        uint32_t here = node->position;
        uint32_t right = mgSucesr(node);
        if (right == 0 || !walk.Step()) {
            mgUnlockNode(here, f);
            mgCorruptIndexOf(f, "MOVRGT limit...");
            return nullptr;
        }
        if (uint16_t error = mgLockNode(right, f)) {
            mgUnlockNode(here, f);
            mgSetError(error);
            return nullptr;
        }
        mgUnlockNode(here, f);
        node = mggetnod(0, right, f);
        if (!node) {
            uint16_t error = mgCtx()->uerr_cod;
            mgUnlockNode(right, f);
            mgSetError(error ? error : kMgCorruptIndex);
            return nullptr;
        }
    }
}

mgNode* mgLockLeafFor(mgFileControl* f, const uint8_t* key, uint32_t root, const char* where, uint32_t* stack,
                      int* depth)
{
    mgInstanceContext* ctx = mgCtx();
    mgNode* leaf = DescendToLeaf(f, key, root, where, stack, depth);
    if (!leaf) {
        if (!ctx->uerr_cod)
            mgSetError(kMgCorruptIndex);
        return nullptr;
    }
    uint32_t leafPos = leaf->position;
    if (uint16_t error = mgLockNode(leafPos, f)) {
        mgSetError(error);
        return nullptr;
    }
    // Read again under the lock: another program may have split it meanwhile.
    leaf = mggetnod(0, leafPos, f);
    if (!leaf) {
        uint16_t error = ctx->uerr_cod;
        mgUnlockNode(leafPos, f);
        mgSetError(error ? error : kMgCorruptIndex);
        return nullptr;
    }
    leaf = MOVRGT(key, f, leaf, 0);
    if (!leaf || leaf->position != leafPos)
        return leaf;
    uint32_t left = mgPredsr(leaf);
    if (mgSearchDescentLeaf(f, &leaf, key, 'L', true) == -4 || !leaf) {
        uint16_t error = ctx->uerr_cod;
        mgUnlockNode(leafPos, f);
        // Before the start again, the left neighbour another handle may hold is waited for
        // with no lock held, so that the next try does not meet it at once.
        if (error == kMgStartOver && left != 0) {
            if (uint16_t wait = mgLockNode(left, f))
                error = wait;
            else
                mgUnlockNode(left, f);
        }
        mgSetError(error ? error : kMgCorruptIndex);
        return nullptr;
    }
    return leaf;
}

uint32_t mgEqualKey(mgFileControl* f, const uint8_t* target)
{
    uint32_t position = fndkey(f, target, 'E', nullptr);
    mgInstanceContext* ctx = mgCtx();
    f->searchNode = ctx->foundNode;
    f->searchEntry = ctx->stopEntry;
    if (position && f->keyImages)
        memcpy(SearchImage(f), target, size_t(mgKeyLength(f)));
    return position;
}

uint32_t mgSearchKey(mgFileControl* f, const uint8_t* target, uint8_t* out, char mode)
{
    uint32_t position = mode == 'E' ? fndkey(f, target, 'E', out) : fndkey(f, target, mode, out);
    if (position) {
        mgInstanceContext* ctx = mgCtx();
        SetSearchPosition(f, ctx->foundNode, ctx->stopEntry, out);
    }
    return position;
}

uint32_t mgGreaterOrEqualKey(mgFileControl* f, const uint8_t* target, uint8_t* out)
{
    return mgSearchKey(f, target, out, 'G');
}

uint32_t mgGreaterKey(mgFileControl* f, const uint8_t* target, uint8_t* out)
{
    return mgSearchKey(f, target, out, 'H');
}

static mgFileControl* IndexByNumber(int fileNumber)
{
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return nullptr;
    if (!mgIsIndex(f)) {
        mgSetError(kMgWrongFileKind);
        return nullptr;
    }
    return f;
}

uint32_t mgEqualKeyByNumber(int fileNumber, const uint8_t* target, uint8_t* out)
{
    mgFileControl* f = IndexByNumber(fileNumber);
    if (!f)
        return 0;
    uint32_t position = mgEqualKey(f, target);
    if (position && out)
        memcpy(out, target, size_t(mgKeyLength(f)));
    return position;
}

uint32_t mgGreaterOrEqualKeyByNumber(int fileNumber, const uint8_t* target, uint8_t* out)
{
    mgFileControl* f = IndexByNumber(fileNumber);
    return f ? mgSearchKey(f, target, out, 'G') : 0;
}

uint32_t mgGreaterKeyByNumber(int fileNumber, const uint8_t* target, uint8_t* out)
{
    mgFileControl* f = IndexByNumber(fileNumber);
    return f ? mgSearchKey(f, target, out, 'H') : 0;
}

uint32_t mgLessKeyByNumber(int fileNumber, const uint8_t* target, uint8_t* out)
{
    mgFileControl* f = IndexByNumber(fileNumber);
    return f ? mgSearchKey(f, target, out, 'N') : 0;
}

uint32_t mgLessOrEqualKeyByNumber(int fileNumber, const uint8_t* target, uint8_t* out)
{
    mgFileControl* f = IndexByNumber(fileNumber);
    return f ? mgSearchKey(f, target, out, 'M') : 0;
}

uint32_t mgLastKeyByNumber(int fileNumber, const uint8_t*, uint8_t* out)
{
    mgFileControl* f = IndexByNumber(fileNumber);
    return f ? lstkey(f, out) : 0;
}

uint32_t mgStepKey(int fileNumber, uint8_t* out, int direction)
{
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return 0;
    if (!mgIsIndex(f)) {
        mgSetError(kMgWrongFileKind);
        return 0;
    }
    if (!f->currentKeyValid || !f->keyImages)
        return 0;
    const uint8_t* current = f->keyImages + mgKeyLength(f);
    return mgSearchKey(f, current, out, direction == 1 ? 'H' : 'N');
}
