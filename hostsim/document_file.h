// Reading a file into a document the way a host's editor may: regular files
// only, whole, and never blocking on what the path names.
#ifndef HOSTSIM_DOCUMENT_FILE_H
#define HOSTSIM_DOCUMENT_FILE_H

#include <cstdint>
#include <string>

namespace hostsim
{

// The most bytes a document can hold: every position in it, its end
// included, must be a signed 32-bit value.
constexpr std::uint64_t kMaxDocumentBytes = INT32_MAX;

// Reads the regular file at `path` whole into `content`. Anything else (a
// folder, a FIFO, a device) is refused without reading a byte or waiting on
// it, and so is a file of more than kMaxDocumentBytes bytes. False with a
// short reason in `error` ("no such file", "a folder, not a file", ...).
bool ReadDocumentFile(const std::string &path, std::string *content, std::string *error);

// The reason given for a file of `size` bytes, over kMaxDocumentBytes.
inline std::string TooLargeReason(std::uint64_t size)
{
    return "too large: " + std::to_string(size) + " bytes, and a document's 32-bit positions hold at most " +
           std::to_string(kMaxDocumentBytes);
}

} // namespace hostsim

#endif
