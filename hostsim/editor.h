// The reference editor: text as bytes, a cursor, a selection [selStart,
// selEnd), the dirty and saved-file flags and the last editor-switch flag,
// with the host's line rules (LF, lone CR and CR LF each end one line).
#ifndef HOSTSIM_EDITOR_H
#define HOSTSIM_EDITOR_H

#include <cstdint>
#include <string>

namespace hostsim
{

struct Editor {
    std::string text;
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
    std::int32_t LineCount() const;
    std::int32_t LineOf(std::int32_t pos) const;     // 0 outside [0, length]
    std::int32_t LineStart(std::int32_t line) const; // length + 1 after the last, -1 outside
    std::string Selected() const;

    // The reference answers of the editor routines.
    void SetPos(std::int64_t pos);
    void Insert(const std::string &bytes);
    void RemoveSelection();
    int CharAt(std::int64_t pos) const;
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
