// The consistency checker. Each walk is bounded by what the file can hold, so the checker
// itself never loops on a damaged file; what it finds goes into the report.
#include "database/mgCheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgKey.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgResource.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"

namespace {

// Counts each problem in the report but formats only the first: `problems++ == 0` is true once, so
// later calls only raise the count. The first message is truncated to fit `report->first`.
struct Checker {
    mgCheckReport* report;
    void Problem(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)))
    {
        if (report->problems++ == 0) {
            va_list args;
            va_start(args, format);
            vsnprintf(report->first, sizeof report->first, format, args);
            va_end(args);
        }
    }
};

// One key of a leaf with the record position it names, kept in the walk's key order.
struct LeafEntry {
    std::vector<uint8_t> key;
    uint32_t position;
};

// What the walk needs from one node, in vectors of its own, so it stays usable after other nodes
// are read. A leaf's pointers are record positions and it carries a high key. A non-leaf's
// pointers are child node positions and its `high` stays empty.
struct NodeCopy {
    bool leaf;
    bool deleted;
    uint32_t sucesr;
    uint32_t predsr;
    std::vector<std::vector<uint8_t>> keys;
    std::vector<uint32_t> pointers;
    std::vector<uint8_t> high;
};

// False where the node cannot be got or an entry is null. Entries are numbered from 1 to
// `mgNumrec`, and a node counts as deleted when its predecessor link holds `kMgDeletedNode`.
bool CopyNode(mgFileControl* f, uint32_t position, NodeCopy* copy)
{
    mgNode* node = mggetnod(0, position, f);
    if (!node)
        return false;
    copy->leaf = mgIsLeaf(node);
    copy->deleted = mgPredsr(node) == kMgDeletedNode;
    copy->sucesr = mgSucesr(node);
    copy->predsr = mgPredsr(node);
    int n = mgNumrec(node);
    int keyLength = node->keyLength;
    for (int i = 1; i <= n; ++i) {
        const uint8_t* key = mgNodeEntry(node, i);
        if (!key)
            return false;
        copy->keys.emplace_back(key, key + keyLength);
        copy->pointers.push_back(copy->leaf ? mgEntryRecordPosition(node, i) : mgEntryPointer(node, i));
    }
    if (copy->leaf)
        copy->high.assign(mgHighKey(node), mgHighKey(node) + keyLength);
    return true;
}

// Walks an index tree: order, bounds, levels, leaf links and, when asked, the key count.
bool WalkTree(mgFileControl* f, Checker& c, std::vector<LeafEntry>* entries, bool judgeCount = true)
{
    // Cleared first, so the entries returned are this tree's alone, even when the vector is
    // reused.
    entries->clear();
    uint32_t root = mgRootNode(f);
    uint32_t count = mgH32(f, kHdrEntryCount);
    // A root of 0 is an empty tree. A nonzero header count is then a problem, but the walk itself
    // succeeds.
    if (root == 0) {
        if (count != 0)
            c.Problem("%s: empty index counts %u keys", f->name, count);
        return true;
    }
    int keyLength = mgKeyLength(f);
    mgFileControl* phys = mgPhysicalFile(f);
    // Bounds the visits by the node-sized slots up to the physical file's logical end, plus 16, so
    // a cycle of child pointers cannot run the walk forever. For example, a logical end of 0x10000
    // with 1024-byte nodes allows 80 visits. A node size of 0 divides by 1 instead.
    uint32_t limit = mgH32(phys, kHdrLogicalEnd) / (f->nodeSize ? f->nodeSize : 1) + 16;
    uint32_t visits = 0;
    int leafDepth = -1;
    std::vector<uint32_t> leaves;
    // The root's upper bound: a key of all 0xFF bytes, so that along the rightmost path no key
    // compares above its bound.
    std::vector<uint8_t> top(size_t(keyLength), 0xFF);
    bool ok = true;
    // A node still to visit. Its keys must lie above `low` (where `hasLow`) and at or below
    // `high`.
    struct Frame {
        uint32_t position;
        int depth;
        std::vector<uint8_t> low;
        bool hasLow;
        std::vector<uint8_t> high;
        bool rightmost;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{root, 0, {}, false, top, true});
    while (!stack.empty() && ok) {
        // Copied before `pop_back`, which would destroy the element `back` refers to.
        Frame frame = stack.back();
        stack.pop_back();
        // A walk past the limit stops at once with false, as do an unreadable node and a deleted
        // node reached from the tree.
        if (++visits > limit) {
            c.Problem("%s: more nodes visited than the file holds", f->name);
            return false;
        }
        NodeCopy node;
        if (!CopyNode(f, frame.position, &node)) {
            c.Problem("%s: node %x cannot be read (%d)", f->name, frame.position, mgCtx()->uerr_cod);
            return false;
        }
        if (node.deleted) {
            c.Problem("%s: deleted node %x in the tree", f->name, frame.position);
            return false;
        }
        // The first leaf fixes the depth. A leaf at any other depth is reported and the walk goes
        // on. Non-leaf nodes at depth 16 or deeper end the walk.
        if (node.leaf) {
            if (leafDepth < 0)
                leafDepth = frame.depth;
            else if (leafDepth != frame.depth)
                c.Problem("%s: leaves at depths %d and %d", f->name, leafDepth, frame.depth);
        } else if (frame.depth >= 16) {
            c.Problem("%s: tree deeper than 16 levels", f->name);
            return false;
        }
        // Keys must rise strictly within the node, lie above the exclusive lower bound and not
        // exceed the inclusive upper one. These problems are reported without stopping the walk.
        for (size_t i = 0; i < node.keys.size(); ++i) {
            const auto& key = node.keys[i];
            if (i > 0 && mgCompareKey(key.data(), node.keys[i - 1].data(), keyLength) <= 0)
                c.Problem("%s: node %x keys out of order at %zu", f->name, frame.position, i + 1);
            if (frame.hasLow && mgCompareKey(key.data(), frame.low.data(), keyLength) <= 0)
                c.Problem("%s: node %x key %zu below its bound", f->name, frame.position, i + 1);
            if (mgCompareKey(key.data(), frame.high.data(), keyLength) > 0)
                c.Problem("%s: node %x key %zu above its bound", f->name, frame.position, i + 1);
        }
        // A leaf's high key must equal the separator its parent routed it by (all 0xFF for a root
        // leaf). Leaves are collected in visit order, which is key order because children are
        // pushed last first.
        if (node.leaf) {
            if (node.high != frame.high)
                c.Problem("%s: leaf %x high key differs from its parent's", f->name, frame.position);
            for (size_t i = 0; i < node.keys.size(); ++i)
                entries->push_back(LeafEntry{node.keys[i], node.pointers[i]});
            leaves.push_back(frame.position);
            continue;
        }
        // A non-leaf with no keys routes nothing, so the walk cannot go on below it.
        if (node.keys.empty()) {
            c.Problem("%s: empty non-leaf node %x", f->name, frame.position);
            return false;
        }
        // The last separator must reach the node's own bound, else keys between the two would
        // belong to no child.
        if (node.keys.back() != frame.high)
            c.Problem("%s: node %x last key differs from its bound", f->name, frame.position);
        // Children in key order: pushed last first.
        for (size_t i = node.keys.size(); i-- > 0;) {
            // A zero child pointer stops the walk; following it would read the file's first node.
            if (node.pointers[i] == 0) {
                c.Problem("%s: node %x child %zu is 0", f->name, frame.position, i + 1);
                return false;
            }
            // Child i is bounded above by key i and below by key i-1, or by the parent's low bound
            // for the first child. For example, keys 10, 20, 30 under a low bound of 5 give the
            // ranges (5,10], (10,20] and (20,30].
            Frame child{node.pointers[i], frame.depth + 1, {}, false, node.keys[i],
                        frame.rightmost && i + 1 == node.keys.size()};
            if (i > 0) {
                child.low = node.keys[i - 1];
                child.hasLow = true;
            } else if (frame.hasLow) {
                child.low = frame.low;
                child.hasLow = true;
            }
            stack.push_back(child);
        }
    }
    // Each leaf must link backward to the leaf before it in key order and forward to the one
    // after, with 0 at both ends. The leaves are read again, since only their positions were kept.
    for (size_t i = 0; i < leaves.size(); ++i) {
        NodeCopy node;
        if (!CopyNode(f, leaves[i], &node))
            return false;
        uint32_t right = i + 1 < leaves.size() ? leaves[i + 1] : 0;
        uint32_t left = i > 0 ? leaves[i - 1] : 0;
        if (node.sucesr != right || node.predsr != left)
            c.Problem("%s: leaf %x links %x/%x, expected %x/%x", f->name, leaves[i], node.predsr, node.sucesr, left,
                      right);
    }
    // Callers pass false where another session may be changing the tree, because the count may
    // then lag the keys.
    if (judgeCount && entries->size() != count)
        c.Problem("%s: %zu keys in the tree, %u in the header", f->name, entries->size(), count);
    return true;
}

// A record's bytes at a position (the whole record of a variable-length file).
bool ReadRecord(mgFileControl* data, uint32_t position, std::vector<uint8_t>* record)
{
    // A fixed-length record is in use unless its first byte is the deleted mark or its first two
    // bytes are 0xFE 0xFE, the mark of a resource (as in `CollectRecords`).
    if (mgIsFixed(data)) {
        record->assign(mgRecordLength(data), 0);
        if (mgReadRecordBytes(data, position, record->data()) != 0)
            return false;
        return (*record)[0] != kMgDeletedMark && !((*record)[0] == 0xFE && (*record)[1] == 0xFE);
    }
    // A length of 0 means there is no variable-length record at the position. Otherwise the whole
    // record is read into a buffer of that length.
    uint32_t length = mgVarRecordLength(data, position);
    if (length == 0)
        return false;
    record->assign(length, 0);
    uint32_t total = 0;
    return mgReadVariableRecordAt(data, position, record->data(), long(length), true, &total) == 0;
}

// The active records of a member or a fixed-length data file, and the deleted-record chain
// of a fixed-length one.
void CollectRecords(mgFileControl* data, Checker& c, std::vector<uint32_t>* active)
{
    // The logical end comes from the file that holds the space, which the scan below must stay
    // within.
    mgFileControl* space = mgSpaceFile(data);
    uint32_t end = mgH32(space, kHdrLogicalEnd);
    std::set<uint32_t> deleted;
    bool member = mgIsMember(data);
    // A member's records are the pieces on its chain, which starts at the header's counter field.
    // A position seen twice, or more pieces than the end allows, is a loop. For example, an end of
    // 4608 allows 258 pieces.
    if (member) {
        uint32_t memberId = mgH32(data, kHdrMemberId);
        std::set<uint32_t> seen;
        for (uint32_t at = mgH32(data, kHdrMemberCounter); at != 0;) {
            if (!seen.insert(at).second || seen.size() > end / 18 + 2) {
                c.Problem("%s: member chain loops at %x", data->name, at);
                return;
            }
            mgVarHeader piece;
            // An unreadable piece, or one carrying another member's id, ends the chain walk with a
            // problem.
            if (mgReadVarHeader(data, at, &piece) != 0 || piece.memberId != memberId) {
                c.Problem("%s: member chain reaches a foreign piece at %x", data->name, at);
                return;
            }
            // Only in-use pieces count. In a fixed-length member the first data byte separates
            // deleted records from active ones; in a variable-length member every in-use piece is
            // active.
            if (piece.mark == kMgPieceInUse) {
                uint8_t first = 0;
                mgReadWrite(kMgRead, data, at + mgDataOffset(data), &first, 1, nullptr);
                if (mgIsFixed(data) && first == kMgDeletedMark)
                    deleted.insert(at);
                else
                    active->push_back(at);
            }
            at = piece.chain;
        }
    } else if (mgIsFixed(data)) {
        // Steps from the first record by the record length while the whole record fits before the
        // end. `at` is 64-bit, so the sum cannot wrap.
        uint32_t length = mgRecordLength(data);
        for (uint64_t at = mgFirstRecordPosition(data); at + length - 1 <= end;) {
            uint8_t mark[6];
            if (mgReadWrite(kMgRead, data, uint32_t(at), mark, 6 < length ? 6 : length, nullptr) != 0) {
                c.Problem("%s: record at %llx cannot be read", data->name, (unsigned long long)at);
                return;
            }
            // A resource spans `allocated` bytes, read from bytes 2 to 5 of its mark. It must
            // cover a whole number of record slots, else stepping over it would lose the record
            // alignment. With 64-byte records, 192 skips three slots and 100 stops the scan.
            if (mark[0] == 0xFE && mark[1] == 0xFE) {
                uint32_t allocated = mgGet32(mark + 2);
                if (allocated < length || allocated % length) {
                    c.Problem("%s: resource at %llx covers %u bytes", data->name, (unsigned long long)at, allocated);
                    return;
                }
                at += allocated;
                continue;
            }
            if (mark[0] == kMgDeletedMark)
                deleted.insert(uint32_t(at));
            else
                active->push_back(uint32_t(at));
            at += length;
        }
    }
    // Only fixed-length files keep a deleted chain and a header count to judge.
    if (!mgIsFixed(data))
        return;
    // A member's count is not in its header, so only a plain fixed-length file is counted.
    if (!member && active->size() != mgH32(data, kHdrEntryCount))
        c.Problem("%s: %zu active records, %u in the header", data->name, active->size(),
                  mgH32(data, kHdrEntryCount));
    std::set<uint32_t> chained;
    // Each link must be a deleted record the scan found, and none may come twice, so the chain can
    // be no longer than the deleted set. The next link sits in data bytes 1 to 4, after the mark.
    for (uint32_t at = mgH32(data, kHdrDeleteHead); at != 0;) {
        if (!deleted.count(at)) {
            c.Problem("%s: deleted chain reaches %x, not a deleted record", data->name, at);
            return;
        }
        if (!chained.insert(at).second) {
            c.Problem("%s: deleted chain loops at %x", data->name, at);
            return;
        }
        uint8_t link[5];
        if (mgReadWrite(kMgRead, data, at + mgDataOffset(data), link, 5, nullptr) != 0)
            return;
        at = mgGet32(link + 1);
    }
    // Every deleted record must be on the chain, else no later add would reuse it.
    if (chained.size() != deleted.size())
        c.Problem("%s: %zu deleted records, %zu on the chain", data->name, deleted.size(), chained.size());
}

// A piece of a variable-length file or host, as its header says.
struct Piece {
    // The piece's offset in the file.
    uint32_t position;
    mgVarHeader header;
    bool listed; // a free-space entry names it
};

// Walks the pieces of a variable-length file or host from its first node to its logical
// end, each header checked before its length is followed: false, with the problem, where a
// header is bad or a piece passes the end.
bool WalkPieces(mgFileControl* f, Checker& c, std::vector<Piece>* pieces)
{
    // Pieces start after the first node. A header must have a valid mark, cover at least its own
    // size (so `at` always advances) and end by the logical end before its length is followed.
    uint32_t end = mgH32(f, kHdrLogicalEnd);
    int headerSize = mgPieceHeaderSize(f);
    uint64_t at = f->nodeSize;
    while (at <= end) {
        mgVarHeader header;
        if (mgReadVarHeader(f, uint32_t(at), &header) != 0 || !mgIsValidMark(header.mark) ||
            header.allocated < uint32_t(headerSize) || at + header.allocated - 1 > end) {
            c.Problem("%s: bad piece at %llx", f->name, (unsigned long long)at);
            return false;
        }
        pieces->push_back(Piece{uint32_t(at), header, false});
        at += header.allocated;
    }
    return true;
}

// Free in a plain variable-length file, or free inside a host.
bool IsFree(const Piece& piece)
{
    return piece.header.mark == kMgPieceFree || piece.header.mark == kMgPieceFreeInHost;
}

// The free-space index of a variable-length file or host against its pieces: each entry
// names a free piece of its length and owner (a piece named twice has two equal keys, which
// the tree's order check finds), and in a plain variable-length file each free piece is
// named, else no later add finds it. A piece is taken, or claimed to be joined to the one
// before it, by removing its key before the piece changes, the count following under the
// header lock the piece is used under, and a freed piece is marked free before its key goes
// in: while another handle holds a session byte, a change of its may hold such a piece
// unnamed and the count not yet changed, and as the checker reads without locks it leaves
// unnamed pieces and the count unjudged then. A host cannot tell: by its format the gap
// before an aligned piece, a member's freed resource and a deleted member's header record
// are free and unnamed.
void CheckFreeSpace(mgFileControl* f, Checker& c, std::vector<Piece>& pieces)
{
    // Where another session is alive, the tree's key count and the unnamed pieces are left
    // unjudged.
    bool othersChanging = mgOtherSessionsAlive(f);
    std::vector<LeafEntry> entries;
    if (!WalkTree(f, c, &entries, !othersChanging))
        return;
    // One entry per free piece named, duplicates included.
    c.report->freePieces = uint32_t(entries.size());
    // Free pieces by position, so each entry finds its piece and marks it listed.
    std::map<uint32_t, Piece*> free;
    for (Piece& piece : pieces)
        if (IsFree(piece))
            free[piece.position] = &piece;
    // A key holds the owner, the length and the position, each as 4 big-endian bytes at offsets 0,
    // 4 and 8. An entry naming no free piece of that length and owner is reported, and the check
    // goes on.
    for (const LeafEntry& e : entries) {
        uint32_t owner = mgGet32BE(e.key.data());
        uint32_t length = mgGet32BE(e.key.data() + 4);
        uint32_t position = mgGet32BE(e.key.data() + 8);
        auto named = free.find(position);
        if (named == free.end() || named->second->header.allocated != length ||
            named->second->header.memberId != owner) {
            c.Problem("%s: free-space entry %x (%u bytes) names no free piece", f->name, position, length);
            continue;
        }
        named->second->listed = true;
    }
    // Hosts hold free pieces no entry names by their format, so only a plain file is judged here.
    if (mgIsHost(f) || othersChanging)
        return;
    for (const auto& [position, piece] : free) {
        if (piece->listed)
            continue;
        c.Problem("%s: free piece at %x (%u bytes) is not in the free-space index", f->name, position,
                  piece->header.allocated);
    }
}

// Every key against the record it names: a record in use there that carries the key. An
// index whose keys all do is one a walk reads to its last key, never answering 160.
void KeysNameTheirRecords(mgFileControl* data, int indexFile, const std::vector<LeafEntry>& entries, Checker& c)
{
    // The key is rebuilt from the record's bytes and the position and compared over the index's
    // key length. The first mismatch or missing record ends the check with a single problem.
    mgFileControl* index = mgCtx()->files[indexFile];
    int keyLength = mgKeyLength(index);
    std::vector<uint8_t> record;
    uint8_t key[kMgMaxKeyLength + 8];
    for (const LeafEntry& e : entries) {
        if (!ReadRecord(data, e.position, &record)) {
            c.Problem("%s: key points at %x, no record in use there", index->name, e.position);
            return;
        }
        // A return of 0 means the record builds no key for this index, so a key that names it is
        // wrong.
        int16_t built = mgBuildKey(int16_t(indexFile), record.data(), key, e.position, uint32_t(record.size()));
        if (built == 0 || memcmp(key, e.key.data(), size_t(keyLength)) != 0) {
            c.Problem("%s: key at %x is not the record's key", index->name, e.position);
            return;
        }
    }
}

// A file with no resource anchor has no chain to walk. The count is added even when the walk
// reports an error.
void CheckResources(mgFileControl* f, Checker& c)
{
    if (mgH32(f, kHdrResourceAnchor) == 0)
        return;
    uint32_t count = 0;
    if (uint16_t error = mgWalkResourceChain(f->fileNumber, &count))
        c.Problem("%s: resource chain broken (%d)", f->name, error);
    c.report->resources += count;
}

} // namespace

// The report is reset first, so its problem count is this check's alone.
uint16_t mgCheckIndex(int indexFile, mgCheckReport* report)
{
    *report = mgCheckReport{};
    Checker c{report};
    mgFileControl* f = mgCheckFile(indexFile);
    if (!f) {
        c.Problem("index %d is not open", indexFile);
        return kMgFileDamaged;
    }
    uint16_t dataFile = mgCtx()->sets[indexFile].dataFile;
    // A file that is not an index gets no data file, and is reported as such.
    mgFileControl* data = mgIsIndex(f) ? mgCheckFile(dataFile) : nullptr;
    if (!data) {
        c.Problem("%s: its data file is not open", f->name);
        return kMgFileDamaged;
    }
    std::vector<LeafEntry> entries;
    // Keys are matched against records only where the tree walked clean, since a damaged tree's
    // entries could name anything.
    if (WalkTree(f, c, &entries) && report->problems == 0)
        KeysNameTheirRecords(data, indexFile, entries, c);
    report->keys[0] = uint32_t(entries.size());
    // The error codes the check's reads left are cleared; the result is only 0 or
    // `kMgFileDamaged`.
    mgCtx()->isam_code = 0;
    mgCtx()->uerr_cod = 0;
    return report->problems ? kMgFileDamaged : 0;
}

uint16_t mgCheckFileSet(uint16_t dataFile, mgCheckReport* report)
{
    *report = mgCheckReport{};
    Checker c{report};
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* data = mgCheckFile(dataFile);
    if (!data) {
        c.Problem("data file %d is not open", dataFile);
        return kMgFileDamaged;
    }
    // A shared file's headers may have been changed by another handle since they were read.
    if (mgRefreshHeader(data) != 0 || (mgSpaceFile(data) != data && mgRefreshHeader(mgSpaceFile(data)) != 0)) {
        c.Problem("%s: header cannot be read (%d)", data->name, ctx->uerr_cod);
        return kMgFileDamaged;
    }
    std::vector<uint32_t> active;
    // In a plain variable-length file every in-use piece holding data is a record. Members and
    // fixed-length files are collected by their chains or slots instead.
    if (mgIsVariable(data) && !mgIsMember(data)) {
        std::vector<Piece> pieces;
        if (WalkPieces(data, c, &pieces)) {
            for (const Piece& piece : pieces)
                if (piece.header.mark == kMgPieceInUse && piece.header.dataLength > 0)
                    active.push_back(piece.position);
            CheckFreeSpace(data, c, pieces);
        }
    } else {
        CollectRecords(data, c, &active);
    }
    report->records = uint32_t(active.size());
    CheckResources(data, c);
    int16_t* list = mgMemberList(dataFile);
    std::vector<uint8_t> record;
    uint8_t key[kMgMaxKeyLength + 8];
    // The member list ends at -1 and other negative entries are skipped. The loop stops at the
    // first problem, so later indexes go unchecked once one is found.
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1 && report->problems == 0; ++k) {
        int number = list[k];
        if (number < 0)
            continue;
        mgFileControl* index = ctx->files[number];
        std::vector<LeafEntry> entries;
        // A broken tree ends the index checks, since its entries cannot be counted.
        if (!WalkTree(index, c, &entries))
            break;
        report->keys[k] = uint32_t(entries.size());
        KeysNameTheirRecords(data, number, entries, c);
        uint32_t keyed = 0;
        // Every active record that builds a key must have one in the index. For example, 100
        // records of which 3 build none require 97 keys.
        for (uint32_t position : active) {
            if (!ReadRecord(data, position, &record))
                continue;
            if (mgBuildKey(int16_t(number), record.data(), key, position, uint32_t(record.size())) != 0)
                ++keyed;
        }
        if (keyed != entries.size())
            c.Problem("%s: %u records have a key, the index holds %zu", index->name, keyed, entries.size());
    }
    ctx->isam_code = 0;
    ctx->uerr_cod = 0;
    return report->problems ? kMgFileDamaged : 0;
}

uint16_t mgCheckHost(int hostFile, mgCheckReport* report)
{
    *report = mgCheckReport{};
    Checker c{report};
    mgFileControl* host = mgCheckFile(hostFile);
    if (!host || !mgIsHost(host)) {
        c.Problem("file %d is not an open host", hostFile);
        return kMgFileDamaged;
    }
    if (mgRefreshHeader(host) != 0) {
        c.Problem("%s: header cannot be read (%d)", host->name, mgCtx()->uerr_cod);
        return kMgFileDamaged;
    }
    std::vector<Piece> pieces;
    // A host's free-space index is judged only where its pieces walked clean.
    if (WalkPieces(host, c, &pieces))
        CheckFreeSpace(host, c, pieces);
    CheckResources(host, c);
    // Each directory entry must point at a member header whose header-position field holds that
    // same position. The name is read from the key-width bytes just before it: with a width of 16
    // and a header at 0x2000, from 0x1FF0.
    mgFileControl* directory = host->partner;
    if (!directory) {
        c.Problem("%s: no member directory", host->name);
    } else {
        std::vector<LeafEntry> entries;
        if (WalkTree(directory, c, &entries)) {
            int width = mgKeyLength(directory);
            for (const LeafEntry& e : entries) {
                uint8_t header[kMgHeaderSize];
                std::vector<uint8_t> name(size_t(width), 0);
                if (mgReadWrite(kMgRead, host, e.position, header, kMgHeaderSize, nullptr) != 0 ||
                    mgGet32(header + kHdrHeaderPosition) != e.position) {
                    c.Problem("%s: directory entry %x names no member header", host->name, e.position);
                    continue;
                }
                if (mgReadWrite(kMgRead, host, e.position - uint32_t(width), name.data(), uint32_t(width), nullptr) !=
                        0 ||
                    name != e.key)
                    c.Problem("%s: member at %x carries another name", host->name, e.position);
            }
        }
    }
    // Only `uerr_cod` is cleared here, unlike in the other checks.
    mgCtx()->uerr_cod = 0;
    return report->problems ? kMgFileDamaged : 0;
}
