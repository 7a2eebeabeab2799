// The fancy edge shader's pictures of a small model (a box with soft edges, a flat grid, a bent
// strip whose folds are soft and smooth, loose, hidden and selected edges) under every edge
// style and from two cameras, built by the edge builder as the model graph builds them, equal
// byte for byte the pictures of the same groups drawn from segments made edge by edge with
// AddEdgeSegments in the same frame. Under the styles whose lines are kept, the shader draws
// from its kept lines.

#include "appearance/CRenderingOptions.h"
#include "foundation/CColor.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "platform/win32/CrtRandom.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EdgeBuilder.h"
#include "scenegraph/EdgeShaders.h"
#include "scenegraph/KeptEdgeLines.h"
#include "scenegraph/PassSettings.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/OglContextTestSupport.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
namespace tg = ::tarvio::graphics;

// Segments made from every edge of the group by AddEdgeSegments, drawn by the shader's own
// bucket drawing.
class EdgeByEdgeShader : public tg::EdgeShaderFancy
{
public:
    using tg::EdgeShaderFancy::EdgeShaderFancy;
    // The reference for the comparison. It applies the same conditions as a drawn group needs, but
    // makes the segments anew from the edge list on every call and keeps nothing between frames,
    // so it cannot share an error of the kept lines.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override
    {
        if (!enabled() || node == nullptr || traversal == nullptr ||
            !IsGroupDrawn(node->getEdgeProperty(), traversal))
        {
            return Vor::Sg::VL_TRAVERSAL_CONTINUE;
        }
        tg::EdgeStyleSegments segments;
        tg::EdgeViewState view;
        // If the view cannot be set up or the group has no edge list, the segments stay empty and
        // DrawSegments is called with nothing to draw.
        if (view.SetUp(GetPassSettings(), traversal) && node->getEdgeList() != nullptr)
        {
            for (uint32_t i = 0; i < node->getEdgeList()->getCount(); ++i)
            {
                tg::AddEdgeSegments(view, node->getEdgeList()->get(i), &segments);
            }
        }
        DrawSegments(node, traversal, segments);
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
};

// gluLookAt and gluPerspective, as the engine's row-vector matrices.
vlMatrix44f LookAt(const CPoint3d& eye, const CPoint3d& target)
{
    // Up is the z axis, so the line of sight must not be parallel to it: the cross product would
    // be zero and could not be scaled to length 1. Both cameras used below look at a slant.
    const orlend::geometry::CVector3d up(0, 0, 1);
    orlend::geometry::CVector3d f = target - eye;
    f = f * (1.0 / f.Length());
    orlend::geometry::CVector3d s = f.Cross(up);
    s = s * (1.0 / s.Length());
    // The side vector and the direction are perpendicular and of length 1, so their cross product
    // has length 1 already and needs no scaling.
    const orlend::geometry::CVector3d u = s.Cross(f);
    const orlend::geometry::CVector3d e = eye - CPoint3d(0, 0, 0);
    // The camera axes fill the columns and the translation the last row, because the engine
    // multiplies row vectors from the left. Doubles are narrowed to float only here, after all
    // products are done.
    const float m[16] = {float(s.x),       float(u.x),       float(-f.x),     0,
                         float(s.y),       float(u.y),       float(-f.y),     0,
                         float(s.z),       float(u.z),       float(-f.z),     0,
                         float(-s.Dot(e)), float(-u.Dot(e)), float(f.Dot(e)), 1};
    return vlMatrix44f(m);
}

vlMatrix44f Perspective(double aspect)
{
    const double nearPlane = 0.5;
    const double farPlane = 40.0;
    // 22.5 degrees is half of a 45 degree field of view, which gives a factor of about 2.414.
    const double f = 1.0 / std::tan(22.5 * 3.14159265358979 / 180.0);
    // Depth runs from -1 at the near plane to 1 at the far one. The two depth entries are about
    // -1.0253 and -1.0127, so a point at z = -0.5 gets 0.5127 - 1.0127 = -0.5, and divided by w =
    // 0.5 that is -1.
    const float m[16] = {float(f / aspect),
                         0,
                         0,
                         0,
                         0,
                         float(f),
                         0,
                         0,
                         0,
                         0,
                         float((farPlane + nearPlane) / (nearPlane - farPlane)),
                         -1,
                         0,
                         0,
                         float(2 * farPlane * nearPlane / (nearPlane - farPlane)),
                         0};
    return vlMatrix44f(m);
}

// Every vertex of the edges once.
std::vector<orlend::model::CVertex*> VerticesOf(const std::vector<orlend::model::CEdge*>& edges)
{
    std::vector<orlend::model::CVertex*> vertices;
    for (orlend::model::CEdge* edge : edges)
    {
        for (orlend::model::CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            // Edges share their end points, and the callers move each vertex relative to where it
            // is. A vertex listed twice would be shifted by 3.0 instead of 1.5, or bent twice.
            if (std::find(vertices.begin(), vertices.end(), vertex) == vertices.end())
            {
                vertices.push_back(vertex);
            }
        }
    }
    return vertices;
}

struct StyleCase
{
    const char* name;
    // Changes only what the style is about. It runs after the common options are set, so whatever
    // it leaves alone has the common value.
    std::function<void(orlend::appearance::CRenderingOptions&)> set;
};

// Adds reading back the picture to the context fixture, so two shaders can be compared by what
// they leave in the frame buffer.
class FancyEdgePictures : public OglContextTest
{
protected:
    std::vector<unsigned char> Pixels()
    {
        // Waits until all drawing is done. The picture is then read from the back buffer, where it
        // was drawn, since no buffers are swapped.
        glFinish();
        std::vector<unsigned char> image(static_cast<size_t>(window_.width()) * window_.height() *
                                         4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        return image;
    }
};

TEST_F(FancyEdgePictures, EveryStyleFromTwoCamerasEqualsSegmentsMadeEdgeByEdge)
{
    // The engine's classes and the shader library are registered before the first nodes and
    // traversals are made from them.
    Vor::libVLSg_arkRegister();
    tarvio_velmoraext_arkRegister();
    Vor::tarvio::ShaderLibrary::Register();
    Vor::tarvio::PixelSizeScale::Register();
    ASSERT_EQ(openOnWindow(), Vor::Core::kSuccess);
    const int width = window_.width();
    const int height = window_.height();
    context().setViewport(0, 0, width, height, 0, 1);

    orlend::model::CTarvioModel model;
    // The model is built and altered without recording undo steps for as long as this object
    // lives.
    const orlend::model::UndoRecordingSuspender suspender;
    // The unit box: edges between faces at right angles, two of them soft and smooth.
    kerneltest::Topology box = kerneltest::BuildCube();
    box.edges[1]->SetSoftAndSmooth(true, true);
    box.edges[6]->SetSoftAndSmooth(true, true);
    box.edges[9]->SetSelected(true);
    // A flat 3 x 3 grid beside it: coplanar inner edges, a border of one face each.
    kerneltest::Topology grid = kerneltest::BuildGrid(3);
    for (orlend::model::CVertex* vertex : VerticesOf(grid.edges))
    {
        const CPoint3d p = vertex->GetPosition();
        vertex->SetPosition(CPoint3d(p.x + 1.5, p.y - 1.0, p.z));
    }
    grid.edges[4]->SetHidden(true);
    // A strip of 6 x 2 squares bent about a line parallel to y: the folds between its columns
    // are soft and smooth, the edges across each column flat.
    kerneltest::Topology strip = kerneltest::BuildGrid(6);
    for (orlend::model::CVertex* vertex : VerticesOf(strip.edges))
    {
        const CPoint3d p = vertex->GetPosition();
        // The strip is laid on a circle of radius 2, with 0.35 radians for each unit of x. The
        // column at x = 0 stays at (5, 0) in x and z, and the one at x = 6 has the angle 2.1 and
        // lands near (6.73, 3.01).
        const double angle = p.x * 0.35;
        vertex->SetPosition(
            CPoint3d(5.0 + 2.0 * std::sin(angle), p.y * 0.5, 2.0 * (1.0 - std::cos(angle))));
    }
    for (orlend::model::CFace* face : strip.faces)
    {
        // Moving the vertices leaves the faces with their old planes. They are recomputed before
        // the edges are built, since whether an edge is a profile depends on the planes of its
        // faces.
        ASSERT_TRUE(face->RecomputePlane(nullptr, true));
    }
    for (orlend::model::CEdge* edge : strip.edges)
    {
        // Bending keeps lines parallel to y straight, so a fold is an edge whose ends agree in x
        // and z. The tolerance absorbs rounding in the sine and cosine.
        const bool fold = std::fabs(edge->GetStartPosition().x - edge->GetEndPosition().x) < 1e-9 &&
                          std::fabs(edge->GetStartPosition().z - edge->GetEndPosition().z) < 1e-9;
        // Two uses mean a face on either side. The edges at the two ends of the strip also run
        // along y, but they have one face each and stay ordinary.
        if (fold && edge->GetUseCount() == 2)
        {
            edge->SetSoftAndSmooth(true, true);
        }
    }
    // Loose edges: one alone, three meeting at a corner.
    std::vector<orlend::model::CEdge*> loose;
    // The three edges share this one vertex object, so they are joined by topology and not merely
    // by equal coordinates.
    auto* corner = new orlend::model::CVertex(CPoint3d(-1.5, 2.0, 0.0));
    loose.push_back(
        new orlend::model::CEdge(corner, new orlend::model::CVertex({-1.5, 4.0, 0.0}), false));
    loose.push_back(
        new orlend::model::CEdge(corner, new orlend::model::CVertex({0.5, 2.0, 0.0}), false));
    loose.push_back(
        new orlend::model::CEdge(corner, new orlend::model::CVertex({-1.5, 2.0, 2.0}), false));
    loose.push_back(new orlend::model::CEdge(new orlend::model::CVertex({-2.0, -1.0, 0.5}),
                                             new orlend::model::CVertex({1.0, -1.5, 1.5}), false));

    tg::EdgeBuilder builder(nullptr);
    for (const std::vector<orlend::model::CEdge*>* edges :
         {&box.edges, &grid.edges, &strip.edges, &loose})
    {
        for (orlend::model::CEdge* edge : *edges)
        {
            builder.AddEdge(edge);
        }
    }
    vlSmartPointer<Vor::Sg::vlGroup> root;
    // Build returns a raw node, and adopt takes over its reference without adding another, so the
    // smart pointer releases it at the end.
    root.adopt(builder.Build());
    ASSERT_GE(root->getChildCount(), 4u) << "ordinary, soft, hidden and selected groups";

    // Each entry starts from the same common options, so "profiles" needs no change at all, while
    // "every effect" combines the ones that lengthen, thicken or mark the lines.
    const StyleCase styles[] = {
        {"profiles", [](orlend::appearance::CRenderingOptions&) {}},
        {"profiles only",
         [](orlend::appearance::CRenderingOptions& o) { o.SetEdgeDisplayMode(0); }},
        {"hidden and soft dashed",
         [](orlend::appearance::CRenderingOptions& o) { o.SetDrawHidden(true); }},
        {"no profiles",
         [](orlend::appearance::CRenderingOptions& o)
         {
             o.SetDrawSilhouettes(false);
             o.SetDrawHidden(true);
         }},
        {"depth cue",
         [](orlend::appearance::CRenderingOptions& o)
         {
             o.SetDrawDepthQue(true);
             o.SetDepthQueWidth(7);
         }},
        {"extension",
         [](orlend::appearance::CRenderingOptions& o)
         {
             o.SetExtendLines(true);
             o.SetLineExtension(6);
         }},
        {"line ends",
         [](orlend::appearance::CRenderingOptions& o)
         {
             o.SetDrawLineEnds(true);
             o.SetLineEndWidth(7);
         }},
        {"jitter", [](orlend::appearance::CRenderingOptions& o) { o.SetJitterEdges(true); }},
        {"colour by axis", [](orlend::appearance::CRenderingOptions& o) { o.SetEdgeColorMode(2); }},
        {"colour by material",
         [](orlend::appearance::CRenderingOptions& o) { o.SetEdgeColorMode(0); }},
        {"style edges",
         [](orlend::appearance::CRenderingOptions& o)
         {
             o.SetEdgeType(1);
             o.SetDrawHidden(true);
         }},
        {"every effect",
         [](orlend::appearance::CRenderingOptions& o)
         {
             o.SetDrawDepthQue(true);
             o.SetDepthQueWidth(4);
             o.SetExtendLines(true);
             o.SetLineExtension(4);
             o.SetDrawLineEnds(true);
             o.SetLineEndWidth(4);
             o.SetDrawHidden(true);
         }},
    };
    const CPoint3d eyes[2] = {{-4.0, -7.0, 6.0}, {11.0, 9.0, 2.5}};
    const vlMatrix44f projection = Perspective(static_cast<double>(width) / height);

    auto options = std::make_unique<orlend::appearance::CRenderingOptions>();
    tg::AttributePool pool;
    pool.SetRenderingOptions(options.get());
    tg::PassSettings settings;
    settings.model = &model;
    settings.options = options.get();
    // Both shaders use the same pool and settings, so the only difference between them is where
    // their segments come from.
    tg::EdgeShaderFancy kept(&pool, &settings);
    EdgeByEdgeShader edgeByEdge(&pool, &settings);
    Vor::tarvio::ShaderLibrary library;
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> traversal =
        Vor::Sg::vlFrustCullTraversal::_instantiateRef();
    Vor::tarvio::ShaderLibrary::SetShaderLibrary(&library, traversal.get());
    // Without culling every group reaches the shader from both cameras, whatever its bounds are.
    traversal->setCullingEnabled(false);

    // One frame of the shader from the eye; jitter draws from the same random sequence.
    auto draw = [&](tg::EdgeShaderFancy& shader, const CPoint3d& eye)
    {
        // The library hands the edge groups to whichever shader is set here, so the same graph is
        // drawn by either one.
        library.set_edge_shader(&shader);
        context().setClearColor(Vor::Math::vlVec4f(0, 0, 0, 1));
        context().clearRenderDestination(Vor::Gfx::VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                         Vor::Gfx::VL_GFX_RENDER_BUFFER_BITS_DEPTH);
        // Seeding again before every frame gives both shaders the same jitter. Otherwise the
        // second picture would continue the sequence of the first and differ under that style. It
        // also means both must draw their random numbers in the same order.
        CrtSrand(118);
        traversal->reset();
        traversal->bind(&context());
        traversal->start(width, height);
        traversal->setProjectionMatrix(projection);
        traversal->setViewMatrix(LookAt(eye, CPoint3d(2.5, 1.5, 0.5)));
        context().setMatrix(Vor::Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection);
        shader.PrepareShadersForTraversal();
        traversal->apply(root.get());
        traversal->getDisplayList()->apply(&context());
        context().setVertexArray(static_cast<Vor::Gfx::vlVertexArray*>(nullptr));
        // The pixels are read after the display list has been applied and before the reset clears
        // the collected packages.
        std::vector<unsigned char> pixels = Pixels();
        traversal->reset();
        return pixels;
    };

    for (const StyleCase& style : styles)
    {
        // The assignment destroys the options of the previous style, to which the pool and the
        // settings still point. Both are given the new object below, before anything is drawn.
        options = std::make_unique<orlend::appearance::CRenderingOptions>();
        options->SetEdgeDisplayMode(1);
        options->SetEdgeColorMode(1);
        options->SetForegroundColor(orlend::utils::CColor(250, 200, 120, 255));
        options->SetDrawSilhouettes(true);
        options->SetSilhouetteWidth(3);
        options->SetDrawHidden(false);
        options->SetDrawDepthQue(false);
        options->SetJitterEdges(false);
        options->SetExtendLines(false);
        options->SetDrawLineEnds(false);
        style.set(*options);
        pool.SetRenderingOptions(options.get());
        settings.options = options.get();
        for (int camera = 0; camera < 2; ++camera)
        {
            SCOPED_TRACE(std::string(style.name) + ", camera " + std::to_string(camera));
            // Two frames of the kept shader, so that the second draws from what the first kept.
            draw(kept, eyes[camera]);
            const std::vector<unsigned char> fromKept = draw(kept, eyes[camera]);
            if (tg::KeptEdgeLines::CanKeep(*options))
            {
                // The count is read after the second frame: zero says that this frame had no lines
                // left to keep anew. Styles whose lines cannot be kept skip this check but still
                // have their pictures compared.
                EXPECT_EQ(kept.GetKeptCount(), 0u) << "drawn from kept lines";
            }
            const std::vector<unsigned char> fromEdges = draw(edgeByEdge, eyes[camera]);
            int lit = 0;
            for (size_t i = 0; i < fromEdges.size(); i += 4)
            {
                // A pixel is lit if its red, green or blue is not zero. Alpha is left out because
                // the clear colour already sets it to 1.
                lit += fromEdges[i] != 0 || fromEdges[i + 1] != 0 || fromEdges[i + 2] != 0;
            }
            // Two empty pictures would also be equal, so the reference must show something: more
            // than 400 lit pixels in a window 800 wide, for example.
            EXPECT_GT(lit, width / 2);
            int differing = 0;
            for (size_t i = 0; i < fromEdges.size(); i += 4)
            {
                // Compares the four bytes of a pixel at a time, alpha included, so the result
                // counts differing pixels and not differing bytes.
                differing += !std::equal(fromEdges.begin() + i, fromEdges.begin() + i + 4,
                                         fromKept.begin() + i);
            }
            EXPECT_EQ(differing, 0);
        }
    }
    // The library must not keep a pointer to a shader that is a local of this test.
    library.set_edge_shader(nullptr);
    for (orlend::model::CEdge* edge : loose)
    {
        // The loose edges were made with new and belong to no face, so they are removed one by one
        // here.
        edge->Erase();
    }
}

} // namespace
} // namespace scenegraph_tests
