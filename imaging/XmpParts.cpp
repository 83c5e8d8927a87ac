// Joining and splitting XMP at the places its reading gives (XmpPacket.h): no packet is read
// again. Each description moved keeps the namespaces it was written under, declared on it.
#include "imaging/XmpParts.h"

#include "imaging/Md5Digest.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace imaging {
namespace {

// Appends the part's bytes [from, to) with `edits` there made, and `more` (counted from
// `from`): no edit runs over either end, since each lies within one element.
[[nodiscard]] bool AppendPiece(std::vector<std::uint8_t>& out, const XmpPart& part, std::size_t from, std::size_t to,
                               const std::vector<XmpEdit>& edits, MetadataPace& pace, std::vector<XmpEdit> more = {})
{
    std::vector<XmpEdit> within = EditsWithin(edits, from, to);
    within.insert(within.end(), more.begin(), more.end());
    return AppendEditedPacket(out, part.bytes + from, to - from, std::move(within), pace);
}

// An attribute's value as written between quotes of either kind, for single quotes.
std::string InSingleQuotes(const std::string& value)
{
    std::string quoted;
    for (const char c : value)
        quoted += c == '\'' ? std::string("&apos;") : std::string(1, c);
    return quoted;
}

// The reading's edits and the removal of every naming of an extension.
std::vector<XmpEdit> EditsWithoutNaming(const XmpPacketReading& reading)
{
    std::vector<XmpEdit> edits = reading.edits;
    edits.insert(edits.end(), reading.guidProperties.begin(), reading.guidProperties.end());
    return edits;
}

// The edits with the ranges taken out whatever else edits them: an edit within a range is
// left out, since the text it writes goes with the range (a property moved to the extension
// is moved as it was set right, and an edit of its bytes that stayed would keep them here).
std::vector<XmpEdit> WithRangesRemoved(const std::vector<XmpEdit>& edits, std::vector<XmpDescription::Range> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    const auto isWithinRange = [&](const XmpEdit& edit) {
        const auto after = std::upper_bound(ranges.begin(), ranges.end(), edit.at,
                                            [](std::size_t at, const auto& range) { return at < range.at; });
        return after != ranges.begin() && edit.at < std::prev(after)->end;
    };
    std::vector<XmpEdit> kept;
    for (const XmpEdit& edit : edits) {
        if (!isWithinRange(edit))
            kept.push_back(edit);
    }
    for (const XmpDescription::Range& range : ranges)
        kept.push_back({range.at, range.end - range.at, {}});
    return kept;
}

} // namespace

bool AppendXmpWithoutExtension(std::vector<std::uint8_t>& out, const XmpPart& packet, MetadataPace& pace)
{
    const std::vector<XmpEdit> edits = EditsWithoutNaming(*packet.reading);
    out.reserve(out.size() + EditedPacketBytes(packet.size, edits));
    return AppendEditedPacket(out, packet.bytes, packet.size, edits, pace);
}

bool AppendJoinedXmp(std::vector<std::uint8_t>& out, const XmpPart& main, const XmpPart& extension, MetadataPace& pace)
{
    if (!main.reading->isWellFormed || main.reading->rdfEndAt == 0 || !extension.reading->isWellFormed)
        return false;
    // The extension's descriptions go before rdf:RDF's end tag, each declaring the
    // namespaces it inherited there.
    const std::vector<XmpEdit> edits = EditsWithoutNaming(*main.reading);
    std::size_t bytes = EditedPacketBytes(main.size, edits);
    for (const XmpDescription& description : extension.reading->descriptions) {
        const std::vector<XmpEdit> within = EditsWithin(extension.reading->edits, description.at, description.end);
        bytes += EditedPacketBytes(description.end - description.at, within) + description.inherited.size();
    }
    out.reserve(out.size() + bytes);
    const std::size_t rdfEndAt = main.reading->rdfEndAt;
    if (!AppendPiece(out, main, 0, rdfEndAt, edits, pace))
        return false;
    for (const XmpDescription& description : extension.reading->descriptions) {
        if (!AppendPiece(out, extension, description.at, description.end, extension.reading->edits, pace,
                         {{description.nameEnd - description.at, 0, description.inherited}}))
            return false;
    }
    return AppendPiece(out, main, rdfEndAt, main.size, edits, pace);
}

std::optional<SplitXmp> SplitXmpPacket(const XmpPart& packet, std::size_t mainBytes, MetadataPace& pace)
{
    const XmpPacketReading& reading = *packet.reading;
    if (!reading.isWellFormed || reading.rdfEndAt == 0 || reading.descriptions.empty())
        return std::nullopt;
    const std::vector<XmpEdit> edits = EditsWithoutNaming(reading);
    std::size_t size = EditedPacketBytes(packet.size, edits);

    // The properties to move: the longest first, until the main part and its naming fit.
    // Their lengths are found without making them: a long packet is made once, where it goes.
    struct Property {
        std::size_t description;
        XmpDescription::Range range;
        std::size_t bytes;
    };
    std::vector<Property> properties;
    for (std::size_t d = 0; d < reading.descriptions.size(); ++d) {
        for (const XmpDescription::Range& range : reading.descriptions[d].properties) {
            const std::vector<XmpEdit> within = EditsWithin(edits, range.at, range.end);
            properties.push_back({d, range, EditedPacketBytes(range.end - range.at, within)});
        }
    }
    std::vector<std::size_t> longestFirst(properties.size());
    std::iota(longestFirst.begin(), longestFirst.end(), std::size_t{0});
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [&](std::size_t a, std::size_t b) { return properties[a].bytes > properties[b].bytes; });
    const std::string about = InSingleQuotes(reading.descriptions.front().about);
    const auto naming = [&](const std::string& digest) {
        return "<rdf:Description xmlns:rdf='" + std::string(kRdfNamespace) + "' rdf:about='" + about
               + "' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" + digest + "'/>";
    };
    const std::size_t namingBytes = naming(std::string(32, '0')).size();
    std::vector<bool> isMoved(properties.size(), false);
    std::size_t movedBytes = 0;
    for (const std::size_t p : longestFirst) {
        if (size + namingBytes <= mainBytes)
            break;
        isMoved[p] = true;
        size -= properties[p].bytes;
        movedBytes += properties[p].bytes;
    }
    if (size + namingBytes > mainBytes)
        return std::nullopt;

    // The extension: each description's moved properties under its own subject and namespaces.
    const std::string head = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='" + std::string(kRdfNamespace) + "'>";
    const std::string tail = "</rdf:RDF></x:xmpmeta>";
    const std::string descriptionEnd = "</rdf:Description>";
    std::vector<std::string> descriptionStarts(reading.descriptions.size());
    std::size_t extensionBytes = head.size() + movedBytes + tail.size();
    for (std::size_t p = 0; p < properties.size(); ++p) {
        std::string& start = descriptionStarts[properties[p].description];
        // A description whose moved properties are all dropped has none to hold.
        if (!isMoved[p] || properties[p].bytes == 0 || !start.empty())
            continue;
        const XmpDescription& description = reading.descriptions[properties[p].description];
        start = "<rdf:Description rdf:about='" + InSingleQuotes(description.about) + "'" + description.inside + ">";
        extensionBytes += start.size() + descriptionEnd.size();
    }
    SplitXmp split;
    split.extension.reserve(extensionBytes);
    split.extension.assign(head.begin(), head.end());
    std::vector<XmpDescription::Range> movedRanges;
    for (std::size_t d = 0; d < reading.descriptions.size(); ++d) {
        if (descriptionStarts[d].empty())
            continue;
        split.extension.insert(split.extension.end(), descriptionStarts[d].begin(), descriptionStarts[d].end());
        for (std::size_t p = 0; p < properties.size(); ++p) {
            if (!isMoved[p] || properties[p].description != d)
                continue;
            if (!AppendPiece(split.extension, packet, properties[p].range.at, properties[p].range.end, edits, pace))
                return std::nullopt;
            movedRanges.push_back(properties[p].range);
        }
        split.extension.insert(split.extension.end(), descriptionEnd.begin(), descriptionEnd.end());
    }
    split.extension.insert(split.extension.end(), tail.begin(), tail.end());
    const std::optional<std::string> digest = Md5Hex(split.extension.data(), split.extension.size(), pace);
    if (!digest)
        return std::nullopt;
    split.digest = *digest;
    std::vector<XmpEdit> mainEdits = WithRangesRemoved(edits, std::move(movedRanges));
    mainEdits.push_back({reading.rdfEndAt, 0, naming(split.digest)});
    if (!AppendEditedPacket(split.main, packet.bytes, packet.size, std::move(mainEdits), pace))
        return std::nullopt;
    return split;
}

} // namespace imaging
