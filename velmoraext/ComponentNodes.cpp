/*
 * Ties three group node types to the engine's class registry and to their shaders. For each type,
 * one registration hook declares the fields and a second installs a traversal function, built from
 * a template, that passes the node to its slot in the ShaderLibrary. The nodes carry data for the
 * shaders and do no drawing themselves. Model pointers are plain borrowed addresses, while the
 * bounds and axes nodes are held by reference.
 */
#include "velmoraext/ComponentNodes.h"

#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

namespace
{
const Core::vlArkRegisterCall kListFirst[] = {&Attrs::vlNonRefCountedAttrList::arkRegister,
                                              nullptr};
// Lists vlNode as well, because two fields of ComponentDefinition refer to that class; the other
// two node types refer only to attribute lists.
const Core::vlArkRegisterCall kNodeAndListFirst[] = {
    &Sg::vlNode::arkRegister, &Attrs::vlNonRefCountedAttrList::arkRegister, nullptr};
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(RootComponent, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &RootComponent::arkRegisterInitialize, &RootComponent::arkRegisterUser,
                          kListFirst)
VL_IMPLEMENT_ENGINE_CLASS(ComponentDefinition, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &ComponentDefinition::arkRegisterInitialize,
                          &ComponentDefinition::arkRegisterUser, kNodeAndListFirst)
VL_IMPLEMENT_ENGINE_CLASS(ComponentInstanceGroup, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &ComponentInstanceGroup::arkRegisterInitialize,
                          &ComponentInstanceGroup::arkRegisterUser, kListFirst)

Core::vlStructMetaField* RootComponent::k_component = nullptr;
Core::vlObjectRefMetaField* RootComponent::k_attrList = nullptr;

RootComponent::RootComponent() : _component(nullptr), _attrList(nullptr) {}

void RootComponent::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(RootComponent, component),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(RootComponent, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

// The three template arguments belong together: the node type, the interface whose shade takes
// that type, and the library slot holding such a shader. A new node type needs its own matching
// set, installed on its own _Meta.
void RootComponent::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<RootComponent, RootComponentShader,
                                         &ShaderLibrary::root_component_shader>);
}

// The base class resets first, then the model pointer is dropped without a delete or release,
// because the node does not own the component.
void RootComponent::userResetFields(bool fromFile)
{
    Sg::vlGroup::userResetFields(fromFile);
    _component = nullptr;
}

Core::vlStructMetaField* ComponentDefinition::k_definition = nullptr;
Core::vlObjectRefMetaField* ComponentDefinition::k_componentBounds = nullptr;
Core::vlObjectRefMetaField* ComponentDefinition::k_componentAxes = nullptr;
Core::vlObjectRefMetaField* ComponentDefinition::k_attrList = nullptr;

ComponentDefinition::ComponentDefinition()
    : _definition(nullptr), _componentBounds(nullptr), _componentAxes(nullptr), _attrList(nullptr)
{
}

void ComponentDefinition::arkRegisterInitialize()
{
    // The bounds and axes rows name Sg::vlNode as the referenced class, so any kind of node can be
    // stored there. The definition is a model pointer, not an engine object, and takes a different
    // kind of row.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(ComponentDefinition, definition),
        VL_VELMORAEXT_TRANSIENT_REF_FIELD_(ComponentDefinition, componentBounds, Sg::vlNode),
        VL_VELMORAEXT_TRANSIENT_REF_FIELD_(ComponentDefinition, componentAxes, Sg::vlNode),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(ComponentDefinition, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void ComponentDefinition::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<ComponentDefinition, ComponentDefinitionShader,
                                         &ShaderLibrary::component_definition_shader>);
}

// Goes through replaceReference because the node holds a counted reference; a plain assignment
// would neither take the new one nor give up the old one.
void ComponentDefinition::setComponentBounds(Sg::vlNode* node)
{
    detail::replaceReference(_componentBounds, node);
}

void ComponentDefinition::setComponentAxes(Sg::vlNode* node)
{
    detail::replaceReference(_componentAxes, node);
}

// Clears only the borrowed definition. The bounds and axes nodes are references and must not
// simply be overwritten with null here, or their release would be lost.
void ComponentDefinition::userResetFields(bool fromFile)
{
    Sg::vlGroup::userResetFields(fromFile);
    _definition = nullptr;
}

Core::vlStructMetaField* ComponentInstanceGroup::k_compInstProperty = nullptr;
Core::vlObjectRefMetaField* ComponentInstanceGroup::k_attrList = nullptr;
Core::vlObjectRefMetaField* ComponentInstanceGroup::k_overrideAttrList = nullptr;

// The property is absent from the list and is default-constructed; both attribute lists start
// null.
ComponentInstanceGroup::ComponentInstanceGroup() : _attrList(nullptr), _overrideAttrList(nullptr) {}

void ComponentInstanceGroup::arkRegisterInitialize()
{
    // The property is a record held by value inside the node, so it has neither a reference nor a
    // release. The two lists have separate rows because the shader fills them for different
    // pushes, plain and overriding.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_RECORD_FIELD_(ComponentInstanceGroup, compInstProperty,
                                    ComponentInstanceProperty),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(ComponentInstanceGroup, attrList),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(ComponentInstanceGroup, overrideAttrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void ComponentInstanceGroup::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<ComponentInstanceGroup, ComponentInstanceShader,
                                         &ShaderLibrary::component_instance_shader>);
}

} // namespace Vor::tarvio
