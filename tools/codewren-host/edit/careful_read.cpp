// The file is opened without blocking (O_NONBLOCK: a FIFO's open would wait
// for a writer, a terminal's for carrier), looked at with fstat, and only a
// regular file of a size the host can hold is read, blocking again.
#include "tools/codewren-host/edit/careful_read.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "tools/codewren-host/edit/file_names.h"

namespace codewren_edit
{

namespace
{

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

ReadFile Refuse(std::string reason)
{
    ReadFile out;
    out.outcome = ReadFile::Outcome::Refused;
    out.reason = std::move(reason);
    return out;
}

std::string TooLarge(std::int64_t size)
{
    return "it is " + WithThousands(size) + " bytes; the host's positions hold files of up to " +
           WithThousands(kMaxDocumentBytes) + " bytes";
}

} // namespace

std::string WithThousands(std::int64_t n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return n < 0 ? "-" + digits : digits;
}

FileStamp StampOf(const struct stat &info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.mtimeNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

FileStamp StampNow(const std::string &path)
{
    struct stat info {
    };
    if (stat(path.c_str(), &info) != 0)
        return {};
    return StampOf(info);
}

bool ChangedSince(const FileStamp &then, const FileStamp &now)
{
    if (then.exists != now.exists)
        return true;
    if (!then.exists)
        return false;
    return then.device != now.device || then.inode != now.inode || then.size != now.size ||
           then.mtimeNs != now.mtimeNs;
}

FileKey KeyOf(const std::string &path)
{
    FileKey key;
    struct stat info {
    };
    if (stat(path.c_str(), &info) == 0) {
        key.exists = true;
        key.device = info.st_dev;
        key.inode = info.st_ino;
    }
    key.path = CanonicalPath(path);
    return key;
}

ReadFile ReadDocument(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            ReadFile out;
            out.outcome = ReadFile::Outcome::Missing;
            return out;
        }
        return Refuse(std::strerror(error));
    }
    struct stat info {
    };
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return Refuse(std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return Refuse("it is " + KindOf(info.st_mode) + ", not a file");
    }
    if (info.st_size > kMaxDocumentBytes) {
        close(fd);
        return Refuse(TooLarge(info.st_size));
    }
    // A regular file: reads may block as usual now.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ReadFile out;
    out.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return Refuse(std::strerror(error));
        }
        if (n == 0)
            break;
        // It may grow while it is read.
        if (static_cast<std::int64_t>(out.bytes.size()) + n > kMaxDocumentBytes) {
            close(fd);
            return Refuse(TooLarge(static_cast<std::int64_t>(out.bytes.size()) + n));
        }
        out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // The stamp is of the file as it was when the reading ended.
    struct stat after {
    };
    out.stamp = StampOf(fstat(fd, &after) == 0 ? after : info);
    close(fd);
    out.outcome = ReadFile::Outcome::Read;
    return out;
}

Leftovers TidyLeftovers(const std::string &path)
{
    Leftovers out;
    const std::string target = LinkTarget(path);
    const std::string prefix = FolderPrefix(target);
    DIR *dir = opendir(FolderOf(target).c_str());
    if (dir == nullptr)
        return out;
    const std::time_t now = std::time(nullptr);
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const bool temporary = IsLeftoverOf(target, name, SaveLeftover::Temporary);
        if (!temporary && !IsLeftoverOf(target, name, SaveLeftover::Backup))
            continue;
        const std::string leftover = prefix + name;
        struct stat info {
        };
        if (lstat(leftover.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (temporary && now - info.st_mtime >= 60 && unlink(leftover.c_str()) == 0)
            out.removed.push_back(leftover);
        else
            out.kept.push_back(leftover);
    }
    closedir(dir);
    return out;
}

} // namespace codewren_edit
