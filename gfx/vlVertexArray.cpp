/*
 * Supplies the base behaviour of vertex arrays, where configuring fails, setters do nothing and
 * getters return null, zero or an untouched output. On top of these accessors it copies vertices
 * from one array to another, component by component, as selected by a vertex format, and it can
 * derive such a format from a mask of field bits. The rest registers the array classes and their
 * list with the engine core, including the platform class that stands behind them and the memory
 * alignment of the blend weights.
 */
#include "gfx/vlVertexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

#include <algorithm>
#include <bit>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVertexArray, Core::vlObject,
                                &vlVertexArray::arkRegisterInitialize, nullptr, nullptr)

void vlVertexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexArray);
    _Meta->setPlatformClassGetter(&vlOglVertexArray1_1::getClassMetaSafe);
}

Core::vlMemoryRef* vlVertexArray::getRawVertexData() const
{
    // Hands back whatever _vdata.data points to, null included; the cast does not check the type
    // at run time.
    return static_cast<Core::vlMemoryRef*>(_vdata.data);
}

unsigned vlVertexArray::configure(const vlVertexFormat&, unsigned, unsigned, vlVisualContext*)
{
    // Nothing can be configured at this level, so the call reports failure and touches no state.
    return kConfigureFailed;
}

unsigned vlVertexArray::configure(unsigned, unsigned, unsigned, vlVisualContext*)
{
    return kConfigureFailed;
}

vlVertexFormat vlVertexArray::getVertexFormat() const
{
    return {};
}

// The edit info stays as the caller passed it, so it must be initialised beforehand if it is read
// afterwards.
void vlVertexArray::getEditableComponent(vlComponentEditInfo*, unsigned) {}

void vlVertexArray::commitComponentEdits(const vlComponentEditInfo&, unsigned) {}

void vlVertexArray::setPosition(unsigned, const Math::vlVec3f&) {}

const Math::vlVec3f* vlVertexArray::getPosition(unsigned) const
{
    // Null tells the caller that there is no stored position to point at, so the result must be
    // tested before it is read. The other pointer getters below answer alike.
    return nullptr;
}

// The output vector is not written: whatever the caller had in it remains.
void vlVertexArray::getPosition(unsigned, Math::vlVec3f&) const {}

void vlVertexArray::setNormal(unsigned, const Math::vlVec3f&) {}

const Math::vlVec3f* vlVertexArray::getNormal(unsigned) const
{
    return nullptr;
}

void vlVertexArray::getNormal(unsigned, Math::vlVec3f&) const {}

void vlVertexArray::setBinormal(unsigned, const Math::vlVec3f&) {}

const Math::vlVec3f* vlVertexArray::getBinormal(unsigned) const
{
    return nullptr;
}

void vlVertexArray::getBinormal(unsigned, Math::vlVec3f&) const {}

void vlVertexArray::setTangent(unsigned, const Math::vlVec3f&) {}

const Math::vlVec3f* vlVertexArray::getTangent(unsigned) const
{
    return nullptr;
}

void vlVertexArray::getTangent(unsigned, Math::vlVec3f&) const {}

void vlVertexArray::setColor(unsigned, const Math::vlVec4f&) {}

void vlVertexArray::setColor(unsigned, unsigned) {}

void vlVertexArray::getColor(unsigned, Math::vlVec4f&) const {}

unsigned vlVertexArray::getColor(unsigned) const
{
    return {};
}

void vlVertexArray::setWeight(unsigned, unsigned, float) {}

float vlVertexArray::getWeight(unsigned, unsigned) const
{
    return {};
}

void vlVertexArray::validateBlendWeights() {}

void vlVertexArray::setBlendMatrixIndex(unsigned, unsigned, unsigned char) {}

unsigned char vlVertexArray::getBlendMatrixIndex(unsigned, unsigned) const
{
    return {};
}

void vlVertexArray::setTextureCoord(unsigned, unsigned, const Math::vlVec4f&) {}

void vlVertexArray::setTextureCoord(unsigned, unsigned, const Math::vlVec3f&) {}

void vlVertexArray::setTextureCoord(unsigned, unsigned, const float&) {}

void vlVertexArray::setTextureCoord(unsigned, unsigned, const Math::vlVec2f&) {}

void vlVertexArray::getTextureCoord(unsigned, unsigned, Math::vlVec4f&) const {}

void vlVertexArray::getTextureCoord(unsigned, unsigned, Math::vlVec3f&) const {}

void vlVertexArray::getTextureCoord(unsigned, unsigned, float&) const {}

void vlVertexArray::getTextureCoord(unsigned, unsigned, Math::vlVec2f&) const {}

const Math::vlVec2f* vlVertexArray::getTextureCoordST(unsigned, unsigned) const
{
    return nullptr;
}

const float* vlVertexArray::getTextureCoordS(unsigned, unsigned) const
{
    return nullptr;
}

const Math::vlVec3f* vlVertexArray::getTextureCoordSTR(unsigned, unsigned) const
{
    return nullptr;
}

const Math::vlVec4f* vlVertexArray::getTextureCoordSTRQ(unsigned, unsigned) const
{
    return nullptr;
}

void vlVertexArray::setPointSpriteSize(unsigned, Math::vlVec2f) {}

void vlVertexArray::setPointSpriteSize(unsigned, float) {}

void vlVertexArray::getPointSpriteSize(unsigned, Math::vlVec2f&) const {}

float vlVertexArray::getPointSpriteSize(unsigned) const
{
    return {};
}

void vlVertexArray::reset() {}

unsigned vlVertexArray::reconfigure(const vlVertexFormat&, unsigned, unsigned, vlVisualContext*)
{
    return kConfigureFailed;
}

unsigned vlVertexArray::getCount() const
{
    return _numVerts;
}

unsigned vlVertexArray::getWeightCount() const
{
    // The count is not stored separately but taken from the format on each call, so it follows
    // whatever getVertexFormat() reports.
    return getVertexFormat().getBlendWeightCount();
}

void vlVertexArray::setUsageFlags(unsigned flags)
{
    // Replaces the whole set of flags; to add one, combine it with getUsageFlags() first.
    _usageFlags = flags;
}

unsigned vlVertexArray::getUsageFlags() const
{
    return _usageFlags;
}

const Math::vlVec2f* vlVertexArray::getTextureCoord(unsigned set, unsigned vertex) const
{
    // The plain name means the two-component form, so a null from getTextureCoordST() is passed on
    // as it is.
    return getTextureCoordST(set, vertex);
}

void vlVertexArray::copyVerticesFrom(const vlVertexArray* source, unsigned sourceFirst,
                                     unsigned count, unsigned destinationFirst,
                                     const vlVertexFormat& components)
{
    // This array is the destination. Neither range is checked against getCount(), so the caller
    // must keep both inside their arrays; a count of 0 copies nothing. With sourceFirst 4,
    // destinationFirst 10 and count 3, vertices 4 to 6 land at 10 to 12.
    for (unsigned i = 0; i < count; ++i)
        copyVertex(this, destinationFirst + i, source, sourceFirst + i, components);
}

namespace
{

template <class T>
void copyValue(vlVertexArray* destination, unsigned to, const vlVertexArray* source, unsigned from,
               unsigned set)
{
    // T picks the accessor overload on both sides, so the value keeps its number of components. A
    // float starts at 0, and that is what gets written if the source's getter leaves its output
    // alone.
    T value{};
    source->getTextureCoord(set, from, value);
    destination->setTextureCoord(set, to, value);
}

} // namespace

// Works through the accessors and not the raw memory, so the two arrays may lay out their vertices
// differently. The components argument alone decides what is copied; neither array's own format is
// asked, so the caller should name only components that both hold.
void vlVertexArray::copyVertex(vlVertexArray* destination, unsigned destinationVertex,
                               const vlVertexArray* source, unsigned sourceVertex,
                               const vlVertexFormat& components)
{
    const unsigned to = destinationVertex;
    const unsigned from = sourceVertex;
    Math::vlVec3f vector;
    if (components.hasPositions())
    {
        source->getPosition(from, vector);
        destination->setPosition(to, vector);
    }
    if (components.hasNormals())
    {
        source->getNormal(from, vector);
        destination->setNormal(to, vector);
    }
    // The single-value overloads carry the colour across without a detour through four floats.
    if (components.hasVertexColors())
        destination->setColor(to, source->getColor(from));
    const unsigned weights = components.getBlendWeightCount();
    if (weights > 0)
    {
        float sum = 0.0f;
        for (unsigned j = 0; j + 1 < weights; ++j)
        {
            const float weight = source->getWeight(j, from);
            destination->setWeight(j, to, weight);
            sum += weight;
        }
        // The last weight is computed, not read, so that the weights add up to 1: after 0.5 and
        // 0.25 it becomes 0.25. With a single weight the loop does not run and the result is 1.
        // The clamp keeps it from going negative when the others sum to more than 1.
        destination->setWeight(weights - 1, to, std::max(0.0f, 1.0f - sum));
    }
    for (unsigned j = 0; j < components.getBlendIndexCount(); ++j)
        destination->setBlendMatrixIndex(j, to, source->getBlendMatrixIndex(j, from));
    for (unsigned set = 0; set < components.getTextureCoordCount(); ++set)
    {
        // One type holds for all texture coordinate sets of the format. A type without its own
        // case is copied as two components.
        switch (components.getTextureCoordType())
        {
        case VL_GFX_TEXTURE_COORD_TYPE_S:
            copyValue<float>(destination, to, source, from, set);
            break;
        case VL_GFX_TEXTURE_COORD_TYPE_STR:
            copyValue<Math::vlVec3f>(destination, to, source, from, set);
            break;
        case VL_GFX_TEXTURE_COORD_TYPE_STRQ:
            copyValue<Math::vlVec4f>(destination, to, source, from, set);
            break;
        default:
            copyValue<Math::vlVec2f>(destination, to, source, from, set);
            break;
        }
    }
    const unsigned sprites = components.getPointSpriteCoordCount();
    // A count of 1 uses the scalar size and a larger count the two-component one; 0 copies
    // nothing.
    if (sprites == 1)
        destination->setPointSpriteSize(to, source->getPointSpriteSize(from));
    else if (sprites > 1)
    {
        Math::vlVec2f size;
        source->getPointSpriteSize(from, size);
        destination->setPointSpriteSize(to, size);
    }
    if (components.hasBinormals())
    {
        source->getBinormal(from, vector);
        destination->setBinormal(to, vector);
    }
    if (components.hasTangents())
    {
        source->getTangent(from, vector);
        destination->setTangent(to, vector);
    }
}

vlVertexFormat vlVertexArray::formatOfFieldMask(unsigned fieldMask)
{
    // Positions, normals and colours are yes-or-no bits. Weights, blend indices and texture
    // coordinates have a group of bits each, and the number of bits set becomes the count: three
    // texture coordinate bits give a count of 3, whichever three they are. Binormals, tangents,
    // point sprites and the texture coordinate type are not derived from the mask and keep the
    // format's defaults.
    vlVertexFormat format;
    format.setHasPositions((fieldMask & VL_GFX_VERTEX_FIELD_MASK_POSITION) != 0);
    format.setHasNormals((fieldMask & VL_GFX_VERTEX_FIELD_MASK_NORMAL) != 0);
    format.setHasVertexColors((fieldMask & VL_GFX_VERTEX_FIELD_MASK_COLOR) != 0);
    format.setBlendWeightCount(static_cast<unsigned char>(
        std::popcount(fieldMask & static_cast<unsigned>(VL_GFX_VERTEX_FIELD_MASK_BLEND_WEIGHT))));
    format.setBlendIndexCount(static_cast<unsigned char>(std::popcount(
        fieldMask & static_cast<unsigned>(VL_GFX_VERTEX_FIELD_MASK_BLEND_MATRIX_INDEX))));
    format.setTextureCoordCount(static_cast<unsigned char>(
        std::popcount(fieldMask & static_cast<unsigned>(VL_GFX_VERTEX_FIELD_MASK_TEXTURE_COORD))));
    return format;
}

namespace
{
// The null entry ends the list. Naming vlVertexArray's registration here makes the element class a
// dependency of the list class.
const Core::vlArkRegisterCall kvlVertexArrayListDependencies[] = {&vlVertexArray::arkRegister,
                                                                  nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArrayList, Core::vlObjectList, nullptr, nullptr,
                       kvlVertexArrayListDependencies)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVertexArray1_1, vlVertexArray,
                                &vlVertexArray1_1::arkRegisterInitialize,
                                &vlVertexArray1_1::arkRegisterUser, nullptr)

void vlVertexArray1_1::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexArray1_1);
    // Names the same platform class as vlVertexArray does, so both abstract classes lead to
    // vlOglVertexArray1_1.
    _Meta->setPlatformClassGetter(&vlOglVertexArray1_1::getClassMetaSafe);
}

void vlVertexArray1_1::arkRegisterUser()
{
    userRegister();
}

void vlVertexArray1_1::userRegister()
{
    // Blend weights live in blocks of the "VertexArrayData" alignment.
    Core::vlGetVLBResource()->addAlignmentPair("VertexArrayData", 0);
    // The field refers to the alignment by name, so this string must match the one registered just
    // above. Without a blend weight field there is nothing to tag, and only the pair is added.
    if (k_blendWeights != nullptr)
        k_blendWeights->setAlignmentType("VertexArrayData");
}

} // namespace Vor::Gfx
