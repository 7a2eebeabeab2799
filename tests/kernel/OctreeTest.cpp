// The vertex octree (coincidence within the tolerance, the mirror octants, erased vertices,
// box collection, sorted input, the registry) and the bounds octree.

#include "components/CEntitySet.h"
#include "geometry/CBoundingBox3d.h"
#include "kernel/CBoxOctree.h"
#include "kernel/CEdge.h"
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <pthread.h>
#include <random>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;

TEST(Octree, CoincidenceIsTheLengthTolerance)
{
    COctree tree;
    EXPECT_EQ(tree.FindNode(CPoint3d(1, 1, 1)), nullptr);
    CVertex* root = tree.FindOrCreateVertex(CPoint3d(1, 1, 1));
    EXPECT_EQ(tree.FindOrCreateVertex(CPoint3d(1, 1, 1)), root);
    EXPECT_EQ(tree.FindOrCreateVertex(CPoint3d(1.0005, 1, 1)), root);
    CVertex* apart = tree.FindOrCreateVertex(CPoint3d(1.002, 1, 1));
    EXPECT_NE(apart, root);
    EXPECT_EQ(tree.GetNodeCount(), 2);
    auto* mine = new CVertex(CPoint3d(1.0004, 0.9996, 1));
    EXPECT_EQ(tree.Insert(mine), root);
    delete mine;
    auto* other = new CVertex(CPoint3d(5, 5, 5));
    EXPECT_EQ(tree.Insert(other), other);
    EXPECT_EQ(tree.FindVertexNode(other)->vertex, other);
    tree.Clear();
    EXPECT_TRUE(tree.IsEmpty());
    // A caller's vertex is the caller's even when no edge took it up.
    delete other;
}

TEST(Octree, TheMirrorOctantIsSearched)
{
    COctree tree;
    tree.FindOrCreateVertex(CPoint3d(0, 0, 0));
    // Just below the root's x plane: stored in the lower-x children.
    CVertex* low = tree.FindOrCreateVertex(CPoint3d(4, 3, -0.0004));
    // A point within tolerance of the root's z plane on the other side of it finds that
    // vertex only through the mirror octant.
    EXPECT_EQ(tree.FindOrCreateVertex(CPoint3d(4, 3, 0.0004)), low);
    // Two axes near: the 2 x 2 neighbourhood.
    CVertex* corner = tree.FindOrCreateVertex(CPoint3d(-0.0003, 7, -0.0003));
    EXPECT_EQ(tree.FindOrCreateVertex(CPoint3d(0.0003, 7, 0.0003)), corner);
    // All three near but not equal to the root.
    tree.Clear();
    tree.FindOrCreateVertex(CPoint3d(0, 0, 0));
    CVertex* near = tree.FindOrCreateVertex(CPoint3d(0.0009, 0.0009, 0.0009));
    EXPECT_NE(near, nullptr);
    EXPECT_EQ(tree.FindOrCreateVertex(CPoint3d(0.0012, 0.0008, 0.0008)), near);
    EXPECT_EQ(tree.GetNodeCount(), 2);
}

TEST(Octree, AnErasedVertexIsReplacedInItsNode)
{
    auto model = std::make_unique<CTarvioModel>();
    SetCurrentModel(model.get());
    CEntity owner;
    COctree* tree = GetOctreeFor(&owner);
    EXPECT_EQ(GetOctreeFor(&owner), tree);
    model->GetUndoManager()->StartOperation(0, u"Test");
    CVertex* first = tree->FindOrCreateVertex(CPoint3d(2, 2, 2));
    first->Erase();
    CVertex* fresh = tree->FindOrCreateVertex(CPoint3d(2, 2, 2));
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->GetPosition(), CPoint3d(2, 2, 2));
    model->GetUndoManager()->CommitOperation();
    ReleaseAllOctrees();
    SetCurrentModel(nullptr);
}

// With recording off an erased vertex is deleted at once and no listener hears of it: the
// tree still must not keep it.
TEST(Octree, AVertexDeletedWithRecordingOffIsReplaced)
{
    UndoRecordingSuspender off;
    ASSERT_FALSE(IsUndoRecordingOn());
    COctree tree;
    COctree other;
    auto* placed = new CVertex(CPoint3d(1, 0, 0));
    ASSERT_EQ(tree.Insert(placed), placed);
    ASSERT_EQ(other.Insert(placed), placed);
    CVertex* made = tree.FindOrCreateVertex(CPoint3d(0, 1, 0));
    // An edge takes up the tree's vertex; erasing the edge erases the vertex it leaves bare.
    auto* edge = new CEdge(made, placed, false);
    edge->Erase();
    for (COctree* holder : {&tree, &other})
    {
        const COctree::Node* node = holder->FindNode(CPoint3d(1, 0, 0));
        ASSERT_NE(node, nullptr);
        EXPECT_NE(node->vertex, placed);
        EXPECT_EQ(node->vertex->GetPosition(), CPoint3d(1, 0, 0));
        EXPECT_TRUE(node->created);
        EXPECT_EQ(holder->FindOrCreateVertex(CPoint3d(1, 0, 0)), node->vertex);
    }
    const COctree::Node* node = tree.FindNode(CPoint3d(0, 1, 0));
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->vertex, made);
    EXPECT_EQ(tree.GetNodeCount(), 2);
    EXPECT_EQ(other.GetNodeCount(), 1);
    // The replacements belong to their trees, which erase them when cleared.
}

TEST(Octree, CollectInBoxIncludesTheBounds)
{
    COctree tree;
    std::vector<CVertex*> found;
    EXPECT_EQ(tree.CollectInBox(CBoundingBox3d(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1)), found), 0);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 9);
    std::vector<CPoint3d> points;
    for (int i = 0; i < 400; ++i)
    {
        points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        tree.FindOrCreateVertex(points.back());
    }
    const CBoundingBox3d box(CPoint3d(2, 3, 4), CPoint3d(5, 5, 9));
    std::sort(points.begin(), points.end(),
              [](const CPoint3d& a, const CPoint3d& b)
              { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const CPoint3d& a, const CPoint3d& b) { return a == b; }),
                 points.end());
    const auto inside = std::count_if(points.begin(), points.end(),
                                      [&](const CPoint3d& p) {
                                          return p.x >= 2 && p.x <= 5 && p.y >= 3 && p.y <= 5 &&
                                                 p.z >= 4 && p.z <= 9;
                                      });
    EXPECT_EQ(tree.GetNodeCount(), static_cast<int>(points.size()));
    found.push_back(nullptr);
    EXPECT_EQ(tree.CollectInBox(box, found), inside);
    EXPECT_EQ(static_cast<long>(found.size()), inside);
}

// Runs the call on a thread with a small stack: a search that recursed once per level of a
// chain-shaped tree would overflow it.
void OnSmallStack(void (*call)())
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void*
                  {
                      reinterpret_cast<void (*)()>(argument)();
                      return nullptr;
                  },
                  reinterpret_cast<void*>(call)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(Octree, SortedPointsBuildAChainWithoutRecursion)
{
    static int s_found;
    static int s_collected;
    OnSmallStack(
        []
        {
            // Points sorted along the diagonal: each goes into the upper octant of all before
            // it, so the tree is one chain as long as it has points. Building such a chain is
            // quadratic by the tree's own shape (10^5 points take minutes), so 2 x 10^4 points:
            // a search recursing once per level would need far more than the 64 KiB stack.
            constexpr int kCount = 20000;
            COctree tree;
            for (int i = 0; i < kCount; ++i)
            {
                tree.FindOrCreateVertex(CPoint3d(i, i, i));
            }
            s_found =
                tree.FindNode(CPoint3d(kCount - 1, kCount - 1, kCount - 1)) != nullptr ? 1 : 0;
            std::vector<CVertex*> found;
            s_collected = tree.CollectInBox(
                CBoundingBox3d(CPoint3d(0, 0, 0), CPoint3d(kCount, kCount, kCount)), found);
        });
    EXPECT_EQ(s_found, 1);
    EXPECT_EQ(s_collected, 20000);
}

// A drawing element with a box of its own.
class Boxed : public CDrawingElement
{
public:
    explicit Boxed(const CBoundingBox3d& box) : m_box(box) {}
    void GetBounds(CBoundingBox3d& box) const override { box.Union(m_box); }

private:
    CBoundingBox3d m_box;
};

TEST(BoxOctree, ElementsAreFoundByTheirBoxes)
{
    CBoxOctree tree(CBoundingBox3d(CPoint3d(0, 0, 0), CPoint3d(16, 16, 16)));
    Boxed spanning(CBoundingBox3d(CPoint3d(7, 7, 7), CPoint3d(9, 9, 9)));
    Boxed small(CBoundingBox3d(CPoint3d(1, 1, 1), CPoint3d(1.5, 1.5, 1.5)));
    Boxed corner(CBoundingBox3d(CPoint3d(15, 15, 15), CPoint3d(15.5, 15.5, 15.5)));
    EXPECT_TRUE(tree.Insert(&spanning));
    EXPECT_TRUE(tree.Insert(&small));
    EXPECT_TRUE(tree.Insert(&corner));
    // The element across the centre stays at the root; the small ones go down.
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetRoot()->elements.size(), 1u);
    EXPECT_NE(tree.GetRoot()->children[0], nullptr);
    EXPECT_NE(tree.GetRoot()->children[7], nullptr);

    CEntitySet found;
    EXPECT_EQ(tree.CollectIntersecting(
                  CBoundingBox3d(CPoint3d(8.5, 8.5, 8.5), CPoint3d(12, 12, 12)), found),
              1);
    EXPECT_TRUE(found.Contains(&spanning));
    found.Clear();
    // Touching within the tolerance counts.
    EXPECT_EQ(
        tree.CollectIntersecting(CBoundingBox3d(CPoint3d(1.5005, 0, 0), CPoint3d(2, 2, 2)), found),
        1);
    EXPECT_TRUE(found.Contains(&small));
    found.Clear();
    EXPECT_EQ(
        tree.CollectIntersecting(CBoundingBox3d(CPoint3d(0, 0, 0), CPoint3d(16, 16, 16)), found),
        3);
    tree.Clear();
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

} // namespace
} // namespace kerneltest
