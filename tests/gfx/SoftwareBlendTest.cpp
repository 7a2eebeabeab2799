// Vertex skinning on the processor against skinning worked out independently.

#include "gfx/vlVertexArray.h"
#include "tests/gfx/ContextTestSupport.h"

#include <cmath>

using namespace Vor::Gfx;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;

namespace
{

vlSmartPointer<vlVertexArray> skinnedArray(unsigned count)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasNormals(true);
    format.setHasVertexColors(true);
    format.setBlendWeightCount(2);
    format.setBlendIndexCount(2);
    format.setTextureCoordCount(1);
    vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    array->configure(format, count, 0, nullptr);
    return array;
}

TEST_F(ContextTest, SoftwareBlendingMatchesIndependentSkinning)
{
    vlMatrix44f matrices[2];
    matrices[0](3, 0) = 1.0f; // a move along x
    matrices[1](0, 0) = 2.0f; // a stretch along x, then a move along y
    matrices[1](3, 1) = 3.0f;
    context().setBlendingMatrices(2, matrices);

    const float weights[3][2] = {{0.25f, 0.75f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    vlSmartPointer<vlVertexArray> array = skinnedArray(3);
    for (unsigned v = 0; v < 3; ++v)
    {
        array->setPosition(v, vlVec3f(1.0f + v, 2.0f, -1.0f));
        array->setNormal(v, vlVec3f(1.0f, 1.0f, 0.0f));
        array->setColor(v, 0x01020304u + v);
        array->setTextureCoord(0, v, Vor::Math::vlVec2f(0.5f * v, 1.0f));
        array->setWeight(0, v, weights[v][0]);
        array->setWeight(1, v, weights[v][1]);
        array->setBlendMatrixIndex(0, v, 0);
        array->setBlendMatrixIndex(1, v, 1);
    }
    vlVertexArray* blended = context().softwareBlendVertex(array.get());
    ASSERT_NE(blended, nullptr);
    EXPECT_EQ(blended->getVertexFormat().getBlendWeightCount(), 0);
    EXPECT_EQ(blended->getVertexFormat().getBlendIndexCount(), 0);
    for (unsigned v = 0; v < 3; ++v)
    {
        // p' = p + sum of w (p M - p): M0 moves x by 1, M1 gives (2x, y + 3, z).
        const float x = 1.0f + v;
        const float expectX = x + weights[v][0] * 1.0f + weights[v][1] * x;
        const float expectY = 2.0f + weights[v][1] * 3.0f;
        Vor::Math::vlVec3f position;
        blended->getPosition(v, position);
        EXPECT_FLOAT_EQ(position[0], expectX) << "vertex " << v;
        EXPECT_FLOAT_EQ(position[1], expectY) << "vertex " << v;
        EXPECT_FLOAT_EQ(position[2], -1.0f);
        EXPECT_EQ(blended->getColor(v), 0x01020304u + v);
        EXPECT_FLOAT_EQ((*blended->getTextureCoordST(0, v))[0], 0.5f * v);
    }
    Vor::Math::vlVec3f normal;
    blended->getNormal(2, normal);
    EXPECT_NEAR(normal[0], std::sqrt(0.5f), 1e-6f) << "weights 0 keep the direction";
    // Vertex 0: n' = n + 0.75 (n N1 - n) with N1 the inverse transpose of M1: (0.5, 1, 0).
    blended->getNormal(0, normal);
    const float nx = 1.0f - 0.75f * 0.5f;
    EXPECT_NEAR(normal[0] / normal[1], nx, 1e-5f);
    blended->release();
    EXPECT_EQ(context().softwareBlendVertex(nullptr), nullptr);
}

} // namespace
