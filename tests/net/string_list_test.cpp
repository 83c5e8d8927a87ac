// The line list: owned copies in order, range checks, removal of the last text, and
// many lines and texts larger than a block.
#include "net/StringList.h"

#include <gtest/gtest.h>

#include <string>

// AddString is called on a local buffer that is then changed, so the later read of "first" shows
// the list keeps its own copy. A null text is accepted, counts as an entry and reads back as "",
// which makes three adds give a count of 3.
TEST(StringList, KeepsCopiesInOrderAndAnswersNullOutOfRange)
{
    CPJStringList list;
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.GetString(0));
    char text[] = "first";
    EXPECT_EQ(1, list.AddString(text));
    text[0] = 'X';
    EXPECT_EQ(1, list.AddString("second"));
    EXPECT_EQ(1, list.AddString(nullptr));
    EXPECT_EQ(3, list.GetCount());
    EXPECT_STREQ("first", list.GetString(0)) << "the list holds its own copy";
    EXPECT_STREQ("second", list.GetString(1));
    EXPECT_STREQ("", list.GetString(2));
    // Both -1 and the count itself (3) lie outside 0 to count-1, and each answers null.
    EXPECT_EQ(nullptr, list.GetString(-1));
    EXPECT_EQ(nullptr, list.GetString(3));
    // Backwards after forwards: the read position does not confuse an earlier index.
    EXPECT_STREQ("first", list.GetString(0));
    EXPECT_EQ(1, list.ClearList());
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.GetString(0));
}

TEST(StringList, RemoveLastDropsOnlyTheNewestText)
{
    CPJStringList list;
    // RemoveLast answers 0 on an empty list and 1 each time it drops an entry.
    EXPECT_EQ(0, list.RemoveLast());
    list.AddString("kept");
    list.AddString("dropped");
    EXPECT_STREQ("dropped", list.GetString(1));
    EXPECT_EQ(1, list.RemoveLast());
    EXPECT_EQ(1, list.GetCount());
    EXPECT_EQ(nullptr, list.GetString(1));
    EXPECT_STREQ("kept", list.GetString(0));
    // An add after a removal takes the freed index 1, and the kept entry is untouched.
    list.AddString("again");
    EXPECT_STREQ("kept", list.GetString(0));
    EXPECT_STREQ("again", list.GetString(1));
    EXPECT_EQ(1, list.RemoveLast());
    EXPECT_EQ(1, list.RemoveLast());
    EXPECT_EQ(0, list.GetCount());
    list.AddString("fresh");
    EXPECT_STREQ("fresh", list.GetString(0));
}

TEST(StringList, HoldsManyLinesAndTextsLargerThanABlock)
{
    CPJStringList list;
    // The 100000 short lines are followed by one text of 614400 bytes, so the count must be
    // 100001.
    for (int i = 0; i < 100000; ++i)
        list.AddString(("line " + std::to_string(i) + "\r\n").c_str());
    const std::string big(600 * 1024, 'b');
    list.AddString(big.c_str());
    ASSERT_EQ(100001, list.GetCount());
    // Stepping by 9999 samples the indices 0, 9999 and so on up to 99990, which is eleven lines.
    for (int i = 0; i < 100000; i += 9999)
        EXPECT_EQ("line " + std::to_string(i) + "\r\n", list.GetString(i));
    EXPECT_EQ(big, list.GetString(100000));
}
