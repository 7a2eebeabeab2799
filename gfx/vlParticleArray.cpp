/*
 * Animates a block of particle records: configure sizes the block and builds a vertex array to
 * match the format, setParticle fills slots, updateParticle evaluates a range at a given time, and
 * renderParticle draws the range last updated. Attributes that do not change with time are written
 * apart from the rest, and _setConstant records that they are done; storing or committing a
 * particle, or configuring, clears it. _currentTime links update and render, so a time outside the
 * life span draws nothing. Configure may run before a visual context exists, since updateParticle
 * looks for one and then completes the set-up.
 */
#include "gfx/vlParticleArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlPointSpriteExt.h"

#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlParticleFormat, Core::vlObject, &vlParticleFormat::arkRegisterInitialize,
                       nullptr, nullptr)

Core::vlMetaEnum* vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_COORD, vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST);
}

void vlParticleFormat::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlParticleFormat);
}

namespace
{
// The classes that the object reference fields of vlParticleArray name; nullptr ends the list.
const Core::vlArkRegisterCall kvlParticleArrayDependencies[] = {
    &vlParticleFormat::arkRegister, &vlVertexArray::arkRegister,     &vlVisualContext::arkRegister,
    &vlPointSpriteExt::arkRegister, &vlPrimLengthArray::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlParticleArray, Core::vlObject, &vlParticleArray::arkRegisterInitialize,
                       nullptr, kvlParticleArrayDependencies)

Core::vlMetaEnum* vlParticleArray::getVL_GFX_PARTICLE_ARRAY_LIFEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_ARRAY_LIFE,
                            vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST);
}

void vlParticleArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlParticleArray);
}

namespace
{

// Takes the new reference before dropping the old one, so assigning the object already held cannot
// destroy it on the way. updateParticle relies on this when it passes _context back into
// configure. A null value just drops the reference.
template <class T>
void replaceReference(T*& field, T* value)
{
    Core::vlObject::ref(value);
    T* old = field;
    field = value;
    Core::vlObject::release(old);
}

} // namespace

bool vlParticleArray::usesSprites() const
{
    return _particleFormat != nullptr &&
           _particleFormat->getParticleSpriteType() != vlPointSpriteExt::VL_GFX_SPRITE_TYPE_NONE;
}

// Steps by _particleDataSize rather than sizeof(vlParticle), as records may be larger: with 124
// bytes each, index 3 lies at byte 372. The index is not checked here, so callers must keep it
// below _maxNum.
vlParticle* vlParticleArray::particleAt(unsigned index) const
{
    auto* block = static_cast<unsigned char*>(_particleArray.data);
    return reinterpret_cast<vlParticle*>(block + size_t(index) * _particleDataSize);
}

// Can be called again: the particle block is kept if it is large enough, while the vertex array is
// made anew each time. The particle storage comes first and needs no context, so particles can be
// stored even when this returns 0 for lack of one.
unsigned vlParticleArray::configure(const vlParticleFormat* format, unsigned maxNum,
                                    float lifeStart, float lifeEnd, Core::vlContext* context)
{
    _particleLifeStart = lifeStart;
    _particleLifeEnd = lifeEnd;
    _currentTime = 0.0f;
    replaceReference(_context, vlVisualContext::dynamicCast(context));
    _maxNum = maxNum;

    if (_particleFormat == nullptr)
    {
        Core::vlSmartPointer<vlParticleFormat> created(vlParticleFormat::_instantiateRef());
        replaceReference(_particleFormat, created.get());
    }
    if (_particleFormat == nullptr)
        return 0;
    // The caller's format is copied into the array's own object, so later changes to the caller's
    // have no effect here. updateParticle and postFileRead pass the array's own format, which
    // needs no copy.
    if (format != nullptr && format != _particleFormat)
        _particleFormat->copy(format);

    // Raises an unset size to one full record, which setParticle's copy needs; a larger size is
    // kept as the stride.
    if (_particleDataSize < kParticleBytes)
        _particleDataSize = kParticleBytes;
    // For example, 100 particles of 124 bytes take 12400 bytes, counted below as 3100 floats. The
    // size_t cast keeps the product from being worked out in 32 bits.
    const size_t blockBytes = size_t(_maxNum) * _particleDataSize;
    // A block too small for the capacity (a second configure with more particles) is replaced.
    if (_particleArray.data != nullptr &&
        Core::vlMemory::getBlockSize(_particleArray.data) < blockBytes)
    {
        Core::vlMemory::vlFree(_particleArray.data);
        _particleArray = Core::vlMemoryRef();
        _arrayIndex = std::min(_arrayIndex, _maxNum);
    }
    if (_particleArray.data == nullptr)
    {
        // At least one byte is requested, so a capacity of 0 does not look like a failed
        // allocation.
        _particleArray.data = Core::vlMemory::vlMalloc(std::max<size_t>(blockBytes, 1));
        if (_particleArray.data == nullptr)
            return 0;
        // Slots that were never stored read as all-zero particles. A new block also starts with no
        // stored particles, so those of a replaced block are gone.
        std::memset(_particleArray.data, 0, std::max<size_t>(blockBytes, 1));
        _particleArray.count = static_cast<uint32_t>(blockBytes / sizeof(float));
        _arrayIndex = 0;
    }
    // A kept block may now serve a smaller capacity, and the stored count must not exceed it.
    _arrayIndex = std::min(_arrayIndex, _maxNum);
    if (_context == nullptr)
        return 0;

    Core::vlSmartPointer<vlVertexArray> vertices(vlVertexArray::_instantiateRef());
    replaceReference(_internalVertexArray, vertices.get());
    if (_internalVertexArray == nullptr)
        return 0;
    vlVertexFormat vertexFormat;
    vertexFormat.setHasPositions(true);
    if (_particleFormat->getParticleColorCoord() != vlParticleFormat::VL_GFX_PARTICLE_COORD_NONE)
        vertexFormat.setHasVertexColors(true);
    if (_particleFormat->getParticleTextureCoord() != vlParticleFormat::VL_GFX_PARTICLE_COORD_NONE)
    {
        vertexFormat.setTextureCoordCount(1);
        vertexFormat.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_ST);
    }
    unsigned total = 0;
    if (usesSprites())
    {
        // A height in use asks for two size coordinates even if the width is unused; a width alone
        // asks for one, and neither for none.
        unsigned char coords = 0;
        if (_particleFormat->getParticleHeightCoord() !=
            vlParticleFormat::VL_GFX_PARTICLE_COORD_NONE)
            coords = 2;
        else if (_particleFormat->getParticleWidthCoord() !=
                 vlParticleFormat::VL_GFX_PARTICLE_COORD_NONE)
            coords = 1;
        vertexFormat.setPointSpriteCoordCount(coords);
        if (_pointSpriteInterface == nullptr)
            replaceReference(_pointSpriteInterface,
                             vlPointSpriteExt::dynamicCast(_context->getExt("vlPointSpriteExt")));
        if (_pointSpriteInterface != nullptr)
        {
            _pointSpriteInterface->setSizeSpace(
                static_cast<vlPointSpriteExt::VL_GFX_SPRITE_SIZE_SPACE>(
                    _particleFormat->getParticleSpriteSizeSpace()));
            total =
                _pointSpriteInterface->configure(_internalVertexArray, vertexFormat, _maxNum, 0);
            // The extension works on the array only while the particles write or draw.
            _pointSpriteInterface->setVertexArray(nullptr);
        }
    }
    else
    {
        total = _internalVertexArray->configure(vertexFormat, _maxNum, 0, nullptr);
        // The failure value is a marker and not a byte count, so it must not enter the sum below.
        if (total == vlVertexArray::kConfigureFailed)
            total = 0;
    }
    total += static_cast<unsigned>(blockBytes);
    // The routine follows the format, also when the array is configured again.
    allocateUpdateObj(_internalVertexArray->getVertexFormat());
    // The new vertex array holds no constant attributes yet, so the next update has to write them.
    _setConstant = false;
    if (total > 0)
        _configured = true;
    return total;
}

// The index is read first because setParticle moves _arrayIndex on when it succeeds.
int vlParticleArray::appendParticle(vlParticle* particle)
{
    const unsigned index = _arrayIndex;
    return setParticle(particle, index) ? static_cast<int>(index) : -1;
}

bool vlParticleArray::setParticle(vlParticle* particle, unsigned index)
{
    if (particle == nullptr || _particleArray.data == nullptr || index >= _maxNum)
        return false;
    std::memcpy(static_cast<void*>(particleAt(index)), particle, sizeof(vlParticle));
    _setConstant = false;
    // Storing past the end extends the count over the gap: with 2 stored, writing slot 5 makes it
    // 6, and slots 2 to 4 count as stored with whatever the block held.
    if (index >= _arrayIndex)
        _arrayIndex = index + 1;
    return true;
}

// Answers null for slots not stored yet, even within the capacity. The pointer leads straight into
// the block, so it is lost when configure replaces the block, and edits need commitParticleEdits
// to reach the constant attributes.
vlParticle* vlParticleArray::getEditableParticle(unsigned index)
{
    return index < _arrayIndex && _particleArray.data != nullptr ? particleAt(index) : nullptr;
}

// The argument is not looked at: the whole range of the next active update gets its constant
// attributes again.
void vlParticleArray::commitParticleEdits(const vlParticle&)
{
    _setConstant = false;
}

void vlParticleArray::setPrimLengthArray(vlPrimLengthArray* array, unsigned strips, unsigned first)
{
    replaceReference(_primLengthArray, array);
    _primLengthArrayNum = static_cast<int32_t>(strips);
    _primLengthArrayOffset = static_cast<int32_t>(first);
}

// Lets go of the context and the extension but keeps the particles and the configured state;
// updateParticle looks both up again when it needs them.
void vlParticleArray::reset()
{
    replaceReference(_context, static_cast<vlVisualContext*>(nullptr));
    replaceReference(_pointSpriteInterface, static_cast<vlPointSpriteExt*>(nullptr));
    if (_internalVertexArray != nullptr)
        _internalVertexArray->reset();
}

// Writes the attributes the format marks constant, through the extension if there is one and
// otherwise straight into the vertex array. Attributes that vary with time are left to the
// evaluation that follows in updateParticle.
void vlParticleArray::writeConstantAttributes(unsigned count, unsigned first)
{
    vlPointSpriteExt* sprites = _pointSpriteInterface;
    vlVertexArray* array = _internalVertexArray;
    const auto constant = vlParticleFormat::VL_GFX_PARTICLE_COORD_CONSTANT;
    const auto none = vlParticleFormat::VL_GFX_PARTICLE_COORD_NONE;
    const bool colour = _particleFormat->getParticleColorCoord() == constant;
    const bool texture = _particleFormat->getParticleTextureCoord() == constant;
    // Sizes are written here only if neither coordinate varies with time. A constant width with a
    // linear height makes both pair and width false, so the size is left out; a constant height
    // with no width still writes the pair.
    const bool spriteSizes =
        sprites != nullptr && _particleFormat->getParticleWidthCoord() <= constant;
    const bool pair = spriteSizes && _particleFormat->getParticleHeightCoord() == constant;
    const bool width = spriteSizes && _particleFormat->getParticleWidthCoord() == constant &&
                       _particleFormat->getParticleHeightCoord() == none;
    // The extension must have the array before the setters in the loop run, and it is detached
    // again after them.
    if (sprites != nullptr)
        sprites->setVertexArray(array);
    for (unsigned i = first; i < first + count; ++i)
    {
        const vlParticle& p = *particleAt(i);
        if (colour)
        {
            const unsigned packed =
                Math::vlVec4f(p.color).packColor(Math::VL_MATH_COLORSPACE_FORMAT_ABGR8888);
            if (sprites != nullptr)
                sprites->setColor(i, packed);
            else
                array->setColor(i, packed);
        }
        // Sprites take two texture corners, while a plain vertex has a single coordinate set and
        // uses only textureCoord0.
        if (texture)
        {
            const Math::vlVec2f corner0(p.textureCoord0[0], p.textureCoord0[1]);
            if (sprites != nullptr)
            {
                sprites->setTextureCoord(0, i, corner0);
                sprites->setTextureCoord(1, i,
                                         Math::vlVec2f(p.textureCoord1[0], p.textureCoord1[1]));
            }
            else
            {
                array->setTextureCoord(0, i, corner0);
            }
        }
        if (pair)
            sprites->setPointSpriteSize(i, Math::vlVec2f(p.size[0], p.size[1]));
        else if (width)
            sprites->setPointSpriteSize(i, p.size[0]);
    }
    if (sprites != nullptr)
        sprites->setVertexArray(nullptr);
}

// Outside the life span this succeeds without evaluating anything; both ends belong to the span,
// so with a life of 2 to 5 a time of 5 is still active. False means the array could not be
// evaluated, and life then says dead.
bool vlParticleArray::updateParticle(float time, unsigned count, unsigned first,
                                     VL_GFX_PARTICLE_ARRAY_LIFE* life)
{
    VL_GFX_PARTICLE_ARRAY_LIFE ignored;
    if (life == nullptr)
        life = &ignored;
    // Set before the life checks, so that renderParticle also sees a time outside the span and
    // draws nothing.
    _currentTime = time;
    if (time > _particleLifeEnd)
    {
        *life = VL_GFX_PARTICLE_ARRAY_DEAD;
        return true;
    }
    if (time < _particleLifeStart)
    {
        *life = VL_GFX_PARTICLE_ARRAY_NOTACTIVE;
        return true;
    }
    vlOglVisualContext::addStatistic(vlOglVisualContext::kCounterParticleUpdates, 1);

    if (_context == nullptr)
        replaceReference(_context, vlVisualContext::findVisualContext());
    // An array that is already configured does not run configure again, so an extension dropped by
    // reset is fetched here.
    if (_context != nullptr && _configured && usesSprites() && _pointSpriteInterface == nullptr)
        replaceReference(_pointSpriteInterface,
                         vlPointSpriteExt::dynamicCast(_context->getExt("vlPointSpriteExt")));
    if (_context == nullptr)
    {
        *life = VL_GFX_PARTICLE_ARRAY_DEAD;
        return false;
    }
    if (!_configured)
        configure(_particleFormat, _maxNum, _particleLifeStart, _particleLifeEnd, _context);
    // Configure sets the time back to 0, so it has to be stored again for renderParticle and
    // getParticleCurrentTime.
    _currentTime = time;
    if (!_configured || _internalVertexArray == nullptr || _particleArray.data == nullptr)
    {
        *life = VL_GFX_PARTICLE_ARRAY_DEAD;
        return false;
    }

    // Particles past the capacity are not there to evaluate.
    first = std::min(first, _maxNum);
    count = std::min(count, _maxNum - first);
    _particleNum = count;
    _particleOffset = first;

    if (!_setConstant)
        writeConstantAttributes(count, first);
    // The routine chosen for the format does the work if there is one; the general evaluation
    // covers the other formats. The field is a plain void pointer, hence the cast.
    if (_updateFunction != nullptr)
        reinterpret_cast<UpdateFunction>(_updateFunction)(
            time, count, first, static_cast<const unsigned char*>(_particleArray.data),
            _particleDataSize, _internalVertexArray, _pointSpriteInterface);
    else
        evaluateGenerally(time, count, first);
    _setConstant = true;
    *life = VL_GFX_PARTICLE_ARRAY_ACTIVE;
    return true;
}

// Draws the range kept by the last active updateParticle, so that call has to come first in each
// frame.
void vlParticleArray::renderParticle()
{
    if (_currentTime < _particleLifeStart || _currentTime > _particleLifeEnd)
        return;
    if (_context == nullptr || _internalVertexArray == nullptr || _particleFormat == nullptr)
        return;
    _context->setVertexArray(_internalVertexArray);
    vlOglVisualContext::addStatistic(vlOglVisualContext::kCounterParticles, _particleNum);
    const int n = static_cast<int>(_particleNum);
    const int offset = static_cast<int>(_particleOffset);
    // Sprites are drawn one per particle, and the format's primitive type plays no part.
    if (_pointSpriteInterface != nullptr)
    {
        _pointSpriteInterface->beginSpriteDraw();
        _pointSpriteInterface->drawSprites(n, offset);
        _pointSpriteInterface->endSpriteDraw();
        return;
    }
    const VL_GFX_DRAW type = _particleFormat->getParticlePrimitive();
    // Without a length array all updated particles form one strip.
    const int firstStrip =
        _primLengthArray != nullptr ? static_cast<int>(_primLengthArray->getPrimLength(0)) : n;
    int primitives = 0;
    VL_GFX_DRAW_MULTIPLE multiple = VL_GFX_DRAW_MULTIPLE_LINE_STRIPS;
    bool strips = false;
    // Turns vertices into primitives: 7 vertices give 3 lines or 2 triangles, with the remainder
    // dropped, while a strip of 7 gives 6 lines or 5 triangles.
    switch (type)
    {
    case VL_GFX_DRAW_POINTS:
        primitives = n;
        break;
    case VL_GFX_DRAW_LINES:
        primitives = n / 2;
        break;
    case VL_GFX_DRAW_TRIANGLES:
        primitives = n / 3;
        break;
    case VL_GFX_DRAW_LINE_STRIP:
        primitives = firstStrip - 1;
        strips = true;
        break;
    case VL_GFX_DRAW_TRIANGLE_STRIP:
        primitives = firstStrip - 2;
        multiple = VL_GFX_DRAW_MULTIPLE_TRIANGLE_STRIPS;
        strips = true;
        break;
    case VL_GFX_DRAW_TRIANGLE_FAN:
        primitives = firstStrip - 2;
        multiple = VL_GFX_DRAW_MULTIPLE_TRIANGLE_FANS;
        strips = true;
        break;
    default:
        break;
    }
    // Only two or more strips need the multiple draw; a single one goes through the plain draw
    // below.
    if (strips && _primLengthArray != nullptr && _primLengthArrayNum >= 2)
    {
        _context->setPrimLengthArray(_primLengthArray);
        _context->drawMultiple(multiple, _primLengthArrayNum, offset, _primLengthArrayOffset);
        return;
    }
    // A strip too short for one primitive gives a negative number, such as 0 - 2, which is raised
    // to 0.
    _context->draw(type, std::max(primitives, 0), offset);
}

void vlParticleArray::userResetFields(bool)
{
    // A routine address means nothing outside the running process, so none is kept until configure
    // picks one.
    _updateFunction = nullptr;
}

void vlParticleArray::userDestruct()
{
    Core::vlMemory::vlFree(_particleArray.data);
    _particleArray = Core::vlMemoryRef();
    // The extension belongs to the context and can outlive this array, so it must not go on
    // pointing at the internal vertex array.
    if (_pointSpriteInterface != nullptr &&
        _pointSpriteInterface->getVertexArray() == _internalVertexArray)
        _pointSpriteInterface->setVertexArray(nullptr);
    Core::vlObject::userDestruct();
}

// The vertex array, context and extension are not saved with the object, so they are rebuilt from
// the loaded fields. If there is no visual context yet, this is left to updateParticle.
void vlParticleArray::postFileRead()
{
    if (vlVisualContext* context = vlVisualContext::findVisualContext())
        configure(_particleFormat, _maxNum, _particleLifeStart, _particleLifeEnd, context);
}

} // namespace Vor::Gfx
