// Statistics of a model nested 8 deep with 8 instances a level (8^8, about 16.8 million,
// instances of the innermost definition once expanded), each definition holding 4 guide
// points: the statistics, which total each definition once, beside the plain walk that
// expands every instance again. Reported: expanded entities counted per second.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "operations/CComponentStatistics.h"
#include "tests/operations/PlainStatisticsWalk.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace orlend::model;

constexpr int kDepth = 8;
constexpr int kInstancesPerLevel = 8;
constexpr int kPointsPerDefinition = 4;

// Keeps the model together with the entity count its full expansion should give; both come from
// the same three constants, so a change to one of them alters the two alike.
struct NestedModel
{
    NestedModel()
    {
        InitializeModelKernel();
        model = std::make_unique<CTarvioModel>();
        SetCurrentModel(model.get());
        // Stays in scope to the end of the constructor, so the whole build runs under it.
        UndoRecordingSuspender suspender;
        CComponent* level = model->GetRootComponent();
        CDefinitionList& list = *level->GetDefinitionList();
        // Builds from the outside in. level is the container being filled, the root on the first
        // pass; each new definition is placed 8 times in it and then becomes level itself. The
        // last definition therefore holds points but no instances.
        for (int depth = 0; depth < kDepth; ++depth)
        {
            orlend::utils::orlend_ustring name;
            name.Format(u"Level %d", depth + 1);
            CComponentDefinition* definition = CComponentDefinition::Create(name, 0);
            list.AddDefinition(definition, false);
            for (int point = 0; point < kPointsPerDefinition; ++point)
            {
                definition->Add(new CConstructionPoint);
            }
            for (int copy = 0; copy < kInstancesPerLevel; ++copy)
            {
                level->Add(definition->NewInstance());
            }
            level = definition;
        }
        expanded = 0;
        // placed is the number of expanded instances at one depth: 8, then 64, up to 8^8 =
        // 16,777,216. Each brings itself and its 4 points, so the sum 19,173,960 times 5 gives
        // 95,869,800. The root itself is not counted.
        for (int64_t placed = 1, depth = 0; depth < kDepth; ++depth)
        {
            placed *= kInstancesPerLevel;
            expanded += placed * (1 + kPointsPerDefinition);
        }
    }

    std::unique_ptr<CTarvioModel> model;
    int64_t expanded = 0;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops
// so that construction is not measured.
NestedModel& Model()
{
    static NestedModel model;
    return model;
}

void BM_Statistics(benchmark::State& state)
{
    NestedModel& nested = Model();
    CComponentStatistics statistics;
    for (auto _ : state)
    {
        statistics.Set(nested.model->GetRootComponent(), true);
        benchmark::DoNotOptimize(statistics.GetCount(CComponentStatistics::kGuidePoints, true));
    }
    // Credits each pass with the full expanded count although shared definitions are not walked
    // again, which makes the rate comparable with the plain walk's.
    state.SetItemsProcessed(state.iterations() * nested.expanded);
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMicrosecond);

void BM_PlainWalk(benchmark::State& state)
{
    NestedModel& nested = Model();
    for (auto _ : state)
    {
        // A fresh counter per pass, so totals do not carry over from the pass before.
        operationstest::PlainStatistics plain;
        plain.Count(*nested.model->GetRootComponent(), true);
        benchmark::DoNotOptimize(plain.nested[4]);
    }
    state.SetItemsProcessed(state.iterations() * nested.expanded);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
