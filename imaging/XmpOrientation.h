// The orientation an XMP packet gives, found however the packet writes it, and the packet
// rewritten to say the picture is upright. The packet is read as the XML it is, with its
// namespaces: tiff:Orientation is the property named Orientation in the namespace
// "http://ns.adobe.com/tiff/1.0/", whatever prefix is bound to it, as an attribute of any
// element or as an element of its own (text, rdf:parseType, an rdf:value inside).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// A change to a packet: the bytes [at, at + length) become `text`.
struct XmpEdit {
    std::size_t at;
    std::size_t length;
    std::string text;
};

struct XmpPacketReading {
    bool isWellFormed = false;      // the XML held up to the end of its root element
    int orientation = 0;            // the first tiff:Orientation that is 1 to 8; 0 when none is
    std::vector<XmpEdit> upright;   // making every tiff:Orientation in it 1
    std::string extendedGuid;       // xmpNote:HasExtendedXMP: the digest naming the extension
    std::vector<XmpEdit> guidPlaces;  // where that digest is written, each edit's text empty
};

[[nodiscard]] XmpPacketReading ReadXmpPacket(const std::uint8_t* packet, std::size_t size);

// The packet with the edits made. An edit that begins within an earlier one is not made:
// the earlier edit writes that part anew (an element replaced whole holds the edits of
// the attributes and text inside it).
[[nodiscard]] std::vector<std::uint8_t> EditedPacket(const std::uint8_t* packet, std::size_t size,
                                                     std::vector<XmpEdit> edits);

} // namespace imaging
