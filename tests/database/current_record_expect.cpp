// The tests' form of the judgement of a set after calls that met a record that went.
#include <gtest/gtest.h>

#include "current_record_support.h"

namespace dbtest {

void ExpectGoneVerdictSound(const GoneVerdict& v)
{
    EXPECT_EQ(0, v.missing) << "records not found by some key; first: " << v.firstProblem;
    EXPECT_EQ(0, v.back) << "gone records found again; first: " << v.firstProblem;
    EXPECT_TRUE(v.walkInOrder) << v.firstProblem;
    EXPECT_EQ(0, v.checker) << v.checkerText;
    EXPECT_EQ(0, v.hostChecker) << v.checkerText;
    EXPECT_EQ(0, v.laterAdd) << "an add after the calls";
    EXPECT_TRUE(v.laterFound) << "the later add's record by key 1";
}

void ExpectGoneSetHolds(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected,
                        const std::vector<GoneBytes>& absent)
{
    ExpectGoneVerdictSound(JudgeGoneSet(h, expected, absent));
}

} // namespace dbtest
