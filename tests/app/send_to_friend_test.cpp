// "Send this Program to a Friend" against a loopback form script: the request line the
// script receives for awkward texts, and the dialog driven from a timer as a person
// would use it, through each way the reply can fail, with the program's message boxes
// answered in code.
#include "workspace_test_support.h"

#include "app/AppCommands.h"
#include "app/GlobalWinApp.h"
#include "app/SendToFriendDialog.h"
#include "app/SendToFriendRequest.h"
#include "app/WebEndpoint.h"

#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iEdit.h"

#include "net/iHTTPClient.h"

#include "framework/event_wait_test_support.h"
#include "framework/window_test_support.h"
#include "tests/net/servers/http_server_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace send_to_friend_test {
namespace {

using workspace_test::BoxAnswers;

constexpr char kScriptPath[] = "/cgi-bin/SendToFriend.cgi";

// Reads the window's text into an MFC CString and returns it as a std::string, so the tests
// compare texts by value with EXPECT_EQ.
std::string TextOf(CWnd* window)
{
    CString text;
    window->GetWindowText(text);
    return static_cast<const char*>(text);
}

// As the user's press: the button tells its dialog, which reflects it back to the button.
void Click(CWnd* button)
{
    // The control id goes in the low word and BN_CLICKED in the high word of wParam, with the
    // button's handle as lParam. SendMessage returns only once the dialog has handled the press,
    // so state read right after Click already reflects it.
    button->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(button->m_hWnd));
}

// Turns each % followed by two hex digits into one byte and copies every other character as it is.
// A lone % stays literal, and so does a % without two digits after it. A + stays a +. For example,
// "Try%20it" becomes "Try it".
std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Two hex digits read in base 16 give 0 to 255, so "%26" gives 38, which is '&'.
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Steps over the two digits; the loop's ++i then moves past the last one.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The decoded values of a request path's query, by key.
std::map<std::string, std::string> QueryFields(const std::string& path)
{
    // Each key maps to its percent-decoded value; keys are not decoded, and a key that appears
    // twice keeps its later value.
    std::map<std::string, std::string> fields;
    const size_t query = path.find('?');
    // A path with no query yields an empty map.
    if (query == std::string::npos)
        return fields;
    size_t start = query + 1;
    // With <= the loop also visits an empty piece after a trailing & or an empty query. That piece
    // has no '=' and is dropped. For example, "?a=1&b=" gives a -> "1" and b -> "".
    while (start <= path.size()) {
        size_t end = path.find('&', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string pair = path.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields[pair.substr(0, equals)] = PercentDecode(pair.substr(equals + 1));
        // Once the last piece ends at path.size(), start becomes size + 1 and the loop ends.
        start = end + 1;
    }
    return fields;
}

// How the form script answers: a page built from the decoded query.
using PageMaker = std::function<std::string(std::map<std::string, std::string>& fields)>;

// The page a script that mailed the recommendation answers with, less the left-out keys.
PageMaker Echo(std::vector<std::string> leftOut = {})
{
    // Captures leftOut by value so the page maker can outlive the argument. fields[key] inserts an
    // empty value for a key the request did not send, which is why the map is passed by non-const
    // reference.
    return [leftOut](std::map<std::string, std::string>& fields) {
        std::string page = "<html><body><p>Thank you. We sent this mail:</p>\n";
        // The keys are always echoed in this order, and Message is never echoed.
        for (const char* key : {"Product", "From", "To", "Subject"}) {
            bool isLeftOut = false;
            for (const std::string& out : leftOut)
                isLeftOut |= out == key;
            if (!isLeftOut)
                page += std::string(key) + ": " + fields[key] + "<br>\n";
        }
        return page + "</body></html>\n";
    };
}

// The four texts a person types, in the order the request and the dialog use them.
struct Form {
    std::string from;
    std::string to;
    std::string subject;
    std::string message;
};

// The form that every test expecting success types and sends.
const Form kGoodForm = {"me@example.com", "friend@example.org", "Have a look", "It enlarges pictures."};

// A form script on a loopback port of its own, which the program's endpoint points at
// for the test's lifetime.
class FormScript {
public:
    // A server that fails to start is reported, but construction goes on.
    FormScript()
    {
        EXPECT_TRUE(m_server.Start());
        // SetWebEndpoint hands back the endpoint it replaced, and the destructor puts that one
        // back.
        m_previous = SetWebEndpoint(WebEndpoint{"127.0.0.1", m_server.Port()});
    }
    // Because each FormScript puts back the endpoint it found, FormScripts created one after
    // another, as in the looped cases, leave the endpoint as it was before the first.
    ~FormScript() { SetWebEndpoint(m_previous); }

    // The script answers with the page, a byte every trickleMs when that is not 0; without
    // one every request gets the server's 404.
    void Answer(PageMaker page, int trickleMs = 0)
    {
        // rfind at position 0 is a prefix test. Returning false leaves any other path to the
        // server. Calling Answer again replaces the page maker mid-test, as the
        // failure-then-success test does.
        m_server.SetFallback([page, trickleMs](const std::string& path, net_test::Script& script) {
            if (path.rfind(kScriptPath, 0) != 0)
                return false;
            std::map<std::string, std::string> fields = QueryFields(path);
            script = net_test::TextReply("text/html", page(fields));
            if (trickleMs > 0)
                script = {net_test::Trickle(*script.front().bytes, trickleMs), net_test::Close()};
            return true;
        });
    }
    // Gives the request path of every request received so far, in arrival order; the tests count
    // these to see how many sends reached the script.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const std::string& request : m_server.Requests())
            paths.push_back(net_test::RequestPath(request));
        return paths;
    }
    int Port() const { return m_server.Port(); }

private:
    net_test::HttpServer m_server;
    WebEndpoint m_previous = {};
};

// Passes the four texts in the order from, to, subject, message.
SendToFriendForm ToRequestForm(const Form& form)
{
    return {form.from.c_str(), form.to.c_str(), form.subject.c_str(), form.message.c_str()};
}

// Each case gives the exact request path expected and then decodes it again, so both the encoding
// and the round trip back to the typed text are checked.
TEST(SendToFriendRequest, ScriptReceivesEveryTextEncodedInOneQuery)
{
    struct Case {
        const char* why;
        Form form;
        const char* path;
    };
    const Case cases[] = {
        {"plain texts; the address's @ is encoded",
         {"me@example.com", "you@example.org", "Hello", "Try it"},
         "/cgi-bin/SendToFriend.cgi?Product=Sorvanta&From=me%40example.com&To=you%40example.org&Subject=Hello&"
         "Message=Try%20it"},
        {"& and = would split the query",
         {"a@b.com", "c@d.com", "Tom & Jerry", "x=1&y=2"},
         "/cgi-bin/SendToFriend.cgi?Product=Sorvanta&From=a%40b.com&To=c%40d.com&Subject=Tom%20%26%20Jerry&"
         "Message=x%3D1%26y%3D2"},
        {"line ends of a message of several lines",
         {"a@b.com", "c@d.com", "Hi", "one\r\ntwo\r\n"},
         "/cgi-bin/SendToFriend.cgi?Product=Sorvanta&From=a%40b.com&To=c%40d.com&Subject=Hi&Message=one%0D%0Atwo%0D%0A"},
        {"a * would end the request path in the HTTP client",
         {"a@b.com", "c@d.com", "5 * stars", "**great**"},
         "/cgi-bin/SendToFriend.cgi?Product=Sorvanta&From=a%40b.com&To=c%40d.com&Subject=5%20%2A%20stars&"
         "Message=%2A%2Agreat%2A%2A"},
        {"bytes above 127 and URL punctuation",
         {"a@b.com", "c@d.com", "Gr\xFC\xDF", "100% + /?#"},
         "/cgi-bin/SendToFriend.cgi?Product=Sorvanta&From=a%40b.com&To=c%40d.com&Subject=Gr%FC%DF&"
         "Message=100%25%20%2B%20%2F%3F%23"},
        {"empty subject and message still send their keys",
         {"a@b.com", "c@d.com", "", ""},
         "/cgi-bin/SendToFriend.cgi?Product=Sorvanta&From=a%40b.com&To=c%40d.com&Subject=&Message="},
    };
    // One script serves every case; counting paths before each send ties exactly one new request
    // to each case.
    FormScript script;
    script.Answer(Echo());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const size_t before = script.Paths().size();
        const SendToFriendResult result = SendToFriend(GetWebEndpoint(), ToRequestForm(c.form));
        // On failure, the stage and the code that SendToFriend reports are printed.
        EXPECT_TRUE(result.IsSent()) << result.stage << ":" << result.code;
        const std::vector<std::string> paths = script.Paths();
        ASSERT_EQ(before + 1, paths.size());
        EXPECT_EQ(c.path, paths.back());
        std::map<std::string, std::string> fields = QueryFields(paths.back());
        EXPECT_EQ(c.form.subject, fields["Subject"]) << "the script decodes what was typed";
        EXPECT_EQ(c.form.message, fields["Message"]);
    }
}

// The dialog waits for the reply on the program's window thread: a script that answers a
// byte at a time holds it for that thread's bound (3 s), not the client's 30 s. The bound
// fires (the result says so), never before its time; it ends the wait in 3 s idle, and
// five times that is more than a loaded machine adds while the client's 30 s stays caught.
TEST(SendToFriendRequest, TricklingScriptHoldsTheRequestNoLongerThanItsBound)
{
    FormScript script;
    script.Answer(Echo(), 200);
    // GetTickCount64 measures the whole blocking call in milliseconds.
    const ULONGLONG started = GetTickCount64();
    const SendToFriendResult result = SendToFriend(GetWebEndpoint(), ToRequestForm(kGoodForm));
    const ULONGLONG tookMs = GetTickCount64() - started;
    // Stage 1 is the stage that failed; the dialog tests report fetch failures as "1:" codes.
    EXPECT_EQ(1, result.stage);
    EXPECT_EQ(iHTTPClient::kOverBound, result.code);
    // The wait may end up to 100 ms short of the bound, which allows for the tick counter's
    // coarseness.
    EXPECT_GE(tookMs, static_cast<ULONGLONG>(iHTTPClient::kUserInterfaceExchangeMs - 100));
    EXPECT_LT(tookMs, static_cast<ULONGLONG>(5 * iHTTPClient::kUserInterfaceExchangeMs));
}

TEST(SendToFriendRequest, UrlNamesTheHostAndTheScript)
{
    // The host is only formatted into the URL and never contacted.
    const iString url = BuildSendToFriendUrl("www.sorvanta.invalid", ToRequestForm({"a@b.com", "c@d.com", "s", "m"}));
    EXPECT_STREQ("http://www.sorvanta.invalid/cgi-bin/SendToFriend.cgi?Product=Sorvanta&From=a%40b.com&To=c%40d.com&"
                 "Subject=s&Message=m",
                 url);
}

// What the dialog showed right after Send was pressed, and how it ended.
struct DialogRun {
    // Filled on the first tick that finds the dialog visible, just after the test's action has
    // run.
    bool pressedSend = false;
    std::string sendText;
    bool isSendEnabled = false;
    bool isCloseEnabled = false;
    bool hasFocusOnSend = false;
    // Still open on the next tick, so the test closed it with its Close button.
    bool stayedOpen = false;
    // What DoModal returned once the dialog had ended.
    INT_PTR modalResult = 0;
};

// A thread timer's callback gets no user data, so Run hands the dialog, the action and the record
// to DriveDialog through these globals.
SendToFriendDialog* g_dialog = nullptr;
std::function<void(SendToFriendDialog&)> g_act;
DialogRun* g_run = nullptr;
// Both timer callbacks fire every 20 ms.
constexpr UINT kDriveTickMs = 20;
// Ticks counted toward the safety limit; reset before each run and also used by
// CloseCommandDialog.
int g_ticks = 0;

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    SendToFriendDialog& dialog = *g_dialog;
    // test_support::EventWaitTicks converts the wait bound into a count of 20 ms ticks. Past that
    // count, or once the dialog has no window, the timer stops.
    if (++g_ticks > test_support::EventWaitTicks(kDriveTickMs) || !dialog.m_hWnd) {
        // The dialog never showed, or never ended: end it so the test fails instead of hanging.
        KillTimer(nullptr, timer);
        if (dialog.m_hWnd)
            dialog.PostMessage(WM_COMMAND, IDCANCEL);
        return;
    }
    // Ticks that come before the dialog is shown do nothing.
    if (!dialog.IsWindowVisible())
        return;
    // The action runs inside the modal loop's timer message, so a Send it presses has finished
    // before the buttons and focus are read.
    if (!g_run->pressedSend) {
        g_run->pressedSend = true;
        g_act(dialog);
        g_run->sendText = TextOf(dialog.m_send);
        g_run->isSendEnabled = dialog.m_send->IsWindowEnabled() != FALSE;
        g_run->isCloseEnabled = dialog.m_close->IsWindowEnabled() != FALSE;
        g_run->hasFocusOnSend = ::GetFocus() == dialog.m_send->m_hWnd;
        return;
    }
    // A second visible tick means the dialog did not close itself after the action.
    KillTimer(nullptr, timer);
    g_run->stayedOpen = true;
    Click(dialog.m_close);
}

// Each test gets its own usage store in g_pUsage, and the test keys are deleted both before and
// after, so stored form texts never pass from one test to the next.
class SendToFriendDialogTest : public test_support::OwnerWindowTest {
protected:
    void SetUp() override
    {
        OwnerWindowTest::SetUp();
        app_test::DeleteTestKeys();
        // The program's store is kept here and put back in TearDown before the keys are deleted.
        m_previousUsage = g_pUsage;
        g_pUsage = &m_usage;
    }
    void TearDown() override
    {
        g_pUsage = m_previousUsage;
        app_test::DeleteTestKeys();
        OwnerWindowTest::TearDown();
    }

    // Sets each of the four fields directly, as if typed.
    static void Type(SendToFriendDialog& dialog, const Form& form)
    {
        dialog.m_from->SetWindowText(form.from.c_str());
        dialog.m_to->SetWindowText(form.to.c_str());
        dialog.m_subject->SetWindowText(form.subject.c_str());
        dialog.m_message->SetWindowText(form.message.c_str());
    }
    // A press of the dialog's Send button through its parent, as Click does for any button.
    static void PressSend(SendToFriendDialog& dialog) { Click(dialog.m_send); }

    // Runs the dialog modally: on its first tick `act` runs, then the state is noted; a
    // dialog still open on the next tick is closed with its Close button.
    DialogRun Run(std::function<void(SendToFriendDialog&)> act)
    {
        // Both the record and the dialog live on this stack frame, so the globals are cleared
        // before returning.
        DialogRun run;
        SendToFriendDialog dialog(&owner);
        g_dialog = &dialog;
        g_act = std::move(act);
        g_run = &run;
        g_ticks = 0;
        // A null window makes this a thread timer, which DoModal's own message loop dispatches to
        // DriveDialog.
        const UINT_PTR timer = SetTimer(nullptr, 0, kDriveTickMs, DriveDialog);
        EXPECT_NE(0u, timer);
        // Blocks until the dialog ends, whether by itself, by the Close press, or by the IDCANCEL
        // posted at the safety limit.
        run.modalResult = dialog.DoModal();
        // Also stops the timer when DriveDialog has not already done so.
        KillTimer(nullptr, timer);
        g_dialog = nullptr;
        g_run = nullptr;
        EXPECT_TRUE(run.pressedSend) << "the dialog was shown and acted on";
        return run;
    }
    DialogRun TypeAndSend(const Form& form)
    {
        // The form is captured by reference; Run calls the action before it returns, while the
        // form still exists.
        return Run([&form](SendToFriendDialog& dialog) {
            Type(dialog, form);
            PressSend(dialog);
        });
    }

    // The tests check this after successes, failures and rejected addresses alike, so the store
    // holds what was typed in every case.
    void ExpectStored(const Form& form)
    {
        Usage::SendToFriend& stored = g_pUsage->m_sendToFriend;
        EXPECT_STREQ(form.from.c_str(), stored.m_from.GetText());
        EXPECT_STREQ(form.to.c_str(), stored.m_to.GetText());
        EXPECT_STREQ(form.subject.c_str(), stored.m_subject.GetText());
        EXPECT_STREQ(form.message.c_str(), stored.m_message.GetText());
    }

    app_test::TestUsage m_usage;
    UsageEx* m_previousUsage = nullptr;
    // Answers the program's message boxes in code and records each box shown: its text, caption,
    // style and owner.
    BoxAnswers m_boxes;
};

TEST_F(SendToFriendDialogTest, EchoedFormClosesTheDialogAndStaysInTheStore)
{
    FormScript script;
    script.Answer(Echo());
    const DialogRun run = TypeAndSend(kGoodForm);
    EXPECT_FALSE(run.stayedOpen) << "success closes the dialog by itself";
    // Closing after success ends DoModal with IDCANCEL, the same result the Close button gives.
    EXPECT_EQ(IDCANCEL, run.modalResult);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
    // Read at the snapshot, right after Send and before the dialog closed itself.
    EXPECT_EQ("Message Sent", run.sendText);
    EXPECT_FALSE(run.isSendEnabled);
    EXPECT_FALSE(run.isCloseEnabled);
    EXPECT_EQ(1u, script.Paths().size());
    ExpectStored(kGoodForm);
}

TEST_F(SendToFriendDialogTest, EachMissingEchoIsReportedAndTheDialogStaysReadyToTryAgain)
{
    // A copy of the good form with the subject emptied.
    Form emptySubject = kGoodForm;
    emptySubject.subject = "";
    struct Case {
        const char* why;
        Form form;
        // A failure text has the form "stage:code", the two numbers that appear in the box's
        // message.
        PageMaker page;  // null: the server has no form script (404)
        const char* failure;  // null: sent
    };
    const Case cases[] = {
        {"the product name in lower case is the product name", kGoodForm,
         [](std::map<std::string, std::string>& fields) {
             // Names the product only in lower case and prints the three addresses and the subject
             // bare; the case expects this page to count as sent.
             return "<p>sorvanta: " + fields["From"] + " " + fields["To"] + " " + fields["Subject"] + "</p>";
         },
         nullptr},
        {"an empty subject is not looked for", emptySubject, Echo({"Subject"}), nullptr},
        {"no product name", kGoodForm, Echo({"Product"}), "2:0"},
        {"no From address", kGoodForm, Echo({"From"}), "3:0"},
        {"no To address", kGoodForm, Echo({"To"}), "3:0"},
        {"no Subject", kGoodForm, Echo({"Subject"}), "4:0"},
        {"a page that repeats nothing", kGoodForm,
         [](std::map<std::string, std::string>&) { return std::string("<p>Internal error</p>"); }, "2:0"},
        {"no form script: 404 is a failed fetch", kGoodForm, nullptr, "1:6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_boxes.Clear();
        // Each case gets a fresh script, so every case expects exactly one request, and the
        // endpoint is put back when the iteration ends.
        FormScript script;
        // Without Answer, the fallback is never set and the request gets the server's 404.
        if (c.page)
            script.Answer(c.page);
        const DialogRun run = TypeAndSend(c.form);
        EXPECT_EQ(1u, script.Paths().size());
        ExpectStored(c.form);
        if (!c.failure) {
            EXPECT_FALSE(run.stayedOpen);
            EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
            continue;
        }
        // A failure shows exactly one box.
        ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
        const BoxAnswers::Box& box = m_boxes.Boxes()[0];
        EXPECT_EQ(std::string("Could not send the message, error code ") + c.failure + ".\nPlease try again later!",
                  box.text);
        EXPECT_EQ("Error", box.caption);
        // MB_OK with no icon bits is 0 under both masks, so any icon or button set fails the
        // check.
        EXPECT_EQ(static_cast<UINT>(MB_OK), box.style & (MB_TYPEMASK | MB_ICONMASK)) << "a plain box";
        EXPECT_TRUE(run.stayedOpen) << "a failure keeps the dialog open";
        EXPECT_EQ("&Send", run.sendText);
        EXPECT_TRUE(run.isSendEnabled);
        EXPECT_TRUE(run.isCloseEnabled);
        EXPECT_TRUE(run.hasFocusOnSend);
        EXPECT_EQ(IDCANCEL, run.modalResult);
    }
}

TEST_F(SendToFriendDialogTest, ServerDownReportsTheFetchResult)
{
    // The port of a server that has already stopped, so the dialog finds nothing listening there.
    int closedPort = 0;
    {
        net_test::HttpServer gone;
        ASSERT_TRUE(gone.Start());
        closedPort = gone.Port();
    }
    // The endpoint is put back right after the run, before any ASSERT can end the test.
    const WebEndpoint previous = SetWebEndpoint(WebEndpoint{"127.0.0.1", closedPort});
    const DialogRun run = TypeAndSend(kGoodForm);
    SetWebEndpoint(previous);
    ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
    EXPECT_EQ("Could not send the message, error code 1:1.\nPlease try again later!", m_boxes.Boxes()[0].text);
    EXPECT_TRUE(run.stayedOpen);
    EXPECT_EQ("&Send", run.sendText);
    EXPECT_TRUE(run.isSendEnabled);
}

TEST_F(SendToFriendDialogTest, FailureThenSuccessSendsAgainAndCloses)
{
    FormScript script;
    // The first reply leaves out Subject, so the first press fails with one box.
    script.Answer(Echo({"Subject"}));
    std::string textAfterSecondTry;
    const DialogRun run = Run([&](SendToFriendDialog& dialog) {
        Type(dialog, kGoodForm);
        PressSend(dialog);
        // The handler is swapped between the two presses, so the second press gets the full echo.
        script.Answer(Echo());
        PressSend(dialog);
        // Read before the timer's next tick, while the dialog is still closing itself.
        textAfterSecondTry = TextOf(dialog.m_send);
    });
    // Two requests and one box: one failed send and one successful send.
    EXPECT_EQ(2u, script.Paths().size());
    EXPECT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
    EXPECT_EQ("Message Sent", textAfterSecondTry);
    EXPECT_FALSE(run.stayedOpen) << "the second try succeeded and closed the dialog";
}

TEST_F(SendToFriendDialogTest, InvalidAddressIsNamedAndNothingIsSent)
{
    struct Case {
        const char* why;
        Form form;
        const char* named;
    };
    const Case cases[] = {
        {"From without @", {"me.example.com", "friend@example.org", "s", "m"}, "me.example.com"},
        {"To with an unknown top-level domain", {"me@example.com", "friend@example.web", "s", "m"},
         "friend@example.web"},
        {"an empty From", {"", "friend@example.org", "s", "m"}, ""},
        {"From is checked first", {"@example.com", "nobody", "s", "m"}, "@example.com"},
    };
    // One script serves all cases; the check at the end proves that no case reached it.
    FormScript script;
    script.Answer(Echo());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_boxes.Clear();
        // Captured inside the action, because the dialog's window is gone once Run returns.
        HWND dialogWindow = nullptr;
        const DialogRun run = Run([&](SendToFriendDialog& dialog) {
            dialogWindow = dialog.m_hWnd;
            Type(dialog, c.form);
            PressSend(dialog);
        });
        ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
        const BoxAnswers::Box& box = m_boxes.Boxes()[0];
        EXPECT_EQ(std::string("'") + c.named + "' is not a valid email address!", box.text);
        EXPECT_EQ("Error", box.caption);
        // Unlike a send failure, an invalid address shows a box with the hand (stop) icon.
        EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), box.style & MB_ICONMASK);
        // The box is owned by the dialog, not by the main window.
        EXPECT_EQ(dialogWindow, box.owner);
        EXPECT_TRUE(run.stayedOpen);
        EXPECT_EQ("&Send", run.sendText) << "the buttons do not change";
        EXPECT_TRUE(run.isSendEnabled);
        EXPECT_TRUE(run.isCloseEnabled);
        ExpectStored(c.form);
    }
    EXPECT_TRUE(script.Paths().empty()) << "nothing was sent";
}

TEST_F(SendToFriendDialogTest, LaidOutInPixelsAndFilledFromTheStore)
{
    // The store is filled before the dialog opens, so the edits should show these texts.
    Usage::SendToFriend& stored = g_pUsage->m_sendToFriend;
    stored.m_from.SetText("me@example.com");
    stored.m_to.SetText("friend@example.org");
    stored.m_subject.SetText("Look");
    stored.m_message.SetText("line one\r\nline two");

    // Expected in the order that GW_CHILD and GW_HWNDNEXT walk the dialog's children.
    struct Child {
        const char* className;
        RECT rect;
        DWORD style;
        const char* text;
        int id;
        int limit;  // edits: the text limit; 0 for none
    };
    // These are the style bits each kind of child must have; other bits may also be set.
    constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_RIGHT;
    constexpr DWORD kLine = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    const Child expected[] = {
        {"Static", {5, 5, 125, 30}, kLabel, "Your Email Address", 0xFFFF, 0},
        {"Static", {5, 30, 125, 55}, kLabel, "Friend's Email Address", 0xFFFF, 0},
        {"Static", {5, 55, 125, 80}, kLabel, "Subject", 0xFFFF, 0},
        {"Static", {5, 80, 125, 105}, kLabel, "Message", 0xFFFF, 0},
        {"Edit", {130, 5, 370, 27}, kLine, "me@example.com", 0xFFFF, 128},
        {"Edit", {130, 30, 370, 52}, kLine, "friend@example.org", 0xFFFF, 128},
        {"Edit", {130, 55, 370, 77}, kLine, "Look", 0xFFFF, 128},
        {"Edit", {130, 80, 370, 170}, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE,
         "line one\r\nline two", 0xFFFF, 1024},
        {"Button", {80, 180, 180, 204}, kButton, "&Send", 0xFFFF, 0},
        {"Button", {220, 180, 320, 204}, kButton, "&Close", IDCANCEL, 0},
    };
    RECT window = {};
    RECT desktop = {};
    std::string caption;
    DWORD style = 0;
    std::vector<HWND> children;
    HWND dialogWindow = nullptr;
    HWND focus = nullptr;
    LRESULT dialogFont = 0;
    Run([&](SendToFriendDialog& dialog) {
        dialogWindow = dialog.m_hWnd;
        dialog.GetWindowRect(&window);
        ::GetWindowRect(::GetDesktopWindow(), &desktop);
        caption = TextOf(&dialog);
        style = static_cast<DWORD>(dialog.GetStyle());
        focus = ::GetFocus();
        dialogFont = dialog.SendMessage(WM_GETFONT);
        // Children are collected first, and their count is asserted only after the dialog has
        // closed.
        for (HWND child = ::GetWindow(dialog.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        // Both bounds keep the indexing in range when the child count is wrong.
        for (size_t i = 0; i < children.size() && i < std::size(expected); ++i) {
            SCOPED_TRACE(expected[i].text);
            const Child& c = expected[i];
            HWND child = children[i];
            EXPECT_EQ(c.className, test_support::ClassOf(child));
            RECT rect = {};
            ::GetWindowRect(child, &rect);
            ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
            EXPECT_EQ(c.rect.left, rect.left);
            EXPECT_EQ(c.rect.top, rect.top);
            EXPECT_EQ(c.rect.right, rect.right);
            EXPECT_EQ(c.rect.bottom, rect.bottom);
            // Masking with the expected bits requires each of them to be set and ignores any
            // others.
            EXPECT_EQ(c.style, static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE)) & c.style);
            EXPECT_EQ(c.text, TextOf(CWnd::FromHandle(child)));
            // Only the low word of the id is compared, so an id of -1 reads as 0xFFFF.
            EXPECT_EQ(c.id, ::GetDlgCtrlID(child) & 0xFFFF);
            if (c.limit) {
                // EM_GETLIMITTEXT is asked only of children with a limit, so statics and buttons
                // are skipped.
                EXPECT_EQ(c.limit, static_cast<int>(::SendMessageA(child, EM_GETLIMITTEXT, 0, 0)));
            }
            EXPECT_EQ(dialogFont, ::SendMessageA(child, WM_GETFONT, 0, 0)) << "the dialog's font, not the system font";
        }
        // Leave without sending.
        dialog.PostMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ("Send this Program to a Friend", caption);
    EXPECT_EQ(static_cast<DWORD>(WS_CAPTION | WS_SYSMENU), style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    EXPECT_EQ(400, window.right - window.left);
    EXPECT_EQ(240, window.bottom - window.top);
    // Halving the edges can round differently on each rectangle, hence the 1-pixel tolerance.
    EXPECT_NEAR((desktop.left + desktop.right) / 2, (window.left + window.right) / 2, 1) << "centred on the desktop";
    EXPECT_NEAR((desktop.top + desktop.bottom) / 2, (window.top + window.bottom) / 2, 1);
    ASSERT_EQ(std::size(expected), children.size());
    // Index 4 is the first edit, the sender's address.
    EXPECT_EQ(children[4], focus) << "the first field has the focus";
    EXPECT_NE(0, dialogFont) << "the template's dialog font is used";
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The dialog the command opened, and its owner, as the timer found them.
HWND g_commandDialog = nullptr;
// Set by CloseCommandDialog from the window it found, before that window is destroyed.
HWND g_commandDialogOwner = nullptr;

BOOL CALLBACK FindFriendDialog(HWND window, LPARAM found)
{
    // Only a window attached to an MFC object of the dialog class matches. Returning FALSE stops
    // the enumeration at the first visible match.
    if (IsWindowVisible(window) && dynamic_cast<SendToFriendDialog*>(CWnd::FromHandlePermanent(window))) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Polls the thread's windows on each tick until the dialog appears or the tick limit passes.
void CALLBACK CloseCommandDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindFriendDialog, reinterpret_cast<LPARAM>(&found));
    // On the tick where the limit is reached without a match, the timer stops and nothing is
    // recorded, so the test's assertion fails and the run does not hang.
    if (!found && ++g_ticks < test_support::EventWaitTicks(kDriveTickMs))
        return;
    KillTimer(nullptr, timer);
    if (!found)
        return;
    // The handle and the owner are noted before IDCANCEL is posted, since the window is destroyed
    // after that.
    g_commandDialog = found;
    g_commandDialogOwner = ::GetWindow(found, GW_OWNER);
    PostMessageA(found, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(SendToFriendDialogTest, CommandOpensTheDialogOverTheMainWindowAndFreesIt)
{
    // A local application object whose main window is the fixture's owner, so the command opens
    // its dialog over that window.
    GlobalWinApp app;
    app.m_pMainWnd = &owner;
    g_ticks = 0;
    g_commandDialog = nullptr;
    g_commandDialogOwner = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, kDriveTickMs, CloseCommandDialog);
    ASSERT_NE(0u, timer);
    // OnCmdMsg runs the command and returns only after the modal dialog it opened has been closed
    // by the timer.
    EXPECT_TRUE(app.OnCmdMsg(ID_APP_SEND_TO_FRIEND, CN_COMMAND, nullptr, nullptr));
    KillTimer(nullptr, timer);
    // Cleared so the application object no longer points at the fixture's window.
    app.m_pMainWnd = nullptr;
    ASSERT_NE(nullptr, g_commandDialog) << "the dialog was shown";
    EXPECT_EQ(owner.m_hWnd, g_commandDialogOwner);
    // The window is destroyed, and MFC's permanent map no longer holds an object for the handle.
    EXPECT_FALSE(::IsWindow(g_commandDialog));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(g_commandDialog));
    EXPECT_TRUE(owner.IsWindowEnabled()) << "the main window is given back";
}

} // namespace
} // namespace send_to_friend_test
