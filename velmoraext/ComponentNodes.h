#pragma once

// The component nodes of the viewer's scene graph: the model's root component, the contents
// of one component definition, and a group of component instances that share one
// ComponentInstanceProperty. Each is dispatched to its shader (ShaderLibrary slots 0 to 2).
//
// Model pointers are not owned and not reference-counted. Engine objects held by a node
// (bounds and axes nodes) are referenced by the setter and released by the node; getters
// return them without a reference.

#include "platform/engine/VLSg/vlNode.h"
#include "velmoraext/GroupingKeys.h"
#include "velmoraext/detail/ShadedNode.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API RootComponent : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(RootComponent)

    static Core::vlStructMetaField* k_component;

    RootComponent();

    void setComponent(const orlend::model::CComponent* component) { _component = component; }
    const orlend::model::CComponent* getComponent() const { return _component; }

    // Forgets the model pointer.
    void userResetFields(bool fromFile) override;

protected:
    const orlend::model::CComponent* _component;
    Attrs::vlNonRefCountedAttrList* _attrList;
};

class VL_VELMORAEXT_API ComponentDefinition : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(ComponentDefinition)

    static Core::vlStructMetaField* k_definition;
    static Core::vlObjectRefMetaField* k_componentBounds;
    static Core::vlObjectRefMetaField* k_componentAxes;

    ComponentDefinition();

    void setDefinition(const orlend::model::CComponentDefinition* definition)
    {
        _definition = definition;
    }
    const orlend::model::CComponentDefinition* getDefinition() const { return _definition; }
    void setComponentBounds(Sg::vlNode* node);
    Sg::vlNode* getComponentBounds() const { return _componentBounds; }
    void setComponentAxes(Sg::vlNode* node);
    Sg::vlNode* getComponentAxes() const { return _componentAxes; }

    // Forgets the model pointer.
    void userResetFields(bool fromFile) override;

protected:
    const orlend::model::CComponentDefinition* _definition;
    Sg::vlNode* _componentBounds;
    Sg::vlNode* _componentAxes;
    Attrs::vlNonRefCountedAttrList* _attrList;
};

class VL_VELMORAEXT_API ComponentInstanceGroup : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(ComponentInstanceGroup)

    static Core::vlStructMetaField* k_compInstProperty;
    static Core::vlObjectRefMetaField* k_overrideAttrList;

    ComponentInstanceGroup();

    void setComponentInstanceProperty(const ComponentInstanceProperty& property)
    {
        _compInstProperty = property;
    }
    const ComponentInstanceProperty& getComponentInstanceProperty() const
    {
        return _compInstProperty;
    }
    // The shader's scratch list of attributes pushed as overriding ones; the node owns it.
    Attrs::vlNonRefCountedAttrList* getOverrideAttrList() const { return _overrideAttrList; }

protected:
    ComponentInstanceProperty _compInstProperty;
    Attrs::vlNonRefCountedAttrList* _attrList;
    Attrs::vlNonRefCountedAttrList* _overrideAttrList;
};

} // namespace Vor::tarvio
