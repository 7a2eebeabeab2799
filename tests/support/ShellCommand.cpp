/*
 * Runs outside tools through the shell and hands their output back as text. The Python and xmllint
 * helpers both build a command line, quote their arguments and pass it to the one runner, which
 * reports the exit status.
 */
#include "tests/support/ShellCommand.h"

#include <cstdio>
#include <sys/wait.h>

namespace tarvio::testing
{

std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t count = 0;
    // Reads by count, so NUL bytes in the output survive; PythonOutputs relies on them.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
        output.append(buffer, count);
    }
    int result = ::pclose(pipe);
    // A shell that exits with 3 gives 3; one ended by a signal gives -1.
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

// Only the first line of statements is indented here, so further lines must bring their own four
// spaces.
std::vector<std::string> PythonOutputs(const std::string& statements,
                                       const std::vector<std::string>& inputs, int& status)
{
    // Each answer ends with a NUL byte, which no printed text holds.
    std::string command =
        "python3 -c " + ShellQuote("import sys\nfor arg in sys.argv[1:]:\n    " + statements +
                                   "\n    sys.stdout.write('\\0')\n    sys.stdout.flush()\n");
    for (const std::string& input : inputs)
    {
        command += " " + ShellQuote(input);
    }
    const std::string output = RunCommand(command, status);
    std::vector<std::string> answers;
    if (status != 0)
    {
        return answers;
    }
    size_t start = 0;
    // Output "a\0\0b\0" gives "a", "" and "b": an empty answer keeps its place, so answers stay in
    // step with inputs.
    for (size_t end = output.find('\0'); end != std::string::npos;
         start = end + 1, end = output.find('\0', start))
    {
        answers.push_back(output.substr(start, end - start));
    }
    return answers;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        if (c == '\'')
        {
            // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
            quoted += "'\\''";
        }
        else
        {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string XmllintMessages(const std::string& path)
{
    int status = 0;
    std::string output = RunCommand("xmllint --noout " + ShellQuote(path) + " 2>&1", status);
    if (status != 0 && output.empty())
    {
        // Keeps an empty result meaning success when the tool fails silently.
        output = "xmllint failed with status " + std::to_string(status);
    }
    return output;
}

} // namespace tarvio::testing
