// The HTTP of the host's MSXML2.ServerXMLHTTP object, done with libcurl's
// multi interface, to loopback addresses only. Built where
// CODEWREN_HOSTLANG_HTTP is defined (not in the Windows cross build, which
// has no libcurl).
//
// Synchronous (open(..., .F.)): send returns when the response is in.
// Asynchronous (open(..., .T.)): send returns at once and the transfer goes on
// whenever someone advances it: a read of the object, WaitForResponse, or a
// wait that watches its sockets (HttpTransfers). readyState is 0 before open
// and after abort, 1 once opened, 2 once sent, 3 once the response has begun
// to arrive, 4 when it is complete or has failed.
//
// The four time limits apply each to its own phase, as the host's object
// applies them: resolving the name, connecting, sending (the longest wait for
// the request to move on) and receiving (the longest wait for more of the
// response, from the end of the request on). 0 is no limit.
//
// Failures raise LangError 1429 with MESSAGE() "OLE IDispatch exception code 0
// from <dll>: <description>", as the host reports the object's COM
// exceptions: from send when synchronous; when asynchronous, once readyState
// is 4, from waitForResponse and from reading the response.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pollfd;

namespace hostlang
{

class HttpTransfers;

class HttpRequest
{
  public:
    using Clock = std::chrono::steady_clock;

    // `source` names the object's DLL in error texts: msxml3.dll for
    // MSXML2.ServerXMLHTTP, msxml6.dll for MSXML2.ServerXMLHTTP.6.0. An
    // asynchronous transfer in flight is listed in `transfers`, when given.
    explicit HttpRequest(std::string source = "msxml3.dll", std::shared_ptr<HttpTransfers> transfers = {});
    ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    // The host converts its strings to the object's Unicode through its code
    // page (Windows-1252), or as UTF-8 after SYS(3101, 65001).
    void SetUtf8Strings(bool utf8)
    {
        utf8Strings_ = utf8;
    }

    // `method` must be upper case, as the host's object requires; the URL
    // must name a loopback host (127.0.0.0/8, [::1], localhost) over http or
    // https. A request in flight is abandoned.
    void Open(const std::string &method, const std::string &url, bool async);
    // After Open, before Send; a name or value holding a line break is
    // refused. A second header of the same name replaces the first.
    void SetRequestHeader(const std::string &name, const std::string &value);
    // Milliseconds; 0 = no limit. They apply from the next Send on.
    void SetTimeouts(long resolveMs, long connectMs, long sendMs, long receiveMs);
    // The body is sent as UTF-8. Synchronous: returns when the response is
    // in; a refused connection or a timeout raises 1429 and leaves readyState
    // 1. Asynchronous: returns at once with readyState 2.
    void Send(const std::string &body);
    // After an asynchronous Send: waits at most `seconds` (< 0: no limit,
    // 0: not at all) for the response; true when it is complete. A request
    // that failed raises its error here. A timeout leaves the request going.
    bool WaitForResponse(double seconds);
    // Abandons the request: readyState 0, Open comes next.
    void Abort();

    // Each of these first advances a transfer in flight.
    int ReadyState();
    // Raise 1429 until readyState is 4, as the host's object does; once it is,
    // a failed request's error.
    int Status();
    std::string StatusText();
    // The body decoded by the response's charset (UTF-8 unless it names
    // Windows-1252/ISO-8859-1/ASCII), as a host string.
    std::string ResponseText();
    // The header's value ("" when absent; several of one name joined by
    // ", "), and every header as "Name: value" lines, each ended by CR LF.
    std::string GetResponseHeader(const std::string &name);
    std::string GetAllResponseHeaders();

    // For a wait outside: whether a transfer is in flight, its sockets, its
    // next deadline (Clock::time_point::max() when none), and moving it on
    // as far as it goes without waiting.
    bool InFlight() const;
    void Watch(std::vector<pollfd> *fds) const;
    Clock::time_point NextDeadline() const;
    void Advance();

  private:
    struct Transfer; // the libcurl side
    enum class Phase { Resolve, Connect, Send, Receive };

    [[noreturn]] void Fail(const std::string &description) const;
    void RequireResponse();
    // Starts the transfer of the request opened, with `body`.
    void Start(const std::string &body);
    // Waits once for the transfer's sockets or deadline, no later than `until`.
    void WaitOnce(Clock::time_point until);
    // The phase the transfer is in, and its time limit (0: none).
    Phase CurrentPhase() const;
    long LimitOf(Phase phase) const;
    // The transfer ended: `number` 0 for a response, else the error to raise.
    void Finish(int number, const std::string &message);
    // Ends a transfer in flight (Forget), and the request's headers and
    // response too (Reset).
    void Forget();
    void Reset();

    std::string source_;
    std::shared_ptr<HttpTransfers> transfers_;
    bool utf8Strings_ = false;
    std::string method_;
    std::string url_;
    bool async_ = false;
    std::vector<std::pair<std::string, std::string>> headers_;
    long resolveMs_ = 0;
    long connectMs_ = 60000;
    long sendMs_ = 30000;
    long receiveMs_ = 30000;
    int status_ = 0;
    std::string statusText_;
    std::string contentType_;
    std::vector<std::string> responseHeaders_; // "Name: value", as received
    std::string body_;
    int readyState_ = 0;
    int failNumber_ = 0; // the error a complete, failed request raises
    std::string failMessage_;
    std::unique_ptr<Transfer> transfer_; // while one is in flight
};

} // namespace hostlang
