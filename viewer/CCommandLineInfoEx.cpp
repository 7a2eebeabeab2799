/*
 * Sorts the arguments into switches with their values and one file to open. ParseCommandLine goes
 * through them once, SplitSwitch decides what each one is, and ParseParam stores it. m_pendingFlag
 * carries a switch over to the next argument, which becomes its value if it is plain.
 */
#include "viewer/CCommandLineInfoEx.h"

#include <sys/stat.h>

void CCommandLineInfoEx::ParseParam(const std::string& argument, bool isSwitch, bool isLast)
{
    if (isSwitch)
    {
        // "TRUE" stands until a plain argument replaces it: "/a /b 5" leaves a at "TRUE" and sets
        // b to "5".
        m_flags[argument] = "TRUE";
        m_pendingFlag = argument;
        BaseParseParam(argument, isSwitch, isLast);
    }
    else if (m_pendingFlag.empty())
    {
        BaseParseParam(argument, isSwitch, isLast);
    }
    else
    {
        // The value of the switch before it, never a file to open.
        m_flags[m_pendingFlag] = argument;
        m_pendingFlag.clear();
        // A value can be the last argument too. For "model.tvo /a 5" this call is what turns the
        // command into FileOpen.
        ParseLast(isLast);
    }
}

void CCommandLineInfoEx::BaseParseParam(const std::string& argument, bool isSwitch, bool isLast)
{
    // The switches of the platform framework (printing, embedding, registration) have no
    // meaning here; a plain argument names the file.
    if (!isSwitch && m_fileName.empty())
    {
        m_fileName = argument;
    }
    ParseLast(isLast);
}

void CCommandLineInfoEx::ParseLast(bool isLast)
{
    if (isLast && m_shellCommand == FileNew && !m_fileName.empty())
    {
        m_shellCommand = FileOpen;
    }
}

bool CCommandLineInfoEx::SplitSwitch(const std::string& argument, std::string& name)
{
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
    {
        return false;
    }
    if (argument[0] == '/')
    {
        struct stat status
        {
        };
        // The search starts at 1 to pass over the leading slash. An argument beginning with "-"
        // skips this test, even when a file has that name.
        if (argument.find('/', 1) != std::string::npos || ::stat(argument.c_str(), &status) == 0)
        {
            return false;
        }
    }
    name = argument.substr(1);
    return true;
}

void CCommandLineInfoEx::ParseCommandLine(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const bool isLast = i + 1 == arguments.size();
        std::string name;
        if (SplitSwitch(arguments[i], name))
        {
            ParseParam(name, true, isLast);
        }
        else
        {
            ParseParam(arguments[i], false, isLast);
        }
    }
}

bool CCommandLineInfoEx::Lookup(const std::string& name, std::string& value) const
{
    auto found = m_flags.find(name);
    if (found == m_flags.end())
    {
        return false;
    }
    value = found->second;
    return true;
}

bool HasCommandLineFlag(const CCommandLineInfoEx& info, const std::string& name)
{
    std::string value;
    return info.Lookup(name, value);
}
