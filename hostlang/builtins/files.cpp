// Files and file names: FILETOSTR, STRTOFILE, FILE and the JUST*/FORCEEXT/ADDBS family.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/text_case.h"
#include "hostlang/builtins/value_builtins.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hostlang::builtins
{

namespace
{

// The colon counts as well, so that in "C:notes.txt" the name starts after the drive.
bool IsSeparator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

// Where the file name proper starts: after the last \, / or drive colon.
std::size_t NameStart(std::string_view path)
{
    // Scans backwards with i one past the character tested, so the unsigned index never drops
    // below zero. A path ending in a separator returns its full length, meaning an empty name.
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i;
    return 0;
}

// The dot of the extension within the name part, npos if none.
std::size_t ExtensionDot(std::string_view path)
{
    std::size_t start = NameStart(path);
    std::size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: "docs/v1.2/readme" has no extension. With several
    // dots in the name the last one counts.
    return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

} // namespace

Value Filetostr(BuiltinEnv &env, Args args)
{
    const std::string &name = TextArg(args, 0);
    std::string path = env.ResolvePath(name);
    std::error_code ec;
    // The error_code form reports failure without throwing, so a missing file, a folder and an
    // unreadable path all end in the same error, which quotes the name as the program gave it.
    if (!std::filesystem::is_regular_file(path, ec))
        RaiseText(err::FileNotFound, "File '" + name + "' does not exist.", Upper1252(name));
    // The size is checked before reading, so an oversized file raises without being loaded. If the
    // size cannot be had, reading goes ahead.
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxStringLength)
        Raise(err::StringTooLong);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Raise(err::FileAccessDenied);
    std::ostringstream content;
    content << in.rdbuf();
    // The input stream is tested, not the output one: inserting an empty file sets the fail bit on
    // content, yet that is a valid empty result.
    if (in.bad())
        Raise(err::ReadError, name);
    return Value::Text(std::move(content).str());
}

Value Strtofile(BuiltinEnv &env, Args args)
{
    const std::string &text = TextArg(args, 0);
    const std::string &name = TextArg(args, 1);
    int flag = 0;
    if (Given(args, 2)) {
        // A logical third argument means append or overwrite; a number picks one of the modes
        // accepted below.
        if (args[2].IsBool())
            flag = args[2].boolean() ? 1 : 0;
        else
            flag = static_cast<int>(IntArg(args, 2));
        if (flag != 0 && flag != 1 && flag != 2 && flag != 4)
            BadArgument();
    }
    // Modes 2 and 4 write a byte order mark ahead of the text. The other modes leave the mark
    // empty.
    std::string mark = flag == 2 ? "\xFF\xFE" : flag == 4 ? "\xEF\xBB\xBF" : "";
    std::ofstream out(env.ResolvePath(name),
                      std::ios::binary | (flag == 1 ? std::ios::app : std::ios::trunc));
    // Failing to open or write is reported as 0 bytes, not as an error, so the program has to look
    // at the result.
    if (!out)
        return Int(0);
    out << mark << text;
    // Flushing now makes a failure of the buffered write show up in the test below, before a count
    // is returned.
    out.flush();
    if (!out)
        return Int(0);
    // The count includes the mark: "abc" written with flag 4 returns 6.
    return Int(static_cast<std::int64_t>(mark.size() + text.size()));
}

Value File(BuiltinEnv &env, Args args)
{
    std::error_code ec;
    // A folder of that name gives false, and so does a path that cannot be examined, since the
    // error code is ignored.
    return Value::Bool(std::filesystem::is_regular_file(env.ResolvePath(TextArg(args, 0)), ec));
}

Value Justfname(BuiltinEnv &, Args args)
{
    const std::string &path = TextArg(args, 0);
    // A path ending in a separator gives an empty name.
    return Value::Text(path.substr(NameStart(path)));
}

Value Justpath(BuiltinEnv &, Args args)
{
    const std::string &path = TextArg(args, 0);
    std::size_t start = NameStart(path);
    // The folder without its closing separator; a drive keeps its colon.
    std::size_t end = start > 0 && (path[start - 1] == '\\' || path[start - 1] == '/') ? start - 1 : start;
    // For "/a.txt" dropping the separator would leave nothing, so it is kept and the result is
    // "/".
    if (end == 0 && start > 0)
        end = start; // the root itself
    return Value::Text(path.substr(0, end));
}

Value Justext(BuiltinEnv &, Args args)
{
    const std::string &path = TextArg(args, 0);
    std::size_t dot = ExtensionDot(path);
    // The dot is left out, so "a" and "a." both give empty text.
    return Value::Text(dot == std::string::npos ? "" : path.substr(dot + 1));
}

Value Juststem(BuiltinEnv &, Args args)
{
    const std::string &path = TextArg(args, 0);
    std::size_t start = NameStart(path);
    std::size_t dot = ExtensionDot(path);
    // Only the last extension is removed: "docs/x.tar.gz" gives "x.tar".
    return Value::Text(path.substr(start, (dot == std::string::npos ? path.size() : dot) - start));
}

Value Forceext(BuiltinEnv &, Args args)
{
    const std::string &path = TextArg(args, 0);
    // Copied, not referenced, because a leading dot is removed from it; "bak" and ".bak" therefore
    // give the same result.
    std::string ext = TextArg(args, 1);
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    std::size_t dot = ExtensionDot(path);
    std::string stem = path.substr(0, dot == std::string::npos ? path.size() : dot);
    // An empty extension removes the old one along with its dot. The folder part is kept in either
    // case.
    return Value::Text(ext.empty() ? stem : stem + "." + ext);
}

Value Addbs(BuiltinEnv &, Args args)
{
    const std::string &path = TextArg(args, 0);
    // An empty path stays empty, since adding a separator would turn it into the root.
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return Value::Text(path);
    // The separator the path already uses; the host's own otherwise.
    char sep = path.find('/') != std::string::npos && path.find('\\') == std::string::npos ? '/' : '\\';
    return Value::Text(path + sep);
}

} // namespace hostlang::builtins

namespace hostlang::builtins
{

Value Forcepath(BuiltinEnv &env, Args args)
{
    const std::string &file = TextArg(args, 0);
    const std::string &path = TextArg(args, 1);
    std::string name = file.substr(NameStart(file));
    if (path.empty())
        return Value::Text(name);
    // Calls Addbs on a one-element view of the second argument, so both functions choose the
    // separator by the same rule. "C:/x/a.txt" with "D:/y" gives "D:/y/a.txt".
    Value folder = Addbs(env, std::span<const Value>(&args[1], 1));
    return Value::Text(folder.text() + name);
}

Value Directory(BuiltinEnv &env, Args args)
{
    std::error_code ec;
    // The counterpart of File: true only for a folder, and false on any failure.
    return Value::Bool(std::filesystem::is_directory(env.ResolvePath(TextArg(args, 0)), ec));
}

} // namespace hostlang::builtins
