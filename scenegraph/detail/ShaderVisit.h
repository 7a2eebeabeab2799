#pragma once

// The bodies every shader shares: visiting a node's children, with or without attributes
// pushed around them.

#include "platform/engine/VLSg/vlTraversal.h"

namespace Vor::Attrs
{
class vlNonRefCountedAttrList;
} // namespace Vor::Attrs

namespace Vor::Sg
{
class vlGroup;
} // namespace Vor::Sg

namespace Vor::tarvio
{
class BaseShader;
} // namespace Vor::tarvio

namespace tarvio::graphics::detail
{

// The common body: nothing for a disabled shader or a missing node or traversal (the node's
// subtree is skipped), else the children in the state in force.
Vor::Sg::VL_TRAVERSAL_RETURN VisitChildren(const Vor::tarvio::BaseShader& shader,
                                           Vor::Sg::vlGroup* node,
                                           Vor::Sg::vlCommonTraversal* traversal);

// Pushes the list's attributes, visits the children, pops them in reverse and empties the
// list again.
Vor::Sg::VL_TRAVERSAL_RETURN VisitWithAttrs(Vor::Sg::vlGroup* node,
                                            Vor::Sg::vlCommonTraversal* traversal,
                                            Vor::Attrs::vlNonRefCountedAttrList* list);

} // namespace tarvio::graphics::detail
