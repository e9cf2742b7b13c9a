// Reading and saving a user's file on a real file system: what is refused
// and why, what a save keeps (mode, owner, attributes, hard and symbolic
// links), what it asks about first, the leftovers of an interrupted save,
// one file however its path is spelt, and recovery files. Cases that need
// another user (a folder the editor cannot write, a file of someone else's)
// run in a child process that has become `nobody` when the test runs as root.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "tools/codewren-host/edit/careful_read.h"
#include "tools/codewren-host/edit/careful_save.h"
#include "tools/codewren-host/edit/file_names.h"
#include "tools/codewren-host/edit/recovery.h"

namespace
{

using namespace codewren_edit;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class FileSafety : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/codewren-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        chmod(dir_.c_str(), 0777);
        // The editor's private folder (made when a recovery file is looked
        // for) goes in a temporary folder of the test's own.
        char own[] = "/tmp/codewren-private-XXXXXX";
        ASSERT_NE(mkdtemp(own), nullptr);
        private_ = own;
        if (const char *was = std::getenv("TMPDIR"))
            tmpdirWas_ = was;
        setenv("TMPDIR", private_.c_str(), 1);
    }
    void TearDown() override
    {
        chmod(dir_.c_str(), 0777);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        fs::remove_all(private_, ignored);
        if (tmpdirWas_)
            setenv("TMPDIR", tmpdirWas_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::string Path(const std::string &name) const
    {
        return dir_ + "/" + name;
    }
    static void Write(const std::string &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static struct stat Stat(const std::string &path)
    {
        struct stat info {
        };
        stat(path.c_str(), &info);
        return info;
    }
    // The file read as the editor reads it, then saved with `text`.
    static SaveResult ReadThenSave(const std::string &path, const std::string &text)
    {
        SaveRequest request;
        request.path = path;
        request.text = text;
        request.known = ReadDocument(path).stamp;
        return SaveCarefully(request);
    }
    // Runs `body` as another user where the test is root (whom no mode
    // stops); its return is the child's exit status, 0 for success.
    static int AsOtherUser(const std::function<int()> &body)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(99);
            _exit(body());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
    std::string private_;
    std::optional<std::string> tmpdirWas_;
};

TEST_F(FileSafety, OnlyRegularFilesAreRead)
{
    const std::string fifo = Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string sparse = Path("huge.prg");
    {
        const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{1} << 31), 0); // one byte past what 32-bit positions hold
        close(fd);
    }
    Write(Path("plain.prg"), "x = 1\r\n");
    const struct {
        std::string path;
        ReadFile::Outcome outcome;
        const char *reason;
    } cases[] = {
        {fifo, ReadFile::Outcome::Refused, "it is a named pipe (FIFO), not a file"},
        {"/dev/zero", ReadFile::Outcome::Refused, "it is a character device, not a file"},
        {dir_, ReadFile::Outcome::Refused, "it is a folder, not a file"},
        {sparse, ReadFile::Outcome::Refused,
         "it is 2,147,483,648 bytes; the host's positions hold files of up to 2,147,483,647 bytes"},
        {Path("absent.prg"), ReadFile::Outcome::Missing, ""},
        {Path("plain.prg"), ReadFile::Outcome::Read, ""},
    };
    for (const auto &c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const ReadFile read = ReadDocument(c.path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.path;
        EXPECT_EQ(read.outcome, c.outcome) << c.path;
        EXPECT_EQ(read.reason, c.reason) << c.path;
    }
    const ReadFile plain = ReadDocument(Path("plain.prg"));
    EXPECT_EQ(plain.bytes, "x = 1\r\n");
    EXPECT_TRUE(plain.stamp.exists);
    EXPECT_EQ(plain.stamp.size, 7);
}

TEST_F(FileSafety, OneFileHoweverItsPathIsWritten)
{
    Write(Path("a.prg"), "a");
    Write(Path("b.prg"), "b");
    fs::create_directory(Path("sub"));
    fs::create_symlink("a.prg", Path("link.prg"));
    fs::create_hard_link(Path("a.prg"), Path("hard.prg"));
    const FileKey a = KeyOf(Path("a.prg"));
    for (const std::string &spelling :
         {dir_ + "/./a.prg", dir_ + "/sub/../a.prg", dir_ + "//a.prg", Path("link.prg"), Path("hard.prg")})
        EXPECT_TRUE(KeyOf(spelling) == a) << spelling;
    EXPECT_FALSE(KeyOf(Path("b.prg")) == a);
    // A file not there yet is one file by its folder and name.
    EXPECT_TRUE(KeyOf(Path("new.prg")) == KeyOf(dir_ + "/sub/../new.prg"));
    EXPECT_FALSE(KeyOf(Path("new.prg")) == KeyOf(Path("other.prg")));
}

TEST_F(FileSafety, ASaveKeepsModeLinksAndAttributes)
{
    const std::string file = Path("a.prg");
    Write(file, "old\r\n");
    chmod(file.c_str(), 0640);
    const bool xattrs = setxattr(file.c_str(), "user.codewren", "kept", 4, 0) == 0;
    ASSERT_TRUE(ReadThenSave(file, "new\r\n").outcome == SaveResult::Outcome::Saved);
    EXPECT_EQ(Read(file), "new\r\n");
    EXPECT_EQ(Stat(file).st_mode & 07777, 0640u);
    if (xattrs) {
        char value[16] = {};
        EXPECT_EQ(getxattr(file.c_str(), "user.codewren", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }

    // A hard link sees the new text: the file was written in place.
    const std::string other = Path("other-name.prg");
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
    const ino_t inode = Stat(file).st_ino;
    const SaveResult linked = ReadThenSave(file, "linked\r\n");
    ASSERT_EQ(linked.outcome, SaveResult::Outcome::Saved) << linked.message;
    EXPECT_TRUE(linked.inPlace);
    EXPECT_EQ(Read(other), "linked\r\n");
    EXPECT_EQ(Stat(file).st_ino, inode);
    EXPECT_EQ(Stat(file).st_nlink, 2u);

    // A symbolic link stays a link, and its target gets the text; a
    // dangling one gets its target made.
    fs::create_symlink("a.prg", Path("sym.prg"));
    ASSERT_EQ(ReadThenSave(Path("sym.prg"), "via link").outcome, SaveResult::Outcome::Saved);
    EXPECT_TRUE(fs::is_symlink(Path("sym.prg")));
    EXPECT_EQ(Read(file), "via link");
    fs::create_directory(Path("sub"));
    fs::create_symlink("sub/target.prg", Path("dangling.prg"));
    ASSERT_EQ(ReadThenSave(Path("dangling.prg"), "made").outcome, SaveResult::Outcome::Saved);
    EXPECT_TRUE(fs::is_symlink(Path("dangling.prg")));
    EXPECT_EQ(Read(Path("sub/target.prg")), "made");

    // Nothing left beside the files.
    for (const std::string &name : Entries())
        EXPECT_EQ(name.find(".cw"), std::string::npos) << name;
}

TEST_F(FileSafety, OwnerAndGroupKept)
{
    const std::string file = Path("theirs.prg");
    Write(file, "old");
    chmod(file.c_str(), 0666);
    if (geteuid() == 0) {
        // Root's save renames a copy given the owner's identity.
        ASSERT_EQ(chown(file.c_str(), 4242, 4343), 0);
        ASSERT_EQ(ReadThenSave(file, "root's").outcome, SaveResult::Outcome::Saved);
        EXPECT_EQ(Stat(file).st_uid, 4242u);
        EXPECT_EQ(Stat(file).st_gid, 4343u);
        ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
    }
    const uid_t owner = Stat(file).st_uid;
    // Another user, who may write the file but cannot give a new one its
    // owner, writes it in place.
    const int status = AsOtherUser([&] {
        if (geteuid() == owner)
            return 0; // the same user: nothing to test
        const SaveResult saved = ReadThenSave(file, "another user's");
        return saved.outcome == SaveResult::Outcome::Saved && saved.inPlace ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    if (geteuid() == 0) {
        EXPECT_EQ(Read(file), "another user's");
    }
    EXPECT_EQ(Stat(file).st_uid, owner);
}

TEST_F(FileSafety, ReadOnlyIsRefusedUntilConfirmed)
{
    const std::string file = Path("ro.prg");
    Write(file, "keep me");
    chmod(file.c_str(), 0444);
    SaveRequest request;
    request.path = file;
    request.text = "changed";
    request.known = ReadDocument(file).stamp;
    const SaveResult refused = SaveCarefully(request);
    EXPECT_EQ(refused.outcome, SaveResult::Outcome::ReadOnly);
    EXPECT_EQ(refused.message, "it is read-only (mode 0444)");
    EXPECT_TRUE(refused.canForce);
    EXPECT_EQ(Read(file), "keep me");
    request.overwriteReadOnly = true;
    ASSERT_EQ(SaveCarefully(request).outcome, SaveResult::Outcome::Saved);
    EXPECT_EQ(Read(file), "changed");
    EXPECT_EQ(Stat(file).st_mode & 07777, 0444u);
}

TEST_F(FileSafety, AFileChangedOnDiskIsNotOverwrittenUnasked)
{
    const std::string file = Path("shared.prg");
    Write(file, "mine");
    SaveRequest request;
    request.path = file;
    request.text = "my edit";
    request.known = ReadDocument(file).stamp;
    // Another program writes it (same size, another time), or replaces it.
    const struct {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"written",
         [&] {
             Write(file, "them");
             struct timespec t[2] = {{0, UTIME_OMIT}, {1000, 0}};
             utimensat(AT_FDCWD, file.c_str(), t, 0);
         }},
        {"grown", [&] { Write(file, "theirs, longer"); }},
        {"replaced",
         [&] {
             Write(file + ".new", "mine");
             rename((file + ".new").c_str(), file.c_str());
         }},
    };
    for (const auto &c : changes) {
        request.known = ReadDocument(file).stamp;
        c.change();
        const std::string before = Read(file);
        const SaveResult asked = SaveCarefully(request);
        EXPECT_EQ(asked.outcome, SaveResult::Outcome::ChangedOnDisk) << c.what;
        EXPECT_EQ(Read(file), before) << c.what;
    }
    request.overwriteChanged = true;
    const SaveResult saved = SaveCarefully(request);
    ASSERT_EQ(saved.outcome, SaveResult::Outcome::Saved);
    EXPECT_EQ(Read(file), "my edit");
    // The stamp of the save is what the next save compares with.
    request.overwriteChanged = false;
    request.known = saved.stamp;
    request.text = "again";
    EXPECT_EQ(SaveCarefully(request).outcome, SaveResult::Outcome::Saved);
    // A new file that someone else made meanwhile is asked about too.
    SaveRequest fresh;
    fresh.path = Path("new.prg");
    fresh.text = "mine";
    Write(fresh.path, "someone else's");
    EXPECT_EQ(SaveCarefully(fresh).outcome, SaveResult::Outcome::ChangedOnDisk);
}

TEST_F(FileSafety, SavedInPlaceWhenTheFolderIsNotWritable)
{
    const std::string file = Path("a.prg");
    Write(file, "old");
    chmod(file.c_str(), 0666);
    const std::string tmp = Path("tmp");
    fs::create_directory(tmp);
    chmod(tmp.c_str(), 0777);
    chmod(dir_.c_str(), 0555);
    const int status = AsOtherUser([&] {
        setenv("TMPDIR", tmp.c_str(), 1);
        const SaveResult saved = ReadThenSave(file, "new");
        if (saved.outcome != SaveResult::Outcome::Saved || !saved.inPlace)
            return 1;
        // A new file there cannot be made, and says where it was tried.
        SaveRequest fresh;
        fresh.path = Path("b.prg");
        fresh.text = "x";
        const SaveResult refused = SaveCarefully(fresh);
        return refused.outcome == SaveResult::Outcome::Failed &&
                       refused.message.find("creating it in " + dir_) != std::string::npos
                   ? 0
                   : 2;
    });
    chmod(dir_.c_str(), 0777);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read(file), "new");
    // The backup copy, made in the private temporary folder, is gone.
    std::size_t left = 0;
    for (const auto &entry : fs::recursive_directory_iterator(tmp))
        left += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, 0u);
}

// A save written in place that fails part way (the disk full; here a file
// size limit) puts the old text back, and the next save knows the file's
// new stamp as its own doing: it fails again for its reason, never as a
// file changed on disk.
TEST_F(FileSafety, AFailedSaveInPlaceIsNotAChangeOnDisk)
{
    const std::string file = Path("linked.prg");
    Write(file, std::string(500, 'o'));
    ASSERT_EQ(link(file.c_str(), Path("other-name.prg").c_str()), 0); // so it is written in place
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        SaveRequest request;
        request.path = file;
        request.text = std::string(3000, 'n');
        request.known = ReadDocument(file).stamp;
        const SaveResult first = SaveCarefully(request);
        if (first.outcome != SaveResult::Outcome::Failed || !first.touched)
            _exit(1);
        request.known = first.stamp;
        const SaveResult second = SaveCarefully(request);
        if (second.outcome != SaveResult::Outcome::Failed || second.message != first.message)
            _exit(2);
        request.text = "short";
        request.known = second.stamp;
        _exit(SaveCarefully(request).outcome == SaveResult::Outcome::Saved ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(Path("other-name.prg")), "short");
}

TEST_F(FileSafety, LongNamesSaveAndLeftoversAreTidied)
{
    // Names up to the 255 a folder entry holds save, with no temporary name past it.
    for (std::size_t length : {200u, 245u, 250u, 255u}) {
        const std::string file = Path(std::string(length - 4, 'n') + ".prg");
        Write(file, "old");
        const SaveResult saved = ReadThenSave(file, "new");
        EXPECT_EQ(saved.outcome, SaveResult::Outcome::Saved) << length << ": " << saved.message;
        EXPECT_EQ(Read(file), "new") << length;
    }
    const std::string file = Path("a.prg");
    Write(file, "text");
    const std::string oldTemp = Path(".a.prg.cwtmpAbC123");
    const std::string newTemp = Path(".a.prg.cwtmpXyZ789");
    const std::string backup = Path(".a.prg.cwbakQwE456");
    const std::string otherFile = Path(".b.prg.cwtmpAbC123");
    for (const std::string &p : {oldTemp, newTemp, backup, otherFile})
        Write(p, "partial");
    // An interrupted save's temporary file from minutes ago.
    struct timespec old[2] = {{std::time(nullptr) - 600, 0}, {std::time(nullptr) - 600, 0}};
    utimensat(AT_FDCWD, oldTemp.c_str(), old, 0);
    utimensat(AT_FDCWD, backup.c_str(), old, 0);
    const Leftovers tidied = TidyLeftovers(file);
    EXPECT_EQ(tidied.removed, std::vector<std::string>{oldTemp});
    std::vector<std::string> kept = tidied.kept;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{backup, newTemp}));
    EXPECT_FALSE(fs::exists(oldTemp));
    EXPECT_TRUE(fs::exists(otherFile));
    // For a long name the leftover's name is cut as the save cuts it.
    const std::string longFile = Path(std::string(251, 'n') + ".prg");
    std::string pattern = LeftoverTemplate(longFile, SaveLeftover::Temporary);
    EXPECT_EQ(NameOf(pattern).size(), 255u);
    pattern.replace(pattern.size() - 6, 6, "AbCdEf");
    Write(pattern, "partial");
    utimensat(AT_FDCWD, pattern.c_str(), old, 0);
    EXPECT_EQ(TidyLeftovers(longFile).removed, std::vector<std::string>{pattern});
}

TEST_F(FileSafety, RecoveryFiles)
{
    const std::string file = Path("work.prg");
    Write(file, "saved text");
    const auto age = [](const std::string &path, std::time_t seconds) {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    const std::time_t now = std::time(nullptr);
    age(file, now - 60);
    EXPECT_TRUE(FindRecoveries(file).empty());
    // The user's own files that look like rescues are neither taken for one
    // nor written over.
    const char *users[] = {"work.prg.save", "work.prg.cwsave.old", "work.prg.1.cwsave", "work.prg.02.cwsave",
                           "work.prg.x.cwsave"};
    for (const char *name : users)
        Write(Path(name), std::string("the user's ") + name);
    const std::optional<std::string> first = WriteRecovery(file, "unsaved text");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, file + ".cwsave");
    EXPECT_EQ(Read(*first), "unsaved text");
    EXPECT_EQ(Stat(*first).st_mode & 0777, 0600u);
    age(*first, now - 30);
    // A second rescue (another editor on the file, or a rescue declined
    // before) goes beside the first, never over it, and is offered first.
    const std::optional<std::string> second = WriteRecovery(file, "second text");
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, file + ".2.cwsave");
    EXPECT_EQ(Read(*first), "unsaved text");
    std::vector<RecoveryFile> found = FindRecoveries(file);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, *second);
    EXPECT_EQ(found[1].path, *first);
    for (const char *name : users)
        EXPECT_EQ(Read(Path(name)), std::string("the user's ") + name);
    // A name that is taken, by anything, is passed over.
    Write(file + ".3.cwsave", "planted");
    EXPECT_EQ(WriteRecovery(file, "third"), file + ".4.cwsave");
    EXPECT_EQ(Read(file + ".3.cwsave"), "planted");
    // Nothing half-written is left beside the file.
    for (const std::string &name : Entries())
        EXPECT_EQ(name.find(".cwtmp"), std::string::npos) << name;
    // Through a symbolic link the rescues are the target's.
    fs::create_symlink("work.prg", Path("alias.prg"));
    EXPECT_EQ(FindRecoveries(Path("alias.prg")).size(), 4u);
    // A file saved after the rescues were written has nothing to recover.
    Write(file, "saved later");
    age(file, now + 60);
    EXPECT_TRUE(FindRecoveries(file).empty());

    // With the folder not writable they go to the private temporary folder,
    // where opening the file finds them, the newest first also against an
    // older one beside the file.
    const std::string tmp = Path("tmp");
    fs::create_directory(tmp);
    chmod(tmp.c_str(), 0777);
    const std::string locked = Path("locked");
    fs::create_directory(locked);
    chmod(locked.c_str(), 0777);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(locked.c_str(), kNobody, kNobody), 0); // so that the other user can lock it
    }
    Write(locked + "/f.prg", "old");
    age(locked + "/f.prg", now - 60);
    chmod((locked + "/f.prg").c_str(), 0666);
    const int status = AsOtherUser([&] {
        setenv("TMPDIR", tmp.c_str(), 1);
        const std::optional<std::string> beside = WriteRecovery(locked + "/f.prg", "beside");
        if (beside != locked + "/f.prg.cwsave")
            return 1;
        age(*beside, std::time(nullptr) - 30);
        chmod(locked.c_str(), 0555);
        const std::optional<std::string> where = WriteRecovery(locked + "/f.prg", "rescued");
        if (!where || !where->starts_with(tmp + "/codewren-") || !where->ends_with("-f.prg.cwsave"))
            return 2;
        const std::vector<RecoveryFile> both = FindRecoveries(locked + "/f.prg");
        if (both.size() != 2 || both[0].path != *where || both[1].path != *beside)
            return 3;
        return Read(*where) == "rescued" ? 0 : 4;
    });
    chmod(locked.c_str(), 0777);
    EXPECT_EQ(status, 0);
    // A name too long for the marks beside it goes to the temporary folder.
    const std::string longName = Path(std::string(250, 'n'));
    EXPECT_EQ(RecoveryStemBeside(longName), "");
    const std::string stem = RecoveryStemInTemp(longName);
    EXPECT_LE(NameOf(stem).size() + 10, 255u);
}

} // namespace
