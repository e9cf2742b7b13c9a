// Host-language values and trace lines as the tests and the proof table
// write them.
#ifndef CODEWREN_TESTSUPPORT_VALUES_H
#define CODEWREN_TESTSUPPORT_VALUES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/host.h"

namespace testsupport
{

inline hostsim::HostValue T()
{
    return hostsim::HostValue::Logical(true);
}
inline hostsim::HostValue F()
{
    return hostsim::HostValue::Logical(false);
}
inline hostsim::HostValue I(std::int32_t v)
{
    return hostsim::HostValue::Integer(v);
}
inline hostsim::HostValue C(std::string s)
{
    return hostsim::HostValue::Character(std::move(s));
}

// "Codewren: <message>\n", as every trace line reads.
inline std::string Line(const std::string &message)
{
    return "Codewren: " + message + "\n";
}

inline std::vector<std::string> Lines(const std::vector<std::string> &messages)
{
    std::vector<std::string> out;
    for (const std::string &m : messages)
        out.push_back(Line(m));
    return out;
}

// The resolver's message for the editor it accepted.
inline std::string ValidEditor(std::int32_t handle)
{
    return "Valid editor window found: " + std::to_string(handle);
}

} // namespace testsupport

#endif
