/*
 * Fills one process-wide table with the addresses of the Cg functions and hands them out by index.
 * load must succeed before entry returns anything but null, and noError, like other users of call,
 * reaches the runtime through that table. The remaining functions are plain computations that work
 * without the libraries: register counts for blend matrices and uniforms, and the -D text for
 * compiling a shader.
 */
#include "gfx/vlCgRuntime.h"

#include "gfx/vlGfxClasses.h"
#include "platform/engine/VLCore/vlMetaObject.h"

#include <cstdio>
#include <dlfcn.h>

namespace Vor::Gfx
{

// The position of a name is its index in the table, so this order must match vlCgEntry exactly,
// and the core library's names must fill the first 26 places.
const char* const vlCgRuntime::kEntryNames[kEntryCount] = {
    "cgGetTypeString",
    "cgGetArrayParameter",
    "cgGetArraySize",
    "cgGetArrayDimension",
    "cgGetParameterType",
    "cgGetParameterResourceIndex",
    "cgGetParameterVariability",
    "cgGetNamedParameter",
    "cgGetNextLeafParameter",
    "cgGetResourceString",
    "cgGetParameterName",
    "cgGetParameterBaseResource",
    "cgGetParameterResource",
    "cgGetParameterDirection",
    "cgGetFirstLeafParameter",
    "cgGetProfileString",
    "cgGetProfile",
    "cgCreateContext",
    "cgDestroyContext",
    "cgDestroyProgram",
    "cgGetProgramString",
    "cgGetLastListing",
    "cgGetErrorString",
    "cgGetError",
    "cgCreateProgram",
    "cgGetProgramProfile",
    "cgGLGetLatestProfile",
    "cgGLSetOptimalOptions",
    "cgGLLoadProgram",
    "cgGLSetParameterArray4f",
    "cgGLSetMatrixParameterArrayfr",
    "cgGLDisableProfile",
    "cgGLEnableProfile",
    "cgGLBindProgram",
    "cgGLSetParameterPointer",
    "cgGLEnableClientState",
    "cgGLDisableClientState",
    "cgGLSetParameter4fv",
    "cgGLSetMatrixParameterfr",
    "cgGLSetMatrixParameterfc",
    "cgGLSetTextureParameter",
    "cgGLEnableTextureParameter",
    "cgGLDisableTextureParameter",
    "cgGLGetTextureEnum",
};

// Plain names only: the loader searches its configured paths, never the working directory.
const char* const vlCgRuntime::kCoreLibrary = "libCg.so";
const char* const vlCgRuntime::kGlLibrary = "libCgGL.so";

namespace
{
void* gEntries[vlCgRuntime::kEntryCount] = {};
bool gLoaded = false;
} // namespace

bool vlCgRuntime::load()
{
    // Cleared first, so a reload that fails midway makes entry return null rather than hand out a
    // partly refreshed table.
    gLoaded = false;
    // The libraries stay loaded once opened, as the entry points refer into them.
    void* core = dlopen(kCoreLibrary, RTLD_NOW | RTLD_LOCAL);
    if (core == nullptr)
        return false;
    void* gl = dlopen(kGlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (gl == nullptr)
        return false;
    bool all = true;
    for (int i = 0; i < kEntryCount; ++i)
    {
        // Index 25, cgGetProgramProfile, is the last one looked up in the core library; index 26,
        // cgGLGetLatestProfile, is the first from the GL library.
        gEntries[i] = dlsym(i < kCoreEntryCount ? core : gl, kEntryNames[i]);
        all = all && gEntries[i] != nullptr;
    }
    gLoaded = all;
    return all;
}

bool vlCgRuntime::isLoaded()
{
    return gLoaded;
}

void* vlCgRuntime::entry(int index)
{
    return gLoaded && index >= 0 && index < kEntryCount ? gEntries[index] : nullptr;
}

bool vlCgRuntime::noError()
{
    auto getError = call<int (*)()>(k_cgGetError);
    // With no runtime loaded there is no error to read, so the result is true; it does not prove
    // that Cg is available.
    return getError == nullptr || getError() == 0;
}

int vlCgRuntime::blendMatrixCount(int availableRegisters, int usedRegisters)
{
    return (availableRegisters - usedRegisters) / 3 + 1;
}

int vlCgRuntime::registersOfType(int type)
{
    // kFloat1 is 1091, outside the run 1045 to 1048, and so needs its own test.
    if (type == Cg::kFloat || type == Cg::kFloat1 || (type >= Cg::kFloat && type <= Cg::kFloat4))
        return 1;
    // Type 1057 gives 8 / 4 + 1 = 3 registers, and kFloat4x4 gives 15 / 4 + 1 = 4.
    if (type >= Cg::kFloat1x1 && type <= Cg::kFloat4x4)
        return (type - Cg::kFloat1x1) / 4 + 1; // rows 1 to 4, four columns each
    return 0;
}

std::string vlCgRuntime::compileArguments(const vlGfxShaderDefineList* defines, int blendMatrices)
{
    std::string text;
    // A null list adds no defines, but the blend matrix text still follows.
    for (uint32_t i = 0; defines != nullptr && i < defines->getCount(); ++i)
    {
        const vlGfxShaderDefine* define = defines->get(i);
        if (define == nullptr || !define->getEnabledState())
            continue;
        text += " -D";
        text += define->getName() != nullptr ? define->getName() : "";
        const Core::vlObject* value = define->getValue();
        const Core::vlMetaField* field = value != nullptr && value->getMeta() != nullptr
                                             ? value->getMeta()->getMetaField("_value")
                                             : nullptr;
        // A value object without a "_value" field leaves a bare -DNAME.
        if (field != nullptr)
            text += "=" + field->getValueAsString(value);
    }
    // The fixed text is 54 characters and two ints add at most 22, so 96 bytes hold it with the
    // terminator.
    char tail[96];
    std::snprintf(tail, sizeof tail, " -DVL_MAX_BLEND_MATRICES=%d -DVL_MAX_BLEND_MATRICES_X3=%d ",
                  blendMatrices, 3 * blendMatrices);
    return text + tail;
}

} // namespace Vor::Gfx
