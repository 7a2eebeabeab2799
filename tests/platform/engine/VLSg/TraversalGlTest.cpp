// The traversal on an OpenGL context of the test display: its matrices and pixel-to-model
// scale against GL's own for the same camera; single quads drawn through the traversal with
// one kind of state each (flat, textured, stippled, clipped, lit) against the same quads
// drawn by raw GL; and the two replayed lists of a scene with opaque and translucent quads
// against the blend computed here.

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Vor;
using namespace Vor::Attrs;
using namespace Vor::Gfx;
using namespace Vor::Sg;
using Vor::Core::vlSmartPointer;

namespace tgl_test
{

// A group of the test whose traversal function records what the traversal says in force.
class ProbeGroup : public vlGroup
{
    // Needs no members: a class of its own lets the test install probeFunction for this group
    // alone.
    VL_ENGINE_CLASS(ProbeGroup)
};

VL_IMPLEMENT_ENGINE_CLASS(ProbeGroup, vlGroup, Core::vlNoLibraryInit, nullptr, nullptr, nullptr)

struct Probe
{
    // Tells a walk that never got to the group from one that recorded default values.
    bool reached = false;
    Math::vlMatrix44f top;
    Math::vlMatrix44f projection;
    Math::vlMatrix44f composite;
    Math::vlVec4f scale;
    // The one input: the test sets it before the walk, and diameter is computed for it.
    Math::vlVec3f point;
    float diameter = 0;
};

// A traversal function receives just the traversal and the object, so the record is shared through
// this single instance. A test must reset it before each walk.
Probe& probe()
{
    static Probe p;
    return p;
}

// Reads the matrices while the walk is inside the group, because the transforms above it are in
// force only then. The children are walked afterwards as for any group.
VL_TRAVERSAL_RETURN probeFunction(vlTraversal* traversal, Core::vlObject* object)
{
    auto* common = vlCommonTraversal::dynamicCast(traversal);
    Probe& p = probe();
    p.reached = true;
    p.top = common->getTopMatrix();
    p.projection = common->getTopProjection();
    p.composite = common->getCompositeMatrix();
    p.scale = common->getPixelToModelScale();
    p.diameter = common->computeModelSpaceDiameter(p.point, 10);
    return vlTraverseGroup(traversal, static_cast<vlGroup*>(object));
}

} // namespace tgl_test

namespace
{

using tgl_test::probe;
using tgl_test::ProbeGroup;

// GL hands out sixteen floats column by column. They are taken over in that order, so the
// translation ends up in row 3 of the engine's matrix, and getValue() can be passed back to GL as
// it is.
Math::vlMatrix44f glMatrix(GLenum which)
{
    float values[16];
    glGetFloatv(which, values);
    Math::vlMatrix44f m;
    m.set(values);
    return m;
}

class TraversalGl : public OglContextTest
{
protected:
    void SetUp() override
    {
        OglContextTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it is
        // checked here before the context is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Vor::libVLSg_arkRegister();
        // Registered after the library, which provides the group class it derives from.
        ProbeGroup::arkRegister();
        ASSERT_EQ(openOnWindow(), Core::kSuccess);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
        context().setClearColor(Math::vlVec4f(0.1f, 0.2f, 0.3f, 1));
        // With this projection and an identity view, model x and y equal normalised device
        // coordinates, and quads between z = -1 and z = -10 are visible. The positions in the
        // tests below build on that.
        projection_.makeOrthographicProjection(-1, 1, -1, 1, 1, 10);
        traversal_ = vlFrustCullTraversal::_instantiateRef();
    }
    void TearDown() override
    {
        traversal_ = nullptr;
        // TearDown also runs after a skipped or failed SetUp, when there may be no context. Where
        // there is one, it lets go of its arrays before the base class takes it down.
        if (context_.get() != nullptr)
        {
            context().setVertexArray(static_cast<vlVertexArray*>(nullptr));
            context().setIndexArray(nullptr);
        }
        OglContextTest::TearDown();
    }

    // The per-frame calls of the render stages, then the traversal of the root.
    vlDisplayListAttr* traverse(vlNode* root)
    {
        // The camera is set after start and before apply, as the walk computes with the matrices
        // then in force. The same two matrices go to the context as well.
        traversal_->reset();
        traversal_->bind(&context());
        traversal_->start(0, 0);
        traversal_->setProjectionMatrix(projection_);
        traversal_->setViewMatrix(view_);
        context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection_);
        context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, view_);
        context().setViewMatrixHint(view_);
        context().setTexture(-1, 0);
        traversal_->apply(root);
        return traversal_->getDisplayList();
    }
    void clear()
    {
        context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                         VL_GFX_RENDER_BUFFER_BITS_DEPTH);
    }
    // Waits for GL to finish, then reads the back buffer, since the tests never swap. Rows are
    // packed without padding, so the size is exactly width * height * 4, bottom row first.
    std::vector<unsigned char> pixels()
    {
        glFinish();
        std::vector<unsigned char> data(static_cast<size_t>(window_.width()) * window_.height() *
                                        4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     data.data());
        return data;
    }
    // The pixel at window coordinates (x, y), RGB.
    std::array<int, 3> at(const std::vector<unsigned char>& image, int x, int y) const
    {
        // Four bytes per pixel and y counted from the bottom, as glReadPixels delivers it; alpha
        // is left out.
        const size_t i = (static_cast<size_t>(y) * window_.width() + x) * 4;
        return {image[i], image[i + 1], image[i + 2]};
    }
    // The window pixel of an x or y in normalised device coordinates.
    int pixelOf(float ndc) const
    {
        // Maps -1..1 to 0..width and truncates: in a window 100 pixels wide, 0.5 gives (1.5 / 2) *
        // 100 = 75. The width serves for y too, so the window has to be square.
        return static_cast<int>((ndc + 1) / 2 * static_cast<float>(window_.width()));
    }
    static int largestDifference(const std::vector<unsigned char>& a,
                                 const std::vector<unsigned char>& b)
    {
        // 256 is more than any two bytes can differ, so images of unequal size fail every
        // tolerance.
        if (a.size() != b.size())
            return 256;
        int largest = 0;
        // Every fourth byte (3, 7, 11, ...) is alpha and is skipped.
        for (size_t i = 0; i < a.size(); ++i)
            if ((i & 3) != 3)
                largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
        return largest;
    }
    // The cleared colour as the test display stores it.
    std::array<int, 3> background()
    {
        // Measured instead of computed, since 0.1 * 255 = 25.5 may be stored as 25 or 26. The
        // first call clears the window to do so, so it has to come before anything is drawn; later
        // calls return the kept value.
        if (background_[0] < 0)
        {
            clear();
            background_ = at(pixels(), 0, 0);
        }
        return background_;
    }

    Math::vlMatrix44f projection_;
    // Identity unless a test changes it.
    Math::vlMatrix44f view_;
    vlSmartPointer<vlFrustCullTraversal> traversal_;
    // A negative first channel means not measured yet; no real channel can be negative.
    std::array<int, 3> background_{-1, -1, -1};
};

// Cameras set up by GL's own functions; the model placed by translate, rotate, scale.
struct CameraRow
{
    // The name becomes the suffix of the test name. Width and height are handed to the traversal
    // and to gluProject and need not match the window.
    const char* name;
    bool perspective;
    int width;
    int height;
};

class TraversalMatrices : public TraversalGl, public ::testing::WithParamInterface<CameraRow>
{
};

// GL builds the camera and the model matrix, the traversal gets the same view, projection and
// local matrix, and a probe group below the transform reports what is in force there. Those values
// are then compared with GL's matrices and with gluProject.
TEST_P(TraversalMatrices, AgreeWithGl)
{
    const CameraRow& row = GetParam();
    const double aspect = double(row.width) / row.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (row.perspective)
        gluPerspective(50, aspect, 0.5, 100);
    else
        glOrtho(-4 * aspect, 4 * aspect, -4, 4, 0.5, 100);
    const Math::vlMatrix44f projection = glMatrix(GL_PROJECTION_MATRIX);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // An oblique camera, so that a transposed matrix or a swapped multiplication cannot pass by
    // symmetry.
    gluLookAt(3, 2, 6, 0, 0.5, 0, 0, 1, 0);
    const Math::vlMatrix44f view = glMatrix(GL_MODELVIEW_MATRIX);
    glTranslatef(1, 0, -0.5f);
    glRotatef(30, 0, 0, 1);
    glScalef(2, 2, 2);
    const Math::vlMatrix44f modelView = glMatrix(GL_MODELVIEW_MATRIX);
    // The same three steps again from the identity give the local matrix alone, which the
    // transform node needs; the traversal has to multiply the view in itself.
    glLoadIdentity();
    glTranslatef(1, 0, -0.5f);
    glRotatef(30, 0, 0, 1);
    glScalef(2, 2, 2);
    const Math::vlMatrix44f local = glMatrix(GL_MODELVIEW_MATRIX);
    glLoadIdentity();

    vlSmartPointer<vlTransform> place(vlTransform::_instantiateRef());
    place->setMatrix(local);
    vlSmartPointer<ProbeGroup> probed(ProbeGroup::_instantiateRef());
    place->appendChild(probed.get());
    vlTraversal::_setFunction(vlCommonTraversal::_getTraversalFunctions(),
                              ProbeGroup::getClassMetaSafe(), &tgl_test::probeFunction);
    probe() = {};
    // Set after the reset, which clears the point as well.
    probe().point = Math::vlVec3f(0.2f, -0.1f, 0.3f);
    traversal_->reset();
    traversal_->start(row.width, row.height);
    traversal_->setProjectionMatrix(projection);
    traversal_->setViewMatrix(view);
    // The probed group has no geometry to bound; with culling off the walk reaches it whatever the
    // frustum.
    traversal_->setCullingEnabled(false);
    traversal_->apply(place.get());
    // Taken out of the shared table again before the first assertion, so a failing check cannot
    // leave it installed for later tests.
    vlTraversal::_setFunction(vlCommonTraversal::_getTraversalFunctions(),
                              ProbeGroup::getClassMeta(), nullptr);
    ASSERT_TRUE(probe().reached);

    EXPECT_TRUE(traversal_->getViewMatrix().almostEqual(view, 1e-6f));
    EXPECT_TRUE(traversal_->getProjectionMatrix().almostEqual(projection, 1e-6f));
    Math::vlMatrix44f identity;
    // Checks the inverse by its product with the view, which has to be the identity, the value of
    // a default matrix.
    identity.multiply(traversal_->getInverseViewMatrix(), view);
    EXPECT_TRUE(identity.almostEqual(Math::vlMatrix44f(), 1e-5f));
    EXPECT_TRUE(probe().top.almostEqual(modelView, 1e-5f)) << "the model-view in force";
    EXPECT_TRUE(probe().projection.almostEqual(projection, 1e-6f));

    // The composite matrix projects model points where GL does.
    double mv[16], pr[16];
    // gluProject takes doubles.
    for (int i = 0; i < 16; ++i)
    {
        mv[i] = modelView.getValue()[i];
        pr[i] = projection.getValue()[i];
    }
    // gluProject only computes, so the viewport can be the row's size rather than the one set on
    // the window.
    const GLint viewport[4] = {0, 0, row.width, row.height};
    auto project = [&](const Math::vlVec3f& p, double out[3])
    { gluProject(p[0], p[1], p[2], mv, pr, viewport, &out[0], &out[1], &out[2]); };
    for (const Math::vlVec3f& p :
         {Math::vlVec3f(0, 0, 0), Math::vlVec3f(0.5f, 0.25f, -0.3f), Math::vlVec3f(-1, 1, 0.5f)})
    {
        float clip[4];
        // The point is a row vector (x, y, z, 1) times the matrix, so row 3 is added unscaled as
        // the translation part.
        for (int c = 0; c < 4; ++c)
            clip[c] = p[0] * probe().composite(0, c) + p[1] * probe().composite(1, c) +
                      p[2] * probe().composite(2, c) + probe().composite(3, c);
        double expected[3];
        project(p, expected);
        // From clip space to pixels: divide by w, then map -1..1 to 0..width. In the 64 pixel row,
        // 0 lands on 32.
        EXPECT_NEAR((clip[0] / clip[3] + 1) / 2 * row.width, expected[0], 1e-3);
        EXPECT_NEAR((clip[1] / clip[3] + 1) / 2 * row.height, expected[1], 1e-3);
    }

    // Ten pixels at the point: a model-space step of the diameter along the eye's y axis
    // moves the projected point by ten pixels.
    const Math::vlVec3f& p = probe().point;
    // Without this a zero diameter would reach the comparison below as a step of no length.
    ASSERT_GT(probe().diameter, 0.0f);
    // The scale vector by itself has to give the same diameter as the traversal's own method.
    EXPECT_NEAR(probe().scale.computeModelSpaceDiameter(p, 10), probe().diameter, 1e-6);
    Math::vlMatrix44f inverse = modelView;
    ASSERT_EQ(inverse.invert(), Core::kSuccess);
    // Row 1 of the inverse is the eye's y axis in model space. The model is scaled by 2, so this
    // row has length 0.5; normalising it makes the diameter the true length of the step.
    Math::vlVec3f up(inverse(1, 0), inverse(1, 1), inverse(1, 2));
    up.normalize();
    Math::vlVec3f q = p;
    q.addScaled(probe().diameter, up);
    double a[3], b[3];
    project(p, a);
    project(q, b);
    // The step runs parallel to the image plane, so both ends have the same depth and their
    // distance in the window is the requested ten pixels, even in perspective.
    EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), 10.0, 1e-2);
    // In an orthographic view a pixel covers the same size at every depth, so the components that
    // weigh the point's coordinates must be exactly 0.
    if (!row.perspective)
    {
        EXPECT_EQ(probe().scale[0], 0.0f);
        EXPECT_EQ(probe().scale[1], 0.0f);
        EXPECT_EQ(probe().scale[2], 0.0f);
    }
}

// The rows with unequal width and height would show a mix-up of the two that the square one hides.
INSTANTIATE_TEST_SUITE_P(Rows, TraversalMatrices,
                         ::testing::Values(CameraRow{"Perspective", true, 64, 64},
                                           CameraRow{"WidePerspective", true, 200, 100},
                                           CameraRow{"Orthographic", false, 120, 90}),
                         [](const auto& row) { return std::string(row.param.name); });

// One quad from (-0.6, -0.6) to (0.6, 0.6) at z = -2, with normals towards the eye and
// texture coordinates 0 to 1 (as ST, or as STRQ scaled by q = 2).
struct QuadData
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> coords;
    // Floats per vertex in coords, 2 or 4; also the size given to glTexCoordPointer.
    int coordSize;
};

QuadData quadData(bool strq)
{
    QuadData d;
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    d.coordSize = strq ? 4 : 2;
    for (const auto& c : corners)
    {
        // Corner 0 maps to -0.6 and corner 1 to -0.6 + 1.2 = 0.6.
        d.positions.insert(d.positions.end(), {-0.6f + 1.2f * c[0], -0.6f + 1.2f * c[1], -2});
        d.normals.insert(d.normals.end(), {0, 0, 1});
        // Dividing by q brings back the ST values: (2, 2, 0, 2) gives (1, 1). Both kinds must
        // therefore show the same picture, and a path that ignores q would not.
        if (strq)
            d.coords.insert(d.coords.end(), {2 * c[0], 2 * c[1], 0, 2});
        else
            d.coords.insert(d.coords.end(), {c[0], c[1]});
    }
    return d;
}

// A 4 x 4 RGBA image of distinct texels.
const std::vector<unsigned char>& texels()
{
    // Built on first use and kept, so both the engine's image and the raw GL texture are filled
    // from the same bytes.
    static const std::vector<unsigned char> data = []
    {
        std::vector<unsigned char> t;
        // Red grows with the column, green with the row, and blue alternates, so a flipped or
        // shifted image is noticed. Texel (1, 2) is (40 + 60, 30 + 140, 220) = (100, 170, 220).
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                t.insert(t.end(), {static_cast<unsigned char>(40 + 60 * x),
                                   static_cast<unsigned char>(30 + 70 * y),
                                   static_cast<unsigned char>((x + y) % 2 != 0 ? 220 : 20), 255});
        return t;
    }();
    return data;
}

// A 32 x 32 stipple of diagonal bands.
const unsigned char* stipple()
{
    static const std::vector<unsigned char> mask = []
    {
        // 32 rows of 32 bits make 128 bytes.
        std::vector<unsigned char> m(128);
        // Rows 0 to 3 repeat 0x0F, rows 4 to 7 repeat 0xF0, and so on. Half the bits of each row
        // are set, so the quad always shows both itself and the background.
        for (int row = 0; row < 32; ++row)
            for (int byte = 0; byte < 4; ++byte)
                m[static_cast<size_t>(row * 4 + byte)] =
                    static_cast<unsigned char>(0x0F << ((row / 4) % 2 != 0 ? 4 : 0));
        return m;
    }();
    return mask.data();
}

// One row: the attributes put on the quad's attribute set, and the same state by raw GL (set
// before the quad is drawn and undone after).
struct StateRow
{
    const char* name;
    bool strq;
    // A function rather than ready attributes: the table is static and outlives the engine core of
    // a single test, so each test makes its own objects and lets them go.
    std::function<std::vector<vlSmartPointer<vlAttr>>()> attrs;
    // Called with true before the raw draw and with false after it, which has to put back what the
    // next row relies on.
    std::function<void(bool on)> raw;
    // Whether part of the quad's area shows the background.
    bool partial;
};

// T needs setEnabled and must derive from vlAttr. The returned pointer takes its own reference
// before the local one ends.
template <class T>
vlSmartPointer<vlAttr> enabled()
{
    vlSmartPointer<T> attr(T::_instantiateRef());
    attr->setEnabled(true);
    return vlSmartPointer<vlAttr>(attr.get());
}

vlSmartPointer<vlAttr> colour(const Math::vlVec4f& c)
{
    vlSmartPointer<vlColorAttr> attr(vlColorAttr::_instantiateRef());
    attr->set(c);
    return vlSmartPointer<vlAttr>(attr.get());
}

// The sampling settings repeat those of rawTexture one by one; a change on one side needs the same
// change on the other.
std::vector<vlSmartPointer<vlAttr>> textured()
{
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->setWidth(4);
    image->setHeight(4);
    image->setPixelFormat(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    // Size and format have to be known before the memory is allocated: 4 * 4 texels of 4 bytes
    // take the 64 bytes copied next.
    image->allocateImageMemory();
    std::copy(texels().begin(), texels().end(), image->getData());
    vlSmartPointer<vlTextureAttr> texture(vlTextureAttr::_instantiateRef());
    texture->setImage(0, image.get());
    texture->setWrapS(VL_GFX_TEXTURE_WRAP_REPEAT);
    texture->setWrapT(VL_GFX_TEXTURE_WRAP_CLAMP);
    texture->setMinificationFilter(VL_GFX_TEXTURE_FILTER_NEAREST);
    texture->setMagnificationFilter(VL_GFX_TEXTURE_FILTER_NEAREST);
    texture->setMipMapMode(vlTextureAttr::kMipMapOff);
    vlSmartPointer<vlTextureFunctionAttr> function(vlTextureFunctionAttr::_instantiateRef());
    // With replace, the texel alone decides the colour, so the current colour does not matter.
    function->setMode(VL_GFX_TEXTURE_FUNCTION_REPLACE);
    return {enabled<vlTextureStateAttr>(), vlSmartPointer<vlAttr>(texture.get()),
            vlSmartPointer<vlAttr>(function.get())};
}

void rawTexture(bool on)
{
    // Carries the texture name from the call with true to the call with false that deletes it, so
    // the two must alternate.
    static GLuint name = 0;
    if (on)
    {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // GL's default minification filter expects mipmaps. With just level 0 loaded the texture
        // would be incomplete and the quad drawn untextured.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
    }
    else
    {
        glDisable(GL_TEXTURE_2D);
        // Back to modulate, GL's default, so no later row inherits replace.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
    }
}

// Keeps the points with x + 0.5y + 0.1 >= 0 in eye space: (0.5, 0) gives 0.6 and stays, (-0.5, 0)
// gives -0.4 and is cut away. Both pictures use this one equation.
const float kClipEquation[4] = {1, 0.5f, 0, 0.1f};

const std::vector<StateRow>& stateRows()
{
    // The test parameter is an index into this table, so a row added here also needs a larger
    // range in the instantiation below.
    static const std::vector<StateRow> rows = {
        {"Flat", false,
         [] {
             return std::vector<vlSmartPointer<vlAttr>>{colour({0.8f, 0.4f, 0.2f, 1})};
         },
         [](bool on)
         {
             // Nothing to undo: the test sets the current colour itself before each raw draw.
             if (on)
                 glColor4f(0.8f, 0.4f, 0.2f, 1);
         },
         false},
        {"TexturedSt", false, textured, rawTexture, false},
        {"TexturedStrq", true, textured, rawTexture, false},
        {"Stippled", false,
         []
         {
             vlSmartPointer<vlPolygonStippleAttr> pattern(vlPolygonStippleAttr::_instantiateRef());
             pattern->setPattern(stipple());
             return std::vector<vlSmartPointer<vlAttr>>{colour({0.2f, 0.9f, 0.5f, 1}),
                                                        enabled<vlPolygonStippleStateAttr>(),
                                                        vlSmartPointer<vlAttr>(pattern.get())};
         },
         [](bool on)
         {
             if (on)
             {
                 glColor4f(0.2f, 0.9f, 0.5f, 1);
                 glPolygonStipple(stipple());
                 glEnable(GL_POLYGON_STIPPLE);
             }
             else
                 glDisable(GL_POLYGON_STIPPLE);
         },
         true},
        {"Clipped", false,
         []
         {
             vlSmartPointer<vlClipPlaneStateAttr> state(vlClipPlaneStateAttr::_instantiateRef());
             // The plane's state and its equation are separate attributes tied by the number; 3
             // has to agree in both and with GL_CLIP_PLANE3 on the raw side.
             state->setPlane(3);
             state->setState(true);
             vlSmartPointer<vlClipPlaneAttr> plane(vlClipPlaneAttr::_instantiateRef());
             plane->setPlaneNumber(3);
             plane->setPlane(Math::vlVec4f(kClipEquation));
             // An identity matrix leaves the equation in eye space, unaffected by the view the
             // test sets.
             plane->setModelViewMatrix(Math::vlMatrix44f());
             return std::vector<vlSmartPointer<vlAttr>>{colour({0.9f, 0.9f, 0.1f, 1}),
                                                        vlSmartPointer<vlAttr>(plane.get()),
                                                        vlSmartPointer<vlAttr>(state.get())};
         },
         [](bool on)
         {
             if (on)
             {
                 glColor4f(0.9f, 0.9f, 0.1f, 1);
                 // GL transforms a plane by the inverse of the model-view current at the call.
                 // Loading the identity keeps the equation in eye space, and the pop restores the
                 // view for the draw.
                 glMatrixMode(GL_MODELVIEW);
                 glPushMatrix();
                 glLoadIdentity();
                 const double equation[4] = {kClipEquation[0], kClipEquation[1], kClipEquation[2],
                                             kClipEquation[3]};
                 glClipPlane(GL_CLIP_PLANE3, equation);
                 glPopMatrix();
                 glEnable(GL_CLIP_PLANE3);
             }
             else
                 glDisable(GL_CLIP_PLANE3);
         },
         true},
        {"Lit", false,
         []
         {
             vlSmartPointer<vlMaterialAttr> material(vlMaterialAttr::_instantiateRef());
             material->setDiffuse({0.7f, 0.3f, 0.9f, 1});
             material->setAmbient({0.7f, 0.3f, 0.9f, 1});
             return std::vector<vlSmartPointer<vlAttr>>{enabled<vlLightingStateAttr>(),
                                                        enabled<vlNormalizeNormalsStateAttr>(),
                                                        vlSmartPointer<vlAttr>(material.get())};
         },
         [](bool on)
         {
             if (on)
             {
                 const float colour[4] = {0.7f, 0.3f, 0.9f, 1};
                 glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
                 glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
                 glEnable(GL_NORMALIZE);
                 glEnable(GL_LIGHTING);
             }
             else
             {
                 // GL's default material, put back so that the row leaves no trace.
                 const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
                 const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
                 glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
                 glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
                 glDisable(GL_NORMALIZE);
                 glDisable(GL_LIGHTING);
             }
         },
         false},
    };
    return rows;
}

class StatePixels : public TraversalGl, public ::testing::WithParamInterface<size_t>
{
protected:
    // A light of GL's own, the same for both pictures: towards -z from above right.
    void light()
    {
        // GL transforms a light position by the model-view current at the call, so under the
        // identity it stays fixed to the eye. The fourth component 0 makes it a direction, equal
        // at every vertex.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const float position[4] = {0.3f, 0.5f, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glPopMatrix();
        // Has no effect on rows that leave lighting disabled.
        glEnable(GL_LIGHT0);
    }
};

TEST_P(StatePixels, TraversalDrawsAsRawGl)
{
    const StateRow& row = stateRows()[GetParam()];
    const QuadData data = quadData(row.strq);
    // Shifts the quad to x -0.55..0.65 and y -0.7..0.5, so a view that was not applied would show
    // as a difference.
    view_.makeTranslation(0.05f, -0.1f, 0);

    // Through the traversal: an attribute set with the row's state above the quad.
    vlSmartPointer<vlAttrSet> set(vlAttrSet::_instantiateRef());
    const auto attrs = row.attrs();
    for (const auto& attr : attrs)
        set->appendAttr(attr.get());
    vlSmartPointer<vlGeometry> node(vlGeometry::_instantiateRef());
    vlSmartPointer<vlGeometryAttr> geometry(vlGeometryAttr::_instantiateRef());
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasNormals(true);
    format.setTextureCoordCount(1);
    format.setTextureCoordType(row.strq ? VL_GFX_TEXTURE_COORD_TYPE_STRQ
                                        : VL_GFX_TEXTURE_COORD_TYPE_ST);
    // Makes room for six vertices in the format set above, so it comes before the loop that fills
    // them; the format has to name each component the loop writes.
    ASSERT_EQ(geometry->configureVertexArray(format, 6, 0, &context()), 6u);
    for (unsigned v = 0; v < 6; ++v)
    {
        geometry->setPosition(v, Math::vlVec3f(&data.positions[3 * v]));
        geometry->setNormal(v, Math::vlVec3f(&data.normals[3 * v]));
        if (row.strq)
            geometry->setTextureCoord(0, v, Math::vlVec4f(&data.coords[4 * v]));
        else
            geometry->setTextureCoord(0, v, Math::vlVec2f(&data.coords[2 * v]));
    }
    ASSERT_TRUE(geometry->configurePrimitive(VL_GFX_DRAW_TRIANGLES, 2, 0, 0));
    node->addGeometryAttr(geometry.get());
    set->appendChild(node.get());

    // Measured first, as this may clear the window.
    const auto bg = background();
    light();
    clear();
    vlDisplayListAttr* list = traverse(set.get());
    // The quad's package, an empty transparent list and the tail: no row enables blending.
    ASSERT_EQ(list->getCount(), 3u);
    list->apply(&context());
    // Read now, before the raw picture is drawn into the same buffer.
    const auto engine = pixels();
    // Takes the engine's vertex array off the context before raw GL sets array pointers of its
    // own.
    context().setVertexArray(static_cast<vlVertexArray*>(nullptr));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // By raw GL.
    glDisable(GL_BLEND);
    // The states the raw picture depends on are spelled out, so it does not rest on what the
    // replay left behind.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_.getValue());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view_.getValue());
    glColor4f(1, 1, 1, 1);
    // Comes after the view is loaded and the colour set to white, so a row may replace the colour
    // and has to leave the matrix as it found it.
    row.raw(true);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, data.positions.data());
    glNormalPointer(GL_FLOAT, 0, data.normals.data());
    glTexCoordPointer(data.coordSize, GL_FLOAT, 0, data.coords.data());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // The quad has already been issued with the row's state, so undoing it here does not change
    // the picture read next.
    row.raw(false);
    const auto raw = pixels();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // One step per channel is allowed for rounding.
    EXPECT_LE(largestDifference(engine, raw), 1);
    // The quad is there, and covers its area only in part where the row says so.
    long quad = 0;
    long uncovered = 0;
    // Scans an area just inside the shifted quad, so pixels at its edges do not count as
    // uncovered. Any background found here comes from the stipple or the clip plane.
    for (int y = pixelOf(-0.5f); y < pixelOf(0.4f); ++y)
        for (int x = pixelOf(-0.5f); x < pixelOf(0.6f); ++x)
            (at(raw, x, y) == bg ? uncovered : quad)++;
    EXPECT_GT(quad, 0);
    EXPECT_EQ(uncovered > 0, row.partial);
    EXPECT_EQ(at(raw, 1, 1), bg);
}

// The range excludes its end: indices 0 to 5, one for each of the six rows.
INSTANTIATE_TEST_SUITE_P(Rows, StatePixels, ::testing::Range<size_t>(0, 6),
                         [](const auto& row) { return std::string(stateRows()[row.param].name); });

// Two opaque and two translucent quads, overlapping: red in front of green, and with depth
// writes off blue at 60% (nearer, walked first) and yellow at 40% (farther, walked second),
// overlapping each other over the background, blue over red and yellow over green.
class TranslucentPixels : public TraversalGl
{
protected:
    struct QuadSpec
    {
        float x0, y0, x1, y1, z;
        // An alpha below 1 makes buildScene treat the quad as translucent.
        Math::vlVec4f color;
    };
    static inline const QuadSpec kRed{-0.9f, -0.9f, 0.1f, 0.1f, -3, {1, 0, 0, 1}};
    static inline const QuadSpec kGreen{-0.3f, -0.5f, 0.9f, 0.3f, -4, {0, 1, 0, 1}};
    static inline const QuadSpec kBlue{-0.8f, 0.0f, 0.2f, 0.9f, -1.5f, {0.1f, 0.3f, 1, 0.6f}};
    static inline const QuadSpec kYellow{-0.4f, 0.2f, 0.8f, 0.8f, -2.5f, {1, 0.9f, 0.1f, 0.4f}};

    vlSmartPointer<vlGroup> buildScene()
    {
        vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
        vlSmartPointer<vlBlendStateAttr> blend(vlBlendStateAttr::_instantiateRef());
        blend->setEnabled(true);
        vlSmartPointer<vlDepthWriteStateAttr> noDepthWrites(
            vlDepthWriteStateAttr::_instantiateRef());
        // With depth writes on, blue drawn first would keep the farther yellow from passing the
        // depth test, and the walk-order test could not see yellow over blue.
        noDepthWrites->setEnabled(false);
        // Opaque and translucent quads alternate, so the sorter really has to separate them, and
        // the nearer blue comes before yellow, so walk order and farthest-first order differ.
        for (const QuadSpec* q : {&kRed, &kBlue, &kGreen, &kYellow})
        {
            vlSmartPointer<vlAttrSet> set(vlAttrSet::_instantiateRef());
            set->appendAttr(colour(q->color).get());
            if (q->color[3] < 1)
            {
                set->appendAttr(blend.get());
                set->appendAttr(noDepthWrites.get());
            }
            vlSmartPointer<vlGeometry> node(vlGeometry::_instantiateRef());
            vlSmartPointer<vlGeometryAttr> attr(vlGeometryAttr::_instantiateRef());
            vlVertexFormat format;
            format.setHasPositions(true);
            attr->configureVertexArray(format, 6, 0, &context());
            const float corners[6][2] = {{q->x0, q->y0}, {q->x1, q->y0}, {q->x1, q->y1},
                                         {q->x0, q->y0}, {q->x1, q->y1}, {q->x0, q->y1}};
            for (unsigned v = 0; v < 6; ++v)
                attr->setPosition(v, Math::vlVec3f(corners[v][0], corners[v][1], q->z));
            attr->configurePrimitive(VL_GFX_DRAW_TRIANGLES, 2, 0, 0);
            node->addGeometryAttr(attr.get());
            set->appendChild(node.get());
            root->appendChild(set.get());
        }
        return root;
    }
    // GL's blend of a colour over a pixel (source alpha, one minus source alpha).
    static std::array<int, 3> over(const Math::vlVec4f& src, const std::array<int, 3>& dst)
    {
        // Blue (0.1, 0.3, 1) at 60% over red (255, 0, 0): 15.3 + 102 gives 117, 45.9 gives 46, and
        // 153, so (117, 46, 153).
        std::array<int, 3> out{};
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<int>(
                std::lround(src[c] * src[3] * 255 + static_cast<float>(dst[c]) * (1 - src[3])));
        return out;
    }
    static std::array<int, 3> opaque(const Math::vlVec4f& c)
    {
        return {static_cast<int>(std::lround(c[0] * 255)),
                static_cast<int>(std::lround(c[1] * 255)),
                static_cast<int>(std::lround(c[2] * 255))};
    }
    // Takes the place in normalised device coordinates and allows one step per channel for
    // rounding; a failure prints the whole pixel.
    void expectNear(const std::vector<unsigned char>& image, float x, float y,
                    const std::array<int, 3>& expected, const char* where)
    {
        const auto got = at(image, pixelOf(x), pixelOf(y));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], expected[c], 1)
                << where << " channel " << c << ": " << got[0] << " " << got[1] << " " << got[2];
    }
    // Entries 0 to n - 3, then n - 1; then n - 2 and n - 1.
    void firstList(vlDisplayListAttr* list)
    {
        // With four entries this applies 0 and 1, then 3, and leaves out the translucent entry 2.
        const uint32_t n = list->getCount();
        for (uint32_t i = 0; i + 2 < n; ++i)
            list->get(i)->apply(&context());
        list->get(n - 1)->apply(&context());
    }
    void secondList(vlDisplayListAttr* list)
    {
        // Needs at least two entries; the callers check the count before.
        const uint32_t n = list->getCount();
        list->get(n - 2)->apply(&context());
        list->get(n - 1)->apply(&context());
    }
};

TEST_F(TranslucentPixels, FirstListOpaqueSecondBlendsFarthestFirst)
{
    auto root = buildScene();
    const auto bg = background();
    clear();
    vlDisplayListAttr* list = traverse(root.get());
    ASSERT_EQ(list->getCount(), 4u) << "two opaque packages, the translucent entry, the tail";
    firstList(list);
    const auto first = pixels();
    expectNear(first, -0.6f, -0.6f, opaque(kRed.color), "red");
    expectNear(first, 0.5f, -0.2f, opaque(kGreen.color), "green");
    // Both quads cover this place; red at z = -3 is nearer than green at z = -4.
    expectNear(first, -0.1f, -0.2f, opaque(kRed.color), "red before green");
    expectNear(first, -0.6f, 0.6f, bg, "blue not drawn yet");
    expectNear(first, -0.1f, 0.6f, bg, "overlap not drawn yet");
    expectNear(first, 0.5f, 0.25f, opaque(kGreen.color), "yellow not drawn yet");

    // Drawn without a clear in between, on the colour and depth the first list left.
    secondList(list);
    const auto second = pixels();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    expectNear(second, -0.6f, -0.6f, opaque(kRed.color), "red stays");
    expectNear(second, -0.6f, 0.6f, over(kBlue.color, bg), "blue over the background");
    expectNear(second, 0.5f, 0.25f, over(kYellow.color, opaque(kGreen.color)), "yellow over green");
    // The order is visible in the numbers: with a background green of 51, yellow gives 122 and
    // blue over it 95; the other way round the result would be 131.
    expectNear(second, -0.1f, 0.6f, over(kBlue.color, over(kYellow.color, bg)),
               "farther yellow first, nearer blue over it");
    expectNear(second, -0.6f, 0.05f, over(kBlue.color, opaque(kRed.color)), "blue over red");
}

TEST_F(TranslucentPixels, ModeOneKeepsTheWalkOrder)
{
    auto root = buildScene();
    traversal_->getSorter()->clearMode(vlSorter::kSortTransparentByDistance);
    // The separation bit alone is left, so the translucent quads still get their own entry but
    // keep the order of the walk.
    ASSERT_EQ(traversal_->getSorter()->getMode(), vlSorter::kSeparateTransparent);
    const auto bg = background();
    clear();
    vlDisplayListAttr* list = traverse(root.get());
    ASSERT_EQ(list->getCount(), 4u);
    firstList(list);
    expectNear(pixels(), -0.1f, 0.6f, bg, "nothing translucent in the first list");
    secondList(list);
    const auto image = pixels();
    // The same place as in the sorted test with the two blends swapped, so here yellow has the
    // last word.
    expectNear(image, -0.1f, 0.6f, over(kYellow.color, over(kBlue.color, bg)),
               "blue walked first, yellow over it");
    expectNear(image, -0.6f, 0.6f, over(kBlue.color, bg), "blue alone");
}

} // namespace
