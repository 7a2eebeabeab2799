#pragma once

// The grid models of the benchmarks: a model of kerneltest::BuildGrid's unit quad faces saved
// by path from a forked child, so that the memory of building it stays out of the process that
// measures, and the same grid as a PLY file for the programs it is compared with.

#include <string>

namespace orlend::scenes
{
class CCamera;
}

namespace benchsupport
{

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
