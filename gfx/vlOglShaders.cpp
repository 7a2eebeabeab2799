// The shaders of the OpenGL context: the two shader tables, creation by language, selection,
// binding around each draw, the pipeline modes, the built-in GLSL pair that stands in for the
// fixed-function pipeline, and deletion.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglShaderProcs.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

namespace Vor::Gfx
{

namespace
{
constexpr int kShaderSlots = 8;
constexpr int kShaderGrowth = 4;

// Vertex half of the built-in pair. The varyings v_tex_coord and v_color must keep the same names
// and types as in both pixel sources below, or the program will not link. vl_Color is scaled by
// 1/255, so a component of 255 becomes 1.0 and 51 becomes 0.2; global_color is used unscaled and
// so must already be in the 0 to 1 range. The precision line is guarded because GL_ES is defined
// only by the ES compilers.
const char* const kDefaultVertexSource = R"(//!GL2
#if defined(GL_ES)
precision highp float;
#endif
attribute vec4 vl_Vertex;
attribute vec2 vl_MultiTexCoord0;
attribute vec4 vl_Color;
uniform float has_color;
uniform float point_size;
uniform vec4 global_color;
uniform mat4 vl_ModelViewProjectionMatrix;
uniform mat4 vl_TextureMatrix;
uniform mat4 vl_ModelViewMatrix;
varying vec2 v_tex_coord;
varying vec4 v_color;
void main()
{
    gl_Position = vl_ModelViewProjectionMatrix * vl_Vertex;
    v_tex_coord = (vl_TextureMatrix * vec4(vl_MultiTexCoord0, 0.0, 1.0)).xy;
    if (has_color == 1.0)
        v_color = vl_Color * (1.0 / 255.0);
    else
        v_color = global_color;
    gl_PointSize = point_size;
    // Fog: float distance = length((vl_ModelViewMatrix * vl_Vertex).xyz);
}
)";

// Multiplies the texel by the interpolated colour, or passes the colour through when has_texture
// is not exactly 1.0. The precision statement matters here because ES fragment shaders have no
// default precision for floats.
const char* const kDefaultPixelSource = R"(//!GL2
#if defined(GL_ES)
precision highp float;
#endif
uniform sampler2D t_tex0;
uniform float has_texture;
varying vec2 v_tex_coord;
varying vec4 v_color;
void main()
{
    if (has_texture == 1.0)
        gl_FragColor = texture2D(t_tex0, v_tex_coord) * v_color;
    else
        gl_FragColor = v_color;
}
)";

// Same colour result as kDefaultPixelSource, followed by an alpha test in the shader. A fragment
// whose alpha equals the reference is kept: with a reference of 0.5, alpha 0.3 is discarded and
// alpha 0.5 is drawn.
const char* const kDefaultAlphaTestPixelSource = R"(//!GL2
#if defined(GL_ES)
precision highp float;
#endif
uniform sampler2D t_tex0;
uniform float has_texture;
uniform float alpha_ref_value;
varying vec2 v_tex_coord;
varying vec4 v_color;
void main()
{
    vec4 color = v_color;
    if (has_texture == 1.0)
        color = texture2D(t_tex0, v_tex_coord) * v_color;
    if (color.a < alpha_ref_value)
        discard;
    gl_FragColor = color;
}
)";

bool settingBool(const char* name, bool defaultValue)
{
    // Starts at the default, so the caller still gets a defined result if the lookup leaves the
    // variable untouched.
    bool value = defaultValue;
    Utils::vlGetRegistryValue(4, name, value, defaultValue);
    return value;
}
} // namespace

// Can be called again without losing shaders, since an existing table is kept. With emulation on,
// the pipeline starts in shader mode although no shader is selected yet; the built-in pair is made
// later, by bindDefaultPixelAndVertexShadersIfNecessary or by a switch to the default mode.
void vlOglVisualContext::initVertexShader()
{
    if (vertexShaders() == nullptr)
        _pVertexShaders = new vlShaderTable(kShaderSlots);
    if (_emulateFixedFunctionWithGL2Shaders)
        _vertexPipelineMode = VL_GFX_VERTEX_PIPELINE_MODE_SHADER;
}

void vlOglVisualContext::initPixelShader()
{
    if (pixelShaders() == nullptr)
        _pPixelShaders = new vlShaderTable(kShaderSlots);
    if (_emulateFixedFunctionWithGL2Shaders)
        _pixelPipelineMode = VL_GFX_PIXEL_PIPELINE_MODE_SHADER;
}

// Shaders are deleted one by one through their handles before the tables go, because the delete
// methods look objects up in the tables and free their slots there. uninitCg comes last, after the
// Cg shaders have released their programs.
void vlOglVisualContext::uninitShaders()
{
    if (vlShaderTable* table = vertexShaders())
        for (int i = 0; i < table->size(); ++i)
            if (table->isIndexAllocated(i))
                deleteVertexShader_OGL(i);
    if (vlShaderTable* table = pixelShaders())
        for (int i = 0; i < table->size(); ++i)
            if (table->isIndexAllocated(i))
                deletePixelShader_OGL(i);
    delete vertexShaders();
    _pVertexShaders = nullptr;
    delete pixelShaders();
    _pPixelShaders = nullptr;
    uninitCg();
}

// Turns a handle into its object, or null when there is no table or the table has no slot for the
// handle. The other methods rely on this null to treat a handle such as -1 as "no shader".
Shader* vlOglVisualContext::getVertexShaderObject(int shader) const
{
    vlShaderTable* table = vertexShaders();
    Shader** slot = table != nullptr ? table->get(shader) : nullptr;
    return slot != nullptr ? *slot : nullptr;
}

Shader* vlOglVisualContext::getPixelShaderObject(int shader) const
{
    vlShaderTable* table = pixelShaders();
    Shader** slot = table != nullptr ? table->get(shader) : nullptr;
    return slot != nullptr ? *slot : nullptr;
}

// Takes ownership of the shader in both outcomes. Without a table it releases the GPU program and
// deletes the object, so the caller must not touch the pointer after a result of -1. Otherwise the
// table slot holds the raw pointer until the matching delete method runs.
int vlOglVisualContext::storeShader(void* table, Shader* shader)
{
    auto* shaders = static_cast<vlShaderTable*>(table);
    if (shaders == nullptr)
    {
        shader->releaseProgram();
        delete shader;
        return -1;
    }
    const int handle = shaders->getFreeElement(kShaderGrowth);
    *shaders->get(handle) = shader;
    return handle;
}

// --- Creation by language

int vlOglVisualContext::createVertexShader_OGL(const char* source, VL_GFX_SHADER_LANGUAGE language,
                                               const vlVertexDataList* inputs,
                                               const vlGfxShaderConstantList* constants,
                                               const char* entry, const char* arguments,
                                               const vlGfxShaderDefineList* defines)
{
    int handle = -1;
    switch (language)
    {
    // The overload without a language detects one and calls back here. It replaces an unknown
    // result with ARB, so the two overloads cannot call each other endlessly. Returning directly
    // is enough, as the inner call has already done the selection below.
    case VL_GFX_SHADER_LANGUAGE_UNKNOWN:
        return createVertexShader_OGL(source, inputs, constants, entry, arguments, defines);
    case VL_GFX_SHADER_LANGUAGE_CG:
        handle = createVertexShader_Cg(source, constants, entry, arguments, defines);
        break;
    case VL_GFX_SHADER_LANGUAGE_ARB:
        handle = createVertexShader_ARB(source, inputs, constants);
        break;
    case VL_GFX_SHADER_LANGUAGE_GL2:
        handle = createVertexShader_GL2(source, inputs, constants);
        break;
    default:
        return -1;
    }
    // The first shader created while none is selected becomes the current one. Later ones leave
    // the selection alone, and so does a failed creation, whose handle is negative.
    if (handle >= 0 && getVertexShader_OGL() == -1)
        setVertexShader_OGL(handle);
    return handle;
}

int vlOglVisualContext::createVertexShader_OGL(const char* source, const vlVertexDataList* inputs,
                                               const vlGfxShaderConstantList* constants,
                                               const char* entry, const char* arguments,
                                               const vlGfxShaderDefineList* defines)
{
    VL_GFX_SHADER_LANGUAGE language = detectShaderLanguage(source);
    // Source whose language is not recognised is treated as an ARB program. This must not stay
    // unknown, or the call below would come straight back here.
    if (language == VL_GFX_SHADER_LANGUAGE_UNKNOWN)
        language = VL_GFX_SHADER_LANGUAGE_ARB;
    return createVertexShader_OGL(source, language, inputs, constants, entry, arguments, defines);
}

int vlOglVisualContext::createPixelShader_OGL(const char* source, VL_GFX_SHADER_LANGUAGE language,
                                              const vlTextureSamplerSourceList* samplers,
                                              const vlGfxShaderConstantList* constants,
                                              const char* entry, const char* arguments,
                                              const vlGfxShaderDefineList* defines)
{
    int handle = -1;
    switch (language)
    {
    // Detection happens in the other overload, which never passes the unknown language back, so
    // this goes round once at most.
    case VL_GFX_SHADER_LANGUAGE_UNKNOWN:
        return createPixelShader_OGL(source, samplers, constants, entry, arguments, defines);
    case VL_GFX_SHADER_LANGUAGE_CG:
        handle = createPixelShader_Cg(source, samplers, constants, entry, arguments, defines);
        break;
    case VL_GFX_SHADER_LANGUAGE_ARB:
        handle = createPixelShader_ARB(source, samplers, constants);
        break;
    case VL_GFX_SHADER_LANGUAGE_GL2:
        handle = createPixelShader_GL2(source, samplers, constants);
        break;
    default:
        return -1;
    }
    // As with vertex shaders, a new pixel shader is selected only if creation succeeded and
    // nothing is selected yet.
    if (handle >= 0 && getPixelShader_OGL() == -1)
        setPixelShader_OGL(handle);
    return handle;
}

int vlOglVisualContext::createPixelShader_OGL(const char* source,
                                              const vlTextureSamplerSourceList* samplers,
                                              const vlGfxShaderConstantList* constants,
                                              const char* entry, const char* arguments,
                                              const vlGfxShaderDefineList* defines)
{
    VL_GFX_SHADER_LANGUAGE language = detectShaderLanguage(source);
    if (language == VL_GFX_SHADER_LANGUAGE_UNKNOWN)
        language = VL_GFX_SHADER_LANGUAGE_ARB;
    return createPixelShader_OGL(source, language, samplers, constants, entry, arguments, defines);
}

// --- Selection

void vlOglVisualContext::setVertexShader_OGL(int shader)
{
    // Only records the choice; no GL state changes here. The shader is bound when
    // updateVertexPipeline or linkCurrentVertexAndPixelShaders next compares this handle with
    // _internalVertexShaderHandle, the one actually bound.
    _currentVertexShaderHandle = shader;
}

int vlOglVisualContext::getVertexShader_OGL()
{
    return _currentVertexShaderHandle;
}

void vlOglVisualContext::setPixelShader_OGL(int shader)
{
    // Recorded only; updatePixelPipeline binds it when it differs from _internalPixelShaderHandle.
    _currentPixelShaderHandle = shader;
}

int vlOglVisualContext::getPixelShader_OGL()
{
    return _currentPixelShaderHandle;
}

void vlOglVisualContext::resetVertexShader()
{
    _currentVertexShaderHandle = -1;
}

void vlOglVisualContext::resetPixelShader()
{
    _currentPixelShaderHandle = -1;
}

void vlOglVisualContext::linkCurrentVertexAndPixelShaders()
{
    // Works through the vertex handle alone, and does nothing if that vertex shader is already
    // bound.
    bindVertexShaderIfNeeded(_currentVertexShaderHandle);
}

// --- Binding around draws

void vlOglVisualContext::bindVertexShaderIfNeeded(int shader)
{
    // Moves the binding from _internalVertexShaderHandle to the given shader; -1 unbinds. For
    // example, going from handle 2 in GLSL to handle 5 in ARB disables 2, records 5 and enables 5,
    // while two GLSL shaders would skip the disable.
    if (shader == _internalVertexShaderHandle)
        return;
    Shader* old = getVertexShaderObject(_internalVertexShaderHandle);
    Shader* next = getVertexShaderObject(shader);
    // Two shaders of one language replace each other without a disable in between.
    if (old != nullptr && (next == nullptr || next->language != old->language))
        old->disable();
    // A handle the table did not hand out binds nothing.
    _internalVertexShaderHandle = next != nullptr ? shader : -1;
    if (next != nullptr)
        next->enable(this);
}

// Acts on _internalPixelShaderHandle, not on a parameter. Callers must therefore store the new
// handle before enabling, and clear it only after disabling. The sampler table always follows the
// shader: it is set to the shader's own list when enabling and to null when switching off.
void vlOglVisualContext::updatePixelShader(bool off)
{
    Shader* shader = getPixelShaderObject(_internalPixelShaderHandle);
    if (_internalPixelShaderHandle < 0)
        return;
    if (off)
    {
        if (shader != nullptr)
            shader->disable();
        changeTextureSamplerTable(nullptr);
        return;
    }
    if (shader != nullptr)
        shader->enable(this);
    changeTextureSamplerTable(shader != nullptr ? shader->getSamplerList() : nullptr);
}

// Brings the vertex stage in line with the mode and selection before a draw. Constants are
// refreshed on each call, even if the binding did not change, because their values can differ
// between draws with the same shader.
void vlOglVisualContext::updateVertexPipeline(bool hasColorArray)
{
    if (_vertexPipelineMode != VL_GFX_VERTEX_PIPELINE_MODE_SHADER)
    {
        bindVertexShaderIfNeeded(-1);
        return;
    }
    bindVertexShaderIfNeeded(_currentVertexShaderHandle);
    Shader* shader = getVertexShaderObject(_currentVertexShaderHandle);
    if (shader == nullptr)
        return;
    // The built-in shader's inputs mirror the fixed-function state, so they are gathered again
    // here before the constants are updated. Shaders selected by the user do not get them.
    if (_drawUsingGL2Shader && _currentVertexShaderHandle == _defaultVertexShaderHandle)
        updateDefaultShaderUniforms(hasColorArray);
    updateShaderConstants(*shader);
}

void vlOglVisualContext::updatePixelPipeline()
{
    if (_pixelPipelineMode == VL_GFX_PIXEL_PIPELINE_MODE_SHADER)
    {
        if (_currentPixelShaderHandle != _internalPixelShaderHandle)
        {
            // Must be stored first, since updatePixelShader looks up the shader through this
            // handle. The samplers are refreshed last, once the new sampler table is in place.
            _internalPixelShaderHandle = _currentPixelShaderHandle;
            updatePixelShader(false);
            refreshTextureSamplers();
        }
        if (Shader* shader = getPixelShaderObject(_currentPixelShaderHandle))
            updateShaderConstants(*shader);
        return;
    }
    if (_internalPixelShaderHandle >= 0)
    {
        // Leaving shader mode: the handle is still needed to find the shader to disable, so it is
        // cleared afterwards. When it is already -1 the whole block is skipped and fixed-function
        // draws cost nothing extra here.
        updatePixelShader(true);
        _internalPixelShaderHandle = -1;
        refreshTextureSamplers();
    }
}

// --- The built-in pair

void vlOglVisualContext::bindDefaultPixelAndVertexShadersIfNecessary()
{
    if (_vertexPipelineMode != VL_GFX_VERTEX_PIPELINE_MODE_SHADER || !_bGL2ShaderSupport)
        return;
    // With no vertex shader selected, the built-in pair is created if needed and both halves are
    // selected, replacing any selected pixel shader. A vertex shader other than the built-in one
    // ends the method, so user shaders are left alone.
    if (_currentVertexShaderHandle == -1)
    {
        createDefaultShaders();
        if (_defaultVertexShaderHandle == -1)
            return;
        setVertexShader_OGL(_defaultVertexShaderHandle);
        setPixelShader_OGL(_defaultPixelShaderHandle);
    }
    else if (_currentVertexShaderHandle != _defaultVertexShaderHandle)
        return;
    // Enables the shader directly instead of through bindVertexShaderIfNeeded, so this runs even
    // when it is already bound, and _internalVertexShaderHandle is not changed.
    if (Shader* shader = getVertexShaderObject(_defaultVertexShaderHandle))
        shader->enable(this);
}

void vlOglVisualContext::createDefaultShaders()
{
    // The vertex handle alone marks the pair as built. It returns to -1 when that shader is
    // deleted, so a later call builds the pair again.
    if (_defaultVertexShaderHandle != -1 || !_bGL2ShaderSupport)
        return;
    // The alpha test is left out unless the setting turns it on. Only the alpha-test source
    // declares alpha_ref_value, so by default that uniform does not exist in the pair.
    const bool noAlphaTest = settingBool("es20ForceNoAlphaTest", true);
    _defaultPixelShaderHandle = createPixelShader_GL2(
        noAlphaTest ? kDefaultPixelSource : kDefaultAlphaTestPixelSource, nullptr, nullptr);
    // The GL2 creators are called directly, bypassing the automatic selection in
    // createPixelShader_OGL, so both halves are selected by hand. The name lookups below pass no
    // shader handle and run with the new pair selected. As a side effect, the caller's previous
    // selection is replaced.
    setPixelShader_OGL(_defaultPixelShaderHandle);
    _defaultVertexShaderHandle = createVertexShader_GL2(kDefaultVertexSource, nullptr, nullptr);
    setVertexShader_OGL(_defaultVertexShaderHandle);
    _has_color_parameter_handle = getShaderParameterNameHandle("has_color");
    _global_color_parameter_handle = getShaderParameterNameHandle("global_color");
    _has_texture_parameter_handle = getShaderParameterNameHandle("has_texture");
    _tex0_parameter_handle = getShaderParameterNameHandle("t_tex0");
    _alpha_ref_value_parameter_handle = getShaderParameterNameHandle("alpha_ref_value");
    _point_size_parameter_handle = getShaderParameterNameHandle("point_size");
}

void vlOglVisualContext::updateDefaultShaderUniforms(bool hasColorArray)
{
    constexpr auto kFloat = VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR;
    // The shader compares its flags with exactly 1.0, so only 1.0 and 0.0 are sent. The values are
    // kept in context members, so the addresses passed on remain valid after this method returns.
    // Sizes are in bytes: 4 for one float or int, 16 for the four floats of global_color.
    _has_color_parameter_storage = hasColorArray ? 1.0f : 0.0f;
    setShaderParameterData(_has_color_parameter_handle, &_has_color_parameter_storage, kFloat, 4);
    getColor(_global_color_parameter_storage);
    setShaderParameterData(_global_color_parameter_handle, &_global_color_parameter_storage, kFloat,
                           16);
    _has_texture_parameter_storage = getTextureStageState(0) ? 1.0f : 0.0f;
    setShaderParameterData(_has_texture_parameter_handle, &_has_texture_parameter_storage, kFloat,
                           4);
    _tex0_parameter_storage = 0;
    setShaderParameterData(_tex0_parameter_handle, &_tex0_parameter_storage,
                           VL_GFX_SHADER_CONSTANT_DATA_TYPE_INT_VECTOR, 4);
    // A reference of -1 stands for "test off": the shader discards only alpha below the reference,
    // so any alpha from 0 up passes.
    _alpha_ref_value_parameter_storage = getAlphaTestState() ? getAlphaRefValue() : -1.0f;
    setShaderParameterData(_alpha_ref_value_parameter_handle, &_alpha_ref_value_parameter_storage,
                           kFloat, 4);
    _point_size_parameter_storage = getPointSize();
    setShaderParameterData(_point_size_parameter_handle, &_point_size_parameter_storage, kFloat, 4);
}

// --- Pipeline modes

void vlOglVisualContext::setVertexPipelineMode(VL_GFX_VERTEX_PIPELINE_MODE mode)
{
    // Modes other than shader and default are ignored. Under emulation, asking for the default
    // mode selects the built-in vertex shader and ends in shader mode, so getVertexPipelineMode
    // then reports shader rather than default.
    if (mode == VL_GFX_VERTEX_PIPELINE_MODE_SHADER)
        _vertexPipelineMode = mode;
    else if (mode == VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT)
    {
        _vertexPipelineMode = mode;
        if (_emulateFixedFunctionWithGL2Shaders)
        {
            createDefaultShaders();
            setVertexShader_OGL(_defaultVertexShaderHandle);
            _vertexPipelineMode = VL_GFX_VERTEX_PIPELINE_MODE_SHADER;
        }
    }
}

VL_GFX_VERTEX_PIPELINE_MODE vlOglVisualContext::getVertexPipelineMode()
{
    return _vertexPipelineMode;
}

void vlOglVisualContext::setPixelPipelineMode(VL_GFX_PIXEL_PIPELINE_MODE mode)
{
    if (mode == VL_GFX_PIXEL_PIPELINE_MODE_SHADER)
        _pixelPipelineMode = mode;
    else if (mode == VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT)
    {
        _pixelPipelineMode = mode;
        if (_emulateFixedFunctionWithGL2Shaders)
        {
            // Builds the pair on first use, which also selects the built-in vertex shader; once
            // the pair exists, only the pixel selection changes here.
            createDefaultShaders();
            setPixelShader_OGL(_defaultPixelShaderHandle);
            _pixelPipelineMode = VL_GFX_PIXEL_PIPELINE_MODE_SHADER;
        }
    }
}

VL_GFX_PIXEL_PIPELINE_MODE vlOglVisualContext::getPixelPipelineMode()
{
    return _pixelPipelineMode;
}

// --- Deletion

void vlOglVisualContext::deleteVertexShader_OGL(int shader)
{
    Shader* object = getVertexShaderObject(shader);
    if (object == nullptr)
        return;
    // All three handles that may name this shader are cleared before its slot is freed; a handle
    // left behind could later refer to another shader stored in the same slot.
    if (shader == _currentVertexShaderHandle)
        _currentVertexShaderHandle = -1;
    // Must happen while the object is still in the table, because bindVertexShaderIfNeeded looks
    // it up there to disable it.
    if (shader == _internalVertexShaderHandle)
        bindVertexShaderIfNeeded(-1);
    if (shader == _defaultVertexShaderHandle)
        _defaultVertexShaderHandle = -1;
    // The program is released before reset clears the object's state, and the slot is freed only
    // after the object is gone.
    object->releaseProgram();
    object->reset();
    delete object;
    vertexShaders()->freeElement(shader);
}

void vlOglVisualContext::deletePixelShader_OGL(int shader)
{
    Shader* object = getPixelShaderObject(shader);
    if (object == nullptr)
        return;
    if (shader == _currentPixelShaderHandle)
        _currentPixelShaderHandle = -1;
    if (shader == _internalPixelShaderHandle)
    {
        // Disables the shader and detaches its sampler list while both still exist; the list
        // belongs to the shader object, so the context must not keep using it after the delete
        // below. The handle is cleared second because updatePixelShader reads it.
        updatePixelShader(true);
        _internalPixelShaderHandle = -1;
    }
    if (shader == _defaultPixelShaderHandle)
        _defaultPixelShaderHandle = -1;
    object->releaseProgram();
    object->reset();
    delete object;
    pixelShaders()->freeElement(shader);
}

} // namespace Vor::Gfx
