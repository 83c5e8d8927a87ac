// A child window that shows one imaging-library bitmap fitted into the window, at full
// size or reduced to a half, a quarter or an eighth, and lets the user pan over an image
// that does not fit by dragging it with the left button. It paints through an off-screen
// device context and offers a hook that derived controls draw over the image with.
#pragma once

#include "lib/src/Win2/Wnd/iConnector.h"
#include "lib/src/Win2/Wnd/iCtrl.h"
#include "lib/src/Win2/Wnd/iLBitmap.h"

class iLBitmapCtrl : public iCtrl {
    DECLARE_DYNAMIC(iLBitmapCtrl)
public:
    // Display modes. Any other value shows the image at full size.
    enum DisplayMode { kFit = 0, kFullSize = 1, kHalf = 2, kQuarter = 4, kEighth = 8 };

    // No window yet.
    iLBitmapCtrl();
    iLBitmapCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id);
    // WS_CHILD is always added.
    iLBitmapCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle, LPVOID param);
    ~iLBitmapCtrl() override;

    // Loads the file (the caller frees first); 1 and a new layout on success, otherwise
    // 0 with nothing else changed. fileInfo, when given, is filled by the same load.
    int Load(const char* fileName, bool invalidate, iLFileInfo* fileInfo = nullptr);
    void Free(bool invalidate);
    // Shows a copy of the whole picture, a new layout made for it; the library's result, and
    // an empty control on failure.
    int ShowCopy(const iLBitmap& picture, bool invalidate);
    // Shows a copy of the picture, a new layout made for it. Where the display mode paints
    // the picture smaller than it is, the copy is held at the size it is painted at,
    // averaged down as painting averages, and painted pixel for pixel: the control holds no
    // more pixels than it shows, and shows what it would show of the picture itself. The
    // library's result; on failure the control is empty.
    int ShowReduced(const iLBitmap& picture, bool invalidate);
    // The size ShowReduced holds a picture of that size at now: the size the painting
    // averages it down to, or an empty size where the painting shows it whole.
    CSize ReducedSize(unsigned width, unsigned height) const;
    // The size a copy of a picture of that size is worth holding at in place of the picture
    // itself (ShowShared): fitted, where each paint averages the whole picture down, a copy
    // of the size it is painted at spares every paint reading all of it; at full size or a
    // fraction, where each paint reads only the part in view, none is (an empty size).
    CSize CopySizeWorthHolding(unsigned width, unsigned height) const;
    // Shows `reduced`, the copy ShowReduced would make of a picture of pictureSize, made
    // aside (on another thread, say) at its ReducedSize, taking it without a copy: `reduced`
    // is left holding the bitmap shown before. False, with nothing changed, where that is
    // not the size the control would hold the picture at now.
    bool ShowReducedCopy(iLBitmap& reduced, CSize pictureSize, bool invalidate);
    // Shows the picture itself, its pixels held with it (iLBitmap::Share), a new layout made
    // for it: nothing is copied, and a later change to the picture's own bitmap leaves what
    // this shows as it is. `shownBefore` is left holding the bitmap shown before, for the
    // caller to free where it likes.
    void ShowShared(iLBitmap& picture, iLBitmap& shownBefore, bool invalidate);
    // The size of the picture shown: the bitmap's, or the picture's a reduced copy stands for.
    CSize GetPictureSize() const;
    // Whether the bitmap is a reduced copy (ShowReduced), made for the display mode it had
    // then: after SetDisplayMode the owner shows the picture again.
    bool IsReduced() const { return m_reducedFor != kNotReduced; }
    // Resamples the bitmap; the library's result. While the library works the window shows
    // the old pixels at the new scale. A size below 1 is refused with
    // imaging::kErrorInvalidParameter before anything changes. After the call, failed or
    // not, the layout is recomputed, so the view never keeps the pre-scaled rectangle.
    int Resize(int width, int height, int flags);
    // The library's result; the window is repainted when the bitmap changed.
    int Sharpen(int amount);
    // Measures the client area and puts the view, sized by the display mode, at the
    // image's top-left corner.
    void RecalcLayout();

    void SetOnViewChanged(const iConnector& connector) { m_onViewChanged = connector; }
    void SetOnPanEnd(const iConnector& connector) { m_onPanEnd = connector; }

    // Draws the whole control into dc.
    virtual void Paint(CDC* dc);
    // Called with the off-screen context after the image has been drawn; empty here.
    virtual void DrawOverlay(CDC* dc);

    iLBitmap& GetBitmap() { return m_bitmap; }
    const iLBitmap& GetBitmap() const { return m_bitmap; }
    // The owner that sets the mode calls RecalcLayout afterwards.
    int GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    // The part of the image, in image pixels, stretched onto the whole client area.
    const CRect& GetViewRect() const { return m_view; }
    const CRect& GetClientRectAsMeasured() const { return m_client; }
    bool IsPannable() const { return m_isPannable; }
    bool IsDragging() const { return m_isDragging; }

    // Image pixels one window pixel covers when panning in that mode (1 in every mode the
    // layout shows at full size).
    static int PanFactor(int displayMode);

protected:
    // What m_reducedFor holds while the bitmap is the picture itself.
    static constexpr int kNotReduced = -1;

    // Display mode 1, the three cursors, not pannable.
    void LoadCursors();
    // The mode the bitmap held is laid out in: the display mode, except for a copy reduced
    // for a half, a quarter or an eighth, which is already at that size.
    int LayoutMode() const;
    // The view, in image pixels, that mode stretches onto the client area for an image of
    // that size.
    static CSize ViewSizeFor(int mode, const CRect& client, long long imageWidth, long long imageHeight);
    // The size the painting gives the whole of a picture of that size in the display mode:
    // smaller where it averages it down, else the picture's own.
    CSize PaintedSize(unsigned width, unsigned height) const;
    // One pan step to the point in window pixels; fires the view-changed connector.
    void PanTo(CPoint point);
    // Draws the current view at once, without waiting for WM_PAINT.
    void RepaintNow();
    // After the bitmap became a picture of pictureSize, reduced for the display mode or
    // whole: a new layout made for it.
    void ShowPicture(CSize pictureSize, bool isReduced, bool invalidate);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    iLBitmap m_bitmap;
    CRect m_view;
    CRect m_client;
    int m_displayMode = kFullSize;
    HCURSOR m_arrowCursor = nullptr;
    HCURSOR m_openHandCursor = nullptr;
    HCURSOR m_grabCursor = nullptr;
    bool m_isPannable = false;
    CPoint m_dragOrigin;
    bool m_isDragging = false;
    iConnector m_onViewChanged;
    iConnector m_onPanEnd;
    // The display mode a reduced copy was made for, else kNotReduced; and the size of the
    // picture it stands for.
    int m_reducedFor = kNotReduced;
    CSize m_pictureSize;
};

// The cursor resources the control shows while the image can be panned and while it is dragged.
constexpr const char* kHandOpenCursorName = "Cursor_Hand_Open";
constexpr const char* kHandGrabCursorName = "Cursor_Hand_Grab";
