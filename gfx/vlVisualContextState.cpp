// The render state that vlVisualContext keeps itself: the reset to the engine defaults, clip
// planes, stream vertex arrays, draws, the view-matrix hint, blending matrices and texture
// sub-region uploads.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

#include <algorithm>

namespace Vor::Gfx
{

namespace
{
// The engine settings of the rendering library live in section 4.
constexpr int kSettingsSection = 4;
// A device that reports more texture stages than this reports nonsense: reset one.
constexpr int kImplausibleTextureStages = 512;
// Upper bound on the stages that resetToDefault touches, however many the device offers.
constexpr int kMaxResetTextureStages = 16;
// Number of slots that setVertexArray and getVertexArray accept; valid streams are 0 to 15.
constexpr int kVertexStreams = 16;

// Also serves as the answer of getClipPlane for a bad index. That method returns a reference, so
// the plane must outlive the call.
const Math::vlVec4f kZeroPlane(0, 0, 0, 0);

// The value starts out as the default, so the result is defined even if the lookup leaves it
// untouched.
int settingInt(const char* name, int defaultValue)
{
    int value = defaultValue;
    Utils::vlGetRegistryValue(kSettingsSection, name, value, defaultValue);
    return value;
}

bool settingBool(const char* name, bool defaultValue)
{
    bool value = defaultValue;
    Utils::vlGetRegistryValue(kSettingsSection, name, value, defaultValue);
    return value;
}
} // namespace

VL_VISUAL_CONTEXT_OPERATIONS(VL_VC_DEFINE_NOOP_)

void vlVisualContext::updatePrimitiveCountDisplay(float) {}

void vlVisualContext::outputText(int, int, const char*) {}

// Each group is reset only if its bit is in the flags, and the groups are independent of one
// another. Values go through the setters rather than straight into fields, so whatever a setter
// does for the device happens here too.
void vlVisualContext::resetToDefault(VL_GFX_DEFAULT_STATE flags)
{
    const auto has = [flags](VL_GFX_DEFAULT_STATE group) { return (flags & group) != 0; };
    const Math::vlVec4f black(0, 0, 0, 0);
    const Math::vlVec4f opaqueBlack(0, 0, 0, 1);
    const Math::vlVec4f white(1, 1, 1, 1);

    if (has(VL_GFX_DEFAULT_STATE_LIGHTING))
    {
        setLightingState(false);
        setNormalizeNormalsState(false);
        setSceneAmbient(black);
    }
    if (has(VL_GFX_DEFAULT_STATE_MATERIAL))
    {
        setColor(white);
        setMaterialShininess(0);
        setMaterialDiffuse(white);
        setMaterialEmissive(opaqueBlack);
        setMaterialAmbient(opaqueBlack);
        setMaterialSpecular(opaqueBlack);
        setMaterialSpecularState(true);
        setMaterialColorMode(VL_GFX_MATERIAL_COMPONENT_NONE);
    }
    if (has(VL_GFX_DEFAULT_STATE_TEXTURE))
    {
        int stages = getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES);
        if (stages > kImplausibleTextureStages)
            stages = 1;
        // At least one stage and at most 16 are reset: a report of 8 gives 8, 32 gives 16, 0 gives
        // 1, and 600 has already been cut to 1 above.
        stages = std::clamp(stages, 1, kMaxResetTextureStages);
        for (int stage = 0; stage < stages; ++stage)
        {
            setTextureStageState(stage, false);
            setTextureStageFunc(stage, VL_GFX_TEXTURE_FUNCTION_MODULATE);
            setTextureStageCoordSource(stage, VL_GFX_TEXTURE_COORD_SOURCE_VERTEX, 0);
            setTextureMatrixState(stage, false);
        }
    }
    if (has(VL_GFX_DEFAULT_STATE_BLEND_MODE))
    {
        setBlendingState(false);
        setBlendingSourceDestination(VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA,
                                     VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_ALPHA);
    }
    if (has(VL_GFX_DEFAULT_STATE_STENCIL))
    {
        setStencilState(false);
        setStencilRefVal(0);
        setStencilFunc(VL_GFX_STENCIL_FUNCTION_ALWAYS);
        setStencilReadMask(0xFFFFFFFFu);
        setStencilWriteMask(0xFFFFFFFFu);
        setStencilOps(VL_GFX_STENCIL_OPERATION_KEEP, VL_GFX_STENCIL_OPERATION_KEEP,
                      VL_GFX_STENCIL_OPERATION_KEEP);
    }
    if (has(VL_GFX_DEFAULT_STATE_FOG))
    {
        setFogState(false);
        setFogDensity(0);
        setFogMode(VL_GFX_FOG_MODE_EXP2);
        setFogColor(opaqueBlack);
        setFogNear(1);
        setFogFar(1000);
    }
    if (has(VL_GFX_DEFAULT_STATE_RENDER_MODE))
    {
        // The shading mode comes from the registry, with 1 as the fallback, so this group can
        // reset to a configured value rather than a fixed one.
        const int shadingMode = settingInt("shadingMode", 1);
        setVertexMask(vlVertexComponentFilter(0xFFFFFFFFu));
        setClearColor(opaqueBlack);
        setClearDepth(1);
        setClearStencil(0);
        setVertexBlendingState(false);
        setViewportClippingState(true);
        setColorMask(true, true, true, true);
        setShadingMode(static_cast<VL_GFX_SHADING_MODE>(shadingMode));
    }
    if (has(VL_GFX_DEFAULT_STATE_MODES))
    {
        // These four registry values are the configurable part of the group; the other states
        // below are fixed.
        const bool cullEnable = settingBool("cullEnable", false);
        const int cullMode = settingInt("cullMode", 0);
        const int fillMode = settingInt("fillMode", 0);
        const int winding = settingInt("frontFaceWindingOrder", 1);
        setAlphaTestState(false);
        setAlphaFunc(VL_GFX_ALPHA_FUNCTION_GEQUAL);
        setAlphaRefValue(0);
        setCullFaceState(cullEnable);
        setCullFaceMode(static_cast<VL_GFX_CULL_FACE_MODE>(cullMode));
        setFrontFaceWindingOrder(static_cast<VL_GFX_WINDING_ORDER>(winding));
        setDepthTestState(true);
        setDepthTestFunction(VL_GFX_DEPTH_TEST_FUNCTION_LEQUAL);
        setDepthWriteState(true);
        setRenderMode(static_cast<VL_GFX_RENDER_MODE>(fillMode));
        setDitherState(false);
        setScissorType(VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT);
        // The cast selects the overload that takes a stream. Passing null there releases the
        // reference held for that slot.
        for (unsigned stream = 0; stream < kVertexStreams; ++stream)
            setVertexArray(static_cast<vlVertexArray2*>(nullptr), stream);
        // Until the plane list exists there is nothing to reset. The loop follows the count kept
        // by initClipPlanes, not the device capability.
        const int planes =
            _clipPlaneList != nullptr ? static_cast<int>(_clipPlaneList->getCount()) : 0;
        for (int plane = 0; plane < planes; ++plane)
        {
            setClipPlane(plane, kZeroPlane);
            setClipPlaneState(plane, false);
        }
    }
}

// Sizes the plane list from the device, then zeroes and disables every plane in it. It does
// nothing when the list has not been created.
void vlVisualContext::initClipPlanes()
{
    // The capability is read as a 16-bit count; the enable mask has one bit per plane, so no
    // more planes than its width are kept.
    const int16_t reported = static_cast<int16_t>(getCapability(VL_GFX_CAPABILITY_MAX_CLIP_PLANES));
    const int planes = std::clamp<int>(reported, 0, kMaxClipPlanes);
    if (_clipPlaneList == nullptr)
        return;
    // If the list cannot grow to the wanted size it is emptied, and the count is read back below
    // so that the loop covers only planes that exist.
    if (!_clipPlaneList->setCount(static_cast<uint32_t>(planes)))
        _clipPlaneList->setCount(0);
    const int kept = static_cast<int>(_clipPlaneList->getCount());
    for (int plane = 0; plane < kept; ++plane)
    {
        _clipPlaneList->set(static_cast<uint32_t>(plane), kZeroPlane);
        setClipPlane(plane, kZeroPlane);
        setClipPlaneState(plane, false);
    }
}

// The sign is tested before the cast, since -1 as an unsigned number would be huge. A missing list
// makes every index invalid.
bool vlVisualContext::isValidClipPlaneIndex(int index) const
{
    return _clipPlaneList != nullptr && index >= 0 &&
           static_cast<uint32_t>(index) < _clipPlaneList->getCount();
}

const Math::vlVec4f& vlVisualContext::getClipPlane(int index) const
{
    if (!isValidClipPlaneIndex(index))
        return kZeroPlane;
    return *_clipPlaneList->getPointer(static_cast<uint32_t>(index));
}

// The index check comes first and guards the shift: a negative or too large index reports a
// disabled plane instead of shifting by it.
bool vlVisualContext::getClipPlaneState(int index) const
{
    return isValidClipPlaneIndex(index) && (_clipPlaneState & (1u << index)) != 0;
}

// Keeps a reference to the array in its stream slot, then makes the array's internal buffer
// current through the single-argument overload. Streams of 16 and above are ignored.
void vlVisualContext::setVertexArray(vlVertexArray2* array, unsigned stream)
{
    if (stream >= kVertexStreams)
        return;
    if (array != _vertexArray2[stream])
    {
        // The new array is referenced before the old one is released, so it survives even if the
        // old array held the last other reference to it.
        Core::vlObject::ref(array);
        Core::vlObject::release(_vertexArray2[stream]);
        _vertexArray2[stream] = array;
    }
    // Clearing a slot ends here; the current buffer is not changed.
    if (array == nullptr)
        return;
    // An array that has no buffer yet is configured with no data first, so that there is one to
    // ask for below.
    if (array->getInternalBuffer().get() == nullptr)
        array->configure(VL_GFX_DRAW_POINTS, nullptr, nullptr, nullptr);
    // Holds the buffer for the duration of the call that makes it current.
    Core::vlSmartPointer<Core::vlObject> buffer = array->getInternalBuffer();
    setVertexArray(vlVertexArray::dynamicCast(buffer.get()));
}

vlVertexArray2* vlVisualContext::getVertexArray(unsigned stream)
{
    return stream < kVertexStreams ? _vertexArray2[stream] : nullptr;
}

// The last two arguments are ignored; only type, count and offset reach draw.
void vlVisualContext::drawIndexed(VL_GFX_DRAW type, int count, int offset, int, int)
{
    draw(type, count, offset);
}

// Takes the index array away so that draw finds none, then puts the same one back. The caller's
// index state is therefore unchanged afterwards, and nothing is detached when no array was set.
void vlVisualContext::drawNonIndexed(VL_GFX_DRAW type, int count, int offset)
{
    // Hold the index array across the call: detaching it may drop the context's reference.
    Core::vlSmartPointer<vlIndexArray> indices(getIndexArray());
    if (indices.get() != nullptr)
        setIndexArray(nullptr);
    draw(type, count, offset);
    if (indices.get() != nullptr)
        setIndexArray(indices.get());
}

// Only marks the inverse as stale. Setting the hint several times between reads therefore costs a
// single inversion, made in getViewMatrixInverse.
void vlVisualContext::setViewMatrixHint(const Math::vlMatrix44f& matrix)
{
    _viewMatrixHint = matrix;
    _viewMatrixDirty = true;
}

void vlVisualContext::getViewMatrixHint(Math::vlMatrix44f& matrix) const
{
    matrix = _viewMatrixHint;
}

void vlVisualContext::getViewMatrixInverse(Math::vlMatrix44f& matrix)
{
    if (_viewMatrixDirty)
    {
        // A singular hint has no inverse: the identity stands in, as for a new context.
        if (_viewMatrixInverse.invert(_viewMatrixHint) != Core::kSuccess)
            _viewMatrixInverse = Math::vlMatrix44f();
        _viewMatrixDirty = false;
    }
    matrix = _viewMatrixInverse;
}

// Stores the caller's pointer without copying, so the matrices must stay alive as long as blending
// may read them, as softwareBlendVertex does. It also computes one normal matrix per blending
// matrix. A null pointer counts as zero matrices.
void vlVisualContext::setBlendingMatrices(unsigned count, const Math::vlMatrix44f* matrices)
{
    if (matrices == nullptr)
        count = 0;
    _blendMatricesCount = static_cast<int32_t>(count);
    _blendMatrices = const_cast<Math::vlMatrix44f*>(matrices);
    // The block only grows: after 40 matrices, a call with 20 reuses it. Old contents need not be
    // kept because the loop below rewrites each entry in use.
    if (count > _inverseTransposeCount)
    {
        Core::vlMemory::vlFree(_inverseTranspose.data);
        // The normal matrices feed vector code: 16-byte aligned blocks.
        _inverseTranspose.data =
            Core::vlMemory::vlMallocAligned(count * sizeof(Math::vlMatrix44f), 16);
        const bool allocated = _inverseTranspose.data != nullptr;
        _inverseTranspose.count = allocated ? count : 0;
        _inverseTransposeCount = allocated ? count : 0;
        // With a count of zero the loop below is skipped and never writes through the null block.
        if (!allocated)
            _blendMatricesCount = 0;
    }
    auto* normals = static_cast<Math::vlMatrix44f*>(_inverseTranspose.data);
    for (int32_t i = 0; i < _blendMatricesCount; ++i)
    {
        // Normals need the inverse transpose to stay perpendicular to a surface under uneven
        // scaling. A matrix that scales x by 2 gives a normal matrix that scales x by 0.5. A
        // singular matrix falls back to the identity.
        Math::vlMatrix44f inverse;
        if (inverse.invert(matrices[i]) != Core::kSuccess)
            inverse = Math::vlMatrix44f();
        // Cleared before the transpose, these entries end up as zeros at (0, 3), (1, 3) and (2, 3)
        // of the normal matrix.
        inverse(3, 0) = 0;
        inverse(3, 1) = 0;
        inverse(3, 2) = 0;
        normals[i].transpose(inverse);
    }
    // Advances on every call, even when the same pointer is passed again or the count is zero, so
    // a remembered value reveals that the matrices were set since.
    ++_blendIndex;
}

int vlVisualContext::getBlendingMatricesCount()
{
    return _blendMatricesCount;
}

// Calls the longer overload and discards the mipmap level count.
void vlVisualContext::getTextureInfo(int texture, int& width, int& height, int& format, int& source,
                                     unsigned& mode) const
{
    unsigned mipmapLevels = 0;
    getTextureInfo(texture, width, height, format, source, mode, mipmapLevels);
}

// Uploads a rectangle of the image that starts at the source position. For a 256 by 256 image, a
// request for all of it from (0, 0) passes the image straight on, while a 64 by 64 piece from (32,
// 0) is first copied into a temporary image.
void vlVisualContext::setTextureRegion(int texture, int level, int sourceX, int sourceY, int x,
                                       int y, int width, int height, vlImage* image)
{
    if (image == nullptr)
        return;
    const bool whole =
        sourceX == 0 && sourceY == 0 && width == image->getWidth() && height == image->getHeight();
    if (whole)
    {
        setTextureRegion(texture, level, x, y, width, height, image);
        return;
    }
    Core::vlSmartPointer<vlImage> part(vlImage::_instantiateRefFromPool(getMemoryPool()));
    // A failed allocation or copy ends the upload silently, leaving the texture as it was.
    if (part.get() == nullptr || !part->copySubImage(image, sourceX, sourceY, width, height))
        return;
    setTextureRegion(texture, level, x, y, width, height, part.get());
}

// Only level 0 is passed on, to the overload without a level. Requests for other levels have no
// effect here.
void vlVisualContext::setTextureRegion(int texture, int level, int x, int y, int width, int height,
                                       vlImage* image)
{
    if (level == 0)
        setTextureRegion(texture, x, y, width, height, image);
}

// Records the flag without any device call.
void vlVisualContext::setDitherState(bool enable)
{
    _ditherState = enable;
}

VL_GFX_SCISSOR_TYPE vlVisualContext::getScissorType()
{
    return _scissorType;
}

} // namespace Vor::Gfx
