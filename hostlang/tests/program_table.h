// The interpreter's table of programs: each row a small program and what it
// prints, or the error (number and line) that stops it. programs_test.cpp
// holds the test every row runs; the tables of each area instantiate it.
#ifndef HOSTLANG_TESTS_PROGRAM_TABLE_H
#define HOSTLANG_TESTS_PROGRAM_TABLE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hostlang/tests/program_runner.h"

namespace hostlang::testing
{

struct ProgramCase {
    const char *name;
    const char *source;
    const char *out; // everything printed, lines ended by \n
    int error = 0;   // the uncaught error's number; 0: none, -1: an interpreter's limit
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

// Runs one row and checks what it printed and where it stopped.
inline void ExpectProgram(const ProgramCase &c)
{
    const ProgramRun run = RunProgramText(c.name, c.source);
    EXPECT_EQ(run.out, c.out) << c.source;
    EXPECT_EQ(run.error, c.error) << run.report;
    if (c.error != 0) {
        EXPECT_EQ(run.line, c.line) << run.report;
    }
}

} // namespace hostlang::testing

#endif
