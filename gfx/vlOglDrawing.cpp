// The draw path of the OpenGL context: the current arrays, the draw operations, the set-up of
// a draw (render-list bookkeeping, vertex blending, pointer binding), the GL draw call or the
// immediate-mode fallback, the clean-up, and the frame bracket.

#include "gfx/vlIndexArray.h"
#include "gfx/vlOglEntryPoint.h"
#include "gfx/vlOglVertexArray.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLCore/vlTimer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>

namespace Vor::Gfx
{

namespace
{

template <class T>
void replaceReference(T*& field, T* value)
{
    // The new object is referenced before the old one is released. When both are the same object,
    // releasing first could drop its last reference while the field still needs it.
    Core::vlObject::ref(value);
    T* old = field;
    field = value;
    Core::vlObject::release(old);
}

// The generic-attribute calls of immediate mode under a GLSL program: three and four floats,
// and texture coordinates of the format's dimension.
struct GenericAttributes
{
    PFNGLVERTEXATTRIB3FVPROC vector3 = nullptr;
    PFNGLVERTEXATTRIB4FPROC vector4 = nullptr;
    void (*coordinates)(GLuint, const GLfloat*) = nullptr;
    // Generic attributes are used only when all three calls were found; with one missing,
    // immediateDraw falls back to the conventional per-vertex calls for the whole draw.
    bool complete() const
    {
        return vector3 != nullptr && vector4 != nullptr && coordinates != nullptr;
    }
};

GenericAttributes genericAttributes(unsigned dimension)
{
    static const char* const kCoordinateNames[] = {"glVertexAttrib1fv", "glVertexAttrib2fv",
                                                   "glVertexAttrib3fv", "glVertexAttrib4fv"};
    GenericAttributes calls;
    calls.vector3 = reinterpret_cast<PFNGLVERTEXATTRIB3FVPROC>(
        vlOglVisualContext::getGLProcAddress(nullptr, "glVertexAttrib3fv"));
    calls.vector4 = reinterpret_cast<PFNGLVERTEXATTRIB4FPROC>(
        vlOglVisualContext::getGLProcAddress(nullptr, "glVertexAttrib4f"));
    // A dimension outside 1 to 4 has no name in the table. It leaves the coordinate call null,
    // which makes complete() answer false.
    if (dimension >= 1 && dimension <= 4)
        calls.coordinates = reinterpret_cast<void (*)(GLuint, const GLfloat*)>(
            vlOglVisualContext::getGLProcAddress(nullptr, kCoordinateNames[dimension - 1]));
    return calls;
}

// Triangles a run of `count` vertices of a GL primitive makes, as the statistics count them.
int trianglesOf(unsigned primitive, int count)
{
    // Counts are vertices, not primitives: 9 vertices of GL_TRIANGLES make 3 triangles, a strip of
    // 5 makes 3, a quad strip of 6 makes 4 (two quads), and 8 vertices of GL_QUADS make 4. Points
    // and lines count as none.
    switch (primitive)
    {
    case GL_TRIANGLES:
        return count / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUAD_STRIP:
    case GL_POLYGON:
        // The first two vertices of a strip or fan make no triangle yet, so runs of 0 or 1
        // vertices are held at 0 rather than going negative.
        return std::max(count - 2, 0);
    case GL_QUADS:
        return count / 2;
    default:
        return 0;
    }
}

} // namespace

void vlOglVisualContext::setVertexArray(vlVertexArray* array)
{
    replaceReference(_pVertexArray, array);
}

void vlOglVisualContext::setIndexArray(vlIndexArray* array)
{
    replaceReference(_pIndexArray, array);
}

vlVertexArray* vlOglVisualContext::getVertexArray() const
{
    return _pVertexArray;
}

vlIndexArray* vlOglVisualContext::getIndexArray() const
{
    return _pIndexArray;
}

void vlOglVisualContext::setPrimLengthArray(vlPrimLengthArray* array)
{
    replaceReference(_pStripLengthArray, array);
}

void vlOglVisualContext::setVertexMask(vlVertexComponentFilter mask)
{
    _vMask = static_cast<unsigned>(mask);
}

vlVertexComponentFilter vlOglVisualContext::getVertexMask()
{
    return vlVertexComponentFilter(_vMask);
}

const DisplayListInfo& vlOglVisualContext::getCurrentDisplayListInfo() const
{
    // With no record current, callers get one shared record of zeros, in which every component is
    // off and the offsets are 0. They can therefore read the fields without a null check.
    static const DisplayListInfo kNone;
    const auto* info = static_cast<const DisplayListInfo*>(_currentDisplayListInfo);
    return info != nullptr ? *info : kNone;
}

void vlOglVisualContext::draw(VL_GFX_DRAW type, int count, int offset)
{
    internalDraw(type, count, offset, 0, 0);
}

void vlOglVisualContext::drawIndexed(VL_GFX_DRAW type, int count, int offset, int first, int last)
{
    internalDraw(type, count, offset, first, last);
}

// Here count is the number of primitives, and the switch turns it into vertices: 10 triangles need
// 30, a strip or fan of 10 triangles needs 12, and a line strip of 10 lines needs 11. first and
// last are the range of vertices that the indices refer to, used for the statistics.
void vlOglVisualContext::internalDraw(VL_GFX_DRAW type, int count, int offset, int first, int last)
{
    unsigned primitive = 0;
    int vertices = 0;
    switch (type)
    {
    case VL_GFX_DRAW_POINTS:
        primitive = GL_POINTS;
        vertices = count;
        break;
    case VL_GFX_DRAW_LINES:
        primitive = GL_LINES;
        vertices = 2 * count;
        break;
    case VL_GFX_DRAW_LINE_STRIP:
        primitive = GL_LINE_STRIP;
        vertices = count + 1;
        break;
    case VL_GFX_DRAW_TRIANGLES:
        primitive = GL_TRIANGLES;
        vertices = 3 * count;
        break;
    case VL_GFX_DRAW_TRIANGLE_STRIP:
        primitive = GL_TRIANGLE_STRIP;
        vertices = count + 2;
        break;
    case VL_GFX_DRAW_TRIANGLE_FAN:
        primitive = GL_TRIANGLE_FAN;
        vertices = count + 2;
        break;
    default:
        return;
    }
    // Tested before preDrawSetup, so a draw that is refused starts no display list and binds
    // nothing that would need cleaning up.
    if (count < 1 || _pVertexArray == nullptr)
        return;
    preDrawSetup(offset);
    genericDraw(primitive, vertices, 0, first, last);
    postDrawCleanup();
}

// Draws several strips from one set-up. Their lengths come from the primitive length array, and
// the strips lie one after the other in the vertices or, when an index array is set, in the
// indices.
void vlOglVisualContext::drawMultiple(VL_GFX_DRAW_MULTIPLE type, int strips, int offset,
                                      int skipped)
{
    unsigned primitive = 0;
    switch (type)
    {
    case VL_GFX_DRAW_MULTIPLE_LINE_STRIPS:
        primitive = GL_LINE_STRIP;
        break;
    case VL_GFX_DRAW_MULTIPLE_TRIANGLE_STRIPS:
        primitive = GL_TRIANGLE_STRIP;
        break;
    case VL_GFX_DRAW_MULTIPLE_TRIANGLE_FANS:
        primitive = GL_TRIANGLE_FAN;
        break;
    default:
        return;
    }
    vlPrimLengthArray* lengths = _pStripLengthArray;
    if (lengths == nullptr || _pVertexArray == nullptr || strips < 1 || skipped < 0)
        return;
    preDrawSetup(offset);
    // start is the sum of the lengths passed over. With lengths 4, 5 and 6, skipped 1 and strips
    // 2, it begins at 4; the loop then draws 5 from 4 and 6 from 9.
    int start = 0;
    for (int i = 0; i < skipped; ++i)
        start += static_cast<int>(lengths->getPrimLength(static_cast<unsigned>(i)));
    // The loop also ends at the last stored length, so asking for more strips than the array holds
    // draws only those present.
    for (int i = skipped; i < skipped + strips && i < static_cast<int>(lengths->getCount()); ++i)
    {
        const int length = static_cast<int>(lengths->getPrimLength(static_cast<unsigned>(i)));
        genericDraw(primitive, length, start, 0, 0);
        start += length;
    }
    postDrawCleanup();
}

// Unlike internalDraw, this takes the number of vertices itself, so nothing is converted: two
// separate quads are asked for with 8.
void vlOglVisualContext::draw_OGL(VL_GFX_DRAW_OGL kind, int vertexCount, int offset)
{
    unsigned primitive = 0;
    switch (kind)
    {
    case VL_GFX_DRAW_QUADS_OGL:
        primitive = GL_QUADS;
        break;
    case VL_GFX_DRAW_QUAD_STRIP_OGL:
        primitive = GL_QUAD_STRIP;
        break;
    case VL_GFX_DRAW_TRIANGLE_FAN_OGL:
        primitive = GL_TRIANGLE_FAN;
        break;
    default:
        return;
    }
    if (vertexCount < 1 || _pVertexArray == nullptr)
        return;
    preDrawSetup(offset);
    genericDraw(primitive, vertexCount, 0, 0, 0);
    postDrawCleanup();
}

// Prepares everything genericDraw relies on and chooses between vertex arrays and immediate mode.
// Each call must be matched by postDrawCleanup, which undoes the bindings and closes what
// startDList opened.
bool vlOglVisualContext::preDrawSetup(int offset)
{
    bindDefaultPixelAndVertexShadersIfNecessary();
    startDList();
    // The record must be filled before the steps below: the vertex pipeline is told whether there
    // are colours from it, and bindGLPointers and immediateDraw take their components and offsets
    // from it.
    updateDListInfo(_pVertexArray, offset);
    updatePixelPipeline();
    updateVertexPipeline(getCurrentDisplayListInfo().hasColors != 0);
    auto* array = vlOglVertexArray1_1::dynamicCast(_pVertexArray);
    // Blending needs a vertex format with blend weights. It runs before the pointers are bound and
    // before any vertex is read, so both drawing paths come after it.
    if (_vtxBlendEnable && array != nullptr && array->getVertexFormat().getBlendWeightCount() > 0)
        array->blendVertices(_blendIndex, _blendMatricesCount,
                             static_cast<const Math::vlMatrix44f*>(_blendMatrices),
                             static_cast<const Math::vlMatrix44f*>(_inverseTranspose.data));
    // Arrays are used when the context supports them, except while a display list is being
    // compiled and arrays are barred from lists. In that case genericDraw sends the vertices one
    // by one.
    if (_bVertexArraySupport && (!_bCompilingDL || !_bNoVertexArraysInDLists))
    {
        bindGLPointers();
        // In this mode the fixed lighting state follows the components of the draw: lighting is on
        // only with normals, and colour material only with normals and colours. postDrawCleanup
        // puts the context's own settings back.
        if (_internalVertexShaderHandle >= 0 && _bBrokenVertexShaderVertexArrayBind)
        {
            const DisplayListInfo& info = getCurrentDisplayListInfo();
            if (info.hasNormals)
            {
                glEnable(GL_LIGHTING);
                if (info.hasColors)
                {
                    glEnable(GL_COLOR_MATERIAL);
                    glColorMaterial(GL_FRONT, GL_DIFFUSE);
                }
                else
                    glDisable(GL_COLOR_MATERIAL);
            }
            else
                glDisable(GL_LIGHTING);
        }
        _currentlyUsingVertexArrays = true;
    }
    else
        _currentlyUsingVertexArrays = false;
    return true;
}

void vlOglVisualContext::bindGLPointers()
{
    const DisplayListInfo& info = getCurrentDisplayListInfo();
    // The enabled components are remembered in the context, so that unbindGLPointers can undo
    // exactly these without consulting the record again.
    _iVAEnabled = info.hasPositions != 0;
    _iNAEnabled = info.hasNormals != 0;
    _iCAEnabled = info.hasColors != 0;
    VertexEnables enables;
    enables.position = info.hasPositions;
    enables.normal = info.hasNormals;
    enables.color = info.hasColors;
    // The record holds eight texture stages, so the count is clamped to keep the loop within its
    // arrays.
    const int stages = std::clamp(_iNumTexStages, 0, 8);
    for (int stage = 0; stage < stages; ++stage)
    {
        _texStageArrayEnable[stage] = info.textureEnable[stage] != 0;
        enables.stage[stage] = info.textureEnable[stage];
    }
    if (auto* array = vlOglVertexArray1_1::dynamicCast(_pVertexArray))
        array->bindPointers(enables, info.vertexOffset, stages, this);
}

// The attribute numbers are 0 for position, 1 for normal, 2 for colour and 3 plus the stage for
// texture coordinates, so stage 2 is attribute 5. Each flag is cleared once handled, which makes a
// second call do nothing.
void vlOglVisualContext::unbindGLPointers()
{
    if (_iVAEnabled)
        UnbindAndDisableVertexAttrib(0);
    if (_iNAEnabled)
        UnbindAndDisableVertexAttrib(1);
    if (_iCAEnabled)
        UnbindAndDisableVertexAttrib(2);
    _iVAEnabled = _iNAEnabled = _iCAEnabled = false;
    for (int stage = std::clamp(_iNumTexStages, 0, 8) - 1; stage >= 0; --stage)
        if (_texStageArrayEnable[stage])
        {
            UnbindAndDisableVertexAttrib(3 + stage);
            _texStageArrayEnable[stage] = false;
        }
}

void vlOglVisualContext::postDrawCleanup()
{
    if (_currentlyUsingVertexArrays)
    {
        if (_internalVertexShaderHandle >= 0 && _bBrokenVertexShaderVertexArrayBind)
        {
            // preDrawSetup changed lighting and colour material directly in GL, leaving the
            // context's fields alone; those fields supply the values to restore here.
            setLightingState(_bLightingEnabled);
            setMaterialColorMode(_materialColorMode);
        }
        else
            unbindGLPointers();
        _currentlyUsingVertexArrays = false;
    }
    // Runs on both paths and comes last, after the state has been restored, to pair with
    // startDList in preDrawSetup.
    endDList();
}

void vlOglVisualContext::genericDraw(unsigned primitive, int count, int first, int firstIndex,
                                     int lastIndex)
{
    // The range low to high serves only the vertex count. Without an index array it is the run
    // itself: first 4 and count 5 give 4 to 8, which is 5 vertices. With one, a range of 0 to 0
    // means none was given, and the whole vertex array is counted.
    int low = firstIndex;
    int high = lastIndex;
    if (_pIndexArray == nullptr)
    {
        low = first;
        high = first + count - 1;
    }
    else if (low == 0 && high == 0)
        high = static_cast<int>(_pVertexArray->getCount()) - 1;
    const int vertices = high - low + 1;
    const int triangles = trianglesOf(primitive, count);
    auto* info = static_cast<DisplayListInfo*>(_currentDisplayListInfo);
    // While a list is compiled the counts go into its record instead of the frame statistics. They
    // are added rather than assigned because drawMultiple comes here once per strip under the same
    // record.
    if (_bCompilingDL && info != nullptr)
    {
        info->vertexCount += vertices;
        info->triangleCount += triangles;
    }
    else
    {
        // An empty vertex array gives a high of -1, and a reversed range gives a negative count;
        // unclamped, the latter would become a huge number when converted to unsigned.
        addStatistic(kCounterVertices, static_cast<uint64_t>(std::max(vertices, 0)));
        addStatistic(kCounterTriangles, static_cast<uint64_t>(triangles));
        addStatistic(kCounterDrawCalls, 1);
    }
    if (!_currentlyUsingVertexArrays)
    {
        immediateDraw(primitive, count, first);
        return;
    }
    if (auto* indices = vlOglIndexArray::dynamicCast(_pIndexArray))
    {
        const bool wide = indices->getDataSize() == VL_GFX_INDEX_SIZE_32_BIT;
        const size_t size = wide ? 4 : 2;
        const auto* pointer = static_cast<const unsigned char*>(indices->bindIndexPointer());
        const int offset = info != nullptr ? info->indexOffset : 0;
        // GL takes a byte position, so the offset in indices is multiplied by the index size:
        // index offset 6 and first 3 give 18 bytes for 16-bit indices and 36 for 32-bit ones.
        glDrawElements(primitive, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       pointer + static_cast<size_t>(offset + first) * size);
        indices->unbindIndexPointer();
    }
    else
    {
        // GL reads the arrays without bounds: vertices asked for past the end of the array
        // are left out, as immediate mode leaves them out, rather than read from whatever
        // memory follows it.
        const long base = std::max(getCurrentDisplayListInfo().vertexOffset, 0);
        // The vertex offset was already handed to bindPointers, so it reduces what is left. With
        // 100 vertices, offset 20 and first 10, 70 remain, and a count of 90 is cut to 70. An
        // offset of 120 leaves nothing and no call is made.
        const long held = static_cast<long>(_pVertexArray->getCount()) - base - first;
        const int drawn = static_cast<int>(std::min<long>(count, std::max<long>(held, 0)));
        if (drawn > 0)
            glDrawArrays(primitive, first, drawn);
    }
}

// Sends the draw vertex by vertex from the raw component tables, using the offsets and components
// of the current record. Without an OpenGL vertex array or its raw data it draws nothing.
void vlOglVisualContext::immediateDraw(unsigned primitive, int count, int first)
{
    const DisplayListInfo& info = getCurrentDisplayListInfo();
    auto* array = vlOglVertexArray1_1::dynamicCast(_pVertexArray);
    Core::vlMemoryRef* table = array != nullptr ? array->getRawVertexData() : nullptr;
    if (table == nullptr)
        return;
    auto* indices = _pIndexArray;
    // first counts vertices when there are no indices, and indices when there are. With vertex
    // offset 10, first 4 and k 2, the vertex is 16; with indices and index offset 6, entry 12 is
    // read and 10 is added to its value.
    const long start = info.vertexOffset + (indices == nullptr ? first : 0);
    const long vertexCount = static_cast<long>(array->getCount());
    const vlVertexFormat format = array->getVertexFormat();
    const unsigned dimension = format.getTextureCoordDimension();
    const auto* positions = static_cast<const float*>(table[vlVertexArray::kPositionSlot].data);
    const auto* normals = static_cast<const float*>(table[vlVertexArray::kNormalSlot].data);
    const auto* colors = static_cast<const unsigned char*>(table[vlVertexArray::kColorSlot].data);
    // The texture-coordinate call of the format's dimension, one per stage.
    using TexCoord = void (*)(GLenum, const GLfloat*);
    static const char* const kTexCoordNames[] = {"glMultiTexCoord1fv", "glMultiTexCoord2fv",
                                                 "glMultiTexCoord3fv", "glMultiTexCoord4fv"};
    TexCoord texCoord = reinterpret_cast<TexCoord>(getGLProcAddress(kTexCoordNames[dimension - 1]));
    // A stage that is off, or whose texture set is out of range, keeps a null pointer here, and
    // the vertex loops skip it.
    const float* sets[8] = {};
    const int stages = std::clamp(_iNumTexStages, 0, 8);
    for (int stage = 0; stage < stages; ++stage)
        if (info.textureEnable[stage] && info.textureSet[stage] >= 0 &&
            info.textureSet[stage] < static_cast<int>(vlVertexArray::kMostTextureSets))
            sets[stage] = static_cast<const float*>(
                table[vlVertexArray::kTextureSlot + info.textureSet[stage]].data);
    const bool wide = indices != nullptr && indices->getDataSize() == VL_GFX_INDEX_SIZE_32_BIT;
    const unsigned base = static_cast<unsigned>(info.indexOffset + first);
    // A GLSL program reads generic attributes, numbered as the array path binds them (0
    // position, 1 normal, 2 colour, 3 + stage the stage's coordinates), and none of the
    // conventional per-vertex calls: each component goes to its attribute, colours as their
    // bytes 0-255 as the array path hands them, the position last since it ends the vertex.
    GenericAttributes generic;
    if (getDrawUsingGL2Shader())
        generic = genericAttributes(dimension);
    if (generic.complete())
    {
        glBegin(primitive);
        for (int k = 0; k < count; ++k)
        {
            long index = k;
            if (indices != nullptr)
            {
                const unsigned at = base + static_cast<unsigned>(k);
                // Running out of indices ends the primitive, since all later positions would be
                // past the end too. A single index that names a missing vertex is only passed over
                // below.
                if (at >= indices->getCount())
                    break;
                index = wide ? indices->getIndex32(at) : indices->getIndex16(at);
            }
            const long v = start + index;
            if (v < 0 || v >= vertexCount)
                continue;
            if (info.hasNormals && normals != nullptr)
                generic.vector3(1, normals + 3 * v);
            if (info.hasColors && colors != nullptr)
            {
                const unsigned char* c = colors + 4 * v;
                generic.vector4(2, float(c[0]), float(c[1]), float(c[2]), float(c[3]));
            }
            for (int stage = 0; stage < stages; ++stage)
                if (sets[stage] != nullptr)
                    generic.coordinates(static_cast<GLuint>(3 + stage),
                                        sets[stage] + dimension * v);
            if (positions != nullptr)
                generic.vector3(0, positions + 3 * v);
        }
        glEnd();
        return;
    }
    glBegin(primitive);
    for (int k = 0; k < count; ++k)
    {
        long index = k;
        if (indices != nullptr)
        {
            const unsigned at = base + static_cast<unsigned>(k);
            if (at >= indices->getCount())
                break;
            index = wide ? indices->getIndex32(at) : indices->getIndex16(at);
        }
        const long v = start + index;
        // An index past the array draws no vertex rather than reading beyond it.
        if (v < 0 || v >= vertexCount)
            continue;
        // Components the draw lacks are not sent, so GL uses its current normal, colour or
        // coordinates for them. All of them must precede glVertex3fv, which completes the vertex
        // with the values current at that moment.
        if (info.hasNormals && normals != nullptr)
            glNormal3fv(normals + 3 * v);
        if (info.hasColors && colors != nullptr)
            glColor4ubv(colors + 4 * v);
        for (int stage = 0; stage < stages; ++stage)
            if (sets[stage] != nullptr && texCoord != nullptr)
                texCoord(static_cast<GLenum>(GL_TEXTURE0 + stage), sets[stage] + dimension * v);
        if (positions != nullptr)
            glVertex3fv(positions + 3 * v);
    }
    glEnd();
}

bool vlOglVisualContext::beginDraw()
{
    // Without a timer the start is 0, and endDraw likewise uses 0 for the current time.
    _frameStartTime = _timer != nullptr ? _timer->getElapsedSecondsf() : 0.0f;
    return true;
}

void vlOglVisualContext::endDraw()
{
    // The time is taken before the buffers are swapped, so the frame time shown below, now less
    // the start, leaves out any wait in the swap.
    const float now = _showFrameRate && _timer != nullptr ? _timer->getElapsedSecondsf() : 0.0f;
    addStatistic(kCounterFrames, 1);
    if (getRenderDestinationType(getCurrentRenderDestination()) ==
        VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL)
        internalSwapBuffers();
    deleteBufferObjects();
    if (_showFrameRate)
    {
        updateFrameRateDisplay(now, now - _frameStartTime);
        updatePrimitiveCountDisplay(now);
        // Reset only after the display has used the count, so that the next frame starts from
        // zero.
        _primitiveCount = 0;
    }
}

} // namespace Vor::Gfx
