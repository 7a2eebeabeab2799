// The command line: switches with and without values, the file to open, and how an
// argument that starts with "/" is told apart from an absolute path.

#include "viewer/CCommandLineInfoEx.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// Each row states the whole outcome of a parse. The flags are compared as a complete map, so a
// switch that is recorded without being listed here fails the row just as a missing one does.
struct CommandLineRow
{
    const char* name;
    std::vector<std::string> arguments;
    CCommandLineInfoEx::ShellCommand command;
    std::string file;
    std::map<std::string, std::string> flags;
};

// GoogleTest finds this operator by argument-dependent lookup when it prints a failing parameter.
// Without it the row would appear as a dump of its raw bytes.
std::ostream& operator<<(std::ostream& out, const CommandLineRow& row)
{
    return out << row.name;
}

// A switch takes the next argument as its value unless that is itself a switch or there is none,
// and then its value is "TRUE". In "-slideshow model.tvo x.tvo" the first name becomes the value,
// so x.tvo is the file. In "/slideshow /lang fr" slideshow is left with TRUE.
const CommandLineRow kRows[] = {
    {"NothingMakesANewDocument", {}, CCommandLineInfoEx::FileNew, "", {}},
    {"AFileIsOpened", {"model.tvo"}, CCommandLineInfoEx::FileOpen, "model.tvo", {}},
    {"LangTakesTheNextArgumentAndTheFileStillOpens",
     {"/lang", "de", "model.tvo"},
     CCommandLineInfoEx::FileOpen,
     "model.tvo",
     {{"lang", "de"}}},
    {"SlideshowBeforeTheFileTakesItAsItsValue",
     {"/slideshow", "model.tvo"},
     CCommandLineInfoEx::FileNew,
     "",
     {{"slideshow", "model.tvo"}}},
    {"SlideshowAfterTheFilePlaysIt",
     {"model.tvo", "/slideshow"},
     CCommandLineInfoEx::FileOpen,
     "model.tvo",
     {{"slideshow", "TRUE"}}},
    {"LangLastIsTrue", {"/lang"}, CCommandLineInfoEx::FileNew, "", {{"lang", "TRUE"}}},
    {"MinusIsTheSameAsSlash",
     {"-slideshow", "model.tvo", "x.tvo"},
     CCommandLineInfoEx::FileOpen,
     "x.tvo",
     {{"slideshow", "model.tvo"}}},
    {"SpellingIsKept",
     {"model.tvo", "/SlideShow"},
     CCommandLineInfoEx::FileOpen,
     "model.tvo",
     {{"SlideShow", "TRUE"}}},
    {"ASwitchAfterASwitchLeavesTheFirstTrue",
     {"/slideshow", "/lang", "fr"},
     CCommandLineInfoEx::FileNew,
     "",
     {{"slideshow", "TRUE"}, {"lang", "fr"}}},
    {"TheFirstFileWins", {"a.tvo", "b.tvo"}, CCommandLineInfoEx::FileOpen, "a.tvo", {}},
    {"AnAbsolutePathIsAFile",
     {"/no/such/folder/model.tvo"},
     CCommandLineInfoEx::FileOpen,
     "/no/such/folder/model.tvo",
     {}},
};

class CommandLineTable : public testing::TestWithParam<CommandLineRow>
{
};

TEST_P(CommandLineTable, ParsesSwitchesAndTheFile)
{
    const CommandLineRow& row = GetParam();
    CCommandLineInfoEx info;
    info.ParseCommandLine(row.arguments);
    EXPECT_EQ(info.GetShellCommand(), row.command);
    EXPECT_EQ(info.GetFileName(), row.file);
    EXPECT_EQ(info.GetFlags(), row.flags);
    for (const auto& [name, value] : row.flags)
    {
        std::string found;
        EXPECT_TRUE(info.Lookup(name, found)) << name;
        EXPECT_EQ(found, value) << name;
        EXPECT_TRUE(HasCommandLineFlag(info, name)) << name;
    }
    // No row uses this capitalisation. The rows with "slideshow" and "SlideShow" would fail here
    // if the lookup ignored case.
    EXPECT_FALSE(HasCommandLineFlag(info, "slideShow"));
}

INSTANTIATE_TEST_SUITE_P(Viewer, CommandLineTable, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<CommandLineRow>& row)
                         { return std::string(row.param.name); });

// A later slash turns an argument that starts with "/" into a path, but has no such effect after
// "-": "/tmp/model.tvo" is refused while "-a/b" gives the name "a/b". A lone "/" or "-" has no
// name to give and is refused as well.
TEST(CommandLine, SwitchesAndPathsAreToldApart)
{
    std::string name;
    EXPECT_TRUE(CCommandLineInfoEx::SplitSwitch("/slideshow", name));
    EXPECT_EQ(name, "slideshow");
    EXPECT_TRUE(CCommandLineInfoEx::SplitSwitch("-a/b", name));
    EXPECT_EQ(name, "a/b");
    EXPECT_FALSE(CCommandLineInfoEx::SplitSwitch("/tmp/model.tvo", name));
    EXPECT_FALSE(CCommandLineInfoEx::SplitSwitch("model.tvo", name));
    EXPECT_FALSE(CCommandLineInfoEx::SplitSwitch("/", name));
    EXPECT_FALSE(CCommandLineInfoEx::SplitSwitch("-", name));
}

} // namespace
