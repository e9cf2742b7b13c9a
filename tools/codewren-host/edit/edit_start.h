// `codewren-host edit FILE`: a full-screen terminal editor on the simulated
// host, with the library's suggestion cycle running live. Starting it: the
// options, the library loaded, the first file read, the terminal checked,
// the driver chosen, then the loop (edit_app.h) run.
#ifndef CODEWREN_EDIT_EDIT_START_H
#define CODEWREN_EDIT_EDIT_START_H

#include <string>

#include "tools/codewren-host/edit/suggestion_cycle.h"

namespace codewren_edit
{

struct EditOptions {
    std::string file;
    std::string library; // path of Codewren.fll
    CycleOptions cycle;
    std::string encoding = "windows-1252"; // the document's code page: windows-1252 or utf-8
    std::string addin;                     // a host-language add-in that drives the cycle instead
};

// Runs the editor until the user quits (0); ended by SIGTERM, SIGHUP or
// SIGINT, 128 and the signal's number; with its terminal gone, 1.
int RunEdit(const EditOptions &options);

} // namespace codewren_edit

#endif
