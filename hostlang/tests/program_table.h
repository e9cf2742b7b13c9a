// The interpreter's table of programs: each row a small program and what it
// prints, or the error (number and line) that stops it. programs_test.cpp
// holds the test every row runs; the tables of each area instantiate it.
#ifndef HOSTLANG_TESTS_PROGRAM_TABLE_H
#define HOSTLANG_TESTS_PROGRAM_TABLE_H

#include <gtest/gtest.h>

#include <ostream>

namespace hostlang::testing
{

struct ProgramCase {
    const char *name;
    const char *source;
    const char *out; // everything printed, lines ended by \n
    int error = 0;   // the uncaught error's number; 0: none
    int line = 0;    // and its line
};

// A case is named by its name in test listings, not by its bytes.
inline void PrintTo(const ProgramCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProgramTable : public ::testing::TestWithParam<ProgramCase>
{
};

inline std::string CaseName(const ::testing::TestParamInfo<ProgramCase> &info)
{
    return info.param.name;
}

} // namespace hostlang::testing

#endif
