// Compiled where libcurl is (CODEWREN_HOSTLANG_HTTP); empty elsewhere.
#if defined(CODEWREN_HOSTLANG_HTTP)

#include "http_request.h"

#include "code_page.h"
#include "errors.h"
#include "value.h"

#include <curl/curl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <memory>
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

std::string Lower(std::string s)
{
    // tolower needs a value that fits an unsigned char, so the cast keeps bytes above 127 from
    // reaching it as negative numbers.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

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

// The last check before a socket is made: whatever the name resolved to,
// only a loopback address is connected to.
curl_socket_t OpenLoopbackSocket(void *, curlsocktype, curl_sockaddr *address)
{
    // The bad socket makes libcurl give up on this address; the transfer then fails and Describe
    // turns the code into a description.
    if (!IsLoopbackAddress(&address->addr))
        return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

// What one transfer collects; OnBody and OnHeader both reach it through their user pointer. limit
// has no initial value, so Send must set it before the transfer starts.
struct Received {
    std::string body;
    std::string statusLine;
    std::string contentType;
    std::size_t limit;
    bool tooLong = false;
};

std::size_t OnBody(char *data, std::size_t size, std::size_t count, void *user)
{
    auto *r = static_cast<Received *>(user);
    std::size_t n = size * count;
    // Checked before the append, so body stays within limit. The flag lets Send tell this stop
    // from a network failure, since libcurl reports just a write error.
    if (r->body.size() + n > r->limit) {
        r->tooLong = true;
        return 0; // stops the transfer
    }
    r->body.append(data, n);
    return n;
}

std::size_t OnHeader(char *data, std::size_t size, std::size_t count, void *user)
{
    auto *r = static_cast<Received *>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // Each status line starts a new response, so the content type of an interim response must not
    // survive into the final one.
    if (line.rfind("HTTP/", 0) == 0) {
        r->statusLine = line; // the last response's (after a 100 Continue)
        r->contentType.clear();
    } else if (Lower(line.substr(0, 13)) == "content-type:") {
        // 13 is the length of "content-type:". A header with nothing but spaces after the colon
        // leaves the type empty, and ResponseText then reads the body as UTF-8.
        std::size_t v = line.find_first_not_of(' ', 13);
        r->contentType = v == std::string::npos ? std::string() : line.substr(v);
    }
    return size * count;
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

struct CurlDeleter {
    void operator()(CURL *c) const
    {
        curl_easy_cleanup(c);
    }
};
struct HeaderListDeleter {
    void operator()(curl_slist *l) const
    {
        curl_slist_free_all(l);
    }
};

// Adds a limit in milliseconds where both are limits; 0 means none.
long Sum(long a, long b)
{
    // One missing limit lifts the whole sum: Sum(0, 5000) is 0, not 5000.
    return a == 0 || b == 0 ? 0 : a + b;
}

} // namespace

HttpRequest::HttpRequest(std::string source) : source_(std::move(source)) {}

// Does not return, so the code after each check may rely on the check having passed.
void HttpRequest::Fail(const std::string &description) const
{
    RaiseText(err::OleException, "OLE IDispatch exception code 0 from " + source_ + ": " + description);
}

void HttpRequest::Open(const std::string &method, const std::string &url, bool async)
{
    if (method.empty() ||
        !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        Fail(kInvalidArgument);
    if (async)
        Fail("Asynchronous requests are not modelled by this host; open with .F. (synchronous)");
    std::string host = UrlHost(url);
    if (host.empty() || HasLineBreak(url))
        Fail(kInvalidArgument);
    if (!IsLoopbackHost(host))
        Fail("Only loopback addresses (127.0.0.0/8, ::1, localhost) may be reached from this host, not " +
             host);
    // The checks above come before the first assignment, so a refused Open leaves the earlier
    // request and its response as they were. From here on the old headers and response are gone,
    // but the timeouts stay.
    method_ = method;
    url_ = url;
    headers_.clear();
    status_ = 0;
    statusText_.clear();
    contentType_.clear();
    body_.clear();
    readyState_ = 1;
}

void HttpRequest::SetRequestHeader(const std::string &name, const std::string &value)
{
    if (readyState_ != 1)
        Fail(kUnspecified);
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
        Fail(kInvalidArgument);
    // A repeated name is added again rather than replaced, so both lines are sent in the order
    // they were set.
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

void HttpRequest::Send(const std::string &body)
{
    // Open sets state 1 and a finished exchange sets 4, so a second Send needs a new Open. A
    // failed transfer leaves the state at 1, and the same request can be sent again.
    if (readyState_ != 1)
        Fail(kUnspecified);
    // libcurl's global setup runs once per process, on the first Send; the static keeps its
    // outcome for later calls.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, CurlDeleter> curl(initialised ? curl_easy_init() : nullptr);
    if (!curl)
        Fail(kUnspecified);
    CURL *c = curl.get();
    std::string wireBody = utf8Strings_ ? body : CodePageToUtf8(body);
    std::unique_ptr<curl_slist, HeaderListDeleter> list;
    for (const auto &[name, value] : headers_) {
        std::string line = name + ": " + (utf8Strings_ ? value : CodePageToUtf8(value));
        // On failure the append returns null and leaves the old list alone, still owned by list.
        // On success it returns the head of the same chain, so ownership is released before the
        // reset; otherwise the reset would free the nodes that grown points to.
        curl_slist *grown = curl_slist_append(list.get(), line.c_str());
        if (grown == nullptr)
            Fail(kUnspecified);
        (void)list.release();
        list.reset(grown);
    }
    Received received;
    received.limit = kMaxStringLength;
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // An empty proxy string also overrides proxy variables in the environment, so the connection
    // goes straight to the host in the URL.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    // A redirect is handed back as the response itself, with its 3xx status, and its target is not
    // requested.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would disturb the process it runs
    // in.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, OpenLoopbackSocket);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_.c_str());
    if (method_ == "HEAD")
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!wireBody.empty() || method_ == "POST" || method_ == "PUT") {
        // libcurl keeps this pointer and makes no copy, so wireBody must live until
        // curl_easy_perform returns. The explicit size lets a body hold NUL bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, wireBody.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(wireBody.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    // Resolving and connecting share the connect limit; the whole exchange
    // gets the four limits together.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     Sum(resolveMs_ == 0 ? connectMs_ : resolveMs_, connectMs_));
    // With the default limits this is 60000 + 30000 + 30000 = 120000, and the connect limit above
    // is 60000 + 60000 = 120000, as a resolve limit of 0 is replaced by the connect limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, Sum(Sum(connectMs_, sendMs_), receiveMs_));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &received);
    CURLcode code = curl_easy_perform(c);
    // Must come before the test of code: the stop in OnBody also makes the transfer fail, and
    // Describe would report it as a failed connection.
    if (received.tooLong)
        Raise(err::StringTooLong);
    if (code != CURLE_OK)
        Fail(Describe(code));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    status_ = static_cast<int>(status);
    statusText_ = ReasonPhrase(received.statusLine);
    contentType_ = received.contentType;
    body_ = std::move(received.body);
    readyState_ = 4;
}

void HttpRequest::RequireResponse() const
{
    if (readyState_ != 4)
        Fail(kNotReady);
}

int HttpRequest::Status() const
{
    RequireResponse();
    return status_;
}

std::string HttpRequest::StatusText() const
{
    RequireResponse();
    return statusText_;
}

std::string HttpRequest::ResponseText() const
{
    RequireResponse();
    std::string type = Lower(contentType_);
    // For text/html; charset="ISO-8859-1"; x the part after the equals sign loses its quotes and
    // is cut at the semicolon, which leaves iso-8859-1. A charset not listed below is read as
    // UTF-8.
    std::size_t at = type.find("charset=");
    std::string charset = at == std::string::npos ? "utf-8" : type.substr(at + 8);
    charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
    charset = charset.substr(0, charset.find_first_of("; "));
    bool singleByte = charset == "windows-1252" || charset == "iso-8859-1" || charset == "us-ascii";
    // The bytes are already in the host's code page here, so they need converting just when host
    // strings are UTF-8.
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
