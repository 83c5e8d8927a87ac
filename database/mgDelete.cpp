// Index delete: the entry leaves its leaf; nodes are never merged or freed, an emptied leaf
// stays linked and searches pass over it. A key moved to another record (a record that
// moves) has its entry changed in place, found as a delete finds it.
#include "database/mgNode.h"

#include <cstring>
#include <functional>

#include "database/mgOs.h"
#include "database/mgRuntime.h"

int mgRemoveEntry(mgNode* node, int entry);

namespace {

// Finds the leaf entry of `key` that names the record at `position`, its leaf locked, and
// hands it to `change`, which changes the leaf, writes it and lets its lock go: 4 when no
// entry has the key, 3 when its entry names another record, else what `change` answers.
uint16_t ChangeEntry(mgFileControl* f, const uint8_t* key, uint32_t position, bool writable, const char* corrupt,
                     const char* gaveUp, const std::function<uint16_t(mgNode*, int)>& change)
{
    mgInstanceContext* ctx = mgCtx();
    int keyLength = mgKeyLength(f);
    uint8_t target[kMgMaxKeyLength + 8];
    memcpy(target, key, size_t(keyLength));
    mgRestarts restarts(f);
    while (restarts.Next()) {
        ctx->depth = 0;
        if (writable) {
            if (uint16_t error = mgCheckWritable(f))
                return error;
        }
        uint32_t root = mgRootNode(f);
        if (root == 0)
            return mgSetError(ctx->uerr_cod ? ctx->uerr_cod : kMgKeyNotFound);
        mgNode* leaf = mgLockLeafFor(f, target, root, corrupt, nullptr, nullptr);
        if (!leaf) {
            if (ctx->uerr_cod == kMgStartOver)
                continue;
            return ctx->uerr_cod;
        }
        int entry = ctx->stopEntry;
        if (ctx->lastCompare != 0 || entry < 1 || entry > mgNumrec(leaf)) {
            mgUnlockNode(leaf->position, f);
            return mgSetError(kMgKeyNotFound);
        }
        if (mgEntryRecordPosition(leaf, entry) != position) {
            mgUnlockNode(leaf->position, f);
            return mgSetError(kMgKeyOtherPosition);
        }
        return change(leaf, entry);
    }
    return restarts.GiveUp(gaveUp);
}

} // namespace

uint16_t delkey(mgFileControl* f, const uint8_t* key, uint32_t position, int flags)
{
    if (flags == 2)
        mgInternalError(8989);
    if ((flags & 0x80) && !mgIsIndex(f))
        return mgSetError(kMgWrongFileKind);
    uint8_t entryKey[kMgMaxKeyLength + 8];
    memcpy(entryKey, key, size_t(mgKeyLength(f)));
    uint16_t error = ChangeEntry(f, key, position, !(flags & 0x20), "Corrupt index encountered during delkey...",
                                 "Unexpected deleted node during mgdeldkey in file...", [f](mgNode* leaf, int entry) {
                                     if (mgRemoveEntry(leaf, entry) < 0) {
                                         mgUnlockNode(leaf->position, f);
                                         return mgCorruptIndexOf(f, "Broken compression counts during delkey (238)...");
                                     }
                                     return mgPutNode(leaf, mgNumrec(leaf), false, true);
                                 });
    if (error || (flags & kMgKeyUncounted))
        return error;
    // A count that cannot be written puts the key back: a failed write leaves the index as it
    // was and its count agreeing.
    if ((error = mgAdjustKeyCount(f, -1)) != 0) {
        int directory = mgSuperfileKind(f) == kMgDirectory ? 0x10 : 0;
        if (mgAddKeyTo(f, entryKey, position, (mgIsIndex(f) ? 0x80 : 0) | 0x20 | directory | kMgKeyUncounted) != 0)
            error = mgTakeBackFailed(f);
        mgSetError(error);
    }
    return error;
}

uint16_t mgMoveKey(int fileNumber, const uint8_t* key, uint32_t from, uint32_t to)
{
    mgSetError(0);
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return mgCtx()->uerr_cod;
    if (!mgIsIndex(f) || f->header[kHdrDuplicates])
        return mgSetError(kMgWrongFileKind);
    return ChangeEntry(f, key, from, true, "Corrupt index encountered during a key move...",
                       "Unexpected deleted node during a key move in file...", [f, to](mgNode* leaf, int entry) {
                           mgSetEntryPointer(leaf, entry, to);
                           leaf->cursorEntry = 0;
                           return mgPutNode(leaf, mgNumrec(leaf), false, true);
                       });
}

uint16_t mgDeleteKeyFrom(mgFileControl* f, const uint8_t* keyValue, uint32_t position, int flags)
{
    mgInstanceContext* ctx = mgCtx();
    int keyLength = mgKeyLength(f);
    bool duplicates = f->header[kHdrDuplicates] != 0;
    uint8_t* key = ctx->keyWork;
    memcpy(key, keyValue, size_t(duplicates ? keyLength - 4 : keyLength));
    if (duplicates)
        mgPutSuffix(key, f, position);
    return delkey(f, key, position, (mgIsIndex(f) ? 0x81 : 0x01) | (flags & kMgKeyUncounted));
}

uint16_t mgDeleteKey(int fileNumber, const uint8_t* key, uint32_t position)
{
    mgSetError(0);
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return mgCtx()->uerr_cod;
    if (!mgIsIndex(f))
        return mgSetError(kMgWrongFileKind);
    return mgDeleteKeyFrom(f, key, position);
}
