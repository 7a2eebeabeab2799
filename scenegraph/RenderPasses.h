#pragma once

// The delegates of the scene's five render-pass nodes. Each prepares one traversal of the
// model graph: it fills the root, definition, instance (and edge) slots of the traversal's
// shader library from the factory and enables the shaders that draw in its pass. The slots
// and flags are left as the pass set them; every pass sets all it relies on when it begins.
// Without a shader library on the traversal a pass refuses to run.

#include "velmoraext/BaseShader.h"
#include "velmoraext/ConfigureTraversal.h"

#include <cstdint>

namespace Vor::tarvio
{
class ShaderLibrary;
} // namespace Vor::tarvio

namespace tarvio::graphics
{

class PassSettings;
class ShaderFactory;

class RenderPassDelegate : public Vor::tarvio::ConfigureTraversalDelegate
{
public:
    explicit RenderPassDelegate(ShaderFactory* factory) : m_factory(factory) {}
    ~RenderPassDelegate() override;

    // True when the pass runs (its children are visited and EndPass follows).
    virtual bool BeginPass(Vor::Sg::vlTraversal* traversal) = 0;
    virtual void EndPass(Vor::Sg::vlCommonTraversal* traversal) = 0;

    bool BeginTraversal(Vor::Sg::vlTraversal* traversal) final { return BeginPass(traversal); }
    void EndTraversal(Vor::Sg::vlCommonTraversal* traversal) final { EndPass(traversal); }

    ShaderFactory* GetFactory() const { return m_factory; }

protected:
    ShaderFactory* m_factory;
};

// Faces and everything but edges, with the full definition shader.
class ConfigureShadingPass : public RenderPassDelegate
{
public:
    using RenderPassDelegate::RenderPassDelegate;
    ~ConfigureShadingPass() override;
    bool BeginPass(Vor::Sg::vlTraversal* traversal) override;
    void EndPass(Vor::Sg::vlCommonTraversal* traversal) override;
};

// Marks the stencil where the shading pass left visible faces, for the picture in front; the
// faces of sectioned components are cut as in the shading pass. The sorter's mode word is
// saved and its sorting bits cleared for the pass.
class ConfigureImageOverlayPass : public RenderPassDelegate
{
public:
    using RenderPassDelegate::RenderPassDelegate;
    ~ConfigureImageOverlayPass() override;
    bool BeginPass(Vor::Sg::vlTraversal* traversal) override;
    void EndPass(Vor::Sg::vlCommonTraversal* traversal) override;

private:
    uint32_t m_savedSorterMode = 0;
};

// The selection highlight of faces, drawn over the picture in front; those of sectioned
// components are cut as in the shading pass.
class ConfigureHighlightPass : public RenderPassDelegate
{
public:
    ConfigureHighlightPass(ShaderFactory* factory, PassSettings* settings)
        : RenderPassDelegate(factory), m_settings(settings)
    {
    }
    ~ConfigureHighlightPass() override;
    bool BeginPass(Vor::Sg::vlTraversal* traversal) override;
    void EndPass(Vor::Sg::vlCommonTraversal* traversal) override;

private:
    PassSettings* m_settings;
};

// Hidden edges; their packages are marked as back-edge packages when the traversal sorts
// with a back-edge sorter.
class ConfigureBackEdgesPass : public RenderPassDelegate
{
public:
    using RenderPassDelegate::RenderPassDelegate;
    ~ConfigureBackEdgesPass() override;
    bool BeginPass(Vor::Sg::vlTraversal* traversal) override;
    void EndPass(Vor::Sg::vlCommonTraversal* traversal) override;
};

// The visible edges, simple or with edge effects.
class ConfigureDrawEdgesPass : public RenderPassDelegate
{
public:
    ConfigureDrawEdgesPass(ShaderFactory* factory, PassSettings* settings)
        : RenderPassDelegate(factory), m_settings(settings)
    {
    }
    ~ConfigureDrawEdgesPass() override;
    bool BeginPass(Vor::Sg::vlTraversal* traversal) override;
    void EndPass(Vor::Sg::vlCommonTraversal* traversal) override;
    // The fancy edge shader when the frame draws edge effects (detail bit 0x80) and an
    // effect or the edge colour mode 2 asks for it; the simple one otherwise.
    Vor::tarvio::EdgeShader* ChooseEdgeShader();

private:
    PassSettings* m_settings;
};

} // namespace tarvio::graphics
