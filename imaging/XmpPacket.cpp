// Reading an XMP packet with expat, names given as namespace, local name and prefix. expat
// gives where each start and end tag lies in the packet's bytes and the attributes' values,
// but not where an attribute lies within its tag: the tag's own bytes are read again for
// that, which expat has already found well-formed. The packet is fed to expat a piece at a
// time, so that a long one is read with progress between its pieces.
#include "imaging/XmpPacket.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace imaging {
namespace {

constexpr char kNameSeparator = '\x01';
constexpr char kTiffNamespace[] = "http://ns.adobe.com/tiff/1.0/";
constexpr char kExifNamespace[] = "http://ns.adobe.com/exif/1.0/";
constexpr char kBasicNamespace[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kNoteNamespace[] = "http://ns.adobe.com/xmp/note/";
constexpr char kRegionsNamespace[] = "http://www.metadataworkinggroup.com/schemas/regions/";
constexpr char kDimensionsNamespace[] = "http://ns.adobe.com/xap/1.0/sType/Dimensions#";
constexpr char kPagedTextNamespace[] = "http://ns.adobe.com/xap/1.0/t/pg/";
constexpr char kIptcExtensionNamespace[] = "http://iptc.org/std/Iptc4xmpExt/2008-02-29/";
constexpr char kCameraNamespace[] = "http://ns.google.com/photos/1.0/camera/";
constexpr char kContainerNamespace[] = "http://ns.google.com/photos/1.0/container/";

// What a save makes of a field that states the picture.
enum class Fate {
    kUpright,                 // an orientation: 1
    kWidth,                   // the width written
    kHeight,                  // the height written
    kXResolution,             // the resolution written, pixels per inch
    kYResolution,
    kInches,                  // the unit of that resolution
    kPixels,                  // the unit of the size written
    kOnePage,                 // a save writes one page
    kDropped,                 // the place of data the save does not write
    kDroppedWhenReframed,     // pixel positions or a resolution of the pixels
    kDroppedWhenThumbnailStale,  // a small copy of the picture
};

// The fields of XMP that state the picture. mwg-rs:AppliedToDimensions gives the size the
// face regions' areas (fractions of the picture, which stay true) were found on; the
// Google camera's fields and its container's directory say where the video or the other
// images of a motion photo lie after the picture in its old file.
struct FieldRule {
    const char* space;
    const char* local;
    Fate fate;
    bool isInRegionDimensions;  // only within mwg-rs:AppliedToDimensions
};
constexpr FieldRule kFieldRules[] = {
    {kTiffNamespace, "Orientation", Fate::kUpright, false},
    {kTiffNamespace, "ImageWidth", Fate::kWidth, false},
    {kTiffNamespace, "ImageLength", Fate::kHeight, false},
    {kExifNamespace, "PixelXDimension", Fate::kWidth, false},
    {kExifNamespace, "PixelYDimension", Fate::kHeight, false},
    {kTiffNamespace, "XResolution", Fate::kXResolution, false},
    {kTiffNamespace, "YResolution", Fate::kYResolution, false},
    {kTiffNamespace, "ResolutionUnit", Fate::kInches, false},
    {kDimensionsNamespace, "w", Fate::kWidth, true},
    {kDimensionsNamespace, "h", Fate::kHeight, true},
    {kDimensionsNamespace, "unit", Fate::kPixels, true},
    {kPagedTextNamespace, "NPages", Fate::kOnePage, false},
    {kExifNamespace, "SubjectArea", Fate::kDroppedWhenReframed, false},
    {kExifNamespace, "SubjectLocation", Fate::kDroppedWhenReframed, false},
    {kExifNamespace, "FocalPlaneXResolution", Fate::kDroppedWhenReframed, false},
    {kExifNamespace, "FocalPlaneYResolution", Fate::kDroppedWhenReframed, false},
    {kExifNamespace, "FocalPlaneResolutionUnit", Fate::kDroppedWhenReframed, false},
    {kIptcExtensionNamespace, "ImageRegion", Fate::kDroppedWhenReframed, false},
    {kBasicNamespace, "Thumbnails", Fate::kDroppedWhenThumbnailStale, false},
    {kCameraNamespace, "MicroVideo", Fate::kDropped, false},
    {kCameraNamespace, "MicroVideoVersion", Fate::kDropped, false},
    {kCameraNamespace, "MicroVideoOffset", Fate::kDropped, false},
    {kCameraNamespace, "MicroVideoPresentationTimestampUs", Fate::kDropped, false},
    {kCameraNamespace, "MotionPhoto", Fate::kDropped, false},
    {kCameraNamespace, "MotionPhotoVersion", Fate::kDropped, false},
    {kCameraNamespace, "MotionPhotoPresentationTimestampUs", Fate::kDropped, false},
    {kContainerNamespace, "Directory", Fate::kDropped, false},
};
constexpr char kRegionDimensions[] = "AppliedToDimensions";

// Whether the save drops the field from the picture it writes.
bool IsDropped(Fate fate, const WrittenPicture& picture)
{
    switch (fate) {
    case Fate::kDropped: return true;
    case Fate::kDroppedWhenReframed: return picture.IsReframed();
    case Fate::kDroppedWhenThumbnailStale: return picture.IsThumbnailStale();
    default: return false;
    }
}

// The value the field is given; none for a field that is dropped or stays.
std::optional<std::string> ValueOf(Fate fate, const WrittenPicture& picture)
{
    switch (fate) {
    case Fate::kUpright: return "1";
    case Fate::kWidth: return std::to_string(picture.width);
    case Fate::kHeight: return std::to_string(picture.height);
    case Fate::kXResolution: return std::to_string(picture.xPpi) + "/1";
    case Fate::kYResolution: return std::to_string(picture.yPpi) + "/1";
    case Fate::kInches: return "2";
    case Fate::kPixels: return "pixel";
    case Fate::kOnePage: return "1";
    default: return std::nullopt;
    }
}

// Whether the save changes the field: some fields are dropped only from some pictures.
bool IsSetRight(Fate fate, const WrittenPicture& picture)
{
    return ValueOf(fate, picture).has_value() || IsDropped(fate, picture);
}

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
// angle bracket or a space around it): one pass over the bytes, each run of name characters
// looked up.
bool NamesAny(const std::uint8_t* data, std::size_t size, const std::vector<std::string_view>& names)
{
    std::size_t shortest = SIZE_MAX, longest = 0;
    for (const std::string_view name : names) {
        shortest = std::min(shortest, name.size());
        longest = std::max(longest, name.size());
    }
    for (std::size_t at = 0; at < size;) {
        if (!IsNameChar(data[at])) {
            ++at;
            continue;
        }
        const std::size_t first = at;
        while (at < size && IsNameChar(data[at]))
            ++at;
        const std::size_t length = at - first;
        if (length < shortest || length > longest)
            continue;
        const std::string_view run(reinterpret_cast<const char*>(data + first), length);
        if (std::find(names.begin(), names.end(), run) != names.end())
            return true;
    }
    return false;
}

// The state of one reading; expat calls back into it.
class PacketScan {
public:
    PacketScan(const char* packet, std::size_t size, const WrittenPicture* picture)
        : m_packet(packet), m_size(size), m_picture(picture) {}

    XmpPacketReading Run(const std::function<bool()>& keepGoing)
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
            const std::size_t piece = std::min(kXmpReadPieceBytes, m_size - at);
            const bool isLast = at + piece == m_size;
            isParsed = XML_Parse(m_parser, m_packet + at, static_cast<int>(piece), isLast ? XML_TRUE : XML_FALSE)
                       == XML_STATUS_OK;
            at += piece;
            if (isLast)
                break;
            if (keepGoing && !keepGoing()) {
                m_reading.isCancelled = true;
                return m_reading;
            }
        }
        // Bytes after the root element (padding that is not whitespace) spoil nothing read.
        m_reading.isWellFormed = isParsed || m_hasRootEnded;
        return m_reading;
    }

private:
    // A field being read as an element: where its start tag lies and the text it holds.
    struct OpenProperty {
        Fate fate;
        std::size_t tagAt;
        std::size_t tagLength;
        std::string qualifiedName;
        std::vector<std::string> rdfAttributes;  // qualified names of its rdf: attributes
        int depth;
        std::string text;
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

    const FieldRule* RuleOf(const XmlName& name, bool isInRegionDimensions) const
    {
        for (const FieldRule& rule : kFieldRules) {
            if (name.Is(rule.space, rule.local) && (!rule.isInRegionDimensions || isInRegionDimensions))
                return &rule;
        }
        return nullptr;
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

    void Start(const XmlName& name, const char** attributes)
    {
        ++m_depth;
        const auto tagAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser));
        const auto tagLength = static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser));
        m_tagEnds.push_back(tagAt + tagLength);
        if (m_property && m_depth == m_property->depth + 1 && name.Is(kRdfNamespace, "value"))
            m_isInValue = true;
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
        if (m_regionDimensionsDepth == 0 && name.Is(kRegionsNamespace, kRegionDimensions))
            m_regionDimensionsDepth = m_depth;
        const bool isInRegionDimensions = m_regionDimensionsDepth != 0;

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
            if (const FieldRule* rule = RuleOf(attributeName, isInRegionDimensions)) {
                if (rule->fate == Fate::kUpright)
                    Found(attribute[1]);
                if (m_picture == nullptr || !IsSetRight(rule->fate, *m_picture))
                    continue;
                if (const RawAttribute* at = rawNamed(attributeName.Qualified())) {
                    if (const std::optional<std::string> value = ValueOf(rule->fate, *m_picture))
                        m_reading.edits.push_back({tagAt + at->valueAt, at->valueLength, *value});
                    else
                        m_reading.edits.push_back(wholeOf(*at));
                }
            } else if (attributeName.Is(kNoteNamespace, "HasExtendedXMP")) {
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
            if (const FieldRule* rule = RuleOf(name, isInRegionDimensions && m_depth > m_regionDimensionsDepth))
                m_property = OpenProperty{rule->fate, tagAt, tagLength, name.Qualified(), rdfAttributes, m_depth, {}};
        }
        if (!m_guid && name.Is(kNoteNamespace, "HasExtendedXMP"))
            m_guid = GuidElement{tagAt, tagAt + tagLength, m_depth, {}};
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
        if (m_isInDescription && m_depth == m_rdfDepth + 2)
            m_reading.descriptions.back().properties.push_back({m_propertyAt, end});
        if (m_isInDescription && m_depth == m_rdfDepth + 1) {
            m_reading.descriptions.back().end = end;
            m_isInDescription = false;
        }
        if (m_rdfDepth != 0 && m_depth == m_rdfDepth && tagLength != 0 && m_reading.rdfEndAt == 0)
            m_reading.rdfEndAt = tagAt;
        if (m_depth == m_regionDimensionsDepth)
            m_regionDimensionsDepth = 0;
        m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(),
                                        [&](const Binding& binding) { return binding.depth == m_depth; }),
                         m_bindings.end());
        if (--m_depth == 0)
            m_hasRootEnded = true;
    }

    // A field read as an element is dropped whole, or becomes <name>value</name>, its own
    // declarations kept, its rdf: attributes (parseType, resource, value) dropped: a plain
    // value, as XMP writes it.
    void CloseProperty(std::size_t end, bool isEmptyElement)
    {
        if (m_property->fate == Fate::kUpright)
            Found(m_property->text.c_str());
        const bool isSetRight = m_picture != nullptr && IsSetRight(m_property->fate, *m_picture);
        if (isSetRight) {
            // The whole element is written anew: nothing within it is edited apart.
            const auto isWithin = [&](const XmpEdit& edit) { return edit.at >= m_property->tagAt && edit.at < end; };
            m_reading.edits.erase(std::remove_if(m_reading.edits.begin(), m_reading.edits.end(), isWithin),
                                  m_reading.edits.end());
            m_reading.edits.push_back({m_property->tagAt, end - m_property->tagAt,
                                       RewrittenElement(isEmptyElement)});
        }
        m_property.reset();
    }

    std::string RewrittenElement(bool isEmptyElement) const
    {
        const std::optional<std::string> value = ValueOf(m_property->fate, *m_picture);
        if (!value)
            return {};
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
        return tag + *value + "</" + m_property->qualifiedName + ">";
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
    std::vector<Binding> m_bindings;
    bool m_hasRootEnded = false;
    bool m_isInValue = false;
    int m_rdfDepth = 0;
    bool m_isInDescription = false;
    std::size_t m_propertyAt = 0;
    int m_regionDimensionsDepth = 0;
    std::optional<OpenProperty> m_property;
    std::optional<GuidElement> m_guid;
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
                               const std::function<bool()>& keepGoing)
{
    return PacketScan(reinterpret_cast<const char*>(packet), size, picture).Run(keepGoing);
}

bool MayStatePicture(const std::uint8_t* packet, std::size_t size, const WrittenPicture& picture)
{
    std::vector<std::string_view> names;
    for (const FieldRule& rule : kFieldRules) {
        if (IsSetRight(rule.fate, picture))
            names.emplace_back(rule.isInRegionDimensions ? kRegionDimensions : rule.local);
    }
    return NamesAny(packet, size, names);
}

bool MayGiveOrientation(const std::uint8_t* packet, std::size_t size)
{
    return NamesAny(packet, size, {"Orientation"});
}

bool MayNameExtension(const std::uint8_t* packet, std::size_t size)
{
    return NamesAny(packet, size, {"HasExtendedXMP"});
}

std::size_t EditedPacketBytes(std::size_t size, std::vector<XmpEdit> edits)
{
    std::size_t bytes = size;
    for (const XmpEdit& edit : EditsInOrder(std::move(edits)))
        bytes = bytes - edit.length + edit.text.size();
    return bytes;
}

void AppendEditedPacket(std::vector<std::uint8_t>& out, const std::uint8_t* packet, std::size_t size,
                        std::vector<XmpEdit> edits)
{
    std::size_t at = 0;
    for (const XmpEdit& edit : EditsInOrder(std::move(edits))) {
        out.insert(out.end(), packet + at, packet + edit.at);
        out.insert(out.end(), edit.text.begin(), edit.text.end());
        at = edit.at + edit.length;
    }
    out.insert(out.end(), packet + at, packet + size);
}

std::vector<std::uint8_t> EditedPacket(const std::uint8_t* packet, std::size_t size, std::vector<XmpEdit> edits)
{
    std::vector<std::uint8_t> edited;
    edited.reserve(EditedPacketBytes(size, edits));
    AppendEditedPacket(edited, packet, size, std::move(edits));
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
