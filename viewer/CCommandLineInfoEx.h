#pragma once

// The program's command line: the file to open and the switches written "/name" or
// "-name", each with the plain argument that follows it as its value ("TRUE" when none
// follows). A plain argument that does not follow a switch is the file to open; the first
// one wins. A switch name is compared exactly as typed.
//
// On this system absolute paths begin with "/" too: an argument beginning with "/" is a
// switch only when the rest holds no further "/" and names no existing file, so
// "/home/me/model.tvo" is a file and "/slideshow" a switch.

#include <map>
#include <string>
#include <vector>

class CCommandLineInfoEx
{
public:
    // What start-up does with the document: a new one, or the file named.
    enum ShellCommand
    {
        FileNew,
        FileOpen,
    };

    CCommandLineInfoEx() = default;
    virtual ~CCommandLineInfoEx() = default;

    // One argument, its leading "/" or "-" already removed from a switch; isLast for the
    // last argument.
    virtual void ParseParam(const std::string& argument, bool isSwitch, bool isLast);
    // Every argument after the program's name, in order.
    void ParseCommandLine(const std::vector<std::string>& arguments);

    // The switch's value; false when the switch was not given.
    bool Lookup(const std::string& name, std::string& value) const;

    ShellCommand GetShellCommand() const { return m_shellCommand; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::map<std::string, std::string>& GetFlags() const { return m_flags; }

    // Whether the argument is written as a switch; the switch's name in name.
    static bool SplitSwitch(const std::string& argument, std::string& name);

protected:
    // The plain handling of every argument: the first plain one is the file to open.
    void BaseParseParam(const std::string& argument, bool isSwitch, bool isLast);
    // After the last argument a named file turns a new document into opening it.
    void ParseLast(bool isLast);

private:
    std::map<std::string, std::string> m_flags;
    std::string m_pendingFlag;
    std::string m_fileName;
    ShellCommand m_shellCommand = FileNew;
};

// Whether the switch was given.
bool HasCommandLineFlag(const CCommandLineInfoEx& info, const std::string& name);
