// Component instances and groups: the class-version ladder from hand-built bytes, the writer
// by save format, transformation edits, names, bounds with camera-facing definitions, the
// glue plane and the validity check; instance paths and their transformation products.

#include "components/CComponentBehavior.h"
#include "components/CGroup.h"
#include "components/CInstancePath.h"
#include "kernel/ArchiveValues.h"
#include "kernel/ValidityReport.h"
#include "model/ArchiveGuid.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "tests/components/ComponentTestSupport.h"

#include <cmath>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;
using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;

using InstanceTest = ComponentFixture;

// A row describes one class version: the flags say which optional fields the test writes for it.
// They have to match what the reader expects of that version, because the test also requires that
// no byte is left over.
struct LadderRow
{
    const char* name;
    uint32_t version;
    bool ignoredInt;
    bool materialFlag;
    bool hasName;
    bool hasGuid;
};

class InstanceLadder : public ComponentFixture, public ::testing::WithParamInterface<LadderRow>
{
};

// Each version's bytes, built from the layout: the element part, a null definition, the
// transformation, then the fields of that version only.
TEST_P(InstanceLadder, ReadsTheFieldsOfItsVersion)
{
    const LadderRow& row = GetParam();
    // A plain shift with three different components, so a reader that starts the transformation at
    // the wrong byte cannot end up with the origin (1, 2, 3).
    const CTransformation placed(CVector3d(1, 2, 3));
    orlend::utils::GuidValue guid;
    guid.Data1 = 0xabcdef01;
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            // The base class's Serialize is called by its qualified name, so just the element part
            // is written, without anything the instance's own Serialize would add.
            CComponentInstance prefix;
            prefix.CDrawingElement::Serialize(archive);
            archive.WriteObject(nullptr);
            orlend::mfc::ArchiveWriteTransformation(archive, placed);
            if (row.ignoredInt)
            {
                // The value 77 is not looked at afterwards. The reader has to step over it, or the
                // fields behind it would be read four bytes early.
                orlend::mfc::ArchiveWriteInt32(archive, 77);
            }
            if (row.materialFlag)
            {
                // The flag is zero and no material is written behind it, so the next field follows
                // at once.
                orlend::mfc::ArchiveWriteInt32(archive, 0);
            }
            if (row.hasName)
            {
                orlend::mfc::ArchiveWriteString(archive, u"Door 1");
            }
            if (row.hasGuid)
            {
                ArchiveSerializeGuid(guid, archive);
            }
        });
    // The hand-built bytes hold no class version. The reader takes it from the active map, so the
    // map has to be in place before Load.
    ActivateMapOf(16000, "CComponentInstance", row.version);
    CComponentInstance read;
    // Taken before the load: a version without a GUID must leave the one the new instance already
    // had, and afterwards there would be nothing to compare with.
    const orlend::utils::GuidValue fresh = read.GetGuid();
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             // Zero bytes left shows that the reader took the fields of this version and no fewer.
             // A skipped trailing field would show up here.
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(read.GetTransformation().GetOrigin(), CPoint3d(1, 2, 3));
    EXPECT_EQ(read.GetName(), row.hasName ? u"Door 1" : u"");
    EXPECT_EQ(read.GetGuid(), row.hasGuid ? guid : fresh);
    EXPECT_EQ(read.GetDefinition(), nullptr);
}

// The optional fields do not simply add up. The ignored integer belongs to versions 0 and 1, the
// material flag to 1 and 2, the name to 4 and 5, the GUID to 5 alone. Version 3 has just the
// common part.
INSTANTIATE_TEST_SUITE_P(Versions, InstanceLadder,
                         ::testing::Values(LadderRow{"V0", 0, true, false, false, false},
                                           LadderRow{"V1", 1, true, true, false, false},
                                           LadderRow{"V2", 2, false, true, false, false},
                                           LadderRow{"V3", 3, false, false, false, false},
                                           LadderRow{"V4", 4, false, false, true, false},
                                           LadderRow{"V5", 5, false, false, true, true}),
                         [](const ::testing::TestParamInfo<LadderRow>& rowInfo)
                         { return std::string(rowInfo.param.name); });

TEST_F(InstanceTest, TheWriterFollowsTheSaveFormat)
{
    CComponentInstance instance;
    instance.SetName(u"Window");
    // Gives the number of bytes written at a save version. It puts the current save version back
    // before returning, so the calls below do not depend on each other's order.
    const auto size = [&](int32_t saveVersion)
    {
        SetSaveVersion(saveVersion);
        const size_t bytes = Store([&](CArchive& archive) { instance.Serialize(archive); }).size();
        SetSaveVersion(kCurrentSaveVersion);
        return bytes;
    };
    // The difference between the two sizes is what the name takes: it is missing at 4000 and
    // present at 5000.
    const size_t nameBytes = size(5000) - size(4000);
    EXPECT_GT(nameBytes, 0u);
    EXPECT_EQ(size(13000), size(5000));
    // The 16 extra bytes are the size of a GUID, the field that version 5 adds in the reading test
    // above.
    EXPECT_EQ(size(14000), size(13000) + 16);
    EXPECT_EQ(size(16000), size(14000));
}

TEST_F(InstanceTest, TransformationEdits)
{
    CComponentInstance instance;
    const CTransformation x(CVector3d(1, 0, 0));
    instance.Transform(x);
    EXPECT_EQ(instance.GetTransformation(), x);
    const CTransformation turn =
        CTransformation::Rotation(CPoint3d(0, 0, 0), CUnitVector3d(0, 0, 1), M_PI / 2);
    instance.Transform(turn);
    // The new transformation is multiplied on the left, so it acts after the old one: the origin
    // (1, 0, 0) is turned a quarter about z to (0, 1, 0). The other order would leave the origin
    // at (1, 0, 0).
    EXPECT_EQ(instance.GetTransformation(), turn * x);
    EXPECT_EQ(instance.GetTransformation().GetOrigin(), CPoint3d(0, 1, 0));

    instance.SetScales(CVector3d(2, 3, 4));
    EXPECT_NEAR(instance.GetTransformation().XScale(), 2.0, 1e-9);
    EXPECT_NEAR(instance.GetTransformation().ZScale(), 4.0, 1e-9);
    // Scaling changes the axes and leaves the position alone.
    EXPECT_EQ(instance.GetTransformation().GetOrigin(), CPoint3d(0, 1, 0));
    instance.RemoveScaling();
    EXPECT_NEAR(instance.GetTransformation().YScale(), 1.0, 1e-9);
    instance.SetUniformScale(5.0);
    EXPECT_NEAR(instance.GetTransformation().YScale(), 5.0, 1e-9);

    // A skewed transformation becomes perpendicular, keeping x and the scales.
    CComponentInstance skewed;
    // The x axis has length 2 and the y axis lies 45 degrees from it: their dot product is 2 * 1 +
    // 0 * 1 = 2, where perpendicular axes give 0.
    skewed.SetTransformation(
        CTransformation(CVector3d(2, 0, 0), CVector3d(1, 1, 0), CVector3d(0, 0, 1), CPoint3d()));
    skewed.MakeAxesPerpendicular();
    EXPECT_TRUE(skewed.GetTransformation().HasPerpendicularAxes());
    // XAxis gives the direction without the scale, so the axis set as (2, 0, 0) is compared with
    // (1, 0, 0).
    EXPECT_EQ(CVector3d(skewed.GetTransformation().XAxis()), CVector3d(1, 0, 0));
}

TEST_F(InstanceTest, NamesAreTrimmedAndUnchangedNamesMarkNothing)
{
    CComponentInstance instance;
    instance.SetName(u"  Door  ");
    EXPECT_EQ(instance.GetName(), u"Door");
    // The operation is opened after the first SetName, so whatever it records can come from the
    // second one alone. "Door " trims to "Door", equals the stored name, and must leave the
    // operation empty.
    Manager().StartOperation(0, u"Rename");
    instance.SetName(u"Door ");
    EXPECT_TRUE(Manager().GetOpenOperation()->IsEmpty());
    // Ends the operation so that it does not stay open past the test.
    Manager().AbortOperation();
}

TEST_F(InstanceTest, CameraFacingDefinitionsCoverEveryTurn)
{
    // The box runs from -1 to 3 in x and from -2 to 1 in y. Its corner farthest from the z axis is
    // (3, -2), at distance sqrt(9 + 4), about 3.606. Turning about z can bring that corner to any
    // side, so x and y both become -r to r, while z stays as it was.
    const CBoundingBox3d widened = CComponentInstance::WidenForCamera(Box(-1, -2, 0, 3, 1, 1));
    const double r = std::sqrt(9.0 + 4.0);
    EXPECT_NEAR(widened.x.GetMax(), r, 1e-12);
    EXPECT_NEAR(widened.y.GetMin(), -r, 1e-12);
    EXPECT_EQ(widened.z.GetMax(), 1.0);

    CComponentDefinition* sign = Definition(u"Sign");
    sign->Add(new CTestElement(etFace, Box(-1, -2, 0, 3, 1, 1)));
    sign->GetBehavior()->SetAlwaysFaceCamera(true);
    CComponentInstance* instance = Place(sign, Root(), CTransformation(CVector3d(10, 0, 0)));
    CBoundingBox3d box;
    instance->GetBounds(box);
    // The box is widened in the definition's own space and then moved by the instance: 10 + 3.606
    // = 13.606, where the box as drawn would end at 13.
    EXPECT_NEAR(box.x.GetMax(), 10.0 + r, 1e-9);
}

TEST_F(InstanceTest, TheGluePlaneFollowsTheFirstRelationship)
{
    CComponentDefinition* definition = Definition(u"Window");
    CComponentInstance* instance = Place(definition, Root(), CTransformation(CVector3d(0, 0, 2)));
    orlend::geometry::CPlane3d plane;
    CEntity* glued = nullptr;
    // Without a relationship the answer is false, yet the plane is still filled in, with the z
    // direction of the instance as its normal.
    EXPECT_FALSE(instance->GetGluePlane(plane, glued));
    EXPECT_EQ(plane.GetNormal(), CVector3d(0, 0, 1));
    // A real face on the instance's plane: the validity check reads the glued face's plane.
    CFace* face = AddPolygonFace(Root(), {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}},
                                 orlend::geometry::CPlane3d(0, 0, 1, -2));
    // The relationship names the face first and the instance second, which makes the instance the
    // glued one. The face's plane z - 2 = 0 passes through the instance's origin at z = 2, so the
    // gluing itself is sound and the later check finds nothing but the duplicate.
    Root().GetRelationshipMap()->Add(new CRelationship(face, instance));
    EXPECT_TRUE(instance->IsGlued());
    EXPECT_TRUE(instance->GetGluePlane(plane, glued));
    EXPECT_EQ(glued, face);
    EXPECT_NEAR(plane.d(), -2.0, 1e-12);

    // A second relationship is redundant: reported in mode 0, erased in mode 1.
    Root().GetRelationshipMap()->Add(new CRelationship(face, instance));
    // Checking alone changes nothing, so the duplicate is still there for the repair below.
    EXPECT_EQ(instance->CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    EXPECT_NE(GetValidityReport().find(u"Detected redundant"), std::u16string::npos);
    // The repair erases a relationship while no operation is open, so undo recording is held off
    // until the end of the test.
    UndoRecordingSuspender suspender;
    EXPECT_EQ(instance->CheckValidity(kCheckAndFix, nullptr), kValid);
    // One of the two relationships has to survive: the repair removes the duplicate and leaves the
    // instance glued.
    EXPECT_EQ(Root().GetRelationshipMap()->GetCount(), 1);
}

TEST_F(InstanceTest, ValidityFindsAMissingListEntryAndABadTransformation)
{
    CComponentDefinition* definition = Definition(u"Chair");
    CComponentInstance* instance = Place(definition, Root());
    definition->RemoveInstance(instance);
    // Together with the removal above this makes a one-sided link: the instance points at the
    // definition, but the definition does not list it. SetDefinition sets the pointer without
    // adding the list entry.
    instance->SetDefinition(definition);
    EXPECT_EQ(instance->CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    EXPECT_NE(GetValidityReport().find(u"was not found in"), std::u16string::npos);
    // The message without line end was completed.
    EXPECT_EQ(GetValidityReport().back(), u'\n');
    // The report gathers text from one check to the next, so it is emptied before the repair is
    // looked at.
    ClearValidityReport();
    EXPECT_EQ(instance->CheckValidity(kCheckAndFix, nullptr), kValid);
    EXPECT_TRUE(definition->HasInstance(instance));
    EXPECT_NE(GetValidityReport().find(u" - fixed\n"), std::u16string::npos);

    CComponentInstance* singular = Place(definition, Root());
    // A scale of 0 in x gives a determinant of 0 * 1 * 1 = 0, so the transformation has no
    // inverse. There is nothing to restore it from, and the answer is to erase the instance.
    singular->SetTransformation(CTransformation::Scaling(0, 1, 1));
    ClearValidityReport();
    EXPECT_EQ(singular->CheckValidity(kCheckOnly, nullptr), kMustErase);

    // An instance without a definition is reported as not fixable, unlike the missing list entry,
    // which could be put back.
    CComponentInstance orphan;
    EXPECT_EQ(orphan.CheckValidity(kCheckOnly, nullptr), kNotFixable);
}

TEST_F(InstanceTest, GroupsAreInstancesWithTheirOwnClass)
{
    CComponentDefinition* definition = Definition(u"Group#1");
    // The kind has to be set before Place, since the definition's kind decides that the new
    // instance is a CGroup.
    definition->SetKind(kDefinitionGroup);
    CComponentInstance* group = Place(definition, Root());
    EXPECT_EQ(group->GetEntityType(), etGroup);
    EXPECT_TRUE(group->IsKindOf(CGroup::GetThisClass()));
    EXPECT_TRUE(group->IsOnlyInstance());
    // Clone hands over a new entity that the caller must delete, hence the unique_ptr.
    std::unique_ptr<CEntity> copy(group->Clone());
    EXPECT_EQ(copy->GetEntityType(), etGroup);
    EXPECT_EQ(group->CheckValidity(kCheckOnly, nullptr), kValid);
    // The group's form is the instance's.
    CComponentInstance plain;
    CGroup asGroup;
    // The two objects start with different GUIDs, and the GUID is part of what is written. Without
    // this line the bytes would differ for that reason alone.
    plain.SetGuid(asGroup.GetGuid());
    EXPECT_EQ(Store([&](CArchive& archive) { plain.Serialize(archive); }),
              Store([&](CArchive& archive) { asGroup.Serialize(archive); }));
}

TEST_F(InstanceTest, PathsMultiplyTheLeadingInstances)
{
    CInstancePath empty;
    CTransformation product;
    // An empty path still writes the output, as the identity. The getters answer null at any index
    // tried here, and Pop on it does nothing.
    empty.GetTransformation(product);
    EXPECT_TRUE(product.IsIdentity());
    EXPECT_EQ(empty.GetLast(), nullptr);
    EXPECT_EQ(empty.GetElementAt(0), nullptr);
    EXPECT_EQ(empty.GetInstanceAt(0), nullptr);
    empty.Pop();

    CComponentInstance a;
    // A shift and a quarter turn do not commute, so the checks below also settle the order. In a *
    // b the turn acts first: (1, 0, 0) goes to (0, 1, 0) and then to (1, 1, 0).
    a.SetTransformation(CTransformation(CVector3d(1, 0, 0)));
    CComponentInstance b;
    b.SetTransformation(CTransformation::Rotation(CPoint3d(), CUnitVector3d(0, 0, 1), M_PI / 2));
    CTestElement edge;
    CInstancePath path;
    path.Push(&a);
    path.Push(&b);
    // The edge is not an instance. It ends the path and adds nothing to the product.
    path.Push(&edge);
    path.GetTransformation(product);
    EXPECT_EQ(product, a.GetTransformation() * b.GetTransformation());
    // The index is inclusive: up to 0 still takes in the first instance.
    path.GetTransformationUpTo(product, 0);
    EXPECT_EQ(product, a.GetTransformation());
    // Index 2 is the edge and index 7 lies beyond the end. Both give the product of the two
    // instances.
    path.GetTransformationUpTo(product, 2);
    EXPECT_EQ(product, a.GetTransformation() * b.GetTransformation());
    path.GetTransformationUpTo(product, 7);
    EXPECT_EQ(product, a.GetTransformation() * b.GetTransformation());
    path.GetDrawTransformation(product, nullptr);
    EXPECT_EQ(product, a.GetTransformation() * b.GetTransformation());
    // The path has an element at index 2, but it is no instance, so the answer is null.
    EXPECT_EQ(path.GetInstanceAt(2), nullptr);
    EXPECT_TRUE(path.Contains(&edge));
    EXPECT_FALSE(path.Contains(nullptr));

    CInstancePath reversed;
    // The same three elements with the first two swapped, which shows that equality depends on the
    // order.
    reversed.Append({&b, &a, &edge});
    EXPECT_NE(path, reversed);
    EXPECT_EQ(path, path);
    CInstancePath copy(path);
    EXPECT_EQ(copy, path);

    CInstancePath leadingEdge;
    leadingEdge.SetTo(&edge);
    leadingEdge.Push(&a);
    // The product stops at the first element that is not an instance. The edge comes first here,
    // so the shift of a, pushed behind it, is not counted.
    leadingEdge.GetTransformation(product);
    EXPECT_TRUE(product.IsIdentity());
}

} // namespace
} // namespace componenttest
