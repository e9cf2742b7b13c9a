// The HTTP request object against a small server on the loopback interface
// run by the test itself: a response with a body, a refused port, a server
// that never answers, and URLs that must never be connected to.
// Linux only, where the object is built.
#if defined(CODEWREN_HOSTLANG_HTTP)

#include "errors.h"
#include "http_request.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace hostlang
{
namespace
{

// Accepts one connection on 127.0.0.1, reads the request (headers and a
// Content-Length body) and answers with `response`, or keeps silent.
class LoopbackServer
{
  public:
    // The port is left to the kernel and read back, so tests can run side by side without agreeing
    // on a number. The thread starts last because Serve uses the listening descriptor.
    explicit LoopbackServer(std::string response, bool silent = false)
        : response_(std::move(response)), silent_(silent)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the structure leaves sin_port at 0, which asks bind for any free port.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(fd_, 4), 0);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The socket is already listening, so a client that connects before Serve reaches accept
        // waits in the backlog instead of being refused.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends the waiting loops, join waits for the thread to leave them,
    // and only then is the listening socket closed, since the thread may still be polling it. This
    // also lets a test finish when no client ever connected.
    ~LoopbackServer()
    {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string Url(const std::string &path = "/v1/complete") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const
    {
        return port_;
    }
    // What arrived; read after the request has completed.
    std::string request() const
    {
        return request_;
    }

  private:
    // Polls in slices of 50 ms so that a stop request is noticed even when nothing arrives. False
    // means the server is stopping, not that the descriptor has failed.
    bool WaitReadable(int fd)
    {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void Serve()
    {
        if (!WaitReadable(fd_))
            return;
        int client = accept(fd_, nullptr, nullptr);
        std::string in;
        char buf[4096];
        // The total size is unknown until the headers are complete, so npos keeps the loop
        // reading. With the blank line found at offset 120 and a Content-Length of 5, it becomes
        // 120 + 4 + 5 = 129.
        std::size_t need = std::string::npos;
        while (in.size() < need && WaitReadable(client)) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            in.append(buf, static_cast<std::size_t>(n));
            std::size_t end = in.find("\r\n\r\n");
            if (end != std::string::npos && need == std::string::npos) {
                std::size_t length = 0;
                std::size_t at = in.find("Content-Length: ");
                // A match beyond the blank line belongs to the body and is ignored. The search is
                // case-sensitive, and a request without the header counts as having no body.
                if (at != std::string::npos && at < end)
                    length = std::stoul(in.substr(at + 16));
                need = end + 4 + length;
            }
        }
        // Stored before the answer is sent, so the request is already in place when the client
        // gets its response.
        request_ = in;
        // MSG_NOSIGNAL keeps a client that has hung up from killing the test process with SIGPIPE.
        // The silent branch holds the connection open until the destructor runs, so the client
        // sees neither data nor a close.
        if (!silent_)
            send(client, response_.data(), response_.size(), MSG_NOSIGNAL);
        else
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        close(client);
    }

    std::string response_;
    bool silent_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::string request_;
    std::thread thread_;
};

// The length is counted in bytes, not characters: a UTF-8 "café" gives 5. The close header fits a
// server that answers one request and then hangs up.
std::string Response(const std::string &statusLine, const std::string &type, const std::string &body)
{
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The error a call raises: "number: message", or "" for none.
template <typename F> std::string ErrorOf(F f)
{
    // Only the language's own error becomes text. Any other exception passes through and fails the
    // test that made the call.
    try {
        f();
    } catch (const LangError &e) {
        return std::to_string(e.number) + ": " + e.message;
    }
    return "";
}

// Has the shape ErrorOf returns, number first, so a test can append the expected description and
// compare the whole string.
const std::string kPrefix = "1429: OLE IDispatch exception code 0 from msxml3.dll: ";

// Follows one request through its ready states, 0 when created, 1 after Open and 4 after Send, and
// checks the conversion in both directions: é is the single byte E9 in the host and the pair C3 A9
// on the wire.
TEST(HttpRequestTest, PostsAndReadsTheResponse)
{
    // The body of the response is UTF-8; the host's string holds é as 0xE9.
    LoopbackServer server(Response("200 OK", "application/json", "{\"text\":\"caf\xC3\xA9\"}"));
    HttpRequest http;
    EXPECT_EQ(http.ReadyState(), 0);
    http.SetTimeouts(5000, 5000, 5000, 5000);
    http.Open("POST", server.Url(), false);
    EXPECT_EQ(http.ReadyState(), 1);
    http.SetRequestHeader("Content-Type", "application/json");
    http.Send("{\"prompt\":\"caf\xE9\"}");
    EXPECT_EQ(http.ReadyState(), 4);
    EXPECT_EQ(http.Status(), 200);
    EXPECT_EQ(http.StatusText(), "OK");
    EXPECT_EQ(http.ResponseText(), "{\"text\":\"caf\xE9\"}");
    std::string request = server.request();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the request begins with this line.
    EXPECT_EQ(request.rfind("POST /v1/complete HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << request;
    // The host's string goes out as UTF-8, as the object sends a string.
    EXPECT_NE(request.find("\r\n\r\n{\"prompt\":\"caf\xC3\xA9\"}"), std::string::npos) << request;
}

TEST(HttpRequestTest, Utf8StringsPassUnchanged)
{
    LoopbackServer server(Response("200 OK", "text/plain; charset=utf-8", "\xE2\x82\xAC"));
    HttpRequest http;
    // With this set, no conversion takes place either way: the three bytes of the euro sign come
    // back as three bytes, and the two of é go out as two.
    http.SetUtf8Strings(true);
    http.Open("POST", server.Url(), false);
    http.Send("caf\xC3\xA9");
    EXPECT_EQ(http.ResponseText(), "\xE2\x82\xAC");
    EXPECT_NE(server.request().find("\r\n\r\ncaf\xC3\xA9"), std::string::npos);
}

// Each block has a server of its own because a server answers a single connection. Send returns
// normally in both, and the outcome is read from Status.
TEST(HttpRequestTest, ErrorStatusesAndRedirectsAreResponsesNotErrors)
{
    {
        LoopbackServer server(Response("404 Not Found", "text/plain; charset=windows-1252", "gone \xE9"));
        HttpRequest http;
        http.Open("GET", server.Url(), false);
        http.Send("");
        EXPECT_EQ(http.Status(), 404);
        EXPECT_EQ(http.StatusText(), "Not Found");
        EXPECT_EQ(http.ResponseText(), "gone \xE9") << "a single-byte charset is the code page's already";
    }
    {
        // A redirect is never followed: it could lead off the loopback interface.
        LoopbackServer server("HTTP/1.1 302 Found\r\nLocation: http://example.com/\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n");
        HttpRequest http;
        http.Open("GET", server.Url(), false);
        http.Send("");
        EXPECT_EQ(http.Status(), 302);
    }
}

TEST(HttpRequestTest, RefusedConnectionRaisesTheHostsError)
{
    int port;
    {
        // A port that was just free and has no listener now.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
        // The socket was bound but never listened, and closing it gives the port up, so a
        // connection attempt there is refused.
        close(fd);
    }
    HttpRequest http;
    http.Open("POST", "http://127.0.0.1:" + std::to_string(port) + "/", false);
    EXPECT_EQ(ErrorOf([&] { http.Send("{}"); }),
              kPrefix + "A connection with the server could not be established");
    // A failed Send leaves the object opened but without a response, which is why asking for the
    // status raises an error too.
    EXPECT_EQ(http.ReadyState(), 1);
    EXPECT_EQ(ErrorOf([&] { http.Status(); }),
              kPrefix + "The data necessary to complete this operation is not yet available.");
}

TEST(HttpRequestTest, SilentServerTimesOut)
{
    LoopbackServer server("", /*silent=*/true);
    HttpRequest http;
    http.SetTimeouts(200, 200, 200, 200);
    http.Open("POST", server.Url(), false);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf([&] { http.Send("{}"); }), kPrefix + "The operation timed out");
    // The bound is far above the 200 ms timeouts to allow for a slow machine, yet it still catches
    // a Send that ignores them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(HttpRequestTest, LocalhostByNameIsLoopback)
{
    LoopbackServer server(Response("200 OK", "text/plain", "hi"));
    HttpRequest http;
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
    for (const char *url : refused) {
        HttpRequest http;
        std::string error = ErrorOf([&] { http.Open("POST", url, false); });
        EXPECT_EQ(error.rfind(kPrefix + "Only loopback addresses", 0), 0u) << url << ": " << error;
        EXPECT_EQ(http.ReadyState(), 0) << url;
    }
    // These fail as bad parameters, even where the host is loopback: another scheme, a user name,
    // no scheme at all, or a line break that would split the request.
    const char *malformed[] = {"ftp://127.0.0.1/", "file:///etc/passwd", "http://user@127.0.0.1/",
                               "127.0.0.1", "http://127.0.0.1/\r\nX: y"};
    for (const char *url : malformed) {
        HttpRequest http;
        EXPECT_EQ(ErrorOf([&] { http.Open("POST", url, false); }), kPrefix + "The parameter is incorrect.")
            << url;
    }
    for (const char *url :
         {"http://127.0.0.1/", "http://127.1.2.3:9/x", "http://[::1]:8080/", "http://LOCALHOST/"}) {
        HttpRequest http;
        EXPECT_EQ(ErrorOf([&] { http.Open("POST", url, false); }), "") << url;
    }
}

// The steps share one object and depend on their order: both rejected Open calls must leave it
// unopened for the header check that follows to fail as "before open".
TEST(HttpRequestTest, MethodCaseAsyncAndHeadersAreChecked)
{
    HttpRequest http;
    EXPECT_EQ(ErrorOf([&] { http.Open("post", "http://127.0.0.1/", false); }),
              kPrefix + "The parameter is incorrect.");
    EXPECT_NE(ErrorOf([&] { http.Open("POST", "http://127.0.0.1/", true); }).find("synchronous"),
              std::string::npos);
    EXPECT_EQ(ErrorOf([&] { http.SetRequestHeader("A", "b"); }), kPrefix + "Unspecified error")
        << "before open";
    http.Open("POST", "http://127.0.0.1/", false);
    // A line break inside a value would begin a second header line, so the value is rejected
    // whole.
    EXPECT_EQ(ErrorOf([&] { http.SetRequestHeader("X-A", "b\r\nX-Injected: 1"); }),
              kPrefix + "The parameter is incorrect.");
    EXPECT_EQ(ErrorOf([&] { http.SetRequestHeader("X-A", "fine"); }), "");
    // The constructor argument replaces the default source name inside the error text; number and
    // description keep their form.
    HttpRequest six("msxml6.dll");
    EXPECT_EQ(ErrorOf([&] { six.Open("get", "http://127.0.0.1/", false); }),
              "1429: OLE IDispatch exception code 0 from msxml6.dll: The parameter is incorrect.");
}

} // namespace
} // namespace hostlang

#endif // CODEWREN_HOSTLANG_HTTP
