// The shader factory and the render passes: one shader per name, the scene library's slots
// after binding a model, the slots and enabled shaders each pass leaves, the pass's own
// steps (overlay mode, sorter modes, back-edge marks), the edge shader the draw-edges pass
// chooses, and no pass without a library.

#include "scenegraph/ShaderFactory.h"

#include "appearance/CRenderingOptions.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/RenderPasses.h"
#include "scenegraph/Scene.h"
#include "scenegraph/Shaders.h"
#include "tests/support/GfxTestSupport.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using Vor::Core::vlSmartPointer;
using Vor::tarvio::BaseShader;
using Vor::tarvio::ShaderLibrary;

// The thirteen slots in library order.
std::array<BaseShader*, 13> Slots(const ShaderLibrary& l)
{
    // The order here is a contract for the rest of the tests: indexes 0 to 2 are the component
    // slots, 3 is the edge slot and 4 the face slot, and the enabled arrays in the pass table use
    // the same columns. Reordering this list means reordering those tables and the expected array
    // of the scene test too.
    return {l.root_component_shader(),
            l.component_definition_shader(),
            l.component_instance_shader(),
            l.edge_shader(),
            l.face_shader(),
            l.image_face_shader(),
            l.polyline_shader(),
            l.construction_line_shader(),
            l.construction_point_shader(),
            l.clip_plane_shader(),
            l.section_cut_shader(),
            l.section_plane_shader(),
            l.image_overlay_shader()};
}

// GoogleTest builds a new fixture object for each test, so factory, library and settings never
// carry over between tests. The library starts empty and unattached; a test that wants a pass to
// run has to call FillAndAttach first.
class ShaderFactoryTest : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        ShaderLibrary::Register();
        m_traversal = Vor::Sg::vlFrustCullTraversal::_instantiateRef();
        // The fixture owns the options and m_settings is given their address, so a test that
        // changes m_options after SetUp changes what a pass reads through the settings.
        m_options = std::make_unique<orlend::appearance::CRenderingOptions>();
        // No edge effect unless a test asks for one.
        m_options->SetDrawSilhouettes(false);
        // Colour mode 2 makes the draw-edges pass pick the fancy shader in the ColourByAxis row,
        // so the baseline sets the mode explicitly to 0.
        m_options->SetEdgeColorMode(0);
        m_settings.options = m_options.get();
        // 511 is 0x1FF, the nine low bits all set, which includes the 0x80 bit that the edge
        // choice rows switch off to suppress fancy edges.
        m_settings.frameFlags = 511;
    }
    void TearDown() override
    {
        // Left alone, these members would live until the fixture is destroyed, which happens after
        // the base TearDown. Dropping them here releases them while what the base class set up is
        // still there.
        m_traversal = nullptr;
        m_factory.reset();
        GfxTest::TearDown();
    }
    // The library filled as a bound scene fills it, attached to the traversal.
    void FillAndAttach()
    {
        ShaderLibrary& l = m_library;
        tg::ShaderFactory& f = *m_factory;
        l.set_root_component_shader(f.GetShader<tg::RootComponentShader>());
        // This is the full definition shader, as in a bound scene. The overlay, back-edge and
        // draw-edges passes are expected to replace it with the basic one.
        l.set_component_definition_shader(f.GetShader<tg::ComponentDefinitionFullShader>());
        l.set_component_instance_shader(f.GetShader<tg::ComponentInstanceShader>());
        l.set_face_shader(f.GetShader<tg::FaceShader>());
        l.set_image_face_shader(f.GetShader<tg::ImageFaceShader>());
        // The simple edge shader is the starting value; the parameterized pass test overwrites
        // this slot with the fancy one so that it can tell a pass that sets the slot from one that
        // leaves it.
        l.set_edge_shader(f.GetShader<tg::EdgeShaderSimple>());
        l.set_polyline_shader(f.GetShader<tg::PolylineShader>());
        l.set_construction_line_shader(f.GetShader<tg::ConstructionLineShader>());
        l.set_construction_point_shader(f.GetShader<tg::ConstructionPointShader>());
        l.set_clip_plane_shader(f.GetShader<tg::ClipPlaneShader>());
        l.set_section_cut_shader(f.GetShader<tg::SectionCutShader>());
        l.set_section_plane_shader(f.GetShader<tg::SectionPlaneShader>());
        l.set_image_overlay_shader(f.GetShader<tg::ImageOverlayShader>());
        // Attaching is what lets a pass begin: a pass finds the library through the traversal, and
        // without this call BeginPass returns false. The library is attached by address and stays
        // a member of the fixture.
        ShaderLibrary::SetShaderLibrary(&m_library, m_traversal);
    }

    // The pool and the settings are declared ahead of the factory because its initializer takes
    // their addresses. Members are built in declaration order and destroyed in reverse, so both
    // exist for the factory's whole life.
    tg::AttributePool m_pool;
    tg::PassSettings m_settings;
    std::unique_ptr<tg::ShaderFactory> m_factory =
        std::make_unique<tg::ShaderFactory>(&m_pool, &m_settings);
    ShaderLibrary m_library;
    std::unique_ptr<orlend::appearance::CRenderingOptions> m_options;
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> m_traversal;
};

TEST_F(ShaderFactoryTest, EachNameMapsToOneShaderMadeWithTheContext)
{
    tg::ShaderFactory& f = *m_factory;
    // The derived class is requested before its base, so a lookup that accepted any shader
    // convertible to the requested type would hand back the full shader for the basic request and
    // fail the inequality below.
    tg::ComponentDefinitionFullShader* full = f.GetShader<tg::ComponentDefinitionFullShader>();
    tg::ComponentDefinitionBasicShader* basic = f.GetShader<tg::ComponentDefinitionBasicShader>();
    EXPECT_EQ(f.GetShader<tg::ComponentDefinitionFullShader>(), full);
    EXPECT_EQ(f.GetShader<tg::ComponentDefinitionBasicShader>(), basic);
    EXPECT_NE(static_cast<tg::ComponentDefinitionBasicShader*>(full), basic)
        << "a derived class under its own name is a shader of its own";
    EXPECT_EQ(f.FindShader("ComponentDefinitionFullShader"), full);
    EXPECT_EQ(f.FindShader("ComponentDefinitionBasicShader"), basic);
    // Looking up a name creates nothing: the fancy shader was never requested, so the result is
    // null and the count below stays at two.
    EXPECT_EQ(f.FindShader("EdgeShaderFancy"), nullptr);
    EXPECT_EQ(f.GetShaderCount(), 2u);
    EXPECT_EQ(full->GetAttributePool(), &m_pool);
    EXPECT_EQ(full->GetPassSettings(), &m_settings);
    EXPECT_TRUE(full->enabled());
    EXPECT_EQ(f.GetShader<tg::ComponentInstanceBasicShader>()->GetPassSettings(), &m_settings);
}

TEST_F(ShaderFactoryTest, FramePreparationEmptiesTheFrameListsOfTheShadersThatKeepOne)
{
    tg::EdgeShaderFancy* fancy = m_factory->GetShader<tg::EdgeShaderFancy>();
    tg::ImageOverlayShader* overlay = m_factory->GetShader<tg::ImageOverlayShader>();
    tg::EdgeShaderBackEdges* back = m_factory->GetShader<tg::EdgeShaderBackEdges>();
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it, and let the three shaders be tested through their shared base.
    for (tg::FrameGeometryKeeper* keeper : {static_cast<tg::FrameGeometryKeeper*>(fancy),
                                            static_cast<tg::FrameGeometryKeeper*>(overlay),
                                            static_cast<tg::FrameGeometryKeeper*>(back)})
    {
        EXPECT_NE(keeper->GetScratchGeometry(), nullptr);
        EXPECT_EQ(keeper->GetScratchGeometry(), keeper->GetScratchGeometry());
        vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
            Vor::Attrs::vlGeometryAttr::_instantiateRef();
        keeper->KeepForFrame(attr);
        // The scratch geometry was requested three times before this point, so a count of exactly
        // one shows that scratch geometry is not counted as kept; only KeepForFrame adds to the
        // list.
        EXPECT_EQ(keeper->GetKeptCount(), 1u);
    }
    // One call on the factory has to reach all three keepers, each of which holds one attribute at
    // this point.
    m_factory->PrepareShadersForTraversal();
    EXPECT_EQ(fancy->GetKeptCount(), 0u);
    EXPECT_EQ(overlay->GetKeptCount(), 0u);
    EXPECT_EQ(back->GetKeptCount(), 0u);
}

TEST_F(ShaderFactoryTest, ABoundSceneFillsThirteenSlotsOnceAndANullModelNone)
{
    tg::SceneContext unbound;
    // A null model is refused, and the loop below checks that the refusal leaves every slot null
    // rather than partly filled.
    EXPECT_FALSE(unbound.SetModel(nullptr));
    for (BaseShader* slot : Slots(unbound.GetShaderLibrary()))
    {
        EXPECT_EQ(slot, nullptr);
    }
    // The model is declared before the context, so it is destroyed after the context that is bound
    // to it.
    orlend::model::CTarvioModel model;
    tg::SceneContext context;
    ASSERT_TRUE(context.SetModel(&model));
    EXPECT_EQ(context.GetRenderingOptions(), model.GetRenderingOptions());
    tg::ShaderFactory& f = context.GetShaderFactory();
    // These requests come after binding and should only find shaders that already exist. Had
    // binding used a different class for a slot, the request would create a new shader, so the
    // pointers would differ and the count below would exceed thirteen.
    const std::array<BaseShader*, 13> expected = {f.GetShader<tg::RootComponentShader>(),
                                                  f.GetShader<tg::ComponentDefinitionFullShader>(),
                                                  f.GetShader<tg::ComponentInstanceShader>(),
                                                  f.GetShader<tg::EdgeShaderSimple>(),
                                                  f.GetShader<tg::FaceShader>(),
                                                  f.GetShader<tg::ImageFaceShader>(),
                                                  f.GetShader<tg::PolylineShader>(),
                                                  f.GetShader<tg::ConstructionLineShader>(),
                                                  f.GetShader<tg::ConstructionPointShader>(),
                                                  f.GetShader<tg::ClipPlaneShader>(),
                                                  f.GetShader<tg::SectionCutShader>(),
                                                  f.GetShader<tg::SectionPlaneShader>(),
                                                  f.GetShader<tg::ImageOverlayShader>()};
    EXPECT_EQ(Slots(context.GetShaderLibrary()), expected);
    EXPECT_EQ(f.GetShaderCount(), 13u);
    // Binding the same model a second time must succeed and reuse the factory's shaders, so
    // neither the pointers nor the count may change.
    ASSERT_TRUE(context.SetModel(&model));
    EXPECT_EQ(Slots(context.GetShaderLibrary()), expected) << "the same objects again";
    EXPECT_EQ(f.GetShaderCount(), 13u);
}

// One pass: the delegate, the shaders its component slots must hold, what its edge slot
// holds (null: unchanged), and the slots it leaves enabled (library order).
struct PassRow
{
    const char* name;
    // All passes are made through this one signature, although some constructors take only the
    // factory; Make drops the settings argument for those.
    std::function<std::unique_ptr<tg::RenderPassDelegate>(tg::ShaderFactory*, tg::PassSettings*)>
        make;
    // The expected shaders are given as functions because the table is initialized before any
    // fixture exists, while the shader objects belong to the factory of the running test.
    std::function<std::array<BaseShader*, 3>(tg::ShaderFactory&)> components;
    std::function<BaseShader*(tg::ShaderFactory&)> edge;
    std::array<bool, 13> enabled;
};

// For passes constructed from the factory alone. The settings parameter is unnamed and unused,
// present only to match the signature of PassRow::make.
template <class Pass>
std::unique_ptr<tg::RenderPassDelegate> Make(tg::ShaderFactory* f, tg::PassSettings*)
{
    return std::make_unique<Pass>(f);
}
template <class Pass>
std::unique_ptr<tg::RenderPassDelegate> MakeWithSettings(tg::ShaderFactory* f,
                                                         tg::PassSettings* settings)
{
    return std::make_unique<Pass>(f, settings);
}
// The template arguments must be given as root, definition, instance, since the result is compared
// directly with slots 0 to 2.
template <class Root, class Definition, class Instance>
std::array<BaseShader*, 3> Components(tg::ShaderFactory& f)
{
    return {f.GetShader<Root>(), f.GetShader<Definition>(), f.GetShader<Instance>()};
}

//                                 root   def    inst   edge   face   imgfc  poly   cline
//                                 cpoint clip   cut    splane overlay
const PassRow kPasses[] = {
    {"Shading",
     Make<tg::ConfigureShadingPass>,
     Components<tg::RootComponentShader, tg::ComponentDefinitionFullShader,
                tg::ComponentInstanceShader>,
     nullptr,
     {true, true, true, false, true, true, true, true, true, true, true, true, true}},
    {"ImageOverlay",
     Make<tg::ConfigureImageOverlayPass>,
     Components<tg::RootComponentStencilShader, tg::ComponentDefinitionBasicShader,
                tg::ComponentInstanceBasicShader>,
     nullptr,
     // The clip plane too, or a sectioned component's faces would be left out of the stencil.
     {true, true, true, false, true, false, false, false, false, true, false, false, true}},
    {"Highlight",
     MakeWithSettings<tg::ConfigureHighlightPass>,
     Components<tg::RootComponentShader, tg::ComponentDefinitionFullShader,
                tg::ComponentInstanceShader>,
     nullptr,
     // The clip plane too, or a sectioned component's selected faces would not be highlighted.
     {true, true, true, false, true, false, false, false, false, true, false, false, false}},
    {"BackEdges",
     Make<tg::ConfigureBackEdgesPass>,
     Components<tg::RootComponentBackEdgeShader, tg::ComponentDefinitionBasicShader,
                tg::ComponentInstanceBackEdgeShader>,
     [](tg::ShaderFactory& f) -> BaseShader* { return f.GetShader<tg::EdgeShaderBackEdges>(); },
     {true, true, true, true, false, false, false, false, false, true, false, false, false}},
    {"DrawEdges",
     MakeWithSettings<tg::ConfigureDrawEdgesPass>,
     Components<tg::RootComponentShader, tg::ComponentDefinitionBasicShader,
                tg::ComponentInstanceShader>,
     [](tg::ShaderFactory& f) -> BaseShader* { return f.GetShader<tg::EdgeShaderSimple>(); },
     {true, true, true, true, false, false, false, false, false, true, false, false, false}},
};

class Passes : public ShaderFactoryTest, public ::testing::WithParamInterface<PassRow>
{
};

TEST_P(Passes, BeginPassSetsItsSlotsAndEnablesItsShadersWhateverCameBefore)
{
    FillAndAttach();
    const PassRow& row = GetParam();
    // The same pass object serves both rounds below, so this also covers beginning a pass again
    // after it has ended.
    std::unique_ptr<tg::RenderPassDelegate> pass = row.make(m_factory.get(), &m_settings);
    // Whatever an earlier pass left: every flag the other way, another edge shader.
    for (const bool before : {false, true})
    {
        SCOPED_TRACE(before ? "after all enabled" : "after all disabled");
        // No row expects the fancy shader as its own choice, since the fixture's options ask for
        // no edge effect. A row with a null edge function must therefore still show it, while
        // BackEdges and DrawEdges must have replaced it.
        m_library.set_edge_shader(m_factory->GetShader<tg::EdgeShaderFancy>());
        // Starting with all flags off exposes a pass that forgets to enable a shader, and starting
        // with all on exposes one that forgets to disable one. The first round alone would pass if
        // nothing were ever disabled.
        m_library.SetAllShadersEnabled(before);
        ASSERT_TRUE(pass->BeginTraversal(m_traversal));
        const std::array<BaseShader*, 13> slots = Slots(m_library);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ((std::array<BaseShader*, 3>{slots[0], slots[1], slots[2]}),
                  row.components(*m_factory));
        EXPECT_EQ(slots[3], row.edge != nullptr ? row.edge(*m_factory)
                                                : m_factory->GetShader<tg::EdgeShaderFancy>());
        for (size_t i = 0; i < slots.size(); ++i)
        {
            // An assertion rather than an expectation, because the next line dereferences the
            // slot.
            ASSERT_NE(slots[i], nullptr) << i;
            EXPECT_EQ(slots[i]->enabled(), row.enabled[i]) << "slot " << i;
        }
        EXPECT_EQ(slots[4], m_factory->GetShader<tg::FaceShader>()) << "the other slots stay";
        pass->EndTraversal(m_traversal);
    }
}

// FillAndAttach is deliberately not called. A shader count of zero shows that neither constructing
// the pass nor the refused BeginPass asked the factory for anything.
TEST_P(Passes, WithoutALibraryNoPassRuns)
{
    std::unique_ptr<tg::RenderPassDelegate> pass = GetParam().make(m_factory.get(), &m_settings);
    EXPECT_FALSE(pass->BeginPass(m_traversal));
    EXPECT_EQ(m_factory->GetShaderCount(), 0u);
}

// The row name becomes part of the test name, so names must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Passes, ::testing::ValuesIn(kPasses),
                         [](const ::testing::TestParamInfo<PassRow>& row)
                         { return std::string(row.param.name); });

TEST_F(ShaderFactoryTest, TheHighlightPassDrawsHighlightsOnlyWhileItRuns)
{
    FillAndAttach();
    // Constructing the pass must leave the overlay mode alone; the change belongs to BeginPass and
    // is undone by EndPass, because the settings object is shared by the factory and the other
    // passes.
    tg::ConfigureHighlightPass pass(m_factory.get(), &m_settings);
    EXPECT_EQ(m_settings.overlayMode, tg::PassSettings::kFacesAndHighlight);
    ASSERT_TRUE(pass.BeginPass(m_traversal));
    EXPECT_EQ(m_settings.overlayMode, tg::PassSettings::kHighlightOnly);
    pass.EndPass(m_traversal);
    EXPECT_EQ(m_settings.overlayMode, tg::PassSettings::kFacesAndHighlight);
}

TEST_F(ShaderFactoryTest, TheOverlayPassSortsNothingAndPutsTheSorterModeBack)
{
    FillAndAttach();
    Vor::Sg::vlSorter* sorter = m_traversal->getSorter();
    // Clearing every bit first gives a known starting mode, so the exact values checked below do
    // not depend on the sorter's defaults.
    sorter->clearMode(~0u);
    // The mode becomes 0x55. While the pass runs, the bits of 0x15 are expected to be gone and the
    // unrelated 0x40 kept, which gives 0x40; after EndPass the mode must be 0x55 again.
    sorter->setMode(0x15 | 0x40);
    tg::ConfigureImageOverlayPass pass(m_factory.get());
    ASSERT_TRUE(pass.BeginPass(m_traversal));
    EXPECT_EQ(sorter->getMode(), 0x40u);
    pass.EndPass(m_traversal);
    EXPECT_EQ(sorter->getMode(), 0x55u);
}

TEST_F(ShaderFactoryTest, BackEdgePackagesAreMarkedOnlyByABackEdgeSorter)
{
    FillAndAttach();
    // The pass is constructed while the plain sorter is still in place and then reused after the
    // sorter is replaced, so it has to look at the traversal's current sorter when it begins, not
    // at construction.
    tg::ConfigureBackEdgesPass pass(m_factory.get());
    // A plain sorter: the pass runs without marking anything.
    const uint32_t mode = m_traversal->getSorter()->getMode();
    ASSERT_TRUE(pass.BeginPass(m_traversal));
    pass.EndPass(m_traversal);
    EXPECT_EQ(m_traversal->getSorter()->getMode(), mode);

    vlSmartPointer<Vor::tarvio::BackEdgeSorter> sorter =
        Vor::tarvio::BackEdgeSorter::_instantiateRef();
    // The traversal now carries a sorter that can mark packages. The marking must be on between
    // BeginPass and EndPass and off afterwards, or packages of later passes would be marked as
    // back edges.
    m_traversal->setSorter(sorter);
    ASSERT_TRUE(pass.BeginPass(m_traversal));
    EXPECT_TRUE(sorter->isAddingBackEdgeGeometry());
    pass.EndPass(m_traversal);
    EXPECT_FALSE(sorter->isAddingBackEdgeGeometry());
}

// The draw-edges pass's edge shader by the frame's detail word and the options.
struct EdgeChoiceRow
{
    const char* name;
    // Only the 0x80 bit decides here: 511 has it, 511 & ~0x80 is 383 and lacks it, and the Jitter
    // row sets nothing else, which shows that the other bits are not needed for fancy edges.
    int32_t frameFlags;
    // Applied on top of the fixture's baseline of no silhouettes and colour mode 0, so each row
    // turns on at most one effect and shows that this effect is enough by itself.
    std::function<void(orlend::appearance::CRenderingOptions&)> options;
    bool fancy;
};

const EdgeChoiceRow kEdgeChoices[] = {
    {"PlainEdges", 511, [](orlend::appearance::CRenderingOptions&) {}, false},
    {"Profiles", 511, [](orlend::appearance::CRenderingOptions& o) { o.SetDrawSilhouettes(true); },
     true},
    {"ProfilesAtReducedDetail", 511 & ~0x80,
     [](orlend::appearance::CRenderingOptions& o) { o.SetDrawSilhouettes(true); }, false},
    {"Jitter", 0x80, [](orlend::appearance::CRenderingOptions& o) { o.SetJitterEdges(true); },
     true},
    {"DepthCue", 511, [](orlend::appearance::CRenderingOptions& o) { o.SetDrawDepthQue(true); },
     true},
    {"EdgeTypeOne", 511, [](orlend::appearance::CRenderingOptions& o) { o.SetEdgeType(1); }, true},
    {"ColourByAxis", 511, [](orlend::appearance::CRenderingOptions& o) { o.SetEdgeColorMode(2); },
     true},
    {"ColourByAxisAtReducedDetail", 1,
     [](orlend::appearance::CRenderingOptions& o) { o.SetEdgeColorMode(2); }, false},
};

class EdgeChoice : public ShaderFactoryTest, public ::testing::WithParamInterface<EdgeChoiceRow>
{
};

TEST_P(EdgeChoice, FancyEdgesNeedTheEffectsBitAndAnEffect)
{
    FillAndAttach();
    // Options and frame flags have to be in place before BeginPass, which is where the edge shader
    // is chosen.
    GetParam().options(*m_options);
    m_settings.frameFlags = GetParam().frameFlags;
    tg::ConfigureDrawEdgesPass pass(m_factory.get(), &m_settings);
    ASSERT_TRUE(pass.BeginPass(m_traversal));
    // The cast gives both branches of the conditional a common pointer type. Requesting the shader
    // after the pass has begun still compares the right object, since the factory returns the same
    // one for each request of a class.
    BaseShader* expected =
        GetParam().fancy ? static_cast<BaseShader*>(m_factory->GetShader<tg::EdgeShaderFancy>())
                         : m_factory->GetShader<tg::EdgeShaderSimple>();
    EXPECT_EQ(m_library.edge_shader(), expected);
    // Choosing the shader is not enough: the one placed in the slot must also be enabled,
    // whichever of the two it is.
    EXPECT_TRUE(m_library.edge_shader()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Rows, EdgeChoice, ::testing::ValuesIn(kEdgeChoices),
                         [](const ::testing::TestParamInfo<EdgeChoiceRow>& row)
                         { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
