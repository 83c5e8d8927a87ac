// The rule for a typed path the system cannot give to a file, at the function that decides
// it: lengths on both sides of the path's and a name's limit, every character no name may
// hold, every device name with and without an extension beside names that only look like
// one, and names in the double-byte code pages whose characters end in the bytes of "\" and
// "|" (932, 936 and 950; 949 has none), which are one name of that many characters, not two
// or a refused character.
#include "app/RefusedName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace refused_name_test {
namespace {

constexpr UINT kWestern = 1252;

struct Case {
    std::string why;
    std::string path;
    UINT codePage;
    std::string refusal;  // a part of the message; empty: the system takes the path
};

std::string Repeated(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

std::vector<Case> LengthCases()
{
    const std::string folder = "C:\\f\\";
    const auto named = [&](std::size_t total) { return folder + std::string(total - folder.size() - 4, 'n') + ".jpg"; };
    return {
        {"259 characters: the most a path may have", named(259), kWestern, ""},
        {"260 characters", named(260), kWestern, "with its folder it has 260 characters, and the system takes 259 at most"},
        {"263 characters", named(263), kWestern, "with its folder it has 263 characters"},
        {"a name of 255 characters", "C:\\" + std::string(255, 'n'), kWestern, ""},
        {"a name of 256 characters", "C:\\" + std::string(256, 'n'), kWestern,
         "has 256 characters, and the system takes 255 in one name at most"},
        {"a folder's name of 256 characters", "C:\\" + std::string(250, 'f') + "x\\y", kWestern, ""},
    };
}

std::vector<Case> CharacterCases()
{
    std::vector<Case> cases;
    for (const char refused : std::string("<>:\"|?*"))
        for (const char* place : {"first", "inside", "last"}) {
            const std::string name = std::string(place) == "first" ? std::string(1, refused) + "ab.jpg"
                                     : std::string(place) == "inside" ? "a" + std::string(1, refused) + "b.jpg"
                                                                       : "ab.jpg" + std::string(1, refused);
            cases.push_back({std::string(1, refused) + " " + place, "C:\\f\\" + name, kWestern,
                             std::string("it holds ") + refused + ", and no name may hold any of < > : \" | ? *"});
        }
    cases.push_back({"| in a folder's name", "C:\\a|b\\c.jpg", kWestern, "it holds |"});
    cases.push_back({"a tab", "C:\\f\\a\tb.jpg", kWestern, "control character"});
    cases.push_back({"the character 1", "C:\\f\\a\x01" "b.jpg", kWestern, "control character"});
    cases.push_back({"a drive's colon", "C:\\f\\ab.jpg", kWestern, ""});
    cases.push_back({"a share's two backslashes", "\\\\server\\share\\ab.jpg", kWestern, ""});
    cases.push_back({"forward slashes", "C:/f/ab.jpg", kWestern, ""});
    cases.push_back({"Western letters past 127", "C:\\f\\caf\xE9 \xA6 na\xEFve.jpg", kWestern, ""});
    return cases;
}

std::vector<Case> DeviceCases()
{
    std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL"};
    for (char digit = '1'; digit <= '9'; ++digit) {
        devices.push_back(std::string("COM") + digit);
        devices.push_back(std::string("LPT") + digit);
    }
    std::vector<Case> cases;
    for (const std::string& device : devices) {
        std::string lower = device;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& name : {device, device + ".jpg", lower + ".jpg", lower + " .jpg", device + ".tar.gz"})
            cases.push_back({"the device " + name, "C:\\f\\" + name, kWestern,
                             "\"" + name + "\" is the name of a device"});
        cases.push_back({"the device " + device + " as a folder", "C:\\" + device + "\\a.jpg", kWestern,
                         "\"" + device + "\" is the name of a device"});
    }
    for (const char* name : {"CONSOLE.jpg", "COM10.jpg", "COM0.jpg", "LPT0.jpg", "com.jpg", "xnul.jpg", "con_.jpg",
                             "aux-1.jpg", ".con"})
        cases.push_back({std::string("no device: ") + name, std::string("C:\\f\\") + name, kWestern, ""});
    return cases;
}

// The double-byte characters of the code page whose second byte is `trail`.
std::vector<std::string> CharactersEndingIn(UINT codePage, unsigned char trail)
{
    std::vector<std::string> characters;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        if (!IsDBCSLeadByteEx(codePage, static_cast<BYTE>(lead)))
            continue;
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        wchar_t wide[2] = {};
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2) == 1)
            characters.push_back(std::string(bytes, 2));
    }
    return characters;
}

std::vector<Case> DoubleByteCases()
{
    std::vector<Case> cases;
    for (const UINT codePage : {932u, 936u, 949u, 950u}) {
        const std::string page = std::to_string(codePage);
        for (const unsigned char trail : {0x5C, 0x7C}) {
            const std::vector<std::string> characters = CharactersEndingIn(codePage, trail);
            const std::string ends = trail == 0x5C ? "\\" : "|";
            if (characters.empty())
                continue;
            for (const std::string& character : characters) {
                const std::string why = "code page " + page + ", a character ending in the byte of " + ends;
                cases.push_back({why + ", then a device's letters", "C:\\f\\" + character + "con.jpg", codePage, ""});
                cases.push_back({why + ", a folder's last", "C:\\f" + character + "\\a.jpg", codePage, ""});
            }
            const std::string& first = characters.front();
            // 127 characters of two bytes: 254 bytes, under a name's 255 characters.
            cases.push_back({"code page " + page + ", a name of 127 such characters", "C:\\" + Repeated(first, 127),
                             codePage, ""});
            cases.push_back({"code page " + page + ", a path of 130 such characters",
                             "C:\\" + Repeated(first, 130), codePage,
                             "with its folder it takes 263 bytes of the system's code page, and the system takes "
                             "259 at most"});
            cases.push_back({"code page " + page + ", a refused character after one", "C:\\f\\" + first + "?.jpg",
                             codePage, "it holds ?"});
        }
    }
    return cases;
}

// A failure names its row, the path and the message.
void Check(const std::vector<Case>& cases)
{
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why + ": " + c.path);
        const std::string text = RefusedNameText(c.path.c_str(), c.codePage);
        if (c.refusal.empty()) {
            EXPECT_EQ("", text);
            continue;
        }
        EXPECT_NE(std::string::npos, text.find(c.refusal)) << text;
        EXPECT_EQ(0u, text.find("The name " + c.path + " cannot be given to a file: ")) << text;
    }
}

TEST(RefusedName, APathOrANameLongerThanTheSystemTakes)
{
    Check(LengthCases());
}

TEST(RefusedName, CharactersNoNameMayHold)
{
    Check(CharacterCases());
}

TEST(RefusedName, DeviceNamesWithOrWithoutAnExtension)
{
    Check(DeviceCases());
}

TEST(RefusedName, DoubleByteNamesAreReadByCharacters)
{
    const std::vector<Case> cases = DoubleByteCases();
    // The Japanese and both Chinese code pages have characters ending in the bytes of "\" and
    // "|"; the Korean one's second bytes are letters or past 127.
    for (const UINT codePage : {932u, 936u, 950u})
        for (const unsigned char trail : {0x5C, 0x7C})
            EXPECT_FALSE(CharactersEndingIn(codePage, trail).empty()) << codePage << " " << int(trail);
    Check(cases);
}

TEST(RefusedName, APathKnownOnlyByItsLength)
{
    EXPECT_EQ("The name typed cannot be given to a file: with its folder it has 263 characters, and the system "
              "takes 259 at most.\nPlease choose another name.",
              TooLongPathText(263));
}

} // namespace
} // namespace refused_name_test
