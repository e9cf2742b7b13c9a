// Small HTTP servers on the loopback interface for the HTTP object's tests:
// each connection answered with pieces of bytes after pauses, silently, or
// without ever reading the request; and a port whose connections are never
// taken. Each runs on a thread of its own until the test ends.
#ifndef HOSTLANG_TESTS_LOOPBACK_SERVER_H
#define HOSTLANG_TESTS_LOOPBACK_SERVER_H

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hostlang::testing
{

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// How a test's server answers each connection it accepts: pieces of bytes,
// each sent after a pause, then the connection closed, or held open until
// the test ends. A server that never reads the request lets it fill the
// socket's buffers, so that sending it stalls.
struct Answer {
    std::vector<std::pair<int, std::string>> pieces; // (ms to wait first, bytes)
    bool readRequest = true;
    bool holdOpen = false;
};

inline Answer Now(std::string bytes)
{
    return Answer{{{0, std::move(bytes)}}};
}

inline Answer After(int ms, std::string bytes)
{
    return Answer{{{ms, std::move(bytes)}}};
}

inline Answer Silent()
{
    Answer a;
    a.holdOpen = true;
    return a;
}

// A socket listening on a free port of 127.0.0.1, with `receiveBuffer`
// bytes of receive buffer when not 0.
inline int Listen(int backlog, int *port, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(fd, backlog), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

class LoopbackServer
{
  public:
    explicit LoopbackServer(Answer answer) : answer_(std::move(answer))
    {
        // Small buffers for one that never reads (the accepted socket
        // inherits them): a request of a few megabytes cannot all fit.
        fd_ = Listen(4, &port_, answer_.readRequest ? 0 : 4096);
        thread_ = std::thread([this] { Serve(); });
    }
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
    // What arrived on the last connection.
    std::string request() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }
    int connections() const
    {
        return connections_;
    }
    // Whether the client closed the connection while it was held open.
    bool closedByClient() const
    {
        return closedByClient_;
    }

  private:
    // False when the test is ending.
    bool WaitFor(int fd, short events, int ms = -1)
    {
        const Clock::time_point until = ms < 0 ? Clock::time_point::max() : Clock::now() + milliseconds(ms);
        while (!stop_) {
            if (ms >= 0 && Clock::now() >= until)
                return true;
            pollfd p{fd, events, 0};
            if (poll(&p, 1, 20) > 0)
                return ms < 0;
        }
        return false;
    }
    bool Pause(int ms)
    {
        const Clock::time_point until = Clock::now() + milliseconds(ms);
        while (!stop_ && Clock::now() < until)
            std::this_thread::sleep_for(milliseconds(5));
        return !stop_;
    }
    void ReadRequest(int client)
    {
        std::string in;
        char buf[65536];
        std::size_t need = std::string::npos;
        while (in.size() < need && WaitFor(client, POLLIN)) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            in.append(buf, static_cast<std::size_t>(n));
            std::size_t end = in.find("\r\n\r\n");
            if (end != std::string::npos && need == std::string::npos) {
                std::size_t length = 0;
                std::size_t at = in.find("Content-Length: ");
                if (at != std::string::npos && at < end)
                    length = std::stoul(in.substr(at + 16));
                need = end + 4 + length;
            }
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        request_ = in;
    }
    void Serve()
    {
        while (WaitFor(fd_, POLLIN)) {
            int client = accept(fd_, nullptr, nullptr);
            ++connections_;
            if (answer_.readRequest)
                ReadRequest(client);
            bool going = true;
            for (const auto &[ms, bytes] : answer_.pieces) {
                if (!(going = Pause(ms)))
                    break;
                send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
            if (going && answer_.holdOpen && !answer_.readRequest) {
                Pause(60000); // until the test ends, reading nothing
            } else if (going && answer_.holdOpen) {
                // Held until the test ends or the client goes.
                char c;
                while (WaitFor(client, POLLIN))
                    if (recv(client, &c, 1, 0) <= 0) {
                        closedByClient_ = true;
                        break;
                    }
            }
            close(client);
        }
    }

    Answer answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> closedByClient_{false};
    mutable std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

// A port on 127.0.0.1 that never completes a connection: its listener takes
// none, and the one connection its queue holds is already made, so the
// kernel drops every further attempt's first packet.
class UnansweredPort
{
  public:
    UnansweredPort()
    {
        listener_ = Listen(0, &port_);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port_));
        filler_ = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(filler_, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    }
    ~UnansweredPort()
    {
        close(filler_);
        close(listener_);
    }
    std::string Url() const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/";
    }

  private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

inline std::string Response(const std::string &statusLine, const std::string &type, const std::string &body)
{
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A port that was just free and has no listener now.
inline int FreePort()
{
    int port = 0;
    close(Listen(1, &port));
    return port;
}

} // namespace hostlang::testing

#endif
