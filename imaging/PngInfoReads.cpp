// A PNG's details read from its headers alone: its chunks are walked by their lengths up to
// the first image data, and only those the details are drawn from are read: the critical
// chunks, tRNS and pHYs as they are; EXIF (eXIf, or a raw profile of it) for the orientation;
// XMP (its iTXt, or a raw profile of it) only where EXIF gives no orientation. ICC profiles,
// other text and private chunks are passed over unread, whatever their size.
#include "imaging/PngCodec.h"

#include "imaging/HeaderReads.h"
#include "imaging/ImagingApi.h"

#include <cstring>
#include <string>

namespace imaging {
namespace {

constexpr std::uint64_t kSignatureBytesBeforeChunks = 8;
// Length and type before a chunk's data, its CRC after.
constexpr std::size_t kChunkLengthAndTypeBytes = 8;
constexpr std::size_t kChunkCrcBytesAfter = 4;
// A text chunk's keyword is at most 79 bytes and its terminator.
constexpr std::size_t kKeywordBytes = 80;

enum class ChunkUse { kStructure, kExif, kXmp, kUnread };

bool IsType(const FileBytes& head, const char* type) { return std::memcmp(head.data() + 4, type, 4) == 0; }

ChunkUse UseOfText(const FileBytes& start)
{
    const char* text = reinterpret_cast<const char*>(start.data());
    const std::string keyword(text, strnlen(text, start.size()));
    if (keyword == "Raw profile type exif" || keyword == "Raw profile type APP1")
        return ChunkUse::kExif;
    if (keyword == "XML:com.adobe.xmp" || keyword == "Raw profile type xmp")
        return ChunkUse::kXmp;
    return ChunkUse::kUnread;
}

} // namespace

int PngHeaderChunks(HeaderReads& file, bool withXmp, FileBytes& headers)
{
    headers.clear();
    int result = file.Append(0, kSignatureBytesBeforeChunks, headers);
    std::uint64_t at = kSignatureBytesBeforeChunks;
    FileBytes head;
    while (result == kSuccess) {
        head.clear();
        result = file.Append(at, kChunkLengthAndTypeBytes, head);
        if (result != kSuccess || head.size() < kChunkLengthAndTypeBytes)
            break;
        const std::uint64_t length = std::uint64_t{head[0]} << 24 | head[1] << 16 | head[2] << 8 | head[3];
        // The first image data's length and type end libpng's reading of the headers.
        if (IsType(head, "IDAT")) {
            headers.insert(headers.end(), head.begin(), head.end());
            break;
        }
        ChunkUse use = ChunkUse::kUnread;
        const bool isCritical = (head[4] & 0x20) == 0;
        // A chunk before the header, or a length past PNG's bound, is libpng's to refuse.
        if (isCritical || at == kSignatureBytesBeforeChunks || length > 0x7FFFFFFF || IsType(head, "tRNS")
            || IsType(head, "pHYs")) {
            use = ChunkUse::kStructure;
        } else if (IsType(head, "eXIf")) {
            use = ChunkUse::kExif;
        } else if (IsType(head, "tEXt") || IsType(head, "zTXt") || IsType(head, "iTXt")) {
            FileBytes start;
            const std::uint64_t keywordBytes = std::min<std::uint64_t>(length, kKeywordBytes);
            result = file.Append(at + kChunkLengthAndTypeBytes, static_cast<std::size_t>(keywordBytes), start);
            use = UseOfText(start);
        }
        const std::uint64_t chunkBytes = kChunkLengthAndTypeBytes + length + kChunkCrcBytesAfter;
        const bool isKept = use == ChunkUse::kStructure || use == ChunkUse::kExif || (use == ChunkUse::kXmp && withXmp);
        // Cut short where the file ends: libpng judges it.
        if (result == kSuccess && isKept)
            result = file.Append(at, static_cast<std::size_t>(std::min(chunkBytes, file.Size() - at)), headers);
        at += chunkBytes;
    }
    return result;
}

} // namespace imaging
