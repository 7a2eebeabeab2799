/*
 * Collects vertices given one at a time, with the colour, normal and texture coordinates current
 * at each, and turns every finished primitive into vertex-array geometry. Begin chooses the
 * primitive type and empties the arrays, the setters and AddVertex fill them, and End builds the
 * geometry and clears. BuildPrimitive maps the OpenGL type to draw types, with line strips for
 * outlined faces. Build then fills a geometry: while a list is open between BeginList and EndList
 * it is stored there for CallList, otherwise a cached one is reused and applied at once.
 */
#include "render/ImmediateModeRecorder.h"

#include "gfx/vlColorPacking.h"
#include "gfx/vlVisualContext.h"
#include "render/api/IDrawingHelper.h"

#include <algorithm>
#include <new>

namespace tarvio::graphics
{

using namespace Vor::Gfx;
using Vor::Attrs::vlGeometryAttr;
using Vor::Core::vlSmartPointer;
namespace gl = orlend::render::gl;

namespace
{

bool IsStrip(int type)
{
    return vlGeometryAttr::isStripType(static_cast<VL_GFX_DRAW>(type));
}

} // namespace

ImmediateModeRecorder::ImmediateModeRecorder(vlVisualContext* context) : m_context(context) {}

ImmediateModeRecorder::~ImmediateModeRecorder()
{
    // A list begun but not yet taken with EndList is still owned here.
    delete m_recordingList;
    m_recordingList = nullptr;
}

// Pads to one value per vertex recorded so far, so it must run before the next position is added.
// After 3 vertices an empty array gets 3 copies of before.
template <class T>
void ImmediateModeRecorder::Backfill(std::vector<T>& values, const T& before)
{
    values.resize(m_positions.size(), before);
}

void ImmediateModeRecorder::Begin(int mode, bool buffered)
{
    // Clear also sets m_inBegin to false, so it has to come before the new state is written.
    Clear();
    m_primitiveMode = mode;
    m_hasColors = false;
    m_hasTexCoords1 = false;
    m_hasTexCoords2 = false;
    m_hasTexCoords4 = false;
    // Points and lines carry no normals; the modes from kTriangles to kPolygon store one with each
    // vertex from the start.
    m_hasNormals = mode >= gl::kTriangles && mode <= gl::kPolygon;
    // With buffered false AddVertex does nothing and the setters just change the current values.
    m_inBegin = buffered;
}

void ImmediateModeRecorder::AddVertex(float x, float y, float z)
{
    if (!m_inBegin)
    {
        return;
    }
    if (m_texGenEnabled)
    {
        // Each coordinate is a plane equation: with the s plane (0.5, 0, 0, 0.25) a vertex at (2,
        // 0, 0) gets s = 1.25. The result replaces a coordinate set by SetTexCoord2.
        const double s = m_sPlane[0] * x + m_sPlane[1] * y + m_sPlane[2] * z + m_sPlane[3];
        const double t = m_tPlane[0] * x + m_tPlane[1] * y + m_tPlane[2] * z + m_tPlane[3];
        if (!m_hasTexCoords2)
        {
            Backfill(m_texCoords2, m_currentTexCoord2);
            m_hasTexCoords2 = true;
        }
        m_currentTexCoord2 = vlVec2f(static_cast<float>(s), static_cast<float>(t));
    }
    m_positions.emplace_back(x, y, z);
    // Every per-vertex array in use grows with each vertex, so each holds one value per
    // vertex whichever the build reads.
    if (m_hasColors)
    {
        m_colors.push_back(m_currentColor);
    }
    if (m_hasNormals)
    {
        m_normals.push_back(m_currentNormal);
    }
    if (m_hasTexCoords1)
    {
        m_texCoords1.push_back(m_currentTexCoord1);
    }
    if (m_hasTexCoords2)
    {
        m_texCoords2.push_back(m_currentTexCoord2);
    }
    if (m_hasTexCoords4)
    {
        m_texCoords4.push_back(m_currentTexCoord4);
    }
}

void ImmediateModeRecorder::SetColor(const vlVec4f& color, const vlVec4f& before)
{
    if (TakesFirstColor())
    {
        // Vertices given before the first colour keep the colour current before it.
        Backfill(m_colors, before);
    }
    m_currentColor = color;
    // Outside a primitive the colour just becomes current. A primitive gets per-vertex colours
    // only when one is set between Begin and End.
    m_hasColors = m_inBegin;
}

void ImmediateModeRecorder::SetTexCoord1(float s)
{
    if (m_inBegin && !m_hasTexCoords1)
    {
        Backfill(m_texCoords1, m_currentTexCoord1);
    }
    m_currentTexCoord1 = s;
    m_hasTexCoords1 = m_hasTexCoords1 || m_inBegin;
}

void ImmediateModeRecorder::SetTexCoord2(const vlVec2f& st)
{
    if (m_inBegin && !m_hasTexCoords2)
    {
        Backfill(m_texCoords2, m_currentTexCoord2);
    }
    m_currentTexCoord2 = st;
    m_hasTexCoords2 = m_hasTexCoords2 || m_inBegin;
}

void ImmediateModeRecorder::SetTexCoord4(const vlVec4f& stq)
{
    if (m_inBegin && !m_hasTexCoords4)
    {
        Backfill(m_texCoords4, m_currentTexCoord4);
    }
    m_currentTexCoord4 = stq;
    m_hasTexCoords4 = m_hasTexCoords4 || m_inBegin;
}

void ImmediateModeRecorder::EnableTextureGeneration(const double sPlane[4], const double tPlane[4])
{
    std::copy(sPlane, sPlane + 4, m_sPlane.begin());
    std::copy(tPlane, tPlane + 4, m_tPlane.begin());
    m_texGenEnabled = true;
    m_currentTexCoord1 = 0;
    m_currentTexCoord2 = vlVec2f(0, 0);
    m_currentTexCoord4 = vlVec4f(0, 0, 0, 1);
}

void ImmediateModeRecorder::End(bool outline)
{
    if (m_inBegin)
    {
        BuildPrimitive(outline);
    }
    Clear();
}

// m_hasColors and m_hasNormals are not reset here; Begin sets both.
void ImmediateModeRecorder::Clear()
{
    // clear keeps the arrays' room for the next primitive.
    m_positions.clear();
    m_colors.clear();
    m_normals.clear();
    m_texCoords1.clear();
    m_texCoords2.clear();
    m_texCoords4.clear();
    m_hasTexCoords1 = false;
    m_hasTexCoords2 = false;
    m_hasTexCoords4 = false;
    m_inBegin = false;
}

void ImmediateModeRecorder::BuildPrimitive(bool outline)
{
    const auto n = static_cast<unsigned>(m_positions.size());
    // Lines take the one-value coordinate; faces take the two-value one, or the four-value one
    // when no two-value one was given. An outlined face counts as lines.
    const TexCoordKind lineCoords = m_hasTexCoords1 ? TexCoordKind::kOne : TexCoordKind::kNone;
    const TexCoordKind faceCoords = m_hasTexCoords2   ? TexCoordKind::kTwo
                                    : m_hasTexCoords4 ? TexCoordKind::kFour
                                                      : TexCoordKind::kNone;
    const bool colors = m_hasColors;
    const bool normals = m_hasNormals;
    m_order.clear();
    switch (m_primitiveMode)
    {
    case gl::kPoints:
        Build(VL_GFX_DRAW_POINTS, n, 0, 0, nullptr, n, TexCoordKind::kNone, colors, false);
        break;
    case gl::kLines:
        // Integer division drops an incomplete pair: 5 vertices give 2 lines from 4 vertices.
        // Triangles below work the same way in threes.
        Build(VL_GFX_DRAW_LINES, n / 2, 0, 0, nullptr, n / 2 * 2, lineCoords, colors, normals);
        break;
    case gl::kLineLoop:
        if (n >= 2)
        {
            BuildClosedOutline(n, lineCoords, colors, normals);
        }
        break;
    case gl::kLineStrip:
        if (n >= 2)
        {
            Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, n, nullptr, n, lineCoords, colors, normals);
        }
        break;
    case gl::kTriangles:
        Build(VL_GFX_DRAW_TRIANGLES, n / 3, 0, 0, nullptr, n / 3 * 3, faceCoords, colors, normals);
        break;
    case gl::kTriangleStrip:
    case gl::kTriangleFan:
        if (n >= 3)
        {
            Build(m_primitiveMode == gl::kTriangleStrip ? VL_GFX_DRAW_TRIANGLE_STRIP
                                                        : VL_GFX_DRAW_TRIANGLE_FAN,
                  1, 1, n, nullptr, n, faceCoords, colors, normals);
        }
        break;
    case gl::kQuads:
    {
        // Every group of four vertices is a quad: filled, a fan each; outlined, a closed
        // line strip each.
        const unsigned quads = n / 4;
        if (quads == 0)
        {
            break;
        }
        if (!outline)
        {
            // 10 vertices give 2 fans of 4, read straight from the recorded order; the last 2 are
            // left out.
            Build(VL_GFX_DRAW_TRIANGLE_FAN, quads, quads, 4, nullptr, 4 * quads, faceCoords, colors,
                  normals);
            break;
        }
        for (unsigned q = 0; q < quads; ++q)
        {
            for (unsigned corner : {0u, 1u, 2u, 3u, 0u})
            {
                m_order.push_back(4 * q + corner);
            }
        }
        Build(VL_GFX_DRAW_LINE_STRIP, quads, quads, 5, m_order.data(), 5 * quads, lineCoords,
              colors, normals);
        break;
    }
    case gl::kQuadStrip:
    {
        // OpenGL draws a quad strip from pairs of vertices: an odd last one is left out.
        const unsigned used = n & ~1u;
        if (used < 4)
        {
            break;
        }
        if (!outline)
        {
            Build(VL_GFX_DRAW_TRIANGLE_STRIP, 1, 1, used, nullptr, used, faceCoords, colors,
                  normals);
            break;
        }
        // The first quad all round; each further one without the edge it shares.
        for (unsigned v : {0u, 1u, 3u, 2u, 0u})
        {
            m_order.push_back(v);
        }
        Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, 5, m_order.data(), 5, lineCoords, colors, normals);
        // The edge from i to i + 1 is already drawn by the quad before. With 6 vertices i = 2
        // gives the open strip 3, 5, 4, 2; with 7 the next test, 4 + 3 < 7, fails, so the odd
        // vertex stays out.
        for (unsigned i = 2; i + 3 < n; i += 2)
        {
            m_order.clear();
            for (unsigned v : {i + 1, i + 3, i + 2, i})
            {
                m_order.push_back(v);
            }
            Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, 4, m_order.data(), 4, lineCoords, colors, normals);
        }
        break;
    }
    case gl::kPolygon:
        if (n < 3)
        {
            break;
        }
        if (!outline)
        {
            Build(VL_GFX_DRAW_TRIANGLE_FAN, 1, 1, n, nullptr, n, faceCoords, colors, normals);
            break;
        }
        // The polygon's outline, closed, without the diagonals of its fan.
        BuildClosedOutline(n, lineCoords, colors, normals);
        break;
    default:
        break;
    }
}

// For n = 4 the order is 0, 1, 2, 3, 0: five vertices, the first repeated to close the line.
void ImmediateModeRecorder::BuildClosedOutline(unsigned n, TexCoordKind kind, bool colors,
                                               bool normals)
{
    m_order.clear();
    for (unsigned v = 0; v < n; ++v)
    {
        m_order.push_back(v);
    }
    m_order.push_back(0);
    Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, n + 1, m_order.data(), n + 1, kind, colors, normals);
}

// Copies the recorded vertices into a geometry, picking them through order when it is given and in
// sequence when it is null. Callers with strips pass their number and common length; the others
// pass 0 for both and rely on count.
void ImmediateModeRecorder::Build(int type, unsigned count, unsigned strips, unsigned length,
                                  const unsigned* order, unsigned vertices, TexCoordKind kind,
                                  bool colors, bool normals)
{
    if (count == 0 || vertices == 0)
    {
        return;
    }
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(colors);
    format.setHasNormals(normals);
    if (kind != TexCoordKind::kNone)
    {
        format.setTextureCoordCount(1);
        format.setTextureCoordType(kind == TexCoordKind::kOne   ? VL_GFX_TEXTURE_COORD_TYPE_S
                                   : kind == TexCoordKind::kTwo ? VL_GFX_TEXTURE_COORD_TYPE_ST
                                                                : VL_GFX_TEXTURE_COORD_TYPE_STRQ);
    }
    vlSmartPointer<vlGeometryAttr> kept;
    vlGeometryAttr* geometry = nullptr;
    if (m_recordingList != nullptr)
    {
        // A recorded geometry lives as long as its list: made for it alone.
        kept = vlGeometryAttr::_instantiateRef();
        // A refused vertex array or primitive set-up leaves this primitive out of the list; kept
        // then releases the geometry on return.
        if (kept.get() == nullptr ||
            kept->configureVertexArray(format, vertices, vlGeometryAttr::kClientMemory,
                                       m_context) != vertices ||
            !kept->configurePrimitive(static_cast<VL_GFX_DRAW>(type),
                                      IsStrip(type) ? strips : count, 0, 0))
        {
            return;
        }
        geometry = kept.get();
    }
    else
    {
        geometry = GeometryFor(format.getFlags(), type, count, strips, vertices);
        if (geometry == nullptr)
        {
            return;
        }
    }
    // Written each time, as a cached geometry may still hold the lengths of an earlier primitive.
    // With strips 0 the loop does not run.
    for (unsigned s = 0; s < strips; ++s)
    {
        geometry->setPrimitiveLength(s, length);
    }
    vlVertexArray* array = geometry->getVertexArray();
    for (unsigned v = 0; v < vertices; ++v)
    {
        const unsigned from = order != nullptr ? order[v] : v;
        if (colors)
        {
            array->setColor(v, vlPackColor(m_colors[from]));
        }
        if (normals)
        {
            array->setNormal(v, m_normals[from]);
        }
        switch (kind)
        {
        case TexCoordKind::kOne:
            array->setTextureCoord(0, v, m_texCoords1[from]);
            break;
        case TexCoordKind::kTwo:
            array->setTextureCoord(0, v, m_texCoords2[from]);
            break;
        case TexCoordKind::kFour:
            array->setTextureCoord(0, v, m_texCoords4[from]);
            break;
        case TexCoordKind::kNone:
            break;
        }
        array->setPosition(v, m_positions[from]);
    }
    if (m_recordingList != nullptr)
    {
        // The list takes its own reference, so the geometry outlives kept.
        m_recordingList->attributes.emplace_back(kept.get());
        return;
    }
    // A cached geometry is overwritten by the next primitive of the same format and type, so it
    // has to be applied before Build returns.
    geometry->apply(m_context);
}

// The cache owns one geometry for each pair of vertex format and draw type; the result is null
// when it cannot be created or configured.
vlGeometryAttr* ImmediateModeRecorder::GeometryFor(uint32_t format, int type, unsigned count,
                                                   unsigned strips, unsigned vertices)
{
    CachedGeometry* entry = nullptr;
    for (CachedGeometry& cached : m_cache)
    {
        if (cached.format == format && cached.type == type)
        {
            entry = &cached;
            break;
        }
    }
    if (entry == nullptr)
    {
        CachedGeometry fresh;
        fresh.format = format;
        fresh.type = type;
        fresh.geometry = vlGeometryAttr::_instantiateRef();
        if (fresh.geometry.get() == nullptr)
        {
            return nullptr;
        }
        m_cache.push_back(fresh);
        entry = &m_cache.back();
    }
    vlGeometryAttr* geometry = entry->geometry.get();
    if (entry->capacity < vertices)
    {
        // Grown geometrically, so a frame of rising counts settles after a few primitives.
        unsigned capacity = entry->capacity < 64 ? 64 : entry->capacity;
        // Starting from 64, a need of 100 vertices gives 128.
        while (capacity < vertices)
        {
            capacity *= 2;
        }
        // Marked as empty while it is reconfigured, so after a failure the next call tries again
        // instead of using an array that was not set up.
        entry->capacity = 0;
        if (geometry->configureVertexArray(vlVertexFormat(format), capacity,
                                           vlGeometryAttr::kClientMemory, m_context) != capacity)
        {
            return nullptr;
        }
        entry->capacity = capacity;
    }
    // A strip type keeps its lengths block while the number of strips stays; the other types
    // have none.
    if (!IsStrip(type) || entry->strips != strips)
    {
        // A strip request has at least one strip and so never matches 0: after a failure the next
        // call configures again.
        entry->strips = 0;
        if (!geometry->configurePrimitive(static_cast<VL_GFX_DRAW>(type),
                                          IsStrip(type) ? strips : count, 0, 0))
        {
            return nullptr;
        }
        entry->strips = strips;
    }
    return geometry;
}

void ImmediateModeRecorder::BeginList()
{
    // A list left open by an earlier BeginList is discarded. If the new one cannot be allocated
    // the pointer is null, and Build applies primitives at once instead of recording them.
    delete m_recordingList;
    m_recordingList = new (std::nothrow) DisplayList();
}

// Ownership passes to the caller, who can hand the list to DeleteList; null when no list was open.
ImmediateModeRecorder::DisplayList* ImmediateModeRecorder::EndList()
{
    DisplayList* list = m_recordingList;
    m_recordingList = nullptr;
    return list;
}

void ImmediateModeRecorder::CallList(const DisplayList* list)
{
    if (list == nullptr)
    {
        return;
    }
    for (const vlSmartPointer<Vor::Attrs::vlAttr>& attribute : list->attributes)
    {
        // Holds a reference of its own while the attribute is applied, so it stays alive even if
        // the list lets go of it meanwhile.
        const vlSmartPointer<Vor::Attrs::vlAttr> held = attribute;
        held->apply(m_context);
    }
}

void ImmediateModeRecorder::DeleteList(DisplayList* list)
{
    delete list;
}

} // namespace tarvio::graphics
