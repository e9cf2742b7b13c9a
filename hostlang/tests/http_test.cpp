// The HTTP request object against small servers on the loopback interface
// run by the test itself: responses with a body, in pieces, slow or never; a
// refused port; a port whose connections are never taken; URLs that must never
// be connected to. Synchronous and asynchronous, with each time limit in its
// own phase. Linux only, where the object is built.
#if defined(CODEWREN_HOSTLANG_HTTP)

#include "hostlang/errors.h"
#include "hostlang/http_request.h"
#include "hostlang/http_transfers.h"
#include "hostlang/tests/loopback_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace hostlang
{
namespace
{

using namespace hostlang::testing;
using std::chrono::milliseconds;

// The error a call raises: "number: message", or "" for none.
template <typename F> std::string ErrorOf(F f)
{
    // A raised LangError becomes text, so one comparison checks both number and message. Another
    // exception type passes through and fails the test, so it can't be taken for "no error".
    try {
        f();
    } catch (const LangError &e) {
        return std::to_string(e.number) + ": " + e.message;
    }
    return "";
}

// A request built without a library name reports msxml3.dll. One built with "msxml6.dll" puts that
// name in its errors, so those texts are spelled out where they are needed.
const std::string kPrefix = "1429: OLE IDispatch exception code 0 from msxml3.dll: ";
const std::string kNotReady = kPrefix + "The data necessary to complete this operation is not yet available.";
const std::string kTimedOut = kPrefix + "The operation timed out";

// Follows one synchronous request through its states, 0 before Open, 1 after it and 4 once Send
// returns, and checks the text conversion in both directions.
TEST(HttpRequestTest, PostsAndReadsTheResponse)
{
    // The body of the response is UTF-8; the host's string holds é as 0xE9.
    LoopbackServer server(Now(Response("200 OK", "application/json", "{\"text\":\"caf\xC3\xA9\"}")));
    HttpRequest http;
    EXPECT_EQ(http.ReadyState(), 0);
    http.SetTimeouts(5000, 5000, 5000, 5000);
    http.Open("POST", server.Url(), false);
    EXPECT_EQ(http.ReadyState(), 1);
    http.SetRequestHeader("Content-Type", "application/json");
    // The one byte 0xE9 given here must reach the server as the two bytes C3 A9, which the last
    // check of the test looks for.
    http.Send("{\"prompt\":\"caf\xE9\"}");
    EXPECT_EQ(http.ReadyState(), 4);
    EXPECT_EQ(http.Status(), 200);
    EXPECT_EQ(http.StatusText(), "OK");
    EXPECT_EQ(http.ResponseText(), "{\"text\":\"caf\xE9\"}");
    EXPECT_TRUE(http.WaitForResponse(1)) << "a synchronous send's response is in already";
    std::string request = server.request();
    // rfind with position 0 can match at the very start alone, so this is a prefix test: the
    // request line has to come first.
    EXPECT_EQ(request.rfind("POST /v1/complete HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << request;
    // An Expect header would ask the server for an interim answer before the body is sent, which
    // these small servers are not set up to give.
    EXPECT_EQ(request.find("Expect:"), std::string::npos) << request;
    // The host's string goes out as UTF-8, as the object sends a string.
    EXPECT_NE(request.find("\r\n\r\n{\"prompt\":\"caf\xC3\xA9\"}"), std::string::npos) << request;
}

// With UTF-8 strings on, neither direction converts. Were C3 A9 read as two code page characters,
// it would go out as four bytes and the last check would fail.
TEST(HttpRequestTest, Utf8StringsPassUnchanged)
{
    LoopbackServer server(Now(Response("200 OK", "text/plain; charset=utf-8", "\xE2\x82\xAC")));
    HttpRequest http;
    http.SetUtf8Strings(true);
    http.Open("POST", server.Url(), false);
    http.Send("caf\xC3\xA9");
    EXPECT_EQ(http.ResponseText(), "\xE2\x82\xAC");
    EXPECT_NE(server.request().find("\r\n\r\ncaf\xC3\xA9"), std::string::npos);
}

// An HTTP status such as 404 or 302 is a completed exchange: Send returns normally and the caller
// learns the outcome from Status. Errors are kept for requests that got no usable response.
TEST(HttpRequestTest, ErrorStatusesAndRedirectsAreResponsesNotErrors)
{
    {
        LoopbackServer server(
            Now(Response("404 Not Found", "text/plain; charset=windows-1252", "gone \xE9")));
        HttpRequest http;
        http.Open("GET", server.Url(), false);
        http.Send("");
        EXPECT_EQ(http.Status(), 404);
        EXPECT_EQ(http.StatusText(), "Not Found");
        EXPECT_EQ(http.ResponseText(), "gone \xE9") << "a single-byte charset is the code page's already";
        EXPECT_EQ(server.request().rfind("GET /v1/complete HTTP/1.1\r\n", 0), 0u) << server.request();
    }
    {
        // A redirect is never followed: it could lead off the loopback interface.
        LoopbackServer server(
            Now("HTTP/1.1 302 Found\r\nLocation: http://example.com/\r\nContent-Length: 0\r\n"
                "Connection: close\r\n\r\n"));
        HttpRequest http;
        http.Open("GET", server.Url(), false);
        http.Send("");
        // Seeing 302 itself is the proof. Had the Location been followed, the status would be that
        // of another answer, or Send would have raised an error.
        EXPECT_EQ(http.Status(), 302);
    }
}

// The same refusal shows up in two ways: a synchronous Send raises it at once, an asynchronous one
// keeps it until the request is waited for or read.
TEST(HttpRequestTest, RefusedConnectionRaisesTheHostsError)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/";
    const std::string refused = kPrefix + "A connection with the server could not be established";
    HttpRequest http;
    http.Open("POST", url, false);
    EXPECT_EQ(ErrorOf([&] { http.Send("{}"); }), refused);
    // A failed synchronous send falls back to state 1 and does not reach 4. Reading Status then
    // says "not yet available" and does not repeat the connection error.
    EXPECT_EQ(http.ReadyState(), 1);
    EXPECT_EQ(ErrorOf([&] { http.Status(); }), kNotReady);
    // Asynchronous: send returns, the request completes as failed, and the
    // failure is raised by whatever reads it.
    http.Open("POST", url, true);
    EXPECT_EQ(ErrorOf([&] { http.Send("{}"); }), "");
    EXPECT_EQ(ErrorOf([&] { http.WaitForResponse(5); }), refused);
    // Unlike the synchronous case, the failed request counts as complete: the state is 4, and each
    // read below raises the stored connection error again.
    EXPECT_EQ(http.ReadyState(), 4);
    EXPECT_EQ(ErrorOf([&] { http.Status(); }), refused);
    EXPECT_EQ(ErrorOf([&] { http.ResponseText(); }), refused);
}

// The server gives no answer, so a time limit has to end the synchronous Send. The bound of 5 s is
// loose on purpose: it tells a 200 ms limit from a hang without failing on a busy machine.
TEST(HttpRequestTest, SilentServerTimesOut)
{
    LoopbackServer server(Silent());
    HttpRequest http;
    http.SetTimeouts(200, 200, 200, 200);
    http.Open("POST", server.Url(), false);
    auto start = Clock::now();
    EXPECT_EQ(ErrorOf([&] { http.Send("{}"); }), kTimedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(http.ReadyState(), 1);
}

TEST(HttpRequestTest, LocalhostByNameIsLoopback)
{
    LoopbackServer server(Now(Response("200 OK", "text/plain", "hi")));
    HttpRequest http;
    // The URL is built by hand because the host must be the name, to show that localhost is
    // accepted and reaches the same server as the numeric address.
    http.Open("GET", "http://localhost:" + std::to_string(server.port()) + "/", false);
    http.Send("");
    EXPECT_EQ(http.ResponseText(), "hi");
}

TEST(HttpRequestTest, OnlyLoopbackUrlsAreOpened)
{
    const char *refused[] = {
        "http://example.com/",      "https://10.0.0.1/v1",   "http://127.0.0.1.example.com/",
        "http://192.168.1.1:8080/", "http://[2001:db8::1]/", "http://0.0.0.0/",
    };
    for (const char *url : refused)
        for (bool async : {false, true}) {
            HttpRequest http;
            std::string error = ErrorOf([&] { http.Open("POST", url, async); });
            // Compared as a prefix, since the message may go on after these words.
            EXPECT_EQ(error.rfind(kPrefix + "Only loopback addresses", 0), 0u) << url << ": " << error;
            // The refusal comes from Open itself and leaves the object unopened, so no request can
            // be sent to that address afterwards.
            EXPECT_EQ(http.ReadyState(), 0) << url;
        }
    // These fail as URLs before the loopback rule matters: another scheme, a user name in the host
    // part, no scheme, or a line break that would run on into the request's headers. They get the
    // general parameter error, not the loopback message.
    const char *malformed[] = {"ftp://127.0.0.1/", "file:///etc/passwd", "http://user@127.0.0.1/",
                               "127.0.0.1", "http://127.0.0.1/\r\nX: y"};
    for (const char *url : malformed) {
        HttpRequest http;
        EXPECT_EQ(ErrorOf([&] { http.Open("POST", url, true); }), kPrefix + "The parameter is incorrect.")
            << url;
    }
    for (const char *url :
         {"http://127.0.0.1/", "http://127.1.2.3:9/x", "http://[::1]:8080/", "http://LOCALHOST/"}) {
        HttpRequest http;
        EXPECT_EQ(ErrorOf([&] { http.Open("POST", url, false); }), "") << url;
    }
}

// The required order is Open, then SetRequestHeader, then Send, then WaitForResponse. A call out
// of turn raises "Unspecified error", a bad argument "The parameter is incorrect."
TEST(HttpRequestTest, MethodCaseOrderAndHeadersAreChecked)
{
    HttpRequest http;
    // Methods are case-sensitive: "post" is refused, not turned into "POST". As this Open fails,
    // the object still counts as not open in the checks that follow.
    EXPECT_EQ(ErrorOf([&] { http.Open("post", "http://127.0.0.1/", true); }),
              kPrefix + "The parameter is incorrect.");
    EXPECT_EQ(ErrorOf([&] { http.SetRequestHeader("A", "b"); }), kPrefix + "Unspecified error")
        << "before open";
    EXPECT_EQ(ErrorOf([&] { http.Send(""); }), kPrefix + "Unspecified error") << "before open";
    EXPECT_EQ(ErrorOf([&] { http.WaitForResponse(1); }), kPrefix + "Unspecified error") << "before send";
    http.Open("POST", "http://127.0.0.1/", false);
    // A line break inside the value would end the header and start a second one, X-Injected, so
    // the value is refused whole.
    EXPECT_EQ(ErrorOf([&] { http.SetRequestHeader("X-A", "b\r\nX-Injected: 1"); }),
              kPrefix + "The parameter is incorrect.");
    // The refused header did not spoil the open request: a valid one is still taken.
    EXPECT_EQ(ErrorOf([&] { http.SetRequestHeader("X-A", "fine"); }), "");
    EXPECT_EQ(ErrorOf([&] { http.WaitForResponse(1); }), kPrefix + "Unspecified error") << "before send";
    // A negative limit is refused, while 0 is a valid value that means no limit.
    EXPECT_EQ(ErrorOf([&] { http.SetTimeouts(0, -1, 0, 0); }), kPrefix + "The parameter is incorrect.");
    HttpRequest six("msxml6.dll");
    EXPECT_EQ(ErrorOf([&] { six.Open("get", "http://127.0.0.1/", false); }),
              "1429: OLE IDispatch exception code 0 from msxml6.dll: The parameter is incorrect.");
}

TEST(HttpRequestTest, TheMethodGoesOutAsGiven)
{
    // Includes a GET with a body and a POST without one, so that neither the method nor the body
    // is changed to suit the other.
    const struct {
        const char *method;
        const char *body;
        const char *requestLine;
    } cases[] = {
        {"GET", "", "GET /v1/complete HTTP/1.1\r\n"},       {"GET", "{}", "GET /v1/complete HTTP/1.1\r\n"},
        {"POST", "", "POST /v1/complete HTTP/1.1\r\n"},     {"PUT", "{}", "PUT /v1/complete HTTP/1.1\r\n"},
        {"DELETE", "", "DELETE /v1/complete HTTP/1.1\r\n"},
    };
    for (const auto &c : cases)
        for (bool async : {false, true}) {
            // A new server for each round, so that request() holds this round's request and not an
            // earlier one.
            LoopbackServer server(Now(Response("200 OK", "text/plain", "ok")));
            HttpRequest http;
            http.Open(c.method, server.Url(), async);
            http.Send(c.body);
            // After a synchronous Send the response is in already and this returns true at once,
            // so the same lines serve both modes.
            EXPECT_TRUE(http.WaitForResponse(5));
            const std::string request = server.request();
            EXPECT_EQ(request.rfind(c.requestLine, 0), 0u) << request;
            // The blank line ends the headers and the body must follow directly. With an empty
            // body this just checks that the headers were ended.
            EXPECT_NE(request.find(std::string("\r\n\r\n") + c.body), std::string::npos) << request;
        }
}

// Header names are matched without regard to case. The replacement keeps the spelling of the first
// call and takes the value of the second, giving "Authorization: Bearer two".
TEST(HttpRequestTest, ASecondHeaderOfTheSameNameReplacesTheFirst)
{
    LoopbackServer server(Now(Response("200 OK", "text/plain", "ok")));
    HttpRequest http;
    http.Open("POST", server.Url(), false);
    http.SetRequestHeader("Authorization", "Bearer one");
    http.SetRequestHeader("authorization", "Bearer two");
    http.Send("{}");
    const std::string request = server.request();
    EXPECT_EQ(request.find("Bearer one"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nAuthorization: Bearer two\r\n"), std::string::npos) << request;
}

// Asynchronous ----------------------------------------------------------

TEST(HttpAsyncTest, ReadyStateGoesFromZeroToFourAndTheResponseWaitsForFour)
{
    // The headers after 300 ms, the body 1.5 s later: room for a busy machine
    // between the two.
    const std::string body = "{\"ok\":true}";
    // Each piece has its own delay, counted from the piece before it: the headers leave at about
    // 300 ms and the body at about 1800 ms. State 3 should last for the time between.
    LoopbackServer server(
        Answer{{{300, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Model: small\r\n"
                      "X-Model: fast\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n"},
                {1500, body}}});
    HttpRequest http;
    std::vector<int> seen{http.ReadyState()};
    http.Open("POST", server.Url(), true);
    seen.push_back(http.ReadyState());
    http.Send("{}");
    const Clock::time_point sent = Clock::now();
    // Stays -1 if state 3 is not seen, which then fails the lower bound below.
    double at3 = -1;
    // Ends when 4 has been recorded. The 5 s guard keeps a stuck request from hanging the test;
    // the comparison of the states then reports what was missing.
    for (int state = http.ReadyState(); seen.back() != 4 && MsSince(sent) < 5000; state = http.ReadyState()) {
        if (state != seen.back()) {
            seen.push_back(state);
            if (state == 3)
                at3 = MsSince(sent);
        }
        if (state < 4) {
            // Before 4 nothing of the response can be read.
            EXPECT_EQ(ErrorOf([&] { http.Status(); }), kNotReady) << "state " << state;
            EXPECT_EQ(ErrorOf([&] { http.StatusText(); }), kNotReady) << "state " << state;
            EXPECT_EQ(ErrorOf([&] { http.ResponseText(); }), kNotReady) << "state " << state;
            EXPECT_EQ(ErrorOf([&] { http.GetResponseHeader("X-Model"); }), kNotReady) << "state " << state;
            EXPECT_EQ(ErrorOf([&] { http.GetAllResponseHeaders(); }), kNotReady) << "state " << state;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    // A state is added just when it differs from the last one, so this list proves that none was
    // skipped, repeated or gone back to.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_GE(at3, 250) << "3 once the headers are in";
    EXPECT_LT(at3, 1700) << "and before the body";
    EXPECT_EQ(http.Status(), 200);
    EXPECT_EQ(http.StatusText(), "OK");
    EXPECT_EQ(http.ResponseText(), body);
    EXPECT_EQ(http.GetResponseHeader("content-type"), "application/json");
    // Two headers of one name are joined with a comma here, while GetAllResponseHeaders below
    // keeps them as separate lines in the order they arrived. An absent header gives an empty
    // string, not an error.
    EXPECT_EQ(http.GetResponseHeader("X-MODEL"), "small, fast");
    EXPECT_EQ(http.GetResponseHeader("X-Absent"), "");
    // The status line is left out. The length 11 is that of the body {"ok":true}.
    EXPECT_EQ(http.GetAllResponseHeaders(), "Content-Type: application/json\r\nX-Model: small\r\nX-Model: "
                                            "fast\r\nContent-Length: 11\r\nConnection: close\r\n");
    EXPECT_EQ(ErrorOf([&] { http.Send("{}"); }), kPrefix + "Unspecified error") << "open comes first";
}

TEST(HttpAsyncTest, SendReturnsBeforeASlowServerAnswers)
{
    LoopbackServer server(After(1000, Response("200 OK", "text/plain", "late")));
    HttpRequest http;
    http.Open("POST", server.Url(), true);
    const Clock::time_point start = Clock::now();
    http.Send("{\"prompt\":\"x\"}");
    const double sendMs = MsSince(start);
    // Far below the server's 1000 ms, so a Send that waited for the answer could not pass.
    EXPECT_LT(sendMs, 200) << "send waited for the server";
    EXPECT_EQ(http.ReadyState(), 2);
    EXPECT_TRUE(http.WaitForResponse(10));
    EXPECT_GE(MsSince(start), 950);
    EXPECT_EQ(http.ResponseText(), "late");
}

// The limit is in seconds and may be a fraction: 0.25 has to wait about 250 ms, with 5 ms allowed
// for rounding. Running out returns false and raises nothing.
TEST(HttpAsyncTest, WaitForResponseWaitsAtMostItsLimit)
{
    LoopbackServer server(After(1500, Response("200 OK", "text/plain", "in time")));
    HttpRequest http;
    http.Open("GET", server.Url(), true);
    http.Send("");
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(http.WaitForResponse(0)) << "0: a look, no wait";
    EXPECT_LT(MsSince(start), 200);
    start = Clock::now();
    EXPECT_FALSE(http.WaitForResponse(0.25));
    const double shortMs = MsSince(start);
    EXPECT_GE(shortMs, 245);
    EXPECT_LT(shortMs, 1200);
    // A timeout leaves the request going.
    EXPECT_EQ(http.ReadyState(), 2);
    EXPECT_EQ(ErrorOf([&] { http.Status(); }), kNotReady);
    start = Clock::now();
    EXPECT_TRUE(http.WaitForResponse(10));
    EXPECT_LT(MsSince(start), 3000) << "returned when the response was in, not at its limit";
    EXPECT_EQ(http.ReadyState(), 4);
    EXPECT_EQ(http.ResponseText(), "in time");
    EXPECT_TRUE(http.WaitForResponse(0));
}

TEST(HttpAsyncTest, AbortCancelsAndTheObjectIsUsedAgain)
{
    LoopbackServer slow(Silent());
    HttpRequest http;
    http.Open("POST", slow.Url(), true);
    http.Send("{}");
    // Waits up to 100 times 10 ms for the connection to reach the server, so that Abort has an
    // open connection to close.
    for (int i = 0; i < 100 && slow.connections() == 0; ++i) {
        http.ReadyState();
        std::this_thread::sleep_for(milliseconds(10));
    }
    // An ASSERT, because without a connection the check for its closing further down would mean
    // nothing.
    ASSERT_EQ(slow.connections(), 1);
    http.Abort();
    // Abort goes back to 0, not to 1: the URL and method are given up, so Send and
    // SetRequestHeader raise until Open is called again.
    EXPECT_EQ(http.ReadyState(), 0);
    EXPECT_FALSE(http.InFlight());
    EXPECT_EQ(ErrorOf([&] { http.Status(); }), kNotReady);
    EXPECT_EQ(ErrorOf([&] { http.Send("{}"); }), kPrefix + "Unspecified error") << "open comes first";
    EXPECT_EQ(ErrorOf([&] { http.SetRequestHeader("A", "b"); }), kPrefix + "Unspecified error");
    // The connection is closed, the server sees it.
    for (int i = 0; i < 100 && !slow.closedByClient(); ++i)
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_TRUE(slow.closedByClient());
    // Opened again: a new request, asynchronous and then synchronous.
    LoopbackServer fast(Now(Response("200 OK", "text/plain", "second")));
    http.Open("POST", fast.Url(), true);
    EXPECT_EQ(http.ReadyState(), 1);
    http.Send("{}");
    EXPECT_TRUE(http.WaitForResponse(5));
    EXPECT_EQ(http.ResponseText(), "second");
    LoopbackServer third(Now(Response("201 Created", "text/plain", "third")));
    http.Open("POST", third.Url(), false);
    http.Send("{}");
    EXPECT_EQ(http.Status(), 201);
    EXPECT_EQ(http.ResponseText(), "third");
}

// Open on a busy object needs no Abort first. It drops the running request and goes to state 1,
// and the later answer must come from the new server, not the old one.
TEST(HttpAsyncTest, OpenAbandonsARequestInFlight)
{
    LoopbackServer slow(Answer{{{5000, Response("200 OK", "text/plain", "never seen")}}, true, true});
    LoopbackServer fast(Now(Response("200 OK", "text/plain", "fast")));
    HttpRequest http;
    http.Open("POST", slow.Url(), true);
    http.Send("{}");
    http.Open("POST", fast.Url(), true);
    EXPECT_EQ(http.ReadyState(), 1);
    http.Send("{}");
    EXPECT_TRUE(http.WaitForResponse(5));
    EXPECT_EQ(http.ResponseText(), "fast");
}

// Each limit applies in its own phase only: in the phase the server stalls,
// the phase's limit ends the request with the host's timeout; the other three
// limits, however short, leave it waiting.
TEST(HttpAsyncTest, EachTimeLimitFiresInItsOwnPhase)
{
    // Promises 100 bytes of body that don't come, which holds the request in state 3, waiting.
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\nConnection: close\r\n\r\n";
    Answer accepts = Silent();                           // never answers
    Answer stallsBody = Answer{{{0, head}}, true, true}; // the headers, then nothing
    Answer neverReads = Answer{{}, false, true};         // takes the connection, reads nothing
    // 8 MiB is more than the socket buffers are expected to take while the server reads nothing,
    // so the send phase can't finish. A small body would fit in them and the request would move on
    // to the receive phase.
    const std::string big(8 * 1024 * 1024, 'x');
    struct Case {
        const char *name;
        const Answer *answer; // null: the port that never takes a connection
        std::string body;
        // 0 means no limit. The rows come in pairs: {0, 300, 0, 0} must end a stalled connect, and
        // {5, 0, 5, 5} must leave the same stall waiting although three limits are only 5 ms.
        long limits[4];  // resolve, connect, send, receive
        bool fires;      // within the wait below
        // Connecting, sending and waiting for the headers all show as 2; it is 3 once the headers
        // are in and the body is due.
        int stateBefore; // readyState while the phase lasts
    } cases[] = {
        {"connect: its limit fires", nullptr, "{}", {0, 300, 0, 0}, true, 2},
        {"connect: the others do not", nullptr, "{}", {5, 0, 5, 5}, false, 2},
        {"send: its limit fires", &neverReads, big, {0, 0, 300, 0}, true, 2},
        {"send: the others do not", &neverReads, big, {5, 5, 0, 5}, false, 2},
        {"receive (no answer): its limit fires", &accepts, "{}", {0, 0, 0, 300}, true, 2},
        {"receive (no answer): the others do not", &accepts, "{}", {5, 5, 5, 0}, false, 2},
        {"receive (body stalls): its limit fires", &stallsBody, "{}", {0, 0, 0, 300}, true, 3},
        {"receive (body stalls): the others do not", &stallsBody, "{}", {5, 5, 5, 0}, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the request, so the server or port is destroyed after it and is still
        // there while the request shuts down.
        std::unique_ptr<LoopbackServer> server;
        std::unique_ptr<UnansweredPort> port;
        std::string url;
        if (c.answer != nullptr) {
            server = std::make_unique<LoopbackServer>(*c.answer);
            url = server->Url();
        } else {
            port = std::make_unique<UnansweredPort>();
            url = port->Url();
        }
        HttpRequest http;
        http.SetTimeouts(c.limits[0], c.limits[1], c.limits[2], c.limits[3]);
        http.Open("POST", url, true);
        const Clock::time_point start = Clock::now();
        http.Send(c.body);
        if (c.fires) {
            EXPECT_EQ(ErrorOf([&] { http.WaitForResponse(10); }), kTimedOut);
            const double ms = MsSince(start);
            // 300 ms less 5 ms for rounding. The upper bound shows that the limit ended the
            // request and not the 10 s wait.
            EXPECT_GE(ms, 295);
            EXPECT_LT(ms, 3000);
            // A timeout completes an asynchronous request as failed, so the state is 4 and later
            // reads raise the timeout again. In the synchronous test above the state went back to
            // 1.
            EXPECT_EQ(http.ReadyState(), 4);
            EXPECT_EQ(ErrorOf([&] { http.Status(); }), kTimedOut);
        } else {
            // 800 ms is many times the 5 ms limits, so one applied in the wrong phase would have
            // raised its timeout by now.
            EXPECT_FALSE(http.WaitForResponse(0.8));
            EXPECT_EQ(http.ReadyState(), c.stateBefore);
            EXPECT_TRUE(http.InFlight());
        }
    }
}

TEST(HttpAsyncTest, TheReceiveLimitIsForEachPieceNotTheWhole)
{
    // Ten pieces 150 ms apart: 1.5 s in all, never 400 ms without one.
    Answer trickle;
    trickle.pieces.push_back({0, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
                                 "Connection: close\r\n\r\n"});
    // The pieces are the digits 0 to 9, so the final text shows both loss and wrong order. A 400
    // ms limit on the whole would have cut it off after "01", as the third digit comes at 450 ms.
    for (int i = 0; i < 10; ++i)
        trickle.pieces.push_back({150, std::string(1, static_cast<char>('0' + i))});
    LoopbackServer server(trickle);
    HttpRequest http;
    http.SetTimeouts(400, 400, 400, 400);
    http.Open("GET", server.Url(), true);
    const Clock::time_point start = Clock::now();
    http.Send("");
    EXPECT_TRUE(http.WaitForResponse(10));
    EXPECT_GE(MsSince(start), 1400);
    EXPECT_EQ(http.ResponseText(), "0123456789");
}

// The answer to a HEAD gives the length a GET would have but carries no body, so Content-Length
// must not be waited for.
TEST(HttpAsyncTest, HeadWithAContentLengthEndsWithTheHeaders)
{
    // The connection stays open: a body would be waited for until the limit.
    LoopbackServer server(Answer{{{0, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                      "Content-Length: 1234\r\n\r\n"}},
                                 true,
                                 true});
    // Both rounds use the one server in turn, the asynchronous request first.
    for (bool async : {true, false}) {
        HttpRequest http;
        http.SetTimeouts(0, 0, 0, 3000);
        http.Open("HEAD", server.Url(), async);
        const Clock::time_point start = Clock::now();
        http.Send("");
        EXPECT_TRUE(http.WaitForResponse(5));
        // Half the receive limit: a request that waited for the 1234 bytes would run to 3000 ms
        // and raise a timeout.
        EXPECT_LT(MsSince(start), 1500);
        EXPECT_EQ(http.Status(), 200);
        EXPECT_EQ(http.ResponseText(), "");
        EXPECT_EQ(http.GetResponseHeader("Content-Length"), "1234");
        EXPECT_EQ(server.request().rfind("HEAD /v1/complete HTTP/1.1\r\n", 0), 0u) << server.request();
    }
}

TEST(HttpAsyncTest, AMegabyteBodyArrivesWhole)
{
    std::string body;
    body.reserve(1 << 20);
    // The numbered items make each stretch of the body different, so a lost, doubled or misplaced
    // block shows in the comparison. The loop overshoots a little and the resize below cuts the
    // text to exactly 1048576 bytes.
    for (int i = 0; body.size() < (1u << 20); ++i)
        body += "{\"i\":" + std::to_string(i) + "},";
    body.resize(1 << 20);
    LoopbackServer server(Now(Response("200 OK", "application/json", body)));
    HttpRequest http;
    http.Open("POST", server.Url(), true);
    const Clock::time_point start = Clock::now();
    http.Send("{}");
    EXPECT_TRUE(http.WaitForResponse(20));
    EXPECT_LT(MsSince(start), 5000);
    EXPECT_EQ(http.ResponseText(), body);
    EXPECT_EQ(http.GetResponseHeader("Content-Length"), "1048576");
}

// The requests of one host, for a wait outside: their sockets and deadline,
// one wait on them, and none once the request is done.
TEST(HttpAsyncTest, TransfersHandTheirSocketsAndDeadlineToAWait)
{
    // The request is built with this shared set and reports to it: Busy, Watch and NextDeadline
    // speak for the requests in it, so an outside loop can wait without knowing the request
    // itself.
    auto transfers = std::make_shared<HttpTransfers>();
    LoopbackServer server(After(600, Response("200 OK", "text/plain", "answered")));
    HttpRequest http("msxml6.dll", transfers);
    EXPECT_FALSE(transfers->Busy());
    http.SetTimeouts(0, 0, 0, 5000);
    http.Open("POST", server.Url(), true);
    http.Send("{}");
    EXPECT_TRUE(transfers->Busy());
    const Clock::time_point start = Clock::now();
    int waits = 0;
    // One pass gathers the sockets, sleeps until one is ready or the deadline comes, then lets
    // Advance act on it. Without Advance the loop would not deal with what woke it.
    while (transfers->Busy() && MsSince(start) < 5000) {
        std::vector<pollfd> fds;
        transfers->Watch(&fds);
        EXPECT_FALSE(fds.empty()) << "a request in flight has a socket to watch";
        const Clock::time_point due = transfers->NextDeadline();
        // The 5000 ms receive limit plus 100 ms of slack. A later deadline would let the wait
        // sleep past the moment the request should time out.
        EXPECT_LE(due, start + milliseconds(5100)) << "the receive limit is a deadline";
        PollUntil(fds, due);
        transfers->Advance();
        ++waits;
    }
    EXPECT_FALSE(transfers->Busy());
    // With no request running the deadline is the largest time point, so it puts no bound on a
    // wait that takes the earliest of several.
    EXPECT_EQ(transfers->NextDeadline(), Clock::time_point::max());
    EXPECT_GE(MsSince(start), 550);
    // The answer takes about 600 ms. A loop that returned without an event would make far more
    // than 30 passes in that time.
    EXPECT_LT(waits, 30) << "each wait ended by an event, not spun";
    EXPECT_EQ(http.ReadyState(), 4);
    EXPECT_EQ(http.ResponseText(), "answered");
}

} // namespace
} // namespace hostlang

#endif // CODEWREN_HOSTLANG_HTTP
