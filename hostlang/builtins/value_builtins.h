// The value built-ins, one function each, defined by area in this folder.
#pragma once

#include "hostlang/builtins.h"

namespace hostlang::builtins
{

// Gives the value built-ins one common signature, so that a single function-pointer type fits them
// all. Arguments come as a read-only span that borrows the caller's values, which must outlive the
// call, and the result comes back as a Value. The signature does not show how many arguments a
// function takes: definitions such as Getenv and Transform read args[0] without testing the span's
// length, so the caller must have checked the count first. What does not come from the arguments,
// such as the clock or the settings, is reached through the environment.
Value Abs(BuiltinEnv &env, std::span<const Value> args);
Value AcosFn(BuiltinEnv &env, std::span<const Value> args);
Value Addbs(BuiltinEnv &env, std::span<const Value> args);
Value Alltrim(BuiltinEnv &env, std::span<const Value> args);
Value Asc(BuiltinEnv &env, std::span<const Value> args);
Value AsinFn(BuiltinEnv &env, std::span<const Value> args);
Value At(BuiltinEnv &env, std::span<const Value> args);
Value AtanFn(BuiltinEnv &env, std::span<const Value> args);
Value Atc(BuiltinEnv &env, std::span<const Value> args);
Value Atn2(BuiltinEnv &env, std::span<const Value> args);
Value Between(BuiltinEnv &env, std::span<const Value> args);
Value Bintoc(BuiltinEnv &env, std::span<const Value> args);
Value Bitand(BuiltinEnv &env, std::span<const Value> args);
Value Bitclear(BuiltinEnv &env, std::span<const Value> args);
Value Bitlshift(BuiltinEnv &env, std::span<const Value> args);
Value Bitnot(BuiltinEnv &env, std::span<const Value> args);
Value Bitor(BuiltinEnv &env, std::span<const Value> args);
Value Bitrshift(BuiltinEnv &env, std::span<const Value> args);
Value Bitset(BuiltinEnv &env, std::span<const Value> args);
Value Bittest(BuiltinEnv &env, std::span<const Value> args);
Value Bitxor(BuiltinEnv &env, std::span<const Value> args);
Value Ceiling(BuiltinEnv &env, std::span<const Value> args);
Value Chr(BuiltinEnv &env, std::span<const Value> args);
Value Chrtran(BuiltinEnv &env, std::span<const Value> args);
Value CosFn(BuiltinEnv &env, std::span<const Value> args);
// Returns the fixed number 1252 whatever the arguments. The case rules in text_case.cpp are
// written for the same code page, so the two must change together.
Value Cpcurrent(BuiltinEnv &env, std::span<const Value> args);
Value Ctobin(BuiltinEnv &env, std::span<const Value> args);
Value Directory(BuiltinEnv &env, std::span<const Value> args);
Value Empty(BuiltinEnv &env, std::span<const Value> args);
Value Evl(BuiltinEnv &env, std::span<const Value> args);
Value ExpFn(BuiltinEnv &env, std::span<const Value> args);
Value File(BuiltinEnv &env, std::span<const Value> args);
Value Filetostr(BuiltinEnv &env, std::span<const Value> args);
Value Floor(BuiltinEnv &env, std::span<const Value> args);
Value Forceext(BuiltinEnv &env, std::span<const Value> args);
Value Forcepath(BuiltinEnv &env, std::span<const Value> args);
// A null name gives null, while a variable that is not set gives empty text. A script therefore
// cannot tell an unset variable from one set to nothing.
Value Getenv(BuiltinEnv &env, std::span<const Value> args);
Value Getwordcount(BuiltinEnv &env, std::span<const Value> args);
Value Getwordnum(BuiltinEnv &env, std::span<const Value> args);
Value Inlist(BuiltinEnv &env, std::span<const Value> args);
Value IntFn(BuiltinEnv &env, std::span<const Value> args);
Value Isalpha(BuiltinEnv &env, std::span<const Value> args);
Value Isblank(BuiltinEnv &env, std::span<const Value> args);
Value Isdigit(BuiltinEnv &env, std::span<const Value> args);
Value Islower(BuiltinEnv &env, std::span<const Value> args);
Value Isnull(BuiltinEnv &env, std::span<const Value> args);
Value Isupper(BuiltinEnv &env, std::span<const Value> args);
Value Justext(BuiltinEnv &env, std::span<const Value> args);
Value Justfname(BuiltinEnv &env, std::span<const Value> args);
Value Justpath(BuiltinEnv &env, std::span<const Value> args);
Value Juststem(BuiltinEnv &env, std::span<const Value> args);
Value Left(BuiltinEnv &env, std::span<const Value> args);
Value Len(BuiltinEnv &env, std::span<const Value> args);
Value LikeFn(BuiltinEnv &env, std::span<const Value> args);
Value Log10Fn(BuiltinEnv &env, std::span<const Value> args);
Value LogFn(BuiltinEnv &env, std::span<const Value> args);
Value LowerFn(BuiltinEnv &env, std::span<const Value> args);
Value Ltrim(BuiltinEnv &env, std::span<const Value> args);
Value Max(BuiltinEnv &env, std::span<const Value> args);
Value Min(BuiltinEnv &env, std::span<const Value> args);
Value Mod(BuiltinEnv &env, std::span<const Value> args);
Value Nvl(BuiltinEnv &env, std::span<const Value> args);
Value Occurs(BuiltinEnv &env, std::span<const Value> args);
Value Padc(BuiltinEnv &env, std::span<const Value> args);
Value Padl(BuiltinEnv &env, std::span<const Value> args);
Value Padr(BuiltinEnv &env, std::span<const Value> args);
Value Pi(BuiltinEnv &env, std::span<const Value> args);
Value Proper(BuiltinEnv &env, std::span<const Value> args);
Value Rat(BuiltinEnv &env, std::span<const Value> args);
Value Replicate(BuiltinEnv &env, std::span<const Value> args);
Value Right(BuiltinEnv &env, std::span<const Value> args);
Value Round(BuiltinEnv &env, std::span<const Value> args);
Value Rtrim(BuiltinEnv &env, std::span<const Value> args);
// Rounds to the nearest millisecond by scaling up and back: 37230.1234 becomes 37230123 and then
// 37230.123. The result carries three decimals for display.
Value Seconds(BuiltinEnv &env, std::span<const Value> args);
Value Sign(BuiltinEnv &env, std::span<const Value> args);
Value SinFn(BuiltinEnv &env, std::span<const Value> args);
Value Space(BuiltinEnv &env, std::span<const Value> args);
Value SqrtFn(BuiltinEnv &env, std::span<const Value> args);
Value Str(BuiltinEnv &env, std::span<const Value> args);
Value Strconv(BuiltinEnv &env, std::span<const Value> args);
Value Strextract(BuiltinEnv &env, std::span<const Value> args);
Value Strtofile(BuiltinEnv &env, std::span<const Value> args);
Value Strtran(BuiltinEnv &env, std::span<const Value> args);
Value Stuff(BuiltinEnv &env, std::span<const Value> args);
Value Substr(BuiltinEnv &env, std::span<const Value> args);
Value TanFn(BuiltinEnv &env, std::span<const Value> args);
// Cuts the clock down to whole hundredths first and takes both parts from that one count, so the
// fraction belongs to the second shown: 37230.129 gives 3723012 hundredths, hence "10:20:30" and
// ".12". Unlike SECONDS it rounds down. The optional argument counts by being given; its value is
// not read.
Value Time(BuiltinEnv &env, std::span<const Value> args);
// With no format the value is shown in its default form under the current settings. A null format
// gives null, unless the value itself is null or an object, in which case the format is ignored.
// Which codes are accepted depends on the value's type, so a format that works for a number may be
// an argument error for text.
Value Transform(BuiltinEnv &env, std::span<const Value> args);
Value UpperFn(BuiltinEnv &env, std::span<const Value> args);
Value Val(BuiltinEnv &env, std::span<const Value> args);
// Turns down a call with an argument instead of ignoring it, so a script that asks for a numbered
// form does not get the plain version text by mistake.
Value Version(BuiltinEnv &env, std::span<const Value> args);

// Dates (dates.cpp).
Value Ctod(BuiltinEnv &env, std::span<const Value> args);
Value Ctot(BuiltinEnv &env, std::span<const Value> args);
Value Date(BuiltinEnv &env, std::span<const Value> args);
Value Datetime(BuiltinEnv &env, std::span<const Value> args);
Value Day(BuiltinEnv &env, std::span<const Value> args);
Value Dow(BuiltinEnv &env, std::span<const Value> args);
Value Dtoc(BuiltinEnv &env, std::span<const Value> args);
Value Dtos(BuiltinEnv &env, std::span<const Value> args);
Value Dtot(BuiltinEnv &env, std::span<const Value> args);
Value Gomonth(BuiltinEnv &env, std::span<const Value> args);
Value Hour(BuiltinEnv &env, std::span<const Value> args);
Value Minute(BuiltinEnv &env, std::span<const Value> args);
Value Month(BuiltinEnv &env, std::span<const Value> args);
Value Sec(BuiltinEnv &env, std::span<const Value> args);
Value Ttoc(BuiltinEnv &env, std::span<const Value> args);
Value Ttod(BuiltinEnv &env, std::span<const Value> args);
Value Year(BuiltinEnv &env, std::span<const Value> args);

} // namespace hostlang::builtins
