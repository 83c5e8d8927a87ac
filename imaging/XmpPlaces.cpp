// Setting XMP's places from the save's account: each structure's numbers read, moved and
// written back, locale-free (a decimal point whatever the user's locale says).
#include "imaging/XmpPlaces.h"

#include "imaging/XmpNamespaces.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace imaging {
namespace {


using Role = XmpPlaceRole;
using Fate = XmpPlaceOutcome::Field::Fate;

// Views, as XmpFieldRule's names: every attribute of a packet is looked up here.
struct RoleRow {
    // The namespace URI, not a prefix: XmpPlaceRoleOf compares it with the URI it is given, so the
    // prefix written in a packet plays no part here.
    std::string_view space;
    std::string_view local;
    Role role;
    std::string_view tell;  // the name a packet holding the field has in its bytes
};
// Searched front to back, the first row whose namespace and local name both match giving the role.
// Several rows share a tell, such as the six Area fields and the seven RegionBoundary fields, and
// XmpPlaceTells keeps each tell once.
constexpr RoleRow kRoles[] = {
    {kXmpAreaNamespace, "x", Role::kAreaX, "Area"},
    {kXmpAreaNamespace, "y", Role::kAreaY, "Area"},
    {kXmpAreaNamespace, "w", Role::kAreaW, "Area"},
    {kXmpAreaNamespace, "h", Role::kAreaH, "Area"},
    {kXmpAreaNamespace, "d", Role::kAreaD, "Area"},
    {kXmpAreaNamespace, "unit", Role::kAreaUnit, "Area"},
    {kXmpIptcExtensionNamespace, "rbShape", Role::kShape, "RegionBoundary"},
    {kXmpIptcExtensionNamespace, "rbUnit", Role::kUnit, "RegionBoundary"},
    {kXmpIptcExtensionNamespace, "rbX", Role::kX, "RegionBoundary"},
    {kXmpIptcExtensionNamespace, "rbY", Role::kY, "RegionBoundary"},
    {kXmpIptcExtensionNamespace, "rbW", Role::kW, "RegionBoundary"},
    {kXmpIptcExtensionNamespace, "rbH", Role::kH, "RegionBoundary"},
    {kXmpIptcExtensionNamespace, "rbRx", Role::kRx, "RegionBoundary"},
    {kXmpPanoramaNamespace, "CroppedAreaImageWidthPixels", Role::kCroppedWidth, "CroppedAreaImageWidthPixels"},
    {kXmpPanoramaNamespace, "CroppedAreaImageHeightPixels", Role::kCroppedHeight, "CroppedAreaImageHeightPixels"},
    {kXmpPanoramaNamespace, "FullPanoWidthPixels", Role::kFullWidth, "FullPanoWidthPixels"},
    {kXmpPanoramaNamespace, "FullPanoHeightPixels", Role::kFullHeight, "FullPanoHeightPixels"},
    {kXmpPanoramaNamespace, "CroppedAreaLeftPixels", Role::kCroppedLeft, "CroppedAreaLeftPixels"},
    {kXmpPanoramaNamespace, "CroppedAreaTopPixels", Role::kCroppedTop, "CroppedAreaTopPixels"},
    {kXmpPanoramaNamespace, "LargestValidInteriorRectLeft", Role::kInteriorLeft, "LargestValidInteriorRectLeft"},
    {kXmpPanoramaNamespace, "LargestValidInteriorRectTop", Role::kInteriorTop, "LargestValidInteriorRectTop"},
    {kXmpPanoramaNamespace, "LargestValidInteriorRectWidth", Role::kInteriorWidth, "LargestValidInteriorRectWidth"},
    {kXmpPanoramaNamespace, "LargestValidInteriorRectHeight", Role::kInteriorHeight, "LargestValidInteriorRectHeight"},
    {kXmpFocusNamespace, "FocalPointX", Role::kFocusX, "FocalPointX"},
    {kXmpFocusNamespace, "FocalPointY", Role::kFocusY, "FocalPointY"},
    {kXmpExifNamespace, "FocalPlaneXResolution", Role::kFocalPlaneX, "FocalPlaneXResolution"},
    {kXmpExifNamespace, "FocalPlaneYResolution", Role::kFocalPlaneY, "FocalPlaneYResolution"},
};

std::string_view Trimmed(std::string_view text)
{
    // Only space, tab, carriage return and line feed come off both ends, so other whitespace stays
    // and fails a number's parse; an all-space text becomes empty.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A number as XMP writes a Real or an Integer; none for anything else. (Not NumberOf: the
// unity build puts this file beside XmpPacket.cpp's whole numbers.)
std::optional<double> RealOf(std::string_view text)
{
    // Trimmed first, so "  0.5\n", as an element's text between line breaks might be, reads as
    // 0.5.
    text = Trimmed(text);
    // std::from_chars takes no leading '+', so one is removed here: "+0.5" reads as 0.5 but
    // "++0.5" still fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    // The default general format: a decimal point whatever the locale, an exponent allowed ("5e-1"
    // is 0.5), no hexadecimal.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used ("0.5px" stops at "p" and fails), and the "inf" and "nan" that
    // from_chars accepts are refused by the finiteness test.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A Rational as XMP writes one, "numerator/denominator", or a plain number.
std::optional<double> RationalOf(std::string_view text)
{
    text = Trimmed(text);
    // Split at the first slash: "3/4" gives 0.75, while "1/2/3" leaves "2/3" as the denominator,
    // which RealOf refuses.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return RealOf(text);
    const std::optional<double> numerator = RealOf(text.substr(0, slash));
    const std::optional<double> denominator = RealOf(text.substr(slash + 1));
    // A zero denominator ("1/0") is none rather than an infinity.
    if (!numerator || !denominator || *denominator == 0)
        return std::nullopt;
    return *numerator / *denominator;
}

// A fraction of the picture to a millionth (a six-thousandth of a pixel of a camera's
// picture), without trailing zeros.
std::string FractionText(double value)
{
    char text[64];
    // Always six decimals: 0.25 becomes "0.250000" and 1 becomes "1.000000".
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    std::string written(text, error == std::errc() ? end : text);
    // Zeros, then the point, come off only while a point remains: "0.250000" gives "0.25",
    // "1.000000" gives "1", and "10.000000" stops at "10" once the point is gone.
    while (written.find('.') != std::string::npos && (written.back() == '0' || written.back() == '.'))
        written.pop_back();
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and so "-0", written "0"; a value
    // whose fixed text does not fit 64 characters leaves the string empty, also written "0".
    return written == "-0" || written.empty() ? "0" : written;
}

// Rounds halves away from zero: 12.5 is "13", -12.5 is "-13".
std::string PixelsText(double value) { return std::to_string(std::llround(value)); }

std::string RationalText(double value)
{
    // The numerator and denominator XMP keeps as text: a millionth is near enough.
    const long long denominator = std::fabs(value - std::round(value)) < 1e-9 ? 1 : 1000000;
    // Within 1e-9 of a whole number the value goes over 1 (2.0 gives "2/1"); otherwise over a
    // million, unreduced, so 0.3 gives "300000/1000000".
    return std::to_string(std::llround(value * static_cast<double>(denominator))) + "/" + std::to_string(denominator);
}

// The fields of a group by role, with their numbers where they read as such.
class Fields {
public:
    // Holds a reference to the group's fields, so a Fields must not outlive the group it was made
    // from.
    explicit Fields(const std::vector<XmpPlaceGroup::Field>& fields) : m_fields(fields) {}

    const XmpPlaceGroup::Field* Find(Role role) const
    {
        // A linear search giving the first field with the role; a later duplicate is never read
        // here.
        const auto found = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto& field) { return field.role == role; });
        return found != m_fields.end() ? &*found : nullptr;
    }
    bool Has(Role role) const { return Find(role) != nullptr; }
    std::optional<double> Number(Role role) const
    {
        const XmpPlaceGroup::Field* field = Find(role);
        // None both when the field is absent and when its text is not a number; callers that must
        // tell these apart ask Has first.
        return field != nullptr ? RealOf(field->text) : std::nullopt;
    }
    std::optional<double> Rational(Role role) const
    {
        const XmpPlaceGroup::Field* field = Find(role);
        return field != nullptr ? RationalOf(field->text) : std::nullopt;
    }
    std::string Text(Role role) const
    {
        const XmpPlaceGroup::Field* field = Find(role);
        // An absent field and an empty one both come out as "", so a check such as the unit's
        // treats them alike.
        return field != nullptr ? std::string(Trimmed(field->text)) : std::string();
    }

private:
    const std::vector<XmpPlaceGroup::Field>& m_fields;
};

// An outcome that keeps every field, to be given texts and drops role by role.
class Outcome {
public:
    explicit Outcome(const XmpPlaceGroup& group) : m_group(group)
    {
        // The outcome's fields line up with the group's index for index, as each vertex's do,
        // which Give relies on when it writes outcomes[i].
        m_outcome.fields.resize(group.fields.size());
        for (const XmpPlaceGroup& vertex : group.vertices)
            m_outcome.vertices.emplace_back(vertex.fields.size());
    }
    // Setting or dropping a role the group lacks writes nothing, so callers may set every role of
    // a shape without checking which are present.
    void Set(Role role, const std::string& text) { Give(m_group.fields, m_outcome.fields, role, Fate::kSet, text); }
    void Drop(Role role) { Give(m_group.fields, m_outcome.fields, role, Fate::kDropped, {}); }
    void SetVertex(std::size_t vertex, Role role, const std::string& text)
    {
        Give(m_group.vertices[vertex].fields, m_outcome.vertices[vertex], role, Fate::kSet, text);
    }
    // A fresh outcome marked dropped, with no per-field entries: whatever was set or dropped
    // before is discarded.
    XmpPlaceOutcome DroppedWhole()
    {
        XmpPlaceOutcome dropped;
        dropped.isDropped = true;
        return dropped;
    }
    // Moves the outcome out, so it is the last call made on this Outcome.
    XmpPlaceOutcome Made() { return std::move(m_outcome); }

private:
    static void Give(const std::vector<XmpPlaceGroup::Field>& fields, std::vector<XmpPlaceOutcome::Field>& outcomes,
                     Role role, Fate fate, const std::string& text)
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Every field with the role gets the fate, so duplicates of one property end alike.
            if (fields[i].role == role)
                outcomes[i] = {fate, text};
        }
    }

    const XmpPlaceGroup& m_group;
    XmpPlaceOutcome m_outcome;
};

// An MWG area: in fractions of the picture, its centre and size.
XmpPlaceOutcome PlaceArea(const XmpPlaceGroup& group, const PictureChange& change)
{
    const Fields fields(group.fields);
    Outcome outcome(group);
    const std::string unit = fields.Text(Role::kAreaUnit);
    // An absent unit counts as normalized; any other unit leaves the numbers unplaceable, so the
    // whole area goes.
    if (!unit.empty() && unit != "normalized")
        return outcome.DroppedWhole();
    // A diameter's fraction of which side is not said: it stays only where no side's share moves.
    if (fields.Has(Role::kAreaD) && (change.IsTransposing() || !change.IsScaledAlike()))
        outcome.Drop(Role::kAreaD);
    // Without a turn a normalized centre and size keep their shares of the picture, so only the
    // diameter may have changed.
    if (!change.IsTurned())
        return outcome.Made();
    const std::optional<double> x = fields.Number(Role::kAreaX), y = fields.Number(Role::kAreaY);
    // An absent width or height counts as 0, making a point; one present but unreadable is none
    // and drops the whole area.
    const std::optional<double> w = fields.Has(Role::kAreaW) ? fields.Number(Role::kAreaW) : 0.0;
    const std::optional<double> h = fields.Has(Role::kAreaH) ? fields.Number(Role::kAreaH) : 0.0;
    if (!x || !y || !w || !h)
        return outcome.DroppedWhole();
    // The centre becomes a corner for FractionBox and is found again from the moved box: x 0.5
    // with w 0.2 gives left 0.4, and a moved box of left 0.3 and width 0.2 writes x 0.4.
    const PictureBox box = change.FractionBox({*x - *w / 2, *y - *h / 2, *w, *h});
    outcome.Set(Role::kAreaX, FractionText(box.left + box.width / 2));
    outcome.Set(Role::kAreaY, FractionText(box.top + box.height / 2));
    outcome.Set(Role::kAreaW, FractionText(box.width));
    outcome.Set(Role::kAreaH, FractionText(box.height));
    return outcome.Made();
}

// An IPTC region's boundary: a rectangle (its top left corner and size), a circle (its
// centre and radius) or a polygon (its vertices), in pixels or relative to the picture.
XmpPlaceOutcome PlaceBoundary(const XmpPlaceGroup& group, const PictureChange& change)
{
    const Fields fields(group.fields);
    Outcome outcome(group);
    const std::string shape = fields.Text(Role::kShape);
    const std::string unit = fields.Text(Role::kUnit);
    // Shape and unit are compared after trimming but case-sensitively, so "Pixel" is neither unit
    // and the boundary is dropped whole.
    const bool isPixels = unit == "pixel";
    if ((shape != "rectangle" && shape != "circle" && shape != "polygon") || (!isPixels && unit != "relative"))
        return outcome.DroppedWhole();
    // Pixel places move through Place, relative ones through FractionPlace, and text writes whole
    // pixels or six-decimal fractions to match.
    const auto place = [&](double x, double y) { return isPixels ? change.Place({x, y}) : change.FractionPlace({x, y}); };
    const auto text = [&](double value) { return isPixels ? PixelsText(value) : FractionText(value); };
    // Relative places move only with a turn; a relative circle's radius, a share of the
    // width, keeps it where the picture is scaled alike and not transposed.
    const bool isMoved = isPixels || change.IsTurned();
    if (shape == "polygon") {
        // Every vertex needs both coordinates; one unreadable vertex drops the whole boundary
        // rather than leave a polygon partly moved.
        for (std::size_t v = 0; v < group.vertices.size(); ++v) {
            const Fields vertex(group.vertices[v].fields);
            const std::optional<double> x = vertex.Number(Role::kX), y = vertex.Number(Role::kY);
            if (!x || !y)
                return outcome.DroppedWhole();
            // Computed even when not written: a relative polygon under a scale alone keeps its
            // numbers.
            const PicturePoint moved = place(*x, *y);
            if (isMoved) {
                outcome.SetVertex(v, Role::kX, text(moved.x));
                outcome.SetVertex(v, Role::kY, text(moved.y));
            }
        }
        return outcome.Made();
    }
    const std::optional<double> x = fields.Number(Role::kX), y = fields.Number(Role::kY);
    if (!x || !y)
        return outcome.DroppedWhole();
    if (shape == "circle") {
        const std::optional<double> radius = fields.Number(Role::kRx);
        // A relative radius is first made pixels against the stored width, so 0.1 of a 4000-pixel
        // width is 400 pixels for Length to move; a radius or Length giving none drops the circle.
        const std::optional<double> moved =
            radius ? change.Length(isPixels ? *radius : *radius * change.StoredWidth()) : std::nullopt;
        if (!moved)
            return outcome.DroppedWhole();
        const PicturePoint centre = place(*x, *y);
        if (isMoved) {
            outcome.Set(Role::kX, text(centre.x));
            outcome.Set(Role::kY, text(centre.y));
        }
        // A relative radius is written back only under a transposing change, divided by the saved
        // width; otherwise its text stays as it was.
        if (isPixels || change.IsTransposing())
            outcome.Set(Role::kRx, text(isPixels ? *moved : *moved / change.SavedWidth()));
        return outcome.Made();
    }
    const std::optional<double> w = fields.Number(Role::kW), h = fields.Number(Role::kH);
    if (!w || !h)
        return outcome.DroppedWhole();
    // The rectangle is given by its top left corner, so it goes to Box or FractionBox as it
    // stands, with no centre to convert as for an MWG area.
    const PictureBox box = isPixels ? change.Box({*x, *y, *w, *h}) : change.FractionBox({*x, *y, *w, *h});
    if (isMoved) {
        outcome.Set(Role::kX, text(box.left));
        outcome.Set(Role::kY, text(box.top));
        outcome.Set(Role::kW, text(box.width));
        outcome.Set(Role::kH, text(box.height));
    }
    return outcome.Made();
}

// The panorama's pixels: the picture's box (and the largest box of valid pixels) in the
// full panorama's frame. A scale moves each value along its own side; a turn turns the
// boxes within the frame, so it needs the frame and each box whole, else drops them.
void PlacePanorama(const Fields& fields, Outcome& outcome, const PictureChange& change)
{
    struct Box {
        Role left, top, width, height;
    };
    // Both boxes are placed alike: the cropped picture and the largest valid interior.
    constexpr Box kBoxes[] = {{Role::kCroppedLeft, Role::kCroppedTop, Role::kCroppedWidth, Role::kCroppedHeight},
                              {Role::kInteriorLeft, Role::kInteriorTop, Role::kInteriorWidth, Role::kInteriorHeight}};
    const std::optional<double> frameWidth = fields.Number(Role::kFullWidth), frameHeight = fields.Number(Role::kFullHeight);
    const bool isTurned = change.IsTurned();
    // The frame's sides, which must hold the picture's box however each side rounds.
    long long neededWidth = 0, neededHeight = 0;
    // Only present fields are written: a value of none drops the field, and an absent field stays
    // absent.
    const auto setOrDrop = [&](Role role, std::optional<long long> value) {
        if (!fields.Has(role))
            return;
        if (value)
            outcome.Set(role, std::to_string(*value));
        else
            outcome.Drop(role);
    };
    for (const Box& box : kBoxes) {
        const std::optional<double> left = fields.Number(box.left), top = fields.Number(box.top);
        const std::optional<double> width = fields.Number(box.width), height = fields.Number(box.height);
        if (!isTurned) {
            // Each value is scaled through Size with itself on both sides, then the side it lies
            // along is taken: left and width across, top and height down.
            const auto along = [&](std::optional<double> value, bool isAcross) -> std::optional<long long> {
                if (!value)
                    return std::nullopt;
                const PicturePoint scaled = change.Size(*value, *value);
                return std::llround(isAcross ? scaled.x : scaled.y);
            };
            setOrDrop(box.left, along(left, true));
            setOrDrop(box.top, along(top, false));
            setOrDrop(box.width, along(width, true));
            setOrDrop(box.height, along(height, false));
            // Both were read, so along gives a value and the dereference holds; the rounded right
            // edge raises the frame width needed.
            if (left && width)
                neededWidth = std::max(neededWidth, *along(left, true) + *along(width, true));
            if (top && height)
                neededHeight = std::max(neededHeight, *along(top, false) + *along(height, false));
            continue;
        }
        // A turn carries a box's offsets to other sides of the frame, so without all four values
        // and both frame sides the box cannot be placed and its present fields are dropped.
        if (!left || !top || !width || !height || !frameWidth || !frameHeight) {
            for (const Role role : {box.left, box.top, box.width, box.height})
                setOrDrop(role, std::nullopt);
            continue;
        }
        const PictureBox moved = change.BoxInFrame({*left, *top, *width, *height}, *frameWidth, *frameHeight);
        const long long movedLeft = std::llround(moved.left), movedTop = std::llround(moved.top);
        const long long movedWidth = std::llround(moved.width), movedHeight = std::llround(moved.height);
        setOrDrop(box.left, movedLeft);
        setOrDrop(box.top, movedTop);
        setOrDrop(box.width, movedWidth);
        setOrDrop(box.height, movedHeight);
        neededWidth = std::max(neededWidth, movedLeft + movedWidth);
        neededHeight = std::max(neededHeight, movedTop + movedHeight);
    }
    // A transposing turn trades the frame's sides, and with one of them unread both present frame
    // fields are dropped.
    if (isTurned && !(frameWidth && frameHeight) && change.IsTransposing()) {
        setOrDrop(Role::kFullWidth, std::nullopt);
        setOrDrop(Role::kFullHeight, std::nullopt);
        return;
    }
    // A missing side enters as 0; its result is written only when the side it comes from was read.
    const PicturePoint frame = change.Size(frameWidth.value_or(0), frameHeight.value_or(0));
    // Under a transposing change the new width comes from the old height, so that side's reading
    // decides whether the width is written.
    const std::optional<double>& toWidth = change.IsTransposing() ? frameHeight : frameWidth;
    const std::optional<double>& toHeight = change.IsTransposing() ? frameWidth : frameHeight;
    if (toWidth)
        setOrDrop(Role::kFullWidth, std::max(std::llround(frame.x), neededWidth));
    if (toHeight)
        setOrDrop(Role::kFullHeight, std::max(std::llround(frame.y), neededHeight));
}

// A packet's panorama, focal point and focal plane, each from its own fields.
XmpPlaceOutcome PlacePacket(const XmpPlaceGroup& group, const PictureChange& change)
{
    const Fields fields(group.fields);
    Outcome outcome(group);
    PlacePanorama(fields, outcome, change);

    const std::optional<double> focusX = fields.Number(Role::kFocusX), focusY = fields.Number(Role::kFocusY);
    // Focal point fractions keep their shares under a scale alone, so they change only with a
    // turn, and only when the packet holds either of them.
    if (change.IsTurned() && (fields.Has(Role::kFocusX) || fields.Has(Role::kFocusY))) {
        // Turning a point needs both coordinates; with either unreadable, both present fields are
        // dropped.
        if (focusX && focusY) {
            const PicturePoint focus = change.FractionPlace({*focusX, *focusY});
            outcome.Set(Role::kFocusX, FractionText(focus.x));
            outcome.Set(Role::kFocusY, FractionText(focus.y));
        } else {
            outcome.Drop(Role::kFocusX);
            outcome.Drop(Role::kFocusY);
        }
    }

    const std::optional<double> planeX = fields.Rational(Role::kFocalPlaneX), planeY = fields.Rational(Role::kFocalPlaneY);
    if (fields.Has(Role::kFocalPlaneX) || fields.Has(Role::kFocalPlaneY)) {
        // Each resolution is scaled along its own side; a missing value enters as 0, and its
        // result is not written.
        const PicturePoint plane = change.Size(planeX.value_or(0), planeY.value_or(0));
        // Under a transposing change the X resolution comes from the old Y one; a field whose
        // source did not read as a rational is dropped.
        const std::optional<double>& toWidth = change.IsTransposing() ? planeY : planeX;
        const std::optional<double>& toHeight = change.IsTransposing() ? planeX : planeY;
        if (fields.Has(Role::kFocalPlaneX)) {
            if (toWidth)
                outcome.Set(Role::kFocalPlaneX, RationalText(plane.x));
            else
                outcome.Drop(Role::kFocalPlaneX);
        }
        if (fields.Has(Role::kFocalPlaneY)) {
            if (toHeight)
                outcome.Set(Role::kFocalPlaneY, RationalText(plane.y));
            else
                outcome.Drop(Role::kFocalPlaneY);
        }
    }
    return outcome.Made();
}

// Every role ordered at or before kAreaUnit counts as an area role, and those from kShape to kRx
// as boundary roles, so PlaceGroup's choice follows XmpPlaceRole's order.
bool IsAreaRole(Role role) { return role <= Role::kAreaUnit; }
bool IsBoundaryRole(Role role) { return role >= Role::kShape && role <= Role::kRx; }

} // namespace

std::optional<XmpPlaceRole> XmpPlaceRoleOf(std::string_view space, std::string_view local)
{
    // A linear scan matching the namespace URI and local name exactly; any other pair, such as rbX
    // in the area namespace, is none.
    for (const RoleRow& row : kRoles) {
        if (space == row.space && local == row.local)
            return row.role;
    }
    return std::nullopt;
}

bool IsXmpVertices(std::string_view space, std::string_view local)
{
    // Only rbVertices in the IPTC extension namespace counts; the same local name in another
    // namespace does not.
    return space == kXmpIptcExtensionNamespace && local == "rbVertices";
}

const std::vector<std::string_view>& XmpPlaceTells()
{
    // A function-local static, built once on the first call; the three names with no row come
    // first, then each row's tell the first time it appears, so "Area" and "RegionBoundary" are
    // listed once.
    static const std::vector<std::string_view> tells = [] {
        std::vector<std::string_view> names = {"Rectangle", "SubjectArea", "SubjectLocation"};
        for (const RoleRow& row : kRoles) {
            if (std::find(names.begin(), names.end(), row.tell) == names.end())
                names.emplace_back(row.tell);
        }
        return names;
    }();
    return tells;
}

XmpPlaceOutcome PlaceGroup(const XmpPlaceGroup& group, const PictureChange& change)
{
    Outcome unchanged(group);
    // An unchanged picture keeps every field as it was.
    if (change.IsUnchanged())
        return unchanged.Made();
    // The order settles a mixed group: any area role makes it an MWG area, even beside boundary
    // roles; a boundary role or any vertex makes it a region boundary; anything else is the
    // packet's panorama, focus and focal plane.
    const auto hasRole = [&](bool (*isOfKind)(Role)) {
        return std::any_of(group.fields.begin(), group.fields.end(), [&](const auto& field) { return isOfKind(field.role); });
    };
    if (hasRole(IsAreaRole))
        return PlaceArea(group, change);
    if (hasRole(IsBoundaryRole) || !group.vertices.empty())
        return PlaceBoundary(group, change);
    return PlacePacket(group, change);
}

std::optional<std::string> PlacedRectangle(const std::string& text, const PictureChange& change)
{
    double values[4] = {};
    std::size_t at = 0;
    // Four comma-separated numbers, as "0.1, 0.2, 0.3, 0.4": RealOf trims the spaces, and the
    // fourth runs to the end, so a fifth number leaves "0.4, 0.5" unreadable and the whole is
    // none.
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? text.find(',', at) : text.size();
        if (comma == std::string::npos)
            return std::nullopt;
        const std::optional<double> value = RealOf(std::string_view(text).substr(at, comma - at));
        if (!value)
            return std::nullopt;
        values[i] = *value;
        at = comma + 1;
    }
    // The four are left, top, width and height fractions, written back with a comma and a space
    // between each.
    const PictureBox box = change.FractionBox({values[0], values[1], values[2], values[3]});
    return FractionText(box.left) + ", " + FractionText(box.top) + ", " + FractionText(box.width) + ", "
           + FractionText(box.height);
}

std::optional<std::vector<std::string>> PlacedSubject(const std::vector<std::string>& items, const PictureChange& change)
{
    std::vector<long long> stored;
    for (const std::string& item : items) {
        const std::optional<double> value = RealOf(item);
        // Each item must be a whole number from 0 to 1e9: "12.0" reads as 12, while "-1", "2.5" or
        // an unreadable item makes the whole subject none.
        if (!value || *value < 0 || *value != std::floor(*value) || *value > 1e9)
            return std::nullopt;
        stored.push_back(static_cast<long long>(*value));
    }
    const std::optional<std::vector<long long>> moved = change.Subject(stored);
    // A subject the change cannot place gives none rather than a partial list.
    if (!moved)
        return std::nullopt;
    std::vector<std::string> texts;
    for (const long long value : *moved)
        texts.push_back(std::to_string(value));
    return texts;
}

} // namespace imaging
