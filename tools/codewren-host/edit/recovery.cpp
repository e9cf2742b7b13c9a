// A rescue is written like a save, into a temporary file flushed to the disk,
// but put in place by a link, which fails where the name is taken, instead
// of a rename, which would replace what is there. The writing side makes its
// names in fixed buffers with plain system calls, so that the crash handler
// can run it.
#include "tools/codewren-host/edit/recovery.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tools/codewren-host/edit/careful_save.h"
#include "tools/codewren-host/edit/file_names.h"

namespace codewren_edit
{

namespace
{

constexpr std::size_t kNameMax = 255;
constexpr const char *kMark = ".cwsave";
// ".99" and the mark: what a stem's name must leave room for.
constexpr std::size_t kMarkRoom = 3 + 7;
// The temporary file's ".cwtmp" and six characters, as a save's, so that
// opening the file tidies one an interrupted rescue left.
constexpr std::size_t kTempRoom = 1 + 6 + 6;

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

std::int64_t MtimeNs(const struct stat &info)
{
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Appends to a fixed buffer; false when it would not fit with its NUL.
struct Buffer {
    char *at;
    std::size_t cap;
    std::size_t used = 0;
    bool Add(const char *text, std::size_t n)
    {
        if (used + n + 1 > cap)
            return false;
        std::memcpy(at + used, text, n);
        used += n;
        at[used] = '\0';
        return true;
    }
    bool Add(const char *text)
    {
        return Add(text, std::strlen(text));
    }
    bool AddNumber(unsigned long n)
    {
        char digits[24];
        std::size_t k = sizeof digits;
        do {
            digits[--k] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        return Add(digits + k, sizeof digits - k);
    }
};

// STEM.cwsave for the first, STEM.N.cwsave for the N-th.
bool RescueName(const char *stem, int n, char *out, std::size_t cap)
{
    Buffer name{out, cap};
    return name.Add(stem) && (n == 1 || (name.Add(".") && name.AddNumber(static_cast<unsigned long>(n)))) &&
           name.Add(kMark);
}

// The stem's folder with its slash ("" for none) and the stem's name.
std::size_t NameStart(const char *stem)
{
    const char *slash = std::strrchr(stem, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - stem) + 1;
}

// A new temporary file beside `stem`: .NAME.cwtmp and six characters from
// the process and an attempt's number; its descriptor, or -1.
int OpenTemporary(const char *stem, char *out, std::size_t cap)
{
    const std::size_t start = NameStart(stem);
    const std::size_t nameLength = std::min(std::strlen(stem + start), kNameMax - 1 - kTempRoom);
    const unsigned long process = static_cast<unsigned long>(getpid());
    for (unsigned long attempt = 0; attempt < 100; ++attempt) {
        Buffer temp{out, cap};
        char random[7];
        unsigned long n = process * 101 + attempt;
        for (int k = 5; k >= 0; --k) {
            random[k] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
            n /= 36;
        }
        random[6] = '\0';
        if (!temp.Add(stem, start) || !temp.Add(".") || !temp.Add(stem + start, nameLength) ||
            !temp.Add(".cwtmp") || !temp.Add(random))
            return -1;
        // Mode 0600: the text is the user's alone.
        const int fd = open(out, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts `temp` in place as `name` unless something is there. 0 when done,
// else the reason (EEXIST: the name is taken).
int PlaceWithoutReplacing(const char *temp, const char *name)
{
    if (link(temp, name) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
#ifdef SYS_renameat2
    // A file system without hard links: a rename that refuses to replace.
    constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
    if (syscall(SYS_renameat2, AT_FDCWD, temp, AT_FDCWD, name, kNoReplace) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    struct stat there {
    };
    if (lstat(name, &there) == 0)
        return EEXIST;
    return rename(temp, name) == 0 ? 0 : errno;
}

void SyncFolderOf(const char *stem)
{
    char folder[PATH_MAX];
    const std::size_t start = NameStart(stem);
    Buffer path{folder, sizeof folder};
    if (!(start == 0 ? path.Add(".") : path.Add(stem, start)))
        return;
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// The folder's recovery files of `stem` that count: regular files of this
// user's, newer than `after` when it is set.
void Collect(const std::string &stem, bool bounded, std::int64_t after, std::vector<RecoveryFile> *into)
{
    if (stem.empty())
        return;
    DIR *dir = opendir(FolderOf(stem).c_str());
    if (dir == nullptr)
        return;
    const std::string prefix = FolderPrefix(stem);
    while (const dirent *entry = readdir(dir)) {
        if (!IsRecoveryName(stem, entry->d_name))
            continue;
        const std::string path = prefix + entry->d_name;
        struct stat info {
        };
        // Only a regular file of this user's counts: another's could be planted.
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
            continue;
        if (bounded && MtimeNs(info) <= after)
            continue;
        into->push_back({path, MtimeNs(info)});
    }
    closedir(dir);
}

} // namespace

std::string RecoveryStemBeside(const std::string &path)
{
    const std::string target = LinkTarget(path);
    if (NameOf(target).size() + kMarkRoom > kNameMax)
        return "";
    return target;
}

std::string RecoveryStemInTemp(const std::string &path)
{
    const std::string folder = PrivateTempFolder();
    if (folder.empty())
        return "";
    const std::string canonical = CanonicalPath(path);
    std::string name = HashOf(canonical) + "-" + NameOf(canonical);
    name.resize(std::min(name.size(), kNameMax - kMarkRoom));
    return folder + "/" + name;
}

bool IsRecoveryName(const std::string &stem, const std::string &entry)
{
    const std::string name = NameOf(stem);
    const std::string mark = kMark;
    if (!entry.starts_with(name) || !entry.ends_with(mark) || entry.size() < name.size() + mark.size())
        return false;
    const std::string middle = entry.substr(name.size(), entry.size() - name.size() - mark.size());
    if (middle.empty())
        return true;
    // ".N" with N from 2 to the most, written as the writer writes it.
    if (middle.size() < 2 || middle[0] != '.' || middle[1] == '0')
        return false;
    for (std::size_t i = 1; i < middle.size(); ++i)
        if (middle[i] < '0' || middle[i] > '9')
            return false;
    const int n = std::atoi(middle.c_str() + 1);
    return middle.size() <= 3 && n >= 2 && n <= kMaxRescues;
}

bool WriteRescue(const char *stem, const char *data, std::size_t size, char *written, std::size_t cap)
{
    if (stem[0] == '\0')
        return false;
    char temp[PATH_MAX];
    const int fd = OpenTemporary(stem, temp, sizeof temp);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    bool placed = false;
    for (int n = 1; ok && !placed && n <= kMaxRescues; ++n) {
        if (!RescueName(stem, n, written, cap)) {
            ok = false;
            break;
        }
        const int error = PlaceWithoutReplacing(temp, written);
        placed = error == 0;
        ok = placed || error == EEXIST;
    }
    unlink(temp); // the link holds the text now, or nothing does
    if (!placed)
        return false;
    SyncFolderOf(stem);
    return true;
}

std::optional<std::string> WriteRecovery(const std::string &path, const std::string &text)
{
    char written[PATH_MAX];
    for (const std::string &stem : {RecoveryStemBeside(path), RecoveryStemInTemp(path)})
        if (!stem.empty() && WriteRescue(stem.c_str(), text.data(), text.size(), written, sizeof written))
            return std::string(written);
    return std::nullopt;
}

std::vector<RecoveryFile> FindRecoveries(const std::string &path)
{
    struct stat file {
    };
    const bool exists = stat(path.c_str(), &file) == 0;
    const std::int64_t after = exists ? MtimeNs(file) : 0;
    std::vector<RecoveryFile> found;
    Collect(RecoveryStemBeside(path), exists, after, &found);
    Collect(RecoveryStemInTemp(path), exists, after, &found);
    // The newest first; of two written in one tick, the later name.
    std::sort(found.begin(), found.end(), [](const RecoveryFile &a, const RecoveryFile &b) {
        if (a.mtimeNs != b.mtimeNs)
            return a.mtimeNs > b.mtimeNs;
        if (a.path.size() != b.path.size())
            return a.path.size() > b.path.size();
        return a.path > b.path;
    });
    return found;
}

std::string WrittenAt(std::int64_t mtimeNs)
{
    const std::time_t seconds = static_cast<std::time_t>(mtimeNs / 1000000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace codewren_edit
