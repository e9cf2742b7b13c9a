#include "hostsim/status_text.h"

#include <charconv>
#include <system_error>

namespace hostsim
{
namespace
{

// Consumes `prefix` from the front of `text`.
bool Skip(std::string_view &text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Consumes a decimal integer from the front of `text`.
bool Integer(std::string_view &text, std::int32_t *value)
{
    if (text.empty() || text.front() == '+')
        return false;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *value);
    // Covers a missing number and one outside 32 bits, so 2147483648 is refused; the view is
    // shortened only after success.
    if (error != std::errc{})
        return false;
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
    return true;
}

} // namespace

std::optional<StatusText> ParseStatusText(std::string_view text)
{
    StatusText s;
    if (!Skip(text, "State: ") || !Integer(text, &s.state) || !Skip(text, ", Window: ") ||
        !Integer(text, &s.window) || !Skip(text, ", Initialized: "))
        return std::nullopt;
    // Comparing the whole remainder also rejects trailing text, such as a blank after Yes.
    if (text == "Yes")
        s.initialized = true;
    else if (text != "No")
        return std::nullopt;
    return s;
}

} // namespace hostsim
