#pragma once

// The base of every attribute and the attribute lists.
//
// An attribute is a piece of render state (or, for the geometry attributes, a drawable) that
// the scene graph carries on its nodes. The traversal keeps one stack of attributes per stack
// key; the key is the attribute's class (getStackMeta) and a small index inside it
// (getStackIndex: the clip-plane number), so two clip planes are in force at once while two
// colours are not. apply puts the attribute's state on a render context, synchronizeDefault
// puts the default state of its stack there (the state of a freshly reset context).

#include "gfx/vlVisualContext.h"
#include "platform/engine/VLAttrs/VLAttrsExport.h"
#include "platform/engine/VLCore/vlClassMacros.h"
#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Attrs
{

class VL_ATTRS_API vlAttr : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlAttr)

    // Puts the attribute's state on the context (nothing here).
    virtual void apply(Gfx::vlVisualContext* context);
    // Puts the default state of the attribute's stack on the context (nothing here).
    virtual void synchronizeDefault(Gfx::vlVisualContext* context);
    // The class whose stack the attribute goes on: its own class unless a subclass says
    // otherwise.
    virtual Core::vlMetaObject* getStackMeta() const;
    // The stack inside the class (0 but for attributes of numbered units).
    virtual int getStackIndex() const;
};

// Render-state attributes: the base of every attribute that changes context state rather
// than drawing. It adds no operation of its own.
class VL_ATTRS_API vlVisualAttribute : public vlAttr
{
    VL_ENGINE_ABSTRACT_CLASS(vlVisualAttribute)
};

// A list of attributes that holds a reference on each (released by removeAll).
class VL_ATTRS_API vlAttrList : public Core::vlTObjectList<vlAttr>
{
    VL_ENGINE_CLASS(vlAttrList)
};

// A list of attributes that holds plain pointers.
class VL_ATTRS_API vlNonRefCountedAttrList : public Core::vlTNonRefCountedObjectList<vlAttr>
{
    VL_ENGINE_CLASS(vlNonRefCountedAttrList)
};

} // namespace Vor::Attrs
