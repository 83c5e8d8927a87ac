// The codecs behind L_FileInfo, L_LoadBitmap and L_SaveBitmap, one row per format:
// how a file of the format is recognised, checked, measured, decoded and encoded.
#pragma once

#include "imaging/BitmapStorage.h"
#include "imaging/LoadAccount.h"
#include "imaging/StatusProgress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

using FileBytes = std::vector<std::uint8_t>;

// What a codec learns from a file's headers.
struct ImageInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int xResolution = kDefaultResolution;
    int yResolution = kDefaultResolution;
    int pageCount = 1;
    int transparency = kTransparencyNone;
};

// Where an encoder puts the file it makes as it codes it: the target file, or memory.
class ByteSink {
public:
    // Appends; kSuccess, or the error that ends the encoding (kErrorFileWrite).
    [[nodiscard]] virtual int Write(const std::uint8_t* data, std::size_t size) = 0;
    // Writes over bytes written before, at `offset` from the start: a TIFF's header learns
    // where its directory lies only at the end. A sink that cannot answers kErrorFileWrite.
    [[nodiscard]] virtual int Rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size);

protected:
    ~ByteSink() = default;
};

class FileReader;
class HeaderReads;

struct Codec {
    int format;
    const char* filterName;
    bool (*matches)(const FileBytes& file);
    // Structural checks made before any decoder sees the bytes (null: the decoder checks),
    // from the file's first bytes and its size.
    int (*check)(const FileBytes& head, std::uint64_t fileBytes);
    // From the file's first bytes, or all of them. A format whose information walks the whole
    // file (a GIF's frames) tells `heard` (which may be empty) how far it has come (0..100)
    // as it goes, and stops when it answers false, answering kErrorCancelled.
    int (*readInfo)(int format, const FileBytes& file, ImageInfo& info, const ProgressFn& heard);
    // bitsPerPixel: 0 keeps grey images grey, 24 makes every image colour. Fills `account`
    // with what it found (LoadAccount.h), whose verdict decides whether the bitmap is handed
    // over; answers kSuccess, kRowsEnded where the data gave no more rows, or the error that
    // ended it before the rows (headers unreadable, no memory, too large, cancelled).
    int (*decode)(int format, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress,
                  OwnedBitmap& bitmap, LoadAccount& account);
    // Null for a format the library does not write. Writes the file to `out` as it goes,
    // reporting after each row of the picture it codes.
    int (*encode)(int format, const BitmapHandle& bitmap, int qualityFactor, ProgressReporter& progress,
                  ByteSink& out);
    // For a format whose headers may run past the file's first bytes or lie anywhere in it
    // (null: readInfo, from its first bytes): reads only the parts of them the details need.
    int (*readInfoFromFile)(int format, HeaderReads& file, ImageInfo& info);
};

// The codec whose signature the file carries, or null.
const Codec* CodecForFile(const FileBytes& file);
// The codec of a format code, or null.
const Codec* CodecForFormat(int format);

// The most a load reads of its file between two reports. A photograph of a few megabytes
// is still read in one step, and a busy machine reads a piece in 0.1 to 0.3 s: a 576 MB BMP
// read whole went 4.3 to 7.8 s without a report, in pieces 0.32 s at most (one core, load
// average 13, bench/quiet_stretch_bench.cpp).
constexpr std::size_t kReadPieceBytes = 16u << 20;

// Reads a file for loading and finds its codec: the file's signature decides, not its
// extension. Its first piece finds the codec; then `progress` starts, and it reports after
// each further piece of kReadPieceBytes, so that a cancel is heard while a large file is
// read. Fails with kErrorFileEmpty for a file of no bytes, kErrorFileFormat for an unknown
// signature, kErrorFilterIgnored for an ignored filter and the codec's structural check's
// result for a damaged file, each before the progress starts; kErrorCancelled when the
// callback cancels.
[[nodiscard]] int OpenImageFile(const char* path, FileBytes& file, const Codec*& codec, ProgressReporter& progress);

// Whole pixels per inch from a file's dots per inch; kDefaultResolution when the file
// has none or an absurd one.
[[nodiscard]] int ResolutionFromDpi(double dpi);

// The file-information record of a file of `fileBytes` the codec has measured.
void FillFileInfo(const Codec& codec, std::uint64_t fileBytes, const ImageInfo& image, FileInfo& info);

// Whether the codec's filter is on the L_IgnoreFilters list.
[[nodiscard]] bool IsFilterIgnored(const char* filterName);

} // namespace imaging
