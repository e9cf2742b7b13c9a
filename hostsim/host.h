// The simulated host: loads Codewren.fll by path, reads its registration
// table, calls its functions by name with host-language values, and answers
// every host routine as the reference host does, with windows, editors,
// memory handles, results, trace lines and keys. Tests steer it with forced
// answers and raised failures, and read the log of each call.
#ifndef HOSTSIM_HOST_H
#define HOSTSIM_HOST_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostsim/editor.h"
#include "hostsim/kit_abi.h"

namespace hostsim
{

using Word = abi::Word;

// A host routine by the kit's name. Routine 96 has one name per operation;
// every other routine has op -1.
struct RoutineId {
    const char *name;
    std::int32_t routine;
    std::int32_t op;
};

// Every routine the host answers, by the names transcripts print and scripts
// accept: _SetHandSize ... _EdGetEnv, and OutputDebugStringA and
// GetAsyncKeyState for routines 200 and 201.
const std::vector<RoutineId> &Routines();
// The routine of that name (case-insensitive), or null.
const RoutineId *FindRoutine(const std::string &name);
// The kit's name of a routine, with its operation for routine 96 (any op for
// the others); "routine N" for a routine or operation the table lacks.
std::string RoutineName(std::int32_t routine, std::int32_t op = -1);

// The library a program loads: $CODEWREN_LIBRARY when it is set and not
// empty, else `built`, the file the build made.
std::string LibraryPath(const char *built);

// A value as host-language code sees it.
struct HostValue {
    enum class Type { None, Logical, Integer, Character };
    Type type = Type::None;
    bool logical = false;
    std::int32_t integer = 0;
    int width = 0;
    std::string text;

    static HostValue Logical(bool v);
    static HostValue Integer(std::int32_t v, int width = 10);
    static HostValue Character(std::string v);

    // .T., .F., 42 or "text" (with C escapes for unprintable bytes).
    std::string ToString() const;
    bool operator==(const HostValue &other) const;
};

// A parameter passed to a library function.
struct Arg {
    enum class Kind { Character, Integer };
    Kind kind;
    std::string text;
    std::int32_t integer = 0;

    Arg(const char *s) : kind(Kind::Character), text(s) {}
    Arg(std::string s) : kind(Kind::Character), text(std::move(s)) {}
    Arg(std::int32_t v) : kind(Kind::Integer), integer(v) {}
};

// One host routine as the library called it. On Windows the library calls
// OutputDebugStringA and GetAsyncKeyState itself; the host sees those calls
// and logs them as routines 200 and 201 with `system` set (the answer is then
// the system's unless a test control forced another; a raise cannot reach the
// library there).
struct HostCall {
    std::int32_t routine = 0;
    std::vector<Word> args;
    Word answer = 0;
    bool raised = false;
    bool system = false;

    std::int32_t Int(std::size_t i) const
    {
        return static_cast<std::int32_t>(args.at(i));
    }
    std::string ToString() const;
};

// A character parameter's handle as the call left it.
struct HandleReport {
    std::uint32_t handle = 0;
    std::uint32_t size = 0;
    std::int32_t lockCount = 0;
    std::string bytes;
};

// Everything one library call did.
struct CallResult {
    Word dispatchAnswer = 0;
    std::vector<HostValue> results; // every result given, in order
    std::optional<std::int32_t> error;
    std::vector<HostCall> calls;
    std::vector<std::string> trace;
    std::vector<HandleReport> params;

    // The call's value: the last result given; .F. when none was given and
    // no error was raised; None when the call ended in an error.
    HostValue Value() const;
    // True when the host raised an error for the call (_Error, or a failure
    // the library left uncaught).
    bool Failed() const;
    int CountCalls(std::int32_t routine) const;
};

// A registration record as the host read it.
struct Entry {
    std::string name;
    abi::Routine routine = nullptr;
    std::int16_t paramCount = 0;
    std::string paramTypes;
};

struct Window {
    std::int32_t handle = 0;
    bool isEditor = true;
    std::string title;
    Editor editor;
};

class LoadError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

class Host
{
  public:
    Host();
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // Library. Load throws LoadError with a one-line reason.
    void Load(const std::string &path);
    void Unload();
    bool Loaded() const
    {
        return library_ != nullptr;
    }
    // The path the loaded library was loaded from ("" when none is).
    const std::string &LoadedPath() const
    {
        return loadedPath_;
    }
    const std::vector<Entry> &Entries() const
    {
        return entries_;
    }
    const Entry *Find(const std::string &name) const;
    const abi::FoxTable *Table() const
    {
        return table_;
    }
    const std::vector<CallResult> &HookResults() const
    {
        return hookResults_;
    }
    // The raw DispatchAPI answer to a request.
    Word Dispatch(abi::Request *request);

    // Calls a function by name (case-insensitive); throws std::invalid_argument
    // for a name the table does not hold. pCount, when given, overrides the
    // parameter count put in the block.
    CallResult Call(const std::string &name, const std::vector<Arg> &args = {},
                    std::optional<std::int16_t> pCount = std::nullopt);
    // Runs a routine through KIT_CALL with a parameter block of the caller's.
    CallResult CallRoutine(abi::Routine routine, abi::ParamBlk *params);
    // Runs the hooks of the given kind (-2 load, -3 unload) through KIT_CALL.
    std::vector<CallResult> RunHooks(std::int16_t kind);

    // Windows, front to back.
    std::int32_t OpenEditor(const std::string &text, bool savedFile = false, const std::string &path = "");
    std::int32_t OpenPlainWindow(const std::string &title);
    // Reads a regular file from disk into a new saved-file editor in front
    // (ReadDocumentFile); 0 when it cannot, with the reason in `why`. A
    // folder, a FIFO, a device or a file too large for 32-bit positions is
    // answered as a missing file is, without blocking.
    std::int32_t OpenFile(const std::string &path, std::string *why = nullptr);
    void BringToFront(std::int32_t handle);
    void CloseWindow(std::int32_t handle);
    std::int32_t Front() const;
    const std::vector<std::int32_t> &Order() const
    {
        return order_;
    }
    Window *FindWindow(std::int32_t handle);
    Editor &EditorOf(std::int32_t handle);
    Editor *FrontEditor();
    const std::string &Clipboard() const
    {
        return clipboard_;
    }
    // The clipboard as a program sets it (the host language's _CLIPTEXT).
    void SetClipboard(std::string text)
    {
        clipboard_ = std::move(text);
    }

    // Keys held down, in the host's own set and, on Windows, in the system's
    // key state (SendInput).
    void PressKey(int virtualKey);
    void ReleaseKey(int virtualKey);
    void ReleaseAllKeys();
    bool KeyDown(int virtualKey) const;

    // Trace lines of the whole session.
    const std::vector<std::string> &Trace() const
    {
        return trace_;
    }
    void ClearTrace()
    {
        trace_.clear();
    }
    // Called for each trace line as it arrives.
    void OnTrace(std::function<void(const std::string &)> listener)
    {
        traceListener_ = std::move(listener);
    }

    // Test controls. Call numbers count from 1 within each library call; a
    // control stays until ClearControls. An operation of -1 matches every
    // call of the routine; for routine 96 it is the call's last argument.
    void RaiseOnCall(std::int32_t routine, int nth, std::int32_t op = -1);
    void RaiseAtCallIndex(int k);
    void ForceAnswer(std::int32_t routine, std::int32_t op, Word answer, int fromNth = 1, int count = -1);
    // _EdGetEnv answers `status` after filling the record with these fields.
    void ForceEnv(int status, std::int32_t length, std::int32_t selStart, std::int32_t selEnd,
                  std::int16_t dirty = 0);
    void FailSetHandSize(bool fail)
    {
        failSetHandSize_ = fail;
    }
    // A routine-level hook run before the reference behaviour; return true
    // when it has set *answer or *raise itself.
    using Interceptor = std::function<bool(const HostCall &call, int indexInCall, Word *answer, bool *raise)>;
    void SetInterceptor(Interceptor interceptor)
    {
        interceptor_ = std::move(interceptor);
    }
    void ClearControls();

    // Time accounting for benchmarks: nanoseconds spent inside KIT_CALL
    // dispatches, and the part of them spent answering host routines.
    struct Timing {
        std::int64_t dispatchNs = 0;
        std::int64_t hostNs = 0;
        std::int64_t hostCalls = 0;
    };
    void MeasureTime(bool on)
    {
        measure_ = on;
        timing_ = Timing{};
    }
    const Timing &Timed() const
    {
        return timing_;
    }
    void AddHostTime(std::int64_t ns)
    {
        timing_.hostNs += ns;
        ++timing_.hostCalls;
    }
    bool Measuring() const
    {
        return measure_;
    }

    // Answers one host routine; public for the entry trampoline.
    Word Answer(std::int32_t routine, const Word *args, std::int32_t count, std::int32_t *raised);

  private:
    struct Block {
        std::string bytes;
        std::int32_t lockCount = 0;
    };
    struct Rule {
        std::int32_t routine;
        std::int32_t op;
        int fromNth;
        int count;
        bool raise;
        Word answer;
    };
    struct EnvForce {
        int status;
        std::int32_t length, selStart, selEnd;
        std::int16_t dirty;
    };
    struct Raise {
    };

    Word Reference(const HostCall &call);
    Word SystemCall(std::int32_t routine, Word arg, Word systemAnswer);
    Word EditorRoutine(const HostCall &call);
    Word MemoryRoutine(const HostCall &call);
    void ExpectCount(const HostCall &call, std::size_t n) const;
    Block &BlockOf(Word handle);
    void AddTrace(const std::string &line);
    void Begin();

    void *library_ = nullptr;
    std::string loadedPath_;
    abi::Dispatch dispatch_ = nullptr;
    const abi::FoxTable *table_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<CallResult> hookResults_;

    std::map<std::int32_t, Window> windows_;
    std::vector<std::int32_t> order_; // front first
    std::int32_t nextWindow_ = 1;
    std::string clipboard_;

    std::map<std::uint32_t, Block> blocks_;
    std::uint32_t nextHandle_ = 1;

    std::set<int> keys_;
    std::optional<Word> systemAnswer_;
    std::vector<std::string> trace_;
    std::function<void(const std::string &)> traceListener_;

    std::vector<Rule> rules_;
    int raiseAtIndex_ = 0;
    std::optional<EnvForce> envForce_;
    bool failSetHandSize_ = false;
    Interceptor interceptor_;

    bool measure_ = false;
    Timing timing_;

    CallResult *current_ = nullptr;
    std::map<std::pair<std::int32_t, std::int32_t>, int> counts_;
};

// True while the library's own code runs on this thread: from the moment a
// KIT_CALL enters DispatchAPI until it returns, except while a host routine
// answers. Allocation counters in proof programs read it.
bool LibraryCodeRunning();

// Host-language rendering of a virtual key name ("TAB", "ENTER", "ESC") or
// number; -1 for a name it does not know or a number an int cannot hold.
int VirtualKey(const std::string &name);

} // namespace hostsim

#endif
