// A crash (here a raised SIGSEGV and an abort, in a child process) leaves
// each window's unsaved text in its recovery file, and a saved one alone.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_rescue.h"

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
    for (const int signal : {SIGSEGV, SIGABRT}) {
        const std::string unsaved = dir + "/a.prg.save";
        const std::string fallback = dir + "/fallback.save";
        const std::string clean = dir + "/b.prg.save";
        // The signal kills only the child. Each pass forks anew, so the handlers and windows one
        // child registers never reach the parent or the next pass.
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string text = "edited\r\n";
            const std::string saved = "as saved\r\n";
            codewren_edit::InstallCrashRescue();
            codewren_edit::RescueBegin();
            codewren_edit::RescueAdd(text, saved, unsaved, fallback);
            codewren_edit::RescueAdd(saved, saved, clean, fallback);
            raise(signal);
            // Reached only if the signal did not kill the child; a plain exit then makes
            // WIFSIGNALED false in the parent.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Writing the files is not enough: the process must still die of the signal that was
        // raised.
        EXPECT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Read(unsaved), "edited\r\n") << signal;
        EXPECT_NE(access(clean.c_str(), F_OK), 0) << "a saved window was written";
        EXPECT_NE(access(fallback.c_str(), F_OK), 0);
        // Otherwise the SIGABRT pass could read the SIGSEGV pass's file, and rmdir needs an empty
        // folder.
        unlink(unsaved.c_str());
    }
    rmdir(dir.c_str());
}

} // namespace
