// The dispatch of the thirteen shaded node classes: with no library, with an empty slot and
// with a set slot (enabled or not), the shader is called or not, the node's children are not
// visited by the dispatch, and the next sibling is visited in every case.

#include "tests/velmoraext/ShaderTestSupport.h"
#include "tests/velmoraext/VelmoraTestSupport.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"

using namespace Vor;
using namespace Vor::tarvio;
using velmoraext_test::CountingShader;
using velmoraext_test::ShaderProbe;

namespace
{

// One node class with its shader interface. Plain function pointers hide the concrete types, so
// that classes with different interfaces fit into one table.
struct DispatchRow
{
    const char* name;
    // Returns a new node as a raw pointer; the caller has to take it into a smart pointer.
    Sg::vlGroup* (*make)();
    std::unique_ptr<ShaderProbe> (*probe)();
};

// Builds the row of one class; Set is the library's setter for the slot that belongs to it. The
// lambdas capture nothing, which is what lets them convert to the function pointers of
// DispatchRow.
template <class Node, class Interface, void (ShaderLibrary::*Set)(Interface*)>
DispatchRow row(const char* name)
{
    return {name, []() -> Sg::vlGroup* { return Node::_instantiateFromPool(nullptr); },
            []() -> std::unique_ptr<ShaderProbe>
            { return std::make_unique<CountingShader<Interface, Node, Set>>(); }};
}

// The order matters to SetAllShadersEnabledReachesEverySlotAndSkipsEmptyOnes, which leaves the
// fifth row, FaceGroup, without a shader and names it again by index 4.
const DispatchRow kRows[] = {
    row<RootComponent, RootComponentShader, &ShaderLibrary::set_root_component_shader>(
        "RootComponent"),
    row<ComponentDefinition, ComponentDefinitionShader,
        &ShaderLibrary::set_component_definition_shader>("ComponentDefinition"),
    row<ComponentInstanceGroup, ComponentInstanceShader,
        &ShaderLibrary::set_component_instance_shader>("ComponentInstanceGroup"),
    row<EdgeGroup, EdgeShader, &ShaderLibrary::set_edge_shader>("EdgeGroup"),
    row<FaceGroup, FaceShader, &ShaderLibrary::set_face_shader>("FaceGroup"),
    row<ImageFace, ImageFaceShader, &ShaderLibrary::set_image_face_shader>("ImageFace"),
    row<PolylineGroup, PolylineShader, &ShaderLibrary::set_polyline_shader>("PolylineGroup"),
    row<ConstructionLine, ConstructionLineShader, &ShaderLibrary::set_construction_line_shader>(
        "ConstructionLine"),
    row<ConstructionPoint, ConstructionPointShader, &ShaderLibrary::set_construction_point_shader>(
        "ConstructionPoint"),
    row<ClipPlane, ClipPlaneShader, &ShaderLibrary::set_clip_plane_shader>("ClipPlane"),
    row<SectionCut, SectionCutShader, &ShaderLibrary::set_section_cut_shader>("SectionCut"),
    row<SectionPlane, SectionPlaneShader, &ShaderLibrary::set_section_plane_shader>("SectionPlane"),
    row<ImageOverlay, ImageOverlayShader, &ShaderLibrary::set_image_overlay_shader>("ImageOverlay"),
};

// What the traversal finds when it reaches the node. kNone sets no library, while kEmptySlot sets
// a library without a shader for this class. The values index the names in caseName, so both lists
// have to stay in the same order.
enum class Library
{
    kNone,
    kEmptySlot,
    kSetSlot,
    kDisabledShader
};

struct Case
{
    DispatchRow node;
    Library library;
};

class Dispatch : public VelmoraTest, public ::testing::WithParamInterface<Case>
{
};

// The child under the node and the sibling after it separate two outcomes: a dispatch that goes
// down by itself would collect the child, and one that ends the traversal would lose the sibling.
TEST_P(Dispatch, CallsTheSlotsShaderOnlyAndGoesOnWithTheNextSibling)
{
    const Case& c = GetParam();
    Core::vlSmartPointer<Sg::vlGroup> root = Sg::vlGroup::_instantiateRef();
    Core::vlSmartPointer<Sg::vlGroup> node;
    node.adopt(c.node.make());
    ASSERT_NE(node.get(), nullptr);
    Core::vlSmartPointer<Sg::vlGeometry> child = makeTriangle();
    Core::vlSmartPointer<Sg::vlGeometry> sibling = makeTriangle();
    node->appendChild(child);
    root->appendChild(node);
    root->appendChild(sibling);

    // Made in all four cases, even when it is not installed, so that the absence of a call can be
    // checked on its counter.
    std::unique_ptr<ShaderProbe> probe = c.node.probe();
    ShaderLibrary library;
    if (c.library == Library::kSetSlot || c.library == Library::kDisabledShader)
        probe->install(library);
    if (c.library == Library::kDisabledShader)
        probe->shader()->set_enabled(false);
    if (c.library != Library::kNone)
        ShaderLibrary::SetShaderLibrary(&library, traversal_);

    EXPECT_EQ(traverse(root), Sg::VL_TRAVERSAL_CONTINUE);

    // A disabled shader counts as called too: the dispatch does not look at the enabled flag and
    // leaves it to the shader.
    const bool called = c.library == Library::kSetSlot || c.library == Library::kDisabledShader;
    EXPECT_EQ(probe->calls, called ? 1 : 0);
    if (called)
    {
        // The shader must be given the very node that the traversal reached, not its parent or a
        // copy.
        EXPECT_EQ(probe->lastNode, node.get());
    }
    EXPECT_FALSE(wasCollected(child)) << "the dispatch visited the node's children";
    EXPECT_TRUE(wasCollected(sibling)) << "the traversal stopped after the node";
}

// Crosses each row with each library state, 13 * 4 = 52 cases.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const DispatchRow& r : kRows)
        for (Library l :
             {Library::kNone, Library::kEmptySlot, Library::kSetSlot, Library::kDisabledShader})
            all.push_back({r, l});
    return all;
}

// Joins the class and the library state, for example EdgeGroup_SetSlot. Test names must be unique
// within the suite and may hold only letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* const kLibraryNames[] = {"NoLibrary", "EmptySlot", "SetSlot",
                                                "DisabledShader"};
    return std::string(info.param.node.name) + "_" +
           kLibraryNames[static_cast<int>(info.param.library)];
}

INSTANTIATE_TEST_SUITE_P(VelmoraExt, Dispatch, ::testing::ValuesIn(cases()), caseName);

using DispatchDetails = VelmoraTest;

// The counterpart of the dispatch cases: children are collected once the shader itself visits
// them, so going down is the shader's decision.
TEST_F(DispatchDetails, ShaderThatVisitsTheChildrenLetsThemBeCollected)
{
    Core::vlSmartPointer<RootComponent> node = RootComponent::_instantiateRef();
    Core::vlSmartPointer<Sg::vlGeometry> child = makeTriangle();
    node->appendChild(child);
    CountingShader<RootComponentShader, RootComponent, &ShaderLibrary::set_root_component_shader>
        shader;
    shader.visitChildren = true;
    ShaderLibrary library;
    library.set_root_component_shader(&shader);
    ShaderLibrary::SetShaderLibrary(&library, traversal_);
    traverse(node);
    EXPECT_TRUE(wasCollected(child));
}

// The library has a face shader but no image face shader. The node must find its own slot empty
// and not fall back to the face slot.
TEST_F(DispatchDetails, AnImageFaceGoesToTheImageFaceShaderNotToTheFaceShader)
{
    Core::vlSmartPointer<ImageFace> node = ImageFace::_instantiateRef();
    CountingShader<FaceShader, FaceGroup, &ShaderLibrary::set_face_shader> face;
    ShaderLibrary library;
    library.set_face_shader(&face);
    ShaderLibrary::SetShaderLibrary(&library, traversal_);
    traverse(node);
    EXPECT_EQ(face.calls, 0);
}

// Uses a second traversal beside the fixture's. Setting 2.5 on the new one must leave the other at
// 1, which a value kept in a shared variable would not do.
TEST_F(DispatchDetails, ANewTraversalHasNoLibraryAndAPixelScaleOfOne)
{
    Core::vlSmartPointer<Sg::vlFrustCullTraversal> fresh =
        Sg::vlFrustCullTraversal::_instantiateRef();
    EXPECT_EQ(ShaderLibrary::GetShaderLibrary(fresh), nullptr);
    EXPECT_EQ(PixelSizeScale::GetValue(fresh), 1.0f);
    PixelSizeScale::SetValue(2.5f, fresh);
    EXPECT_EQ(PixelSizeScale::GetValue(fresh), 2.5f);
    EXPECT_EQ(PixelSizeScale::GetValue(traversal_), 1.0f) << "the value is per traversal";
}

TEST_F(DispatchDetails, SetAllShadersEnabledReachesEverySlotAndSkipsEmptyOnes)
{
    std::vector<std::unique_ptr<ShaderProbe>> probes;
    ShaderLibrary library;
    for (const DispatchRow& r : kRows)
    {
        probes.push_back(r.probe());
        // The size is already 5 when the fifth probe is tested, so the probe at index 4 is not
        // installed and its slot stays null.
        if (probes.size() != 5)
            probes.back()->install(library);
    }
    library.SetAllShadersEnabled(false);
    // Only the probe that was never installed may still be enabled. The call must also pass over
    // its null slot without touching it.
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(probes[i]->shader()->enabled(), i == 4) << kRows[i].name;
    library.SetAllShadersEnabled(true);
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_TRUE(probes[i]->shader()->enabled()) << kRows[i].name;
    // Assignment copies the slots, so both libraries then point at the same shader objects. The
    // last slot of the table shows that the copy reaches the end, and the face slot that an empty
    // one stays empty.
    ShaderLibrary copy;
    copy = library;
    EXPECT_EQ(copy.image_overlay_shader(), library.image_overlay_shader());
    EXPECT_EQ(copy.face_shader(), nullptr);
}

} // namespace
