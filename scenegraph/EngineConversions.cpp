/*
 * Narrows the model's double-precision geometry and byte colours to the engine's floats, carries
 * normals and planes through matrices, and keeps the node graph consistent when a node is swapped.
 * TransformPlane gets its direction from TransformNormal and its offset from a moved point.
 * ReplaceNodeInParents first runs InvalidateBoundsUpward, which finds its way by the parent links
 * that the replacement then cuts.
 */
#include "scenegraph/EngineConversions.h"

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLSg/vlNode.h"

#include <algorithm>
#include <vector>

namespace tarvio::graphics
{

using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;
using Vor::Math::vlVec4f;

vlVec4f ColorToVec4f(const orlend::utils::CColor& color)
{
    return {static_cast<float>(color.GetRed()) / 255.0f,
            static_cast<float>(color.GetGreen()) / 255.0f,
            static_cast<float>(color.GetBlue()) / 255.0f,
            static_cast<float>(color.GetAlpha()) / 255.0f};
}

vlVec4f Vec4dToVec4f(double a, double b, double c, double d)
{
    return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
            static_cast<float>(d)};
}

vlVec3f PointToVec3f(const orlend::geometry::CPoint3d& point)
{
    return {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
}

void BoxToAABox(const orlend::geometry::CBoundingBox3d& box, Vor::Math::vlAABox* out)
{
    if (out == nullptr)
        return;
    out->empty();
    out->extendBy(vlVec3f(static_cast<float>(box.x.GetMin()), static_cast<float>(box.y.GetMin()),
                          static_cast<float>(box.z.GetMin())));
    out->extendBy(vlVec3f(static_cast<float>(box.x.GetMax()), static_cast<float>(box.y.GetMax()),
                          static_cast<float>(box.z.GetMax())));
}

void ConvertTransformation(const orlend::geometry::CTransformation& transformation,
                           vlMatrix44f* out)
{
    if (out == nullptr)
        return;
    float values[16];
    transformation.ToMatrix4f(values);
    out->set(values);
}

void MatrixToTransformation(const vlMatrix44f& matrix, orlend::geometry::CTransformation* out)
{
    if (out != nullptr)
        out->SetFromMatrix4f(matrix.getValue());
}

vlVec3f TransformNormal(const vlVec3f& normal, const vlMatrix44f& matrix)
{
    // Row vectors: a normal goes by the inverse transpose, here det x inverse = adjoint.
    vlMatrix44f adjointTranspose;
    adjointTranspose.adjoint(matrix);
    adjointTranspose.transpose();
    vlVec3f out;
    out.transformVector(normal, adjointTranspose);
    return out;
}

vlVec4f TransformPlane(const vlVec4f& plane, const vlMatrix44f& matrix)
{
    const vlVec3f n(plane[0], plane[1], plane[2]);
    vlVec3f p = n;
    // The point -d times n lies on the plane only for a normal of unit length, so the plane must
    // come in normalised. The plane (0, 0, 1, -5) gives the point (0, 0, 5).
    p.scale(-plane[3]);
    vlVec3f normal = TransformNormal(n, matrix);
    normal.normalize();
    vlVec3f point;
    point.transformPoint(p, matrix);
    // The offset is measured again from the moved point: with a translation by (0, 0, 2) the point
    // (0, 0, 5) becomes (0, 0, 7) and d becomes -7.
    return {normal[0], normal[1], normal[2], -normal.dot(point)};
}

void InvalidateBoundsUpward(Vor::Sg::vlNode* node)
{
    if (node == nullptr)
        return;
    // Every node above once: a node reached along several paths is cleared the first time.
    std::vector<Vor::Sg::vlNode*> pending{node};
    std::vector<Vor::Sg::vlNode*> done;
    while (!pending.empty())
    {
        Vor::Sg::vlNode* current = pending.back();
        pending.pop_back();
        // The test is made when a node is taken out, not when it is put in, so a node can wait in
        // the list twice and still has its parents walked once.
        if (std::find(done.begin(), done.end(), current) != done.end())
            continue;
        done.push_back(current);
        current->setBound(nullptr);
        for (uint32_t i = 0; i < current->getParentCount(); ++i)
            pending.push_back(current->getParent(i));
    }
}

void ReplaceNodeInParents(Vor::Sg::vlNode* node, Vor::Sg::vlNode* replacement)
{
    if (node == nullptr)
        return;
    InvalidateBoundsUpward(node);
    // The node may live only through its parents: it is held until the last one let it go.
    const Vor::Core::vlSmartPointer<Vor::Sg::vlNode> keep(node);
    // The parents are copied out first, because removeChild changes the very parent list this loop
    // reads. The smart pointers also keep each parent alive until its turn.
    std::vector<Vor::Core::vlSmartPointer<Vor::Sg::vlGroup>> parents;
    for (uint32_t i = 0; i < node->getParentCount(); ++i)
        parents.emplace_back(node->getParent(i));
    for (size_t i = parents.size(); i-- > 0;)
    {
        parents[i]->removeChild(node);
        if (replacement != nullptr)
            parents[i]->appendChild(replacement);
    }
}

} // namespace tarvio::graphics
