// `codewren-host do PROGRAM.prg [ARG...]`: runs a host-language program on
// the simulated host, with the library loadable by SET LIBRARY.
#ifndef CODEWREN_HOST_PROGRAM_H
#define CODEWREN_HOST_PROGRAM_H

#include <ostream>
#include <string>
#include <vector>

namespace codewren_host
{

struct ProgramOptions {
    std::string program;
    std::vector<std::string> args;
    std::string library; // where SET LIBRARY looks when the program's folder has none
    bool trace = false;  // the library's trace lines on the error stream as they arrive
};

// Runs the program: output on `out`; an uncaught error is told on `errors`
// as "FILE:LINE: Error N: MESSAGE" and answered with exit status 1.
int RunProgram(const ProgramOptions &options, std::ostream &out, std::ostream &errors);

} // namespace codewren_host

#endif
