// "Resize" and "Reset": the five methods on the result picture, the progress the frame
// shows over a method's passes, and starting again from the file.
#include "Workspace.h"

#include "Option.h"

#include "imaging/PixelBufferReuse.h"

#include "lib/src/MsgBox.h"
#include "lib/src/Win2/Wnd/iComboBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSoften = -1000;
constexpr int kSharpen = 750;
// One resize and two sharpen passes.
constexpr int kTamrowPasses = 3;
constexpr long long kBytesPerMegabyte = 1024 * 1024;
// A side is made with its fraction dropped: anything from 1 to just below the widest plus one.
constexpr double kLeastSide = 1;
constexpr double kPastWidestSide = imaging::kMaxSidePx + 1.0;

// A number of pixels with its fraction as far as it matters: at least three decimals
// where it has them, and as many more as it takes never to read as a size on the other
// side of a limit (0.9999 is not shown as 1).
std::string PixelsText(double pixels)
{
    std::string text;
    for (int decimals = 3; decimals <= 15; ++decimals) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, pixels);
        text = buffer;
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        const double shown = std::atof(text.c_str());
        if ((shown < kLeastSide) == (pixels < kLeastSide) && (shown < kPastWidestSide) == (pixels < kPastWidestSide))
            break;
    }
    return text;
}

std::string PixelsWord(double pixels)
{
    return pixels > 0 && pixels <= 1 ? "pixel" : "pixels";
}

// "a width of 0.625 pixel": one side as it would have been.
std::string SideText(const char* side, double pixels)
{
    return std::string("a ") + side + " of " + PixelsText(pixels) + " " + PixelsWord(pixels);
}

// "a width of 0 pixels and a height of 0 pixels are": one or both sides, for the limit they break.
std::string SidesBreaking(const std::vector<std::string>& sides)
{
    return sides.size() == 1 ? sides[0] + " is" : sides[0] + " and " + sides[1] + " are";
}

// Each limit the size breaks, in the words that say so; none when the library can make it.
std::vector<std::string> BrokenLimits(double width, double height, int bitsPerPixel)
{
    std::vector<std::string> broken, below, above;
    const struct {
        const char* side;
        double pixels;
    } sides[] = {{"width", width}, {"height", height}};
    for (const auto& side : sides) {
        if (std::isnan(side.pixels))
            broken.push_back(std::string("the ") + side.side + " is not a number");
        else if (side.pixels < kLeastSide)
            below.push_back(SideText(side.side, side.pixels));
        else if (side.pixels >= kPastWidestSide)
            above.push_back(SideText(side.side, side.pixels));
    }
    if (!below.empty())
        broken.push_back(SidesBreaking(below) + " less than 1 pixel");
    if (!above.empty())
        broken.push_back(SidesBreaking(above) + " more than " + std::to_string(imaging::kMaxSidePx) + " pixels");
    if (!broken.empty())
        return broken;
    const long long bytes =
        Workspace::NewImageBytes(static_cast<int>(width), static_cast<int>(height), bitsPerPixel);
    if (bytes > imaging::kMaxImageBytes)
        broken.push_back("at " + std::to_string(bitsPerPixel) + " bits a pixel the image would take " +
                         std::to_string((bytes + kBytesPerMegabyte - 1) / kBytesPerMegabyte) + " megabytes");
    return broken;
}

} // namespace

long long Workspace::NewImageBytes(int width, int height, int bitsPerPixel)
{
    // As the library lays out the pixels: whole bytes per pixel, rows padded to 4 bytes.
    const long long bytesPerPixel = std::max(1, (bitsPerPixel + 7) / 8);
    const long long stride = (width * bytesPerPixel + 3) / 4 * 4;
    return stride * height;
}

bool Workspace::IsSizeWithinLimits(double width, double height, int bitsPerPixel)
{
    return BrokenLimits(width, height, bitsPerPixel).empty();
}

iString Workspace::RefusedSizeText(double width, double height, int bitsPerPixel)
{
    const std::vector<std::string> broken = BrokenLimits(width, height, bitsPerPixel);
    if (broken.empty())
        return iString();
    std::string text = "A new size of " + PixelsText(width) + " x " + PixelsText(height) + " pixels is not possible: ";
    for (std::size_t limit = 0; limit < broken.size(); ++limit)
        text += (limit == 0 ? "" : ", and ") + broken[limit];
    text += ".\nEach side must be between 1 and " + std::to_string(imaging::kMaxSidePx) +
            " pixels, and the image must stay within " + std::to_string(imaging::kMaxImageBytes / kBytesPerMegabyte) +
            " megabytes.";
    return iString(text.c_str());
}

int Workspace::ProgressivePasses(int madeWidth, int madeHeight, const Quotient& newResolution, int width, int height,
                                 int resolution)
{
    // (madeWidth / width + madeHeight / height) / 2 over one denominator: 2880 x 2880 of
    // 1000 x 1000 at 25 of 72 pixels per inch is one pass, where the scales' quotients
    // taken first make 0.99999.
    const double w = width, h = height;
    const Quotient meanScale = {madeWidth * h + madeHeight * w, 2 * w * h};
    const Quotient resolutionFactor = newResolution / Quotient{static_cast<double>(resolution), 1};
    const Quotient one = {1, 1};
    return static_cast<int>((resolutionFactor < one ? meanScale * resolutionFactor : meanScale).Whole());
}

void Workspace::SetProgress(int passCount)
{
    if (auto* target = dynamic_cast<PassCountTarget*>(GetParent()))
        target->SetPassCount(passCount);
}

bool Workspace::IsNewSizePossible() const
{
    // The new image keeps the open one's depth: a grey image takes a third of the bytes.
    const iString refusal =
        RefusedSizeText(m_newWidth.Value(), m_newHeight.Value(), m_result->GetBitmap().GetBitsPerPixel());
    if (refusal.IsEmpty())
        return true;
    MsgBoxExclamation(MB_OK, "Resize", m_hWnd, "%s", static_cast<LPCSTR>(refusal));
    return false;
}

void Workspace::OnResize(CWnd*)
{
    if (!m_isOpen)
        return;
    iLBitmap& bitmap = m_result->GetBitmap();
    const int width = static_cast<int>(bitmap.GetWidth());
    const int height = static_cast<int>(bitmap.GetHeight());
    // At least 1: the file's, or a new one taken from the resolution edit.
    const int resolution = bitmap.GetResolution();
    // The new size is what the size edits show: a change of resolution alone has made it
    // keep the printed size already. What Resize would make is compared, not the fraction
    // the size has: a second click at 200.5 x 143.5 pixels, made 200 x 143, makes nothing.
    if (MadePixels(m_newWidth) == width && MadePixels(m_newHeight) == height) {
        // The pixels stay, and a resolution the fields show is still the picture's: given to
        // it as it is, with nothing resampled.
        if (m_newResolution != m_keptResolution) {
            bitmap.SetResolution(NewResolutionPpi());
            KeepPrintedSize(width, height);
            m_isModified = true;
        }
        return;
    }
    if (!IsNewSizePossible())
        return;
    // The method's passes and the preview's copy each make an image of the new size: each
    // takes the pages the one before gave up.
    imaging::ScopedPixelBufferReuse reuse;
    const int method = static_cast<int>(m_method->GetSelectedData());
    const int madeWidth = static_cast<int>(MadePixels(m_newWidth));
    const int madeHeight = static_cast<int>(MadePixels(m_newHeight));
    const int passes =
        method == kTamrowProgressive
            ? ProgressivePasses(madeWidth, madeHeight, m_newResolution, width, height, resolution)
            : 0;
    if (!RunMethod(method, madeWidth, madeHeight, passes)) {
        RefreshPreview();
        return;
    }
    // The picture now has the new size: a new resolution keeps its printed size in turn.
    KeepPrintedSize(madeWidth, madeHeight);
    if (g_pOption->m_common.m_automaticPreviewDisplay.Value()) {
        m_preview->ShowCopy(bitmap, false);
        // It shows the file's picture no more: Reset gives it back.
        m_previewFileState = {};
    }
    RefreshPreview();
    m_isModified = true;
}

bool Workspace::RunMethod(int method, int width, int height, int passes)
{
    int flags = kBicubic;
    int chained = 0;
    switch (method) {
    case kNormal:
    case kBilinear:
    case kBicubic:
        flags = method;
        break;
    case kTamrow:
        chained = kTamrowPasses;
        break;
    case kTamrowProgressive:
        chained = passes + 1;
        break;
    default:
        return false;
    }
    if (chained)
        SetProgress(chained);
    int result = m_result->Resize(width, height, flags);
    const bool isResized = result == imaging::kSuccess;
    if (isResized) {
        // A resize that failed leaves the picture its resolution too.
        m_result->GetBitmap().SetResolution(NewResolutionPpi());
        if (method == kTamrow) {
            result = m_result->Sharpen(kSoften);
            if (result == imaging::kSuccess)
                result = m_result->Sharpen(kSharpen);
        } else if (method == kTamrowProgressive) {
            for (int pass = 0; pass < passes && result == imaging::kSuccess; ++pass)
                result = m_result->Sharpen(kSoften);
        }
    }
    if (chained)
        SetProgress(0);
    if (result != imaging::kSuccess)
        MsgBox(MB_OK, "Error", m_hWnd, "Error %d", result);
    return isResized;
}

void Workspace::OnReset(CWnd*)
{
    if (!m_isOpen)
        return;
    // From the file as it is now: a save, or another program, may have changed it.
    if (!LoadResult(m_fileInfo.GetPath())) {
        // Nothing is left to work on.
        CloseFile();
        return;
    }
    RefreshPreview();
    ShowLoadWarning();
    m_isModified = false;
}
