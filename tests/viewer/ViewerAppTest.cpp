// The application's start-up and shutdown in order, the ways start-up ends early, and the
// document's outcomes for files written by the model's own store side and bytes patched
// from them.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/ComponentNesting.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/HookSlot.h"
#include "foundation/IObserver.h"
#include "foundation/LanguageSettings.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/GLConfigUtils.h"
#include "render/ShellServices.h"
#include "scenes/CCamera.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandIds.h"
#include "viewer/CMainFrame.h"
#include "viewer/CPageTabs.h"
#include "viewer/CViewerDoc.h"
#include "viewer/CViewerView.h"
#include "webdata/InterfaceThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/thread.h>

namespace
{

using viewertest::ViewerAppHarness;
using Bytes = std::string;

// The order matters beyond the whole-list comparison: StartupEnds looks a failing step up here and
// expects the names before it as the recorded prefix. For "licence" that is the eight names from
// "framework" to "graphics engine".
const std::vector<std::string> kStartupSteps = {
    "framework",         "image library", "services",         "time locale", "unit abbreviations",
    "command line",      "language",      "graphics engine",  "licence",     "profile",
    "document template", "shell command", "window placement", "window",      "usage report",
};
// Compared with the recorded steps after the start-up's names are cleared. A start-up that fails
// runs the shutdown too, so these names can also follow an incomplete start-up list.
const std::vector<std::string> kShutdownSteps = {
    "exit notification",  "model info",        "graphics engine stopped", "model singletons",
    "language resources", "language settings", "image library stopped",
};

// A model file written by the model's store side, its name set so a read can be told.
Bytes SavedModel(const std::string& path, const char* name)
{
    {
        // The model has a scope of its own, so it is destroyed before the file is read back.
        orlend::model::CTarvioModel model;
        model.SetName(orlend::utils::orlend_ustring(name));
        EXPECT_TRUE(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())));
    }
    // The local model is gone by here; with the current model null, nothing started later can
    // reach it through that pointer.
    orlend::model::SetCurrentModel(nullptr);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a model of groups nested one level deeper than a file may nest them.
Bytes NestedTooDeep(const Bytes&)
{
    // The parameter is unused; it is there so that the function fits the bytes member of OpenRow,
    // as the patching functions do.
    const tarvio::testing::TempFolder folder;
    const std::string path = folder.File("nested.tvo");
    {
        orlend::model::CTarvioModel model;
        orlend::model::UndoRecordingSuspender suspender;
        orlend::model::CComponent* outer = model.GetRootComponent();
        // The "<=" gives kMaxComponentNesting + 1 turns. With a limit of 3, levels 0 to 3 would
        // make four groups, each inside the one before, which is one too many.
        for (int level = 0; level <= orlend::model::kMaxComponentNesting; ++level)
        {
            auto* group = orlend::model::CComponentDefinition::Create(
                u"Group", orlend::model::kDefinitionGroup);
            // Every definition goes into the root component's list whatever its depth; only the
            // instance is placed inside the enclosing group.
            model.GetRootComponent()->GetDefinitionList()->AddDefinition(group, false);
            outer->Add(group->NewInstance());
            outer = group;
        }
        EXPECT_TRUE(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a model of groups each placing the next twice, 20 levels deep: 2^21 - 2
// instances from 20 definitions, more than a file may place.
Bytes TooManyInstances(const Bytes&)
{
    const tarvio::testing::TempFolder folder;
    const std::string path = folder.File("diamond.tvo");
    {
        orlend::model::CTarvioModel model;
        orlend::model::UndoRecordingSuspender suspender;
        orlend::model::CComponent* outer = model.GetRootComponent();
        // Each turn doubles what is placed: 2 instances at the first depth, 4 at the second, 2^20
        // = 1048576 at the last, 2097150 together, against the 1000000 in the expected message.
        // Only 40 instance objects are created, so the file is cheap to make. The depth has to
        // stay within the nesting limit for the row to test the instance limit instead.
        for (int level = 0; level < 20; ++level)
        {
            auto* group = orlend::model::CComponentDefinition::Create(
                u"Group", orlend::model::kDefinitionGroup);
            model.GetRootComponent()->GetDefinitionList()->AddDefinition(group, false);
            outer->Add(group->NewInstance());
            outer->Add(group->NewInstance());
            outer = group;
        }
        EXPECT_TRUE(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text as the archive stores it: a marker, its length and UTF-16 units.
Bytes ArchiveText(const std::string& text)
{
    // The length is one byte and counts characters, not bytes, so this suits short texts only.
    // Each character gets a zero high byte, which is right for ASCII. "AB" becomes FF FE FF 02 41
    // 00 42 00.
    Bytes bytes = {'\xFF', '\xFE', '\xFF', static_cast<char>(text.size())};
    for (char c : text)
    {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// Changes the first occurrence only. A pattern that is not found fails the test but does not stop
// it, and the bytes come back unchanged. The callers here pass pairs of equal length, so nothing
// behind the patch moves.
Bytes Replace(Bytes file, const Bytes& from, const Bytes& to)
{
    const size_t at = file.find(from);
    EXPECT_NE(at, Bytes::npos);
    if (at != Bytes::npos)
    {
        file.replace(at, from.size(), to);
    }
    return file;
}

// The version map's entry for the model class raised past this program's.
Bytes Newer(const Bytes& good)
{
    const Bytes name = ArchiveText("CTarvioModel");
    Bytes file = good;
    const size_t at = file.find(name);
    EXPECT_NE(at, Bytes::npos);
    if (at != Bytes::npos)
    {
        // The four bytes right after the class name become 63 00 00 00, which is 99 with the low
        // byte first. The length is passed explicitly because the literal holds zero bytes, and a
        // string built from the bare pointer would end after the first byte.
        file.replace(at + name.size(), 4, Bytes("\x63\0\0\0", 4));
    }
    // The program version stored as text is changed as well, since the message expected for this
    // file quotes 17.2.3001 as the version needed.
    return Replace(file, ArchiveText("{16.1.1450}"), ArchiveText("{17.2.3001}"));
}

class ViewerApp : public testing::Test
{
protected:
    // Placed in SetUp so that the check comes before the test body constructs a harness.
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_F(ViewerApp, StartsAndStopsInOrder)
{
    ViewerAppHarness harness;
    // An assertion rather than an expectation, because the lines below use the window and the
    // view. The recorded messages are printed on failure, as they may tell why the start-up ended.
    ASSERT_TRUE(harness.Start({})) << testing::PrintToString(harness.messages.texts);
    EXPECT_EQ(harness.steps, kStartupSteps);
    EXPECT_EQ(harness.App().prompts, std::vector<std::string>{harness.File("eula.html")});
    ASSERT_NE(harness.App().GetMainFrame(), nullptr);
    EXPECT_TRUE(harness.App().GetMainFrame()->IsShown());
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetOpenGLError(), 0);
    EXPECT_TRUE(view->HasOpenGL());
    EXPECT_TRUE(harness.messages.texts.empty());

    // The recorder appends to one list in both phases, so the start-up's names have to go before
    // the shutdown's are compared.
    harness.steps.clear();
    EXPECT_EQ(harness.Stop(), 0);
    EXPECT_EQ(harness.steps, kShutdownSteps);
    EXPECT_EQ(harness.App().GetMainFrame(), nullptr);
}

// A global, because the hook is a plain function without an argument that could carry a counter.
// The test sets it to 0 before use.
int g_earlierViewUpdates = 0;
void CountEarlierViewUpdate()
{
    ++g_earlierViewUpdates;
}

// The shutdown undoes the start-up's hooks by putting back the ones installed before it,
// not by installing empty ones: a hook a test (or the process) had stays afterwards.
TEST_F(ViewerApp, TheShutdownPutsBackTheHooksInstalledBeforeTheStartUp)
{
    g_earlierViewUpdates = 0;
    // Installed before the harness exists, so that the viewer's start-up finds these hooks in
    // place and has something to put back.
    orlend::utils::ScopedHook shell(
        &orlend::render::SetShellServices,
        orlend::render::ShellServices{nullptr, &CountEarlierViewUpdate});
    // Declared ahead of the poster hook, whose function refers to it: locals are destroyed in
    // reverse order, so the hook goes first. The calls are only collected, not run.
    std::vector<std::function<void()>> handed;
    orlend::utils::ScopedHook poster(
        &orlend::internet::InstallInterfaceThreadPoster,
        orlend::internet::InterfaceThreadPoster([&handed](std::function<void()> call)
                                                { handed.push_back(std::move(call)); }));
    {
        ViewerAppHarness harness;
        ASSERT_TRUE(harness.Start({})) << testing::PrintToString(harness.messages.texts);
        EXPECT_EQ(harness.Stop(), 0);
    }
    // The harness is gone, so this update has to arrive at the counter. Exactly 1 also means that
    // none of the updates made while the viewer ran was counted there.
    orlend::render::UpdateActiveDocumentViews();
    EXPECT_EQ(g_earlierViewUpdates, 1);
    // Calls may have been collected around the viewer's run; clearing them makes the next post the
    // only one counted.
    handed.clear();
    orlend::internet::PostToInterfaceThread([] {});
    EXPECT_EQ(handed.size(), 1u);
}

TEST_F(ViewerApp, WithoutTheAgreementPageNothingIsShownOrAsked)
{
    ViewerAppHarness harness;
    // Must come before Start, as the harness's constructor has already written the page.
    harness.RemoveEula();
    testing::internal::CaptureStderr();
    // When InitInstance fails, Start runs the shutdown itself, so the list already ends with the
    // shutdown's steps when it returns.
    EXPECT_FALSE(harness.Start({}));
    // The text is dropped; capturing it just keeps the expected complaint out of the test's
    // output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        harness.messages.texts,
        std::vector<std::string>{"Tarvio Viewer cannot start due to an error locating the EULA."});
    EXPECT_TRUE(harness.App().prompts.empty());
    EXPECT_EQ(harness.App().GetMainFrame(), nullptr);
    EXPECT_EQ(harness.App().GetExitStatus(), 1);
    // The services started before still go.
    EXPECT_EQ(harness.steps.back(), "image library stopped");
}

TEST_F(ViewerApp, ARefusedAgreementEndsStartUp)
{
    ViewerAppHarness harness;
    // The prompt is answered by TestViewerApp with this value, so it has to be set before Start.
    harness.App().accept = false;
    EXPECT_FALSE(harness.Start({}));
    EXPECT_EQ(harness.App().prompts.size(), 1u);
    EXPECT_EQ(harness.App().GetMainFrame(), nullptr);
    // A refusal is the user's decision and leaves status 0, whereas a missing agreement page or a
    // missing file leaves 1.
    EXPECT_EQ(harness.App().GetExitStatus(), 0);
    // This step comes after the licence, so its absence from the whole list shows that the
    // start-up went no further.
    EXPECT_EQ(std::count(harness.steps.begin(), harness.steps.end(), "document template"), 0);
}

TEST_F(ViewerApp, AMissingFileOnTheCommandLineIsNamedAndEndsStartUp)
{
    ViewerAppHarness harness;
    // The path lies in the temporary program folder, and nothing writes a file there.
    const std::string missing = harness.File("missing.tvo");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(harness.Start({missing}));
    const std::string errors = testing::internal::GetCapturedStderr();
    // The file is named on standard error; the next check makes sure that no message box repeats
    // it.
    EXPECT_NE(errors.find(missing), std::string::npos) << errors;
    EXPECT_TRUE(harness.messages.texts.empty());
    EXPECT_EQ(harness.App().GetMainFrame(), nullptr);
    EXPECT_EQ(harness.App().GetExitStatus(), 1);
}

// Each way the start-up ends leaves the name of the step that ended it, none when it ran
// through; the steps before it were recorded, that one and the later ones not.
struct EarlyEndRow
{
    const char* name;
    bool removeEula;
    // What the prompt answers. It plays no part when the agreement page is removed, as no question
    // is asked then.
    bool accept;
    const char* fileName; // on the command line; null for none
    // A name from kStartupSteps, or an empty text for a start-up that succeeds; the test derives
    // the expected answer of Start from it.
    const char* failedStep;
};

// Lets googletest print a failing row by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const EarlyEndRow& row)
{
    return out << row.name;
}

const EarlyEndRow kEarlyEndRows[] = {
    {"RunsThrough", false, true, nullptr, ""},
    {"MissingAgreement", true, true, nullptr, "licence"},
    {"DeclinedAgreement", false, false, nullptr, "licence"},
    {"MissingFile", false, true, "missing.tvo", "shell command"},
};

class StartupEnds : public testing::TestWithParam<EarlyEndRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_P(StartupEnds, NameTheStepThatEndedThem)
{
    const EarlyEndRow& row = GetParam();
    ViewerAppHarness harness;
    if (row.removeEula)
    {
        // The harness always writes the page, so a row that wants it missing removes it before
        // Start.
        harness.RemoveEula();
    }
    harness.App().accept = row.accept;
    std::vector<std::string> arguments;
    if (row.fileName != nullptr)
    {
        arguments.push_back(harness.File(row.fileName));
    }
    testing::internal::CaptureStderr();
    const bool started = harness.Start(arguments);
    testing::internal::GetCapturedStderr();
    const std::string failed = row.failedStep;
    EXPECT_EQ(started, failed.empty());
    EXPECT_EQ(harness.App().GetFailedStartupStep(), failed);
    if (!failed.empty())
    {
        // A row naming a step that is not in the list fails at the assertion below rather than
        // passing with every step as its prefix. For "shell command" the prefix is the eleven
        // names up to "document template".
        const auto at = std::find(kStartupSteps.begin(), kStartupSteps.end(), failed);
        ASSERT_NE(at, kStartupSteps.end());
        const std::vector<std::string> before(kStartupSteps.begin(), at);
        // Needed before the range below is built: with fewer recorded steps, begin() +
        // before.size() would lie past the end.
        ASSERT_GE(harness.steps.size(), before.size());
        // Only the beginning is compared, because the failed start has also appended the
        // shutdown's steps.
        EXPECT_EQ(
            std::vector<std::string>(harness.steps.begin(), harness.steps.begin() + before.size()),
            before);
        EXPECT_EQ(std::count(harness.steps.begin(), harness.steps.end(), failed), 0);
    }
}

// googletest accepts only letters, digits and underscores in a test's name and wants each name
// once per suite, so the rows' names must keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, StartupEnds, testing::ValuesIn(kEarlyEndRows),
                         [](const testing::TestParamInfo<EarlyEndRow>& row)
                         { return std::string(row.param.name); });

// The toolkit's log messages while it is installed (a box or a line each, otherwise).
class CollectedLog : public wxLog
{
public:
    // SetActiveTarget answers the target it replaces without deleting it, so the destructor can
    // put that one back.
    CollectedLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CollectedLog() override { wxLog::SetActiveTarget(m_previous); }
    CollectedLog(const CollectedLog&) = delete;
    CollectedLog& operator=(const CollectedLog&) = delete;
    std::vector<std::string> texts;

protected:
    // Overridden at the record level, where the message has no time stamp or severity prefix yet.
    // The base version is not called, so the message goes no further than the list.
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        texts.emplace_back(message.utf8_str().data());
    }

private:
    wxLog* m_previous;
};

// Files named on the command line are read whatever their extension: a model under another
// name opens, and a file that is no model gets the document's one message, nothing from the
// toolkit besides.
struct CommandLineFileRow
{
    const char* name;
    const char* fileName;
    // Decides what is written, a saved model or plain text, and is also the expected answer of
    // Start.
    bool model;
    // The message boxes expected, in order; none for a file that opens.
    std::vector<std::string> messages;
};

std::ostream& operator<<(std::ostream& out, const CommandLineFileRow& row)
{
    return out << row.name;
}

const CommandLineFileRow kCommandLineFileRows[] = {
    {"TextFileNotNamedTvo", "notes.txt", false, {"This does not appear to be a Tarvio model!"}},
    {"TextFileWithoutExtension", "notes", false, {"This does not appear to be a Tarvio model!"}},
    {"ModelNotNamedTvo", "model.bak", true, {}},
};

class CommandLineFiles : public testing::TestWithParam<CommandLineFileRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_P(CommandLineFiles, AreReadByTheDocumentWithOneMessageAtMost)
{
    const CommandLineFileRow& row = GetParam();
    ViewerAppHarness harness;
    const std::string path = harness.File(row.fileName);
    if (row.model)
    {
        // The model's name differs from the file's, so finding "Renamed" later proves that the
        // content was read and not just the path taken over.
        SavedModel(path, "Renamed");
    }
    else
    {
        tarvio::testing::WriteWholeFile(path, "plain text, no model\n");
    }
    // Created after the harness, so it is destroyed first and the previous log target is back
    // before the viewer is torn down.
    CollectedLog log;
    testing::internal::CaptureStderr();
    const bool started = harness.Start({path});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(started, row.model) << errors;
    EXPECT_EQ(harness.messages.texts, row.messages);
    EXPECT_TRUE(log.texts.empty()) << testing::PrintToString(log.texts);
    if (row.model)
    {
        CViewerDoc* doc = harness.App().GetActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetModel().GetName().ToUtf8(), "Renamed");
    }
    else
    {
        // Besides the one message box, a file that is no model is named on standard error and ends
        // the start-up with status 1.
        EXPECT_NE(errors.find(path), std::string::npos) << errors;
        EXPECT_EQ(harness.App().GetExitStatus(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Viewer, CommandLineFiles, testing::ValuesIn(kCommandLineFileRows),
                         [](const testing::TestParamInfo<CommandLineFileRow>& row)
                         { return std::string(row.param.name); });

TEST_F(ViewerApp, TheCommandLineFileIsOpenedWithTheLanguageGiven)
{
    ViewerAppHarness harness;
    const std::string path = harness.File("first.tvo");
    SavedModel(path, "First");
    // The language follows its switch as an argument of its own, and the file comes after both.
    // The switch is written with a slash here and with a hyphen in the test below.
    ASSERT_TRUE(harness.Start({"/lang", "de", path}));
    EXPECT_EQ(orlend::utils::GetLanguageSettings().GetOverrideLanguage().ToUtf8(), "de");
    CViewerDoc* doc = harness.App().GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetModel().GetName().ToUtf8(), "First");
    EXPECT_EQ(doc->GetModel().GetFilePath().ToUtf8(), path);
    // The opened file also enters the list of recent files, as its single entry.
    EXPECT_EQ(harness.App().GetFileHistory().GetCount(), 1u);
}

TEST_F(ViewerApp, ALanguageThatIsNoPlainNameIsIgnored)
{
    ViewerAppHarness harness;
    testing::internal::CaptureStderr();
    // The value contains path separators, so it is no plain language name. It is dropped with a
    // complaint on standard error, and the start-up still succeeds.
    const bool started = harness.Start({"-lang", "../../etc"});
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_TRUE(orlend::utils::GetLanguageSettings().GetOverrideLanguage().empty());
    EXPECT_NE(errors.find("../../etc"), std::string::npos) << errors;
}

TEST_F(ViewerApp, PlayingWithoutAnAnimatedSceneTellsTheUser)
{
    ViewerAppHarness harness;
    ASSERT_TRUE(harness.Start({}));
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    // A start without a file leaves no scene to animate, so the call answers null and explains
    // itself with a message box.
    EXPECT_EQ(view->PlayAnimation(true), nullptr);
    EXPECT_EQ(harness.messages.texts,
              std::vector<std::string>{"To play an animation, you must have at least one scene "
                                       "that is included in the animation."});
    // The refused call must not leave an animation behind in the view.
    EXPECT_EQ(view->GetAnimation(), nullptr);
}

// --- Open outcomes

class NotificationLog : public orlend::IObserver
{
public:
    NotificationLog()
    {
        // Only these two names are observed, so other notifications cannot upset the counts the
        // test checks.
        for (const char* name :
             {orlend::notifications::kResynchUINotification, orlend::notifications::kOnFileOpen})
        {
            GetNotificationCenter().AddObserver(name, this);
        }
    }
    // The centre holds the address of this object, so the log has to be taken out before it is
    // destroyed.
    ~NotificationLog() override { GetNotificationCenter().RemoveObserver(this); }
    // The name is copied into a string, so the list does not depend on how long the sender's text
    // lives.
    void OnNotification(const char* name, void*) override { names.push_back(name); }
    std::vector<std::string> names;
};

// What a drop leaves in the document already open: the new model, the earlier model untouched, or
// a model with neither name nor path. The document object itself is the same in all three.
enum class Outcome
{
    kOpened,
    kKept,
    kEmptied,
};

struct OpenRow
{
    const char* name;
    // The bytes of the file from a good one; the file is not written when missing is set.
    Bytes (*bytes)(const Bytes& good);
    // When set, bytes is not called and may be null.
    bool missing;
    std::vector<std::string> messages;
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& out, const OpenRow& row)
{
    return out << row.name;
}

// A file that does not exist leaves the earlier model alone and brings no message box. Every row
// whose file exists but cannot be read expects one message and an emptied model.
const OpenRow kOpenRows[] = {
    {"Success", [](const Bytes& good) { return good; }, false, {}, Outcome::kOpened},
    {"Missing", nullptr, true, {}, Outcome::kKept},
    {"NotAModel",
     [](const Bytes& good)
     { return Replace(good, ArchiveText("Tarvio Model"), ArchiveText("Tarvio Mode!")); },
     false,
     {"This does not appear to be a Tarvio model!"},
     Outcome::kEmptied},
    {"NewerVersion",
     &Newer,
     false,
     {"The file was created in a newer version of Tarvio.\n\nYou have version 16.1.1450.\nYou "
      "need version 17.2.3001.\n\nPlease visit the Tarvio web site to get the latest version."},
     Outcome::kEmptied},
    {"CutShort",
     [](const Bytes& good) { return good.substr(0, good.size() / 2); },
     false,
     {"Unexpected file format."},
     Outcome::kEmptied},
    {"NestedTooDeep",
     &NestedTooDeep,
     false,
     {"The model's groups and components are nested too deeply to be shown."},
     Outcome::kEmptied},
    {"TooManyInstances",
     &TooManyInstances,
     false,
     {"The model's groups and components, placed inside one another, make more than 1000000 "
      "instances, too many to be shown."},
     Outcome::kEmptied},
    {"ZeroBytes",
     [](const Bytes&) { return Bytes(); },
     false,
     {"This does not appear to be a Tarvio model!"},
     Outcome::kEmptied},
};

class OpenOutcomes : public testing::TestWithParam<OpenRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_P(OpenOutcomes, TellTheUserAndKeepTheInterfaceInStep)
{
    const OpenRow& row = GetParam();
    ViewerAppHarness harness;
    const std::string first = harness.File("first.tvo");
    const std::string second = harness.File("second.tvo");
    // The good bytes carry the name "Second" and the model opened first is called "First", so the
    // name alone tells afterwards which one the document holds.
    const Bytes good = SavedModel(second, "Second");
    SavedModel(first, "First");
    if (row.missing)
    {
        // Saving the good model has already created the file, so the missing case has to delete it
        // again.
        std::remove(second.c_str());
    }
    else
    {
        // Done before the start, because some of the byte makers build models of their own and set
        // the current model to null at the end.
        tarvio::testing::WriteWholeFile(second, row.bytes(good));
    }
    ASSERT_TRUE(harness.Start({first}));
    CViewerDoc* doc = harness.App().GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    // Without "First" in place, an emptied or a kept model could not be told from a start that
    // never opened the file.
    ASSERT_EQ(doc->GetModel().GetName().ToUtf8(), "First");

    // Created after the start, so it holds only what the drop posts.
    NotificationLog log;
    // Calls the application directly, so the outcome can be checked on the next line without
    // pumping events.
    harness.App().OnDropFiles(wxArrayString(1, wxString::FromUTF8(second.c_str())));

    EXPECT_EQ(harness.messages.texts, row.messages);
    // The same document must be reused; an assertion, because the checks below go through the
    // pointer taken before the drop.
    ASSERT_EQ(harness.App().GetActiveDocument(), doc);
    orlend::model::CTarvioModel& model = doc->GetModel();
    switch (row.outcome)
    {
    case Outcome::kOpened:
        EXPECT_EQ(model.GetName().ToUtf8(), "Second");
        EXPECT_EQ(model.GetFilePath().ToUtf8(), second);
        EXPECT_EQ(model.GetLoadStatus(), 0);
        EXPECT_EQ(harness.App().GetMainFrame()->GetTitle(), "second.tvo");
        break;
    case Outcome::kKept:
        EXPECT_EQ(model.GetName().ToUtf8(), "First");
        EXPECT_EQ(model.GetFilePath().ToUtf8(), first);
        EXPECT_EQ(harness.App().GetMainFrame()->GetTitle(), "first.tvo");
        break;
    case Outcome::kEmptied:
        EXPECT_TRUE(model.GetName().empty());
        EXPECT_TRUE(model.GetFilePath().empty());
        // The title no longer names a file the view does not show.
        EXPECT_EQ(harness.App().GetMainFrame()->GetTitle().Find(".tvo"), wxNOT_FOUND)
            << harness.App().GetMainFrame()->GetTitle();
        break;
    }
    // Holds for every outcome: the current model is the document's own, even after a failed read
    // has emptied it.
    EXPECT_EQ(orlend::model::GetCurrentModel(), &model);
    // A failed read resynchronises the interface before the application's own two posts.
    ASSERT_GE(log.names.size(), 2u);
    // The size check above keeps end() - 2 inside the list. Comparing from the end allows for the
    // extra post that a failed read makes first.
    EXPECT_EQ(std::vector<std::string>(log.names.end() - 2, log.names.end()),
              (std::vector<std::string>{orlend::notifications::kResynchUINotification,
                                        orlend::notifications::kOnFileOpen}));
    if (row.outcome == Outcome::kEmptied)
    {
        // One post from the failed read and two from the application.
        EXPECT_EQ(log.names.size(), 3u);
    }

    // Closing never asks to save.
    EXPECT_FALSE(doc->IsModified());
    // A row's own message may still be in the list; after this, any text found was raised by
    // closing.
    harness.messages.texts.clear();
    // With false the documents are closed without force, so one that objected could stay open and
    // the answer would be false.
    EXPECT_TRUE(harness.App().GetDocManager()->CloseDocuments(false));
    EXPECT_TRUE(harness.messages.texts.empty());
}

// The main window's drop target takes a damaged file and ends the drop at once: the message
// about the file (a modal box, which would hold the drag source waiting for the drop's end)
// comes after, when the events run again, and the model shown stays until then.
TEST(ViewerDrop, ADamagedFileIsOpenedAfterTheDropHasEnded)
{
    // This test has no fixture, so the check stands in the body, ahead of the harness.
    VIEWER_REQUIRE_WX();
    ViewerAppHarness harness;
    const std::string first = harness.File("first.tvo");
    const std::string damaged = harness.File("damaged.tvo");
    const Bytes good = SavedModel(damaged, "Damaged");
    // Half of a good file, as in the CutShort row, which gives the same message when it is read.
    tarvio::testing::WriteWholeFile(damaged, good.substr(0, good.size() / 2));
    SavedModel(first, "First");
    ASSERT_TRUE(harness.Start({first}));
    // The cast gives null when there is no drop target or one of another kind, and the assertion
    // then ends the test before it is used.
    auto* target = dynamic_cast<wxFileDropTarget*>(harness.App().GetMainFrame()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->OnDropFiles(10, 10, wxArrayString(1, wxString::FromUTF8(damaged.c_str()))));
    // No events have been pumped since the drop, so a message or a changed model here would mean
    // that the file was read inside the drop.
    EXPECT_TRUE(harness.messages.texts.empty()) << "no message while the drop is under way";
    EXPECT_EQ(harness.App().GetActiveDocument()->GetModel().GetName().ToUtf8(), "First");
    // Gives the postponed opening time to run; only now may the message appear.
    viewertest::PumpFor(200);
    EXPECT_EQ(harness.messages.texts, std::vector<std::string>{"Unexpected file format."});
    EXPECT_TRUE(harness.App().GetDocManager()->CloseDocuments(false));
}

// A model with one scene whose saved camera looks from far off the default views.
void SaveModelWithCamera(const std::string& path, const orlend::geometry::CPoint3d& eye)
{
    {
        orlend::model::CTarvioModel model;
        orlend::scenes::CCamera camera(eye, orlend::geometry::CPoint3d(0, 0, 0),
                                       orlend::geometry::CVector3d(0, 0, 1));
        camera.SetPerspective(true);
        auto* scene =
            new orlend::model::CViewPage(u"Saved", u"", orlend::model::CViewPage::kStoreCamera);
        // The scene is tied to its model before it enters the page list; it is handed over there
        // and not deleted here.
        scene->SetModel(&model);
        scene->GetCamera() = camera;
        model.GetPageList()->InsertPage(scene, 0);
        model.GetPageList()->SetSelectedPage(scene);
        // The same camera goes into the scene and into the model itself, so both sources agree on
        // where the view should look from after opening.
        model.SetCamera(camera);
        EXPECT_TRUE(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
}

class OpenWays : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

// After a start without a file, a model opened from inside the program shows the camera it
// was saved with and names itself in the title, with its scene's tab marked.
TEST_P(OpenWays, ShowTheModelsCameraAndName)
{
    // One of the names given at the suite's instantiation; anything but "drop" and "recent" takes
    // the plain opening below.
    const std::string way = GetParam();
    ViewerAppHarness harness;
    const std::string path = harness.File("saved.tvo");
    const orlend::geometry::CPoint3d eye(70, -40, 25);
    SaveModelWithCamera(path, eye);
    ASSERT_TRUE(harness.Start({}));
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetCamera(), nullptr);
    // Guards the final check: if the view already stood within 1 unit of the saved eye, it could
    // pass without the saved camera being applied.
    EXPECT_GT(view->GetCamera()->GetEye().Distance(eye), 1.0);
    if (way == std::string("drop"))
    {
        harness.App().OnDropFiles(wxArrayString(1, wxString::FromUTF8(path.c_str())));
    }
    else if (way == std::string("recent"))
    {
        // The path is put into the list first, so that the first recent-file command refers to it.
        harness.App().GetFileHistory().AddFileToHistory(wxString::FromUTF8(path.c_str()));
        EXPECT_TRUE(harness.App().OnOpenRecentFile(orlend::commands::kFirstRecentFileCommand));
    }
    else
    {
        EXPECT_TRUE(harness.App().OpenDocumentFile(wxString::FromUTF8(path.c_str())));
    }
    // Lets events queued by the opening run before the camera, title and tabs are examined.
    viewertest::PumpFor(100);
    ASSERT_EQ(harness.App().GetActiveView(), view);
    // The eye has been through a file, so a tiny tolerance is allowed instead of exact equality.
    EXPECT_LT(view->GetCamera()->GetEye().Distance(eye), 1e-6);
    EXPECT_EQ(harness.App().GetMainFrame()->GetTitle(), "saved.tvo");
    auto* frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetSceneTabs(), nullptr);
    // The model has one scene, stored as the selected one, so its tab is the first.
    EXPECT_EQ(frame->GetSceneTabs()->GetCurrentTab(), 0);
}

INSTANTIATE_TEST_SUITE_P(Viewer, OpenWays, testing::Values("open", "recent", "drop"));

// The view's OpenGL set-up as the log tells it, and a read that waits for the set-up's end
// (for 20 s at most) when its scenes come in on the reading thread: only a set-up that runs
// during the read ends the wait early.
struct SetUpDuringRead
{
    // One shared object, since the log callback is a plain function and the observer is a separate
    // class, and both need the same lock and flags.
    static SetUpDuringRead& Get()
    {
        static SetUpDuringRead state;
        return state;
    }
    static void Log(const char* line)
    {
        SetUpDuringRead& state = Get();
        const std::lock_guard<std::mutex> guard(state.lock);
        state.lines.emplace_back(line);
        // Compared as a string, line end included, because comparing two character pointers would
        // compare addresses. The flag changes under the lock, so the waiting thread cannot miss
        // the wake-up between its test and its sleep.
        if (std::string(line) == "GL initialization succeeded\n")
        {
            state.setUpEnded = true;
            state.changed.notify_all();
        }
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> lines;
    bool setUpEnded = false;
    // Makes the first scene's notification the only one that waits, and shows afterwards that a
    // notification came from outside the main thread.
    bool readWaited = false;
    // The result of the wait: false when the 20 seconds ran out first.
    bool readSawSetUpEnd = false;
};

class WaitingReadObserver : public orlend::IObserver
{
public:
    void OnNotification(const char*, void*) override
    {
        // Waiting here could hold up the very set-up being waited for, so notifications on the
        // main thread are passed over.
        if (wxThread::IsMain())
        {
            return;
        }
        SetUpDuringRead& state = SetUpDuringRead::Get();
        std::unique_lock<std::mutex> guard(state.lock);
        // The model has two scenes; without this, a later notification could wait for another 20
        // seconds when the set-up never ends.
        if (state.readWaited)
        {
            return;
        }
        state.readWaited = true;
        // The lock is released while waiting, so Log can take it and set the flag. The condition
        // is tested first, so a set-up that has already ended gives true at once.
        state.readSawSetUpEnd = state.changed.wait_for(guard, std::chrono::seconds(20),
                                                       [&] { return state.setUpEnded; });
    }
};

// A model with scenes named on the command line: the view sets up OpenGL while the model is
// read, once, the scenes' tabs come in from the reading thread, and the window shows them.
TEST_F(ViewerApp, TheViewSetsUpOpenGLWhileTheCommandLineModelIsRead)
{
    // Made before the preference below is set, because its constructor resets the preferences.
    ViewerAppHarness harness;
    const std::string path = harness.File("scenes.tvo");
    {
        orlend::model::CTarvioModel model;
        for (const char16_t* name : {u"First", u"Second"})
        {
            auto* scene =
                new orlend::model::CViewPage(name, u"", orlend::model::CViewPage::kStoreCamera);
            scene->SetModel(&model);
            // The count is read before each insertion, giving positions 0 and 1, so the tabs keep
            // the order of the names.
            model.GetPageList()->InsertPage(scene, model.GetPageList()->GetCount());
            // Called for each scene in turn, so "Second" is the selected one when the model is
            // saved; the check for tab 1 rests on this.
            model.GetPageList()->SetSelectedPage(scene);
        }
        ASSERT_TRUE(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    // A start after the first: the first-run graphics check keeps the view it has.
    (void)orlend::prefs::GetPreferences()->SetBool(orlend::render::GLConfigUtils::kSection,
                                                   u"FIRST_TIME", true);
    WaitingReadObserver observer;
    GetNotificationCenter().AddObserver(orlend::notifications::kPageNotification, &observer);
    orlend::render::GLConfigUtils::SetGLConfigLogObserver(&SetUpDuringRead::Log);
    const bool started = harness.Start({path});
    // Both observers are taken out before the first assertion that could leave the test, so the
    // notification centre is not left with the address of a local object.
    orlend::render::GLConfigUtils::SetGLConfigLogObserver(nullptr);
    GetNotificationCenter().RemoveObserver(&observer);
    ASSERT_TRUE(started) << testing::PrintToString(harness.messages.texts);

    SetUpDuringRead& state = SetUpDuringRead::Get();
    EXPECT_TRUE(state.readWaited);
    EXPECT_TRUE(state.readSawSetUpEnd);
    // Exactly one set-up may begin: a second would mean that the view was set up again after the
    // read.
    EXPECT_EQ(std::count(state.lines.begin(), state.lines.end(), ">InitializeOpenGL\n"), 1)
        << testing::PrintToString(state.lines);
    EXPECT_TRUE(harness.messages.texts.empty());
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HasOpenGL());
    EXPECT_EQ(view->GetOpenGLError(), 0);
    auto* frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
    ASSERT_NE(frame, nullptr);
    CPageTabs* tabs = frame->GetSceneTabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetTabCount(), 2);
    EXPECT_EQ(tabs->GetTabText(0), "First");
    EXPECT_EQ(tabs->GetTabText(1), "Second");
    // The tab of "Second", which was selected at saving; a view that merely fell back to the first
    // tab would give 0.
    EXPECT_EQ(tabs->GetCurrentTab(), 1);
    // The repaints queued from the reading thread run here, with the window still there.
    viewertest::PumpFor(100);
    EXPECT_TRUE(tabs->IsShown());
}

// The rows' names become the tests' names, so a new row needs a unique name without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Viewer, OpenOutcomes, testing::ValuesIn(kOpenRows),
                         [](const testing::TestParamInfo<OpenRow>& row)
                         { return std::string(row.param.name); });

} // namespace
