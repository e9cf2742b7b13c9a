// The HTTP of the host's MSXML2.ServerXMLHTTP object, done with libcurl, to
// loopback addresses only. Built where CODEWREN_HOSTLANG_HTTP is defined
// (not in the Windows cross build, which has no libcurl).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hostlang
{

class HttpRequest
{
  public:
    // method must be upper case, as the host's object requires; async .T. is
    // refused (only synchronous requests are modelled). Raises LangError.
    void Open(const std::string &method, const std::string &url, bool async);
    void SetRequestHeader(const std::string &name, const std::string &value);
    // Milliseconds; 0 = no limit.
    void SetTimeouts(long resolveMs, long connectMs, long sendMs, long receiveMs);
    // Synchronous: returns when the response is in. A refused connection or a
    // timeout raises LangError 1429 with the host's text.
    void Send(const std::string &body);

    int Status() const
    {
        return status_;
    }
    const std::string &StatusText() const
    {
        return statusText_;
    }
    int ReadyState() const
    {
        return readyState_;
    }
    const std::string &ResponseText() const
    {
        return responseText_;
    }

  private:
    std::string method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> headers_;
    long resolveMs_ = 0;
    long connectMs_ = 60000;
    long sendMs_ = 30000;
    long receiveMs_ = 30000;
    int status_ = 0;
    std::string statusText_;
    int readyState_ = 0;
    std::string responseText_;
};

} // namespace hostlang
