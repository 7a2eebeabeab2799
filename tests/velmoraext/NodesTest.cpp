// The shaded nodes and model lists: reference fields across self-assignment, per-side
// geometry, section-cut geometry, the scratch lists a new node gets, forgetting model
// pointers on a field reset, and pointer-wide model fields and list elements.

#include "tests/velmoraext/VelmoraTestSupport.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"

#include <functional>

using namespace Vor;
using namespace Vor::tarvio;

namespace
{

// Stand-ins for model objects: the nodes only store their addresses.
alignas(8) char modelObjects[64];
// The offset is in bytes into the 64-byte buffer, so it has to stay below 64, and the multiples of
// 8 used here keep the address aligned for a pointer. No T lives there: the result may be stored
// and compared but not dereferenced. Different offsets give different addresses, so a mixed-up
// field shows in a comparison.
template <class T>
const T* fakeModel(int offset)
{
    return reinterpret_cast<const T*>(&modelObjects[offset]);
}

using Nodes = VelmoraTest;

// Covers setters that receive the pointer they already hold. Releasing the old value before
// referencing the new one would take the count from 1 to 0 and destroy the object in the middle of
// the call.
TEST_F(Nodes, SettingAReferenceFieldToTheObjectItHoldsKeepsItAlive)
{
    Core::vlSmartPointer<ComponentDefinition> node = ComponentDefinition::_instantiateRef();
    // The pool hands out the group with one reference owned by the caller; the setter adds the
    // node's own, which is why the caller's can be released below.
    Sg::vlGroup* bounds = Sg::vlGroup::_instantiateFromPool(nullptr);
    node->setComponentBounds(bounds);
    Core::vlObject::release(bounds); // the node's reference is the only one now
    ASSERT_EQ(bounds->getRefCount(), 1u);
    node->setComponentBounds(node->getComponentBounds());
    ASSERT_EQ(node->getComponentBounds(), bounds);
    EXPECT_EQ(bounds->getRefCount(), 1u);

    // The same check for a field picked by side: the getter and the setter have to address the
    // same slot for this to be a self-assignment.
    Core::vlSmartPointer<FaceGroup> faces = FaceGroup::_instantiateRef();
    Sg::vlGeometry* side = Sg::vlGeometry::_instantiateFromPool(nullptr);
    faces->setBulkGeometry(FACE_SIDE_FRONT, side);
    Core::vlObject::release(side);
    faces->setBulkGeometry(FACE_SIDE_FRONT, faces->getBulkGeometry(FACE_SIDE_FRONT));
    EXPECT_EQ(side->getRefCount(), 1u);

    Core::vlSmartPointer<EdgeGroup> edges = EdgeGroup::_instantiateRef();
    EdgeList* list = EdgeList::_instantiateFromPool(nullptr);
    edges->setEdgeList(list);
    Core::vlObject::release(list);
    edges->setEdgeList(edges->getEdgeList());
    EXPECT_EQ(list->getRefCount(), 1u);
}

// Follows the counts through a replacement and the node's end. `first` goes from 1 to 2 when set
// and back to 1 when replaced. `second` reaches 3, from the local pointer, the outline field and
// the quad field, and returns to 1.
TEST_F(Nodes, ReplacingAndDestroyingReleaseTheHeldObjects)
{
    Core::vlSmartPointer<Sg::vlGroup> first = Sg::vlGroup::_instantiateRef();
    Core::vlSmartPointer<Sg::vlGroup> second = Sg::vlGroup::_instantiateRef();
    {
        // The inner block ends the node's life while `first` and `second` are still held, so their
        // counts can be read afterwards.
        Core::vlSmartPointer<SectionPlane> node = SectionPlane::_instantiateRef();
        node->setQuadGeometry(first);
        node->setOutlineGeometry(second);
        EXPECT_EQ(first->getRefCount(), 2u);
        node->setQuadGeometry(second);
        EXPECT_EQ(first->getRefCount(), 1u);
        EXPECT_EQ(second->getRefCount(), 3u);
    }
    EXPECT_EQ(second->getRefCount(), 1u);
}

// The has-queries answer true only when both the front and the back slot are filled, whichever is
// set first. Bulk and clustered geometry are tracked apart: a complete bulk pair leaves the
// clustered query false.
TEST_F(Nodes, BulkAndClusteredGeometryNeedBothSides)
{
    Core::vlSmartPointer<FaceGroup> node = FaceGroup::_instantiateRef();
    Core::vlSmartPointer<Sg::vlGeometry> geometry = Sg::vlGeometry::_instantiateRef();
    Core::vlSmartPointer<Sg::vlGroup> group = Sg::vlGroup::_instantiateRef();
    EXPECT_FALSE(node->hasBulkGeometry());
    node->setBulkGeometry(FACE_SIDE_BACK, geometry);
    EXPECT_FALSE(node->hasBulkGeometry());
    EXPECT_EQ(node->getBulkGeometry(FACE_SIDE_BACK), geometry.get());
    EXPECT_EQ(node->getBulkGeometry(FACE_SIDE_FRONT), nullptr);
    node->setBulkGeometry(FACE_SIDE_FRONT, geometry);
    EXPECT_TRUE(node->hasBulkGeometry());
    EXPECT_FALSE(node->hasClusteredGeometry());
    node->setClusteredGeometry(FACE_SIDE_FRONT, group);
    EXPECT_FALSE(node->hasClusteredGeometry());
    node->setClusteredGeometry(FACE_SIDE_BACK, group);
    EXPECT_TRUE(node->hasClusteredGeometry());
    // 2 is neither front nor back. The setter has to ignore it and the getter has to answer null,
    // instead of reaching past the per-side slots.
    node->setBulkGeometry(static_cast<FaceSide>(2), geometry);
    EXPECT_EQ(node->getBulkGeometry(static_cast<FaceSide>(2)), nullptr);
}

// No setter is involved: the answer follows the node's children, so appending one is enough to
// change it.
TEST_F(Nodes, ASectionCutHasGeometryOnceItHasAChild)
{
    Core::vlSmartPointer<SectionCut> node = SectionCut::_instantiateRef();
    EXPECT_FALSE(node->hasGeometry());
    Core::vlSmartPointer<Sg::vlGeometry> child = Sg::vlGeometry::_instantiateRef();
    node->appendChild(child);
    EXPECT_TRUE(node->hasGeometry());
}

// One row per list accessor. `make` returns a node whose reference passes to the caller, and
// `list` casts that node back to its concrete class, so both functions of a row have to name the
// same class.
struct ListRow
{
    const char* name;
    std::function<Sg::vlGroup*()> make;
    std::function<Attrs::vlNonRefCountedAttrList*(Sg::vlGroup*)> list;
};

// Building both functions from one Node keeps the static_cast valid. Node has to derive from
// vlGroup and offer getAttrList.
template <class Node>
ListRow listRow(const char* name)
{
    return {name, [] { return Node::_instantiateFromPool(nullptr); },
            [](Sg::vlGroup* node) { return static_cast<Node*>(node)->getAttrList(); }};
}

class NewNodeLists : public VelmoraTest, public ::testing::WithParamInterface<ListRow>
{
};

// Both nodes stay alive during the comparison. If the first were gone before the second was made,
// its list's memory could be reused and equal addresses would prove nothing.
TEST_P(NewNodeLists, ANewNodeHasItsOwnEmptyScratchList)
{
    Core::vlSmartPointer<Sg::vlGroup> a;
    // The new node already carries the caller's reference, so the pointer adopts it; taking
    // another one would leave the node with a reference nobody releases.
    a.adopt(GetParam().make());
    Core::vlSmartPointer<Sg::vlGroup> b;
    b.adopt(GetParam().make());
    Attrs::vlNonRefCountedAttrList* list = GetParam().list(a);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getCount(), 0u);
    EXPECT_NE(list, GetParam().list(b)) << "two nodes share one scratch list";
}

// ComponentInstanceGroup appears twice, the second time through its override list, which needs a
// row written out because listRow reads getAttrList. The names become part of the test names, so
// they have to be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    VelmoraExt, NewNodeLists,
    ::testing::Values(
        listRow<RootComponent>("RootComponent"),
        listRow<ComponentDefinition>("ComponentDefinition"),
        listRow<ComponentInstanceGroup>("ComponentInstanceGroup"), listRow<EdgeGroup>("EdgeGroup"),
        listRow<FaceGroup>("FaceGroup"), listRow<ImageFace>("ImageFace"),
        listRow<PolylineGroup>("PolylineGroup"), listRow<ConstructionLine>("ConstructionLine"),
        listRow<ConstructionPoint>("ConstructionPoint"), listRow<ClipPlane>("ClipPlane"),
        listRow<SectionCut>("SectionCut"), listRow<SectionPlane>("SectionPlane"),
        listRow<ImageOverlay>("ImageOverlay"),
        ListRow{"ComponentInstanceGroupOverride",
                [] { return ComponentInstanceGroup::_instantiateFromPool(nullptr); },
                [](Sg::vlGroup* node)
                { return static_cast<ComponentInstanceGroup*>(node)->getOverrideAttrList(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// The rows above compare the same list across two nodes; this compares the two lists within one
// node.
TEST_F(Nodes, TheInstanceGroupsTwoListsAreDistinct)
{
    Core::vlSmartPointer<ComponentInstanceGroup> node = ComponentInstanceGroup::_instantiateRef();
    EXPECT_NE(node->getAttrList(), node->getOverrideAttrList());
}

// A non-null address is stored first, so the null read afterwards can only come from the reset.
// The scratch list is the exception among the fields checked: it must be there again after the
// reset.
TEST_F(Nodes, AFieldResetForgetsTheModelPointerOfRootAndDefinition)
{
    Core::vlSmartPointer<RootComponent> root = RootComponent::_instantiateRef();
    root->setComponent(fakeModel<orlend::model::CComponent>(8));
    root->resetFields();
    EXPECT_EQ(root->getComponent(), nullptr);
    EXPECT_NE(root->getAttrList(), nullptr) << "the reset recreates the scratch list";

    Core::vlSmartPointer<ComponentDefinition> definition = ComponentDefinition::_instantiateRef();
    definition->setDefinition(fakeModel<orlend::model::CComponentDefinition>(16));
    definition->resetFields();
    EXPECT_EQ(definition->getDefinition(), nullptr);
}

TEST_F(Nodes, ModelPointersAreFieldsOfAPointersWidthAndNotPersistent)
{
    // The loop's braced list copies the k_ pointers as they are when it starts, so the four
    // classes have to be registered before it.
    RootComponent::arkRegister();
    ConstructionLine::arkRegister();
    SectionCut::arkRegister();
    FaceGroup::arkRegister();
    for (Core::vlStructMetaField* field :
         {RootComponent::k_component, ConstructionLine::k_constructionLine,
          SectionCut::k_sectionPlane, FaceGroup::k_parentComponent})
    {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getSize(), sizeof(void*)) << field->getFieldName();
        EXPECT_FALSE(field->isPersistent()) << field->getFieldName();
    }

    // A full-width address survives the field: a copy of the node keeps it.
    Core::vlSmartPointer<SectionCut> node = SectionCut::_instantiateRef();
    const auto* plane = fakeModel<orlend::model::CSectionPlane>(24);
    // The copy has to return the same address, not an equal object: model objects are referred to,
    // never duplicated, by the node.
    node->setSectionPlane(plane);
    Core::vlSmartPointer<SectionCut> copy;
    copy.adopt(static_cast<SectionCut*>(node->createCopy(0)));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getSectionPlane(), plane);
}

// Covers the lists' element width in two ways: by a value that needs all its bits and by the
// element size the data field reports.
TEST_F(Nodes, ModelListsHoldFullPointers)
{
    Core::vlSmartPointer<EdgeList> edges = EdgeList::_instantiateRef();
    Core::vlSmartPointer<FaceList> faces = FaceList::_instantiateRef();
    // Addresses above 4 GiB on 64-bit builds lose their upper half in 4-byte elements.
    const auto* highEdge = reinterpret_cast<const orlend::model::CEdge*>(
        static_cast<uintptr_t>(0x123456789ABCDEF0ull & UINTPTR_MAX));
    // On a 64-bit build the mask changes nothing and the address is 0x123456789ABCDEF0; a 4-byte
    // element would give back 0x9ABCDEF0. The pointer is only compared, never followed.
    edges->append(highEdge);
    // Null counts as an element: the count becomes 2 and index 1 reads back null.
    edges->append(nullptr);
    faces->append(fakeModel<orlend::model::CFace>(32));
    EXPECT_EQ(edges->getCount(), 2u);
    EXPECT_EQ(edges->get(0), highEdge);
    EXPECT_EQ(edges->get(1), nullptr);
    EXPECT_EQ(faces->get(0), fakeModel<orlend::model::CFace>(32));
    ASSERT_NE(EdgeList::k_data, nullptr);
    EXPECT_EQ(EdgeList::k_data->getElementSize(), sizeof(void*));
    EXPECT_EQ(FaceList::k_data->getElementSize(), sizeof(void*));
}

// The property is set as one struct, then read from a copy of the node. Two different addresses
// and a flag are compared one by one, so a copy that carried only some of the members fails on the
// missing one.
TEST_F(Nodes, RecordsAreStoredWhole)
{
    Core::vlSmartPointer<ComponentInstanceGroup> node = ComponentInstanceGroup::_instantiateRef();
    ComponentInstanceProperty property;
    property.material = fakeModel<orlend::model::CMaterial>(40);
    property.layer = fakeModel<orlend::model::CLayer>(48);
    property.mirrored = 1;
    node->setComponentInstanceProperty(property);
    Core::vlSmartPointer<ComponentInstanceGroup> copy;
    copy.adopt(static_cast<ComponentInstanceGroup*>(node->createCopy(0)));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getComponentInstanceProperty().material, property.material);
    EXPECT_EQ(copy->getComponentInstanceProperty().layer, property.layer);
    EXPECT_EQ(copy->getComponentInstanceProperty().mirrored, 1);
}

} // namespace
