// The HTTP of the host's MSXML2.ServerXMLHTTP object, done with libcurl, to
// loopback addresses only. Built where CODEWREN_HOSTLANG_HTTP is defined
// (not in the Windows cross build, which has no libcurl).
//
// Failures raise LangError 1429 with MESSAGE() "OLE IDispatch exception code 0
// from <dll>: <description>", as the host reports the object's COM
// exceptions.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hostlang
{

class HttpRequest
{
  public:
    // `source` names the object's DLL in error texts: msxml3.dll for
    // MSXML2.ServerXMLHTTP, msxml6.dll for MSXML2.ServerXMLHTTP.6.0.
    explicit HttpRequest(std::string source = "msxml3.dll");

    // The host converts its strings to the object's Unicode through its code
    // page (Windows-1252), or as UTF-8 after SYS(3101, 65001).
    void SetUtf8Strings(bool utf8)
    {
        utf8Strings_ = utf8;
    }

    // `method` must be upper case, as the host's object requires; async .T.
    // is refused (only synchronous requests are modelled); the URL must name a
    // loopback host (127.0.0.0/8, [::1], localhost) over http or https.
    void Open(const std::string &method, const std::string &url, bool async);
    // After Open, before Send; a name or value holding a line break is refused.
    void SetRequestHeader(const std::string &name, const std::string &value);
    // Milliseconds; 0 = no limit.
    void SetTimeouts(long resolveMs, long connectMs, long sendMs, long receiveMs);
    // Synchronous: returns when the response is in. The body is sent as UTF-8.
    // A refused connection or a timeout raises 1429.
    void Send(const std::string &body);

    // Raise 1429 until a response is in, as the host's object does.
    int Status() const;
    std::string StatusText() const;
    // The body decoded by the response's charset (UTF-8 unless it names
    // Windows-1252/ISO-8859-1/ASCII), as a host string.
    std::string ResponseText() const;
    int ReadyState() const
    {
        return readyState_;
    }

  private:
    [[noreturn]] void Fail(const std::string &description) const;
    void RequireResponse() const;

    std::string source_;
    bool utf8Strings_ = false;
    std::string method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> headers_;
    long resolveMs_ = 0;
    long connectMs_ = 60000;
    long sendMs_ = 30000;
    long receiveMs_ = 30000;
    int status_ = 0;
    std::string statusText_;
    std::string contentType_;
    std::string body_;
    int readyState_ = 0;
};

} // namespace hostlang
