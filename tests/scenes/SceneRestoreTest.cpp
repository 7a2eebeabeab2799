// Scenes and their model: capture then activate restores every stored part, layer
// visibility, the camera for a view over a placed background picture, copies between scenes
// and the view records of the shadow renderer.

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyleManager.h"
#include "components/CComponent.h"
#include "components/CConstructionPoint.h"
#include "components/CSectionPlane.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "geometry/CTransformation.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/CViewDefinition.h"
#include "scenes/CViewPage.h"
#include "scenes/ViewRecord.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenestest
{
namespace
{

using namespace orlend::model;
using orlend::appearance::CLocalTime;
using orlend::appearance::CShadowInfo;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::scenes::CCamera;

// The names of the notifications seen, with the kind of "Page Activation Notification".
class Recorder : public orlend::IObserver
{
public:
    // Listens to both notifications of a scene change in a single list, so their order relative to
    // each other can be checked.
    Recorder()
    {
        for (const char* name : {orlend::notifications::kPageActivationNotification,
                                 orlend::notifications::kActivatePage})
        {
            GetNotificationCenter().AddObserver(name, this);
        }
    }
    ~Recorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* name, void* data) override
    {
        std::string entry = name;
        if (entry == orlend::notifications::kPageActivationNotification)
        {
            // The data is read as an int for this notification alone; for the other one it is left
            // untouched. The value is written into the entry, giving "Page Activation Notification
            // 0" or "Page Activation Notification 1".
            entry += " " + std::to_string(*static_cast<int*>(data));
        }
        seen.push_back(entry);
    }
    std::vector<std::string> seen;
};

// The kernel's services are installed before the model makes its root component.
struct KernelServices
{
    // Wrapping the call in a constructor lets a fixture member run it ahead of the members
    // declared after it.
    KernelServices() { InitializeModelKernel(); }
};

// A current model with a default layer and a fake view that answers with that model. The tests add
// points, layers and scenes through the helpers and let the model keep them.
class SceneRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Made current here rather than in the constructor's member list; being declared after the
        // model, the scope is still destroyed before it.
        m_current = std::make_unique<CurrentModelScope>(&m_model);
        m_view.answers.model = &m_model;
        Layers().EnsureDefaultLayer();
    }
    // The scenes go first, while the layers and entities they refer to still exist in the model.
    void TearDown() override { m_model.GetPageList()->Clear(); }

    CComponent& Root() { return *m_model.GetRootComponent(); }
    // The root's layer manager must really be a CLayerManager, since the result of the cast is
    // dereferenced at once.
    CLayerManager& Layers() { return *dynamic_cast<CLayerManager*>(Root().GetLayerManager()); }
    // The returned pointer is for looking at and changing the point; it belongs to the component
    // tree after Add, so tests do not delete it.
    CConstructionPoint* AddPoint()
    {
        auto* point = new CConstructionPoint;
        Root().Add(point);
        return point;
    }
    // The flags decide which parts the scene stores. Nothing is captured yet; a test calls
    // Capture, UpdateFromView or a setter for that.
    CViewPage* AddScene(uint32_t flags)
    {
        auto* scene = new CViewPage(u"Scene", u"", flags);
        m_model.GetPageList()->InsertPage(scene, -1);
        return scene;
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the kernel services are installed and undo recording is suspended before the
    // model exists, and both outlive it.
    KernelServices m_services;
    UndoRecordingSuspender m_noUndo;
    CTarvioModel m_model;
    std::unique_ptr<CurrentModelScope> m_current;
    tarvio::testing::FakeModelView m_view;
};

// Gives the model a distinctive state, captures it, changes each part to something else and
// activates the scene. Each part must differ between capture and activation, or its check would
// pass without anything being restored.
TEST_F(SceneRestoreTest, CaptureThenActivateRestoresEveryPart)
{
    const CCamera front(CPoint3d(0, -10, 2), CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    const CCamera top(CPoint3d(0, 0, 20), CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
    const bool silhouettes = m_model.GetRenderingOptions()->GetDrawSilhouettes();
    const CLocalTime noon = m_model.GetShadowInfo()->GetShadowTime();
    // Six hours later, 21600 seconds, so the two shadow times cannot be confused.
    const CLocalTime evening(noon.GetTime() + 6 * 3600);
    // The two points move in opposite directions: one is hidden at capture and shown afterwards,
    // the other the reverse. Activation must therefore hide one and show the other.
    CConstructionPoint* hiddenInScene = AddPoint();
    CConstructionPoint* shownInScene = AddPoint();
    auto* plane = new CSectionPlane;
    plane->StorePlane(CPlane3d(0, 0, 1, 0));
    Root().Add(plane);
    CLayer* layer = Layers().AddLayer(u"Walls");

    auto* picture = new CBackgroundImage;
    m_model.SetBackgroundImage(picture);
    m_model.SetCamera(front);
    m_model.GetShadowInfo()->SetShadowTime(evening);
    // Axes turned a quarter about z and moved to (1, 2, 3), still at right angles to each other,
    // and different from what ResetAxes gives later.
    m_model.GetAxes().SetAxes(CPoint3d(1, 2, 3), CUnitVector3d(0, 1, 0), CUnitVector3d(-1, 0, 0),
                              CUnitVector3d(0, 0, 1));
    m_model.SetActiveSectionPlanes({plane});
    hiddenInScene->SetHidden(true);
    ASSERT_TRUE(Layers().SetLayerHidden(layer, true));

    CViewPage* scene = AddScene(CViewPage::kCaptureAll);
    // With no camera passed in, the scene takes the model's, which is why the camera is expected
    // to equal front after activation.
    scene->Capture(&m_model, nullptr, nullptr, CViewPage::kCaptureAll, false);
    // The list holds layers that differ from their default state. Walls is shown by default and
    // now hidden, so it is listed; the default layer is not.
    EXPECT_EQ(scene->GetLayers(), (std::vector<CLayer*>{layer}));
    EXPECT_EQ(scene->GetHiddenEntities(), (CViewPage::HiddenSet{hiddenInScene}));
    ASSERT_NE(scene->GetRenderingOptions(), nullptr);
    EXPECT_EQ(scene->GetStyle(), m_model.GetStyleManager()->GetActiveStyle());

    // Everything changes in the model.
    EXPECT_EQ(scene->GetBackgroundImage(), picture);
    m_model.SetCamera(top);
    m_model.SetBackgroundImage(nullptr);
    m_model.GetRenderingOptions()->SetDrawSilhouettes(!silhouettes);
    // The scene's own style, which activating makes the active one.
    CTvoStyleManager& styles = *m_model.GetStyleManager();
    // The new style is built from the options the scene captured, added to the manager and then
    // given to the scene. It is not yet the active style, so finding it active later shows that
    // activation switched styles.
    CTvoStyle* own = styles.CreateStyleFromOptions(scene->GetRenderingOptions(), nullptr);
    styles.AddStyle(own);
    scene->SetStyle(own);
    m_model.GetShadowInfo()->SetShadowTime(noon);
    m_model.GetAxes().ResetAxes();
    m_model.SetActiveSectionPlanes({});
    hiddenInScene->SetHidden(false);
    shownInScene->SetHidden(true);
    Layers().SetLayerHidden(layer, false);

    // Created after the changes above so that it hears just what Activate posts.
    Recorder recorder;
    scene->Activate(&m_view);
    EXPECT_TRUE(m_model.GetCamera().IsEqual(front));
    EXPECT_EQ(m_model.GetBackgroundImage(), picture);
    EXPECT_EQ(m_model.GetRenderingOptions()->GetDrawSilhouettes(), silhouettes);
    EXPECT_EQ(styles.GetActiveStyle(), own);
    EXPECT_EQ(m_model.GetShadowInfo()->GetShadowTime().GetTime(), evening.GetTime());
    EXPECT_TRUE(m_model.GetAxes().GetOrigin().IsEqual(CPoint3d(1, 2, 3), 1e-12));
    std::vector<CSectionPlane*> active;
    m_model.GetActiveSectionPlanes(active);
    EXPECT_EQ(active, (std::vector<CSectionPlane*>{plane}));
    EXPECT_TRUE(hiddenInScene->HasHiddenFlag());
    // Not on the scene's hidden list, so activation shows it again although it was hidden after
    // the capture.
    EXPECT_FALSE(shownInScene->HasHiddenFlag());
    EXPECT_TRUE(layer->IsHidden());
    // Exactly three entries in this order: the activation notification with 0, the same one with
    // 1, and then "Activate Page".
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"Page Activation Notification 0",
                                        "Page Activation Notification 1", "Activate Page"}));
}

// Two limits apply to a capture: the flags the scene stores and the mask of the call. The first
// capture is narrowed by the mask, the second by the flags.
TEST_F(SceneRestoreTest, CaptureTakesOnlyTheMaskedPartsAndTheGivenCamera)
{
    const CCamera given(CPoint3d(5, 5, 5), CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    CViewPage* scene = AddScene(CViewPage::kStoreCamera | CViewPage::kStoreShadowInfo);
    // The scene stores shadows too, but the mask names the camera alone, so no shadow copy is
    // made. The given camera is taken in place of the model's.
    scene->Capture(&m_model, &given, nullptr, CViewPage::kStoreCamera, false);
    EXPECT_TRUE(scene->GetCamera().IsEqual(given));
    EXPECT_EQ(scene->GetShadowInfo(), nullptr) << "outside the mask";

    // From a view: its camera.
    m_view.answers.camera = &given;
    // Put back to a default camera, so the next check can pass only if the update brings the
    // view's camera in again.
    scene->GetCamera() = CCamera();
    // The mask now allows everything, so the shadows left out before are stored as well.
    scene->UpdateFromView(&m_view, CViewPage::kCaptureAll, false);
    EXPECT_TRUE(scene->GetCamera().IsEqual(given));
    ASSERT_NE(scene->GetShadowInfo(), nullptr);
}

// Switching the storing of shadows off and on must take a new copy. If the first one were kept,
// the last check would find 3600 seconds instead of 7200.
TEST_F(SceneRestoreTest, StoringShadowsCopiesTheModelsEveryTime)
{
    CViewPage* scene = AddScene(0);
    const int64_t time = m_model.GetShadowInfo()->GetShadowTime().GetTime();
    m_model.GetShadowInfo()->SetShadowTime(CLocalTime(time + 3600));
    scene->SetStoresShadowInfo(true);
    ASSERT_NE(scene->GetShadowInfo(), nullptr);
    EXPECT_EQ(scene->GetShadowInfo()->GetShadowTime().GetTime(), time + 3600);
    scene->SetStoresShadowInfo(false);
    m_model.GetShadowInfo()->SetShadowTime(CLocalTime(time + 7200));
    scene->SetStoresShadowInfo(true);
    EXPECT_EQ(scene->GetShadowInfo()->GetShadowTime().GetTime(), time + 7200);
}

// ApplyLayers sets each layer to its default unless the scene lists it as an exception, and
// returns whether it changed anything. The steps go through a layer off its default, a listed
// exception and a scene that stores no layers.
TEST_F(SceneRestoreTest, ApplyLayersPutsLayersBackToTheirDefaults)
{
    CLayer* shown = Layers().AddLayer(u"Shown");
    CLayer* hiddenByDefault = Layers().AddLayer(u"Hidden");
    hiddenByDefault->SetBehavior(kLayerHiddenByDefault);
    // Hidden is this layer's default, so it now counts as unchanged, which the first ApplyLayers
    // returning false confirms.
    Layers().SetLayerHidden(hiddenByDefault, true);
    CViewPage* scene = AddScene(CViewPage::kStoreLayers);
    EXPECT_FALSE(scene->ApplyLayers()) << "every layer at its default, none listed";

    Layers().SetLayerHidden(shown, true);
    EXPECT_TRUE(scene->ApplyLayers());
    EXPECT_FALSE(shown->IsHidden());

    // Records the exception in the scene. The check after ApplyLayers then finds the layer
    // visible, against its default.
    ASSERT_TRUE(scene->SetLayerVisible(hiddenByDefault, true));
    EXPECT_TRUE(scene->ApplyLayers());
    EXPECT_FALSE(hiddenByDefault->IsHidden());

    // Without stored layers ApplyLayers returns false and touches nothing, so Shown stays hidden
    // although its default is visible.
    scene->SetStoresLayers(false);
    Layers().SetLayerHidden(shown, true);
    EXPECT_FALSE(scene->ApplyLayers());
    EXPECT_TRUE(shown->IsHidden());
}

// The camera for a view takes its image shift from the background picture when three things hold:
// the picture has been placed, the scene camera's own shift is neutral, and there is a view to
// supply the aspect.
TEST_F(SceneRestoreTest, CameraForAViewFollowsThePicturePlacement)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetViewportSize(200, 100);
    m_view.answers.viewDefinition = &definition;
    CViewPage scene(u"S", u"", CViewPage::kStoreCamera);
    // A shift that is switched on with scale 1 and no offset counts as neutral, so it does not
    // stop the picture's placement from being used.
    scene.GetCamera().SetImageShift(true, 1.0, 0.0, 0.0);
    EXPECT_TRUE(scene.GetCameraForView(&m_view).IsImageShiftNeutral()) << "no picture";

    auto* picture = new CBackgroundImage;
    scene.SetBackgroundImage(picture);
    EXPECT_TRUE(scene.GetCameraForView(&m_view).IsImageShiftNeutral()) << "picture not placed";

    // Giving the picture an offset is what makes it placed.
    picture->SetOffset(0.25, 0.1);
    double scale = 0.0;
    double x = 0.0;
    double y = 0.0;
    // The expected numbers come from the picture itself, asked with the aspect of the view's 200
    // by 100 viewport.
    picture->GetViewPlacement(definition.GetViewportAspect(), scale, x, y);
    const CCamera placed = scene.GetCameraForView(&m_view);
    EXPECT_TRUE(placed.HasImageShift());
    EXPECT_DOUBLE_EQ(placed.GetImageShiftScale(), scale);
    EXPECT_DOUBLE_EQ(placed.GetImageShiftX(), x);
    EXPECT_DOUBLE_EQ(placed.GetImageShiftY(), y);
    // With no view there is no aspect to work out a placement from, so the shift stays neutral
    // even though the picture is placed.
    EXPECT_TRUE(scene.GetCameraForView(nullptr).IsImageShiftNeutral());

    // A camera whose shift was moved keeps it.
    scene.GetCamera().SetImageShift(true, 2.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(scene.GetCameraForView(&m_view).GetImageShiftScale(), 2.0);
    scene.SetBackgroundImage(nullptr);
}

// The source stores camera, axes and hidden entities, the target axes and hidden entities. What
// they share is copied, and the camera stays as it was.
TEST_F(SceneRestoreTest, CopySettingsTakesThePartsBothScenesStore)
{
    CViewPage source(u"A", u"", CViewPage::kStoreCamera | CViewPage::kStoreAxes);
    source.SetStoresAxes(false);
    // The next statement writes straight through GetAxes(), so the scene must hold an axes object
    // by now.
    source.SetStoresAxes(true);
    source.GetAxes()->SetAxes(CPoint3d(4, 0, 0), CUnitVector3d(1, 0, 0), CUnitVector3d(0, 1, 0),
                              CUnitVector3d(0, 0, 1));
    source.GetCamera() = CCamera(CPoint3d(1, 1, 1), CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    source.SetStoreFlags(CViewPage::kStoreHiddenEntities, true);
    source.SetHiddenEntities({AddPoint()});

    CViewPage target(u"B", u"", CViewPage::kStoreAxes | CViewPage::kStoreHiddenEntities);
    target.CopySettingsFrom(source);
    EXPECT_FALSE(target.GetCamera().IsEqual(source.GetCamera())) << "not stored by the target";
    ASSERT_NE(target.GetAxes(), nullptr);
    // The target gets axes of its own with itself as parent. Sharing the source's object would tie
    // the two scenes together and leave the parent pointing at the wrong one.
    EXPECT_NE(target.GetAxes(), source.GetAxes());
    EXPECT_EQ(target.GetAxes()->GetParent(), &target);
    EXPECT_TRUE(target.GetAxes()->GetOrigin().IsEqual(CPoint3d(4, 0, 0), 1e-12));
    EXPECT_EQ(target.GetHiddenEntities(), source.GetHiddenEntities());
}

// Follows a view record through its stages: built from a view, given a ground plane, then
// transformed. InitViewRecord between the stages clears what the previous one left.
TEST_F(SceneRestoreTest, ViewRecordsOfTheShadowRenderer)
{
    CShadowInfo shadows;
    // Display on the ground plane is off here, yet shadowsOnGround below still follows the last
    // argument of BuildViewRecord: false gives false, true gives true.
    shadows.SetDisplayOnGroundPlaneSilently(false);
    shadows.SetDisplayOnAllFacesSilently(true);
    shadows.SetDisplayShadowsSilently(true);
    // The eye is at height -3 and looks level along y, from (0, -10, -3) to (0, 0, -3). This gives
    // the view line direction (0, 1, 0) and puts the eye below 0 for the ground plane checks.
    const CCamera camera(CPoint3d(0, -10, -3), CPoint3d(0, 0, -3), CVector3d(0, 0, 1));
    m_view.answers.camera = &camera;

    ViewRecord record;
    EXPECT_TRUE(record.perspective);
    EXPECT_TRUE(record.lightDirection.IsEqual(CVector3d(0, 0, 1), 1e-12));
    BuildViewRecord(record, &m_view, &shadows, false);
    EXPECT_EQ(record.source, &shadows);
    // The record holds the direction the light travels, which is the sun direction reversed.
    EXPECT_TRUE(record.lightDirection.IsEqual(-shadows.GetSunDirection(), 1e-12));
    EXPECT_FALSE(record.shadowsOnGround);
    BuildViewRecord(record, &m_view, &shadows, true);
    EXPECT_TRUE(record.shadowsOnGround) << "enabled and shown";
    EXPECT_TRUE(record.viewLine.GetDirection().IsEqual(CVector3d(0, 1, 0), 1e-12));

    // The ground one unit below the lowest of 0, the model and the eye.
    InitViewRecord(record);
    BuildShadowViewRecord(record, &m_view, &shadows, true, false, false);
    ASSERT_TRUE(record.groundPlaneInUse);
    // The lowest value is the eye's -3, so the plane lies at -4. Evaluate gives 0 for a point on
    // the plane.
    EXPECT_NEAR(record.groundPlane.Evaluate(CPoint3d(0, 0, -4)), 0.0, 1e-12);
    BuildShadowViewRecord(record, &m_view, &shadows, true, false, true);
    // With the last argument true the eye no longer counts. The lowest value is then 0, and the
    // plane lies at -1.
    EXPECT_NEAR(record.groundPlane.Evaluate(CPoint3d(0, 0, -1)), 0.0, 1e-12);
    // With the fifth argument true no ground plane is used at all, whatever the last one says.
    BuildShadowViewRecord(record, &m_view, &shadows, true, true, true);
    EXPECT_FALSE(record.groundPlaneInUse);

    // Transforming moves the light, the plane and the view line, not the copy.
    InitViewRecord(record);
    // This direction ends up in lightDirectionCopy and not in lightDirection. Had it reached
    // lightDirection, the turn about x would have left it at (1, 0, 0) instead of giving (0, -1,
    // 0).
    SetViewRecordLightDirection(record, CVector3d(1, 0, 0));
    orlend::geometry::CTransformation turn;
    // A quarter turn about x takes (0, 0, 1) to (0, -1, 0), as expected for the light and the view
    // line, and (0, 1, 0) to (0, 0, 1), as expected for the plane's normal.
    turn.SetToRotation(CPoint3d(0, 0, 0), CVector3d(1, 0, 0), 3.14159265358979323846 / 2);
    TransformViewRecord(record, turn);
    EXPECT_TRUE(record.lightDirection.IsEqual(CVector3d(0, -1, 0), 1e-9));
    EXPECT_TRUE(record.viewLine.GetDirection().IsEqual(CVector3d(0, -1, 0), 1e-9));
    EXPECT_TRUE(record.lightDirectionCopy.IsEqual(CVector3d(1, 0, 0), 1e-12));
    EXPECT_TRUE(record.groundPlane.GetNormal().IsEqual(CVector3d(0, 0, 1), 1e-12));
}

} // namespace
} // namespace scenestest
