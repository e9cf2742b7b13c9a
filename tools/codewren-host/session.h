// One run of codewren-host: read a script, load the library into a fresh
// simulated host, run the script from its own folder, and sum up.
#ifndef CODEWREN_HOST_SESSION_H
#define CODEWREN_HOST_SESSION_H

#include <ostream>
#include <string>

namespace codewren_host
{

enum ExitCode { kPassed = 0, kChecksFailed = 1, kBadInput = 2 };

struct SessionOptions {
    std::string library; // the Codewren.fll to load
    std::string script;
    bool transcript = false;
    bool demo = false; // a demo heading and closing line around the transcript
};

// Runs one script; every problem is told on `errors` in one line (failed
// checks each in their own message), and the answer is the exit code.
int RunSession(const SessionOptions &options, std::ostream &out, std::ostream &errors);

} // namespace codewren_host

#endif
