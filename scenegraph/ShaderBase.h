#pragma once

// The viewer's shaders (the common base of the shader files): one class per way of drawing a node
// kind of the scene graph. When a traversal reaches a shaded node, the node calls shade on the
// shader in its slot of the traversal's shader library. A shader keeps no per-node state; it holds
// the scene's attribute pool and pass settings (neither owned) and is made once per scene, by name,
// by the ShaderFactory, which owns it.
//
// Every shade begins by testing that the shader is enabled and that node and traversal are
// given, and otherwise returns 0 without visiting the node's children, so that a disabled
// shader hides its node with everything below it. The common body then visits the
// children in the state in force.

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "velmoraext/BaseShader.h"

namespace Vor::Attrs
{
class vlAttrList;
class vlColorAttr;
class vlNonRefCountedAttrList;
} // namespace Vor::Attrs

namespace Vor::Sg
{
class vlGeometry;
} // namespace Vor::Sg

namespace Vor::tarvio
{
struct ComponentInstanceProperty;
struct EdgeProperty;
} // namespace Vor::tarvio

namespace orlend::model
{
class CComponent;
} // namespace orlend::model

namespace tarvio::graphics
{

class AttributePool;
class PassSettings;

// The two context pointers every shader is made with.
class ShaderContext
{
public:
    AttributePool* GetAttributePool() const { return m_pool; }
    PassSettings* GetPassSettings() const { return m_settings; }

protected:
    ShaderContext(AttributePool* pool, PassSettings* settings) : m_pool(pool), m_settings(settings)
    {
    }
    ~ShaderContext() = default;
    ShaderContext(const ShaderContext&) = delete;
    ShaderContext& operator=(const ShaderContext&) = delete;

private:
    AttributePool* m_pool;
    PassSettings* m_settings;
};

// A scratch geometry node and the geometry attributes made during the current frame, kept
// alive until the next frame begins; both made on first use.
class FrameGeometryKeeper
{
public:
    Vor::Sg::vlGeometry* GetScratchGeometry();
    // Keeps the attribute alive until ReleaseFrameAttrs.
    void KeepForFrame(Vor::Core::vlObject* attr);
    void ReleaseFrameAttrs();
    uint32_t GetKeptCount() const;

protected:
    FrameGeometryKeeper() = default;
    ~FrameGeometryKeeper();
    FrameGeometryKeeper(const FrameGeometryKeeper&) = delete;
    FrameGeometryKeeper& operator=(const FrameGeometryKeeper&) = delete;

private:
    Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry> m_scratch;
    Vor::Core::vlSmartPointer<Vor::Attrs::vlAttrList> m_kept;
};

// The registry name of a shader class, as the factory and the shader library know it.
#define TARVIO_SHADER_NAME(Class) static constexpr const char kName[] = #Class;

} // namespace tarvio::graphics
