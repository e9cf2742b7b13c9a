// Where the library's trace lines and key queries go: on Windows through the
// real OutputDebugStringA (seen by an exception handler of this test's own and
// by a debug-output viewer) and the real GetAsyncKeyState; elsewhere through
// the host's routines 200 and 201.
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "tests/fixture.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace codewren_test
{
namespace
{

using SystemCallsTest = LibraryTest;

#if defined(_WIN32)

// Trace lines this thread handed to OutputDebugStringA, as the system raised them.
thread_local std::vector<std::string> *raisedLines = nullptr;

LONG CALLBACK SeeDebugOutput(EXCEPTION_POINTERS *info)
{
    const EXCEPTION_RECORD *r = info->ExceptionRecord;
    if (r->ExceptionCode == DBG_PRINTEXCEPTION_C && raisedLines != nullptr && r->NumberParameters >= 2)
        raisedLines->push_back(reinterpret_cast<const char *>(r->ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_SEARCH;
}

// A debug-output viewer as the system's protocol has it: a shared buffer and
// two events; each line arrives as the writer's process id and the text.
class DebugOutputViewer
{
  public:
    DebugOutputViewer()
    {
        buffer_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "DBWIN_BUFFER");
        bufferReady_ = CreateEventA(nullptr, FALSE, TRUE, "DBWIN_BUFFER_READY");
        dataReady_ = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
        view_ = buffer_ != nullptr ? MapViewOfFile(buffer_, FILE_MAP_READ, 0, 0, 4096) : nullptr;
        if (view_ != nullptr && bufferReady_ != nullptr && dataReady_ != nullptr)
            reader_ = std::thread([this] { Read(); });
    }
    ~DebugOutputViewer()
    {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        if (view_ != nullptr)
            UnmapViewOfFile(view_);
        for (HANDLE h : {buffer_, bufferReady_, dataReady_})
            if (h != nullptr)
                CloseHandle(h);
    }
    bool Running() const
    {
        return reader_.joinable();
    }
    // Stops reading once `count` lines have arrived or after a few seconds.
    std::vector<std::pair<DWORD, std::string>> Wait(std::size_t count)
    {
        for (int i = 0; i < 500 && Count() < count; ++i)
            Sleep(10);
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

  private:
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.size();
    }
    void Read()
    {
        while (!stop_) {
            if (WaitForSingleObject(dataReady_, 20) != WAIT_OBJECT_0)
                continue;
            const auto *bytes = static_cast<const char *>(view_);
            DWORD pid = 0;
            std::memcpy(&pid, bytes, sizeof pid);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                lines_.emplace_back(pid, std::string(bytes + sizeof pid));
            }
            SetEvent(bufferReady_);
        }
    }

    HANDLE buffer_ = nullptr, bufferReady_ = nullptr, dataReady_ = nullptr;
    void *view_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::pair<DWORD, std::string>> lines_;
};

#endif

TEST_F(SystemCallsTest, TraceLinesGoThroughThePlatformOperation)
{
#if defined(_WIN32)
    std::vector<std::string> raised;
    raisedLines = &raised;
    PVOID handler = AddVectoredExceptionHandler(1, &SeeDebugOutput);
    ASSERT_NE(handler, nullptr);
    CallResult r = Call("CODEWREN_INIT");
    RemoveVectoredExceptionHandler(handler);
    raisedLines = nullptr;
    // The system raised exactly the lines the host recorded.
    EXPECT_EQ(raised, r.trace);
#else
    CallResult r = Call("CODEWREN_INIT");
#endif
    const auto expected = Lines({"Initializing Codewren system...", "Codewren initialized successfully"});
    EXPECT_EQ(r.trace, expected);
    // One logged call per line; the library asked the host only where it has
    // no system call.
    EXPECT_EQ(r.CountCalls(abi::kDebugOutput), static_cast<int>(expected.size()));
    for (const hostsim::HostCall &c : r.calls) {
        if (c.routine == abi::kDebugOutput) {
            EXPECT_EQ(c.system, TracesThroughSystem()) << c.ToString();
        }
    }
}

TEST_F(SystemCallsTest, TraceLinesReachADebugOutputViewer)
{
#if defined(_WIN32)
    DebugOutputViewer viewer;
    ASSERT_TRUE(viewer.Running()) << "cannot set up the debug-output buffer";
    Call("CODEWREN_INIT");
    Call("CODEWREN_TEST");
    const auto lines = viewer.Wait(3);
    ASSERT_EQ(lines.size(), 3u);
    const auto expected = Lines({"Initializing Codewren system...", "Codewren initialized successfully",
                                 "Codewren test function called"});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].first, GetCurrentProcessId());
        EXPECT_EQ(lines[i].second, expected[i]);
    }
    EXPECT_EQ(host.Trace(), expected);
#else
    GTEST_SKIP() << "a debug-output viewer exists only on Windows; here the host receives every line";
#endif
}

#if defined(_WIN32)
// Presses or releases a key straight through the system, behind the host's back.
void SystemKey(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}
#endif

TEST_F(SystemCallsTest, KeyPollingReadsThePlatformKeyState)
{
    Init();
#if defined(_WIN32)
    // A key the host's own set does not hold: only the system knows it is down.
    SystemKey(VK_TAB, true);
    EXPECT_FALSE(host.KeyDown(VK_TAB));
#else
    host.PressKey(9);
#endif
    CallResult down = Call("CODEWREN_CHECKKEYS");
#if defined(_WIN32)
    SystemKey(VK_TAB, false);
#else
    host.ReleaseKey(9);
#endif
    CallResult up = Call("CODEWREN_CHECKKEYS");

    EXPECT_EQ(down.Value(), C("TAB"));
    EXPECT_EQ(up.Value(), C(""));
    ASSERT_EQ(down.CountCalls(abi::kKeyState), 1);
    ASSERT_EQ(up.CountCalls(abi::kKeyState), 3);
    for (const CallResult *r : {&down, &up}) {
        for (const hostsim::HostCall &c : r->calls) {
            if (c.routine != abi::kKeyState)
                continue;
            // On Windows the answer logged is what GetAsyncKeyState said.
            EXPECT_EQ(c.system, TracesThroughSystem()) << c.ToString();
            EXPECT_EQ((c.answer & 0x8000) != 0, r == &down) << c.ToString();
        }
    }
}

TEST(SystemKeysTest, HostKeysAreTheSystemKeyState)
{
#if defined(_WIN32)
    for (int key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        {
            Host host;
            ASSERT_EQ(GetAsyncKeyState(key) & 0x8000, 0);
            host.PressKey(key);
            EXPECT_TRUE(host.KeyDown(key));
            EXPECT_NE(GetAsyncKeyState(key) & 0x8000, 0);
            host.ReleaseKey(key);
            EXPECT_EQ(GetAsyncKeyState(key) & 0x8000, 0);
            host.PressKey(key);
        }
        // A host that goes away lets its keys go.
        EXPECT_EQ(GetAsyncKeyState(key) & 0x8000, 0);
    }
#else
    GTEST_SKIP() << "there is no system key state outside Windows; the host's own set answers routine 201";
#endif
}

} // namespace
} // namespace codewren_test
