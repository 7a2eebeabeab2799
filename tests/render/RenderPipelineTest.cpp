// The render pipeline without GL: the stage base (disabled stages, what a preparation may
// switch), the per-frame enabling rules, the model group's filter stack, the fallback and
// scene runs, the opaque stages' stencil passes and debug overlays on a recording drawing
// helper, the transparent stage and the run-time pass markers.

#include "render/RenderPipeline.h"

#include "appearance/CBackgroundImage.h"
#include "appearance/CLocalTime.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/CMorrelViewDelegate.h"
#include "render/IGLContext.h"
#include "scenegraph/Scene.h"
#include "scenes/ViewRecord.h"
#include "shadows/shadows/ShadowDebug.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tests/support/CallText.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render_view_tests
{
namespace
{

using orlend::appearance::CRenderingOptions;
using orlend::appearance::CShadowInfo;
using orlend::render::CMorrelView;
using tarvio::graphics::GroupRenderStage;
using tarvio::graphics::RenderPipeline;
using tarvio::graphics::RenderStage;
using tarvio::graphics::StageContext;
using tarvio::testing::CallText;
using tarvio::testing::OnOffText;

using Steps = std::vector<std::string>;

// A stage that logs its two steps and runs what the test gives it in each.
class ProbeStage : public RenderStage
{
public:
    // The log is borrowed and must outlive the stage. Several probes can share one, which is what
    // lets a test check the order of steps across stages.
    ProbeStage(Steps* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // The step is logged before the callback runs, so what a callback writes to the same log comes
    // after its own stage's entry.
    void Prepare(StageContext& context) override
    {
        m_log->push_back(m_name + ".Prepare");
        if (onPrepare)
        {
            onPrepare(context);
        }
    }
    void Render(StageContext& context) override
    {
        m_log->push_back(m_name + ".Render");
        if (onRender)
        {
            onRender(context);
        }
    }
    // May stay empty. The steps test it first, because calling an empty std::function throws.
    std::function<void(StageContext&)> onPrepare;
    std::function<void(StageContext&)> onRender;

private:
    Steps* m_log;
    std::string m_name;
};

// Covers the flag at both levels: a disabled child is passed over while its siblings run, and a
// disabled group runs none of its children.
TEST(RenderStageTest, ADisabledStageRunsNeitherStep)
{
    Steps log;
    ProbeStage a(&log, "a");
    ProbeStage b(&log, "b");
    ProbeStage c(&log, "c");
    b.m_enabled = false;
    // The stages are locals of the test and the group gets only their addresses, so they have to
    // live as long as the group is executed.
    GroupRenderStage group;
    group.AddStage(&a);
    group.AddStage(nullptr);
    group.AddStage(&b);
    group.AddStage(&c);
    // Four additions give three children; the disabled stage still counts, since the flag matters
    // when running and not when adding.
    EXPECT_EQ(group.GetChildren().size(), 3u) << "a null stage is not added";
    StageContext context;
    group.Execute(context);
    // Each stage is prepared and drawn before the next one is prepared. The tests below rely on
    // this interleaving, because it lets a preparation act on stages that come later.
    EXPECT_EQ(log, (Steps{"a.Prepare", "a.Render", "c.Prepare", "c.Render"}));
    log.clear();
    // Runs the disabled stage directly and then the whole group disabled; the empty log covers
    // both calls.
    b.Execute(context);
    group.m_enabled = false;
    group.Execute(context);
    EXPECT_TRUE(log.empty());
}

TEST(RenderStageTest, APreparationSwitchesOnlyLaterSiblings)
{
    Steps log;
    ProbeStage a(&log, "a");
    ProbeStage b(&log, "b");
    ProbeStage c(&log, "c");
    ProbeStage d(&log, "d");
    d.m_enabled = false;
    // Changes the flags of a stage that has finished, of itself, and of two that are still to
    // come. Only the last two changes can show in this run: c drops out and d joins.
    b.onPrepare = [&](StageContext&)
    {
        a.m_enabled = false;
        b.m_enabled = false;
        c.m_enabled = false;
        d.m_enabled = true;
    };
    GroupRenderStage group;
    // The casts give the list a single element type; the addresses of the probes would otherwise
    // make it a list of ProbeStage pointers.
    for (RenderStage* stage : {static_cast<RenderStage*>(&a), static_cast<RenderStage*>(&b),
                               static_cast<RenderStage*>(&c), static_cast<RenderStage*>(&d)})
    {
        group.AddStage(stage);
    }
    StageContext context;
    group.Execute(context);
    // b read its flag before its preparation cleared it; a had run already.
    EXPECT_EQ(log,
              (Steps{"a.Prepare", "a.Render", "b.Prepare", "b.Render", "d.Prepare", "d.Render"}));
}

// A GL context that answers a stencil depth and whether it is accelerated.
class FakeGLContext : public orlend::render::IGLContext
{
public:
    // Depth and presence of the stencil buffer are separate answers, so a test can build a context
    // that claims a buffer but reports 0 or -1 bits for it.
    FakeGLContext(int bits, bool accelerated, bool hasStencil)
        : m_bits(bits), m_accelerated(accelerated), m_hasStencil(hasStencil)
    {
    }
    int GetStencilBits() override { return m_bits; }
    bool HasStencilBuffer() override { return m_hasStencil; }
    bool IsAccelerated() override { return m_accelerated; }

private:
    int m_bits;
    bool m_accelerated;
    bool m_hasStencil;
};

// The recording helper, also logging the values of the calls the stencil passes make, and
// whatever the test view notes, into one list of events.
class PassHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    using Base = tarvio::testing::RecordingDrawingHelper;
    // The setters below and the test's own notes go into one list, so their order relative to each
    // other can be compared, not just their presence.
    void Note(std::string text) { events.push_back(std::move(text)); }
    // The %g form drops float noise and trailing zeros, so 0.2f becomes "0.2" and 1.0f becomes
    // "1", which is how the expected rows spell them.
    static std::string Level(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    // Like the other overrides here, it calls the base before noting, so the base's own record of
    // the state, which BalanceReport and IsPolygonOffsetEnabled answer from, stays complete.
    void SetStencilTestEnabled(bool on) override
    {
        Base::SetStencilTestEnabled(on);
        Note(CallText("SetStencilTestEnabled", OnOffText(on)));
    }
    void SetStencilFunc(int function, int reference, int mask) override
    {
        Base::SetStencilFunc(function, reference, mask);
        Note(CallText("SetStencilFunc", function, reference, mask));
    }
    void SetStencilOp(int fail, int pass, int depthFail) override
    {
        Base::SetStencilOp(fail, pass, depthFail);
        Note(CallText("SetStencilOp", fail, pass, depthFail));
    }
    void SetDepthFunc(int function) override
    {
        Base::SetDepthFunc(function);
        Note(CallText("SetDepthFunc", function));
    }
    void SetDepthMask(bool writes) override
    {
        Base::SetDepthMask(writes);
        Note(CallText("SetDepthMask", OnOffText(writes)));
    }
    void SetColorMask(bool red, bool green, bool blue, bool alpha) override
    {
        Base::SetColorMask(red, green, blue, alpha);
        Note(CallText("SetColorMask", OnOffText(red), OnOffText(green), OnOffText(blue),
                      OnOffText(alpha)));
    }
    void SetLightingEnabled(bool on) override
    {
        Base::SetLightingEnabled(on);
        Note(CallText("SetLightingEnabled", OnOffText(on)));
    }
    void SetLightEnabled(bool on) override
    {
        Base::SetLightEnabled(on);
        Note(CallText("SetLightEnabled", OnOffText(on)));
    }
    void SetFrontFace(int winding) override
    {
        Base::SetFrontFace(winding);
        Note(CallText("SetFrontFace", winding));
    }
    // Only the first component is noted, for this and the two levels below, so the expected rows
    // check red and say nothing about green, blue or alpha.
    void SetLightAmbient(const float rgba[4]) override
    {
        Base::SetLightAmbient(rgba);
        Note("LightAmbient " + Level(rgba[0]));
    }
    void SetLightDiffuse(const float rgba[4]) override
    {
        Base::SetLightDiffuse(rgba);
        Note("LightDiffuse " + Level(rgba[0]));
    }
    void SetAmbientLight(const float rgba[4]) override
    {
        Base::SetAmbientLight(rgba);
        Note("ModelAmbient " + Level(rgba[0]));
    }
    void End() override
    {
        Base::End();
        Note("End");
    }
    void SetColor(CColor color) override
    {
        Base::SetColor(color);
        Note(CallText("SetColor", tarvio::testing::ColorText(color)));
    }
    void SetCullFace(int face) override
    {
        Base::SetCullFace(face);
        Note(CallText("SetCullFace", face));
    }
    void PushMatrix(int mode) override
    {
        Base::PushMatrix(mode);
        Note(CallText("PushMatrix", mode));
    }
    void PopMatrix(int mode) override
    {
        Base::PopMatrix(mode);
        Note(CallText("PopMatrix", mode));
    }
    // The events after the last one equal to the marker (all when there is none) that
    // start with one of the prefixes.
    Steps Only(std::initializer_list<const char*> prefixes, const std::string& after = "") const
    {
        // Works in two passes: the first finds where to start, the second filters from there and
        // keeps the order of the events.
        Steps out;
        auto from = events.begin();
        for (auto it = events.begin(); it != events.end(); ++it)
        {
            if (!after.empty() && *it == after)
            {
                // Each later match overwrites the position, so the last marker wins. When it is
                // the final event the position is the end of the list and the result is empty.
                from = it + 1;
            }
        }
        for (auto it = from; it != events.end(); ++it)
        {
            const std::string& event = *it;
            for (const char* prefix : prefixes)
            {
                // A match at position 0 means the event starts with the prefix. An event that
                // starts with two of the prefixes would be added twice, so callers pass prefixes
                // that don't overlap; "SetColor(" with its bracket leaves SetColorMask out.
                if (event.rfind(prefix, 0) == 0)
                {
                    out.push_back(event);
                }
            }
        }
        return out;
    }
    Steps events;
};

// A view whose edge effects, transparency mode, minimum-detail count and edge drawing the
// test sets, and whose shadow-volume draw is noted on the helper.
class StageView : public CMorrelView
{
public:
    // This and the next three overrides answer from fields, so a test can set one condition
    // without building the geometry or styles that would normally cause it.
    bool HasEdgeEffects() override { return edgeEffects; }
    int GetTransparencyMode() override { return transparencyMode; }
    int GetMinimumDetailCount() override { return minimumCount; }
    uint32_t GetDetailFlags() override { return detail; }
    // Replaces the drawing and doesn't call the base, so no stencil calls of the volumes
    // themselves appear between the events around this note.
    void DrawShadowVolumes(orlend::model::ViewRecord& context) override
    {
        ++volumeDraws;
        // Keeps a copy, so a test can look at the record after the stage has returned.
        lastShadowContext = context;
        if (helper != nullptr)
        {
            helper->Note("DrawShadowVolumes");
            // Sampled during the call, because the offset is expected to be gone again by the time
            // the stage returns.
            offsetDuringVolumes.push_back(helper->IsPolygonOffsetEnabled());
        }
    }
    // Notes the render pass marker and the item counter as they stand while edges are drawn.
    // Without options it notes -1, which no test expects.
    void DrawNPREdges() override
    {
        CRenderingOptions* options = GetRenderingOptions();
        edgePasses.push_back(options != nullptr ? options->GetViewStateValue1() : -1);
        edgeItemIds.push_back(GetItemIdCounter());
    }
    bool edgeEffects = false;
    int transparencyMode = 0;
    int minimumCount = 0;
    // 511 is 0x1FF, the nine low bits set, which the tests treat as full detail; they clear single
    // bits of it to take one feature away.
    uint32_t detail = 511;
    int volumeDraws = 0;
    orlend::model::ViewRecord lastShadowContext;
    // A second pointer to the view's current drawing helper, kept in step by UseContext. The view
    // uses it only to add notes.
    PassHelper* helper = nullptr;
    std::vector<bool> offsetDuringVolumes;
    std::vector<int> edgePasses;
    std::vector<int> edgeItemIds;
};

// Holds a model, a view and a recording helper with no real GL behind them. Its members are public
// because the tables below reach them from plain functions outside the class.
class PipelineTest : public ::testing::Test
{
public:
    // The starting state allows full face shadows: scene graph on, an accelerated context with 8
    // stencil bits, shadows shown on all faces, render mode 2. Many rows rely on it and change a
    // single condition.
    void SetUp() override
    {
        SetSceneGraphPreference(true);
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        m_model->GetRootComponent();
        m_view = std::make_unique<StageView>();
        m_view->SetModel(m_model);
        // Called once the view exists and before anything can draw, since the context and the
        // helper are both handed to the view there.
        UseContext(8, true, true);
        m_view->SetViewportSize(0, 0, 200, 100);
        Shadows()->SetDisplayShadowsSilently(true);
        Shadows()->SetDisplayOnAllFacesSilently(true);
        Shadows()->SetEdgesCastShadowsSilently(false);
        Options()->SetRenderMode(2);
    }
    void TearDown() override
    {
        // The debug settings are static, so without this an overlay or offset set by one test
        // would still be on in the next.
        orlend::shadows::ShadowDebug::ResetSettings();
        m_view->SetDrawingHelper(nullptr);
        m_view.reset();
        m_model->SetBackgroundImage(nullptr);
        // Cleared before the fixture gives up its model, so the global doesn't keep the pointer.
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }

    // Static because the preference belongs to the process and not to a fixture, so rows can call
    // it without using their argument. SetUp turns it on again for each test.
    static void SetSceneGraphPreference(bool on)
    {
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen", on);
    }
    CRenderingOptions* Options() { return m_model->GetRenderingOptions(); }
    CShadowInfo* Shadows() { return m_model->GetShadowInfo(); }
    // Gives the pipeline that belongs to the view, so stages a test adds to its groups are reached
    // by Execute until the view is destroyed.
    RenderPipeline& Pipeline() { return *m_view->GetPipeline().Get(); }
    // Replaces the whole detail word; nothing is stacked, and a second call doesn't add to the
    // first.
    void PushDetail(uint32_t flags) { m_view->detail = flags; }
    // The picture has no image. Its being there is enough for the rules under test, which ask
    // whether the model has one together with the option that shows it.
    void ShowPicture() { m_model->SetBackgroundImage(new orlend::model::CBackgroundImage()); }
    // The view owns its drawing helper and deletes it with its GL context: a new context
    // gets a new helper.
    void UseContext(int bits, bool accelerated, bool hasStencil)
    {
        m_view->SetGLContext(new FakeGLContext(bits, accelerated, hasStencil));
        // Calling this again leaves the old helper behind with its events, so both pointers are
        // moved to the new one here. Anything a test wants cleared or read has to go through
        // m_helper after the last call.
        m_helper = new PassHelper();
        m_view->SetDrawingHelper(m_helper);
        m_view->helper = m_helper;
    }
    void OpenComponent()
    {
        auto* definition = orlend::model::CComponentDefinition::Create(
            u"Box", orlend::model::kDefinitionComponent);
        // The definition joins the model's list and the instance joins the root before the edit
        // path takes the instance, so the open component is really part of the model.
        m_model->GetRootComponent()->GetDefinitionList()->AddDefinition(definition, false);
        orlend::model::CComponentInstance* instance = definition->NewInstance();
        m_model->GetRootComponent()->Add(instance);
        m_model->PushEditPath(instance);
    }
    // A shadow time at night in the default location.
    void PutSunBelowHorizon()
    {
        orlend::appearance::CLocalTime night;
        night.Set(2026, 6, 21, 1, 0, 0);
        Shadows()->SetShadowTime(night);
        // Checks the assumption that 1:00 is dark at this place and date; if that were false, the
        // row using it would test the wrong branch.
        ASSERT_LT(Shadows()->GetSunDirection().z, 0.0);
    }
    // Lets a test run one stage by itself. It supplies the options and the model that Execute
    // would take from the view, and leaves the scene and traversal unset.
    StageContext FallbackContext()
    {
        StageContext context;
        context.m_fallbackOptions = Options();
        context.m_fallbackModel = m_model;
        return context;
    }

    tarvio::testing::ScopedTempHome m_home;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<StageView> m_view;
    PassHelper* m_helper = nullptr;
};

// --- The per-frame enabling rules: each row sets a state in which the stage has the flag
// `before`, then flips one input and expects the other flag.

struct EnablingRow
{
    const char* name;
    // A function and not a pointer to a stage, because the pipeline is created with each fixture,
    // long after the table is built.
    RenderStage& (*stage)(RenderPipeline&);
    void (*setup)(PipelineTest&);
    bool before;
    // Must change one input only; if it changed two, the row would not show which of them the
    // stage follows.
    void (*flip)(PipelineTest&);
};

// For rows that start from the fixture's own state.
void Nothing(PipelineTest&) {}

class EnablingRules : public PipelineTest, public ::testing::WithParamInterface<EnablingRow>
{
};

// Updates the stages twice on the same pipeline, so it also shows that the flags are worked out
// afresh each time and don't stick from the frame before.
TEST_P(EnablingRules, OneInputFlipsTheStage)
{
    const EnablingRow& row = GetParam();
    row.setup(*this);
    // The first update proves the starting state. Without it a stage that never changes could pass
    // on its final value alone.
    Pipeline().UpdateStages();
    EXPECT_EQ(row.stage(Pipeline()).m_enabled, row.before) << "before the flip";
    row.flip(*this);
    Pipeline().UpdateStages();
    EXPECT_EQ(row.stage(Pipeline()).m_enabled, !row.before) << "after the flip";
}

// This and the functions after it return the differently typed stage members as their common base,
// so one table column can name any of them.
RenderStage& Horizon(RenderPipeline& p)
{
    return p.m_horizon;
}
RenderStage& Watermark(RenderPipeline& p)
{
    return p.m_backgroundWatermark;
}
RenderStage& Ground(RenderPipeline& p)
{
    return p.m_ground;
}
RenderStage& Axes(RenderPipeline& p)
{
    return p.m_morrelCoordSystem;
}
RenderStage& ModelGroup(RenderPipeline& p)
{
    return p.m_model;
}
// This stage sits two levels down, inside the opaque stage's child without shadows, and not
// directly in the model group.
RenderStage& OpaqueGraph(RenderPipeline& p)
{
    return p.m_opaque.GetNoShadowStage()->GetSceneGraphStage();
}
RenderStage& OpaqueRoot(RenderPipeline& p)
{
    return p.m_opaque.GetNoShadowStage()->GetModelRootStage();
}
RenderStage& ShadowedRoot(RenderPipeline& p)
{
    return p.m_opaque.GetFullShadowStage()->GetModelRootStage();
}
RenderStage& Annotations(RenderPipeline& p)
{
    return p.m_annotations;
}
RenderStage& North(RenderPipeline& p)
{
    return p.m_north;
}
RenderStage& GroundShadows(RenderPipeline& p)
{
    return p.m_groundShadows;
}
RenderStage& GroundPlane(RenderPipeline& p)
{
    return p.m_newGroundPlane;
}
RenderStage& ActivePath(RenderPipeline& p)
{
    return p.m_activePath;
}
RenderStage& Transparent(RenderPipeline& p)
{
    return p.m_transparent;
}
RenderStage& EdgeStrokes(RenderPipeline& p)
{
    return p.m_nprEdges;
}
RenderStage& ComponentAxes(RenderPipeline& p)
{
    return p.m_activeComponentCoordSystem;
}
RenderStage& Selection(RenderPipeline& p)
{
    return p.m_selectionSet;
}

// Some stages have several rows, one for each condition they depend on. Each such row starts with
// the other conditions met, so its flip alone decides the result.
const EnablingRow kEnablingRows[] = {
    {"HorizonFollowsDrawHorizon", &Horizon,
     [](PipelineTest& fixture) { fixture.Options()->SetDrawHorizon(true); }, true,
     [](PipelineTest& fixture) { fixture.Options()->SetDrawHorizon(false); }},
    {"WatermarksStepBackForFog", &Watermark,
     [](PipelineTest& fixture)
     {
         fixture.Options()->SetDisplayWatermarks(true);
         // Fog hides the watermarks as well, so it is ruled out before the flip turns it on.
         fixture.Options()->SetDisplayFog(false);
     },
     true, [](PipelineTest& fixture) { fixture.Options()->SetDisplayFog(true); }},
    {"WatermarksNeedTheirOption", &Watermark,
     [](PipelineTest& fixture)
     {
         fixture.Options()->SetDisplayWatermarks(true);
         // With fog off, the watermarks' own option is the only thing that the flip takes away.
         fixture.Options()->SetDisplayFog(false);
     },
     true, [](PipelineTest& fixture) { fixture.Options()->SetDisplayWatermarks(false); }},
    {"GroundFollowsDrawGround", &Ground,
     [](PipelineTest& fixture) { fixture.Options()->SetDrawGround(false); }, false,
     [](PipelineTest& fixture) { fixture.Options()->SetDrawGround(true); }},
    {"AxesFollowDisplayMorrelAxes", &Axes,
     [](PipelineTest& fixture) { fixture.Options()->SetDisplayMorrelAxes(true); }, true,
     [](PipelineTest& fixture) { fixture.Options()->SetDisplayMorrelAxes(false); }},
    {"ModelGroupFollowsTheView", &ModelGroup, &Nothing, true,
     [](PipelineTest& fixture) { fixture.m_view->SetDrawModelEnabled(false); }},
    {"OpaqueGraphNeedsThePreference", &OpaqueGraph, &Nothing, true,
     [](PipelineTest&) { PipelineTest::SetSceneGraphPreference(false); }},
    {"OpaqueModelRootStandsInWithoutIt", &OpaqueRoot, &Nothing, false,
     [](PipelineTest&) { PipelineTest::SetSceneGraphPreference(false); }},
    {"ShadowedModelRootStandsInWithoutIt", &ShadowedRoot, &Nothing, false,
     [](PipelineTest&) { PipelineTest::SetSceneGraphPreference(false); }},
    {"AnnotationsOnlyWithTheSceneGraph", &Annotations, &Nothing, true,
     [](PipelineTest&) { PipelineTest::SetSceneGraphPreference(false); }},
    {"PictureInFrontOnAnUnacceleratedContextIsLegacy", &Annotations,
     [](PipelineTest& fixture)
     {
         fixture.ShowPicture();
         fixture.Options()->SetPictureInFrontShown(true);
         // Section cuts would switch the annotations off too. They are off here so that losing the
         // acceleration is what changes the flag.
         fixture.Options()->SetDisplaySectionCuts(false);
     },
     true, [](PipelineTest& fixture) { fixture.UseContext(8, false, true); }},
    {"PictureInFrontWithSectionCutsIsLegacy", &Annotations,
     [](PipelineTest& fixture)
     {
         fixture.ShowPicture();
         fixture.Options()->SetPictureInFrontShown(true);
         // The same start as the row above, but the context stays accelerated and the section cuts
         // make the change.
         fixture.Options()->SetDisplaySectionCuts(false);
     },
     true, [](PipelineTest& fixture) { fixture.Options()->SetDisplaySectionCuts(true); }},
    {"SelectionRunsOnTheLegacyPathUnderAPictureInFront", &Selection,
     [](PipelineTest& fixture)
     {
         // The reverse of the annotations: on a context without acceleration this stage starts
         // off, and showing the picture in front turns it on.
         fixture.UseContext(8, false, true);
         fixture.ShowPicture();
         fixture.Options()->SetPictureInFrontShown(false);
     },
     false, [](PipelineTest& fixture) { fixture.Options()->SetPictureInFrontShown(true); }},
    {"NorthFollowsDisplayNorth", &North,
     [](PipelineTest& fixture) { fixture.Shadows()->SetDisplayNorthSilently(false); }, false,
     [](PipelineTest& fixture) { fixture.Shadows()->SetDisplayNorthSilently(true); }},
    {"GroundShadowsNeedTheirDetailBit", &GroundShadows, &Nothing, true,
     [](PipelineTest& fixture) { fixture.PushDetail(511 & ~0x20); }},
    {"GroundShadowsNeedShadowsShown", &GroundShadows, &Nothing, true,
     [](PipelineTest& fixture) { fixture.Shadows()->SetDisplayShadowsSilently(false); }},
    {"GroundShadowsNeedARenderMode", &GroundShadows, &Nothing, true,
     [](PipelineTest& fixture) { fixture.Options()->SetRenderMode(0); }},
    {"GroundPlaneOnlyAtFullDetail", &GroundPlane, &Nothing, true,
     [](PipelineTest& fixture) { fixture.PushDetail(511 & ~0x100); }},
    {"ActivePathNeedsAnOpenComponent", &ActivePath, &Nothing, false,
     [](PipelineTest& fixture) { fixture.OpenComponent(); }},
    {"ActivePathNeedsTheEditContextShown", &ActivePath,
     [](PipelineTest& fixture) { fixture.OpenComponent(); }, true,
     [](PipelineTest& fixture) { fixture.Options()->SetDisplayEditContext(false); }},
    {"TransparentForATransparencyMode", &Transparent, &Nothing, false,
     [](PipelineTest& fixture) { fixture.m_view->transparencyMode = 2; }},
    {"TransparentForBackEdgesWithFaces", &Transparent,
     [](PipelineTest& fixture)
     {
         // The transparency mode stays 0, the view's default here, so the back edges are the only
         // reason left for the stage to run.
         fixture.Options()->SetRenderMode(1);
         fixture.Options()->SetEdgeType(0);
         fixture.Options()->SetDrawBackEdges(false);
     },
     false, [](PipelineTest& fixture) { fixture.Options()->SetDrawBackEdges(true); }},
    {"EdgeStrokesNeedTheEdgeDetailBit", &EdgeStrokes,
     [](PipelineTest& fixture)
     {
         // Both needs are met first, the edge type with its effect and the full detail word. The
         // flip then clears one bit: 511 & ~0x80 = 383.
         fixture.Options()->SetEdgeType(1);
         fixture.m_view->edgeEffects = true;
     },
     true, [](PipelineTest& fixture) { fixture.PushDetail(511 & ~0x80); }},
    {"EdgeStrokesNeedAnEffect", &EdgeStrokes,
     [](PipelineTest& fixture)
     {
         // Starts like the row above and takes the effect away while the detail word stays full.
         fixture.Options()->SetEdgeType(1);
         fixture.m_view->edgeEffects = true;
     },
     true, [](PipelineTest& fixture) { fixture.m_view->edgeEffects = false; }},
    {"ComponentAxesFollowTheEditContext", &ComponentAxes, &Nothing, true,
     [](PipelineTest& fixture) { fixture.Options()->SetDisplayEditContext(false); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, EnablingRules, ::testing::ValuesIn(kEnablingRows),
                         [](const ::testing::TestParamInfo<EnablingRow>& param)
                         { return std::string(param.param.name); });

// Turns off the inputs that switch other stages, so a rule added by mistake to one of these four
// would show up here.
TEST_F(PipelineTest, TheStagesThatDecideForThemselvesStayEnabled)
{
    Options()->SetDrawHorizon(false);
    Options()->SetDrawGround(false);
    Options()->SetDisplayMorrelAxes(false);
    Options()->SetDisplayEditContext(false);
    Shadows()->SetDisplayShadowsSilently(false);
    SetSceneGraphPreference(false);
    // Leaves only the lowest bit of the detail word, so no stage could be kept on by a detail bit
    // above it.
    PushDetail(1);
    Pipeline().UpdateStages();
    for (RenderStage* stage : {static_cast<RenderStage*>(&Pipeline().m_cameraBounds),
                               static_cast<RenderStage*>(&Pipeline().m_endDrawing),
                               static_cast<RenderStage*>(&Pipeline().m_backgroundImage),
                               static_cast<RenderStage*>(&Pipeline().m_backgroundText)})
    {
        EXPECT_TRUE(stage->m_enabled);
    }
}

// Compares addresses, so it fixes which stage stands where as well as how many there are. Order is
// behaviour in this tree: stages run from first to last and later ones draw over, or use state set
// by, earlier ones.
TEST_F(PipelineTest, TheTreeRunsInItsOrder)
{
    // Read through a const reference, so the addresses come out const. The casts bring them to the
    // element type of GetChildren, and nothing is changed through them.
    const RenderPipeline& p = Pipeline();
    const std::vector<RenderStage*> root = {
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_horizon)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_backgroundWatermark)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_ground)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_backgroundImage)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_morrelCoordSystem)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_model)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_backgroundText))};
    EXPECT_EQ(p.m_root.GetChildren(), root);
    const std::vector<RenderStage*> model = {
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_north)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_groundShadows)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_opaque)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_annotations)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_newGroundPlane)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_activePath)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_transparent)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_nprEdges)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_endDrawing)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_activeComponentCoordSystem)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_selectionSet)),
        const_cast<RenderStage*>(static_cast<const RenderStage*>(&p.m_cameraBounds))};
    EXPECT_EQ(p.m_model.GetChildren(), model);
    // An assertion and not an expectation, because the two lines below index the children and
    // would read past the end if there were fewer.
    ASSERT_EQ(p.m_opaque.GetChildren().size(), 2u);
    EXPECT_EQ(p.m_opaque.GetChildren()[0], p.m_opaque.GetNoShadowStage());
    EXPECT_EQ(p.m_opaque.GetChildren()[1], p.m_opaque.GetFullShadowStage());
}

// --- The model group's filter stack.

struct FilterRow
{
    const char* name;
    // The view already holds filters when the frame starts, as if something before it had not
    // cleaned up.
    bool pushedBefore;
    // The child pushes a filter while drawing and doesn't pop it.
    bool childLeavesOne;
};

class ModelGroupFilters : public PipelineTest, public ::testing::WithParamInterface<FilterRow>
{
};

// Checks that the group empties the stack and doesn't merely undo its own push. In the row with
// both kinds of leftover, three extra filters have to go.
TEST_P(ModelGroupFilters, TheStackIsEmptyAfterTheGroup)
{
    const FilterRow& row = GetParam();
    if (row.pushedBefore)
    {
        // Pushed twice, so that a group which popped one leftover would still fail.
        m_view->PushSelectAllFilter();
        m_view->PushSelectAllFilter();
    }
    Steps log;
    ProbeStage child(&log, "child");
    bool filterWhileDrawing = false;
    child.onRender = [&](StageContext&)
    {
        // Read before the child pushes its own filter, so that one can't make the check pass.
        filterWhileDrawing = m_view->GetGeometryFilter() != nullptr;
        if (row.childLeavesOne)
        {
            m_view->PushSelectAllFilter();
        }
    };
    // The group keeps the address of this local, so the frame has to run before the test returns.
    Pipeline().m_model.AddStage(&child);
    Pipeline().Execute(nullptr, nullptr);
    EXPECT_EQ(log, (Steps{"child.Prepare", "child.Render"}));
    EXPECT_TRUE(filterWhileDrawing) << "the frustum filter is on while the children draw";
    // A null filter is how the view reports an empty stack.
    EXPECT_EQ(m_view->GetGeometryFilter(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, ModelGroupFilters,
                         ::testing::Values(FilterRow{"Plain", false, false},
                                           FilterRow{"PushedBeforeTheFrame", true, false},
                                           FilterRow{"LeftByAChild", false, true},
                                           FilterRow{"Both", true, true}),
                         [](const ::testing::TestParamInfo<FilterRow>& param)
                         { return std::string(param.param.name); });

// Looks at the edit mode from inside the frame and again after it, since a push that is never
// undone would draw correctly once and spoil the next frame.
TEST_F(PipelineTest, TheEditContextIsPushedAndPoppedAroundTheModel)
{
    OpenComponent();
    const int before = m_view->TopEditMode();
    // A value that stays only if the probe doesn't run, so a skipped group fails the check and
    // doesn't pass by accident.
    int during = -100;
    Steps log;
    ProbeStage child(&log, "child");
    child.onRender = [&](StageContext&) { during = m_view->TopEditMode(); };
    // The transparent group runs before the component axes' stage pops the mode.
    m_view->transparencyMode = 2;
    // The mode set above is what enables this group when Execute updates the stages; left at 0,
    // the group would be skipped and the probe with it.
    Pipeline().m_transparent.AddStage(&child);
    Pipeline().Execute(nullptr, nullptr);
    EXPECT_EQ(during, orlend::render::kDrawModeOutside) << "the model group began the edit context";
    EXPECT_EQ(m_view->TopEditMode(), before);
}

TEST_F(PipelineTest, TheComponentAxesStagePopsTheEditModeWithoutAnOpenComponent)
{
    const int before = m_view->TopEditMode();
    // Does by hand what the model group does in a whole frame, because here the stage runs alone.
    m_view->PushEditMode(3);
    StageContext context = FallbackContext();
    // The edit path is empty, so there are no axes to place, yet the pop must still happen or the
    // pushed mode would stay on the stack.
    Pipeline().m_activeComponentCoordSystem.Execute(context);
    EXPECT_EQ(m_view->TopEditMode(), before);
}

// --- Runs.

TEST_F(PipelineTest, WithoutASceneTheRootRunsOnceOnTheViewsOptionsAndModel)
{
    Steps log;
    ProbeStage probe(&log, "probe");
    StageContext seen;
    // Copies the context, because the original belongs to the run and can't be looked at after
    // Execute has returned.
    probe.onRender = [&](StageContext& context) { seen = context; };
    Pipeline().m_root.AddStage(&probe);
    Pipeline().Execute(nullptr, nullptr);
    // One entry for each step shows that the root ran a single time; a second run would repeat
    // both.
    EXPECT_EQ(log, (Steps{"probe.Prepare", "probe.Render"}));
    EXPECT_EQ(seen.GetRenderingOptions(), m_view->GetRenderingOptions());
    EXPECT_EQ(seen.GetModel(), m_view->GetModel());
    // The absent scene shows as null pointers, so a stage must ask before using them and fall back
    // to the options and model above.
    EXPECT_EQ(seen.m_sceneContext, nullptr);
    EXPECT_EQ(seen.m_traversal, nullptr);
    EXPECT_EQ(seen.GetVisualContext(), nullptr);
}

struct PointScaleRow
{
    const char* name;
    uint32_t detail;
    int minimumCount;
    float scale;
};

class PointScales : public PipelineTest, public ::testing::WithParamInterface<PointScaleRow>
{
};

// Runs with a real scene but no traversal, and reads back what the pipeline stored in the scene
// for the frame.
TEST_P(PointScales, TheSceneGetsTheDetailWordAndTheScale)
{
    const PointScaleRow& row = GetParam();
    PushDetail(row.detail);
    // Set on the view and not on the scene: the pipeline has to ask the view for the count and
    // pass the result on.
    m_view->minimumCount = row.minimumCount;
    tarvio::graphics::Scene scene(m_view.get(), m_model);
    Steps log;
    ProbeStage probe(&log, "probe");
    Pipeline().m_root.AddStage(&probe);
    Pipeline().Execute(nullptr, &scene);
    EXPECT_EQ(log, (Steps{"probe.Prepare", "probe.Render"}));
    EXPECT_EQ(scene.GetFrameFlags(), static_cast<int>(row.detail));
    // With three steps and base detail the viewport of 200 x 100 gives 100 * 0.05 * 3 = 15. The
    // row with full detail expects 0.
    EXPECT_FLOAT_EQ(scene.GetFrameSize(), row.scale);
    // 200 / 100, so the scene's frustum takes its shape from the view's viewport.
    EXPECT_FLOAT_EQ(scene.GetFrustumInfo().m_aspect, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Rows, PointScales,
                         ::testing::Values(
                             // 100 pixels (the smaller side) x 0.05 x the count.
                             PointScaleRow{"FullDetail", 511, 0, 0.0f},
                             PointScaleRow{"BaseOnlyNoCount", 1, 0, 0.0f},
                             PointScaleRow{"BaseOnlyThreeSteps", 1, 3, 15.0f},
                             PointScaleRow{"BaseOnlyTenSteps", 1, 10, 50.0f}),
                         [](const ::testing::TestParamInfo<PointScaleRow>& param)
                         { return std::string(param.param.name); });

// --- The opaque stage's choice.

struct OpaqueChoiceRow
{
    const char* name;
    void (*setup)(PipelineTest&);
    // The expected flag of the child with shadows. The other child must have the opposite one, so
    // a single field describes both.
    bool fullShadows;
};

class OpaqueChoice : public PipelineTest, public ::testing::WithParamInterface<OpaqueChoiceRow>
{
};

// Calls Prepare alone. The choice is made there, before either child runs, which works because a
// preparation may still switch the stages that come after it.
TEST_P(OpaqueChoice, OneChildDraws)
{
    const OpaqueChoiceRow& row = GetParam();
    row.setup(*this);
    StageContext context = FallbackContext();
    Pipeline().m_opaque.Prepare(context);
    EXPECT_EQ(Pipeline().m_opaque.GetFullShadowStage()->m_enabled, row.fullShadows);
    EXPECT_EQ(Pipeline().m_opaque.GetNoShadowStage()->m_enabled, !row.fullShadows);
}

// The first row meets the conditions and each later one changes one thing. Transparency has two
// rows because only mode 1 rules the shadows out; mode 2 leaves them on.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpaqueChoice,
    ::testing::Values(
        OpaqueChoiceRow{"FaceShadowsAllowed", &Nothing, true},
        OpaqueChoiceRow{"NoFaceShadowDetail",
                        [](PipelineTest& fixture) { fixture.PushDetail(511 & ~0x40); }, false},
        OpaqueChoiceRow{"ShadowsOff",
                        [](PipelineTest& fixture)
                        { fixture.Shadows()->SetDisplayShadowsSilently(false); },
                        false},
        OpaqueChoiceRow{"RenderModeZero",
                        [](PipelineTest& fixture) { fixture.Options()->SetRenderMode(0); }, false},
        OpaqueChoiceRow{"NoStencilBuffer",
                        [](PipelineTest& fixture) { fixture.UseContext(0, true, false); }, false},
        OpaqueChoiceRow{"NotOnAllFaces",
                        [](PipelineTest& fixture)
                        { fixture.Shadows()->SetDisplayOnAllFacesSilently(false); },
                        false},
        OpaqueChoiceRow{"ModelTransparency",
                        [](PipelineTest& fixture) { fixture.m_view->transparencyMode = 1; }, false},
        OpaqueChoiceRow{"MaterialTransparency",
                        [](PipelineTest& fixture) { fixture.m_view->transparencyMode = 2; }, true},
        OpaqueChoiceRow{"PictureInFront",
                        [](PipelineTest& fixture)
                        {
                            // The picture and its option are set together, since the rule needs a
                            // picture to be there as well as being shown in front.
                            fixture.ShowPicture();
                            fixture.Options()->SetPictureInFrontShown(true);
                        },
                        false}),
    [](const ::testing::TestParamInfo<OpaqueChoiceRow>& param)
    { return std::string(param.param.name); });

// --- The three stencil passes: each row's whole sequence of events, the test's probe child
// noting the shadow pass marker each time the children draw. The frames have no scene
// traversal, so the model-root child draws too.

struct PassRow
{
    const char* name;
    void (*setup)(PipelineTest&);
    // The complete expected list in order, not a selection, so an extra call fails the row as
    // surely as a missing one.
    Steps events;
};

class StencilPasses : public PipelineTest, public ::testing::WithParamInterface<PassRow>
{
};

TEST_P(StencilPasses, ExactCalls)
{
    const PassRow& row = GetParam();
    // Comes before the stage is built, because a row may replace the view's context and helper.
    row.setup(*this);
    // A stage of the test's own, outside the pipeline, so the log holds no calls from other
    // stages.
    tarvio::graphics::RenderOpaqueFullShadows stage(m_view.get());
    stage.SetUseSceneGraph(true);
    Steps log;
    ProbeStage probe(&log, "probe");
    probe.onRender = [&](StageContext& context)
    {
        // Reads the marker through the context the stage passes on, so the note shows what a child
        // would see: 1 while the dark picture is drawn, 2 for the lit one, 0 when there is no
        // shadow pass.
        m_helper->Note("Draw pass " +
                       std::to_string(context.GetRenderingOptions()->GetViewStateValue2()));
    };
    stage.AddStage(&probe);
    StageContext context = FallbackContext();
    // Drops what the setup logged on the current helper, so the comparison starts with the stage's
    // first call.
    m_helper->events.clear();
    stage.Execute(context);
    EXPECT_EQ(m_helper->events, row.events);
    // The two markers differ after the stage: the render pass keeps its value for what follows,
    // while the shadow pass goes back to 0.
    EXPECT_EQ(Options()->GetViewStateValue1(), 1) << "the opaque pass";
    EXPECT_EQ(Options()->GetViewStateValue2(), 0) << "no shadow pass after the stage";
}

// What the legacy drawing of the test's empty root component does each time it draws: the
// frame has no scene traversal, so the model-root child draws in every pass.
const char* const kRootDraws[2] = {"SetLightingEnabled(off)", "SetColor(0 0 0 255)"};

// Builds the expected events from what varies between rows. With n stencil bits the mask is 2^n -
// 1 and the reference is half of that, rounded down: 8 bits give 255 and 127, 4 bits give 15 and
// 7, and 1 bit gives 1 and 0.
Steps Passes(const std::string& reference, const std::string& mask, const Steps& litLevels,
             const std::string& darkLevel = "0.2")
{
    // First the model is drawn with its dark level and no diffuse light. Then colour and depth
    // writes go off, so the volumes can change nothing but the stencil. After that the comparison
    // with the reference picks the pixels for the lit drawing, and colour writes return.
    Steps events = {"SetStencilTestEnabled(on)",
                    "SetStencilFunc(519, 0, -1)",
                    "SetStencilOp(7680, 7680, 7680)",
                    "LightAmbient " + darkLevel,
                    "LightDiffuse 0",
                    "ModelAmbient 0.2",
                    "SetDepthFunc(513)",
                    kRootDraws[0],
                    kRootDraws[1],
                    "Draw pass 1",
                    "SetColorMask(off, off, off, off)",
                    "SetDepthMask(off)",
                    "SetStencilTestEnabled(on)",
                    "SetStencilFunc(519, 0, 0)",
                    "SetLightingEnabled(off)",
                    "SetFrontFace(2305)",
                    "DrawShadowVolumes",
                    "SetStencilOp(7680, 7680, 7680)",
                    "SetStencilFunc(514, " + reference + ", " + mask + ")",
                    "SetDepthFunc(515)",
                    "SetColorMask(on, on, on, on)"};
    // The lit levels belong between the stencil setup and the second drawing of the model, so they
    // are appended here and the tail follows.
    events.insert(events.end(), litLevels.begin(), litLevels.end());
    // The second drawing, then the restoring calls. Depth writes come back only at the very end,
    // so the lit drawing adds its colours without changing the depths left by the first.
    for (const char* tail :
         {kRootDraws[0], kRootDraws[1], "Draw pass 2", "SetStencilTestEnabled(off)",
          "SetStencilFunc(519, 0, -1)", "SetStencilOp(7680, 7680, 7680)", "SetDepthFunc(513)",
          "SetDepthMask(on)"})
    {
        events.push_back(tail);
    }
    return events;
}

// The sun's light and dark settings are percentages turned into levels, so these are 80 and 20.
// The model ambient is a level of its own: it stays at 0.2 in the row that sets dark to 35.
const Steps kLitLevels = {"LightAmbient 0.2", "LightDiffuse 0.8", "ModelAmbient 0.2"};
// In render mode 1 the lit pass has full ambient and no diffuse light, so faces keep their colour
// whatever their angle to the sun.
const Steps kPlainColourLevels = {"LightAmbient 1", "LightDiffuse 0", "ModelAmbient 0"};

// The first rows vary the stencil depth, the next the light levels. The last ones expect a single
// drawing with marker 0 and no stencil calls, because the shadow passes can't or needn't run
// there.
INSTANTIATE_TEST_SUITE_P(
    Rows, StencilPasses,
    ::testing::Values(
        PassRow{"EightBits", &Nothing, Passes("127", "255", kLitLevels)},
        PassRow{"FourBits", [](PipelineTest& fixture) { fixture.UseContext(4, true, true); },
                Passes("7", "15", kLitLevels)},
        PassRow{"OneBit", [](PipelineTest& fixture) { fixture.UseContext(1, true, true); },
                Passes("0", "1", kLitLevels)},
        PassRow{"DarkAndLightLevels",
                [](PipelineTest& fixture)
                {
                    // 35 and 60 become 0.35 and 0.6. The dark level is expected twice, as the
                    // ambient light of the first pass and again in the lit one.
                    fixture.Shadows()->SetDarkSilently(35);
                    fixture.Shadows()->SetLightSilently(60);
                },
                Passes("127", "255", {"LightAmbient 0.35", "LightDiffuse 0.6", "ModelAmbient 0.2"},
                       "0.35")},
        PassRow{"RenderModeOneKeepsPlainColours",
                [](PipelineTest& fixture) { fixture.Options()->SetRenderMode(1); },
                Passes("127", "255", kPlainColourLevels)},
        // A context that has a stencil buffer but reports no depth for it cannot count
        // volumes: the model is drawn once, lit.
        PassRow{"NoStencilDepth",
                [](PipelineTest& fixture) { fixture.UseContext(0, true, true); },
                {kRootDraws[0], kRootDraws[1], "Draw pass 0"}},
        PassRow{"NegativeStencilDepth",
                [](PipelineTest& fixture) { fixture.UseContext(-1, true, true); },
                {kRootDraws[0], kRootDraws[1], "Draw pass 0"}},
        PassRow{"SunBelowTheHorizon",
                [](PipelineTest& fixture) { fixture.PutSunBelowHorizon(); },
                {"SetLightEnabled(off)", kRootDraws[0], kRootDraws[1], "Draw pass 0", "End",
                 "SetLightEnabled(on)"}}),
    [](const ::testing::TestParamInfo<PassRow>& param) { return std::string(param.param.name); });

TEST_F(PipelineTest, TheShadowContextHasFaceShadowsAndTheSunsTravel)
{
    tarvio::graphics::RenderOpaqueFullShadows stage(m_view.get());
    StageContext context = FallbackContext();
    stage.Execute(context);
    // An assertion, since the record checked below is filled only when the volumes are drawn.
    ASSERT_EQ(m_view->volumeDraws, 1);
    EXPECT_TRUE(m_view->lastShadowContext.groundPlaneInUse);
    // The sun's direction points up at the sun and the light travels the other way, so the heights
    // have opposite signs.
    EXPECT_NEAR(m_view->lastShadowContext.lightDirection.z, -Shadows()->GetSunDirection().z, 1e-9);
}

TEST_F(PipelineTest, TheVolumesArePolygonOffsetWhenTheDebugSettingAsks)
{
    // Tries both values in one test, so turning the setting on is shown to make the difference and
    // the plain case is shown to have no offset.
    for (const bool offset : {false, true})
    {
        orlend::shadows::ShadowDebug::SetPolygonOffset(offset);
        tarvio::graphics::RenderOpaqueFullShadows stage(m_view.get());
        StageContext context = FallbackContext();
        // Emptied for each round, or the second one would compare two entries with one.
        m_view->offsetDuringVolumes.clear();
        stage.Execute(context);
        EXPECT_EQ(m_view->offsetDuringVolumes, (std::vector<bool>{offset}));
        // An offset left on would shift whatever is drawn after the shadows, so it has to be off
        // when the stage returns.
        EXPECT_FALSE(m_helper->IsPolygonOffsetEnabled()) << "popped after the volumes";
    }
}

// The limit itself still counts as above: a height of 0.001 gives true, 0.0009 gives false,
// although both are positive.
TEST(SunTest, TheHorizonIsTheLengthTolerance)
{
    EXPECT_TRUE(tarvio::graphics::SunAboveHorizon(orlend::geometry::CVector3d(0.9, 0.0, 0.001)));
    EXPECT_FALSE(tarvio::graphics::SunAboveHorizon(orlend::geometry::CVector3d(0.9, 0.0, 0.0009)));
}

// --- The debug overlays after pass 3: the colours and cull faces each word draws with.

struct OverlayRow
{
    const char* name;
    // The bits can be combined: 0x1 asks for the front sides in red, 0x2 for the back sides in
    // green and 0x4 for the caps in blue, so 0x7 asks for the three together.
    int32_t word;
    // Matters to the caps only, which aren't drawn without it.
    bool zpassPlus;
    Steps events;
};

class DebugOverlays : public PipelineTest, public ::testing::WithParamInterface<OverlayRow>
{
};

TEST_P(DebugOverlays, ColoursAndCulling)
{
    const OverlayRow& row = GetParam();
    orlend::shadows::ShadowDebug::SetDebugVolumeFlags(row.word);
    // Set on the view's own shadow master, which the stage gets from the view, so it has to be in
    // place before the stage runs.
    m_view->GetShadowMaster()->GetZpassPlusHandle().m_useZpassPlus = row.zpassPlus;
    tarvio::graphics::RenderOpaqueFullShadows stage(m_view.get());
    StageContext context = FallbackContext();
    m_helper->events.clear();
    stage.Execute(context);
    // The marker event occurs twice in a run, before the first pass and among the restoring calls.
    // Only starts after the last one, which leaves the overlays and drops the passes before them.
    EXPECT_EQ(m_helper->Only({"SetColor(", "SetCullFace", "PushMatrix", "PopMatrix"},
                             "SetDepthFunc(513)"),
              row.events);
    // An empty report means that what was pushed or switched on was also undone, including the
    // projection matrix the caps push.
    EXPECT_EQ(m_helper->BalanceReport(), "") << "the overlays restore what they change";
}

// The expected colour at the start of each overlay that draws; the coloured sides follow it with
// the same alpha of 127.
const char* const kGrey = "SetColor(128 128 128 127)";
// The colour the last drawing of the model left, put back after the overlays.
const char* const kRestoredColour = "SetColor(0 0 0 255)";

// The events are in drawing order, not bit order: with 0x7 the green back sides come before the
// red front sides. The caps add nothing there, as that row runs without the setting they need.
INSTANTIATE_TEST_SUITE_P(
    Rows, DebugOverlays,
    ::testing::Values(OverlayRow{"Off", 0, true, {}},
                      OverlayRow{"BackSidesInGreen",
                                 0x2,
                                 false,
                                 {kGrey, "SetCullFace(0)", "SetColor(0 255 0 127)",
                                  "SetCullFace(1028)", "SetCullFace(0)", kRestoredColour}},
                      OverlayRow{"FrontSidesInRed",
                                 0x1,
                                 false,
                                 {kGrey, "SetCullFace(0)", "SetColor(255 0 0 127)",
                                  "SetCullFace(1029)", "SetCullFace(0)", kRestoredColour}},
                      OverlayRow{"CapsWithoutZpassPlusDrawNothing", 0x4, false, {}},
                      OverlayRow{"CapsWithZpassPlus",
                                 0x4,
                                 true,
                                 {"PushMatrix(5889)", kGrey, "SetCullFace(0)",
                                  "SetColor(0 0 255 127)", "PopMatrix(5889)", "SetCullFace(0)",
                                  kRestoredColour}},
                      OverlayRow{"AllWithoutZpassPlus",
                                 0x7,
                                 false,
                                 {kGrey, "SetCullFace(0)", "SetColor(0 255 0 127)",
                                  "SetCullFace(1028)", "SetColor(255 0 0 127)", "SetCullFace(1029)",
                                  "SetCullFace(0)", kRestoredColour}}),
    [](const ::testing::TestParamInfo<OverlayRow>& param)
    { return std::string(param.param.name); });

// --- The transparent stage.

struct TransparentRow
{
    const char* name;
    int sort;
    bool sortedDetail;
    bool sceneGraph;
    // True when the model-root child is to draw; the display-list child must then be off.
    bool legacy;
    // Whether the options say, while the children draw, that the transparent items are drawn
    // sorted.
    bool sortedMarker;
};

class TransparentStage : public PipelineTest, public ::testing::WithParamInterface<TransparentRow>
{
};

// Checks the choice between the two children and the markers they see, then that the stage has
// taken both markers back.
TEST_P(TransparentStage, ReplayOrLegacyDrawing)
{
    const TransparentRow& row = GetParam();
    Options()->SetTransparencySort(row.sort);
    if (!row.sortedDetail)
    {
        // Clears one bit, leaving 511 - 256 = 255, so the stage sees less than full detail.
        PushDetail(511 & ~0x100);
    }
    tarvio::graphics::RenderTransparent stage(m_view.get());
    stage.SetUseSceneGraph(row.sceneGraph);
    Steps log;
    ProbeStage probe(&log, "probe");
    // Starts at a value that isn't a pass, so a probe that doesn't run can't satisfy the check for
    // pass 2.
    int passDuring = -1;
    bool sortedDuring = false;
    probe.onRender = [&](StageContext& context)
    {
        passDuring = context.GetRenderingOptions()->GetViewStateValue1();
        sortedDuring = context.GetRenderingOptions()->GetViewStateFlag3();
    };
    stage.AddStage(&probe);
    StageContext context = FallbackContext();
    stage.Execute(context);
    EXPECT_EQ(stage.GetModelRootStage().m_enabled, row.legacy);
    EXPECT_EQ(stage.GetDisplayListStage().m_enabled, !row.legacy);
    EXPECT_EQ(passDuring, 2);
    EXPECT_EQ(sortedDuring, row.sortedMarker);
    // Unlike the opaque stage, which leaves its marker standing, this one ends the frame's passes
    // at 0.
    EXPECT_EQ(Options()->GetViewStateValue1(), 0);
    EXPECT_FALSE(Options()->GetViewStateFlag3());
}

// The sorted marker is expected off in each row, even where sorting is asked for at full detail,
// because the legacy drawing doesn't go through the sorted replay.
INSTANTIATE_TEST_SUITE_P(
    Rows, TransparentStage,
    // With the scene graph in use the stage needs a traversal: those rows run with the
    // engine's (SceneGraphStagesTest.cpp). Without it, the legacy drawing always draws.
    ::testing::Values(TransparentRow{"SortedWithoutTheSceneGraph", 2, true, false, true, false},
                      TransparentRow{"DegradedWithoutTheSceneGraph", 2, false, false, true, false},
                      TransparentRow{"UnsortedWithoutTheSceneGraph", 1, true, false, true, false}),
    [](const ::testing::TestParamInfo<TransparentRow>& param)
    { return std::string(param.param.name); });

TEST_F(PipelineTest, EdgeStrokesDrawAsATransparentPassAndRestoreTheMarker)
{
    // Stands for the marker that the opaque pass leaves. A value other than 0 is needed to tell
    // restoring from plain clearing.
    Options()->SetViewStateValue1(1);
    StageContext context = FallbackContext();
    // Executed directly, without UpdateStages, so the rules that enable the stage play no part
    // here.
    Pipeline().m_nprEdges.Execute(context);
    EXPECT_EQ(m_view->edgePasses, (std::vector<int>{2}));
    // The strokes must start from the first item number, so the counter is reset before they are
    // drawn and doesn't carry on from earlier drawing.
    EXPECT_EQ(m_view->edgeItemIds, (std::vector<int>{CMorrelView::kFirstItemId}));
    EXPECT_EQ(Options()->GetViewStateValue1(), 1);
}

// --- The run-time markers after whole frames.

struct MarkerRow
{
    const char* name;
    void (*setup)(PipelineTest&);
    // The pass marker expected after the frame; the other two markers must be clear in each row.
    int renderPass;
};

class FrameMarkers : public PipelineTest, public ::testing::WithParamInterface<MarkerRow>
{
};

// Draws two frames, because the second starts with the markers the first one left and must still
// end the same way.
TEST_P(FrameMarkers, AfterEachFrame)
{
    const MarkerRow& row = GetParam();
    row.setup(*this);
    for (int frame = 0; frame < 2; ++frame)
    {
        // The whole tree runs here, so the result depends on which stages UpdateStages enables and
        // not on one stage alone.
        Pipeline().Execute(nullptr, nullptr);
        EXPECT_EQ(Options()->GetViewStateValue1(), row.renderPass) << "frame " << frame;
        EXPECT_EQ(Options()->GetViewStateValue2(), 0) << "frame " << frame;
        EXPECT_FALSE(Options()->GetViewStateFlag3()) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FrameMarkers,
    ::testing::Values(
        // The opaque pass marks 1 and only the transparent stage takes it back to 0.
        MarkerRow{"OpaqueOnly", [](PipelineTest&) {}, 1},
        MarkerRow{"WithTransparency",
                  [](PipelineTest& fixture) { fixture.m_view->transparencyMode = 2; }, 0},
        MarkerRow{"SortedTransparency",
                  [](PipelineTest& fixture)
                  {
                      fixture.m_view->transparencyMode = 2;
                      // Sorting raises a further marker in some drawings, so this row makes sure
                      // that it too is down after the frame.
                      fixture.Options()->SetTransparencySort(2);
                  },
                  0},
        MarkerRow{
            "WithoutShadows",
            [](PipelineTest& fixture) { fixture.Shadows()->SetDisplayShadowsSilently(false); }, 1}),
    [](const ::testing::TestParamInfo<MarkerRow>& param) { return std::string(param.param.name); });

} // namespace
} // namespace render_view_tests
