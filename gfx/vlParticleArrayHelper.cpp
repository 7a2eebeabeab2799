// The particle emitters: fill every particle of an array with randomised start values. The
// random numbers come from the Windows runtime's sequence (0 to 32767), which the caller
// seeds, so a seed gives the same particles on every platform.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlParticleArray.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/win32/CrtRandom.h"

#include <cmath>

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlParticleArrayHelperDependencies[] = {&vlParticleArray::arkRegister,
                                                                      nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlParticleArrayHelper, Core::vlObject,
                       &vlParticleArrayHelper::arkRegisterInitialize, nullptr,
                       kvlParticleArrayHelperDependencies)

Core::vlMetaEnum* vlParticleArrayHelper::getVL_GFX_PARTICLE_ARRAY_HELPER_COMPONENTMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT,
                            vlParticleArrayHelper_VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT_LIST);
}

void vlParticleArrayHelper::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlParticleArrayHelper);
}

namespace
{

constexpr float kTwoPi = 6.2831855f;
// A float angle times this constant is computed in double and rounded to float once, at the cast.
constexpr double kDegreesToRadians = 0.017453292;

// Uniform from 0 to 1 with both ends reachable: a draw of 0 gives 0 and 32767 gives exactly 1. A
// call uses up one number of the shared sequence, so adding, dropping or reordering calls changes
// the values that later particles get from the same seed.
float unitRandom()
{
    return static_cast<float>(CrtRand() / 32767.0);
}

// The turn that takes (0, 0, -1) onto the axis; the identity when the axis lies along z.
Math::vlMatrix44f orientationOf(const Math::vlVec3f& axis)
{
    Math::vlVec3f direction = axis;
    direction.normalize();
    const Math::vlVec3f down(0.0f, 0.0f, -1.0f);
    Math::vlVec3f turnAxis;
    turnAxis.cross(down, direction);
    Math::vlMatrix44f orientation;
    // The cross product of two unit vectors is as long as the sine of the angle between them, so
    // close to zero there is no usable turn axis to normalise. An axis along -z and one along +z
    // both end here.
    if (turnAxis.length() <= 5e-7f)
        return orientation;
    turnAxis.normalize();
    // Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN,
    // and that would spread through the matrix to the particles turned by it.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, down.dot(direction)));
    orientation.makeRotationRadians(std::acos(cosine), turnAxis);
    return orientation;
}

Math::vlVec3f turned(const Math::vlMatrix44f& orientation, const Math::vlVec3f& v)
{
    Math::vlVec3f result;
    result.transformVector(v, orientation);
    return result;
}

void addTo(float* values, const Math::vlVec4f& offset, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] += offset[i];
}

} // namespace

void vlParticleArrayHelper::setParticleArray(vlParticleArray* array)
{
    // The new array is referenced before the old one is released, so passing the array already
    // held cannot drop its last reference in between.
    Core::vlObject::ref(array);
    vlParticleArray* old = _particleArray;
    _particleArray = array;
    Core::vlObject::release(old);
}

// Adds a random share of _randomVector to base, component by component, so the spread runs from
// base to base + _randomVector and is not centred on base. With base 1, _randomVector 2 and a draw
// of 0.25 the component is 1.5. With _globalRandomNumber one draw scales all four components,
// which puts the results on a straight line; otherwise four draws fill a box.
Math::vlVec4f vlParticleArrayHelper::generateVector(const Math::vlVec4f& base) const
{
    Math::vlVec4f out = _randomVector;
    if (_globalRandomNumber)
    {
        const float u = unitRandom();
        for (int i = 0; i < 4; ++i)
            out[i] *= u;
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            out[i] *= unitRandom();
    }
    for (int i = 0; i < 4; ++i)
        out[i] += base[i];
    return out;
}

// Runs change on the particle in each slot up to the array's particle count and commits the edit
// afterwards. A return inside change leaves only that particle; the commit and the loop go on.
template <class Change>
void vlParticleArrayHelper::forEachParticle(Change change)
{
    if (_particleArray == nullptr)
        return;
    const unsigned count = _particleArray->getParticleCount();
    for (unsigned i = 0; i < count; ++i)
    {
        vlParticle* particle = _particleArray->getEditableParticle(i);
        if (particle == nullptr)
        {
            // The slot has no particle yet, so a reset one is appended. fresh is a local, so the
            // stored particle is fetched again by index before it is edited.
            vlParticle fresh;
            fresh.reset();
            if (_particleArray->appendParticle(&fresh) < 0)
                return;
            particle = _particleArray->getEditableParticle(i);
            if (particle == nullptr)
                return;
        }
        change(*particle);
        _particleArray->commitParticleEdits(*particle);
    }
}

// Adds a generated vector to one field of each particle. The row of targets is the component and
// the column the order: 0 for the value, 1 for its velocity, 2 for its acceleration. Component 1
// with order 2 therefore adds four values to colorAcceleration.
void vlParticleArrayHelper::changeComponent(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component,
                                            const Math::vlVec4f& base, int order)
{
    forEachParticle(
        [&](vlParticle& p)
        {
            // Drawn before the component is checked, so the random sequence advances equally for a
            // component outside 0 to 2, which changes nothing.
            const Math::vlVec4f out = generateVector(base);
            float* targets[3][3] = {{p.position, p.velocity, p.acceleration},
                                    {p.color, p.colorVelocity, p.colorAcceleration},
                                    {p.size, p.sizeVelocity, p.sizeAcceleration}};
            const int counts[3] = {3, 4, 2};
            if (component >= 0 && component <= 2)
                addTo(targets[component][order], out, counts[component]);
        });
}

// Adds to what the particle already holds, so repeated calls accumulate; the particles have to be
// reset first if base is meant as the absolute start value.
void vlParticleArrayHelper::setParticle(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component,
                                        const Math::vlVec4f& base)
{
    changeComponent(component, base, 0);
}

void vlParticleArrayHelper::setParticleVelocity(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component,
                                                const Math::vlVec4f& base)
{
    changeComponent(component, base, 1);
}

void vlParticleArrayHelper::setParticleAcceleration(
    VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component, const Math::vlVec4f& base)
{
    changeComponent(component, base, 2);
}

void vlParticleArrayHelper::setParticlePositionCuboid(const Math::vlVec3f& corner,
                                                      const Math::vlVec3f& size)
{
    forEachParticle(
        [&](vlParticle& p)
        {
            // With a zero base this yields fractions from 0 to _randomVector, which then scale the
            // box. For _randomVector 1, size 10 and corner -5 the offset lies between -5 and 5,
            // and it is added to the present position.
            const Math::vlVec4f out = generateVector(Math::vlVec4f(0.0f, 0.0f, 0.0f, 0.0f));
            for (int i = 0; i < 3; ++i)
                p.position[i] += out[i] * size[i] + corner[i];
        });
}

// Overwrites the position, unlike the cuboid. The components of _randomVector control radius,
// angle around z and angle from z. A first component of zero or less keeps the particles on the
// shell; all three at zero put them at the pole, center + (0, 0, radius).
void vlParticleArrayHelper::setParticlePositionSphere(const Math::vlVec3f& center, float radius)
{
    const Math::vlVec4f s = _randomVector;
    forEachParticle(
        [&](vlParticle& p)
        {
            const float u1 = unitRandom();
            const float u2 = unitRandom();
            const float u3 = unitRandom();
            const float r = s[0] > 0.0f ? radius * s[0] * u1 : radius;
            const float theta = s[1] * u2 * kTwoPi;
            float phi = u3 * s[2] * kTwoPi;
            // With no spread of its own, phi follows theta, so the particles trace a curve over
            // the sphere instead of collecting at the pole, where phi is 0.
            if (s[2] <= 0.0f && s[1] > 0.0f)
                phi = theta;
            const float z = std::cos(phi) * r;
            // Rounding may leave r² - z² a hair below zero.
            const float rho = std::sqrt(std::fmax(r * r - z * z, 0.0f));
            p.position[0] = center[0] + std::cos(theta) * rho;
            p.position[1] = center[1] + std::sin(theta) * rho;
            p.position[2] = center[2] + z;
        });
}

// _randomVector controls radius, height and angle, in that order. The height is used as a plain
// length and is not scaled by radius: (0, 5, 1) with radius 2 puts particles on the wall, at
// heights 0 to 5 before the turn.
void vlParticleArrayHelper::setParticlePositionCylinder(const Math::vlVec3f& center,
                                                        const Math::vlVec3f& axis, float radius)
{
    const Math::vlVec4f s = _randomVector;
    const Math::vlMatrix44f orientation = orientationOf(axis);
    forEachParticle(
        [&](vlParticle& p)
        {
            const float u1 = unitRandom();
            const float u2 = unitRandom();
            const float u3 = unitRandom();
            const float rho = s[0] > 0.0f ? u1 * s[0] * radius : radius;
            const float h = s[1] * u2;
            const float theta = s[2] * u3 * kTwoPi;
            const Math::vlVec3f offset =
                turned(orientation, Math::vlVec3f(std::cos(theta) * rho, std::sin(theta) * rho, h));
            for (int i = 0; i < 3; ++i)
                p.position[i] = center[i] + offset[i];
        });
}

// The order of _randomVector differs from the cylinder's: angle around the axis, height, then
// opening. angle is in degrees and measured from the axis, so the full opening is twice as wide.
void vlParticleArrayHelper::setParticlePositionCone(const Math::vlVec3f& apex,
                                                    const Math::vlVec3f& axis, float angle)
{
    const Math::vlVec4f s = _randomVector;
    const Math::vlMatrix44f orientation = orientationOf(axis);
    const float widest = static_cast<float>(angle * kDegreesToRadians);
    forEachParticle(
        [&](vlParticle& p)
        {
            const float u1 = unitRandom();
            const float u2 = unitRandom();
            const float u3 = unitRandom();
            const float alpha = s[2] > 0.0f ? s[2] * u3 * widest : widest;
            const float h = s[1] * u2;
            // Height times the tangent of the opening: at 45 degrees a height of 5 gives a radius
            // of 5. The tangent grows without bound as the angle nears 90 degrees.
            const float rho =
                static_cast<float>(std::sin(alpha) * (double(h) / std::cos(double(alpha))));
            const float theta = s[0] > 0.0f ? u1 * s[0] * kTwoPi : 0.0f;
            const Math::vlVec3f offset =
                turned(orientation, Math::vlVec3f(std::cos(theta) * rho, std::sin(theta) * rho, h));
            for (int i = 0; i < 3; ++i)
                p.position[i] = apex[i] + offset[i];
        });
}

void vlParticleArrayHelper::setParticleVelocityCone(const Math::vlVec3f& direction, float angle)
{
    const Math::vlVec4f s = _randomVector;
    const float speed = direction.length();
    const Math::vlMatrix44f orientation = orientationOf(direction);
    const float widest = static_cast<float>(angle * kDegreesToRadians);
    forEachParticle(
        [&](vlParticle& p)
        {
            float u = unitRandom();
            const float alpha = s[1] > 0.0f ? s[1] * u * widest : widest;
            // The part along the axis stays at speed and the sideways part is added to it, so
            // tilted particles are faster: speed 10 at 45 degrees gives 10 sideways and about 14.1
            // in total.
            const float rho = std::sin(alpha) * (speed / std::cos(alpha));
            float theta = 0.0f;
            if (s[0] > 0.0f)
            {
                // With _globalRandomNumber the draw that set the opening also sets the angle
                // around the axis, which ties the two together; otherwise a second number is
                // drawn, and only when that angle varies.
                if (!_globalRandomNumber)
                    u = unitRandom();
                theta = s[0] * u * kTwoPi;
            }
            const Math::vlVec3f velocity = turned(
                orientation, Math::vlVec3f(std::cos(theta) * rho, std::sin(theta) * rho, speed));
            for (int i = 0; i < 3; ++i)
                p.velocity[i] = velocity[i];
        });
}

// Reads the particle positions, so these must be set beforehand. The fourth component of
// _randomVector is the outward speed, with 1 used when it is not positive; generateVector adds the
// random part of the other three.
void vlParticleArrayHelper::setParticleVelocitySphere(const Math::vlVec3f& center)
{
    const Math::vlVec4f s = _randomVector;
    forEachParticle(
        [&](vlParticle& p)
        {
            Math::vlVec3f away =
                Math::vlVec3f(p.position[0], p.position[1], p.position[2]) - center;
            away.normalize();
            if (s[3] > 0.0f)
                away.scale(s[3]);
            addTo(p.velocity, generateVector(Math::vlVec4f(away, 0.0f)), 3);
        });
}

void vlParticleArrayHelper::setParticleVelocitySphere(const Math::vlVec3f& center, float radius)
{
    forEachParticle(
        [&](vlParticle& p)
        {
            Math::vlVec3f away =
                Math::vlVec3f(p.position[0], p.position[1], p.position[2]) - center;
            const float distance = away.length();
            // The push is radius - distance, strongest near the centre and fading to nothing at
            // the surface: radius 5 and distance 2 add a speed of 3. Particles at or beyond the
            // surface keep their velocity and draw no random numbers.
            if (radius <= distance)
                return;
            away.normalize();
            away.scale(radius - distance);
            addTo(p.velocity, generateVector(Math::vlVec4f(away, 0.0f)), 3);
        });
}

} // namespace Vor::Gfx
