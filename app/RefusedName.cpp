// The rule for a typed path the system cannot give to a file, and its messages.
#include "RefusedName.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Characters no name may hold, besides those below a blank; ":" only after a drive letter.
constexpr const char* kRefusedCharacters = "<>:\"|?*";
constexpr const char* kRefusedCharactersText = "< > : \" | ? *";

// Names that stand for a device wherever they are, with any extension (before their first
// dot, the blanks that end it dropped).
constexpr const char* kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                        "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                        "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// One name of the path: its first byte, its bytes, and its characters.
struct Element {
    const char* start;
    std::size_t bytes;
    std::size_t characters;
};

std::size_t CharacterBytes(const char* at, UINT codePage)
{
    return at[1] != '\0' && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(at[0])) ? 2 : 1;
}

bool IsDeviceName(const Element& name)
{
    std::size_t stem = 0;
    while (stem < name.bytes && name.start[stem] != '.')
        ++stem;
    while (stem > 0 && name.start[stem - 1] == ' ')
        --stem;
    for (const char* device : kDeviceNames) {
        const std::size_t length = std::strlen(device);
        if (stem != length)
            continue;
        bool isSame = true;
        for (std::size_t i = 0; i < length && isSame; ++i)
            isSame = std::toupper(static_cast<unsigned char>(name.start[i])) == device[i];
        if (isSame)
            return true;
    }
    return false;
}

std::string Quoted(const Element& name)
{
    return "\"" + std::string(name.start, name.bytes) + "\"";
}

std::string Refusal(const std::string& name, const std::string& reason)
{
    return "The name " + name + " cannot be given to a file: " + reason + ".\nPlease choose another name.";
}

// A path past the length the system takes, told in characters where each is one byte.
std::string LengthReason(std::size_t bytes, std::size_t characters)
{
    const std::string most = std::to_string(kMostPathCharacters);
    if (bytes == characters)
        return "with its folder it has " + std::to_string(characters) + " characters, and the system takes " + most +
               " at most";
    return "with its folder it takes " + std::to_string(bytes) + " bytes of the system's code page, and the system takes " +
           most + " at most";
}

std::size_t CharacterCount(const char* path, UINT codePage)
{
    std::size_t characters = 0;
    for (const char* at = path; *at; at += CharacterBytes(at, codePage))
        ++characters;
    return characters;
}

} // namespace

std::string RefusedNameText(const char* path, UINT codePage)
{
    const std::size_t bytes = std::strlen(path);
    if (bytes > kMostPathCharacters)
        return Refusal(path, LengthReason(bytes, CharacterCount(path, codePage)));
    // A drive's colon, and the two backslashes of a share, are the path's, not a name's.
    const char* at = path;
    if (std::isalpha(static_cast<unsigned char>(at[0])) && at[1] == ':')
        at += 2;
    std::vector<Element> names;
    Element name = {at, 0, 0};
    for (; *at; at += CharacterBytes(at, codePage)) {
        const std::size_t width = CharacterBytes(at, codePage);
        if (width == 1 && (*at == '\\' || *at == '/')) {
            if (name.bytes)
                names.push_back(name);
            name = {at + 1, 0, 0};
            continue;
        }
        if (width == 1 && (static_cast<unsigned char>(*at) < ' ' || std::strchr(kRefusedCharacters, *at)))
            return Refusal(path, static_cast<unsigned char>(*at) < ' '
                                     ? std::string("it holds a control character, which no name may hold")
                                     : std::string("it holds ") + *at + ", and no name may hold any of " +
                                           kRefusedCharactersText);
        name.bytes += width;
        ++name.characters;
    }
    if (name.bytes)
        names.push_back(name);
    for (const Element& element : names) {
        if (element.characters > kMostNameCharacters)
            return Refusal(path, "its name " + Quoted(element) + " has " + std::to_string(element.characters) +
                                     " characters, and the system takes " + std::to_string(kMostNameCharacters) +
                                     " in one name at most");
        if (IsDeviceName(element))
            return Refusal(path, Quoted(element) + " is the name of a device (CON, PRN, AUX, NUL, COM1 to COM9, "
                                                   "LPT1 to LPT9), with or without an extension");
    }
    return std::string();
}

std::string TooLongPathText(std::size_t length)
{
    return Refusal("typed", LengthReason(length, length));
}
