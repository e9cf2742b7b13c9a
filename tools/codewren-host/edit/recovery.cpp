// A recovery file is written like a save: a temporary file, flushed, renamed
// into place, so that a second ending never leaves half a recovery file.
#include "recovery.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "careful_save.h"
#include "file_names.h"

namespace codewren_edit
{

namespace
{

constexpr std::size_t kNameMax = 255;

// 64-bit FNV-1a: the temporary folder's name for a path, the same each run.
std::string HashOf(const std::string &text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

bool WriteVia(const std::string &destination, const std::string &text)
{
    std::string temp = LeftoverTemplate(destination, SaveLeftover::Temporary);
    const int fd = mkostemp(temp.data(), O_CLOEXEC); // mode 0600: the text is the user's alone
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t written = 0; ok && written < text.size();) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), destination.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    const int dir = open(FolderOf(destination).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

std::int64_t MtimeNs(const struct stat &info)
{
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

std::string RecoveryBeside(const std::string &path)
{
    return LinkTarget(path) + ".save";
}

std::string RecoveryInTemp(const std::string &path)
{
    const std::string folder = PrivateTempFolder();
    if (folder.empty())
        return "";
    const std::string canonical = CanonicalPath(path);
    std::string name = HashOf(canonical) + "-" + NameOf(canonical);
    if (name.size() > kNameMax - 5 - 16)
        name.resize(kNameMax - 5 - 16); // room for ".save" and the temporary name's marker
    return folder + "/" + name + ".save";
}

std::optional<std::string> WriteRecovery(const std::string &path, const std::string &text)
{
    const std::string beside = RecoveryBeside(path);
    if (NameOf(beside).size() <= kNameMax - 16 && WriteVia(beside, text))
        return beside;
    const std::string inTemp = RecoveryInTemp(path);
    if (!inTemp.empty() && WriteVia(inTemp, text))
        return inTemp;
    return std::nullopt;
}

std::optional<std::string> FindRecovery(const std::string &path)
{
    struct stat file {
    };
    const bool exists = stat(path.c_str(), &file) == 0;
    for (const std::string &candidate : {RecoveryBeside(path), RecoveryInTemp(path)}) {
        if (candidate.empty())
            continue;
        struct stat info {
        };
        // Only a regular file of this user's counts: another's could be planted.
        if (lstat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
            continue;
        if (!exists || MtimeNs(info) > MtimeNs(file))
            return candidate;
    }
    return std::nullopt;
}

} // namespace codewren_edit
