#pragma once

// The Cg runtime, loaded at run time through the system loader's search: one process-wide
// table of its 44 entry points. Without the runtime (or with any entry point missing) Cg is
// unavailable and every Cg shader creation fails.

#include "gfx/VLGfxExport.h"

#include <string>

namespace Vor::Gfx
{

// The Cg values the context uses.
namespace Cg
{
constexpr int kSource = 4112;
constexpr int kCompiledProgram = 4106;
constexpr int kProgram = 4109;
constexpr int kUniform = 4102;
constexpr int kConstant = 4103;
constexpr int kArray = 2;
constexpr int kProfileUnknown = 6145;
constexpr int kGlVertex = 8;
constexpr int kGlFragment = 9;
constexpr int kFloat = 1045;
constexpr int kFloat4 = 1048;
constexpr int kFloat1x1 = 1049;
constexpr int kFloat4x4 = 1064;
constexpr int kFirstSampler = 1065;
constexpr int kLastSampler = 1069;
constexpr int kFloat1 = 1091;
} // namespace Cg

// The entries of the table, in lookup order.
enum vlCgEntry
{
    k_cgGetTypeString,
    k_cgGetArrayParameter,
    k_cgGetArraySize,
    k_cgGetArrayDimension,
    k_cgGetParameterType,
    k_cgGetParameterResourceIndex,
    k_cgGetParameterVariability,
    k_cgGetNamedParameter,
    k_cgGetNextLeafParameter,
    k_cgGetResourceString,
    k_cgGetParameterName,
    k_cgGetParameterBaseResource,
    k_cgGetParameterResource,
    k_cgGetParameterDirection,
    k_cgGetFirstLeafParameter,
    k_cgGetProfileString,
    k_cgGetProfile,
    k_cgCreateContext,
    k_cgDestroyContext,
    k_cgDestroyProgram,
    k_cgGetProgramString,
    k_cgGetLastListing,
    k_cgGetErrorString,
    k_cgGetError,
    k_cgCreateProgram,
    k_cgGetProgramProfile,
    k_cgGLGetLatestProfile,
    k_cgGLSetOptimalOptions,
    k_cgGLLoadProgram,
    k_cgGLSetParameterArray4f,
    k_cgGLSetMatrixParameterArrayfr,
    k_cgGLDisableProfile,
    k_cgGLEnableProfile,
    k_cgGLBindProgram,
    k_cgGLSetParameterPointer,
    k_cgGLEnableClientState,
    k_cgGLDisableClientState,
    k_cgGLSetParameter4fv,
    k_cgGLSetMatrixParameterfr,
    k_cgGLSetMatrixParameterfc,
    k_cgGLSetTextureParameter,
    k_cgGLEnableTextureParameter,
    k_cgGLDisableTextureParameter,
    k_cgGLGetTextureEnum,
};

struct VL_GFX_API vlCgRuntime
{
    using Handle = void*;
    static constexpr int kEntryCount = 44;
    // The entry-point names in lookup order: the first 26 from the core library, the rest
    // from the GL library.
    static const char* const kEntryNames[kEntryCount];
    static constexpr int kCoreEntryCount = 26;
    // The libraries' names as the system loader searches for them.
    static const char* const kCoreLibrary;
    static const char* const kGlLibrary;

    // Loads both libraries and every entry point (again at each call); false when a library
    // or any name is missing, which leaves the table unusable.
    static bool load();
    static bool isLoaded();
    // The entry of a name of kEntryNames, null when unloaded.
    static void* entry(int index);
    template <class F>
    static F call(int index)
    {
        return reinterpret_cast<F>(entry(index));
    }
    // Reads and drops the runtime's error; true when there was none.
    static bool noError();

    // The register arithmetic of vertex programs with blend matrices: the matrices that fit
    // into the available registers beside those already used.
    static int blendMatrixCount(int availableRegisters, int usedRegisters);
    // The registers of one uniform of a Cg parameter type (0 for types that take none).
    static int registersOfType(int type);
    // The compile argument text of the enabled defines and the blend matrix count.
    static std::string compileArguments(const class vlGfxShaderDefineList* defines,
                                        int blendMatrices);
};

} // namespace Vor::Gfx
