#pragma once

// Helpers for the table-driven tests of this folder: every row is a struct whose first
// member is its name, which becomes the test's name and its printed parameter.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace foundation_tests
{

struct RowName
{
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

// Prints a row as its name; found by argument-dependent lookup for the row structs of this
// namespace only (any type with a name member).
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out)
{
    return out << row.name;
}

} // namespace foundation_tests
