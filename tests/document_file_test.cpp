// What the simulated host's _EdOpenFile opens: regular files only, never
// blocking on what the path names, and no document too large for 32-bit
// positions. Everything else is answered as a missing file is.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Refusal {
    const char *name;
    std::string path;
    std::string why;
};

class DocumentFileTest : public LibraryTest
{
  protected:
    void TearDown() override
    {
        std::error_code ec;
        for (const fs::path &p : made)
            fs::remove(p, ec);
    }

    fs::path Made(const std::string &stem)
    {
        made.push_back(TempPath(stem));
        return made.back();
    }

    // The host's own open, on a thread of its own so that an open that
    // blocks fails the test instead of hanging it. A FIFO that holds the
    // open is let go by opening its writing end.
    std::optional<std::int32_t> OpenWithin(const std::string &path, std::string *why)
    {
        auto opened = std::async(std::launch::async, [&] { return host.OpenFile(path, why); });
        if (opened.wait_for(5s) == std::future_status::ready)
            return opened.get();
#if !defined(_WIN32)
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
#endif
        opened.wait();
        return std::nullopt;
    }

    std::vector<fs::path> made;
};

TEST_F(DocumentFileTest, OnlyRegularFilesOpen)
{
    Init();
    const fs::path folder = Made("codewren_folder");
    fs::create_directory(folder);
    const fs::path big = Made("codewren_big");
    // Sparse: 2 GiB of positions 0 to 2^31 - 1 with the end at 2^31, one past
    // what a signed 32-bit position holds.
    std::ofstream(big, std::ios::binary).put('x');
    fs::resize_file(big, std::uint64_t{1} << 31);

    std::vector<Refusal> cases = {
        {"missing file", Made("codewren_missing").string(), "no such file"},
        {"folder", folder.string(), "a folder, not a file"},
        {"over 2 GiB", big.string(),
         "too large: 2147483648 bytes, and a document's 32-bit positions hold at most 2147483647"},
    };
#if defined(_WIN32)
    cases.push_back({"the NUL device", "NUL", "not a regular file"});
#else
    const fs::path fifo = Made("codewren_fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({"FIFO without a writer", fifo.string(), "a FIFO, not a regular file"});
    cases.push_back({"character device", "/dev/zero", "a device, not a regular file"});
#endif
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t windows = host.Order().size();
        std::string why;
        const std::optional<std::int32_t> opened = OpenWithin(c.path, &why);
        ASSERT_TRUE(opened.has_value()) << "the open blocked";
        EXPECT_EQ(*opened, 0);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(host.Order().size(), windows);

        // The library sees what it sees of a missing file.
        CallResult r = Call("CODEWREN_SETWINDOW", {c.path});
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.trace, Lines({"Failed to open editor window"}));
        EXPECT_EQ(host.Order().size(), windows);
        ASSERT_TRUE(Status(host).has_value());
        EXPECT_EQ(Status(host)->window, 0);
    }
}

TEST_F(DocumentFileTest, RegularFileOpensWhole)
{
    const fs::path file = Made("codewren_regular");
    // More than one read's worth, with every byte value.
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    std::ofstream(file, std::ios::binary) << bytes;
    std::string why;
    const std::int32_t h = host.OpenFile(file.string(), &why);
    ASSERT_NE(h, 0) << why;
    EXPECT_EQ(host.EditorOf(h).text, bytes);
    EXPECT_TRUE(host.EditorOf(h).savedFile);
    EXPECT_EQ(host.Front(), h);
}

} // namespace
} // namespace codewren_test
