// The program files of a run: each read and parsed once, found where the
// host finds them (beside the running program, in the first program's
// folder, on SET PATH), with the SET PROCEDURE files whose routines and
// classes every program sees, and the command lines run so far.
#ifndef HOSTLANG_PROGRAMS_H
#define HOSTLANG_PROGRAMS_H

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast.h"

namespace hostlang
{

// The file of that name in `folder`, its case ignored as the host's file
// names are; "" when there is none.
std::string FileInFolder(const std::filesystem::path &folder, const std::filesystem::path &name);

class ProgramFiles
{
  public:
    ProgramFiles();
    ProgramFiles(const ProgramFiles &) = delete;
    ProgramFiles &operator=(const ProgramFiles &) = delete;

    // The first program's folder: the current folder until a program runs.
    const std::string &Folder() const
    {
        return folder_;
    }
    // The first program file run sets the folder.
    void FirstRun(const std::string &path);

    // The program file at `path`, read once; raises 1 when there is none.
    const Program *Load(const std::string &path);
    // A line run as the host's command window runs it, parsed once.
    const Program *CommandLine(const std::string &line);
    // The file a program names (`.prg` added when it has no extension):
    // beside `running` (null: none), in the first program's folder, then in
    // the folders of SET PATH; the first program's folder's when none has it.
    std::string Find(const std::string &name, const Program *running) const;
    // The program file a call of that (upper-case) name from `running`
    // runs, or null: looked for once from each calling program.
    const Program *AsFunction(const std::string &upperName, const Program *running);

    // SET PATH, as given.
    const std::string &Path() const
    {
        return path_;
    }
    void SetPath(const std::string &path, bool additive);

    // SET PROCEDURE's files, in order.
    const std::vector<const Program *> &Procedures() const
    {
        return procedures_;
    }
    void SetProcedures(const std::vector<const Program *> &loaded, bool additive);
    // RELEASE PROCEDURE: the file of that upper-case stem leaves the list.
    void ReleaseProcedure(const std::string &upperStem);

  private:
    // The folders SET PATH names, in order.
    std::vector<std::string> SearchPath() const;

    std::vector<std::unique_ptr<Program>> programs_;
    std::vector<const Program *> procedures_;
    std::string path_;
    std::string folder_;
    std::unordered_map<std::string, const Program *> functions_; // by name and calling program
    std::unordered_map<std::string, std::unique_ptr<Program>> commandLines_;
};

} // namespace hostlang

#endif
