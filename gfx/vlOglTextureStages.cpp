// Texture stages of the OpenGL context: enable state, texture functions and the combiner,
// texture-coordinate generation, texture matrices, the map of stages to GL texture units and
// the re-issue of every stage.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLUtils/vlMatrixStack.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Vor::Gfx
{

namespace
{
// Length of the per-stage arrays and the bound for validStage. The stages in actual use are
// counted separately by _iNumTexStages.
constexpr int kStages = vlOglVisualContext::VL_GFX_OGL_TEXTURE_STAGE_COUNT;
// Arguments per combiner function. The argument arrays are flat, so argument 1 of stage 2 sits at
// index 2 * 3 + 1 = 7.
constexpr int kArguments = 3;

bool validStage(int stage)
{
    return stage >= 0 && stage < kStages;
}

// Modes for the plain texture environment. Zero marks a function that has none, and
// setTextureStageFunc then ignores the call.
GLint functionOf(int function)
{
    switch (function)
    {
    case VL_GFX_TEXTURE_FUNCTION_REPLACE:
        return GL_REPLACE;
    case VL_GFX_TEXTURE_FUNCTION_MODULATE:
        return GL_MODULATE;
    case VL_GFX_TEXTURE_FUNCTION_ADD:
        return GL_ADD;
    default:
        return 0;
    }
}

// The table is indexed by the function's value, so its order must follow the enum. Zero marks a
// value outside the table.
GLint combineOf(int function)
{
    static const GLint functions[] = {GL_REPLACE,    GL_MODULATE,    GL_ADD,      GL_SUBTRACT,
                                      GL_ADD_SIGNED, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};
    return function >= 0 && function < 8 ? functions[function] : 0;
}

// Indexed by the VL_TEX_ARG values, so the order matters here too. A value out of range reads the
// stage's texture.
GLint sourceOf(int source)
{
    static const GLint sources[] = {GL_PREVIOUS, GL_PRIMARY_COLOR, GL_CONSTANT, GL_TEXTURE};
    return source >= 0 && source < 4 ? sources[source] : GL_TEXTURE;
}

// The index is built by setTextureStageArgument_Ogl: bit 0 selects alpha instead of colour, and
// bit 1 the complement. Index 3 is therefore one minus source alpha.
GLint operandOf(int index)
{
    static const GLint operands[] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR,
                                     GL_ONE_MINUS_SRC_ALPHA};
    return index >= 0 && index < 4 ? operands[index] : GL_SRC_COLOR;
}

// The index and F must belong together, as the cast checks nothing. A null table gives a null
// result, which setTextureMatrixState takes to mean that units cannot be selected.
template <class F>
F entry(const GL_Proc* procs, int index)
{
    return procs != nullptr ? reinterpret_cast<F>(procs->entries[index]) : nullptr;
}
} // namespace

// Enables or disables the target of the stage's texture on the unit the sampler table gives it.
// The flag is stored even when no texture is set, so that refreshTextureSamplers and
// makeTexModesCurrent can act on it once there is one.
void vlOglVisualContext::setTextureStageState(int stage, bool enable)
{
    if (!validStage(stage))
        return;
    selectTextureUnit(static_cast<int>(sampler(static_cast<unsigned>(stage))));
    _texStageEnable[stage] = enable;
    if (const Texture* record = texture(_iCurrentTex[stage]))
    {
        if (enable)
            glEnable(record->target);
        else
            glDisable(record->target);
    }
}

bool vlOglVisualContext::getTextureStageState(int stage) const
{
    return validStage(stage) && _texStageEnable[stage];
}

// Sets one function for colour and alpha together. The choice is remembered for
// applyTextureEnvironment, and a function without a GL mode changes nothing.
void vlOglVisualContext::setTextureStageFunc(int stage, VL_GFX_TEXTURE_FUNCTION function)
{
    if (!validStage(stage) || functionOf(function) == 0)
        return;
    _texStageFunc[stage] = function;
    // GL's plain add mode adds the colours but multiplies the alphas. The combiner is used
    // instead, so that both parts become previous output plus texture. The calls below also put
    // the stage in combiner mode.
    if (_bArbTextureEnvCombineSupport && function == Gfx::VL_GFX_TEXTURE_FUNCTION_ADD)
    {
        for (const auto type :
             {VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR, VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA})
        {
            setTextureStageFunc_Ogl(stage, type, VL_GFX_TEXTURE_FUNCTION_ADD);
            setTextureStageArgument_Ogl(stage, type, 0, VL_TEX_ARG_PREV_STAGE_OUTPUT, false);
            setTextureStageArgument_Ogl(stage, type, 1, VL_TEX_ARG_TEXTURE, false);
        }
        return;
    }
    // Cleared so that applyTextureEnvironment later repeats this plain mode rather than old
    // combiner settings.
    _bCombinerMode[stage] = false;
    selectTextureUnit(stage);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, functionOf(function));
}

// Reports the last function given to setTextureStageFunc. Functions set separately for colour or
// alpha through setTextureStageFunc_Ogl do not show here.
VL_GFX_TEXTURE_FUNCTION vlOglVisualContext::getTextureStageFunc(int stage)
{
    return validStage(stage) ? static_cast<VL_GFX_TEXTURE_FUNCTION>(_texStageFunc[stage])
                             : Gfx::VL_GFX_TEXTURE_FUNCTION_REPLACE;
}

// Sets the combiner function for colour, alpha or both; the combined type passes through both
// branches. Without combiner support the call does nothing. The arguments stored earlier stay in
// force and are sent again along with the function.
void vlOglVisualContext::setTextureStageFunc_Ogl(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type,
                                                 VL_GFX_TEXTURE_STAGE_FUNC function)
{
    if (!_bArbTextureEnvCombineSupport || !validStage(stage) || combineOf(function) == 0)
        return;
    _bCombinerMode[stage] = true;
    if (type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR ||
        type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA)
    {
        _uiStageFuncColor[stage] = function;
        applyCombinerPart(stage, VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR);
    }
    if (type == VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA ||
        type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA)
    {
        _uiStageFuncAlpha[stage] = function;
        applyCombinerPart(stage, VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA);
    }
}

// Sends one half of the stored combiner state. The type must be colour or alpha, as any other
// value is handled as alpha. Only arguments the function reads are sent: one for replace, three
// for interpolate and two for the rest.
void vlOglVisualContext::applyCombinerPart(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type)
{
    const bool colour = type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR;
    const int function = colour ? _uiStageFuncColor[stage] : _uiStageFuncAlpha[stage];
    selectTextureUnit(stage);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, colour ? GL_COMBINE_RGB : GL_COMBINE_ALPHA, combineOf(function));
    applyCombinerArgument(stage, type, 0);
    if (function != VL_GFX_TEXTURE_FUNCTION_REPLACE)
        applyCombinerArgument(stage, type, 1);
    if (function == VL_GFX_TEXTURE_FUNCTION_INTERPOLATE)
        applyCombinerArgument(stage, type, 2);
}

// Sends one stored source and operand to GL and leaves the stage in combiner mode. Both the
// setters and the re-issue of a stage end up here, so the stage 0 rule below holds for each of
// them.
void vlOglVisualContext::applyCombinerArgument(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type,
                                               int argument)
{
    const bool colour = type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR;
    const int index = stage * kArguments + argument;
    // A reference on purpose: when stage 0 swaps its source, the stored value changes too.
    int32_t& source = colour ? _uiStageColorArg[index] : _uiStageAlphaArg[index];
    const int32_t operand =
        colour ? _uiStageColorArgModifier[index] : _uiStageAlphaArgModifier[index];
    selectTextureUnit(stage);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    _bCombinerMode[stage] = true;
    // Stage 0 has no previous stage: its output is the primary colour.
    if (stage == 0 && source == VL_TEX_ARG_PREV_STAGE_OUTPUT)
        source = VL_TEX_ARG_DIFFUSE;
    // GL numbers the three source tokens consecutively, and the operand tokens likewise, so adding
    // the argument index selects the right one.
    glTexEnvi(GL_TEXTURE_ENV, (colour ? GL_SOURCE0_RGB : GL_SOURCE0_ALPHA) + argument,
              sourceOf(source));
    glTexEnvi(GL_TEXTURE_ENV, (colour ? GL_OPERAND0_RGB : GL_OPERAND0_ALPHA) + argument,
              operandOf(operand));
}

// Stores where a combiner argument comes from and sends it at once, which also switches the stage
// to combiner mode. Bad stages, arguments or sources are rejected before anything is stored.
void vlOglVisualContext::setTextureStageArgument_Ogl(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type,
                                                     int argument, VL_GFX_TEXTURE_ARGUMENT source,
                                                     bool complement)
{
    if (!_bArbTextureEnvCombineSupport || !validStage(stage) || argument < 0 ||
        argument >= kArguments || source < 0 || source > VL_TEX_ARG_TEXTURE)
        return;
    const int index = stage * kArguments + argument;
    const int complemented = complement ? 1 : 0;
    if (type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR ||
        type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA)
    {
        _uiStageColorArg[index] = source;
        // Gives operand index 0 for the colour or 2 for its complement. The alpha half below adds
        // 1, which gives 1 or 3, since GL takes only alpha operands there.
        _uiStageColorArgModifier[index] = 2 * complemented;
        applyCombinerArgument(stage, VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR, argument);
    }
    if (type == VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA ||
        type == VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA)
    {
        _uiStageAlphaArg[index] = source;
        _uiStageAlphaArgModifier[index] = 2 * complemented + 1;
        applyCombinerArgument(stage, VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA, argument);
    }
}

// Repeats the stored environment of a stage to GL. In combiner mode both halves come from the
// stored functions and arguments; otherwise setTextureStageFunc runs again with the remembered
// function.
void vlOglVisualContext::applyTextureEnvironment(int stage)
{
    if (!validStage(stage))
        return;
    if (_bCombinerMode[stage])
    {
        applyCombinerPart(stage, VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR);
        applyCombinerPart(stage, VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA);
    }
    else
        setTextureStageFunc(stage, static_cast<VL_GFX_TEXTURE_FUNCTION>(_texStageFunc[stage]));
}

// Chooses whether a stage takes its coordinates from the vertices or has GL generate them, and
// stores the choice for makeTexModesCurrent. Each case also switches off the generators it does
// not use, because those of an earlier source would otherwise stay on.
void vlOglVisualContext::setTextureStageCoordSource(int stage, VL_GFX_TEXTURE_COORD_SOURCE source,
                                                    int coordinateSet)
{
    if (!validStage(stage))
        return;
    selectTextureUnit(stage);
    _texStageCoordSource[stage] = source;
    _texStageCoordIndex[stage] = coordinateSet;
    const auto generate = [](GLenum coordinate, GLenum capability, GLint mode)
    {
        glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, mode);
        glEnable(capability);
    };
    switch (source)
    {
    case VL_GFX_TEXTURE_COORD_SOURCE_VERTEX:
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_Q);
        glDisable(GL_TEXTURE_GEN_R);
        // A negative set is replaced by set 0 for vertex coordinates only; with the other sources
        // it is stored as given.
        if (coordinateSet < 0)
            _texStageCoordIndex[stage] = 0;
        break;
    case VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION:
    {
        // Eye planes are taken in the model-view at the time of the call: the identity gives
        // the eye-space position itself.
        static const GLfloat planes[4][4] = {
            {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
        const GLenum capabilities[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                        GL_TEXTURE_GEN_Q};
        // The push and pop keep the caller's model-view intact. GL_MODELVIEW is left as the matrix
        // mode, as it is after setTextureMatrixState.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        for (int i = 0; i < 4; ++i)
        {
            generate(coordinates[i], capabilities[i], GL_EYE_LINEAR);
            glTexGenfv(coordinates[i], GL_EYE_PLANE, planes[i]);
        }
        glPopMatrix();
        break;
    }
    case VL_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP:
        // A sphere map is looked up in two dimensions, so S and T are enough.
        generate(GL_S, GL_TEXTURE_GEN_S, GL_SPHERE_MAP);
        generate(GL_T, GL_TEXTURE_GEN_T, GL_SPHERE_MAP);
        glDisable(GL_TEXTURE_GEN_Q);
        glDisable(GL_TEXTURE_GEN_R);
        break;
    case VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL:
    case VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_REFLECTION_VEC:
    {
        // Both modes yield a direction of three components, as a cube map lookup needs, and differ
        // only in which vector is used.
        const GLint mode = source == VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL
                               ? GL_NORMAL_MAP
                               : GL_REFLECTION_MAP;
        generate(GL_S, GL_TEXTURE_GEN_S, mode);
        generate(GL_T, GL_TEXTURE_GEN_T, mode);
        generate(GL_R, GL_TEXTURE_GEN_R, mode);
        glDisable(GL_TEXTURE_GEN_Q);
        break;
    }
    default:
        break;
    }
}

void vlOglVisualContext::getTextureStageCoordSource(int stage, VL_GFX_TEXTURE_COORD_SOURCE& source,
                                                    int& coordinateSet) const
{
    if (!validStage(stage))
        return;
    source = static_cast<VL_GFX_TEXTURE_COORD_SOURCE>(_texStageCoordSource[stage]);
    coordinateSet = _texStageCoordIndex[stage];
}

// Sphere, normal and reflection generation all compute from the vertex normal; the camera-space
// position does not. Stages count here even while they are disabled.
bool vlOglVisualContext::isNormalNeededByTexGen() const
{
    for (int stage = 0; stage < kStages; ++stage)
        switch (_texStageCoordSource[stage])
        {
        case VL_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP:
        case VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL:
        case VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_REFLECTION_VEC:
            return true;
        default:
            break;
        }
    return false;
}

// Turns a stage's texture matrix on or off. Off loads the identity, while on loads the top of the
// stage's stack as adjusted by appliedTextureMatrix. GL_MODELVIEW is the matrix mode on return.
void vlOglVisualContext::setTextureMatrixState(int stage, bool enable)
{
    if (!validStage(stage))
        return;
    // Without unit selection only stage 0 can be reached.
    if (entry<PFNGLACTIVETEXTUREPROC>(glProc(), GL_Proc::kActiveTexture) != nullptr)
        selectTextureUnit(stage);
    else if (stage != 0)
        return;
    // Must be set before the load below: appliedTextureMatrix reads this flag and would not return
    // the stack's matrix without it.
    _texMatrixEnable[stage] = enable;
    glMatrixMode(GL_TEXTURE);
    const Utils::vlMatrixStack* s = _texMat[stage];
    if (!enable)
        glLoadIdentity();
    else if (s != nullptr && s->getCount() != 0)
        glLoadMatrixf(appliedTextureMatrix(stage).getValue());
    glMatrixMode(GL_MODELVIEW);
}

// Gives the matrix that GL should hold for a stage. A bad stage, an empty stack or a disabled
// matrix yields a default-constructed one.
Math::vlMatrix44f vlOglVisualContext::appliedTextureMatrix(int stage) const
{
    const Utils::vlMatrixStack* s = validStage(stage) ? _texMat[stage] : nullptr;
    if (s == nullptr || s->getCount() == 0 || !_texMatrixEnable[stage])
        return Math::vlMatrix44f();
    Math::vlMatrix44f matrix = s->getTop();
    // Row vectors: the fourth column holds the projective terms.
    if (!_currentTextureProjectiveState[stage])
    {
        // With these four values the fourth coordinate of a point with w = 1 is x * 0 + y * 0 + z
        // * 0 + 1 = 1, so the divide by it changes nothing.
        float* m = matrix.getValue();
        m[3] = 0;
        m[7] = 0;
        m[11] = 0;
        m[15] = 1;
    }
    return matrix;
}

bool vlOglVisualContext::getTextureMatrixState(int stage) const
{
    return validStage(stage) && _texMatrixEnable[stage];
}

// The flag only matters when the matrix is loaded, so the matrix state is applied again with its
// enable flag unchanged.
void vlOglVisualContext::setTextureMatrixProjectiveState_OGL(int stage, bool projective)
{
    if (!validStage(stage))
        return;
    _currentTextureProjectiveState[stage] = projective;
    setTextureMatrixState(stage, _texMatrixEnable[stage]);
}

bool vlOglVisualContext::getTextureMatrixProjectiveState_OGL(int stage) const
{
    return validStage(stage) && _currentTextureProjectiveState[stage];
}

// Rebuilds the map from stages to GL units. Listed pairs come first, then each remaining stage in
// use takes the lowest free unit. If the list sends stage 0 to unit 2, then stages 1, 2 and 3 get
// units 0, 1 and 3. A null list gives the identity. Bindings in GL do not move until
// refreshTextureSamplers runs.
void vlOglVisualContext::changeTextureSamplerTable(const vlTextureSamplerSourceList* samplers)
{
    bool assigned[kStages] = {};
    bool taken[kStages] = {};
    for (int stage = 0; stage < kStages; ++stage)
        _textureSamplerTable[stage] = static_cast<uint32_t>(stage);
    if (samplers == nullptr)
        return;
    for (uint32_t i = 0; i < samplers->getCount(); ++i)
    {
        const vlTextureSamplerSource* source = samplers->get(i);
        // Both numbers index arrays of kStages entries, so a pair out of range is skipped and its
        // stage is treated as unlisted.
        if (source == nullptr || source->getTextureUnit() >= kStages ||
            source->getSamplerNumber() >= kStages)
            continue;
        const uint32_t stage = source->getTextureUnit();
        // When a stage is listed twice, the later pair replaces the earlier one in the table.
        _textureSamplerTable[stage] = source->getSamplerNumber();
        assigned[stage] = true;
        taken[source->getSamplerNumber()] = true;
    }
    for (int stage = 0; stage < _iNumTexStages && stage < kStages; ++stage)
    {
        if (assigned[stage])
            continue;
        for (int unit = 0; unit < kStages; ++unit)
            if (!taken[unit])
            {
                _textureSamplerTable[stage] = static_cast<uint32_t>(unit);
                taken[unit] = true;
                break;
            }
    }
}

// Binds the texture of each enabled stage to the unit the table now names. It belongs after a
// change of the table, when units may still carry the textures of other stages.
void vlOglVisualContext::refreshTextureSamplers()
{
    for (int stage = 0; stage < _iNumTexStages && stage < kStages; ++stage)
    {
        selectTextureUnit(static_cast<int>(sampler(static_cast<unsigned>(stage))));
        // Fixed-function GL lets an enabled 3D target win over 2D, and 2D over 1D. A target left
        // on from the unit's former stage could therefore hide the new texture.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_3D);
        const Texture* record = texture(_iCurrentTex[stage]);
        if (_texStageEnable[stage] && record != nullptr)
        {
            bindTextureName(*record);
            glEnable(record->target);
            addStatistic(kCounterTextures, 1);
        }
    }
    clearGLErrors();
}

// Sends the stored state of the stages in use to GL again by calling the ordinary setters with
// their own stored values. This works because the setters do not skip a value that is unchanged. A
// disabled stage has only its enable state repeated, and texture matrices are not part of the
// pass.
void vlOglVisualContext::makeTexModesCurrent()
{
    for (int stage = 0; stage < _iNumTexStages && stage < kStages; ++stage)
    {
        setTextureStageState(stage, _texStageEnable[stage]);
        const int handle = _iCurrentTex[stage];
        if (_texStageEnable[stage] && texture(handle) != nullptr)
        {
            // Comes before the filter and wrap calls, because applyToBoundStages reaches GL only
            // for textures that are bound at a stage.
            setTexture(handle, stage);
            Texture& record = *texture(handle);
            setTextureMinificationFilter(handle, record.minFilter);
            setTextureMagnificationFilter(handle, record.magFilter);
            setTextureAddressingMode(handle, record.wrapS, record.wrapT);
            setTextureMaxAnisotropy(handle, record.maxAnisotropy);
            applyTextureEnvironment(stage);
            setTextureStageCoordSource(
                stage, static_cast<VL_GFX_TEXTURE_COORD_SOURCE>(_texStageCoordSource[stage]),
                _texStageCoordIndex[stage]);
        }
    }
    // Drops errors raised during the pass, so that a later glGetError does not report them as its
    // own.
    clearGLErrors();
}

} // namespace Vor::Gfx
