// The scene-graph stages on a real engine traversal and a recording render context: which
// display-list entries each list replays, the matrices around the replay, the traversal's
// preparation, the choice of the scene-graph group per pass, and the transparent stage's
// replay or legacy drawing while the scene graph is in use.

#include "render/SceneGraphStages.h"

#include "appearance/CRenderingOptions.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "render/CMorrelView.h"
#include "render/ModelStages.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/RecordingVisualContext.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using orlend::appearance::CRenderingOptions;
using tarvio::graphics::StageContext;
using Vor::Core::vlSmartPointer;

// The scene's state as the stages see it: the model, its options, and a traversal count.
class FakeSceneContext : public tarvio::graphics::IStageSceneContext
{
public:
    // The scene keeps a plain pointer and takes no part in the model's lifetime: the fixture
    // creates the model, and its TearDown destroys this object before it releases the model.
    explicit FakeSceneContext(orlend::model::CTarvioModel* model) : m_model(model) {}
    orlend::model::CTarvioModel* GetModel() override { return m_model; }
    CRenderingOptions* GetRenderingOptions() override { return m_model->GetRenderingOptions(); }
    // Stands in for the real scene. It counts the call, then runs the test's hook, if one is set,
    // so that a test can fill the display list at the moment a real scene would. The check matters
    // because calling an empty std::function throws.
    Vor::Sg::VL_TRAVERSAL_RETURN Traverse(Vor::Sg::vlCommonTraversal* traversal) override
    {
        ++traversals;
        if (onTraverse)
        {
            onTraverse(traversal);
        }
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    int traversals = 0;
    // What the scene's traversal records.
    std::function<void(Vor::Sg::vlCommonTraversal*)> onTraverse;

private:
    orlend::model::CTarvioModel* m_model;
};

class SceneGraphStagesTest : public GfxTest
{
protected:
    using Recording = Vor::Gfx::test::RecordingVisualContext;

    void SetUp() override
    {
        GfxTest::SetUp();
        // Registration stays ahead of the _instantiateRef calls on vlCommonTraversal and vlGroup,
        // which are types of this library.
        Vor::libVLSg_arkRegister();
        m_context = Recording::create();
        ASSERT_NE(m_context.get(), nullptr);
        m_traversal = Vor::Sg::vlCommonTraversal::_instantiateRef();
        ASSERT_NE(m_traversal.get(), nullptr);
        m_model = new orlend::model::CTarvioModel();
        m_scene = std::make_unique<FakeSceneContext>(m_model);
    }
    void TearDown() override
    {
        // Users go before what they use: the traversal, which may still be bound to the context,
        // is dropped before it, and the scene before the model whose plain pointer it holds.
        m_entries.clear();
        m_scene.reset();
        m_traversal = nullptr;
        m_context = nullptr;
        m_model->Release();
        GfxTest::TearDown();
    }
    // One traversal of an empty graph bound to the recording context, then a display list of
    // `count` colour entries, entry i of red i / 10.
    void RecordEntries(uint32_t count)
    {
        m_traversal->reset();
        m_traversal->bind(m_context.get());
        m_traversal->start(64, 64);
        FillList(count);
        // Binding and starting may already have reached the context. Dropping those calls here
        // leaves each test with just the calls made by the stage it executes.
        m_context->clearCalls();
    }
    // The traversal of an empty graph, its display list then replaced by `count` entries.
    void FillList(uint32_t count)
    {
        m_entries.clear();
        vlSmartPointer<Vor::Sg::vlGroup> root(Vor::Sg::vlGroup::_instantiateRef());
        m_traversal->apply(root.get());
        Vor::Attrs::vlDisplayListAttr* list = m_traversal->getDisplayList();
        ASSERT_NE(list, nullptr);
        // Applying even an empty graph leaves entries of the traversal's own in the list, so they
        // are removed to make the indices 0 to count - 1 belong to the test's entries alone.
        list->removeAll();
        for (uint32_t i = 0; i < count; ++i)
        {
            vlSmartPointer<Vor::Attrs::vlColorAttr> entry(
                Vor::Attrs::vlColorAttr::_instantiateRef());
            // The red channel carries the index, so entry 3 sets red 0.3 and AppliedEntries turns
            // it back into 3. The tests stay at five entries or fewer, which keeps red at 0.4 or
            // below.
            entry->set({static_cast<float>(i) / 10.0f, 0, 0, 1});
            list->append(entry.get());
            m_entries.push_back(entry);
        }
        // The list is fetched again from the traversal to make sure that the entries went into the
        // list the stages will ask for, not into a copy.
        ASSERT_EQ(m_traversal->getDisplayList()->getCount(), count);
    }
    StageContext SceneContext()
    {
        StageContext context;
        context.m_sceneContext = m_scene.get();
        context.m_traversal = m_traversal.get();
        return context;
    }
    // The entries applied, by index, read back from the colours they set.
    std::vector<int> AppliedEntries() const
    {
        std::vector<int> applied;
        for (const Recording::Call& call : m_context->calls())
        {
            if (call.name == "setColor")
            {
                float red = 0;
                std::sscanf(call.arguments.c_str(), "(%f", &red);
                // Adding a half before the cast rounds to the nearest index: a red read as 0.29999
                // gives 3.4999 and so 3, where plain truncation would give 2. Text that does not
                // match the format leaves red at 0 and would read as entry 0.
                applied.push_back(static_cast<int>(red * 10.0f + 0.5f));
            }
        }
        return applied;
    }
    // The names of the calls, in order, with the colour entries shown as "entry".
    std::vector<std::string> CallNames() const
    {
        std::vector<std::string> names;
        for (const Recording::Call& call : m_context->calls())
        {
            names.push_back(call.name == "setColor" ? "entry" : call.name);
        }
        return names;
    }

    vlSmartPointer<Recording> m_context;
    vlSmartPointer<Vor::Sg::vlCommonTraversal> m_traversal;
    std::vector<vlSmartPointer<Vor::Attrs::vlColorAttr>> m_entries;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<FakeSceneContext> m_scene;
};

// A real traversal always records at least two entries (the blending packages and the
// closing state), so the lists are seen from two entries up.
struct ListRow
{
    const char* name;
    uint32_t count;
    // With n entries the first list replays 0 to n - 3 and then n - 1. It leaves out entry n - 2,
    // which belongs to the second list.
    std::vector<int> first;
    // The second list replays the last two entries, n - 2 and n - 1, so the closing entry is
    // applied by both lists.
    std::vector<int> second;
};

class DisplayLists : public SceneGraphStagesTest, public ::testing::WithParamInterface<ListRow>
{
};

// Both stages replay the same recorded list without a new traversal in between, so this also shows
// that a replay leaves the entries in place. The calls are cleared between the two, or the second
// reading would include the first list's entries.
TEST_P(DisplayLists, EachListReplaysItsEntries)
{
    const ListRow& row = GetParam();
    RecordEntries(row.count);
    StageContext context = SceneContext();
    tarvio::graphics::DrawDisplayList first(true, false);
    first.Execute(context);
    EXPECT_EQ(AppliedEntries(), row.first) << "first list";
    m_context->clearCalls();
    tarvio::graphics::DrawDisplayList second(false, true);
    second.Execute(context);
    EXPECT_EQ(AppliedEntries(), row.second) << "second list";
}

// Two is the smallest case: nothing comes before the last two entries, so the first list is down
// to the closing entry 1. With five, the first list gives 0, 1, 2 and 4, the second 3 and 4.
INSTANTIATE_TEST_SUITE_P(Rows, DisplayLists,
                         ::testing::Values(ListRow{"Two", 2, {1}, {0, 1}},
                                           ListRow{"Three", 3, {0, 2}, {1, 2}},
                                           ListRow{"Four", 4, {0, 1, 3}, {2, 3}},
                                           ListRow{"Five", 5, {0, 1, 2, 4}, {3, 4}}),
                         [](const ::testing::TestParamInfo<ListRow>& param)
                         { return std::string(param.param.name); });

// With both lists on, three entries give four applications: 0 and 2 from the first list, then 1
// and 2 from the second. The matrices and texture are set once before the pair and once after it,
// not between the lists.
TEST_F(SceneGraphStagesTest, TheMatricesAreLoadedBeforeAndAgainAfterTheReplay)
{
    RecordEntries(3);
    StageContext context = SceneContext();
    tarvio::graphics::DrawDisplayList stage(true, true);
    stage.Execute(context);
    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"setMatrix", "setMatrix", "setTexture", "entry", "entry",
                                        "entry", "entry", "setMatrix", "setMatrix", "setTexture"}));
    const std::vector<std::string> textures = m_context->callsOf(142);
    // An assertion that stops the test, since the next line indexes the vector.
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0], "setTexture(-1, 0)") << "no texture bound";
    EXPECT_EQ(AppliedEntries(), (std::vector<int>{0, 2, 1, 2}));
}

TEST_F(SceneGraphStagesTest, WithoutATraversalNothingIsReplayed)
{
    RecordEntries(4);
    // This context gets neither scene nor traversal, although four entries are waiting in the
    // fixture's list. Both stages must return without touching the recording context.
    StageContext context;
    tarvio::graphics::DrawDisplayList stage(true, true);
    stage.Execute(context);
    tarvio::graphics::TraverseSceneGraph traverse;
    traverse.Execute(context);
    EXPECT_TRUE(m_context->calls().empty());
    EXPECT_EQ(m_scene->traversals, 0);
}

TEST_F(SceneGraphStagesTest, TheTraversalStageBindsStartsAndHandsTheTraversalToTheScene)
{
    RecordEntries(2);
    StageContext context = SceneContext();
    tarvio::graphics::TraverseSceneGraph stage;
    stage.Execute(context);
    EXPECT_EQ(m_traversal->getVisualContext(), m_context.get());
    EXPECT_EQ(m_scene->traversals, 1);
    const std::vector<std::string> names = CallNames();
    // Guards the iterator arithmetic below, as end() - 3 is only valid with three or more names.
    // Only the tail is compared, because binding and starting the traversal may record calls of
    // their own first. No hook is set, so the fake scene adds nothing after them.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"setMatrix", "setMatrix", "setTexture"}))
        << "the matrices are loaded before the scene traverses";
}

struct PassChoiceRow
{
    const char* name;
    // Written to the options as view state value 1, which the group reads when it executes. Value
    // 2 turns the traversal off and picks the second list; 0 and 1 both traverse and pick the
    // first.
    int pass;
    bool traverse;
    bool first;
};

class SceneGraphPasses : public SceneGraphStagesTest,
                         public ::testing::WithParamInterface<PassChoiceRow>
{
};

// In the transparent row the hook never runs, so the entries replayed are those of RecordEntries,
// as a frame's transparent pass relies on what the opaque pass left behind. Four entries split
// into 0, 1, 3 for the first list and 2, 3 for the second.
TEST_P(SceneGraphPasses, TheTransparentPassOnlyReplays)
{
    const PassChoiceRow& row = GetParam();
    RecordEntries(4);
    // The opaque traversal records the frame's entries anew after its reset.
    m_scene->onTraverse = [this](Vor::Sg::vlCommonTraversal*) { FillList(4); };
    m_model->GetRenderingOptions()->SetViewStateValue1(row.pass);
    tarvio::graphics::RenderSceneGraph group;
    StageContext context = SceneContext();
    group.Execute(context);
    EXPECT_EQ(group.GetTraverseStage().m_enabled, row.traverse);
    EXPECT_EQ(group.GetDisplayListStage().m_drawFirstList, row.first);
    EXPECT_EQ(group.GetDisplayListStage().m_drawSecondList, !row.first);
    EXPECT_EQ(m_scene->traversals, row.traverse ? 1 : 0);
    EXPECT_EQ(AppliedEntries(), row.first ? (std::vector<int>{0, 1, 3}) : (std::vector<int>{2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Rows, SceneGraphPasses,
                         ::testing::Values(PassChoiceRow{"Opaque", 1, true, true},
                                           PassChoiceRow{"Other", 0, true, true},
                                           PassChoiceRow{"Transparent", 2, false, false}),
                         [](const ::testing::TestParamInfo<PassChoiceRow>& param)
                         { return std::string(param.param.name); });

// A view whose detail word the test sets.
class DetailView : public orlend::render::CMorrelView
{
public:
    uint32_t GetDetailFlags() override { return detail; }
    // 511 has the nine lowest bits set, 0x100 among them.
    uint32_t detail = 511;
};

struct TransparentRow
{
    const char* name;
    int sort;
    uint32_t detail;
    // Legacy drawing is expected only when the sort is 2 and detail bit 0x100 is set. Missing
    // either one, the stage replays the display list instead.
    bool legacy;
    bool sortedMarker;
};

class TransparentWithTheSceneGraph : public SceneGraphStagesTest,
                                     public ::testing::WithParamInterface<TransparentRow>
{
};

TEST_P(TransparentWithTheSceneGraph, ReplayUnlessSorted)
{
    const TransparentRow& row = GetParam();
    tarvio::testing::ScopedTempHome home;
    RecordEntries(4);
    CRenderingOptions* options = m_model->GetRenderingOptions();
    options->SetTransparencySort(row.sort);
    {
        DetailView view;
        view.detail = row.detail;
        view.SetModel(m_model);
        tarvio::graphics::RenderTransparent stage(&view);
        stage.SetUseSceneGraph(true);
        bool sortedDuring = false;
        int passDuring = -1;
        // The pass and the sorted marker hold only while the stage runs; both are back to 0 and
        // false once Execute returns. A child stage is therefore used to read them from inside.
        // The pass starts at -1, so finding 2 also proves that the probe was rendered.
        class Probe : public tarvio::graphics::RenderStage
        {
        public:
            Probe(bool* sorted, int* pass) : m_sorted(sorted), m_pass(pass) {}
            void Render(StageContext& context) override
            {
                *m_sorted = context.GetRenderingOptions()->GetViewStateFlag3();
                *m_pass = context.GetRenderingOptions()->GetViewStateValue1();
            }

        private:
            bool* m_sorted;
            int* m_pass;
        } probe(&sortedDuring, &passDuring);
        stage.AddStage(&probe);
        StageContext context = SceneContext();
        stage.Execute(context);
        EXPECT_EQ(stage.GetModelRootStage().m_enabled, row.legacy);
        EXPECT_EQ(stage.GetDisplayListStage().m_enabled, !row.legacy);
        // Legacy drawing skips the display list, so no entry may show up in the recording.
        EXPECT_EQ(AppliedEntries(), row.legacy ? std::vector<int>{} : (std::vector<int>{2, 3}))
            << "the replay applies the last two entries";
        EXPECT_EQ(sortedDuring, row.sortedMarker);
        EXPECT_EQ(passDuring, 2);
        EXPECT_EQ(options->GetViewStateValue1(), 0);
        EXPECT_FALSE(options->GetViewStateFlag3());
        // The view lets go of the model before it is destroyed at the end of this block; the model
        // itself lives on until TearDown.
        view.SetModel(nullptr);
    }
}

// The degraded row clears bit 0x100, turning 511 into 255, and so falls back to the replay
// although its sort is still 2.
INSTANTIATE_TEST_SUITE_P(Rows, TransparentWithTheSceneGraph,
                         ::testing::Values(TransparentRow{"SortedAtFullDetail", 2, 511, true, true},
                                           TransparentRow{"SortedButDegraded", 2, 511 & ~0x100u,
                                                          false, false},
                                           TransparentRow{"Unsorted", 1, 511, false, false}),
                         [](const ::testing::TestParamInfo<TransparentRow>& param)
                         { return std::string(param.param.name); });

} // namespace
