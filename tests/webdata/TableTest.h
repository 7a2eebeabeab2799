#pragma once

// Rows of the table-driven tests of this folder are structs whose first member is their
// name, which becomes the test's name and its printed parameter.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace webdata_tests
{

struct RowName
{
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& param) const
    {
        return param.param.name;
    }
};

template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out)
{
    return out << row.name;
}

} // namespace webdata_tests
