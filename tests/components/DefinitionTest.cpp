// Component definitions: creation and its notifications, the property rules, instance-list
// operations, placement counts, the cycle rule, transform compensation, bounds climbing
// through instances, the file form by class version and save format, and the validity check.

#include "appearance/CMaterial.h"
#include "components/CAttribute.h"
#include "components/CComponentBehavior.h"
#include "components/CEntitySet.h"
#include "components/CThumbnail.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CTypedValue.h"
#include "kernel/LargeStack.h"
#include "kernel/ValidityReport.h"
#include "model/ArchiveGuid.h"
#include "model/CAttributeNamed.h"
#include "model/CLayer.h"
#include "tests/components/ComponentTestSupport.h"

#include <string>
#include <vector>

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
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;

// Registers for kComponentNotification for exactly as long as it lives, so it sees only what is
// posted after its construction. Where a test places it decides what is counted: before the
// creations to catch them, after the setup to leave them out.
class ComponentRecorder : public orlend::IObserver
{
public:
    ComponentRecorder() { GetNotificationCenter().AddObserver(kComponentNotification, this); }
    ~ComponentRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override
    {
        // The payload arrives as an untyped pointer. The cast holds because this observer
        // registers for kComponentNotification alone, so a registration for another name would
        // need a check of the name first.
        const auto* record = static_cast<const ComponentNotification*>(data);
        kinds.push_back(record->kind);
        values.push_back(record->value);
    }
    // Kept in order of arrival, so one comparison checks the sequence and the number of posts.
    // Tests clear this vector between steps but not values, so the two match index for index only
    // until the first clear.
    std::vector<int32_t> kinds;
    std::vector<CEntity*> values;
};

using DefinitionTest = ComponentFixture;

// An empty name makes creation silent, yet the definition still gets its GUID, thumbnail and
// behavior. With a name, the change is posted before the addition, and the definition ends up in
// the list as its parent.
TEST_F(DefinitionTest, CreatePostsOneChangeOnlyForANamedDefinition)
{
    ComponentRecorder recorder;
    std::unique_ptr<CComponentDefinition> unnamed(CComponentDefinition::Create(u"", 0));
    EXPECT_TRUE(recorder.kinds.empty());
    EXPECT_FALSE(unnamed->GetGuid().IsNull());
    EXPECT_NE(unnamed->GetThumbnail(), nullptr);
    EXPECT_NE(unnamed->GetBehavior(), nullptr);

    CComponentDefinition* door = Definition(u"Door");
    EXPECT_EQ(recorder.kinds, (std::vector<int32_t>{kDefinitionChanged, kDefinitionAdded}));
    EXPECT_EQ(door->GetParent(), &List());
    EXPECT_EQ(door->GetDefinitionList(), &List());
    UndoRecordingSuspender suspender;
    // The pointer is released before Erase, so the unique_ptr does not delete the same object
    // again when the scope ends. Until here it covers an early exit from the test.
    unnamed.release()->Erase();
}

TEST_F(DefinitionTest, PropertiesChangeOnlyBeyondTheirTolerance)
{
    CComponentDefinition* definition = Definition(u"Box");
    definition->SetExtraText(u"Shelf");
    // Opened after the first text is set, so that edit is not part of this operation. An empty
    // operation then proves that neither of the next two setters recorded anything.
    Manager().StartOperation(0, u"Edit");
    // Differs from the stored text in case only, which does not count as a change: the text stays
    // "Shelf".
    definition->SetExtraText(u"SHELF");
    // A move of 0.0005 from the origin is within the tolerance, so the point is not nudged but
    // left at exactly 0.0.
    definition->SetInsertionPoint(CPoint3d(0.0005, 0.0, 0.0), false);
    EXPECT_TRUE(Manager().GetOpenOperation()->IsEmpty());
    Manager().AbortOperation();
    EXPECT_EQ(definition->GetExtraText(), u"Shelf");
    EXPECT_EQ(definition->GetInsertionPoint().x, 0.0);

    // A gluing behaviour flattens the point.
    definition->GetBehavior()->SetGlued(true);
    // The point goes in with z = 3 and has to come out with z = 0. The behavior must be glued
    // before the call, since it is the setter that flattens.
    definition->SetInsertionPoint(CPoint3d(1, 2, 3), true);
    EXPECT_EQ(definition->GetInsertionPoint().z, 0.0);
}

TEST_F(DefinitionTest, InstanceListOperationsPostTheirKinds)
{
    CComponentDefinition* a = Definition(u"A");
    CComponentDefinition* b = Definition(u"B");
    ComponentRecorder recorder;
    CComponentInstance* first = Place(a, Root());
    CComponentInstance* second = Place(a, Root());
    EXPECT_EQ(recorder.kinds, (std::vector<int32_t>{kInstanceAdded, kInstanceAdded}));
    EXPECT_FALSE(first->IsOnlyInstance());
    EXPECT_EQ(a->CountInstancesIn(&Root()), 2);

    recorder.kinds.clear();
    // Moving posts one addition for each instance and no removal. The instances arrive in b in
    // their old order and their definition pointers follow, so an observer that counts removals
    // will not notice that a has been emptied.
    a->MoveInstancesTo(b);
    EXPECT_EQ(recorder.kinds, (std::vector<int32_t>{kInstanceAdded, kInstanceAdded}));
    EXPECT_EQ(a->GetInstanceCount(), 0);
    EXPECT_EQ(b->GetInstances(), (std::vector<CComponentInstance*>{first, second}));
    EXPECT_EQ(second->GetDefinition(), b);

    recorder.kinds.clear();
    b->RemoveInstance(first);
    // The second removal finds nothing to remove and must stay silent, so the two calls together
    // post a single kInstanceRemoved.
    b->RemoveInstance(first);
    EXPECT_EQ(recorder.kinds, (std::vector<int32_t>{kInstanceRemoved}));
    EXPECT_EQ(first->GetDefinition(), nullptr);
    // The instance was placed in the root and has just lost its definition. Adding it back means
    // the test does not end with a placed instance that has none.
    b->AddInstance(first);
}

TEST_F(DefinitionTest, PlacementsMultiplyThroughNesting)
{
    CComponentDefinition* outer = Definition(u"Outer");
    CComponentDefinition* inner = Definition(u"Inner");
    for (int i = 0; i < 3; ++i)
    {
        Place(outer, Root());
    }
    Place(inner, *outer);
    Place(inner, *outer);
    // Each of the 3 placements of outer brings along the 2 instances of inner, so 3 * 2 = 6,
    // although inner itself has only two instances.
    EXPECT_EQ(inner->CountPlacements(), 6);
    EXPECT_EQ(outer->CountPlacements(), 3);
    EXPECT_TRUE(inner->IsUsedIn(&Root(), true));
    // With false only direct placement counts. The root holds inner solely through outer, so the
    // answer turns from true to false.
    EXPECT_FALSE(inner->IsUsedIn(&Root(), false));
    CEntitySet containers;
    inner->CollectContainers(containers, true);
    // The set holds outer and the root, once each, however many instances lead to them.
    EXPECT_EQ(containers.GetCount(), 2);
}

// Adding an instance that would close a cycle of definitions is refused by every way of
// adding, with nothing recorded, so that the bounds climbing and descending the definitions
// still end; other instances are still taken.
TEST_F(DefinitionTest, AnInstanceThatWouldCloseACycleIsNotAdded)
{
    CComponentDefinition* top = Definition(u"Top");
    CComponentDefinition* middle = Definition(u"Middle");
    const CBoundingBox3d unit(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
    // Both definitions need contents with a box, otherwise the bounds of the root would be empty
    // and the checks on them would prove nothing.
    top->Add(new CTestElement(etEdge, unit));
    middle->Add(new CTestElement(etEdge, unit));
    Place(middle, *top);
    Place(top, Root());
    ASSERT_FALSE(Root().GetBounds().IsEmpty());

    Manager().StartOperation(0, u"Cycle");
    std::vector<CComponentInstance*> refused;
    // NewInstance registers the instance with its definition but gives it no parent, so a refusal
    // can be told by the parent still being null. The three attempts are top into itself, top into
    // middle (which top already holds), and middle into itself, each through a different way of
    // adding.
    refused.push_back(top->NewInstance());
    EXPECT_FALSE(top->Add(refused.back()));
    refused.push_back(top->NewInstance());
    EXPECT_EQ(middle->AddEntity(refused.back()), nullptr);
    refused.push_back(middle->NewInstance());
    // The result of the batch call is not looked at here, so its refusal shows only in the empty
    // list of added pairs and the null parent checked below.
    middle->AddEntities({refused.back()});
    EXPECT_TRUE(Manager().GetOpenOperation()->GetAddedPairs().empty());
    for (CComponentInstance* instance : refused)
    {
        EXPECT_EQ(instance->GetParent(), nullptr);
        EXPECT_FALSE(top->Contains(instance) || middle->Contains(instance));
        // A refused instance remains the caller's to dispose of. It also still counts for its
        // definition, so the counts of 1 further down hold only after this Erase.
        instance->Erase();
    }
    Manager().CommitOperation();
    EXPECT_EQ(top->GetInstanceCount(), 1);
    EXPECT_EQ(middle->GetInstanceCount(), 1);
    // Asks for the bounds again after the attempts. With a cycle in place, the descent through the
    // definitions would not end.
    EXPECT_FALSE(Root().GetBounds().IsEmpty());
    // A definition placed nowhere inside is still taken.
    CComponentDefinition* other = Definition(u"Other");
    CComponentInstance* taken = other->NewInstance();
    EXPECT_TRUE(middle->Add(taken));
}

// The nesting is top over middle over bottom, with other standing apart. The holder is the object
// asked and the argument is what would go into it, so bottom must refuse itself and both
// definitions above it, while top may take bottom a second time.
TEST_F(DefinitionTest, TheCycleRuleRefusesEveryEnclosingDefinition)
{
    CComponentDefinition* top = Definition(u"Top");
    CComponentDefinition* middle = Definition(u"Middle");
    CComponentDefinition* bottom = Definition(u"Bottom");
    CComponentDefinition* other = Definition(u"Other");
    Place(middle, *top);
    Place(bottom, *middle);
    EXPECT_FALSE(bottom->CanContainInstanceOf(bottom));
    EXPECT_FALSE(bottom->CanContainInstanceOf(top));
    EXPECT_FALSE(bottom->CanContainInstanceOf(middle));
    EXPECT_TRUE(top->CanContainInstanceOf(bottom));
    EXPECT_TRUE(bottom->CanContainInstanceOf(other));
    EXPECT_TRUE(Root().CanContainInstanceOf(top));
    // The same question as bottom->CanContainInstanceOf(top), put from the other side, so both
    // must give the same answer.
    EXPECT_FALSE(top->CanBePlacedIn(bottom));
    EXPECT_TRUE(top->CanBePlacedIn(&Root()));
}

// The cycle rule on placement graphs of every shape: definition i may place definition j only
// when i < j, at random with the row's density (a definition placed twice, several times in one
// definition, or not at all included), some also in the root. Each definition is then asked
// about each other and about itself, against the placements the test itself records.
struct CycleGraphRow
{
    const char* name;
    // A fixed seed gives the same graph on every run, so a failing pair of indices can be
    // reproduced.
    uint32_t seed;
    int32_t definitions;
    // Chance of each single draw, and each pair gets two draws. At 20 percent a pair is linked at
    // least once with a chance of 1 - 0.8 * 0.8 = 36 percent.
    int32_t percent;
};

class CycleRuleGraphTest : public ComponentFixture,
                           public ::testing::WithParamInterface<CycleGraphRow>
{
};

// Builds the graph while recording the direct placements, extends that record to indirect ones,
// then compares the rule's answer with it for each ordered pair. The expected values come from the
// test's own table and not from the model's instance lists.
TEST_P(CycleRuleGraphTest, ADefinitionCanHoldExactlyWhatDoesNotPlaceItAtSomeDepth)
{
    const CycleGraphRow& row = GetParam();
    const auto count = static_cast<size_t>(row.definitions);
    uint32_t state = row.seed;
    // A linear congruential generator on unsigned arithmetic, where wrapping around is well
    // defined. The lowest bits of such a generator repeat after short periods, so they are shifted
    // out before the value is reduced to 0..99.
    auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % 100;
    };
    std::vector<CComponentDefinition*> definitions;
    for (size_t index = 0; index < count; ++index)
    {
        definitions.push_back(Definition(u"Node"));
    }
    // places[i][j]: definition i places definition j, directly or through others.
    std::vector<std::vector<bool>> places(count, std::vector<bool>(count, false));
    for (size_t outer = 0; outer < count; ++outer)
    {
        // Starting at outer + 1 keeps the graph free of cycles by construction. No placement here
        // should be refused, which matters because the table is set without looking at the result
        // of Place.
        for (size_t inner = outer + 1; inner < count; ++inner)
        {
            // Two independent draws give zero, one or two placements of the same pair. The table
            // needs only a flag, since a second copy does not change who may hold whom.
            for (int32_t copy = 0; copy < 2; ++copy)
            {
                if (static_cast<int32_t>(next()) < row.percent)
                {
                    Place(definitions[inner], *definitions[outer]);
                    places[outer][inner] = true;
                }
            }
        }
        if (next() < 30)
        {
            Place(definitions[outer], Root());
        }
    }
    // Warshall's closure: the intermediate definition has to be the outermost loop, or longer
    // paths could be missed. If 0 places 1 and 1 places 2, the round with middle = 1 sets
    // places[0][2].
    for (size_t middle = 0; middle < count; ++middle)
    {
        for (size_t outer = 0; outer < count; ++outer)
        {
            for (size_t inner = 0; inner < count; ++inner)
            {
                if (places[outer][middle] && places[middle][inner])
                {
                    places[outer][inner] = true;
                }
            }
        }
    }
    for (size_t holder = 0; holder < count; ++holder)
    {
        for (size_t held = 0; held < count; ++held)
        {
            // Refused when both are the same or when held already contains holder at some depth.
            // With 0 placing 1 and 1 placing 2, definition 2 may not hold 0, but 0 may hold 2 once
            // more.
            const bool allowed = holder != held && !places[held][holder];
            EXPECT_EQ(definitions[holder]->CanContainInstanceOf(definitions[held]), allowed)
                << "definition " << holder << " holding definition " << held;
        }
        // The root must accept each definition, whether or not the random draw has already placed
        // it there.
        EXPECT_TRUE(Root().CanContainInstanceOf(definitions[holder]));
    }
}

// Size and density work together: 16 definitions at 60 percent link about 101 of their 120 pairs,
// while 40 at 3 percent link only about 46 of 780. GoogleTest needs the row names to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CycleRuleGraphTest,
    ::testing::Values(CycleGraphRow{"Sparse", 7u, 24, 6}, CycleGraphRow{"Middling", 11u, 20, 20},
                      CycleGraphRow{"Dense", 3u, 16, 60}, CycleGraphRow{"Chain", 5u, 40, 3}),
    [](const ::testing::TestParamInfo<CycleGraphRow>& row) { return std::string(row.param.name); });

// Nested far deeper than any real model, grown from the outside in and from the inside out:
// the rule still finds the cycle through the whole depth, and still lets the chain grow.
TEST_F(DefinitionTest, TheCycleRuleSeesThroughDeepChainsGrownEitherWay)
{
    constexpr int32_t kLevels = 3000;
    std::vector<CComponentDefinition*> outsideIn{Definition(u"Top")};
    for (int32_t level = 1; level < kLevels; ++level)
    {
        outsideIn.push_back(Definition(u"Level"));
        CComponentDefinition* outer = outsideIn[outsideIn.size() - 2];
        // The new definition is still empty while its holder is nested ever deeper, so a search
        // upward from the holder is the long one here. Comparing the parent proves that the
        // placement was accepted.
        ASSERT_EQ(Place(outsideIn.back(), *outer)->GetParent(), outer);
    }
    std::vector<CComponentDefinition*> insideOut{Definition(u"Bottom")};
    for (int32_t level = 1; level < kLevels; ++level)
    {
        insideOut.push_back(Definition(u"Level"));
        // The reverse load: the new holder is placed nowhere, while the definition going into it
        // already contains the whole chain so far. A search downward from the held definition is
        // the long one in this case.
        ASSERT_EQ(Place(insideOut[insideOut.size() - 2], *insideOut.back())->GetParent(),
                  insideOut.back());
    }
    // The innermost definition asking for the outermost would close the cycle over all 3000
    // levels. The opposite direction, checked next, merely adds a second placement and is allowed.
    EXPECT_FALSE(outsideIn.back()->CanContainInstanceOf(outsideIn.front()));
    EXPECT_FALSE(insideOut.front()->CanContainInstanceOf(insideOut.back()));
    EXPECT_TRUE(outsideIn.front()->CanContainInstanceOf(outsideIn.back()));
    EXPECT_TRUE(insideOut.back()->CanContainInstanceOf(insideOut.front()));
    // These calls only ask and place nothing, so the two chains stay unconnected and each may hold
    // the other's end.
    EXPECT_TRUE(outsideIn.back()->CanContainInstanceOf(insideOut.back()));
    EXPECT_TRUE(insideOut.front()->CanContainInstanceOf(outsideIn.front()));
}

TEST_F(DefinitionTest, TransformingTheContentsIsCompensatedInEveryInstance)
{
    CComponentDefinition* definition = Definition(u"Moved");
    CComponentInstance* instance = Place(definition, Root(), CTransformation(CVector3d(5, 0, 0)));
    const CTransformation shift(CVector3d(1, 2, 3));
    definition->Transform(shift);
    EXPECT_EQ(definition->GetInsertionPoint(), CPoint3d(1, 2, 3));
    // The contents move by (1, 2, 3), so the instance takes on the inverse: (5, 0, 0) - (1, 2, 3)
    // = (4, -2, -3). Put together, the two leave the contents where they were in the root.
    EXPECT_EQ(instance->GetTransformation().GetOrigin(), CPoint3d(4, -2, -3));

    Manager().StartOperation(0, u"Nothing");
    // The identity must not be recorded for the definition or its instances, so the operation
    // stays empty.
    definition->Transform(CTransformation());
    EXPECT_TRUE(Manager().GetOpenOperation()->IsEmpty());
    Manager().AbortOperation();
}

TEST_F(DefinitionTest, BoundsChangesClimbThroughInstances)
{
    CComponentDefinition* inner = Definition(u"Inner");
    CComponentDefinition* outer = Definition(u"Outer");
    inner->Add(new CTestElement(etFace, Box(0, 0, 0, 1, 1, 1)));
    Place(inner, *outer, CTransformation(CVector3d(10, 0, 0)));
    Place(outer, Root());
    // The unit box shifted by 10 reaches x = 11. Asking for the bounds also computes and keeps
    // them, which is why they count as valid on the next line and can be seen to become invalid
    // later.
    EXPECT_EQ(Root().GetBounds().GetMax(), CPoint3d(11, 1, 1));
    EXPECT_TRUE(Root().IsBoundsValid());

    // Growing the innermost definition reaches the root through both instances.
    inner->Add(new CTestElement(etFace, Box(0, 0, 0, 2, 2, 2)));
    // Validity is checked before the bounds are asked for again, because GetBounds would recompute
    // them and hide whether the change had climbed this far.
    EXPECT_FALSE(outer->IsBoundsValid());
    EXPECT_FALSE(Root().IsBoundsValid());
    // The box now ends at x = 2 inside inner, and the shift of 10 in outer makes that 12.
    EXPECT_EQ(Root().GetBounds().GetMax(), CPoint3d(12, 2, 2));

    // A text inside the inner definition makes every container view-dependent.
    inner->Add(new CTestElement(etText));
    EXPECT_TRUE(Root().HasViewDependentContent());
}

// Bounds through a chain nested deeper than a small stack holds one chain of calls per level
// for (a file of nested groups asks them at the end of its read): the placed definitions are
// made deepest first, and the box is the chain's own sum; the innermost definition placed
// twice, also straight in the top one, counts in both places.
TEST_F(DefinitionTest, BoundsOfADeepChainTakeNoStackPerLevel)
{
    constexpr int32_t kLevels = 5000;
    std::vector<CComponentDefinition*> chain{Definition(u"Top")};
    Place(chain.front(), Root());
    for (int32_t level = 1; level < kLevels; ++level)
    {
        chain.push_back(Definition(u"Level"));
        // Each level sits one unit further along x than the one holding it, so level n starts at x
        // = n when seen from the top.
        Place(chain.back(), *chain[chain.size() - 2], CTransformation(CVector3d(1, 0, 0)));
    }
    chain.back()->Add(new CTestElement(etFace, Box(0, 0, 0, 1, 1, 1)));
    // Gives the innermost definition a second, shallow path. Its box there covers y from -5 to -4,
    // which alone supplies the lower corner of the result, while the long path supplies the upper
    // one.
    Place(chain.back(), *chain.front(), CTransformation(CVector3d(0, -5, 0)));
    CBoundingBox3d bounds;
    // The second argument is the stack size, here 256 KiB, which is about 52 bytes for each of the
    // 5000 levels. One nested call per level would not fit, so the test fails if the bounds go
    // back to plain recursion.
    orlend::mfc::RunOnLargeStack([&] { bounds = Root().GetBounds(); }, size_t{256} << 10);
    EXPECT_EQ(bounds.GetMin(), CPoint3d(0, -5, 0));
    // The innermost definition is level 4999, so its unit box ends at x = 4999 + 1 = kLevels.
    EXPECT_EQ(bounds.GetMax(), CPoint3d(kLevels, 1, 1));
    // The one request on the root must also have left valid bounds in the definitions on the way,
    // checked at the top and halfway down.
    for (const CComponentDefinition* definition : {chain.front(), chain[kLevels / 2]})
    {
        EXPECT_TRUE(definition->IsBoundsValid());
    }
    // Seen from level 1 the innermost box is one step nearer, so it ends at kLevels - 1.
    EXPECT_EQ(chain[1]->GetBounds().GetMax(), CPoint3d(kLevels - 1, 1, 1));
}

// The component part of a definition: the drawing-element part, the marker managers, an
// empty definition list, no entities, an empty relationship map, no section plane.
void WriteEmptyComponentPart(CArchive& archive)
{
    CComponent component;
    // The qualified call writes the drawing-element part alone. A plain Serialize would go to the
    // component's own version and write the rest as well, in its current form.
    component.CDrawingElement::Serialize(archive);
    orlend::mfc::ArchiveWriteInt32(archive, 0x4d41);
    orlend::mfc::ArchiveWriteInt32(archive, 0x4c41);
    orlend::mfc::ArchiveWriteInt32(archive, 0);
    orlend::mfc::ArchiveWriteInt32(archive, 0);
    orlend::mfc::ArchiveWriteInt32(archive, 0);
    archive.WriteObject(nullptr);
    // Never erased: its destructor leaves the managers its constructor made.
    component.FreeOwnedParts();
}

TEST_F(DefinitionTest, AVersion3DefinitionKeepsTheLastExtraTextAndGetsAThumbnail)
{
    orlend::utils::GuidValue guid;
    guid.Data1 = 0x12345678;
    // Written by hand in the order a version 3 read takes the fields, since the class itself
    // writes its current form. A field added, dropped or moved here shifts all that follow it.
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            WriteEmptyComponentPart(archive);
            ArchiveSerializeGuid(guid, archive);
            orlend::mfc::ArchiveWriteString(archive, u"Chair");
            orlend::mfc::ArchiveWriteString(archive, u"A chair");
            // A count followed by that many texts. The reader has to consume both but keeps only
            // the last, "second".
            orlend::mfc::ArchiveWriteInt32(archive, 2);
            orlend::mfc::ArchiveWriteString(archive, u"first");
            orlend::mfc::ArchiveWriteString(archive, u"second");
            orlend::mfc::ArchiveWriteTime(archive, -5);
            orlend::mfc::ArchiveWriteInt32(archive, 0);
            CComponentBehavior behavior;
            behavior.Serialize(archive);
        });
    // Makes the reader treat the definition class as version 3. The map has to be active before
    // Load and is taken away right after, so that it does not govern later reads.
    ActivateMapOf(16000, "CComponentDefinition", 3);
    auto* read = new CComponentDefinition;
    CComponentDefinition& definition = *read;
    Load(bytes,
         [&](CArchive& archive)
         {
             definition.Serialize(archive);
             // Nothing left over shows that the reader consumed exactly the old layout. Matching
             // fields alone would not reveal unread bytes at the end.
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    SetActiveVersionMap(nullptr);
    EXPECT_EQ(definition.GetGuid(), guid);
    EXPECT_EQ(definition.GetName(), u"Chair");
    EXPECT_EQ(definition.GetExtraText(), u"second");
    EXPECT_EQ(definition.GetSaveTime(), -5);
    EXPECT_EQ(definition.GetInsertionPoint(), CPoint3d(0, 0, 0));
    EXPECT_EQ(definition.GetKind(), 0);
    // No thumbnail was written, so this one was made during the read, and it must have the
    // definition as its parent. The assertion stops the test before the pointer is used.
    ASSERT_NE(definition.GetThumbnail(), nullptr);
    EXPECT_EQ(definition.GetThumbnail()->GetParent(), &definition);
    UndoRecordingSuspender suspender;
    read->Erase();
}

// The fields are set to recognisable values before saving, so one that is skipped or read out of
// order shows up as a difference in the copy.
TEST_F(DefinitionTest, AVersion10FormRoundTrips)
{
    CComponentDefinition* written = Definition(u"Table");
    written->SetDescription(u"Four legs");
    written->SetExtraText(u"furniture");
    written->SetEdited(true);
    written->SetKind(kDefinitionGroup);
    written->SetInsertionPoint(CPoint3d(1, 2, 3), false);
    const Bytes bytes = Store([&](CArchive& archive) { written->Serialize(archive); });
    ActivateMapOf(16000);
    auto* copy = new CComponentDefinition;
    CComponentDefinition& read = *copy;
    Load(bytes, [&](CArchive& archive) { read.Serialize(archive); });
    SetActiveVersionMap(nullptr);
    EXPECT_EQ(read.GetGuid(), written->GetGuid());
    EXPECT_EQ(read.GetName(), u"Table");
    EXPECT_EQ(read.GetDescription(), u"Four legs");
    EXPECT_EQ(read.GetExtraText(), u"furniture");
    EXPECT_TRUE(read.IsEdited());
    EXPECT_EQ(read.GetKind(), kDefinitionGroup);
    EXPECT_EQ(read.GetInsertionPoint(), CPoint3d(1, 2, 3));
    EXPECT_EQ(read.GetSaveTime(), written->GetSaveTime());
    UndoRecordingSuspender suspender;
    // The copy was never added to the definition list and has the same GUID as the original, so
    // the test disposes of it itself, with recording suspended.
    copy->Erase();
}

// Schema dictionaries: absent from a 13000 file, present in 14000, back after either.
TEST_F(DefinitionTest, SchemaDictionariesAreHiddenBelowFormat14000)
{
    CComponentDefinition* definition = Definition(u"Wall");
    auto* types = new CAttributeNamed(u"AppliedSchemaTypes");
    // The key is the name of the second dictionary, which ties the two together: both have to
    // survive the save below.
    types->SetValue(u"IFC 2x3", orlend::utils::CTypedValue(int32_t{1}));
    auto* schema = new CAttributeNamed(u"IFC 2x3");
    definition->AddAttribute(types);
    definition->AddAttribute(schema);
    const auto written = [&](int32_t saveVersion)
    {
        SetSaveVersion(saveVersion);
        const Bytes bytes = Store([&](CArchive& archive) { definition->Serialize(archive); });
        // The save version outlives this call, so it is put back at once. Otherwise later saves
        // would still use the older format.
        SetSaveVersion(kCurrentSaveVersion);
        return bytes;
    };
    const Bytes old = written(13000);
    // Compares pointers, not contents: after the older save the very same attribute objects must
    // be attached again, not copies of them.
    EXPECT_EQ(definition->FindAttribute(etAttributeNamed, u"AppliedSchemaTypes"), types);
    EXPECT_EQ(definition->FindAttribute(etAttributeNamed, u"IFC 2x3"), schema);
    const Bytes current = written(14000);
    EXPECT_GT(current.size(), old.size());
    const std::u16string marker = u"AppliedSchemaTypes";
    const auto contains = [&](const Bytes& bytes)
    {
        const auto* begin = reinterpret_cast<const char*>(marker.data());
        // Searches for the raw UTF-16 bytes of the name, two per character in the machine's own
        // byte order. The positive result for the 14000 save shows that the archive stores text
        // this way, which gives the negative result for the older one its meaning.
        const std::string needle(begin, begin + marker.size() * 2);
        return std::string(bytes.begin(), bytes.end()).find(needle) != std::string::npos;
    };
    EXPECT_FALSE(contains(old));
    EXPECT_TRUE(contains(current));
}

TEST_F(DefinitionTest, AnEmptyNameIsRepairedWithANumberedComponentName)
{
    CComponentDefinition* definition = Definition(u"");
    EXPECT_EQ(definition->CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    EXPECT_NE(GetValidityReport().find(u"is not valid\n"), std::u16string::npos);
    // Without this the report would still hold the text of the first check, and the search for the
    // fixed entry would run over both.
    ClearValidityReport();
    EXPECT_EQ(definition->CheckValidity(kCheckAndFix, nullptr), kValid);
    // The check-only pass reports the empty name but leaves it; the fixing pass then fills in
    // "Component#1".
    EXPECT_EQ(definition->GetName(), u"Component#1");
    EXPECT_NE(GetValidityReport().find(u" - fixed\n"), std::u16string::npos);
}

TEST_F(DefinitionTest, ADanglingInstanceIsErasedAndTheOthersStayInOrder)
{
    CComponentDefinition* definition = Definition(u"Lamp");
    CComponentInstance* first = Place(definition, Root());
    // Registered with the definition but never placed, and created between the two placed ones so
    // that its removal could disturb their order.
    CComponentInstance* dangling = definition->NewInstance();
    CComponentInstance* last = Place(definition, Root());
    EXPECT_EQ(definition->CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    // Checking alone reports the problem and still leaves all three instances in the list.
    EXPECT_EQ(definition->GetInstanceCount(), 3);
    UndoRecordingSuspender suspender;
    EXPECT_EQ(definition->CheckValidity(kCheckAndFix, nullptr), kValid);
    // The pointer to the dangling instance must not be used from here on, because the repair has
    // erased it.
    EXPECT_EQ(definition->GetInstances(), (std::vector<CComponentInstance*>{first, last}));
    (void)dangling;
}

TEST_F(DefinitionTest, AMaterialOrLayerOnADefinitionPassesToItsInstances)
{
    UndoRecordingSuspender suspender;
    CComponentDefinition* definition = Definition(u"Lamp");
    CComponentInstance* first = Place(definition, Root());
    CComponentInstance* second = Place(definition, Root());
    auto* brass = new CMaterial;
    auto* lights = new CLayer;
    lights->AssignName(u"Lights");
    definition->SetMaterial(brass);
    definition->SetLayer(lights);
    EXPECT_EQ(definition->CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    EXPECT_NE(GetValidityReport().find(u"Non-default material found for CComponentDefinition ("),
              std::u16string::npos);
    EXPECT_NE(GetValidityReport().find(u"Non-default layer found for"), std::u16string::npos);
    // The check-only pass must not hand anything on yet, so the instance still has no material.
    EXPECT_EQ(first->GetMaterial(), nullptr);
    ClearValidityReport();
    EXPECT_EQ(definition->CheckValidity(kCheckAndFix, nullptr), kValid);
    for (CComponentInstance* instance : {first, second})
    {
        EXPECT_EQ(instance->GetMaterial(), brass);
        EXPECT_EQ(instance->GetLayer(), lights);
        // Takes the material and layer off the instances again, so that the use count of zero
        // below can be reached and neither object is erased while an instance still refers to it.
        instance->SetMaterial(nullptr);
        instance->SetLayer(nullptr);
    }
    EXPECT_EQ(definition->GetMaterial(), nullptr);
    EXPECT_TRUE(definition->IsOnDefaultLayer());
    // Zero only if the definition gave up its use in the repair and both instances gave up theirs
    // in the loop. A count left over would point to a use that was passed on without being
    // released.
    EXPECT_EQ(brass->GetUseCount(), 0);
    brass->Erase();
    lights->Erase();
}

} // namespace
} // namespace componenttest
