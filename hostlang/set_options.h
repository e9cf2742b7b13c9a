// The SET options: one table of every option SET changes and SET() reads,
// each with the form its command takes and the setting it changes.
#ifndef HOSTLANG_SET_OPTIONS_H
#define HOSTLANG_SET_OPTIONS_H

#include <string>
#include <string_view>

#include "settings.h"
#include "value.h"

namespace hostlang
{

enum class SetKind {
    Switch,     // SET name ON | OFF
    OffSwitch,  // a switch of which only OFF, the default, is modelled: ON raises 36
    Number,     // SET name TO n: one of least, least + step, ... most; TO alone: `alone`
    Character,  // SET name TO c: its first character; TO alone: `aloneText`
    DateMark,   // SET MARK TO c, as a Character; SET() shows the date format's own when none is set
    DateFormat, // SET DATE [TO] format: the format's own mark comes back with it
    Century,    // SET CENTURY ON | OFF | TO [century [ROLLOVER year]]
    Library,    // SET LIBRARY TO [file [, file...] [ADDITIVE]]
    Path,       // SET PATH TO [folder [, folder...] [ADDITIVE]]
    Procedure,  // SET PROCEDURE TO [file [, file...] [ADDITIVE]]
};

// One option. Those the interpreter keeps itself (the libraries, the path,
// the procedure files) have no setting here.
struct SetOption {
    std::string_view name; // upper case
    SetKind kind;
    bool Settings::*flag = nullptr;        // Switch, OffSwitch, Century
    int Settings::*number = nullptr;       // Number
    std::string Settings::*text = nullptr; // Character, DateMark, DateFormat
    int least = 0;                         // Number: the values it takes
    int most = 0;
    int step = 1;
    int alone = 0;              // Number: SET name TO alone
    const char *aloneText = ""; // Character: SET name TO alone
};

// The option a word names (abbreviated as command words are), or null.
const SetOption *SetOptionNamed(std::string_view upperWord);
// The SET DATE format a word names, or "".
std::string_view DateFormatNamed(std::string_view upperWord);
// Whether SET name TO takes a list of file names.
bool TakesFiles(const SetOption &option);
// Whether SET name ON | OFF is the option's form (CENTURY's TO is another).
bool IsSwitch(const SetOption &option);

// SET name ON | OFF.
void SetSwitch(Settings &settings, const SetOption &option, bool on);
// SET name TO for a Number, a Character or a DateMark option; null: TO
// alone. Raises 11 for a number it does not take, 9 for a value of the
// wrong type.
void SetValueOf(Settings &settings, const SetOption &option, const Value *value);
// SET(name) of an option whose setting Settings holds.
Value ShownSetting(const Settings &settings, const SetOption &option);

} // namespace hostlang

#endif
