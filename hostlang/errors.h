// The host language's errors: numbers, their MESSAGE() texts and the three
// C++ exceptions that carry one through the interpreter: LangError where it
// is raised, Raised once its line and routine are known (what TRY, ON ERROR
// and AERROR() see), and ProgramStop when no handler took it.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "value.h"

namespace hostlang
{

struct LangError : std::exception {
    int number = 0;
    std::string message; // MESSAGE()
    std::string details; // SYS(2018), the Exception object's Details
    // Set when the error belongs to a line of its own inside the running
    // statement (a CASE or CATCH line of the block): that line and its text.
    int line = 0;
    std::string source;
    const char *what() const noexcept override;
};

// Everything known about an error being handled.
struct ErrorInfo {
    int number = 0;
    std::string message;
    std::string details;
    int line = 0;
    std::string file;
    std::string procedure;
    std::string source;
    Value userValue;
    int stackLevel = 0;
};

// An error located at its line, on its way to a TRY, an ON ERROR handler or
// the end of the program.
struct Raised : std::exception {
    ErrorInfo info;
    const char *what() const noexcept override
    {
        return info.message.c_str();
    }
};

// An error no handler took: the program stops. what() is the report,
// "FILE:LINE: Error N: MESSAGE".
class ProgramStop : public std::exception
{
  public:
    ProgramStop(std::string file, int line, int number, std::string message);
    const char *what() const noexcept override
    {
        return report_.c_str();
    }
    std::string file;
    int line;
    int number; // 0 for a limit of the interpreter's own
    std::string message;

  private:
    std::string report_;
};

// Raises error `number` with its standard text; `detail` fills the text's
// <name> (upper-cased where the host shows it upper case, as in error 12).
// Details holds the inserted name upper-cased ("XYZ.PRG" for error 1).
[[noreturn]] void Raise(int number, std::string_view detail = {});
// Raises `number` with a text of the caller's own (OLE errors, ERROR cMsg).
[[noreturn]] void RaiseText(int number, std::string message, std::string details = {});
// The standard text of `number` with <name> filled; "" for an unknown number.
std::string ErrorText(int number, std::string_view detail);
// Whether `number` is an error the host knows (ERROR n of another → 1941).
bool IsKnownError(int number);

// Error numbers the interpreter raises by name.
namespace err
{
constexpr int FileNotFound = 1; // also an unknown routine or function
constexpr int DataTypeMismatch = 9;
constexpr int Syntax = 10;
constexpr int InvalidArgument = 11;
constexpr int VariableNotFound = 12;
constexpr int UnrecognizedVerb = 16;
constexpr int UnrecognizedPhrase = 36;
constexpr int NumericOverflow = 39;
constexpr int NotEnoughMemory = 43;
constexpr int InvalidSubscript = 31;
constexpr int PowerDomain = 78;
constexpr int MissingParameters = 94;
constexpr int NestingError = 96;
constexpr int TypeMismatch = 107;
constexpr int InvalidPath = 202;
constexpr int NotAnArray = 232;
constexpr int UserMessage = 1098;
constexpr int CannotCreateFile = 1102;
constexpr int ReadError = 1104;
constexpr int WriteError = 1105;
constexpr int TooManyArguments = 1230;
constexpr int MissingOperand = 1231;
constexpr int SubscriptOutOfRange = 1234;
constexpr int NoParameterStatement = 1238;
constexpr int DivideByZero = 1307;
constexpr int OleObject = 1423;
constexpr int OleException = 1429;
constexpr int FileAccessDenied = 1705;
constexpr int ConstantRedefined = 1725;
constexpr int LibraryNotFound = 1726;
constexpr int ClassNotFound = 1733;
constexpr int PropertyNotFound = 1734;
constexpr int StringTooLong = 1903;
constexpr int NotAnObject = 1924;
constexpr int UnknownMember = 1925;
constexpr int NotInClassDefinition = 1927;
constexpr int NotInProcedure = 1931;
constexpr int InvalidErrorCode = 1941;
constexpr int IllegalRedefinition = 1960;
constexpr int TextmergeRecursive = 2044;
constexpr int UnhandledException = 2059;
constexpr int UserThrown = 2071;
} // namespace err

} // namespace hostlang
