// The options of `codewren-host edit`, added to the command line parser.
#ifndef CODEWREN_EDIT_EDIT_OPTIONS_H
#define CODEWREN_EDIT_EDIT_OPTIONS_H

#include <CLI/CLI.hpp>

#include "tools/codewren-host/edit/edit_start.h"

namespace codewren_edit
{

// Turns the arguments of `edit` into the editor's settings, in two steps around the parse. The
// parser holds references to the fields here, so this struct must stay alive and in place until
// parsing is over. Only then are the settings taken out, as the two times are plain numbers until
// that step makes durations of them.
struct EditCommandLine {
    EditOptions options;
    double timeoutSeconds = 2.0;
    int debounceMs = 400;
};

// Adds the `edit` subcommand; the values land in `line` when it is parsed.
inline CLI::App *AddEditCommand(CLI::App &app, EditCommandLine &line)
{
    CLI::App *edit = app.add_subcommand("edit", "edit a file in the terminal with live suggestions");
    // An option unknown to this subcommand is passed up to the parent command instead of failing
    // here.
    edit->fallthrough();
    edit->add_option("file", line.options.file, "the file to edit (created on the first save)")->required();
    edit->add_option("-p,--provider", line.options.cycle.provider,
                     "shell command that reads the context on stdin and prints a suggestion "
                     "(default: the built-in source)");
    edit->add_option("--timeout", line.timeoutSeconds, "seconds the provider may take (default 2)")
        ->check(CLI::Range(0.05, 600.0));
    edit->add_option("--debounce", line.debounceMs,
                     "pause in typing, in ms, before a suggestion (default 400)")
        ->check(CLI::Range(0, 60000));
    edit->add_option("--addin", line.options.addin,
                     "a host-language add-in (package/codewren.prg) that drives the cycle instead, "
                     "run on the simulated host")
        ->check(CLI::ExistingFile);
    edit->add_option("--context-lines", line.options.cycle.contextLines,
                     "lines of context asked of the library (default 30)")
        ->check(CLI::Range(1, 10000));
    // Any name passes the parse; RunEdit looks it up and returns 1 if it is unknown.
    edit->add_option("--encoding", line.options.encoding,
                     "the file's code page: windows-1252 (the host's, the default) or utf-8");
    return edit;
}

// The options once parsed.
inline EditOptions EditOptionsOf(const EditCommandLine &line, const std::string &library)
{
    EditOptions options = line.options;
    options.library = library;
    // The cast cuts off rather than rounds: 1.2345 s gives 1234 ms. The lowest value the parser
    // accepts, 0.05, gives 50 ms, never zero.
    options.cycle.timeout = std::chrono::milliseconds(static_cast<long long>(line.timeoutSeconds * 1000.0));
    options.cycle.debounce = std::chrono::milliseconds(line.debounceMs);
    return options;
}

} // namespace codewren_edit

#endif
