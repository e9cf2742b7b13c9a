// The two ways of saving, and the checks that choose between them.
#include "tools/codewren-host/edit/careful_save.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "tools/codewren-host/edit/file_names.h"

namespace codewren_edit
{

namespace
{

SaveResult Fail(std::string message)
{
    SaveResult out;
    out.outcome = SaveResult::Outcome::Failed;
    out.message = std::move(message);
    return out;
}

bool WriteAll(int fd, const std::string &text)
{
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string &folder)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

bool FolderWritable(const std::string &folder)
{
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

// Write permission as the file's mode gives it; for root, whose access()
// always says yes, any write bit.
bool ModeAllowsWrite(const std::string &path, const struct stat &info)
{
    if (geteuid() == 0)
        return (info.st_mode & 0222) != 0;
    return access(path.c_str(), W_OK) == 0;
}

std::string Octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Copies every extended attribute of `from` (ACLs among them) to `to`. A
// file system that holds none is no failure; one that refuses an attribute
// it holds is.
bool CopyAttributes(int from, int to)
{
    const ssize_t size = flistxattr(from, nullptr, 0);
    if (size <= 0)
        return true;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = flistxattr(from, names.data(), names.size());
    if (got < 0)
        return true;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const char *name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        std::vector<char> value(static_cast<std::size_t>(length) + 1);
        const ssize_t read = fgetxattr(from, name, value.data(), value.size());
        if (read < 0)
            continue;
        if (fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0) != 0 && errno != ENOTSUP)
            return false;
    }
    return true;
}

// The temporary file beside the file, renamed over it. False with errno set
// when it could not be made; `*keepsIdentity` false when the new file could
// not be given the old one's owner, group or attributes (nothing was
// written then).
bool SaveByRename(const std::string &target, const std::string &text, const struct stat *old,
                  bool *keepsIdentity)
{
    *keepsIdentity = true;
    std::string temp = LeftoverTemplate(target, SaveLeftover::Temporary);
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto give_up = [&](int error) {
        close(fd);
        unlink(temp.c_str());
        errno = error;
        return false;
    };
    mode_t mode = 0;
    if (old != nullptr) {
        mode = old->st_mode & 07777;
        if ((old->st_uid != geteuid() || old->st_gid != getegid()) &&
            fchown(fd, old->st_uid, old->st_gid) != 0) {
            *keepsIdentity = false;
            return give_up(EPERM);
        }
        const int original = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (original >= 0) {
            const bool copied = CopyAttributes(original, fd);
            close(original);
            if (!copied) {
                *keepsIdentity = false;
                return give_up(EPERM);
            }
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // After fchown, which clears the set-id bits.
    if (fchmod(fd, mode) != 0)
        return give_up(errno);
    if (!WriteAll(fd, text) || fsync(fd) != 0)
        return give_up(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

// A full copy of the file at `target` in a new file made from `pattern`;
// the copy's path, or "" with errno set.
std::string BackUp(const std::string &target, std::string pattern)
{
    const int from = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return "";
    const int to = mkostemp(pattern.data(), O_CLOEXEC);
    if (to < 0) {
        const int error = errno;
        close(from);
        errno = error;
        return "";
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!WriteAll(to, std::string(buffer, static_cast<std::size_t>(n)))) {
            ok = false;
            break;
        }
    }
    const int error = errno;
    ok = ok && fsync(to) == 0;
    close(from);
    if (close(to) != 0)
        ok = false;
    if (!ok) {
        unlink(pattern.c_str());
        errno = error != 0 ? error : EIO;
        return "";
    }
    return pattern;
}

// Writes the file where it is, after a backup copy; on a failure the file
// is put back from the copy.
SaveResult SaveInPlace(const std::string &target, const std::string &text, const struct stat &old)
{
    std::string backup = BackUp(target, LeftoverTemplate(target, SaveLeftover::Backup));
    if (backup.empty()) {
        const std::string folder = PrivateTempFolder();
        if (!folder.empty())
            backup = BackUp(target, folder + "/" + NameOf(LeftoverTemplate(target, SaveLeftover::Backup)));
    }
    if (backup.empty())
        return Fail(std::string("no backup copy could be made before writing it in place: ") +
                    std::strerror(errno));
    SyncFolder(FolderOf(backup));
    // The owner of a read-only file may write it once confirmed: write
    // permission is given for the save and taken back after it.
    bool lent = false;
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && old.st_uid == geteuid() &&
        chmod(target.c_str(), (old.st_mode & 07777) | S_IWUSR) == 0) {
        lent = true;
        fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        const int error = errno;
        if (lent)
            chmod(target.c_str(), old.st_mode & 07777);
        unlink(backup.c_str());
        return Fail(std::strerror(error));
    }
    const bool written =
        WriteAll(fd, text) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
    int error = errno;
    if (!written) {
        // Put the old bytes back from the copy.
        const ReadFile copy = ReadDocument(backup);
        bool restored = copy.outcome == ReadFile::Outcome::Read && lseek(fd, 0, SEEK_SET) == 0 &&
                        WriteAll(fd, copy.bytes) &&
                        ftruncate(fd, static_cast<off_t>(copy.bytes.size())) == 0 && fsync(fd) == 0;
        close(fd);
        if (lent)
            chmod(target.c_str(), old.st_mode & 07777);
        SaveResult out = Fail(std::strerror(error));
        if (restored) {
            unlink(backup.c_str());
        } else {
            out.keptBackup = backup;
            out.message += "; the file's old text is in " + backup;
        }
        // Written by this save, so that the next one does not take it for
        // another program's change.
        out.touched = true;
        out.stamp = StampNow(target);
        return out;
    }
    if (close(fd) != 0) {
        error = errno;
        SaveResult out = Fail(std::strerror(error));
        out.keptBackup = backup;
        out.message += "; the file's old text is in " + backup;
        out.touched = true;
        out.stamp = StampNow(target);
        return out;
    }
    if (lent)
        chmod(target.c_str(), old.st_mode & 07777);
    unlink(backup.c_str());
    SyncFolder(FolderOf(backup));
    SaveResult out;
    out.outcome = SaveResult::Outcome::Saved;
    out.inPlace = true;
    return out;
}

} // namespace

std::string PrivateTempFolder()
{
    const char *base = std::getenv("TMPDIR");
    std::string folder = (base != nullptr && *base == '/') ? base : "/tmp";
    folder += "/codewren-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    struct stat info {
    };
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 0077) != 0)
        return "";
    return folder;
}

SaveResult SaveCarefully(const SaveRequest &request)
{
    const std::string target = LinkTarget(request.path);
    const std::string folder = FolderOf(target);
    struct stat info {
    };
    const bool exists = stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT)
        return Fail(std::strerror(errno));
    if (exists && !S_ISREG(info.st_mode))
        return Fail("it is no longer a regular file");
    const FileStamp now = exists ? StampOf(info) : FileStamp{};
    // A file deleted since is simply written again; any other change is asked about.
    if (exists && ChangedSince(request.known, now) && !request.overwriteChanged) {
        SaveResult out;
        out.outcome = SaveResult::Outcome::ChangedOnDisk;
        out.message = request.known.exists ? "it was changed on disk since it was read"
                                           : "a file of that name was made on disk since it was opened";
        return out;
    }
    const bool folderWritable = FolderWritable(folder);
    if (exists && !ModeAllowsWrite(target, info) && !request.overwriteReadOnly) {
        SaveResult out;
        out.outcome = SaveResult::Outcome::ReadOnly;
        out.message = "it is read-only (mode " + Octal(info.st_mode) + ")";
        // A confirmed save renames a new copy over it, or its owner writes it in place.
        out.canForce = folderWritable || info.st_uid == geteuid() || geteuid() == 0;
        return out;
    }
    SaveResult out;
    if (!exists) {
        bool keeps = true;
        if (!SaveByRename(target, request.text, nullptr, &keeps))
            return Fail(std::strerror(errno) + std::string(" (creating it in ") + folder + ")");
        out.outcome = SaveResult::Outcome::Saved;
    } else {
        // A rename would cut the other links off the new text, or is not possible.
        bool inPlace = info.st_nlink > 1 || !folderWritable;
        bool renamed = false;
        if (!inPlace) {
            bool keeps = true;
            renamed = SaveByRename(target, request.text, &info, &keeps);
            if (!renamed && keeps)
                return Fail(std::strerror(errno));
            inPlace = !renamed; // the new file could not be made the old one's
        }
        if (inPlace) {
            out = SaveInPlace(target, request.text, info);
            if (out.outcome != SaveResult::Outcome::Saved)
                return out;
        }
        out.outcome = SaveResult::Outcome::Saved;
    }
    out.stamp = StampNow(target);
    return out;
}

} // namespace codewren_edit
