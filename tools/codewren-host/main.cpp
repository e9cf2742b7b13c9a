// codewren-host: runs Codewren.fll inside the simulated host from the
// command line: scenario scripts (`run`), the bundled demo (`demo`), the
// script language's reference (`help-script`), host-language programs (`do`)
// and, where a terminal library is at hand, a live terminal editor (`edit`).
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/codewren-host/program.h"
#include "tools/codewren-host/script.h"
#include "tools/codewren-host/session.h"
#ifdef CODEWREN_EDIT
#include "tools/codewren-host/edit/edit_options.h"
#endif

namespace
{

namespace fs = std::filesystem;

// The library when --library is not given: $CODEWREN_LIBRARY, else the
// Codewren.fll next to this program, else the one this build made.
std::string DefaultLibrary(const char *argv0)
{
    if (const char *env = std::getenv("CODEWREN_LIBRARY"); env != nullptr && *env != '\0')
        return env;
    std::error_code ec;
    const fs::path beside = fs::absolute(fs::path(argv0), ec).parent_path() / "Codewren.fll";
    if (!ec && fs::is_regular_file(beside, ec))
        return beside.string();
    return CODEWREN_BUILT_LIBRARY;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace codewren_host;

    CLI::App app{"codewren-host: runs Codewren.fll in the simulated host."};
    app.require_subcommand(1);
    // Options start with - on every platform, so that a path such as
    // /tmp/x.cws is never taken for a Windows-style /option.
    app.allow_windows_style_options(false);
    std::string library;
    app.add_option("-l,--library", library,
                   "the library to load (default: $CODEWREN_LIBRARY, else Codewren.fll next to this "
                   "program, else the one this build made)");

    SessionOptions run;
    CLI::App *runCommand = app.add_subcommand("run", "run a scenario script; exit 1 when a check fails");
    runCommand->fallthrough();
    runCommand->add_option("script", run.script, "the scenario script")->required();
    runCommand->add_flag("-t,--transcript", run.transcript, "show every step and call as it runs");

    SessionOptions demo;
    demo.script = CODEWREN_EXAMPLES_DIR "/demo.cws";
    demo.transcript = true;
    demo.demo = true;
    CLI::App *demoCommand =
        app.add_subcommand("demo", "run the bundled demo scenario and show its transcript");
    demoCommand->fallthrough();
    demoCommand->add_option("--scenario", demo.script, "another scenario to show as a demo");

    CLI::App *helpCommand = app.add_subcommand("help-script", "describe the scenario script language");

    ProgramOptions program;
    CLI::App *doCommand = app.add_subcommand(
        "do", "run a host-language program on the simulated host; exit 1 on an uncaught error");
    doCommand->fallthrough();
    doCommand->add_option("program", program.program, "the program (.prg)")->required();
    doCommand->add_option("args", program.args, "arguments, passed as character values to PARAMETERS");
    doCommand->add_flag("-t,--trace", program.trace,
                        "show the library's trace lines on stderr as they arrive");
    doCommand->prefix_command(false);

#ifdef CODEWREN_EDIT
    codewren_edit::EditCommandLine edit;
    CLI::App *editCommand = codewren_edit::AddEditCommand(app, edit);
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        if (e.get_exit_code() == 0)
            return app.exit(e); // --help
        std::cerr << "codewren-host: " << e.what() << " (see codewren-host --help)\n";
        return kBadInput;
    }

    if (helpCommand->parsed()) {
        std::cout << ScriptReference();
        return 0;
    }
    if (library.empty())
        library = DefaultLibrary(argv[0]);
    if (doCommand->parsed()) {
        program.library = library;
        return RunProgram(program, std::cout, std::cerr);
    }
#ifdef CODEWREN_EDIT
    if (editCommand->parsed())
        return codewren_edit::RunEdit(codewren_edit::EditOptionsOf(edit, library));
#endif
    SessionOptions options = demoCommand->parsed() ? demo : run;
    options.library = library;
    return RunSession(options, std::cout, std::cerr);
}
