// The file types the program writes, and the type a file's name says.
#include "FileTypeTable.h"

#include "imaging/ImagingApi.h"
#include "lib/src/Win2/Wnd/ImageFormatTables.h"
#include "lib/src/iFileName.h"

// Rows are in the order Save As offers them. Only JPEG passes a nonzero quality factor, 2, and
// every row is both listed and offered by Save As.
const FileTypeRow FileTypeTable[kFileTypeCount] = {
    {2, imaging::kFormatJpeg, 2, kFileTypeListed | kFileTypeSaveAs},
    {39, imaging::kFormatTif, 0, kFileTypeListed | kFileTypeSaveAs},
    {20, imaging::kFormatGif, 0, kFileTypeListed | kFileTypeSaveAs},
    {41, imaging::kFormatBmp, 0, kFileTypeListed | kFileTypeSaveAs},
    {31, imaging::kFormatPcx, 0, kFileTypeListed | kFileTypeSaveAs},
};

const FileTypeRow* FileTypeOfName(const char* path)
{
    const iString extension = iFileName(path).GetExtension();
    if (extension.IsEmpty())
        return nullptr;
    // The first row in table order whose flags include Save As and whose format group lists the
    // extension wins. Every row carries kFileTypeSaveAs, so each row is tried.
    for (const FileTypeRow& type : FileTypeTable) {
        if ((type.flags & kFileTypeSaveAs) && FileFormatListsExtension(type.fileType, extension))
            return &type;
    }
    return nullptr;
}
