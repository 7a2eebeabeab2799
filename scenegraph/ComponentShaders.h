#pragma once

// The shaders of the model's component nodes: the root, definitions and instances.

#include "scenegraph/ShaderBase.h"

namespace tarvio::graphics
{

class RootComponentShader : public Vor::tarvio::RootComponentShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(RootComponentShader)
    RootComponentShader(AttributePool* pool, PassSettings* settings);
    ~RootComponentShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::RootComponent* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    // The attributes of the whole model for the pass (nothing in this base).
    virtual void AppendRootAttributes(const orlend::model::CComponent* component,
                                      Vor::Sg::vlCommonTraversal* traversal,
                                      Vor::Attrs::vlNonRefCountedAttrList* list);
};

class RootComponentBackEdgeShader : public RootComponentShader
{
public:
    TARVIO_SHADER_NAME(RootComponentBackEdgeShader)
    using RootComponentShader::RootComponentShader;
    ~RootComponentBackEdgeShader() override;
    void AppendRootAttributes(const orlend::model::CComponent* component,
                              Vor::Sg::vlCommonTraversal* traversal,
                              Vor::Attrs::vlNonRefCountedAttrList* list) override;
};

class RootComponentStencilShader : public RootComponentShader
{
public:
    TARVIO_SHADER_NAME(RootComponentStencilShader)
    using RootComponentShader::RootComponentShader;
    ~RootComponentStencilShader() override;
    void AppendRootAttributes(const orlend::model::CComponent* component,
                              Vor::Sg::vlCommonTraversal* traversal,
                              Vor::Attrs::vlNonRefCountedAttrList* list) override;
};

class ComponentDefinitionBasicShader : public Vor::tarvio::ComponentDefinitionShader,
                                       public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ComponentDefinitionBasicShader)
    ComponentDefinitionBasicShader(AttributePool* pool, PassSettings* settings);
    ~ComponentDefinitionBasicShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentDefinition* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ComponentDefinitionFullShader : public ComponentDefinitionBasicShader
{
public:
    TARVIO_SHADER_NAME(ComponentDefinitionFullShader)
    using ComponentDefinitionBasicShader::ComponentDefinitionBasicShader;
    ~ComponentDefinitionFullShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentDefinition* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ComponentInstanceShader : public Vor::tarvio::ComponentInstanceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ComponentInstanceShader)
    ComponentInstanceShader(AttributePool* pool, PassSettings* settings);
    ~ComponentInstanceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentInstanceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    // The colour a selected instance takes (null until the pool gives one).
    virtual Vor::Attrs::vlColorAttr*
    GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty& property);
};

class ComponentInstanceBackEdgeShader : public ComponentInstanceShader
{
public:
    TARVIO_SHADER_NAME(ComponentInstanceBackEdgeShader)
    using ComponentInstanceShader::ComponentInstanceShader;
    ~ComponentInstanceBackEdgeShader() override;
    Vor::Attrs::vlColorAttr*
    GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty& property) override;
};

// Keeps only the pass settings.
class ComponentInstanceBasicShader : public Vor::tarvio::ComponentInstanceShader
{
public:
    TARVIO_SHADER_NAME(ComponentInstanceBasicShader)
    ComponentInstanceBasicShader(AttributePool* pool, PassSettings* settings);
    ~ComponentInstanceBasicShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentInstanceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    PassSettings* GetPassSettings() const { return m_settings; }

private:
    PassSettings* m_settings;
};

} // namespace tarvio::graphics
