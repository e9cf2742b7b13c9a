// How codewren-host shows things: texts with escapes, host values, trace
// lines, one library call, the windows, and an editor with its cursor and
// selection marked.
#ifndef CODEWREN_HOST_PRINTING_H
#define CODEWREN_HOST_PRINTING_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hostsim/host.h"

namespace codewren_host
{

// Bytes as a script would write them: \n \r \t \0 \" \\ and \xNN for the
// rest of the unprintable ones.
std::string Escape(const std::string &bytes);
std::string Quote(const std::string &bytes);

// .T., .F., 42, "text", or "no value" for a call that ended in an error.
std::string FormatValue(const std::optional<hostsim::HostValue> &value);
// A trace line without its line end ("Codewren: ..."); a line that lacks
// the line end is marked.
std::string FormatTraceLine(const std::string &line);
// NAME("text", 3)
std::string FormatCall(const std::string &name, const std::vector<hostsim::Arg> &args);

// One call as a transcript shows it: the trace lines, any host error or
// uncaught failure, the results given and the call's value.
void PrintCall(std::ostream &out, const hostsim::CallResult &result);
// The host routines the library called during one call.
void PrintHostCalls(std::ostream &out, const hostsim::CallResult &result);
// Every window, front to back.
void PrintWindows(std::ostream &out, hostsim::Host &host);
// A window; for an editor its text by line, with a marker row under each
// line holding the cursor (^) or selected bytes (~).
void PrintWindow(std::ostream &out, const hostsim::Window &window);
// An editor position as "12 (line 2, column 5)".
std::string DescribePosition(const hostsim::Editor &editor, std::int32_t pos);

} // namespace codewren_host

#endif
