#pragma once

// The shader entry points of the OpenGL context: the GLSL functions in the context's
// GL_Proc record (from entry 43 on) and the ARB program functions, kept process-wide.

#include "gfx/vlOglExtensionRecords.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Vor::Gfx
{

// GLSL entries of GL_Proc, in fetch order; the last one is optional.
enum vlGlslEntry
{
    kGlslUniform1f = 43,
    kGlslUniform2f,
    kGlslUniform3f,
    kGlslUniform4f,
    kGlslUniform1i,
    kGlslUniform2i,
    kGlslUniform3i,
    kGlslUniform4i,
    kGlslUniform1fv,
    kGlslUniform2fv,
    kGlslUniform3fv,
    kGlslUniform4fv,
    kGlslUniform1iv,
    kGlslUniform2iv,
    kGlslUniform3iv,
    kGlslUniform4iv,
    kGlslUniformMatrix2fv,
    kGlslUniformMatrix3fv,
    kGlslUniformMatrix4fv,
    kGlslAttachShader,
    kGlslBindAttribLocation,
    kGlslCompileShader,
    kGlslCreateProgram,
    kGlslCreateShader,
    kGlslDeleteProgram,
    kGlslDeleteShader,
    kGlslDetachShader,
    kGlslGetActiveAttrib,
    kGlslGetActiveUniform,
    kGlslGetAttachedShaders,
    kGlslGetProgramInfoLog,
    kGlslGetShaderiv,
    kGlslGetShaderInfoLog,
    kGlslGetShaderSource,
    kGlslGetUniformLocation,
    kGlslGetProgramiv,
    kGlslLinkProgram,
    kGlslShaderSource,
    kGlslUseProgram,
    kGlslVertexAttribPointer,
    kGlslEnableVertexAttribArray,
    kGlslDisableVertexAttribArray,
    kGlslReleaseShaderCompiler,
    kGlslEntryEnd
};
constexpr int kFirstGlslEntry = kGlslUniform1f;
constexpr int kGlslEntryCount = kGlslEntryEnd - kFirstGlslEntry;
static_assert(kGlslEntryEnd == GL_Proc::kEntryCount, "the GLSL entries close the record");
extern const char* const kGlslEntryNames[kGlslEntryCount];

// A GLSL entry of the record as its function type.
template <class F>
F glslEntry(const GL_Proc* procs, int entry)
{
    return procs != nullptr ? reinterpret_cast<F>(procs->entries[entry]) : nullptr;
}

// The ARB program entry points (the vertex attribute functions too), one set per process.
struct vlArbProgramProcs
{
    // Fetches the functions of the extensions present.
    static void load(vlGLProcLoader loader, bool vertexProgram, bool fragmentProgram);
    static vlArbProgramProcs& get();

    PFNGLPROGRAMSTRINGARBPROC programString = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgram = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deletePrograms = nullptr;
    PFNGLGENPROGRAMSARBPROC genPrograms = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FVARBPROC programLocalParameter4fv = nullptr;
    PFNGLGETPROGRAMIVARBPROC getProgramiv = nullptr;
    // Every entry point by name, in fetch order (those the context does not call itself).
    void* all[96] = {};
    int count = 0;
};

} // namespace Vor::Gfx

namespace Vor::Gfx
{
// The generic attribute location of a vertex input by its component type and index (the
// numbering the draw path feeds); -1 for types that get no binding.
VL_GFX_API int vlGenericAttributeLocation(int componentType, unsigned componentIndex);
} // namespace Vor::Gfx
