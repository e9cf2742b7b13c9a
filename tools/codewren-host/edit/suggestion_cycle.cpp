// The suggestion cycle: after a pause in typing it asks the library for the
// context, gets a suggestion from the built-in source or the provider, and
// shows it; while it is shown it asks the library for the keys when Tab or
// Esc arrives and whether the cursor is still inside it when the cursor
// moves, and ends it with accept, withdraw or the library's own forgetting
// when the cursor has left. It keeps no clock of its own: every time it acts
// on comes from its caller.
#include "tools/codewren-host/edit/suggestion_cycle.h"

#include <stdexcept>
#include <string_view>

#include "hostsim/status_text.h"
#include "tools/codewren-host/edit/builtin_source.h"
#include "tools/codewren-host/edit/compositions.h"

namespace codewren_edit
{

namespace
{

// The most of a suggestion the library shows; it cuts a longer one there.
constexpr std::size_t kSuggestionCap = 2047;

// The library's cap on a context: one this long was cut short of the cursor,
// so a shorter reach is asked for.
constexpr std::size_t kContextCap = 4095;

bool HasNonBlank(const std::string &s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return true;
    return false;
}

// Whether a context stops short of the cursor. The library cuts it at its cap
// and then drops the line breaks of blank lines, so a cut one can be shorter
// than the cap: a whole one ends with `own`, the cursor's line up to the
// cursor (CODEWREN_CONTEXT of 1), after a line break unless it is that alone.
bool CutShort(const std::string &context, const std::string &own)
{
    if (context.size() >= kContextCap || own.size() >= kContextCap)
        return true;
    if (context.empty())
        return false;
    if (!context.ends_with(own))
        return true;
    if (context.size() == own.size())
        return false;
    const char end = context[context.size() - own.size() - 1];
    return end != '\n' && end != '\r';
}

// The line end `text` ends with ("\r\n", "\n", "\r"), or "".
std::string TrailingLineEnd(const std::string &text)
{
    if (text.ends_with("\r\n"))
        return "\r\n";
    if (text.ends_with('\n'))
        return "\n";
    if (text.ends_with('\r'))
        return "\r";
    return "";
}

} // namespace

SuggestionCycle::SuggestionCycle(hostsim::Host &host, Library &library, MessageLine &messages,
                                 CycleOptions options)
    : host_(host), library_(library), messages_(messages), options_(std::move(options))
{
}

bool SuggestionCycle::Start()
{
    if (!library_.Logical("CODEWREN_INIT")) {
        messages_.Say("CODEWREN_INIT failed");
        return false;
    }
    return true;
}

void SuggestionCycle::Stop()
{
    Withdraw();
    run_.reset();
    library_.Logical("CODEWREN_SHUTDOWN");
}

void SuggestionCycle::On(const DriverEvent &event, const TextForm &form)
{
    using Kind = DriverEvent::Kind;
    switch (event.kind) {
    case Kind::Edited: Edited(event.now, event.typed, form); break;
    case Kind::Moved: Moved(); break;
    case Kind::Trapped: Trapped(); break;
    case Kind::Released: Released(); break;
    case Kind::Withdraw: Withdraw(); break;
    case Kind::WindowChanged:
    case Kind::Cancel: Cancel(); break;
    case Kind::Refresh: Refresh(); break;
    case Kind::AcceptWord: AcceptWord(); break;
    case Kind::AcceptLine: AcceptLine(); break;
    case Kind::NextOne: Alternate(1); break;
    case Kind::PreviousOne: Alternate(-1); break;
    case Kind::Rewrite: Rewrite(event.now, form); break;
    case Kind::StopOrStart: break; // the built-in cycle runs as long as the editor
    case Kind::AskNow:
        if (shown_) {
            messages_.Say("A suggestion is shown: Tab accepts it, Esc withdraws it");
            break;
        }
        run_.reset();
        pending_ = false;
        Request(event.now, form, true);
        if (!shown_ && !run_ && messages_.Text().empty())
            messages_.Say("No suggestion here");
        break;
    }
}

void SuggestionCycle::Report(DriverStatus *status) const
{
    status->which = Which();
    status->keysHint = KeysHint();
    status->waitingFor = Waiting() ? "asking the provider" : "";
    status->counts = counts_;
}

void SuggestionCycle::Edited(Clock::time_point now, const std::string &typed, const TextForm &form)
{
    messages_.Clear();
    if (shown_ && ShownHere()) {
        // The editor has already typed over the selected suggestion; what
        // stands there now is the user's, so the record is dropped and the
        // document left alone (CODEWREN_HIDE would compare the range's
        // bytes and could remove the user's own characters).
        library_.Logical("CODEWREN_CLEARSTATE");
        shown_ = false;
        messages_.Say("Suggestion typed over: your text stays");
        if (!typed.empty() && !at_.rewrite) {
            // Typed what it held next: the rest of it stays shown at once,
            // the alternative shown first, then the others that agree.
            std::vector<Candidate> rests;
            for (std::size_t k = 0; k < alternatives_.size(); ++k) {
                const Candidate &c = alternatives_[(index_ + k) % alternatives_.size()];
                if (c.text.size() > typed.size() && c.text.starts_with(typed)) {
                    rests.push_back(c);
                    rests.back().text = c.text.substr(typed.size());
                }
            }
            if (!rests.empty()) {
                run_.reset();
                pending_ = false;
                Show(std::move(rests), context_ + typed, false, form.lineEnd);
                if (shown_)
                    return;
            }
        }
    }
    run_.reset();
    pending_ = true;
    lastEdit_ = now;
}

void SuggestionCycle::Moved()
{
    run_.reset();
    pending_ = false;
    if (shown_ && ShownHere() && !library_.Logical("CODEWREN_ISSELECTED")) {
        // The library has forgotten it; its text stays as ordinary text.
        shown_ = StillShown();
        if (!shown_)
            messages_.Say("Cursor left the suggestion: kept as text");
    }
}

void SuggestionCycle::Trapped()
{
    if (!shown_)
        return;
    trapped_ = true;
    CheckKeys();
}

void SuggestionCycle::Released()
{
    if (shown_ && trapped_)
        CheckKeys();
}

void SuggestionCycle::Withdraw()
{
    if (!shown_ || !ShownHere())
        return;
    // The library says whether the cursor still stands in it (every way of
    // leaving it comes here first); had it left, the library has forgotten
    // it and nothing is removed.
    if (!library_.Logical("CODEWREN_ISSELECTED")) {
        pending_ = false;
        shown_ = StillShown();
        messages_.Say("The cursor had left the suggestion: nothing removed");
        return;
    }
    const bool rewrite = at_.rewrite;
    if (rewrite ? WithdrawRewrite(library_, at_.original) : library_.Logical("CODEWREN_HIDE")) {
        ++counts_.withdrawn;
        messages_.Say(rewrite ? "Rewrite withdrawn: your text is back" : "Suggestion withdrawn");
        if (rewrite)
            reselect_ = {at_.start, at_.start + static_cast<std::int32_t>(at_.original.size())};
    }
    pending_ = false;
    shown_ = StillShown();
}

void SuggestionCycle::Cancel()
{
    run_.reset();
    pending_ = false;
}

void SuggestionCycle::Refresh()
{
    shown_ = shown_ && StillShown();
}

bool SuggestionCycle::ShownHere() const
{
    return shown_ && host_.Front() == at_.window;
}

std::string SuggestionCycle::Which() const
{
    if (!shown_ || alternatives_.size() < 2)
        return "";
    return std::to_string(index_ + 1) + "/" + std::to_string(alternatives_.size());
}

bool SuggestionCycle::StillShown()
{
    return StatusState(library_.Status()) == kStateShown;
}

Clock::time_point SuggestionCycle::NextDeadline() const
{
    if (shown_)
        return Clock::time_point::max();
    if (run_)
        return run_->Deadline();
    if (pending_)
        return lastEdit_ + options_.debounce;
    return Clock::time_point::max();
}

void SuggestionCycle::Watch(std::vector<pollfd> *fds) const
{
    if (run_ && !shown_)
        run_->Watch(fds);
}

void SuggestionCycle::Tick(Clock::time_point now, const TextForm &form)
{
    if (shown_)
        return;
    if (run_) {
        const ProviderRun::Outcome outcome = run_->Poll(now);
        if (outcome == ProviderRun::Outcome::Running)
            return;
        if (outcome == ProviderRun::Outcome::Suggestion) {
            std::vector<Candidate> texts;
            for (const std::string &t : run_->Texts())
                texts.push_back({t, "", false});
            run_.reset();
            if (runRewrite_) {
                // The provider's final line end was taken as how its output
                // ends; a selection that ended with one keeps it.
                const std::string end = TrailingLineEnd(runInput_);
                for (Candidate &c : texts)
                    if (TrailingLineEnd(c.text).empty())
                        c.text += end;
                ShowRewrite(std::move(texts), runInput_, form.lineEnd);
            } else {
                cache_.Put(runInput_, texts);
                Show(std::move(texts), runInput_, true, form.lineEnd);
            }
        } else {
            messages_.Say(run_->Message());
            run_.reset();
        }
        return;
    }
    if (pending_ && now - lastEdit_ >= options_.debounce) {
        pending_ = false;
        Request(now, form);
    }
}

void SuggestionCycle::Request(Clock::time_point now, const TextForm &form, bool anywhere)
{
    // Only at the end of a line: a completion in the middle of one would push
    // the rest of the line along.
    const std::string line = library_.Text("CODEWREN_GETLINE");
    const std::int32_t column = library_.Integer("CODEWREN_GETCOL");
    if (column < 1) {
        if (!library_.Problem().empty())
            messages_.Say(library_.Problem());
        return;
    }
    if (!anywhere && static_cast<std::size_t>(column - 1) < line.size() &&
        HasNonBlank(line.substr(column - 1)))
        return;

    int reach = options_.contextLines;
    std::string context = library_.Text("CODEWREN_CONTEXT", {reach});
    const std::string own = reach == 1 ? context : library_.Text("CODEWREN_CONTEXT", {1});
    while (CutShort(context, own) && reach > 1) {
        reach /= 2;
        context = library_.Text("CODEWREN_CONTEXT", {reach});
    }
    if (CutShort(context, own)) {
        messages_.Say("The line before the cursor is too long to ask about");
        return;
    }
    if (context.empty()) {
        if (!library_.Problem().empty())
            messages_.Say(library_.Problem());
        return;
    }
    // Asked here before, or typed on into what was offered here: the rest
    // comes back without asking the source.
    if (std::vector<Candidate> kept = cache_.Find(context); !kept.empty()) {
        ++counts_.fromCache;
        Show(std::move(kept), context, true, form.lineEnd);
        return;
    }
    if (options_.provider.empty()) {
        std::vector<Candidate> candidates = BuiltinCandidates(context);
        if (candidates.empty())
            return;
        cache_.Put(context, candidates);
        Show(std::move(candidates), context, true, form.lineEnd);
        return;
    }
    runInput_ = context;
    runRewrite_ = false;
    run_ = std::make_unique<ProviderRun>(options_.provider, context, options_.timeout, now, "complete",
                                         form.codePage);
}

void SuggestionCycle::Rewrite(Clock::time_point now, const TextForm &form)
{
    if (shown_) {
        messages_.Say("A suggestion is shown: Tab keeps it, Esc withdraws it");
        return;
    }
    if (!library_.Logical("CODEWREN_HASSELECTION")) {
        messages_.Say("Select the text to rewrite first (Shift with the arrow keys)");
        return;
    }
    std::string original = library_.Text("CODEWREN_GETSELECTED");
    if (original.empty()) {
        messages_.Say("The selection is too long to rewrite (4095 characters at most)");
        return;
    }
    run_.reset();
    pending_ = false;
    if (options_.provider.empty()) {
        const std::string rewritten = BuiltinRewrite(original);
        if (rewritten.empty()) {
            messages_.Say("Nothing in the selection to rewrite");
            return;
        }
        ShowRewrite({{rewritten, "", false}}, original, form.lineEnd);
        return;
    }
    runInput_ = std::move(original);
    runRewrite_ = true;
    run_ = std::make_unique<ProviderRun>(options_.provider, runInput_, options_.timeout, now, "rewrite",
                                         form.codePage);
    messages_.Say("Asking the provider for a rewrite of the selection");
}

void SuggestionCycle::Show(std::vector<Candidate> alternatives, const std::string &context, bool fresh,
                           LineEnd lineEnd)
{
    // In the document's line ends; then what the library will show, so that
    // parts and typing through agree with the document.
    for (Candidate &c : alternatives)
        c.text = WithLineEnds(c.text, lineEnd);
    bool cut = false;
    for (Candidate &c : alternatives) {
        if (c.text.size() > kSuggestionCap) {
            c.text.resize(kSuggestionCap);
            cut = true;
        }
    }
    if (!library_.Logical("CODEWREN_SUGGEST", {alternatives.front().text})) {
        messages_.Say(library_.Problem().empty() ? "The library did not show the suggestion"
                                                 : library_.Problem());
        return;
    }
    alternatives_ = std::move(alternatives);
    index_ = 0;
    context_ = context;
    at_.rewrite = false;
    at_.original.clear();
    if (fresh)
        ++counts_.shown;
    NoteShown();
    if (cut)
        messages_.Say("The suggestion was cut to 2047 characters, the most the library shows");
}

void SuggestionCycle::ShowRewrite(std::vector<Candidate> alternatives, const std::string &original,
                                  LineEnd lineEnd)
{
    // The selection must still be the text that was sent: the user may have
    // changed it while the provider ran.
    if (!library_.Logical("CODEWREN_HASSELECTION") || library_.Text("CODEWREN_GETSELECTED") != original) {
        messages_.Say("The selection changed: rewrite dropped");
        return;
    }
    for (Candidate &c : alternatives)
        c.text = WithLineEnds(c.text, lineEnd);
    // A rewrite is kept whole or not at all: one the library would cut short is not shown.
    std::erase_if(alternatives, [](const Candidate &c) { return c.text.size() > kSuggestionCap; });
    if (alternatives.empty()) {
        messages_.Say("The rewrite is too long to show (2047 characters at most); your text is as it was");
        return;
    }
    if (!codewren_edit::ShowRewrite(library_, original, alternatives.front().text)) {
        messages_.Say("The library did not show the rewrite; your text is as it was");
        return;
    }
    alternatives_ = std::move(alternatives);
    index_ = 0;
    context_.clear();
    at_.rewrite = true;
    at_.original = original;
    ++counts_.shown;
    NoteShown();
}

void SuggestionCycle::NoteShown()
{
    shown_ = true;
    trapped_ = false;
    at_.window = host_.Front();
    // The suggestion stands selected where the library put it.
    if (const hostsim::Editor *editor = host_.FrontEditor()) {
        at_.start = editor->selStart;
        at_.end = editor->selEnd;
    }
    Hint();
}

void SuggestionCycle::Hint()
{
    messages_.Say(at_.rewrite ? "Rewrite: Tab keeps it, Esc puts your text back"
                              : "Suggestion: Tab accepts, Esc withdraws");
}

std::string SuggestionCycle::KeysHint() const
{
    if (!ShownHere())
        return "";
    std::string more;
    if (alternatives_.size() > 1)
        more = "  Ctrl-N/P others " + Which();
    if (at_.rewrite)
        return " Tab keep the rewrite  Esc your text back" + more + "  F1 keys";
    return " Tab accept  Esc withdraw  Ctrl-Right word  Shift-Tab line" + more + "  Enter new line  F1 keys";
}

void SuggestionCycle::Alternate(int step)
{
    if (!ShownHere()) {
        messages_.Say("No suggestion shown here");
        return;
    }
    if (alternatives_.size() < 2) {
        messages_.Say("No other suggestion here");
        return;
    }
    const std::size_t n = alternatives_.size();
    const std::size_t next = (index_ + n + static_cast<std::size_t>(step % static_cast<int>(n) + n)) % n;
    if (!ShowInstead(library_, alternatives_[next].text)) {
        shown_ = StillShown();
        messages_.Say("The library did not show the other suggestion");
        return;
    }
    index_ = next;
    NoteShown();
}

bool SuggestionCycle::AcceptWord()
{
    return AcceptNextPart(false);
}

bool SuggestionCycle::AcceptLine()
{
    return AcceptNextPart(true);
}

bool SuggestionCycle::AcceptNextPart(bool line)
{
    if (!ShownHere())
        return false;
    if (at_.rewrite) {
        messages_.Say("A rewrite is kept whole (Tab) or not at all (Esc)");
        return true;
    }
    const Candidate shown = alternatives_[index_];
    const std::size_t n = line ? FirstLineLength(shown.text) : NextWordLength(shown.text);
    const PartOutcome outcome = AcceptLeadingPart(library_, shown.text, n);
    if (outcome == PartOutcome::Whole) {
        Accepted();
        return true;
    }
    if (outcome == PartOutcome::Failed) {
        shown_ = StillShown();
        messages_.Say("Part of the suggestion not accepted");
        return true;
    }
    // The part is the user's now; the alternatives that agree with it go on.
    const std::string part = shown.text.substr(0, n);
    std::vector<Candidate> rests;
    for (std::size_t k = 0; k < alternatives_.size(); ++k) {
        const Candidate &c = alternatives_[(index_ + k) % alternatives_.size()];
        if (c.text.size() > n && c.text.starts_with(part)) {
            rests.push_back(c);
            rests.back().text = c.text.substr(n);
        }
    }
    alternatives_ = std::move(rests);
    index_ = 0;
    context_ += part;
    ++counts_.partly;
    NoteShown();
    return true;
}

void SuggestionCycle::Accepted()
{
    ++counts_.accepted;
    messages_.Say(at_.rewrite ? "Rewrite kept" : "Suggestion accepted");
    const Candidate &c = alternatives_[index_];
    if (!at_.rewrite && c.realign)
        realign_ = c.indent;
    pending_ = false;
    shown_ = StillShown();
}

void SuggestionCycle::CheckKeys()
{
    // The library reads the keys held down on the host; what it says
    // decides, so a press it does not see does nothing yet.
    const std::string keys = library_.Text("CODEWREN_CHECKKEYS");
    if (keys == "TAB") {
        trapped_ = false;
        if (library_.Logical("CODEWREN_ACCEPT")) {
            Accepted();
            return;
        }
        // In another window the library keeps it where it is.
        if (!ShownHere())
            refused_ = keys;
        else
            messages_.Say("Suggestion not accepted");
        shown_ = StillShown();
    } else if (keys == "ESC") {
        trapped_ = false;
        if (!ShownHere()) {
            library_.Logical("CODEWREN_HIDE"); // refused there: the library keeps it in its window
            refused_ = keys;
            shown_ = StillShown();
            return;
        }
        if (at_.rewrite) {
            Withdraw();
            return;
        }
        if (library_.Logical("CODEWREN_HIDE")) {
            ++counts_.withdrawn;
            messages_.Say("Suggestion withdrawn");
        } else {
            messages_.Say("Suggestion not withdrawn: the text there changed, nothing removed");
        }
        pending_ = false;
        shown_ = StillShown();
    }
}

} // namespace codewren_edit
