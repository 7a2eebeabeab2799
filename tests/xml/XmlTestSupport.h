#pragma once

// Helpers of the XML tests: table rows named after their first member, a temporary folder,
// whole-file reads, and the outside checks of written documents (xmllint and a
// namespace-aware parse in Python).

#include "foundation/orlend_ustring.h"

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

// A temporary folder under TMPDIR, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // The names in the folder, sorted, hidden ones included.
    std::vector<std::string> Entries() const { return EntriesOf(m_path); }
    // The same of any folder; empty when it does not exist.
    static std::vector<std::string> EntriesOf(const std::string& folder);

private:
    std::string m_path;
};

// Lowers the process's file-size limit for its lifetime and ignores SIGXFSZ meanwhile, so
// writes past it fail with EFBIG: a full disk that does not depend on permissions.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    uint64_t m_savedSoft = 0;
    uint64_t m_savedHard = 0;
    void (*m_savedHandler)(int) = nullptr;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// The file under tests/xml/ of the source tree.
std::string SourceFile(const std::string& name);

// Runs a shell command; its standard output, with the exit status in status.
std::string RunCommand(const std::string& command, int& status);
// The text quoted for a POSIX shell.
std::string ShellQuote(const std::string& text);

// xmllint --noout on the file: its messages, empty when the document is well-formed and
// namespace-well-formed.
std::string XmllintMessages(const std::string& path);
// The document's elements and attributes as a namespace-aware parser sees them, one line
// each in document order: "E {uri}local" and "A {uri}local=value" (the braces left out for
// names without namespace), with xmlns attributes left out.
std::string ExpandedNames(const std::string& path);

} // namespace xml_tests
