// Record space inside data files: fixed-length records with the deleted-record chain, and
// the pieces of variable-length files and superfile hosts with their free-space index.
//
// Deleted fixed-length record: byte 0 = 0xFF, bytes 1-4 = position of the previously deleted
// record (little-endian, 0 ends the chain); the header's delete_head points at the newest.
// Piece header (10 bytes in a plain variable-length file, 18 in a superfile), little-endian:
//   0 u16 mark: 0xFAFA in use, 0xFDFD free, 0xFCFC free in a member's host, 0xFEFE header or
//     resource, 0xFBBF index node     2 u32 allocated length (header included)
//   6 u32 data length                 10 u32 member id      14 u32 chain (superfiles only)
// Free-space index keys: member id, allocated length, position, each 4 bytes big-endian.
// Invariants: 1. a record on the deleted chain is marked 0xFF, and a record marked 0xFF is
// never freed again; 2. the chain walk and every piece length are checked against the
// file's logical end before they are followed; 3. a free piece is taken (by an add, by the
// free of the piece before it, by a rewrite growing into it) by removing its key from the
// free-space index, which only one taker can do (a taker that does not use the piece after
// all puts its key back), and no lock byte of a piece is held while that index is changed:
// in one file a piece's byte may be a node's or a header's as well, and its holder, waiting
// for a node, could wait for a writer that waits for that byte.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/mgFile.h"

constexpr uint16_t kMgPieceInUse = 0xFAFA;
constexpr uint16_t kMgPieceFree = 0xFDFD;
constexpr uint16_t kMgPieceFreeInHost = 0xFCFC;
constexpr uint16_t kMgPieceHeader = 0xFEFE;
constexpr uint16_t kMgPieceNode = 0xFBBF;
constexpr uint8_t kMgDeletedMark = 0xFF;

struct mgVarHeader {
    uint16_t mark;
    uint32_t allocated;
    uint32_t dataLength;
    uint32_t memberId;
    uint32_t chain;
};

inline bool mgIsValidMark(uint16_t mark)
{
    return mark == kMgPieceInUse || mark == kMgPieceFree || mark == kMgPieceFreeInHost || mark == kMgPieceHeader ||
           mark == kMgPieceNode;
}

// Run under the header lock a record's place is freed and taken again under, right before
// the call changes the place: 0 when the place still holds the record the caller acts on,
// its header read again under that lock (as mgCheckCurrentRecord reads it), else the
// caller's answer (kMgRecordChanged for a record gone), and nothing is changed.
// Another program's delete between the caller's first look and its change frees the place
// under that lock too, so a call that checks there never frees a place twice, frees the
// record that took it, or writes over either.
using mgStillThere = std::function<uint16_t()>;

uint32_t mgNewRecordPosition(mgFileControl* f);
uint16_t mgFreeRecord(mgFileControl* f, uint32_t position, int count, const mgStillThere& stillThere = {});
// Gives back the place an add took (mgNewRecordPosition) and could not use, as mgFreeRecord
// does, also where the add never wrote it: a place taken off the deleted-record chain is
// still marked deleted then, and goes back onto the chain all the same. It asks for no record
// lock in a set opened with locked writes (mgCheckLockedWrite).
uint16_t mgFreeNewRecord(mgFileControl* f, uint32_t position);
uint16_t mgDeleteRecordSpace(mgFileControl* f, uint32_t position);
// The bytes of a fixed-length record (a host member's too): in a shared file one version of
// them (mgOneVersionRead), else one transfer.
uint16_t mgReadRecordBytes(mgFileControl* f, uint32_t position, void* buffer);
uint16_t mgWriteRecordAt(mgFileControl* f, uint32_t position, const void* buffer);
uint16_t mgCheckPosition(mgFileControl* f, uint32_t position);
uint16_t mgReadVarHeader(mgFileControl* f, uint32_t position, mgVarHeader* header);
uint16_t mgWriteVarHeader(mgFileControl* f, uint32_t position, const mgVarHeader& header);
uint32_t mgVarRecordLength(mgFileControl* f, uint32_t position);
uint32_t mgAllocSpace(mgFileControl* f, int lockFile, uint32_t length, uint32_t alignment, int purpose, bool count,
                      bool serial);
uint32_t mgNewVariableRecord(mgFileControl* f, uint32_t length);
// Fills a piece with a record; space left over beyond what the record needs is split off as
// a free piece, given back at once, or with `leftOver` left for the caller to give back
// (mgFreeLeftOver) once it holds no lock.
uint16_t mgWriteVariableRecord(mgFileControl* f, uint32_t position, const void* buffer, uint32_t length,
                               bool internal, uint32_t* leftOver = nullptr);
uint16_t mgReadVariableRecordAt(mgFileControl* f, uint32_t position, void* buffer, long size, bool strict,
                                uint32_t* length);
// The record at `position` whole into *record, judged as mgReadVariableRecordAt judges it,
// where a look at its piece before found it `expected` bytes long: its piece's header and
// that many bytes in one transfer (as far as the file's end), in a shared file one version of
// them (mgOneVersionRead), its header judged after that. One that finds the record grown since
// the look reads it again whole, from the third read on under the change lock.
uint16_t mgReadWholeVariableRecord(mgFileControl* f, uint32_t position, uint32_t expected,
                                   std::vector<uint8_t>* record);
// Gives a piece back; its mark turns free under the space's header lock, the lock a rewrite
// checks and writes its record under, once `stillThere` (when given) agrees, and it is then
// listed in the free-space index. A free whose listing fails is taken back (the piece as it
// was, a piece it joined listed again) and answers the error. One that can be neither
// finished nor taken back leaves the piece free and the file marked, and answers
// kMgKeyNotRestored: the record is gone from its piece, and its caller does not put it back.
uint16_t mgFreeSpace(mgFileControl* f, int lockFile, uint32_t position, const mgStillThere& stillThere = {});
// Gives back the piece an add or a moving rewrite took and could not use, as mgFreeSpace does,
// with no record lock asked for in a set opened with locked writes (mgCheckLockedWrite).
uint16_t mgFreeNewSpace(mgFileControl* f, uint32_t position);
// Gives back the piece split off at `leftOver` after the record at `position`: listed in the
// free-space index, or, where that fails, taken back into the record's piece (0 then too),
// never left free and unlisted where no add would find it.
uint16_t mgFreeLeftOver(mgFileControl* f, uint32_t position, uint32_t leftOver);
// Grows the piece of a record in place to hold `needed` bytes (its header included): the
// last piece of the file by moving the file's end (by at least 64 bytes), another by joining
// the free piece after it. Under the space's header lock, once `stillThere` agrees. 0 with
// *grown false when neither is possible (the record must move), else the error.
uint16_t mgGrowPiece(mgFileControl* f, uint32_t position, uint32_t needed, const mgStillThere& stillThere, bool* grown);
uint16_t mgFreeSpaceOf(mgFileControl* f, uint32_t position);
// Offset of a record's data from its piece header in this file (10, 18, or 22 in members
// with attribute 0x0040); 0 for a plain fixed-length file.
uint32_t mgDataOffset(mgFileControl* f);
// The file whose header holds the space bookkeeping: the host of a member, else the file.
mgFileControl* mgSpaceFile(mgFileControl* f);
