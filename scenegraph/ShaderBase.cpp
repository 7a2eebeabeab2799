/*
 * Runs the engine's group traversal for the shaders, either in the state in force or between the
 * pushes and pops of an attribute list, and holds geometry attributes over a frame. VisitChildren
 * tests its own arguments, whereas VisitWithAttrs relies on a caller that has done so.
 * FrameGeometryKeeper makes its two objects lazily, and what it keeps grows until
 * ReleaseFrameAttrs, which has to run between frames.
 */
#include "scenegraph/ShaderBase.h"

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/detail/EngineNodes.h"
#include "scenegraph/detail/ShaderVisit.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"

namespace tarvio::graphics
{

using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;

namespace detail
{

VL_TRAVERSAL_RETURN VisitChildren(const Vor::tarvio::BaseShader& shader, Vor::Sg::vlGroup* node,
                                  vlCommonTraversal* traversal)
{
    if (!shader.enabled() || node == nullptr || traversal == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    return Vor::Sg::vlTraverseGroup(traversal, node);
}

// Only the list may be null, which counts as empty. The count is read once, so the pops match the
// pushes: three attributes go on as 0, 1, 2 and come off as 2, 1, 0.
VL_TRAVERSAL_RETURN VisitWithAttrs(Vor::Sg::vlGroup* node, vlCommonTraversal* traversal,
                                   Vor::Attrs::vlNonRefCountedAttrList* list)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    const uint32_t count = list != nullptr ? list->getCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        stacks->fastPushAttr(list->get(i));
    }
    const VL_TRAVERSAL_RETURN result = Vor::Sg::vlTraverseGroup(traversal, node);
    for (uint32_t i = count; i > 0; --i)
    {
        stacks->fastPopAttr(list->get(i - 1));
    }
    if (list != nullptr)
    {
        list->removeAll();
    }
    return result;
}

} // namespace detail

// FrameGeometryKeeper

FrameGeometryKeeper::~FrameGeometryKeeper() = default;

Vor::Sg::vlGeometry* FrameGeometryKeeper::GetScratchGeometry()
{
    if (m_scratch.isNull())
    {
        m_scratch = detail::MakeNode<Vor::Sg::vlGeometry>();
    }
    return m_scratch.get();
}

void FrameGeometryKeeper::KeepForFrame(Vor::Core::vlObject* attr)
{
    auto* typed = Vor::Attrs::vlAttr::dynamicCast(attr);
    // An object that is not an attribute is dropped without notice, so the keeper does not prolong
    // its life.
    if (typed == nullptr)
    {
        return;
    }
    if (m_kept.isNull())
    {
        m_kept = detail::MakeNode<Vor::Attrs::vlAttrList>();
    }
    m_kept->append(typed);
}

void FrameGeometryKeeper::ReleaseFrameAttrs()
{
    if (!m_kept.isNull())
    {
        m_kept->removeAll();
    }
}

uint32_t FrameGeometryKeeper::GetKeptCount() const
{
    return m_kept.isNull() ? 0 : m_kept->getCount();
}

} // namespace tarvio::graphics
