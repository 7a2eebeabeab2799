/*
 * Runs a group's children as one pass framed by a delegate. The engine calls the installed static
 * function, which casts its arguments and forwards to the virtual Apply, so a derived class can
 * change the pass without a new traversal function. The rest of the code guards the single
 * ownership of the delegate through replacement, copying and deallocation.
 */
#include "velmoraext/ConfigureTraversal.h"

#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

ConfigureTraversalDelegate::~ConfigureTraversalDelegate() = default;

VL_IMPLEMENT_ENGINE_CLASS(ConfigureTraversal, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &ConfigureTraversal::arkRegisterInitialize,
                          &ConfigureTraversal::arkRegisterUser, nullptr)

Core::vlStructMetaField* ConfigureTraversal::k_delegate = nullptr;
Core::vlBoolMetaField* ConfigureTraversal::k_enabled = nullptr;

// Enabled starts true here and in the field's default below; the two must agree.
ConfigureTraversal::ConfigureTraversal() : _delegate(nullptr), _enabled(true) {}

void ConfigureTraversal::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        // An owned pointer of this process's width; the node deletes it, not the core.
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(ConfigureTraversal, delegate),
        VL_FIELD_SET(ConfigureTraversal, enabled, Core::vlBoolMetaField, f->setDefault(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

void ConfigureTraversal::arkRegisterUser()
{
    RegisterTraversal(_Meta);
}

void ConfigureTraversal::RegisterTraversal(Core::vlMetaObject* meta)
{
    detail::installTraversalFunction(meta, &ConfigureTraversal::CommonTraverseFunction);
}

Sg::VL_TRAVERSAL_RETURN ConfigureTraversal::CommonTraverseFunction(Sg::vlTraversal* traversal,
                                                                   Core::vlObject* object)
{
    ConfigureTraversal* node = ConfigureTraversal::dynamicCast(object);
    Sg::vlCommonTraversal* common = Sg::vlCommonTraversal::dynamicCast(traversal);
    if (node == nullptr || common == nullptr)
        return Sg::VL_TRAVERSAL_CONTINUE;
    return node->Apply(common);
}

// Passing the delegate already held changes nothing, since deleting it would leave the node with a
// dangling pointer. Passing null just drops the earlier one.
void ConfigureTraversal::Init(ConfigureTraversalDelegate* delegate)
{
    // The node owns the earlier delegate too: keeping it would leak it.
    if (_delegate != nullptr && _delegate != delegate)
        delete _delegate;
    _delegate = delegate;
}

// The pointer is nulled after the delete, so a second call deletes nothing.
void ConfigureTraversal::userDeallocateFields()
{
    delete _delegate;
    _delegate = nullptr;
    Sg::vlGroup::userDeallocateFields();
}

void ConfigureTraversal::userCopyShallow(const Core::vlObject* source)
{
    Sg::vlGroup::userCopyShallow(source);
    // Cleared after the base copy and not deleted: a pointer brought over from the source still
    // belongs to the source, and keeping it would lead to a double delete.
    _delegate = nullptr;
}

void ConfigureTraversal::userCopyDeep(const Core::vlObject* source)
{
    Sg::vlGroup::userCopyDeep(source);
    _delegate = nullptr;
}

Sg::VL_TRAVERSAL_RETURN ConfigureTraversal::Apply(Sg::vlCommonTraversal* traversal)
{
    if (!_enabled)
        return Sg::VL_TRAVERSAL_CONTINUE;
    if (_delegate == nullptr || !_delegate->BeginTraversal(traversal))
        return Sg::VL_TRAVERSAL_CONTINUE;
    // Once BeginTraversal has returned true, EndTraversal runs whatever the children return; a
    // nonzero result is kept and handed on afterwards.
    const Sg::VL_TRAVERSAL_RETURN result = Sg::vlTraverseGroup(traversal, this);
    _delegate->EndTraversal(traversal);
    return result;
}

} // namespace Vor::tarvio
