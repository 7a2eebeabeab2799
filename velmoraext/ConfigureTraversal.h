#pragma once

// ConfigureTraversal: a group that turns one traversal of its children into one render pass.
// Before the children are visited its delegate prepares the pass (typically filling the
// traversal's ShaderLibrary and setting sorter modes) and may refuse it; after them the
// delegate undoes its preparation. A disabled node, or one whose delegate refuses, skips its
// children.
//
// The node owns its delegate: it deletes it when its fields are deallocated (destruction or
// a field reset) and when Init gives it another one. A copy of the node gets no delegate
// (two nodes never own one delegate).

#include "platform/engine/VLCore/vlScalarMetaFields.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API ConfigureTraversalDelegate
{
public:
    ConfigureTraversalDelegate() = default;
    ConfigureTraversalDelegate(const ConfigureTraversalDelegate&) = default;
    ConfigureTraversalDelegate& operator=(const ConfigureTraversalDelegate&) = default;
    virtual ~ConfigureTraversalDelegate();

    // Prepares the pass; false skips it (and EndTraversal is not called).
    virtual bool BeginTraversal(Sg::vlTraversal* traversal) = 0;
    // Undoes the preparation, after the children.
    virtual void EndTraversal(Sg::vlCommonTraversal* traversal) = 0;
};

class VL_VELMORAEXT_API ConfigureTraversal : public Sg::vlGroup
{
    VL_ENGINE_CLASS(ConfigureTraversal)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Core::vlStructMetaField* k_delegate;
    static Core::vlBoolMetaField* k_enabled;

    ConfigureTraversal();

    // Stores the delegate, which the node owns from then on; an earlier delegate is deleted.
    void Init(ConfigureTraversalDelegate* delegate);
    ConfigureTraversalDelegate* getDelegate() const { return _delegate; }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool getEnabled() const { return _enabled; }

    void userDeallocateFields() override;
    void userCopyShallow(const Core::vlObject* source) override;
    void userCopyDeep(const Core::vlObject* source) override;

    // The pass: delegate's BeginTraversal, the children, EndTraversal; returns the
    // children's result (0 when the pass is skipped).
    virtual Sg::VL_TRAVERSAL_RETURN Apply(Sg::vlCommonTraversal* traversal);

protected:
    // Calls the node's Apply.
    static Sg::VL_TRAVERSAL_RETURN CommonTraverseFunction(Sg::vlTraversal* traversal,
                                                          Core::vlObject* object);
    // Installs CommonTraverseFunction for a class (a class derived from this one traverses
    // the same way when its registration hook calls this).
    static void RegisterTraversal(Core::vlMetaObject* meta);

    ConfigureTraversalDelegate* _delegate;
    bool _enabled;
};

} // namespace Vor::tarvio
