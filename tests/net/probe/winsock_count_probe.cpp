// Starts and cleans up WinSock on eight threads at once through the program's own calls, in
// a process of its own (nothing else holds WinSock here), while it holds a start-up and a
// socket of its own. Prints whether that socket stayed open and how many clean-ups answered
// 0 once the threads were done: 1, its own, when the count lost no step.
// winsock_count_probe [pairs per thread]
#include "net/WinSockCount.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 50000;
    constexpr int kThreads = 8;
    WSADATA data;
    if (StartWinSock(MAKEWORD(2, 2), &data) != 0)
        return 2;
    const SOCKET held = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (held == INVALID_SOCKET)
        return 3;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([pairs] {
            for (int i = 0; i < pairs; ++i) {
                WSADATA own;
                if (StartWinSock(MAKEWORD(2, 2), &own) == 0)
                    StopWinSock();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    int type = 0;
    int length = sizeof type;
    const bool isOpen = getsockopt(held, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0;
    // A count that gained steps answers 0 many times; the bound keeps a broken one finite.
    int cleanUps = 0;
    while (cleanUps < 1000000 && StopWinSock() == 0)
        ++cleanUps;
    std::printf("%d %d\n", isOpen ? 1 : 0, cleanUps);
    return 0;
}
