// The bitmap view control: layout, flicker-free painting, panning by dragging, and
// resizing with a preview at the new scale.
#include "lib/src/Win2/Wnd/iLBitmapCtrl.h"

#include "lib/src/Win2/Wnd/iDC.h"
#include "lib/src/Win2/Wnd/iPaintDC.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(iLBitmapCtrl, iCtrl)

BEGIN_MESSAGE_MAP(iLBitmapCtrl, iCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// Image sizes reach 65535 pixels and windows tens of thousands: products are taken in
// 64 bits and only the result is brought back into a rectangle's range.
LONG ToCoordinate(long long value)
{
    // LONG is 32 bits on Windows. Example: 70000 * 40000 = 2800000000 exceeds 2147483647 and
    // becomes LONG_MAX.
    if (value > LONG_MAX)
        return LONG_MAX;
    if (value < LONG_MIN)
        return LONG_MIN;
    return static_cast<LONG>(value);
}

} // namespace

iLBitmapCtrl::iLBitmapCtrl()
{
    // Every constructor ends in LoadCursors, which also sets the mode to full size and clears
    // pannable.
    LoadCursors();
}

iLBitmapCtrl::iLBitmapCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id)
    : iCtrl(parent, rect, style, text, id)
{
    LoadCursors();
}

iLBitmapCtrl::iLBitmapCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle,
                           LPVOID param)
    : iCtrl(parent, rect, style | WS_CHILD, text, id, exStyle, param)
{
    LoadCursors();
}

iLBitmapCtrl::~iLBitmapCtrl()
{
    m_bitmap.Free();
}

void iLBitmapCtrl::LoadCursors()
{
    m_displayMode = kFullSize;
    // The arrow cursor is the system's own, loaded with a null module.
    m_arrowCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // Shared resource cursors: the system releases them with the module.
    m_openHandCursor = ::LoadCursorA(AfxGetResourceHandle(), kHandOpenCursorName);
    m_grabCursor = ::LoadCursorA(AfxGetResourceHandle(), kHandGrabCursorName);
    m_isPannable = false;
}

int iLBitmapCtrl::Load(const char* fileName, bool invalidate, iLFileInfo* fileInfo)
{
    // A failure returns 0 before the reduced mark, the layout or the window are touched.
    if (m_bitmap.Load(fileName, 0, imaging::kColorOrderBgr, nullptr, fileInfo) != imaging::kSuccess)
        return 0;
    // A loaded file is the picture itself, never a reduced copy.
    m_reducedFor = kNotReduced;
    RecalcLayout();
    if (invalidate && m_hWnd)
        Invalidate(TRUE);
    return 1;
}

void iLBitmapCtrl::Free(bool invalidate)
{
    m_bitmap.Free();
    m_reducedFor = kNotReduced;
    RecalcLayout();
    if (invalidate && m_hWnd)
        Invalidate(TRUE);
}

int iLBitmapCtrl::ShowCopy(const iLBitmap& picture, bool invalidate)
{
    const int result = m_bitmap.Copy(picture);
    m_reducedFor = kNotReduced;
    RecalcLayout();
    if (invalidate && m_hWnd)
        Invalidate(TRUE);
    return result;
}

int iLBitmapCtrl::ShowReduced(const iLBitmap& picture, bool invalidate)
{
    // Example: fitted, a 4000x3000 picture in a 400x300 client gives a 4000x3000 view, which is
    // larger than the client on both sides, so the painted size is 400x300 and a 400x300 copy is
    // held.
    const CSize size = ReducedSize(picture.GetWidth(), picture.GetHeight());
    const bool isReduced = size.cx > 0;
    const int result = isReduced ? m_bitmap.CopyReduced(picture, size.cx, size.cy) : m_bitmap.Copy(picture);
    // The picture's own size is recorded, not the copy's, so GetPictureSize still answers
    // 4000x3000. A failed reduction is not marked as reduced.
    ShowPicture(CSize(static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight())),
                isReduced && result == imaging::kSuccess, invalidate);
    return result;
}

CSize iLBitmapCtrl::ReducedSize(unsigned width, unsigned height) const
{
    const CSize painted = PaintedSize(width, height);
    // Only a size smaller on at least one side counts as a reduction; otherwise an empty size
    // tells callers to hold the picture whole.
    if (static_cast<unsigned>(painted.cx) < width || static_cast<unsigned>(painted.cy) < height)
        return painted;
    return CSize(0, 0);
}

CSize iLBitmapCtrl::CopySizeWorthHolding(unsigned width, unsigned height) const
{
    if (m_displayMode != kFit)
        return CSize(0, 0);
    return ReducedSize(width, height);
}

bool iLBitmapCtrl::ShowReducedCopy(iLBitmap& reduced, CSize pictureSize, bool invalidate)
{
    if (pictureSize.cx <= 0 || pictureSize.cy <= 0 || !reduced.IsLoaded())
        return false;
    const CSize size = ReducedSize(static_cast<unsigned>(pictureSize.cx), static_cast<unsigned>(pictureSize.cy));
    // A copy made before a client resize or a mode change no longer matches ReducedSize and is
    // refused.
    if (size.cx == 0 || size != CSize(static_cast<int>(reduced.GetWidth()), static_cast<int>(reduced.GetHeight())))
        return false;
    m_bitmap.Swap(reduced);
    ShowPicture(pictureSize, true, invalidate);
    return true;
}

void iLBitmapCtrl::ShowShared(iLBitmap& picture, iLBitmap& shownBefore, bool invalidate)
{
    // shownBefore is emptied first so that the swap leaves m_bitmap empty. Share's own Free then
    // releases nothing, and the old pixels go to the caller.
    shownBefore.Free();
    m_bitmap.Swap(shownBefore);
    m_bitmap.Share(picture);
    ShowPicture(CSize(static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight())), false, invalidate);
}

void iLBitmapCtrl::ShowPicture(CSize pictureSize, bool isReduced, bool invalidate)
{
    // The mode the copy was made for is kept, so LayoutMode and IsReduced hold until the next
    // show.
    m_reducedFor = isReduced ? m_displayMode : kNotReduced;
    m_pictureSize = pictureSize;
    RecalcLayout();
    if (invalidate && m_hWnd)
        Invalidate(TRUE);
}

CSize iLBitmapCtrl::GetPictureSize() const
{
    if (IsReduced())
        return m_pictureSize;
    return CSize(static_cast<int>(m_bitmap.GetWidth()), static_cast<int>(m_bitmap.GetHeight()));
}

int iLBitmapCtrl::LayoutMode() const
{
    switch (m_reducedFor) {
    case kHalf:
    case kQuarter:
    case kEighth:
        // A copy reduced for a fraction already holds the picture at that fraction, so it is laid
        // out pixel for pixel. Example: a 4000-wide picture at kQuarter is held 1000 wide and
        // shown at full size.
        return kFullSize;
    default:
        return m_displayMode;
    }
}

CSize iLBitmapCtrl::ViewSizeFor(int mode, const CRect& client, long long imageWidth, long long imageHeight)
{
    const long long clientWidth = client.Width();
    const long long clientHeight = client.Height();
    // An empty client area shows nothing.
    if (clientWidth <= 0 || clientHeight <= 0)
        return CSize(0, 0);
    switch (mode) {
    case kFit:
        // The client's aspect ratio, just containing the whole image.
        if (static_cast<double>(imageWidth) / clientWidth <= static_cast<double>(imageHeight) / clientHeight)
            return CSize(ToCoordinate(imageHeight * clientWidth / clientHeight), ToCoordinate(imageHeight));
        return CSize(ToCoordinate(imageWidth), ToCoordinate(imageWidth * clientHeight / clientWidth));
    case kHalf:
    case kQuarter:
    case kEighth:
        // Each window pixel covers `mode` image pixels. Example: a 400x300 client at kQuarter
        // views 1600x1200 image pixels.
        return CSize(ToCoordinate(clientWidth * mode), ToCoordinate(clientHeight * mode));
    default:
        return CSize(ToCoordinate(clientWidth), ToCoordinate(clientHeight));
    }
}

CSize iLBitmapCtrl::PaintedSize(unsigned width, unsigned height) const
{
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    const CSize view = ViewSizeFor(m_displayMode, client, width, height);
    // The painting maps the view onto the client area and averages the picture down only
    // where both sides shrink (L_PaintDC).
    if (view.cx <= client.Width() || view.cy <= client.Height())
        return CSize(static_cast<int>(width), static_cast<int>(height));
    // Fitted, the whole picture lies inside the view and lands where the view maps it.
    if (m_displayMode == kFit)
        return CSize(static_cast<int>(std::max<long long>(static_cast<long long>(width) * client.Width() / view.cx, 1)),
                     static_cast<int>(std::max<long long>(static_cast<long long>(height) * client.Height() / view.cy, 1)));
    // A fraction is panned over the whole picture at that fraction.
    return CSize(static_cast<int>(std::max<unsigned>(width / m_displayMode, 1)),
                 static_cast<int>(std::max<unsigned>(height / m_displayMode, 1)));
}

int iLBitmapCtrl::Resize(int width, int height, int flags)
{
    // The check also keeps the divisions below from dividing by zero.
    if (width < 1 || height < 1)
        return imaging::kErrorInvalidParameter;
    // The old pixels at the new scale while the library works.
    const long long oldWidth = m_bitmap.GetWidth();
    const long long oldHeight = m_bitmap.GetHeight();
    // The view is widened in old pixels by old/new. Example: a 400-wide view on a 4000-wide image
    // resized to 2000 becomes 800 wide, so the old pixels appear at half scale.
    m_view.right = ToCoordinate(m_view.left + oldWidth * m_view.Width() / width);
    m_view.bottom = ToCoordinate(m_view.top + oldHeight * m_view.Height() / height);
    RepaintNow();
    const int result = m_bitmap.Resize(width, height, flags);
    // The layout is recomputed even on failure, which replaces the scaled view.
    RecalcLayout();
    if (m_hWnd)
        Invalidate(TRUE);
    return result;
}

int iLBitmapCtrl::Sharpen(int amount)
{
    // Only a success repaints; the size does not change, so no new layout is needed.
    const int result = m_bitmap.Sharpen(amount);
    if (result == imaging::kSuccess && m_hWnd)
        Invalidate(TRUE);
    return result;
}

void iLBitmapCtrl::RecalcLayout()
{
    // The rectangle is emptied first, so without a window the layout is empty and Paint draws
    // nothing.
    m_client.SetRectEmpty();
    if (m_hWnd)
        GetClientRect(&m_client);
    const long long imageWidth = m_bitmap.GetWidth();
    const long long imageHeight = m_bitmap.GetHeight();
    // An empty client area shows nothing: no view, nothing to pan.
    const CSize view = ViewSizeFor(LayoutMode(), m_client, imageWidth, imageHeight);
    // Example: 4000x3000 at full size in a 400x300 client gives a 400x300 view, which can be
    // panned. A fitted view always contains the image, so it never can.
    m_isPannable = view.cx > 0 && view.cy > 0 && (view.cx < imageWidth || view.cy < imageHeight);
    // Every layout puts the view back at the top-left corner, dropping any pan.
    m_view.SetRect(0, 0, view.cx, view.cy);
}

int iLBitmapCtrl::PanFactor(int displayMode)
{
    switch (displayMode) {
    case kHalf:
    case kQuarter:
    case kEighth:
        return displayMode;
    default:
        return 1;
    }
}

void iLBitmapCtrl::PanTo(CPoint point)
{
    if (!m_isPannable)
        return;
    const long long imageWidth = m_bitmap.GetWidth();
    const long long imageHeight = m_bitmap.GetHeight();
    const int factor = PanFactor(LayoutMode());
    // The image follows the cursor. Example: at kQuarter, a drag of 10 window pixels to the right
    // lowers left by 40 image pixels.
    long long dx = static_cast<long long>(m_dragOrigin.x - point.x) * factor;
    long long dy = static_cast<long long>(m_dragOrigin.y - point.y) * factor;
    const long long viewWidth = m_view.Width();
    const long long viewHeight = m_view.Height();
    // An axis on which the whole image is already in view does not move.
    if (imageWidth <= viewWidth)
        dx = 0;
    if (imageHeight <= viewHeight)
        dy = 0;
    long long left = m_view.left + dx;
    long long top = m_view.top + dy;
    // The view is kept within 0 to image minus view on each axis; the upper bound applies only
    // where the view fits inside the image.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (imageWidth < left + viewWidth && viewWidth <= imageWidth)
        left = imageWidth - viewWidth;
    if (imageHeight < top + viewHeight && viewHeight <= imageHeight)
        top = imageHeight - viewHeight;
    m_view.SetRect(ToCoordinate(left), ToCoordinate(top), ToCoordinate(left + viewWidth),
                   ToCoordinate(top + viewHeight));
    // Moving the origin to the point makes each step pan only by the movement since the last one.
    m_dragOrigin = point;
    m_onViewChanged.Fire(this);
}

void iLBitmapCtrl::Paint(CDC* dc)
{
    // Without a window or a layout the measured client is empty, so nothing is drawn.
    if (!dc || m_client.IsRectEmpty())
        return;
    const CRect area(0, 0, m_client.Width(), m_client.Height());
    // Everything is drawn off screen and copied in the single BitBlt at the end, so the window
    // never shows the cleared background alone.
    iCDC offscreen(dc, area);
    // The palette is selected before the fill and realized before the image is painted; afterwards
    // the previous palette is restored and this one deleted, because the caller owns it.
    HPALETTE palette = m_bitmap.CreatePaintPalette(offscreen.m_hDC);
    HPALETTE previous = palette ? ::SelectPalette(offscreen.m_hDC, palette, FALSE) : nullptr;
    ::FillRect(offscreen.m_hDC, &area, ::GetSysColorBrush(COLOR_WINDOW));
    if (palette)
        ::RealizePalette(offscreen.m_hDC);
    if (m_bitmap.IsLoaded())
        m_bitmap.Paint(offscreen.m_hDC, &m_view, nullptr, &area, nullptr, SRCCOPY);
    // The overlay is drawn even when no bitmap is loaded.
    DrawOverlay(&offscreen);
    if (palette) {
        ::SelectPalette(offscreen.m_hDC, previous, FALSE);
        ::DeleteObject(palette);
    }
    static_cast<void>(offscreen.BitBlt(SRCCOPY));
}

void iLBitmapCtrl::DrawOverlay(CDC*) {}

void iLBitmapCtrl::RepaintNow()
{
    if (!m_hWnd)
        return;
    iClientDC dc(this);
    Paint(&dc);
}

BOOL iLBitmapCtrl::OnEraseBkgnd(CDC* pDC)
{
    // A transparent control leaves its background alone; TRUE is returned either way, and Paint
    // fills the area itself.
    if (!(GetExStyle() & WS_EX_TRANSPARENT)) {
        CRect client;
        GetClientRect(&client);
        ::FillRect(pDC->m_hDC, &client, ::GetSysColorBrush(IsWindowEnabled() ? COLOR_WINDOW : COLOR_3DFACE));
    }
    return TRUE;
}

void iLBitmapCtrl::OnPaint()
{
    iPaintDC dc(this);
    Paint(&dc);
}

void iLBitmapCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_isPannable) {
        iCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    m_dragOrigin = point;
    m_isDragging = true;
    ::SetCursor(m_grabCursor);
    // Capture keeps the moves and the release coming even when the cursor leaves the window.
    SetCapture();
}

void iLBitmapCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_isDragging) {
        iCtrl::OnMouseMove(nFlags, point);
        return;
    }
    // Each move pans and paints at once rather than waiting for WM_PAINT.
    PanTo(point);
    RepaintNow();
}

void iLBitmapCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Only a drag that started here ends here: a release after a press elsewhere must
    // not pan from a stale origin.
    if (!m_isDragging) {
        iCtrl::OnLButtonUp(nFlags, point);
        return;
    }
    m_isDragging = false;
    // The last step goes to the release point, and the open hand is shown again because the image
    // is still pannable.
    PanTo(point);
    ::ReleaseCapture();
    ::SetCursor(m_openHandCursor);
    RepaintNow();
    // The pan-end connector fires after the final repaint.
    m_onPanEnd.Fire(this);
}

BOOL iLBitmapCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    // If the open-hand cursor failed to load, the control sets no cursor itself.
    if (!m_openHandCursor)
        return FALSE;
    if (m_isPannable) {
        ::SetCursor(m_openHandCursor);
        return TRUE;
    }
    ::SetCursor(m_arrowCursor);
    // The arrow shows wherever the image cannot be panned.
    return FALSE;
}
