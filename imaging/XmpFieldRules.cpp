// The table of XMP's fields that state the picture, and what a save makes of each.
#include "imaging/XmpFieldRules.h"

#include "imaging/ImagingApi.h"
#include "imaging/SavedThumbnail.h"
#include "imaging/XmpNamespaces.h"
#include "imaging/XmpPacket.h"
#include "imaging/XmpPlaces.h"

#include <algorithm>

namespace imaging {
namespace {


// The fields of XMP that state the picture. mwg-rs:AppliedToDimensions gives the size the
// face regions' areas were found on: once they are set from the account (XmpPlaces.h), the
// saved picture's. The Google camera's fields and its container's directory say where the
// video or the other images of a motion photo lie after the picture in its old file, as
// hdrgm:Version says a gain map follows it; GImage holds the picture before its lens blur,
// GDepth its depths, pixel for pixel. The coding's fields say how the old pixels were
// coded, as EXIF's do (ExifSetRight.cpp). Fields of places, areas and sizes beside one
// another are in XmpPlaces.h.
constexpr XmpFieldRule kFieldRules[] = {
    {kXmpTiffNamespace, "Orientation", XmpFate::kUpright, false},
    {kXmpTiffNamespace, "ImageWidth", XmpFate::kWidth, false},
    {kXmpTiffNamespace, "ImageLength", XmpFate::kHeight, false},
    {kXmpExifNamespace, "PixelXDimension", XmpFate::kWidth, false},
    {kXmpExifNamespace, "PixelYDimension", XmpFate::kHeight, false},
    {kXmpTiffNamespace, "XResolution", XmpFate::kXResolution, false},
    {kXmpTiffNamespace, "YResolution", XmpFate::kYResolution, false},
    {kXmpTiffNamespace, "ResolutionUnit", XmpFate::kInches, false},
    {kXmpDimensionsNamespace, "w", XmpFate::kWidth, true},
    {kXmpDimensionsNamespace, "h", XmpFate::kHeight, true},
    {kXmpDimensionsNamespace, "unit", XmpFate::kPixels, true},
    {kXmpPagedTextNamespace, "NPages", XmpFate::kOnePage, false},
    {kXmpExifNamespace, "SubjectArea", XmpFate::kSubject, false},
    {kXmpExifNamespace, "SubjectLocation", XmpFate::kSubject, false},
    {kXmpWindowsRegionNamespace, "Rectangle", XmpFate::kRectangle, false},
    {kXmpBasicNamespace, "Thumbnails", XmpFate::kThumbnails, false},
    {kXmpTiffNamespace, "BitsPerSample", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "Compression", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "PhotometricInterpretation", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "SamplesPerPixel", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "PlanarConfiguration", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "YCbCrCoefficients", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "YCbCrSubSampling", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "ReferenceBlackWhite", XmpFate::kDropped, false},
    {kXmpTiffNamespace, "YCbCrPositioning", XmpFate::kChromaPositioning, false},
    {kXmpExifNamespace, "ComponentsConfiguration", XmpFate::kDropped, false},
    {kXmpExifNamespace, "CompressedBitsPerPixel", XmpFate::kDropped, false},
    {kXmpDublinCoreNamespace, "format", XmpFate::kMimeType, false},
    {kXmpPhotoshopNamespace, "ColorMode", XmpFate::kColourMode, false},
    {kXmpPhotoshopNamespace, "ICCProfile", XmpFate::kProfileName, false},
    {kXmpImageNamespace, "Mime", XmpFate::kDroppedWhenChanged, false},
    {kXmpImageNamespace, "Data", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Format", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Near", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Far", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Units", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "MeasureType", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Mime", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Data", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "ConfidenceMime", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Confidence", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "ImageWidth", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "ImageHeight", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Manufacturer", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Model", XmpFate::kDroppedWhenChanged, false},
    {kXmpDepthNamespace, "Software", XmpFate::kDroppedWhenChanged, false},
    {kXmpCameraNamespace, "MicroVideo", XmpFate::kDropped, false},
    {kXmpCameraNamespace, "MicroVideoVersion", XmpFate::kDropped, false},
    {kXmpCameraNamespace, "MicroVideoOffset", XmpFate::kDropped, false},
    {kXmpCameraNamespace, "MicroVideoPresentationTimestampUs", XmpFate::kDropped, false},
    {kXmpCameraNamespace, "MotionPhoto", XmpFate::kDropped, false},
    {kXmpCameraNamespace, "MotionPhotoVersion", XmpFate::kDropped, false},
    {kXmpCameraNamespace, "MotionPhotoPresentationTimestampUs", XmpFate::kDropped, false},
    {kXmpContainerNamespace, "Directory", XmpFate::kDropped, false},
    {kXmpGainMapNamespace, "Version", XmpFate::kDropped, false},
};

// The digits of base64, each picked by a six-bit value from 0 to 63.
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four digits. A last group of one or two bytes still gives four
// characters, padded with '=': two bytes give three digits and "=", one byte gives two digits and
// "==". No bytes give an empty string.
std::string Base64Of(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // The exact length of the result: five bytes make (5 + 2) / 3 = 2 groups, so 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        // The first byte fills bits 23 to 16. Bytes past the end stay zero, so the last digit that
        // reaches into them takes only zero bits.
        std::uint32_t group = std::uint32_t{bytes[at]} << 16;
        if (count > 1)
            group |= std::uint32_t{bytes[at + 1]} << 8;
        if (count > 2)
            group |= bytes[at + 2];
        // Digit i takes the six bits from bit 18 - 6i: 18, 12, 6, 0. A group of `count` bytes
        // holds 8 * count bits, which take count + 1 digits, hence `i <= count`; the rest are '='.
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= count ? kBase64Digits[group >> (18 - 6 * i) & 0x3F] : '=';
    }
    return text;
}

// xmp:Thumbnails' one item: the thumbnail made of the picture written, as a JPEG in base64.
// Each element declares what it uses: the packet may bind other prefixes.
std::optional<std::string> ThumbnailsMarkup(const WrittenPicture& picture)
{
    // Where no thumbnail could be made, or it gives no JPEG, there is no markup and the caller
    // drops the field.
    const ThumbnailJpeg* thumbnail = picture.thumbnail != nullptr ? picture.thumbnail->Get() : nullptr;
    if (thumbnail == nullptr)
        return std::nullopt;
    // The width and height written are the thumbnail's own, not the picture's.
    return "<rdf:Alt xmlns:rdf='" + std::string(kRdfNamespace) + "'><rdf:li xmlns:xmpGImg='" + kXmpImageTypeNamespace
           + "' rdf:parseType='Resource'><xmpGImg:format>JPEG</xmpGImg:format><xmpGImg:width>"
           + std::to_string(thumbnail->width) + "</xmpGImg:width><xmpGImg:height>" + std::to_string(thumbnail->height)
           + "</xmpGImg:height><xmpGImg:image>" + Base64Of(thumbnail->bytes) + "</xmpGImg:image></rdf:li></rdf:Alt>";
}

// The items go in as given, each one rdf:li of a single rdf:Seq. The Seq declares the rdf prefix
// itself because the markup replaces an element's content wherever it lies.
std::string SequenceMarkup(const std::vector<std::string>& items)
{
    std::string markup = "<rdf:Seq xmlns:rdf='" + std::string(kRdfNamespace) + "'>";
    for (const std::string& item : items)
        markup += "<rdf:li>" + item + "</rdf:li>";
    return markup + "</rdf:Seq>";
}

// The three shapes of an outcome: the field dropped, a plain text value, or markup that becomes
// the element's content.
XmpFieldOutcome Dropped() { return {true, {}, false}; }
XmpFieldOutcome Value(std::string text) { return {false, std::move(text), false}; }
XmpFieldOutcome Markup(std::string markup) { return {false, std::move(markup), true}; }

} // namespace

// A linear search in which the first matching row wins. A row marked for the region dimensions
// matches only where the caller says the property lies within AppliedToDimensions, so stDim's w
// outside it finds no rule and stays as it is. Other rows match in either place.
const XmpFieldRule* XmpFieldRuleOf(std::string_view space, std::string_view local, bool isInRegionDimensions)
{
    for (const XmpFieldRule& rule : kFieldRules) {
        if (space == rule.space && local == rule.local && (!rule.isInRegionDimensions || isInRegionDimensions))
            return &rule;
    }
    return nullptr;
}

// Copies of the stored picture and subject places change only when the picture does. A thumbnail
// changes only when the scale is not uniform, and the profile's name only when the written profile
// does not describe the samples. The rectangle changes only when the picture is turned. Every
// other fate always changes.
bool IsXmpFieldSetRight(XmpFate fate, const WrittenPicture& picture)
{
    const PictureChange& change = picture.change;
    switch (fate) {
    case XmpFate::kDroppedWhenChanged:
    case XmpFate::kSubject: return !change.IsUnchanged();
    case XmpFate::kThumbnails: return !change.IsUniformScale();
    case XmpFate::kProfileName: return !picture.isIccForSamples;
    case XmpFate::kRectangle: return change.IsTurned();
    default: return true;
    }
}

// The check comes first: a field whose fate the picture does not change gets no outcome, and the
// save leaves it as it was.
std::optional<XmpFieldOutcome> XmpFieldOutcomeOf(XmpFate fate, const WrittenPicture& picture, const XmpFieldValue& value)
{
    if (!IsXmpFieldSetRight(fate, picture))
        return std::nullopt;
    const bool isJpeg = picture.format == kFormatJpeg;
    switch (fate) {
    case XmpFate::kUpright: return Value("1");
    case XmpFate::kWidth: return Value(std::to_string(picture.Width()));
    case XmpFate::kHeight: return Value(std::to_string(picture.Height()));
    // The resolution is written as a rational with a denominator of 1, for example 300 pixels per
    // inch as "300/1".
    case XmpFate::kXResolution: return Value(std::to_string(picture.xPpi) + "/1");
    case XmpFate::kYResolution: return Value(std::to_string(picture.yPpi) + "/1");
    // A ResolutionUnit of 2 means inches, matching the pixels per inch just written.
    case XmpFate::kInches: return Value("2");
    case XmpFate::kPixels: return Value("pixel");
    case XmpFate::kOnePage: return Value("1");
    case XmpFate::kDropped:
    case XmpFate::kDroppedWhenChanged:
    // The profile's name comes here only when the written profile does not describe the samples,
    // so it is dropped.
    case XmpFate::kProfileName: return Dropped();
    case XmpFate::kThumbnails: {
        const std::optional<std::string> markup = ThumbnailsMarkup(picture);
        return markup ? Markup(*markup) : Dropped();
    }
    // Any format but JPEG is named TIFF; WrittenPicture holds one of the two.
    case XmpFate::kMimeType: return Value(isJpeg ? "image/jpeg" : "image/tiff");
    // Photoshop's ColorMode: 1 for grey, 3 for RGB, as the samples are written.
    case XmpFate::kColourMode: return Value(picture.isGrey ? "1" : "3");
    case XmpFate::kChromaPositioning: return isJpeg ? Value("1") : Dropped();
    case XmpFate::kRectangle: {
        // A rectangle that PlacedRectangle cannot turn is dropped rather than left wrong.
        const std::optional<std::string> turned = PlacedRectangle(value.text, picture.change);
        return turned ? Value(*turned) : Dropped();
    }
    case XmpFate::kSubject: {
        // The moved subject's numbers are written back as an rdf:Seq, replacing the element's
        // content.
        const std::optional<std::vector<std::string>> moved = PlacedSubject(value.items, picture.change);
        return moved ? Markup(SequenceMarkup(*moved)) : Dropped();
    }
    }
    // Each of the enum's seventeen fates returns within the switch, so only a value outside them
    // reaches here.
    return std::nullopt;
}

// The list gives the names a packet's bytes are searched for. A region-dimension row adds the name
// of its enclosing structure, AppliedToDimensions, rather than w or h. Names may repeat, since
// several namespaces share local names such as Mime and Data.
std::vector<std::string_view> XmpNamesSetRight(const WrittenPicture& picture)
{
    std::vector<std::string_view> names;
    for (const XmpFieldRule& rule : kFieldRules) {
        if (IsXmpFieldSetRight(rule.fate, picture))
            names.emplace_back(rule.isInRegionDimensions ? kXmpRegionDimensions : rule.local);
    }
    // The fields of places, areas and sizes from XmpPlaces.h are searched for only when the
    // picture changed from the stored one.
    if (!picture.change.IsUnchanged())
        names.insert(names.end(), XmpPlaceTells().begin(), XmpPlaceTells().end());
    return names;
}

} // namespace imaging
