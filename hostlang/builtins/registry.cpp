// The table of value built-ins: name, argument counts, function.
#include "hostlang/builtins/value_builtins.h"

#include <algorithm>
#include <array>

namespace hostlang
{

namespace
{

using namespace builtins;

constexpr std::array kBuiltins{
    Builtin{"ABS", 1, 1, Abs},
    Builtin{"ACOS", 1, 1, AcosFn},
    Builtin{"ADDBS", 1, 1, Addbs},
    Builtin{"ALLTRIM", 1, 25, Alltrim},
    Builtin{"ASC", 1, 1, Asc},
    Builtin{"ASIN", 1, 1, AsinFn},
    Builtin{"AT", 2, 3, At},
    Builtin{"ATAN", 1, 1, AtanFn},
    Builtin{"ATC", 2, 3, Atc},
    Builtin{"ATCC", 2, 3, Atc},
    Builtin{"ATN2", 2, 2, Atn2},
    Builtin{"BETWEEN", 3, 3, Between},
    Builtin{"BINTOC", 1, 2, Bintoc},
    Builtin{"BITAND", 2, 26, Bitand},
    Builtin{"BITCLEAR", 2, 2, Bitclear},
    Builtin{"BITLSHIFT", 2, 2, Bitlshift},
    Builtin{"BITNOT", 1, 1, Bitnot},
    Builtin{"BITOR", 2, 26, Bitor},
    Builtin{"BITRSHIFT", 2, 2, Bitrshift},
    Builtin{"BITSET", 2, 2, Bitset},
    Builtin{"BITTEST", 2, 2, Bittest},
    Builtin{"BITXOR", 2, 26, Bitxor},
    Builtin{"CEILING", 1, 1, Ceiling},
    Builtin{"CHR", 1, 1, Chr},
    Builtin{"CHRTRAN", 3, 3, Chrtran},
    Builtin{"CHRTRANC", 3, 3, Chrtran},
    Builtin{"COS", 1, 1, CosFn},
    Builtin{"CPCURRENT", 0, 0, Cpcurrent},
    Builtin{"CTOBIN", 1, 2, Ctobin},
    Builtin{"CTOD", 1, 1, Ctod},
    Builtin{"CTOT", 1, 1, Ctot},
    Builtin{"DATE", 0, 3, Date},
    Builtin{"DATETIME", 0, 6, Datetime},
    Builtin{"DAY", 1, 1, Day},
    Builtin{"DIRECTORY", 1, 1, Directory},
    Builtin{"DOW", 1, 2, Dow},
    Builtin{"DTOC", 1, 2, Dtoc},
    Builtin{"DTOS", 1, 1, Dtos},
    Builtin{"DTOT", 1, 1, Dtot},
    Builtin{"EMPTY", 1, 1, Empty},
    Builtin{"EVL", 2, 2, Evl},
    Builtin{"EXP", 1, 1, ExpFn},
    Builtin{"FILE", 1, 1, File},
    Builtin{"FILETOSTR", 1, 1, Filetostr},
    Builtin{"FLOOR", 1, 1, Floor},
    Builtin{"FORCEEXT", 2, 2, Forceext},
    Builtin{"FORCEPATH", 2, 2, Forcepath},
    Builtin{"GETENV", 1, 1, Getenv},
    Builtin{"GETWORDCOUNT", 1, 2, Getwordcount},
    Builtin{"GETWORDNUM", 2, 3, Getwordnum},
    Builtin{"GOMONTH", 2, 2, Gomonth},
    Builtin{"HOUR", 1, 1, Hour},
    Builtin{"INLIST", 2, 25, Inlist},
    Builtin{"INT", 1, 1, IntFn},
    Builtin{"ISALPHA", 1, 1, Isalpha},
    Builtin{"ISBLANK", 1, 1, Isblank},
    Builtin{"ISDIGIT", 1, 1, Isdigit},
    Builtin{"ISLOWER", 1, 1, Islower},
    Builtin{"ISNULL", 1, 1, Isnull},
    Builtin{"ISUPPER", 1, 1, Isupper},
    Builtin{"JUSTEXT", 1, 1, Justext},
    Builtin{"JUSTFNAME", 1, 1, Justfname},
    Builtin{"JUSTPATH", 1, 1, Justpath},
    Builtin{"JUSTSTEM", 1, 1, Juststem},
    Builtin{"LEFT", 2, 2, Left},
    Builtin{"LEFTC", 2, 2, Left},
    Builtin{"LEN", 1, 1, Len},
    Builtin{"LENC", 1, 1, Len},
    Builtin{"LIKE", 2, 2, LikeFn},
    Builtin{"LOG", 1, 1, LogFn},
    Builtin{"LOG10", 1, 1, Log10Fn},
    Builtin{"LOWER", 1, 1, LowerFn},
    Builtin{"LTRIM", 1, 25, Ltrim},
    Builtin{"MAX", 2, 26, Max},
    Builtin{"MIN", 2, 26, Min},
    Builtin{"MINUTE", 1, 1, Minute},
    Builtin{"MOD", 2, 2, Mod},
    Builtin{"MONTH", 1, 1, Month},
    Builtin{"NVL", 2, 2, Nvl},
    Builtin{"OCCURS", 2, 2, Occurs},
    Builtin{"PADC", 2, 3, Padc},
    Builtin{"PADL", 2, 3, Padl},
    Builtin{"PADR", 2, 3, Padr},
    Builtin{"PI", 0, 0, Pi},
    Builtin{"PROPER", 1, 1, Proper},
    Builtin{"RAT", 2, 3, Rat},
    Builtin{"RATC", 2, 3, Rat},
    Builtin{"REPLICATE", 2, 2, Replicate},
    Builtin{"RIGHT", 2, 2, Right},
    Builtin{"RIGHTC", 2, 2, Right},
    Builtin{"ROUND", 2, 2, Round},
    Builtin{"RTRIM", 1, 25, Rtrim},
    Builtin{"SEC", 1, 1, Sec},
    Builtin{"SECONDS", 0, 0, Seconds},
    Builtin{"SIGN", 1, 1, Sign},
    Builtin{"SIN", 1, 1, SinFn},
    Builtin{"SPACE", 1, 1, Space},
    Builtin{"SQRT", 1, 1, SqrtFn},
    Builtin{"STR", 1, 3, Str},
    Builtin{"STRCONV", 2, 4, Strconv},
    Builtin{"STREXTRACT", 2, 5, Strextract},
    Builtin{"STRTOFILE", 2, 3, Strtofile},
    Builtin{"STRTRAN", 2, 6, Strtran},
    Builtin{"STUFF", 4, 4, Stuff},
    Builtin{"STUFFC", 4, 4, Stuff},
    Builtin{"SUBSTR", 2, 3, Substr},
    Builtin{"SUBSTRC", 2, 3, Substr},
    Builtin{"TAN", 1, 1, TanFn},
    Builtin{"TIME", 0, 1, Time},
    Builtin{"TRANSFORM", 1, 2, Transform},
    Builtin{"TRIM", 1, 25, Rtrim},
    Builtin{"TTOC", 1, 2, Ttoc},
    Builtin{"TTOD", 1, 1, Ttod},
    Builtin{"UPPER", 1, 1, UpperFn},
    Builtin{"VAL", 1, 1, Val},
    Builtin{"VERSION", 0, 1, Version},
    Builtin{"YEAR", 1, 1, Year},
};

// A row in the wrong place stops the build instead of making names unfindable at run time. A
// shorter name comes before a longer one that starts with it, and digits before letters: LOG,
// LOG10, LOWER. Two rows with the same name would pass, and the lookup would then find the first.
static_assert(std::is_sorted(kBuiltins.begin(), kBuiltins.end(),
                             [](const Builtin &a, const Builtin &b) { return a.name < b.name; }));

} // namespace

// The view points into a constant that lives as long as the program, so callers may keep it.
std::span<const Builtin> ValueBuiltins()
{
    return kBuiltins;
}

// The name must already be in upper case, since the comparison is exact: "left" finds nothing. The
// pointer leads into the table, so the caller must not free it.
const Builtin *FindValueBuiltin(std::string_view upperName)
{
    // Finds the first row whose name is not less than the one asked for, which need not be a
    // match: "LEFTX" lands on LEN.
    auto it = std::lower_bound(kBuiltins.begin(), kBuiltins.end(), upperName,
                               [](const Builtin &b, std::string_view n) { return b.name < n; });
    // The end test has to come first, because a name sorted after VAL gives an iterator with no
    // row behind it. The second test turns a near miss into a null pointer.
    return it != kBuiltins.end() && it->name == upperName ? &*it : nullptr;
}

} // namespace hostlang
