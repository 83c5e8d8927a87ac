// XMP's fields that name a place, an area or a size of the picture, set from the save's
// account (PictureChange.h). A structure's fields are set together, since a turn moves one
// into another (a transposed area's x is its old y), as are the panorama's fields of a
// packet; a field the account cannot carry is dropped, and a structure that cannot be
// carried at all (a circle not scaled alike, a shape or unit not known) is dropped whole.
//   mwg-rs:Area (stArea:x, y, w, h, d, unit)   normalized: centre and size turned, d (a
//       circle's diameter) kept where neither transposed nor stretched, else dropped; any
//       other unit: the area dropped once the picture changed
//   Iptc4xmpExt:RegionBoundary (rbShape, rbUnit, rbX, rbY, rbW, rbH, rbRx, rbVertices'
//       rbX and rbY)   pixels turned and scaled (rounded), relative turned; a circle's
//       radius (relative: to the width) scaled where the picture is scaled alike, else the
//       boundary dropped
//   GPano (CroppedAreaImageWidthPixels, ...HeightPixels, FullPanoWidthPixels,
//       ...HeightPixels, CroppedAreaLeftPixels, ...TopPixels, LargestValidInteriorRectLeft,
//       ...Top, ...Width, ...Height)   the picture's box in the full panorama's frame,
//       turned in that frame and scaled (rounded); the fields dropped where a turn needs
//       one that is missing
//   GFocus:FocalPointX, FocalPointY   fractions, turned
//   exif:FocalPlaneXResolution, FocalPlaneYResolution   pixels per unit along the sides,
//       turned and scaled
#pragma once

#include "imaging/PictureChange.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imaging {

enum class XmpPlaceRole {
    kAreaX, kAreaY, kAreaW, kAreaH, kAreaD, kAreaUnit,
    kShape, kUnit, kX, kY, kW, kH, kRx,
    kCroppedWidth, kCroppedHeight, kFullWidth, kFullHeight, kCroppedLeft, kCroppedTop,
    kInteriorLeft, kInteriorTop, kInteriorWidth, kInteriorHeight,
    kFocusX, kFocusY,
    kFocalPlaneX, kFocalPlaneY,
};

// The role of a property, by its namespace and local name; none for a property of no role.
[[nodiscard]] std::optional<XmpPlaceRole> XmpPlaceRoleOf(std::string_view space, std::string_view local);
// Whether the property is IPTC's rbVertices, whose items are a boundary's points.
[[nodiscard]] bool IsXmpVertices(std::string_view space, std::string_view local);
// The names whose presence in a packet's bytes says it may hold a field of a role.
[[nodiscard]] const std::vector<std::string_view>& XmpPlaceTells();

// A structure's fields as read, with its vertices' (each a structure of its own).
struct XmpPlaceGroup {
    struct Field {
        XmpPlaceRole role;
        std::string text;
    };
    std::vector<Field> fields;
    std::vector<XmpPlaceGroup> vertices;
};

// What a save makes of a group: each field (and each vertex's) kept, given a new text, or
// dropped; or the group dropped whole.
struct XmpPlaceOutcome {
    struct Field {
        enum class Fate { kKept, kSet, kDropped } fate = Fate::kKept;
        std::string text;
    };
    bool isDropped = false;
    std::vector<Field> fields;  // as the group's
    std::vector<std::vector<Field>> vertices;
};

[[nodiscard]] XmpPlaceOutcome PlaceGroup(const XmpPlaceGroup& group, const PictureChange& change);

// Windows' region rectangle (MPReg:Rectangle, "x, y, w, h": its top left corner and size in
// fractions) turned; none where it cannot be read.
[[nodiscard]] std::optional<std::string> PlacedRectangle(const std::string& text, const PictureChange& change);
// exif:SubjectArea's or SubjectLocation's items moved (PictureChange::Subject); none where
// they cannot be read or carried.
[[nodiscard]] std::optional<std::vector<std::string>> PlacedSubject(const std::vector<std::string>& items,
                                                                    const PictureChange& change);

} // namespace imaging
