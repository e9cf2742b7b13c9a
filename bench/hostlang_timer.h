// The add-in's timer on the simulated host, for the interpreter's
// measurements: the library loaded, an editor in front, and the timer of
// examples/addin/suggest.prg created, so that one Wait of its interval runs
// exactly one Timer event.
#ifndef BENCH_HOSTLANG_TIMER_H
#define BENCH_HOSTLANG_TIMER_H

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "hostlang/interpreter.h"
#include "hostsim/host.h"

namespace bench
{

class AddinTimer
{
  public:
    static constexpr double kIntervalMs = 400;

    AddinTimer()
    {
        const std::string library = std::filesystem::absolute(hostsim::LibraryPath(CODEWREN_LIBRARY_FILE))
                                        .lexically_normal()
                                        .string();
        host_.Load(library);
        host_.OpenEditor("x = ");
        host_.FrontEditor()->SetPos(4);
        hostlang::InterpreterOptions options;
        options.host = &host_;
        options.fallbackLibrary = library;
        options.out = &out_;
        options.statementLimit = 1'000'000'000'000;
        lang_ = std::make_unique<hostlang::Interpreter>(options);
        lang_->RunFile(CODEWREN_SOURCE_DIR "/examples/addin/suggest.prg", {});
    }
    ~AddinTimer()
    {
        lang_->Shutdown();
    }

    // One Timer event.
    void Tick()
    {
        lang_->Wait(kIntervalMs);
    }

    // The idle state: the user declined a suggestion here and has not moved,
    // so each tick reads the cursor and returns.
    void MakeIdle()
    {
        Tick(); // the cursor has rested: the next tick suggests
        Tick();
        Expect(IsShown(), "a suggestion before the idle state");
        lang_->UserKey("ESC");
        Expect(!IsShown(), "Esc took the suggestion away");
    }

    // Ready for a tick that shows a suggestion: none is shown, the cursor has
    // rested at an undeclined place.
    void MakeReadyToSuggest()
    {
        lang_->RunLine("IF goSuggest.lShown AND CODEWREN_HIDE()\ngoSuggest.Ended()\nENDIF");
        lang_->RunLine("goSuggest.nDeclinedPos = -1");
        lang_->RunLine("goSuggest.nLastPos = CODEWREN_GETPOS()");
    }

    bool IsShown()
    {
        out_.str("");
        lang_->RunLine("?? goSuggest.lShown");
        return out_.str() == ".T.";
    }

    static void Expect(bool ok, const char *what)
    {
        if (!ok)
            throw std::runtime_error(std::string("hostlang benchmark set-up failed: ") + what);
    }

  private:
    hostsim::Host host_;
    std::ostringstream out_;
    std::unique_ptr<hostlang::Interpreter> lang_;
};

} // namespace bench

#endif
