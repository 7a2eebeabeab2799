// The shader language back ends of the OpenGL context: the Cg runtime and Cg programs, ARB
// assembly programs, and GLSL compiling, linking, attribute locations and the uniforms that
// read engine state.

#include "gfx/vlCgRuntime.h"
#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglShaderProcs.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace Vor::Gfx
{

// The position in this list is the slot: initGL2Program stores name i at kFirstGlslEntry + i, and
// glslEntry reads the pointers back by the matching constants. A name inserted or moved here
// without the same change in those constants makes a call go through the wrong function type.
const char* const kGlslEntryNames[kGlslEntryCount] = {
    "glUniform1f",
    "glUniform2f",
    "glUniform3f",
    "glUniform4f",
    "glUniform1i",
    "glUniform2i",
    "glUniform3i",
    "glUniform4i",
    "glUniform1fv",
    "glUniform2fv",
    "glUniform3fv",
    "glUniform4fv",
    "glUniform1iv",
    "glUniform2iv",
    "glUniform3iv",
    "glUniform4iv",
    "glUniformMatrix2fv",
    "glUniformMatrix3fv",
    "glUniformMatrix4fv",
    "glAttachShader",
    "glBindAttribLocation",
    "glCompileShader",
    "glCreateProgram",
    "glCreateShader",
    "glDeleteProgram",
    "glDeleteShader",
    "glDetachShader",
    "glGetActiveAttrib",
    "glGetActiveUniform",
    "glGetAttachedShaders",
    "glGetProgramInfoLog",
    "glGetShaderiv",
    "glGetShaderInfoLog",
    "glGetShaderSource",
    "glGetUniformLocation",
    "glGetProgramiv",
    "glLinkProgram",
    "glShaderSource",
    "glUseProgram",
    "glVertexAttribPointer",
    "glEnableVertexAttribArray",
    "glDisableVertexAttribArray",
    "glReleaseShaderCompiler",
};

namespace
{
constexpr int kSettingsSection = 4;
// Size in bytes of the shader log buffer, and also of the buffer for uniform names.
constexpr int kLogSize = 8192;
// Taken by cgVertexRegisterCount when neither a setting nor the driver gives a number.
constexpr int kFallbackCgRegisters = 96;
// Looked up by name during static initialization, before any context opens; the results are what
// GL_Ext::has is asked with later.
const int kVertexProgramFlag = GL_Ext::flagOf("GL_ARB_vertex_program");
const int kFragmentProgramFlag = GL_Ext::flagOf("GL_ARB_fragment_program");

// 0 means that no count is forced. This value and the caching switch below are shared by all
// contexts, so the context initialized last decides them.
int gForcedCgVertexRegisters = 0;
bool gGL2UniformCaching = true;

template <class T>
T setting(const char* name, T defaultValue)
{
    // Starts at the default, so the caller gets a sensible value even if the lookup leaves the
    // variable alone.
    T value = defaultValue;
    Utils::vlGetRegistryValue(kSettingsSection, name, value, defaultValue);
    return value;
}

// The immediate vertex attribute functions of the ARB vertex program extension, then the
// program functions, in fetch order.
const char* const kArbAttributeNames[] = {
    "glVertexAttrib1sARB",      "glVertexAttrib1fARB",          "glVertexAttrib1dARB",
    "glVertexAttrib2sARB",      "glVertexAttrib2fARB",          "glVertexAttrib2dARB",
    "glVertexAttrib3sARB",      "glVertexAttrib3fARB",          "glVertexAttrib3dARB",
    "glVertexAttrib4sARB",      "glVertexAttrib4fARB",          "glVertexAttrib4dARB",
    "glVertexAttrib4NubARB",    "glVertexAttrib1svARB",         "glVertexAttrib1fvARB",
    "glVertexAttrib1dvARB",     "glVertexAttrib2svARB",         "glVertexAttrib2fvARB",
    "glVertexAttrib2dvARB",     "glVertexAttrib3svARB",         "glVertexAttrib3fvARB",
    "glVertexAttrib3dvARB",     "glVertexAttrib4bvARB",         "glVertexAttrib4svARB",
    "glVertexAttrib4ivARB",     "glVertexAttrib4ubvARB",        "glVertexAttrib4usvARB",
    "glVertexAttrib4uivARB",    "glVertexAttrib4fvARB",         "glVertexAttrib4dvARB",
    "glVertexAttrib4NbvARB",    "glVertexAttrib4NsvARB",        "glVertexAttrib4NivARB",
    "glVertexAttrib4NubvARB",   "glVertexAttrib4NusvARB",       "glVertexAttrib4NuivARB",
    "glVertexAttribPointerARB", "glEnableVertexAttribArrayARB", "glDisableVertexAttribArrayARB",
};
const char* const kArbProgramNames[] = {
    "glProgramStringARB",
    "glBindProgramARB",
    "glDeleteProgramsARB",
    "glGenProgramsARB",
    "glProgramEnvParameter4dARB",
    "glProgramEnvParameter4dvARB",
    "glProgramEnvParameter4fARB",
    "glProgramEnvParameter4fvARB",
    "glProgramLocalParameter4dARB",
    "glProgramLocalParameter4dvARB",
    "glProgramLocalParameter4fARB",
    "glProgramLocalParameter4fvARB",
    "glGetProgramEnvParameterdvARB",
    "glGetProgramEnvParameterfvARB",
    "glGetProgramLocalParameterdvARB",
    "glGetProgramLocalParameterfvARB",
    "glGetProgramivARB",
    "glGetProgramStringARB",
};
const char* const kArbVertexQueryNames[] = {
    "glGetVertexAttribdvARB",
    "glGetVertexAttribfvARB",
    "glGetVertexAttribivARB",
    "glGetVertexAttribPointervARB",
};

// The built-in GLSL uniforms: the state field each one reads.
struct UniformRow
{
    // The state field becomes the constant's name, which tells the engine what to read; the
    // uniform name is matched against the names the linked program reports.
    const char* stateField;
    const char* uniform;
};
// Matching is exact and case-sensitive. A uniform missing from this table is treated either as an
// environment field, by its prefix, or as a constant of the caller.
const UniformRow kBuiltInUniforms[] = {
    {"constant.zero", "vl_Zero"},
    {"material.ambient", "vl_MaterialAmbient"},
    {"material.diffuse", "vl_MaterialDiffuse"},
    {"material.specular", "vl_MaterialSpecular"},
    {"material.emission", "vl_MaterialEmission"},
    {"material.shininess", "vl_MaterialShininess"},
    {"light.point.ambient", "vl_LightPointAmbient"},
    {"light.point.diffuse", "vl_LightPointDiffuse"},
    {"light.point.specular", "vl_LightPointSpecular"},
    {"light.point.position", "vl_LightPointPosition"},
    {"light.point.attenuation", "vl_LightPointAttenuation"},
    {"matrix.model", "vl_ModelMatrix"},
    {"matrix.view", "vl_ViewMatrix"},
    {"matrix.modelview", "vl_ModelViewMatrix"},
    {"matrix.projection", "vl_ProjectionMatrix"},
    {"matrix.mvp", "vl_ModelViewProjectionMatrix"},
    {"matrix.texture", "vl_TextureMatrix"},
    {"matrix.blending", "vl_BlendingMatrix"},
    {"generic.vectors.value", "vl_LightDirectionInModelSpace"},
};

// The built-in GLSL attributes.
struct AttributeRow
{
    const char* name;
    vlVertexData::VL_VERTEX_COMPONENT_TYPE type;
    uint32_t index;
    uint32_t size;
};
// The row number is handed on as the user id of the vertex component: vl_Normal gets 2 and
// vl_MultiTexCoord1 gets 4. Inserting a row shifts the ids of those below it.
const AttributeRow kBuiltInAttributes[] = {
    {"vl_Vertex", vlVertexData::VL_VERTEX_COMPONENT_POSITION, 0, 3},
    {"vl_Color", vlVertexData::VL_VERTEX_COMPONENT_COLOR, 0, 4},
    {"vl_Normal", vlVertexData::VL_VERTEX_COMPONENT_NORMAL, 0, 3},
    {"vl_MultiTexCoord0", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 0, 2},
    {"vl_MultiTexCoord1", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 1, 2},
    {"vl_MultiTexCoord2", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 2, 2},
    {"vl_MultiTexCoord3", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 3, 2},
};
} // namespace

// One table for the whole process, built on first use. Pointers loaded for one context replace
// those of the one before.
vlArbProgramProcs& vlArbProgramProcs::get()
{
    static vlArbProgramProcs procs;
    return procs;
}

void vlArbProgramProcs::load(vlGLProcLoader loader, bool vertexProgram, bool fragmentProgram)
{
    vlArbProgramProcs& p = get();
    // Cleared before the test below, so a context without either extension leaves an empty table
    // and not the pointers of an earlier context.
    p = vlArbProgramProcs();
    if (loader == nullptr || (!vertexProgram && !fragmentProgram))
        return;
    // Appends to the numbered list while there is room. A function the driver lacks still takes a
    // slot, as null, so the ones after it keep their positions.
    const auto fetch = [&](const char* name)
    {
        void* entry = loader(name);
        if (p.count < static_cast<int>(sizeof p.all / sizeof p.all[0]))
            p.all[p.count++] = entry;
        return entry;
    };
    // The numbered list depends on the extensions present. With vertex programs it has 39 + 18 + 4
    // + 1 = 62 names and glProgramStringARB sits at slot 39; with fragment programs alone it has
    // 19 and the same function sits at slot 0.
    if (vertexProgram)
        for (const char* name : kArbAttributeNames)
            fetch(name);
    for (const char* name : kArbProgramNames)
        fetch(name);
    if (vertexProgram)
        for (const char* name : kArbVertexQueryNames)
            fetch(name);
    fetch("glIsProgramARB");
    // The functions used by the code below also get typed members, which do not depend on the
    // shifting slot numbers. Any of them may be null, so callers test before use.
    p.programString = reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(loader("glProgramStringARB"));
    p.bindProgram = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(loader("glBindProgramARB"));
    p.deletePrograms = reinterpret_cast<PFNGLDELETEPROGRAMSARBPROC>(loader("glDeleteProgramsARB"));
    p.genPrograms = reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(loader("glGenProgramsARB"));
    p.programLocalParameter4fv = reinterpret_cast<PFNGLPROGRAMLOCALPARAMETER4FVARBPROC>(
        loader("glProgramLocalParameter4fvARB"));
    p.getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVARBPROC>(loader("glGetProgramivARB"));
}

// Fixes one attribute number per kind of vertex data, so that shaders linked separately agree with
// the same vertex arrays. A kind without a number gives -1, which callers must skip.
int vlGenericAttributeLocation(int componentType, unsigned componentIndex)
{
    switch (componentType)
    {
    case vlVertexData::VL_VERTEX_COMPONENT_POSITION:
        return 0;
    case vlVertexData::VL_VERTEX_COMPONENT_NORMAL:
        return 1;
    case vlVertexData::VL_VERTEX_COMPONENT_COLOR:
        return 2;
    case vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD:
        // Texture coordinates 0 to 3 take locations 3 to 6. The index must stay in that range,
        // since 4 would give 7, the location of the weights. The other kinds ignore the index.
        return 3 + static_cast<int>(componentIndex);
    case vlVertexData::VL_VERTEX_COMPONENT_WEIGHT:
        return 7;
    case vlVertexData::VL_VERTEX_COMPONENT_INDEX:
        return 8;
    case vlVertexData::VL_VERTEX_COMPONENT_BINORMAL:
        return 9;
    case vlVertexData::VL_VERTEX_COMPONENT_TANGENT:
        return 10;
    case vlVertexData::VL_VERTEX_COMPONENT_SIZE:
        return 11;
    default:
        return -1;
    }
}

// --- Set-up at open

void vlOglVisualContext::initGL2Program()
{
    _bGL2ShaderSupport = false;
    if (glExt() != nullptr && glExt()->has(GL_Ext::kVersion2_0))
    {
        // Support is reported when all entries but one are found. The loop runs on after a miss,
        // so the remaining slots are still filled.
        bool all = true;
        for (int i = 0; i < kGlslEntryCount; ++i)
        {
            void* entry = fetchProc(kFirstGlslEntry + i, kGlslEntryNames[i]);
            // glReleaseShaderCompiler is absent from many desktop drivers and just frees
            // resources, so its absence does not turn GLSL off. compileGL2Shader tests it for
            // null.
            if (kFirstGlslEntry + i != kGlslReleaseShaderCompiler)
                all = all && entry != nullptr;
        }
        _bGL2ShaderSupport = all;
    }
    // Without GLSL support the right side is not evaluated and the result is false. With it, the
    // field's present value serves as the default of the setting.
    _emulateFixedFunctionWithGL2Shaders =
        _bGL2ShaderSupport &&
        setting<bool>("emulateFixedFunctionWithGL2Shaders", _emulateFixedFunctionWithGL2Shaders);
    gGL2UniformCaching = setting<bool>("enableGL2UniformCaching", true);
}

void vlOglVisualContext::initArbProgram()
{
    const GL_Ext* ext = glExt();
    // The lambda captures nothing and so converts to a plain function pointer. Without an
    // extension object both flags are false, and load then just empties the table.
    vlArbProgramProcs::load([](const char* name) { return getGLProcAddress(nullptr, name); },
                            ext != nullptr && ext->has(kVertexProgramFlag),
                            ext != nullptr && ext->has(kFragmentProgramFlag));
}

void vlOglVisualContext::initCg()
{
    gForcedCgVertexRegisters = setting<int>("forceCgVertexRegisterCount", 0);
    // Null marks Cg as unavailable. If the runtime can't be loaded it stays null, and both Cg
    // create methods answer -1.
    _cgContext = nullptr;
    if (!vlCgRuntime::load())
        return;
    if (auto create = vlCgRuntime::call<void* (*)()>(k_cgCreateContext))
        _cgContext = create();
    vlCgRuntime::noError();
    // These profiles are used when the caller of a create method names none.
    if (auto latest = vlCgRuntime::call<int (*)(int)>(k_cgGLGetLatestProfile))
    {
        _cgVertexProfile = latest(Cg::kGlVertex);
        _cgPixelProfile = latest(Cg::kGlFragment);
    }
    vlCgRuntime::noError();
}

void vlOglVisualContext::uninitCg()
{
    if (_cgContext == nullptr)
        return;
    // Destroying a Cg context also deletes the programs in it, so program handles held by shaders
    // are dead after this.
    if (auto destroy = vlCgRuntime::call<void (*)(void*)>(k_cgDestroyContext))
        destroy(_cgContext);
    vlCgRuntime::noError();
    // Makes a second call harmless and lets the create methods refuse work from now on.
    _cgContext = nullptr;
}

// --- Cg

void* vlOglVisualContext::compileCgProgram(const char* source, int profile, const char* entry,
                                           const vlGfxShaderDefineList* defines, int blendMatrices)
{
    // The caller must have checked _cgContext, and owns the program returned. Null means that the
    // runtime lacks the function or the source did not compile; cgLoaded turns both into a
    // failure.
    auto create =
        vlCgRuntime::call<void* (*)(void*, int, const char*, int, const char*, const char**)>(
            k_cgCreateProgram);
    if (create == nullptr)
        return nullptr;
    // The list below points into this string, so it has to live until the create call returns. The
    // null entry ends the list.
    const std::string arguments = vlCgRuntime::compileArguments(defines, blendMatrices);
    const char* argumentList[] = {arguments.c_str(), nullptr};
    void* program = create(_cgContext, Cg::kSource, source, profile, entry, argumentList);
    vlCgRuntime::noError();
    return program;
}

int vlOglVisualContext::cgVertexRegisterCount()
{
    // A forced count wins over the driver, the driver over the fixed fallback. With the setting at
    // 0 and no vertex program extension the answer is 96.
    if (gForcedCgVertexRegisters != 0)
        return gForcedCgVertexRegisters;
    const GL_Ext* ext = glExt();
    if (ext != nullptr && ext->has(kVertexProgramFlag) && vlArbProgramProcs::get().getProgramiv)
    {
        GLint registers = 0;
        vlArbProgramProcs::get().getProgramiv(GL_VERTEX_PROGRAM_ARB,
                                              GL_MAX_PROGRAM_LOCAL_PARAMETERS_ARB, &registers);
        return registers;
    }
    return kFallbackCgRegisters;
}

// Works on the list copy: constants that the program lacks, that are not uniform or that have an
// unsupported type are removed, and the others learn their Cg parameter, vector width and element
// size from the compiled program.
Core::vlSmartPointer<vlGfxShaderConstantList>
vlOglVisualContext::bindCgConstants(void* program, const vlGfxShaderConstantList* constants)
{
    Core::vlSmartPointer<vlGfxShaderConstantList> bound = vlShallowCopy(constants, getMemoryPool());
    auto named = vlCgRuntime::call<void* (*)(void*, const char*)>(k_cgGetNamedParameter);
    auto variability = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterVariability);
    auto type = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterType);
    auto dimension = vlCgRuntime::call<int (*)(void*)>(k_cgGetArrayDimension);
    auto arraySize = vlCgRuntime::call<int (*)(void*, int)>(k_cgGetArraySize);
    auto element = vlCgRuntime::call<void* (*)(void*, int)>(k_cgGetArrayParameter);
    // Runs from the end because entries are removed on the way: taking out entry 2 moves just the
    // entries above it, which are already done, so entries 1 and 0 keep their places.
    for (uint32_t i = bound->getCount(); i-- > 0;)
    {
        vlGfxShaderConstant* constant = bound->get(i);
        void* parameter = constant != nullptr && named != nullptr
                              ? named(program, constant->getParameterName())
                              : nullptr;
        // A missing runtime function counts like a missing parameter, so with an incomplete Cg
        // library the list comes back empty and not half described.
        if (parameter == nullptr || variability == nullptr ||
            variability(parameter) != Cg::kUniform || type == nullptr)
        {
            bound->remove(i);
            continue;
        }
        constant->setReserved(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parameter)));
        int shape = type(parameter);
        if (shape == Cg::kArray)
        {
            // One-dimensional arrays are accepted. The element count comes from the array, and the
            // type of element 0 stands for all elements in the width and size steps below.
            if (dimension == nullptr || dimension(parameter) != 1 || arraySize == nullptr ||
                element == nullptr)
            {
                bound->remove(i);
                continue;
            }
            constant->setElementCount(static_cast<uint32_t>(arraySize(parameter, 0)));
            shape = type(element(parameter, 0));
        }
        // A width still at 0 after the three cases marks a type not handled here, and the constant
        // is dropped.
        unsigned width = 0;
        unsigned size = 0;
        // The scalar and the one-component vector are separate Cg types, hence the two tests.
        if (shape == Cg::kFloat || shape == Cg::kFloat1)
            width = size = 1;
        else if (shape >= Cg::kFloat && shape <= Cg::kFloat4)
        {
            // The vector types follow the scalar in order, so the distance gives the width: two
            // steps past kFloat is three components.
            width = static_cast<unsigned>(shape - Cg::kFloat + 1);
            size = 1;
        }
        else if (shape >= Cg::kFloat1x1 && shape <= Cg::kFloat4x4)
        {
            // The matrix types run row by row in steps of four: an offset of 11 gives 11 / 4 + 1 =
            // 3 rows and 11 % 4 + 1 = 4 columns, so float3x4 is stored as width 4 and size 3.
            const int rows = (shape - Cg::kFloat1x1) / 4 + 1;
            const int columns = (shape - Cg::kFloat1x1) % 4 + 1;
            width = static_cast<unsigned>(columns);
            size = rows == 1 ? 1u : static_cast<unsigned>(rows);
        }
        if (width == 0)
        {
            bound->remove(i);
            continue;
        }
        constant->setVectorWidth(width);
        constant->setElementSize(size);
    }
    vlCgRuntime::noError();
    return bound;
}

namespace
{
// Answers true when the program compiled and the driver took it. Each step is followed by an error
// check, because the load call itself returns nothing. The program is not destroyed on failure;
// that is left to the caller.
bool cgLoaded(void* program)
{
    auto text = vlCgRuntime::call<const char* (*)(void*, int)>(k_cgGetProgramString);
    auto load = vlCgRuntime::call<void (*)(void*)>(k_cgGLLoadProgram);
    if (program == nullptr || !vlCgRuntime::noError() || text == nullptr || load == nullptr)
        return false;
    // A program without compiled text has not been compiled, so there is nothing to load.
    const char* compiled = text(program, Cg::kCompiledProgram);
    if (compiled == nullptr || !vlCgRuntime::noError())
        return false;
    load(program);
    return vlCgRuntime::noError();
}

// Accepts null, so the failure paths can call it without knowing whether a program was ever
// created.
void destroyCgProgram(void* program)
{
    if (program == nullptr)
        return;
    if (auto destroy = vlCgRuntime::call<void (*)(void*)>(k_cgDestroyProgram))
        destroy(program);
    vlCgRuntime::noError();
}

// An empty or null name chooses the fallback. A name that can't be looked up, because the runtime
// function is missing, gives kProfileUnknown, which the create methods turn into -1.
int cgProfile(const char* profileName, int fallback)
{
    if (profileName == nullptr || *profileName == '\0')
        return fallback;
    auto byName = vlCgRuntime::call<int (*)(const char*)>(k_cgGetProfile);
    const int profile = byName != nullptr ? byName(profileName) : Cg::kProfileUnknown;
    vlCgRuntime::noError();
    return profile;
}

// The constant registers the program's uniforms and constants take.
int cgUsedRegisters(void* program)
{
    auto first = vlCgRuntime::call<void* (*)(void*, int)>(k_cgGetFirstLeafParameter);
    auto next = vlCgRuntime::call<void* (*)(void*)>(k_cgGetNextLeafParameter);
    auto variability = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterVariability);
    auto type = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterType);
    // Without the walking functions the use is reported as 0, which makes the program look free of
    // constants to the caller.
    if (first == nullptr || next == nullptr || variability == nullptr || type == nullptr)
        return 0;
    int used = 0;
    // Walks leaf parameters, so structures and arrays are counted by their parts. Varying
    // parameters are passed over because they take no constant register.
    for (void* parameter = first(program, Cg::kProgram); parameter != nullptr;
         parameter = next(parameter))
    {
        const int v = variability(parameter);
        if (v == Cg::kUniform || v == Cg::kConstant)
            used += vlCgRuntime::registersOfType(type(parameter));
    }
    vlCgRuntime::noError();
    return used;
}
} // namespace

// Compiles, checks and loads the program, binds the constants to it and stores the shader, whose
// handle is returned. Failures answer -1 and destroy the Cg program first.
int vlOglVisualContext::createVertexShader_Cg(const char* source,
                                              const vlGfxShaderConstantList* constants,
                                              const char* entry, const char* profileName,
                                              const vlGfxShaderDefineList* defines)
{
    if (_cgContext == nullptr || source == nullptr)
        return -1;
    const int profile = cgProfile(profileName, _cgVertexProfile);
    if (profile == Cg::kProfileUnknown)
        return -1;
    if (auto optimal = vlCgRuntime::call<void (*)(int)>(k_cgGLSetOptimalOptions))
        optimal(profile);
    vlCgRuntime::noError();
    // The first compile assumes one blend matrix. It is final unless a constant asks for blending
    // matrices, and otherwise serves to measure how many registers the rest of the shader takes.
    void* program = compileCgProgram(source, profile, entry, defines, 1);
    if (constants != nullptr && program != nullptr)
        for (uint32_t i = 0; i < constants->getCount(); ++i)
        {
            vlGfxShaderConstant* constant = constants->get(i);
            if (constant == nullptr ||
                constant->getStateFieldHandle(this) != VL_GFX_STATE_MATRIX_BLENDING)
                continue;
            // The number of blend matrices is worked out from the registers available and those
            // used by the first compile. The old program must still exist here, so it is destroyed
            // after this line.
            const int blendMatrices =
                vlCgRuntime::blendMatrixCount(cgVertexRegisterCount(), cgUsedRegisters(program));
            destroyCgProgram(program);
            program = compileCgProgram(source, profile, entry, defines, blendMatrices);
            // One recompile is enough: the number holds for the whole program, however many
            // constants read the blending matrices.
            break;
        }
    if (!cgLoaded(program))
    {
        destroyCgProgram(program);
        return -1;
    }
    Core::vlSmartPointer<vlGfxShaderConstantList> bound = bindCgConstants(program, constants);
    auto* shader = new CgVertexShader();
    shader->reset();
    shader->setConstantList(this, bound.get());
    // The program field carries the Cg handle and the target field the profile. In the ARB and
    // GLSL back ends the same two fields mean other things, so code that reads them has to know
    // the shader's language.
    shader->program = reinterpret_cast<uintptr_t>(program);
    auto programProfile = vlCgRuntime::call<int (*)(void*)>(k_cgGetProgramProfile);
    shader->target =
        static_cast<uintptr_t>(programProfile != nullptr ? programProfile(program) : profile);
    vlCgRuntime::noError();
    return storeShader(_pVertexShaders, shader);
}

int vlOglVisualContext::createPixelShader_Cg(const char* source,
                                             const vlTextureSamplerSourceList* samplers,
                                             const vlGfxShaderConstantList* constants,
                                             const char* entry, const char* profileName,
                                             const vlGfxShaderDefineList* defines)
{
    if (_cgContext == nullptr || source == nullptr)
        return -1;
    const int profile = cgProfile(profileName, _cgPixelProfile);
    if (profile == Cg::kProfileUnknown)
        return -1;
    if (auto optimal = vlCgRuntime::call<void (*)(int)>(k_cgGLSetOptimalOptions))
        optimal(profile);
    vlCgRuntime::noError();
    // Pixel shaders have no blend matrices to fit, so a single compile is enough.
    void* program = compileCgProgram(source, profile, entry, defines, 1);
    if (!cgLoaded(program))
    {
        destroyCgProgram(program);
        return -1;
    }
    Core::vlSmartPointer<vlGfxShaderConstantList> bound = bindCgConstants(program, constants);
    auto named = vlCgRuntime::call<void* (*)(void*, const char*)>(k_cgGetNamedParameter);
    auto variability = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterVariability);
    auto type = vlCgRuntime::call<int (*)(void*)>(k_cgGetParameterType);
    auto textureEnum = vlCgRuntime::call<unsigned (*)(void*)>(k_cgGLGetTextureEnum);
    // A null list ends the loop before its first step. The results are written into the caller's
    // own sampler objects, also when the list itself is const.
    for (uint32_t i = 0; samplers != nullptr && i < samplers->getCount(); ++i)
    {
        vlTextureSamplerSource* sampler = samplers->get(i);
        void* parameter =
            sampler != nullptr && named != nullptr ? named(program, sampler->getName()) : nullptr;
        // A sampler that the program lacks or does not take as a uniform keeps its former number.
        if (parameter == nullptr || variability == nullptr ||
            variability(parameter) != Cg::kUniform)
            continue;
        sampler->setReserved(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parameter)));
        const int t = type != nullptr ? type(parameter) : 0;
        // Cg answers a texture unit as a GL enumerant, and the unit number is the distance from
        // the first: GL_TEXTURE3 gives 3.
        if (t >= Cg::kFirstSampler && t <= Cg::kLastSampler && textureEnum != nullptr)
            sampler->setSamplerNumber(textureEnum(parameter) - GL_TEXTURE0);
    }
    vlCgRuntime::noError();
    auto* shader = new CgPixelShader();
    shader->reset();
    shader->setConstantList(this, bound.get());
    // A null or empty list is replaced by the standard one, so the stored shader gets a sampler
    // list either way.
    if (samplers != nullptr && samplers->getCount() > 0)
        shader->setSamplerList(samplers);
    else
        shader->setSamplerList(createStandardSamplerList().get());
    shader->program = reinterpret_cast<uintptr_t>(program);
    auto programProfile = vlCgRuntime::call<int (*)(void*)>(k_cgGetProgramProfile);
    shader->target =
        static_cast<uintptr_t>(programProfile != nullptr ? programProfile(program) : profile);
    vlCgRuntime::noError();
    return storeShader(_pPixelShaders, shader);
}

// --- ARB programs

namespace
{
// A program name of the source for the target, 0 when the driver refused it (no GL error
// is left pending).
GLuint loadArbProgram(GLenum target, const char* source)
{
    vlArbProgramProcs& arb = vlArbProgramProcs::get();
    // Tested together before any GL call, so no program name can be created that could not be
    // deleted again.
    if (source == nullptr || arb.genPrograms == nullptr || arb.bindProgram == nullptr ||
        arb.programString == nullptr || arb.deletePrograms == nullptr)
        return 0;
    // Clears errors left by earlier calls. Otherwise glGetError below could blame this program for
    // them and refuse a good source.
    vlOglVisualContext::clearGLErrors();
    GLuint name = 0;
    arb.genPrograms(1, &name);
    arb.bindProgram(target, name);
    // The length is passed explicitly because the function does not look for a terminating zero.
    arb.programString(target, GL_PROGRAM_FORMAT_ASCII_ARB,
                      static_cast<GLsizei>(std::strlen(source)), source);
    // On success the new program stays bound to the target; callers that need another one bound
    // must bind it again.
    if (glGetError() == GL_NO_ERROR)
        return name;
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    // Deleting the bound program also returns the target's binding to 0.
    arb.deletePrograms(1, &name);
    vlOglVisualContext::clearGLErrors();
    return 0;
}
} // namespace

// The vertex input list is accepted for the common signature and not used. The program name goes
// into the program field and the ARB target into the target field.
int vlOglVisualContext::createVertexShader_ARB(const char* source, const vlVertexDataList*,
                                               const vlGfxShaderConstantList* constants)
{
    if (glExt() == nullptr || !glExt()->has(kVertexProgramFlag))
        return -1;
    const GLuint name = loadArbProgram(GL_VERTEX_PROGRAM_ARB, source);
    if (name == 0)
        return -1;
    auto* shader = new ArbVertexShader();
    shader->reset();
    shader->setConstantList(this, constants);
    shader->program = name;
    shader->target = GL_VERTEX_PROGRAM_ARB;
    return storeShader(_pVertexShaders, shader);
}

int vlOglVisualContext::createPixelShader_ARB(const char* source,
                                              const vlTextureSamplerSourceList* samplers,
                                              const vlGfxShaderConstantList* constants)
{
    // Checked before the source is touched: on a context without the extension the target would
    // not be a valid one.
    if (glExt() == nullptr || !glExt()->has(kFragmentProgramFlag))
        return -1;
    const GLuint name = loadArbProgram(GL_FRAGMENT_PROGRAM_ARB, source);
    if (name == 0)
        return -1;
    auto* shader = new ArbShader();
    shader->reset();
    shader->target = GL_FRAGMENT_PROGRAM_ARB;
    shader->setConstantList(this, constants);
    // An ARB program keeps no sampler list: its stages map to the units of their number.
    if (samplers != nullptr && samplers->getCount() > 0)
        shader->setSamplerList(samplers);
    else
        shader->setSamplerList(createStandardSamplerList().get());
    shader->program = name;
    return storeShader(_pPixelShaders, shader);
}

// --- GLSL

bool vlOglVisualContext::compileGL2Shader(unsigned type, const char* source, unsigned& object)
{
    const GL_Proc* procs = glProc();
    auto create = glslEntry<PFNGLCREATESHADERPROC>(procs, kGlslCreateShader);
    auto setSource = glslEntry<PFNGLSHADERSOURCEPROC>(procs, kGlslShaderSource);
    auto compile = glslEntry<PFNGLCOMPILESHADERPROC>(procs, kGlslCompileShader);
    auto query = glslEntry<PFNGLGETSHADERIVPROC>(procs, kGlslGetShaderiv);
    auto log = glslEntry<PFNGLGETSHADERINFOLOGPROC>(procs, kGlslGetShaderInfoLog);
    auto remove = glslEntry<PFNGLDELETESHADERPROC>(procs, kGlslDeleteShader);
    auto release = glslEntry<void(APIENTRY*)()>(procs, kGlslReleaseShaderCompiler);
    object = 0;
    if (create == nullptr || source == nullptr)
        return false;
    object = create(type);
    if (object == 0)
        return false;
    // A null length array tells GL that the source ends with a zero. GL copies the text, so the
    // caller may free it afterwards.
    setSource(object, 1, &source, nullptr);
    compile(object);
    GLint status = 0;
    query(object, GL_COMPILE_STATUS, &status);
    const bool compiled = status == 1;
    if (!compiled)
    {
        // The log is read and dropped: the library shows no message.
        std::vector<char> text(kLogSize);
        log(object, kLogSize, nullptr, text.data());
        remove(object);
        object = 0;
    }
    // A hint that the compiler's memory may be freed. It is given after a failed compile too, and
    // GL brings the compiler back at the next one.
    if (release != nullptr)
        release();
    return compiled;
}

int vlOglVisualContext::createPixelShader_GL2(const char* source, const vlTextureSamplerSourceList*,
                                              const vlGfxShaderConstantList* constants)
{
    unsigned object = 0;
    // The support test comes first, so compileGL2Shader is not entered with missing entry points.
    if (!_bGL2ShaderSupport || !compileGL2Shader(GL_FRAGMENT_SHADER, source, object))
        return -1;
    auto* shader = new GL2PixelShader();
    shader->reset();
    // For GLSL shaders the program field holds the context and the target field the GL shader
    // object. The program object itself belongs to the vertex shader, which links the two stages.
    shader->program = reinterpret_cast<uintptr_t>(this);
    shader->target = object;
    // A GLSL pixel shader carries no state constants: its uniforms are found at the link.
    shader->setConstantList(this, constants);
    shader->constantList->removeAll();
    shader->setSamplerList(createStandardSamplerList().get());
    return storeShader(_pPixelShaders, shader);
}

// Compiles without linking: the program needs a pixel shader as well, so linking waits until
// enableGL2VertexShader finds one.
int vlOglVisualContext::createVertexShader_GL2(const char* source, const vlVertexDataList* inputs,
                                               const vlGfxShaderConstantList* constants)
{
    unsigned object = 0;
    if (!_bGL2ShaderSupport || !compileGL2Shader(GL_VERTEX_SHADER, source, object))
        return -1;
    auto* shader = new GL2VertexShader();
    shader->reset();
    shader->program = reinterpret_cast<uintptr_t>(this);
    shader->target = object;
    shader->setConstantList(this, constants);
    // A null or empty input list is replaced by the standard one, so attribute binding has names
    // to work with.
    shader->vertexInputs = inputs != nullptr && inputs->getCount() > 0
                               ? vlShallowCopy(inputs, getMemoryPool())
                               : createStandardInputList();
    return storeShader(_pVertexShaders, shader);
}

// Ties the input names to the numbers of vlGenericAttributeLocation. GL applies such bindings at
// the next link, so a call without a link after it has no effect.
void vlOglVisualContext::bindGL2AttributeLocations(GL2VertexShader& shader)
{
    auto bindLocation = glslEntry<PFNGLBINDATTRIBLOCATIONPROC>(glProc(), kGlslBindAttribLocation);
    const vlVertexDataList* inputs = shader.vertexInputs.get();
    for (uint32_t i = 0; bindLocation != nullptr && inputs != nullptr && i < inputs->getCount();
         ++i)
    {
        const vlVertexData* input = inputs->get(i);
        // An input without a name can't be matched to anything in the shader source.
        if (input == nullptr || input->getName() == nullptr || *input->getName() == '\0')
            continue;
        const int location =
            vlGenericAttributeLocation(input->getComponentType(), input->getComponentIndex());
        if (location >= 0)
            bindLocation(shader.programObject, static_cast<GLuint>(location), input->getName());
    }
}

// Replaces the shader's input list with the built-in attributes that the linked program really
// uses. It needs a linked program, since GL reports active attributes from the link.
void vlOglVisualContext::collectGL2Attributes(GL2VertexShader& shader)
{
    auto query = glslEntry<PFNGLGETPROGRAMIVPROC>(glProc(), kGlslGetProgramiv);
    auto active = glslEntry<PFNGLGETACTIVEATTRIBPROC>(glProc(), kGlslGetActiveAttrib);
    Core::vlSmartPointer<vlVertexDataList> inputs =
        vlVertexDataList::_instantiateRefFromPool(getMemoryPool());
    GLint count = 0;
    query(shader.programObject, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        active(shader.programObject, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
               name);
        // The id counts table rows, not matches, so it must also go up when a row does not match.
        // An attribute missing from the table is not put into the new list.
        for (int userId = 0; const AttributeRow& row : kBuiltInAttributes)
        {
            if (std::strcmp(row.name, name) == 0)
            {
                Core::vlSmartPointer<vlVertexData> input =
                    vlVertexData::_instantiateRefFromPool(getMemoryPool());
                input->setName(row.name);
                input->setComponent(row.type, row.index, row.size, userId);
                inputs->append(input.get());
            }
            ++userId;
        }
    }
    shader.vertexInputs = inputs;
}

// Sorts the linked program's uniforms into two lists: those fed from engine state, which end up in
// the constant list, and the rest, which the caller sets by name through userConstantList.
void vlOglVisualContext::enumerateGL2Uniforms(GL2VertexShader& shader)
{
    auto query = glslEntry<PFNGLGETPROGRAMIVPROC>(glProc(), kGlslGetProgramiv);
    auto active = glslEntry<PFNGLGETACTIVEUNIFORMPROC>(glProc(), kGlslGetActiveUniform);
    auto location = glslEntry<PFNGLGETUNIFORMLOCATIONPROC>(glProc(), kGlslGetUniformLocation);
    Core::vlMemoryPool* pool = getMemoryPool();
    Core::vlSmartPointer<vlGfxShaderConstantList> stateBound =
        vlGfxShaderConstantList::_instantiateRefFromPool(pool);
    shader.userConstantList = vlGfxShaderConstantList::_instantiateRefFromPool(pool);
    GLint count = 0;
    query(shader.programObject, GL_ACTIVE_UNIFORMS, &count);
    std::vector<char> name(kLogSize);
    for (GLint i = 0; i < count; ++i)
    {
        GLint arraySize = 0;
        GLenum type = 0;
        name[0] = '\0';
        active(shader.programObject, static_cast<GLuint>(i), kLogSize, nullptr, &arraySize, &type,
               name.data());
        // Arrays are reported as "name[0]": the base name is what the caller and tables use.
        std::string uniform = name.data();
        // The length test keeps at least one character of the name. Thus weights[0] becomes
        // weights and is found in the tables under its base name.
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0)
            uniform.resize(uniform.size() - 3);
        // Asked with the name exactly as GL reported it, before the array suffix was cut.
        const GLint where = location(shader.programObject, name.data());
        VL_GFX_SHADER_CONSTANT_DATA_TYPE dataType = VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR;
        unsigned width = 0;
        unsigned size = static_cast<unsigned>(arraySize);
        switch (type)
        {
        case GL_INT:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_CUBE:
            // Samplers are fed as integers because their value is the number of a texture unit.
            dataType = VL_GFX_SHADER_CONSTANT_DATA_TYPE_INT_VECTOR;
            width = 1;
            size = 1;
            break;
        case GL_FLOAT:
            width = 1;
            break;
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4:
            width = type == GL_FLOAT_VEC2 ? 2 : type == GL_FLOAT_VEC3 ? 3 : 4;
            break;
        case GL_FLOAT_MAT2:
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT4:
            dataType = VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_MATRIX;
            width = type == GL_FLOAT_MAT2 ? 2 : type == GL_FLOAT_MAT3 ? 3 : 4;
            // A matrix counts as width vectors of width components: an array of two mat4 has size
            // 4 * 2 = 8.
            size = width * static_cast<unsigned>(arraySize);
            break;
        default:
            // Goes on with the next uniform of the outer loop, so boolean and integer vector
            // uniforms, for instance, end up in neither list.
            continue; // a type the engine does not feed
        }
        Core::vlSmartPointer<vlGfxShaderConstant> constant =
            vlGfxShaderConstant::_instantiateRefFromPool(pool);
        constant->setBaseRegister(static_cast<uint32_t>(where));
        constant->setReserved(static_cast<uint32_t>(where));
        constant->setDataType(dataType);
        constant->setVectorWidth(width);
        constant->setElementSize(size);
        // The cache size is in bytes, with 4 for each component: a vec3 array of 5 takes 3 * 5 * 4
        // = 60.
        if (gGL2UniformCaching)
            constant->enableCaching(width * size * 4);
        else
            constant->disableCaching();

        const UniformRow* row = nullptr;
        for (const UniformRow& candidate : kBuiltInUniforms)
            if (uniform == candidate.uniform)
                row = &candidate;
        if (row != nullptr)
        {
            // The name selects the engine state to read; the parameter name stays that of the
            // uniform in the shader.
            constant->setName(row->stateField);
            constant->setParameterName(uniform.c_str());
            // This uniform reads one fixed element of a shared vector array. The transform into
            // model space stands before the normalize step, because a scaled model-view matrix
            // changes the vector's length.
            if (uniform == "vl_LightDirectionInModelSpace")
            {
                constant->setElementIndex(14);
                Core::vlSmartPointer<vlGfxStateModifierList> modifiers =
                    vlGfxStateModifierList::_instantiateRefFromPool(pool);
                modifiers->append(VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODELVIEW);
                modifiers->append(VL_GFX_STATE_MODIFIER_NORMALIZE3);
                constant->setModifiers(modifiers.get());
            }
            stateBound->append(constant.get());
        }
        else if (strncasecmp(uniform.c_str(), "vl_env_", 7) == 0)
        {
            std::string field = uniform.substr(7);
            for (char& c : field)
                if (c == '_')
                    c = '.';
            constant->setName(field.c_str());
            constant->setParameterName(uniform.c_str());
            stateBound->append(constant.get());
        }
        else
        {
            constant->setName(uniform.c_str());
            constant->setParameterName(uniform.c_str());
            // The handle lets callers address the constant by number instead of comparing names.
            constant->setParameterNameHandle(getShaderParameterNameHandle(uniform.c_str()));
            shader.userConstantList->append(constant.get());
        }
    }
    shader.setConstantList(this, stateBound.get());
}

// Makes the vertex shader and the current pixel shader ready to draw as one GLSL program, linking
// them on first need. The pixel shader must therefore be set before this runs; without one the
// vertex shader is dropped for the draw and tried again at a later call.
void vlOglVisualContext::enableGL2VertexShader(GL2VertexShader& shader)
{
    const GL_Proc* procs = glProc();
    if (shader.target == 0 || procs == nullptr)
        return;
    auto createProgram = glslEntry<PFNGLCREATEPROGRAMPROC>(procs, kGlslCreateProgram);
    auto attach = glslEntry<PFNGLATTACHSHADERPROC>(procs, kGlslAttachShader);
    auto detach = glslEntry<PFNGLDETACHSHADERPROC>(procs, kGlslDetachShader);
    auto link = glslEntry<PFNGLLINKPROGRAMPROC>(procs, kGlslLinkProgram);
    auto query = glslEntry<PFNGLGETPROGRAMIVPROC>(procs, kGlslGetProgramiv);
    auto use = glslEntry<PFNGLUSEPROGRAMPROC>(procs, kGlslUseProgram);
    // Created once and kept, with the vertex stage attached for good; just the pixel stage comes
    // and goes with link attempts.
    if (shader.programObject == 0)
    {
        shader.programObject = createProgram();
        attach(shader.programObject, static_cast<GLuint>(shader.target));
    }
    // A nonzero linkedProgram skips the costly part, so repeated enables come down to
    // glUseProgram.
    if (shader.linkedProgram == 0)
    {
        const Shader* pixel = getPixelShaderObject(getPixelShader_OGL());
        // Shaders of other languages can't be attached to a GLSL program, and their target field
        // holds something other than a GL shader object.
        if (pixel != nullptr && pixel->language == VL_GFX_SHADER_LANGUAGE_GL2 && pixel->target != 0)
        {
            const GLuint pixelObject = static_cast<GLuint>(pixel->target);
            attach(shader.programObject, pixelObject);
            // Has to come before the link, which is when GL reads the attribute bindings.
            bindGL2AttributeLocations(shader);
            link(shader.programObject);
            GLint status = 0;
            query(shader.programObject, GL_LINK_STATUS, &status);
            if (status == 1)
            {
                shader.linkedProgram = shader.programObject;
                enumerateGL2Uniforms(shader);
                collectGL2Attributes(shader);
                // Binds once more, now from the attributes found in the linked program, since a
                // built-in one may have been missing from the input list of the first round. The
                // second link puts these locations into force.
                bindGL2AttributeLocations(shader);
                link(shader.programObject);
            }
            else
                detach(shader.programObject, pixelObject);
        }
    }
    if (shader.linkedProgram == 0)
    {
        // Not linked (no GLSL pixel shader yet, or a failed link): the draw goes without it.
        _internalVertexShaderHandle = -1;
        return;
    }
    use(shader.programObject);
    // The flag is raised just in the shader pipeline mode; in other modes the program is bound and
    // the flag keeps its value.
    if (_vertexPipelineMode == VL_GFX_VERTEX_PIPELINE_MODE_SHADER)
        _drawUsingGL2Shader = true;
}

} // namespace Vor::Gfx
