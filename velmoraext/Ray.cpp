/*
 * Turns a start point and a direction into a short line strip that is recomputed for the matrices
 * of each apply. Init stores the two vectors and makes sure a vertex array exists; apply maps them
 * to clip space, clips them with two Polytope objects, maps the remaining points back to model
 * space and passes them to UpdateVertexArray, after which the base class draws. The polytopes are
 * static and shared by all rays, so the class must be registered before apply can draw. The vertex
 * array holds the result of the latest successful update, not a lasting shape of the ray.
 */
#include "velmoraext/Ray.h"

#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLMath/vlScalar.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"

#include <cmath>
#include <limits>

namespace Vor::tarvio
{

using Math::vlMatrix44f;
using Math::vlVec4f;

VL_IMPLEMENT_ENGINE_CLASS(Ray, Attrs::vlGeometryAttr1_5, ::_tarvio_velmoraext_Init,
                          &Ray::arkRegisterInitialize, &Ray::arkRegisterUser, nullptr)

Math::vlVec4fMetaField* Ray::k_start = nullptr;
// Null before registration; the rows in arkRegisterInitialize tie each one to its member.
Math::vlVec4fMetaField* Ray::k_direction = nullptr;
Polytope* Ray::side_planes_ = nullptr;
Polytope* Ray::near_far_planes_ = nullptr;

namespace
{

// Depth limit of the clamped ends: just inside the near and far planes, so that the ends are
// not clipped away by the rasteriser's own depth clipping.
constexpr float kDepthLimit = 0.9999f;
// A start this close to the eye (eye space) counts as in the eye.
constexpr float kEyeTolerance = 0.0001f;
// A clip-space w this close to 0 is a point at infinity that cannot be projected.
constexpr float kInfinityTolerance = 5e-7f;
// Room for the start, at most two depth crossings and the end, the largest strip that apply
// builds.
constexpr int kVertexCount = 4;

vlVec4f times(const vlVec4f& v, const vlMatrix44f& m)
{
    vlVec4f r;
    r.transform(v, m);
    return r;
}

// Compares the ratio z / w, not z itself, so that the limits also hold for a negative w: z = 2 and
// w = -1 give q = -2, and z becomes 0.9999, a ratio of -0.9999.
void clampDepth(vlVec4f& p)
{
    const float q = p[2] / p[3];
    if (q < -kDepthLimit)
        p[2] = -kDepthLimit * p[3];
    else if (q > kDepthLimit)
        p[2] = kDepthLimit * p[3];
    else
        p[2] = p[3] * q;
}

} // namespace

Ray::Ray() = default;

void Ray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_EX(Ray, "start_", k_start, start_, Math::vlVec4fMetaField, nullptr),
        VL_FIELD_EX(Ray, "direction_", k_direction, direction_, Math::vlVec4fMetaField, nullptr),
    };
    VL_REGISTER_FIELDS(fields);
}

void Ray::arkRegisterUser()
{
    // A repeated registration frees the earlier pair first, so that neither leaks.
    deletePolytopes();
    side_planes_ = new Polytope();
    // (1, 0, 0, 1) keeps the points with x + w >= 0: x = -2 with w = 1 has the distance -1 and
    // lies outside.
    side_planes_->addPlane({1, 0, 0, 1});
    side_planes_->addPlane({-1, 0, 0, 1});
    side_planes_->addPlane({0, 1, 0, 1});
    side_planes_->addPlane({0, -1, 0, 1});
    near_far_planes_ = new Polytope();
    near_far_planes_->addPlane({0, 0, 1, kDepthLimit});
    near_far_planes_->addPlane({0, 0, -1, kDepthLimit});
    _Meta->registerClassDestructor(&Ray::deletePolytopes);
}

// Clears the pointers as well as freeing the objects, so a second call has no effect and apply
// returns at its null check.
void Ray::deletePolytopes()
{
    delete side_planes_;
    side_planes_ = nullptr;
    delete near_far_planes_;
    near_far_planes_ = nullptr;
}

bool Ray::Init(const Math::vlVec3f& start, const Math::vlVec3f& direction)
{
    // With w = 1 a matrix's translation moves the start; with w = 0 it leaves the direction alone,
    // which makes that vector the ray's point at infinity.
    start_ = vlVec4f(start, 1.0f);
    direction_ = vlVec4f(direction, 0.0f);
    if (getVertexArray() == nullptr)
        ConfigureVertexArray();
    return getVertexArray() != nullptr;
}

bool Ray::ConfigureVertexArray()
{
    Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    return configureVertexArray(format, kVertexCount, kClientMemory, nullptr) > 0;
}

bool Ray::UpdateVertexArray(const vlVec4f* points, int count)
{
    Gfx::vlVertexArray* array = getVertexArray();
    if (count < 2 || array == nullptr || count > static_cast<int>(array->getCount()))
        return false;
    Gfx::vlComponentEditInfo edit;
    edit.component = Gfx::vlVertexComponent(Gfx::VL_GFX_POSITION, 0);
    edit.first = 0;
    edit.count = static_cast<uint32_t>(count);
    array->getEditableComponent(&edit, 1);
    if (edit.data == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
        Gfx::vlGetPosition(edit, static_cast<unsigned>(i)) = points[i].getVec3();
    array->commitComponentEdits(edit, 0);
    if (!configurePrimitive(Gfx::VL_GFX_DRAW_LINE_STRIP, 1, 0, 0))
        return false;
    // The strip length follows the count of this call, so when a ray needs fewer points than
    // before, the old positions behind them stay in the array but are not drawn.
    setPrimitiveLength(0, static_cast<unsigned>(count));
    return true;
}

void Ray::computeBound(Math::vlVec3f* min, Math::vlVec3f* max)
{
    // A finite factor keeps a zero direction component at zero; infinity times zero would give
    // NaN.
    const float far = std::numeric_limits<float>::max();
    if (min != nullptr)
        *min = start();
    if (max != nullptr)
        *max = start() + direction() * far;
}

void Ray::apply(Gfx::vlVisualContext* context)
{
    if (context == nullptr || side_planes_ == nullptr || near_far_planes_ == nullptr)
        return;
    vlMatrix44f modelView;
    vlMatrix44f projection;
    context->getMatrix(Gfx::VL_GFX_MATRIX_STACK_MODELVIEW, modelView);
    context->getMatrix(Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection);
    const vlMatrix44f toClip = modelView * projection;

    const vlVec4f eyeStart = times(start_, modelView);
    const bool inFront = eyeStart[2] < 0.0f;
    vlVec4f start = start_;
    // Under a perspective projection a point in the eye has w = 0 and no place on the screen. The
    // nudge goes to the local copy, so start_ keeps its value.
    if (eyeStart.almostEqual(vlVec4f(0, 0, 0, 1), kEyeTolerance))
        start.addScaled(kEyeTolerance, direction_);

    vlVec4f r = times(start, toClip);
    if (inFront && r[3] != 0.0f)
        r.scale(1.0f / r[3]);
    vlVec4f e = times(direction_, toClip);
    // r + d t equals (1 - t) r + t e, so t = 0 is the start, t = 1 the point at infinity, and the
    // values between run over the ray. That is why a finite segment can stand for the endless
    // line.
    vlVec4f d = e - r;

    ClipResult clip;
    side_planes_->ClipSegment(r, e, clip);
    if (clip.status == ClipResult::kRejected)
        return;
    if (clip.status == ClipResult::kClipped)
    {
        // The end moves first because both formulas count from the unclipped r and d. Moving r
        // first would place the end wrongly.
        if (clip.tExit < 1.0f)
            e = r + d * clip.tExit;
        if (clip.tEnter > 0.0f)
            r = r + d * clip.tEnter;
        // The next clip measures its parameters on the shortened segment, so d has to match the
        // new ends.
        d = e - r;
    }
    if (Math::vlAlmostEqualf(e[3], 0.0f, kInfinityTolerance))
        return;

    // A rejection here does not stop the drawing: a segment wholly before the near limit or beyond
    // the far one still gives its two ends, which are then clamped in depth. The interval is read
    // only for kClipped, since kInside leaves the values of the side clip in place.
    near_far_planes_->ClipSegment(r, e, clip);
    vlVec4f points[kVertexCount];
    int count = 0;
    points[count++] = r;
    if (clip.status == ClipResult::kClipped && clip.tEnter > 0.0f)
        points[count++] = r + d * clip.tEnter;
    if (clip.status == ClipResult::kClipped && clip.tExit < 1.0f)
        points[count++] = r + d * clip.tExit;
    points[count++] = e;
    if (clip.status != ClipResult::kInside)
    {
        // Only the outer points need clamping; the crossings between them already lie on a depth
        // limit.
        clampDepth(points[0]);
        clampDepth(points[count - 1]);
    }

    vlMatrix44f toModel;
    if (toModel.invert(toClip) != Core::kSuccess)
        return;
    for (int i = 0; i < count; ++i)
    {
        points[i] = times(points[i], toModel);
        if (points[i][3] == 0.0f)
            return;
        // The vertex array takes three coordinates per point, so w has to be divided out before it
        // is dropped.
        points[i].scale(1.0f / points[i][3]);
    }
    if (UpdateVertexArray(points, count))
        Attrs::vlGeometryAttr1_5::apply(context);
}

} // namespace Vor::tarvio
