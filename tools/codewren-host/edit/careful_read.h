// Reading a document's file: only a regular file is read, and nothing
// blocks or is read before that is known (a FIFO, a terminal, /dev/zero, a
// folder and a file too large for the host's 32-bit positions are refused
// with the reason). What was read is stamped (device, inode, size, time of
// the last change) so that a save can tell whether another program changed
// the file since; the device and inode also tell one file however its path
// is written.
#ifndef CODEWREN_EDIT_CAREFUL_READ_H
#define CODEWREN_EDIT_CAREFUL_READ_H

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "hostsim/document_file.h"

namespace codewren_edit
{

// The host's positions are 32-bit: a document holds at most this many bytes.
constexpr std::int64_t kMaxDocumentBytes = static_cast<std::int64_t>(hostsim::kMaxDocumentBytes);

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
};
FileStamp StampOf(const struct stat &info);
// The file at `path` now (links followed); exists false when nothing is there.
FileStamp StampNow(const std::string &path);
// True when the file is not the one that was stamped, or has changed.
bool ChangedSince(const FileStamp &then, const FileStamp &now);

// One file however its path is written: the device and inode of what is
// there, or for a file not there yet its canonical path.
struct FileKey {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    bool operator==(const FileKey &other) const
    {
        return exists == other.exists &&
               (exists ? device == other.device && inode == other.inode : path == other.path);
    }
};
FileKey KeyOf(const std::string &path);

struct ReadFile {
    enum class Outcome { Read, Missing, Refused } outcome = Outcome::Refused;
    std::string bytes;
    FileStamp stamp;
    std::string reason; // why it was refused, in words
};
// Reads `path` whole, or says why not; Missing when nothing is there (a new
// file, created by the first save).
ReadFile ReadDocument(const std::string &path);

// What interrupted saves left beside the file: temporary files older than a
// minute are removed (a younger one may be another editor's save under way
// and is only named), backup copies are named and kept, for they may hold
// the only whole copy of the file.
struct Leftovers {
    std::vector<std::string> removed;
    std::vector<std::string> kept; // paths
};
Leftovers TidyLeftovers(const std::string &path);

// "12,345" for 12345.
std::string WithThousands(std::int64_t n);

} // namespace codewren_edit

#endif
