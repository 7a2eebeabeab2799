// The component shaders on frames of a per-view scene without a render context: the state
// each face group is handed under the edit context, instance looks, mirrored windings and the
// root's shadow stencil; the size cull; face-camera components turned per view and their
// stored pose kept in step without an undo step or a notification; and the shared element
// tests.

#include "scenegraph/ComponentShaders.h"

#include "appearance/CShadowInfo.h"
#include "components/CComponentBehavior.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/PassSettings.h"
#include "tests/scenegraph/ShaderTestSupport.h"
#include "velmoraext/ComponentNodes.h"

#include <cmath>
#include <functional>
#include <string>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::model::CComponentDefinition;
using orlend::model::CComponentInstance;
using orlend::model::CFace;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;

// Returned by StateAt when the probe holds no visit for the face, so a row can expect "not drawn"
// in the same int column as the geometry states.
constexpr int kNotVisited = -1;

// IsEntityShown

struct ShownRow
{
    // Becomes the suffix of the test's name through the generator passed to
    // INSTANTIATE_TEST_SUITE_P. GoogleTest needs these suffixes unique, non-empty and made of
    // letters and digits, so a new row can't use spaces or punctuation here.
    const char* name;
    bool hidden;
    bool drawHidden;
    // 0 no layer, 1 a shown layer, 2 a hidden layer: of the element, and of the layer
    // attribute in force.
    int ownLayer;
    // With 0 the test pushes no layer attribute at all, rather than one that holds a null layer.
    int layerInForce;
    bool shown;
};

// An element's own layer decides before the one in force. With ownLayer 1 inside layerInForce 2
// the element shows, while ownLayer 0 in the same place falls back to the hidden layer and
// doesn't. The hidden flag counts separately and is lifted by drawHidden.
const ShownRow kShownRows[] = {
    {"Plain", false, false, 0, 0, true},
    {"HiddenWithoutDrawHidden", true, false, 0, 0, false},
    {"HiddenWithDrawHidden", true, true, 0, 0, true},
    {"OnAHiddenLayer", false, false, 2, 0, false},
    {"OnAShownLayerInsideAHiddenOne", false, false, 1, 2, true},
    {"DefaultLayerInheritsAHiddenLayer", false, false, 0, 2, false},
    {"DefaultLayerInheritsAShownLayer", false, false, 0, 1, true},
    {"HiddenOnAShownLayerWithDrawHidden", true, true, 1, 0, true},
};

class Shown : public BuilderTest, public ::testing::WithParamInterface<ShownRow>
{
};

TEST_P(Shown, ByHiddenFlagDrawHiddenAndLayer)
{
    const ShownRow& row = GetParam();
    // The engine's scene graph types and the extension's own ones, LayerAttr among them, are
    // registered before the _instantiateRef calls below create objects of them.
    Vor::libVLSg_arkRegister();
    tarvio_velmoraext_arkRegister();
    orlend::appearance::CRenderingOptions options;
    options.SetDrawHidden(row.drawHidden);
    auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
    ASSERT_NE(layers, nullptr);
    const orlend::model::CLayer* shown = layers->AddLayer(u"Shown");
    orlend::model::CLayer* hidden = layers->AddLayer(u"Hidden");
    hidden->SetHiddenFlag(true);
    auto layerOf = [&](int which) -> const orlend::model::CLayer* {
        return which == 0 ? nullptr : which == 1 ? shown : hidden;
    };
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> traversal =
        Vor::Sg::vlFrustCullTraversal::_instantiateRef();
    vlSmartPointer<Vor::tarvio::LayerAttr> inForce = Vor::tarvio::LayerAttr::_instantiateRef();
    inForce->setLayer(layerOf(row.layerInForce));
    // The attribute stack stands in for an enclosing component that has put its layer in force.
    // Push and pop sit under the same condition to keep the stack balanced, and the check between
    // them is an EXPECT, which doesn't return on failure, so the pop still runs. It also has to
    // run before inForce goes out of scope and drops its reference.
    if (row.layerInForce != 0)
    {
        traversal->getAttrStackManager()->fastPushAttr(inForce.get());
    }
    EXPECT_EQ(tg::IsEntityShown(row.hidden, layerOf(row.ownLayer), &options, traversal.get()),
              row.shown);
    if (row.layerInForce != 0)
    {
        traversal->getAttrStackManager()->fastPopAttr(inForce.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Shown, ::testing::ValuesIn(kShownRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Calls MakeTranslucent on a colour taken from the pool. The answer has to be another object with
// the same red, green and blue and an alpha of 0.25, and a null colour has to give null.
TEST_F(BuilderTest, MakeTranslucentAnswersACopyAndLeavesTheSharedColour)
{
    Vor::libVLSg_arkRegister();
    tarvio_velmoraext_arkRegister();
    tg::AttributePool pool;
    pool.SetRenderingOptions(m_model->GetRenderingOptions());
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> traversal =
        Vor::Sg::vlFrustCullTraversal::_instantiateRef();
    Vor::Attrs::vlColorAttr* shared = pool.GetColorAttr(tg::kHighlightColor);
    // Taken by value, so that a change made in place to the shared attribute would show up in the
    // comparison after the call.
    const Vor::Math::vlVec4f before = shared->get();
    Vor::Attrs::vlColorAttr* copy = tg::MakeTranslucent(shared, traversal.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(copy->get(), Vor::Math::vlVec4f(before[0], before[1], before[2], 0.25f));
    EXPECT_EQ(shared->get(), before) << "later passes and frames draw the shared colour";
    EXPECT_EQ(tg::MakeTranslucent(nullptr, traversal.get()), nullptr);
}

class ComponentShadersTest : public ShaderSceneTest
{
protected:
    // A definition holding one square face of the size.
    CComponentDefinition* SquareDefinition(CFace*& face, double size = 1.0)
    {
        // The face comes back through the reference parameter because the tests look up its visits
        // in the probe by pointer, while the definition is returned for placing. Each call makes a
        // new definition, so two calls never share a face.
        CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
        face = Square(*definition, size);
        return definition;
    }
    // Turns a probe lookup into one number for the edit rows. The instance matters when a
    // definition is placed more than once: both copies draw the same CFace, and the instance tells
    // their visits apart.
    int StateAt(const ProbeFaceShader& probe, const CFace* face,
                const CComponentInstance* instance = nullptr)
    {
        const FaceVisit* visit = probe.Find(face, instance);
        return visit != nullptr ? visit->geometryState : kNotVisited;
    }
};

// The edit context: with instance A of a definition open for editing, the root's own face
// is outside, A's copy is edited, B's copy is another instance of the edited definition.
struct EditRow
{
    const char* name;
    bool inactiveHidden;
    bool instanceHidden;
    // The options show the edit context (off in exports and prints).
    bool shown;
    int outside;
    int edited;
    // Here kNotVisited means the copy's face never reached the face shader, which is not the same
    // as being handed GEOMETRY_STATE_HIDDEN.
    int other;
};

// Hiding works differently on the two sides. The outside face is still visited but gets the hidden
// state, while the face of another instance isn't visited at all. The last row sets both hide
// options and expects normal everywhere, so DisplayEditContext being off has to win over them.
const EditRow kEditRows[] = {
    {"Faded", false, false, true, Vor::tarvio::GEOMETRY_STATE_FADED,
     Vor::tarvio::GEOMETRY_STATE_NORMAL, Vor::tarvio::GEOMETRY_STATE_FADED},
    {"OutsideHidden", true, false, true, Vor::tarvio::GEOMETRY_STATE_HIDDEN,
     Vor::tarvio::GEOMETRY_STATE_NORMAL, Vor::tarvio::GEOMETRY_STATE_FADED},
    {"OtherInstancesHidden", false, true, true, Vor::tarvio::GEOMETRY_STATE_FADED,
     Vor::tarvio::GEOMETRY_STATE_NORMAL, kNotVisited},
    {"NotShown", true, true, false, Vor::tarvio::GEOMETRY_STATE_NORMAL,
     Vor::tarvio::GEOMETRY_STATE_NORMAL, Vor::tarvio::GEOMETRY_STATE_NORMAL},
};

class EditContext : public ComponentShadersTest, public ::testing::WithParamInterface<EditRow>
{
};

TEST_P(EditContext, OutsideAndOtherInstancesTakeTheirLookTheEditedInstanceIsNormal)
{
    const EditRow& row = GetParam();
    Options().SetInactiveHidden(row.inactiveHidden);
    Options().SetInstanceHidden(row.instanceHidden);
    Options().SetDisplayEditContext(row.shown);
    CFace* inside = nullptr;
    CComponentDefinition* definition = SquareDefinition(inside);
    CComponentInstance* a = Place(definition, Root(), Moved(2, 0, 0));
    CComponentInstance* b = Place(definition, Root(), Moved(4, 0, 0));
    CFace* outside = Square(Root());
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe);
    // The frame before anything is edited is the baseline: with an empty edit path all three faces
    // are normal whatever the row's options say, so the differences checked later come from the
    // path.
    EXPECT_EQ(StateAt(probe, outside), Vor::tarvio::GEOMETRY_STATE_NORMAL);
    EXPECT_EQ(StateAt(probe, inside, a), Vor::tarvio::GEOMETRY_STATE_NORMAL);
    EXPECT_EQ(StateAt(probe, inside, b), Vor::tarvio::GEOMETRY_STATE_NORMAL);

    // The path changes after the scene was made, and the same scene is drawn again, so the frame
    // has to pick up the edit state without a rebuild. The visits are cleared first, otherwise a
    // lookup could answer with one from the earlier frame.
    m_model->PushEditPath(a);
    probe.visits.clear();
    Frame(&probe);
    EXPECT_EQ(StateAt(probe, outside), row.outside);
    EXPECT_EQ(StateAt(probe, inside, a), row.edited);
    EXPECT_EQ(StateAt(probe, inside, b), row.other);
    m_model->ClearEditPath();
}

INSTANTIATE_TEST_SUITE_P(Rows, EditContext, ::testing::ValuesIn(kEditRows),
                         [](const auto& row) { return std::string(row.param.name); });

// One inner instance lies in a definition that is placed twice, so its face is drawn twice with
// the same face and the same inner instance. Only the path through the outer instance differs, and
// a state chosen by the innermost instance alone would mark both copies as edited.
TEST_F(ComponentShadersTest, EditStatesOfNestedInstancesFollowTheWholePath)
{
    CFace* face = nullptr;
    CComponentDefinition* inner = SquareDefinition(face);
    CComponentDefinition* outer = Definition(orlend::model::kDefinitionComponent);
    CComponentInstance* innerInFirst = Place(inner, *outer, Moved(0, 0, 0));
    CComponentInstance* first = Place(outer, Root(), Moved(2, 0, 0));
    Place(outer, Root(), Moved(6, 0, 0));
    m_model->PushEditPath(first);
    m_model->PushEditPath(innerInFirst);
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe);
    // The same inner instance under the other outer instance is not the edited one.
    ASSERT_EQ(probe.visits.size(), 2u);
    for (const FaceVisit& visit : probe.visits)
    {
        // Face and inner instance are the same in both visits, so the copies are told apart by the
        // x translation in the matrix's last row: 2 under the first outer instance, 6 under the
        // second. The inner placement adds nothing to it.
        const bool underFirst =
            std::fabs(visit.modelView[3][0] - 2.0f) < 1e-4f; // the first outer's placement
        EXPECT_EQ(visit.geometryState, underFirst ? Vor::tarvio::GEOMETRY_STATE_NORMAL
                                                  : Vor::tarvio::GEOMETRY_STATE_FADED);
    }
    m_model->ClearEditPath();
}

// The size cull: a unit square is about 14 pixels across in this view (0.1 units a pixel).
struct CullRow
{
    const char* name;
    // The limit in pixels handed to Frame; 0 turns the cull off.
    float size;
    bool edited;
    bool culled;
};

// At 0.1 units a pixel the unit square is 10 pixels along a side and about 14.1 along its
// diagonal. A limit of 5 therefore keeps it and 50 culls it, unless its instance is being edited.
const CullRow kCullRows[] = {
    {"LargerThanTheSize", 5.0f, false, false},
    {"SmallerThanTheSize", 50.0f, false, true},
    {"SmallButEdited", 50.0f, true, false},
    {"NoSize", 0.0f, false, false},
};

class SizeCull : public ComponentShadersTest, public ::testing::WithParamInterface<CullRow>
{
};

// Checks both outcomes through two sources: the probe tells whether the face was shaded, and the
// scene's render packages tell whether the definition's bounds node was drawn in its place.
TEST_P(SizeCull, ASmallComponentIsItsBoxWhenShadedAndNothingInTheEdgePasses)
{
    const CullRow& row = GetParam();
    CFace* face = nullptr;
    CComponentDefinition* definition = SquareDefinition(face);
    CComponentInstance* instance = Place(definition, Root(), Moved(2, 0, 0));
    if (row.edited)
    {
        m_model->PushEditPath(instance);
    }
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe, 511, row.size);
    vlSmartPointer<Vor::Sg::vlNode> node;
    node.adopt(Context().GetModelGraph().FindNode(definition));
    auto* definitionNode = Vor::tarvio::ComponentDefinition::dynamicCast(node.get());
    ASSERT_NE(definitionNode, nullptr);
    // The box belongs to the definition's node, not to the instance, so the definition is looked
    // up in the model graph first and the packages are then filtered by its bounds node.
    const std::vector<Vor::Sg::vlRenderPackage*> boxes =
        PackagesOf(Scene(), definitionNode->getComponentBounds());
    EXPECT_EQ(probe.Find(face) == nullptr, row.culled);
    if (row.culled)
    {
        // An ASSERT, since boxes[0] is read next. A count of one also rules out the box being
        // drawn again by an edge pass.
        ASSERT_EQ(boxes.size(), 1u) << "drawn once, in the shading pass";
        auto* color = StateOf<Vor::Attrs::vlColorAttr>(Scene(), boxes[0]);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color, Context().GetAttributePool().GetColorAttr(tg::kForegroundColor));
        // Nothing else: the edge passes skip the component with its edges.
        EXPECT_EQ(PackageCount(Scene()), 1u);
    }
    else
    {
        EXPECT_TRUE(boxes.empty());
        EXPECT_GT(PackageCount(Scene()), 0u) << "the square's edges";
    }
    m_model->ClearEditPath();
}

INSTANTIATE_TEST_SUITE_P(Rows, SizeCull, ::testing::ValuesIn(kCullRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Winding through nested instances: the inner definition's face under an outer instance.
struct WindingRow
{
    const char* name;
    bool outerMirrored;
    bool innerMirrored;
    int32_t winding;
};

// The winding is a matter of parity: 1 for an even number of mirrored levels and 0 for an odd one.
// With both levels mirrored the two flips cancel, so the last row expects the same as the first.
const WindingRow kWindingRows[] = {
    {"NoMirror", false, false, 1},
    {"OuterMirrored", true, false, 0},
    {"InnerMirrored", false, true, 0},
    {"BothMirrored", true, true, 1},
};

class Winding : public ComponentShadersTest, public ::testing::WithParamInterface<WindingRow>
{
};

TEST_P(Winding, FlipsOncePerMirroredLevel)
{
    const WindingRow& row = GetParam();
    CFace* face = nullptr;
    CComponentDefinition* inner = SquareDefinition(face);
    CComponentDefinition* outer = Definition(orlend::model::kDefinitionComponent);
    // Scaling x by -1 gives a negative determinant, which reverses the order in which a face's
    // corners appear. The product of two such matrices has a positive determinant again.
    const CTransformation mirror = CTransformation::Scaling(-1, 1, 1);
    Place(inner, *outer, row.innerMirrored ? mirror : CTransformation());
    // The right factor acts first, so the square is mirrored about its own origin and then moved
    // to x = 5. The move itself has no influence on the winding.
    Place(outer, Root(), row.outerMirrored ? Moved(5, 0, 0) * mirror : Moved(5, 0, 0));
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe);
    const FaceVisit* visit = probe.Find(face);
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->winding, row.winding);
}

INSTANTIATE_TEST_SUITE_P(Rows, Winding, ::testing::ValuesIn(kWindingRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Instance looks: hidden stipples, hidden layers, the selection colour as an override.
struct LookRow
{
    const char* name;
    // Puts the instance and the options into the row's condition. It runs after the instance is
    // placed and before the scene is made, so the first frame already sees the change.
    std::function<void(CComponentInstance&, orlend::appearance::CRenderingOptions&)> set;
    bool visited;
    // Compared only if the face was visited, so the value in the HiddenWithoutDrawHidden row has
    // no effect.
    bool stippled;
    // The pool colour the faces inside take (-1: none in force).
    int color;
};

// Hiding and selecting are tested apart: a hidden instance that is drawn anyway is stippled
// without taking a colour, and a selected one takes a colour without a stipple. An instance both
// selected and locked takes the locked colour, not the highlight one.
const LookRow kLookRows[] = {
    {"Plain", [](auto&, auto&) {}, true, false, -1},
    {"HiddenWithoutDrawHidden", [](CComponentInstance& i, auto&) { i.SetHidden(true); }, false,
     false, -1},
    {"HiddenWithDrawHidden",
     [](CComponentInstance& i, orlend::appearance::CRenderingOptions& o)
     {
         i.SetHidden(true);
         o.SetDrawHidden(true);
     },
     true, true, -1},
    {"Selected", [](CComponentInstance& i, auto&) { i.SetSelected(true); }, true, false,
     tg::kHighlightColor},
    {"SelectedAndLocked",
     [](CComponentInstance& i, auto&)
     {
         i.SetSelected(true);
         i.SetLocked(true);
     },
     true, false, tg::kLockedColor},
};

class InstanceLook : public ComponentShadersTest, public ::testing::WithParamInterface<LookRow>
{
};

TEST_P(InstanceLook, StipplesAndSelectionColour)
{
    const LookRow& row = GetParam();
    // This switch is set through free functions and isn't part of the fixture's model, so a new
    // model doesn't reset it. Its value is kept here and put back after the checks, to leave later
    // tests with the setting they started from.
    const bool newHighlight = orlend::appearance::GetUseNewComponentHighlight();
    orlend::appearance::SetUseNewComponentHighlight(true);
    CFace* face = nullptr;
    CComponentDefinition* definition = SquareDefinition(face);
    CComponentInstance* instance = Place(definition, Root(), Moved(2, 0, 0));
    row.set(*instance, Options());
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe);
    const FaceVisit* visit = probe.Find(face);
    EXPECT_EQ(visit != nullptr, row.visited);
    if (visit != nullptr)
    {
        EXPECT_EQ(visit->polygonStipple, row.stippled);
        const Vor::Attrs::vlColorAttr* expected =
            row.color < 0 ? nullptr : Context().GetAttributePool().GetColorAttr(row.color);
        // Compares pointers, not colour values: the faces must be drawn with the pool's own
        // attribute, and a copy with equal components would fail. A row with -1 expects a null
        // pointer, meaning that no colour overrides the faces' own.
        EXPECT_EQ(visit->color, expected);
    }
    if (row.color >= 0)
    {
        // The selection box in the same colour, two pixels wide.
        vlSmartPointer<Vor::Sg::vlNode> node;
        node.adopt(Context().GetModelGraph().FindNode(definition));
        auto* definitionNode = Vor::tarvio::ComponentDefinition::dynamicCast(node.get());
        ASSERT_NE(definitionNode, nullptr);
        const auto boxes = PackagesOf(Scene(), definitionNode->getComponentBounds());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(StateOf<Vor::Attrs::vlColorAttr>(Scene(), boxes[0]),
                  Context().GetAttributePool().GetColorAttr(row.color));
        auto* width = StateOf<Vor::Attrs::vlLineWidthAttr>(Scene(), boxes[0]);
        ASSERT_NE(width, nullptr);
        EXPECT_EQ(width->getWidth(), 2.0f);
    }
    orlend::appearance::SetUseNewComponentHighlight(newHighlight);
}

INSTANTIATE_TEST_SUITE_P(Rows, InstanceLook, ::testing::ValuesIn(kLookRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Two cases share one hidden layer. One instance lies on it directly; the other is a holder on the
// layer whose nested instance has no layer of its own and must inherit the holder's.
TEST_F(ComponentShadersTest, AnInstanceOnAHiddenLayerIsSkippedOneOnNoLayerInheritsTheLayer)
{
    CFace* face = nullptr;
    CComponentDefinition* definition = SquareDefinition(face);
    CFace* nestedFace = nullptr;
    CComponentDefinition* nested = SquareDefinition(nestedFace, 2.0);
    CComponentInstance* onLayer = Place(definition, Root(), Moved(2, 0, 0));
    CComponentDefinition* holder = Definition(orlend::model::kDefinitionComponent);
    Place(nested, *holder, CTransformation());
    CComponentInstance* holderInstance = Place(holder, Root(), Moved(8, 0, 0));
    auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
    ASSERT_NE(layers, nullptr);
    orlend::model::CLayer* layer = layers->AddLayer(u"Hidden");
    ASSERT_NE(layer, nullptr);
    layer->SetHiddenFlag(true);
    onLayer->SetLayer(layer);
    holderInstance->SetLayer(layer);
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe);
    EXPECT_EQ(probe.Find(face), nullptr);
    EXPECT_EQ(probe.Find(nestedFace), nullptr) << "the nested instance on no layer is hidden too";
    // Showing the layer again and drawing the same scene proves that the missing visits came from
    // the layer and not from the setup, and that a change of the flag reaches the next frame
    // without a new scene.
    layer->SetHiddenFlag(false);
    probe.visits.clear();
    Frame(&probe);
    EXPECT_NE(probe.Find(face), nullptr);
    EXPECT_NE(probe.Find(nestedFace), nullptr);
}

// Asks the back edge shader for its selection colour directly, without drawing a frame. MakeScene
// still comes first, because the shader factory, the pool and the traversal are reached through
// the context and the scene.
TEST_F(ComponentShadersTest, TheBackEdgeSelectionColourIsATranslucentCopy)
{
    MakeScene();
    tg::ComponentInstanceBackEdgeShader& shader =
        *Context().GetShaderFactory().GetShader<tg::ComponentInstanceBackEdgeShader>();
    Vor::tarvio::ComponentInstanceProperty property;
    property.selected = 1;
    Vor::Sg::vlFrustCullTraversal* traversal = Scene().GetTraversal();
    Vor::Attrs::vlColorAttr* shared =
        Context().GetAttributePool().GetColorAttr(tg::kHighlightColor);
    // Read before the call, to notice an alpha written into the shared attribute instead of into a
    // copy.
    const float alpha = shared->get()[3];
    Vor::Attrs::vlColorAttr* color = shader.GetSelectionColorAttr(property, traversal);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->get()[3], 0.25f);
    EXPECT_EQ(shared->get()[3], alpha) << "the highlight colour keeps its alpha after the pass";
}

// The root's shadow stencil: on with the face-shadows detail bit and shadows on all faces.
struct StencilRow
{
    const char* name;
    // Handed to Frame as its detail flags.
    int flags;
    bool shadows;
    bool allFaces;
    bool stencil;
};

// The first row meets all three conditions and each of the others drops exactly one, so together
// they show that none can be left out. 511 & ~0x40 is 447, which clears the face-shadows bit and
// keeps the other eight.
const StencilRow kStencilRows[] = {
    {"FaceShadows", 511, true, true, true},
    {"WithoutTheDetailBit", 511 & ~0x40, true, true, false},
    {"NotOnAllFaces", 511, true, false, false},
    {"NoShadows", 511, false, true, false},
};

class RootStencil : public ComponentShadersTest, public ::testing::WithParamInterface<StencilRow>
{
};

TEST_P(RootStencil, FollowsTheDetailBitAndTheShadowSettings)
{
    const StencilRow& row = GetParam();
    m_model->GetShadowInfo()->SetDisplayShadowsSilently(row.shadows);
    m_model->GetShadowInfo()->SetDisplayOnAllFacesSilently(row.allFaces);
    CFace* face = Square(Root());
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe, row.flags);
    const FaceVisit* visit = probe.Find(face);
    // The face is drawn in every row, with or without shadows; what changes is just the stencil
    // state it is drawn under.
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->stencil, row.stencil);
    m_model->GetShadowInfo()->SetDisplayShadowsSilently(false);
}

INSTANTIATE_TEST_SUITE_P(Rows, RootStencil, ::testing::ValuesIn(kStencilRows),
                         [](const auto& row) { return std::string(row.param.name); });

// The square is given no layer here, so with colour by layer on, its material has to come from the
// default layer.
TEST_F(ComponentShadersTest, ColourByLayerGivesTheDefaultLayersMaterial)
{
    CFace* face = Square(Root());
    const orlend::model::CLayer* layer = nullptr;
    {
        orlend::model::CComponent* root = m_model->GetRootComponent();
        auto* layers = dynamic_cast<orlend::model::CLayerManager*>(root->GetLayerManager());
        ASSERT_NE(layers, nullptr);
        layer = layers->GetDefaultLayer();
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetMaterial(), nullptr);
    Options().SetDisplayColorByLayer(true);
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe);
    const FaceVisit* visit = probe.Find(face);
    ASSERT_NE(visit, nullptr);
    // A pointer comparison, which relies on the pool answering the same attribute each time it is
    // asked for the same material.
    EXPECT_EQ(visit->material, Context().GetAttributePool().GetMaterialAttr(layer->GetMaterial()));
}

// Face-camera components.

// A camera at the eye looking along the horizontal direction of the angle, z up: the view
// matrix (world to eye, row vectors).
vlMatrix44f LookAlong(double degrees, const vlVec3f& eye)
{
    const double radians = degrees * M_PI / 180.0;
    const vlVec3f d(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)),
                    0.0f);
    const vlVec3f up(0.0f, 0.0f, 1.0f);
    // The cross product of d and up. At 0 degrees d is (1, 0, 0) and right is (0, -1, 0), which is
    // the right hand side when looking along +x with z up.
    const vlVec3f right(d[1], -d[0], 0.0f);
    vlMatrix44f rotation;
    // The three directions go into the columns, because a row vector times the matrix then yields
    // its dot products with right, up and -d. Points ahead of the camera so get a negative eye z.
    for (int i = 0; i < 3; ++i)
    {
        rotation[i][0] = right[i];
        rotation[i][1] = up[i];
        rotation[i][2] = -d[i];
    }
    vlMatrix44f move;
    move.makeTranslation(-eye);
    // With row vectors the left factor acts first: the eye is moved to the origin, then the world
    // is turned. For 0 degrees and an eye at (0, -20, 2), the point (10, -20, 2) becomes (10, 0,
    // 0) and ends at eye z = -10.
    return move * rotation;
}

// In a row vector matrix, row 0, 1 or 2 is where the x, y or z axis goes. Normalizing removes any
// scale, so the dot product with a unit direction is 1 exactly when the two point the same way.
vlVec3f Row(const vlMatrix44f& m, int row)
{
    vlVec3f v(m[row][0], m[row][1], m[row][2]);
    v.normalize();
    return v;
}

class CountingObserver : public orlend::IObserver
{
public:
    // Counts each notification it receives and ignores the name and the sender, so what is counted
    // depends on the name it was registered under.
    void OnNotification(const char*, void*) override { ++count; }
    int count = 0;
};

// Sets up one instance of a definition that always faces the camera. Its 30 degree turn leaves its
// y axis pointing at 120 degrees, a direction none of the views below looks along, so a pose that
// was not updated can't pass by chance.
class FaceCamera : public ComponentShadersTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the definition and the placement need the model it
        // creates.
        ComponentShadersTest::SetUp();
        CComponentDefinition* definition = SquareDefinition(m_face);
        definition->GetBehavior()->SetAlwaysFaceCamera(true);
        // Turned 30 degrees about z, placed at (5, 3, 0).
        m_instance =
            Place(definition, Root(),
                  Moved(5, 3, 0) * CTransformation::Rotation(orlend::geometry::CPoint3d(),
                                                             CVector3d(0, 0, 1), M_PI / 6.0));
    }
    // The world axes of the matrix the face was drawn under.
    vlMatrix44f DrawnInWorld(const ProbeFaceShader& probe, const vlMatrix44f& view)
    {
        // The probe recorded object to eye; multiplying by the inverse view on the right takes the
        // view out and leaves object to world. The check is an EXPECT because a GoogleTest ASSERT
        // can't be used in a function that returns a value, so a missing visit gives a default
        // matrix and the caller carries on.
        const FaceVisit* visit = probe.Find(m_face);
        EXPECT_NE(visit, nullptr);
        vlMatrix44f inverse;
        inverse.invert(view);
        return visit != nullptr ? visit->modelView * inverse : vlMatrix44f();
    }

    CFace* m_face = nullptr;
    CComponentInstance* m_instance = nullptr;
};

TEST_F(FaceCamera, FaceCameraMatrixTurnsTheYAxisAwayFromTheViewerAboutTheOwnZAxis)
{
    for (const double angle : {0.0, 40.0, 135.0, 250.0})
    {
        const vlMatrix44f view = LookAlong(angle, vlVec3f(0.0f, -20.0f, 2.0f));
        vlMatrix44f instance;
        tg::ConvertTransformation(m_instance->GetTransformation(), &instance);
        vlMatrix44f inverse;
        inverse.invert(view);
        // FaceCameraMatrix works on object to eye matrices, so the view goes in with the instance
        // and is taken out of the result before the axes are compared in world space.
        const vlMatrix44f world = tg::FaceCameraMatrix(instance * view) * inverse;
        const double radians = angle * M_PI / 180.0;
        // The expected y axis is the direction of view, not the line from the eye to the instance.
        // At 250 degrees the instance even lies behind the camera, and it still has to turn to d.
        const vlVec3f d(static_cast<float>(std::cos(radians)),
                        static_cast<float>(std::sin(radians)), 0.0f);
        EXPECT_NEAR(Row(world, 1).dot(d), 1.0f, 1e-5f) << angle;
        EXPECT_NEAR(Row(world, 2).dot(vlVec3f(0, 0, 1)), 1.0f, 1e-5f) << angle;
        EXPECT_NEAR(world[3][0], 5.0f, 1e-3f) << "about its own origin";
        EXPECT_NEAR(world[3][1], 3.0f, 1e-3f);
    }
    // Looked at along its z axis it stays as it is.
    const vlMatrix44f down = m_view;
    // With the line of sight along the z axis there is no direction within the xy plane to turn
    // to, so the matrix must come back exactly equal, without a tolerance.
    EXPECT_EQ(tg::FaceCameraMatrix(down), down);
}

TEST_F(FaceCamera, EachViewDrawsItsOwnPoseAndTheStoredPoseFollowsSilently)
{
    tg::Scene& first = MakeScene();
    tg::Scene& second = MakeScene();
    // Lives on this function's stack, so it has to be removed from the notification center before
    // the test ends.
    CountingObserver changes;
    ::GetNotificationCenter().AddObserver(orlend::notifications::kEntityChanged, &changes);
    // Lifts the fixture's suspension of undo recording. With it in place the operation below would
    // stay empty whatever drawing did, and the check on it would prove nothing.
    m_noUndo.reset();
    orlend::model::CUndoManager* undo = m_model->GetUndoManager();
    orlend::model::CUndoOperation* operation = undo->StartOperation(1, u"Look");
    ASSERT_NE(operation, nullptr);
    // The two views look in opposite directions, so a pose left over from the other one would give
    // a dot product of -1 instead of 1.
    const double angles[2] = {20.0, 200.0};
    tg::Scene* scenes[2] = {&first, &second};
    // In the second round each view finds the stored pose as the other view left it and has to
    // turn it back, which a single round would not show for the first view.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_view = LookAlong(angles[i], vlVec3f(0.0f, -20.0f, 2.0f));
            ProbeFaceShader probe;
            Frame(*scenes[i], &probe);
            const double radians = angles[i] * M_PI / 180.0;
            const vlVec3f d(static_cast<float>(std::cos(radians)),
                            static_cast<float>(std::sin(radians)), 0.0f);
            EXPECT_NEAR(Row(DrawnInWorld(probe, m_view), 1).dot(d), 1.0f, 1e-5f)
                << "view " << i << " round " << round;
            // The instance has one stored pose for both scenes, so it is compared right after each
            // frame, when it must match the view just drawn.
            const CVector3d stored = m_instance->GetTransformation().YAxis();
            EXPECT_NEAR(stored.x, d[0], 1e-4) << "view " << i;
            EXPECT_NEAR(stored.y, d[1], 1e-4) << "view " << i;
        }
    }
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(operation->IsEmpty()) << "drawing records no undo step";
    // Any suspension of undo recording or of change notifications during drawing must have ended
    // with the frame, so both are checked to be back in force.
    EXPECT_TRUE(orlend::model::IsUndoRecordingOn());
    EXPECT_FALSE(m_model->GetSuppressChangeNotifications());
    ::GetNotificationCenter().RemoveObserver(&changes);
    // The operation is closed before the fixture's suspender is created again, which restores the
    // state TearDown expects to release.
    undo->AbortOperation(0, false);
    m_noUndo = std::make_unique<orlend::model::UndoRecordingSuspender>();
}

TEST_F(FaceCamera, NothingTurnsWhileAnInstanceOfTheDefinitionIsEdited)
{
    m_model->PushEditPath(m_instance);
    const CTransformation stored = m_instance->GetTransformation();
    // Without the edit path this view would turn the y axis from 120 to 70 degrees, so an
    // unchanged pose can't be a coincidence.
    m_view = LookAlong(70.0, vlVec3f(0.0f, -20.0f, 2.0f));
    MakeScene();
    ProbeFaceShader probe;
    Frame(&probe);
    vlMatrix44f instance;
    tg::ConvertTransformation(stored, &instance);
    const FaceVisit* visit = probe.Find(m_face);
    ASSERT_NE(visit, nullptr);
    // The face must be drawn under the plain product of the stored placement and the view, and the
    // next check makes sure that the placement itself wasn't rewritten either.
    EXPECT_TRUE(visit->modelView.almostEqual(instance * m_view, 1e-5f));
    EXPECT_TRUE(m_instance->GetTransformation() == stored);
    m_model->ClearEditPath();
}

} // namespace
} // namespace scenegraph_tests
