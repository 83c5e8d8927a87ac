// The program's start-up and exit, run in process through the framework's entry with
// the real application object, frame, document and view: what start-up builds and
// sets, the order the stores are read and written, the splash switch, a start that
// fails, a main window that opens where it was closed, and a start and close that no
// banner server or resolver holds up.
#include "program_test_support.h"

#include "app/CustomOccManager.h"
#include "app/Document.h"
#include "app/Option.h"
#include "app/WebEndpoint.h"
#include "app/Workspace.h"

#include "banner/AffiliateLink.h"
#include "banner/CustomControlSite.h"

#include "imaging/ImagingApi.h"
#include "lib/src/Win2/Wnd/iSpinProgressCtrl.h"
#include "lib/src/Win2/Wnd/iVeltraToolBar.h"
#include "toolkit/foundation/QZAuxData.h"

#include "tests/net/servers/http_server_test_support.h"
#include "tests/net/servers/silent_resolver_test_support.h"

#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

namespace program_start_up_test {

using namespace program_test;

namespace {

// A valid 1 x 1 PNG: start-up leaves the PNG format aside.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x64, 0x60, 0xF8, 0x5F, 0x0F, 0x00, 0x02, 0x87, 0x01, 0x80,
    0xEB, 0x47, 0xBA, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Writes kTinyPng to a fixed name in the temp folder. The path is returned even when the file
// could not be opened, in which case it names no file.
std::string WriteTinyPng()
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "program_start_up_tiny.png";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(kTinyPng, 1, sizeof kTinyPng, file);
        std::fclose(file);
    }
    return path;
}

// Asks the imaging library for the PNG's file information, then deletes the file. The tests expect
// kErrorFilterIgnored during a run and kSuccess after a failed start.
int PngInfoResult()
{
    const std::string path = WriteTinyPng();
    imaging::FileInfo info = {};
    const int result = L_FileInfo(path.c_str(), &info, 0, nullptr);
    DeleteFileA(path.c_str());
    return result;
}

// Returns the key's last-write time, or a zeroed FILETIME when the key cannot be opened. The tests
// compare these times to find the order in which the stores were saved.
FILETIME LastWrite(const std::string& keyPath)
{
    FILETIME time = {};
    HKEY key = nullptr;
    const std::string path = std::string(app_test::kTestApplicationKey) + "\\" + keyPath;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // The final argument of RegQueryInfoKeyA receives the key's last write time; every other
        // out-parameter is skipped.
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &time);
        RegCloseKey(key);
    }
    return time;
}

struct SplashSearch {
    HWND mainWindow = nullptr;
    HWND splash = nullptr;
};

// A window counts as the splash when it is visible, is not the main window, is owned by the main
// window and is topmost. The last match in enumeration order wins, and TRUE keeps the enumeration
// going.
BOOL CALLBACK FindSplash(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<SplashSearch*>(lParam);
    if (window != search->mainWindow && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search->mainWindow && (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
        search->splash = window;
    return TRUE;
}

HWND FindSplashOver(HWND mainWindow)
{
    SplashSearch search;
    search.mainWindow = mainWindow;
    // Only this thread's windows are searched, so a splash made on any other thread would not be
    // found.
    EnumThreadWindows(GetCurrentThreadId(), FindSplash, reinterpret_cast<LPARAM>(&search));
    return search.splash;
}

// Refuses the creation of the main frame's window, as a frame that cannot be made.
HHOOK g_refusingHook = nullptr;
LRESULT CALLBACK RefuseMainFrame(int code, WPARAM wParam, LPARAM lParam)
{
    // For HCBT_CREATEWND, returning non-zero makes the window's creation fail. The match needs no
    // parent and a name that is a string, not a resource id, equal to the frame's title.
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (!cs->hwndParent && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) &&
            std::string(cs->lpszName) == MainFrame::kTitle)
            return 1;
    }
    // Every other creation and every other hook code passes on unchanged.
    return CallNextHookEx(g_refusingHook, code, wParam, lParam);
}

// What the script saw while the program ran.
struct Seen {
    bool isMainFrame = false;
    bool isWorkspaceView = false;
    std::string title;
    std::string titleWithDocument;
    std::string titleEmptied;
    CRect windowRect;
    POINT minTrack = {};
    std::string helpPath;
    // Starts true, the opposite of the expected value, so a script that stopped early fails this
    // check.
    bool hasWindowMenu = true;
    int menuBarDockedAt = 0;
    int menuItems = 0;
    std::string lastFileItem;
    UINT lastFileId = 0;
    int toolBarDockedAt = 0;
    std::vector<UINT> toolBarIds;
    // Also starts opposite to what is expected, for the same reason as hasWindowMenu.
    bool isToolBarCustomisable = true;
    bool areImageMenusHooked = false;
    // S_OK is not the expected RPC_E_CHANGED_MODE, so a missed probe fails.
    HRESULT multithreadedDuringRun = S_OK;
    int pngInfoDuringRun = 0;
    int progressHighAfterPasses = 0;
    int progressHighAfterReset = 0;
    int xpLook = 0;
};

std::string MenuText(HMENU menu, UINT position)
{
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(ProgramTest, StartsIntoTheMainFrameAndSavesTheStoresAtExit)
{
    // One value per store, so that each store reads one back.
    ASSERT_TRUE(app_test::WriteDword("Option\\Common", "Confirm Overwrite", 0));
    ASSERT_TRUE(app_test::WriteDword("Setup\\Printer", "Gamma Value", 7));
    ASSERT_TRUE(app_test::WriteDword("Usage\\Exit", "Dialog", 0));
    ScriptedMain app;
    Seen seen;
    app.m_script = {
        [&seen](ScriptedMain& running) {
            MainFrame* frame = running.GetMainFrame();
            ASSERT_NE(nullptr, frame);
            seen.isMainFrame = true;
            seen.isWorkspaceView = dynamic_cast<Workspace*>(frame->GetActiveView()) != nullptr;
            seen.title = WindowText(frame->m_hWnd);
            frame->GetWindowRect(&seen.windowRect);
            MINMAXINFO limits = {};
            // Sending WM_GETMINMAXINFO directly lets the frame fill in its limits. The test
            // expects a minimum of 640 x 562.
            frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            seen.minTrack = limits.ptMinTrackSize;
            seen.helpPath = running.m_pszHelpFilePath ? running.m_pszHelpFilePath : "";
            // The toolkit's menu bar shows menu 128; the window has no menu of its own.
            seen.hasWindowMenu = GetMenu(frame->m_hWnd) != nullptr;
            CQZMenuBar* menuBar = frame->GetMenuBar();
            seen.menuBarDockedAt = menuBar->m_pDockBar ? menuBar->m_pDockBar->GetDlgCtrlID() : 0;
            HMENU menu = menuBar->GetMenuHandle();
            seen.menuItems = GetMenuItemCount(menu);
            HMENU file = GetSubMenu(menu, 0);
            const int fileItems = GetMenuItemCount(file);
            // The last item of the first popup, by position, must be Exit with ID_APP_EXIT.
            seen.lastFileItem = MenuText(file, static_cast<UINT>(fileItems - 1));
            seen.lastFileId = GetMenuItemID(file, fileItems - 1);
            iVeltraToolBar* toolBar = frame->GetToolBar();
            seen.toolBarDockedAt = toolBar->m_pDockBar ? toolBar->m_pDockBar->GetDlgCtrlID() : 0;
            // TB_BUTTONCOUNT includes separators. These appear as 0 in the expected list of ids.
            for (int i = 0; i < static_cast<int>(toolBar->SendMessage(TB_BUTTONCOUNT)); ++i)
                seen.toolBarIds.push_back(toolBar->GetItemID(i));
            // Either an adjustable style or a chevron counts as customisable. The test expects
            // neither.
            seen.isToolBarCustomisable = (toolBar->GetStyle() & CCS_ADJUSTABLE) || toolBar->GetChevronState();
            seen.areImageMenusHooked = frame->GetCoolMenu()->IsHooked() != FALSE;
            // Asking for the multithreaded model on a thread already in a single-threaded
            // apartment answers RPC_E_CHANGED_MODE. Only a successful call is balanced with
            // CoUninitialize.
            seen.multithreadedDuringRun = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(seen.multithreadedDuringRun))
                CoUninitialize();
            seen.pngInfoDuringRun = PngInfoResult();
            seen.xpLook = qzAfxData.xpLook;

            CDocument* document = frame->GetActiveDocument();
            // Setting the document's title adds " - photo.jpg" to the frame's title, and an empty
            // title restores the bare one.
            document->SetTitle("photo.jpg");
            seen.titleWithDocument = WindowText(frame->m_hWnd);
            document->SetTitle("");
            seen.titleEmptied = WindowText(frame->m_hWnd);

            // A chained resize tells the frame through the view's parent.
            auto* workspace = static_cast<Workspace*>(frame->GetActiveView());
            int low = 0;
            // The expected ranges are 300 after SetProgress(3) and 100 after SetProgress(0), so
            // the reset does not keep the earlier 300.
            workspace->SetProgress(3);
            frame->GetStatusBar()->GetProgressCtrl()->GetRange(low, seen.progressHighAfterPasses);
            workspace->SetProgress(0);
            frame->GetStatusBar()->GetProgressCtrl()->GetRange(low, seen.progressHighAfterReset);
        },
        [](ScriptedMain& running) { running.GetMainFrame()->SendMessage(WM_COMMAND, ID_APP_EXIT); },
    };
    // The web help follows the maker's host and port.
    const WebEndpoint previous = SetWebEndpoint({"help.sorvanta.invalid", 8088});
    // The command line names a file, but the checked title shows it is not opened. /NoSplash keeps
    // the splash out of the run.
    EXPECT_EQ(0, Run(app, "C:\\Pictures\\photo.jpg /NoSplash"));
    // Restored at once so that later tests see the endpoint that was in force before.
    SetWebEndpoint(previous);

    EXPECT_TRUE(seen.isMainFrame);
    EXPECT_TRUE(seen.isWorkspaceView);
    EXPECT_EQ("Tamrow Sorvanta [Standard]", seen.title) << "the file on the command line is not opened";
    EXPECT_EQ("Tamrow Sorvanta [Standard] - photo.jpg", seen.titleWithDocument);
    EXPECT_EQ("Tamrow Sorvanta [Standard]", seen.titleEmptied);
    // First start: 720 x 620, centred on the screen the system reports.
    EXPECT_EQ(720, seen.windowRect.Width());
    EXPECT_EQ(620, seen.windowRect.Height());
    // Centred on the primary screen: on a 1920 x 1080 screen, left is (1920-720)/2 = 600 and top
    // is (1080-620)/2 = 230.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 720) / 2, seen.windowRect.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 620) / 2, seen.windowRect.top);
    EXPECT_EQ(640, seen.minTrack.x);
    EXPECT_EQ(562, seen.minTrack.y);
    // The help path is built from the endpoint set above: host, port and then /help/.
    EXPECT_EQ("http://help.sorvanta.invalid:8088/help/", seen.helpPath) << "the help file's path gives way to the web address";
    EXPECT_FALSE(seen.hasWindowMenu) << "one menu: the menu bar's";
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, seen.menuBarDockedAt);
    EXPECT_EQ(4, seen.menuItems);
    EXPECT_EQ("E&xit", seen.lastFileItem);
    EXPECT_EQ(static_cast<UINT>(ID_APP_EXIT), seen.lastFileId);
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, seen.toolBarDockedAt);
    EXPECT_EQ((std::vector<UINT>{ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_HELP_INDEX}), seen.toolBarIds);
    EXPECT_FALSE(seen.isToolBarCustomisable);
    EXPECT_TRUE(seen.areImageMenusHooked) << "menus show the toolbar's images";
    EXPECT_EQ(RPC_E_CHANGED_MODE, seen.multithreadedDuringRun) << "the user-interface thread is an apartment";
    EXPECT_EQ(imaging::kErrorFilterIgnored, seen.pngInfoDuringRun);
    EXPECT_EQ(1, seen.xpLook);
    EXPECT_EQ(300, seen.progressHighAfterPasses);
    EXPECT_EQ(100, seen.progressHighAfterReset);

    // Exit: stores read in creation order, written in the reverse, then gone.
    EXPECT_EQ((std::vector<std::string>{"Option", "Setup", "Usage"}), g_storeReads);
    EXPECT_EQ(nullptr, g_pOption);
    EXPECT_EQ(nullptr, g_pSetup);
    EXPECT_EQ(nullptr, g_pUsage);
    EXPECT_EQ(0u, app_test::ReadValue("Option\\Common", "Confirm Overwrite").Dword()) << "saved as loaded";
    const FILETIME usage = LastWrite("Usage\\Exit");
    const FILETIME setup = LastWrite("Setup\\Printer");
    const FILETIME option = LastWrite("Option\\Common");
    // Adjacent writes may share a timestamp, so they are compared with <=. The first write and the
    // last write must differ.
    EXPECT_LE(CompareFileTime(&usage, &setup), 0) << "Usage is written before Setup";
    EXPECT_LE(CompareFileTime(&setup, &option), 0) << "Setup is written before Option";
    EXPECT_LT(CompareFileTime(&usage, &option), 0) << "Usage is written before Option";
    // The apartment ended with the run.
    const HRESULT after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(S_OK, after);
    if (SUCCEEDED(after))
        CoUninitialize();
}

TEST_F(ProgramTest, FailedShellCommandStillSavesTheStoresAndSetsNothingMore)
{
    ASSERT_TRUE(app_test::WriteDword("Option\\Common", "Confirm Overwrite", 0));
    ASSERT_TRUE(app_test::WriteDword("Usage\\Exit", "Dialog", 0));
    // The hook is local to this thread and installed before Run, so it sees the frame's creation.
    g_refusingHook = SetWindowsHookExA(WH_CBT, RefuseMainFrame, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, g_refusingHook);
    ScriptedMain app;
    // Run's return value is not checked here; the test looks only at what the failed start left
    // behind.
    Run(app, "");
    // Unhooked right after the run, so that windows in later tests are not refused.
    UnhookWindowsHookEx(g_refusingHook);
    g_refusingHook = nullptr;

    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(nullptr, g_pOption) << "the stores were deleted";
    EXPECT_EQ(0u, app_test::ReadValue("Option\\Common", "Confirm Overwrite").Dword());
    EXPECT_EQ(0u, app_test::ReadValue("Usage\\Exit", "Dialog").Dword());
    // This test writes no Setup value beforehand. The value existing after the run is taken to
    // show that Setup was saved as well.
    EXPECT_TRUE(app_test::ReadValue("Setup\\Printer", "Gamma Value").exists) << "every store was written";
    const std::string helpPath = app.m_pszHelpFilePath ? app.m_pszHelpFilePath : "";
    // After a failed start the help path still names the local .hlp file, not the web address that
    // the successful start sets.
    EXPECT_NE(std::string::npos, helpPath.find("\\Halvexa.hlp")) << helpPath;
    EXPECT_EQ(imaging::kSuccess, PngInfoResult()) << "no formats were set aside";
}

TEST_F(ProgramTest, BannersBrowserIsHostedOnTheProgramsOwnSite)
{
    ScriptedMain app;
    bool isProgramsManager = false;
    bool hasBanner = false;
    bool isProgramsSite = false;
    DWORD downloadControl = 0;
    app.m_script = {
        [&](ScriptedMain& running) {
            // Checked while the program runs, because the manager is expected to be gone once the
            // run has ended.
            isProgramsManager = dynamic_cast<CustomOccManager*>(AfxGetOccManager()) != nullptr;
            auto* workspace = static_cast<Workspace*>(running.GetMainFrame()->GetActiveView());
            AffiliateLink* banner = workspace->GetBanner();
            // A banner counts only if it also has a worker thread.
            hasBanner = banner && banner->GetThread();
            // A banner or site of any other type leaves isProgramsSite false and downloadControl
            // at 0.
            if (auto* site = dynamic_cast<CustomControlSite*>(banner ? banner->m_pCtrlSite : nullptr)) {
                isProgramsSite = true;
                downloadControl = site->GetDownloadControl();
            }
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        },
    };
    EXPECT_EQ(0, Run(app, "/NoSplash"));
    EXPECT_TRUE(isProgramsManager) << "containment is enabled with the program's manager before the view is made";
    EXPECT_TRUE(hasBanner);
    EXPECT_TRUE(isProgramsSite);
    EXPECT_EQ(kBrowserDownloadControl, downloadControl);
    EXPECT_EQ(nullptr, AfxGetOccManager()) << "and undone at exit";
}

// Notes whether one thread (the window's) calls the network, on top of the table in force
// when it is made. Static: a look-up left behind by its caller may still call through it
// once the object has gone.
class NetworkCallsOnThread {
public:
    // Records the thread to watch and clears the flag. It then copies the table in force and
    // replaces its five network entries with noting wrappers before installing the copy. All state
    // is static, so one instance at a time is meaningful.
    explicit NetworkCallsOnThread(DWORD thread)
    {
        s_thread = thread;
        s_wasCalled = false;
        // s_under keeps the table in force, so each wrapper forwards to it. The copy keeps any
        // entries that are not wrapped.
        s_under = &ActiveSocketCalls();
        s_recording = *s_under;
        s_recording.lookUp = LookUp;
        s_recording.connect = Connect;
        s_recording.send = Send;
        s_recording.recv = Receive;
        s_recording.select = Select;
        SetSocketCalls(&s_recording);
    }
    // Reinstalls the table that was under it, passing null when that table was the real one.
    ~NetworkCallsOnThread() { SetSocketCalls(s_under == &RealSocketCalls() ? nullptr : s_under); }
    NetworkCallsOnThread(const NetworkCallsOnThread&) = delete;
    NetworkCallsOnThread& operator=(const NetworkCallsOnThread&) = delete;

    bool WasCalled() const { return s_wasCalled; }

private:
    // Only calls on the watched thread set the flag. Calls from the banner's worker pass through
    // without being noted.
    static void Note()
    {
        if (GetCurrentThreadId() == s_thread)
            s_wasCalled = true;
    }
    // Each wrapper notes the call and then forwards it unchanged, so the program gets the same
    // results it would get without the recorder.
    static hostent* WSAAPI LookUp(const char* name)
    {
        Note();
        return s_under->lookUp(name);
    }
    static int WSAAPI Connect(SOCKET socket, const sockaddr* address, int length)
    {
        Note();
        return s_under->connect(socket, address, length);
    }
    static int WSAAPI Send(SOCKET socket, const char* data, int length, int flags)
    {
        Note();
        return s_under->send(socket, data, length, flags);
    }
    static int WSAAPI Receive(SOCKET socket, char* buffer, int length, int flags)
    {
        Note();
        return s_under->recv(socket, buffer, length, flags);
    }
    static int WSAAPI Select(int unused, fd_set* read, fd_set* write, fd_set* except, timeval* timeout)
    {
        Note();
        return s_under->select(unused, read, write, except, timeout);
    }
    // Atomic, because Note reads s_thread and may write s_wasCalled from whichever thread makes a
    // network call.
    static inline std::atomic<DWORD> s_thread{0};
    static inline std::atomic<bool> s_wasCalled{false};
    static inline const SocketCalls* s_under = nullptr;
    static inline SocketCalls s_recording = {};
};

// The banner's worker, not the window's thread, waits for the maker's server, and closing
// cancels its waits: the window shows and goes at once whatever the network does. Each case
// closes the program while the worker waits on the network.
TEST_F(ProgramTest, WindowShowsAndClosesAtOnceWhateverTheBannerServerOrTheResolverDo)
{
    // The worker is on the network at once when idle; under load it may take seconds.
    constexpr ULONGLONG kWorkerStartMs = 60000;
    // The bound on the time from the run's start until the script sees the window. The comment
    // before the final checks explains the margin.
    constexpr ULONGLONG kShownBoundMs = 10000;
    net_test::HttpServer trickling;
    // Every request, whatever its path, gets the same small reply sent through Trickle.
    trickling.SetFallback([](const std::string&, net_test::Script& script) {
        script = {net_test::Trickle("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<Banners/>", 200)};
        return true;
    });
    ASSERT_TRUE(trickling.Start());
    // Only names reach it: the trickling server is named by its dotted address.
    net_test::SilentResolver resolver;
    struct Case {
        const char* why;
        WebEndpoint endpoint;
        std::function<bool()> isWorkerWaiting;
    };
    // Each case gives an endpoint and a test for whether the worker has reached the network: a
    // look-up begun at the resolver, or a request received by the server.
    const Case cases[] = {
        {"a resolver that never answers",
         {"banner.sorvanta.test", 80},
         [&resolver] { return resolver.LookUpsBegun() > 0; }},
        {"a server that trickles", {"127.0.0.1", trickling.Port()}, [&trickling] { return !trickling.Requests().empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set before the program starts, so the banner's worker uses this endpoint.
        const WebEndpoint previous = SetWebEndpoint(c.endpoint);
        // Made on this thread, which runs the program's window in process, so only the window
        // thread's calls are noted.
        const NetworkCallsOnThread windowThread(GetCurrentThreadId());
        ScriptedMain app;
        bool isShown = false;
        bool wasWaiting = false;
        HANDLE worker = nullptr;
        ULONGLONG shownMs = 0;
        ULONGLONG closeAsked = 0;
        // Taken before Run, so shownMs includes the whole start-up.
        const ULONGLONG started = GetTickCount64();
        app.m_script = {
            [&](ScriptedMain& running) {
                shownMs = GetTickCount64() - started;
                isShown = running.m_pMainWnd->IsWindowVisible() != FALSE;
                auto* workspace = static_cast<Workspace*>(running.GetMainFrame()->GetActiveView());
                AffiliateLink::Thread* thread = workspace->GetBanner()->GetThread();
                // A duplicate handle with SYNCHRONIZE lets the test wait on the worker after the
                // program has released its own handle.
                if (thread)
                    DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &worker, SYNCHRONIZE,
                                    FALSE, 0);
                const ULONGLONG end = GetTickCount64() + kWorkerStartMs;
                // Polls every 5 ms for up to 60 s. wasWaiting records whether the worker reached
                // the network before the close was asked.
                while (!(wasWaiting = c.isWorkerWaiting()) && GetTickCount64() < end)
                    Sleep(5);
                // Taken just before the post, so closeMs covers the close and everything up to Run
                // returning.
                closeAsked = GetTickCount64();
                running.m_pMainWnd->PostMessage(WM_CLOSE);
            },
        };
        EXPECT_EQ(0, Run(app, "/NoSplash"));
        const ULONGLONG closeMs = GetTickCount64() - closeAsked;
        SetWebEndpoint(previous);
        EXPECT_TRUE(isShown);
        EXPECT_TRUE(wasWaiting) << "the banner's worker reached the network";
        // The causes: the window's thread makes no network call of its own, and closing
        // cancels the worker's wait, so that the worker has ended when the window has gone.
        EXPECT_FALSE(windowThread.WasCalled()) << "the window's thread called the network";
        ASSERT_NE(nullptr, worker);
        // A zero timeout requires the worker to have already ended by the time Run returned.
        EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(worker, 0))
            << "the worker still waited when the window had gone";
        CloseHandle(worker);
        // The goals are 1 s and 0.5 s, met with room to spare (0.3 to 0.7 s and 0.05 to
        // 0.2 s idle; the start-up bench measures them). The bounds are more than ten times
        // that, which no loaded machine has reached: they catch a window that waits for the
        // worker's fetch (30 s) or sits out its whole wait for the worker (5 s).
        EXPECT_LT(shownMs, kShownBoundMs);
        // The close must take less than the banner's stop wait, AffiliateLink::kStopWaitMs.
        EXPECT_LT(closeMs, static_cast<ULONGLONG>(AffiliateLink::kStopWaitMs));
    }
}

TEST_F(ProgramTest, SplashShowsOverTheMainWindowUnlessTheSwitchSaysNo)
{
    struct Case {
        const char* commandLine;
        bool isSplashShown;
    };
    // Only "/NoSplash" and "-NoSplash" suppress the splash. "NoSplash" without a prefix and the
    // lower-case "/nosplash" both show it.
    const Case cases[] = {{"", true}, {"/NoSplash", false}, {"-NoSplash", false}, {"NoSplash", true},
                          {"/nosplash", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        ScriptedMain app;
        bool isShown = false;
        app.m_script = {
            [&isShown](ScriptedMain& running) {
                // Looked for from the script while the main window is up, among this thread's
                // windows.
                isShown = FindSplashOver(running.m_pMainWnd->m_hWnd) != nullptr;
                running.m_pMainWnd->PostMessage(WM_CLOSE);
            },
        };
        EXPECT_EQ(0, Run(app, c.commandLine));
        EXPECT_EQ(c.isSplashShown, isShown);
    }
}

TEST_F(ProgramTest, MainWindowOpensWhereItWasClosedMaximisedToo)
{
    const CRect moved(40, 30, 40 + 700, 30 + 600);
    {
        ScriptedMain app;
        app.m_script = {[&moved](ScriptedMain& running) {
            running.m_pMainWnd->MoveWindow(&moved, TRUE);
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        }};
        // The first run moves the window and closes, leaving its place in the store.
        Run(app, "/NoSplash");
    }
    CRect reopened;
    bool wasZoomed = true;
    {
        ScriptedMain app;
        app.m_script = {[&](ScriptedMain& running) {
            running.m_pMainWnd->GetWindowRect(&reopened);
            wasZoomed = running.m_pMainWnd->IsZoomed() != FALSE;
            // The second run checks that the window reopened at the moved rectangle and not
            // maximised. It then maximises the window, so the third run must open maximised.
            running.m_pMainWnd->ShowWindow(SW_MAXIMIZE);
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        }};
        Run(app, "/NoSplash");
    }
    EXPECT_EQ(moved, reopened);
    EXPECT_FALSE(wasZoomed);

    bool isZoomed = false;
    CRect restored;
    {
        ScriptedMain app;
        app.m_script = {[&](ScriptedMain& running) {
            isZoomed = running.m_pMainWnd->IsZoomed() != FALSE;
            WINDOWPLACEMENT placement = {};
            placement.length = sizeof placement;
            ::GetWindowPlacement(running.m_pMainWnd->m_hWnd, &placement);
            restored = placement.rcNormalPosition;
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        }};
        Run(app, "/NoSplash");
    }
    EXPECT_TRUE(isZoomed) << "shown maximised, as it was closed";
    // The third run must restore to the rectangle set in the first run.
    EXPECT_EQ(moved, restored) << "the last normal rectangle is the size it restores to";
}

} // namespace
} // namespace program_start_up_test
