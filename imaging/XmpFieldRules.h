// XMP's fields that state the picture, one row each (XmpFieldRules.cpp), and what a save
// makes of each: set right for the picture written, kept, or dropped. A property is known by
// its namespace and local name, whatever prefix is bound to it. Fields of places, areas and
// sizes that are set together are in XmpPlaces.h.
#pragma once

#include "imaging/WrittenPicture.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imaging {

// What a save makes of a field that states the picture.
enum class XmpFate {
    kUpright,                 // an orientation: 1
    kWidth,                   // the width written
    kHeight,                  // the height written
    kXResolution,             // the resolution written, pixels per inch
    kYResolution,
    kInches,                  // the unit of that resolution
    kPixels,                  // the unit of the size written
    kOnePage,                 // a save writes one page
    kDropped,                 // the place of data the save does not write, or the old coding
    kDroppedWhenChanged,      // a copy of the stored picture, or of its depths
    kThumbnails,              // a small copy of the picture: kept, or made anew
    kMimeType,                // the format written
    kColourMode,              // Photoshop's: grey or RGB, as written
    kProfileName,             // the ICC profile's name: dropped unless the profile is written
    kChromaPositioning,       // JPEG's centred, else dropped
    kRectangle,               // Windows' region rectangle, fractions: turned
    kSubject,                 // a subject's pixel and size: moved by the account
};

// The names are views, their lengths known: a packet's every element and attribute is
// looked up here, and a row whose namespace differs in length is passed over unread.
struct XmpFieldRule {
    std::string_view space;
    std::string_view local;
    XmpFate fate;
    bool isInRegionDimensions;  // only within mwg-rs:AppliedToDimensions
};

// The rule of a property, `isInRegionDimensions` where it lies within
// mwg-rs:AppliedToDimensions; none for a property the save leaves as it is.
[[nodiscard]] const XmpFieldRule* XmpFieldRuleOf(std::string_view space, std::string_view local,
                                                 bool isInRegionDimensions);

// Whether the save may change a field of the fate: some are changed only by some pictures.
[[nodiscard]] bool IsXmpFieldSetRight(XmpFate fate, const WrittenPicture& picture);

// A field as read: its text, and the items of its array where it holds one.
struct XmpFieldValue {
    std::string text;
    std::vector<std::string> items;
};

// What the save writes of a field: dropped, or its new value: text, or where `isMarkup` the
// elements of an array or a structure (an element's content; an attribute holding such a
// field is dropped).
struct XmpFieldOutcome {
    bool isDropped = false;
    std::string text;
    bool isMarkup = false;
};
// None where the field stays as it is.
[[nodiscard]] std::optional<XmpFieldOutcome> XmpFieldOutcomeOf(XmpFate fate, const WrittenPicture& picture,
                                                               const XmpFieldValue& value);

// The local names of the fields a save may change for the picture (and of the structures
// holding them), by which a packet is read only where its bytes name one.
[[nodiscard]] std::vector<std::string_view> XmpNamesSetRight(const WrittenPicture& picture);

} // namespace imaging
