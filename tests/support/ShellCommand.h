#pragma once

// Outside tools run by tests: a shell command's output and status, shell quoting, and
// xmllint's verdict on a written document.

#include <string>

namespace tarvio::testing
{

// Runs a shell command; its standard output, with the exit status in status (-1 when it
// could not be run or did not exit).
std::string RunCommand(const std::string& command, int& status);
// The text quoted for a POSIX shell.
std::string ShellQuote(const std::string& text);

// xmllint --noout on the file: its messages, empty when the document is well-formed and
// namespace-well-formed.
std::string XmllintMessages(const std::string& path);

} // namespace tarvio::testing
