#pragma once

// The opening loops that component instances glued to a face cut into it: each gives its
// loop, its transformation, whether it runs reversed, its signed area and its points in
// that transformation (3 doubles a point, or 6 with normals).
//
// This form finds no openings: the enumerator it makes yields nothing.

#include "geometry/CTransformation.h"

#include <cstdint>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CFace;
class CLoop;

struct COpeningLoop
{
    CLoop* loop = nullptr;
    geometry::CTransformation transformation;
    bool reversed = false;
    double signedArea = 0.0;
    // x, y, z (and nx, ny, nz with normals) per point.
    std::vector<double> points;
    bool withNormals = false;

    int32_t GetPointCount() const
    {
        return static_cast<int32_t>(points.size() / (withNormals ? 6u : 3u));
    }
};

class CEnumOpeningLoopFace
{
public:
    CEnumOpeningLoopFace(const CFace* face, render::IModelView* view, bool withNormals);
    virtual ~CEnumOpeningLoopFace() = default;

    virtual void Reset() { m_index = 0; }
    // The next opening loop (owned by the enumerator), false at the end.
    virtual bool Next(const COpeningLoop*& loop);

    const CFace* GetFace() const { return m_face; }

protected:
    const CFace* m_face;
    render::IModelView* m_view;
    bool m_withNormals;
    std::vector<COpeningLoop> m_loops;
    size_t m_index = 0;
};

// A new enumerator of the face's opening loops in the view (or without one); the caller
// deletes it.
CEnumOpeningLoopFace* NewOpeningLoopFaceEnumerator(const CFace* face, render::IModelView* view,
                                                   bool withNormals = false);

} // namespace orlend::model
