#pragma once

// The shader objects of the OpenGL context: plain classes owned by the context's shader
// tables, one family per language (Cg, ARB assembly programs, GLSL). Each object is reset by
// the operation that creates it, before any other call.

#include "gfx/vlArrayList.h"
#include "gfx/vlGfxClassBase.h"
#include "gfx/vlGfxShaderConstant.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <cstdint>

namespace Vor::Gfx
{

class vlOglVisualContext;

class VL_GFX_API Shader
{
public:
    Shader() = default;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    virtual ~Shader();

    // Slot order of the family's operations.
    virtual void reset();
    virtual void releaseProgram();
    virtual void bind() = 0;
    virtual void setVectorConstant(uintptr_t parameter, unsigned baseRegister, unsigned count,
                                   const float* data) = 0;
    virtual void setMatrixConstant(uintptr_t parameter, unsigned baseRegister, unsigned rows,
                                   unsigned columns, unsigned count, const float* data) = 0;
    virtual void enable(vlOglVisualContext* context) = 0;
    virtual void disable() = 0;
    // Keeps a copy of the list (an empty one when none) and collects the custom states the
    // constants read, sorted and without duplicates.
    virtual void setConstantList(vlOglVisualContext* context, const vlGfxShaderConstantList* list);
    virtual void setSamplerList(const vlTextureSamplerSourceList* list);
    virtual const vlTextureSamplerSourceList* getSamplerList() const;

    Core::vlSmartPointer<vlGfxShaderConstantList> constantList;
    Core::vlSmartPointer<vlGfxShaderConstantList> userConstantList;
    Core::vlSmartPointer<Core::vlUnsignedIntList> customStateHandles;
    int language = 0;
    // The Cg program, the ARB program name, or for GLSL the owning context.
    uintptr_t program = 0;
    // The Cg profile, the ARB target, or for GLSL the shader object.
    uintptr_t target = 0;
};

// Keeps a copy of a non-empty sampler list (the pixel shaders of Cg and GLSL).
class VL_GFX_API vlSamplerListHolder
{
public:
    void keep(const vlTextureSamplerSourceList* list);
    const vlTextureSamplerSourceList* get() const { return samplerList.get(); }
    Core::vlSmartPointer<vlTextureSamplerSourceList> samplerList;
};

class VL_GFX_API CgShader : public Shader
{
public:
    void reset() override;
    void releaseProgram() override;
    void bind() override;
    void setVectorConstant(uintptr_t parameter, unsigned baseRegister, unsigned count,
                           const float* data) override;
    void setMatrixConstant(uintptr_t parameter, unsigned baseRegister, unsigned rows,
                           unsigned columns, unsigned count, const float* data) override;
    void enable(vlOglVisualContext* context) override;
    void disable() override;
};

class VL_GFX_API CgVertexShader : public CgShader
{
};

class VL_GFX_API CgPixelShader : public CgShader
{
public:
    void reset() override;
    void setSamplerList(const vlTextureSamplerSourceList* list) override;
    const vlTextureSamplerSourceList* getSamplerList() const override;
    vlSamplerListHolder samplers;
};

// An ARB program; a pixel program is this class with the fragment target.
class VL_GFX_API ArbShader : public Shader
{
public:
    void reset() override;
    void releaseProgram() override;
    void bind() override;
    void setVectorConstant(uintptr_t parameter, unsigned baseRegister, unsigned count,
                           const float* data) override;
    void setMatrixConstant(uintptr_t parameter, unsigned baseRegister, unsigned rows,
                           unsigned columns, unsigned count, const float* data) override;
    void enable(vlOglVisualContext* context) override;
    void disable() override;
};

class VL_GFX_API ArbVertexShader : public ArbShader
{
public:
    void reset() override;
};

class VL_GFX_API GL2Shader : public Shader
{
public:
    void reset() override;
    void releaseProgram() override;
    void bind() override;
    void setVectorConstant(uintptr_t parameter, unsigned baseRegister, unsigned count,
                           const float* data) override;
    void setMatrixConstant(uintptr_t parameter, unsigned baseRegister, unsigned rows,
                           unsigned columns, unsigned count, const float* data) override;
    void enable(vlOglVisualContext* context) override;
    void disable() override;

    vlOglVisualContext* context() const { return reinterpret_cast<vlOglVisualContext*>(program); }
};

class VL_GFX_API GL2VertexShader : public GL2Shader
{
public:
    void reset() override;
    void releaseProgram() override;
    void bind() override;
    void enable(vlOglVisualContext* context) override;
    void disable() override;

    unsigned programObject = 0;
    unsigned linkedProgram = 0;
    Core::vlSmartPointer<vlVertexDataList> vertexInputs;
};

class VL_GFX_API GL2PixelShader : public GL2Shader
{
public:
    void reset() override;
    void setSamplerList(const vlTextureSamplerSourceList* list) override;
    const vlTextureSamplerSourceList* getSamplerList() const override;
    vlSamplerListHolder samplers;
};

using vlShaderTable = ArrayList<Shader*>;

// A new list holding the same elements as the given one (none for null), in the pool.
template <class T>
Core::vlSmartPointer<T> vlShallowCopy(const T* list, Core::vlMemoryPool* pool);

} // namespace Vor::Gfx
