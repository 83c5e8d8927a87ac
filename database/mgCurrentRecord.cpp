// The current record as its handle made it: a call that acts on it (rewrite, delete, the
// read of a variable-length record whole or of its length) first checks that the record at the current
// position is still that one. Between a read and the call another handle, or this one, may
// have deleted the record, and another record may have taken its place; a call that went
// on would write over a deleted record (breaking the deleted-record chain or the free
// space) or over the record that took its place. The record's keys are its identity: a
// record that differs from the read only in its other bytes is the same record, rewritten.
#include "database/mgRecord.h"

#include <vector>

#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgKey.h"
#include "database/mgNode.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"

namespace {

int FirstIndexOf(mgFileControl* data)
{
    int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k)
        if (list[k] != kMgSkippedIndex)
            return list[k];
    return -1;
}

} // namespace

bool mgIsCurrentRecord(mgFileControl* data, const uint8_t* record, uint32_t length, int* index)
{
    mgInstanceContext* ctx = mgCtx();
    *index = -1;
    int16_t* list = mgMemberList(data->fileNumber);
    for (int k = 0; k < kMgMaxIndexes && list[k] != -1; ++k) {
        int number = list[k];
        if (number == kMgSkippedIndex)
            continue;
        mgFileControl* keyed = ctx->files[number];
        uint8_t key[kMgMaxKeyLength + 8];
        uint16_t pending = ctx->isam_code;
        int16_t built = mgBuildKey(int16_t(number), record, key, data->currentPosition, length);
        ctx->isam_code = pending;
        bool same = (built != 0) == keyed->currentKeyValid &&
                    (built == 0 || memcmp(key, keyed->keyImages + mgKeyLength(keyed), size_t(mgKeyLength(keyed))) == 0);
        if (!same) {
            *index = number;
            return false;
        }
    }
    return true;
}

uint16_t mgCheckCurrentRecord(mgFileControl* data, int* index)
{
    *index = FirstIndexOf(data);
    uint32_t position = data->currentPosition;
    uint32_t length = data->currentLength;
    std::vector<uint8_t> record(length > 2 ? length : 2);
    if (mgIsFixed(data)) {
        if (mgIsMember(data)) {
            mgVarHeader piece;
            if (uint16_t error = mgReadVarHeader(data, position, &piece))
                return error;
            if (piece.mark != kMgPieceInUse || piece.memberId != mgH32(data, kHdrMemberId))
                return kMgRecordChanged;
        }
        if (uint16_t error = mgReadRecordBytes(data, position, record.data()))
            return error;
        if (record[0] == kMgDeletedMark || (record[0] == 0xFE && record[1] == 0xFE))
            return kMgRecordChanged;
    } else {
        uint32_t total = 0;
        if (uint16_t error = mgReadVariableRecordAt(data, position, record.data(), long(length), false, &total))
            return error;
        // A record shorter than the bytes the keys were built from is another record.
        if (total < length)
            return kMgRecordChanged;
    }
    return mgIsCurrentRecord(data, record.data(), length, index) ? 0 : kMgRecordChanged;
}
