// Cost of tessellating faces through CPolygonTesselator beside driving GLU directly on
// the same polygons, and of building a CPolygonMesh from a large face's triangles.
//
//   build/bench/geometry_tess_bench
//
// BM_OverheadRatio runs both ways on the same slices in turn and reports the ratio.

#include "geometry/CPolygonMesh.h"
#include "geometry/CPolygonTesselator.h"

#include <benchmark/benchmark.h>

#include <GL/glu.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CPolygonMesh;
using orlend::geometry::CPolygonTesselator;
using orlend::geometry::kTwoPi;

constexpr int kFaceCount = 100000;

// Star-shaped faces of 4 to 64 corners, counter-clockwise about +Z, with radii varying
// by corner so that most are not convex.
const std::vector<std::vector<CPoint3d>>& Faces()
{
    static const std::vector<std::vector<CPoint3d>> faces = []
    {
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> corners(4, 64);
        std::uniform_real_distribution<double> radius(0.5, 1.0);
        std::vector<std::vector<CPoint3d>> result(kFaceCount);
        for (auto& face : result)
        {
            const int n = corners(random);
            face.reserve(n);
            for (int i = 0; i < n; ++i)
            {
                const double a = kTwoPi * i / n;
                const double r = radius(random);
                face.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
            }
        }
        return result;
    }();
    return faces;
}

class CountingCallback : public orlend::geometry::Tesselator::Callback
{
public:
    void Begin() override {}
    void Vertex(const CPoint3d&) override { ++vertices; }
    long vertices = 0;
};

using FaceIterator = std::vector<std::vector<CPoint3d>>::const_iterator;

void TessellateThroughWrapper(CPolygonTesselator& tess, CountingCallback& callback,
                              FaceIterator begin, FaceIterator end)
{
    for (auto face = begin; face != end; ++face)
    {
        tess.BeginPolygon(&callback);
        tess.SetNormal(0, 0, 1);
        tess.BeginContour();
        for (const CPoint3d& p : *face)
        {
            tess.AddVertex(p);
        }
        tess.EndContour();
        tess.EndPolygon();
    }
}

// GLU driven the plain way: one tessellator for all faces, the same winding rule and
// callbacks, vertices passed straight from the caller's arrays.
void GLAPIENTRY CountVertex(void*, void* data)
{
    ++*static_cast<long*>(data);
}
void GLAPIENTRY Ignore(GLenum, void*) {}
void GLAPIENTRY IgnoreEnd(void*) {}
void GLAPIENTRY IgnoreFlag(GLboolean, void*) {}
void GLAPIENTRY Combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void*)
{
    // The test faces never cross themselves; keep a valid pointer anyway.
    static thread_local double spare[3];
    spare[0] = coords[0];
    spare[1] = coords[1];
    spare[2] = coords[2];
    *out = spare;
}

template <typename F>
_GLUfuncptr Handler(F* function)
{
    return reinterpret_cast<_GLUfuncptr>(function);
}

GLUtesselator* NewDirectTessellator()
{
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Handler(Ignore));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, Handler(CountVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, Handler(IgnoreEnd));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, Handler(IgnoreFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, Handler(Ignore));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, Handler(Combine));
    gluTessNormal(tess, 0, 0, 1);
    return tess;
}

void TessellateDirectly(GLUtesselator* tess, long& vertices, FaceIterator begin, FaceIterator end)
{
    for (auto face = begin; face != end; ++face)
    {
        gluTessBeginPolygon(tess, &vertices);
        gluTessBeginContour(tess);
        for (const CPoint3d& p : *face)
        {
            // CPoint3d is three packed doubles, the layout GLU reads.
            double* xyz = const_cast<double*>(&p.x);
            gluTessVertex(tess, xyz, xyz);
        }
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
    }
}

void BM_PolygonTesselator(benchmark::State& state)
{
    const auto& faces = Faces();
    CPolygonTesselator tess;
    CountingCallback callback;
    for (auto _ : state)
    {
        TessellateThroughWrapper(tess, callback, faces.begin(), faces.end());
    }
    benchmark::DoNotOptimize(callback.vertices);
    state.SetItemsProcessed(state.iterations() * faces.size());
}
BENCHMARK(BM_PolygonTesselator)->Unit(benchmark::kMillisecond);

void BM_GluDirect(benchmark::State& state)
{
    const auto& faces = Faces();
    GLUtesselator* tess = NewDirectTessellator();
    long vertices = 0;
    for (auto _ : state)
    {
        TessellateDirectly(tess, vertices, faces.begin(), faces.end());
    }
    gluDeleteTess(tess);
    benchmark::DoNotOptimize(vertices);
    state.SetItemsProcessed(state.iterations() * faces.size());
}
BENCHMARK(BM_GluDirect)->Unit(benchmark::kMillisecond);

// Both ways in turn on the same slices of 5,000 faces, so that a busy machine slows both
// alike; "overhead" is the wrapper's time over GLU's.
void BM_OverheadRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& faces = Faces();
    CPolygonTesselator wrapper;
    CountingCallback callback;
    GLUtesselator* direct = NewDirectTessellator();
    long vertices = 0;
    Clock::duration wrapperTime{};
    Clock::duration directTime{};
    for (auto _ : state)
    {
        for (size_t first = 0; first < faces.size(); first += 5000)
        {
            const auto begin = faces.begin() + first;
            const auto end = faces.begin() + std::min(first + 5000, faces.size());
            const auto t0 = Clock::now();
            TessellateDirectly(direct, vertices, begin, end);
            const auto t1 = Clock::now();
            TessellateThroughWrapper(wrapper, callback, begin, end);
            const auto t2 = Clock::now();
            directTime += t1 - t0;
            wrapperTime += t2 - t1;
        }
    }
    gluDeleteTess(direct);
    benchmark::DoNotOptimize(vertices + callback.vertices);
    state.counters["overhead"] =
        std::chrono::duration<double>(wrapperTime) / std::chrono::duration<double>(directTime);
    state.counters["wrapper_faces_per_s"] =
        faces.size() * state.iterations() / std::chrono::duration<double>(wrapperTime).count();
    state.counters["glu_faces_per_s"] =
        faces.size() * state.iterations() / std::chrono::duration<double>(directTime).count();
}
BENCHMARK(BM_OverheadRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

// The triangles of a regular face of n corners, as the face-to-mesh conversion receives
// them, one corner list per triangle.
std::vector<CPoint3d> FaceTriangles(int n)
{
    class Collect : public orlend::geometry::Tesselator::Callback
    {
    public:
        void Begin() override {}
        void Vertex(const CPoint3d& p) override { corners.push_back(p); }
        std::vector<CPoint3d> corners;
    } collect;
    CPolygonTesselator tess;
    tess.BeginPolygon(&collect);
    tess.SetNormal(0, 0, 1);
    for (int i = 0; i < n; ++i)
    {
        // Radius 100 inches: neighbouring corners lie far above the merge tolerance.
        const double a = kTwoPi * i / n;
        tess.AddVertex(CPoint3d(100.0 * std::cos(a), 100.0 * std::sin(a), 0.0));
    }
    tess.EndPolygon();
    return collect.corners;
}

void BM_PolygonMeshFromFace(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<CPoint3d> corners = FaceTriangles(n);
    const int triangles = static_cast<int>(corners.size() / 3);
    for (auto _ : state)
    {
        CPolygonMesh mesh(0);
        mesh.Reserve(n, triangles);
        for (int t = 0; t < triangles; ++t)
        {
            mesh.AddPolygon(3, &corners[3 * t]);
        }
        benchmark::DoNotOptimize(mesh.PointCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["corners"] = n;
}
BENCHMARK(BM_PolygonMeshFromFace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
