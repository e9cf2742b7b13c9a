// TRANSFORM(e [, cFormat]): the format's @ function codes and its picture mask.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/text_case.h"
#include "hostlang/builtins/value_builtins.h"

#include "hostlang/number_format.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace hostlang::builtins
{

namespace
{

// Turns a value into display text under a format string. Transform picks a route by the value's
// type after ReadFormat has split the format into function codes and a mask. The text, number and
// logical routes first turn away codes they do not accept, then build the text and apply the codes
// in a fixed order, which matters because later codes trim or pad what earlier ones produced.
// Numbers are built with '.' and get the settings' decimal point at the very end.
struct Format {
    std::string codes; // the letters after @, upper case
    std::string mask;  // the picture after them (or the whole format)
    bool Has(char c) const
    {
        return codes.find(c) != std::string::npos;
    }
};

// A format without a leading @ is all mask. Otherwise the first blank ends the codes: "@R 999-999"
// gives codes "R" and mask "999-999", and "@!" gives codes alone. Further blanks belong to the
// mask, whose letters keep their case.
Format ReadFormat(const std::string &text)
{
    Format f;
    if (text.empty() || text[0] != '@') {
        f.mask = text;
        return f;
    }
    std::size_t space = text.find(' ');
    f.codes = Upper1252(text.substr(1, space == std::string::npos ? std::string::npos : space - 1));
    if (space != std::string::npos)
        f.mask = text.substr(space + 1);
    return f;
}

// A code in `allowed` need not have an effect: R passes for numbers, though TransformNumber does
// nothing with it.
void CheckCodes(const Format &f, std::string_view allowed)
{
    for (char c : f.codes)
        if (allowed.find(c) == std::string_view::npos)
            BadArgument();
}

std::string TrimBlanks(const std::string &s)
{
    // All-blank text returns early, which keeps npos out of the length computed below.
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Upper case only, so an 'x' in a mask is a literal. These places do not test what they take: '9'
// accepts a letter too.
bool IsTextTemplate(char c)
{
    return c == 'X' || c == '9' || c == '#' || c == 'A' || c == 'N' || c == '!' || c == 'L' || c == 'Y';
}

std::string TransformText(std::string s, const Format &f)
{
    CheckCodes(f, "!TRB");
    if (f.Has('!'))
        s = Upper1252(s);
    if (!f.mask.empty()) {
        // Template characters take the text's characters one by one; other
        // characters of the mask are inserted (@R) or stand in place of the
        // character at their position.
        std::string out;
        std::size_t next = 0;
        // The mask sets the length: text beyond it is dropped and missing text becomes blanks.
        // With "!-!" over "abc", the '-' uses up the "b" and gives "A-C"; under @R it uses up
        // nothing and gives "A-B".
        for (char m : f.mask) {
            if (IsTextTemplate(m)) {
                char c = next < s.size() ? s[next] : ' ';
                ++next;
                out.push_back(m == '!' ? static_cast<char>(ToUpper1252(static_cast<unsigned char>(c))) : c);
            } else {
                out.push_back(m);
                if (!f.Has('R'))
                    ++next;
            }
        }
        s = std::move(out);
    }
    if (f.Has('T'))
        s = TrimBlanks(s);
    return s;
}

// A number laid into a picture of 9/# digit places, '.' and ',' separators.
std::string NumberIntoMask(double n, const std::string &mask, bool zeros)
{
    std::size_t point = mask.find('.');
    int decimals = 0;
    // Without a point the loop starts at the mask's end, so there are no decimals.
    for (std::size_t i = point == std::string::npos ? mask.size() : point + 1; i < mask.size(); ++i)
        if (mask[i] == '9' || mask[i] == '#')
            ++decimals;
    std::string text = FixedText(std::fabs(n), decimals);
    std::string intDigits = text.substr(0, text.find('.'));
    std::string fracDigits = decimals > 0 ? text.substr(text.find('.') + 1) : std::string();
    // Tested on the formatted digits, so a small negative that shows as all zeros gets no minus
    // sign.
    bool negative = n < 0 && text.find_first_not_of("0.") != std::string::npos;
    std::size_t intEnd = point == std::string::npos ? mask.size() : point;
    std::size_t slots = 0;
    for (std::size_t i = 0; i < intEnd; ++i)
        if (mask[i] == '9' || mask[i] == '#')
            ++slots;
    if (intDigits == "0" && slots == 0)
        intDigits.clear(); // a mask ".99" has no place for the zero
    // A minus sign needs a digit place of its own. When the places run out, digits and commas turn
    // to stars and the point stays: 12345 in "9,999.99" gives "*****.**".
    if (intDigits.size() + (negative ? 1 : 0) > slots) {
        std::string stars = mask;
        for (char &c : stars)
            if (c == '9' || c == '#' || c == ',')
                c = '*';
        return stars;
    }
    std::string out = mask;
    // Integer places, right to left.
    std::size_t placed = 0;
    bool signDone = !negative;
    // With "9,999.99", 1234.5 gives "1,234.50". For 12 the comma has no digits left to its left
    // and turns blank with the unused places, giving "   12.00"; for -12 the first free place
    // takes the sign, "  -12.00".
    for (std::size_t k = intEnd; k-- > 0;) {
        char &c = out[k];
        if (c == '9' || c == '#') {
            if (placed < intDigits.size()) {
                c = intDigits[intDigits.size() - 1 - placed];
                ++placed;
            } else if (!signDone && !zeros) {
                c = '-';
                signDone = true;
            } else {
                c = zeros ? '0' : ' ';
            }
        } else if (c == ',') {
            c = placed < intDigits.size() || zeros ? ',' : ' ';
        }
    }
    if (!signDone)
        out.insert(out.begin(), '-');
    std::size_t f = 0;
    for (std::size_t k = intEnd; k < out.size(); ++k)
        if (out[k] == '9' || out[k] == '#')
            out[k] = fracDigits[f++];
    return out;
}

std::string TransformNumber(const Value &v, const Format &f)
{
    CheckCodes(f, "LZB(CX$^0TR");
    double n = v.num();
    // Returns before the other codes are looked at, so 0 overrides them.
    if (f.Has('0')) {
        char buf[32];
        // Whole numbers of 64 bits at most have a hexadecimal form.
        if (!(std::fabs(n) < 9.2e18))
            BadArgument();
        // The bound above keeps this cast within 64 bits; written as a negated comparison, it also
        // turns away NaN.
        auto whole = static_cast<std::int64_t>(std::trunc(n));
        // Negative values show in two's complement: -1 gives 0xFFFFFFFF. 4294967296 no longer fits
        // eight digits and gets sixteen.
        if (whole >= INT32_MIN && whole <= UINT32_MAX)
            std::snprintf(buf, sizeof buf, "0x%08" PRIX32, static_cast<std::uint32_t>(whole));
        else
            std::snprintf(buf, sizeof buf, "0x%016" PRIX64, static_cast<std::uint64_t>(whole));
        return buf;
    }
    std::string s;
    if (!std::isfinite(n)) {
        s = Asterisks(f.mask.empty() ? 10 : f.mask.size());
    } else if (f.Has('^')) {
        s = ScientificText(n, 4);
    } else if (!f.mask.empty()) {
        s = NumberIntoMask(f.Has('(') ? std::fabs(n) : n, f.mask, f.Has('L'));
    } else {
        s = FixedText(f.Has('(') ? std::fabs(n) : n, v.decimals());
        // Without a mask, zeros fill ten places plus the point and decimals, the sign counted in:
        // 12.5 with one decimal gives "0000000012.5".
        if (f.Has('L')) {
            std::size_t width = 10 + (v.decimals() > 0 ? static_cast<std::size_t>(v.decimals()) + 1 : 0);
            bool negative = !s.empty() && s[0] == '-';
            std::string digits = negative ? s.substr(1) : s;
            std::size_t room = width - (negative ? 1 : 0);
            if (digits.size() < room)
                digits.insert(0, room - digits.size(), '0');
            s = (negative ? "-" : "") + digits;
        }
    }
    // Goes in front of the first non-blank, so "   12.00" becomes "   $12.00", one character
    // wider.
    if (f.Has('$'))
        s.insert(s.find_first_not_of(' ') == std::string::npos ? 0 : s.find_first_not_of(' '), "$");
    // The minus sign was left out above by taking the absolute value; the brackets stand for it.
    if (f.Has('(') && n < 0)
        s = "(" + TrimBlanks(s) + ")";
    if (f.Has('C') && n > 0)
        s += " CR";
    if (f.Has('X') && n < 0)
        s += " DB";
    // Moves the padding to the right and keeps the width: "  12" becomes "12  ".
    if (f.Has('B')) {
        std::string t = TrimBlanks(s);
        s = t + std::string(s.size() - t.size(), ' ');
    }
    if (f.Has('T'))
        s = TrimBlanks(s);
    // Comes last so that the blanks are as many as the finished text had characters.
    if (f.Has('Z') && n == 0)
        s = std::string(s.size(), ' ');
    return s;
}

std::string TransformLogical(bool b, const Format &f)
{
    CheckCodes(f, "T");
    // Just the mask's first character counts, in either case; other masks fall through to .T. and
    // .F.
    if (!f.mask.empty()) {
        char m = static_cast<char>(ToUpper1252(static_cast<unsigned char>(f.mask[0])));
        if (m == 'Y')
            return b ? "Y" : "N";
        if (m == 'L')
            return b ? "T" : "F";
    }
    return b ? ".T." : ".F.";
}

} // namespace

Value Transform(BuiltinEnv &env, Args args)
{
    const Value &v = args[0];
    const Settings &settings = env.settings();
    const std::string &point = settings.point;
    // A null or object value is shown without its format being read, so this test must precede the
    // one for a null format.
    if (!Given(args, 1) || v.IsNull() || v.IsObj())
        return Value::Text(v.IsNum() ? WithPoint(ShowTransform(v, settings), point)
                                     : ShowTransform(v, settings));
    if (args[1].IsNull())
        return Value::Null();
    Format f = ReadFormat(TextArg(args, 1));
    switch (v.Type()) {
    case 'C': return Value::Text(TransformText(v.text(), f));
    case 'N':
        return Value::Text(f.Has('0') ? TransformNumber(v, f) : WithPoint(TransformNumber(v, f), point));
    case 'D':
    case 'T': {
        // @D: as SET DATE shows it; @E: day first (BRITISH).
        CheckCodes(f, "DE");
        Settings shown = settings;
        // Clearing the mark lets DateMark fall back to the "/" of BRITISH. The change is made to a
        // copy, so the running settings stay as they are.
        if (f.Has('E')) {
            shown.dateFormat = "BRITISH";
            shown.mark.clear();
        }
        return Value::Text(ShowTransform(v, shown));
    }
    case 'Q': return Value::Text(ShowTransform(v, settings));
    default: return Value::Text(TransformLogical(v.boolean(), f));
    }
}

} // namespace hostlang::builtins
