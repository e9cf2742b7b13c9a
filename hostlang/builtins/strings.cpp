// String functions: LEN, LEFT, SUBSTR, AT, STRTRAN, PADL, GETWORDNUM and the rest.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/text_case.h"
#include "hostlang/builtins/value_builtins.h"

#include "hostlang/number_format.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace hostlang::builtins
{

namespace
{

// The text from zero-based `from`, at most `count` bytes long. The result is a view into `s`, so
// `s` must outlive it; callers pass a `from` of 0 or more.
std::string_view Sub(const std::string &s, std::int64_t from, std::int64_t count)
{
    // The start is tested first because substr throws when it lies beyond the end. A negative
    // count must stop here too, as the cast below would turn it into a huge length.
    if (from >= static_cast<std::int64_t>(s.size()) || count <= 0)
        return {};
    return std::string_view(s).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
}

// Start of the n-th occurrence of `needle` (n >= 1), counting from the left;
// occurrences do not overlap. npos when there are fewer.
std::size_t FindNth(std::string_view hay, std::string_view needle, std::int64_t n)
{
    // find matches an empty needle everywhere and the step below would then add 0, so an empty
    // needle counts as not found.
    if (needle.empty())
        return std::string_view::npos;
    std::size_t at = 0;
    for (;;) {
        at = hay.find(needle, at);
        if (at == std::string_view::npos || --n == 0)
            return at;
        // Stepping over the whole match keeps occurrences apart: in "aaaa" the second "aa" is at
        // 2, not at 1.
        at += needle.size();
    }
}

// The n-th occurrence counted from the right end, also without overlap. The matches can differ
// from those of FindNth: for "aa" in "aaaaa" and n = 2 this gives 1 (after 3), while FindNth gives
// 2 (after 0).
std::size_t FindNthFromRight(std::string_view hay, std::string_view needle, std::int64_t n)
{
    // A needle longer than the text must leave here, or the unsigned subtraction below would wrap.
    if (needle.empty() || needle.size() > hay.size())
        return std::string_view::npos;
    std::size_t at = hay.size() - needle.size();
    for (;;) {
        at = hay.rfind(needle, at);
        if (at == std::string_view::npos || --n == 0)
            return at;
        // With fewer than needle.size() bytes left of the match no further one fits, and the
        // subtraction below would wrap to a large position.
        if (at < needle.size())
            return std::string_view::npos;
        at -= needle.size();
    }
}

// Turns a zero-based offset into the language's position: offset 0 becomes 1, and npos becomes 0
// for "not found".
Value Position(std::size_t at)
{
    return Int(at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}

// AT/ATC/RAT: (needle, haystack [, n]); n below 1 is invalid.
template <bool kCaseless, bool kFromRight> Value Search(Args args)
{
    const std::string &needle = TextArg(args, 0);
    const std::string &hay = TextArg(args, 1);
    std::int64_t n = IntArgOr(args, 2, 1);
    if (n < 1)
        BadArgument();
    // Both texts are folded to upper case. The folding maps byte to byte, so an offset in the
    // folded copy is also the offset in the original text. This branch searches from the left
    // whatever kFromRight says.
    if (kCaseless)
        return Position(FindNth(Upper1252(hay), Upper1252(needle), n));
    return Position(kFromRight ? FindNthFromRight(hay, needle, n) : FindNth(hay, needle, n));
}

bool IsDelimiter(char c, std::string_view delims)
{
    return delims.find(c) != std::string_view::npos;
}

// Splits `s` at runs of delimiters, so leading, trailing and doubled delimiters make no empty
// words: "a,,b," with "," gives "a" and "b". With empty `delims` a non-empty text is one single
// word. The words are views into `s`.
std::vector<std::string_view> Words(std::string_view s, std::string_view delims)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsDelimiter(s[i], delims))
            ++i;
        std::size_t start = i;
        while (i < s.size() && !IsDelimiter(s[i], delims))
            ++i;
        // Trailing delimiters leave `start` at the end of the text; without this test they would
        // add an empty word.
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

constexpr std::string_view kWordDelimiters = " \t\n";

std::string_view Delimiters(Args args, std::size_t i)
{
    return Given(args, i) ? std::string_view(TextArg(args, i)) : kWordDelimiters;
}

// ALLTRIM's parse strings: (c [, nFlags] [, cParse ...]).
struct TrimSet {
    std::vector<std::string_view> parse{" "};
    bool caseless = false;
};

// A number in second place is the flag and moves the parse strings one place on; otherwise they
// start at the second argument. The strings are held as views of the arguments, so the set is for
// use during the call.
TrimSet ReadTrimSet(Args args)
{
    TrimSet set;
    std::size_t first = 1;
    if (Given(args, 1) && args[1].IsNum()) {
        std::int64_t flags = IntArg(args, 1);
        if (flags != 0 && flags != 1)
            BadArgument();
        set.caseless = flags == 1;
        first = 2;
    }
    if (Given(args, first)) {
        // Parse strings given by the caller replace the default blank: blanks are then trimmed
        // only if " " is among them.
        set.parse.clear();
        for (std::size_t i = first; i < args.size(); ++i)
            set.parse.push_back(TextArg(args, i));
    }
    return set;
}

bool MatchesAt(std::string_view s, std::size_t at, std::string_view p, bool caseless)
{
    // An empty parse string must not match: Trim would remove nothing, count it as progress and
    // loop forever.
    if (p.empty() || at + p.size() > s.size())
        return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        auto a = static_cast<unsigned char>(s[at + i]);
        auto b = static_cast<unsigned char>(p[i]);
        if (caseless ? ToUpper1252(a) != ToUpper1252(b) : a != b)
            return false;
    }
    return true;
}

// Takes parse strings off the ends until a whole pass removes nothing, because one removal can
// uncover another string. With "ab" and "c", "cabX" loses "c" in the first pass and "ab" in the
// second, leaving "X".
std::string_view Trim(std::string_view s, const TrimSet &set, bool left, bool right)
{
    bool trimmed = true;
    while (trimmed && !s.empty()) {
        trimmed = false;
        for (std::string_view p : set.parse) {
            // For each parse string the left end goes first, and the right end is tried only when
            // the left did not match; a match on the right then waits for the next pass. The size
            // test in the right branch keeps s.size() - p.size() from wrapping.
            if (left && MatchesAt(s, 0, p, set.caseless)) {
                s.remove_prefix(p.size());
                trimmed = true;
            } else if (right && p.size() <= s.size() && MatchesAt(s, s.size() - p.size(), p, set.caseless)) {
                s.remove_suffix(p.size());
                trimmed = true;
            }
        }
    }
    return s;
}

// Null in any argument, a parse string included, gives null. The trimmed view is copied into its
// own string before it becomes the result.
template <bool kLeft, bool kRight> Value TrimFn(Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    return Value::Text(std::string(Trim(s, ReadTrimSet(args), kLeft, kRight)));
}

enum class Side { Left, Right, Center };

// PADL/PADR/PADC (e, n [, cPad]): numbers and dates are padded as their
// shortest text.
template <Side kSide> Value Pad(BuiltinEnv &env, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    std::string s;
    if (args[0].IsText())
        s = args[0].text();
    else if (args[0].IsNum() || args[0].IsDate() || args[0].IsDateTime())
        s = ShowTransform(args[0], env.settings());
    else
        BadArgument();
    std::int64_t n = IntArg(args, 1);
    if (n < 0)
        BadArgument();
    std::size_t width = ResultLength(n);
    char pad = ' ';
    if (Given(args, 2)) {
        if (args[2].IsNull())
            return Value::Null();
        const std::string &p = TextArg(args, 2);
        if (!p.empty())
            pad = p[0];
    }
    if (s.size() >= width)
        return Value::Text(s.substr(0, width));
    std::size_t extra = width - s.size();
    std::size_t before = kSide == Side::Left ? extra : kSide == Side::Right ? 0 : extra / 2;
    std::string out(before, pad);
    out += s;
    out.append(extra - before, pad);
    return Value::Text(std::move(out));
}

// STRTRAN's flag 3: the replacement takes the case pattern of the text found.
std::string MatchCase(std::string_view found, std::string_view replacement)
{
    bool anyUpper = false;
    bool anyLower = false;
    for (char c : found) {
        anyUpper = anyUpper || IsUpper1252(static_cast<unsigned char>(c));
        anyLower = anyLower || IsLower1252(static_cast<unsigned char>(c));
    }
    // A single capital counts as all upper case, so "A" found turns the replacement "new" into
    // "NEW", not "New".
    if (anyUpper && !anyLower)
        return Upper1252(replacement);
    if (anyLower && !anyUpper)
        return Lower1252(replacement);
    // One capital followed by no other capital: "Abc" found turns "new TEXT" into "New text".
    // Mixed patterns such as "aBC", and found text without letters, leave the replacement as it
    // is.
    bool properCase = !found.empty() && IsUpper1252(static_cast<unsigned char>(found[0])) &&
                      Lower1252(found.substr(1)) == found.substr(1);
    if (properCase && !replacement.empty())
        return Upper1252(replacement.substr(0, 1)) + Lower1252(replacement.substr(1));
    return std::string(replacement);
}

} // namespace

Value Len(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    return Int(static_cast<std::int64_t>(TextArg(args, 0).size()));
}

Value Left(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    return Value::Text(std::string(Sub(s, 0, IntArg(args, 1))));
}

Value Right(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    // Capping n at the length keeps the start from going below 0: RIGHT("abc", 5) takes 3 from
    // offset 0. A negative n passes through and Sub answers it with empty text.
    std::int64_t n = std::min<std::int64_t>(IntArg(args, 1), static_cast<std::int64_t>(s.size()));
    return Value::Text(std::string(Sub(s, static_cast<std::int64_t>(s.size()) - n, n)));
}

Value Substr(BuiltinEnv &, Args args)
{
    std::int64_t start = IntArg(args, 1);
    // Without a count the maximum string length stands for "to the end"; Sub cuts it to what is
    // there.
    std::int64_t count = IntArgOr(args, 2, static_cast<std::int64_t>(kMaxStringLength));
    if (args[0].IsNull())
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    // The range is checked after the null test, so a null text gives null even with a start of 0.
    // A start beyond the end is no error and gives empty text.
    if (start < 1 || count < 0)
        BadArgument();
    return Value::Text(std::string(Sub(s, start - 1, count)));
}

// As in ATC and RAT, the null test comes before Search, so a null argument gives null even where n
// would be invalid.
Value At(BuiltinEnv &, Args args)
{
    return AnyNull(args) ? Value::Null() : Search<false, false>(args);
}

Value Atc(BuiltinEnv &, Args args)
{
    return AnyNull(args) ? Value::Null() : Search<true, false>(args);
}

Value Rat(BuiltinEnv &, Args args)
{
    return AnyNull(args) ? Value::Null() : Search<false, true>(args);
}

Value Occurs(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    std::string_view needle = TextArg(args, 0);
    std::string_view hay = TextArg(args, 1);
    std::int64_t count = 0;
    // An empty needle counts 0; in the loop it would match forever without moving on. Matches do
    // not overlap, so "aa" occurs twice in "aaaaa".
    if (!needle.empty())
        for (std::size_t at = hay.find(needle); at != std::string_view::npos;
             at = hay.find(needle, at + needle.size()))
            ++count;
    return Int(count);
}

// Searches in `hay` but copies from `s`, so that a caseless search leaves the case of the
// untouched text alone. Example: STRTRAN("aXbXcX", "X", "-", 2, 1) skips the match at 1, copies
// "aXb" and "-" for the match at 3, stops at the third match and appends "cX", giving "aXb-cX".
Value Strtran(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    const std::string &find = TextArg(args, 1);
    std::string replacement = Given(args, 2) ? TextArg(args, 2) : std::string();
    std::int64_t first = IntArgOr(args, 3, 1);
    std::int64_t count = IntArgOr(args, 4, -1);
    std::int64_t flags = IntArgOr(args, 5, 0);
    if (flags < 0 || flags > 3)
        BadArgument();
    if (first < 1)
        first = 1; // -1 keeps the default: from the first occurrence
    // Flags 1 and 3 ignore case; 0 and 2 both search with exact case.
    bool caseless = flags == 1 || flags == 3;
    if (find.empty())
        return Value::Text(s);
    std::string hay = caseless ? Upper1252(s) : s;
    std::string needle = caseless ? Upper1252(find) : find;
    std::string out;
    // `from` is the end of the last replaced match. Skipped matches do not move it, so their text
    // goes out with the next piece copied.
    std::size_t from = 0;
    std::int64_t seen = 0;
    std::int64_t replaced = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos;
         at = hay.find(needle, at + needle.size())) {
        ++seen;
        if (seen < first)
            continue;
        // A negative count, the default, sets no limit; a count of 0 stops at the first match and
        // returns the text unchanged.
        if (count >= 0 && replaced >= count)
            break;
        out.append(s, from, at - from);
        out +=
            flags == 3 ? MatchCase(std::string_view(s).substr(at, needle.size()), replacement) : replacement;
        ResultLength(static_cast<std::int64_t>(out.size()));
        from = at + needle.size();
        ++replaced;
    }
    out.append(s, from, std::string::npos);
    return Value::Text(std::move(out));
}

// Maps each character by its first position in `from`. Where `to` is shorter the character is
// dropped: CHRTRAN("banana", "an", "o") turns "a" into "o" and removes "n", giving "booo".
Value Chrtran(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    const std::string &from = TextArg(args, 1);
    const std::string &to = TextArg(args, 2);
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        std::size_t at = from.find(c);
        if (at == std::string::npos)
            out.push_back(c);
        else if (at < to.size())
            out.push_back(to[at]);
    }
    return Value::Text(std::move(out));
}

Value Stuff(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    std::int64_t start = IntArg(args, 1);
    std::int64_t removed = IntArg(args, 2);
    const std::string &insert = TextArg(args, 3);
    if (start < 1 || removed < 0)
        BadArgument();
    // A start beyond the end is pulled back to it, which makes the call an append. The removed
    // count is then cut to what follows: STUFF("abcdef", 3, 2, "XYZ") gives "abXYZef".
    std::size_t at =
        static_cast<std::size_t>(std::min<std::int64_t>(start - 1, static_cast<std::int64_t>(s.size())));
    std::size_t gone =
        static_cast<std::size_t>(std::min<std::int64_t>(removed, static_cast<std::int64_t>(s.size() - at)));
    ResultLength(static_cast<std::int64_t>(s.size() - gone + insert.size()));
    std::string out = s.substr(0, at);
    out += insert;
    out.append(s, at + gone, std::string::npos);
    return Value::Text(std::move(out));
}

Value UpperFn(BuiltinEnv &, Args args)
{
    return args[0].IsNull() ? Value::Null() : Value::Text(Upper1252(TextArg(args, 0)));
}

Value LowerFn(BuiltinEnv &, Args args)
{
    return args[0].IsNull() ? Value::Null() : Value::Text(Lower1252(TextArg(args, 0)));
}

Value Proper(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    std::string out = Lower1252(TextArg(args, 0));
    bool wordStart = true;
    for (char &c : out) {
        if (wordStart)
            c = static_cast<char>(ToUpper1252(static_cast<unsigned char>(c)));
        // Only a blank starts a word, so a tab, a hyphen or an apostrophe does not: "o'NEIL
        // smith-jones" becomes "O'neil Smith-jones".
        wordStart = c == ' ';
    }
    return Value::Text(std::move(out));
}

Value Alltrim(BuiltinEnv &, Args args)
{
    return TrimFn<true, true>(args);
}

Value Ltrim(BuiltinEnv &, Args args)
{
    return TrimFn<true, false>(args);
}

Value Rtrim(BuiltinEnv &, Args args)
{
    return TrimFn<false, true>(args);
}

Value Padl(BuiltinEnv &env, Args args)
{
    return Pad<Side::Left>(env, args);
}

Value Padr(BuiltinEnv &env, Args args)
{
    return Pad<Side::Right>(env, args);
}

Value Padc(BuiltinEnv &env, Args args)
{
    return Pad<Side::Center>(env, args);
}

Value Replicate(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    std::int64_t n = IntArg(args, 1);
    // Unlike SPACE, a negative count is no error here and gives empty text.
    if (n <= 0 || s.empty())
        return Value::Text("");
    // The product is taken in floating point, since in 64-bit integers a huge n could overflow
    // before the comparison.
    if (static_cast<double>(n) * static_cast<double>(s.size()) > static_cast<double>(kMaxStringLength))
        Raise(err::StringTooLong);
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * s.size());
    for (std::int64_t i = 0; i < n; ++i)
        out += s;
    return Value::Text(std::move(out));
}

Value Space(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    std::int64_t n = IntArg(args, 0);
    if (n < 0)
        BadArgument();
    return Value::Text(std::string(ResultLength(n), ' '));
}

Value Chr(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    std::int64_t n = IntArg(args, 0);
    if (n < 0 || n > 255)
        BadArgument();
    return Value::Text(std::string(1, static_cast<char>(static_cast<unsigned char>(n))));
}

Value Asc(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    // The unsigned cast keeps codes above 127 positive. Empty text gives 0, the same answer as for
    // CHR(0).
    return Int(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

Value Getwordcount(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    return Int(static_cast<std::int64_t>(Words(s, Delimiters(args, 1)).size()));
}

Value Getwordnum(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    std::int64_t n = IntArg(args, 1);
    auto words = Words(s, Delimiters(args, 2));
    // A word number out of range, 0 and negatives included, gives empty text rather than an error.
    if (n < 1 || n > static_cast<std::int64_t>(words.size()))
        return Value::Text("");
    return Value::Text(std::string(words[static_cast<std::size_t>(n - 1)]));
}

// Finds the opening delimiter, then the first closing one behind it, in `hay`, and cuts the result
// from `s` at the same offsets. STREXTRACT("a<b>c<d>", "<", ">", 2) opens at 5 and closes at 7,
// giving "d"; with flag 4 it gives "<d>".
Value Strextract(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    const std::string &begin = TextArg(args, 1);
    std::string end = Given(args, 2) ? TextArg(args, 2) : std::string();
    std::int64_t occurrence = IntArgOr(args, 3, 1);
    std::int64_t flags = IntArgOr(args, 4, 0);
    if (occurrence < 1 || flags < 0 || flags > 7)
        BadArgument();
    bool caseless = (flags & 1) != 0;
    bool endOptional = (flags & 2) != 0;
    bool withDelimiters = (flags & 4) != 0;
    std::string hay = caseless ? Upper1252(s) : s;
    std::size_t openAt = 0;
    // An empty opening delimiter means the start of the text, and the occurrence is then not used.
    if (!begin.empty()) {
        openAt = FindNth(hay, caseless ? Upper1252(begin) : begin, occurrence);
        if (openAt == std::string::npos)
            return Value::Text("");
    }
    std::size_t textAt = openAt + begin.size();
    // These values take everything to the end of the text. They stay when the closing delimiter is
    // empty, or when it is missing and flag 2 allows that.
    std::size_t closeAt = s.size();
    std::size_t closeLen = 0;
    if (!end.empty()) {
        std::size_t found = hay.find(caseless ? Upper1252(end) : end, textAt);
        if (found != std::string::npos) {
            closeAt = found;
            closeLen = end.size();
        } else if (!endOptional) {
            return Value::Text("");
        }
    }
    if (withDelimiters)
        return Value::Text(s.substr(openAt, closeAt + closeLen - openAt));
    return Value::Text(s.substr(textAt, closeAt - textAt));
}

namespace
{
// Looks at the first character alone. Null and empty text give false, so these tests never return
// null.
template <bool (*kTest)(unsigned char)> Value FirstCharTest(Args args)
{
    if (args[0].IsNull())
        return Value::Bool(false);
    const std::string &s = TextArg(args, 0);
    return Value::Bool(!s.empty() && kTest(static_cast<unsigned char>(s[0])));
}

bool IsDigitChar(unsigned char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

Value Isdigit(BuiltinEnv &, Args args)
{
    return FirstCharTest<IsDigitChar>(args);
}

Value Isalpha(BuiltinEnv &, Args args)
{
    return FirstCharTest<IsAlpha1252>(args);
}

Value Islower(BuiltinEnv &, Args args)
{
    return FirstCharTest<IsLower1252>(args);
}

Value Isupper(BuiltinEnv &, Args args)
{
    return FirstCharTest<IsUpper1252>(args);
}

} // namespace hostlang::builtins

namespace hostlang::builtins
{

namespace
{

// * any run of characters, ? one character; everything else itself.
bool Like(std::string_view pattern, std::string_view text)
{
    // `star` is the last * met and `resume` the text position its run reaches to. Only the last *
    // is kept, since an earlier one never needs to be widened again.
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last * takes one more character and the pattern restarts behind
            // it. For "a*bc" and "abbc", "c" fails against the second "b", so matching resumes
            // there and succeeds.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

Value LikeFn(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    return Value::Bool(Like(TextArg(args, 0), TextArg(args, 1)));
}

Value Isblank(BuiltinEnv &, Args args)
{
    const Value &v = args[0];
    if (v.IsObj())
        BadArgument();
    // Empty text counts as blank, but a tab does not. Values that are not text give false.
    return Value::Bool(v.IsText() && v.text().find_first_not_of(' ') == std::string::npos);
}

} // namespace hostlang::builtins
