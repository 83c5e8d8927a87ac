// An XMP packet as a main part and an extension, as XMP lets a file whose
// packet is too long for one place hold it: the main part names the extension by its
// digest (xmpNote:HasExtendedXMP, the MD5 of the extension's bytes), and the extension is
// a packet of its own holding descriptions of the same subject. Joined, the extension's
// descriptions go into the main part; split, the longest properties go into the extension
// until the main part fits.
#pragma once

#include "imaging/XmpPacket.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace imaging {

// A packet and its reading; the reading's edits are made wherever its bytes are written.
struct XmpPart {
    const std::uint8_t* bytes;
    std::size_t size;
    const XmpPacketReading* reading;
};

// Each part is made at the pace (MetadataPace.h); where it says no, the call fails with the
// pace cancelled.

// Appends one packet of the main part and its extension, each with its edits made, every
// naming of an extension taken out; false, nothing appended, when either is not well-formed
// XML.
[[nodiscard]] bool AppendJoinedXmp(std::vector<std::uint8_t>& out, const XmpPart& main, const XmpPart& extension,
                                   MetadataPace& pace);

// Appends the packet with its edits made and every naming of an extension taken out.
[[nodiscard]] bool AppendXmpWithoutExtension(std::vector<std::uint8_t>& out, const XmpPart& packet, MetadataPace& pace);

struct SplitXmp {
    std::vector<std::uint8_t> main;
    std::vector<std::uint8_t> extension;
    std::string digest;
};

// The packet, its edits made, as a main part of at most `mainBytes` naming an extension that
// holds the properties moved out of it, the longest first; none when it is not well-formed
// XML, or no moving of properties brings it within the bound.
[[nodiscard]] std::optional<SplitXmp> SplitXmpPacket(const XmpPart& packet, std::size_t mainBytes, MetadataPace& pace);

} // namespace imaging
