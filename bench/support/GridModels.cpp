/*
 * Writes square grids in two forms: a saved model and a binary PLY file. The model is built and
 * saved in a forked child, which hands back only success or failure through its exit status. The
 * PLY file is streamed to disk without a mesh in memory, each vertex and index being computed from
 * its row and column.
 */
#include "bench/support/GridModels.h"

#include "bench/support/ChildProcess.h"
#include "components/CComponent.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TopologyBuilders.h"

#include <cstdint>
#include <cstdio>

namespace benchsupport
{

bool SaveGridModelInChild(const std::string& path, int side, const orlend::scenes::CCamera* camera)
{
    return RunInChild(
        [&]
        {
            orlend::model::InitializeModelKernel();
            // Left to the end of the child: its teardown is no part of what the file costs.
            auto* model = new orlend::model::CTarvioModel();
            orlend::model::UndoRecordingSuspender suspender;
            if (side > 0)
            {
                kerneltest::Topology grid = kerneltest::BuildGrid(side);
                kerneltest::MoveInto(*model->GetRootComponent(), grid);
            }
            if (camera != nullptr)
            {
                model->SetCamera(*camera);
            }
            return model->SaveToFile(orlend::utils::orlend_ustring(path));
        });
}

bool WriteGridPly(const std::string& path, int side, PlyFaces faces)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool triangles = faces == PlyFaces::kTriangles;
    // Vertices in a row, one more than the squares: side 2 gives 3 * 3 = 9 vertices and 4 quads or
    // 8 triangles.
    const int row = side + 1;
    std::fprintf(file,
                 "ply\nformat binary_little_endian 1.0\nelement vertex %d\n"
                 "property float x\nproperty float y\nproperty float z\n"
                 "element face %d\nproperty list uchar int vertex_indices\nend_header\n",
                 row * row, (triangles ? 2 : 1) * side * side);
    for (int y = 0; y < row; ++y)
    {
        for (int x = 0; x < row; ++x)
        {
            const float vertex[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
            std::fwrite(vertex, sizeof vertex, 1, file);
        }
    }
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            // The indices rely on the row-by-row vertex order above: for side 2, the square at x =
            // 1, y = 0 has a = 1, b = 2, c = 5, d = 4.
            const int32_t a = y * row + x;
            const int32_t b = a + 1;
            const int32_t c = a + row + 1;
            const int32_t d = a + row;
            if (triangles)
            {
                // Each face starts with its corner count in one byte, as the header's uchar list
                // declares; the two triangles share the diagonal from a to c.
                const uint8_t three = 3;
                const int32_t first[3] = {a, b, c};
                const int32_t second[3] = {a, c, d};
                std::fwrite(&three, 1, 1, file);
                std::fwrite(first, sizeof first, 1, file);
                std::fwrite(&three, 1, 1, file);
                std::fwrite(second, sizeof second, 1, file);
            }
            else
            {
                const uint8_t four = 4;
                const int32_t quad[4] = {a, b, c, d};
                std::fwrite(&four, 1, 1, file);
                std::fwrite(quad, sizeof quad, 1, file);
            }
        }
    }
    // fclose writes out what is still buffered, so a failure at that point also gives false.
    return std::fclose(file) == 0;
}

} // namespace benchsupport
