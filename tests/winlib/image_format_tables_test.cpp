// Format tables: lookups at the ends of the group range, identifiers with, without and with no
// group at all, and the shape of every pattern the file list and Save As dialog split.
#include "lib/src/Win2/Wnd/ImageFormatTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ImageFormatGroups, LookupsAnswerNullOutsideTheTable)
{
    struct Case { const char* why; int group; bool inside; };
    // The case list puts the table's groups at 0 through 62, so -1 and 63 are the first values
    // outside it on either side. The smallest int is written as -2147483647 - 1 because the
    // literal 2147483648 does not fit in an int.
    const Case kCases[] = {
        {"one below the first", -1, false},
        {"far below", -2147483647 - 1, false},
        {"first", 0, true},
        {"last", 62, true},
        {"one past the last", 63, false},
        {"far past", 1000, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // All three lookups must agree on the range: a group that has a name also has a
        // description and a pattern, and one outside the table gets null from each.
        EXPECT_EQ(c.inside, FileFormatName(c.group) != nullptr);
        EXPECT_EQ(c.inside, FileFormatDescription(c.group) != nullptr);
        EXPECT_EQ(c.inside, FileFormatPattern(c.group) != nullptr);
    }
}

TEST(ImageFormatGroups, TextsOfTheGroupsTheProgramShows)
{
    struct Case { int group; const char* name; const char* description; const char* pattern; };
    // Groups 40 and 41 share the pattern "*.bmp", so a pattern alone does not identify a group.
    const Case kCases[] = {
        {0, "CMP", "CMP", "*.cmp"},
        {2, "JPG", "JPEG", "*.jpg;*.jpeg;*.jtf"},
        {13, "", "DGN", "*.dgn"},  // empty short name, not null
        {15, "EXIF", "EXIF", "*.exf;*.tif;*.jpg"},
        {20, "GIF", "CompuServe GIF", "*.gif"},
        {31, "PCX", "PaintBrush", "*.pcx"},
        {38, "Targa", "Targa TGA", "*.tga"},
        {39, "TIFF", "Tag Image File Format", "*.tif;*.tiff"},
        {40, "", "OS/2 Bitmap", "*.bmp"},
        {41, "BMP", "Windows Bitmap", "*.bmp"},
        {58, "", "Environmental Systems Research Institute", "*.shp"},
        {61, "PCD", "Kodak PhotoCD", "*.pcd"},
        {62, "", "All Files", "*.*"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.group);
        EXPECT_STREQ(c.name, FileFormatName(c.group));
        EXPECT_STREQ(c.description, FileFormatDescription(c.group));
        EXPECT_STREQ(c.pattern, FileFormatPattern(c.group));
    }
}

// The file list gets each ";"-separated piece as a filter: a space or an empty piece would
// filter on nothing the user can see.
TEST(ImageFormatGroups, EveryPatternIsStarDotItemsJoinedBySemicolons)
{
    // Each pattern is split at every ';'. For example, "*.jpg;*.jpeg;*.jtf" gives pieces starting
    // at 0, 6 and 13. The last piece runs to the end once find returns npos.
    for (int group = 0; group < kImageFormatGroupCount; ++group) {
        SCOPED_TRACE(group);
        ASSERT_NE(nullptr, FileFormatName(group));
        ASSERT_NE(nullptr, FileFormatDescription(group));
        EXPECT_STRNE("", FileFormatDescription(group));
        std::string pattern = FileFormatPattern(group);
        size_t start = 0;
        for (;;) {
            size_t end = pattern.find(';', start);
            std::string item = pattern.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // At least three characters means something follows "*.". A trailing or doubled ';'
            // yields an empty piece, which fails here.
            EXPECT_GE(item.size(), 3u) << item;
            EXPECT_EQ(0u, item.find("*.")) << item;
            EXPECT_EQ(std::string::npos, item.find(' ')) << item;
            // Only the "All Files" entry "*.*" may hold a second star. The search starts at 1 to
            // skip the leading one.
            if (item != "*.*") {
                EXPECT_EQ(std::string::npos, item.find('*', 1)) << item;
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
}

TEST(ImageFormatIds, GroupOfIdentifiers)
{
    struct Case { const char* why; unsigned id; int group; };
    // Two kinds of -1 are covered. The ids 121, 162 and 267 are in the map but stored with no
    // group. The "absent" ids are not in the map at all and also give -1.
    const Case kCases[] = {
        {"JPEG saves as 10", 10, 2},
        {"another JPEG kind", 11, 2},
        {"TIFF saves as 3", 3, 39},
        {"last TIFF kind", 167, 39},
        {"GIF saves as 2", 2, 20},
        {"BMP saves as 6", 6, 41},
        {"PCX saves as 1, the first pair", 1, 31},
        {"OS/2 bitmap, not Windows", 14, 40},
        {"PNG", 75, 6},
        {"CMP", 5, 0},
        {"last CMP kind", 65, 0},
        {"last of 50 to 119", 119, 44},
        {"first of 121 to 173 has no group", 121, -1},
        {"stored twice without group", 162, -1},
        {"last pair", 267, -1},
        {"absent: 0", 0, -1},
        {"absent: 8", 8, -1},
        {"absent: 18 and 19 gap", 19, -1},
        {"absent: 120", 120, -1},
        {"absent: 174 to 199 gap", 199, -1},
        {"absent: one past the last", 268, -1},
        {"absent: 300", 300, -1},
        {"absent: largest", 0xFFFFFFFFu, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.group, FileFormatGroupOf(c.id));
    }
}

// The workspace shows FileFormatName(FileFormatGroupOf(id)): an identifier without group must
// give no name at all, so the display stays empty instead of showing a wrong format.
TEST(ImageFormatIds, NameOfAnIdentifierWithoutGroupIsNull)
{
    // FileFormatGroupOf gives -1 for 7 and 8. FileFormatName(-1) is null, as the range test shows.
    EXPECT_EQ(nullptr, FileFormatName(FileFormatGroupOf(7)));
    EXPECT_EQ(nullptr, FileFormatName(FileFormatGroupOf(8)));
    EXPECT_STREQ("", FileFormatName(FileFormatGroupOf(63)));  // group 14 has no short name
    EXPECT_STREQ("PNG", FileFormatName(FileFormatGroupOf(75)));
    EXPECT_STREQ("CMP", FileFormatName(FileFormatGroupOf(30)));
}

TEST(ImageFormatIds, MapIsAscendingWithOnlyTheKnownDuplicate)
{
    // Each pair is checked against the one before it, so ids strictly rise along the whole map.
    // The only exception is the single repeat of 162. Every group stays between -1, meaning no
    // group, and the last table group.
    for (int i = 1; i < kImageFormatIdCount; ++i) {
        SCOPED_TRACE(i);
        const ImageFormatIdPair& before = ImageFormatIdMap[i - 1];
        const ImageFormatIdPair& pair = ImageFormatIdMap[i];
        if (pair.id == before.id)
            EXPECT_EQ(162u, pair.id);
        else
            EXPECT_LT(before.id, pair.id);
        EXPECT_GE(pair.group, -1);
        EXPECT_LT(pair.group, kImageFormatGroupCount);
    }
}

// Groups with no identifier are never reported for a file the library read.
TEST(ImageFormatIds, GroupsWithoutIdentifiersAreNeverAnswered)
{
    // Ids 0 to 399 reach past 267, the last id in the map, so every mapped id is looked up. The -1
    // answers also land in the set but are never checked, since the loop below starts at group 0.
    const std::set<int> kNoIdentifier = {1, 3, 5, 13, 23, 25, 30, 52, 53, 55, 56, 57, 58, 59, 60, 62};
    std::set<int> answered;
    for (unsigned id = 0; id < 400; ++id)
        answered.insert(FileFormatGroupOf(id));
    for (int group = 0; group < kImageFormatGroupCount; ++group) {
        SCOPED_TRACE(group);
        // Comparing the two booleans with NE means exactly one holds for each group. Either it is
        // listed as having no identifier, or some id maps to it, never both and never neither.
        EXPECT_NE(kNoIdentifier.count(group) != 0, answered.count(group) != 0);
    }
}

// Whether a group lists an extension: whole entries of its pattern only, any case.
TEST(ImageFormatGroups, ListsAnExtensionAsAWholeEntryInAnyCase)
{
    struct Case { const char* why; int group; const char* extension; bool isListed; };
    // A match needs a whole entry, ignoring case and without the leading dot. Prefixes, longer
    // words and another group's extension all fail. Empty, null and out-of-table groups give
    // false.
    const Case kCases[] = {
        {"the first entry", 2, "jpg", true},
        {"a middle entry in upper case", 2, "JPEG", true},
        {"the last entry in mixed case", 2, "Jtf", true},
        {"a group of two entries, the second", 39, "tiff", true},
        {"the only entry", 41, "BMP", true},
        {"a prefix of an entry", 2, "jp", false},
        {"an entry with more after it", 39, "tiffs", false},
        {"another group's", 20, "bmp", false},
        {"with its dot", 41, ".bmp", false},
        {"empty", 2, "", false},
        {"no extension at all", 2, nullptr, false},
        {"a group past the table", 63, "jpg", false},
        {"a group before it", -1, "jpg", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.isListed, FileFormatListsExtension(c.group, c.extension));
    }
}

}  // namespace
