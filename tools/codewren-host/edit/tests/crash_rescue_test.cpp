// A crash (here a raised signal, in a child process) leaves each window's
// unsaved text in a recovery file of its own, never over one there already,
// says where on standard error, and leaves a saved window alone.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/codewren-host/edit/crash_rescue.h"

namespace
{

// A file that can't be opened reads as "", so a missing recovery file fails the text comparison
// below instead of stopping the test.
std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(CrashRescue, UnsavedTextOutlivesACrash)
{
    char pattern[] = "/tmp/codewren-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string errors = dir + "/stderr";
    int crash = 0;
    for (const int signal : codewren_edit::kCrashSignals) {
        ++crash;
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            const std::string text = "edited " + std::to_string(crash) + "\r\n";
            const std::string saved = "as saved\r\n";
            codewren_edit::InstallCrashRescue();
            codewren_edit::RescueBegin();
            codewren_edit::RescueAdd(text, saved, "a.prg", dir + "/a.prg", dir + "/fallback");
            codewren_edit::RescueAdd(saved, saved, "b.prg", dir + "/b.prg", dir + "/fallback");
            raise(signal);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        // Each crash its own file: the first's is still there.
        const std::string name =
            crash == 1 ? dir + "/a.prg.cwsave" : dir + "/a.prg." + std::to_string(crash) + ".cwsave";
        EXPECT_EQ(Read(name), "edited " + std::to_string(crash) + "\r\n") << signal;
        EXPECT_EQ(Read(dir + "/a.prg.cwsave"), "edited 1\r\n");
        EXPECT_EQ(Read(errors), "codewren-host edit: unsaved text of a.prg written to " + name + "\n");
        EXPECT_NE(access((dir + "/b.prg.cwsave").c_str(), F_OK), 0) << "a saved window was written";
        EXPECT_NE(access((dir + "/fallback.cwsave").c_str(), F_OK), 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
