// The view's command table without a window: a model view that counts its redraws, a
// document, the current tool manager and a target that records what it is asked. The update
// rules are read from their records; the handlers are watched through the option changes the
// model's rendering options post, the view's state and the tool stack.

#include "viewer/ViewCommands.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CDrawingElement.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CBaseDoc.h"
#include "render/CMorrelView.h"
#include "render/ShellServices.h"
#include "render/ToolManager.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/support/ScopedTempHome.h"
#include "tools/CCameraZoomTool.h"
#include "tools/CToolManager.h"
#include "tools/CameraTools.h"
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include <wx/event.h>

using namespace orlend::commands;

namespace viewertest
{

namespace
{

using orlend::appearance::CRenderingOptions;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::render::CToolManager;

// Tests the view's command table by running its entries against a real document, view and tool
// manager, with no window. Update rules return a record of optional fields, and the update rows
// check which fields are set as well as their values. Handlers are run by id and judged by the
// change codes the rendering options post, the redraws counted by the view, the camera and the
// tool stack. The fixture registers its model and tool manager as the current ones, which are
// process-wide, so its destructor has to take them back. Row tables hold plain function pointers
// that prepare the fixture and check it afterwards.
class RecordingView : public orlend::render::CMorrelView
{
public:
    void Invalidate(bool) override { ++redraws; }
    int redraws = 0;
};

// Stands in for the window that normally owns the commands. Both pointers are null until the
// fixture sets them, and the counters show how often a handler turned to its target.
class RecordingTarget : public ViewCommandTarget
{
public:
    orlend::render::CMorrelView* GetCommandView() override { return view; }
    orlend::render::CBaseDoc* GetCommandDocument() override { return document; }
    void MarkDocumentModified() override { ++modified; }
    void PlayScenes() override { ++plays; }

    orlend::render::CMorrelView* view = nullptr;
    orlend::render::CBaseDoc* document = nullptr;
    int modified = 0;
    int plays = 0;
};

// The change codes of "Rendering Options Change": one per setter that changed something.
class OptionChanges : public orlend::IObserver
{
public:
    // The object is registered for exactly as long as it lives, so creating it after the
    // preparation keeps the preparation's own changes out of the list.
    OptionChanges()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kRenderingOptionsChange, this);
    }
    ~OptionChanges() override { GetNotificationCenter().RemoveObserver(this); }
    // The notification centre holds this object's address. A copy would never have been
    // registered, yet its destructor would still try to remove it.
    OptionChanges(const OptionChanges&) = delete;
    OptionChanges& operator=(const OptionChanges&) = delete;
    // The cast holds because the object registers for a single notification, whose data is a
    // RenderingOptionsChange.
    void OnNotification(const char*, void* data) override
    {
        codes.push_back(static_cast<orlend::appearance::RenderingOptionsChange*>(data)->code);
    }
    bool Has(int code) const { return std::count(codes.begin(), codes.end(), code) > 0; }

    // In the order posted, repeats included. Several rows compare the whole list and so also fix
    // the order in which a handler calls its setters.
    std::vector<int> codes;
};

// A Pan tool that records the reasons it is cancelled with.
class RecordingPanTool : public orlend::render::CCameraDollyTool
{
public:
    // Keeps a pointer to a list it doesn't own, which must outlive the tool. The fixture pops its
    // tools in the destructor body, while its list still exists.
    explicit RecordingPanTool(std::vector<int>* reasons) : m_reasons(reasons) {}
    // Records first and then passes the call on, so the tool still behaves like an ordinary pan
    // when cancelled.
    void OnCancel(int reason) override
    {
        m_reasons->push_back(reason);
        CCameraDollyTool::OnCancel(reason);
    }

private:
    std::vector<int>* m_reasons;
};

// The shell services take a plain function pointer, which can't carry an object, so the view is
// reached through this global. It is null except while a test has installed its view.
orlend::render::IMorrelView* g_shellView = nullptr;
orlend::render::IMorrelView* ShellView()
{
    return g_shellView;
}

// Members are public because the row functions get at the fixture from outside. A fresh fixture
// has a perspective camera, no scenes and no tools, which is what a row with the Nothing
// preparation starts from.
class ViewCommandsTest : public ::testing::Test
{
public:
    ViewCommandsTest()
    {
        ResetPreferences();
        orlend::model::CTarvioModel* model = &document.GetModel();
        orlend::model::SetCurrentModel(model);
        view.SetModel(model);
        tools.SetModel(model);
        orlend::render::SetCurrentToolManager(&tools);
        // There is no window to give the view its size, so it is set by hand.
        view.GetViewDefinition()->SetViewport(0, 0, 400, 300);
        Look(CPoint3d(30, -40, 25), true);
        target.view = &view;
        target.document = &document;
    }
    // Takes things apart while they still exist: the tools go while their manager is still the
    // current one, and the view and the current model are cleared before the document is destroyed
    // with the members.
    ~ViewCommandsTest() override
    {
        orlend::render::SetShellServices(m_previousServices);
        g_shellView = nullptr;
        tools.PopAllTools(false, nullptr);
        // Popping and freeing are two steps in this manager; popped tools are released here.
        tools.FreeDeletedTools();
        orlend::render::SetCurrentToolManager(nullptr);
        view.SetAnimation(nullptr);
        view.SetModel(nullptr);
        orlend::model::SetCurrentModel(nullptr);
        ResetPreferences();
    }

    // Called at both ends of a test, so neither stored values nor those held in memory pass from
    // one test to another.
    static void ResetPreferences()
    {
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }

    CRenderingOptions& Options() { return *document.GetModel().GetRenderingOptions(); }
    orlend::model::CPageList& Pages() { return *document.GetModel().GetPageList(); }

    // Looks at the origin with z up, so the eye must not lie on the z axis, where the view
    // direction and the up vector would be parallel.
    void Look(const CPoint3d& eye, bool perspective)
    {
        orlend::scenes::CCamera camera(eye, CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
        camera.SetPerspective(perspective);
        view.SetCamera(camera, 0.0);
    }
    void AddScenes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* scene =
                new orlend::model::CViewPage(u"scene", u"", orlend::model::CViewPage::kStoreCamera);
            scene->SetModel(&document.GetModel());
            // The eye's x encodes the index: scene 0 gets 10, scene 2 gets 30. ExpectScene uses
            // this to tell whose camera the view has.
            scene->GetCamera() =
                orlend::scenes::CCamera(CPoint3d(10.0 * (i + 1), -100, 50),
                                        CPoint3d(10.0 * (i + 1), 0, 0), CVector3d(0, 0, 1));
            // With no transition, the scene's camera can be checked right after the command,
            // without running an animation.
            scene->SetTransitionTime(0.0);
            Pages().InsertPage(scene, Pages().GetCount());
        }
    }
    // The rows expect -1 when no scene is selected.
    int SelectedScene() { return Pages().IndexOf(Pages().GetSelectedPage()); }
    // The view is the shell's current view (the fog takes its clip range).
    void InstallShellView()
    {
        // Set before the services that read it are installed. Call this at most once in a test: a
        // second call would save this fixture's own services as the previous ones.
        g_shellView = &view;
        m_previousServices = orlend::render::SetShellServices({&ShellView, nullptr});
    }
    // Starts from an empty record, so a field that has a value afterwards was set by the rule. An
    // id without an entry fails the expectation.
    ViewCommandUpdate Update(int id)
    {
        ViewCommandUpdate update;
        EXPECT_TRUE(UpdateViewCommand(id, target, update)) << id;
        return update;
    }
    void Run(int id) { EXPECT_TRUE(RunViewCommand(id, target)) << id; }

    // Declared first and so destroyed last, after the document, the view and the tools.
    tarvio::testing::ScopedTempHome home;
    orlend::render::CBaseDoc document;
    RecordingView view;
    CToolManager tools;
    RecordingTarget target;
    std::vector<int> cancelReasons;

private:
    orlend::render::ShellServices m_previousServices;
};

// --- Update rules

struct UpdateRow
{
    const char* name;
    // A plain function that gets the fixture, so the rows stay simple constants and can share
    // preparations.
    void (*setUp)(ViewCommandsTest& test);
    int id;
    int enabled; // -1 left as it is
    // 2 means that the tool is on the stack below the current one.
    int check;   // -1 left as it is
};

class UpdateRuleTest : public ViewCommandsTest, public ::testing::WithParamInterface<UpdateRow>
{
};

void Wireframe(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(0);
}

// X-ray is stored as on but has no effect in mode 0, so the item has to be off and unchecked
// whatever the option says.
void WireframeWithXRayStored(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(0);
    test.Options().SetModelTransparency(true);
}

void ShadedXRay(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(2);
    test.Options().SetModelTransparency(true);
}

void ShadedBackEdges(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(2);
    test.Options().SetEdgeDisplayMode(1);
    test.Options().SetDrawBackEdges(true);
}

// Edges are turned off last, after back edges were turned on; the rule has to look at both options
// and the render mode.
void ShadedBackEdgesWithoutEdges(ViewCommandsTest& test)
{
    ShadedBackEdges(test);
    test.Options().SetEdgeDisplayMode(0);
}

void WireframeBackEdges(ViewCommandsTest& test)
{
    ShadedBackEdges(test);
    test.Options().SetRenderMode(0);
}

void ShadedTextured(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(2);
    test.Options().SetTexture(true);
}

// The textured item counts as checked in mode 3 as well as in mode 2, as long as the texture is
// on.
void Mode3Textured(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(3);
    test.Options().SetTexture(true);
}

void OneScene(ViewCommandsTest& test)
{
    test.AddScenes(1);
}

void TwoScenes(ViewCommandsTest& test)
{
    test.AddScenes(2);
}

void Parallel(ViewCommandsTest& test)
{
    test.Look(CPoint3d(30, -40, 25), false);
}

void TwoPoint(ViewCommandsTest& test)
{
    test.view.TwoPointPerspectiveCommand();
}

// Looking along z needs another up vector, so this can't go through Look, which sets z as up.
void LookingStraightDown(ViewCommandsTest& test)
{
    orlend::scenes::CCamera camera(CPoint3d(0, 0, 100), CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
    test.view.SetCamera(camera, 0.0);
}

void OrbitCurrent(ViewCommandsTest& test)
{
    test.tools.PushTool(new orlend::render::CCameraOrbitTool(), kOrbitToolCommand, true);
}

// The zoom is pushed with false and leaves the orbit on the stack. The zoom item then shows 1 and
// the orbit item 2.
void OrbitUnderTemporaryTool(ViewCommandsTest& test)
{
    OrbitCurrent(test);
    test.tools.PushTool(new orlend::render::CCameraZoomTool(), kZoomToolCommand, false);
}

// The begin and end calls make the new camera part of the history; Look by itself doesn't.
void CameraChanged(ViewCommandsTest& test)
{
    test.view.BeginCameraChange();
    test.Look(CPoint3d(-50, -60, 10), true);
    test.view.EndCameraChange(0);
}

// Makes two changes and steps back once, so there is a later camera to go forward to.
void CameraChangedAndWentBack(ViewCommandsTest& test)
{
    CameraChanged(test);
    test.view.BeginCameraChange();
    test.Look(CPoint3d(60, -20, 30), true);
    test.view.EndCameraChange(0);
    test.view.GoPreviousCamera();
}

// One option on and the other off, so a rule that read the wrong one of the two would fail.
void SectionPlanesShown(ViewCommandsTest& test)
{
    test.Options().SetDisplaySectionPlanes(true);
    test.Options().SetDisplaySectionCuts(false);
}

// The option says hidden and the menu item says shown, so the check is the option's opposite.
void GuidesHidden(ViewCommandsTest& test)
{
    test.Options().SetHideConstructionGeometry(true);
}

void ShadowsAndFogShown(ViewCommandsTest& test)
{
    test.document.GetModel().GetShadowInfo()->SetDisplayShadows(true);
    test.Options().SetDisplayFog(true);
}

void Nothing(ViewCommandsTest&) {}

} // namespace

TEST_P(UpdateRuleTest, SetsTheItemState)
{
    const UpdateRow& row = GetParam();
    row.setUp(*this);
    const ViewCommandUpdate update = Update(row.id);
    // -1 demands that the field has no value at all. A rule that set it to false would disable the
    // item, which is not the same as leaving it alone.
    if (row.enabled < 0)
    {
        EXPECT_FALSE(update.enabled.has_value());
    }
    else
    {
        // Asserts before the optional is read, since reading it without a value is undefined.
        ASSERT_TRUE(update.enabled.has_value());
        EXPECT_EQ(*update.enabled, row.enabled == 1);
    }
    if (row.check < 0)
    {
        EXPECT_FALSE(update.check.has_value());
    }
    else
    {
        ASSERT_TRUE(update.check.has_value());
        EXPECT_EQ(*update.check, row.check);
    }
}

// Where a command has both a menu id and a button id, the rows mix the two forms, since both must
// follow the same rule. Next camera is enabled straight after a change, with nothing ahead of it,
// because the history wraps round.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateRuleTest,
    ::testing::Values(
        UpdateRow{"XRayOffInWireframeEvenWhenStored", &WireframeWithXRayStored, kXRayCommand, 0, 0},
        UpdateRow{"XRayButtonOffInWireframe", &WireframeWithXRayStored, kXRayButton, 0, 0},
        UpdateRow{"XRayCheckedWhenShaded", &ShadedXRay, kXRayCommand, 1, 1},
        UpdateRow{"BackEdgesWithEdgesAndFaces", &ShadedBackEdges, kBackEdgesButton, 1, 1},
        UpdateRow{"BackEdgesWithoutEdges", &ShadedBackEdgesWithoutEdges, kBackEdgesButton, 0, 0},
        UpdateRow{"BackEdgesInWireframe", &WireframeBackEdges, kBackEdgesButton, 0, 0},
        UpdateRow{"WireframeChecked", &Wireframe, kWireframeButton, -1, 1},
        UpdateRow{"ShadedNotCheckedWithTexture", &ShadedTextured, kShadedCommand, -1, 0},
        UpdateRow{"TexturedCheckedInMode2", &ShadedTextured, kShadedWithTexturesCommand, -1, 1},
        UpdateRow{"TexturedCheckedInMode3", &Mode3Textured, kShadedWithTexturesButton, -1, 1},
        UpdateRow{"NextSceneWithOneScene", &OneScene, kNextSceneCommand, 0, -1},
        UpdateRow{"PreviousSceneWithOneScene", &OneScene, kPreviousSceneCommand, 0, -1},
        UpdateRow{"PlayWithOneScene", &OneScene, kPlayCommand, 0, -1},
        UpdateRow{"PlayWithTwoScenes", &TwoScenes, kPlayCommand, 1, -1},
        UpdateRow{"NextSceneWithTwoScenes", &TwoScenes, kNextSceneCommand, 1, -1},
        UpdateRow{"WalkInParallel", &Parallel, kWalkToolCommand, 0, 0},
        UpdateRow{"FieldOfViewInParallel", &Parallel, kFieldOfViewToolCommand, 0, 0},
        UpdateRow{"WalkInPerspective", &Nothing, kWalkToolCommand, 1, 0},
        UpdateRow{"PerspectiveChecked", &Nothing, kPerspectiveCommand, -1, 1},
        UpdateRow{"PerspectiveInTwoPoint", &TwoPoint, kPerspectiveCommand, -1, 0},
        UpdateRow{"PerspectiveInParallel", &Parallel, kPerspectiveCommand, -1, 0},
        UpdateRow{"ParallelInParallel", &Parallel, kParallelProjectionCommand, -1, 1},
        UpdateRow{"ParallelInTwoPoint", &TwoPoint, kParallelProjectionCommand, -1, 0},
        UpdateRow{"TwoPointChecked", &TwoPoint, kTwoPointPerspectiveCommand, 1, 1},
        UpdateRow{"TwoPointLookingDown", &LookingStraightDown, kTwoPointPerspectiveCommand, 0, 0},
        UpdateRow{"OrbitCurrent", &OrbitCurrent, kOrbitToolCommand, -1, 1},
        UpdateRow{"OrbitUnderATemporaryTool", &OrbitUnderTemporaryTool, kOrbitToolCommand, -1, 2},
        UpdateRow{"ZoomOverTheOrbit", &OrbitUnderTemporaryTool, kZoomToolCommand, -1, 1},
        UpdateRow{"OrbitWithoutTools", &Nothing, kOrbitToolCommand, -1, 0},
        UpdateRow{"PreviousCameraWithoutHistory", &Nothing, kPreviousCameraCommand, 0, -1},
        UpdateRow{"NextCameraWithoutHistory", &Nothing, kNextCameraCommand, 0, -1},
        UpdateRow{"PreviousCameraAfterAChange", &CameraChanged, kPreviousCameraCommand, 1, -1},
        UpdateRow{"NextCameraAfterAChange", &CameraChanged, kNextCameraCommand, 1, -1},
        UpdateRow{"NextCameraAfterGoingBack", &CameraChangedAndWentBack, kNextCameraCommand, 1, -1},
        UpdateRow{"SectionPlanesShown", &SectionPlanesShown, kSectionPlanesCommand, -1, 1},
        UpdateRow{"SectionCutsHidden", &SectionPlanesShown, kSectionCutsCommand, -1, 0},
        UpdateRow{"GuidesHidden", &GuidesHidden, kGuidesCommand, -1, 0},
        UpdateRow{"GuidesShown", &Nothing, kGuidesCommand, -1, 1},
        UpdateRow{"ShadowsShown", &ShadowsAndFogShown, kShadowsButton, -1, 1},
        UpdateRow{"FogShown", &ShadowsAndFogShown, kFogButton, -1, 1},
        UpdateRow{"TopAlwaysEnabled", &Nothing, kViewTopCommand, 1, -1}),
    [](const ::testing::TestParamInfo<UpdateRow>& row) { return std::string(row.param.name); });

// With no model the rules must leave the items untouched and the handlers must still accept the
// command, both without reaching for options that aren't there.
TEST_F(ViewCommandsTest, WithoutAModelTheAxesAndSectionItemsStayAsTheyAre)
{
    view.SetModel(nullptr);
    orlend::model::SetCurrentModel(nullptr);
    for (int id : {kAxesCommand, kSectionPlanesCommand, kSectionCutsCommand})
    {
        const ViewCommandUpdate update = Update(id);
        EXPECT_FALSE(update.check.has_value()) << id;
        EXPECT_FALSE(update.enabled.has_value()) << id;
        Run(id);
    }
}

// The records reach wx's update event; a tool lower on the stack shows checked in menus.
TEST(ViewCommandUpdateTest, RecordsMapOntoTheUpdateEvent)
{
    // The values enabled and checked count only in rows whose matching sets flag is true;
    // elsewhere they are fillers.
    struct Row
    {
        ViewCommandUpdate update;
        bool setsEnabled, enabled, setsChecked, checked, setsText;
    };
    // The fields of a record are enabled, check and text, in that order. The third row has check 2
    // and expects plain checked, since the event knows no state in between.
    const Row rows[] = {
        {{true, 1, std::nullopt}, true, true, true, true, false},
        {{false, 0, std::nullopt}, true, false, true, false, false},
        {{std::nullopt, 2, std::nullopt}, false, false, true, true, false},
        {{std::nullopt, std::nullopt, orlend::utils::orlend_ustring(u"Axes")},
         false,
         false,
         false,
         false,
         true},
    };
    for (const Row& row : rows)
    {
        wxUpdateUIEvent event(kOrbitToolCommand);
        ApplyViewCommandUpdate(row.update, event);
        EXPECT_EQ(event.GetSetEnabled(), row.setsEnabled);
        EXPECT_EQ(event.GetSetChecked(), row.setsChecked);
        EXPECT_EQ(event.GetSetText(), row.setsText);
        // The event's values mean something only after they've been set, so they are read under
        // the flag.
        if (row.setsEnabled)
        {
            EXPECT_EQ(event.GetEnabled(), row.enabled);
        }
        if (row.setsChecked)
        {
            EXPECT_EQ(event.GetChecked(), row.checked);
        }
        if (row.setsText)
        {
            EXPECT_EQ(event.GetText(), "Axes");
        }
    }
}

// Every id the menus, accelerators and toolbars send has one entry with a handler, and its
// rule and handler run on a model with scenes, a tool on the stack and shadows.
TEST_F(ViewCommandsTest, EveryViewCommandRunsWithItsMenuState)
{
    // Written out as numbers and not taken from the table, so an entry dropped from the table or
    // added to it makes the comparison fail.
    const std::set<int> expected = {10501, 10506, 10502, 10505, 10504, 10503, 10507, 10529, 10629,
                                    10630, 10519, 10627, 10527, 10625, 10530, 10508, 10523, 10509,
                                    21494, 10526, 10520, 10525, 10597, 10510, 10598, 10511, 10599,
                                    10512, 10600, 10539, 10601, 10593, 10596, 10513, 10614, 10619,
                                    10603, 10615, 10604, 10616, 10605, 59394, 10618, 21154, 21980,
                                    21347, 21348, 10522, 10602, 10545, 10535, 10536, 10552};
    std::set<int> ids;
    for (const ViewCommandEntry& entry : GetViewCommandTable())
    {
        // insert reports false for an id already present. The set comparison below would hide such
        // a duplicate.
        EXPECT_TRUE(ids.insert(entry.id).second) << "twice: " << entry.id;
        EXPECT_NE(entry.handler, nullptr) << entry.id;
    }
    EXPECT_EQ(ids, expected);
    // A command that toolbars use but that isn't the view's. The three calls for unknown ids have
    // to answer with null or false so that the caller can pass the command on.
    EXPECT_EQ(FindViewCommand(57607), nullptr);
    ViewCommandUpdate untouched;
    EXPECT_FALSE(UpdateViewCommand(57607, target, untouched));
    EXPECT_FALSE(RunViewCommand(1, target));

    // Gives the scene commands something to step through.
    AddScenes(3);
    for (int id : expected)
    {
        // The ids run in ascending order on one fixture, so each rule and handler meets the state
        // left by those before it. Handlers are run even where the rule says disabled.
        const ViewCommandUpdate update = Update(id);
        EXPECT_TRUE(update.enabled.has_value() || update.check.has_value()) << id;
        Run(id);
    }
    EXPECT_EQ(target.plays, 1);
    // Two marks from one run of the whole table; the handler rows further down show the parallel
    // and the perspective commands marking the document.
    EXPECT_EQ(target.modified, 2);
}

// --- Handlers

struct HandlerRow
{
    const char* name;
    void (*setUp)(ViewCommandsTest& test);
    int id;
    // Checks the fixture after the command, with the option changes posted while the handler ran.
    void (*expect)(ViewCommandsTest& test, const OptionChanges& changes);
};

class HandlerTest : public ViewCommandsTest, public ::testing::WithParamInterface<HandlerRow>
{
};

namespace
{

// Back edges are on here and X-ray is off, so turning X-ray on has something to switch off.
void ShadedBackEdgesOff(ViewCommandsTest& test)
{
    ShadedBackEdges(test);
    test.Options().SetModelTransparency(false);
}

void ShadedXRayWithEdges(ViewCommandsTest& test)
{
    ShadedXRay(test);
    test.Options().SetEdgeDisplayMode(1);
    test.Options().SetDrawBackEdges(false);
}

// 39 is the code of the X-ray option and 57 that of back edges. X-ray is set first and the option
// it excludes is cleared second, with one redraw for both.
void ExpectXRayOnBackEdgesOff(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_TRUE(test.Options().GetModelTransparency());
    EXPECT_FALSE(test.Options().GetDrawBackEdges());
    EXPECT_EQ(changes.codes, (std::vector<int>{39, 57}));
    EXPECT_EQ(test.view.redraws, 1);
}

// The mirror of the case above: 57 comes before 39, so here too the option asked for is set before
// the other is cleared.
void ExpectBackEdgesOnXRayOff(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_TRUE(test.Options().GetDrawBackEdges());
    EXPECT_FALSE(test.Options().GetModelTransparency());
    EXPECT_EQ(changes.codes, (std::vector<int>{57, 39}));
}

// A single code proves that switching X-ray off doesn't touch back edges; the two exclude each
// other only when one is turned on.
void ExpectXRayOffOnly(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_FALSE(test.Options().GetModelTransparency());
    EXPECT_EQ(changes.codes, (std::vector<int>{39}));
}

// Goes through the command itself once, so the row's own run is the second one and finds nothing
// to change.
void ShadedOnceAlready(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(0);
    test.Run(kShadedCommand);
    ASSERT_EQ(test.Options().GetRenderMode(), 2);
    test.view.redraws = 0;
}

// Setters post only on a real change, and with no change the handler must not redraw either.
void ExpectNothing(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_TRUE(changes.codes.empty());
    EXPECT_EQ(test.view.redraws, 0);
}

void HiddenLineTextured(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(1);
    test.Options().SetTexture(true);
}

// Mode and texture both change, each with its code, and this handler brings two redraws where the
// X-ray one brings a single redraw.
void ExpectShadedWithoutTexture(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_EQ(test.Options().GetRenderMode(), 2);
    EXPECT_FALSE(test.Options().GetTexture());
    EXPECT_EQ(changes.codes, (std::vector<int>{1, 3}));
    EXPECT_EQ(test.view.redraws, 2);
}

void HiddenLineUntextured(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(1);
    test.Options().SetTexture(false);
}

void ExpectShadedWithTexture(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_EQ(test.Options().GetRenderMode(), 2);
    EXPECT_TRUE(test.Options().GetTexture());
    EXPECT_EQ(changes.codes, (std::vector<int>{1, 3}));
}

void UnsetFogWithShellView(ViewCommandsTest& test)
{
    // A range that differs from the fog defaults of 0 and 1000 at both ends, so the source of the
    // fog distances can be told.
    test.view.GetViewDefinition()->SetClipRange(2.5, 750.0, true);
    test.InstallShellView();
}

// Compares with the distances the view reports and not with the numbers passed in, since those are
// what the fog has to match. The check against 1000 rules out that the default was left in place.
void ExpectFogOverTheClipRange(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.Options().GetDisplayFog());
    EXPECT_DOUBLE_EQ(test.Options().GetFogStartDist(),
                     test.view.GetViewDefinition()->GetNearDistance());
    EXPECT_DOUBLE_EQ(test.Options().GetFogEndDist(),
                     test.view.GetViewDefinition()->GetFarDistance());
    EXPECT_NE(test.Options().GetFogEndDist(), 1000.0);
    EXPECT_EQ(test.view.redraws, 1);
}

// With no shell view there is no clip range to take, so the fog comes on with its default
// distances.
void ExpectDefaultFogRange(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.Options().GetDisplayFog());
    EXPECT_DOUBLE_EQ(test.Options().GetFogStartDist(), 0.0);
    EXPECT_DOUBLE_EQ(test.Options().GetFogEndDist(), 1000.0);
}

// A range that is already set must survive the command, even though fog itself is still off at
// this point.
void FogRangeSet(ViewCommandsTest& test)
{
    test.Options().SetFogStartDist(5.0);
    test.Options().SetFogEndDist(50.0);
}

void ExpectKeptFogRange(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.Options().GetDisplayFog());
    EXPECT_DOUBLE_EQ(test.Options().GetFogStartDist(), 5.0);
    EXPECT_DOUBLE_EQ(test.Options().GetFogEndDist(), 50.0);
}

// Both start off, so the two rows show that each command switches its own option and leaves the
// other.
void NoSections(ViewCommandsTest& test)
{
    test.Options().SetDisplaySectionPlanes(false);
    test.Options().SetDisplaySectionCuts(false);
}

void ExpectPlanesOnly(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.Options().GetDisplaySectionPlanes());
    EXPECT_FALSE(test.Options().GetDisplaySectionCuts());
}

void ExpectCutsOnly(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_FALSE(test.Options().GetDisplaySectionPlanes());
    EXPECT_TRUE(test.Options().GetDisplaySectionCuts());
}

void PanCurrent(ViewCommandsTest& test)
{
    test.tools.PushTool(new RecordingPanTool(&test.cancelReasons), kPanToolCommand, true);
}

// The orbit is pushed with false and lies over the pan, so the handler finds a pan further down
// the stack.
void PanUnderOrbit(ViewCommandsTest& test)
{
    PanCurrent(test);
    test.tools.PushTool(new orlend::render::CCameraOrbitTool(), kOrbitToolCommand, false);
}

void OrbitUnderZoom(ViewCommandsTest& test)
{
    OrbitUnderTemporaryTool(test);
}

// The pan is current, so it is cancelled with reason 1 but stays. The cast to the recording class
// proves that it is the same tool and not a new pan put in its place.
void ExpectPanKeptAfterCancel(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.view.IsPlanCamera());
    EXPECT_EQ(test.tools.GetToolCount(), 1u);
    EXPECT_NE(dynamic_cast<RecordingPanTool*>(test.tools.GetCurrentTool()), nullptr);
    EXPECT_EQ(test.cancelReasons, (std::vector<int>{1}));
}

// Here the orbit is popped and the pan underneath comes back. It wasn't the current tool, so it
// gets no cancel.
void ExpectPoppedToPan(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.view.IsPlanCamera());
    EXPECT_EQ(test.tools.GetToolCount(), 1u);
    EXPECT_NE(dynamic_cast<RecordingPanTool*>(test.tools.GetCurrentTool()), nullptr);
    EXPECT_TRUE(test.cancelReasons.empty());
}

// The stack held orbit and zoom and no pan. Both are gone and a new pan stands alone, so the count
// falls from 2 to 1.
void ExpectNewPanAlone(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.view.IsPlanCamera());
    EXPECT_EQ(test.tools.GetToolCount(), 1u);
    EXPECT_TRUE(test.tools.IsCurrentToolCommand(kPanToolCommand));
    EXPECT_NE(dynamic_cast<orlend::render::CCameraDollyTool*>(test.tools.GetCurrentTool()),
              nullptr);
}

// Running the command again while two-point is on leads back to plain perspective, and this
// direction leaves both tools and their order as they were.
void ExpectPlainPerspectiveToolsKept(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_FALSE(test.view.IsPlanCamera());
    EXPECT_TRUE(test.view.IsPerspective());
    EXPECT_EQ(test.tools.GetToolCount(), 2u);
    EXPECT_TRUE(test.tools.IsCurrentToolCommand(kZoomToolCommand));
}

// Two-point is switched on before the tools are pushed, so the stack of two is whole when the
// handler runs.
void TwoPointUnderZoom(ViewCommandsTest& test)
{
    TwoPoint(test);
    OrbitUnderTemporaryTool(test);
}

// Also used for the perspective command: the fixture starts in perspective, so that item is
// checked and running it switches to parallel.
void ExpectParallelAndModified(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_FALSE(test.view.IsPerspective());
    EXPECT_EQ(test.target.modified, 1);
}

// Looks for the axes code among the changes instead of fixing the complete list.
void ExpectAxesShown(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_TRUE(test.Options().GetDisplayMorrelAxes());
    EXPECT_TRUE(changes.Has(36));
}

void AxesHidden(ViewCommandsTest& test)
{
    test.Options().SetDisplayMorrelAxes(false);
}

void ExpectShadowsShownAndRedrawn(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.document.GetModel().GetShadowInfo()->GetDisplayShadows());
    EXPECT_EQ(test.view.redraws, 1);
}

void ShadedWithEdges(ViewCommandsTest& test)
{
    test.Options().SetRenderMode(2);
    test.Options().SetEdgeDisplayMode(1);
}

void ExpectEdgesOff(ViewCommandsTest& test, const OptionChanges& changes)
{
    EXPECT_EQ(test.Options().GetEdgeDisplayMode(), 0);
    EXPECT_EQ(changes.codes, (std::vector<int>{4}));
}

void ExpectGuidesHidden(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_TRUE(test.Options().GetHideConstructionGeometry());
    EXPECT_EQ(test.view.redraws, 1);
}

// One hidden and one visible edge selected while hidden geometry is shown.
void HiddenEdgeSelected(ViewCommandsTest& test)
{
    orlend::model::CTarvioModel& model = test.document.GetModel();
    auto* hidden = new orlend::model::CEdge(new orlend::model::CVertex(CPoint3d(0, 0, 0)),
                                            new orlend::model::CVertex(CPoint3d(1, 0, 0)), false);
    auto* shown = new orlend::model::CEdge(new orlend::model::CVertex(CPoint3d(0, 1, 0)),
                                           new orlend::model::CVertex(CPoint3d(1, 1, 0)), false);
    model.GetRootComponent()->Add(hidden);
    model.GetRootComponent()->Add(shown);
    hidden->SetHidden(true);
    // Hidden geometry is made visible before the selection is built, so the hidden edge is
    // selected while it can be seen.
    test.Options().SetDrawHidden(true);
    model.GetSelection().Add(hidden, true);
    model.GetSelection().Add(shown, true);
}

// Turning hidden geometry off must also deselect it, or later edits would act on something out of
// sight. The count is asserted before the first element is read, and the cast holds because the
// preparation selects nothing but edges.
void ExpectHiddenDeselected(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_FALSE(test.Options().GetDrawHidden());
    const orlend::model::CSelectionSet& selection = test.document.GetModel().GetSelection();
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_FALSE(
        static_cast<orlend::model::CDrawingElement*>(selection.GetAt(0))->IsHidden(&test.view));
}

// Scenes: n, selected index, expected index (-1 none).
template <int Count, int Selected>
void Scenes(ViewCommandsTest& test)
{
    // Counts and indices are template arguments because the rows take plain function pointers,
    // which can't carry values; each pair makes a function of its own.
    test.AddScenes(Count);
    test.Pages().SetSelectedPage(Selected >= 0 ? test.Pages().GetPage(Selected) : nullptr);
}

template <int Expected>
void ExpectScene(ViewCommandsTest& test, const OptionChanges&)
{
    EXPECT_EQ(test.SelectedScene(), Expected);
    // For a scene the view's camera is checked as well as the selection: index 2 needs an eye at x
    // = 10 * 3 = 30. With -1 there is no scene camera to compare.
    if (Expected >= 0)
    {
        EXPECT_DOUBLE_EQ(test.view.GetCamera()->GetEye().x, 10.0 * (Expected + 1));
    }
}

} // namespace

// The redraw counter is cleared and the observer created after the preparation, so the
// expectations see just what the handler did.
TEST_P(HandlerTest, CallsTheSetters)
{
    const HandlerRow& row = GetParam();
    row.setUp(*this);
    view.redraws = 0;
    OptionChanges changes;
    Run(row.id);
    row.expect(*this, changes);
}

// The scene rows cover the edges of stepping. With three scenes, next goes from 1 to 2 and from 2
// round to 0, and previous goes from 0 round to 2. Without a selection, next starts at the first
// scene and previous at the last; with no scenes, both do nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, HandlerTest,
    ::testing::Values(
        HandlerRow{"XRayOnTurnsBackEdgesOff", &ShadedBackEdgesOff, kXRayCommand,
                   &ExpectXRayOnBackEdgesOff},
        HandlerRow{"BackEdgesOnTurnXRayOff", &ShadedXRayWithEdges, kBackEdgesButton,
                   &ExpectBackEdgesOnXRayOff},
        HandlerRow{"XRayOffLeavesBackEdges", &ShadedXRay, kXRayButton, &ExpectXRayOffOnly},
        HandlerRow{"ShadedTwiceChangesNothing", &ShadedOnceAlready, kShadedCommand, &ExpectNothing},
        HandlerRow{"ShadedTurnsTextureOff", &HiddenLineTextured, kShadedButton,
                   &ExpectShadedWithoutTexture},
        HandlerRow{"ShadedWithTexturesSetsTexture", &HiddenLineUntextured,
                   kShadedWithTexturesCommand, &ExpectShadedWithTexture},
        HandlerRow{"FogTakesTheViewsClipRange", &UnsetFogWithShellView, kFogButton,
                   &ExpectFogOverTheClipRange},
        HandlerRow{"FogWithoutAView", &Nothing, kFogButton, &ExpectDefaultFogRange},
        HandlerRow{"FogKeepsASetRange", &FogRangeSet, kFogButton, &ExpectKeptFogRange},
        HandlerRow{"SectionPlanesMask1", &NoSections, kSectionPlanesCommand, &ExpectPlanesOnly},
        HandlerRow{"SectionCutsMask2", &NoSections, kSectionCutsCommand, &ExpectCutsOnly},
        HandlerRow{"TwoPointCancelsACurrentPan", &PanCurrent, kTwoPointPerspectiveCommand,
                   &ExpectPanKeptAfterCancel},
        HandlerRow{"TwoPointPopsDownToAPan", &PanUnderOrbit, kTwoPointPerspectiveCommand,
                   &ExpectPoppedToPan},
        HandlerRow{"TwoPointSelectsANewPan", &OrbitUnderZoom, kTwoPointPerspectiveCommand,
                   &ExpectNewPanAlone},
        HandlerRow{"TwoPointOffLeavesTheTools", &TwoPointUnderZoom, kTwoPointPerspectiveCommand,
                   &ExpectPlainPerspectiveToolsKept},
        HandlerRow{"ParallelMarksModified", &Nothing, kParallelProjectionCommand,
                   &ExpectParallelAndModified},
        HandlerRow{"PerspectiveCheckedSwitchesToParallel", &Nothing, kPerspectiveCommand,
                   &ExpectParallelAndModified},
        HandlerRow{"AxesShown", &AxesHidden, kAxesCommand, &ExpectAxesShown},
        HandlerRow{"ShadowsShown", &Nothing, kShadowsCommand, &ExpectShadowsShownAndRedrawn},
        HandlerRow{"EdgesOff", &ShadedWithEdges, kEdgesButton, &ExpectEdgesOff},
        HandlerRow{"GuidesHidden", &Nothing, kGuidesCommand, &ExpectGuidesHidden},
        HandlerRow{"HidingHiddenGeometryDeselectsIt", &HiddenEdgeSelected, kHiddenGeometryCommand,
                   &ExpectHiddenDeselected},
        HandlerRow{"NextWithoutScenes", &Scenes<0, -1>, kNextSceneCommand, &ExpectScene<-1>},
        HandlerRow{"NextWithOneScene", &Scenes<1, 0>, kNextSceneCommand, &ExpectScene<0>},
        HandlerRow{"NextWithoutSelection", &Scenes<3, -1>, kNextSceneCommand, &ExpectScene<0>},
        HandlerRow{"NextInTheMiddle", &Scenes<3, 1>, kNextSceneCommand, &ExpectScene<2>},
        HandlerRow{"NextWrapsToTheFirst", &Scenes<3, 2>, kNextSceneCommand, &ExpectScene<0>},
        HandlerRow{"PreviousWithoutScenes", &Scenes<0, -1>, kPreviousSceneCommand,
                   &ExpectScene<-1>},
        HandlerRow{"PreviousWithOneScene", &Scenes<1, 0>, kPreviousSceneCommand, &ExpectScene<0>},
        HandlerRow{"PreviousWithoutSelection", &Scenes<3, -1>, kPreviousSceneCommand,
                   &ExpectScene<2>},
        HandlerRow{"PreviousWrapsToTheLast", &Scenes<3, 0>, kPreviousSceneCommand,
                   &ExpectScene<2>}),
    [](const ::testing::TestParamInfo<HandlerRow>& row) { return std::string(row.param.name); });

TEST_F(ViewCommandsTest, ToolCommandsPushTheirToolsAndExitPopsACameraTool)
{
    const int ids[] = {kOrbitToolCommand,      kPanToolCommand,        kZoomToolCommand,
                       kZoomWindowToolCommand, kLookAroundToolCommand, kFieldOfViewToolCommand};
    for (int id : ids)
    {
        Run(id);
        EXPECT_TRUE(tools.IsCurrentToolCommand(id)) << id;
        // The item's check must be 1, so the tool is the current one and not merely somewhere on
        // the stack.
        EXPECT_EQ(Update(id).check, 1) << id;
    }
    // Taken as a start value, so the test doesn't depend on how many tools the six commands leave
    // on the stack.
    const size_t count = tools.GetToolCount();
    Run(kExitCameraToolCommand);
    EXPECT_EQ(tools.GetToolCount(), count - 1);
}

// The next-camera command right after two camera changes: enabled, and it wraps to the
// oldest record, the camera from before the first change; run again it comes forward.
TEST_F(ViewCommandsTest, NextCameraWrapsToTheOldestRecord)
{
    // Made outside a begin and end pair, so it isn't a change in the history by itself; it is the
    // camera the first change starts from, known by its x of 10.
    Look(CPoint3d(10, -80, 20), true);
    view.BeginCameraChange();
    Look(CPoint3d(-50, -60, 10), true);
    view.EndCameraChange(0);
    view.BeginCameraChange();
    Look(CPoint3d(60, -20, 30), true);
    view.EndCameraChange(0);
    ASSERT_EQ(Update(kNextCameraCommand).enabled, std::optional<bool>(true));
    // The eyes so far had x = 10, -50 and 60. From the newest, next wraps to 10, the following
    // next gives -50, and previous returns to 10.
    Run(kNextCameraCommand);
    EXPECT_DOUBLE_EQ(view.GetCamera()->GetEye().x, 10.0);
    ASSERT_EQ(Update(kNextCameraCommand).enabled, std::optional<bool>(true));
    Run(kNextCameraCommand);
    EXPECT_DOUBLE_EQ(view.GetCamera()->GetEye().x, -50.0);
    Run(kPreviousCameraCommand);
    EXPECT_DOUBLE_EQ(view.GetCamera()->GetEye().x, 10.0);
}

// Directions point from the eye into the scene: the top view looks along -z and the left view
// along +x.
TEST_F(ViewCommandsTest, StandardViewsLookAlongTheirAxes)
{
    struct Row
    {
        int id;
        CVector3d direction;
    };
    const Row rows[] = {{kViewTopCommand, {0, 0, -1}},  {kViewBottomCommand, {0, 0, 1}},
                        {kViewFrontCommand, {0, 1, 0}}, {kViewBackCommand, {0, -1, 0}},
                        {kViewLeftCommand, {1, 0, 0}},  {kViewRightCommand, {-1, 0, 0}}};
    for (const Row& row : rows)
    {
        Run(row.id);
        const CVector3d direction(view.GetCamera()->GetDirection());
        // A small tolerance, because the direction is computed from the camera and may carry
        // rounding errors.
        EXPECT_NEAR(direction.x, row.direction.x, 1e-9) << row.id;
        EXPECT_NEAR(direction.y, row.direction.y, 1e-9) << row.id;
        EXPECT_NEAR(direction.z, row.direction.z, 1e-9) << row.id;
    }
    // The loop ended with left and then right, so one step back must give the left view, whose
    // direction has x = 1 where the right one has -1.
    Run(kPreviousCameraCommand);
    const CVector3d back(view.GetCamera()->GetDirection());
    EXPECT_NEAR(back.x, 1.0, 1e-9); // the Left view before the Right one
    EXPECT_TRUE(Update(kNextCameraCommand).enabled.value_or(false));
}

} // namespace viewertest
