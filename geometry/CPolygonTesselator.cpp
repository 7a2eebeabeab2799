#include "geometry/CPolygonTesselator.h"

#include <GL/glu.h>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace orlend::geometry
{

namespace
{

// Doubles per arena block: 4096 doubles (32 KiB) hold a face of over 1300 corners with
// normals, so most polygons need one block.
constexpr size_t kBlockDoubles = 4096;

// Vertex records of one polygon. GLU keeps the pointers it is given until the end of the
// polygon, so records never move; Reset frees them all at once but keeps the blocks for
// the next polygon.
class VertexArena
{
public:
    double* Allocate(size_t size)
    {
        if (m_block == m_blocks.size() || m_used + size > kBlockDoubles)
        {
            if (m_block < m_blocks.size())
            {
                ++m_block;
            }
            if (m_block == m_blocks.size())
            {
                m_blocks.push_back(std::make_unique<double[]>(kBlockDoubles));
            }
            m_used = 0;
        }
        double* record = m_blocks[m_block].get() + m_used;
        m_used += size;
        return record;
    }

    void Reset()
    {
        m_block = 0;
        m_used = 0;
    }

private:
    std::vector<std::unique_ptr<double[]>> m_blocks;
    size_t m_block = 0; // the block being filled; m_blocks.size() before the first one
    size_t m_used = 0;
};

} // namespace

struct CPolygonTesselator::Impl
{
    // Made by the first BeginPolygon and kept for the next polygons: GLU's set-up per
    // tessellator costs about a fifth of tessellating a small face.
    GLUtesselator* tess = nullptr;
    bool polygonOpen = false;
    Tesselator::Callback* callback = nullptr;
    bool withNormals = false;
    int32_t error = 0;
    bool contourOpen = false;
    VertexArena combined;
    VertexArena input;

    size_t RecordSize() const { return withNormals ? 6 : 3; }
    // The tessellator of the open polygon, or null.
    GLUtesselator* Open() const { return polygonOpen ? tess : nullptr; }
};

namespace
{

using Impl = CPolygonTesselator::Impl;

void OnBegin(GLenum /*type*/, void* data)
{
    // With an edge-flag handler registered GLU only emits GL_TRIANGLES.
    auto* impl = static_cast<Impl*>(data);
    if (impl != nullptr && impl->callback != nullptr)
    {
        impl->callback->Begin();
    }
}

void OnVertex(void* vertex, void* data)
{
    auto* impl = static_cast<Impl*>(data);
    if (impl == nullptr || impl->callback == nullptr || vertex == nullptr)
    {
        return;
    }
    const double* v = static_cast<const double*>(vertex);
    if (impl->withNormals)
    {
        impl->callback->Normal(CVector3d(v[3], v[4], v[5]));
    }
    impl->callback->Vertex(CPoint3d(v[0], v[1], v[2]));
}

void OnEnd(void* data)
{
    auto* impl = static_cast<Impl*>(data);
    if (impl != nullptr && impl->callback != nullptr)
    {
        impl->callback->End();
    }
}

void OnEdgeFlag(GLboolean flag, void* data)
{
    auto* impl = static_cast<Impl*>(data);
    if (impl != nullptr && impl->callback != nullptr)
    {
        impl->callback->EdgeFlag(flag != 0);
    }
}

void OnError(GLenum code, void* data)
{
    auto* impl = static_cast<Impl*>(data);
    if (impl != nullptr)
    {
        impl->error = static_cast<int32_t>(code);
    }
}

// A new vertex where edges cross or vertices coincide. Its normal is the weighted sum of
// the neighbours' normals scaled to unit length; when the sum vanishes (opposite normals)
// the normal of the heaviest neighbour is taken instead.
void OnCombine(GLdouble coords[3], void* neighbours[4], GLfloat weights[4], void** out, void* data)
{
    auto* impl = static_cast<Impl*>(data);
    if (impl == nullptr)
    {
        return;
    }
    double* record = nullptr;
    try
    {
        record = impl->combined.Allocate(impl->RecordSize());
    }
    catch (const std::bad_alloc&)
    {
        // No exception may unwind through GLU's C frames; GLU reports the missing data.
        impl->error = GLU_OUT_OF_MEMORY;
        *out = nullptr;
        return;
    }
    record[0] = coords[0];
    record[1] = coords[1];
    record[2] = coords[2];
    if (impl->withNormals)
    {
        CVector3d sum;
        CVector3d heaviest;
        float heaviestWeight = -1.0f;
        for (int i = 0; i < 4 && neighbours[i] != nullptr; ++i)
        {
            const double* n = static_cast<const double*>(neighbours[i]) + 3;
            const CVector3d normal(n[0], n[1], n[2]);
            sum += normal * weights[i];
            if (weights[i] > heaviestWeight)
            {
                heaviestWeight = weights[i];
                heaviest = normal;
            }
        }
        if (!sum.Normalize())
        {
            sum = heaviest;
        }
        record[3] = sum.x;
        record[4] = sum.y;
        record[5] = sum.z;
    }
    *out = record;
}

// GLU clamps infinite coordinates itself (reporting them as too large) but a NaN corrupts
// its sweep and crashes it. Such a vertex, as a damaged file may hold, is left out and
// reported with the same error.
bool IsUsablePosition(const CPoint3d& p, Impl& impl)
{
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z))
    {
        impl.error = GLU_TESS_COORD_TOO_LARGE;
        return false;
    }
    return true;
}

template <typename F>
_GLUfuncptr Handler(F* function)
{
    // GLU takes every handler as void (*)(void) and calls it with the signature that
    // belongs to the callback name.
    return reinterpret_cast<_GLUfuncptr>(function);
}

} // namespace

CPolygonTesselator::CPolygonTesselator() : m_impl(std::make_unique<Impl>()) {}

CPolygonTesselator::~CPolygonTesselator()
{
    if (m_impl->tess != nullptr)
    {
        // An open polygon is discarded: GLU may still report missing ends through the
        // handlers while the record lives, and renders nothing.
        gluDeleteTess(m_impl->tess);
        m_impl->tess = nullptr;
    }
}

bool CPolygonTesselator::BeginPolygon(Tesselator::Callback* callback, bool withNormals)
{
    Impl& impl = *m_impl;
    if (impl.polygonOpen)
    {
        return false;
    }
    if (impl.tess == nullptr)
    {
        GLUtesselator* tess = gluNewTess();
        if (tess == nullptr)
        {
            return false;
        }
        gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Handler(OnBegin));
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA, Handler(OnVertex));
        gluTessCallback(tess, GLU_TESS_END_DATA, Handler(OnEnd));
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, Handler(OnEdgeFlag));
        gluTessCallback(tess, GLU_TESS_ERROR_DATA, Handler(OnError));
        gluTessCallback(tess, GLU_TESS_COMBINE_DATA, Handler(OnCombine));
        impl.tess = tess;
    }
    impl.polygonOpen = true;
    impl.callback = callback;
    impl.withNormals = withNormals;
    impl.error = 0;
    impl.contourOpen = false;
    // The normal and winding rule of an earlier polygon must not carry over: (0, 0, 0) lets
    // GLU fit a normal.
    gluTessProperty(impl.tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    gluTessNormal(impl.tess, 0.0, 0.0, 0.0);
    gluTessBeginPolygon(impl.tess, &impl);
    return true;
}

void CPolygonTesselator::SetOddWinding()
{
    if (GLUtesselator* tess = m_impl->Open())
    {
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    }
}

void CPolygonTesselator::SetNormal(double x, double y, double z)
{
    if (GLUtesselator* tess = m_impl->Open())
    {
        gluTessNormal(tess, x, y, z);
    }
}

void CPolygonTesselator::BeginContour()
{
    Impl& impl = *m_impl;
    if (impl.Open() == nullptr || impl.contourOpen)
    {
        return;
    }
    gluTessBeginContour(impl.tess);
    impl.contourOpen = true;
}

void CPolygonTesselator::AddVertex(const CPoint3d& position)
{
    if (m_impl->Open() != nullptr && !m_impl->withNormals)
    {
        AddRecord(position, nullptr);
    }
}

void CPolygonTesselator::AddVertex(const CPoint3d& position, const CVector3d& normal)
{
    if (m_impl->Open() != nullptr && m_impl->withNormals)
    {
        AddRecord(position, &normal);
    }
}

void CPolygonTesselator::AddRecord(const CPoint3d& position, const CVector3d* normal)
{
    Impl& impl = *m_impl;
    if (!IsUsablePosition(position, impl))
    {
        return;
    }
    BeginContour();
    double* record = impl.input.Allocate(impl.RecordSize());
    record[0] = position.x;
    record[1] = position.y;
    record[2] = position.z;
    if (normal != nullptr)
    {
        record[3] = normal->x;
        record[4] = normal->y;
        record[5] = normal->z;
    }
    gluTessVertex(impl.tess, record, record);
}

void CPolygonTesselator::EndContour()
{
    Impl& impl = *m_impl;
    if (impl.Open() == nullptr || !impl.contourOpen)
    {
        return;
    }
    gluTessEndContour(impl.tess);
    impl.contourOpen = false;
}

bool CPolygonTesselator::EndPolygon()
{
    Impl& impl = *m_impl;
    if (impl.Open() == nullptr)
    {
        return false;
    }
    EndContour();
    gluTessEndPolygon(impl.tess);
    impl.polygonOpen = false;
    impl.input.Reset();
    impl.combined.Reset();
    return impl.error == 0;
}

int32_t CPolygonTesselator::GetError() const
{
    return m_impl->error;
}

std::string CPolygonTesselator::ErrorText() const
{
    return ErrorText(m_impl->error);
}

std::string CPolygonTesselator::ErrorText(int32_t code)
{
    switch (code)
    {
    case GLU_TESS_MISSING_BEGIN_POLYGON:
        return "Missing begin polygon";
    case GLU_TESS_MISSING_BEGIN_CONTOUR:
        return "Missing begin contour";
    case GLU_TESS_MISSING_END_POLYGON:
        return "Missing end polygon";
    case GLU_TESS_MISSING_END_CONTOUR:
        return "Missing end contour";
    case GLU_TESS_COORD_TOO_LARGE:
        return "Coordinate too large";
    case GLU_TESS_NEED_COMBINE_CALLBACK:
        return "Need combine callback";
    default:
    {
        char text[32];
        std::snprintf(text, sizeof text, "Unknown error: %d", static_cast<int>(code));
        return text;
    }
    }
}

} // namespace orlend::geometry
