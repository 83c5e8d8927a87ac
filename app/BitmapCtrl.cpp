// The picture control's frame: the other control's view, scaled from its image to this
// one and from this control's view to its client area.
#include "BitmapCtrl.h"

#include "lib/src/Win2/Wnd/iPenBrush.h"

#include <algorithm>
#include <climits>

namespace {

constexpr COLORREF kFrameColour = RGB(255, 0, 0);
constexpr int kFrameWidth = 2;

// Toward zero, as every conversion of the frame.
int Truncated(double value)
{
    return static_cast<int>(value);
}

} // namespace

BitmapCtrl::BitmapCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle,
                       LPVOID param)
    : iLBitmapCtrl(parent, rect, style, text, id, exStyle, param)
{
}

BitmapCtrl::~BitmapCtrl() = default;

void BitmapCtrl::CopyViewFrom(const iLBitmapCtrl& other)
{
    if (!other.GetBitmap().IsLoaded()) {
        m_copiedView.SetRectEmpty();
        return;
    }
    m_copiedView = other.GetViewRect();
    m_otherWidth = static_cast<int>(other.GetBitmap().GetWidth());
    m_otherHeight = static_cast<int>(other.GetBitmap().GetHeight());
}

CRect BitmapCtrl::GetFrameRect() const
{
    const double width = m_bitmap.GetWidth();
    const double height = m_bitmap.GetHeight();
    // Any zero size would divide by zero: such a frame is not drawn.
    if (m_copiedView.IsRectNull() || width == 0 || height == 0 || m_otherWidth == 0 || m_otherHeight == 0)
        return CRect();
    const double sx = m_otherWidth / width;
    const double sy = m_otherHeight / height;
    int left = Truncated(m_copiedView.left / sx);
    int top = Truncated(m_copiedView.top / sy);
    int frameWidth = Truncated(m_copiedView.Width() / sx);
    int frameHeight = Truncated(m_copiedView.Height() / sy);
    left -= m_view.left;
    top -= m_view.top;
    const int mode = LayoutMode();
    switch (mode) {
    case kFit: {
        if (m_client.Width() <= 0 || m_client.Height() <= 0)
            return CRect();
        const double f = std::max(width / m_client.Width(), height / m_client.Height());
        left = Truncated(left / f);
        top = Truncated(top / f);
        frameWidth = Truncated(frameWidth / f);
        frameHeight = Truncated(frameHeight / f);
        break;
    }
    case kHalf:
    case kQuarter:
    case kEighth:
        left /= mode;
        top /= mode;
        frameWidth /= mode;
        frameHeight /= mode;
        break;
    default:
        break;
    }
    // Grown by the pen's width to the right and the bottom.
    CRect frame(left, top, left + frameWidth + kFrameWidth, top + frameHeight + kFrameWidth);
    // The frame marks a part of the picture. The other picture's view reaches past its
    // image when its client area is the larger (a window made larger than the image), and
    // this image ends before the client area where it is fitted into it: held to the
    // image's right and bottom edges, the frame stays on the picture instead of running
    // into the margin beside it.
    const CPoint imageEnd = ShownImageEnd();
    frame.right = std::min(frame.right, imageEnd.x);
    frame.bottom = std::min(frame.bottom, imageEnd.y);
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return CRect();
    return frame;
}

CPoint BitmapCtrl::ShownImageEnd() const
{
    // As the painting maps the view onto the client area.
    const long long viewWidth = m_view.Width();
    const long long viewHeight = m_view.Height();
    if (viewWidth <= 0 || viewHeight <= 0)
        return CPoint(0, 0);
    const long long right = (static_cast<long long>(m_bitmap.GetWidth()) - m_view.left) * m_client.Width() / viewWidth;
    const long long bottom =
        (static_cast<long long>(m_bitmap.GetHeight()) - m_view.top) * m_client.Height() / viewHeight;
    return CPoint(static_cast<int>(std::min<long long>(right, INT_MAX)),
                  static_cast<int>(std::min<long long>(bottom, INT_MAX)));
}

void BitmapCtrl::DrawOverlay(CDC* dc)
{
    const CRect frame = GetFrameRect();
    if (frame.IsRectNull() || !dc)
        return;
    iPen pen(PS_SOLID, kFrameWidth, kFrameColour);
    if (!pen.m_hObject)
        return;
    HGDIOBJ previousPen = ::SelectObject(dc->m_hDC, pen.m_hObject);
    // The default white brush leaves the inside as it is under this mix; on white the
    // outline comes out red.
    const int previousMode = ::SetROP2(dc->m_hDC, R2_NOTXORPEN);
    ::Rectangle(dc->m_hDC, frame.left, frame.top, frame.right, frame.bottom);
    ::SetROP2(dc->m_hDC, previousMode);
    ::SelectObject(dc->m_hDC, previousPen);
}
