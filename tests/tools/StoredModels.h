#pragma once

// Models for walking and picking, built face by face with the kernel, written by the
// model's store side into a memory file and read back into a new model: floors, walls and
// steps made of planar polygons, quad grids, and arrays of boxes.

#include "components/CComponent.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/model/ModelFileSupport.h"

#include <functional>
#include <vector>

namespace tools_tests
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// One planar polygon of a model and the normal of its plane.
struct Polygon
{
    std::vector<CPoint3d> corners;
    CVector3d normal{0, 0, 1};
};

// Builds the polygons into the component.
inline void AddPolygons(orlend::model::CComponent& component, kerneltest::Topology& topology,
                        const std::vector<Polygon>& polygons)
{
    for (const Polygon& polygon : polygons)
    {
        const size_t known = topology.edges.size();
        orlend::model::CFace* face =
            kerneltest::BuildPolygonFace(topology, polygon.corners, {}, polygon.normal);
        component.Add(face);
        for (size_t i = known; i < topology.edges.size(); ++i)
        {
            component.Add(topology.edges[i]);
        }
    }
}

// The file of a model whose root component the builder fills.
inline modeltest::Bytes
WriteModel(const std::function<void(orlend::model::CComponent&, kerneltest::Topology&)>& build)
{
    orlend::model::InitializeModelKernel();
    orlend::model::CTarvioModel* previous = orlend::model::GetCurrentModel();
    modeltest::Bytes bytes;
    {
        orlend::model::CTarvioModel written;
        orlend::model::SetCurrentModel(&written);
        {
            orlend::model::UndoRecordingSuspender noUndo;
            kerneltest::Topology topology;
            build(*written.GetRootComponent(), topology);
            // The component owns what was built.
            topology.faces.clear();
            topology.edges.clear();
        }
        bytes = modeltest::SaveModel(written);
        orlend::model::SetCurrentModel(previous);
    }
    return bytes;
}

inline modeltest::Bytes WritePolygons(const std::vector<Polygon>& polygons)
{
    return WriteModel([&](orlend::model::CComponent& root, kerneltest::Topology& topology)
                      { AddPolygons(root, topology, polygons); });
}

// A new model read from the file (the caller releases it).
inline orlend::model::CTarvioModel* ReadModel(const modeltest::Bytes& bytes)
{
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::UndoRecordingSuspender noUndo;
    modeltest::LoadModel(*model, bytes);
    return model;
}

// The rectangle of the plane z = height from (x0, y0) to (x1, y1).
inline Polygon Horizontal(double x0, double y0, double x1, double y1, double height)
{
    return {{{x0, y0, height}, {x1, y0, height}, {x1, y1, height}, {x0, y1, height}}, {0, 0, 1}};
}

// The rectangle of the plane x = at from (y0, z0) to (y1, z1), facing -x.
inline Polygon FacingMinusX(double at, double y0, double z0, double y1, double z1)
{
    return {{{at, y0, z0}, {at, y1, z0}, {at, y1, z1}, {at, y0, z1}}, {-1, 0, 0}};
}

// The six faces of the box from the corner, of the sizes.
inline std::vector<Polygon> BoxFaces(const CPoint3d& low, const CPoint3d& high)
{
    const double x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
    return {
        {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, {0, 0, -1}},
        {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}},
        {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}},
        {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {0, 1, 0}},
        {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {-1, 0, 0}},
        {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}},
    };
}

} // namespace tools_tests
