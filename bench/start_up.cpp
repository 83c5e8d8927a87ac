// Times the program's start and close as a user meets them: Sorvanta.exe, started with its
// web endpoint on a loopback server, until its main window shows; then WM_CLOSE, until
// the process has ended. Servers: a good one, one that trickles its reply a byte a second,
// one that accepts and never speaks, and one that never accepts; and, when given, a host
// name whose look-up never answers (the resolver is the system's, so this case needs a
// name that hangs where the bench runs). Not run by the tests.
//
//   start_up.exe [runs] [host[:port]]      (run from the build folder; default 3 runs)
// WinSock 2 before windows.h.
#include <winsock2.h>

#include "bench/bench_timing.h"

#include "tests/app/end_to_end/program_start.h"

#include "tests/net/servers/http_server_test_support.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::Median;
using bench::NowMs;

constexpr DWORD kLongestWaitMs = 60000;

struct Timing {
    double toWindowMs = -1;
    double toCloseMs = -1;
};

// A copy of the program in a scratch folder, so that its cache starts empty each run.
std::string CopyProgram()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "sorvanta-start-up";
    CreateDirectoryA(folder.c_str(), nullptr);
    CopyFileA("app\\Sorvanta.exe", (folder + "\\Sorvanta.exe").c_str(), FALSE);
    CopyFileA("app\\Banner.gif", (folder + "\\Banner.gif").c_str(), FALSE);
    return folder;
}

Timing TimeOneStart(const std::string& folder, const std::string& endpoint)
{
    DeleteFileA((folder + "\\Cache.dat").c_str());
    SetEnvironmentVariableA("SORVANTA_WEB_ENDPOINT", endpoint.c_str());
    const std::string exe = folder + "\\Sorvanta.exe";
    PROCESS_INFORMATION process = {};
    Timing timing;
    const double started = NowMs();
    if (!end_to_end::StartProgram(exe, "/NoSplash", folder, process)) {
        fprintf(stderr, "start_up: %s did not start (%lu)\n", exe.c_str(), GetLastError());
        return timing;
    }
    if (const HWND mainWindow = end_to_end::WaitForMainWindow(process, kLongestWaitMs, 5)) {
        timing.toWindowMs = NowMs() - started;
        // Closed at once: the worker is then in its first look-up or fetch.
        const double closing = NowMs();
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.hProcess, kLongestWaitMs) == WAIT_OBJECT_0)
            timing.toCloseMs = NowMs() - closing;
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return timing;
}

void TimeCase(const char* name, const std::string& folder, const std::string& endpoint, int runs)
{
    std::vector<double> toWindow, toClose;
    for (int run = 0; run < runs; ++run) {
        const Timing timing = TimeOneStart(folder, endpoint);
        toWindow.push_back(timing.toWindowMs);
        toClose.push_back(timing.toCloseMs);
    }
    const auto [windowLow, windowHigh] = std::minmax_element(toWindow.begin(), toWindow.end());
    const auto [closeLow, closeHigh] = std::minmax_element(toClose.begin(), toClose.end());
    printf("    %-36s %7.0f (%5.0f to %5.0f)   %7.0f (%5.0f to %5.0f)\n", name, Median(toWindow), *windowLow,
           *windowHigh, Median(toClose), *closeLow, *closeHigh);
}

std::string Loopback(int port)
{
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const std::string namedHost = argc > 2 ? argv[2] : "";
    const std::string folder = CopyProgram();

    const std::string description =
        "<Banners><Page value=\"5\"/><Duration value=\"60000\"/><Promotion value=\"0\"/><Refresh value=\"3600\"/></Banners>";
    net_test::HttpServer good;
    good.Route("/info.xml", net_test::TextReply("text/xml", description));
    good.SetFallback([](const std::string&, net_test::Script& script) {
        script = net_test::TextReply("text/html", "<HTML><BODY>banner</BODY></HTML>");
        return true;
    });
    net_test::HttpServer trickling;
    trickling.SetFallback([&description](const std::string&, net_test::Script& script) {
        script = {net_test::Trickle("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + description, 1000)};
        return true;
    });
    net_test::HttpServer silent;
    silent.SetFallback([](const std::string&, net_test::Script& script) {
        script = {net_test::Pause(60000)};
        return true;
    });
    net_test::ScriptedPeer neverAccepting(net_test::Script{});
    if (!good.Start() || !trickling.Start() || !silent.Start() || !neverAccepting.Start(0, 16, false)) {
        fprintf(stderr, "start_up: a loopback server did not start\n");
        return 1;
    }

    printf("Start and close of Sorvanta.exe, ms: median (lowest to highest) of %d runs\n", runs);
    printf("    %-36s %27s   %27s\n", "web endpoint", "to the main window", "WM_CLOSE to the process's end");
    TimeCase("good server", folder, Loopback(good.Port()), runs);
    TimeCase("trickles a byte a second", folder, Loopback(trickling.Port()), runs);
    TimeCase("accepts, never speaks", folder, Loopback(silent.Port()), runs);
    TimeCase("never accepts", folder, Loopback(neverAccepting.Port()), runs);
    if (!namedHost.empty())
        TimeCase(("named host " + namedHost).c_str(), folder, namedHost, runs);
    // The program's own settings key, made by these runs.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tamrow\\SorvantaStd");
    return 0;
}
