// The namespaces of the XMP properties the library reads, by their URIs: a property is known
// by its namespace and local name, whatever prefix a packet binds to it.
#pragma once

namespace imaging {

inline constexpr char kXmpTiffNamespace[] = "http://ns.adobe.com/tiff/1.0/";
inline constexpr char kXmpExifNamespace[] = "http://ns.adobe.com/exif/1.0/";
inline constexpr char kXmpBasicNamespace[] = "http://ns.adobe.com/xap/1.0/";
inline constexpr char kXmpNoteNamespace[] = "http://ns.adobe.com/xmp/note/";
inline constexpr char kXmpDimensionsNamespace[] = "http://ns.adobe.com/xap/1.0/sType/Dimensions#";
inline constexpr char kXmpPagedTextNamespace[] = "http://ns.adobe.com/xap/1.0/t/pg/";
inline constexpr char kXmpImageTypeNamespace[] = "http://ns.adobe.com/xap/1.0/g/img/";
inline constexpr char kXmpDublinCoreNamespace[] = "http://purl.org/dc/elements/1.1/";
inline constexpr char kXmpPhotoshopNamespace[] = "http://ns.adobe.com/photoshop/1.0/";
inline constexpr char kXmpGainMapNamespace[] = "http://ns.adobe.com/hdr-gain-map/1.0/";
// The Metadata Working Group's regions and their areas.
inline constexpr char kXmpRegionsNamespace[] = "http://www.metadataworkinggroup.com/schemas/regions/";
inline constexpr char kXmpAreaNamespace[] = "http://ns.adobe.com/xmp/sType/Area#";
// Windows' regions.
inline constexpr char kXmpWindowsRegionNamespace[] = "http://ns.microsoft.com/photo/1.2/t/Region#";
inline constexpr char kXmpIptcExtensionNamespace[] = "http://iptc.org/std/Iptc4xmpExt/2008-02-29/";
// Google's camera (motion photos), container, panorama, lens blur's focus, image and depths.
inline constexpr char kXmpCameraNamespace[] = "http://ns.google.com/photos/1.0/camera/";
inline constexpr char kXmpContainerNamespace[] = "http://ns.google.com/photos/1.0/container/";
inline constexpr char kXmpPanoramaNamespace[] = "http://ns.google.com/photos/1.0/panorama/";
inline constexpr char kXmpFocusNamespace[] = "http://ns.google.com/photos/1.0/focus/";
inline constexpr char kXmpImageNamespace[] = "http://ns.google.com/photos/1.0/image/";
inline constexpr char kXmpDepthNamespace[] = "http://ns.google.com/photos/1.0/depthmap/";

// mwg-rs:AppliedToDimensions, within which stDim's fields state the size regions apply to.
inline constexpr char kXmpRegionDimensions[] = "AppliedToDimensions";

} // namespace imaging
