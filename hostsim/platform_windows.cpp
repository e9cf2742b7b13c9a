// Loading the library with LoadLibraryA, and watching the two Windows calls
// the library makes itself.
//
// Trace lines: OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the line's
// length and address. A vectored handler sees it before any frame handler,
// hands the line to the watching host and lets the search go on, so the
// system still delivers the line to a debugger or a debug-output viewer.
//
// Keys: the loaded library's import of GetAsyncKeyState is pointed at a relay
// that calls the real GetAsyncKeyState and reports the query with the
// system's answer. Keys are held down with SendInput, so the answer is the
// system's own key state.
#include <windows.h>

#include <cstring>
#include <mutex>

#include "hostsim/platform.h"

namespace hostsim::platform
{

namespace
{

constexpr std::int32_t kTraceRoutine = 200;
constexpr std::int32_t kKeyStateRoutine = 201;

thread_local Watch *innermost = nullptr;

// The host imports GetAsyncKeyState from user32 as the library does, so this
// is the address the library's import slot holds.
SHORT(WINAPI *const systemKeyState)(int) = &GetAsyncKeyState;

std::intptr_t Deliver(std::int32_t routine, std::intptr_t arg, std::intptr_t systemAnswer)
{
    Watch *watch = innermost;
    if (watch == nullptr || !watch->Sink())
        return systemAnswer;
    // Nothing may leave a relay or an exception handler as a C++ exception.
    try {
        return watch->Sink()(routine, arg, systemAnswer);
    } catch (...) {
        return systemAnswer;
    }
}

LONG CALLBACK DebugOutputHandler(EXCEPTION_POINTERS *info)
{
    const EXCEPTION_RECORD *record = info->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2 &&
        record->ExceptionInformation[1] != 0 && innermost != nullptr)
        Deliver(kTraceRoutine, static_cast<std::intptr_t>(record->ExceptionInformation[1]), 0);
    return EXCEPTION_CONTINUE_SEARCH;
}

SHORT WINAPI KeyStateRelay(int virtualKey)
{
    const SHORT system = systemKeyState(virtualKey);
    // Logged as the kit's routine 201 answers: the 16-bit state in the low bits.
    const std::intptr_t answer = Deliver(kKeyStateRoutine, virtualKey, static_cast<std::uint16_t>(system));
    return static_cast<SHORT>(static_cast<std::uint16_t>(answer & 0xFFFF));
}

void InstallDebugOutputHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { AddVectoredExceptionHandler(1, &DebugOutputHandler); });
}

template <typename T> T *At(HMODULE module, DWORD offset)
{
    return reinterpret_cast<T *>(reinterpret_cast<BYTE *>(module) + offset);
}

// The system's message for the last error; a message that names the file
// ("Bad EXE format for %1.") gets the path.
std::string LastErrorText(const std::string &path)
{
    const DWORD code = GetLastError();
    char buffer[512] = {};
    DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(path.c_str())};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, code, 0,
                             buffer, sizeof buffer, reinterpret_cast<va_list *>(inserts));
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == ' '))
        buffer[--n] = '\0';
    return n > 0 ? std::string(buffer) : "error " + std::to_string(code);
}

} // namespace

void *OpenLibrary(const std::string &path, std::string *error)
{
    // No message box for a missing or broken file: the host reports it.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        *error = LastErrorText(path);
    SetThreadErrorMode(oldMode, nullptr);
    if (module != nullptr)
        RelayImports(module, reinterpret_cast<const void *>(systemKeyState),
                     reinterpret_cast<void *>(&KeyStateRelay));
    return module;
}

void *FindExport(void *library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void *library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}

bool LibraryCallsSystem()
{
    return true;
}

int RelayImports(void *library, const void *original, void *relay)
{
    const auto module = static_cast<HMODULE>(library);
    const auto *dos = At<IMAGE_DOS_HEADER>(module, 0);
    const auto *nt = At<IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return 0;
    int relayed = 0;
    for (auto *desc = At<IMAGE_IMPORT_DESCRIPTOR>(module, dir.VirtualAddress); desc->Name != 0; ++desc) {
        for (auto *slot = At<IMAGE_THUNK_DATA>(module, desc->FirstThunk); slot->u1.Function != 0; ++slot) {
            if (slot->u1.Function != reinterpret_cast<ULONG_PTR>(original))
                continue;
            DWORD old = 0;
            if (VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old)) {
                slot->u1.Function = reinterpret_cast<ULONG_PTR>(relay);
                VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
                ++relayed;
            }
        }
    }
    return relayed;
}

Watch::Watch(PlatformSink sink) : sink_(std::move(sink)), outer_(innermost)
{
    InstallDebugOutputHandler();
    innermost = this;
}

Watch::~Watch()
{
    innermost = outer_;
}

bool SetSystemKey(int virtualKey, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return SendInput(1, &input, sizeof input) == 1;
}

} // namespace hostsim::platform
