#pragma once

// Scope guards over groups of drawing state, built on the drawing helper's own operations:
// each remembers its group when it is made and puts it back when it goes, whatever the
// drawing in between changed. They are header-only so the model kernel's drawing may use
// them; none of them copies or moves.
//
//     {
//         StencilDepthStateGuard saved(helper);
//         helper.SetStencilTestEnabled(true);
//         SetStencilIncrementWrap(helper);
//         ...
//     } // stencil, depth, colour mask and winding are as they were

#include "render/api/IDrawingHelper.h"

namespace orlend::render
{

// Face culling: restores the culled face (0: culling off).
class CullFaceGuard
{
public:
    explicit CullFaceGuard(IDrawingHelper& helper) : m_helper(helper), m_face(helper.GetCullFace())
    {
    }
    ~CullFaceGuard() { m_helper.SetCullFace(m_face); }
    CullFaceGuard(const CullFaceGuard&) = delete;
    CullFaceGuard& operator=(const CullFaceGuard&) = delete;

    // Culls front faces, or back faces, until the guard goes.
    void CullFront() { m_helper.SetCullFace(gl::kFront); }
    void CullBack() { m_helper.SetCullFace(gl::kBack); }

private:
    IDrawingHelper& m_helper;
    int m_face;
};

// Polygon offset: switches it off for the scope and restores the switch.
class PolygonOffsetGuard
{
public:
    explicit PolygonOffsetGuard(IDrawingHelper& helper)
        : m_helper(helper), m_enabled(helper.IsPolygonOffsetEnabled())
    {
        m_helper.SetPolygonOffsetEnabled(false);
    }
    ~PolygonOffsetGuard() { m_helper.SetPolygonOffsetEnabled(m_enabled); }
    PolygonOffsetGuard(const PolygonOffsetGuard&) = delete;
    PolygonOffsetGuard& operator=(const PolygonOffsetGuard&) = delete;

private:
    IDrawingHelper& m_helper;
    bool m_enabled;
};

// The stencil test switch, its function, reference and read mask, and the operations of
// front and back faces (the same pair where the helper has no separate stencil).
class StencilStateGuard
{
public:
    explicit StencilStateGuard(IDrawingHelper& helper)
        : m_helper(helper), m_enabled(helper.IsStencilTestEnabled())
    {
        m_helper.GetStencilFunc(&m_func, &m_ref, &m_mask);
        m_helper.GetStencilOpSeparate(gl::kFront, &m_front[0], &m_front[1], &m_front[2]);
        m_helper.GetStencilOpSeparate(gl::kBack, &m_back[0], &m_back[1], &m_back[2]);
    }
    ~StencilStateGuard() { Restore(); }
    StencilStateGuard(const StencilStateGuard&) = delete;
    StencilStateGuard& operator=(const StencilStateGuard&) = delete;

protected:
    void Restore()
    {
        m_helper.SetStencilTestEnabled(m_enabled);
        m_helper.SetStencilFunc(m_func, m_ref, m_mask);
        m_helper.SetStencilOpSeparate(gl::kFront, m_front[0], m_front[1], m_front[2]);
        m_helper.SetStencilOpSeparate(gl::kBack, m_back[0], m_back[1], m_back[2]);
    }

    IDrawingHelper& m_helper;

private:
    bool m_enabled;
    int m_func = gl::kAlways;
    int m_ref = 0;
    int m_mask = -1;
    int m_front[3] = {gl::kKeep, gl::kKeep, gl::kKeep};
    int m_back[3] = {gl::kKeep, gl::kKeep, gl::kKeep};
};

// The stencil state of StencilStateGuard, and depth writes, the depth function, the colour
// mask and the front-face winding. The depth and colour state is restored first, the
// stencil state after it.
class StencilDepthStateGuard : public StencilStateGuard
{
public:
    explicit StencilDepthStateGuard(IDrawingHelper& helper)
        : StencilStateGuard(helper), m_depthMask(helper.GetDepthMask()),
          m_depthFunc(helper.GetDepthFunc())
    {
        helper.GetColorMask(&m_colorMask[0], &m_colorMask[1], &m_colorMask[2], &m_colorMask[3]);
        m_frontFace = helper.GetFrontFace();
    }
    // The base's destructor restores the stencil state once this one is done.
    ~StencilDepthStateGuard()
    {
        m_helper.SetDepthMask(m_depthMask);
        m_helper.SetDepthFunc(m_depthFunc);
        m_helper.SetColorMask(m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]);
        m_helper.SetFrontFace(m_frontFace);
    }
    StencilDepthStateGuard(const StencilDepthStateGuard&) = delete;
    StencilDepthStateGuard& operator=(const StencilDepthStateGuard&) = delete;

private:
    bool m_depthMask;
    int m_depthFunc;
    bool m_colorMask[4] = {true, true, true, true};
    int m_frontFace = gl::kCCW;
};

// The stencil operations of shadow volumes: keep where the stencil or the depth test fails,
// and increment (or decrement) with wrap where both pass.
inline void SetStencilIncrementWrap(IDrawingHelper& helper)
{
    helper.SetStencilOp(gl::kKeep, gl::kIncrWrap, gl::kKeep);
}
inline void SetStencilDecrementWrap(IDrawingHelper& helper)
{
    helper.SetStencilOp(gl::kKeep, gl::kDecrWrap, gl::kKeep);
}

} // namespace orlend::render
