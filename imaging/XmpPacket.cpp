// Reading an XMP packet with expat, names given as namespace, local name and prefix. expat
// gives where each start and end tag lies in the packet's bytes and the attributes' values,
// but not where an attribute lies within its tag: the tag's own bytes are read again for
// that, which expat has already found well-formed. The packet is fed to expat a piece at a
// time, so that a long one is read with progress between its pieces.
#include "imaging/XmpPacket.h"

#include "imaging/XmpFieldRules.h"
#include "imaging/XmpNamespaces.h"
#include "imaging/XmpPlaces.h"

#include <expat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace imaging {
namespace {

constexpr char kNameSeparator = '\x01';

std::atomic<std::size_t> g_packetsParsed{0};

// A name as expat gives it: namespace, local name and prefix, each possibly empty.
struct XmlName {
    std::string space;
    std::string local;
    std::string prefix;

    explicit XmlName(const char* name)
    {
        const char* first = std::strchr(name, kNameSeparator);
        if (first == nullptr) {
            local = name;
            return;
        }
        space.assign(name, first);
        const char* second = std::strchr(first + 1, kNameSeparator);
        local.assign(first + 1, second != nullptr ? second : first + std::strlen(first));
        if (second != nullptr)
            prefix = second + 1;
    }
    bool Is(const char* wantedSpace, const char* wantedLocal) const { return space == wantedSpace && local == wantedLocal; }
    std::string Qualified() const { return prefix.empty() ? local : prefix + ":" + local; }
};

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An attribute within a start tag's bytes: its name and its value between the quotes.
struct RawAttribute {
    std::string name;
    std::size_t at;       // the name's first byte, from the tag's start
    std::size_t valueAt;  // the value's first byte
    std::size_t valueLength;
    std::size_t end;      // past the closing quote
};

// The attributes of a well-formed start tag, `<name`, then `name = "value"` or 'value'.
std::vector<RawAttribute> AttributesOf(const char* tag, std::size_t size)
{
    std::vector<RawAttribute> attributes;
    std::size_t at = 1;
    while (at < size && !IsXmlSpace(tag[at]) && tag[at] != '/' && tag[at] != '>')
        ++at;
    for (;;) {
        while (at < size && IsXmlSpace(tag[at]))
            ++at;
        if (at >= size || tag[at] == '/' || tag[at] == '>')
            return attributes;
        RawAttribute attribute{};
        attribute.at = at;
        while (at < size && !IsXmlSpace(tag[at]) && tag[at] != '=')
            ++at;
        attribute.name.assign(tag + attribute.at, tag + at);
        while (at < size && tag[at] != '\'' && tag[at] != '"')
            ++at;
        if (at >= size)
            return attributes;
        const char quote = tag[at++];
        attribute.valueAt = at;
        while (at < size && tag[at] != quote)
            ++at;
        attribute.valueLength = at - attribute.valueAt;
        attribute.end = ++at;
        attributes.push_back(attribute);
    }
}

// The whole number a value gives, spaces around it allowed; none for anything else.
std::optional<int> NumberOf(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && IsXmlSpace(text[first]))
        ++first;
    while (last > first && IsXmlSpace(text[last - 1]))
        --last;
    if (first == last || last - first > 9)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A namespace URI as an attribute's value between single quotes.
std::string Quoted(const std::string& uri)
{
    std::string quoted;
    for (const char c : uri) {
        switch (c) {
        case '&': quoted += "&amp;"; break;
        case '<': quoted += "&lt;"; break;
        case '\'': quoted += "&apos;"; break;
        default: quoted += c;
        }
    }
    return quoted;
}

bool IsNameChar(std::uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// Whether any of the names stands in the bytes as a whole name (a prefix's colon, a tag's
// angle bracket or a space around it): one pass over the bytes at the pace, each run of name
// characters looked up as it ends; a run may go on from one piece into the next.
bool NamesAny(const std::uint8_t* data, std::size_t size, const std::vector<std::string_view>& names, MetadataPace& pace)
{
    std::size_t shortest = SIZE_MAX, longest = 0;
    for (const std::string_view name : names) {
        shortest = std::min(shortest, name.size());
        longest = std::max(longest, name.size());
    }
    const auto isNamed = [&](std::size_t from, std::size_t to) {
        const std::size_t length = to - from;
        return length >= shortest && length <= longest
               && std::find(names.begin(), names.end(), std::string_view(reinterpret_cast<const char*>(data + from), length))
                      != names.end();
    };
    std::size_t runAt = 0;
    bool isInRun = false;
    for (std::size_t pieceAt = 0, pieceEnd = 0; pieceAt < size; pieceAt = pieceEnd) {
        pieceEnd = pieceAt + std::min(pace.Room(), size - pieceAt);
        for (std::size_t at = pieceAt; at < pieceEnd;) {
            if (!isInRun) {
                while (at < pieceEnd && !IsNameChar(data[at]))
                    ++at;
                if (at == pieceEnd)
                    break;
                runAt = at;
                isInRun = true;
            }
            while (at < pieceEnd && IsNameChar(data[at]))
                ++at;
            if (at == pieceEnd)
                break;
            isInRun = false;
            if (isNamed(runAt, at)) {
                // The caller hears a cancel by the pace: the answer is the same.
                static_cast<void>(pace.Passed(at - pieceAt));
                return true;
            }
        }
        if (!pace.Passed(pieceEnd - pieceAt))
            return false;
    }
    return isInRun && isNamed(runAt, size);
}

// The state of one reading; expat calls back into it.
class PacketScan {
public:
    PacketScan(const char* packet, std::size_t size, const WrittenPicture* picture)
        : m_packet(packet), m_size(size), m_picture(picture) {}

    XmpPacketReading Run(MetadataPace& pace)
    {
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
            XML_ParserCreateNS(nullptr, kNameSeparator), &XML_ParserFree);
        if (!parser || m_size > static_cast<std::size_t>(INT32_MAX))
            return m_reading;
        m_parser = parser.get();
        XML_SetReturnNSTriplet(m_parser, XML_TRUE);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &PacketScan::OnStart, &PacketScan::OnEnd);
        XML_SetCharacterDataHandler(m_parser, &PacketScan::OnText);
        XML_SetStartNamespaceDeclHandler(m_parser, &PacketScan::OnDeclaration);
        bool isParsed = true;
        for (std::size_t at = 0; isParsed;) {
            const std::size_t piece = std::min(pace.Room(), m_size - at);
            const bool isLast = at + piece == m_size;
            isParsed = XML_Parse(m_parser, m_packet + at, static_cast<int>(piece), isLast ? XML_TRUE : XML_FALSE)
                       == XML_STATUS_OK;
            at += piece;
            if (!pace.Passed(piece)) {
                m_reading.isCancelled = true;
                return m_reading;
            }
            if (isLast)
                break;
        }
        // Bytes after the root element (padding that is not whitespace) spoil nothing read.
        m_reading.isWellFormed = isParsed || m_hasRootEnded;
        return m_reading;
    }

private:
    // A field being read as an element: where its start tag lies and the text it holds (the
    // items' texts of an array). A field of a place is set with its structure's others.
    struct OpenProperty {
        XmpFate fate;
        std::optional<XmpPlaceRole> role;
        std::size_t tagAt;
        std::size_t tagLength;
        std::string qualifiedName;
        std::vector<std::string> rdfAttributes;  // qualified names of its rdf: attributes
        int depth;
        std::string text;
        std::vector<std::string> items;
    };

    struct GuidElement {
        std::size_t tagAt;
        std::size_t textAt;
        int depth;
        std::string text;
    };

    // A namespace bound by the element at `depth`.
    struct Binding {
        std::string prefix;  // empty for the default namespace
        std::string uri;
        int depth;
    };

    // An element open around the one being read.
    struct OpenElement {
        std::size_t tagAt;
        bool isDescription;
    };

    // Where a field of a place lies and how it is rewritten: an attribute's value, or an
    // element written anew as its start tag (`start`), its text and its end tag.
    struct PlacedField {
        XmpPlaceRole role;
        std::string text;
        std::size_t at;  // the attribute's value, or the element
        std::size_t length;
        XmpEdit removal;
        std::string start;  // empty for an attribute
        std::string qualifiedName;
    };

    // A structure's fields of places, set together once its owner element ends: the element
    // whose attributes, child elements or nested rdf:Description hold them.
    struct OpenGroup {
        int ownerDepth;  // 0 for the packet's own descriptions
        std::size_t ownerAt;
        std::vector<PlacedField> fields;
        std::vector<OpenGroup> vertices;
    };

    static void XMLCALL OnStart(void* self, const char* name, const char** attributes)
    {
        static_cast<PacketScan*>(self)->Start(XmlName(name), attributes);
    }
    static void XMLCALL OnEnd(void* self, const char* name) { static_cast<PacketScan*>(self)->End(XmlName(name)); }
    static void XMLCALL OnText(void* self, const char* text, int length)
    {
        static_cast<PacketScan*>(self)->Text(text, static_cast<std::size_t>(length));
    }
    static void XMLCALL OnDeclaration(void* self, const char* prefix, const char* uri)
    {
        auto& scan = *static_cast<PacketScan*>(self);
        // Declarations come before the start tag that makes them.
        scan.m_bindings.push_back({prefix != nullptr ? prefix : "", uri != nullptr ? uri : "", scan.m_depth + 1});
    }

    static const XmpFieldRule* RuleOf(const XmlName& name, bool isInRegionDimensions)
    {
        return XmpFieldRuleOf(name.space, name.local, isInRegionDimensions);
    }

    // The declarations in force at `depth`: those made there (`isOwnIncluded`) and around it,
    // the latest for each prefix, as attributes.
    std::string DeclarationsAt(int depth, bool isOwnIncluded) const
    {
        std::vector<const Binding*> inForce;
        for (const Binding& binding : m_bindings) {
            if (binding.depth > depth || (!isOwnIncluded && binding.depth == depth))
                continue;
            inForce.erase(std::remove_if(inForce.begin(), inForce.end(),
                                         [&](const Binding* b) { return b->prefix == binding.prefix; }),
                          inForce.end());
            inForce.push_back(&binding);
        }
        const auto isOwn = [&](const std::string& prefix) {
            return std::any_of(m_bindings.begin(), m_bindings.end(),
                               [&](const Binding& b) { return b.depth == depth && b.prefix == prefix; });
        };
        std::string text;
        for (const Binding* binding : inForce) {
            if (!isOwnIncluded && isOwn(binding->prefix))
                continue;
            text += (binding->prefix.empty() ? " xmlns='" : " xmlns:" + binding->prefix + "='") + Quoted(binding->uri) + "'";
        }
        return text;
    }

    bool IsDescriptionAt(int depth) const
    {
        return depth >= 1 && depth <= static_cast<int>(m_open.size()) && m_open[static_cast<std::size_t>(depth - 1)].isDescription;
    }

    // The owner of a field held by the element at `holderDepth` (its parent, for a field as
    // an element; the element itself, for one as an attribute): the holder, or the property
    // around an rdf:Description that holds it; 0 for the packet's own descriptions.
    int OwnerOf(int holderDepth) const
    {
        if (!IsDescriptionAt(holderDepth))
            return holderDepth;
        return holderDepth == m_rdfDepth + 1 ? 0 : holderDepth - 1;
    }

    OpenGroup& GroupOwnedBy(int ownerDepth)
    {
        if (ownerDepth == 0)
            return m_packetGroup;
        for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group) {
            if (group->ownerDepth == ownerDepth)
                return *group;
        }
        m_groups.push_back({ownerDepth, m_open[static_cast<std::size_t>(ownerDepth - 1)].tagAt, {}, {}});
        return m_groups.back();
    }

    void Start(const XmlName& name, const char** attributes)
    {
        ++m_depth;
        const auto tagAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser));
        const auto tagLength = static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser));
        m_tagEnds.push_back(tagAt + tagLength);
        m_open.push_back({tagAt, name.Is(kRdfNamespace, "Description")});
        if (m_property && m_depth == m_property->depth + 1 && name.Is(kRdfNamespace, "value"))
            m_isInValue = true;
        if (m_property && m_depth == m_property->depth + 2 && name.Is(kRdfNamespace, "li"))
            m_property->items.emplace_back();
        if (m_rdfDepth == 0 && name.Is(kRdfNamespace, "RDF")) {
            m_rdfDepth = m_depth;
            m_reading.rdfPrefix = name.prefix;
        }
        const bool isDescription = m_rdfDepth != 0 && m_depth == m_rdfDepth + 1 && name.Is(kRdfNamespace, "Description");
        if (isDescription) {
            XmpDescription description;
            description.at = tagAt;
            description.nameEnd = tagAt + 1 + name.Qualified().size();
            description.inherited = DeclarationsAt(m_depth, false);
            description.inside = DeclarationsAt(m_depth, true);
            m_reading.descriptions.push_back(std::move(description));
        }
        if (m_rdfDepth != 0 && m_depth == m_rdfDepth + 2 && m_isInDescription)
            m_propertyAt = tagAt;
        m_isInDescription = m_isInDescription || isDescription;
        if (m_regionDimensionsDepth == 0 && name.Is(kXmpRegionsNamespace, kXmpRegionDimensions))
            m_regionDimensionsDepth = m_depth;
        const bool isInRegionDimensions = m_regionDimensionsDepth != 0;
        const bool isPlacing = m_picture != nullptr && !m_picture->change.IsUnchanged();
        // A boundary's vertices are its points: the boundary is set once it ends, whatever
        // order its fields come in.
        if (isPlacing && m_verticesDepth == 0 && IsXmpVertices(name.space, name.local)) {
            m_verticesDepth = m_depth;
            m_verticesOwnerDepth = OwnerOf(m_depth - 1);
            GroupOwnedBy(m_verticesOwnerDepth);
        }

        std::vector<RawAttribute> raw;
        bool isRawRead = false;
        const auto rawNamed = [&](const std::string& qualified) -> const RawAttribute* {
            if (!isRawRead) {
                raw = AttributesOf(m_packet + tagAt, std::min(tagLength, m_size - tagAt));
                isRawRead = true;
            }
            const auto found = std::find_if(raw.begin(), raw.end(), [&](const RawAttribute& a) { return a.name == qualified; });
            return found != raw.end() ? &*found : nullptr;
        };
        // The attribute whole, with the spaces before it: what removing it takes out.
        const auto wholeOf = [&](const RawAttribute& at) {
            std::size_t first = at.at;
            while (first > 0 && IsXmlSpace(m_packet[tagAt + first - 1]))
                --first;
            return XmpEdit{tagAt + first, at.end - first, {}};
        };
        std::vector<std::string> rdfAttributes;
        for (const char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
            const XmlName attributeName(attribute[0]);
            if (const XmpFieldRule* rule = RuleOf(attributeName, isInRegionDimensions)) {
                if (rule->fate == XmpFate::kUpright)
                    Found(attribute[1]);
                if (m_picture == nullptr || !IsXmpFieldSetRight(rule->fate, *m_picture))
                    continue;
                const std::optional<XmpFieldOutcome> outcome = XmpFieldOutcomeOf(rule->fate, *m_picture, {attribute[1], {}});
                const RawAttribute* at = rawNamed(attributeName.Qualified());
                if (!outcome || at == nullptr)
                    continue;
                if (outcome->isDropped || outcome->isMarkup)
                    m_reading.edits.push_back(wholeOf(*at));
                else
                    m_reading.edits.push_back({tagAt + at->valueAt, at->valueLength, outcome->text});
            } else if (const std::optional<XmpPlaceRole> role = XmpPlaceRoleOf(attributeName.space, attributeName.local)) {
                const RawAttribute* at = isPlacing ? rawNamed(attributeName.Qualified()) : nullptr;
                if (at != nullptr)
                    GroupOwnedBy(OwnerOf(m_depth)).fields.push_back(
                        {*role, attribute[1], tagAt + at->valueAt, at->valueLength, wholeOf(*at), {}, {}});
            } else if (attributeName.Is(kXmpNoteNamespace, "HasExtendedXMP")) {
                m_reading.extendedGuid = attribute[1];
                if (const RawAttribute* at = rawNamed(attributeName.Qualified())) {
                    m_reading.guidPlaces.push_back({tagAt + at->valueAt, at->valueLength, {}});
                    m_reading.guidProperties.push_back(wholeOf(*at));
                }
            } else if (attributeName.space == kRdfNamespace) {
                rdfAttributes.push_back(attributeName.Qualified());
                if (isDescription && attributeName.local == "about") {
                    if (const RawAttribute* at = rawNamed(attributeName.Qualified()))
                        m_reading.descriptions.back().about.assign(m_packet + tagAt + at->valueAt, at->valueLength);
                }
            }
        }
        if (!m_property) {
            const bool isInDimensions = isInRegionDimensions && m_depth > m_regionDimensionsDepth;
            if (const XmpFieldRule* rule = RuleOf(name, isInDimensions))
                m_property = OpenProperty{rule->fate, std::nullopt, tagAt, tagLength, name.Qualified(), rdfAttributes,
                                          m_depth, {}, {}};
            else if (const std::optional<XmpPlaceRole> role = isPlacing ? XmpPlaceRoleOf(name.space, name.local) : std::nullopt)
                m_property = OpenProperty{XmpFate::kDropped, role, tagAt, tagLength, name.Qualified(), rdfAttributes,
                                          m_depth, {}, {}};
        }
        if (!m_guid && name.Is(kXmpNoteNamespace, "HasExtendedXMP"))
            m_guid = GuidElement{tagAt, tagAt + tagLength, m_depth, {}};
    }

    void Text(const char* text, std::size_t length)
    {
        // The property's own text, or that of an rdf:value inside it; an array's item's.
        if (m_property && (m_depth == m_property->depth || m_isInValue))
            m_property->text.append(text, length);
        if (m_property && m_depth == m_property->depth + 2 && !m_property->items.empty())
            m_property->items.back().append(text, length);
        if (m_guid && m_depth == m_guid->depth)
            m_guid->text.append(text, length);
    }

    void End(const XmlName& name)
    {
        const auto tagAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser));
        const auto tagLength = static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser));
        // An empty element's end is its start tag's.
        const std::size_t end = tagLength == 0 ? m_tagEnds.back() : tagAt + tagLength;
        m_tagEnds.pop_back();
        if (m_property && m_depth == m_property->depth)
            CloseProperty(end, tagLength == 0);
        if (m_guid && m_depth == m_guid->depth) {
            m_reading.extendedGuid = m_guid->text;
            if (tagAt >= m_guid->textAt)
                m_reading.guidPlaces.push_back({m_guid->textAt, tagAt - m_guid->textAt, {}});
            m_reading.guidProperties.push_back({m_guid->tagAt, end - m_guid->tagAt, {}});
            m_guid.reset();
        }
        if (m_property && m_depth == m_property->depth + 1 && name.Is(kRdfNamespace, "value"))
            m_isInValue = false;
        if (!m_groups.empty() && m_groups.back().ownerDepth == m_depth)
            CloseGroup(end);
        if (m_depth == m_verticesDepth)
            m_verticesDepth = 0;
        if (m_isInDescription && m_depth == m_rdfDepth + 2)
            m_reading.descriptions.back().properties.push_back({m_propertyAt, end});
        if (m_isInDescription && m_depth == m_rdfDepth + 1) {
            m_reading.descriptions.back().end = end;
            m_isInDescription = false;
        }
        if (m_rdfDepth != 0 && m_depth == m_rdfDepth && tagLength != 0 && m_reading.rdfEndAt == 0) {
            m_reading.rdfEndAt = tagAt;
            SetPlaces(m_packetGroup, end);
            m_packetGroup = {};
        }
        if (m_depth == m_regionDimensionsDepth)
            m_regionDimensionsDepth = 0;
        m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(),
                                        [&](const Binding& binding) { return binding.depth == m_depth; }),
                         m_bindings.end());
        m_open.pop_back();
        if (--m_depth == 0)
            m_hasRootEnded = true;
    }

    // The element's start tag as it is written anew with a value of its own: its own
    // declarations kept, its rdf: attributes (parseType, resource, value) dropped, as XMP
    // writes a plain value.
    std::string StartTagAnew(bool isEmptyElement) const
    {
        std::string tag(m_packet + m_property->tagAt, std::min(m_property->tagLength, m_size - m_property->tagAt));
        std::vector<RawAttribute> raw = AttributesOf(tag.data(), tag.size());
        std::reverse(raw.begin(), raw.end());
        for (const RawAttribute& attribute : raw) {
            if (std::find(m_property->rdfAttributes.begin(), m_property->rdfAttributes.end(), attribute.name)
                != m_property->rdfAttributes.end())
                tag.erase(attribute.at, attribute.end - attribute.at);
        }
        if (isEmptyElement) {
            const std::size_t slash = tag.rfind('/');
            if (slash != std::string::npos)
                tag.erase(slash, 1);
        }
        return tag;
    }

    // A field read as an element is dropped whole, or becomes <name>value</name>; a field of
    // a place waits for its structure's others.
    void CloseProperty(std::size_t end, bool isEmptyElement)
    {
        if (m_property->role) {
            GroupOwnedBy(OwnerOf(m_depth - 1))
                .fields.push_back({*m_property->role, m_property->text, m_property->tagAt, end - m_property->tagAt,
                                   {m_property->tagAt, end - m_property->tagAt, {}}, StartTagAnew(isEmptyElement),
                                   m_property->qualifiedName});
            m_property.reset();
            return;
        }
        if (m_property->fate == XmpFate::kUpright)
            Found(m_property->text.c_str());
        const std::optional<XmpFieldOutcome> outcome =
            m_picture != nullptr ? XmpFieldOutcomeOf(m_property->fate, *m_picture, {m_property->text, m_property->items})
                                 : std::nullopt;
        if (outcome) {
            // The whole element is written anew: nothing within it is edited apart.
            const auto isWithin = [&](const XmpEdit& edit) { return edit.at >= m_property->tagAt && edit.at < end; };
            m_reading.edits.erase(std::remove_if(m_reading.edits.begin(), m_reading.edits.end(), isWithin),
                                  m_reading.edits.end());
            m_reading.edits.push_back({m_property->tagAt, end - m_property->tagAt,
                                       outcome->isDropped ? std::string()
                                                          : StartTagAnew(isEmptyElement) + outcome->text + "</"
                                                                + m_property->qualifiedName + ">"});
        }
        m_property.reset();
    }

    // A structure whose owner ended: a boundary's vertex waits for its boundary; any other is
    // set from the account.
    void CloseGroup(std::size_t end)
    {
        OpenGroup group = std::move(m_groups.back());
        m_groups.pop_back();
        if (m_verticesDepth != 0 && group.ownerDepth > m_verticesDepth) {
            GroupOwnedBy(m_verticesOwnerDepth).vertices.push_back(std::move(group));
            return;
        }
        SetPlaces(group, end);
    }

    void SetPlaces(const OpenGroup& group, std::size_t end)
    {
        if (m_picture == nullptr || (group.fields.empty() && group.vertices.empty()))
            return;
        XmpPlaceGroup read;
        const auto fieldsOf = [](const OpenGroup& placed) {
            std::vector<XmpPlaceGroup::Field> fields;
            for (const PlacedField& field : placed.fields)
                fields.push_back({field.role, field.text});
            return fields;
        };
        read.fields = fieldsOf(group);
        for (const OpenGroup& vertex : group.vertices)
            read.vertices.push_back({fieldsOf(vertex), {}});
        const XmpPlaceOutcome outcome = imaging::PlaceGroup(read, m_picture->change);
        if (outcome.isDropped) {
            m_reading.edits.push_back({group.ownerAt, end - group.ownerAt, {}});
            return;
        }
        const auto edit = [&](const PlacedField& field, const XmpPlaceOutcome::Field& fate) {
            using Fate = XmpPlaceOutcome::Field::Fate;
            if (fate.fate == Fate::kDropped)
                m_reading.edits.push_back(field.removal);
            else if (fate.fate == Fate::kSet)
                m_reading.edits.push_back({field.at, field.length,
                                           field.start.empty() ? fate.text
                                                               : field.start + fate.text + "</" + field.qualifiedName + ">"});
        };
        for (std::size_t i = 0; i < group.fields.size(); ++i)
            edit(group.fields[i], outcome.fields[i]);
        for (std::size_t v = 0; v < group.vertices.size(); ++v) {
            for (std::size_t i = 0; i < group.vertices[v].fields.size(); ++i)
                edit(group.vertices[v].fields[i], outcome.vertices[v][i]);
        }
    }

    void Found(const char* value)
    {
        const std::optional<int> number = NumberOf(value);
        if (m_reading.orientation == 0 && number && *number >= 1 && *number <= 8)
            m_reading.orientation = *number;
    }

    const char* m_packet;
    std::size_t m_size;
    const WrittenPicture* m_picture;
    XML_Parser m_parser = nullptr;
    XmpPacketReading m_reading;
    int m_depth = 0;
    std::vector<std::size_t> m_tagEnds;  // of the elements open, outermost first
    std::vector<OpenElement> m_open;     // the same elements
    std::vector<Binding> m_bindings;
    bool m_hasRootEnded = false;
    bool m_isInValue = false;
    int m_rdfDepth = 0;
    bool m_isInDescription = false;
    std::size_t m_propertyAt = 0;
    int m_regionDimensionsDepth = 0;
    std::optional<OpenProperty> m_property;
    std::optional<GuidElement> m_guid;
    std::vector<OpenGroup> m_groups;  // open, outermost first
    OpenGroup m_packetGroup{0, 0, {}, {}};
    int m_verticesDepth = 0;       // an open rbVertices element's
    int m_verticesOwnerDepth = 0;  // its boundary's owner
};

// The edits in the order they are made: an edit that begins within an earlier one is not
// made, that edit's text standing for it (the digest named inside a replaced Orientation
// element). Of edits starting together an insertion goes first, then the longer: it holds
// the others.
std::vector<XmpEdit> EditsInOrder(std::vector<XmpEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const XmpEdit& a, const XmpEdit& b) {
        if (a.at != b.at)
            return a.at < b.at;
        if ((a.length == 0) != (b.length == 0))
            return a.length == 0;
        return a.length > b.length;
    });
    std::vector<XmpEdit> made;
    std::size_t at = 0;
    for (XmpEdit& edit : edits) {
        if (edit.at < at)
            continue;
        at = edit.at + edit.length;
        made.push_back(std::move(edit));
    }
    return made;
}

} // namespace

XmpPacketReading ReadXmpPacket(const std::uint8_t* packet, std::size_t size, const WrittenPicture* picture,
                               MetadataPace& pace)
{
    g_packetsParsed.fetch_add(1, std::memory_order_relaxed);
    return PacketScan(reinterpret_cast<const char*>(packet), size, picture).Run(pace);
}

XmpPacketReading ReadXmpPacket(const std::uint8_t* packet, std::size_t size, const WrittenPicture* picture)
{
    MetadataPace unheard;
    return ReadXmpPacket(packet, size, picture, unheard);
}

std::size_t XmpPacketsParsed()
{
    return g_packetsParsed.load(std::memory_order_relaxed);
}

bool MayStatePicture(const std::uint8_t* packet, std::size_t size, const WrittenPicture& picture, MetadataPace& pace)
{
    return NamesAny(packet, size, XmpNamesSetRight(picture), pace);
}

bool MayGiveOrientation(const std::uint8_t* packet, std::size_t size, MetadataPace& pace)
{
    return NamesAny(packet, size, {"Orientation"}, pace);
}

bool MayNameExtension(const std::uint8_t* packet, std::size_t size, MetadataPace& pace)
{
    return NamesAny(packet, size, {"HasExtendedXMP"}, pace);
}

std::size_t EditedPacketBytes(std::size_t size, std::vector<XmpEdit> edits)
{
    std::size_t bytes = size;
    for (const XmpEdit& edit : EditsInOrder(std::move(edits)))
        bytes = bytes - edit.length + edit.text.size();
    return bytes;
}

bool AppendEditedPacket(std::vector<std::uint8_t>& out, const std::uint8_t* packet, std::size_t size,
                        std::vector<XmpEdit> edits, MetadataPace& pace)
{
    std::size_t at = 0;
    for (const XmpEdit& edit : EditsInOrder(std::move(edits))) {
        if (!AppendPaced(out, packet + at, edit.at - at, pace))
            return false;
        out.insert(out.end(), edit.text.begin(), edit.text.end());
        at = edit.at + edit.length;
    }
    return AppendPaced(out, packet + at, size - at, pace);
}

std::vector<std::uint8_t> EditedPacket(const std::uint8_t* packet, std::size_t size, std::vector<XmpEdit> edits)
{
    MetadataPace unheard;
    std::vector<std::uint8_t> edited;
    edited.reserve(EditedPacketBytes(size, edits));
    static_cast<void>(AppendEditedPacket(edited, packet, size, std::move(edits), unheard));
    return edited;
}

std::vector<XmpEdit> EditsWithin(const std::vector<XmpEdit>& edits, std::size_t from, std::size_t to)
{
    std::vector<XmpEdit> within;
    for (const XmpEdit& edit : edits) {
        if (edit.at >= from && edit.at + edit.length <= to && !(edit.length == 0 && edit.at == to))
            within.push_back({edit.at - from, edit.length, edit.text});
    }
    return within;
}

} // namespace imaging
