// WinSock's start-up count stays whole when clients, look-ups and the banner's worker start
// and clean up WinSock on several threads at once: a lost step that brings it to 0 early
// closes every socket of the process (Wine keeps the count without a lock).
#include "framework/probe_output_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(WinSockCount, StartUpsAndCleanUpsOnManyThreadsLoseNoStepAndCloseNoSocket)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string output;
        ASSERT_TRUE(test_support::RunProbe("winsock_count_probe.exe", "50000", output));
        int isOpen = -1;
        int cleanUps = -1;
        ASSERT_EQ(2, std::sscanf(output.c_str(), "%d %d", &isOpen, &cleanUps)) << output;
        EXPECT_EQ(1, isOpen) << "the socket held all along was closed";
        EXPECT_EQ(1, cleanUps) << "clean-ups answering 0 after the threads: the probe's own only";
    }
}
