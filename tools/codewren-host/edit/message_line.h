// The message on the status line: what the user's last action said, or the
// suggestion driver's last word ("Saved a.prg", "Suggestion withdrawn", an
// add-in's WAIT WINDOW text). The editor's rooms and the driver each write
// into it; whoever speaks last stands, and the status line reads it. How long
// a user's message holds against the driver's is MessageHold's.
#ifndef CODEWREN_EDIT_MESSAGE_LINE_H
#define CODEWREN_EDIT_MESSAGE_LINE_H

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace codewren_edit
{

class MessageLine
{
  public:
    void Say(std::string text)
    {
        text_ = std::move(text);
    }
    void Clear()
    {
        text_.clear();
    }
    const std::string &Text() const
    {
        return text_;
    }
    // Said while the driver's code runs on and the editor cannot draw (an
    // add-in's WAIT WINDOW before it waits on the model server): the
    // listener, when one is set, shows it at once.
    void SayNow(std::string text)
    {
        Say(std::move(text));
        if (now_)
            now_(text_);
    }
    // Told each message said now; an empty listener stops it.
    void OnSayNow(std::function<void(const std::string &)> listener)
    {
        now_ = std::move(listener);
    }

  private:
    std::string text_;
    std::function<void(const std::string &)> now_;
};

// The message a user's action leaves on the status line stays there until
// their next key, as in editors users know: what the driver says meanwhile
// on its own (a suggestion arriving after the pause, a provider's answer)
// does not replace it, so "Saved a.prg" is not taken away by a suggestion's
// hint a moment later. The loop tells it the message around the user's part
// of each pass (keys, a held key's release) and puts the held message back
// after the driver's own part.
class MessageHold
{
  public:
    // Before the pass's keys: the message standing then.
    void BeforeUser(const std::string &message)
    {
        before_ = message;
    }
    // After the user's part: `keyed` when a key came, `asked` when a key
    // asked the driver for an answer still to come (Ctrl-Space, Ctrl-K),
    // which is then the user's to see. A message the user's part set is
    // held; any other key ends the hold.
    void AfterUser(const std::string &message, bool keyed, bool asked);
    // After the driver's own part: the held message when the driver
    // replaced it, to be put back; nothing otherwise.
    std::optional<std::string> Replaced(const std::string &message) const;

  private:
    std::string before_;
    std::optional<std::string> held_;
};

} // namespace codewren_edit

#endif
