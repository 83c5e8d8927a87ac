// L_LoadBitmap and L_SaveBitmap: the codec of the file or format does the work; a bitmap
// is handed to the caller only when it is complete, and a file is replaced only when
// its new contents are complete.
#include "imaging/Codecs.h"

#include "imaging/ApiEdge.h"
#include "imaging/FileIo.h"
#include "imaging/ImagingApi.h"
#include "imaging/SaveBeside.h"

#include <cassert>

namespace imaging {
namespace {

// The library is used from one thread, as its status callback is.
int g_loadWarning = kLoadWarningNone;

} // namespace

} // namespace imaging

int L_LoadWarning()
{
    return imaging::AtTheEdge([] { return imaging::g_loadWarning; });
}

int L_LoadBitmap(const char* fileName, imaging::BitmapHandle* bitmap, int bitsPerPixel, int colorOrder,
                 const imaging::LoadOptions*, imaging::FileInfo* fileInfo)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        g_loadWarning = kLoadWarningNone;
        if (fileName == nullptr || bitmap == nullptr || (bitsPerPixel != 0 && bitsPerPixel != 24)
            || colorOrder != kColorOrderBgr)
            return kErrorInvalidParameter;
        FileBytes file;
        const Codec* codec = nullptr;
        ProgressReporter progress;
        int result = OpenImageFile(fileName, file, codec, progress);
        if (result != kSuccess)
            return result;
        ImageInfo image;
        if (fileInfo != nullptr) {
            // A walk of the whole file (a GIF's frames counted) hears the callback as it goes,
            // the progress held where it is.
            result = codec->readInfo(codec->format, file, image, [&progress](int) { return progress.Report(0); });
            if (result != kSuccess)
                return result;
        }

        OwnedBitmap loaded;
        LoadAccount account;
        result = codec->decode(codec->format, file, bitsPerPixel, progress, loaded, account);
        if (result != kSuccess && result != kRowsEnded)
            return result;
        assert(result == kSuccess || account.rowsFromData < account.rowsShown);
        // The reader only tells what it found; whether the picture is shown, and with a
        // warning, is decided here for every format.
        const LoadVerdict verdict = JudgeLoad(account);
        if (verdict == LoadVerdict::kRefused)
            return kErrorFileCorrupt;
        *bitmap = loaded.Release();
        if (fileInfo != nullptr) {
            FillFileInfo(*codec, file.size(), image, *fileInfo);
            // Of the picture loaded, as its pixels have it, not as the headers declare it.
            fileInfo->transparency = account.transparency;
        }
        g_loadWarning = verdict == LoadVerdict::kWarned ? kLoadWarningUnreadData : kLoadWarningNone;
        progress.Finish();
        return kSuccess;
    });
}

namespace imaging {
namespace {

// The new file written whole and on the disk beside the target, not yet in its place.
int WriteBeside(const char* fileName, const BitmapHandle* bitmap, int format, int bitsPerPixel, int qualityFactor,
                ProgressReporter& progress, ReplacingFile& file)
{
    if (fileName == nullptr || bitsPerPixel != 0 || qualityFactor < 0 || qualityFactor > 255)
        return kErrorInvalidParameter;
    int result = CheckBitmap(bitmap);
    if (result != kSuccess)
        return result;
    const Codec* codec = CodecForFormat(format);
    if (codec == nullptr || codec->encode == nullptr)
        return kErrorFormatNotWritable;
    if (!progress.Start())
        return kErrorCancelled;
    result = file.Open(fileName);
    if (result != kSuccess)
        return result;
    result = codec->encode(format, *bitmap, qualityFactor, progress, file);
    if (result != kSuccess)
        return result;
    if (!progress.Report(95))
        return kErrorCancelled;
    return file.Finish();
}

} // namespace

int SaveBitmapBeside(const char* fileName, const BitmapHandle* bitmap, int format, int bitsPerPixel,
                     int qualityFactor, ReplacingFile& file)
{
    return AtTheEdge([&] {
        ProgressReporter progress;
        return WriteBeside(fileName, bitmap, format, bitsPerPixel, qualityFactor, progress, file);
    });
}

} // namespace imaging

int L_SaveBitmap(const char* fileName, const imaging::BitmapHandle* bitmap, int format, int bitsPerPixel,
                 int qualityFactor, const imaging::SaveOptions*)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        ProgressReporter progress;
        ReplacingFile file;
        const int result = WriteBeside(fileName, bitmap, format, bitsPerPixel, qualityFactor, progress, file);
        return result == kSuccess ? file.Commit() : result;
    });
}
