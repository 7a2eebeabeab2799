// A root component of 10^6 plain drawing elements and 10^4 definitions each placed twice,
// written once, then read back from the memory archive into a new model's root and checked
// (the whole-component validity check with a results map), beside memcpy of the same bytes.
// Reported: entities per second and the bytes. Then numbered names: n definitions all named
// through MakeUniqueName ("Door", "Door#1", ...) and added in turn; the list's name table
// takes each addition in and remembers the first free number, so the cost grows about
// linearly with n.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CDrawingElement.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "tests/kernel/TestObjects.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace orlend::model;

constexpr int kElements = 1000000;
constexpr int kDefinitions = 10000;
constexpr int kEntities = kElements + 3 * kDefinitions;

// The kernel's start-up, a current model and the stored root, made once.
struct Fixture
{
    Fixture()
    {
        InitializeModelKernel();
        model = std::make_unique<CTarvioModel>();
        SetCurrentModel(model.get());
        UndoRecordingSuspender suspender;
        CComponent& root = *model->GetRootComponent();
        for (int index = 0; index < kElements; ++index)
        {
            root.Add(new CDrawingElement);
        }
        CDefinitionList& list = *root.GetDefinitionList();
        for (int index = 0; index < kDefinitions; ++index)
        {
            orlend::utils::orlend_ustring name;
            name.Format(u"Part %d", index);
            CComponentDefinition* definition = CComponentDefinition::Create(name, 0);
            list.AddDefinition(definition, false);
            for (int copy = 0; copy < 2; ++copy)
            {
                root.Add(definition->NewInstance());
            }
        }
        bytes = kerneltest::Store([&](orlend::mfc::CArchive& archive) { root.Serialize(archive); });
    }
    std::unique_ptr<CTarvioModel> model;
    kerneltest::Bytes bytes;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_ReadAndCheckRoot(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto model = std::make_unique<CTarvioModel>();
        SetCurrentModel(model.get());
        UndoRecordingSuspender suspender;
        CComponent& root = *model->GetRootComponent();
        state.ResumeTiming();
        kerneltest::Load(fixture.bytes,
                         [&](orlend::mfc::CArchive& archive) { root.Serialize(archive); });
        {
            SkipValidityChecksScope checking(true);
            ValidityResultMap results;
            benchmark::DoNotOptimize(root.CheckValidity(0, &results));
        }
        state.PauseTiming();
        ClearValidityReport();
        model.reset();
        SetCurrentModel(fixture.model.get());
        state.ResumeTiming();
    }
    state.counters["entities/s"] = benchmark::Counter(
        static_cast<double>(kEntities), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(fixture.bytes.size());
}
BENCHMARK(BM_ReadAndCheckRoot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const kerneltest::Bytes& bytes = Shared().bytes;
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["entities/s"] = benchmark::Counter(
        static_cast<double>(kEntities), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

void BM_DoorNames(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto model = std::make_unique<CTarvioModel>();
        SetCurrentModel(model.get());
        UndoRecordingSuspender suspender;
        CDefinitionList& list = *model->GetRootComponent()->GetDefinitionList();
        state.ResumeTiming();
        for (int index = 0; index < count; ++index)
        {
            CComponentDefinition* definition = CComponentDefinition::Create(u"", 0);
            definition->SetName(list.MakeUniqueName(u"Door", false, nullptr));
            list.AddDefinition(definition, false);
        }
        state.PauseTiming();
        model.reset();
        SetCurrentModel(nullptr);
        state.ResumeTiming();
    }
    state.counters["names/s"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DoorNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
