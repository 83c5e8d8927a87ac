// Reading an XMP packet with expat, names given as namespace, local name and prefix. expat
// gives where each start and end tag lies in the packet's bytes and the attributes' values,
// but not where an attribute lies within its tag: the tag's own bytes are read again for
// that, which expat has already found well-formed.
#include "imaging/XmpOrientation.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

namespace imaging {
namespace {

constexpr char kNameSeparator = '\x01';
constexpr char kTiffNamespace[] = "http://ns.adobe.com/tiff/1.0/";
constexpr char kNoteNamespace[] = "http://ns.adobe.com/xmp/note/";
constexpr char kRdfNamespace[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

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

// The state of one reading; expat calls back into it.
class PacketScan {
public:
    PacketScan(const char* packet, std::size_t size) : m_packet(packet), m_size(size) {}

    XmpPacketReading Run()
    {
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
            XML_ParserCreateNS(nullptr, kNameSeparator), &XML_ParserFree);
        if (!parser)
            return m_reading;
        m_parser = parser.get();
        XML_SetReturnNSTriplet(m_parser, XML_TRUE);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &PacketScan::OnStart, &PacketScan::OnEnd);
        XML_SetCharacterDataHandler(m_parser, &PacketScan::OnText);
        const bool isParsed = m_size <= static_cast<std::size_t>(INT32_MAX)
                              && XML_Parse(m_parser, m_packet, static_cast<int>(m_size), XML_TRUE) == XML_STATUS_OK;
        // Bytes after the root element (padding that is not whitespace) spoil nothing read.
        m_reading.isWellFormed = isParsed || m_hasRootEnded;
        return m_reading;
    }

private:
    // An Orientation element being read: where its start tag lies and the text it holds.
    struct OpenProperty {
        std::size_t tagAt;
        std::size_t tagLength;
        std::string qualifiedName;
        std::vector<std::string> rdfAttributes;  // qualified names of its rdf: attributes
        int depth;
        std::string text;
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

    void Start(const XmlName& name, const char** attributes)
    {
        ++m_depth;
        if (m_property && m_depth == m_property->depth + 1 && name.Is(kRdfNamespace, "value"))
            m_isInValue = true;
        const auto tagAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser));
        const auto tagLength = static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser));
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
        std::vector<std::string> rdfAttributes;
        for (const char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
            const XmlName attributeName(attribute[0]);
            if (attributeName.Is(kTiffNamespace, "Orientation")) {
                Found(attribute[1]);
                if (const RawAttribute* at = rawNamed(attributeName.Qualified()))
                    m_reading.upright.push_back({tagAt + at->valueAt, at->valueLength, "1"});
            } else if (attributeName.Is(kNoteNamespace, "HasExtendedXMP")) {
                m_reading.extendedGuid = attribute[1];
                if (const RawAttribute* at = rawNamed(attributeName.Qualified()))
                    m_reading.guidPlaces.push_back({tagAt + at->valueAt, at->valueLength, {}});
            } else if (attributeName.space == kRdfNamespace) {
                rdfAttributes.push_back(attributeName.Qualified());
            }
        }
        if (!m_property && name.Is(kTiffNamespace, "Orientation"))
            m_property = OpenProperty{tagAt, tagLength, name.Qualified(), rdfAttributes, m_depth, {}};
        if (!m_guid && name.Is(kNoteNamespace, "HasExtendedXMP"))
            m_guid = GuidElement{tagAt + tagLength, m_depth, {}};
    }

    void Text(const char* text, std::size_t length)
    {
        // The property's own text, or that of an rdf:value inside it.
        if (m_property && (m_depth == m_property->depth || m_isInValue))
            m_property->text.append(text, length);
        if (m_guid && m_depth == m_guid->depth)
            m_guid->text.append(text, length);
    }

    void End(const XmlName& name)
    {
        const auto tagAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser));
        const auto tagLength = static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser));
        if (m_property && m_depth == m_property->depth)
            CloseProperty(tagAt, tagLength);
        if (m_guid && m_depth == m_guid->depth) {
            m_reading.extendedGuid = m_guid->text;
            if (tagAt >= m_guid->textAt)
                m_reading.guidPlaces.push_back({m_guid->textAt, tagAt - m_guid->textAt, {}});
            m_guid.reset();
        }
        if (m_property && m_depth == m_property->depth + 1 && name.Is(kRdfNamespace, "value"))
            m_isInValue = false;
        if (--m_depth == 0)
            m_hasRootEnded = true;
    }

    // The element becomes <name>1</name>, its own declarations kept, its rdf: attributes
    // (parseType, resource, value) dropped: a plain value, as XMP writes it.
    void CloseProperty(std::size_t endTagAt, std::size_t endTagLength)
    {
        Found(m_property->text.c_str());
        const bool isEmptyElement = endTagLength == 0;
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
        const std::size_t end = isEmptyElement ? m_property->tagAt + m_property->tagLength : endTagAt + endTagLength;
        // The whole element is written anew: nothing within it is edited apart.
        const auto isWithin = [&](const XmpEdit& edit) { return edit.at >= m_property->tagAt && edit.at < end; };
        m_reading.upright.erase(std::remove_if(m_reading.upright.begin(), m_reading.upright.end(), isWithin),
                                m_reading.upright.end());
        m_reading.upright.push_back({m_property->tagAt, end - m_property->tagAt,
                                     tag + "1</" + m_property->qualifiedName + ">"});
        m_property.reset();
    }

    void Found(const char* value)
    {
        const std::optional<int> number = NumberOf(value);
        if (m_reading.orientation == 0 && number && *number >= 1 && *number <= 8)
            m_reading.orientation = *number;
    }

    struct GuidElement {
        std::size_t textAt;
        int depth;
        std::string text;
    };

    const char* m_packet;
    std::size_t m_size;
    XML_Parser m_parser = nullptr;
    XmpPacketReading m_reading;
    int m_depth = 0;
    bool m_hasRootEnded = false;
    bool m_isInValue = false;
    std::optional<OpenProperty> m_property;
    std::optional<GuidElement> m_guid;
};

} // namespace

XmpPacketReading ReadXmpPacket(const std::uint8_t* packet, std::size_t size)
{
    return PacketScan(reinterpret_cast<const char*>(packet), size).Run();
}

std::vector<std::uint8_t> EditedPacket(const std::uint8_t* packet, std::size_t size, std::vector<XmpEdit> edits)
{
    // Of edits starting together the longer goes first: it holds the others.
    std::sort(edits.begin(), edits.end(),
              [](const XmpEdit& a, const XmpEdit& b) { return a.at != b.at ? a.at < b.at : a.length > b.length; });
    std::vector<std::uint8_t> edited;
    edited.reserve(size);
    std::size_t at = 0;
    for (const XmpEdit& edit : edits) {
        // Within what an earlier edit writes anew (the digest named inside a replaced
        // Orientation element): that edit's text stands for it.
        if (edit.at < at)
            continue;
        edited.insert(edited.end(), packet + at, packet + edit.at);
        edited.insert(edited.end(), edit.text.begin(), edit.text.end());
        at = edit.at + edit.length;
    }
    edited.insert(edited.end(), packet + at, packet + size);
    return edited;
}

} // namespace imaging
