#pragma once

// Helpers shared by the library's node classes (not installed with the public headers'
// users in mind): reference-counted replacement of an engine object held by a node, and the
// dispatch of a shaded node to its shader.

#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/ShaderLibrary.h"

namespace Vor::tarvio::detail
{

// Stores `object` in `slot`: the new object is referenced first and the old one released
// after, so setting the object a slot already holds keeps it alive.
template <class T>
void replaceReference(T*& slot, T* object)
{
    Core::vlObject::ref(object);
    T* old = slot;
    slot = object;
    Core::vlObject::release(old);
}

// The traversal function of a shaded node class: the shader in the node's slot of the
// traversal's library shades the node. A traversal without a library, or an empty slot,
// skips the node and its subtree (result 0, so the traversal goes on with the next node).
template <class Node, class Shader, Shader* (ShaderLibrary::*Slot)() const>
Sg::VL_TRAVERSAL_RETURN dispatchToShader(Sg::vlTraversal* traversal, Core::vlObject* object)
{
    ShaderLibrary* library = ShaderLibrary::GetShaderLibrary(traversal);
    if (library == nullptr)
        return Sg::VL_TRAVERSAL_CONTINUE;
    Shader* shader = (library->*Slot)();
    if (shader == nullptr)
        return Sg::VL_TRAVERSAL_CONTINUE;
    Sg::vlCommonTraversal* common = Sg::vlCommonTraversal::dynamicCast(traversal);
    Node* node = Node::dynamicCast(object);
    if (common == nullptr || node == nullptr)
        return Sg::VL_TRAVERSAL_CONTINUE;
    return shader->shade(node, common);
}

// Installs a traversal function for a class in the common traversals' table.
inline void installTraversalFunction(Core::vlMetaObject* meta, Sg::vlTraversalFunction function)
{
    Sg::vlTraversal::_setFunction(Sg::vlCommonTraversal::_getTraversalFunctions(), meta, function);
}

} // namespace Vor::tarvio::detail
