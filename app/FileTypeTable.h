// The five file types the program writes, in the order it offers them: the format group
// of the image-format tables, the imaging library's format code and JPEG quality factor
// for saving, and what the type is offered for; and the type a file's name says, which a
// Save over the opened file writes where the name says one.
#pragma once

struct FileTypeRow {
    int fileType;      // format group (ImageFormatTables.h)
    int imagingFormat; // code passed to the library's save
    int quality;       // quality factor passed to the library's save
    unsigned flags;    // kFileTypeListed | kFileTypeSaveAs
};

// Shown in the options sheet's list of file types.
constexpr unsigned kFileTypeListed = 1;
// Offered by Save As.
constexpr unsigned kFileTypeSaveAs = 2;

constexpr int kFileTypeCount = 5;
// JPEG, TIFF, CompuServe GIF, Windows Bitmap, PaintBrush.
extern const FileTypeRow FileTypeTable[kFileTypeCount];

// The type whose extensions (its format group's pattern: .jpg, .jpeg and .jtf for JPEG,
// .tif and .tiff for TIFF, ...) hold the extension of the path's name, in any case; null
// for a name without an extension or with one of no type the program writes. Programs
// that go by a name's extension must read the file: no save writes another format under it.
const FileTypeRow* FileTypeOfName(const char* path);
