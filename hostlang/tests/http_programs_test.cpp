// Host-language programs that use the HTTP object asynchronously, run as
// `codewren-host do` runs them, against servers of the test's own on the
// loopback interface: polled in a DOEVENTS loop and from a Timer in READ
// EVENTS, each getting its answer in a few thousand statements at most (the
// waits are spent on the request, in real time, which passes on the host's
// clock), and what the object's methods return and raise.
// Linux only, where the object is built.
#if defined(CODEWREN_HOSTLANG_HTTP)

#include <gtest/gtest.h>

#include <string>

#include "hostlang/tests/loopback_server.h"
#include "hostlang/tests/program_runner.h"

namespace hostlang::testing
{
namespace
{

// A tight statement limit: a program that spun while it waited would stop.
InterpreterOptions Tight()
{
    InterpreterOptions options;
    options.statementLimit = 10'000;
    return options;
}

const std::string kAnswer = "{\"choices\":[{\"text\":\"1\"}]}";

std::string ProgramFile(const char *name)
{
    return std::string(CODEWREN_SOURCE_DIR) + "/hostlang/tests/http_programs/" + name;
}

TEST(HttpPrograms, ADoeventsLoopGetsTheAnswerOfASlowServer)
{
    LoopbackServer server(After(1200, Response("200 OK", "application/json", kAnswer)));
    const Clock::time_point start = Clock::now();
    const ProgramRun run = RunProgramFile(ProgramFile("poll_doevents.prg"), {server.Url()}, nullptr, Tight());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "sent, readyState 2\nstatus 200 OK\n" + kAnswer +
                           "\npasses under 100: .T.\nthe wait took the server's time: .T.\n");
    EXPECT_GE(MsSince(start), 1150);
}

TEST(HttpPrograms, ATimerInReadEventsGetsTheAnswerOfASlowServer)
{
    LoopbackServer server(After(1200, Response("200 OK", "application/json", kAnswer)));
    const ProgramRun run = RunProgramFile(ProgramFile("poll_timer.prg"), {server.Url()}, nullptr, Tight());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "status 200 OK\n" + kAnswer +
                           "\nthe wait took the server's time: .T.\nticks while the server thought, 5 to 40: "
                           ".T.\n");
}

TEST(HttpPrograms, ATimerSeesAFailedRequestAtFour)
{
    // The server never answers; the receive limit ends the request.
    LoopbackServer server(Silent());
    const std::string source = ProgramFile("poll_timer.prg");
    ProgramRun run = RunProgramText("timer_timeout",
                                    "LPARAMETERS tcUrl\n"
                                    "SET PROCEDURE TO '" +
                                        source +
                                        "'\n"
                                        "PUBLIC goPoll\n"
                                        "goPoll = CREATEOBJECT('HttpPoll')\n"
                                        "goPoll.oHttp = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
                                        "goPoll.oHttp.setTimeouts(0, 0, 0, 300)\n"
                                        "goPoll.oHttp.open('POST', tcUrl, .T.)\n"
                                        "goPoll.oHttp.send('{}')\n"
                                        "goPoll.nStart = SECONDS()\n"
                                        "READ EVENTS\n",
                                    {server.Url()}, Tight());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "error 1429: OLE IDispatch exception code 0 from msxml6.dll: The operation timed out\n"
                       "the wait took the server's time: .F.\n");
}

struct HttpCase {
    const char *name;
    const char *source; // LPARAMETERS tcUrl, tcRefused: the server's address, a port with no listener
    const char *out;
};

void PrintTo(const HttpCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<HttpCase> &param)
{
    return param.param.name;
}

class HttpProgramTable : public ::testing::TestWithParam<HttpCase>
{
};

// Each against a server that answers after 400 ms.
TEST_P(HttpProgramTable, RunsAsTheHostsObjectDoes)
{
    const HttpCase &c = GetParam();
    LoopbackServer server(After(400, Response("200 OK", "text/plain", "late")));
    const std::string refused = "http://127.0.0.1:" + std::to_string(FreePort()) + "/";
    const ProgramRun run = RunProgramText(c.name, c.source, {server.Url(), refused}, Tight());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, c.out) << c.source;
}

const HttpCase kHttpCases[] = {
    {"methods_return_null_but_wait",
     "LPARAMETERS tcUrl, tcRefused\n"
     "o = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
     "? ISNULL(o.setTimeouts(0, 1000, 1000, 5000)), ISNULL(o.open('GET', tcUrl, .T.)), "
     "ISNULL(o.setRequestHeader('A', 'b')), ISNULL(o.send())\n"
     "? o.waitForResponse(0), o.waitForResponse(5), o.status, o.responseText\n"
     "? ISNULL(o.abort()), o.readyState\n",
     ".T. .T. .T. .T.\n.F. .T.        200 late\n.T.          0\n"},
    {"members",
     "LPARAMETERS tcUrl, tcRefused\n"
     "o = CREATEOBJECT('MSXML2.ServerXMLHTTP')\n"
     "? PEMSTATUS(o, 'waitForResponse', 5), PEMSTATUS(o, 'abort', 5), PEMSTATUS(o, 'getResponseHeader', 5), "
     "PEMSTATUS(o, 'getAllResponseHeaders', 5)\n",
     ".T. .T. .T. .T.\n"},
    {"early_reads_raise",
     "LPARAMETERS tcUrl, tcRefused\n"
     "o = CREATEOBJECT('MSXML2.ServerXMLHTTP')\n"
     "o.open('POST', tcUrl, .T.)\n"
     "o.send('{}')\n"
     "? o.readyState\n"
     "TRY\n  ? o.status\nCATCH TO e\n  ? e.ErrorNo, e.Message\nENDTRY\n"
     "TRY\n  ? o.responseText\nCATCH TO e\n  ? e.ErrorNo, e.Message\nENDTRY\n"
     "? o.waitForResponse(), o.getResponseHeader('Content-Type')\n",
     "         2\n"
     "      1429 OLE IDispatch exception code 0 from msxml3.dll: The data necessary to complete this "
     "operation is not yet available.\n"
     "      1429 OLE IDispatch exception code 0 from msxml3.dll: The data necessary to complete this "
     "operation is not yet available.\n"
     ".T. text/plain\n"},
    {"refused_raises_at_four",
     "LPARAMETERS tcUrl, tcRefused\n"
     "o = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
     "o.open('POST', tcRefused, .T.)\n"
     "o.send('{}')\n"
     "TRY\n  o.waitForResponse(5)\nCATCH TO e\n  ? e.ErrorNo, e.Message\nENDTRY\n"
     "? o.readyState\n",
     "      1429 OLE IDispatch exception code 0 from msxml6.dll: A connection with the server could not be "
     "established\n"
     "         4\n"},
    {"synchronous_send_passes_the_time",
     "LPARAMETERS tcUrl, tcRefused\n"
     "o = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
     "o.open('POST', tcUrl, .F.)\n"
     "t = SECONDS()\n"
     "o.send('{}')\n"
     "? o.readyState, SECONDS() - t >= 0.35\n",
     "         4 .T.\n"},
    {"wait_for_response_passes_the_time",
     "LPARAMETERS tcUrl, tcRefused\n"
     "o = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
     "o.open('POST', tcUrl, .T.)\n"
     "o.send('{}')\n"
     "t = SECONDS()\n"
     "? o.waitForResponse(0.1), SECONDS() - t >= 0.09, SECONDS() - t < 0.35\n",
     ".F. .T. .T.\n"},
    {"wait_window_timeout_is_spent_on_the_request",
     // WAIT TIMEOUT 30 is a wait of 30 s on the host's clock, but only the
     // request's time in real time: once it is done nothing is left to wait for.
     "LPARAMETERS tcUrl, tcRefused\n"
     "o = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n"
     "o.open('POST', tcUrl, .T.)\n"
     "o.send('{}')\n"
     "t = SECONDS()\n"
     "WAIT '' TIMEOUT 30\n"
     "? o.readyState, o.responseText, TRANSFORM(ROUND(SECONDS() - t, 0))\n",
     "\n         4 late 30\n"},
};

INSTANTIATE_TEST_SUITE_P(Http, HttpProgramTable, ::testing::ValuesIn(kHttpCases), CaseName);

} // namespace
} // namespace hostlang::testing

#endif // CODEWREN_HOSTLANG_HTTP
