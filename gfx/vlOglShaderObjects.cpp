// The shader objects of the three languages: reset, release, binding, constant upload,
// enable and disable.

#include "gfx/vlCgRuntime.h"
#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglShaderProcs.h"
#include "gfx/vlOglShaders.h"
#include "gfx/vlOglVisualContext.h"

#include <vector>

namespace Vor::Gfx
{

namespace
{
using CgHandleCall = void (*)(void*);
using CgProfileCall = void (*)(int);

// Program and parameter handles are kept as integers so that one set of method signatures serves
// all three languages; the Cg calls need them back as opaque pointers. Zero becomes the null
// pointer.
void* asHandle(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}
} // namespace

// A null source yields an empty list, not a null one. Shader::setConstantList relies on this when
// it loops over the result without a check.
template <class T>
Core::vlSmartPointer<T> vlShallowCopy(const T* list, Core::vlMemoryPool* pool)
{
    Core::vlSmartPointer<T> copy = T::_instantiateRef(pool);
    if (list != nullptr)
        copy->copy(list, 0);
    return copy;
}
// The template body exists just in this source file, so each list type used from other sources
// needs an explicit instantiation here, or linking fails.
template Core::vlSmartPointer<vlVertexDataList> vlShallowCopy(const vlVertexDataList*,
                                                              Core::vlMemoryPool*);
template Core::vlSmartPointer<vlGfxShaderConstantList> vlShallowCopy(const vlGfxShaderConstantList*,
                                                                     Core::vlMemoryPool*);
template Core::vlSmartPointer<vlTextureSamplerSourceList>
vlShallowCopy(const vlTextureSamplerSourceList*, Core::vlMemoryPool*);

// --- Shader

Shader::~Shader() = default;

// Drops the references to the lists and clears the fields, but deletes no GL or Cg object. Call
// releaseProgram first: the language classes zero their handles in reset, after which there is
// nothing left to release by.
void Shader::reset()
{
    constantList = nullptr;
    userConstantList = nullptr;
    customStateHandles = nullptr;
    language = 0;
}

void Shader::releaseProgram() {}

// Keeps a copy of the list and works out which custom states its fields depend on, for
// updateShaderConstants to refresh. Constants that resolve to handles 7, -1, 7 and 3 leave 7 and
// 3, each once. Without a context no handle can be resolved, so the handle list is empty but not
// null.
void Shader::setConstantList(vlOglVisualContext* context, const vlGfxShaderConstantList* list)
{
    Core::vlMemoryPool* pool = context != nullptr ? context->getMemoryPool() : nullptr;
    constantList = vlShallowCopy(list, pool);
    customStateHandles = Core::vlUnsignedIntList::_instantiateRef(pool);
    for (uint32_t i = 0; i < constantList->getCount(); ++i)
    {
        vlGfxShaderConstant* constant = constantList->get(i);
        if (constant == nullptr || context == nullptr)
            continue;
        const int handle =
            context->getCustomStateHandleFromFieldHandle(constant->getStateFieldHandle(context));
        if (handle >= 0)
            customStateHandles->appendUnique(static_cast<uint32_t>(handle));
    }
    // Sorting makes the update order of the custom states independent of the order of the
    // constants.
    customStateHandles->sort();
}

// Ignores the list; the Cg and GLSL pixel shaders have their own versions that store it.
void Shader::setSamplerList(const vlTextureSamplerSourceList*) {}

const vlTextureSamplerSourceList* Shader::getSamplerList() const
{
    return nullptr;
}

// A null or empty list leaves the held one in place; it is the reset of the pixel shaders that
// clears it.
void vlSamplerListHolder::keep(const vlTextureSamplerSourceList* list)
{
    if (list == nullptr || list->getCount() == 0)
        return;
    samplerList = vlShallowCopy(list, nullptr);
}

// --- Cg

void CgShader::reset()
{
    // The base reset sets language to 0, so it has to run before the language is assigned below.
    Shader::reset();
    program = 0;
    target = 0;
    language = VL_GFX_SHADER_LANGUAGE_CG;
}

void CgShader::releaseProgram()
{
    // Zero means no program. The handle is cleared after the destroy call, so a second release
    // does nothing.
    if (program != 0)
    {
        if (auto destroy = vlCgRuntime::call<CgHandleCall>(k_cgDestroyProgram))
            destroy(asHandle(program));
        vlCgRuntime::noError();
        program = 0;
    }
}

// Nothing to do here, since the program is bound in enable and the setters below address
// parameters by handle.
void CgShader::bind() {}

// An array parameter takes count vectors starting at element baseRegister. Any other parameter
// takes just the first four floats, whatever count says.
void CgShader::setVectorConstant(uintptr_t parameter, unsigned baseRegister, unsigned count,
                                 const float* data)
{
    if (count == 0)
        return;
    auto type = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterType);
    if (type != nullptr && type(asHandle(parameter)) == Cg::kArray)
    {
        if (auto set = vlCgRuntime::call<void (*)(void*, long, long, const float*)>(
                k_cgGLSetParameterArray4f))
            set(asHandle(parameter), static_cast<long>(baseRegister), static_cast<long>(count),
                data);
    }
    else if (auto set = vlCgRuntime::call<void (*)(void*, const float*)>(k_cgGLSetParameter4fv))
        set(asHandle(parameter), data);
    vlCgRuntime::noError();
}

// Repacks each 4x4 matrix into a tight block of rows by columns and sends it in row order. An
// array parameter gets count matrices, any other parameter just the first.
void CgShader::setMatrixConstant(uintptr_t parameter, unsigned baseRegister, unsigned rows,
                                 unsigned columns, unsigned count, const float* data)
{
    if (count == 0)
        return;
    auto type = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterType);
    const bool array = type != nullptr && type(asHandle(parameter)) == Cg::kArray;
    // With 3 rows and 4 columns the block has 12 floats, and row 1, column 2 goes to block[6] from
    // matrix[9].
    std::vector<float> block(static_cast<size_t>(rows) * columns);
    for (unsigned m = 0; m < (array ? count : 1u); ++m)
    {
        const float* matrix = data + 16 * m;
        // Element (r, c) of the block is element (c, r) of the stored matrix.
        for (unsigned r = 0; r < rows && r < 4; ++r)
            for (unsigned c = 0; c < columns && c < 4; ++c)
                block[r * columns + c] = matrix[c * 4 + r];
        if (array)
        {
            // The block holds one matrix, so array elements are set one by one: base 5 and m = 2
            // write element 7.
            if (auto set = vlCgRuntime::call<void (*)(void*, long, long, const float*)>(
                    k_cgGLSetMatrixParameterArrayfr))
                set(asHandle(parameter), static_cast<long>(baseRegister + m), 1, block.data());
        }
        else if (auto set =
                     vlCgRuntime::call<void (*)(void*, const float*)>(k_cgGLSetMatrixParameterfr))
            set(asHandle(parameter), block.data());
    }
    vlCgRuntime::noError();
}

// Cg needs both steps before draws use the program: the program bound and its profile enabled. For
// Cg, target holds the profile.
void CgShader::enable(vlOglVisualContext*)
{
    if (auto bindProgram = vlCgRuntime::call<CgHandleCall>(k_cgGLBindProgram))
        bindProgram(asHandle(program));
    vlCgRuntime::noError();
    if (auto enableProfile = vlCgRuntime::call<CgProfileCall>(k_cgGLEnableProfile))
        enableProfile(static_cast<int>(target));
    vlCgRuntime::noError();
}

// Turns off the profile alone; the program handle is kept, so enable can be called again.
void CgShader::disable()
{
    if (auto disableProfile = vlCgRuntime::call<CgProfileCall>(k_cgGLDisableProfile))
        disableProfile(static_cast<int>(target));
    vlCgRuntime::noError();
}

void CgPixelShader::reset()
{
    CgShader::reset();
    samplers.samplerList = nullptr;
}

void CgPixelShader::setSamplerList(const vlTextureSamplerSourceList* list)
{
    samplers.keep(list);
}

const vlTextureSamplerSourceList* CgPixelShader::getSamplerList() const
{
    return samplers.get();
}

// --- ARB programs

void ArbShader::reset()
{
    Shader::reset();
    program = 0;
    target = 0;
    language = VL_GFX_SHADER_LANGUAGE_ARB;
}

void ArbShader::releaseProgram()
{
    if (program == 0)
        return;
    // The delete call takes a pointer to GLuint names, so the wider stored handle is narrowed into
    // a local first.
    const GLuint name = static_cast<GLuint>(program);
    if (vlArbProgramProcs::get().deletePrograms != nullptr)
        vlArbProgramProcs::get().deletePrograms(1, &name);
    program = 0;
}

void ArbShader::bind()
{
    if (vlArbProgramProcs::get().bindProgram != nullptr)
        vlArbProgramProcs::get().bindProgram(static_cast<GLenum>(target),
                                             static_cast<GLuint>(program));
}

// Writes local parameters, which belong to the program bound to target, so bind must have run.
// Base 10 with count 3 fills registers 10, 11 and 12 from floats 0, 4 and 8 onward.
void ArbShader::setVectorConstant(uintptr_t, unsigned baseRegister, unsigned count,
                                  const float* data)
{
    auto set = vlArbProgramProcs::get().programLocalParameter4fv;
    for (unsigned k = 0; set != nullptr && k < count; ++k)
        set(static_cast<GLenum>(target), baseRegister + k, data + 4 * k);
}

// Each matrix takes rows consecutive registers, one per row. With base 8 and 4 rows, row 2 of the
// second matrix goes to register 14.
void ArbShader::setMatrixConstant(uintptr_t, unsigned baseRegister, unsigned rows, unsigned,
                                  unsigned count, const float* data)
{
    auto set = vlArbProgramProcs::get().programLocalParameter4fv;
    for (unsigned m = 0; set != nullptr && m < count; ++m)
        for (unsigned r = 0; r < rows && r < 4; ++r)
        {
            // Row r of the program's matrix is column r of the stored one.
            const float* matrix = data + 16 * m;
            // Picks every fourth float: row 2 is made of elements 2, 6, 10 and 14.
            const float column[4] = {matrix[r], matrix[4 + r], matrix[8 + r], matrix[12 + r]};
            set(static_cast<GLenum>(target), baseRegister + m * rows + r, column);
        }
}

void ArbShader::enable(vlOglVisualContext*)
{
    bind();
    glEnable(static_cast<GLenum>(target));
}

// Besides disabling the target, this binds program 0, so the shader's own program is no longer
// current there.
void ArbShader::disable()
{
    glDisable(static_cast<GLenum>(target));
    if (vlArbProgramProcs::get().bindProgram != nullptr)
        vlArbProgramProcs::get().bindProgram(static_cast<GLenum>(target), 0);
}

void ArbVertexShader::reset()
{
    // ArbShader::reset zeroes target, so the vertex target must be set after it; bind, enable and
    // the setters all pass it to GL.
    ArbShader::reset();
    target = GL_VERTEX_PROGRAM_ARB;
}

// --- GLSL

void GL2Shader::reset()
{
    Shader::reset();
    program = 0;
    target = 0;
    language = VL_GFX_SHADER_LANGUAGE_GL2;
}

void GL2Shader::releaseProgram()
{
    // For GLSL, target holds the name of the shader object, and deleting it needs a context to
    // look up the entry point.
    if (target != 0 && context() != nullptr)
        if (auto deleteShader =
                glslEntry<PFNGLDELETESHADERPROC>(context()->glProc(), kGlslDeleteShader))
            deleteShader(static_cast<GLuint>(target));
    program = 0;
    target = 0;
}

// Empty because the linked program is held by GL2VertexShader, whose bind makes it current.
void GL2Shader::bind() {}

// The parameter is a uniform location in the program in use; the register is not needed. Each
// vector is sent as four floats.
void GL2Shader::setVectorConstant(uintptr_t parameter, unsigned, unsigned count, const float* data)
{
    if (count == 0 || context() == nullptr)
        return;
    if (auto uniform = glslEntry<PFNGLUNIFORM4FVPROC>(context()->glProc(), kGlslUniform4fv))
        uniform(static_cast<GLint>(parameter), static_cast<GLsizei>(count), data);
}

// Sends whole 4x4 matrices and ignores rows and columns. GL_FALSE tells GL the data is already in
// column order, so there is no repacking as in the Cg and ARB versions.
void GL2Shader::setMatrixConstant(uintptr_t parameter, unsigned, unsigned, unsigned, unsigned count,
                                  const float* data)
{
    if (count == 0 || context() == nullptr)
        return;
    if (auto uniform =
            glslEntry<PFNGLUNIFORMMATRIX4FVPROC>(context()->glProc(), kGlslUniformMatrix4fv))
        uniform(static_cast<GLint>(parameter), static_cast<GLsizei>(count), GL_FALSE, data);
}

void GL2Shader::enable(vlOglVisualContext*) {}

void GL2Shader::disable() {}

void GL2VertexShader::reset()
{
    GL2Shader::reset();
    programObject = 0;
    linkedProgram = 0;
    vertexInputs = nullptr;
}

// The program goes before the shader object, because GL holds back the freeing of a shader while a
// program still has it attached.
void GL2VertexShader::releaseProgram()
{
    if (programObject != 0 && context() != nullptr)
        if (auto deleteProgram =
                glslEntry<PFNGLDELETEPROGRAMPROC>(context()->glProc(), kGlslDeleteProgram))
            deleteProgram(programObject);
    programObject = 0;
    linkedProgram = 0;
    vertexInputs = nullptr;
    GL2Shader::releaseProgram();
}

// Tests linkedProgram rather than programObject, so nothing is made current until a linked program
// has been recorded.
void GL2VertexShader::bind()
{
    if (linkedProgram != 0 && context() != nullptr)
        if (auto use = glslEntry<PFNGLUSEPROGRAMPROC>(context()->glProc(), kGlslUseProgram))
            use(linkedProgram);
}

// The context does the work, as it also keeps the flag for drawing with a GLSL shader that disable
// clears.
void GL2VertexShader::enable(vlOglVisualContext* context)
{
    if (context != nullptr)
        context->enableGL2VertexShader(*this);
}

// Returns GL to no program and clears the context's flag. Without a linked program both are left
// as they are.
void GL2VertexShader::disable()
{
    if (linkedProgram == 0 || context() == nullptr)
        return;
    if (auto use = glslEntry<PFNGLUSEPROGRAMPROC>(context()->glProc(), kGlslUseProgram))
        use(0);
    context()->setDrawUsingGL2Shader(false);
}

// Also drops the sampler list, which setSamplerList cannot do with a null or empty list.
void GL2PixelShader::reset()
{
    GL2Shader::reset();
    samplers.samplerList = nullptr;
}

void GL2PixelShader::setSamplerList(const vlTextureSamplerSourceList* list)
{
    samplers.keep(list);
}

const vlTextureSamplerSourceList* GL2PixelShader::getSamplerList() const
{
    return samplers.get();
}

} // namespace Vor::Gfx
