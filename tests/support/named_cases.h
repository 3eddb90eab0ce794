// The rows of the parametrised tests' tables. A row names itself, and gtest shows it by that name,
// in the test's name (caseName) and wherever it prints the row (PrintTo), so that neither carries a
// row's raw bytes, among them pointers that change from one run to the next.
#pragma once

#include <concepts>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace testsupport
{

// The first member of every named row type, so that a table reads {"Name", ...}.
struct NamedCase {
    const char *name;
};

// gtest finds this through the row's base and takes it over its own byte dump: the two match
// alike, and this one is the more constrained.
template <typename Case>
requires std::derived_from<Case, NamedCase>
void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

template <typename Case> std::string caseName(const testing::TestParamInfo<Case> &row)
{
    return row.param.name;
}

} // namespace testsupport
