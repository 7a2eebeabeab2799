/*
 * Tests what a document does at the start and end of operations, on notifications, on activation
 * and when it is reset or destroyed. Some tests call OnOperationStart and OnOperationEnd directly
 * with chosen kinds, codes and flags, while others run operations through the model's undo manager
 * and look at what reached the document. Small helpers record the effects: a counter of view
 * updates, a notification listener and a tool that logs its deactivation. The current model and
 * current tool manager are state shared beyond one document, so tests that set them clear them
 * again or destroy the document concerned.
 */
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/HookSlot.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "model/CMaterialManager.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"
#include "operations/CSmoothNormalCache.h"
#include "render/CBaseDoc.h"
#include "render/ToolManager.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/ScopedTempHome.h"
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace render_view_tests
{

namespace
{

using orlend::render::CBaseDoc;
using orlend::render::IMorrelView;
using orlend::render::ITool;

// Replaces the view refresh with a counter, so a test can tell how often the document asked for
// one without having a view.
class CountingDoc : public CBaseDoc
{
public:
    void UpdateViews() override { ++updates; }
    int updates = 0;
};

// Registers itself under one name for exactly as long as it lives, so a test counts only what is
// posted after the listener is constructed. The name pointer is kept as given, so the string must
// outlive the listener.
class Listener : public orlend::IObserver
{
public:
    explicit Listener(const char* name) : m_name(name)
    {
        GetNotificationCenter().AddObserver(name, this);
    }
    ~Listener() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* name, void* data) override
    {
        // Compares the text, not the pointers, so a notification counts even if the poster passes
        // another copy of the same name.
        if (std::strcmp(name, m_name) == 0)
        {
            ++count;
            lastData = data;
        }
    }
    int count = 0;
    // Kept only to compare addresses; it is not dereferenced here.
    void* lastData = nullptr;

private:
    const char* m_name;
};

// A tool that appends its command to a shared list when it is deactivated, so the list shows both
// which tools ended and in what order. The list is not owned and must outlive the tool, which
// matters when the document ends its tools on destruction.
class CommandTool : public ITool
{
public:
    CommandTool(int command, std::vector<int>* deactivated)
        : m_command(command), m_deactivated(deactivated)
    {
    }
    int GetCommandId() const override { return m_command; }
    void Deactivate(IMorrelView*) override { m_deactivated->push_back(m_command); }

private:
    int m_command;
    std::vector<int>* m_deactivated;
};

class BaseDocTest : public ::testing::Test
{
protected:
    orlend::model::CSmoothNormalCache* ActiveCache()
    {
        // Looks the active component up on each call, and passes on a null when there is none, so
        // callers check the result before use.
        orlend::model::CComponent* active =
            orlend::model::CTarvioModel::GetActiveComponent(&m_doc->GetModel());
        return active != nullptr ? active->GetSmoothNormalCache() : nullptr;
    }

    // Declared before the document, so it is constructed first and destroyed last: the document
    // lives wholly inside the temporary home.
    tarvio::testing::ScopedTempHome m_home;
    // Held by pointer so that a test can destroy the document midway and check what its
    // destruction does.
    std::unique_ptr<CountingDoc> m_doc = std::make_unique<CountingDoc>();
};

// One call of OnOperationEnd and its expected effects. Posts counts the kLoadedComponentsChanged
// notifications; marksSelection tells whether a selected point reports itself as selected
// afterwards.
struct EndRow
{
    int kind;
    int flags;
    int posts;
    bool marksSelection;
};

// GoogleTest finds this by argument lookup and prints the row in these words, instead of as raw
// bytes, when a case is listed or fails.
void PrintTo(const EndRow& row, std::ostream* out)
{
    *out << "kind " << row.kind << " flags " << row.flags;
}

class OperationEndTest : public BaseDocTest, public ::testing::WithParamInterface<EndRow>
{
};

} // namespace

TEST_P(OperationEndTest, PostsLoadedComponentsAndMarksTheSelectionByKind)
{
    const EndRow row = GetParam();
    // The point goes into the selection but not into the model, so the test has to delete it
    // itself.
    auto* point = new orlend::model::CConstructionPoint();
    m_doc->GetModel().GetSelection().Add(point, false);
    Listener loaded(orlend::notifications::kLoadedComponentsChanged);

    m_doc->OnOperationEnd(row.kind, 5, row.flags);
    EXPECT_EQ(loaded.count, row.posts);
    if (row.posts > 0)
    {
        EXPECT_EQ(loaded.lastData, static_cast<void*>(&m_doc->GetModel()));
    }
    EXPECT_EQ(point->IsSelected(), row.marksSelection);
    // Bit 2 of the flags decides the view update apart from the kind: 0x82 & 2 is 2, giving one
    // update, while 0x80 & 2 is 0, giving none.
    EXPECT_EQ(m_doc->updates, (row.flags & 2) != 0 ? 1 : 0);
    // Must come before the delete, or the selection would still hold a pointer to a destroyed
    // point.
    m_doc->GetModel().GetSelection().Clear(true);
    delete point;
}

// Two rules add up in these rows. Kinds 0, 2 and 3 post once by themselves while 1 and 4 do not,
// and bit 0x80 adds one more post: kind 0 with 0x80 gives 1 + 1 = 2, kind 4 with 0x80 gives 0 + 1
// = 1. Only kind 1 marks the selection, with or without that bit.
INSTANTIATE_TEST_SUITE_P(Kinds, OperationEndTest,
                         ::testing::Values(EndRow{0, 0, 1, false}, EndRow{0, 0x80, 2, false},
                                           EndRow{1, 0, 0, true}, EndRow{1, 0x80, 1, true},
                                           EndRow{2, 0, 1, false}, EndRow{3, 0x82, 2, false},
                                           EndRow{4, 0, 0, false}, EndRow{4, 0x80, 1, false},
                                           EndRow{0, 0x2, 1, false}));

// Operations 89 and 93 leave the active component's normal cache alone; any other blocks
// its building while it runs and lifts the block at its end.
TEST_F(BaseDocTest, TheActiveCacheIsBlockedDuringOtherOperations)
{
    orlend::model::CSmoothNormalCache* cache = ActiveCache();
    ASSERT_NE(cache, nullptr);
    for (int code : {89, 93})
    {
        m_doc->OnOperationStart(0, code);
        EXPECT_FALSE(cache->IsBuildBlocked()) << code;
        // The exemption covers the cache alone: the selection is held during these operations too,
        // and let go at their end.
        EXPECT_TRUE(m_doc->GetModel().GetSelection().IsHeld()) << code;
        m_doc->OnOperationEnd(0, code, 0);
        EXPECT_FALSE(m_doc->GetModel().GetSelection().IsHeld()) << code;
    }
    m_doc->OnOperationStart(0, 12);
    EXPECT_TRUE(cache->IsBuildBlocked());
    m_doc->OnOperationEnd(0, 12, 0);
    EXPECT_FALSE(cache->IsBuildBlocked());
    // Lifting the block does not build the cache; it only permits building later.
    EXPECT_FALSE(cache->IsBuilt());
}

// While an operation runs, selection changes are gathered instead of reported. Two additions
// therefore end as a single kSelectionChanged event, sent by OnOperationEnd.
TEST_F(BaseDocTest, TheHeldSelectionChangeIsReportedOnceAtTheEnd)
{
    struct Observer : orlend::render::ISSListener
    {
        void OnSelectionChanged(orlend::model::CSelectionSet*, int event,
                                orlend::model::CEntity*) override
        {
            events.push_back(event);
        }
        std::vector<int> events;
    } observer;
    orlend::model::CSelectionSet& selection = m_doc->GetModel().GetSelection();
    selection.AddObserver(&observer);
    selection.EndBatch(false);
    auto* a = new orlend::model::CConstructionPoint();
    auto* b = new orlend::model::CConstructionPoint();
    m_doc->OnOperationStart(0, 12);
    selection.Add(a, false);
    selection.Add(b, false);
    EXPECT_TRUE(observer.events.empty());
    m_doc->OnOperationEnd(0, 12, 0);
    EXPECT_EQ(observer.events, (std::vector<int>{orlend::render::kSelectionChanged}));
    // The order matters: the observer leaves first so that the clearing cannot reach it, then the
    // selection drops the points, and only then are they deleted.
    selection.RemoveObserver(&observer);
    selection.Clear(false);
    delete a;
    delete b;
}

// Goes through the undo manager rather than calling the document's handlers, which shows that the
// model's own operations arrive there.
TEST_F(BaseDocTest, RealOperationsReachTheDocument)
{
    Listener loaded(orlend::notifications::kLoadedComponentsChanged);
    orlend::model::CUndoManager* undo = m_doc->GetModel().GetUndoManager();
    ASSERT_NE(undo, nullptr);
    orlend::model::CurrentModelScope current(&m_doc->GetModel());
    undo->StartOperation(3, u"Add Guide");
    m_doc->GetModel().AddToActiveComponent(new orlend::model::CConstructionPoint());
    undo->CommitOperation(0x80);
    // Two posts, as in the table row for kind 0 with flag 0x80. The listener is not reset, so the
    // undo below brings the total to 2 + 2 = 4.
    EXPECT_EQ(loaded.count, 2);
    // The undo ends with the operation's own flags: twice again.
    undo->Undo();
    EXPECT_EQ(loaded.count, 4);
}

// An operation makes a definition that holds an instance of an older one and places it in
// the root. Its end reaches the nested definition through the new one: the nested one's
// smooth-normal cache is emptied and unblocked at every end, and a redo also clears its
// cached bounds, which were made before the operation was replayed.
TEST_F(BaseDocTest, TheEndReachesTheDefinitionsNestedInATouchedOne)
{
    orlend::model::CTarvioModel& model = m_doc->GetModel();
    orlend::model::CurrentModelScope current(&model);
    orlend::model::CComponent& root = *model.GetRootComponent();
    orlend::model::CComponentDefinition* nested = nullptr;
    {
        // The nested definition, its box and its instance are set up without being recorded, so
        // the undo further down takes back only "Make Component" and leaves them in place.
        const orlend::model::UndoRecordingSuspender suspender;
        nested = orlend::model::CComponentDefinition::Create(u"Nested",
                                                             orlend::model::kDefinitionComponent);
        root.GetDefinitionList()->AddDefinition(nested, false);
        kerneltest::AddBox(*nested, orlend::geometry::CPoint3d(0, 0, 0),
                           orlend::geometry::CPoint3d(1, 1, 1));
        root.Add(nested->NewInstance());
    }
    // Puts the nested definition into the state that an operation's end should change: cache
    // blocked and bounds valid. Without it the later checks could pass although nothing had
    // happened.
    const auto prime = [nested]
    {
        nested->GetSmoothNormalCache()->SetBuildBlocked(true);
        (void)nested->GetBounds();
        ASSERT_TRUE(nested->IsBoundsValid());
    };
    orlend::model::CUndoManager* undo = model.GetUndoManager();
    prime();
    undo->StartOperation(3, u"Make Component");
    orlend::model::CComponentDefinition* outer =
        orlend::model::CComponentDefinition::Create(u"Outer", orlend::model::kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(outer, false);
    // The operation does not edit the nested definition itself; this instance inside the outer one
    // is the link by which the end must find it.
    outer->Add(nested->NewInstance());
    root.Add(outer->NewInstance());
    undo->CommitOperation();
    EXPECT_FALSE(nested->GetSmoothNormalCache()->IsBuildBlocked());
    EXPECT_TRUE(nested->IsBoundsValid()) << "a plain commit keeps the bounds";

    undo->Undo();
    // The commit has already lifted the block, so block and bounds are set again after the undo.
    // What is seen next is then due to the redo.
    prime();
    undo->Redo();
    EXPECT_FALSE(nested->GetSmoothNormalCache()->IsBuildBlocked());
    EXPECT_FALSE(nested->IsBoundsValid()) << "a redo clears the cached state";
}

// A committed operation purges the unused materials, the current one excepted, unless it
// asks to keep what could be purged (flag 0x10).
TEST_F(BaseDocTest, ACommitPurgesTheUnusedMaterialsButTheCurrentOne)
{
    orlend::model::CTarvioModel& model = m_doc->GetModel();
    orlend::model::CurrentModelScope current(&model);
    // The component hands out its manager through a more general type. The cast gives null if it
    // is of another class, which the assertion below catches.
    auto* materials = dynamic_cast<orlend::model::CMaterialManager*>(
        model.GetRootComponent()->GetMaterialManager());
    ASSERT_NE(materials, nullptr);
    orlend::model::CMaterial* front = nullptr;
    {
        const orlend::model::UndoRecordingSuspender suspender;
        orlend::model::CMaterial red;
        red.SetName(u"Red");
        orlend::model::CMaterial blue;
        blue.SetName(u"Blue");
        materials->AddMaterial(&red, false);
        // Keeps the pointer that AddMaterial returns, not the address of the local blue, because
        // that is what the lookup by name must give at the end.
        front = materials->AddMaterial(&blue, false);
        ASSERT_TRUE(materials->SetFrontMaterial(front, nullptr));
    }
    ASSERT_NE(materials->FindMaterialByName(u"Red"), nullptr);
    orlend::model::CUndoManager* undo = model.GetUndoManager();
    // The guide has nothing to do with materials, so whether Red survives depends on the commit's
    // flags alone. The same operation runs twice, first with 0x10 and then without it.
    undo->StartOperation(3, u"Add Guide");
    model.AddToActiveComponent(new orlend::model::CConstructionPoint());
    undo->CommitOperation(0x10);
    EXPECT_NE(materials->FindMaterialByName(u"Red"), nullptr) << "kept on request";

    undo->StartOperation(3, u"Add Guide");
    model.AddToActiveComponent(new orlend::model::CConstructionPoint());
    undo->CommitOperation();
    EXPECT_EQ(materials->FindMaterialByName(u"Red"), nullptr);
    EXPECT_EQ(materials->FindMaterialByName(u"Blue"), front) << "the current one stays";
}

TEST_F(BaseDocTest, ActivatingMakesTheModelAndToolManagerCurrent)
{
    Listener activated(orlend::notifications::kModelActivatedNotification);
    m_doc->ActivateModel();
    EXPECT_EQ(orlend::model::GetCurrentModel(), &m_doc->GetModel());
    EXPECT_EQ(orlend::render::GetCurrentToolManager(), &m_doc->GetToolManager());
    EXPECT_EQ(activated.count, 1);
    EXPECT_EQ(activated.lastData, static_cast<void*>(&m_doc->GetModel()));
    // The test clears the current model itself before destroying the document, so no pointer to a
    // destroyed model stays behind. The tool manager is left set on purpose, to see the document
    // withdraw it.
    orlend::model::SetCurrentModel(nullptr);
    m_doc.reset();
    // The document's tool manager stops being current with it.
    EXPECT_EQ(orlend::render::GetCurrentToolManager(), nullptr);
}

// Both documents receive each switch notification, but only the one whose model is the second in
// the data takes over the tool manager. The switch is made there and back, so each document is
// once the one that reacts and once the one that must not.
TEST_F(BaseDocTest, AnotherDocumentsModelSwitchChangesNothing)
{
    CountingDoc other;
    m_doc->ActivateModel();
    orlend::model::ModelSwitchedData data{&m_doc->GetModel(), &other.GetModel()};
    // Fixes the starting point, so the change to the other document's manager can only come from
    // the notification.
    orlend::render::SetCurrentToolManager(&m_doc->GetToolManager());
    // Only the other document reacts: its model became current.
    GetNotificationCenter().PostNotification(orlend::notifications::kModelSwitchedNotification,
                                             &data);
    EXPECT_EQ(orlend::render::GetCurrentToolManager(), &other.GetToolManager());
    orlend::model::ModelSwitchedData back{&other.GetModel(), &m_doc->GetModel()};
    GetNotificationCenter().PostNotification(orlend::notifications::kModelSwitchedNotification,
                                             &back);
    EXPECT_EQ(orlend::render::GetCurrentToolManager(), &m_doc->GetToolManager());
    orlend::model::SetCurrentModel(nullptr);
}

// The document reacts to the option's value when the change is posted: with colour by layer off
// the tool stays, with it on the tool ends, provided its command is the one that starts that mode.
TEST_F(BaseDocTest, ColorByLayerEndsTheToolThatItsCommandStarted)
{
    std::vector<int> deactivated;
    orlend::render::IToolManager& tools = m_doc->GetToolManager();
    // A tool with another command lies underneath, to show that only a matching tool on top is
    // ended.
    tools.PushTool(std::make_unique<CommandTool>(100, &deactivated));
    tools.PushTool(
        std::make_unique<CommandTool>(orlend::commands::kColorByLayerToolCommand, &deactivated));
    orlend::render::SetCurrentToolManager(&tools);
    orlend::appearance::CRenderingOptions* options = m_doc->GetModel().GetRenderingOptions();
    ASSERT_NE(options, nullptr);

    orlend::appearance::RenderingOptionsChange change{16, options};
    options->SetDisplayColorByLayer(false);
    GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                             &change);
    EXPECT_TRUE(deactivated.empty());
    // Starts the list afresh, so the next check sees only what follows from turning the option on.
    deactivated.clear();
    options->SetDisplayColorByLayer(true);
    GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                             &change);
    EXPECT_EQ(deactivated, (std::vector<int>{orlend::commands::kColorByLayerToolCommand}));
    // The tool below was not started by that command: it stays.
    GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                             &change);
    EXPECT_EQ(deactivated.size(), 1u);
    EXPECT_TRUE(tools.IsCurrentToolCommand(100));
    orlend::render::SetCurrentToolManager(nullptr);
    m_doc.reset(); // tells the tool left while the list is alive
    EXPECT_EQ(deactivated.size(), 2u);
}

// Tools end from the top down: 1 and 2 are pushed, so the reset logs 2, then 1. The document still
// takes tools after a reset, and destroying it ends tool 3 as well.
TEST_F(BaseDocTest, ResetAndDestructionPopEveryTool)
{
    std::vector<int> deactivated;
    m_doc->GetToolManager().PushTool(std::make_unique<CommandTool>(1, &deactivated));
    m_doc->GetToolManager().PushTool(std::make_unique<CommandTool>(2, &deactivated));
    m_doc->ResetContents();
    EXPECT_EQ(deactivated, (std::vector<int>{2, 1}));
    m_doc->GetToolManager().PushTool(std::make_unique<CommandTool>(3, &deactivated));
    // Done here because the fixture's document would otherwise outlive the local list that its
    // tool writes to.
    m_doc.reset();
    EXPECT_EQ(deactivated, (std::vector<int>{2, 1, 3}));
}

TEST_F(BaseDocTest, ToolManagersComeFromTheInstalledFactory)
{
    // Static so that the lambda can count without capturing anything. It keeps its value between
    // runs in one process, hence the assignment below.
    static int made = 0;
    made = 0;
    orlend::utils::ScopedHook installed(
        orlend::render::SetToolManagerFactory,
        [](orlend::model::CTarvioModel* model) -> std::unique_ptr<orlend::render::IToolManager>
        {
            ++made;
            return std::make_unique<orlend::render::PlainToolManager>(model);
        });
    // The fixture's document was built before the factory was installed, so the count of 1 comes
    // from this one alone. Declared after the hook, it is also destroyed before it.
    CBaseDoc doc;
    EXPECT_EQ(made, 1);
    EXPECT_EQ(doc.GetToolManager().GetModel(), &doc.GetModel());
}

} // namespace render_view_tests
