/*
 * Turns a numeric error code, with an optional detail such as a variable or file name, into
 * message text and throws it as a LangError. Raise builds the message by way of ErrorText, which
 * looks the number up in a constant table and fills in the detail, then hands over to RaiseText,
 * the one place here that throws. A caller with its own wording goes straight to RaiseText, which
 * doesn't consult the table. ProgramStop separately carries a file, line, number and message along
 * with a report line composed once, at construction.
 */
#include "errors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace hostlang
{

namespace
{

struct ErrorEntry {
    int number;
    std::string_view text; // <name> / <NAME> is replaced by the detail
};

// Sorted by number. <NAME> marks a name the host shows upper-cased.
constexpr std::array kErrors{
    ErrorEntry{1, "File '<name>.prg' does not exist."},
    ErrorEntry{9, "Data type mismatch."},
    ErrorEntry{10, "Syntax error."},
    ErrorEntry{11, "Function argument value, type, or count is invalid."},
    ErrorEntry{12, "Variable '<NAME>' is not found."},
    ErrorEntry{16, "Unrecognized command verb."},
    ErrorEntry{31, "Invalid subscript reference."},
    ErrorEntry{36, "Command contains unrecognized phrase/keyword."},
    ErrorEntry{39, "Numeric overflow. Data was lost."},
    ErrorEntry{43, "There is not enough memory to complete this operation."},
    ErrorEntry{78, "** or ^ domain error."},
    ErrorEntry{94, "Must specify additional parameters."},
    ErrorEntry{96, "Nesting error."},
    ErrorEntry{107, "Operator/operand type mismatch."},
    ErrorEntry{202, "Invalid path or file name."},
    ErrorEntry{232, "<NAME> is not an array."},
    ErrorEntry{1098, "<name>"},
    ErrorEntry{1102, "Cannot create file <name>."},
    ErrorEntry{1104, "Error reading file <name>."},
    ErrorEntry{1105, "Error writing to file <name>."},
    ErrorEntry{1230, "Too many arguments."},
    ErrorEntry{1231, "Missing operand."},
    ErrorEntry{1234, "Subscript is outside defined range."},
    ErrorEntry{1238, "No PARAMETER statement is found."},
    ErrorEntry{1307, "Cannot divide by 0."},
    ErrorEntry{1423, "Error creating the OLE object."},
    ErrorEntry{1426, "OLE error code <name>."},
    ErrorEntry{1427, "OLE IDispatch exception code <name>."},
    ErrorEntry{1428, "OLE IDispatch exception code <name>."},
    ErrorEntry{1429, "OLE IDispatch exception code 0 from <name>."},
    ErrorEntry{1705, "File access is denied."},
    ErrorEntry{1725, "Constant is already created with #DEFINE."},
    ErrorEntry{1726, "API library is not found."},
    ErrorEntry{1733, "Class definition <NAME> is not found."},
    ErrorEntry{1734, "Property <NAME> is not found."},
    ErrorEntry{1903, "String too long to fit."},
    ErrorEntry{1924, "<NAME> is not an object."},
    ErrorEntry{1925, "Unknown member <NAME>."},
    ErrorEntry{1927, "Statement is not valid in a class definition."},
    ErrorEntry{1931, "Statement is not in a procedure."},
    ErrorEntry{1941, "Error code is not valid."},
    ErrorEntry{1960, "Illegal redefinition of variable <NAME>."},
    ErrorEntry{2032, "Ambiguous Date/DateTime constant."},
    ErrorEntry{2033,
               "CTOD( ) and CTOT( ) can produce incorrect results. Use DATE( ) or DATETIME( ) instead."},
    ErrorEntry{2034, "Date/DateTime evaluated to an invalid value."},
    ErrorEntry{2044, "Textmerge is recursive."},
    ErrorEntry{2059, "Unhandled Structured Exception."},
    ErrorEntry{2061, "Collection index is invalid."},
    ErrorEntry{2062, "Collection key is already in use."},
    ErrorEntry{2071, "User Thrown Error."},
};

// Find does a binary search, so an entry added out of order stops the build here instead of making
// lookups miss. Equal neighbours pass this check, and Find would then return the first of them.
static_assert(std::is_sorted(kErrors.begin(), kErrors.end(),
                             [](const ErrorEntry &a, const ErrorEntry &b) { return a.number < b.number; }));

const ErrorEntry *Find(int number)
{
    auto it = std::lower_bound(kErrors.begin(), kErrors.end(), number,
                               [](const ErrorEntry &e, int n) { return e.number < n; });
    // lower_bound gives the first entry not below the number, which needn't be a match: 13 lands
    // on 16 and yields null, and a number above 2071 lands on end().
    return it != kErrors.end() && it->number == number ? &*it : nullptr;
}

std::string Upper(std::string_view s)
{
    std::string out(s);
    // toupper is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The text inserted for <name>: error 1 names the program file lower-cased.
std::string Inserted(int number, std::string_view detail, bool upper)
{
    // Tested before the number, so the lower-casing below applies only to a <name> mark.
    if (upper)
        return Upper(detail);
    if (number == err::FileNotFound) {
        std::string out(detail);
        for (char &c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }
    return std::string(detail);
}

std::string ReportOf(const std::string &file, int line, int number, const std::string &message)
{
    // Number 0 stands for a message without an error code: "a.prg:3: text" rather than "a.prg:3:
    // Error 10: text".
    if (number == 0)
        return file + ":" + std::to_string(line) + ": " + message;
    return file + ":" + std::to_string(line) + ": Error " + std::to_string(number) + ": " + message;
}

} // namespace

const char *LangError::what() const noexcept
{
    // The pointer refers to the exception's own string, so it is valid only while that object
    // lives and its message is unchanged.
    return message.c_str();
}

std::string ErrorText(int number, std::string_view detail)
{
    const ErrorEntry *e = Find(number);
    // An unknown number gives an empty text, not a failure; Raise would still throw, with an empty
    // message.
    if (e == nullptr)
        return {};
    std::string text(e->text);
    for (std::string_view mark : {std::string_view("<name>"), std::string_view("<NAME>")}) {
        // The search is case-sensitive, which keeps the two marks apart. An empty detail just
        // removes the mark, and a text without marks ignores the detail.
        auto at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, mark.size(), Inserted(number, detail, mark == "<NAME>"));
    }
    return text;
}

bool IsKnownError(int number)
{
    return Find(number) != nullptr;
}

void Raise(int number, std::string_view detail)
{
    // The exception keeps the detail upper-cased even where the message shows it otherwise: for a
    // missing file, "Main" gives "main.prg" in the message and "MAIN.PRG" in details. The empty
    // check avoids a bare ".PRG".
    std::string details = Upper(detail);
    if (number == err::FileNotFound && !details.empty())
        details += ".PRG";
    RaiseText(number, ErrorText(number, detail), std::move(details));
}

void RaiseText(int number, std::string message, std::string details)
{
    LangError e;
    e.number = number;
    e.message = std::move(message);
    e.details = std::move(details);
    throw e;
}

// The report is built from the members because the parameters have already been moved from.
// Members initialise in declaration order, so report_ must stay declared after the other four.
ProgramStop::ProgramStop(std::string f, int l, int n, std::string m)
    : file(std::move(f)), line(l), number(n), message(std::move(m)),
      report_(ReportOf(file, line, number, message))
{
}

} // namespace hostlang
