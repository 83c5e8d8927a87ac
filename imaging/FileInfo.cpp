// L_FileInfo: what a file holds, from its headers, without decoding its pixels and without
// reading more of the file than they need; and the opening of an image file for loading.
#include "imaging/Codecs.h"

#include "imaging/ApiEdge.h"
#include "imaging/FileIo.h"
#include "imaging/HeaderReads.h"
#include "imaging/ImagingApi.h"

#include <new>

namespace imaging {
namespace {

// Headers lie at a file's start: its first bytes tell its format and hold a BMP's or a PCX's
// headers whole. A format whose headers may run on past them (a JPEG's segments, a PNG's
// chunks, a GIF's extensions) or lie anywhere (a TIFF's directory) reads on only where the
// details need, never the whole file, whatever the size of its metadata.
constexpr std::size_t kInfoHeadBytes = 64 << 10;

// The codec of a file from its first bytes and its size, checked.
[[nodiscard]] int FindCodec(const FileBytes& head, std::uint64_t fileBytes, const Codec*& codec)
{
    if (fileBytes == 0)
        return kErrorFileEmpty;
    codec = CodecForFile(head);
    if (codec == nullptr)
        return kErrorFileFormat;
    if (IsFilterIgnored(codec->filterName))
        return kErrorFilterIgnored;
    return codec->check != nullptr ? codec->check(head, fileBytes) : kSuccess;
}

[[nodiscard]] int ReadInfo(FileReader& reader, const Codec*& codec, ImageInfo& image)
{
    FileBytes head;
    int result = reader.ReadHead(kInfoHeadBytes, head);
    if (result == kSuccess)
        result = FindCodec(head, reader.Size(), codec);
    if (result != kSuccess)
        return result;
    if (codec->readInfoFromFile == nullptr)
        return codec->readInfo(codec->format, head, image, nullptr);
    HeaderReads headers(reader, head);
    return codec->readInfoFromFile(codec->format, headers, image);
}

} // namespace

int OpenImageFile(const char* path, FileBytes& file, const Codec*& codec, ProgressReporter& progress)
{
    FileReader reader;
    int result = reader.Open(path);
    if (result != kSuccess)
        return result;
    file.clear();
    // Room for the whole file at once, its pages brought in piece by piece as they are read.
    try {
        file.reserve(static_cast<std::size_t>(reader.Size()));
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
    result = reader.ReadOn(file, kReadPieceBytes);
    if (result == kSuccess)
        result = FindCodec(file, reader.Size(), codec);
    if (result != kSuccess)
        return result;
    if (!progress.Start())
        return kErrorCancelled;
    while (file.size() < reader.Size()) {
        const std::size_t before = file.size();
        result = reader.ReadOn(file, kReadPieceBytes);
        if (result != kSuccess)
            return result;
        // A file that shrank while it was read is read as it now is.
        if (file.size() == before)
            break;
        if (!progress.Report(0))
            return kErrorCancelled;
    }
    // Its structure, checked at the size the file had when opened, is checked again at the
    // size it now has: a decoder may rely on what the check vouched for.
    if (file.size() < reader.Size() && codec->check != nullptr)
        return codec->check(file, file.size());
    return kSuccess;
}

int ResolutionFromDpi(double dpi)
{
    if (!(dpi >= 1.0 && dpi <= 1000000.0))
        return kDefaultResolution;
    return static_cast<int>(dpi + 0.5);
}

void FillFileInfo(const Codec& codec, std::uint64_t fileBytes, const ImageInfo& image, FileInfo& info)
{
    info.format = codec.format;
    info.width = image.width;
    info.height = image.height;
    info.bitsPerPixel = image.bitsPerPixel;
    info.sizeDisk = static_cast<int>(fileBytes);
    info.xResolution = image.xResolution;
    info.yResolution = image.yResolution;
    info.pageCount = image.pageCount;
    info.transparency = image.transparency;
}

} // namespace imaging

int L_FileInfo(const char* fileName, imaging::FileInfo* info, unsigned flags, const imaging::LoadOptions*)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        if (fileName == nullptr || info == nullptr || flags != 0)
            return kErrorInvalidParameter;
        FileReader reader;
        int result = reader.Open(fileName);
        if (result != kSuccess)
            return result;
        const Codec* codec = nullptr;
        ImageInfo image;
        result = ReadInfo(reader, codec, image);
        if (result != kSuccess)
            return result;
        FillFileInfo(*codec, reader.Size(), image, *info);
        return kSuccess;
    });
}
