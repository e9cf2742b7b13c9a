// The names a document's file goes by: where a chain of symbolic links ends
// (a save writes there, so the links keep pointing at the saved text), the
// folder and the name in it, and the short names of a save's temporary
// file and backup copy beside it.
#ifndef CODEWREN_EDIT_FILE_NAMES_H
#define CODEWREN_EDIT_FILE_NAMES_H

#include <string>
#include <string_view>

namespace codewren_edit
{

// The path a chain of symbolic links leads to, the last link's target even
// when nothing is there yet (a dangling link); `path` itself when it is no
// link. A loop gives `path`.
std::string LinkTarget(const std::string &path);

// "dir/" for "dir/name", "" for "name"; the folder to open: "." for "".
std::string FolderPrefix(const std::string &path);
std::string FolderOf(const std::string &path);
std::string NameOf(const std::string &path);

// The file's path with its folder made absolute and its links followed, so
// that every spelling of one file gives one answer, also for a file that
// does not exist yet.
std::string CanonicalPath(const std::string &path);

// What a save leaves beside the file while it runs: a temporary file that is
// renamed over it ("tmp"), or a full copy of it while it is written in place
// ("bak"). The name is ".NAME.cwtmp" or ".NAME.cwbak" with six more
// characters for mkstemp, NAME cut so that the whole stays within a folder
// entry's 255 bytes.
enum class SaveLeftover { Temporary, Backup };
std::string LeftoverTemplate(const std::string &path, SaveLeftover kind);
// True when `entry` (a name in the file's folder) is such a name for `path`'s file.
bool IsLeftoverOf(const std::string &path, std::string_view entry, SaveLeftover kind);

} // namespace codewren_edit

#endif
