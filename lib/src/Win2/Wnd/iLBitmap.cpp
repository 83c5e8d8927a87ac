// One owned bitmap of the imaging library. Invariant: the library's storage is owned, alone
// or with the other holders of m_shared, exactly while the status is 1, and only Free (or
// the last holder of shared pixels) releases it.
#include "lib/src/Win2/Wnd/iLBitmap.h"

#include "lib/src/Win2/Wnd/iLFileInfo.h"

#include "imaging/BitmapApart.h"
#include "imaging/SaveBeside.h"

#include <utility>

// An empty bitmap has a zeroed record, is not loaded and has no warning, so calling Free on a
// bitmap that was never used releases nothing.
iLBitmap::iLBitmap() : m_handle{}, m_status(kNotLoaded), m_loadWarning(imaging::kLoadWarningNone) {}

iLBitmap::~iLBitmap() { Free(); }

int iLBitmap::Load(const char* fileName, int bitsPerPixel, int colorOrder, const imaging::LoadOptions* options,
                   iLFileInfo* fileInfo)
{
    // Loaded aside: a bitmap still held (callers free first) is released rather than
    // left behind unowned, whether this load succeeds or not.
    imaging::BitmapHandle loaded{};
    const int result = L_LoadBitmap(fileName, &loaded, bitsPerPixel, colorOrder, options,
                                    fileInfo != nullptr ? &fileInfo->m_info : nullptr);
    // The record then tells of this file as this load found it, as a read would.
    if (fileInfo != nullptr) {
        fileInfo->m_path = fileName;
        fileInfo->m_result = result;
        fileInfo->m_isValid = result == imaging::kSuccess;
    }
    // Free runs after the library call, so the old bitmap is released whatever the result.
    // m_status then takes that result: a failed load leaves IsLoaded false, with the failure's
    // code in GetStatus.
    Free();
    m_status = result;
    if (result != imaging::kSuccess)
        return m_status;
    m_handle = loaded;
    // The warning is read only on success. A failed load keeps the kLoadWarningNone that Free set.
    m_loadWarning = L_LoadWarning();
    if (m_handle.viewPerspective == imaging::kViewBottomUp)
        L_ChangeBitmapViewPerspective(nullptr, &m_handle, imaging::kViewTopDown);
    return m_status;
}

int iLBitmap::Save(const char* fileName, int format, int bitsPerPixel, int qualityFactor,
                   const imaging::SaveOptions* options)
{
    // An empty bitmap is refused before the library sees its zeroed record, and the answer is
    // kNotLoaded rather than a library code.
    if (!IsLoaded())
        return kNotLoaded;
    return L_SaveBitmap(fileName, &m_handle, format, bitsPerPixel, qualityFactor, options);
}

int iLBitmap::SaveBeside(const char* fileName, int format, int bitsPerPixel, int qualityFactor,
                         imaging::ReplacingFile& file)
{
    if (!IsLoaded())
        return kNotLoaded;
    return imaging::SaveBitmapBeside(fileName, &m_handle, format, bitsPerPixel, qualityFactor, file);
}

iLBitmap::SharedPixels::~SharedPixels()
{
    // Shared pixels are freed once, through the handle copied when sharing began, by whichever
    // holder drops the last reference.
    L_FreeBitmap(&handle);
}

void iLBitmap::Free()
{
    // A holder of shared pixels only drops its reference and zeroes its record. Otherwise only a
    // loaded bitmap is freed, because after a failed load the status also counts as not loaded.
    if (m_shared) {
        m_shared.reset();
        m_handle = imaging::BitmapHandle{};
    } else if (IsLoaded()) {
        L_FreeBitmap(&m_handle);
    }
    m_status = kNotLoaded;
    m_loadWarning = imaging::kLoadWarningNone;
}

void iLBitmap::Share(iLBitmap& source)
{
    // Without this check, Free would drop the very pixels that are about to be shared.
    if (&source == this)
        return;
    Free();
    if (!source.IsLoaded())
        return;
    // The first share hands the source's own pixels to a SharedPixels, and both holders keep
    // m_shared set, so neither frees them directly. Example: A is loaded and B.Share(A) runs,
    // giving a count of 2; A.Free brings it to 1; B.Free brings it to 0 and the pixels are freed.
    if (!source.m_shared)
        source.m_shared = std::make_shared<SharedPixels>(source.m_handle);
    m_shared = source.m_shared;
    // The record is copied by value: the pixels are common to both holders, but fields such as
    // resolution stay each holder's own.
    m_handle = source.m_handle;
    m_status = source.m_status;
    m_loadWarning = source.m_loadWarning;
}

bool iLBitmap::IsViewTransposed() const
{
    switch (m_handle.viewPerspective) {
    case 4: case 5: case 7: case 8: return true;
    default: return false;
    }
}

unsigned iLBitmap::GetWidth() const
{
    if (!IsLoaded())
        return 0;
    // Example: a record stored as 600 wide and 400 high, in view 5, answers 400 here.
    return static_cast<unsigned>(IsViewTransposed() ? m_handle.height : m_handle.width);
}

unsigned iLBitmap::GetHeight() const
{
    if (!IsLoaded())
        return 0;
    return static_cast<unsigned>(IsViewTransposed() ? m_handle.width : m_handle.height);
}

int iLBitmap::GetResolution() const
{
    // The sum is taken in 64 bits so two large resolutions cannot overflow before halving.
    // Example: 300 and 301 give 300.
    return static_cast<int>((static_cast<long long>(m_handle.xResolution) + m_handle.yResolution) / 2);
}

void iLBitmap::SetResolution(int resolution)
{
    // Only this holder's record changes, so a holder sharing the same pixels keeps its own
    // resolution.
    m_handle.xResolution = resolution;
    m_handle.yResolution = resolution;
}

int iLBitmap::Paint(HDC dc, const RECT* source, const RECT* sourceClip, const RECT* destination,
                    const RECT* destinationClip, DWORD rasterOperation)
{
    return L_PaintDC(dc, &m_handle, source, sourceClip, destination, destinationClip, rasterOperation);
}

HPALETTE iLBitmap::CreatePaintPalette(HDC dc) { return L_CreatePaintPalette(dc, &m_handle); }

int iLBitmap::Resize(int width, int height, int flags)
{
    if (!IsLoaded())
        return kNotLoaded;
    // Pixels this holder owns are resized in place. Shared pixels are resized into a new record
    // instead, so the other holders keep theirs; this holder leaves the share only on success.
    if (!m_shared)
        return L_SizeBitmap(&m_handle, width, height, flags);
    imaging::BitmapHandle resized{};
    const int result = imaging::SizeBitmapApart(&m_handle, &resized, width, height, flags);
    if (result == imaging::kSuccess)
        TakeApart(resized);
    return result;
}

int iLBitmap::Sharpen(int amount)
{
    if (!IsLoaded())
        return kNotLoaded;
    // Sharpening by 0 changes nothing, shared or not.
    if (!m_shared || amount == 0)
        return L_SharpenBitmap(&m_handle, amount);
    // As in Resize: a failure leaves this holder still sharing the untouched pixels.
    imaging::BitmapHandle sharpened{};
    const int result = imaging::SharpenBitmapApart(&m_handle, &sharpened, amount);
    if (result == imaging::kSuccess)
        TakeApart(sharpened);
    return result;
}

void iLBitmap::TakeApart(const imaging::BitmapHandle& made)
{
    // The reference is dropped before the record is overwritten; if this holder was the last, that
    // frees the old pixels. The new pixels then belong to this holder alone.
    m_shared.reset();
    m_handle = made;
}

int iLBitmap::Copy(const iLBitmap& source)
{
    // Copying a loaded bitmap onto itself would free the very pixels it copies.
    if (&source == this && IsLoaded())
        return imaging::kSuccess;
    // On failure, m_status stays kNotLoaded from Free. On success, the copy takes the source's
    // status and warning, and m_shared stays unset.
    Free();
    const int result = L_CopyBitmap(&m_handle, &source.m_handle);
    if (result == imaging::kSuccess) {
        m_status = source.m_status;
        m_loadWarning = source.m_loadWarning;
    }
    return result;
}

void iLBitmap::Swap(iLBitmap& other)
{
    // All four fields move together, so m_shared always matches the record it came with. No pixels
    // move and no reference count changes.
    std::swap(m_handle, other.m_handle);
    std::swap(m_shared, other.m_shared);
    std::swap(m_status, other.m_status);
    std::swap(m_loadWarning, other.m_loadWarning);
}

int iLBitmap::CopyReduced(const iLBitmap& source, int width, int height)
{
    // Made aside first: the source may be this very bitmap.
    imaging::BitmapHandle reduced{};
    // A source that is not loaded gives kNotLoaded without calling the library. The warning is
    // read before Free, because the source may be this bitmap.
    const int result = source.IsLoaded() ? L_ReduceBitmap(&reduced, &source.m_handle, width, height) : kNotLoaded;
    const int loadWarning = source.m_loadWarning;
    // Free comes after the reduction, so with source == this the pixels being read still exist
    // when they are read.
    Free();
    if (result == imaging::kSuccess) {
        m_handle = reduced;
        m_status = imaging::kSuccess;
        m_loadWarning = loadWarning;
    }
    return result;
}
