#pragma once

// The grid models of the benchmarks: kerneltest::BuildGrid's unit quad faces put into a model's
// component, a model of such a grid saved by path from a forked child, so that the memory of
// building it stays out of the process that measures, and the same grid as a PLY file for the
// programs it is compared with.

#include <string>

namespace kerneltest
{
struct Topology;
}
namespace orlend::model
{
class CComponent;
}
namespace orlend::scenes
{
class CCamera;
}

namespace benchsupport
{

// Puts the topology's edges, then its faces, into the component, whose they are from then
// on; the topology's lists are left empty. Undo recording is left to the caller.
void MoveInto(orlend::model::CComponent& into, kerneltest::Topology& topology);
// The same for a topology made for it, e.g. MoveInto(root, kerneltest::BuildGrid(100)).
void MoveInto(orlend::model::CComponent& into, kerneltest::Topology&& topology);

// In a forked child: a new model whose root holds a side x side grid (none for 0), with the
// camera when one is given, saved to the path; the child ends without tearing the model down.
// True when the file was saved.
bool SaveGridModelInChild(const std::string& path, int side,
                          const orlend::scenes::CCamera* camera = nullptr);

// How the PLY file's faces are given: one quad per grid square, or two triangles (a, b, c and
// a, c, d, counterclockwise seen from +z).
enum class PlyFaces
{
    kQuads,
    kTriangles,
};

// The side x side grid of unit squares in the plane z = 0 as a binary little-endian PLY:
// (side + 1)^2 float vertices, row by row from the origin, and int vertex indices. False when
// the file cannot be written.
bool WriteGridPly(const std::string& path, int side, PlyFaces faces);

} // namespace benchsupport
