// Owns one bitmap of the imaging library: the only way the program touches bitmap data.
// Loads, saves, frees, measures as the user sees it, resizes, sharpens, copies and paints.
#pragma once

#include "imaging/ImagingApi.h"

#include <climits>
#include <memory>

class iLFileInfo;

namespace imaging {
class ReplacingFile;
}

// Status 1 while a bitmap is loaded and owned, alone or shared with other iLBitmaps;
// kNotLoaded when empty; after a failed load, that load's result, which also counts as not
// loaded.
class iLBitmap {
public:
    // 0x80000000: the status of an empty bitmap, and what Save, Resize and Sharpen answer then.
    static constexpr int kNotLoaded = INT_MIN;

    iLBitmap();
    virtual ~iLBitmap();
    iLBitmap(const iLBitmap&) = delete;
    iLBitmap& operator=(const iLBitmap&) = delete;

    // Loads the file; a bitmap loaded bottom-up is turned top-down at once. Answers the
    // library's result, which becomes the status. A file information given takes the
    // path, the result and what the library read of the file during this load.
    int Load(const char* fileName, int bitsPerPixel, int colorOrder, const imaging::LoadOptions* options,
             iLFileInfo* fileInfo);
    int Save(const char* fileName, int format, int bitsPerPixel, int qualityFactor,
             const imaging::SaveOptions* options);
    // Save up to the replacement of the file: the new file whole in `file` beside it, which
    // the caller commits (imaging/SaveBeside.h).
    int SaveBeside(const char* fileName, int format, int bitsPerPixel, int qualityFactor, imaging::ReplacingFile& file);
    void Free();
    bool IsLoaded() const { return m_status == imaging::kSuccess; }
    // 1 while loaded, kNotLoaded when empty, or the failed load's result: why it failed.
    int GetStatus() const { return m_status; }
    // What the load of the bitmap held warned of (L_LoadWarning): kLoadWarningNone, or
    // kLoadWarningUnreadData for a picture from a file that holds data that could not be
    // read; a copy keeps its source's. kLoadWarningNone when empty.
    int GetLoadWarning() const { return m_loadWarning; }
    // The bitmap now stands for the file it was written to, which holds nothing a load could
    // not read: the warning of its load no longer applies.
    void ClearLoadWarning() { m_loadWarning = imaging::kLoadWarningNone; }

    // Size as seen: views 4, 5, 7 and 8 exchange the stored width and height. 0 when empty.
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    // 8 for grey levels, 24 for colour; 0 when empty.
    int GetBitsPerPixel() const { return m_handle.bitsPerPixel; }
    // The mean of the X and Y resolution, truncated.
    int GetResolution() const;
    void SetResolution(int resolution);

    int Paint(HDC dc, const RECT* source, const RECT* sourceClip, const RECT* destination,
              const RECT* destinationClip, DWORD rasterOperation);
    // A palette for painting into `dc`, or null; the caller deletes it.
    HPALETTE CreatePaintPalette(HDC dc);
    int Resize(int width, int height, int flags);
    int Sharpen(int amount);
    // Frees this bitmap, then copies the source's; on failure this one stays empty.
    int Copy(const iLBitmap& source);
    // This bitmap becomes the source averaged down to width x height (L_ReduceBitmap), with
    // the source's load warning; on failure this one stays empty.
    int CopyReduced(const iLBitmap& source, int width, int height);
    // Exchanges the two bitmaps, status and load warning with them: nothing is copied.
    void Swap(iLBitmap& other);
    // Frees this bitmap, then holds the source's pixels with it, status and load warning
    // too: nothing is copied, and the pixels go when the last holder lets them go. A resize
    // or sharpen of either holder makes that one new pixels and leaves the other's as they
    // were; each holder's resolution is its own.
    void Share(iLBitmap& source);
    bool IsShared() const { return m_shared != nullptr; }

protected:
    bool IsViewTransposed() const;
    // Lets go of the shared pixels for a bitmap made apart from them.
    void TakeApart(const imaging::BitmapHandle& made);

    // The record's pixels and what they carry, freed when the last holder lets them go.
    struct SharedPixels {
        explicit SharedPixels(const imaging::BitmapHandle& handle) : handle(handle) {}
        ~SharedPixels();
        SharedPixels(const SharedPixels&) = delete;
        SharedPixels& operator=(const SharedPixels&) = delete;
        imaging::BitmapHandle handle;
    };

    // This holder's record; its pixels are its own unless m_shared holds them.
    imaging::BitmapHandle m_handle;
    std::shared_ptr<SharedPixels> m_shared;
    int m_status;
    int m_loadWarning;
};
