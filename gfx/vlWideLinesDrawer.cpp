/*
 * Turns line segments into quads in normalized device space on the CPU and draws them as triangles
 * from two buffers the drawer keeps. A draw reads vertices through the context's arrays, projects
 * them with the cached matrices, clips at the near plane, writes four vertices per surviving
 * segment, commits them and draws with the context's state swapped, then put back. The index
 * buffer is filled once, while the vertex buffer is rewritten by each draw. initialize must come
 * first, and the cached matrices must match the context's by the time of a draw, since both
 * projecting and restoring rely on them.
 */
#include "gfx/vlWideLinesDrawer.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlIndexArray.h"
#include "gfx/vlOglImageUtils.h"
#include "gfx/vlVertexArray.h"
#include "gfx/vlVisualContext.h"

#include <algorithm>
#include <cmath>

namespace Vor::Gfx
{

namespace
{
// The classes that the drawer's reference fields point to, ended by a null entry.
const Core::vlArkRegisterCall kvlWideLinesDrawerDependencies[] = {
    &vlVisualContext::arkRegister, &vlVertexArray::arkRegister, &vlIndexArray::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlWideLinesDrawer, Core::vlObject, &vlWideLinesDrawer::arkRegisterInitialize,
                       nullptr, kvlWideLinesDrawerDependencies)

void vlWideLinesDrawer::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlWideLinesDrawer);
}

namespace
{

constexpr float kShortest = 5e-7f;

template <class T>
void replaceReference(T*& field, T* value)
{
    // Taking the new reference before dropping the old one keeps the object alive when both are
    // the same.
    Core::vlObject::ref(value);
    T* old = field;
    field = value;
    Core::vlObject::release(old);
}

// One end of a segment.
struct LineEnd
{
    Math::vlVec4f clip;
    // Filled by readEnd just for an end in front of the near plane; for one behind it, clipToNear
    // supplies the value.
    Math::vlVec3f device;
    bool behindNear = false;
    bool valid = false;
    uint32_t color = 0;
};

float nearDistance(const Math::vlVec4f& clip)
{
    // Signed measure against the plane z = -w: positive in front, zero on it, negative behind.
    return clip[2] + clip[3];
}

// Fetches, projects and colours one end. The element counts from the first one drawn; an element
// or vertex out of range gives an end with valid false, which makes clipToNear reject the segments
// using it.
LineEnd readEnd(const vlWideLinesDrawInfo& info, const Math::vlMatrix44f& mvp, unsigned element)
{
    LineEnd end;
    unsigned vertex = 0;
    if (info.indices != nullptr)
    {
        if (element >= info.indexCount)
            return end;
        // The pointer already starts at the first index drawn, so firstVertex is added in the
        // non-indexed case alone.
        vertex = info.indexWidth == 4 ? static_cast<const uint32_t*>(info.indices)[element]
                                      : static_cast<const uint16_t*>(info.indices)[element];
    }
    else
    {
        vertex = static_cast<unsigned>(info.firstVertex) + element;
    }
    if (info.source == nullptr || vertex >= info.source->getCount())
        return end;
    Math::vlVec3f position(0.0f, 0.0f, 0.0f);
    info.source->getPosition(vertex, position);
    end.clip.transform(Math::vlVec4f(position, 1.0f), mvp);
    end.color = info.hasColors != 0 ? info.source->getColor(vertex) : info.constantColor;
    end.behindNear = nearDistance(end.clip) <= 0.0f;
    // Dividing by w waits until the end is known to be in front, as a point behind the plane has
    // no usable screen position.
    if (!end.behindNear)
        end.device = Math::vlVec3f(end.clip[0] / end.clip[3], end.clip[1] / end.clip[3],
                                   end.clip[2] / end.clip[3]);
    end.valid = true;
    return end;
}

// Moves the end behind the near plane onto it; false when both ends are behind.
bool clipToNear(LineEnd& a, LineEnd& b)
{
    // An invalid end drops the segment just as two hidden ends do.
    if (!a.valid || !b.valid || (a.behindNear && b.behindNear))
        return false;
    LineEnd* kept = a.behindNear ? &b : &a;
    LineEnd* moved = a.behindNear ? &a : &b;
    if (!moved->behindNear)
        return true;
    const float dk = nearDistance(kept->clip);
    // The kept end's distance is positive and the other's is zero or less, so t lies between 0 and
    // 1. With distances 3 and -1, t is 3 / 4, and 3 + 0.75 * (-1 - 3) gives 0, a point on the
    // plane.
    const float t = dk / std::max(dk - nearDistance(moved->clip), kShortest);
    Math::vlVec4f p;
    for (int i = 0; i < 4; ++i)
        p[i] = kept->clip[i] + t * (moved->clip[i] - kept->clip[i]);
    // Just the device position is replaced; clip and behindNear still describe the end as it was
    // read.
    moved->device = Math::vlVec3f(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
    return true;
}

void writeVertex(vlWideLinesDrawInfo& info, float x, float y, float z, uint32_t color)
{
    *static_cast<Math::vlVec3f*>(info.positions) = Math::vlVec3f(x, y, z);
    *static_cast<uint32_t*>(info.colors) = color;
    // The two pointers act as write cursors, each moving by its own stride. Since they move for
    // written vertices alone, skipped segments leave no gap and the finished quads stay packed
    // from vertex 0.
    info.positions = static_cast<unsigned char*>(info.positions) + info.positionEdit.stride;
    info.colors = static_cast<unsigned char*>(info.colors) + info.colorEdit.stride;
}

// Writes the quad of a segment; false when its ends meet on screen.
bool emitQuad(vlWideLinesDrawInfo& info, const LineEnd& a, const LineEnd& b)
{
    const float dx = b.device[0] - a.device[0];
    const float dy = b.device[1] - a.device[1];
    const float length2 = dx * dx + dy * dy;
    // Also keeps the divisions by length below away from zero.
    if (length2 <= kShortest)
        return false;
    const float length = std::sqrt(length2);
    // The offset is the direction turned a quarter left, scaled per axis. For a segment along +x
    // it is (0, +halfWidthY), so the vertices run upper start, lower start, upper end, lower end.
    // Both the index pattern in initialize and the strip drawing depend on this order for a
    // counter-clockwise winding.
    const float ox = -(dy / length) * info.halfWidthX;
    const float oy = (dx / length) * info.halfWidthY;
    writeVertex(info, a.device[0] + ox, a.device[1] + oy, a.device[2], a.color);
    writeVertex(info, a.device[0] - ox, a.device[1] - oy, a.device[2], a.color);
    writeVertex(info, b.device[0] + ox, b.device[1] + oy, b.device[2], b.color);
    writeVertex(info, b.device[0] - ox, b.device[1] - oy, b.device[2], b.color);
    return true;
}

} // namespace

// May be called again: buffers that exist and are configured are kept, so a later call just
// changes the context and marks the matrices dirty. The context is stored without taking a
// reference.
void vlWideLinesDrawer::initialize(vlVisualContext* context)
{
    _context = context;
    if (_vertexArrayBuf == nullptr)
    {
        Core::vlSmartPointer<vlVertexArray> vertices(vlVertexArray::_instantiateRef());
        replaceReference(_vertexArrayBuf, vertices.get());
    }
    if (_indexArrayBuf == nullptr)
    {
        Core::vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
        replaceReference(_indexArrayBuf, indices.get());
    }
    if (_vertexArrayBuf != nullptr && _vertexArrayBuf->getCount() == 0)
    {
        vlVertexFormat format;
        format.setHasPositions(true);
        format.setHasVertexColors(true);
        _vertexArrayBuf->configure(format, kVertexCount,
                                   VL_GFX_USAGE_FREQUENT_UPDATES | VL_GFX_USAGE_UPDATE_AFTER_DRAW,
                                   nullptr);
    }
    // Indices are written only if configuring succeeded, and not again afterwards, because the
    // pattern is the same for every draw.
    if (_indexArrayBuf != nullptr && _indexArrayBuf->getCount() == 0 &&
        _indexArrayBuf->configure(kIndexCount, VL_GFX_USAGE_WRITE_ONLY, VL_GFX_INDEX_SIZE_16_BIT,
                                  nullptr) > 0)
    {
        if (unsigned short* indices =
                _indexArrayBuf->getEditableIndices16(VL_GFX_EDIT_DISCARD_CONTENTS, 0, kIndexCount))
        {
            for (unsigned quad = 0; quad < static_cast<unsigned>(kMaxQuads); ++quad)
            {
                // The highest index is 4 * 16382 + 3 = 65531, which fits 16 bits; a larger
                // kMaxQuads must keep to that limit.
                const auto v = static_cast<unsigned short>(4 * quad);
                unsigned short* six = indices + 6 * quad;
                // Two triangles of equal winding share the edge between corners 1 and 2. Quad 1
                // gets 4, 5, 6 and 5, 7, 6.
                six[0] = v;
                six[1] = static_cast<unsigned short>(v + 1);
                six[2] = static_cast<unsigned short>(v + 2);
                six[3] = static_cast<unsigned short>(v + 1);
                six[4] = static_cast<unsigned short>(v + 3);
                six[5] = static_cast<unsigned short>(v + 2);
            }
            _indexArrayBuf->commitIndexEdits(indices, 0, 0, kIndexCount);
        }
    }
    _dirtyMatrices = true;
}

void vlWideLinesDrawer::updateCachedMatrices()
{
    // Without a context the flag stays set, so the matrices are still read once there is one.
    if (!_dirtyMatrices || _context == nullptr)
        return;
    // The two matrices are kept apart from their product because restoreMatrices writes them back
    // after a draw.
    _context->getMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, _modelViewMat);
    _context->getMatrix(VL_GFX_MATRIX_STACK_PROJECTION, _projMat);
    _modelViewProjMat = _modelViewMat * _projMat;
    _dirtyMatrices = false;
}

// The buffered vertices are already projected, so the context must not transform them a second
// time.
void vlWideLinesDrawer::setIdentityMatrices()
{
    if (_context == nullptr)
        return;
    _context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, Math::vlMatrix44f());
    _context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, Math::vlMatrix44f());
}

void vlWideLinesDrawer::restoreMatrices()
{
    if (_context == nullptr)
        return;
    _context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, _modelViewMat);
    _context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, _projMat);
}

void vlWideLinesDrawer::getOutputComponents(int count, vlComponentEditInfo& positions,
                                            vlComponentEditInfo& colors)
{
    positions = vlComponentEditInfo();
    colors = vlComponentEditInfo();
    positions.component.setType(VL_GFX_POSITION, 0);
    colors.component.setType(VL_GFX_COLOR, 0);
    positions.first = colors.first = 0;
    // Room is asked for four vertices per segment, the most a draw can write; clipped or short
    // segments use less.
    positions.count = colors.count = static_cast<uint32_t>(4 * count);
    if (_vertexArrayBuf == nullptr)
        return;
    _vertexArrayBuf->getEditableComponent(&positions, VL_GFX_EDIT_DISCARD_CONTENTS);
    _vertexArrayBuf->getEditableComponent(&colors, VL_GFX_EDIT_DISCARD_CONTENTS);
}

bool vlWideLinesDrawer::createDrawInfo(int count, bool indexed, int first,
                                       vlWideLinesDrawInfo& info)
{
    // Resetting first leaves both output pointers null on an early failure, which tells draw that
    // no edit was opened.
    info = vlWideLinesDrawInfo();
    if (_context == nullptr || count <= 0 || first < 0)
        return false;
    info.segments = count;
    info.firstVertex = first;
    info.source = _context->getVertexArray();
    if (info.source == nullptr)
        return false;
    if (indexed)
    {
        // The indices are read at the array's own width.
        vlIndexArray* indices = _context->getIndexArray();
        const unsigned held = indices != nullptr ? indices->getCount() : 0;
        if (indices == nullptr || indices->getRawIndexData() == nullptr ||
            static_cast<unsigned>(first) >= held)
            return false;
        // With 10 indices held and first at 4, the pointer skips four entries and indexCount
        // becomes 6, so readEnd refuses element 6 and beyond.
        info.indexWidth = indices->getDataSize() == VL_GFX_INDEX_SIZE_32_BIT ? 4 : 2;
        info.indices = static_cast<const unsigned char*>(indices->getRawIndexData()) +
                       size_t(first) * info.indexWidth;
        info.indexCount = held - static_cast<unsigned>(first);
    }
    info.hasColors = info.source->getVertexFormat().hasVertexColors() ? 1 : 0;
    info.constantColor = _context->getColor();
    getOutputComponents(count, info.positionEdit, info.colorEdit);
    info.positions = info.positionEdit.data;
    info.colors = info.colorEdit.data;
    if (info.positions == nullptr || info.colors == nullptr)
        return false;
    int width = 0;
    int height = 0;
    _context->getRenderDestinationSize(_context->getCurrentRenderDestination(), &width, &height);
    const float lineWidth = _context->getLineWidth();
    // Device space spans 2 units over the target's width, so lineWidth / width is half the line's
    // width: 4 pixels on 800 give 0.005 units, or 2 pixels to each side. A target without size
    // gives 0 instead of dividing by zero.
    info.halfWidthX = width > 0 ? lineWidth / static_cast<float>(width) : 0.0f;
    info.halfWidthY = height > 0 ? lineWidth / static_cast<float>(height) : 0.0f;
    return true;
}

// Reads elements 2n and 2n + 1 for segment n and returns the quads written, which can be fewer
// than the segments.
int vlWideLinesDrawer::computeLinesTriangles(vlWideLinesDrawInfo& info)
{
    int quads = 0;
    for (int segment = 0; segment < info.segments; ++segment)
    {
        LineEnd a = readEnd(info, _modelViewProjMat, 2 * static_cast<unsigned>(segment));
        LineEnd b = readEnd(info, _modelViewProjMat, 2 * static_cast<unsigned>(segment) + 1);
        if (clipToNear(a, b) && emitQuad(info, a, b))
            ++quads;
    }
    return quads;
}

int vlWideLinesDrawer::computeLineStripTriangles(vlWideLinesDrawInfo& info)
{
    int quads = 0;
    LineEnd start = readEnd(info, _modelViewProjMat, 0);
    for (int segment = 0; segment < info.segments; ++segment)
    {
        const LineEnd end = readEnd(info, _modelViewProjMat, static_cast<unsigned>(segment) + 1);
        // Clipping works on copies, so the shared point passes to the next segment as it was read.
        LineEnd a = start;
        LineEnd b = end;
        if (clipToNear(a, b))
        {
            if (emitQuad(info, a, b))
            {
                ++quads;
            }
            else
            {
                // Too short: the next segment starts here with the later colour.
                start.color = end.color;
                // Keeping the old start lets tiny steps add up: two steps of 0.0004 units along
                // one line are each too short, but together they reach 0.0008 and give a quad.
                continue;
            }
        }
        start = end;
    }
    return quads;
}

void vlWideLinesDrawer::drawLinesGeometry(int quads)
{
    // The indices keep separate lines unjoined. The last argument is the highest vertex the quads
    // use: 3 quads make 6 triangles over vertices 0 to 11.
    _context->drawIndexed(VL_GFX_DRAW_TRIANGLES, 2 * quads, 0, 0, 4 * quads - 1);
}

// Needs no indices, as 4 vertices per quad in strip order give 4 * quads - 2 triangles, 10 for 3
// quads. Where the line turns, one joining triangle fills the outer corner with the quads' own
// winding, while the other winds the opposite way.
void vlWideLinesDrawer::drawLineStripGeometry(int quads)
{
    // The strip's in-between triangles join consecutive quads.
    _context->drawNonIndexed(VL_GFX_DRAW_TRIANGLE_STRIP, 4 * quads - 2, 0);
}

void vlWideLinesDrawer::drawTriangles(DRAW_TYPE type, int quads)
{
    if (quads < 1 || _context == nullptr)
        return;
    // The caller's arrays, fog and culling are saved here and put back after the draw; a state
    // newly changed in this method needs the same treatment.
    Core::vlSmartPointer<vlVertexArray> savedVertices(_context->getVertexArray());
    Core::vlSmartPointer<vlIndexArray> savedIndices(_context->getIndexArray());
    _context->setVertexArray(_vertexArrayBuf);
    _context->setIndexArray(_indexArrayBuf);
    setIdentityMatrices();
    const bool fog = _context->getFogState();
    _context->setFogState(false);
    const VL_GFX_CULL_FACE_MODE cullMode = _context->getCullFaceMode();
    _context->setCullFaceMode(VL_GFX_CULL_FACE_MODE_BACK);
    const bool cull = _context->getCullFaceState();
    _context->setCullFaceState(true);
    if (type == DRAW_LINES)
        drawLinesGeometry(quads);
    else
        drawLineStripGeometry(quads);
    _context->setCullFaceMode(cullMode);
    _context->setCullFaceState(cull);
    _context->setFogState(fog);
    restoreMatrices();
    _context->setVertexArray(savedVertices.get());
    _context->setIndexArray(savedIndices.get());
}

void vlWideLinesDrawer::draw(DRAW_TYPE type, int count, bool indexed, int first)
{
    if (count <= 0)
        return;
    if (count > kMaxQuads)
    {
        // A line takes two elements, a strip segment one past its start.
        const int used = type == DRAW_LINES ? 2 * kMaxQuads : kMaxQuads;
        // A strip's second part starts at element 16383, the last one the first part read, so the
        // line continues without a break. Separate lines move on by 32766 elements, as they share
        // none.
        draw(type, kMaxQuads, indexed, first);
        draw(type, count - kMaxQuads, indexed, first + used);
        return;
    }
    vlWideLinesDrawInfo info;
    if (!createDrawInfo(count, indexed, first, info))
    {
        // An edit may be open even though the setup failed, so it is closed before leaving.
        if (info.positions != nullptr || info.colors != nullptr)
        {
            _vertexArrayBuf->commitComponentEdits(info.colorEdit, 0);
            _vertexArrayBuf->commitComponentEdits(info.positionEdit, 0);
        }
        return;
    }
    int quads = 0;
    if (type == DRAW_LINES)
        quads = computeLinesTriangles(info);
    else if (type == DRAW_LINE_STRIP)
        quads = computeLineStripTriangles(info);
    // The edits are committed before drawing, in the reverse of the order they were opened.
    _vertexArrayBuf->commitComponentEdits(info.colorEdit, 0);
    _vertexArrayBuf->commitComponentEdits(info.positionEdit, 0);
    drawTriangles(type, quads);
}

void vlWideLinesDrawer::userConstruct()
{
    Core::vlObject::userConstruct();
    _modelViewProjMat.makeIdentity();
    _modelViewMat.makeIdentity();
    _projMat.makeIdentity();
}

void vlWideLinesDrawer::userDestruct()
{
    // The context is merely cleared, as no reference was taken on it, whereas the two buffers are
    // released.
    _context = nullptr;
    replaceReference(_vertexArrayBuf, static_cast<vlVertexArray*>(nullptr));
    replaceReference(_indexArrayBuf, static_cast<vlIndexArray*>(nullptr));
    _dirtyMatrices = true;
    Core::vlObject::userDestruct();
}

} // namespace Vor::Gfx
