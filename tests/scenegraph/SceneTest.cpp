// The per-view scene: the pass tree its first frame builds, the notifications it takes (and
// those of other models it leaves), the pass enables and sorter modes of a frame, frames
// without a shader library, and an erased face that no group may draw once it is freed.

#include "scenegraph/Scene.h"

#include "appearance/CBackgroundImage.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/MaterialNotification.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CUndoManager.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "scenegraph/RenderPasses.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/ConfigureTraversal.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/PlaneNodes.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::model::CComponentDefinition;
using orlend::model::CComponentInstance;
using orlend::model::CFace;
using Vor::Core::vlSmartPointer;

// A face shader that reads every face of the groups it is handed (a freed face is a use
// after free) and notes their addresses.
class ReadingFaceShader : public Vor::tarvio::FaceShader
{
public:
    // Both ways out return VL_TRAVERSAL_CONTINUE, so the reader watches a frame without cutting
    // its traversal short. A call counts as a visit only when the shader is enabled and the group
    // has a face list.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                       Vor::Sg::vlCommonTraversal*) override
    {
        if (!enabled() || node == nullptr || node->getFaceList() == nullptr)
        {
            return Vor::Sg::VL_TRAVERSAL_CONTINUE;
        }
        ++visits;
        // The mode has to be noted during the visit. The passes change overlayMode in the course
        // of a frame, so a look at the settings afterwards would show what the last pass left and
        // not what this group was drawn with.
        if (settings != nullptr)
        {
            modes.push_back(settings->overlayMode);
        }
        Vor::tarvio::FaceList* list = node->getFaceList();
        for (uint32_t i = 0; i < list->getCount(); ++i)
        {
            const CFace* face = list->get(i);
            // This call is the read of the face's own memory that shows up a freed face. Its
            // result decides whether the address is noted, so the read can't be dropped as having
            // no effect.
            if (face->GetEntityType() == orlend::model::etFace)
            {
                // The address is stored as a number, so a test can ask later about a face that is
                // already gone without following a pointer to it.
                seen.insert(reinterpret_cast<uintptr_t>(face));
            }
        }
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    int visits = 0;
    // Grows over all frames until a test clears it. A test that wants to know about one particular
    // frame has to empty it first, as NoGroupDrawsAFreedFace does.
    std::set<uintptr_t> seen;
    // The face draw mode of each visit, when the settings are given.
    const tg::PassSettings* settings = nullptr;
    // One entry for each counted visit, in the order of the passes. It stays empty while settings
    // is null.
    std::vector<int32_t> modes;
};

class SceneTest : public BuilderTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the libraries and traversal elements are registered.
        // All of it is done before a test body calls MakeScene, which creates the traversal.
        BuilderTest::SetUp();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        Vor::tarvio::ShaderLibrary::Register();
        Vor::tarvio::PixelSizeScale::Register();
    }
    void TearDown() override
    {
        // The scene goes before the base fixture is torn down. It was given a bare pointer to
        // m_model and is registered as a listener with that model's undo manager, a registration
        // that its deletion takes back.
        m_scene.reset();
        BuilderTest::TearDown();
    }
    tg::Scene& MakeScene()
    {
        // A second call would construct the new scene before the old one is deleted, so for a
        // moment both would be listening to the same model.
        m_scene = std::make_unique<tg::Scene>(m_model.get());
        return *m_scene;
    }
    // One frame of the scene's traversal, without a render surface.
    void Frame(int flags = 511)
    {
        // The default of 511 (0x1FF) sets the nine lowest bits. The rows that pass 0xFF therefore
        // differ from it in one bit, 256. The level of detail size is put back to 0 by every call.
        m_scene->SetFrameFlags(flags, 0.0f);
        Vor::Sg::vlFrustCullTraversal* traversal = m_scene->GetTraversal();
        // The camera is the identity: nothing may be culled by the unit view volume.
        traversal->setCullingEnabled(false);
        traversal->reset();
        m_scene->GetContext().Traverse(traversal);
    }
    CFace* Square(orlend::model::CComponent& component)
    {
        // A unit square in the plane z = 0, with its corners running counterclockwise seen from
        // +z.
        return AddFace(component, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    }
    orlend::appearance::CRenderingOptions& Options() { return *m_model->GetRenderingOptions(); }
    tg::SceneContext& Context() { return m_scene->GetContext(); }

    std::unique_ptr<tg::Scene> m_scene;
};

TEST_F(SceneTest, TheFirstFrameHangsOneModelGroupUnderFivePassesInOrder)
{
    Square(Root());
    tg::Scene& scene = MakeScene();
    // The constructor only binds the model. The tree is built by the first Traverse, which is why
    // the counter still reads 0 here and 1 after Frame.
    EXPECT_EQ(Context().GetRoot(), nullptr) << "built by the first traversal";
    EXPECT_EQ(Context().GetPassSettings().frameCounter, 0);
    Frame(0x1FF);
    Vor::Sg::vlGroup* root = Context().GetRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildCount(), 5u);
    // The order must be that of SceneContext::Pass, because the loop below casts the same index to
    // that enum to look up the pass node.
    const std::type_info* delegates[] = {
        &typeid(tg::ConfigureShadingPass), &typeid(tg::ConfigureImageOverlayPass),
        &typeid(tg::ConfigureHighlightPass), &typeid(tg::ConfigureBackEdgesPass),
        &typeid(tg::ConfigureDrawEdgesPass)};
    Vor::Sg::vlGroup* modelRoot = Context().GetModelGraph().GetModelRoot();
    ASSERT_NE(modelRoot, nullptr);
    for (uint32_t i = 0; i < 5; ++i)
    {
        auto* pass = Vor::tarvio::ConfigureTraversal::dynamicCast(root->getChild(i));
        ASSERT_NE(pass, nullptr) << i;
        EXPECT_EQ(pass, Context().GetPassNode(static_cast<tg::SceneContext::Pass>(i)));
        ASSERT_NE(pass->getDelegate(), nullptr);
        // typeid of the dereferenced delegate compares its dynamic type exactly, so a class
        // derived from the expected one would not match either.
        EXPECT_EQ(typeid(*pass->getDelegate()), *delegates[i]) << i;
        ASSERT_GE(pass->getChildCount(), 1u);
        EXPECT_EQ(pass->getChild(0), modelRoot) << "one model group under every pass";
        // The image overlay pass, index 1, has a second child after the model group: the
        // ImageOverlay node looked up after the loop.
        EXPECT_EQ(pass->getChildCount(), i == 1 ? 2u : 1u);
    }
    EXPECT_NE(Vor::tarvio::ImageOverlay::dynamicCast(
                  Vor::Sg::vlGroup::dynamicCast(root->getChild(1))->getChild(1)),
              nullptr);
    // One group with five parents, not five copies: a change in the model's nodes shows in every
    // pass at once.
    EXPECT_EQ(modelRoot->getParentCount(), 5u);
    // The frame's settings.
    const tg::PassSettings& settings = Context().GetPassSettings();
    EXPECT_EQ(settings.frameCounter, 1);
    EXPECT_EQ(settings.frameFlags, 0x1FF);
    EXPECT_EQ(settings.model, m_model.get());
    Vor::Math::vlVec3f low;
    Vor::Math::vlVec3f high;
    // The return value tells that the settings hold no box, so low and high are not looked at.
    EXPECT_FALSE(settings.GetBox(low, high));
    Frame();
    // Read through the reference taken after the first frame: the context updates its one settings
    // object in place and does not make a new one per frame.
    EXPECT_EQ(settings.frameCounter, 2);
    EXPECT_EQ(Context().GetRoot(), root) << "the root is built once";
    EXPECT_EQ(scene.GetModel(), m_model.get());
}

TEST_F(SceneTest, TheSceneListensToItsModelUntilItIsDeleted)
{
    MakeScene();
    // Converted to the listener type that the list holds, so that like addresses are compared.
    // After the scene is deleted the pointer serves only as a value to search for and is not
    // followed.
    orlend::model::CDBListener* listener = m_scene.get();
    std::vector<orlend::model::CDBListener*> listeners =
        m_model->GetUndoManager()->GetListeners().GetListeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), listener), 1);
    m_scene.reset();
    // The list has to be fetched again, since the vector above is a copy taken while the scene was
    // still registered.
    listeners = m_model->GetUndoManager()->GetListeners().GetListeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), listener), 0);
    // No registration is left to be called.
    ::GetNotificationCenter().PostNotification(orlend::notifications::kActivatePage, nullptr);
}

TEST_F(SceneTest, TheViewsScalesReachThePoolAndTheTraversal)
{
    MakeScene();
    m_scene->SetLineWidthScale(2.0);
    m_scene->SetPolygonOffsetScale(0.5);
    m_scene->SetPixelSizeScale(1.5);
    // Two of the scales end up in the attribute pool, while the pixel size scale is a value kept
    // with the traversal and is read back from there.
    EXPECT_FLOAT_EQ(Context().GetAttributePool().GetLineWidthScale(), 2.0f);
    EXPECT_FLOAT_EQ(Context().GetAttributePool().GetPolygonOffsetScale(), 0.5f);
    EXPECT_FLOAT_EQ(Vor::tarvio::PixelSizeScale::GetValue(m_scene->GetTraversal()), 1.5f);
    m_scene->SetFrameFlags(1, 12.5f);
    // The context takes the flags and the detail size at once. The pass settings are checked after
    // a frame, because that is what carries the flags over to them.
    EXPECT_EQ(Context().GetFrameFlags(), 1);
    EXPECT_FLOAT_EQ(Context().GetLevelOfDetailSize(), 12.5f);
    Frame(1);
    EXPECT_EQ(Context().GetPassSettings().frameFlags, 1);
}

TEST_F(SceneTest, OptionChangesOfAnotherModelLeaveTheAttributesAlone)
{
    MakeScene();
    Frame();
    tg::AttributePool& pool = Context().GetAttributePool();
    // The pool needs an attribute before anything can be retired. The one made here is what the
    // last line of the test counts.
    pool.GetColorAttr(tg::kForegroundColor);
    orlend::model::CTarvioModel other;
    // Both notifications carry the same number 13, so the options pointer alone tells the scene
    // whether the change belongs to its model.
    orlend::appearance::RenderingOptionsChange foreign{13, other.GetRenderingOptions()};
    ::GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                               &foreign);
    EXPECT_EQ(pool.GetRetiredCount(), 0u);
    orlend::appearance::RenderingOptionsChange own{13, m_model->GetRenderingOptions()};
    ::GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                               &own);
    // The foreign change left the count at 0 and the model's own raises it to 1: the colour
    // attribute requested above was taken out of use.
    EXPECT_EQ(pool.GetRetiredCount(), 1u);
}

TEST_F(SceneTest, APageActivationEndsAnOperationUnlessThePageIsAnotherModels)
{
    MakeScene();
    Frame();
    // Starting from a clean graph matters, since the states checked below can then come only from
    // the notification.
    ASSERT_EQ(Context().GetModelGraph().GetDirtyState(), tg::ModelGraph::kClean);
    ::GetNotificationCenter().PostNotification(orlend::notifications::kActivatePage, nullptr);
    EXPECT_EQ(Context().GetModelGraph().GetDirtyState(), tg::ModelGraph::kSomeChanged);
    // The notification carried no page at all, and it still counts for this scene: the root is
    // marked as changed.
    EXPECT_EQ(Context().GetModelGraph().GetChangedSet().count(&Root()), 1u);
    // The undo manager's operation end does the same.
    Frame();
    m_scene->OnOperationEnd(0, 0, 0);
    EXPECT_EQ(Context().GetModelGraph().GetChangedSet().count(&Root()), 1u);
}

TEST_F(SceneTest, AMaterialWithoutAModelCountsThroughTheModelsLayers)
{
    MakeScene();
    Frame();
    tg::AttributePool& pool = Context().GetAttributePool();
    auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
    ASSERT_NE(layers, nullptr);
    orlend::model::CLayer* layer = layers->AddLayer(u"Walls");
    ASSERT_NE(layer, nullptr);
    // The layer's own material, taken off its parent so that it has no model.
    orlend::model::CMaterial* layerMaterial = layer->GetMaterial();
    ASSERT_NE(layerMaterial, nullptr);
    // Without its parent the material can no longer name its model. The scene can still tell that
    // it is one of its own by finding it among the layers' materials.
    orlend::model::SetEntityParent(layerMaterial, nullptr);
    ASSERT_EQ(layerMaterial->GetModel(), nullptr);
    orlend::model::CMaterial loose;

    // The loose material is the counterexample: it too comes without a model, but no layer uses
    // it, so its notification has to be ignored.
    for (orlend::model::CMaterial* material : {&loose, layerMaterial})
    {
        const bool counted = material == layerMaterial;
        SCOPED_TRACE(counted ? "a layer's material" : "a loose material");
        Vor::tarvio::MaterialAttr* before = pool.GetMaterialAttr(material);
        orlend::model::MaterialNotificationData data{1, material, {}};
        ::GetNotificationCenter().PostNotification(orlend::notifications::kMaterialNotification,
                                                   &data);
        // The pool hands out the same attribute for a material until a change makes it give
        // another, so a different pointer is the sign that the notification was accepted.
        EXPECT_EQ(pool.GetMaterialAttr(material) != before, counted);
    }
    // A notification without a material is posted just to show that the scene gets through it, so
    // nothing is checked after it.
    orlend::model::MaterialNotificationData none{1, nullptr, {}};
    ::GetNotificationCenter().PostNotification(orlend::notifications::kMaterialNotification, &none);
    // The layer gets its material back before the fixture takes the model apart.
    orlend::model::SetEntityParent(layerMaterial, layer);
}

TEST_F(SceneTest, EntityChangesAndDefinitionRemovalsReachTheModelGraph)
{
    // The face lies in a definition and not in the root, so the check below shows that a changed
    // face marks the component that holds it.
    CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
    CFace* face = Square(*definition);
    Root().Add(definition->NewInstance());
    MakeScene();
    Frame();
    ::GetNotificationCenter().PostNotification(orlend::notifications::kEntityChanged, face);
    EXPECT_EQ(Context().GetModelGraph().GetChangedSet().count(definition), 1u);
    Root().GetDefinitionList()->RemoveDefinition(definition);
    EXPECT_EQ(Context().GetModelGraph().GetRemovedSet().count(definition), 1u);
    // Put back into the list, so that the definition is part of the model again when the fixture
    // is torn down.
    Root().GetDefinitionList()->AddDefinition(definition, false);
}

// Remembers the context of the frame it is run in.
class RecordingStage : public tg::RenderStage
{
public:
    void Render(tg::StageContext& context) override
    {
        ++runs;
        // A copy, because the test reads it after RenderWithStage has returned.
        last = context;
    }
    int runs = 0;
    tg::StageContext last;
};

TEST_F(SceneTest, StagesGetTheScenesStateOnlyWhileFramesGoThroughTheGraph)
{
    MakeScene();
    const double projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The translation stands in the last four numbers. Index 13 holds the 6, and 13 = 3 * 4 + 1,
    // so it has to turn up as [3][1] in the traversal's view matrix.
    const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    m_scene->SetProjectionMatrix(projection);
    m_scene->SetViewMatrix(view);
    tg::ViewFrustumInfo frustum;
    frustum.m_aspect = 1.5f;
    RecordingStage stage;
    ASSERT_TRUE(tg::Scene::GetFramesThroughGraph()) << "on by default";
    // The switch is static and so shared by all scenes in the process. It is turned on again
    // further down, which leaves the default in place for later tests.
    tg::Scene::SetFramesThroughGraph(false);
    m_scene->RenderWithStage(&stage, nullptr, frustum);
    ASSERT_EQ(stage.runs, 1);
    // With the switch off the stage still runs, but without the scene's context and traversal. The
    // model and its rendering options are passed on in either case.
    EXPECT_EQ(stage.last.m_sceneContext, nullptr);
    EXPECT_EQ(stage.last.m_traversal, nullptr);
    EXPECT_EQ(stage.last.GetModel(), m_model.get());
    EXPECT_EQ(stage.last.GetRenderingOptions(), m_model->GetRenderingOptions());
    EXPECT_FALSE(m_scene->Draw(nullptr, frustum));

    tg::Scene::SetFramesThroughGraph(true);
    stage.SetEnabled(false);
    m_scene->RenderWithStage(&stage, nullptr, frustum);
    EXPECT_EQ(stage.runs, 1) << "a disabled stage is not run";
    stage.SetEnabled(true);
    m_scene->RenderWithStage(&stage, nullptr, frustum);
    EXPECT_FALSE(m_scene->Draw(nullptr, frustum)) << "nothing to draw on";
    ASSERT_EQ(stage.runs, 2);
    EXPECT_EQ(stage.last.m_sceneContext, &Context());
    EXPECT_EQ(stage.last.m_traversal, m_scene->GetTraversal());
    EXPECT_EQ(stage.last.GetModel(), m_model.get());
    // The matrices were set on the scene as doubles before any frame. They arrive in the traversal
    // as floats, and the frustum given to RenderWithStage arrives in the pass settings.
    EXPECT_FLOAT_EQ(m_scene->GetTraversal()->getProjectionMatrix()[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m_scene->GetTraversal()->getViewMatrix()[3][1], 6.0f);
    EXPECT_FLOAT_EQ(Context().GetPassSettings().frustum.m_aspect, 1.5f);
}

// The pass enables and the sorter modes of one frame.
struct FrameRow
{
    const char* name;
    // Runs before the scene is created, so a row may change the options as well as the model.
    std::function<void(orlend::appearance::CRenderingOptions&, orlend::model::CTarvioModel&)> set;
    int flags;
    // Shading, image overlay, highlight, back edges, draw edges.
    std::array<bool, 5> enabled;
    // What is left of the modes 1, 4 and 16 after the frame. The test turns on all three
    // beforehand, so a missing bit was cleared by the frame.
    uint32_t sorterModes;
    // The face shader's draw mode in each pass that draws faces (shading, the picture's
    // stencil marks, highlight).
    std::vector<int32_t> faceModes;
};

// Used alone, these options enable the back edge pass and leave sorter mode 16 on. The rows below
// add one more setting or change the flags to show what takes each of them away.
void BackEdgesWithFaces(orlend::appearance::CRenderingOptions& o)
{
    o.SetRenderMode(2);
    o.SetEdgeType(0);
    o.SetDrawBackEdges(true);
}

void PictureInFront(orlend::appearance::CRenderingOptions& o, orlend::model::CTarvioModel& m)
{
    m.SetBackgroundImage(new orlend::model::CBackgroundImage);
    // The picture splits the drawing of faces. Instead of one visit with mode 2 there are three,
    // with the modes 0, 0 and 1, in the shading, image overlay and highlight passes.
    o.SetPictureInFrontShown(true);
}

const FrameRow kFrames[] = {
    {"Plain", [](auto&, auto&) {}, 511, {true, false, false, false, true}, 1, {2}},
    {"BackEdges",
     [](orlend::appearance::CRenderingOptions& o, auto&) { BackEdgesWithFaces(o); },
     511,
     {true, false, false, true, true},
     1 | 16,
     {2}},
    {"BackEdgesUnderSortedTransparency",
     [](orlend::appearance::CRenderingOptions& o, auto&)
     {
         // Transparency sort 2 turns the separate back edge pass off, while sorter mode 16 stays
         // on.
         BackEdgesWithFaces(o);
         o.SetTransparencySort(2);
     },
     511,
     {true, false, false, false, true},
     1 | 16,
     {2}},
    {"BackEdgesAtReducedDetail",
     [](orlend::appearance::CRenderingOptions& o, auto&)
     {
         // The same options as in the row before, with flags 0xFF in place of 511. Without bit 256
         // it is the other way round: the pass is enabled and mode 16 is off.
         BackEdgesWithFaces(o);
         o.SetTransparencySort(2);
     },
     0xFF,
     {true, false, false, true, true},
     1,
     {2}},
    {"DepthSortInTheLitPass",
     [](orlend::appearance::CRenderingOptions& o, auto&)
     {
         // Sort 1 with view state value 2 gives sorter mode 4 in place of 1. The next row differs
         // only in the value 1 and stays at mode 1.
         o.SetTransparencySort(1);
         o.SetViewStateValue2(2);
     },
     511,
     {true, false, false, false, true},
     4,
     {2}},
    {"NoDepthSortInTheShadowedPass",
     [](orlend::appearance::CRenderingOptions& o, auto&)
     {
         o.SetTransparencySort(1);
         o.SetViewStateValue2(1);
     },
     511,
     {true, false, false, false, true},
     1,
     {2}},
    {"DepthSortOutsideShadows",
     [](orlend::appearance::CRenderingOptions& o, auto&) { o.SetTransparencySort(1); },
     511,
     {true, false, false, false, true},
     4,
     {2}},
    {"NoDepthSortWithoutTheDetailBit",
     [](orlend::appearance::CRenderingOptions& o, auto&) { o.SetTransparencySort(1); },
     0xFF,
     {true, false, false, false, true},
     1,
     {2}},
    {"PictureInFront", PictureInFront, 511, {true, true, true, false, true}, 1, {0, 0, 1}},
    {"PictureInFrontUnderFog",
     [](orlend::appearance::CRenderingOptions& o, orlend::model::CTarvioModel& m)
     {
         // Fog wins over the picture: both passes the picture enabled are off again, and the faces
         // are drawn in a single visit with mode 2.
         PictureInFront(o, m);
         o.SetDisplayFog(true);
     },
     511,
     {true, false, false, false, true},
     1,
     {2}},
};

class FrameSettings : public SceneTest, public ::testing::WithParamInterface<FrameRow>
{
};

TEST_P(FrameSettings, PassEnablesAndSorterModes)
{
    const FrameRow& row = GetParam();
    // The options are in place before MakeScene, so no change notification can tell the scene
    // about them: the frame has to read them from the model.
    row.set(Options(), *m_model);
    Square(Root());
    MakeScene();
    ReadingFaceShader reader;
    reader.settings = &Context().GetPassSettings();
    Context().GetShaderLibrary().set_face_shader(&reader);
    Vor::Sg::vlSorter* sorter = m_scene->GetTraversal()->getSorter();
    ASSERT_NE(Vor::tarvio::BackEdgeSorter::dynamicCast(sorter), nullptr);
    // All three modes are on before the frame, so a row that expects only 1 proves that the frame
    // clears 4 and 16 and doesn't merely leave them unset.
    sorter->setMode(1 | 4 | 16);
    Frame(row.flags);
    for (int pass = 0; pass < tg::SceneContext::kPassCount; ++pass)
    {
        EXPECT_EQ(Context().GetPassNode(static_cast<tg::SceneContext::Pass>(pass))->getEnabled(),
                  row.enabled[pass])
            << "pass " << pass;
    }
    EXPECT_EQ(sorter->getMode(1 | 4 | 16), row.sorterModes);
    // Comparing the whole list checks the number of visits too. The model has one square, which
    // makes one group, so each pass that draws faces adds one entry.
    EXPECT_EQ(reader.modes, row.faceModes);
    EXPECT_EQ(Context().GetPassSettings().overlayMode, tg::PassSettings::kFacesAndHighlight)
        << "the highlight pass ends with both";
    // The reader is a local variable and dies before TearDown deletes the scene, so the library
    // must not be left pointing at it.
    Context().GetShaderLibrary().set_face_shader(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameSettings, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<FrameRow>& row)
                         { return std::string(row.param.name); });

TEST_F(SceneTest, FacesAreHandedToTheFaceShaderOnlyThroughTheLibrary)
{
    CFace* face = Square(Root());
    MakeScene();
    ReadingFaceShader reader;
    Context().GetShaderLibrary().set_face_shader(&reader);
    Frame();
    // The shading pass alone draws faces here.
    EXPECT_EQ(reader.visits, 1);
    EXPECT_EQ(reader.seen.count(reinterpret_cast<uintptr_t>(face)), 1u);

    // A traversal without the library: no pass runs and no node is shaded.
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> bare =
        Vor::Sg::vlFrustCullTraversal::_instantiateRef();
    // The reader is still installed in the scene's library at this point. The unchanged count
    // shows that a traversal doesn't find it unless the library goes along with that traversal.
    bare->reset();
    bare->apply(Context().GetRoot());
    EXPECT_EQ(reader.visits, 1);
    // A scene bound to no model fills no slot: nothing is shaded.
    tg::Scene empty(nullptr);
    // This second scene brings its own context and traversal, so nothing of the first scene's
    // library can reach it.
    empty.GetTraversal()->reset();
    empty.GetContext().Traverse(empty.GetTraversal());
    EXPECT_EQ(empty.GetContext().GetShaderLibrary().face_shader(), nullptr);
    Context().GetShaderLibrary().set_face_shader(nullptr);
}

// A face in a definition (not the active component) erased while the model suppresses
// change notifications, with undo recording on or off; then its undo operation is freed and
// a frame is drawn by a shader that reads every face it is given.
class ErasedUnheard : public SceneTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ErasedUnheard, NoGroupDrawsAFreedFace)
{
    const bool recording = GetParam();
    CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
    CFace* erased = Square(*definition);
    // A second face in the same definition, which must still be drawn at the end. Without it the
    // test would also pass if the whole definition had vanished from the frame.
    CFace* kept = AddFace(*definition, {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}});
    Root().Add(definition->NewInstance());
    Square(Root());
    MakeScene();
    ReadingFaceShader reader;
    Context().GetShaderLibrary().set_face_shader(&reader);
    Frame();
    // Taken while the face is still alive, since the pointer itself is of no use once the face has
    // been freed.
    const uintptr_t erasedAddress = reinterpret_cast<uintptr_t>(erased);
    ASSERT_EQ(reader.seen.count(erasedAddress), 1u);
    // The erased face must not lie in the active component. The end of an operation marks the root
    // as changed, and that alone would hide a missed change in the definition.
    ASSERT_EQ(orlend::model::CTarvioModel::GetActiveComponent(m_model.get()), &Root());

    orlend::model::CUndoManager* undo = m_model->GetUndoManager();
    if (recording)
    {
        // The fixture's suspender has to go first, or the operation started on the next line would
        // not record the erasure.
        m_noUndo.reset();
        ASSERT_NE(undo->StartOperation(1, u"Erase"), nullptr);
    }
    // Only the erasure itself falls into the silent stretch, so no change notification for it can
    // reach the scene.
    m_model->SetSuppressChangeNotifications(true);
    definition->EraseEntity(erased);
    m_model->SetSuppressChangeNotifications(false);
    if (recording)
    {
        // Committed first, so that the Reset after it finds a finished operation to free.
        undo->CommitOperation();
        // Freeing the operation frees the face.
        undo->Reset();
        m_noUndo = std::make_unique<orlend::model::UndoRecordingSuspender>();
    }
    // Emptied so that the checks below speak of the second frame alone; the first one did see the
    // erased face.
    reader.seen.clear();
    Frame();
    EXPECT_EQ(reader.seen.count(erasedAddress), 0u);
    EXPECT_EQ(reader.seen.count(reinterpret_cast<uintptr_t>(kept)), 1u);
    Context().GetShaderLibrary().set_face_shader(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, ErasedUnheard, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row)
                         { return std::string(row.param ? "Recording" : "NotRecording"); });

} // namespace
} // namespace scenegraph_tests
