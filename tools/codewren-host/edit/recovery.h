// Recovery files: when the editor must end with unsaved text (a hang-up, a
// request to stop, the terminal gone, a crash), each such window's text is
// written to a file of a name of the editor's own beside its file,
// FILE.cwsave (FILE.2.cwsave, FILE.3.cwsave and on when that name is taken),
// or, where that folder cannot take it, to the private temporary folder
// under a name made from the file's whole path. A recovery file never
// replaces anything: not another rescue (two editors on one file keep both)
// and not a file of the user's. Opening a file finds the rescues newer than
// it, the newest first.
#ifndef CODEWREN_EDIT_RECOVERY_H
#define CODEWREN_EDIT_RECOVERY_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codewren_edit
{

// The most rescues one stem takes: STEM.cwsave, then STEM.2.cwsave to
// STEM.99.cwsave.
constexpr int kMaxRescues = 99;

// What a recovery name is made from: beside the file the path leads to, the
// file's own path ("" when its name leaves no room for the marks); in the
// private temporary folder, the folder and a name made of the whole path's
// hash and the file's name ("" when there is no such folder).
std::string RecoveryStemBeside(const std::string &path);
std::string RecoveryStemInTemp(const std::string &path);

// Whether `entry`, a name in the stem's folder, is one of the stem's
// recovery names.
bool IsRecoveryName(const std::string &stem, const std::string &entry);

// Writes `size` bytes at `data` under the first free recovery name of
// `stem`: into a temporary file, flushed, then linked into place, so that a
// recovery name holds a whole rescue or nothing and no file there is ever
// replaced. The name written goes to `written` (`cap` bytes). Only
// async-signal-safe calls, no allocation: the crash handler writes with it.
bool WriteRescue(const char *stem, const char *data, std::size_t size, char *written, std::size_t cap);

// Writes `text` to a recovery file of `path`: beside it when its folder
// takes it, else in the temporary folder. The recovery file's path, or
// nothing.
std::optional<std::string> WriteRecovery(const std::string &path, const std::string &text);

struct RecoveryFile {
    std::string path;
    std::int64_t mtimeNs = 0;
};

// Every recovery file of `path` (beside it and in the temporary folder, of
// this user's) newer than the file itself, or all of them when the file is
// not there; the newest first.
std::vector<RecoveryFile> FindRecoveries(const std::string &path);

// "2026-11-02 14:30:05", the local time of a recovery file's writing.
std::string WrittenAt(std::int64_t mtimeNs);

} // namespace codewren_edit

#endif
