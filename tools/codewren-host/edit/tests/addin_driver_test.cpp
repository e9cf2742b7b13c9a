// The add-in's asynchronous HTTP requests handed to the editor's one wait.
#include <curses.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/codewren-host/edit/addin_driver.h"
#include "tools/codewren-host/edit/tests/library_fixture.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "hostlang/http_transfers.h"
#include "hostlang/tests/loopback_server.h"
#include "hostlang/tests/program_runner.h"
#endif

namespace codewren_edit
{
namespace
{

#ifdef CODEWREN_HOSTLANG_HTTP

using hostlang::testing::After;
using hostlang::testing::LoopbackServer;
using hostlang::testing::MsSince;
using hostlang::testing::Response;
using hostlang::testing::Silent;

const TextForm kForm;

// An add-in of the test's own: at its start it sends one request
// asynchronously, with `receiveMs` as its receive limit; its Timer ticks only
// every 5 s, so whatever moves the request on sooner is the editor's wait.
// F5 says the request's readyState, F6 its answer.
std::string RequestingAddin(const hostlang::testing::ScratchFolder &folder, const std::string &url,
                            long receiveMs)
{
    const std::string path = (folder / "requesting.prg").string();
    std::ofstream(path)
        << "LPARAMETERS tcAction\n"
           "IF PCOUNT() > 0\n"
           "   RELEASE goCodewren\n"
           "   RETURN\n"
           "ENDIF\n"
           "PUBLIC goCodewren\n"
           "goCodewren = CREATEOBJECT('Asker')\n"
           "goCodewren.oHttp = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
           "goCodewren.oHttp.setTimeouts(0, 0, 0, "
        << receiveMs
        << ")\n"
           "goCodewren.oHttp.open('POST', '"
        << url
        << "', .T.)\n"
           "goCodewren.oHttp.send('{}')\n"
           "ON KEY LABEL F5 WAIT WINDOW 'state ' + TRANSFORM(goCodewren.oHttp.readyState) NOWAIT\n"
           "ON KEY LABEL F6 WAIT WINDOW goCodewren.oHttp.responseText NOWAIT\n"
           "DEFINE CLASS Asker AS Timer\n"
           "   Interval = 5000\n"
           "   oHttp = .NULL.\n"
           "ENDDEFINE\n";
    return path;
}

struct Waited {
    int passes = 0;
    double doneMs = -1;     // when the request left the wait's watch
    bool watched = false;   // its socket was in the wait
    double longestTick = 0; // the longest the driver held a pass
};

// The editor's loop in little: one wait on the driver's descriptors until its
// next deadline, then its Tick, until the request is no longer watched.
Waited WaitLikeTheEditor(AddinDriver &driver, double limitMs)
{
    Waited w;
    const Clock::time_point start = Clock::now();
    while (MsSince(start) < limitMs) {
        std::vector<pollfd> fds;
        driver.Watch(&fds);
        if (fds.empty() && w.watched) {
            w.doneMs = MsSince(start);
            break;
        }
        w.watched = w.watched || !fds.empty();
        hostlang::PollUntil(fds,
                            std::min(driver.NextDeadline(),
                                     start + std::chrono::milliseconds(static_cast<long long>(limitMs))));
        const Clock::time_point tick = Clock::now();
        driver.Tick(tick, kForm);
        w.longestTick = std::max(w.longestTick, MsSince(tick));
        ++w.passes;
    }
    return w;
}

TEST(AddinHttp, TheEditorsWaitCarriesARequestToItsAnswer)
{
    LoopbackServer server(After(1500, Response("200 OK", "application/json", "{\"text\":\"answered\"}")));
    hostsim::Host host;
    const hostlang::testing::ScratchFolder folder("addin_http");
    Library library(host);
    MessageLine messages;
    AddinDriver driver(host, library, messages,
                       {RequestingAddin(folder, server.Url(), 10000), codewren_edit_test::LibraryPath()});
    ASSERT_TRUE(driver.Start()) << messages.Text();
    driver.Offer(UserInput::Key(KEY_F(5)), Clock::now());
    EXPECT_EQ(messages.Text(), "state 2");
    const Waited w = WaitLikeTheEditor(driver, 4000);
    EXPECT_TRUE(w.watched) << "the request's socket reached the wait";
    EXPECT_GE(w.doneMs, 1400);
    EXPECT_LT(w.doneMs, 2500) << "woken by the answer, not by the 5 s tick";
    EXPECT_LT(w.passes, 30) << "each pass ended by an event: no busy loop";
    EXPECT_LT(w.longestTick, 100) << "a pass never waits for the server";
    driver.Offer(UserInput::Key(KEY_F(5)), Clock::now());
    EXPECT_EQ(messages.Text(), "state 4");
    driver.Offer(UserInput::Key(KEY_F(6)), Clock::now());
    EXPECT_EQ(messages.Text(), "{\"text\":\"answered\"}");
    driver.Stop();
}

TEST(AddinHttp, ARequestsTimeLimitIsADeadlineOfTheWait)
{
    LoopbackServer server(Silent());
    hostsim::Host host;
    const hostlang::testing::ScratchFolder folder("addin_http");
    Library library(host);
    MessageLine messages;
    AddinDriver driver(host, library, messages,
                       {RequestingAddin(folder, server.Url(), 400), codewren_edit_test::LibraryPath()});
    ASSERT_TRUE(driver.Start()) << messages.Text();
    const Waited w = WaitLikeTheEditor(driver, 4000);
    EXPECT_TRUE(w.watched);
    EXPECT_GE(w.doneMs, 390);
    EXPECT_LT(w.doneMs, 1500) << "the limit ended the wait, not the 5 s tick";
    EXPECT_LT(w.passes, 30);
    driver.Offer(UserInput::Key(KEY_F(5)), Clock::now());
    EXPECT_EQ(messages.Text(), "state 4");
    driver.Stop();
}

// Host code that waits on the server within one call (the add-in's check,
// run by a start-up program): what its WAIT WINDOW says is told to the
// message line's listener there and then, for the editor to draw, not once
// the call has returned.
TEST(AddinMessages, AWaitWindowIsToldAtOnceWhileTheCallGoesOn)
{
    LoopbackServer server(After(1500, Response("200 OK", "application/json", "{}")));
    hostsim::Host host;
    const hostlang::testing::ScratchFolder folder("addin_messages");
    const std::string program = (folder / "waiting.prg").string();
    std::ofstream(program) << "LPARAMETERS tcAction\n"
                              "IF PCOUNT() > 0\n"
                              "   RELEASE goCodewren\n"
                              "   RETURN\n"
                              "ENDIF\n"
                              "PUBLIC goCodewren\n"
                              "goCodewren = CREATEOBJECT('Timer')\n"
                              "WAIT WINDOW 'starting' TIMEOUT 0.1\n"
                              "loHttp = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
                              "loHttp.open('POST', '"
                           << server.Url()
                           << "', .T.)\n"
                              "WAIT WINDOW 'asking' NOWAIT\n"
                              "loHttp.send('{}')\n"
                              "? 'printed, not said'\n"
                              "IF loHttp.waitForResponse(5)\n"
                              "   WAIT WINDOW 'answered ' + loHttp.responseText NOWAIT\n"
                              "ENDIF\n";
    Library library(host);
    MessageLine messages;
    struct Heard {
        std::string text;
        double ms;
    };
    std::vector<Heard> heard;
    const Clock::time_point start = Clock::now();
    messages.OnSayNow([&](const std::string &text) { heard.push_back({text, MsSince(start)}); });
    AddinDriver driver(host, library, messages, {program, codewren_edit_test::LibraryPath()});
    ASSERT_TRUE(driver.Start()) << messages.Text();
    const double startMs = MsSince(start);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].text, "starting");
    EXPECT_EQ(heard[1].text, "asking");
    EXPECT_EQ(heard[2].text, "answered {}");
    EXPECT_GE(startMs, 1400) << "the start-up program waited on the server";
    EXPECT_LT(heard[1].ms, 1000) << "said as the program said it, not when it returned";
    EXPECT_GE(heard[2].ms, 1400);
    EXPECT_EQ(messages.Text(), "answered {}");
    messages.OnSayNow(nullptr);
    driver.Stop();
}

#endif // CODEWREN_HOSTLANG_HTTP

} // namespace
} // namespace codewren_edit
