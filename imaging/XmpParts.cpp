// Joining and splitting XMP at the places its reading gives (XmpPacket.h): no packet is read
// again. Each description moved keeps the namespaces it was written under, declared on it.
#include "imaging/XmpParts.h"

#include "imaging/Md5Digest.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace imaging {
namespace {

// The packet's bytes [from, to) with its edits there made, and `more` (counted from `from`).
std::string PieceOf(const XmpPart& part, std::size_t from, std::size_t to, std::vector<XmpEdit> more = {})
{
    std::vector<XmpEdit> edits = EditsWithin(part.reading->edits, from, to);
    edits.insert(edits.end(), more.begin(), more.end());
    const std::vector<std::uint8_t> piece = EditedPacket(part.bytes + from, to - from, std::move(edits));
    return std::string(piece.begin(), piece.end());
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

std::vector<std::uint8_t> XmpWithoutExtension(const XmpPart& packet)
{
    return EditedPacket(packet.bytes, packet.size, EditsWithoutNaming(*packet.reading));
}

std::optional<std::vector<std::uint8_t>> JoinedXmp(const XmpPart& main, const XmpPart& extension)
{
    if (!main.reading->isWellFormed || main.reading->rdfEndAt == 0 || !extension.reading->isWellFormed)
        return std::nullopt;
    // Each of the extension's descriptions, declaring the namespaces it inherited there.
    std::string descriptions;
    for (const XmpDescription& description : extension.reading->descriptions)
        descriptions += PieceOf(extension, description.at, description.end,
                                {{description.nameEnd - description.at, 0, description.inherited}});
    std::vector<XmpEdit> edits = EditsWithoutNaming(*main.reading);
    edits.push_back({main.reading->rdfEndAt, 0, descriptions});
    return EditedPacket(main.bytes, main.size, std::move(edits));
}

std::optional<SplitXmp> SplitXmpPacket(const XmpPart& packet, std::size_t mainBytes)
{
    const XmpPacketReading& reading = *packet.reading;
    if (!reading.isWellFormed || reading.rdfEndAt == 0 || reading.descriptions.empty())
        return std::nullopt;
    const std::vector<XmpEdit> edits = EditsWithoutNaming(reading);
    std::size_t size = EditedPacket(packet.bytes, packet.size, edits).size();

    // The properties to move: the longest first, until the main part and its naming fit.
    struct Property {
        std::size_t description;
        XmpDescription::Range range;
        std::string text;
    };
    std::vector<Property> properties;
    for (std::size_t d = 0; d < reading.descriptions.size(); ++d) {
        for (const XmpDescription::Range& range : reading.descriptions[d].properties) {
            std::vector<XmpEdit> within = EditsWithin(edits, range.at, range.end);
            const std::vector<std::uint8_t> text = EditedPacket(packet.bytes + range.at, range.end - range.at, within);
            properties.push_back({d, range, std::string(text.begin(), text.end())});
        }
    }
    std::vector<std::size_t> longestFirst(properties.size());
    std::iota(longestFirst.begin(), longestFirst.end(), std::size_t{0});
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [&](std::size_t a, std::size_t b) { return properties[a].text.size() > properties[b].text.size(); });
    const std::string about = InSingleQuotes(reading.descriptions.front().about);
    const auto naming = [&](const std::string& digest) {
        return "<rdf:Description xmlns:rdf='" + std::string(kRdfNamespace) + "' rdf:about='" + about
               + "' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" + digest + "'/>";
    };
    const std::size_t namingBytes = naming(std::string(32, '0')).size();
    std::vector<bool> isMoved(properties.size(), false);
    for (const std::size_t p : longestFirst) {
        if (size + namingBytes <= mainBytes)
            break;
        isMoved[p] = true;
        size -= properties[p].text.size();
    }
    if (size + namingBytes > mainBytes)
        return std::nullopt;

    // The extension: each description's moved properties under its own subject and namespaces.
    std::string extension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='" + std::string(kRdfNamespace) + "'>";
    std::vector<XmpDescription::Range> movedRanges;
    for (std::size_t d = 0; d < reading.descriptions.size(); ++d) {
        std::string moved;
        for (std::size_t p = 0; p < properties.size(); ++p) {
            if (!isMoved[p] || properties[p].description != d)
                continue;
            moved += properties[p].text;
            movedRanges.push_back(properties[p].range);
        }
        if (!moved.empty())
            extension += "<rdf:Description rdf:about='" + InSingleQuotes(reading.descriptions[d].about) + "'"
                         + reading.descriptions[d].inside + ">" + moved + "</rdf:Description>";
    }
    extension += "</rdf:RDF></x:xmpmeta>";
    SplitXmp split;
    split.extension.assign(extension.begin(), extension.end());
    const std::optional<std::string> digest = Md5Hex(split.extension.data(), split.extension.size());
    if (!digest)
        return std::nullopt;
    split.digest = *digest;
    std::vector<XmpEdit> mainEdits = WithRangesRemoved(edits, std::move(movedRanges));
    mainEdits.push_back({reading.rdfEndAt, 0, naming(split.digest)});
    split.main = EditedPacket(packet.bytes, packet.size, std::move(mainEdits));
    return split;
}

} // namespace imaging
