// Range counts and position estimates: the exact number of keys between two keys (a walk
// over the leaves between them), the key at a percentage of the index (a descent by
// proportions of entry counts, an estimate), and the key count kept in the header.
// A high key below the low key gives the plain (negative) difference of the two positions.
#include "database/mgNode.h"

#include <cstring>

#include "database/mgRuntime.h"

mgNode* mgDescendToLeaf(mgFileControl* f, const uint8_t* target, uint32_t root, const char* where,
                        uint32_t* stack, int* depth);

int32_t RNGENT(int fileNumber, const uint8_t* low, const uint8_t* high)
{
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return 0;
    int keyLength = mgKeyLength(f);
    mgRestarts restarts(f);
    while (restarts.Next()) {
        uint32_t root = mgRootNode(f);
        if (root == 0)
            return 0;
        mgNode* node =
            mgDescendToLeaf(f, low, root, "Corrupt index encountered during RNGENT...", nullptr, nullptr);
        if (!node) {
            if (ctx->uerr_cod == kMgStartOver)
                continue;
            return 0;
        }
        // The low key's place, then the high key's from there on, by the look-up's own leaf
        // walk: every leaf whose entries are counted is read whole.
        mgLinkWalk walk(f);
        int32_t r = mgWalkLeaves(f, &node, low, 'S', 'G', walk, true);
        if (r == -4) {
            if (ctx->uerr_cod == kMgStartOver)
                continue;
            return 0;
        }
        if (r < 1)
            return 0;
        int32_t passed = 0;
        int32_t h = mgWalkLeaves(f, &node, high, 'S', 'G', walk, false, &passed);
        if (h == -4) {
            if (ctx->uerr_cod == kMgStartOver)
                continue;
            return 0;
        }
        // The entries before the low key's lie outside the range.
        int32_t count = 1 - r + passed;
        if (h >= 1) {
            bool equal = mgCompareKey(high, mgNodeEntry(node, h), keyLength) == 0;
            return count + (equal ? h : h - 1);
        }
        return count + mgNumrec(node);
    }
    restarts.GiveUp("Unexpected deleted node during RNGENT...");
    return 0;
}

namespace {

// Descends from the root by proportions of entry counts to the leaf and entry at `percent`.
// A child that differs from its separator is a corrupt index, logged, once it is so under
// its lock (in a shared file another program may be between the writes of a split, and the
// estimate starts again from the root). Null with uerr_cod (kMgStartOver: start again).
mgNode* DescendByPercent(mgFileControl* f, uint32_t position, int16_t percent, int* entry)
{
    int32_t p = int32_t(percent) * 100;
    uint8_t separator[kMgMaxKeyLength + 8];
    uint32_t parent = 0;
    for (int level = 0;; ++level) {
        mgNode* node = mggetnod(0, position, f);
        if (!node)
            return nullptr;
        if (mgPredsr(node) == kMgDeletedNode) {
            mgDeletedNode(f, position);
            return nullptr;
        }
        if (level > 16) {
            mgSetError(kMgCorruptIndex);
            return nullptr;
        }
        if (parent && !mgChildMatchesSeparator(f, node, separator)) {
            mgConfirmChildBent(f, parent, position, "Child's high key differs from its parent's...");
            return nullptr;
        }
        int n = mgNumrec(node);
        int32_t step = n ? 10000 / n : 10000;
        int32_t i = (p + step - 1) / step;
        if (i > n)
            i = n;
        if (i == 0) {
            i = 1;
            p = 0;
        } else {
            p = (p - (i - 1) * step) * n;
            if (p > 10000)
                p = 10000;
        }
        *entry = i;
        if (mgIsLeaf(node))
            return node;
        uint32_t child = n ? mgEntryPointer(node, i) : 0;
        if (child == 0) {
            // A child of 0 can only come from the file: a corrupt index, not an end.
            mgCorruptIndexOf(f, "No child node during mgKeyAtPercent (250)...");
            return nullptr;
        }
        memcpy(separator, mgNodeEntry(node, i), size_t(node->keyLength));
        parent = position;
        position = child;
    }
}

} // namespace

uint32_t mgKeyAtPercent(int fileNumber, uint8_t* out, int16_t percent)
{
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return 0;
    if (percent < 0 || percent > 100) {
        mgSetError(kMgBadPercent);
        return 0;
    }
    mgRestarts restarts(f);
    while (restarts.Next()) {
        uint32_t position = mgRootNode(f);
        if (position == 0)
            return 0;
        int entry = 1;
        mgNode* node = DescendByPercent(f, position, percent, &entry);
        mgLinkWalk walk(f);
        while (node && mgNumrec(node) == 0) {
            if (mgSucesr(node) == 0) {
                // The last key, with the index's search position left as it was.
                uint32_t savedNode = f->searchNode;
                int32_t savedEntry = f->searchEntry;
                int keyLength = mgKeyLength(f);
                uint8_t savedImage[kMgMaxKeyLength + 8];
                if (f->keyImages)
                    memcpy(savedImage, f->keyImages, size_t(keyLength));
                uint32_t result = lstkey(f, out);
                f->searchNode = savedNode;
                f->searchEntry = savedEntry;
                if (f->keyImages)
                    memcpy(f->keyImages, savedImage, size_t(keyLength));
                return result;
            }
            entry = 1;
            node = walk.Follow(node, 1);
            if (node && mgPredsr(node) == kMgDeletedNode) {
                if (mgDeletedNode(f, node->position) != kMgStartOver)
                    return 0;
                node = nullptr;
            }
        }
        // A node another program's split is changing is met again from the root.
        if (!node) {
            if (ctx->uerr_cod != kMgStartOver)
                return 0;
            continue;
        }
        const uint8_t* key = mgNodeEntry(node, entry);
        if (!key)
            return 0;
        // 0 answers an empty index: an entry without a record is a damaged one, where the
        // leaf read again under its lock still holds it.
        uint32_t record = mgEntryRecordPosition(node, entry);
        if (record == 0) {
            if (mgConfirmNodeAsRead(f, node, "Entry without a record during mgKeyAtPercent...") == kMgStartOver)
                continue;
            return 0;
        }
        if (out)
            memcpy(out, key, size_t(node->keyLength));
        return record;
    }
    restarts.GiveUp("Unexpected deleted node during mgKeyAtPercent...");
    return 0;
}

uint32_t mgKeyCount(int fileNumber)
{
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return 0;
    if (mgIsFixed(f)) {
        mgSetError(kMgWrongFileKind);
        return 0;
    }
    if (mgIsShared(f) && mgRefreshHeader(f) != 0)
        return 0;
    mgSetError(0);
    return mgH32(f, kHdrEntryCount);
}
