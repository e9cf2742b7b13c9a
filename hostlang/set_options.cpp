// The SET options (see set_options.h).
#include "set_options.h"

#include "dates.h"
#include "errors.h"
#include "words.h"

namespace hostlang
{

namespace
{

// Drives the SET options from one table, whose rows tie a name to its form, its limits and
// defaults, and the Settings member it changes. SetOptionNamed finds the row, IsSwitch and
// TakesFiles tell which form it has, SetSwitch or SetValueOf stores the new setting, and
// ShownSetting reads it back. The row's kind decides which pointer to member is set, so a setter
// must be given a row of a kind it handles. The table itself is constant; the state changed is the
// Settings object passed in.
const SetOption kOptions[] = {
    {.name = "CENTURY", .kind = SetKind::Century, .flag = &Settings::century},
    {.name = "COMPATIBLE", .kind = SetKind::OffSwitch, .flag = &Settings::compatible},
    {.name = "DATE", .kind = SetKind::DateFormat, .text = &Settings::dateFormat},
    {.name = "DECIMALS",
     .kind = SetKind::Number,
     .number = &Settings::decimals,
     .least = 0,
     .most = 18,
     .alone = 2},
    {.name = "ESCAPE", .kind = SetKind::Switch, .flag = &Settings::escape},
    {.name = "EXACT", .kind = SetKind::Switch, .flag = &Settings::exact},
    {.name = "FDOW",
     .kind = SetKind::Number,
     .number = &Settings::firstDay,
     .least = 1,
     .most = 7,
     .alone = 1},
    {.name = "FIXED", .kind = SetKind::Switch, .flag = &Settings::fixed},
    {.name = "HOURS",
     .kind = SetKind::Number,
     .number = &Settings::hours,
     .least = 12,
     .most = 24,
     .step = 12,
     .alone = 12},
    {.name = "LIBRARY", .kind = SetKind::Library},
    {.name = "MARK", .kind = SetKind::DateMark, .text = &Settings::mark},
    {.name = "NOTIFY", .kind = SetKind::Switch, .flag = &Settings::notify},
    {.name = "PATH", .kind = SetKind::Path},
    {.name = "POINT", .kind = SetKind::Character, .text = &Settings::point, .aloneText = "."},
    {.name = "PROCEDURE", .kind = SetKind::Procedure},
    {.name = "SAFETY", .kind = SetKind::Switch, .flag = &Settings::safety},
    {.name = "SECONDS", .kind = SetKind::Switch, .flag = &Settings::seconds},
    {.name = "SPACE", .kind = SetKind::Switch, .flag = &Settings::space},
    {.name = "STRICTDATE",
     .kind = SetKind::Number,
     .number = &Settings::strictDate,
     .least = 0,
     .most = 2,
     .alone = 1},
    {.name = "TALK", .kind = SetKind::Switch, .flag = &Settings::talk},
    {.name = "TEXTMERGE", .kind = SetKind::Switch, .flag = &Settings::textMerge},
};

const std::string_view kDateFormats[] = {"AMERICAN", "ANSI",   "BRITISH", "FRENCH", "GERMAN", "ITALIAN",
                                         "JAPAN",    "TAIWAN", "USA",     "MDY",    "DMY",    "YMD"};

} // namespace

const SetOption *SetOptionNamed(std::string_view upperWord)
{
    // The first row that fits wins, so the order of the table settles an abbreviation that fits
    // several names. The pointer returned is into the static table and stays valid.
    for (const SetOption &option : kOptions)
        if (Abbreviates(upperWord, option.name))
            return &option;
    return nullptr;
}

std::string_view DateFormatNamed(std::string_view upperWord)
{
    for (const std::string_view format : kDateFormats)
        if (Abbreviates(upperWord, format))
            return format;
    return {};
}

bool TakesFiles(const SetOption &option)
{
    return option.kind == SetKind::Library || option.kind == SetKind::Path ||
           option.kind == SetKind::Procedure;
}

bool IsSwitch(const SetOption &option)
{
    return option.kind == SetKind::Switch || option.kind == SetKind::OffSwitch ||
           option.kind == SetKind::Century;
}

void SetSwitch(Settings &settings, const SetOption &option, bool on)
{
    // Raised before anything is stored, so a refused ON leaves the setting as it was.
    if (option.kind == SetKind::OffSwitch && on)
        Raise(err::UnrecognizedPhrase);
    settings.*option.flag = on;
}

void SetValueOf(Settings &settings, const SetOption &option, const Value *value)
{
    if (option.kind == SetKind::Number) {
        if (value != nullptr && !value->IsNum())
            Raise(err::DataTypeMismatch);
        // The cast drops the fraction, so 2.9 is taken as 2.
        const int n = value == nullptr ? option.alone : static_cast<int>(value->num());
        // Steps are counted from `least`: for HOURS, 24 gives 12 % 12 = 0 and passes, while 18
        // gives 6 and is refused. The range is tested first, so the remainder is not taken of a
        // negative number. `step` must not be 0.
        if (n < option.least || n > option.most || (n - option.least) % option.step != 0)
            Raise(err::InvalidArgument);
        settings.*option.number = n;
        return;
    }
    if (value != nullptr && !value->IsText())
        Raise(err::DataTypeMismatch);
    // One character is kept, so a DateFormat row must not come here: its name would be cut to a
    // letter. Empty text stores an empty string, which for MARK means the date format's own
    // separator.
    settings.*option.text = value == nullptr ? option.aloneText : value->text().substr(0, 1);
}

Value ShownSetting(const Settings &settings, const SetOption &option)
{
    switch (option.kind) {
    case SetKind::Switch:
    case SetKind::OffSwitch:
    case SetKind::Century: return Value::Text(settings.*option.flag ? "ON" : "OFF");
    case SetKind::Number: return Value::Num(settings.*option.number);
    case SetKind::DateMark: return Value::Text(DateMark(settings));
    case SetKind::Character:
    case SetKind::DateFormat: return Value::Text(settings.*option.text);
    // These kinds have no member in Settings to read, so they leave the switch and give a default
    // Value.
    case SetKind::Library:
    case SetKind::Path:
    case SetKind::Procedure: break;
    }
    return Value();
}

} // namespace hostlang
