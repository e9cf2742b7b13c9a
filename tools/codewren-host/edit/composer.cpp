// Partial accept, alternatives and rewrites as calls of registered functions.
#include "composer.h"

#include <cctype>

namespace codewren_edit
{

namespace
{

// The cast matters where char is signed: isalnum is undefined for negative values other than EOF.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Length of the line end at `i` (0 when there is none there).
std::size_t LineEndAt(std::string_view text, std::size_t i)
{
    if (i >= text.size() || !IsLineEnd(text[i]))
        return 0;
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

} // namespace

// Not zero unless `text` is empty, so repeated accepts come to an end. "  foo(bar" gives 5, then
// "(bar" gives 1; blanks with nothing after them count whole.
std::size_t NextWordLength(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i == text.size())
        return i;
    if (const std::size_t end = LineEndAt(text, i); end != 0)
        return i + end;
    const bool word = IsWordChar(text[i]);
    while (i < text.size() && !IsBlank(text[i]) && !IsLineEnd(text[i]) && IsWordChar(text[i]) == word)
        ++i;
    return i;
}

std::size_t FirstLineLength(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (const std::size_t end = LineEndAt(text, i); end != 0)
            return i + end;
    return text.size();
}

// `shown` must be the suggestion the library is showing now. With "foo bar" and length 3, "foo" is
// inserted and " bar" is suggested after it.
PartOutcome AcceptPart(Library &library, const std::string &shown, std::size_t length)
{
    if (length == 0)
        return PartOutcome::Failed;
    // Taking the whole length here also means the rest suggested below is never empty.
    if (length >= shown.size())
        return library.Logical("CODEWREN_ACCEPT") ? PartOutcome::Whole : PartOutcome::Failed;
    if (!library.Logical("CODEWREN_HIDE"))
        return PartOutcome::Failed;
    if (!library.Logical("CODEWREN_INSERT", {shown.substr(0, length)})) {
        // Withdrawn and not inserted: the document is as before the
        // suggestion; showing it again keeps the user where they were.
        library.Logical("CODEWREN_SUGGEST", {shown});
        return PartOutcome::Failed;
    }
    // On a failure here the inserted part stays in the document; only the rest is not shown.
    return library.Logical("CODEWREN_SUGGEST", {shown.substr(length)}) ? PartOutcome::Rest
                                                                       : PartOutcome::Failed;
}

// When the second call fails, the old suggestion is already withdrawn and is not brought back.
bool ShowInstead(Library &library, const std::string &next)
{
    if (!library.Logical("CODEWREN_HIDE"))
        return false;
    return library.Logical("CODEWREN_SUGGEST", {next});
}

// The selection has to go first, so that the rewrite is suggested at the place it leaves.
bool ShowRewrite(Library &library, const std::string &original, const std::string &rewritten)
{
    if (!library.Logical("CODEWREN_REPLACESEL", {std::string()}))
        return false;
    if (library.Logical("CODEWREN_SUGGEST", {rewritten}))
        return true;
    // The result stays false even when the original goes back in, since no rewrite is shown.
    library.Logical("CODEWREN_INSERT", {original});
    return false;
}

// The original is inserted only after the rewrite is withdrawn; otherwise both could stand in the
// document together.
bool WithdrawRewrite(Library &library, const std::string &original)
{
    if (!library.Logical("CODEWREN_HIDE"))
        return false;
    return library.Logical("CODEWREN_INSERT", {original});
}

} // namespace codewren_edit
