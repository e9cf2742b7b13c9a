// Starting the editor: the signals it takes, the code page, the library
// loaded, the first file read (a regular file only), the terminal checked,
// and the loop run with the built-in cycle or an add-in driving.
#include "tools/codewren-host/edit/edit_start.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

#include "tools/codewren-host/edit/addin_driver.h"
#include "tools/codewren-host/edit/careful_read.h"
#include "tools/codewren-host/edit/edit_app.h"
#include "tools/codewren-host/edit/stop_signals.h"
#include "tools/codewren-host/edit/suggestion_cycle.h"
#include "tools/codewren-host/edit/text_encoding.h"

namespace codewren_edit
{

int RunEdit(const EditOptions &options)
{
    std::signal(SIGPIPE, SIG_IGN); // a provider that stops reading must not end the editor
    // A save past a file size limit fails with a reason instead of ending the editor.
    std::signal(SIGXFSZ, SIG_IGN);
    // From here on the signals that end the editor are taken only by the loop's wait.
    StopSignals signals;

    const std::optional<CodePage> page = CodePageNamed(options.encoding);
    if (!page) {
        std::fprintf(stderr, "codewren-host edit: unknown encoding %s (windows-1252 or utf-8)\n",
                     options.encoding.c_str());
        return 1;
    }
    // The time a provider has (the code page it reads and answers in is
    // its document's, given with each run).
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f",
                  static_cast<double>(options.cycle.timeout.count()) / 1000.0);
    setenv("CODEWREN_TIMEOUT", seconds, 1);

    hostsim::Host host;
    try {
        host.Load(options.library);
    } catch (const hostsim::LoadError &e) {
        std::fprintf(stderr, "codewren-host edit: cannot load %s: %s\n", options.library.c_str(), e.what());
        return 1;
    }

    // Only a regular file is read, and nothing blocks before that is known.
    const ReadFile read = ReadDocument(options.file);
    if (read.outcome == ReadFile::Outcome::Refused) {
        std::fprintf(stderr, "codewren-host edit: cannot read %s: %s\n", options.file.c_str(),
                     read.reason.c_str());
        return 1;
    }
    std::string saved;
    std::int32_t window = 0;
    if (read.outcome == ReadFile::Outcome::Missing) {
        window = host.OpenEditor("", false, options.file); // a new file, written on the first save
    } else {
        saved = read.bytes;
        window = host.OpenEditor(saved, true, options.file);
    }
    // Without a terminal on both sides there is nothing to draw on or read
    // keys from.
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr, "codewren-host edit: standard %s is not a terminal\n",
                     isatty(STDIN_FILENO) == 0 ? "input" : "output");
        return 2;
    }
    // One way to the library and one message line, for the driver and the
    // editor alike.
    Library library(host);
    MessageLine messages;
    if (!options.addin.empty()) {
        AddinDriver addin(host, library, messages,
                          {options.addin, options.library, static_cast<int>(options.cycle.debounce.count()),
                           options.cycle.contextLines});
        EditLoop loop(host, addin, library, messages, window, options.file, saved, read.stamp, *page,
                      signals);
        return loop.Run();
    }
    SuggestionCycle cycle(host, library, messages, options.cycle);
    EditLoop loop(host, cycle, library, messages, window, options.file, saved, read.stamp, *page, signals);
    return loop.Run();
}

} // namespace codewren_edit
