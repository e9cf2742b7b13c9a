// Stand-in for codewren-host until the edit subcommand is wired into it.
#include "edit_options.h"

int main(int argc, char **argv)
{
    CLI::App app{"codewren-host"};
    app.require_subcommand(1);
    std::string library = CODEWREN_BUILT_LIBRARY;
    app.add_option("-l,--library", library, "the library to load");
    codewren_edit::EditCommandLine line;
    codewren_edit::AddEditCommand(app, line);
    CLI11_PARSE(app, argc, argv);
    return codewren_edit::RunEdit(codewren_edit::EditOptionsOf(line, library));
}
