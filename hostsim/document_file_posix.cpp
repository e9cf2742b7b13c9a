// Reading a document's file on POSIX systems. The path is looked at before it
// is opened, so a device is never opened at all; it is opened without
// blocking (a FIFO with no writer would otherwise hold open() for good) and
// looked at again through the open descriptor, so a path swapped in between
// is caught too.
#include "hostsim/document_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostsim
{

namespace
{

std::string ErrnoReason(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return "no such file";
    return std::strerror(error);
}

// Empty for a regular file; otherwise why it is refused.
std::string KindReason(mode_t mode)
{
    if (S_ISREG(mode))
        return "";
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a regular file";
    return "not a regular file";
}

class Descriptor
{
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const
    {
        return fd_;
    }

  private:
    int fd_;
};

} // namespace

bool ReadDocumentFile(const std::string &path, std::string *content, std::string *error)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        *error = ErrnoReason(errno);
        return false;
    }
    if (const std::string why = KindReason(info.st_mode); !why.empty()) {
        *error = why;
        return false;
    }
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = ErrnoReason(errno);
        return false;
    }
    if (fstat(fd.get(), &info) != 0) {
        *error = ErrnoReason(errno);
        return false;
    }
    if (const std::string why = KindReason(info.st_mode); !why.empty()) {
        *error = why;
        return false;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxDocumentBytes) {
        *error = TooLargeReason(size);
        return false;
    }
    content->clear();
    content->reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = ErrnoReason(errno);
            return false;
        }
        if (n == 0)
            return true;
        // A file that grows while it is read is held to the same limit.
        if (content->size() + static_cast<std::size_t>(n) > kMaxDocumentBytes) {
            *error = TooLargeReason(content->size() + static_cast<std::size_t>(n));
            return false;
        }
        content->append(chunk, static_cast<std::size_t>(n));
    }
}

} // namespace hostsim
