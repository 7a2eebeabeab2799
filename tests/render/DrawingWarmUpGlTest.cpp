// The first frame's warm-up in a view's window context on the test display: it leaves every
// state it touches, the matrices, the client arrays and the buffer outside its corner as
// they were, adds no GL error, and shows nothing (the window keeps its pixels).

#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "gfx/vlOglFirstFrameWarmUp.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CClientDC.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "tests/render/WindowContextGlFixture.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The corner the warm-up draws in, in pixels.
constexpr int kCorner = 8;

// The states a frame of the engine sets and the warm-up changes on its way.
struct NamedState
{
    const char* name;
    GLenum value;
};

constexpr NamedState kEnables[] = {
    {"lighting", GL_LIGHTING},
    {"light 0", GL_LIGHT0},
    {"depth test", GL_DEPTH_TEST},
    {"alpha test", GL_ALPHA_TEST},
    {"blend", GL_BLEND},
    {"cull face", GL_CULL_FACE},
    {"scissor", GL_SCISSOR_TEST},
    {"offset fill", GL_POLYGON_OFFSET_FILL},
    {"offset line", GL_POLYGON_OFFSET_LINE},
    {"stencil", GL_STENCIL_TEST},
    {"vertex array", GL_VERTEX_ARRAY},
    {"normal array", GL_NORMAL_ARRAY},
    {"color array", GL_COLOR_ARRAY},
};

constexpr NamedState kValues[] = {
    {"viewport", GL_VIEWPORT},
    {"scissor box", GL_SCISSOR_BOX},
    {"depth func", GL_DEPTH_FUNC},
    {"depth mask", GL_DEPTH_WRITEMASK},
    {"alpha func", GL_ALPHA_TEST_FUNC},
    {"cull mode", GL_CULL_FACE_MODE},
    {"shade model", GL_SHADE_MODEL},
    {"matrix mode", GL_MATRIX_MODE},
    {"color mask", GL_COLOR_WRITEMASK},
    {"blend source", GL_BLEND_SRC},
    {"offset factor", GL_POLYGON_OFFSET_FACTOR},
    {"offset units", GL_POLYGON_OFFSET_UNITS},
    {"line width", GL_LINE_WIDTH},
    {"current color", GL_CURRENT_COLOR},
    {"clear color", GL_COLOR_CLEAR_VALUE},
    {"modelview", GL_MODELVIEW_MATRIX},
    {"projection", GL_PROJECTION_MATRIX},
    {"vertex size", GL_VERTEX_ARRAY_SIZE},
    {"vertex stride", GL_VERTEX_ARRAY_STRIDE},
    {"color size", GL_COLOR_ARRAY_SIZE},
};

struct Snapshot
{
    std::vector<std::string> lines;
    const void* vertexPointer = nullptr;
    const void* colorPointer = nullptr;
};

Snapshot Take()
{
    Snapshot snapshot;
    for (const NamedState& state : kEnables)
    {
        snapshot.lines.push_back(std::string(state.name) + " " +
                                 (glIsEnabled(state.value) ? "on" : "off"));
    }
    for (const NamedState& state : kValues)
    {
        std::array<GLfloat, 16> values{};
        glGetFloatv(state.value, values.data());
        std::string line = state.name;
        for (GLfloat value : values)
        {
            line += " " + std::to_string(value);
        }
        snapshot.lines.push_back(line);
    }
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    snapshot.vertexPointer = pointer;
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &pointer);
    snapshot.colorPointer = pointer;
    return snapshot;
}

using namespace orlend::render;

using DrawingWarmUpGlTest = render_tests::WindowContextGlTest;

TEST_F(DrawingWarmUpGlTest, LeavesTheContextAndTheBufferOutsideItsCornerAsTheyWere)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    ASSERT_GT(width, kCorner);
    ASSERT_GT(height, kCorner);

    // The whole buffer green, then a state as a frame of the engine may leave it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glViewport(1, 2, width - 3, height - 4);
    glEnable(GL_SCISSOR_TEST);
    glScissor(2, 3, width - 5, height - 6);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glCullFace(GL_FRONT_AND_BACK);
    glShadeModel(GL_FLAT);
    glLineWidth(2.0f);
    glPolygonOffset(3.0f, 4.0f);
    glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -3.0, 3.0, -4.0, 4.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.5f, 0.25f, 0.0f);
    const std::array<float, 8> positions = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::array<uint8_t, 16> colors = {};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 8, positions.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());
    const Snapshot before = Take();

    window_.raise();
    glFinish();
    const unsigned long shownBefore = window_.pixelAt(2, 2);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE) << "the view's windows draw double-buffered";
    const bool drew = Vor::Gfx::vlWarmUpFirstFrameDraws();
    EXPECT_EQ(drew, doubleBuffered == GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Snapshot after = Take();
    EXPECT_EQ(after.lines, before.lines);
    EXPECT_EQ(after.vertexPointer, before.vertexPointer);
    EXPECT_EQ(after.colorPointer, before.colorPointer);

    // The buffer drawn in, read as it is: the corner holds the clear colour (nothing drawn
    // stays), the rest is untouched; a context it refused is untouched everywhere.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int wrong = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            const bool corner = drew && x < kCorner && y < kCorner;
            // 0.2, 0.4 and 0.6 of 255, rounded either way by the driver.
            const bool right = corner ? (pixel[0] >= 50 && pixel[0] <= 52 && pixel[1] >= 101 &&
                                         pixel[1] <= 103 && pixel[2] >= 152 && pixel[2] <= 154)
                                      : (pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0);
            wrong += right ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Nothing was swapped: the window shows what it showed before.
    EXPECT_EQ(window_.pixelAt(2, 2), shownBefore);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

} // namespace
