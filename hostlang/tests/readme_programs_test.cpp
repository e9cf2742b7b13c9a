// Every block of host-language code in README.md and package/README.txt is
// found verbatim in a program under examples/addin/, which the scenario
// scripts (tests/scenarios/addin_*.cws) and the tests here run through the
// interpreter against the built library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef CODEWREN_HOSTLANG_HTTP
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "hostlang/parser.h"
#include "hostlang/source.h"
#include "hostlang/tests/program_runner.h"

namespace hostlang::testing
{
namespace
{

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, which matters because README blocks are later matched
// byte for byte against program text. A path that cannot be opened yields an empty string and
// raises nothing here.
std::string ReadText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The blocks indented by exactly four blanks, without that indent. As in
// Markdown, a block follows a blank line: an indented line right after text
// continues that text (a list item's second line), it is not code.
std::vector<std::string> IndentedBlocks(const std::string &text)
{
    std::vector<std::string> blocks;
    std::vector<std::string> current;
    std::stringstream in(text);
    std::string line;
    bool afterBlank = true;
    // Ends the block being gathered, if there is one. Blank lines at its end are dropped first,
    // since they only separate it from the text that follows. Calling it with nothing gathered
    // changes nothing, so the loop can call it on every ordinary line.
    auto flush = [&] {
        while (!current.empty() && current.back().empty())
            current.pop_back();
        // Only the first line decides whether the block counts: one that starts with five or more
        // blanks discards the whole block, while later lines may be indented deeper. Index 4
        // exists because a block is only ever opened by a line that is not blank.
        if (!current.empty() && current.front().rfind("    ", 0) == 0 && current.front()[4] != ' ') {
            std::string block;
            // Lines deeper than four blanks keep the rest of their indent, and blank lines inside
            // the block, stored as empty strings, come out as bare newlines.
            for (const std::string &l : current)
                block += (l.size() >= 4 ? l.substr(4) : std::string()) + "\n";
            blocks.push_back(block);
        }
        current.clear();
    };
    while (std::getline(in, line)) {
        const bool blank = line.find_first_not_of(' ') == std::string::npos;
        // A blank line before is needed only to open a block; once one is open, indented lines
        // extend it even right after another code line.
        if (line.rfind("    ", 0) == 0 && !blank && (afterBlank || !current.empty()))
            current.push_back(line);
        else if (blank && !current.empty())
            current.push_back("");
        else
            flush();
        // Set after the choice above, so that the choice sees the state of the previous line and
        // not of this one.
        afterBlank = blank;
    }
    // A text that ends inside a block has no following line to close it.
    flush();
    return blocks;
}

// Blocks that are shell commands, scenario scripts or trace lines.
bool IsOtherLanguage(const std::string &block)
{
    // The start of the block decides for all of it, so a block mixing languages is sorted by its
    // first line alone.
    for (const char *prefix : {"scripts/", "build/", "codewren-host ", "new \"", "cmake ", "Codewren: "})
        if (block.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(ReadmePrograms, EveryHostLanguageBlockIsInAProgramTheSuiteRuns)
{
    const fs::path root = CODEWREN_SOURCE_DIR;
    std::vector<std::string> programs;
    for (const auto &entry : fs::directory_iterator(root / "examples" / "addin"))
        if (entry.path().extension() == ".prg")
            programs.push_back(ReadText(entry.path()));
    int found = 0;
    for (const char *readme : {"README.md", "package/README.txt"}) {
        for (const std::string &block : IndentedBlocks(ReadText(root / readme))) {
            if (IsOtherLanguage(block))
                continue;
            bool inProgram = false;
            // The block ends in a newline, so its last line must also end at that point in the
            // program; a program line that merely begins with it does not match.
            for (const std::string &p : programs)
                inProgram = inProgram || p.find(block) != std::string::npos;
            EXPECT_TRUE(inProgram) << readme << " has a block no program under examples/addin holds:\n"
                                   << block;
            ++found;
        }
    }
    // README.md's cycle and package/README.txt's fourteen.
    EXPECT_EQ(found, 15);
}

TEST(ReadmePrograms, EveryExampleProgramReadsWithoutAFault)
{
    // A line the parser cannot read would raise only when it runs.
    const fs::path root = CODEWREN_SOURCE_DIR;
    // Without this count the test would pass on a folder holding no programs, since the loop would
    // have nothing to check. Adding or removing an example means changing the number below.
    int programs = 0;
    for (const auto &entry : fs::directory_iterator(root / "examples" / "addin")) {
        if (entry.path().extension() != ".prg")
            continue;
        ++programs;
        const auto program = ParseProgram(ReadSource(ReadText(entry.path()), entry.path().string()));
        for (const Stmt *fault : FaultsIn(*program))
            ADD_FAILURE() << entry.path() << ":" << fault->line << ": error " << fault->number << ": "
                          << fault->text << "\n  " << fault->source;
    }
    EXPECT_EQ(programs, 13);
}

TEST(ReadmePrograms, UnreadableLinesAreFoundWhereverTheyAre)
{
    const auto program = ParseProgram(ReadSource(
        "? 1\nFROB\nPROCEDURE P\nIF .T.\nx = )\nENDIF\nDEFINE CLASS C AS Custom\nx = 1\nWAIT\nENDDEFINE\n",
        "f.prg"));
    std::vector<int> lines;
    for (const Stmt *fault : FaultsIn(*program))
        lines.push_back(fault->line);
    EXPECT_EQ(lines, (std::vector<int>{2, 5, 9}));
}

TEST(ReadmePrograms, JsonStringEscapesTheContext)
{
    const fs::path source = fs::path(CODEWREN_SOURCE_DIR) / "examples" / "addin" / "model_source.prg";
    const ProgramRun run =
        RunProgramText("json_string", "SET PROCEDURE TO " + source.string() +
                                          "\n?? JsonString('a\"b\\c' + CHR(13) + CHR(10) + CHR(9) + 'd')\n");
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "\"a\\\"b\\\\c\\r\\n\\td\"\n");
}

TEST(HttpObject, IsThereWhereLibcurlIs)
{
    const ProgramRun run = RunProgramText(
        "http_object", "o = CREATEOBJECT('MSXML2.ServerXMLHTTP.6.0')\n? TRANSFORM(o.readyState)\n");
#ifdef CODEWREN_HOSTLANG_HTTP
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "0\n");
#else
    EXPECT_EQ(run.error, 1733);
    EXPECT_EQ(run.line, 1);
#endif
}

// The HTTP object is built where libcurl is: the Linux builds. The Windows
// cross build has no libcurl, so the model source's tests run on Linux only
// (CREATEOBJECT("MSXML2.ServerXMLHTTP.6.0") there is error 1733).
#ifdef CODEWREN_HOSTLANG_HTTP
// One HTTP exchange on a loopback port: reads the request, keeps its body,
// answers `response`.
class OneShotServer
{
  public:
    explicit OneShotServer(std::string response) : response_(std::move(response))
    {
        // The address is zeroed, so it asks for port 0 and the system picks a free one, which
        // getsockname then reads back. Listening begins before the thread starts, so a client may
        // connect as soon as the constructor returns, even if accept has not run yet.
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneShotServer()
    {
        // Wakes an accept still waiting because no client came; Serve then returns and the join
        // can finish.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    int port() const
    {
        return port_;
    }
    // Filled by the server thread without a lock, so read it only once the program that makes the
    // request has finished.
    const std::string &request() const
    {
        return request_;
    }

  private:
    void Serve()
    {
        const int peer = accept(listener_, nullptr, nullptr);
        if (peer < 0)
            return;
        char buffer[4096];
        // A request may arrive in several pieces, so each piece is appended and the whole is
        // tested again.
        for (;;) {
            const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request_.append(buffer, static_cast<std::size_t>(n));
            const std::size_t head = request_.find("\r\n\r\n");
            if (head == std::string::npos)
                continue;
            const std::size_t at = request_.find("Content-Length: ");
            // The 16 skips the header name, colon and blank, and stoul stops at the carriage
            // return. Without the header the body counts as empty.
            const std::size_t length = at == std::string::npos ? 0 : std::stoul(request_.substr(at + 16));
            // With the blank line found at offset 100 and a length of 20, reading stops at 124
            // bytes: the 4 are the two line ends closing the headers.
            if (request_.size() >= head + 4 + length)
                break;
        }
        send(peer, response_.data(), response_.size(), 0);
        close(peer);
    }

    std::string response_;
    int listener_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

// The package README's model source, pointed at a server of the test's own.
std::string ModelSourceOn(int port)
{
    std::string text = ReadText(fs::path(CODEWREN_SOURCE_DIR) / "examples" / "addin" / "model_source.prg");
    const std::string url = "127.0.0.1:8080";
    // The example must contain this address, or replace throws std::out_of_range. Only its first
    // occurrence is changed.
    text.replace(text.find(url), url.size(), "127.0.0.1:" + std::to_string(port));
    return text;
}

TEST(ReadmePrograms, ModelSourceAsksTheServerAndTakesTheFirstText)
{
    // The text holds a backslash and a t, not a tab; the expected output has a real tab, which
    // shows that the program decodes JSON escapes.
    const std::string body = "{\"choices\": [{\"text\":\" = 1\\tok\"}]}";
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    const auto folder = ScratchFolder("model_source");
    WriteFile(folder / "model_source.prg", ModelSourceOn(server.port()));
    WriteFile(folder / "main.prg",
              "SET PROCEDURE TO model_source\n?? MySuggestionFor('x' + CHR(13) + CHR(10) + 'y')\n");
    const ProgramRun run = RunProgramFile((folder / "main.prg").string());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, " = 1\tok\n");
    EXPECT_NE(server.request().find("POST /v1/completions"), std::string::npos) << server.request();
    // The line break in the context must travel as escapes inside the JSON string.
    EXPECT_NE(server.request().find("{\"prompt\": \"x\\r\\ny\", \"max_tokens\": 48"), std::string::npos)
        << server.request();
}

TEST(ReadmePrograms, ModelSourceGivesNothingWhenNoServerAnswers)
{
    int port = 0;
    {
        // A port that was just free and has no listener now.
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        getsockname(s, reinterpret_cast<sockaddr *>(&addr), &length);
        port = ntohs(addr.sin_port);
        // Closing the socket leaves the port number without a listener, so the connection is
        // refused.
        close(s);
    }
    const auto folder = ScratchFolder("model_source_refused");
    WriteFile(folder / "model_source.prg", ModelSourceOn(port));
    WriteFile(folder / "main.prg", "SET PROCEDURE TO model_source\nx = MySuggestionFor('ctx')\n? VARTYPE(x), "
                                   "LEN(x), TRANSFORM(ERROR())\n");
    const ProgramRun run = RunProgramFile((folder / "main.prg").string());
    EXPECT_EQ(run.error, 0) << run.report;
    // The result is an empty character string, its length printed right-aligned in ten columns.
    // ERROR() still tells of the failed request, though the run itself ends with error 0.
    EXPECT_EQ(run.out, "C          0 1429\n");
}
#endif

} // namespace
} // namespace hostlang::testing
