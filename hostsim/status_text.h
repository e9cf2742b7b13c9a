// The text CODEWREN_STATUS gives, "State: 1, Window: 0, Initialized: Yes",
// read back into its three fields. Shared by every program that watches the
// library's state through it.
#ifndef HOSTSIM_STATUS_TEXT_H
#define HOSTSIM_STATUS_TEXT_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace hostsim
{

struct StatusText {
    std::int32_t state = 0;
    std::int32_t window = 0;
    bool initialized = false;

    bool operator==(const StatusText &) const = default;
};

// The three fields, or nothing when the text is not exactly of that form:
// two decimal integers (an optional minus sign, no blanks, within 32 bits)
// and "Yes" or "No", with nothing before or after.
std::optional<StatusText> ParseStatusText(std::string_view text);

} // namespace hostsim

#endif
