// The host language's operators on values: arithmetic with its decimals
// rules, string operators, comparisons under SET EXACT, and the three-valued
// logic of .NULL.
#pragma once

#include "hostlang/settings.h"
#include "hostlang/value.h"

namespace hostlang
{

enum class BinaryOp { Add, Sub, Mul, Div, Mod, Pow, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains /* $ */ };

// Raises 107 for operands of the wrong kinds, 1307 for % by 0, 78 for a
// power's domain error; any .NULL. operand gives .NULL.
Value Binary(BinaryOp op, const Value &a, const Value &b, const Settings &settings);
Value Negate(const Value &v);
Value Not(const Value &v);
// The null truth tables; the caller short-circuits before the second operand.
Value And(const Value &a, const Value &b);
Value Or(const Value &a, const Value &b);
// A condition's truth: .NULL. is false; a value that is not logical raises.
bool IsTrue(const Value &v);
// The `=` rule (SET EXACT applies to strings) as INLIST and ASCAN use it:
// values of different kinds, and .NULL., are never equal.
bool Equal(const Value &a, const Value &b, const Settings &settings);

} // namespace hostlang
