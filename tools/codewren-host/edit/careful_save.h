// Saving a document as careful editors do. The text goes to where the path's
// symbolic links lead (a dangling link included), so the links stay. The
// usual way is a temporary file beside it, given the file's mode, owner,
// group and extended attributes, flushed to the disk and renamed over it:
// a save that fails leaves the file as it was. Where a rename would change
// the file (another name links to it, its owner or group could not be given
// to the new one) or cannot be made (the folder is not writable, the file
// is), the file is written in place after a full backup copy of it was made
// beside it (or in the private temporary folder) and flushed; the backup is
// removed once the file is on the disk, and kept and named when not. A
// read-only file and a file another program changed since it was read are
// not written unless the caller was told and confirms.
#ifndef CODEWREN_EDIT_CAREFUL_SAVE_H
#define CODEWREN_EDIT_CAREFUL_SAVE_H

#include <string>

#include "tools/codewren-host/edit/careful_read.h"

namespace codewren_edit
{

struct SaveRequest {
    std::string path;
    std::string text;
    // The file as it was read or last saved; exists false for a new file.
    FileStamp known;
    bool overwriteReadOnly = false; // the user confirmed it
    bool overwriteChanged = false;  // the user confirmed it
};

struct SaveResult {
    enum class Outcome {
        Saved,
        ReadOnly,      // not written: `message` says why; `canForce` when a confirmation can write it
        ChangedOnDisk, // not written: another program changed it since `known`
        Failed,        // not written (or, written in place, put back): `message` says why
    } outcome = Outcome::Failed;
    std::string message;
    bool canForce = false;
    bool inPlace = false;   // written in place, not renamed over
    FileStamp stamp;        // the file once saved, or as a failed save left it (`touched`)
    bool touched = false;   // a failed save wrote the file in place (and put it back if it could)
    std::string keptBackup; // a backup copy left after a failure, to be named to the user
};

SaveResult SaveCarefully(const SaveRequest &request);

// The private folder for what cannot go beside a file: $TMPDIR (or /tmp)
// /codewren-UID, made with mode 0700 and refused unless it is a folder of
// this user's that nobody else can write. "" when there is none.
std::string PrivateTempFolder();

} // namespace codewren_edit

#endif
