// The "New Dimensions" panel: the new size held in pixels and the new resolution in
// pixels per inch, shown in the unit each combo box chooses, with the other side
// following while "Contrain Proportions" is checked. After every change each size edit
// states, in its unit, the size Resize will make; a change of resolution alone keeps the
// picture's printed size. Every size is a quotient of whole numbers, divided once where it
// is read (Quotient.h), so that what the edits state is what Resize makes.
#include "Workspace.h"

#include "lib/src/Win2/Wnd/iCheckBox.h"
#include "lib/src/Win2/Wnd/iComboBox.h"
#include "lib/src/Win2/Wnd/iEdit.h"

#include <limits>

namespace {

// 2.54 centimetres to the inch, as whole numbers.
constexpr Quotient kCentimetresPerInch = {254, 100};
constexpr double kPicasPerInch = 6;
constexpr double kPointsPerInch = 72;
constexpr double kWholeInPercent = 100;

const char* FormatOf(int unit)
{
    switch (unit) {
    case Workspace::kInch:
        return "%.3f";
    case Workspace::kCentimetre:
    case Workspace::kPercent:
    case Workspace::kPicas:
        return "%.2f";
    default:
        return "%.0f";
    }
}

bool IsEmpty(const iEdit* edit)
{
    return edit->GetWindowTextLength() == 0;
}

} // namespace

Quotient Workspace::ToPixels(int value, int unit, int originalPixels) const
{
    const Quotient typed = {static_cast<double>(value), 1};
    const Quotient& r = m_newResolution;
    switch (unit) {
    case kInch:
        return typed * r;
    case kCentimetre:
        return typed * r / kCentimetresPerInch;
    case kPercent:
        return typed * Quotient{static_cast<double>(originalPixels), kWholeInPercent};
    case kPicas:
        return typed * r / Quotient{kPicasPerInch, 1};
    case kPoints:
        return typed * r / Quotient{kPointsPerInch, 1};
    default:
        return typed;
    }
}

double Workspace::FromPixels(double wholePixels, int unit, int originalPixels) const
{
    const Quotient pixels = {wholePixels, 1};
    const Quotient& r = m_newResolution;
    switch (unit) {
    case kInch:
        return (pixels / r).Value();
    case kCentimetre:
        return (pixels / r * kCentimetresPerInch).Value();
    case kPercent:
        return originalPixels ? (pixels * Quotient{kWholeInPercent, static_cast<double>(originalPixels)}).Value() : 0;
    case kPicas:
        return (pixels / r * Quotient{kPicasPerInch, 1}).Value();
    case kPoints:
        return (pixels / r * Quotient{kPointsPerInch, 1}).Value();
    default:
        return wholePixels;
    }
}

Quotient Workspace::ReadSize(iEdit* edit, iComboBox* unit, int originalPixels) const
{
    // An emptied edit stands for the original size, whatever unit it shows.
    if (IsEmpty(edit))
        return {static_cast<double>(originalPixels), 1};
    return ToPixels(edit->GetInt(0, 10), static_cast<int>(unit->GetSelectedData()), originalPixels);
}

void Workspace::ShowSize(iEdit* edit, iComboBox* unit, const Quotient& pixels, int originalPixels)
{
    const int unitData = static_cast<int>(unit->GetSelectedData());
    edit->SetDouble(FromPixels(MadePixels(pixels), unitData, originalPixels), FormatOf(unitData));
}

void Workspace::ShowSizes()
{
    const int originalWidth = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().width : 0;
    const int originalHeight = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().height : 0;
    if (!originalWidth || !originalHeight)
        return;
    const bool wasGuarded = m_isDimensionGuarded;
    m_isDimensionGuarded = true;
    ShowSize(m_widthEdit, m_widthUnit, m_newWidth, originalWidth);
    ShowSize(m_heightEdit, m_heightUnit, m_newHeight, originalHeight);
    m_isDimensionGuarded = wasGuarded;
}

void Workspace::KeepPrintedSize(int width, int height)
{
    m_isPrintedSizeKept = true;
    m_keptWidth = width;
    m_keptHeight = height;
    m_keptResolution = m_newResolution;
}

void Workspace::OnDimensionChanged(CWnd* sender)
{
    if (m_isDimensionGuarded) {
        // The view wrote this text itself, already in its unit's format.
        if (sender == m_typedSizeEdit)
            m_typedSizeEdit = nullptr;
        return;
    }
    const int originalWidth = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().width : 0;
    const int originalHeight = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().height : 0;
    if (!originalWidth || !originalHeight)
        return;
    m_isDimensionGuarded = true;
    if (sender == m_widthEdit || sender == m_heightEdit) {
        m_typedSizeEdit = sender == m_widthEdit ? m_widthEdit : m_heightEdit;
        // A size of the user's own: a new resolution keeps its pixels.
        m_isPrintedSizeKept = false;
    }
    const bool keepsProportions = m_proportions->GetCheck() == BST_CHECKED;
    const Quotient heightOverWidth = {static_cast<double>(originalHeight), static_cast<double>(originalWidth)};
    if (sender == m_widthEdit) {
        m_newWidth = ReadSize(m_widthEdit, m_widthUnit, originalWidth);
        if (keepsProportions) {
            m_newHeight = m_newWidth * heightOverWidth;
            ShowSize(m_heightEdit, m_heightUnit, m_newHeight, originalHeight);
        }
    } else if (sender == m_heightEdit) {
        m_newHeight = ReadSize(m_heightEdit, m_heightUnit, originalHeight);
        if (keepsProportions) {
            m_newWidth = m_newHeight / heightOverWidth;
            ShowSize(m_widthEdit, m_widthUnit, m_newWidth, originalWidth);
        }
    }
    m_isDimensionGuarded = false;
}

// The other side is written in its unit's format as the user types; the typed side takes
// the same format once the user leaves it, so that both show their numbers alike.
void Workspace::OnSizeEditLeft(CWnd* sender)
{
    if (sender != m_typedSizeEdit || m_isDimensionGuarded)
        return;
    m_typedSizeEdit = nullptr;
    const int originalWidth = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().width : 0;
    const int originalHeight = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().height : 0;
    if (!originalWidth || !originalHeight)
        return;
    m_isDimensionGuarded = true;
    if (sender == m_widthEdit)
        ShowSize(m_widthEdit, m_widthUnit, m_newWidth, originalWidth);
    else
        ShowSize(m_heightEdit, m_heightUnit, m_newHeight, originalHeight);
    m_isDimensionGuarded = false;
}

void Workspace::OnDimensionUnitChanged(CWnd* sender)
{
    if (m_isDimensionGuarded)
        return;
    m_isDimensionGuarded = true;
    const int originalWidth = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().width : 0;
    const int originalHeight = m_fileInfo.IsValid() ? m_fileInfo.GetInfo().height : 0;
    if (sender == m_widthUnit)
        ShowSize(m_widthEdit, m_widthUnit, m_newWidth, originalWidth);
    else if (sender == m_heightUnit)
        ShowSize(m_heightEdit, m_heightUnit, m_newHeight, originalHeight);
    m_isDimensionGuarded = false;
}

void Workspace::OnResolutionChanged(CWnd*)
{
    if (m_isResolutionGuarded)
        return;
    m_isResolutionGuarded = true;
    const Quotient before = m_newResolution;
    if (IsEmpty(m_resolutionEdit)) {
        // The file's own resolution, whichever unit shows it.
        m_newResolution = {static_cast<double>(GetFileResolution()), 1};
    } else {
        const Quotient typed = {static_cast<double>(m_resolutionEdit->GetInt(0, 10)), 1};
        const Quotient pixelsPerInch =
            m_resolutionUnit->GetSelectedData() == kPixelsPerCentimetre ? typed * kCentimetresPerInch : typed;
        // A resolution below 1 would make every physical unit divide by zero, and one past
        // the largest whole number the image keeps would reach it as nonsense: not taken.
        const Quotient largest = {static_cast<double>(std::numeric_limits<int>::max()), 1};
        if (typed.numerator >= 1 && !(largest < pixelsPerInch))
            m_newResolution = pixelsPerInch;
    }
    if (m_newResolution != before) {
        if (m_isPrintedSizeKept) {
            const Quotient scale = m_newResolution / m_keptResolution;
            m_newWidth = Quotient{static_cast<double>(m_keptWidth), 1} * scale;
            m_newHeight = Quotient{static_cast<double>(m_keptHeight), 1} * scale;
        }
        ShowSizes();
    }
    m_isResolutionGuarded = false;
}

void Workspace::OnResolutionUnitChanged(CWnd*)
{
    if (m_isResolutionGuarded)
        return;
    m_isResolutionGuarded = true;
    const bool isPerCentimetre = m_resolutionUnit->GetSelectedData() == kPixelsPerCentimetre;
    const Quotient shown = isPerCentimetre ? m_newResolution / kCentimetresPerInch : m_newResolution;
    m_resolutionEdit->SetDouble(shown.Value(), "%.3f");
    m_isResolutionGuarded = false;
}
