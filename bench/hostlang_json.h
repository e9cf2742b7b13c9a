// The add-in's JSON reader (package/codewren.prg's CodewrenJson) in the
// interpreter, on model server answers of a given size: three choices whose
// texts run past what the library shows, with the escapes servers write, and
// the logprobs that make an answer large, as an OpenAI-compatible
// /v1/completions server gives them.
#ifndef BENCH_HOSTLANG_JSON_H
#define BENCH_HOSTLANG_JSON_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "hostlang/interpreter.h"
#include "hostsim/host.h"

namespace bench
{

struct Answer {
    std::string body;
    std::size_t textLength = 0; // each choice's text, its escapes undone
};

// An answer of about `bytes` bytes: half of it the choices' texts, half their
// logprobs.
inline Answer ModelAnswer(std::size_t bytes)
{
    // Written: 3 blanks, lcName = \"caf\u00e9\" + ALLTRIM(x)\r\n (42 bytes);
    // read: 3 blanks, lcName = "café" + ALLTRIM(x), CR LF (33 characters).
    const std::string piece = "   lcName = \\\"caf\\u00e9\\\" + ALLTRIM(x)\\r\\n";
    const std::size_t textBytes = bytes / 6; // three texts: half the answer
    Answer answer;
    std::string text;
    while (text.size() < textBytes) {
        text += piece;
        answer.textLength += 33;
    }
    std::string body =
        "{\"id\": \"cmpl-1\", \"object\": \"text_completion\", \"created\": 1, \"model\": \"m\", "
        "\"choices\": [";
    for (int choice = 0; choice < 3; ++choice) {
        body += std::string(choice == 0 ? "" : ", ") + "{\"text\": \"" + text +
                "\", \"index\": " + std::to_string(choice) + ", \"logprobs\": {\"tokens\": [";
        const std::size_t until = body.size() + bytes / 6;
        std::string probs;
        for (int token = 0; body.size() + probs.size() < until; ++token)
            probs += std::string(token == 0 ? "" : ", ") + "{\"token\": \"x" + std::to_string(token) +
                     "\", \"logprob\": -0.25, \"top\": [[\"y\", -1.5], [\"z\", -2.0]]}";
        body += probs + "]}, \"finish_reason\": \"length\"}";
    }
    body += "], \"usage\": {\"prompt_tokens\": 10, \"completion_tokens\": 48}}";
    answer.body = std::move(body);
    return answer;
}

class AddinJson
{
  public:
    explicit AddinJson(std::size_t bytes)
    {
        hostlang::InterpreterOptions options;
        options.host = &host_;
        options.out = &out_;
        options.statementLimit = 1'000'000'000'000;
        lang_ = std::make_unique<hostlang::Interpreter>(options);
        const auto file = std::filesystem::temp_directory_path() /
                          ("codewren_bench_answer_" + std::to_string(bytes) + ".json");
        {
            std::FILE *out = std::fopen(file.string().c_str(), "wb");
            const Answer answer = ModelAnswer(bytes);
            std::fwrite(answer.body.data(), 1, answer.body.size(), out);
            std::fclose(out);
            // Three texts and the two CHR(0) between them, each cut at 2047.
            const std::size_t kept = std::min<std::size_t>(answer.textLength, 2047);
            expected_ = std::to_string(3 * kept + 2) + (answer.textLength > 2047 ? " cut" : "");
        }
        lang_->RunLine("SET PROCEDURE TO \"" CODEWREN_SOURCE_DIR "/package/codewren.prg\" ADDITIVE");
        lang_->RunLine("PUBLIC goJson, gcBody, gcTexts");
        lang_->RunLine("goJson = CREATEOBJECT(\"CodewrenJson\")");
        lang_->RunLine("gcBody = FILETOSTR(\"" + file.string() + "\")");
        std::filesystem::remove(file);
    }
    ~AddinJson()
    {
        lang_->Shutdown();
    }

    // One reading of the answer's choices, each cut to what the library shows.
    void Read()
    {
        lang_->RunLine("gcTexts = goJson.Choices(gcBody, 2047)");
    }

    // Whether the last reading gave the three texts, cut where they are
    // longer than the library shows.
    bool ReadAll()
    {
        out_.str("");
        lang_->RunLine("?? TRANSFORM(LEN(gcTexts)) + IIF(goJson.lCut, \" cut\", \"\")");
        return out_.str() == expected_;
    }

    static void Expect(bool ok, const char *what)
    {
        if (!ok)
            throw std::runtime_error(std::string("JSON benchmark failed: ") + what);
    }

    std::size_t Bytes()
    {
        out_.str("");
        lang_->RunLine("?? TRANSFORM(LEN(gcBody))");
        return std::stoul(out_.str());
    }

  private:
    hostsim::Host host_;
    std::ostringstream out_;
    std::unique_ptr<hostlang::Interpreter> lang_;
    std::string expected_;
};

} // namespace bench

#endif
