// Creating a file set from its definition: the data file, each index file (or additional
// index member), the instance's key tables, and the packed definition stored in the data
// file. A failed create leaves no file behind.
#include "database/mgFileSet.h"

#include <cstdlib>
#include <cstring>

#include "database/mgCondition.h"
#include "framework/MbcsText.h"
#include "database/mgFile.h"
#include "database/mgInstance.h"
#include "database/mgResource.h"
#include "database/mgRuntime.h"

namespace {

// Returns a malloc'd copy of the text with its terminator, or null for null text or a failed
// allocation; callers tell the two apart by whether the source was null, and the copy is later
// released with free.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    size_t length = strlen(text);
    auto* copy = static_cast<char*>(malloc(length + 1));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

// Checks the segments of a definition before anything is made: a base mode the key
// transform knows (0 to 15, or 0x100), no flag 0x80 and, in fixed-length records, a place
// inside the record for the modes that take bytes at an offset. Found only when keys were
// built, such a fault would refuse every record added to a set already made.
uint16_t CheckSegments(const mgFileDef* def)
{
    // Only fixed-length records, those whose data mode lacks the variable flag, are checked
    // against recordLength.
    bool fixed = (def->dataMode & kMgModeVariable) == 0;
    for (int i = 0; i < def->indexCount; ++i) {
        const mgIndexDef& index = def->indexes[i];
        // The scan stops at the segment count, at kMgMaxSegments, or at the first negative offset,
        // which ends a segment list.
        for (int s = 0; s < index.segmentCount && s < kMgMaxSegments; ++s) {
            const mgSegmentDef& segment = index.segments[s];
            if (segment.offset < 0)
                break;
            // The base keeps the low four bits and 0x100: mode 0x23 gives 3 and passes, while mode
            // 0x10F gives 0x10F, which is neither at most 15 nor 0x100 and is refused.
            int base = segment.mode & 0x10F;
            if (base > 15 && base != 0x100)
                return kMgBadDefinitionType;
            if (segment.mode & 0x80)
                return kMgSegmentRefused;
            // Modes 4, 5 and 12 to 15 skip the bound check; for the others, offset 90 with length
            // 20 in a 100-byte record reaches byte 110 and is refused.
            bool byField = base == 4 || base == 5 || (base >= 12 && base <= 15);
            if (fixed && !byField && segment.length > 0 && segment.offset + segment.length > def->recordLength)
                return kMgOutsideRecord;
        }
    }
    return 0;
}

} // namespace

// The name of a set file: a name and an extension (none for a host; blanks mean none);
// false when the two reach 256 characters.
bool mgSetFileName(char* out, const char* name, const char* extension, bool host)
{
    size_t nameLength = strlen(name);
    size_t extensionLength = 0;
    // An extension is added only for a non-host file whose extension starts with neither a
    // terminator nor a blank, and at most 8 of its bytes are taken.
    if (!host && extension && extension[0] && extension[0] != ' ')
        extensionLength = strnlen(extension, 8);
    // For example, a 250-character name with a 6-character extension makes 256, so the name is
    // refused and out is left empty.
    if (nameLength + extensionLength >= 256) {
        out[0] = 0;
        return false;
    }
    memcpy(out, name, nameLength);
    memcpy(out + nameLength, extension, extensionLength);
    out[nameLength + extensionLength] = 0;
    return true;
}

// The name of the file an index starts: its member name, which gets the index extension
// when it has none of its own, or the set's name and the extension; false (and an empty
// name) when that name reaches 256 characters.
bool mgIndexFileName(char* out, const mgFileDef* def, const mgIndexDef& index, const char* extension)
{
    const char* memberName = index.memberName;
    if (!memberName)
        return mgSetFileName(out, def->name, extension, false);
    const size_t memberLength = strlen(memberName);
    const size_t lastAt = mbcs::FindLastOf(memberName, memberLength, "\\/!:");
    const size_t nameAt = lastAt == mbcs::npos ? 0 : lastAt + 1;
    if (mbcs::Find(memberName, memberLength, '.', nameAt) == mbcs::npos)
        return mgSetFileName(out, memberName, extension, false);
    // A member name that has its own extension is copied whole, bounded at 256, once mgNameFits
    // accepts it.
    if (!mgNameFits(memberName)) {
        out[0] = 0;
        return false;
    }
    mgCopyBounded(out, memberName, 256);
    return true;
}

uint16_t mgRegisterIndexDef(int i, const mgFileDef* definition, int firstIndexFile, int listOffset)
{
    mgInstanceContext* ctx = mgCtx();
    const mgIndexDef& index = definition->indexes[i];
    int dataFile = definition->setFileNumber;
    // With firstIndexFile -1, index i takes the file right after the data file and its earlier
    // indexes: data file 5 and index 2 give file 8.
    int number = firstIndexFile == -1 ? dataFile + 1 + i : firstIndexFile + i;
    if (index.segmentCount > kMgMaxSegments)
        return mgSetError(kMgTooManySegments);
    if (index.segmentCount < 1 || !index.segments)
        return mgSetError(kMgBadDefinition);
    // Segment lengths plus 4 for duplicates must equal keyLength: segments of 4 and 6 bytes with
    // duplicates need a keyLength of 14.
    int sum = 0;
    // The loop needs no kMgMaxSegments bound because a larger count was refused above.
    for (int s = 0; s < index.segmentCount; ++s) {
        const mgSegmentDef& segment = index.segments[s];
        if (segment.offset < 0)
            break;
        if (segment.mode & 0x80)
            return mgSetError(kMgSegmentRefused);
        // Mode 10 values are exactly 10 bytes; another length would overrun its work area.
        if ((segment.mode & 0x10F) == 10 && segment.length != 10)
            return mgSetError(kMgKeyLengthMismatch);
        if (segment.length < 0)
            return mgSetError(kMgKeyLengthMismatch);
        sum += segment.length;
    }
    if (sum + (index.duplicates ? 4 : 0) != index.keyLength)
        return mgSetError(kMgKeyLengthMismatch);
    if (number >= ctx->setTableSize || dataFile < 0 || dataFile >= ctx->setTableSize)
        return mgSetError(kMgBadFileNumber);
    mgSetEntry& entry = ctx->sets[number];
    // The entry's earlier text is freed first, so registering the same number again does not leak
    // it.
    free(entry.indexText);
    entry.indexText = nullptr;
    entry.keyType = uint16_t(index.keyType);
    // Bit 0x10 from the definition is dropped, and whatever mgIsKeyConditional gives for this data
    // file and key number is ORed in instead.
    entry.keyOptions = uint16_t(index.keyOptions & ~0x10);
    entry.keyOptions |= mgIsKeyConditional(dataFile, listOffset + i);
    entry.emptyChar = uint8_t(index.emptyChar);
    entry.dataFile = uint16_t(dataFile);
    entry.keyNumber = uint16_t(listOffset + i);
    entry.segmentCount = index.segmentCount;
    entry.positionCheck = 0;
    mgFileControl* data = mgCheckFile(dataFile);
    // Slots past the count get offset -1, which ends the list for loops that stop at a negative
    // offset. Base 4 or 5 sets positionCheck; base 3 stores offset+1 and length on the data file's
    // control when it is open, so the last such segment wins.
    for (int s = 0; s < kMgMaxSegments; ++s) {
        if (s < index.segmentCount) {
            entry.segments[s] = index.segments[s];
            int base = index.segments[s].mode & 0x10F;
            if (base == 4 || base == 5)
                entry.positionCheck = 1;
            if (base == 3 && data) {
                data->serialOffset = uint16_t(index.segments[s].offset + 1);
                data->serialLength = uint16_t(index.segments[s].length);
            }
        } else {
            entry.segments[s] = mgSegmentDef{-1, 0, 0};
        }
    }
    if (index.text) {
        entry.indexText = CopyText(index.text);
        if (!entry.indexText)
            return mgSetError(kMgIndexTextNoMemory);
    }
    // The key is written at its slot, and the next slot is set to -1 to end the list unless the
    // list is full.
    ctx->memberLists[dataFile][listOffset + i] = int16_t(number);
    if (listOffset + i + 1 < kMgMaxIndexes)
        ctx->memberLists[dataFile][listOffset + i + 1] = -1;
    return 0;
}

int16_t mgCreateFileSet(mgFileDef* def)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return int16_t(kMgNoInstance);
    ctx->isam_code = 0;
    // Each check runs before any file number is taken or file made, so these failures report file
    // 0 and leave nothing to undo.
    if (!def || !def->name || (def->indexCount > 0 && !def->indexes) || def->indexCount < 0)
        return int16_t(mgSetIsamError(mgSetError(kMgBadDefinition), 0));
    if (def->indexCount > kMgMaxIndexes)
        return int16_t(mgSetIsamError(mgSetError(kMgTooManyIndexes), 0));
    for (int i = 0; i < def->indexCount; ++i)
        if (!def->indexes[i].segments || def->indexes[i].segmentCount < 1)
            return int16_t(mgSetIsamError(mgSetError(kMgBadDefinition), 0));
    if (uint16_t error = CheckSegments(def))
        return int16_t(mgSetIsamError(mgSetError(error), 0));
    // When no number is found, the error is already in uerr_cod. Otherwise index i later takes
    // dataFile + 1 + i.
    int dataFile = mgFindFreeRun(def->dataFileNumber, def->indexCount, 0);
    if (dataFile < 0)
        return int16_t(mgSetIsamError(ctx->uerr_cod, 0));
    bool host = (def->dataMode & kMgModeHost) != 0;
    char name[256];
    if (!mgSetFileName(name, def->name, ctx->dataExtension, host))
        return int16_t(mgSetIsamError(mgSetError(kMgNameTooLong), uint16_t(dataFile)));
    if (uint16_t error = mgCreateDataFile(dataFile, name, def->recordLength, def->dataExtension, def->dataMode))
        return int16_t(mgSetIsamError(error, uint16_t(dataFile)));
    def->setFileNumber = int16_t(dataFile);
    mgSetEntry& dataEntry = ctx->sets[dataFile];
    dataEntry.state = 3;
    // The data file's own entry holds 65535 where index entries name their data file.
    dataEntry.dataFile = 65535;
    uint16_t error = 0;
    int errorFile = dataFile;
    dataEntry.text1 = CopyText(def->text1);
    dataEntry.text2 = CopyText(def->text2);
    // Both copies are tried before a failure is noted; the error skips the index loop and then
    // deletes the data file.
    if ((def->text1 && !dataEntry.text1) || (def->text2 && !dataEntry.text2))
        error = kMgDefinitionTextNoMemory;
    ctx->memberLists[dataFile][0] = -1;
    char indexNames[kMgMaxIndexes][256];
    int created = 0;
    int fileStart = dataFile + 1;
    for (int i = 0; !error && i < def->indexCount; ++i) {
        const mgIndexDef& index = def->indexes[i];
        int number = dataFile + 1 + i;
        errorFile = number;
        // An index starts a file when it is first or has a member name; the nameless ones after it
        // become members. With data file 5 and indexes A (named), B, C, D (named), file 6 gets
        // extra 2, B and C are members 1 and 2, and D starts file 9.
        bool starts = i == 0 || index.memberName;
        if (starts) {
            int extra = 0;
            while (i + 1 + extra < def->indexCount && !def->indexes[i + 1 + extra].memberName)
                ++extra;
            if (!mgIndexFileName(indexNames[i], def, index, ctx->indexExtension))
                error = mgSetError(kMgNameTooLong);
            else
                error = mgCreateIndexFile(number, indexNames[i], index.keyLength, index.keyType, index.duplicates,
                                          int16_t(extra), def->indexExtension, def->indexMode);
            // created moves only when a file is made, so the rollback reaches every file made;
            // members live inside those files.
            if (!error)
                created = i + 1;
            fileStart = number;
        } else {
            indexNames[i][0] = 0;
            error = mgCreateIndexMember(fileStart, index.keyLength, index.keyType, index.duplicates,
                                        int16_t(number - fileStart));
        }
        if (!error)
            error = mgRegisterIndexDef(i, def, -1, 0);
        if (!error && index.translation)
            error = mgPutIndexMemberDefinition(number, index.translation);
        if (!error && index.attribute) {
            // The attribute goes in as one byte followed by a zero.
            uint8_t bytes[2] = {*index.attribute, 0};
            error = mgSetFileHeaderBytes(number, bytes);
        }
        if (!error)
            ctx->sets[number].state = 3;
    }
    // Unless kMgModeNoAnchor is set, the definition is packed into the data file. Member names are
    // swapped for the names actually made, then restored right after packing whether it succeeded
    // or not; nameless indexes stay null.
    if (!error && !(def->dataMode & kMgModeNoAnchor)) {
        errorFile = dataFile;
        // The stored copy names the index files as they were made.
        char* savedNames[kMgMaxIndexes] = {};
        for (int i = 0; i < def->indexCount; ++i) {
            savedNames[i] = def->indexes[i].memberName;
            if (savedNames[i])
                def->indexes[i].memberName = indexNames[i];
        }
        uint32_t length = 0;
        uint8_t* packed = mgPackDefinition(def, &length);
        for (int i = 0; i < def->indexCount; ++i)
            def->indexes[i].memberName = savedNames[i];
        if (!packed) {
            // An error that packing left in uerr_cod is kept; otherwise the failure counts as
            // running out of memory.
            error = ctx->uerr_cod ? ctx->uerr_cod : kMgPackNoMemory;
        } else {
            mgDefinitionPart part{packed, length, 0, 0, 1};
            error = mgPutDefinitionPart(dataFile, &part, 0);
            mgFree(packed);
            if (!error) {
                mgFileControl* data = mgCheckFile(dataFile);
                // Bit 1 of the format code is set only after the definition part is stored, then
                // the header is written.
                mgSetH32(data, kHdrFormatCode, mgH32(data, kHdrFormatCode) | 1);
                error = mgWriteHeader(data);
            }
        }
    }
    if (error) {
        // Nothing of a failed set stays: files made so far are closed and deleted, last first.
        def->setFileNumber = 65535;
        for (int i = created - 1; i >= 0; --i) {
            int number = dataFile + 1 + i;
            mgFileControl* f = ctx->files[number];
            mgResetSetEntry(number);
            // Only entries still open ('y') whose header member number is 0, those that start a
            // file, are deleted; members go with their file.
            if (f && f->status == 'y' && mgH16(f, kHdrMemberNumber) == 0) {
                f->flags &= ~kMgPendingUpdate;
                f->header[kHdrUpdateFlag] = 0;
                mgDeleteFile(number);
            }
        }
        mgResetSetEntry(dataFile);
        mgFileControl* data = ctx->files[dataFile];
        if (data && data->status == 'y') {
            data->flags &= ~kMgPendingUpdate;
            data->header[kHdrUpdateFlag] = 0;
            mgDeleteFile(dataFile);
        }
        // The error names the file in progress: the index number inside the loop, or the data file
        // for texts and the stored definition.
        return int16_t(mgSetIsamError(error, uint16_t(errorFile)));
    }
    // On success uerr_cod is cleared, along with the isam_code reset at the start.
    ctx->uerr_cod = 0;
    return 0;
}
