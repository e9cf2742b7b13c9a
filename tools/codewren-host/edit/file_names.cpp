// Path handling on the bytes of the names: no locale, no normalization.
#include "tools/codewren-host/edit/file_names.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace codewren_edit
{

namespace
{

constexpr std::size_t kNameMax = 255;
constexpr std::size_t kRandom = 6; // mkstemp's XXXXXX

const char *Marker(SaveLeftover kind)
{
    return kind == SaveLeftover::Temporary ? ".cwtmp" : ".cwbak";
}

// ".NAME" + marker, NAME cut to fit with the random part.
std::string LeftoverStem(const std::string &path, SaveLeftover kind)
{
    const std::string name = NameOf(path);
    const std::string marker = Marker(kind);
    const std::size_t room = kNameMax - 1 - marker.size() - kRandom;
    return "." + name.substr(0, room) + marker;
}

} // namespace

std::string FolderPrefix(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FolderOf(const std::string &path)
{
    const std::string prefix = FolderPrefix(path);
    if (prefix.empty())
        return ".";
    return prefix.size() == 1 ? prefix : prefix.substr(0, prefix.size() - 1);
}

std::string NameOf(const std::string &path)
{
    return path.substr(FolderPrefix(path).size());
}

std::string LinkTarget(const std::string &path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = readlink(at.c_str(), buffer.data(), PATH_MAX);
        if (n < 0)
            return at; // not a link (or nothing there): this is where the file is
        std::string next(buffer.data(), static_cast<std::size_t>(n));
        // A relative target is relative to the link's own folder.
        if (!next.starts_with('/'))
            next = FolderPrefix(at) + next;
        at = next;
    }
    return path;
}

std::string CanonicalPath(const std::string &path)
{
    const std::string target = LinkTarget(path);
    if (char *real = realpath(target.c_str(), nullptr)) {
        std::string out = real;
        std::free(real);
        return out;
    }
    // Not there yet: its folder made absolute, its name as given.
    if (char *real = realpath(FolderOf(target).c_str(), nullptr)) {
        std::string out = real;
        std::free(real);
        return (out == "/" ? out : out + "/") + NameOf(target);
    }
    return target;
}

std::string LeftoverTemplate(const std::string &path, SaveLeftover kind)
{
    return FolderPrefix(path) + LeftoverStem(path, kind) + std::string(kRandom, 'X');
}

bool IsLeftoverOf(const std::string &path, std::string_view entry, SaveLeftover kind)
{
    const std::string stem = LeftoverStem(path, kind);
    return entry.size() == stem.size() + kRandom && entry.starts_with(stem);
}

} // namespace codewren_edit
