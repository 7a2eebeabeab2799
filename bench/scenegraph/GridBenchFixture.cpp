/*
 * Sets up the two sides of the grid frame benchmarks: a textured grid held by a model and drawn
 * through a render surface, and the same squares as plain arrays and a texture for direct OpenGL.
 * Building the model also starts the kernel and the engine, so it comes before the surfaces are
 * made. A frame is cleared, drawn by the caller and then read back once to prove that the grid was
 * visible. The clearing and the reading share one clear colour, and both act on whichever context
 * is current.
 */
#include "bench/scenegraph/GridBenchFixture.h"

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/EngineStart.h"
#include "render/IGLContext.h"
#include "render/RenderSurface.h"
#include "shadows/offscreen/OffScreenGLContext.h"
#include "tests/kernel/TestPictures.h"
#include "tests/kernel/TopologyBuilders.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdlib>

namespace gridbench
{

namespace
{
const GLfloat kClearColor[4] = {0.1f, 0.2f, 0.3f, 1.0f};

double MiddleRowCoverage(int width, int height)
{
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, height / 2, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    int drawn = 0;
    for (int x = 0; x < width; ++x)
    {
        int largest = 0;
        for (int c = 0; c < 3; ++c)
        {
            // Adding 0.5 rounds to the nearest byte as the cast truncates: green 0.2 gives 51.5
            // and so 51.
            const int clear = static_cast<int>(kClearColor[c] * 255.0f + 0.5f);
            largest = std::max(largest, std::abs(row[static_cast<size_t>(x) * 4 + c] - clear));
        }
        // A channel must be more than 8 steps off the clear colour, so rounding in the framebuffer
        // does not count as drawing: green 59 against 51 is still background, 60 is drawn.
        drawn += largest > 8 ? 1 : 0;
    }
    return static_cast<double>(drawn) / width;
}
} // namespace

orlend::model::CTarvioModel* BuildTexturedGridModel(int grid,
                                                    std::vector<orlend::model::CEdge*>* edges)
{
    orlend::model::InitializeModelKernel();
    orlend::render::StartEngine();
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    {
        // Lives to the end of this block, so it spans the adding of every edge and face.
        orlend::model::UndoRecordingSuspender suspender;
        kerneltest::Topology topology = kerneltest::BuildGrid(grid);
        orlend::model::CComponent& root = *model->GetRootComponent();
        orlend::model::CMaterial checker;
        checker.SetName(u"Checker");
        checker.SetTexture(
            new orlend::model::CTexture(u"checker.png", kerneltest::CheckerPicture(), 4.0, 4.0));
        checker.SetType(orlend::model::CMaterial::kTexture);
        auto* materials = dynamic_cast<orlend::model::CMaterialManager*>(root.GetMaterialManager());
        orlend::model::CMaterial* material = materials->AddMaterial(&checker, false);
        // The faces use the material that AddMaterial returned; the local one lets go of the
        // texture before it is destroyed with this block.
        checker.SetTexture(nullptr);
        for (orlend::model::CEdge* edge : topology.edges)
        {
            root.Add(edge);
            if (edges != nullptr)
            {
                edges->push_back(edge);
            }
        }
        for (orlend::model::CFace* face : topology.faces)
        {
            face->SetMaterial(material);
            root.Add(face);
        }
        // The edges and faces now belong to the root component, so the lists are emptied before
        // topology's destructor runs.
        topology.edges.clear();
        topology.faces.clear();
    }
    orlend::appearance::CRenderingOptions* options = model->GetRenderingOptions();
    options->SetRenderMode(2);
    options->SetTexture(true);
    return model;
}

OffScreenSurface::OffScreenSurface(int w, int h) : width(w), height(h)
{
    context = orlend::shadows::CreateOffScreenGLContext(true, width, height, 24, 8, 8, 24);
    // On failure the constructor leaves early with surface empty and drawable false, which callers
    // test before drawing.
    if (context == nullptr || !context->MakeCurrent())
    {
        return;
    }
    orlend::render::RenderSurfaceSettings settings;
    settings.softwareRendering = !context->IsAccelerated();
    settings.width = width;
    settings.height = height;
    settings.nativeWindow = context->GetWindow();
    settings.nativeDevice = context->GetDeviceContext();
    settings.nativeRenderContext = context->GetRenderingContext();
    surface = std::make_unique<orlend::render::RenderSurface>();
    drawable = surface->Realize(settings);
}

// Defined here because the header only forward-declares RenderSurface, and unique_ptr needs the
// complete type to delete it.
OffScreenSurface::~OffScreenSurface() = default;

void ClearFrame()
{
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool CheckCoverage(benchmark::State& state, int width, int height, double minimum)
{
    const double coverage = MiddleRowCoverage(width, height);
    state.counters["row coverage"] = coverage;
    if (coverage < minimum)
    {
        state.SkipWithError("the frame drew too little of the grid");
        return false;
    }
    return true;
}

// Call it after the measuring loop, when iterations() is the number of frames run.
void ReportAllocations(benchmark::State& state, long allocations)
{
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

RawGrid BuildRawGrid(int grid)
{
    RawGrid raw;
    raw.vertices.reserve(static_cast<size_t>(grid) * grid * 4 * RawGrid::kFloatsPerVertex);
    raw.triangles.reserve(static_cast<size_t>(grid) * grid * 6);
    for (int y = 0; y < grid; ++y)
    {
        for (int x = 0; x < grid; ++x)
        {
            // Eight floats make a vertex, so the second square starts at 32 / 8 = 4. Square (x, y)
            // thus starts at (y * grid + x) * 4, which BM_TurnRawGl relies on for its line
            // indices.
            const auto first =
                static_cast<uint32_t>(raw.vertices.size() / RawGrid::kFloatsPerVertex);
            const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
            {
                const auto px = static_cast<float>(x + c[0]);
                const auto py = static_cast<float>(y + c[1]);
                raw.vertices.insert(raw.vertices.end(), {px, py, 0, 0, 0, 1, px / 4.0f, py / 4.0f});
            }
            // Both triangles run counter-clockwise seen from +z, matching the normal; the second
            // square gives 4, 5, 6 and 4, 6, 7.
            raw.triangles.insert(raw.triangles.end(),
                                 {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    return raw;
}

uint32_t MakeCheckerTexture()
{
    std::vector<uint8_t> texels(16 * 16 * 3);
    for (int i = 0; i < 16 * 16; ++i)
    {
        // Blocks of four texels alternate: i = 20 is column 4, row 1, so block 1 + 0 is odd and
        // yellow, while i = 0 is red.
        const bool odd = ((i % 16 / 4) + (i / 16 / 4)) % 2 == 1;
        texels[i * 3] = 220;
        texels[i * 3 + 1] = odd ? 220 : 0;
        texels[i * 3 + 2] = 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and not applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

} // namespace gridbench
