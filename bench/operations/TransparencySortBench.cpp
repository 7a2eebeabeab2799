// One frame's sort of 10,000 transparent faces (a grid seen from above at an angle) by the
// bounding-box centre strategy and by the screen-box strategy, beside std::sort of the
// same distance keys.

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

const CPoint3d kEye(-30, -40, 80);
const CPoint3d kTarget(50, 50, 0);

// A view whose screen is the camera's perspective image: x and y in pixels, the depth
// growing away from the eye.
class PerspectiveView : public tarvio::testing::FakeModelView
{
public:
    // Builds an orthonormal camera frame. The direction (80, 90, -80) crossed with the z axis
    // gives a horizontal right vector along (90, -80, 0), and right crossed with direction gives
    // an up vector with positive z. A view straight along z would make the first cross product
    // zero and leave no usable right vector.
    PerspectiveView()
    {
        m_direction = kTarget - kEye;
        m_direction.Normalize();
        m_right = m_direction.Cross(CVector3d(0, 0, 1));
        m_right.Normalize();
        m_up = m_right.Cross(m_direction);
    }
    bool ModelToScreen(const CPoint3d& model, CPoint3d& screen) override
    {
        const CVector3d v = model - kEye;
        const double depth = v.Dot(m_direction);
        // Points level with or behind the eye have no image; leaving here also avoids dividing by
        // zero, and screen stays unchanged.
        if (depth <= 0.0)
        {
            return false;
        }
        // Offsets across the view shrink with depth: a point 10 to the right at depth 100 lands at
        // x = 50. The target itself maps to (0, 0), with depth about 144.6 / 300 = 0.48.
        screen =
            CPoint3d(500.0 * v.Dot(m_right) / depth, 500.0 * v.Dot(m_up) / depth, depth / 300.0);
        return true;
    }

private:
    CVector3d m_direction;
    CVector3d m_right;
    CVector3d m_up;
};

// The view keeps a pointer to the definition beside it, so a copied or moved Scene would still
// point into the old one; TheScene holds the single instance in place.
struct Scene
{
    Scene() : grid(kerneltest::BuildGrid(100))
    {
        // Same eye and target as PerspectiveView, so the definition and the projection describe
        // one camera.
        definition.SetCameraEyeTargetUp(kEye, kTarget, CVector3d(0, 0, 1));
        definition.SetPerspective(true);
        view.answers.viewDefinition = &definition;
    }
    kerneltest::Topology grid;
    orlend::scenes::CViewDefinition definition;
    PerspectiveView view;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Every pass is a whole frame: Prepare starts it with the mode and face count, the faces are
// added, then the result is fetched. The sorter outlives the passes, as it would between frames.
// Mode 1 is the box-centre strategy, 2 the screen-box one.
void SortFrames(benchmark::State& state, int32_t mode)
{
    Scene& scene = TheScene();
    CTransparencySorter sorter;
    for (auto _ : state)
    {
        sorter.Prepare(mode, static_cast<int32_t>(scene.grid.faces.size()), &scene.view);
        for (orlend::model::CFace* face : scene.grid.faces)
        {
            sorter.Add(face, nullptr);
        }
        benchmark::DoNotOptimize(sorter.GetEntities());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.grid.faces.size()));
}

void BM_SortByBoxCentres(benchmark::State& state)
{
    SortFrames(state, 1);
}
BENCHMARK(BM_SortByBoxCentres)->Unit(benchmark::kMicrosecond);

void BM_SortByScreenBoxes(benchmark::State& state)
{
    SortFrames(state, 2);
}
BENCHMARK(BM_SortByScreenBoxes)->Unit(benchmark::kMicrosecond);

void BM_StdSortOfKeys(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<double> keys;
    keys.reserve(scene.grid.faces.size());
    for (auto _ : state)
    {
        // Clearing keeps the reserved capacity, so the passes do not reallocate.
        keys.clear();
        for (orlend::model::CFace* face : scene.grid.faces)
        {
            CBoundingBox3d box;
            // Keys are computed inside the timed loop, so the cost of fetching the boxes counts
            // here too. Only bare distances are sorted, nearest first, with no link back to their
            // faces.
            keys.push_back(kEye.Distance(face->GetBoundingBox(box).GetCenter()));
        }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.grid.faces.size()));
}
BENCHMARK(BM_StdSortOfKeys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
