#include "operations/OpeningLoops.h"

namespace orlend::model
{

CEnumOpeningLoopFace::CEnumOpeningLoopFace(const CFace* face, render::IModelView* view,
                                           bool withNormals)
    : m_face(face), m_view(view), m_withNormals(withNormals)
{
}

bool CEnumOpeningLoopFace::Next(const COpeningLoop*& loop)
{
    if (m_index >= m_loops.size())
    {
        loop = nullptr;
        return false;
    }
    loop = &m_loops[m_index++];
    return true;
}

CEnumOpeningLoopFace* NewOpeningLoopFaceEnumerator(const CFace* face, render::IModelView* view,
                                                   bool withNormals)
{
    return new CEnumOpeningLoopFace(face, view, withNormals);
}

} // namespace orlend::model
