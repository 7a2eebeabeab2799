// Vertex skinning on the processor: a new array whose positions and normals are blended by the
// context's blending matrices, for when blending cannot run on the device.

#include "gfx/vlVertexArray.h"
#include "gfx/vlVisualContext.h"

#include <vector>

namespace Vor::Gfx
{

namespace
{

// The matrix that weight j of vertex v of the array names: its blend index when the format
// has one for the weight, else matrix j.
unsigned matrixOf(const vlVertexArray& array, unsigned j, unsigned v, unsigned indices)
{
    return j < indices ? array.getBlendMatrixIndex(j, v) : j;
}

} // namespace

vlVertexArray* vlVisualContext::softwareBlendVertex(const vlVertexArray* array)
{
    if (array == nullptr)
        return nullptr;
    const vlVertexFormat source = array->getVertexFormat();
    const vlVertexFormat format(source.getFlags() & ~0xFF0u);
    vlVertexArray* result = vlVertexArray::_instantiateFromPool(getMemoryPool());
    if (result == nullptr)
        return nullptr;
    const unsigned count = array->getCount();
    if (result->configure(format, count, array->getUsageFlags(), this) ==
        vlVertexArray::kConfigureFailed)
    {
        result->release();
        return nullptr;
    }
    vlVertexFormat carried;
    carried.setHasVertexColors(format.hasVertexColors());
    carried.setTextureCoordCount(format.getTextureCoordCount());
    carried.setTextureCoordType(format.getTextureCoordType());
    result->copyVerticesFrom(array, 0, count, 0, carried);

    const auto* matrices = static_cast<const Math::vlMatrix44f*>(_blendMatrices);
    const unsigned palette = matrices != nullptr ? static_cast<unsigned>(_blendMatricesCount) : 0;
    const unsigned weights = source.getBlendWeightCount();
    const unsigned indices = source.getBlendIndexCount();
    // Each vertex moves by the weighted offsets its matrices give it.
    auto blend =
        [&](const Math::vlVec3f& value, unsigned v, const Math::vlMatrix44f* set, bool point)
    {
        Math::vlVec3f blended = value;
        for (unsigned j = 0; j < weights; ++j)
        {
            const float weight = array->getWeight(j, v);
            const unsigned k = matrixOf(*array, j, v, indices);
            if (weight <= 0.0f || k >= palette)
                continue;
            Math::vlVec3f moved;
            if (point)
                moved.transformPoint(value, set[k]);
            else
                moved.transformVector(value, set[k]);
            blended = blended + (moved - value) * weight;
        }
        return blended;
    };
    if (source.hasPositions())
        for (unsigned v = 0; v < count; ++v)
        {
            Math::vlVec3f position;
            array->getPosition(v, position);
            result->setPosition(v, blend(position, v, matrices, true));
        }
    if (source.hasNormals())
    {
        std::vector<Math::vlMatrix44f> normalMatrices(palette);
        for (unsigned i = 0; i < palette; ++i)
        {
            Math::vlMatrix44f inverse;
            if (inverse.invert(matrices[i]) != Core::kSuccess)
                inverse = Math::vlMatrix44f();
            normalMatrices[i].transpose(inverse);
        }
        for (unsigned v = 0; v < count; ++v)
        {
            Math::vlVec3f normal;
            array->getNormal(v, normal);
            Math::vlVec3f blended = blend(normal, v, normalMatrices.data(), false);
            blended.normalize();
            result->setNormal(v, blended);
        }
    }
    return result;
}

} // namespace Vor::Gfx
