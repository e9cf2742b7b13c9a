// Recovery files: when the editor must end with unsaved text (a hang-up, a
// request to stop, the terminal gone), each such window's text is written to
// FILE.save beside its file or, where that folder cannot be written, to a
// file named after the file's whole path in the private temporary folder.
// Opening a file finds a recovery file newer than it.
#ifndef CODEWREN_EDIT_RECOVERY_H
#define CODEWREN_EDIT_RECOVERY_H

#include <optional>
#include <string>

namespace codewren_edit
{

// FILE.save beside the file the path leads to.
std::string RecoveryBeside(const std::string &path);
// The name in the private temporary folder ("" when there is none).
std::string RecoveryInTemp(const std::string &path);

// Writes `text` to the recovery file of `path`: beside it when its folder
// allows, else in the temporary folder. The recovery file's path, or
// nothing. Made to run while the editor ends: no terminal needed, each file
// flushed to the disk.
std::optional<std::string> WriteRecovery(const std::string &path, const std::string &text);

// A recovery file of `path` newer than the file itself (or any, when the
// file is not there), where one is.
std::optional<std::string> FindRecovery(const std::string &path);

} // namespace codewren_edit

#endif
