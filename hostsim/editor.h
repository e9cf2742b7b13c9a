// The reference editor: text as bytes, a cursor, a selection [selStart,
// selEnd), the dirty and saved-file flags and the last editor-switch flag,
// with the host's line rules (LF, lone CR and CR LF each end one line).
#ifndef HOSTSIM_EDITOR_H
#define HOSTSIM_EDITOR_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hostsim
{

// Which bytes of a text changed since an earlier version of it: the first
// `head` and the last `tail` bytes are as they were then. A view that keeps
// something of the text (its lines, an undo copy) looks again only between
// the two.
struct TextChange {
    std::size_t head = 0;
    std::size_t tail = 0;
};

// An editor's bytes with an index of where each line starts, kept up to date
// by every change, so that line queries are binary searches and a change
// touches only the line ends near it. It reads like a const std::string;
// changes go through assignment and Replace only, so the index cannot fall
// behind the bytes, and each change counts a version and is remembered, so
// that whoever shows the text can ask what changed since they last looked.
class Text
{
  public:
    Text() = default;
    // Implicit, so that a text is assigned and compared like a string.
    Text(std::string bytes);
    Text(const char *bytes) : Text(std::string(bytes)) {}
    Text(const Text &) = default;
    Text(Text &&) = default;
    // Assigning is a change of all of the text: the version goes on.
    Text &operator=(const Text &other);
    Text &operator=(Text &&other);
    Text &operator=(std::string bytes);
    Text &operator=(const char *bytes)
    {
        return *this = std::string(bytes);
    }

    operator const std::string &() const
    {
        return bytes_;
    }
    const std::string &str() const
    {
        return bytes_;
    }
    std::size_t size() const
    {
        return bytes_.size();
    }
    bool empty() const
    {
        return bytes_.empty();
    }
    const char *data() const
    {
        return bytes_.data();
    }
    const char *c_str() const
    {
        return bytes_.c_str();
    }
    char operator[](std::size_t i) const
    {
        return bytes_[i];
    }
    std::string substr(std::size_t pos, std::size_t count = std::string::npos) const
    {
        return bytes_.substr(pos, count);
    }

    // As std::string::replace(pos, count, bytes): throws std::out_of_range
    // when pos is past the end; count is cut at the end.
    void Replace(std::size_t pos, std::size_t count, std::string_view bytes);

    // Counts the changes: a new number after each.
    std::uint64_t Version() const
    {
        return version_;
    }
    // What changed since `version`: head and tail SIZE_MAX when nothing did;
    // nothing known the same (0 and 0) for a version older than the changes
    // remembered, or one this text never had.
    TextChange ChangedSince(std::uint64_t version) const;

    // Lines, counted from 1; the same answers as the host's line routines.
    std::int32_t LineCount() const
    {
        return static_cast<std::int32_t>(ends_.size()) + 1;
    }
    std::int32_t LineOf(std::int32_t pos) const;     // 0 outside [0, length]
    std::int32_t LineStart(std::int32_t line) const; // length + 1 after the last, -1 outside

    friend bool operator==(const Text &a, const Text &b)
    {
        return a.bytes_ == b.bytes_;
    }
    template <typename S, typename = std::enable_if_t<std::is_convertible_v<const S &, std::string_view> &&
                                                      !std::is_same_v<S, Text>>>
    friend bool operator==(const Text &a, const S &b)
    {
        return std::string_view(a.bytes_) == std::string_view(b);
    }

  private:
    // The position just after line end i.
    std::int32_t End(std::size_t i) const
    {
        return ends_[i] + (i >= shiftFrom_ ? shift_ : 0);
    }
    // The index of the first line end after pos.
    std::size_t FirstEndAfter(std::int32_t pos) const;
    // Moves the start of the pending shift to index i, keeping every End().
    void ShiftFrom(std::size_t i);

    std::string bytes_;
    // The position just after each line end, ascending (the start of line
    // k + 2 is End(k)). The entries from shiftFrom_ on are stored shift_ less
    // than they are: an edit moves the line ends after it by changing shift_,
    // and moving where the shift starts costs only the line ends between the
    // last edit and this one, so repeated edits at one place cost nothing
    // however long the text after them is.
    std::vector<std::int32_t> ends_;
    std::size_t shiftFrom_ = 0;
    std::int32_t shift_ = 0;

    // The last changes, change v in changes_[v % kRemembered]: the `removed`
    // bytes at `pos` of a text of `sizeBefore` bytes were replaced.
    struct Change {
        std::size_t pos = 0;
        std::size_t removed = 0;
        std::size_t sizeBefore = 0;
    };
    static constexpr std::size_t kRemembered = 64;
    void Remember(std::size_t pos, std::size_t removed, std::size_t sizeBefore);
    std::uint64_t version_ = 0;
    std::array<Change, kRemembered> changes_{};
};

// How test output shows a text: as the string it holds.
void PrintTo(const Text &text, std::ostream *out);

struct Editor {
    Text text;
    std::int32_t cursor = 0;
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
    bool dirty = false;
    bool savedFile = false;
    int switchFlag = -1; // last editor switch flag; -1 before any
    std::string path;    // the file shown, empty for a new editor

    std::int32_t Length() const;
    bool HasSelection() const
    {
        return selStart < selEnd;
    }
    std::int32_t Clamp(std::int64_t pos) const;

    // Lines, counted from 1.
    std::int32_t LineCount() const
    {
        return text.LineCount();
    }
    std::int32_t LineOf(std::int32_t pos) const // 0 outside [0, length]
    {
        return text.LineOf(pos);
    }
    std::int32_t LineStart(std::int32_t line) const // length + 1 after the last, -1 outside
    {
        return text.LineStart(line);
    }
    std::string Selected() const;

    // The reference answers of the editor routines.
    void SetPos(std::int64_t pos);
    void Insert(const std::string &bytes);
    void RemoveSelection();
    int CharAt(std::int64_t pos) const;
    // Writes last - first + 1 bytes (none when last < first): the byte at each
    // position, 0 outside the text; the bytes inside it in one copy.
    void Read(std::int64_t first, std::int64_t last, char *buffer) const;
    void Select(std::int64_t a, std::int64_t b);
    // Copy: returns the copied text; the cursor goes to the selection's end.
    bool Copy(std::string *clipboard);

    // User actions that are not host routines.
    void TypeText(const std::string &bytes); // replaces the selection
    void Backspace();
    void DeleteForward();
};

} // namespace hostsim

#endif
