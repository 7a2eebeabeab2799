// One frame's sort of 10,000 transparent faces (a grid seen from above at an angle) by the
// bounding-box centre strategy, beside std::sort of the same distance keys.

#include "kernel/CFace.h"
#include "operations/CTransparencySorter.h"
#include "scenes/CViewDefinition.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{

using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CTransparencySorter;

struct Scene
{
    Scene() : grid(kerneltest::BuildGrid(100))
    {
        definition.SetCameraEyeTargetUp(CPoint3d(-30, -40, 80), CPoint3d(50, 50, 0),
                                        CVector3d(0, 0, 1));
        definition.SetPerspective(true);
        view.answers.viewDefinition = &definition;
    }
    kerneltest::Topology grid;
    orlend::scenes::CViewDefinition definition;
    tarvio::testing::FakeModelView view;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_SortByBoxCentres(benchmark::State& state)
{
    Scene& scene = TheScene();
    CTransparencySorter sorter;
    for (auto _ : state)
    {
        sorter.Prepare(1, static_cast<int32_t>(scene.grid.faces.size()), &scene.view);
        for (orlend::model::CFace* face : scene.grid.faces)
        {
            sorter.Add(face, nullptr);
        }
        benchmark::DoNotOptimize(sorter.GetEntities());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.grid.faces.size()));
}
BENCHMARK(BM_SortByBoxCentres)->Unit(benchmark::kMicrosecond);

void BM_StdSortOfKeys(benchmark::State& state)
{
    Scene& scene = TheScene();
    const CPoint3d eye(-30, -40, 80);
    std::vector<double> keys;
    keys.reserve(scene.grid.faces.size());
    for (auto _ : state)
    {
        keys.clear();
        for (orlend::model::CFace* face : scene.grid.faces)
        {
            CBoundingBox3d box;
            keys.push_back(eye.Distance(face->GetBoundingBox(box).GetCenter()));
        }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.grid.faces.size()));
}
BENCHMARK(BM_StdSortOfKeys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
