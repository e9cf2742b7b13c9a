// The proof table: one or more rows per registered function, each with a
// realistic set-up, the arguments of the call, the host routines the call
// makes on its main path, and what the call must do when any one of those
// host routines raises a failure. The fault-injection, heap and benchmark
// programs all run from this table.
#ifndef CODEWREN_TESTSUPPORT_CASES_H
#define CODEWREN_TESTSUPPORT_CASES_H

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/host.h"
#include "testsupport/values.h"

namespace proof
{

using hostsim::Arg;
using hostsim::CallResult;
using hostsim::Host;
using hostsim::HostCall;
using hostsim::HostValue;

// What a call must show when one host routine raised a failure in it.
struct Outcome {
    hostsim::Word dispatch = 0;     // the DispatchAPI answer
    std::vector<HostValue> results; // every result given, in order
    // The messages traced after the failure, in order and nothing else: the
    // whole trace is what the clean run traced before the failing call, then
    // these.
    std::vector<std::string> lines;
};

// What a function's guarded regions give: the failure value and error line
// of its own guard, its result and line when the resolver gives up (its
// no-editor path), and the calls made after a failure inside its guard, each
// with the value it must give; none of them may change the document in front.
struct Guard {
    HostValue failure;
    std::string errorLine;
    HostValue noEditor;
    std::string noEditorLine;
    std::vector<std::pair<std::string, HostValue>> afterGuarded;
};

// One row. `plan` lists the host routines of the main path in order, each
// tagged with what a failure raised there must do; the plan language is
// described at the top of cases.cpp, beside the rows.
struct Case {
    std::string function;
    std::string variant;
    std::function<void(Host &)> setup;
    std::vector<Arg> args;
    HostValue success;
    std::string plan;
    Guard guard;
    std::map<char, Outcome> outcomes;
    // The messages the clean run traces, where the row pins them; every
    // failure run's trace then begins with the ones traced before it.
    std::optional<std::vector<std::string>> traced;
};

struct Step {
    char tag;
    std::string routine; // the kit's name, as the host's routine table spells it ("_EdGetPos")
    std::optional<int> state;
};

const std::vector<Case> &Cases();
// How a row names itself in a test's output.
inline void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.function << " (" << c.variant << ")";
}
std::vector<Step> ParsePlan(const std::string &plan);
// The kit's name of a host call from the host's routine table ("_EdGetPos",
// "OutputDebugStringA", ...), as a parsed plan's steps name it.
std::string RoutineToken(const HostCall &call);
// The outcome a row demands for a failure raised at `step` of its plan,
// given the results the main path had given before that step.
Outcome Expected(const Case &c, const Step &step, const std::vector<HostValue> &resultsBefore);
using testsupport::Line;

// LibraryState as CODEWREN_STATUS shows it.
struct Status {
    int state = -1;
    int window = 0;
    bool initialized = false;
    bool parsed = false;
};
Status ReadStatus(Host &host);

} // namespace proof

#endif
