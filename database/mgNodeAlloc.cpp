// New index nodes: a whole node at the end of a plain index file, or a piece of a
// variable-length file or superfile host for indexes that live inside one (the free-space
// index, and the indexes that are superfile members).
#include "database/mgNode.h"

#include "database/mgOs.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"

// Makes a new empty leaf, locked and marked changed in the cache, and stores its position in
// `*position`; null with the error set on failure. `mode` sets how the index header lock is used:
// 0 holds it only for the allocation, 1 also refuses with kMgNotFoundMark when the index already
// has a root and keeps the lock held on success, 2 takes none.
mgNode* mgNewNode(mgFileControl* f, uint32_t* position, int mode)
{
    mgInstanceContext* ctx = mgCtx();
    uint32_t indexHeader = mgHeaderPosition(f);
    if (mode != 2) {
        if (uint16_t error = mgLockHeader(indexHeader, f, true)) {
            mgSetError(error);
            return nullptr;
        }
        // A header that cannot be read again is left as it is on disk: the image here may be
        // older than another program's changes.
        if (uint16_t error = mgRefreshHeader(f)) {
            mgUnlockHeader(indexHeader, f);
            mgSetError(error);
            return nullptr;
        }
        // The root is checked only after the refresh, because another program may have made a root
        // since this header was last read.
        if (mode == 1 && mgH32(f, kHdrRootNode) != 0) {
            mgUnlockHeader(indexHeader, f);
            mgSetError(kMgNotFoundMark);
            return nullptr;
        }
    }
    mgFileControl* first = mgGroupFirst(f);
    // A member's nodes are claimed from its host's space (its partner); any other file uses its
    // group's first control.
    mgFileControl* space = mgIsMember(first) ? first->partner : first;
    auto releaseIndexHeader = [&]() {
        if (mode != 2)
            mgUnlockHeader(indexHeader, f);
    };
    uint32_t spaceHeader = mgHeaderPosition(space);
    if (uint16_t error = mgLockHeader(spaceHeader, space, true)) {
        releaseIndexHeader();
        mgSetError(error);
        return nullptr;
    }
    if (uint16_t error = mgRefreshHeader(space)) {
        mgUnlockHeader(spaceHeader, space);
        releaseIndexHeader();
        mgSetError(error);
        return nullptr;
    }

    // In a superfile or variable-length file the node is a piece with its own header, and the node
    // starts right after it: a piece at `at` with a header of h bytes puts the node at at + h.
    bool inRecords = mgIsSuperfile(first) || mgIsVariable(first);
    bool inMember = mgIsMember(first);
    mgVarHeader piece{};
    uint32_t nodePosition = 0;
    uint16_t error = 0;
    if (inRecords) {
        int headerSize = mgPieceHeaderSize(space);
        uint32_t at = mgAllocSpace(first, -1, f->nodeSize, inMember ? uint32_t(ctx->nodeSize) : 0, 2, false, false);
        if (at == 0) {
            error = ctx->uerr_cod ? ctx->uerr_cod : uint16_t(kMgShortWrite);
        } else {
            piece.mark = inMember ? kMgPieceInUse : kMgPieceNode;
            piece.allocated = f->nodeSize + uint32_t(headerSize);
            piece.dataLength = f->nodeSize;
            piece.memberId = mgH32(first, kHdrMemberId);
            piece.chain = 0;
            nodePosition = at + uint32_t(headerSize);
            // A member's piece header is not written here: it goes into the node's 18-byte prefix
            // below and reaches disk with the node's first write.
            if (!inMember)
                error = mgWriteVarHeader(space, at, piece);
        }
    } else {
        // A plain index file grows by one node at its end, and the new end is written to the
        // header.
        nodePosition = mgExtendFile(space, f->nodeSize, f->nodeSize);
        if (nodePosition == 0)
            error = ctx->uerr_cod ? ctx->uerr_cod : uint16_t(kMgFileTooLarge);
        else
            error = mgWriteHeaderStart(space);
    }
    // The space header is let go on every path here; in mode 1 the index header stays held, and
    // each failure below lets it go.
    mgUnlockHeader(spaceHeader, space);
    if (mode == 0)
        mgUnlockHeader(indexHeader, f);
    if (error) {
        if (mode == 1)
            mgUnlockHeader(indexHeader, f);
        mgSetError(error);
        return nullptr;
    }
    // mgLockNewNode is the lock order's case for a node that no other program knows yet.
    if ((error = mgLockNewNode(nodePosition, f)) != 0) {
        if (mode == 1)
            mgUnlockHeader(indexHeader, f);
        mgSetError(error);
        return nullptr;
    }
    mgNode* node = mgTakeNodeBuffer(0, nodePosition, f);
    if (!node) {
        mgUnlockNode(nodePosition, f);
        if (mode == 1)
            mgUnlockHeader(indexHeader, f);
        return nullptr;
    }
    // The buffer becomes an empty leaf: header zeroed, member number stamped, marked changed.
    mgInitNode(node, f, nodePosition);
    // A prefix of 18 bytes means a piece header comes before the node in the buffer; it is filled
    // in its on-disk order: mark, allocated, data length, member id, chain.
    if (inMember && node->prefix == 18) {
        uint8_t* h = node->buffer;
        mgPut16(h, piece.mark);
        mgPut32(h + 2, piece.allocated);
        mgPut32(h + 6, piece.dataLength);
        mgPut32(h + 10, piece.memberId);
        mgPut32(h + 14, piece.chain);
    }
    *position = nodePosition;
    return node;
}
