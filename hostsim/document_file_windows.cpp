// Reading a document's file on Windows. A folder is refused by its
// attributes; the file is opened for reading only when it already exists,
// which never waits (a pipe that is busy fails at once), and anything the
// system does not call a disk file (a pipe, a console, NUL) is refused
// before a byte is read.
#include "hostsim/document_file.h"

#include <windows.h>

namespace hostsim
{

namespace
{

std::string LastErrorReason()
{
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME)
        return "no such file";
    return "Windows error " + std::to_string(code);
}

class FileHandle
{
  public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    HANDLE get() const
    {
        return h_;
    }

  private:
    HANDLE h_;
};

} // namespace

bool ReadDocumentFile(const std::string &path, std::string *content, std::string *error)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *error = "a folder, not a file";
        return false;
    }
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        *error = LastErrorReason();
        return false;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        *error = "not a regular file";
        return false;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) {
        *error = LastErrorReason();
        return false;
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > kMaxDocumentBytes) {
        *error = TooLargeReason(static_cast<std::uint64_t>(size.QuadPart));
        return false;
    }
    content->clear();
    content->reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[1 << 16];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &n, nullptr)) {
            *error = LastErrorReason();
            return false;
        }
        if (n == 0)
            return true;
        // A file that grows while it is read is held to the same limit.
        if (content->size() + n > kMaxDocumentBytes) {
            *error = TooLargeReason(content->size() + n);
            return false;
        }
        content->append(chunk, n);
    }
}

} // namespace hostsim
