#pragma once

// Outside tools run by tests: a shell command's output and status, shell quoting, and
// xmllint's verdict on a written document.

#include <string>
#include <vector>

namespace tarvio::testing
{

// Runs a shell command; its standard output, with the exit status in status (-1 when it
// could not be run or did not exit).
std::string RunCommand(const std::string& command, int& status);
// The text quoted for a POSIX shell.
std::string ShellQuote(const std::string& text);

// Runs the Python statements once for each input, in one Python process: the statements
// read the input as `arg` and print their answer. Each input's output as the statements
// printed it, in the order of the inputs; empty when Python failed (status not 0). A table
// of reference answers costs one start of Python instead of one a row.
std::vector<std::string> PythonOutputs(const std::string& statements,
                                       const std::vector<std::string>& inputs, int& status);

// xmllint --noout on the file: its messages, empty when the document is well-formed and
// namespace-well-formed.
std::string XmllintMessages(const std::string& path);

} // namespace tarvio::testing
