// Compiled where libcurl is (CODEWREN_HOSTLANG_HTTP); empty elsewhere.
#if defined(CODEWREN_HOSTLANG_HTTP)

#include "hostlang/http_request.h"

#include "hostlang/code_page.h"
#include "hostlang/errors.h"
#include "hostlang/http_transfers.h"
#include "hostlang/value.h"
#include "hostlang/words.h"

#include <curl/curl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>

namespace hostlang
{

namespace
{

// The descriptions the host's object gives (the WinInet texts of its errors).
constexpr const char *kCannotConnect = "A connection with the server could not be established";
constexpr const char *kTimedOut = "The operation timed out";
constexpr const char *kTerminated = "The connection with the server was terminated abnormally";
constexpr const char *kSecurity = "A security error occurred";
constexpr const char *kInvalidArgument = "The parameter is incorrect.";
constexpr const char *kNotReady = "The data necessary to complete this operation is not yet available.";
constexpr const char *kUnspecified = "Unspecified error";

// libcurl's own limit on connecting, which it would otherwise set to 300 s:
// the host's limits are applied here, phase by phase.
constexpr long kCurlConnectLimitMs = 24L * 3600 * 1000;

// The host part of an http(s) URL, without brackets or port; "" if the URL
// is not one.
std::string UrlHost(const std::string &url)
{
    std::string lower = Lower(url);
    std::size_t start;
    if (lower.rfind("http://", 0) == 0)
        start = 7;
    else if (lower.rfind("https://", 0) == 0)
        start = 8;
    else
        return {};
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos)
        return {}; // credentials in the URL are not modelled
    if (!authority.empty() && authority[0] == '[') {
        // A bracket that is not closed gives "", which Open refuses just as it does another
        // scheme.
        std::size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsLoopbackHost(const std::string &host)
{
    if (Lower(host) == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool IsLoopbackAddress(const sockaddr *addr)
{
    if (addr->sa_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(addr);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (addr->sa_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(addr);
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

// "HTTP/1.1 404 Not Found" -> "Not Found".
std::string ReasonPhrase(const std::string &statusLine)
{
    // The phrase starts after the second space, so its own spaces are kept. A status line without
    // a phrase, such as "HTTP/1.1 200", gives "".
    std::size_t first = statusLine.find(' ');
    if (first == std::string::npos)
        return {};
    std::size_t second = statusLine.find(' ', first + 1);
    return second == std::string::npos ? std::string() : statusLine.substr(second + 1);
}

// Codes not listed here count as a failed connection, which covers a name that does not resolve
// and an address OpenLoopbackSocket turned down.
const char *Describe(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return kTimedOut;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return kTerminated;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return kSecurity;
    default: return kCannotConnect;
    }
}

// A NUL counts as well, because the text goes to libcurl through c_str() and would be cut off
// there unnoticed.
bool HasLineBreak(const std::string &s)
{
    return s.find_first_of("\r\n") != std::string::npos || s.find('\0') != std::string::npos;
}

bool SameName(const std::string &a, const std::string &b)
{
    return Lower(a) == Lower(b);
}

} // namespace

// The libcurl side of one transfer: a multi handle of its own with one easy
// handle, the sockets and the timer libcurl asked to be watched, and what has
// arrived. Its callbacks only record; the request reads them as it advances.
struct HttpRequest::Transfer {
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    std::map<curl_socket_t, short> sockets; // the poll events libcurl waits for on each
    Clock::time_point curlDue = Clock::time_point::max();
    std::string wireBody;

    // What has happened, as the callbacks saw it.
    bool opened = false;    // a socket was made: the name is resolved
    bool connected = false; // the connection is up, the request about to go
    std::size_t receivedBytes = 0;
    std::string statusLine;
    std::string contentType;
    std::vector<std::string> headerLines;
    std::string body;
    bool tooLong = false;

    // The phase as last seen, and when it last moved on.
    Phase phase = Phase::Resolve;
    curl_off_t uploaded = 0;
    std::size_t received = 0;
    Clock::time_point activity{};

    ~Transfer()
    {
        if (easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        if (multi != nullptr)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }

    static int OnSocket(CURL *, curl_socket_t s, int what, void *user, void *)
    {
        auto *t = static_cast<Transfer *>(user);
        if (what == CURL_POLL_REMOVE)
            t->sockets.erase(s);
        else
            t->sockets[s] = static_cast<short>(((what & CURL_POLL_IN) != 0 ? POLLIN : 0) |
                                               ((what & CURL_POLL_OUT) != 0 ? POLLOUT : 0));
        return 0;
    }

    static int OnTimer(CURLM *, long timeoutMs, void *user)
    {
        auto *t = static_cast<Transfer *>(user);
        t->curlDue =
            timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
        return 0;
    }

    // The last check before a socket is made: whatever the name resolved
    // to, only a loopback address is connected to.
    static curl_socket_t OnOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
    {
        static_cast<Transfer *>(user)->opened = true;
        if (!IsLoopbackAddress(&address->addr))
            return CURL_SOCKET_BAD;
        return socket(address->family, address->socktype, address->protocol);
    }

    static int OnConnected(void *user, char *, char *, int, int)
    {
        static_cast<Transfer *>(user)->connected = true;
        return CURL_PREREQFUNC_OK;
    }

    static std::size_t OnBody(char *data, std::size_t size, std::size_t count, void *user)
    {
        auto *t = static_cast<Transfer *>(user);
        const std::size_t n = size * count;
        t->receivedBytes += n;
        if (t->body.size() + n > kMaxStringLength) {
            t->tooLong = true;
            return 0; // stops the transfer
        }
        t->body.append(data, n);
        return n;
    }

    static std::size_t OnHeader(char *data, std::size_t size, std::size_t count, void *user)
    {
        auto *t = static_cast<Transfer *>(user);
        const std::size_t n = size * count;
        t->receivedBytes += n;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            // The last response's (after a 100 Continue).
            t->statusLine = line;
            t->contentType.clear();
            t->headerLines.clear();
        } else if (!line.empty()) {
            if (Lower(line.substr(0, 13)) == "content-type:") {
                const std::size_t v = line.find_first_not_of(' ', 13);
                t->contentType = v == std::string::npos ? std::string() : line.substr(v);
            }
            t->headerLines.push_back(line);
        }
        return n;
    }
};

HttpRequest::HttpRequest(std::string source, std::shared_ptr<HttpTransfers> transfers)
    : source_(std::move(source)), transfers_(std::move(transfers))
{
}

HttpRequest::~HttpRequest()
{
    Forget();
}

// Does not return, so the code after each check may rely on the check having passed.
void HttpRequest::Fail(const std::string &description) const
{
    RaiseText(err::OleException, "OLE IDispatch exception code 0 from " + source_ + ": " + description);
}

void HttpRequest::Forget()
{
    if (transfer_ != nullptr && transfers_ != nullptr)
        transfers_->Remove(this);
    transfer_.reset();
}

void HttpRequest::Open(const std::string &method, const std::string &url, bool async)
{
    if (method.empty() ||
        !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        Fail(kInvalidArgument);
    std::string host = UrlHost(url);
    if (host.empty() || HasLineBreak(url))
        Fail(kInvalidArgument);
    if (!IsLoopbackHost(host))
        Fail("Only loopback addresses (127.0.0.0/8, ::1, localhost) may be reached from this host, not " +
             host);
    Reset();
    method_ = method;
    url_ = url;
    async_ = async;
    readyState_ = 1;
}

void HttpRequest::SetRequestHeader(const std::string &name, const std::string &value)
{
    if (readyState_ != 1)
        Fail(kUnspecified);
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
        Fail(kInvalidArgument);
    for (auto &header : headers_)
        if (SameName(header.first, name)) {
            header.second = value;
            return;
        }
    headers_.emplace_back(name, value);
}

void HttpRequest::SetTimeouts(long resolveMs, long connectMs, long sendMs, long receiveMs)
{
    // Tested together before anything is stored, so one negative limit leaves all four unchanged.
    if (resolveMs < 0 || connectMs < 0 || sendMs < 0 || receiveMs < 0)
        Fail(kInvalidArgument);
    resolveMs_ = resolveMs;
    connectMs_ = connectMs;
    sendMs_ = sendMs;
    receiveMs_ = receiveMs;
}

void HttpRequest::Start(const std::string &body)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    auto t = std::make_unique<Transfer>();
    t->multi = initialised ? curl_multi_init() : nullptr;
    t->easy = t->multi != nullptr ? curl_easy_init() : nullptr;
    if (t->easy == nullptr)
        Fail(kUnspecified);
    CURL *c = t->easy;
    t->wireBody = utf8Strings_ ? body : CodePageToUtf8(body);
    bool expect = false;
    for (const auto &[name, value] : headers_) {
        expect = expect || SameName(name, "Expect");
        std::string line = name + ": " + (utf8Strings_ ? value : CodePageToUtf8(value));
        curl_slist *grown = curl_slist_append(t->headers, line.c_str());
        if (grown == nullptr)
            Fail(kUnspecified);
        t->headers = grown;
    }
    // The host's object sends a body at once; libcurl would first ask with
    // "Expect: 100-continue" for a large one and wait a second for the answer.
    if (!expect) {
        curl_slist *grown = curl_slist_append(t->headers, "Expect:");
        if (grown == nullptr)
            Fail(kUnspecified);
        t->headers = grown;
    }
    curl_multi_setopt(t->multi, CURLMOPT_SOCKETFUNCTION, Transfer::OnSocket);
    curl_multi_setopt(t->multi, CURLMOPT_SOCKETDATA, t.get());
    curl_multi_setopt(t->multi, CURLMOPT_TIMERFUNCTION, Transfer::OnTimer);
    curl_multi_setopt(t->multi, CURLMOPT_TIMERDATA, t.get());
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A connection of its own each time: nothing is left open between requests.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, Transfer::OnOpenSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, t.get());
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, Transfer::OnConnected);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, t.get());
    if (method_ == "HEAD")
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L); // an answer's Content-Length then announces no body
    else
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_.c_str()); // GET stays GET with a body
    if (method_ != "HEAD" && (!t->wireBody.empty() || method_ == "POST" || method_ == "PUT")) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, t->wireBody.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->wireBody.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kCurlConnectLimitMs);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Transfer::OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Transfer::OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, t.get());
    t->activity = Clock::now();
    if (curl_multi_add_handle(t->multi, c) != CURLM_OK)
        Fail(kUnspecified);
    transfer_ = std::move(t);
    if (async_ && transfers_ != nullptr)
        transfers_->Add(this);
    Advance();
}

void HttpRequest::Send(const std::string &body)
{
    if (readyState_ != 1 || transfer_ != nullptr)
        Fail(kUnspecified);
    Start(body);
    if (async_) {
        if (readyState_ == 1)
            readyState_ = 2;
        return;
    }
    while (transfer_ != nullptr)
        WaitOnce(Clock::time_point::max());
    if (failNumber_ != 0) {
        // A synchronous send that failed raises; the request stays opened.
        readyState_ = 1;
        const int number = failNumber_;
        failNumber_ = 0;
        if (number != err::OleException)
            Raise(number);
        RaiseText(number, std::move(failMessage_));
    }
}

HttpRequest::Phase HttpRequest::CurrentPhase() const
{
    const Transfer &t = *transfer_;
    if (!t.connected)
        return t.opened ? Phase::Connect : Phase::Resolve;
    if (t.receivedBytes == 0 && t.uploaded < static_cast<curl_off_t>(t.wireBody.size()))
        return Phase::Send;
    return Phase::Receive;
}

long HttpRequest::LimitOf(Phase phase) const
{
    switch (phase) {
    case Phase::Resolve: return resolveMs_;
    case Phase::Connect: return connectMs_;
    case Phase::Send: return sendMs_;
    case Phase::Receive: return receiveMs_;
    }
    return 0;
}

bool HttpRequest::InFlight() const
{
    return transfer_ != nullptr;
}

void HttpRequest::Watch(std::vector<pollfd> *fds) const
{
    if (transfer_ == nullptr)
        return;
    for (const auto &[fd, events] : transfer_->sockets)
        fds->push_back({fd, events, 0});
}

HttpRequest::Clock::time_point HttpRequest::NextDeadline() const
{
    if (transfer_ == nullptr)
        return Clock::time_point::max();
    Clock::time_point due = transfer_->curlDue;
    if (const long limit = LimitOf(transfer_->phase); limit > 0)
        due = std::min(due, transfer_->activity + std::chrono::milliseconds(limit));
    return due;
}

void HttpRequest::Advance()
{
    if (transfer_ == nullptr)
        return;
    Transfer &t = *transfer_;
    int running = 0;
    // The sockets that are ready now, told to libcurl.
    if (!t.sockets.empty()) {
        std::vector<pollfd> fds;
        Watch(&fds);
        if (poll(fds.data(), fds.size(), 0) > 0)
            for (const pollfd &p : fds) {
                int events = 0;
                if ((p.revents & (POLLIN | POLLHUP)) != 0)
                    events |= CURL_CSELECT_IN;
                if ((p.revents & POLLOUT) != 0)
                    events |= CURL_CSELECT_OUT;
                if ((p.revents & (POLLERR | POLLNVAL)) != 0)
                    events |= CURL_CSELECT_ERR;
                if (events != 0)
                    curl_multi_socket_action(t.multi, p.fd, events, &running);
            }
    }
    // Its timer, and again while it falls due at once (a bounded few times).
    for (int i = 0; i < 8 && t.curlDue <= Clock::now(); ++i) {
        t.curlDue = Clock::time_point::max();
        curl_multi_socket_action(t.multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    if (readyState_ == 2 && !t.statusLine.empty())
        readyState_ = 3;
    int left = 0;
    while (CURLMsg *m = curl_multi_info_read(t.multi, &left)) {
        if (m->msg != CURLMSG_DONE)
            continue;
        const CURLcode code = m->data.result;
        if (t.tooLong)
            Finish(err::StringTooLong, "");
        else if (code != CURLE_OK)
            Finish(err::OleException, Describe(code));
        else
            Finish(0, "");
        return;
    }
    // The phase's time limit: counted from when it began or last moved on.
    const Clock::time_point now = Clock::now();
    const curl_off_t before = t.uploaded;
    curl_easy_getinfo(t.easy, CURLINFO_SIZE_UPLOAD_T, &t.uploaded);
    const Phase phase = CurrentPhase();
    if (phase != t.phase || t.uploaded != before || t.receivedBytes != t.received)
        t.activity = now;
    t.phase = phase;
    t.received = t.receivedBytes;
    if (const long limit = LimitOf(phase); limit > 0 && now >= t.activity + std::chrono::milliseconds(limit))
        Finish(err::OleException, kTimedOut);
}

void HttpRequest::Finish(int number, const std::string &message)
{
    Transfer &t = *transfer_;
    if (number == 0) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        status_ = static_cast<int>(status);
        statusText_ = ReasonPhrase(t.statusLine);
        contentType_ = t.contentType;
        responseHeaders_ = std::move(t.headerLines);
        body_ = std::move(t.body);
    } else {
        failNumber_ = number;
        failMessage_ = number == err::OleException
                           ? "OLE IDispatch exception code 0 from " + source_ + ": " + message
                           : std::string();
    }
    readyState_ = 4;
    Forget();
}

void HttpRequest::WaitOnce(Clock::time_point until)
{
    std::vector<pollfd> fds;
    Watch(&fds);
    PollUntil(fds, std::min(until, NextDeadline()));
    Advance();
}

bool HttpRequest::WaitForResponse(double seconds)
{
    if (readyState_ < 2)
        Fail(kUnspecified);
    Advance();
    if (seconds < 0) {
        while (transfer_ != nullptr)
            WaitOnce(Clock::time_point::max());
    } else if (seconds > 0 && transfer_ != nullptr) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        while (transfer_ != nullptr && Clock::now() < until)
            WaitOnce(until);
    }
    if (readyState_ != 4)
        return false;
    RequireResponse();
    return true;
}

void HttpRequest::Abort()
{
    Reset();
    readyState_ = 0;
}

void HttpRequest::Reset()
{
    Forget();
    headers_.clear();
    status_ = 0;
    statusText_.clear();
    contentType_.clear();
    responseHeaders_.clear();
    body_.clear();
    failNumber_ = 0;
    failMessage_.clear();
}

int HttpRequest::ReadyState()
{
    Advance();
    return readyState_;
}

void HttpRequest::RequireResponse()
{
    Advance();
    if (readyState_ != 4)
        Fail(kNotReady);
    if (failNumber_ == err::OleException)
        RaiseText(failNumber_, failMessage_);
    if (failNumber_ != 0)
        Raise(failNumber_);
}

int HttpRequest::Status()
{
    RequireResponse();
    return status_;
}

std::string HttpRequest::StatusText()
{
    RequireResponse();
    return statusText_;
}

std::string HttpRequest::GetResponseHeader(const std::string &name)
{
    RequireResponse();
    std::string joined;
    for (const std::string &line : responseHeaders_) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || !SameName(line.substr(0, colon), name))
            continue;
        const std::size_t v = line.find_first_not_of(" \t", colon + 1);
        if (!joined.empty())
            joined += ", ";
        joined += v == std::string::npos ? std::string() : line.substr(v);
    }
    return utf8Strings_ ? CodePageToUtf8(joined) : joined;
}

std::string HttpRequest::GetAllResponseHeaders()
{
    RequireResponse();
    std::string all;
    for (const std::string &line : responseHeaders_)
        all += line + "\r\n";
    return utf8Strings_ ? CodePageToUtf8(all) : all;
}

std::string HttpRequest::ResponseText()
{
    RequireResponse();
    std::string type = Lower(contentType_);
    std::size_t at = type.find("charset=");
    std::string charset = at == std::string::npos ? "utf-8" : type.substr(at + 8);
    charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
    charset = charset.substr(0, charset.find_first_of("; "));
    bool singleByte = charset == "windows-1252" || charset == "iso-8859-1" || charset == "us-ascii";
    if (singleByte)
        return utf8Strings_ ? CodePageToUtf8(body_) : body_;
    // A UTF-8 byte order mark is no part of the text.
    std::string_view text = body_;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.remove_prefix(3);
    return utf8Strings_ ? std::string(text) : Utf8ToCodePage(text);
}

} // namespace hostlang

#endif // CODEWREN_HOSTLANG_HTTP
