// The engine value conversions, the bounds kept when nodes are replaced in their parents, and
// the node builders' display-list rule.

#include "scenegraph/EngineConversions.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "scenegraph/NodeBuilder.h"
#include "tests/support/GfxTestSupport.h"

#include <cmath>
#include <string>

namespace scenegraph_tests
{
namespace
{

using namespace tarvio::graphics;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;
using Vor::Math::vlVec4f;

using ConversionsTest = GfxTest;

// Compares component by component within a tolerance, since byte colours and rotations seldom come
// out exact in float. The streamed index names the component that failed.
void expectNear(const vlVec4f& got, const vlVec4f& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], expected[i], tolerance) << i;
}

TEST_F(ConversionsTest, ValuesNarrowToTheEngine)
{
    // Channels are divided by 255, so 128 becomes 128 / 255 = 0.50196, which is why this check
    // needs the tolerance.
    expectNear(ColorToVec4f(orlend::utils::CColor(255, 128, 0, 255)), {1.0f, 0.50196f, 0.0f, 1.0f});
    EXPECT_EQ(Vec4dToVec4f(0.1, -2, 3e10, 0), vlVec4f(0.1f, -2.0f, 3e10f, 0.0f));
    EXPECT_EQ(PointToVec3f(orlend::geometry::CPoint3d(1.5, -2.25, 1e-3)),
              vlVec3f(1.5f, -2.25f, 1e-3f));

    // The box starts out holding the point (100, 100, 100). If the conversion merely extended it,
    // the maximum would stay at 100 instead of dropping to (4, 5, 6).
    vlSmartPointer<Vor::Math::vlAABox> box(Vor::Math::vlAABox::_instantiateRef());
    box->extendBy(vlVec3f(100, 100, 100));
    BoxToAABox(orlend::geometry::CBoundingBox3d(orlend::geometry::CPoint3d(-1, -2, -3),
                                                orlend::geometry::CPoint3d(4, 5, 6)),
               box.get());
    EXPECT_EQ(box->getMin(), vlVec3f(-1, -2, -3)) << "emptied first";
    EXPECT_EQ(box->getMax(), vlVec3f(4, 5, 6));
    // An empty model box turns into a huge one, from -1e30 to 1e30 on each axis, and not into an
    // empty or inverted engine box.
    BoxToAABox(orlend::geometry::CBoundingBox3d(), box.get());
    EXPECT_EQ(box->getMin(), vlVec3f(-1e30f, -1e30f, -1e30f));
    EXPECT_EQ(box->getMax(), vlVec3f(1e30f, 1e30f, 1e30f));
    BoxToAABox(orlend::geometry::CBoundingBox3d(), nullptr);
}

TEST_F(ConversionsTest, TransformationsBothWays)
{
    // A pure translation by small whole numbers is exact in float, so the round trip can be
    // compared with equality: (1, 1, 1) moves to (2, 3, 4).
    const orlend::geometry::CTransformation moved(orlend::geometry::CVector3d(1, 2, 3));
    vlMatrix44f m;
    ConvertTransformation(moved, &m);
    vlVec3f p;
    p.transformPoint(vlVec3f(1, 1, 1), m);
    EXPECT_EQ(p, vlVec3f(2, 3, 4));
    orlend::geometry::CTransformation back;
    MatrixToTransformation(m, &back);
    EXPECT_EQ(back, moved);
    ConvertTransformation(moved, nullptr);
    MatrixToTransformation(m, nullptr);
}

TEST_F(ConversionsTest, NormalsAndPlanes)
{
    // Normals go through the cofactors of the matrix, which are the inverse transpose times the
    // determinant. For a uniform scale of 2 that is 1/2 * 8 = 4, hence the length of 4 below.
    vlMatrix44f scale;
    scale.makeScale(2, 2, 2);
    EXPECT_EQ(TransformNormal(vlVec3f(0, 0, 1), scale), vlVec3f(0, 0, 4)) << "not normalised";
    vlMatrix44f squash;
    squash.makeScale(1, 4, 1);
    // The normal of the plane x + y = 0 under a stretch along y leans towards x.
    vlVec3f n = TransformNormal(vlVec3f(1, 1, 0), squash);
    // Only the direction matters here, so the ratio is tested. The cofactors of (1, 4, 1) are (4,
    // 1, 4), which takes (1, 1, 0) to (4, 1, 0).
    EXPECT_NEAR(n[0] / n[1], 4.0f, 1e-5f);

    vlMatrix44f up;
    up.makeTranslation(0, 0, 5);
    // A plane is stored as normal and offset with n.p + d = 0, so lifting z = 0 by 5 gives z - 5 =
    // 0 and an offset of -5.
    expectNear(TransformPlane({0, 0, 1, 0}, up), {0, 0, 1, -5});
    // The plane x = 2 turned a quarter about z becomes y = 2.
    vlMatrix44f turn;
    turn.makeRotation(90, 0, 0, 1);
    expectNear(TransformPlane({1, 0, 0, -2}, turn), {0, 1, 0, -2});
    // Under a scale the plane keeps a unit normal and moves with its point.
    expectNear(TransformPlane({0, 0, 1, -1}, scale), {0, 0, 1, -2});
}

TEST_F(ConversionsTest, ReplaceNodeInParentsAppendsLast)
{
    Vor::libVLSg_arkRegister();
    vlSmartPointer<Vor::Sg::vlGroup> root(Vor::Sg::vlGroup::_instantiateRef());
    vlSmartPointer<Vor::Sg::vlGroup> a(Vor::Sg::vlGroup::_instantiateRef());
    vlSmartPointer<Vor::Sg::vlTransform> b(Vor::Sg::vlTransform::_instantiateRef());
    // The shift by 10 separates the two paths to the shared child: its box ends at x = 1 through a
    // and at x = 11 through b, so the root's maximum shows what b contributes.
    b->getMatrix().makeTranslation(10, 0, 0);
    root->appendChild(a.get());
    root->appendChild(b.get());
    vlSmartPointer<Vor::Sg::vlGroup> node(Vor::Sg::vlGroup::_instantiateRef());
    vlSmartPointer<Vor::Sg::vlGroup> other(Vor::Sg::vlGroup::_instantiateRef());
    vlSmartPointer<Vor::Math::vlAABox> unit(Vor::Math::vlAABox::_instantiateRef());
    unit->set(vlVec3f(0, 0, 0), vlVec3f(1, 1, 1));
    // The groups have no geometry, so a box set by hand supplies the extent that the parents add
    // up.
    node->setBound(unit.get());
    for (auto* parent : {a.get(), static_cast<Vor::Sg::vlGroup*>(b.get())})
    {
        // The node goes in ahead of its sibling, so that a replacement put into the old slot could
        // be told from one appended at the end.
        parent->appendChild(node.get());
        parent->appendChild(other.get());
    }
    // Reading the bound before the replacement also gives the root a computed value, so the later
    // 13 (10 + 3) shows that it was worked out again.
    EXPECT_EQ(root->getBound()->getMax(), vlVec3f(11, 1, 1));

    vlSmartPointer<Vor::Sg::vlGroup> replacement(Vor::Sg::vlGroup::_instantiateRef());
    vlSmartPointer<Vor::Math::vlAABox> wide(Vor::Math::vlAABox::_instantiateRef());
    wide->set(vlVec3f(0, 0, 0), vlVec3f(3, 1, 1));
    replacement->setBound(wide.get());
    ReplaceNodeInParents(node.get(), replacement.get());
    EXPECT_EQ(node->getParentCount(), 0u);
    // The one reference left is the local smart pointer; both parents have released theirs.
    EXPECT_EQ(node->getRefCount(), 1u);
    EXPECT_FALSE(node->isBoundGiven()) << "its bound cleared";
    EXPECT_EQ(a->getChild(0), other.get());
    EXPECT_EQ(a->getChild(1), replacement.get()) << "appended last";
    EXPECT_EQ(b->getChild(1), replacement.get());
    EXPECT_EQ(root->getBound()->getMax(), vlVec3f(13, 1, 1)) << "bounds above follow";

    // Without a replacement the node leaves every parent; a node only its parents hold
    // survives the call, and null does nothing.
    ReplaceNodeInParents(other.get(), nullptr);
    EXPECT_EQ(other->getParentCount(), 0u);
    EXPECT_EQ(a->getChildCount(), 1u);
    // Once the smart pointer is cleared, only a and b keep this node alive. Leaving the last
    // parent can destroy it, so the raw pointer must not be used after the call, and the checks
    // look at the parents only.
    Vor::Sg::vlGroup* held = replacement.get();
    replacement = nullptr;
    ReplaceNodeInParents(held, nullptr);
    EXPECT_EQ(a->getChildCount(), 0u);
    EXPECT_EQ(b->getChildCount(), 0u);
    ReplaceNodeInParents(nullptr, nullptr);
    InvalidateBoundsUpward(nullptr);
}

// The display-list rule: rows of the engine setting and of what is being edited.
struct DisplayListRow
{
    // Becomes the suffix of the generated test name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    int setting; // -1 absent, 0 false, 1 true
    bool editDefinition;
    // The answers expected for the root component and for the door definition.
    bool root;
    bool definition;
};

class UseDisplayList : public GfxTest, public ::testing::WithParamInterface<DisplayListRow>
{
};

// With the setting on, a display list is used for a component other than the one being edited: at
// the top level the definition gets one and the root doesn't, and inside the definition it is the
// other way round. With the setting off or absent, neither does.
TEST_P(UseDisplayList, FollowsTheSettingAndTheEditedComponent)
{
    const DisplayListRow& row = GetParam();
    Vor::Core::vlRegistry* registry = Vor::Core::ArkCore->getRegistry();
    ASSERT_NE(registry, nullptr);
    // The registry is shared by the whole process, so a value left by an earlier row would spoil
    // the row that expects none.
    registry->removeValue(4, "useDisplayList");
    if (row.setting >= 0)
        registry->setValue(4, "useDisplayList", row.setting != 0);
    // Declared outside the block so that it outlives the model and still holds while the model is
    // torn down.
    orlend::model::UndoRecordingSuspender noUndo;
    {
        orlend::model::CTarvioModel model;
        orlend::model::CComponent* root = model.GetRootComponent();
        auto* definition = orlend::model::CComponentDefinition::Create(
            u"Door", orlend::model::kDefinitionComponent);
        root->GetDefinitionList()->AddDefinition(definition, false);
        orlend::model::CComponentInstance* instance = definition->NewInstance();
        // The instance is placed under the root before it can serve as a step of the edit path.
        root->Add(instance);
        if (row.editDefinition)
            model.PushEditPath(instance);
        EXPECT_EQ(NodeBuilder::UseDisplayList(root), row.root);
        EXPECT_EQ(NodeBuilder::UseDisplayList(definition), row.definition);
        EXPECT_FALSE(NodeBuilder::UseDisplayList(nullptr));
        // Undoes the push while the model and the instance still exist.
        if (row.editDefinition)
            model.PopEditPath();
    }
    // Leaves the setting absent for whichever test runs next.
    registry->removeValue(4, "useDisplayList");
}

// The last row shows that entering a definition doesn't turn display lists on by itself.
INSTANTIATE_TEST_SUITE_P(
    Rows, UseDisplayList,
    ::testing::Values(DisplayListRow{"Absent", -1, false, false, false},
                      DisplayListRow{"Off", 0, false, false, false},
                      DisplayListRow{"OnAtTheTop", 1, false, false, true},
                      DisplayListRow{"OnInsideTheDefinition", 1, true, true, false},
                      DisplayListRow{"OffInsideTheDefinition", 0, true, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
