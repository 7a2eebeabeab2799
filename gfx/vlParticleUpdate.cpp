// The evaluation routines of particle arrays: one per way a format varies its position,
// colour and size, gathered in the table the array picks its routine from.

#include "gfx/vlParticleArray.h"
#include "gfx/vlPointSpriteExt.h"
#include "gfx/vlVertexArray.h"
#include "platform/engine/VLMath/vlVec2f.h"

#include <array>
#include <utility>

namespace Vor::Gfx
{

namespace
{

// The values serve as digits of the routine table's index, so renumbering them would make
// updateTableEntry and routineOf disagree.
enum Variation : unsigned
{
    kFixed = 0, // none or constant: not rewritten
    kLinear = 1,
    kQuadratic = 2
};

// The acceleration term has no factor of one half, so the stored value is half the physical
// acceleration: start 1, velocity 2, acceleration 3 at t = 2 give 1 + 4 + 12 = 17. The else branch
// serves kQuadratic; kFixed callers skip the call.
template <unsigned Kind>
float evaluate(float start, float velocity, float acceleration, float t)
{
    if constexpr (Kind == kLinear)
        return start + velocity * t;
    else
        return start + velocity * t + acceleration * t * t;
}

// Writes through the sprite extension, giving it the array for the duration.
class SpriteTarget
{
public:
    SpriteTarget(vlPointSpriteExt* sprites, vlVertexArray* array) : _sprites(sprites)
    {
        if (_sprites == nullptr)
            return;
        // The previous array gets a reference of its own, so it survives being replaced in the
        // extension and can be put back by the destructor.
        _previous = _sprites->getVertexArray();
        Core::vlObject::ref(_previous);
        _sprites->setVertexArray(array);
    }
    ~SpriteTarget()
    {
        if (_sprites == nullptr)
            return;
        _sprites->setVertexArray(_previous);
        Core::vlObject::release(_previous);
    }
    // A copy would restore the previous array and release its reference a second time.
    SpriteTarget(const SpriteTarget&) = delete;
    SpriteTarget& operator=(const SpriteTarget&) = delete;

private:
    vlPointSpriteExt* _sprites;
    vlVertexArray* _previous = nullptr;
};

// Evaluates particles first to first + count - 1 at time t and writes each to the vertex of the
// same index. The template arguments settle at compile time which fields are rewritten, so the
// loop does not test the format per particle.
template <unsigned Position, unsigned Colour, unsigned Width, bool Pair>
void updateParticles(float t, unsigned count, unsigned first, const unsigned char* particles,
                     unsigned dataSize, vlVertexArray* array, vlPointSpriteExt* sprites)
{
    if (particles == nullptr || array == nullptr)
        return;
    SpriteTarget target(sprites, array);
    for (unsigned i = first; i < first + count; ++i)
    {
        // particles is the start of the whole array, not of the range, and records lie dataSize
        // bytes apart: with dataSize 100, particle 3 starts at byte 300.
        const auto& p = *reinterpret_cast<const vlParticle*>(particles + size_t(i) * dataSize);
        const Math::vlVec3f position(
            evaluate<Position>(p.position[0], p.velocity[0], p.acceleration[0], t),
            evaluate<Position>(p.position[1], p.velocity[1], p.acceleration[1], t),
            evaluate<Position>(p.position[2], p.velocity[2], p.acceleration[2], t));
        if (sprites != nullptr)
            sprites->setPosition(i, position);
        else
            array->setPosition(i, position);
        // A fixed colour is left as it stands in the vertex array, so it has to be written there
        // by other means. The same holds for a fixed size below.
        if constexpr (Colour != kFixed)
        {
            Math::vlVec4f colour;
            for (int c = 0; c < 4; ++c)
                colour[c] =
                    evaluate<Colour>(p.color[c], p.colorVelocity[c], p.colorAcceleration[c], t);
            const unsigned packed = colour.packColor(Math::VL_MATH_COLORSPACE_FORMAT_ABGR8888);
            if (sprites != nullptr)
                sprites->setColor(i, packed);
            else
                array->setColor(i, packed);
        }
        if constexpr (Width != kFixed)
        {
            const float width =
                evaluate<Width>(p.size[0], p.sizeVelocity[0], p.sizeAcceleration[0], t);
            if constexpr (Pair)
            {
                const Math::vlVec2f size(
                    width, evaluate<Width>(p.size[1], p.sizeVelocity[1], p.sizeAcceleration[1], t));
                if (sprites != nullptr)
                    sprites->setPointSpriteSize(i, size);
                else
                    array->setPointSpriteSize(i, size);
            }
            else if (sprites != nullptr)
                sprites->setPointSpriteSize(i, width);
            else
                array->setPointSpriteSize(i, width);
        }
    }
}

// Entry ((position - 2) x 3 + colour) x 3 + width) x 2 + pair; a width that is not rewritten
// makes the same routine for both sprite-coordinate counts.
template <unsigned Entry>
constexpr vlParticleArray::UpdateFunction routineOf()
{
    // Takes the index apart from its last digit up. Entry 27 gives pair 1, width 27 / 2 % 3 = 1,
    // colour 27 / 6 % 3 = 1 and, as 27 / 18 is 1, a quadratic position.
    constexpr unsigned pair = Entry % 2;
    constexpr unsigned width = (Entry / 2) % 3;
    constexpr unsigned colour = (Entry / 6) % 3;
    constexpr unsigned position = Entry / 18 == 0 ? kLinear : kQuadratic;
    return &updateParticles < position, colour, width, width != kFixed && pair == 1 > ;
}

template <size_t... Entries>
constexpr std::array<vlParticleArray::UpdateFunction, sizeof...(Entries)>
makeTable(std::index_sequence<Entries...>)
{
    return {routineOf<Entries>()...};
}

// Filled at compile time, with the routine for entry i at index i, so the table's order follows
// from routineOf alone.
constexpr auto kUpdateTable =
    makeTable(std::make_index_sequence<vlParticleArray::kUpdateTableSize>());

unsigned variationOf(vlParticleFormat::VL_GFX_PARTICLE_COORD coord)
{
    switch (coord)
    {
    case vlParticleFormat::VL_GFX_PARTICLE_COORD_LINEAR:
        return kLinear;
    case vlParticleFormat::VL_GFX_PARTICLE_COORD_QUADRATIC:
        return kQuadratic;
    default:
        return kFixed;
    }
}

} // namespace

vlParticleArray::UpdateFunction vlParticleArray::updateRoutine(unsigned entry)
{
    return entry < kUpdateTable.size() ? kUpdateTable[entry] : nullptr;
}

// Gives the index that routineOf takes apart, or -1 when the position does not vary, as the table
// has no routine for that. Subtracting 1 maps linear and quadratic to 0 and 1. Linear position,
// quadratic colour, fixed width and two sprite coordinates give ((0 x 3 + 2) x 3 + 0) x 2 + 1 =
// 13.
int vlParticleArray::updateTableEntry(const vlParticleFormat& format, unsigned spriteCoords)
{
    const unsigned position = variationOf(format.getParticlePositionCoord());
    if (position == kFixed)
        return -1;
    const unsigned colour = variationOf(format.getParticleColorCoord());
    const unsigned width = variationOf(format.getParticleWidthCoord());
    const unsigned pair = spriteCoords == 2 ? 1 : 0;
    return static_cast<int>((((position - 1) * 3 + colour) * 3 + width) * 2 + pair);
}

void vlParticleArray::allocateUpdateObj(const vlVertexFormat& format)
{
    const int entry = _particleFormat != nullptr
                          ? updateTableEntry(*_particleFormat, format.getPointSpriteCoordCount())
                          : -1;
    // Stored as an untyped pointer, so it has to be cast back to UpdateFunction before it is
    // called. Null means that no table routine fits the format.
    _updateFunction =
        entry >= 0 ? reinterpret_cast<void*>(updateRoutine(static_cast<unsigned>(entry))) : nullptr;
}

// Needs _particleFormat to be set. Quadratic routines stand in for linear ones here, since a zero
// acceleration makes both formulas give the same value.
void vlParticleArray::evaluateGenerally(float t, unsigned count, unsigned first)
{
    // Position quadratic; colour when it varies; with sprites the size: the pair when the
    // height varies, the width alone when it varies and the height is none.
    const unsigned colour =
        variationOf(_particleFormat->getParticleColorCoord()) != kFixed ? kQuadratic : kFixed;
    const bool heightVaries = variationOf(_particleFormat->getParticleHeightCoord()) != kFixed;
    const bool widthAlone =
        variationOf(_particleFormat->getParticleWidthCoord()) != kFixed &&
        _particleFormat->getParticleHeightCoord() == vlParticleFormat::VL_GFX_PARTICLE_COORD_NONE;
    const bool sizes = usesSprites() && (heightVaries || widthAlone);
    // The 3 is the quadratic position, (2 - 1) x 3. Position alone gives (3 x 3 + 0) x 2 = 18; a
    // varying colour with paired sizes gives (5 x 3 + 2) x 2 + 1 = 35, the highest index the
    // formula yields.
    const unsigned entry =
        ((3 + colour) * 3 + (sizes ? kQuadratic : kFixed)) * 2 + (sizes && heightVaries ? 1 : 0);
    updateRoutine(entry)(t, count, first, static_cast<const unsigned char*>(_particleArray.data),
                         _particleDataSize, _internalVertexArray, _pointSpriteInterface);
}

} // namespace Vor::Gfx
