// Scenes traversed, sorted and replayed on an OpenGL context of the test display, against the
// same quads drawn by raw GL in the same test: opaque, transparent and compiled quads under
// transforms and attribute sets give identical pixels.

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <algorithm>
#include <vector>

using namespace Vor;
using namespace Vor::Attrs;
using namespace Vor::Gfx;
using namespace Vor::Sg;
using Vor::Core::vlSmartPointer;

namespace
{

// One quad of the scene: where it lies, its colour, how it is drawn.
struct Quad
{
    // The corners before the quad's own translation. The eye looks down the negative z axis and
    // the projection spans depths 1 to 10, so z has to lie between -1 and -10 to be seen.
    float x0, y0, x1, y1, z;
    // The alpha matters only for transparent quads, as blending is off for the others.
    Math::vlVec4f color;
    // Puts the quad under a blending attribute set in the engine's scene and into the sorted
    // second part of rawFrame.
    bool transparent;
    // Sets the geometry's display-list flag. The raw drawing ignores it, because a compiled quad
    // must look the same.
    bool compiled;
    // The quad's own transform (a translation).
    float dx, dy;
};

// Three opaque and two transparent quads that overlap at different depths, with compiled and
// direct ones in both groups. engineFrame counts on exactly three opaque ones. The vector is
// static because rawFrame keeps pointers into it.
const std::vector<Quad>& sceneQuads()
{
    static const std::vector<Quad> quads = {
        {-0.9f, -0.9f, 0.2f, 0.2f, -2, {1, 0, 0, 1}, false, false, 0.0f, 0.0f},
        {-0.5f, -0.5f, 0.5f, 0.5f, -3, {0, 1, 0, 1}, false, true, 0.3f, 0.1f},
        {-0.2f, -0.6f, 0.6f, 0.3f, -1.5f, {0, 0, 1, 0.5f}, true, false, 0.1f, 0.0f},
        {-0.8f, 0.0f, 0.1f, 0.8f, -2.5f, {1, 1, 0, 0.25f}, true, true, 0.0f, -0.1f},
        {0.2f, -0.9f, 0.9f, -0.1f, -4, {1, 0, 1, 1}, false, false, -0.1f, 0.2f},
    };
    return quads;
}

// The six corners of a quad as two triangles.
std::vector<float> corners(const Quad& q)
{
    // Both triangles share the diagonal from (x0, y0) to (x1, y1) and run counter-clockwise. The
    // result is 18 floats, three per vertex, so vertex v starts at 3 * v.
    return {q.x0, q.y0, q.z, q.x1, q.y0, q.z, q.x1, q.y1, q.z,
            q.x0, q.y0, q.z, q.x1, q.y1, q.z, q.x0, q.y1, q.z};
}

// Holds the projection and view matrices that the engine path and the raw path share, so that a
// difference in the pixels can only come from how the scene is drawn.
class SceneGl : public OglContextTest
{
protected:
    void SetUp() override
    {
        OglContextTest::SetUp();
        // A skip or a fatal failure in the base set-up returns only from that function, so it has
        // to be checked here before the context is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The scene classes are registered before the tests instantiate them.
        Vor::libVLSg_arkRegister();
        ASSERT_EQ(openOnWindow(), Core::kSuccess);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
        // 0.1 of 255 is 25.5, which is read back as 26: the background colour the tests count.
        context().setClearColor(Math::vlVec4f(0.1f, 0.1f, 0.1f, 1));
        projection_.makeOrthographicProjection(-1, 1, -1, 1, 1, 10);
        // A small shift in place of the identity, so that a view matrix that is dropped or applied
        // twice moves the picture and fails the comparison.
        view_.makeTranslation(0.05f, -0.05f, 0);
    }
    void TearDown() override
    {
        // The pointer is still null when the set-up was skipped. Otherwise the arrays are unbound
        // while the context exists, before the base class tears it down.
        if (context_.get() != nullptr)
        {
            context().setVertexArray(static_cast<vlVertexArray*>(nullptr));
            context().setIndexArray(nullptr);
        }
        OglContextTest::TearDown();
    }

    // The scene: each quad under its transform, the transparent ones under an attribute set
    // with blending, each colour in an attribute set of its own.
    vlSmartPointer<vlGroup> buildScene()
    {
        vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
        // One blend attribute is shared by the sets of both transparent quads.
        vlSmartPointer<vlBlendStateAttr> blend(vlBlendStateAttr::_instantiateRef());
        blend->setEnabled(true);
        vlSmartPointer<vlAttrSet> transparent(vlAttrSet::_instantiateRef());
        transparent->appendAttr(blend.get());
        vlSmartPointer<vlTransform> scale(vlTransform::_instantiateRef());
        // A transform above a transform: the quads' matrices compose with it.
        scale->setMatrix(Math::vlMatrix44f());
        root->appendChild(scale.get());
        for (const Quad& q : sceneQuads())
        {
            vlSmartPointer<vlTransform> place(vlTransform::_instantiateRef());
            place->getMatrix().makeTranslation(q.dx, q.dy, 0);
            vlSmartPointer<vlAttrSet> colored(vlAttrSet::_instantiateRef());
            vlSmartPointer<vlColorAttr> color(vlColorAttr::_instantiateRef());
            color->set(q.color);
            colored->appendAttr(color.get());
            vlSmartPointer<vlGeometry> node(vlGeometry::_instantiateRef());
            vlSmartPointer<vlGeometryAttr> attr(vlGeometryAttr::_instantiateRef());
            vlVertexFormat format;
            format.setHasPositions(true);
            // An EXPECT, because gtest's ASSERT macros return void and cannot be used in a
            // function with a result. Six vertices match the two triangles configured below.
            EXPECT_EQ(attr->configureVertexArray(format, 6, 0, &context()), 6u);
            const std::vector<float> points = corners(q);
            for (unsigned v = 0; v < 6; ++v)
                attr->setPosition(
                    v, Math::vlVec3f(points[3 * v], points[3 * v + 1], points[3 * v + 2]));
            attr->configurePrimitive(VL_GFX_DRAW_TRIANGLES, 2, 0, 0);
            node->addGeometryAttr(attr.get());
            node->setFlag(vlGeometry::kUseDisplayList, q.compiled);
            colored->appendChild(node.get());
            if (q.transparent)
            {
                // Transparent quads get one more level: transform, blending set, colour set,
                // geometry. Blending is inherited from above, so the geometry itself is built the
                // same way in both cases.
                vlSmartPointer<vlAttrSet> own(vlAttrSet::_instantiateRef());
                own->appendAttr(blend.get());
                own->appendChild(colored.get());
                place->appendChild(own.get());
            }
            else
                place->appendChild(colored.get());
            scale->appendChild(place.get());
        }
        return root;
    }

    // The frame as the render stages draw it: matrices loaded, traversal, the first list
    // (all but entry n-2), then the second (the last two).
    std::vector<unsigned char> engineFrame(vlGroup* root, vlCommonTraversal* traversal)
    {
        // Clears first, then runs the traversal in its required order: reset, bind, start, the two
        // matrices, and only then apply, which fills the display list that is replayed below.
        context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                         VL_GFX_RENDER_BUFFER_BITS_DEPTH);
        traversal->reset();
        traversal->bind(&context());
        traversal->start(0, 0);
        traversal->setProjectionMatrix(projection_);
        traversal->setViewMatrix(view_);
        // The matrices are loaded into the context as well as given to the traversal. The hint
        // matters too, since it is what a model-view attribute returns to as its default.
        context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection_);
        context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, view_);
        context().setViewMatrixHint(view_);
        context().setTexture(-1, 0);
        traversal->apply(root);
        vlDisplayListAttr* list = traversal->getDisplayList();
        const uint32_t n = list->getCount();
        // The two closing entries are there even when nothing is visible, as
        // CulledQuadsAreNotDrawn shows. The transparent quads add no entries of their own to the
        // count.
        EXPECT_EQ(n, 2u + 3u) << "three opaque packages";
        // Written as i + 2 < n because n is unsigned and n - 2 would wrap for a shorter list. With
        // n = 5 this applies entries 0, 1 and 2, then entry 4, and the second loop applies 3 and
        // 4.
        for (uint32_t i = 0; i + 2 < n; ++i)
            list->get(i)->apply(&context());
        list->get(n - 1)->apply(&context());
        for (uint32_t i = n - 2; i < n; ++i)
            list->get(i)->apply(&context());
        glFinish();
        return pixels();
    }

    // The same quads by raw GL: opaque in order, then the transparent ones farthest first.
    std::vector<unsigned char> rawFrame()
    {
        // The engine's frame ran on this same context, so the state this drawing depends on is set
        // explicitly and not assumed.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection_.getValue());
        glMatrixMode(GL_MODELVIEW);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Opaque quads keep the scene's order, as the depth test sorts them out; blended ones
        // depend on what is already in the buffer and have to go back to front.
        std::vector<const Quad*> order;
        for (const Quad& q : sceneQuads())
            if (!q.transparent)
                order.push_back(&q);
        std::vector<const Quad*> transparent;
        for (const Quad& q : sceneQuads())
            if (q.transparent)
                transparent.push_back(&q);
        // Farther: the larger eye distance of the quad's centre.
        auto distance = [this](const Quad* q)
        {
            // Row 3 of the view matrix holds its translation. Squared distances are enough for an
            // order. The blue quad's centre is at (0.35, -0.2, -1.5), which gives 2.4125, and the
            // yellow one's at (-0.3, 0.25, -2.5), which gives 6.4025, so yellow is drawn first.
            const float x = (q->x0 + q->x1) / 2 + q->dx + view_(3, 0);
            const float y = (q->y0 + q->y1) / 2 + q->dy + view_(3, 1);
            return x * x + y * y + q->z * q->z;
        };
        std::stable_sort(transparent.begin(), transparent.end(),
                         [&](const Quad* a, const Quad* b) { return distance(a) > distance(b); });
        order.insert(order.end(), transparent.begin(), transparent.end());
        glEnableClientState(GL_VERTEX_ARRAY);
        for (const Quad* q : order)
        {
            Math::vlMatrix44f model;
            model.makeTranslation(q->dx, q->dy, 0);
            Math::vlMatrix44f modelView;
            // Both matrices are translations, so their offsets add up: the green quad moves by
            // (0.3 + 0.05, 0.1 - 0.05), which is (0.35, 0.05).
            modelView.multiply(model, view_);
            glLoadMatrixf(modelView.getValue());
            if (q->transparent)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glColor4f(q->color[0], q->color[1], q->color[2], q->color[3]);
            const std::vector<float> points = corners(*q);
            // OpenGL reads client memory at the draw call, so points has to live until
            // glDrawArrays returns.
            glVertexPointer(3, GL_FLOAT, 0, points.data());
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        // The pointer still refers to a vector that is gone by now, so the array must not stay
        // enabled for the engine frame that may follow.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_BLEND);
        glFinish();
        return pixels();
    }

    // Reads the back buffer, where both paths draw, since the frames are compared without a buffer
    // swap. The result has four bytes per pixel and no padding between rows.
    std::vector<unsigned char> pixels()
    {
        std::vector<unsigned char> data(static_cast<size_t>(window_.width()) * window_.height() *
                                        4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     data.data());
        return data;
    }
    // The number of pixels of a colour (RGB).
    static long count(const std::vector<unsigned char>& image, unsigned char r, unsigned char g,
                      unsigned char b)
    {
        long n = 0;
        // Steps over whole pixels of four bytes and ignores the alpha.
        for (size_t i = 0; i + 3 < image.size(); i += 4)
            if (image[i] == r && image[i + 1] == g && image[i + 2] == b)
                ++n;
        return n;
    }

    Math::vlMatrix44f projection_;
    Math::vlMatrix44f view_;
};

// The engine draws first and raw GL second on the same context, and the two images have to match
// byte for byte, without a tolerance.
TEST_F(SceneGl, TraversedSceneDrawsAsRawGl)
{
    auto root = buildScene();
    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    const auto engine = engineFrame(root.get(), traversal.get());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto raw = rawFrame();
    EXPECT_EQ(engine, raw);
    // The picture holds every opaque colour and blended ones.
    EXPECT_GT(count(raw, 255, 0, 0), 0);
    EXPECT_GT(count(raw, 0, 255, 0), 0);
    EXPECT_GT(count(raw, 255, 0, 255), 0);
    EXPECT_GT(count(raw, 26, 26, 26), 0) << "the background";
    // The four unblended colours together have to cover less than the whole image. The rest can
    // only be blended pixels, which proves that the transparent quads were really drawn.
    const long plain = count(raw, 255, 0, 0) + count(raw, 0, 255, 0) + count(raw, 255, 0, 255) +
                       count(raw, 26, 26, 26);
    EXPECT_LT(plain, static_cast<long>(raw.size() / 4)) << "blended pixels";

    // A second frame: the compiled quads replay their render lists, same picture.
    const auto again = engineFrame(root.get(), traversal.get());
    EXPECT_EQ(again, raw);
}

// Uses the same scene with a view shifted by 5 in x: the quads then lie between about 4 and 6, far
// outside the projection's range of -1 to 1.
TEST_F(SceneGl, CulledQuadsAreNotDrawn)
{
    auto root = buildScene();
    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    // Everything pushed out of the view: only the background is left.
    view_.makeTranslation(5, 0, 0);
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                     VL_GFX_RENDER_BUFFER_BITS_DEPTH);
    traversal->reset();
    traversal->bind(&context());
    traversal->start(0, 0);
    traversal->setProjectionMatrix(projection_);
    traversal->setViewMatrix(view_);
    traversal->apply(root.get());
    // Only the two closing entries remain, with no opaque package in front of them.
    EXPECT_EQ(traversal->getDisplayList()->getCount(), 2u);
    EXPECT_GT(traversal->getCulledCount(), 0u);
    // Replays the list in one go, unlike engineFrame: with nothing left to draw, the split into
    // two passes makes no difference.
    traversal->getDisplayList()->apply(&context());
    const auto image = pixels();
    EXPECT_EQ(count(image, 26, 26, 26), static_cast<long>(image.size() / 4));
}

} // namespace

namespace
{

// Projective texture matrices are on by default, so the attribute is switched off to make its
// effect visible. The state is read back from the real context for unit 0, once after apply and
// once after the default has restored it.
TEST_F(SceneGl, ProjectiveTextureMatrixStateReachesTheContext)
{
    vlSmartPointer<vlTextureMatrixProjectiveStateAttr> projective(
        vlTextureMatrixProjectiveStateAttr::_instantiateRef());
    projective->setEnabled(false);
    projective->apply(&context());
    EXPECT_FALSE(context().getTextureMatrixProjectiveState_OGL(0));
    projective->synchronizeDefault(&context());
    EXPECT_TRUE(context().getTextureMatrixProjectiveState_OGL(0));
}

} // namespace
