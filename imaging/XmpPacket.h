// An XMP packet read as the XML it is, with its namespaces, and the edits that set right
// every field in it that states the picture (the table is in XmpFieldRules.cpp; the fields
// of places set together, structure by structure, in XmpPlaces.cpp): a property is known by
// its namespace and local name, whatever prefix is bound to it, as an attribute of any
// element or as an element of its own (text, rdf:parseType, an rdf:value inside). The reading also gives where the packet's descriptions and their properties lie,
// by which a JPEG's extension is joined to its main packet and a long packet is split.
#pragma once

#include "imaging/MetadataPace.h"
#include "imaging/WrittenPicture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

constexpr char kRdfNamespace[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// A change to a packet: the bytes [at, at + length) become `text`.
struct XmpEdit {
    std::size_t at;
    std::size_t length;
    std::string text;
};

// One rdf:Description of rdf:RDF: where it lies, what it is about and the properties it
// holds as elements of its own.
struct XmpDescription {
    std::size_t at = 0;
    std::size_t nameEnd = 0;  // past its name in its start tag
    std::size_t end = 0;      // past its end tag
    std::string about;        // rdf:about's value as written
    // The namespace declarations in force around it, as attributes (` xmlns:p='uri'`),
    // but those it makes itself; and the ones in force inside it.
    std::string inherited;
    std::string inside;
    struct Range {
        std::size_t at;
        std::size_t end;
    };
    std::vector<Range> properties;
};

struct XmpPacketReading {
    bool isWellFormed = false;       // the XML held up to the end of its root element
    bool isCancelled = false;        // the pace said no before the end
    int orientation = 0;             // the first tiff:Orientation that is 1 to 8; 0 when none is
    std::vector<XmpEdit> edits;      // setting right every field that states the picture
    std::string extendedGuid;        // xmpNote:HasExtendedXMP: the digest naming the extension
    std::vector<XmpEdit> guidPlaces;  // where that digest is written, each edit's text empty
    std::vector<XmpEdit> guidProperties;  // each xmpNote:HasExtendedXMP whole, its text empty
    std::size_t rdfEndAt = 0;        // where rdf:RDF's end tag begins; 0 when none was read
    std::string rdfPrefix;           // the prefix rdf:RDF is written with
    std::vector<XmpDescription> descriptions;
};

// Reads the packet a piece at a time, at the pace (MetadataPace.h).
// Given the picture a save writes, the edits set right every field that states it. A pace
// that says no ends the reading, cancelled.
[[nodiscard]] XmpPacketReading ReadXmpPacket(const std::uint8_t* packet, std::size_t size,
                                             const WrittenPicture* picture, MetadataPace& pace);
// The same, hearing nothing.
[[nodiscard]] XmpPacketReading ReadXmpPacket(const std::uint8_t* packet, std::size_t size,
                                             const WrittenPicture* picture = nullptr);
// How many packets this process has begun to parse: a test tells by it that a save carried a
// packet unparsed, on whichever thread its reading runs.
[[nodiscard]] std::size_t XmpPacketsParsed();

// Whether the packet's bytes name a field a save sets right for the picture: a packet that
// names none is written as it is, unread. Each is one pass over the bytes at the pace (false
// when it says no: see IsCancelled).
[[nodiscard]] bool MayStatePicture(const std::uint8_t* packet, std::size_t size, const WrittenPicture& picture,
                                   MetadataPace& pace);
// Whether they name an orientation, which a load reads.
[[nodiscard]] bool MayGiveOrientation(const std::uint8_t* packet, std::size_t size, MetadataPace& pace);
// Whether they name an extension (xmpNote:HasExtendedXMP).
[[nodiscard]] bool MayNameExtension(const std::uint8_t* packet, std::size_t size, MetadataPace& pace);

// The packet with the edits made. An edit that begins within an earlier one is not made:
// the earlier edit writes that part anew (an element replaced whole holds the edits of
// the attributes and text inside it). Edits of no length insert their text.
[[nodiscard]] std::vector<std::uint8_t> EditedPacket(const std::uint8_t* packet, std::size_t size,
                                                     std::vector<XmpEdit> edits);
// The same appended to `out` at the pace: a long packet is made once, where it goes. False
// when the pace says no.
[[nodiscard]] bool AppendEditedPacket(std::vector<std::uint8_t>& out, const std::uint8_t* packet, std::size_t size,
                                      std::vector<XmpEdit> edits, MetadataPace& pace);
// The length of the packet with the edits made, found without making it.
[[nodiscard]] std::size_t EditedPacketBytes(std::size_t size, std::vector<XmpEdit> edits);

// The edits made to the bytes [from, to) of the packet alone, counted from `from`.
[[nodiscard]] std::vector<XmpEdit> EditsWithin(const std::vector<XmpEdit>& edits, std::size_t from, std::size_t to);

} // namespace imaging
