// The section shaders on a traversal without a render surface: the clip-plane units nested
// planes take (and none past the sixth), the clip plane in force for the edges of both edge
// passes, the section cut and plane shaders' rows (cuts off, render mode 0, a selected plane on
// a hidden layer) drawn through the scene, and the cut built once.

#include "scenegraph/SectionShaders.h"

#include "appearance/CRenderingOptions.h"
#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/Scene.h"
#include "scenegraph/ShaderFactory.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::geometry::CPlane3d;
using orlend::geometry::CVector3d;
using Vor::Core::vlSmartPointer;

// The packages of the traversal's last run.
std::vector<Vor::Sg::vlRenderPackage*> Packages(Vor::Sg::vlCommonTraversal* traversal)
{
    std::vector<Vor::Sg::vlRenderPackage*> packages;
    // The list may be null, which gives an empty vector. The pointers are those of the last run,
    // so callers fetch them anew after another one.
    Vor::Sg::vlRenderPackageList* list = traversal->getSorter()->getRenderPackageList();
    for (uint32_t i = 0; list != nullptr && i < list->getCount(); ++i)
    {
        packages.push_back(list->get(i));
    }
    return packages;
}

// The attribute of a class (and unit) in force for a package; null when none.
template <class T>
T* StateOf(Vor::Sg::vlCommonTraversal* traversal, Vor::Sg::vlRenderPackage* package, int unit = 0)
{
    // The stack number of a class and unit is also the index of the attribute in the package. It
    // is negative when the traversal has no such stack, and must not reach the unsigned cast then.
    const int number =
        traversal->getAttrStackManager()->findStackNumber(T::getClassMetaSafe(), unit);
    return number < 0 ? nullptr
                      : T::dynamicCast(package->getStateAttr(static_cast<uint32_t>(number)));
}

// A one-vertex geometry node, so that a package shows the state in force below a node.
vlSmartPointer<Vor::Sg::vlGeometry> Probe()
{
    vlSmartPointer<Vor::Sg::vlGeometry> node = Vor::Sg::vlGeometry::_instantiateRef();
    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr = Vor::Attrs::vlGeometryAttr::_instantiateRef();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    // No context is passed, since these tests have no render surface. The vertex's position is
    // left unset because no test reads it.
    attr->configureVertexArray(format, 1, 0, nullptr);
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_POINTS, 1, 0, 0);
    node->addGeometryAttr(attr);
    return node;
}

// Own shader library: the clip-plane shader only.
class ClipPlaneUnits : public GfxTest
{
protected:
    // The libraries and the shader library's class are registered before nodes and the traversal
    // are made. After that the order follows the pointers: options to pool and settings, both to
    // the factory, whose shader goes into the library that the traversal uses.
    void SetUp() override
    {
        GfxTest::SetUp();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        Vor::tarvio::ShaderLibrary::Register();
        m_traversal = Vor::Sg::vlFrustCullTraversal::_instantiateRef();
        m_traversal->setCullingEnabled(false);
        m_options.SetDisplaySectionCuts(true);
        m_settings.options = &m_options;
        m_pool = std::make_unique<tg::AttributePool>();
        m_pool->SetRenderingOptions(&m_options);
        m_factory = std::make_unique<tg::ShaderFactory>(m_pool.get(), &m_settings);
        m_library.set_clip_plane_shader(m_factory->GetShader<tg::ClipPlaneShader>());
        Vor::tarvio::ShaderLibrary::SetShaderLibrary(&m_library, m_traversal);
    }
    // The traversal is let go first, then the probe its last run drew; the factory goes before the
    // pool it points to.
    void TearDown() override
    {
        m_traversal = nullptr;
        m_probe = nullptr;
        m_factory.reset();
        m_pool.reset();
        GfxTest::TearDown();
    }
    // Planes nested `depth` deep, the probe in the innermost; the probe's package.
    Vor::Sg::vlRenderPackage* RunNested(int depth)
    {
        vlSmartPointer<Vor::Sg::vlGroup> root = Vor::Sg::vlGroup::_instantiateRef();
        Vor::Sg::vlGroup* parent = root.get();
        for (int i = 0; i < depth; ++i)
        {
            vlSmartPointer<Vor::tarvio::ClipPlane> clip = Vor::tarvio::ClipPlane::_instantiateRef();
            // The offset is the nesting depth, so the plane found on a unit shows which node put
            // it there.
            clip->setPlane(Vor::Math::vlVec4f(0, 0, 1, static_cast<float>(i)));
            parent->appendChild(clip);
            // The smart pointer ends with the loop body. The node lives on as a child of its
            // parent, which keeps the plain pointer good for the next turn.
            parent = clip.get();
        }
        // Kept in a member because the root, a local, is gone when the caller reads the package
        // that draws the probe.
        m_probe = Probe();
        parent->appendChild(m_probe);
        m_traversal->reset();
        m_traversal->apply(root.get());
        for (Vor::Sg::vlRenderPackage* package : Packages(m_traversal))
        {
            if (package->getGeometry() == m_probe.get())
            {
                return package;
            }
        }
        return nullptr;
    }

    orlend::appearance::CRenderingOptions m_options;
    tg::PassSettings m_settings;
    std::unique_ptr<tg::AttributePool> m_pool;
    std::unique_ptr<tg::ShaderFactory> m_factory;
    Vor::tarvio::ShaderLibrary m_library;
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> m_traversal;
    vlSmartPointer<Vor::Sg::vlGeometry> m_probe;
};

TEST_F(ClipPlaneUnits, NestedPlanesTakeConsecutiveUnitsAndNoneBeyondTheSixth)
{
    // Three planes fit; seven are one more than the six units. The seventh plane gets no unit, yet
    // its contents must still yield a package.
    for (const int depth : {3, 7})
    {
        SCOPED_TRACE(depth);
        Vor::Sg::vlRenderPackage* package = RunNested(depth);
        ASSERT_NE(package, nullptr);
        const int used = std::min(depth, 6);
        for (int unit = 0; unit < 6; ++unit)
        {
            auto* clip = StateOf<Vor::Attrs::vlClipPlaneAttr>(m_traversal, package, unit);
            auto* state = StateOf<Vor::Attrs::vlClipPlaneStateAttr>(m_traversal, package, unit);
            if (unit < used)
            {
                ASSERT_NE(clip, nullptr) << unit;
                // Units are handed out from the outermost plane inwards: offset 2 lands on unit 2
                // and reads 1.999. With seven planes the innermost, offset 6, is the one left out.
                EXPECT_EQ(clip->getPlaneNumber(), unit);
                // The view is the identity: the plane is its own, moved by the tolerance.
                EXPECT_FLOAT_EQ(clip->getPlane()[3], static_cast<float>(unit) - 0.001f);
                ASSERT_NE(state, nullptr);
                EXPECT_TRUE(state->isEnabled());
            }
            else if (clip != nullptr)
            {
                // A stack of the unit may exist from an earlier run, but holds nothing now.
                ADD_FAILURE() << "unit " << unit << " holds a plane";
            }
        }
        EXPECT_EQ(StateOf<Vor::Attrs::vlClipPlaneAttr>(m_traversal, package, 6), nullptr);
    }
    // With section cuts hidden no unit is taken: the contents are drawn whole.
    m_options.SetDisplaySectionCuts(false);
    // The options are reached through the pointers set in SetUp, so the change holds for this run
    // without a new shader or library.
    Vor::Sg::vlRenderPackage* package = RunNested(3);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(StateOf<Vor::Attrs::vlClipPlaneAttr>(m_traversal, package, 0), nullptr);
}

TEST_F(ClipPlaneUnits, TheNextUnitIsOneAboveTheHighestInForce)
{
    m_traversal->reset();
    EXPECT_EQ(tg::ClipPlaneShader::NextClipPlaneIndex(m_traversal), 0);
    EXPECT_EQ(tg::ClipPlaneShader::GetClipPlaneLimit(m_traversal), 6);
    vlSmartPointer<Vor::Attrs::vlClipPlaneAttr> second =
        Vor::Attrs::vlClipPlaneAttr::_instantiateRef();
    // With unit 1 alone in force unit 0 is empty, yet the next unit is 2, not 0: a gap below the
    // highest is not filled.
    second->setPlaneNumber(1);
    Vor::Sg::vlAttrStackManager* stacks = m_traversal->getAttrStackManager();
    stacks->fastPushAttr(second);
    EXPECT_EQ(tg::ClipPlaneShader::NextClipPlaneIndex(m_traversal), 2);
    vlSmartPointer<Vor::Attrs::vlClipPlaneAttr> last =
        Vor::Attrs::vlClipPlaneAttr::_instantiateRef();
    // The highest is now 5 and the next would be 6, which is the limit, so the answer is -1 for no
    // unit. A null traversal gives the same.
    last->setPlaneNumber(5);
    stacks->fastPushAttr(last);
    EXPECT_EQ(tg::ClipPlaneShader::NextClipPlaneIndex(m_traversal), -1);
    stacks->fastPopAttr(last);
    stacks->fastPopAttr(second);
    EXPECT_EQ(tg::ClipPlaneShader::NextClipPlaneIndex(nullptr), -1);
}

// --- Through the scene ----------------------------------------------------------------------

class SectionScene : public BuilderTest
{
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        Vor::tarvio::ShaderLibrary::Register();
        // The cut keeps z <= 2 of a square upright in y = 0.
        AddFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 0, 4}, {0, 0, 4}}, {}, CVector3d(0, -1, 0));
        // -z + 2 is zero or more up to z = 2, which keeps the lower half of the square. The plane
        // is added to the root before it is made the root's active one.
        m_active = new orlend::model::CSectionPlane;
        m_active->StorePlane(CPlane3d(0, 0, -1, 2));
        Root().Add(m_active);
        Root().SetActiveSectionPlane(m_active);
        m_other = new orlend::model::CSectionPlane;
        // The plane x = 3, clear of the square, which ends at x = 1. It is not made active, so it
        // brings a symbol but no clip plane and no cut of its own.
        m_other->StorePlane(CPlane3d(1, 0, 0, -3));
        Root().Add(m_other);
        Options().SetDisplaySectionCuts(true);
        Options().SetDisplaySectionPlanes(true);
        Options().SetSectionCutDrawEdges(true);
        Options().SetRenderMode(2);
    }
    // The scene was built on the model's pointer, and the base class tears down after this, so the
    // scene has to go first.
    void TearDown() override
    {
        m_scene.reset();
        BuilderTest::TearDown();
    }
    orlend::appearance::CRenderingOptions& Options() { return *m_model->GetRenderingOptions(); }
    // Builds the scene at the first call, so options set before it are in place by then. It
    // traverses without drawing to a surface; the packages stay readable until the next reset, and
    // the helpers below read them.
    void Frame()
    {
        if (m_scene == nullptr)
        {
            m_scene = std::make_unique<tg::Scene>(m_model.get());
        }
        m_scene->SetFrameFlags(511, 0.0f);
        Vor::Sg::vlFrustCullTraversal* traversal = m_scene->GetTraversal();
        traversal->setCullingEnabled(false);
        traversal->reset();
        m_scene->GetContext().Traverse(traversal);
    }
    // Needs a Frame call first, since the scene does not exist before it; the same holds for Pool
    // and Find.
    Vor::Sg::vlCommonTraversal* Traversal() { return m_scene->GetTraversal(); }
    tg::AttributePool& Pool() { return m_scene->GetContext().GetAttributePool(); }

    // The nodes of a class below the scene's root, once each.
    template <class T>
    std::vector<T*> Find()
    {
        // A node may hang under several parents, and the walk then meets it again on another path.
        // The search through the earlier finds keeps it to one entry, in the order of first
        // meeting. The tests that count cuts or clip planes depend on this.
        std::vector<T*> found;
        std::function<void(Vor::Sg::vlNode*)> walk = [&](Vor::Sg::vlNode* node)
        {
            if (T* typed = T::dynamicCast(node))
            {
                if (std::find(found.begin(), found.end(), typed) == found.end())
                {
                    found.push_back(typed);
                }
            }
            if (auto* group = Vor::Sg::vlGroup::dynamicCast(node))
            {
                for (uint32_t i = 0; i < group->getChildCount(); ++i)
                {
                    walk(group->getChild(i));
                }
            }
        };
        walk(m_scene->GetContext().GetRoot());
        return found;
    }
    Vor::tarvio::SectionPlane* SymbolOf(const orlend::model::CSectionPlane* plane)
    {
        for (Vor::tarvio::SectionPlane* node : Find<Vor::tarvio::SectionPlane>())
        {
            if (node->getSectionPlane() == plane)
            {
                return node;
            }
        }
        return nullptr;
    }
    // The packages drawing geometry below the node, and their colours.
    std::vector<Vor::Sg::vlRenderPackage*> PackagesBelow(Vor::Sg::vlNode* node)
    {
        // Packages are matched by their geometry and taken once each, so a node listed twice here
        // adds nothing, while geometry drawn twice gives two packages: the arrow heads of the
        // active plane count both outlined and filled.
        std::vector<Vor::Sg::vlGeometry*> geometry;
        std::function<void(Vor::Sg::vlNode*)> walk = [&](Vor::Sg::vlNode* n)
        {
            if (auto* g = Vor::Sg::vlGeometry::dynamicCast(n))
            {
                geometry.push_back(g);
            }
            if (auto* group = Vor::Sg::vlGroup::dynamicCast(n))
            {
                for (uint32_t i = 0; i < group->getChildCount(); ++i)
                {
                    walk(group->getChild(i));
                }
            }
        };
        walk(node);
        std::vector<Vor::Sg::vlRenderPackage*> packages;
        for (Vor::Sg::vlRenderPackage* package : Packages(Traversal()))
        {
            if (std::find(geometry.begin(), geometry.end(), package->getGeometry()) !=
                geometry.end())
            {
                packages.push_back(package);
            }
        }
        return packages;
    }
    Vor::Attrs::vlColorAttr* ColorOf(Vor::Sg::vlRenderPackage* package)
    {
        return StateOf<Vor::Attrs::vlColorAttr>(Traversal(), package);
    }

    std::unique_ptr<tg::Scene> m_scene;
    orlend::model::CSectionPlane* m_active = nullptr;
    orlend::model::CSectionPlane* m_other = nullptr;
};

TEST_F(SectionScene, TheCutIsBuiltAtItsFirstDrawingAndDrawnInTheCutColourAndWidth)
{
    Options().SetSectionCutWidth(5);
    Frame();
    const std::vector<Vor::tarvio::SectionCut*> cuts = Find<Vor::tarvio::SectionCut>();
    ASSERT_EQ(cuts.size(), 1u);
    ASSERT_TRUE(cuts[0]->hasGeometry());
    // Remembered so that the second frame can be shown to have kept the same node instead of
    // making an equal one.
    Vor::Sg::vlNode* lines = cuts[0]->getChild(0);
    const std::vector<Vor::Sg::vlRenderPackage*> drawn = PackagesBelow(cuts[0]);
    ASSERT_EQ(drawn.size(), 1u);
    // The comparison is by pointer: the package must carry the very attribute the pool hands out
    // for this colour, not one of equal value.
    EXPECT_EQ(ColorOf(drawn[0]), Pool().GetColorAttr(tg::kSectionDefaultCutColor));
    EXPECT_EQ(StateOf<Vor::Attrs::vlLineWidthAttr>(Traversal(), drawn[0]),
              Pool().GetLineWidthAttr(5));
    Frame();
    EXPECT_EQ(cuts[0]->getChildCount(), 1u) << "built once";
    EXPECT_EQ(cuts[0]->getChild(0), lines);
}

struct SceneRow
{
    const char* name;
    bool displayCuts;
    int32_t renderMode;
    // Separate from clipsInForce because render mode 0 leaves out the cut's lines while the clip
    // plane stays on.
    bool cutDrawn;
    bool clipsInForce;
    // The number of a pool colour: the active colour while cuts are shown, and the inactive colour
    // when they are off.
    int32_t activeOutline;
};

class SectionSceneRows : public SectionScene, public ::testing::WithParamInterface<SceneRow>
{
};

TEST_P(SectionSceneRows, CutsAndOutlinesFollowTheOptions)
{
    const SceneRow& row = GetParam();
    Options().SetDisplaySectionCuts(row.displayCuts);
    Options().SetRenderMode(row.renderMode);
    Frame();
    const std::vector<Vor::tarvio::SectionCut*> cuts = Find<Vor::tarvio::SectionCut>();
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(PackagesBelow(cuts[0]).size(), row.cutDrawn ? 1u : 0u);
    EXPECT_EQ(cuts[0]->hasGeometry(), row.cutDrawn) << "built only when drawn";

    // The clip plane: taken with cuts shown, whatever the render mode.
    const std::vector<Vor::tarvio::ClipPlane*> clips = Find<Vor::tarvio::ClipPlane>();
    ASSERT_EQ(clips.size(), 1u);
    auto* shader = dynamic_cast<tg::ClipPlaneShader*>(
        m_scene->GetContext().GetShaderLibrary().clip_plane_shader());
    ASSERT_NE(shader, nullptr);
    // After a reset no plane is in force and unit 0 is free, so the shader can be called by hand
    // outside a run. The frame's packages are given up by this, which is why Frame runs again
    // below.
    Traversal()->reset();
    shader->AppendClipPlane(clips[0], Traversal(), clips[0]->getAttrList());
    // The two are the plane itself and the state that enables it. They are removed afterwards so
    // that the next frame starts with an empty list.
    EXPECT_EQ(clips[0]->getAttrList()->getCount(), row.clipsInForce ? 2u : 0u);
    clips[0]->getAttrList()->removeAll();

    // Both symbols are drawn; the active one's outline by the cut state, the other inactive.
    Frame();
    Vor::tarvio::SectionPlane* active = SymbolOf(m_active);
    Vor::tarvio::SectionPlane* other = SymbolOf(m_other);
    ASSERT_NE(active, nullptr);
    ASSERT_NE(other, nullptr);
    const std::vector<Vor::Sg::vlRenderPackage*> outline =
        PackagesBelow(active->getOutlineGeometry());
    ASSERT_EQ(outline.size(), 4u) << "border, stems, outlined and filled heads";
    for (Vor::Sg::vlRenderPackage* package : outline)
    {
        EXPECT_EQ(ColorOf(package), Pool().GetColorAttr(row.activeOutline));
    }
    const std::vector<Vor::Sg::vlRenderPackage*> otherOutline =
        PackagesBelow(other->getOutlineGeometry());
    ASSERT_EQ(otherOutline.size(), 3u) << "no filled heads on an inactive plane";
    EXPECT_EQ(ColorOf(otherOutline[0]), Pool().GetColorAttr(tg::kSectionInactiveColor));
    // The quad has the same grey in the three rows, unlike the outline.
    const std::vector<Vor::Sg::vlRenderPackage*> quad = PackagesBelow(active->getQuadGeometry());
    ASSERT_EQ(quad.size(), 1u);
    EXPECT_EQ(ColorOf(quad[0]), Pool().GetColorAttr(tg::kTranslucentGrey));
}

INSTANTIATE_TEST_SUITE_P(
    Options, SectionSceneRows,
    ::testing::Values(SceneRow{"CutsShown", true, 2, true, true, tg::kSectionActiveColor},
                      SceneRow{"CutsOff", false, 2, false, false, tg::kSectionInactiveColor},
                      SceneRow{"RenderModeZero", true, 0, false, true, tg::kSectionActiveColor}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SectionScene, ASelectedPlaneOnAHiddenLayerIsDrawnInTheHighlightColour)
{
    auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
    ASSERT_NE(layers, nullptr);
    orlend::model::CLayer* hidden = layers->AddLayer(u"Hidden");
    hidden->SetHiddenFlag(true);
    m_other->SetLayer(hidden);
    for (const bool displayPlanes : {true, false})
    {
        SCOPED_TRACE(displayPlanes ? "planes shown" : "planes off");
        Options().SetDisplaySectionPlanes(displayPlanes);
        m_other->SetSelected(false);
        // Dropping the scene makes Frame build a new one from the model, with the layer, option
        // and selection as they are now.
        m_scene.reset();
        Frame();
        ASSERT_NE(SymbolOf(m_other), nullptr);
        EXPECT_TRUE(PackagesBelow(SymbolOf(m_other)).empty()) << "hidden by its layer";
        // The active plane was not put on the hidden layer, so its symbol follows the display
        // option alone.
        EXPECT_EQ(PackagesBelow(SymbolOf(m_active)).empty(), !displayPlanes);
        m_other->SetSelected(true);
        m_scene.reset();
        Frame();
        // Selection wins over both the hidden layer and, in the second pass, the option that turns
        // planes off. The three packages are the border, the stems and the outlined heads.
        const std::vector<Vor::Sg::vlRenderPackage*> outline =
            PackagesBelow(SymbolOf(m_other)->getOutlineGeometry());
        ASSERT_EQ(outline.size(), 3u);
        for (Vor::Sg::vlRenderPackage* package : outline)
        {
            EXPECT_EQ(ColorOf(package), Pool().GetColorAttr(tg::kHighlightColor));
        }
    }
}

TEST_F(SectionScene, AHiddenPlaneShownWithDrawHiddenIsOutlinedStippled)
{
    // The plane itself is hidden here, not its layer. With the draw-hidden option on it is still
    // drawn, and its border carries the stipple.
    m_other->SetHidden(true);
    Options().SetDrawHidden(true);
    Frame();
    const std::vector<Vor::Sg::vlRenderPackage*> outline =
        PackagesBelow(SymbolOf(m_other)->getOutlineGeometry());
    ASSERT_EQ(outline.size(), 3u);
    EXPECT_EQ(StateOf<Vor::Attrs::vlLineStippleAttr>(Traversal(), outline[0]),
              Pool().GetLineStippleAttr(1));
    const std::vector<Vor::Sg::vlRenderPackage*> active =
        PackagesBelow(SymbolOf(m_active)->getOutlineGeometry());
    ASSERT_FALSE(active.empty());
    // The active plane is not hidden, so its outline must not have this stipple: the pattern
    // follows the plane's own flag, not the option.
    EXPECT_NE(StateOf<Vor::Attrs::vlLineStippleAttr>(Traversal(), active[0]),
              Pool().GetLineStippleAttr(1));
}

struct EdgePassRow
{
    const char* name;
    bool profiles;
    bool backEdges;
};

class EdgePassRows : public SectionScene, public ::testing::WithParamInterface<EdgePassRow>
{
};

// Everything below the component's clip plane, the edges of the draw-edges pass and of the
// back-edges pass included, is drawn with the plane on its unit; only the plane symbols and the
// cut, which hang beside the clip plane, are not. (Edges with effects need a view to be set up
// from: the pixel tests draw them.)
TEST_P(EdgePassRows, TheEdgesOfBothEdgePassesAreDrawnUnderTheClipPlane)
{
    const EdgePassRow& row = GetParam();
    Options().SetDrawSilhouettes(row.profiles);
    Options().SetDrawBackEdges(row.backEdges);
    Frame();
    // Collected first so that the loop over the whole run can skip them; what remains has to be
    // under the clip plane.
    std::vector<Vor::Sg::vlRenderPackage*> beside;
    for (Vor::Sg::vlNode* node :
         {static_cast<Vor::Sg::vlNode*>(SymbolOf(m_active)),
          static_cast<Vor::Sg::vlNode*>(SymbolOf(m_other)),
          static_cast<Vor::Sg::vlNode*>(Find<Vor::tarvio::SectionCut>()[0])})
    {
        for (Vor::Sg::vlRenderPackage* package : PackagesBelow(node))
        {
            beside.push_back(package);
        }
    }
    // Worked out with the shader's own conversion and tolerance. Under an identity view (0, 0, -1,
    // 2) gives (0, 0, -1, 1.999).
    Vor::Math::vlVec4f expected = tg::ClipPlaneShader::EyeSpacePlane(
        Vor::Math::vlVec4f(0, 0, -1, 2), Traversal()->getViewMatrix());
    expected[3] -= tg::ClipPlaneShader::kPlaneTolerance;
    int front = 0;
    int back = 0;
    for (Vor::Sg::vlRenderPackage* package : Packages(Traversal()))
    {
        if (std::find(beside.begin(), beside.end(), package) != beside.end())
        {
            continue;
        }
        auto* clip = StateOf<Vor::Attrs::vlClipPlaneAttr>(Traversal(), package);
        auto* state = StateOf<Vor::Attrs::vlClipPlaneStateAttr>(Traversal(), package);
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->isEnabled());
        EXPECT_EQ(clip->getPlaneNumber(), 0);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(clip->getPlane()[i], expected[i], 1e-6) << i;
        }
        // A package of another class casts to null and counts as front, as does a back-edge
        // package without its mark.
        auto* edges = Vor::tarvio::BackEdgeRenderPackage::dynamicCast(package);
        (edges != nullptr && edges->getIsBackEdgeGeometry() ? back : front) += 1;
    }
    EXPECT_GT(front, 0) << "the visible edges are drawn";
    // Checked both ways: with back edges off, a single package marked as one would fail the row.
    EXPECT_EQ(back > 0, row.backEdges) << "the hidden edges are drawn with back edges on";
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgePassRows,
                         ::testing::Values(EdgePassRow{"Plain", false, false},
                                           EdgePassRow{"BackEdges", false, true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
