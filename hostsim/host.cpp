// The simulated host: library loading and calls, the host's entry, and the
// reference answers of every host routine.
#include "hostsim/host.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "hostsim/document_file.h"
#include "hostsim/platform.h"

namespace hostsim
{

namespace
{

// The host that last dispatched on this thread. The library calls back through a plain function
// pointer with no room for an object, so Dispatch stores itself here and HostTrampoline reads it
// to reach Answer. It is per thread, so a callback on a thread where no Host has dispatched finds
// null and is reported as raised.
thread_local Host *activeHost = nullptr;
thread_local bool libraryRunning = false;

// Marks a stretch of code as the library's own (true) or the host's (false),
// restoring the previous mark on the way out.
class RunningAs
{
  public:
    explicit RunningAs(bool library) : saved_(libraryRunning)
    {
        libraryRunning = library;
    }
    ~RunningAs()
    {
        // Going back to the saved mark, not to a fixed one, is what lets marks nest: CallRoutine
        // sets true, a callback sets false, and when the callback ends the mark is true again.
        libraryRunning = saved_;
    }
    // A copy would restore the mark a second time at its own end, so copying is ruled out.
    RunningAs(const RunningAs &) = delete;
    RunningAs &operator=(const RunningAs &) = delete;

  private:
    bool saved_;
};

// The steady clock does not jump when the wall clock is set, so differences between two readings
// can be used as durations.
std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Turns a library callback into Host::Answer. Failure travels back as *raised = 1 with answer 0.
// On success *raised is not written at all, so it keeps whatever the caller put there before the
// call.
Word HostTrampoline(std::int32_t routine, const Word *args, std::int32_t count, std::int32_t *raised)
{
    RunningAs host(false);
    if (activeHost == nullptr) {
        *raised = 1;
        return 0;
    }
    const std::int64_t start = activeHost->Measuring() ? Now() : 0;
    Word answer = 0;
    try {
        answer = activeHost->Answer(routine, args, count, raised);
    } catch (...) {
        // Nothing may cross back into the library as an exception.
        *raised = 1;
        answer = 0;
    }
    if (activeHost->Measuring())
        activeHost->AddHostTime(Now() - start);
    return answer;
}

// An op of -1 makes a row stand for the whole routine. kEdPos is split into four rows, because one
// routine number serves four named operations told apart by op. FindRoutine hands out pointers
// into this table, which is const and stays put while the program runs.
const std::vector<RoutineId> routineTable = {
    {"_SetHandSize", abi::kSetHandSize, -1},
    {"_HLock", abi::kHLock, -1},
    {"_HUnLock", abi::kHUnLock, -1},
    {"_HandToPtr", abi::kHandToPtr, -1},
    {"_RetLogical", abi::kRetLogical, -1},
    {"_RetInt", abi::kRetInt, -1},
    {"_RetChar", abi::kRetChar, -1},
    {"_WOnTop", abi::kWOnTop, -1},
    {"_Error", abi::kError, -1},
    {"_EdOpenFile", abi::kEdOpenFile, -1},
    {"_EdGetPos", abi::kEdPos, abi::kOpGetPos},
    {"_EdSetPos", abi::kEdPos, abi::kOpSetPos},
    {"_EdGetLineNum", abi::kEdPos, abi::kOpLineNum},
    {"_EdGetLinePos", abi::kEdPos, abi::kOpLinePos},
    {"_EdInsert", abi::kEdInsert, -1},
    {"_EdRemoveSel", abi::kEdRemoveSelection, -1},
    {"_EdGetChar", abi::kEdGetChar, -1},
    {"_EdGetStr", abi::kEdGetStr, -1},
    {"_EdSelect", abi::kEdSelect, -1},
    {"_EdCopy", abi::kEdCopy, -1},
    {"_EdSwitch", abi::kEdSwitch, -1},
    {"_EdGetEnv", abi::kEdGetEnv, -1},
    {"OutputDebugStringA", abi::kDebugOutput, -1},
    {"GetAsyncKeyState", abi::kKeyState, -1},
};

// Compares without regard to case. The casts to unsigned char matter because std::tolower is
// undefined for negative values, which a plain char above 127 can be.
bool SameName(const std::string &a, const char *b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end at the same place, otherwise a prefix such as "_HLoc" would match
    // "_HLock".
    return i == a.size() && b[i] == '\0';
}

// Quotes and backslashes are escaped too, so the quoted text can be read back without ambiguity.
// Bytes outside 32 to 126 become two-digit hex: byte 1 gives \x01.
std::string Escaped(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 32 || c >= 127) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

const std::vector<RoutineId> &Routines()
{
    return routineTable;
}

const RoutineId *FindRoutine(const std::string &name)
{
    for (const RoutineId &r : routineTable)
        if (SameName(name, r.name))
            return &r;
    return nullptr;
}

std::string LibraryPath(const char *built)
{
    const char *env = std::getenv("CODEWREN_LIBRARY");
    return env != nullptr && *env != '\0' ? env : built;
}

std::string RoutineName(std::int32_t routine, std::int32_t op)
{
    // Rows with op -1 match whatever op is passed. A kEdPos call whose op is -1 matches none of
    // its four rows and falls through to the numbered form.
    for (const RoutineId &r : routineTable)
        if (r.routine == routine && (r.op == -1 || r.op == op))
            return r.name;
    return "routine " + std::to_string(routine);
}

HostValue HostValue::Logical(bool v)
{
    HostValue r;
    r.type = Type::Logical;
    r.logical = v;
    return r;
}

HostValue HostValue::Integer(std::int32_t v, int width)
{
    HostValue r;
    r.type = Type::Integer;
    r.integer = v;
    r.width = width;
    return r;
}

HostValue HostValue::Character(std::string v)
{
    HostValue r;
    r.type = Type::Character;
    r.text = std::move(v);
    return r;
}

std::string HostValue::ToString() const
{
    switch (type) {
    case Type::Logical: return logical ? ".T." : ".F.";
    case Type::Integer: return std::to_string(integer);
    case Type::Character: return "\"" + Escaped(text) + "\"";
    case Type::None: break;
    }
    return "(no value)";
}

// Width is left out of the comparison, so Integer(42, 10) equals Integer(42, 4).
bool HostValue::operator==(const HostValue &o) const
{
    if (type != o.type)
        return false;
    switch (type) {
    case Type::Logical: return logical == o.logical;
    case Type::Integer: return integer == o.integer;
    case Type::Character: return text == o.text;
    case Type::None: return true;
    }
    return false;
}

std::string HostCall::ToString() const
{
    // Only a kEdPos call with its full three arguments has an operation to name. The size test
    // keeps a malformed call printable instead of reading past its arguments.
    const std::int32_t op =
        routine == abi::kEdPos && args.size() == 3 ? static_cast<std::int32_t>(args[2]) : -1;
    std::ostringstream out;
    out << RoutineName(routine, op) << "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        out << (i ? ", " : "") << static_cast<std::int64_t>(args[i]);
    out << ")";
    if (raised)
        out << " raised";
    else
        out << " = " << static_cast<std::int64_t>(answer);
    return out.str();
}

HostValue CallResult::Value() const
{
    // The failure test comes first, so results given before an error do not count as the call's
    // value.
    if (Failed())
        return HostValue{};
    if (results.empty())
        return HostValue::Logical(false);
    return results.back();
}

bool CallResult::Failed() const
{
    return error.has_value() || dispatchAnswer == 1;
}

int CallResult::CountCalls(std::int32_t routine) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [routine](const HostCall &c) { return c.routine == routine; }));
}

Host::Host() = default;

// Unloading comes first because the unload hooks may call back into this host and need its
// windows, keys and logs intact. Keys are then released so that none pressed in the system
// outlives the host.
Host::~Host()
{
    if (Loaded())
        Unload();
    try {
        ReleaseAllKeys();
    } catch (...) {
        // A key the system would not release must not end the process.
    }
    // Another Host may have dispatched on this thread since, and its registration must be left
    // alone.
    if (activeHost == this)
        activeHost = nullptr;
}

// Replaces any loaded library, and the old one is unloaded before the new one is opened, so a
// failed load leaves the host with none. The order is fixed: open, find the export, send the load
// request, copy the registration table, run the load hooks.
void Host::Load(const std::string &path)
{
    if (Loaded())
        Unload();
    std::string why;
    void *library = platform::OpenLibrary(path, &why);
    if (library == nullptr)
        throw LoadError("cannot load library " + path + ": " + why);
    auto dispatch = reinterpret_cast<abi::Dispatch>(platform::FindExport(library, "DispatchAPI"));
    if (dispatch == nullptr) {
        platform::CloseLibrary(library);
        throw LoadError("library " + path + " has no DispatchAPI export");
    }
    // Both members are set before the load request because Dispatch throws while dispatch_ is
    // null. Every later failure path therefore has to reset them.
    library_ = library;
    dispatch_ = dispatch;
    abi::Request load{abi::kLoad, &HostTrampoline, nullptr, nullptr};
    const Word answer = Dispatch(&load);
    if (answer == 0) {
        // The module is gone: nothing may keep pointing into it.
        platform::CloseLibrary(library_);
        library_ = nullptr;
        dispatch_ = nullptr;
        throw LoadError("library " + path + " refused the load request");
    }
    // The answer to a load request is the address of the registration table. It lies in the
    // library's memory, so table_ holds only until Unload.
    table_ = reinterpret_cast<const abi::FoxTable *>(answer);
    entries_.clear();
    for (std::int16_t i = 0; i < table_->count; ++i) {
        const abi::FoxInfo &info = table_->records[i];
        // Names and parameter types are copied into strings, with null read as empty. The routine
        // pointer still points into the library.
        entries_.push_back(Entry{info.name != nullptr ? info.name : "", info.routine, info.paramCount,
                                 info.paramTypes != nullptr ? info.paramTypes : ""});
    }
    loadedPath_ = path;
    // Hooks are found by walking entries_, so they can run only once the table has been copied.
    hookResults_ = RunHooks(-2);
}

void Host::Unload()
{
    if (!Loaded())
        return;
    // The unload hooks are library code listed in entries_, so they run before the unload request,
    // before the library is closed and before entries_ is cleared. Their results stay readable in
    // hookResults_ afterwards.
    hookResults_ = RunHooks(-3);
    abi::Request unload{abi::kUnload, nullptr, nullptr, nullptr};
    Dispatch(&unload);
    platform::CloseLibrary(library_);
    library_ = nullptr;
    dispatch_ = nullptr;
    table_ = nullptr;
    entries_.clear();
    loadedPath_.clear();
}

// Only the wanted name is upper-cased; table names are compared as registered, so a record is
// found only if its name is in capitals. The pointer is good until the next Load or Unload.
const Entry *Host::Find(const std::string &name) const
{
    const std::string wanted = Upper(name);
    for (const Entry &e : entries_)
        if (e.name == wanted)
            return &e;
    return nullptr;
}

Word Host::Dispatch(abi::Request *request)
{
    if (dispatch_ == nullptr)
        throw std::logic_error("no library loaded");
    // Set on each dispatch, not once at load, so that with several hosts on a thread callbacks
    // reach the one now dispatching.
    activeHost = this;
    // The watch lives until this function returns, so it covers the whole library call and hands
    // what it sees to SystemCall.
    platform::Watch watch([this](std::int32_t routine, Word arg, Word systemAnswer) {
        return SystemCall(routine, arg, systemAnswer);
    });
    return dispatch_(request);
}

// A platform call the library made itself (Windows), logged and answered like
// the routine that stands for it.
Word Host::SystemCall(std::int32_t routine, Word arg, Word systemAnswer)
{
    RunningAs host(false);
    // Parked here for Reference, which returns it for kKeyState instead of consulting the host's
    // own key set. It is cleared after the answer so that a later call through the trampoline does
    // not pick it up.
    systemAnswer_ = systemAnswer;
    std::int32_t raised = 0;
    const Word answer = Answer(routine, &arg, 1, &raised);
    systemAnswer_.reset();
    // Answer has just appended this call's record, so the last entry is the one to mark.
    if (current_ != nullptr && !current_->calls.empty())
        current_->calls.back().system = true;
    return answer;
}

// A negative paramCount marks a record as a hook instead of giving a parameter count. Each
// matching hook runs in table order with a zeroed parameter block and gets its own CallResult.
std::vector<CallResult> Host::RunHooks(std::int16_t kind)
{
    std::vector<CallResult> out;
    for (const Entry &e : entries_) {
        if (e.paramCount != kind)
            continue;
        abi::ParamBlk params{};
        out.push_back(CallRoutine(e.routine, &params));
    }
    return out;
}

void Host::Begin()
{
    // Resets the per-routine counters so that a rule for the nth call counts afresh in each
    // library call. The rules themselves stay: one set for the second call fires in every library
    // call that gets that far.
    counts_.clear();
}

CallResult Host::CallRoutine(abi::Routine routine, abi::ParamBlk *params)
{
    CallResult result;
    Begin();
    // While this is set, Answer and Reference write calls, results, errors and trace lines into
    // the local result. It must be null again on both ways out, because it would otherwise point
    // at a finished call's object.
    current_ = &result;
    abi::Request request{abi::kCall, nullptr, routine, params};
    try {
        const std::int64_t start = measure_ ? Now() : 0;
        {
            // The inner block ends the library mark before the clock is read and before any of the
            // host's own work goes on.
            RunningAs library(true);
            result.dispatchAnswer = Dispatch(&request);
        }
        // This span includes the time spent in callbacks; AddHostTime records that part
        // separately.
        if (measure_)
            timing_.dispatchNs += Now() - start;
    } catch (...) {
        current_ = nullptr;
        throw;
    }
    current_ = nullptr;
    return result;
}

// Builds the parameter block, runs the function and reports the handles. With {"ab", 7} on a fresh
// host, slot 0 gets type 'C', length 2 and handle 1, slot 1 gets type 'I', width 10 and value 7,
// and pCount is 2.
CallResult Host::Call(const std::string &name, const std::vector<Arg> &args,
                      std::optional<std::int16_t> pCount)
{
    const Entry *entry = Find(name);
    if (entry == nullptr)
        throw std::invalid_argument("the library has no function " + Upper(name));
    // The block has a fixed number of slots, and the loop below writes one per argument.
    if (args.size() > abi::kParamSlots)
        throw std::invalid_argument("at most 8 parameters");
    abi::ParamBlk params{};
    std::vector<std::uint32_t> handles;
    for (std::size_t i = 0; i < args.size(); ++i) {
        abi::Value &v = params.p[i];
        if (args[i].kind == Arg::Kind::Character) {
            const std::uint32_t h = nextHandle_++;
            blocks_[h].bytes = args[i].text;
            v.ev_type = 'C';
            v.ev_length = static_cast<std::uint32_t>(args[i].text.size());
            v.ev_handle = h;
            handles.push_back(h);
        } else {
            v.ev_type = 'I';
            v.ev_width = 10;
            v.ev_long = args[i].integer;
        }
    }
    // An override changes only the count the library sees; the slots stay as filled, so the two
    // can be made to disagree on purpose.
    params.pCount = pCount.value_or(static_cast<std::int16_t>(args.size()));
    CallResult result = CallRoutine(entry->routine, &params);
    // Blocks are read after the call, so size, bytes and lock count show what the library left
    // behind. Only character arguments have a handle: {7, "ab"} yields a single report, at index
    // 0.
    for (std::uint32_t h : handles) {
        const Block &b = blocks_.at(h);
        result.params.push_back(
            HandleReport{h, static_cast<std::uint32_t>(b.bytes.size()), b.lockCount, b.bytes});
        blocks_.erase(h);
    }
    return result;
}

// Windows.

std::int32_t Host::OpenEditor(const std::string &text, bool savedFile, const std::string &path)
{
    // Handles start at 1 and are not reused after a window closes, which leaves 0 free to mean no
    // window.
    const std::int32_t h = nextWindow_++;
    Window w;
    w.handle = h;
    w.isEditor = true;
    w.title = path.empty() ? "Untitled" : path;
    w.editor.text = text;
    w.editor.savedFile = savedFile;
    w.editor.path = path;
    windows_[h] = std::move(w);
    // A window is held in windows_ and listed in order_; opening and closing must update both.
    order_.insert(order_.begin(), h);
    return h;
}

std::int32_t Host::OpenPlainWindow(const std::string &title)
{
    const std::int32_t h = nextWindow_++;
    Window w;
    w.handle = h;
    w.isEditor = false;
    w.title = title;
    windows_[h] = std::move(w);
    order_.insert(order_.begin(), h);
    return h;
}

std::int32_t Host::OpenFile(const std::string &path, std::string *why)
{
    std::string content;
    std::string error;
    if (!ReadDocumentFile(path, &content, &error)) {
        if (why != nullptr)
            *why = error;
        return 0;
    }
    return OpenEditor(content, true, path);
}

// Moves one handle to the head and keeps the rest in order: with 3, 2, 1, bringing 1 forward gives
// 1, 3, 2.
void Host::BringToFront(std::int32_t handle)
{
    auto it = std::find(order_.begin(), order_.end(), handle);
    if (it == order_.end())
        throw std::invalid_argument("no window " + std::to_string(handle));
    order_.erase(it);
    order_.insert(order_.begin(), handle);
}

void Host::CloseWindow(std::int32_t handle)
{
    auto it = std::find(order_.begin(), order_.end(), handle);
    if (it == order_.end())
        throw std::invalid_argument("no window " + std::to_string(handle));
    order_.erase(it);
    windows_.erase(handle);
}

std::int32_t Host::Front() const
{
    return order_.empty() ? 0 : order_.front();
}

// The pointer leads into a std::map, so it survives other windows opening or closing and ends only
// with its own window.
Window *Host::FindWindow(std::int32_t handle)
{
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : &it->second;
}

Editor &Host::EditorOf(std::int32_t handle)
{
    Window *w = FindWindow(handle);
    if (w == nullptr || !w->isEditor)
        throw std::invalid_argument("no editor window " + std::to_string(handle));
    return w->editor;
}

Editor *Host::FrontEditor()
{
    // With no windows Front gives 0, which is no window's handle, so the lookup yields null.
    Window *w = FindWindow(Front());
    return w != nullptr && w->isEditor ? &w->editor : nullptr;
}

// Keys.

void Host::PressKey(int virtualKey)
{
    // insert reports whether the key was newly added, so pressing a key already held sends nothing
    // to the system. ReleaseKey mirrors this with erase.
    if (keys_.insert(virtualKey).second && !platform::SetSystemKey(virtualKey, true))
        throw std::runtime_error("the system refused to press key " + std::to_string(virtualKey));
}

void Host::ReleaseKey(int virtualKey)
{
    if (keys_.erase(virtualKey) != 0 && !platform::SetSystemKey(virtualKey, false))
        throw std::runtime_error("the system refused to release key " + std::to_string(virtualKey));
}

void Host::ReleaseAllKeys()
{
    // ReleaseKey erases from the set, which would invalidate an iterator held across the call, so
    // each round starts again from the first key.
    while (!keys_.empty())
        ReleaseKey(*keys_.begin());
}

bool Host::KeyDown(int virtualKey) const
{
    return keys_.count(virtualKey) != 0;
}

// Controls.

void Host::RaiseOnCall(std::int32_t routine, int nth, std::int32_t op)
{
    // A count of 1 makes the rule fire on the nth matching call alone.
    rules_.push_back(Rule{routine, op, nth, 1, true, 0});
}

void Host::RaiseAtCallIndex(int k)
{
    raiseAtIndex_ = k;
}

void Host::ForceAnswer(std::int32_t routine, std::int32_t op, Word answer, int fromNth, int count)
{
    // A negative count means no upper end. With fromNth 2 and count 3 the rule covers matching
    // calls 2, 3 and 4.
    rules_.push_back(Rule{routine, op, fromNth, count, false, answer});
}

void Host::ForceEnv(int status, std::int32_t length, std::int32_t selStart, std::int32_t selEnd,
                    std::int16_t dirty)
{
    envForce_ = EnvForce{status, length, selStart, selEnd, dirty};
}

// Clears what steers answers and nothing else: windows, keys, the trace and its listener are kept.
void Host::ClearControls()
{
    rules_.clear();
    raiseAtIndex_ = 0;
    envForce_.reset();
    failSetHandSize_ = false;
    interceptor_ = nullptr;
}

void Host::AddTrace(const std::string &line)
{
    trace_.push_back(line);
    // Lines that arrive outside a routine call, such as during the load request, go only to the
    // session trace and the listener.
    if (current_ != nullptr)
        current_->trace.push_back(line);
    if (traceListener_)
        traceListener_(line);
}

// The host's entry.

Word Host::Answer(std::int32_t routine, const Word *args, std::int32_t count, std::int32_t *raised)
{
    HostCall call;
    call.routine = routine;
    if (count > 0 && args != nullptr)
        call.args.assign(args, args + count);
    // Counts from 1 and equals the position this call will take in the log. Outside a routine call
    // it is 0, which RaiseAtCallIndex cannot match.
    const int index = current_ != nullptr ? static_cast<int>(current_->calls.size()) + 1 : 0;
    const std::int32_t op = routine == abi::kEdPos && call.args.size() == 3 ? call.Int(2) : -1;
    // Calls are counted per routine and, for kEdPos, also per operation. After get, set, get, the
    // third call has nthOfRoutine 3 and nthOfOp 2.
    const int nthOfRoutine = ++counts_[{routine, -1}];
    const int nthOfOp = op >= 0 ? ++counts_[{routine, op}] : nthOfRoutine;

    Word answer = 0;
    bool raise = false;
    // Precedence runs from interceptor to call index to rules to the reference answer. An
    // interceptor that returns true ends the matter, so Reference is not run and its side effects
    // do not happen.
    bool decided = interceptor_ && interceptor_(call, index, &answer, &raise);
    if (!decided && raiseAtIndex_ > 0 && index == raiseAtIndex_) {
        raise = true;
        decided = true;
    }
    // A forced answer does not end the loop, so the last matching one wins, and a raising rule
    // found later still overrides it.
    std::optional<Word> forced;
    for (const Rule &rule : rules_) {
        if (decided || rule.routine != routine || (rule.op != -1 && rule.op != op))
            continue;
        const int n = rule.op == -1 ? nthOfRoutine : nthOfOp;
        if (n < rule.fromNth || (rule.count >= 0 && n >= rule.fromNth + rule.count))
            continue;
        if (rule.raise) {
            raise = true;
            decided = true;
        } else {
            forced = rule.answer;
        }
    }
    if (!decided) {
        try {
            // Runs even when an answer is forced, so the cursor moves or text is inserted as usual
            // and only the returned value differs. A Raise from here is dropped in favour of the
            // forced answer.
            answer = Reference(call);
        } catch (const Raise &) {
            raise = !forced.has_value();
        } catch (const std::exception &) {
            // A reference answer the editor model cannot give (a position
            // outside its text) is the host raising, logged like any other.
            raise = true;
        }
        if (forced)
            answer = *forced;
    }
    // A raised call answers 0, whatever an interceptor or the reference had put in answer.
    if (raise) {
        *raised = 1;
        answer = 0;
    }
    call.answer = answer;
    call.raised = raise;
    // Logged last, so the record holds the final answer. The call is moved away here, which is why
    // the local answer is returned.
    if (current_ != nullptr)
        current_->calls.push_back(std::move(call));
    return answer;
}

void Host::ExpectCount(const HostCall &call, std::size_t n) const
{
    if (call.args.size() != n)
        throw Raise{};
}

Host::Block &Host::BlockOf(Word handle)
{
    // Only the low 32 bits of the word are used, so a handle is found whatever the upper part of a
    // wider word holds.
    auto it = blocks_.find(static_cast<std::uint32_t>(static_cast<std::int32_t>(handle)));
    if (it == blocks_.end())
        throw Raise{};
    return it->second;
}

Word Host::MemoryRoutine(const HostCall &call)
{
    switch (call.routine) {
    case abi::kSetHandSize: {
        ExpectCount(call, 2);
        auto it = blocks_.find(static_cast<std::uint32_t>(call.Int(0)));
        // Unlike the other memory routines, which raise for an unknown handle, this one answers 0
        // for every refusal after the argument count.
        if (it == blocks_.end() || failSetHandSize_ || call.Int(1) < 0)
            return 0;
        // Growing fills the new bytes with zeros and may move the buffer, so a pointer got earlier
        // from kHandToPtr must be fetched again.
        it->second.bytes.resize(static_cast<std::size_t>(call.Int(1)));
        return 1;
    }
    case abi::kHLock:
        ExpectCount(call, 1);
        ++BlockOf(call.args[0]).lockCount;
        return 0;
    case abi::kHUnLock: {
        ExpectCount(call, 1);
        Block &b = BlockOf(call.args[0]);
        // The count stops at 0: one lock and two unlocks leave 0, not -1.
        b.lockCount = std::max(0, b.lockCount - 1);
        return 0;
    }
    case abi::kHandToPtr:
        ExpectCount(call, 1);
        // Points straight at the block's bytes, so what the library writes there shows up in the
        // HandleReport. Call erases the block when it ends.
        return reinterpret_cast<Word>(BlockOf(call.args[0]).bytes.data());
    default: throw Raise{};
    }
}

Word Host::EditorRoutine(const HostCall &call)
{
    // Gives the exact argument count of each editor routine and doubles as the list of known ones:
    // a routine not listed here raises. Later code can index arguments freely because this check
    // has passed.
    static const std::map<std::int32_t, std::size_t> counts = {
        {abi::kEdPos, 3},     {abi::kEdInsert, 3}, {abi::kEdRemoveSelection, 3},
        {abi::kEdGetChar, 2}, {abi::kEdGetStr, 4}, {abi::kEdSelect, 3},
        {abi::kEdCopy, 2},    {abi::kEdSwitch, 2}, {abi::kEdGetEnv, 3},
    };
    const auto expected = counts.find(call.routine);
    if (expected == counts.end())
        throw Raise{};
    ExpectCount(call, expected->second);
    Window *w = FindWindow(call.Int(0));
    if (w == nullptr)
        throw Raise{};
    const std::int32_t op = call.routine == abi::kEdPos ? call.Int(2) : -1;
    if (call.routine == abi::kEdPos && (op < 0 || op > 3))
        throw Raise{};
    if (call.routine == abi::kEdGetEnv && call.Int(2) != 1)
        throw Raise{};

    // Placed ahead of the editor check, so a forced environment also applies to a plain window.
    // The window must still exist.
    if (call.routine == abi::kEdGetEnv && envForce_) {
        auto *env = reinterpret_cast<abi::EdEnv *>(call.args[1]);
        if (env == nullptr)
            throw Raise{};
        env->length = envForce_->length;
        env->selStart = envForce_->selStart;
        env->selEnd = envForce_->selEnd;
        env->dirty = envForce_->dirty;
        return envForce_->status;
    }
    // A plain window gives fixed answers to three position queries and to kEdGetEnv, whose record
    // stays unfilled; any other request, including setting the position, raises.
    if (!w->isEditor) {
        if (call.routine == abi::kEdPos && op == abi::kOpGetPos)
            return -1;
        if (call.routine == abi::kEdPos && op == abi::kOpLineNum)
            return 0;
        if (call.routine == abi::kEdPos && op == abi::kOpLinePos)
            return -1;
        if (call.routine == abi::kEdGetEnv)
            return 2;
        throw Raise{};
    }

    Editor &ed = w->editor;
    switch (call.routine) {
    case abi::kEdPos:
        switch (op) {
        case abi::kOpGetPos: return ed.cursor;
        case abi::kOpSetPos: ed.SetPos(call.Int(1)); return 0;
        case abi::kOpLineNum: return ed.LineOf(call.Int(1));
        default: return ed.LineStart(call.Int(1));
        }
    case abi::kEdInsert: {
        const std::int32_t n = call.Int(2);
        // Null text is accepted only with length 0. The length is passed explicitly, so inserted
        // text may contain zero bytes.
        if (n < 0 || (n > 0 && call.args[1] == 0))
            throw Raise{};
        ed.Insert(std::string(reinterpret_cast<const char *>(call.args[1]), static_cast<std::size_t>(n)));
        return 0;
    }
    case abi::kEdRemoveSelection:
        if (call.Int(1) != 0 || call.Int(2) != 1)
            throw Raise{};
        ed.RemoveSelection();
        return 0;
    case abi::kEdGetChar: return ed.CharAt(call.Int(1));
    case abi::kEdGetStr: {
        const std::int64_t first = call.Int(1);
        const std::int64_t last = call.Int(2);
        char *buffer = reinterpret_cast<char *>(call.args[3]);
        // A last position before the first means an empty range, for example 5 to 4, and needs no
        // buffer.
        if (last >= first && buffer == nullptr)
            throw Raise{};
        ed.Read(first, last, buffer);
        return 0;
    }
    case abi::kEdSelect: ed.Select(call.Int(1), call.Int(2)); return 0;
    case abi::kEdCopy:
        if (call.Int(1) != 0)
            throw Raise{};
        ed.Copy(&clipboard_);
        return 0;
    case abi::kEdSwitch:
        if (call.Int(1) != 0 && call.Int(1) != 1)
            throw Raise{};
        ed.switchFlag = call.Int(1);
        return 0;
    case abi::kEdGetEnv: {
        auto *env = reinterpret_cast<abi::EdEnv *>(call.args[1]);
        if (env == nullptr)
            throw Raise{};
        env->length = ed.Length();
        env->selStart = ed.selStart;
        env->selEnd = ed.selEnd;
        env->dirty = ed.dirty ? 1 : 0;
        return ed.savedFile ? 1 : 0;
    }
    default: throw Raise{};
    }
}

Word Host::Reference(const HostCall &call)
{
    switch (call.routine) {
    case abi::kSetHandSize:
    case abi::kHLock:
    case abi::kHUnLock:
    case abi::kHandToPtr: return MemoryRoutine(call);
    case abi::kRetLogical:
        ExpectCount(call, 1);
        // Without a routine call in progress there is nowhere to keep a result, so it is dropped
        // and the routine still answers 0.
        if (current_ != nullptr)
            current_->results.push_back(HostValue::Logical(call.args[0] != 0));
        return 0;
    case abi::kRetInt:
        ExpectCount(call, 2);
        if (current_ != nullptr)
            current_->results.push_back(HostValue::Integer(call.Int(0), call.Int(1)));
        return 0;
    case abi::kRetChar:
        ExpectCount(call, 1);
        if (call.args[0] == 0)
            throw Raise{};
        // The text is copied here up to its first zero byte, so the library may reuse its buffer
        // afterwards.
        if (current_ != nullptr)
            current_->results.push_back(HostValue::Character(reinterpret_cast<const char *>(call.args[0])));
        return 0;
    case abi::kError:
        ExpectCount(call, 1);
        if (current_ != nullptr)
            current_->error = call.Int(0);
        return 0;
    case abi::kWOnTop:
        ExpectCount(call, 1);
        // Only index 0, the front window, is supported; other indexes raise.
        if (call.args[0] != 0)
            throw Raise{};
        return Front();
    case abi::kEdOpenFile:
        ExpectCount(call, 2);
        if (call.Int(1) != 2 || call.args[0] == 0)
            throw Raise{};
        return OpenFile(reinterpret_cast<const char *>(call.args[0]));
    case abi::kDebugOutput:
        ExpectCount(call, 1);
        if (call.args[0] == 0)
            throw Raise{};
        AddTrace(reinterpret_cast<const char *>(call.args[0]));
        return 0;
    case abi::kKeyState:
        ExpectCount(call, 1);
        // A call the library made to the system itself gets the system's own answer. Only calls
        // through the trampoline use the host's key set.
        if (systemAnswer_)
            return *systemAnswer_;
        // 0x8000 is the high bit with which GetAsyncKeyState reports a key that is down.
        return KeyDown(call.Int(0)) ? 0x8000 : 0;
    default: return EditorRoutine(call);
    }
}

bool LibraryCodeRunning()
{
    return libraryRunning;
}

int VirtualKey(const std::string &name)
{
    const std::string n = Upper(name);
    if (n == "TAB")
        return 9;
    if (n == "ENTER" || n == "RETURN")
        return 13;
    if (n == "ESC" || n == "ESCAPE")
        return 27;
    // A number too large for an int is no key either.
    int key = -1;
    const char *last = n.data() + n.size();
    if (const auto [end, ec] = std::from_chars(n.data(), last, key);
        n.empty() || !std::isdigit(static_cast<unsigned char>(n[0])) || ec != std::errc() || end != last)
        return -1;
    return key;
}

} // namespace hostsim
