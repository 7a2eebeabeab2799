#pragma once

// Helpers of the XML tests: table rows named after their first member, a temporary folder,
// whole-file reads, and the outside checks of written documents (xmllint, from the shared
// test support, and a namespace-aware parse in Python).

#include "foundation/orlend_ustring.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace xml_tests
{

using orlend::utils::orlend_ustring;

struct RowName
{
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out)
{
    return out << row.name;
}

using tarvio::testing::FileSizeLimit;
using tarvio::testing::TempFolder;

// The whole file (empty when it cannot be read), and writing a whole file.
inline std::string ReadFile(const std::string& path)
{
    return tarvio::testing::ReadWholeFile(path);
}
inline void WriteFile(const std::string& path, const std::string& bytes)
{
    tarvio::testing::WriteWholeFile(path, bytes);
}
bool Exists(const std::string& path);
// The file under tests/xml/ of the source tree.
std::string SourceFile(const std::string& name);

using tarvio::testing::RunCommand;
using tarvio::testing::ShellQuote;
using tarvio::testing::XmllintMessages;
// The document's elements and attributes as a namespace-aware parser sees them, one line
// each in document order: "E {uri}local" and "A {uri}local=value" (the braces left out for
// names without namespace), with xmlns attributes left out.
std::string ExpandedNames(const std::string& path);

} // namespace xml_tests
