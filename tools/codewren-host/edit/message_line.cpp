// How long the user's message holds against the driver's.
#include "tools/codewren-host/edit/message_line.h"

namespace codewren_edit
{

void MessageHold::AfterUser(const std::string &message, bool keyed, bool asked)
{
    if (asked)
        held_.reset();
    else if (message != before_ && !message.empty())
        held_ = message;
    else if (keyed || (held_ && *held_ != message))
        held_.reset();
}

std::optional<std::string> MessageHold::Replaced(const std::string &message) const
{
    if (held_ && message != *held_)
        return held_;
    return std::nullopt;
}

} // namespace codewren_edit
