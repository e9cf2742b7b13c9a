// CAST(e AS type[(width[, decimals])]): a value converted to one of the
// host's data types.
#pragma once

#include "hostlang/settings.h"
#include "hostlang/value.h"

#include <string>

namespace hostlang
{

// Whether `spec` ("N(10,2)", "Character", "d") names a type CAST knows.
bool IsCastType(const std::string &spec);
// `v` as the type `spec` names. .NULL. stays .NULL.; a value the type cannot
// hold raises 9 ("Data type mismatch."), an unknown type 11.
Value Cast(const Value &v, const std::string &spec, const Settings &settings);

} // namespace hostlang
