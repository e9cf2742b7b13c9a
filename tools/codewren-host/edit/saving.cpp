// Saving a document: the text as the user has it, written so that a save
// that fails leaves the file as it was.
#include "saving.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace codewren_edit
{

// Writes a temporary file of its own beside the file (so that two editors
// on one file never share one), flushes it to the disk and renames it over
// the file, keeping the file's mode. A save that fails leaves the file as it
// was and no temporary behind.
bool SaveFile(const std::string &path, const std::string &text, std::string *error)
{
    // A link is followed, so that it still points at the saved file.
    std::string target = path;
    if (char *real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const std::size_t slash = target.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string folder = prefix.empty() ? "." : prefix;
    std::string temp = prefix + "." + target.substr(prefix.size()) + ".codewren-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    auto fail = [&](int code) {
        *error = std::strerror(code);
        close(fd);
        unlink(temp.c_str());
        return false;
    };
    // mkstemp makes the file private; it gets the file's mode, or for a new
    // file what creating one would have given.
    struct stat info {
    };
    mode_t mode = 0;
    if (stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0)
        return fail(errno);
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : EIO);
        written += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0)
        return fail(errno);
    if (close(fd) != 0) {
        *error = std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        *error = std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool SaveDocument(Documents &documents, Document &doc, SuggestionDriver &driver)
{
    // An offered suggestion is not the user's text until accepted.
    if (ShownIn(driver, doc.handle) && &doc == &documents.Front())
        documents.ResplitAfter([&driver] { driver.On({DriverEvent::Kind::Withdraw}); });
    const std::string text = documents.UserText(doc).text;
    std::string error;
    if (!SaveFile(doc.path, text, &error)) {
        driver.Say("Cannot save " + doc.name + ": " + error);
        return false;
    }
    doc.saved = text;
    ++doc.saves;
    hostsim::Editor &editor = documents.EditorOf(doc);
    editor.dirty = false;
    editor.savedFile = true;
    driver.Say("Saved " + doc.name + " (" + std::to_string(text.size()) + " bytes)");
    return true;
}

} // namespace codewren_edit
