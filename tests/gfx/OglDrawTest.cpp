// Drawing through the OpenGL context on the test display: one indexed mesh drawn with client
// arrays, buffer objects and immediate mode against raw GL, buffer updates of only what
// changed, deferred buffer deletion, multiple strips with the draw statistics, and render
// lists.

#include "gfx/vlIndexArray.h"
#include "gfx/vlOglVertexArray.h"
#include "tests/gfx/OglTextureTestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <thread>
#include <vector>

using namespace Vor;
using namespace Vor::Gfx;
using Vor::Core::vlSmartPointer;

namespace
{

// A grid of quads over the viewport with a colour per vertex, as plain arrays.
struct Mesh
{
    // Six quads a side give 7 * 7 = 49 vertices, 72 triangles and 216 indices. The largest index
    // is 48, so the mesh fits 16-bit indices.
    static constexpr int kSide = 6;
    std::vector<float> positions;
    std::vector<uint32_t> colors;
    std::vector<uint32_t> indices;

    Mesh()
    {
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x)
            {
                // Maps 0 to 6 onto -1 to 1, so with identity matrices the grid covers the viewport
                // exactly: column 0 lands at -1, column 3 at 0 and column 6 at 1.
                positions.push_back(-1.0f + 2.0f * x / kSide);
                positions.push_back(-1.0f + 2.0f * y / kSide);
                positions.push_back(0.0f);
                // Full or no intensity per channel: every path converts these alike.
                colors.push_back(0xFF000000u | (x % 2 != 0 ? 0xFFu : 0u) |
                                 (y % 2 != 0 ? 0xFF00u : 0u) | ((x + y) % 3 != 0 ? 0xFF0000u : 0u));
            }
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // A row holds seven vertices, one more than its quads. For x = 2, y = 1 the
                // corners are 9, 10, 16 and 17, giving the triangles 9, 10, 17 and 9, 17, 16, both
                // counter-clockwise.
                const uint32_t a = static_cast<uint32_t>(y * (kSide + 1) + x);
                const uint32_t b = a + 1;
                const uint32_t c = a + kSide + 1;
                const uint32_t d = c + 1;
                for (uint32_t i : {a, b, d, a, d, c})
                    indices.push_back(i);
            }
    }
    // Positions are stored as three floats each: 147 floats make 49 vertices.
    unsigned vertexCount() const { return static_cast<unsigned>(positions.size() / 3); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// The GL calls the tests watch, recorded between the loader and the driver.
struct Recorded
{
    struct SubData
    {
        GLenum target;
        GLintptr offset;
        GLsizeiptr size;
    };
    std::vector<SubData> subData;
    // When set, recordingGenBuffers hands out zeros without asking the driver, which plays a
    // driver that has no buffer name to give.
    bool genBuffersGivesZero = false;
    // The driver's own functions, filled in by recordingLoader when the context looks the names
    // up. The recording functions call through them, so they must not run before that.
    PFNGLBUFFERSUBDATAPROC realSubData = nullptr;
    PFNGLGENBUFFERSPROC realGenBuffers = nullptr;
};

// GL entry points are plain functions with no place for an object pointer, so the record has to be
// reachable from anywhere. It therefore outlives each test and is reset in TearDown.
Recorded& recorded()
{
    static Recorded calls;
    return calls;
}

// Notes the call and passes it on, so the buffer still receives its data and the picture stays
// right. The signature and calling convention must match the driver's function, as the context
// calls it in its place.
void GLAPIENTRY recordingSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    recorded().subData.push_back({target, offset, size});
    recorded().realSubData(target, offset, size, data);
}

void GLAPIENTRY recordingGenBuffers(GLsizei n, GLuint* names)
{
    if (recorded().genBuffersGivesZero)
    {
        // Every name is written, since the caller reads all n of them; zero is never a valid
        // buffer name in GL.
        for (GLsizei i = 0; i < n; ++i)
            names[i] = 0;
        return;
    }
    recorded().realGenBuffers(n, names);
}

// Installed as the context's loader, it swaps two functions for their recorders and hands every
// other name through as the driver gave it. wglGetProcAddress needs a current context, so it can
// only serve lookups made once one exists.
void* recordingLoader(const char* name)
{
    void* real = reinterpret_cast<void*>(wglGetProcAddress(name));
    if (std::string(name) == "glBufferSubData")
    {
        // The driver's function is kept before the recorder is handed out, because the recorder
        // calls through this pointer.
        recorded().realSubData = reinterpret_cast<PFNGLBUFFERSUBDATAPROC>(real);
        return reinterpret_cast<void*>(&recordingSubData);
    }
    if (std::string(name) == "glGenBuffers")
    {
        recorded().realGenBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(real);
        return reinterpret_cast<void*>(&recordingGenBuffers);
    }
    return real;
}

// The way vertices reach GL. The open helper turns the value into two settings, and client arrays
// are what remains when neither is on.
enum class Path
{
    ClientArrays,
    BufferObjects,
    Immediate
};

// Each test opens the context on one path and draws the same mesh. Engine and raw drawing share
// the window, the GL state and the clear colour, so their pictures can be compared byte for byte.
class OglDraw : public OglContextTest
{
protected:
    void TearDown() override
    {
        if (context_.get() != nullptr)
        {
            // The context holds on to the arrays last set, so they are taken out while it still
            // exists. A test may end without a context, hence the check.
            context().setVertexArray(nullptr);
            context().setIndexArray(nullptr);
            context().setPrimLengthArray(nullptr);
        }
        // The record is shared by all tests in the process. Without the reset, recorded calls and
        // the switch for zero names would carry over into the next one.
        recorded() = Recorded();
        OglContextTest::TearDown();
    }
    void open(Path path)
    {
        // Both settings are written for every path, so none depends on a default, and they have to
        // be stored before the context opens.
        registry()->setValue(4, "enableVertexBufferObjects", path == Path::BufferObjects);
        registry()->setValue(4, "disableVertexArrays", path == Path::Immediate);
        // The loader must be in place before open, which looks the entry points up; set later, the
        // recorders would never be called.
        Context::setGLProcLoader(&recordingLoader);
        ASSERT_EQ(openOnWindow(), Core::kSuccess);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
        // With depth test, lighting and culling off, a pixel depends on the vertex colours alone.
        // The raw draw relies on the same state, which it does not set itself.
        context().setDepthTestState(false);
        context().setLightingState(false);
        context().setCullFaceState(false);
    }
    // Texture sets only add room to the format: positions and colours are filled in, the
    // coordinates are not. Callers asking for sets must not judge a textured picture by them.
    vlSmartPointer<vlVertexArray> meshArray(unsigned textureSets = 0)
    {
        vlVertexFormat format;
        format.setHasPositions(true);
        format.setHasVertexColors(true);
        format.setTextureCoordCount(static_cast<unsigned char>(textureSets));
        vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
        array->configure(format, mesh_.vertexCount(), 0, &context());
        for (unsigned v = 0; v < mesh_.vertexCount(); ++v)
        {
            array->setPosition(v, Math::vlVec3f(mesh_.positions[3 * v], mesh_.positions[3 * v + 1],
                                                mesh_.positions[3 * v + 2]));
            array->setColor(v, mesh_.colors[v]);
        }
        return array;
    }
    // The values are set one by one through the array, so the same mesh is stored as 16-bit or
    // 32-bit indices. The third argument is the place for usage flags; 0 asks for none.
    vlSmartPointer<vlIndexArray> meshIndices(VL_GFX_INDEX_DATA_SIZE size)
    {
        vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
        indices->configure(static_cast<unsigned>(mesh_.indices.size()), 0, size, &context());
        for (unsigned i = 0; i < mesh_.indices.size(); ++i)
            indices->setIndex(i, mesh_.indices[i]);
        return indices;
    }
    std::vector<unsigned char> pixels()
    {
        return texture_test::backBuffer(window_.width(), window_.height());
    }
    // The mesh drawn with plain GL client arrays.
    std::vector<unsigned char> rawPixels()
    {
        // Clears with the colour currently set in GL, the same one the context's clear uses, so
        // the background matches as well.
        glClear(GL_COLOR_BUFFER_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // GL takes this argument as an offset and not an address while a buffer object is bound,
        // so the raw draw relies on the engine's draw having left none bound.
        glVertexPointer(3, GL_FLOAT, 0, mesh_.positions.data());
        // Each colour is read as four bytes from the lowest up, so 0xFF0000FF means red 255, green
        // 0, blue 0 and alpha 255 on a little-endian machine.
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, mesh_.colors.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh_.indices.size()), GL_UNSIGNED_INT,
                       mesh_.indices.data());
        // Switched off again so that the raw draw leaves no array enabled for whatever is drawn
        // next.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        return pixels();
    }
    std::vector<unsigned char> engineDraw(vlVertexArray* array, vlIndexArray* indices)
    {
        context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
        context().setVertexArray(array);
        context().setIndexArray(indices);
        // Some tests pass null indices. The same count then asks for 72 * 3 = 216 vertices in
        // order from an array of 49, so those tests lean on the context drawing only what the
        // array holds.
        context().draw(VL_GFX_DRAW_TRIANGLES, mesh_.triangleCount(), 0);
        return pixels();
    }

    Mesh mesh_;
};

class OglDrawPaths : public OglDraw,
                     public ::testing::WithParamInterface<std::tuple<Path, VL_GFX_INDEX_DATA_SIZE>>
{
};

// Draws the mesh through the context, then with raw GL, and requires the two pictures to be equal
// in every byte. The parameters combine the drawing path with the index size.
TEST_P(OglDrawPaths, IndexedMeshMatchesRawGl)
{
    const auto [path, size] = GetParam();
    open(path);
    if (path == Path::BufferObjects)
    {
        // Without this check a driver lacking buffer objects would show up only as a confusing
        // failure further down.
        ASSERT_TRUE(context().objectShouldUseVBO(0)) << "the driver gives buffer objects";
    }
    auto array = meshArray();
    auto indices = meshIndices(size);
    const auto engine = engineDraw(array.get(), indices.get());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    auto* ogl = vlOglVertexArray1_1::dynamicCast(array.get());
    // The handle is asked for after the draw, and must exist on the buffer path and on no other.
    // Equal pictures alone would not show which path had been taken.
    EXPECT_EQ(ogl->getVBOHandle() != -1, path == Path::BufferObjects);
    const auto raw = rawPixels();
    EXPECT_EQ(engine, raw);
    // Not a blank picture: the mesh's colours are there.
    EXPECT_NE(std::count(raw.begin(), raw.end(), 0), static_cast<long>(raw.size()));
}

// Buffer objects and immediate mode run with both index sizes, client arrays with 16-bit indices
// only.
INSTANTIATE_TEST_SUITE_P(
    Paths, OglDrawPaths,
    ::testing::Values(std::make_tuple(Path::ClientArrays, VL_GFX_INDEX_SIZE_16_BIT),
                      std::make_tuple(Path::BufferObjects, VL_GFX_INDEX_SIZE_16_BIT),
                      std::make_tuple(Path::BufferObjects, VL_GFX_INDEX_SIZE_32_BIT),
                      std::make_tuple(Path::Immediate, VL_GFX_INDEX_SIZE_16_BIT),
                      std::make_tuple(Path::Immediate, VL_GFX_INDEX_SIZE_32_BIT)));

// A draw that asks for more vertices than the array holds past its offset: on every path GL
// gets only the vertices the array has (counted by a primitives-generated query) and draws the
// picture plain GL draws from them, never vertices read from the memory after the array.
struct BeyondRow
{
    Path path;
    int fans;        // triangles asked for: a fan of fans + 2 vertices
    int offset;      // the draw's first vertex in the array
    GLuint expected; // triangles of the vertices the array holds from the offset
};

class OglDrawBeyondArray : public OglDraw, public ::testing::WithParamInterface<BeyondRow>
{
};

// Counts the triangles GL really receives and then compares pictures: the count shows that nothing
// extra was sent, the picture that the right vertices were used.
TEST_P(OglDrawBeyondArray, DrawsOnlyTheVerticesTheArrayHolds)
{
    const BeyondRow row = GetParam();
    open(row.path);
    // These functions are not exported by the Windows GL library, so they are looked up at run
    // time, which works only after open has made a context current.
    auto beginQuery =
        reinterpret_cast<PFNGLBEGINQUERYPROC>(Context::getGLProcAddress(nullptr, "glBeginQuery"));
    auto endQuery =
        reinterpret_cast<PFNGLENDQUERYPROC>(Context::getGLProcAddress(nullptr, "glEndQuery"));
    auto genQueries =
        reinterpret_cast<PFNGLGENQUERIESPROC>(Context::getGLProcAddress(nullptr, "glGenQueries"));
    auto deleteQueries = reinterpret_cast<PFNGLDELETEQUERIESPROC>(
        Context::getGLProcAddress(nullptr, "glDeleteQueries"));
    auto queryResult = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(
        Context::getGLProcAddress(nullptr, "glGetQueryObjectuiv"));
    // The version query itself came with GL 3.0. An older driver rejects it and leaves the zero,
    // which fails the assertion below as it should.
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    ASSERT_GE(major, 3) << "primitives-generated queries";

    // A quad of four vertices, each of its own colour.
    const std::vector<float> positions = {-0.5f, -0.5f, 0, 0.5f,  -0.5f, 0,
                                          0.5f,  0.5f,  0, -0.5f, 0.5f,  0};
    // Four different colours make a fan that starts at the wrong vertex visible in the picture,
    // even where the triangle count is right.
    const std::vector<uint32_t> colors = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    array->configure(format, 4, 0, &context());
    for (unsigned v = 0; v < 4; ++v)
    {
        array->setPosition(
            v, Math::vlVec3f(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]));
        array->setColor(v, colors[v]);
    }

    GLuint query = 0;
    genQueries(1, &query);
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
    context().setVertexArray(array.get());
    context().setIndexArray(nullptr);
    // The query encloses nothing but the context's draw, so neither the clear nor the raw draw
    // adds to the count.
    beginQuery(GL_PRIMITIVES_GENERATED, query);
    // Four triangles from offset 0 ask for six vertices where four exist, which leaves two
    // triangles. Two from offset 1 ask for four where three remain, which leaves one.
    context().draw(VL_GFX_DRAW_TRIANGLE_FAN, row.fans, row.offset);
    endQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    // Asking for the result waits until GL has finished counting, so no polling is needed.
    queryResult(query, GL_QUERY_RESULT, &triangles);
    deleteQueries(1, &query);
    EXPECT_EQ(triangles, row.expected);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The picture has to be taken now, because the raw draw below clears the same back buffer.
    const auto engine = pixels();

    glClear(GL_COLOR_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());
    // The count is what the array holds past the offset: from offset 1 it is 3 vertices, a single
    // triangle.
    glDrawArrays(GL_TRIANGLE_FAN, row.offset, 4 - row.offset);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    EXPECT_EQ(engine, pixels());
}

INSTANTIATE_TEST_SUITE_P(Rows, OglDrawBeyondArray,
                         ::testing::Values(BeyondRow{Path::ClientArrays, 4, 0, 2},
                                           BeyondRow{Path::ClientArrays, 2, 1, 1},
                                           BeyondRow{Path::BufferObjects, 4, 0, 2},
                                           BeyondRow{Path::BufferObjects, 2, 1, 1},
                                           BeyondRow{Path::Immediate, 4, 0, 2},
                                           BeyondRow{Path::Immediate, 2, 1, 1}));

TEST_F(OglDraw, BuffersReceiveOnlyWhatChanged)
{
    open(Path::BufferObjects);
    auto array = meshArray();
    auto indices = meshIndices(VL_GFX_INDEX_SIZE_16_BIT);
    // The first draw creates and fills both buffers. Its uploads are dropped from the record
    // below, so only later changes are counted.
    engineDraw(array.get(), indices.get());
    auto* ogl = vlOglVertexArray1_1::dynamicCast(array.get());
    const long stride = ogl->getVBOStride();
    EXPECT_EQ(stride, 20) << "position and colour: 16 bytes packed";
    recorded().subData.clear();

    array->setColor(3, 0xFF00FF00u);
    // Only vertices 3 and 7 change, yet a single range is sent that also covers 4, 5 and 6: 7 - 3
    // + 1 = 5 vertices from offset 3.
    array->setColor(7, 0xFF00FF00u);
    // The values written are the ones already there. Setting an index counts as a change without
    // comparing, so these two writes still cause an upload.
    indices->setIndex(5, mesh_.indices[5]);
    indices->setIndex(9, mesh_.indices[9]);
    engineDraw(array.get(), indices.get());
    ASSERT_EQ(recorded().subData.size(), 2u);
    EXPECT_EQ(recorded().subData[0].target, static_cast<GLenum>(GL_ARRAY_BUFFER));
    EXPECT_EQ(recorded().subData[0].offset, 3 * stride);
    EXPECT_EQ(recorded().subData[0].size, 5 * stride) << "vertices 3 to 7";
    EXPECT_EQ(recorded().subData[1].target, static_cast<GLenum>(GL_ELEMENT_ARRAY_BUFFER));
    // A 16-bit index takes two bytes: index 5 starts at byte 10, and the five indices up to 9 take
    // 10 bytes.
    EXPECT_EQ(recorded().subData[1].offset, 10);
    EXPECT_EQ(recorded().subData[1].size, 10) << "indices 5 to 9";

    recorded().subData.clear();
    engineDraw(array.get(), indices.get());
    EXPECT_TRUE(recorded().subData.empty()) << "nothing changed, nothing sent";

    vlComponentEditInfo info;
    info.component.setType(VL_GFX_POSITION, 0);
    // Opening a component for editing does not by itself mark anything as changed. The commit
    // decides, and with the unchanged flag the next draw sends nothing.
    array->getEditableComponent(&info, 0);
    array->commitComponentEdits(info, VL_GFX_COMMIT_UNCHANGED);
    unsigned short* edited = indices->getEditableIndices16(0, 2, 3);
    // The commit repeats the 2 and 3 the indices were fetched with, so both calls speak of the
    // same part of the array.
    indices->commitIndexEdits(edited, VL_GFX_COMMIT_UNCHANGED, 2, 3);
    engineDraw(array.get(), indices.get());
    EXPECT_TRUE(recorded().subData.empty()) << "unchanged edits send nothing";
}

TEST_F(OglDraw, NoBufferNameTurnsBuffersOff)
{
    open(Path::BufferObjects);
    // Switched on after open and before the arrays are first drawn, so the failure meets the
    // creation of their buffers.
    recorded().genBuffersGivesZero = true;
    auto array = meshArray();
    auto indices = meshIndices(VL_GFX_INDEX_SIZE_16_BIT);
    const auto engine = engineDraw(array.get(), indices.get());
    // Asked after the draw, since the failed creation is what turns buffers off. From then on even
    // the usage that forces a buffer is refused.
    EXPECT_FALSE(context().objectShouldUseVBO(VL_GFX_USAGE_FORCE_VID_MEM_BUFFER));
    EXPECT_EQ(vlOglVertexArray1_1::dynamicCast(array.get())->getVBOHandle(), -1);
    EXPECT_EQ(engine, rawPixels()) << "drawn from client arrays instead";
}

// The last reference is dropped on a thread without a GL context, where the buffer cannot be
// deleted. The context has to remember the name and delete it in endDraw.
TEST_F(OglDraw, BufferReleasedElsewhereGoesAtTheEndOfTheFrame)
{
    open(Path::BufferObjects);
    auto isBuffer =
        reinterpret_cast<PFNGLISBUFFERPROC>(Context::getGLProcAddress(nullptr, "glIsBuffer"));
    ASSERT_NE(isBuffer, nullptr);
    vlOglVertexArray1_1* array = nullptr;
    unsigned name = 0;
    {
        auto owned = meshArray();
        array = vlOglVertexArray1_1::dynamicCast(owned.get());
        engineDraw(owned.get(), nullptr);
        // The array knows only the context's own handle. glIsBuffer needs the GL name behind it,
        // which must be fetched while the array is still alive.
        name = context().getNativeVBOHandle(array->getVBOHandle());
        ASSERT_NE(name, 0u);
        // The context's reference has to go first; otherwise the release on the other thread would
        // not be the last one and the array would live on.
        context().setVertexArray(nullptr);
        // This extra reference keeps the array alive when the smart pointer leaves the block. The
        // release on the thread is its counterpart and ends the array's life.
        owned->ref();
    }
    // Joining at once makes the order certain: the release is complete before the buffer is
    // checked.
    std::thread([array] { array->release(); }).join();
    EXPECT_TRUE(isBuffer(name)) << "deletion waits for the drawing thread";
    context().endDraw();
    EXPECT_FALSE(isBuffer(name));
}

TEST_F(OglDraw, MultipleStripsAndTheFrameStatistics)
{
    open(Path::ClientArrays);
    auto array = meshArray();
    vlSmartPointer<vlPrimLengthArray> lengths(vlPrimLengthArray::_instantiateRef());
    lengths->configure(3, 32, &context());
    lengths->setPrimLength(0, 4);
    lengths->setPrimLength(1, 5);
    lengths->setPrimLength(2, 6);
    context().setVertexArray(array.get());
    context().setIndexArray(nullptr);
    context().setPrimLengthArray(lengths.get());
    // Statistics are reset and fetched once before the frame, so the values read after the second
    // fetch belong to this frame alone.
    Context::resetStatistics();
    context().getStatistic();
    context().beginDraw();
    // Draws two strips beginning with length entry 1. The skipped entry's 4 vertices still count
    // for the position, so the strips take vertices 4 to 8 and 9 to 14.
    context().drawMultiple(VL_GFX_DRAW_MULTIPLE_TRIANGLE_STRIPS, 2, 0, 1);
    context().draw(VL_GFX_DRAW_TRIANGLES, 0, 0);
    auto indices = meshIndices(VL_GFX_INDEX_SIZE_16_BIT);
    context().setIndexArray(indices.get());
    context().drawIndexed(VL_GFX_DRAW_TRIANGLES, 2, 0, 0, 0);
    context().endDraw();
    context().getStatistic();
    EXPECT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_FRAME_COUNT), 1.0f);
    EXPECT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_DRAW_CALL_COUNT), 3.0f)
        << "two strips and one indexed draw; a draw of nothing is not counted";
    // The sum is 5 + 6 + 49 = 60: the indexed draw adds all 49 vertices of the array, although its
    // two triangles use fewer.
    EXPECT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_VERTEX_COUNT),
              5.0f + 6.0f + static_cast<float>(mesh_.vertexCount()))
        << "strips of 5 from 4 and 6 from 9; bounds 0 count every vertex";
    // A strip of n vertices makes n - 2 triangles, so 5 and 6 give 3 and 4, and the indexed draw
    // adds 2, together 9.
    EXPECT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_TRIANGLE_COUNT), 3.0f + 4.0f + 2.0f);
}

TEST_F(OglDraw, RenderListReplaysLikeDirectDraws)
{
    open(Path::ClientArrays);
    // The array carries one texture set although nothing is textured at first; the stage settings
    // further down need it to change what a draw would take from the array.
    auto array = meshArray(1);
    auto indices = meshIndices(VL_GFX_INDEX_SIZE_16_BIT);
    const auto direct = engineDraw(array.get(), indices.get());

    EXPECT_FALSE(context().executeRenderList(7)) << "no such list";
    const int list = context().createRenderList();
    ASSERT_GE(list, 0);
    context().beginRenderListDraw(list);
    engineDraw(array.get(), indices.get());
    // Success means that every draw since the beginning could be recorded for replay; the
    // software-blended test below shows the other answer.
    EXPECT_TRUE(context().endRenderListDraw());

    // The window is cleared again so that the picture compared next comes from the replay and not
    // from the drawing done while recording.
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
    EXPECT_TRUE(context().executeRenderList(list));
    EXPECT_EQ(pixels(), direct);

    context().setColor(0xFF102030u);
    EXPECT_TRUE(context().executeRenderList(list)) << "the current colour is not recorded";
    context().setTextureStageState(0, true);
    context().setTextureStageCoordSource(0, VL_GFX_TEXTURE_COORD_SOURCE_VERTEX, 0);
    // The list was recorded without texture coordinates, so a replay would lack what stage 0 now
    // needs. The refusal tells the caller to draw directly instead.
    EXPECT_FALSE(context().executeRenderList(list)) << "stage 0 now takes texture set 0";
    context().setTextureStageState(0, false);
    // With the stage off again the same list is accepted: a refusal leaves the list intact and
    // depends only on the state at the time of the call.
    EXPECT_TRUE(context().executeRenderList(list));

    context().deleteRenderList(list);
    EXPECT_FALSE(context().executeRenderList(list));
}

TEST_F(OglDraw, ForcedUsageTakesABufferWhenOthersDoNot)
{
    // Turns buffers off for arrays without usage flags, while the path opened next still enables
    // buffer objects as such.
    registry()->setValue(4, "geometryUsesVBOByDefault", false);
    open(Path::BufferObjects);
    auto plain = meshArray();
    engineDraw(plain.get(), nullptr);
    EXPECT_EQ(vlOglVertexArray1_1::dynamicCast(plain.get())->getVBOHandle(), -1);

    vlVertexFormat format;
    format.setHasPositions(true);
    vlSmartPointer<vlVertexArray> forced(vlVertexArray::_instantiateRef());
    // Positions are never filled in, because only the creation of the buffer is checked and not
    // the picture.
    forced->configure(format, 3, VL_GFX_USAGE_FORCE_VID_MEM_BUFFER, &context());
    context().setVertexArray(forced.get());
    // The draw is needed before the check, since the buffer is made on first use and not in
    // configure.
    context().draw(VL_GFX_DRAW_TRIANGLES, 1, 0);
    EXPECT_NE(vlOglVertexArray1_1::dynamicCast(forced.get())->getVBOHandle(), -1);

    vlSmartPointer<vlIndexArray> empty(vlIndexArray::_instantiateRef());
    empty->configure(0, VL_GFX_USAGE_FORCE_VID_MEM_BUFFER, VL_GFX_INDEX_SIZE_16_BIT, &context());
    auto* indices = vlOglIndexArray::dynamicCast(empty.get());
    // With no indices there is nothing to point at, so the result is null. Unbinding afterwards
    // must still be harmless.
    EXPECT_EQ(indices->bindIndexPointer(), nullptr);
    indices->unbindIndexPointer();
    EXPECT_EQ(indices->getVBOHandle(), -1) << "a zero-length array never makes a buffer";
}

TEST_F(OglDraw, TextureSetOneFeedsAttributeFourOrClientUnitOne)
{
    open(Path::ClientArrays);
    auto array = meshArray(2);
    auto* ogl = vlOglVertexArray1_1::dynamicCast(array.get());
    auto attribute = reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(
        Context::getGLProcAddress(nullptr, "glGetVertexAttribiv"));
    ASSERT_NE(attribute, nullptr);
    // Only texture stage 1 is switched on, so the checks below see the effect of that one set of
    // coordinates.
    VertexEnables enables;
    enables.stage[1] = 1;

    context().setDrawUsingGL2Shader(true);
    // With a shader in use the second texture set goes to generic attribute 4, and the
    // fixed-function coordinate arrays are not what is checked.
    ogl->bindPointers(enables, 0, 2, &context());
    GLint enabled = 0;
    attribute(4, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    context().UnbindAndDisableVertexAttrib(4);
    attribute(4, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);

    context().setDrawUsingGL2Shader(false);
    ogl->bindPointers(enables, 0, 2, &context());
    // The enabled state of the coordinate array belongs to the client unit selected at the time,
    // so the unit has to be chosen before each question.
    context().selectClientTextureUnit(1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    context().selectClientTextureUnit(0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // The same call as in the shader case now switches off the coordinate array of client unit 1:
    // the caller names attribute 4 either way, and the context picks what it stands for.
    context().UnbindAndDisableVertexAttrib(4);
    context().selectClientTextureUnit(1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // Unit 0 is selected again, so later client-array calls reach the unit they expect.
    context().selectClientTextureUnit(0);
}

TEST_F(OglDraw, SoftwareBlendedDrawsFailTheRecordingButAreRecorded)
{
    open(Path::ClientArrays);
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setBlendWeightCount(1);
    vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    array->configure(format, 3, 0, &context());
    // Together with the weight in the format this makes the context blend the vertices in
    // software, and a list then holds the result of one particular blend.
    context().setVertexBlendingState(true);
    context().setVertexArray(array.get());
    const int list = context().createRenderList();
    context().beginRenderListDraw(list);
    context().draw(VL_GFX_DRAW_TRIANGLES, 1, 0);
    // False reports that the recording cannot stand for the draw in general. The list still
    // exists, so it can be executed and has to be deleted by the caller.
    EXPECT_FALSE(context().endRenderListDraw());
    // Blending is switched off before the replay, so the list is judged against a state without
    // it.
    context().setVertexBlendingState(false);
    EXPECT_TRUE(context().executeRenderList(list)) << "the draw was still recorded";
    context().deleteRenderList(list);
}

} // namespace
