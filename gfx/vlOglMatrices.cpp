// Matrix stacks, clip planes, occlusion queries and frame statistics of the OpenGL context.
// The context keeps its own 14 stacks and loads the projection and model-view tops into
// OpenGL whenever they change, so matrices are read back without GL queries and re-issued
// after a change of GL context. Occlusion queries report no support.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLUtils/vlMatrixStack.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>

namespace Vor::Gfx
{

namespace
{
// Projection and model-view, eight texture stages and four vertex-blend stacks: 2 + 8 + 4 = 14.
constexpr int kStackCount = 14;
constexpr int kFirstTextureStack = VL_GFX_MATRIX_STACK_TEXTURE_0;
constexpr int kFirstBlendStack = VL_GFX_MATRIX_STACK_VERTEX_BLEND_0;
constexpr int kTextureStages = 8;

// Takes the blend ids as the last ones, so an id added after them would count as a blend stack
// once kStackCount grew.
bool isBlendStack(int which)
{
    return which >= kFirstBlendStack && which < kStackCount;
}

// The library-wide counters and, for the first five, the current and previous samples.
struct Statistics
{
    // Running totals. Sampling only copies them; apart from resetStatistics, just the two particle
    // counters are set back to 0, when getStatisticValue reads them.
    std::array<uint64_t, vlOglVisualContext::kCounterCount> running{};
    // Entry i of both sample arrays belongs to kSampled[i]; the difference current - previous is
    // what happened in the last interval.
    std::array<uint64_t, 5> current{};
    std::array<uint64_t, 5> previous{};
};
// One instance serves every context, so the counts of several contexts add up here and a reset
// clears them for all.
Statistics gStatistics;

// The sampled counters, in sample order.
constexpr vlOglVisualContext::vlStatisticCounter kSampled[5] = {
    vlOglVisualContext::kCounterFrames, vlOglVisualContext::kCounterVertices,
    vlOglVisualContext::kCounterTriangles, vlOglVisualContext::kCounterDrawCalls,
    vlOglVisualContext::kCounterTextures};

// The numbers returned must follow the order of kSampled, as getStatisticValue uses them to index
// the samples. -1 marks a statistic that is not sampled and has to be answered another way.
int sampleIndex(VL_GFX_STATISTIC statistic)
{
    switch (statistic)
    {
    case VL_GFX_STATISTIC_FRAME_COUNT:
        return 0;
    case VL_GFX_STATISTIC_VERTEX_COUNT:
        return 1;
    case VL_GFX_STATISTIC_TRIANGLE_COUNT:
        return 2;
    case VL_GFX_STATISTIC_DRAW_CALL_COUNT:
        return 3;
    case VL_GFX_STATISTIC_TEXTURE_COUNT:
        return 4;
    default:
        return -1;
    }
}
} // namespace

void vlOglVisualContext::initMatrixStacks()
{
    // A new stack holds the identity already; a stack emptied by a caller gets it back.
    for (int which = 0; which < kStackCount; ++which)
        if (Utils::vlMatrixStack* s = stack(which))
            if (s->getCount() == 0)
                s->push(Math::vlMatrix44f());
}

// The one place that maps an id to its stack. An unknown id gives null, which the operations below
// treat as nothing to do.
Utils::vlMatrixStack* vlOglVisualContext::stack(int which) const
{
    switch (which)
    {
    case VL_GFX_MATRIX_STACK_PROJECTION:
        return _projMat;
    case VL_GFX_MATRIX_STACK_MODELVIEW:
        return _mvMat;
    case VL_GFX_MATRIX_STACK_VERTEX_BLEND_0:
        return _blendMat0;
    case VL_GFX_MATRIX_STACK_VERTEX_BLEND_1:
        return _blendMat1;
    case VL_GFX_MATRIX_STACK_VERTEX_BLEND_2:
        return _blendMat2;
    case VL_GFX_MATRIX_STACK_VERTEX_BLEND_3:
        return _blendMat3;
    default:
        // The texture ids are consecutive, so the offset is the stage: the first texture id plus 3
        // gives _texMat[3].
        if (which >= kFirstTextureStack && which < kFirstTextureStack + kTextureStages)
            return _texMat[which - kFirstTextureStack];
        return nullptr;
    }
}

// Run after each operation that changes a top, so that OpenGL follows the stack. Vertex-blend
// matrices are kept on the host only and are never loaded here.
void vlOglVisualContext::loadStackTop(int which)
{
    Utils::vlMatrixStack* s = stack(which);
    if (s == nullptr || isBlendStack(which))
        return;
    if (which == VL_GFX_MATRIX_STACK_PROJECTION || which == VL_GFX_MATRIX_STACK_MODELVIEW)
    {
        // The matrix mode stays at whichever of the two was loaded last; code that issues its own
        // GL matrix calls has to set the mode first.
        glMatrixMode(which == VL_GFX_MATRIX_STACK_PROJECTION ? GL_PROJECTION : GL_MODELVIEW);
        glLoadMatrixf(s->getTop().getValue());
        return;
    }
    const int stage = which - kFirstTextureStack;
    // With the stage's texture matrix off, the new top stays in the stack and OpenGL is left as it
    // is.
    if (_texMatrixEnable[stage])
        setTextureMatrixState(stage, true);
}

// There is no null check as in getMatrix: the projection stack must exist before this is called.
const Math::vlMatrix44f& vlOglVisualContext::getCurrentProjectionMatrix() const
{
    return _projMat->getTop();
}

// Only reserves room; a size of 0 or less is ignored. It works on blend stacks even while blending
// is off, when getStackSize reports 0 for them.
void vlOglVisualContext::setStackSize(VL_GFX_MATRIX_STACK which, int size)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && size > 0)
        s->reserve(static_cast<uint32_t>(size));
}

int vlOglVisualContext::getStackSize(VL_GFX_MATRIX_STACK which) const
{
    const Utils::vlMatrixStack* s = stack(which);
    if (s == nullptr || (isBlendStack(which) && !_vtxBlendEnable))
        return 0;
    return static_cast<int>(s->getCapacity());
}

namespace
{
// Whether an operation that changes a stack applies to it now: vertex-blend stacks only
// while vertex blending is on.
bool changeable(int which, bool blending)
{
    // With blending off, a push or load on a blend stack is dropped without a message, while one
    // on the projection stack goes through.
    return !isBlendStack(which) || blending;
}
} // namespace

// The only stack operation here without a load into OpenGL: the push is taken to leave the value
// on top as it was.
void vlOglVisualContext::pushMatrix(VL_GFX_MATRIX_STACK which)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && changeable(which, _vtxBlendEnable))
        s->push();
}

// The matrix uncovered by the pop has to be loaded again, or OpenGL would go on drawing with the
// one just removed.
void vlOglVisualContext::popMatrix(VL_GFX_MATRIX_STACK which)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && changeable(which, _vtxBlendEnable))
    {
        s->pop();
        loadStackTop(which);
    }
}

void vlOglVisualContext::setMatrix(VL_GFX_MATRIX_STACK which, const Math::vlMatrix44f& matrix)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && changeable(which, _vtxBlendEnable))
    {
        s->load(matrix);
        loadStackTop(which);
    }
}

// The stack pushes and multiplies in one call, so OpenGL is loaded once, with the product.
void vlOglVisualContext::pushPreMultiply(VL_GFX_MATRIX_STACK which, const Math::vlMatrix44f& matrix)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && changeable(which, _vtxBlendEnable))
    {
        s->pushPreMultiply(matrix);
        loadStackTop(which);
    }
}

void vlOglVisualContext::pushPostMultiply(VL_GFX_MATRIX_STACK which,
                                          const Math::vlMatrix44f& matrix)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && changeable(which, _vtxBlendEnable))
    {
        s->pushPostMultiply(matrix);
        loadStackTop(which);
    }
}

void vlOglVisualContext::preMultiply(VL_GFX_MATRIX_STACK which, const Math::vlMatrix44f& matrix)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && changeable(which, _vtxBlendEnable))
    {
        s->preMultiply(matrix);
        loadStackTop(which);
    }
}

void vlOglVisualContext::postMultiply(VL_GFX_MATRIX_STACK which, const Math::vlMatrix44f& matrix)
{
    if (Utils::vlMatrixStack* s = stack(which); s != nullptr && changeable(which, _vtxBlendEnable))
    {
        s->postMultiply(matrix);
        loadStackTop(which);
    }
}

// Reading is not tied to vertex blending, unlike changing. An unknown id gives a default matrix,
// the same value initMatrixStacks pushes as the identity.
void vlOglVisualContext::getMatrix(VL_GFX_MATRIX_STACK which, Math::vlMatrix44f& matrix) const
{
    const Utils::vlMatrixStack* s = stack(which);
    matrix = s != nullptr ? s->getTop() : Math::vlMatrix44f();
}

// Re-issues the host copies after OpenGL's own matrices can no longer be relied on, as
// reapplyState does. Stages whose matrix is off are passed on too, so that OpenGL also learns the
// off state.
void vlOglVisualContext::makeMatrixsCurrent()
{
    loadStackTop(VL_GFX_MATRIX_STACK_PROJECTION);
    loadStackTop(VL_GFX_MATRIX_STACK_MODELVIEW);
    // Both limits are needed: the stage count of the context may be below 8, and the stack ids
    // cover no more than 8.
    for (int stage = 0; stage < _iNumTexStages && stage < kTextureStages; ++stage)
        setTextureMatrixState(stage, _texMatrixEnable[stage]);
}

// OpenGL transforms the equation by the inverse of the model-view matrix loaded at this moment, so
// that matrix must be set first. The list keeps the equation as given.
void vlOglVisualContext::setClipPlane(int plane, const Math::vlVec4f& equation)
{
    if (!isValidClipPlaneIndex(plane))
        return;
    _clipPlaneList->set(static_cast<uint32_t>(plane), equation);
    const GLdouble values[4] = {equation[0], equation[1], equation[2], equation[3]};
    glClipPlane(GL_CLIP_PLANE0 + static_cast<GLenum>(plane), values);
}

void vlOglVisualContext::setClipPlaneState(int plane, bool enable)
{
    if (!isValidClipPlaneIndex(plane))
        return;
    // One bit per plane: enabling plane 3 with state 1 gives 1 | 8 = 9, and disabling it again
    // gives 1. The mask is 16 bits wide.
    const uint16_t bit = static_cast<uint16_t>(1u << plane);
    _clipPlaneState = enable ? (_clipPlaneState | bit) : (_clipPlaneState & ~bit);
    if (enable)
        glEnable(GL_CLIP_PLANE0 + static_cast<GLenum>(plane));
    else
        glDisable(GL_CLIP_PLANE0 + static_cast<GLenum>(plane));
}

// The flag agrees with the query methods below, which create nothing and answer -1 or false.
void vlOglVisualContext::initOcclusionQueries()
{
    _bOcclusionQuerySupport = false;
}

int vlOglVisualContext::createQuery()
{
    return -1;
}

void vlOglVisualContext::destroyQuery(int) {}

bool vlOglVisualContext::isQuery(int)
{
    return false;
}

void vlOglVisualContext::beginQuery(int) {}

void vlOglVisualContext::endQuery() {}

// Never becomes true, so a caller must not wait for a result in a loop without checking for query
// support first.
bool vlOglVisualContext::getQueryResultAvailable(int)
{
    return false;
}

int vlOglVisualContext::getQueryResult(int)
{
    return -1;
}

void vlOglVisualContext::addStatistic(vlStatisticCounter counter, uint64_t amount)
{
    if (counter >= 0 && counter < kCounterCount)
        gStatistics.running[counter] += amount;
}

// Stops at 0, as an unsigned counter would wrap round: taking 8 from 5 subtracts min(8, 5) = 5 and
// leaves 0.
void vlOglVisualContext::subtractStatistic(vlStatisticCounter counter, uint64_t amount)
{
    if (counter >= 0 && counter < kCounterCount)
        gStatistics.running[counter] -= std::min(amount, gStatistics.running[counter]);
}

// Clears the samples along with the totals; old samples against new totals would give meaningless
// differences.
void vlOglVisualContext::resetStatistics()
{
    gStatistics = Statistics();
}

// Has to list the same statistics that getStatisticValue can answer; for others that method
// returns -1.
bool vlOglVisualContext::getStatisticCapability(VL_GFX_STATISTIC statistic)
{
    switch (statistic)
    {
    case VL_GFX_STATISTIC_VERTEX_COUNT:
    case VL_GFX_STATISTIC_TRIANGLE_COUNT:
    case VL_GFX_STATISTIC_TEXTURE_COUNT:
    case VL_GFX_STATISTIC_TEXTURE_ALLOCATED:
    case VL_GFX_STATISTIC_FRAME_COUNT:
    case VL_GFX_STATISTIC_DRAW_CALL_COUNT:
    case VL_GFX_STATISTIC_PARTICLE_UPDATE_COUNT:
    case VL_GFX_STATISTIC_PARTICLE_COUNT:
        return true;
    default:
        return false;
    }
}

// The switch value is ignored because counting is not turned on or off; the result only tells
// whether the statistic exists.
bool vlOglVisualContext::setStatistic(VL_GFX_STATISTIC statistic, bool)
{
    return getStatisticCapability(statistic);
}

bool vlOglVisualContext::getStatistic(VL_GFX_STATISTIC statistic)
{
    return getStatisticCapability(statistic);
}

// Closes an interval: the last sample becomes the previous one before the totals are copied.
// Called twice with no frame between, it leaves a frame count of 0 and so per-frame values of 0.
void vlOglVisualContext::getStatistic()
{
    for (size_t i = 0; i < gStatistics.current.size(); ++i)
    {
        gStatistics.previous[i] = gStatistics.current[i];
        gStatistics.current[i] = gStatistics.running[kSampled[i]];
    }
}

// Reports the interval between the last two samples. If frames went from 100 to 110 and triangles
// from 5000 to 25000, the triangle value is 20000 / 10 = 2000 per frame.
float vlOglVisualContext::getStatisticValue(VL_GFX_STATISTIC statistic)
{
    const uint64_t frames = gStatistics.current[0] - gStatistics.previous[0];
    // With no frame in the interval there is nothing to divide by: every per-frame value is 0.
    const auto perFrame = [frames](uint64_t amount)
    { return frames == 0 ? 0.0f : static_cast<float>(static_cast<double>(amount) / frames); };
    // Answered before the sampled statistics, since frames divided by frames would give 1.
    if (statistic == VL_GFX_STATISTIC_FRAME_COUNT)
        return static_cast<float>(frames);
    const int sample = sampleIndex(statistic);
    if (sample >= 0)
        return perFrame(gStatistics.current[static_cast<size_t>(sample)] -
                        gStatistics.previous[static_cast<size_t>(sample)]);
    switch (statistic)
    {
    // The amount held now, taken from the running total: neither sampled nor divided by frames.
    case VL_GFX_STATISTIC_TEXTURE_ALLOCATED:
        return static_cast<float>(gStatistics.running[kCounterTextureBytes]);
    case VL_GFX_STATISTIC_PARTICLE_UPDATE_COUNT:
    case VL_GFX_STATISTIC_PARTICLE_COUNT:
    {
        // Bound by reference because reading also empties the counter: a second read without new
        // counts gives 0.
        uint64_t& counter =
            gStatistics
                .running[statistic == VL_GFX_STATISTIC_PARTICLE_COUNT ? kCounterParticles
                                                                      : kCounterParticleUpdates];
        const float value = perFrame(counter);
        counter = 0;
        return value;
    }
    default:
        return -1.0f;
    }
}

} // namespace Vor::Gfx
