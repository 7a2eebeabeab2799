// Model statistics: top-level and expanded counts, definition entries and their order,
// model totals, classifications, a self-placing definition, random nested models against
// the plain walk, and the joined author names.

#include "kernel/CArchive.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CAttributeNamed.h"
#include "model/SaveVersion.h"
#include "operations/CComponentStatistics.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TestObjects.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/operations/PlainStatisticsWalk.h"

#include <random>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;
using Stats = CComponentStatistics;

class ComponentStatisticsTest : public ComponentFixture
{
protected:
    // The elements carry nothing but an entity type, with no topology behind them, so a count
    // depends on the type alone.
    void Fill(CComponent& component, int32_t type, int count)
    {
        for (int index = 0; index < count; ++index)
        {
            component.Add(new CTestElement(type));
        }
    }
    // Only lists the definition; it is not in use until an instance of it is placed.
    CComponentDefinition* DefinitionOfKind(const char16_t* name, int32_t kind)
    {
        CComponentDefinition* definition = CComponentDefinition::Create(name, kind);
        List().AddDefinition(definition, false);
        return definition;
    }

    // A member rather than a local, so recording stays suspended through the whole test body and
    // the fixture's TearDown.
    UndoRecordingSuspender m_suspender;
};

TEST_F(ComponentStatisticsTest, CountsTheTopLevelAndTheExpandedModel)
{
    CComponentDefinition* box = Definition(u"Box");
    Fill(*box, etEdge, 4);
    Fill(Root(), etFace, 1);
    Place(box, Root());

    Stats stats;
    // The counts below are read in two ways: with false GetCount looks only at what lies directly
    // in the root, with true it adds the contents reached through instances. The four edges lie in
    // the box, so they show up only in the second.
    stats.Set(&Root(), true);
    EXPECT_EQ(stats.GetCount(Stats::kFaces, false), 1);
    EXPECT_EQ(stats.GetCount(Stats::kFaces, true), 1);
    EXPECT_EQ(stats.GetCount(Stats::kEdges, false), 0);
    EXPECT_EQ(stats.GetCount(Stats::kEdges, true), 4);
    EXPECT_EQ(stats.GetCount(Stats::kComponentInstances, false), 1);
    ASSERT_EQ(stats.GetDefinitionCount(), 1);
    EXPECT_EQ(stats.GetDefinitionName(0), u"Box");
    EXPECT_EQ(stats.GetDefinitionInstanceCount(0, false), 1);
    EXPECT_EQ(stats.GetDefinitionInstanceCount(0, true), 1);
    EXPECT_EQ(stats.GetCount(Stats::kComponentDefinitions, false), 1);

    // A second instance counts the contents again.
    Place(box, Root());
    // Counts the component given to Set once more, starting from zero: two boxes of four edges
    // give 8, where adding to the earlier result would give 12. The definition is still one,
    // however often it is placed.
    stats.Compute();
    EXPECT_EQ(stats.GetCount(Stats::kEdges, true), 8);
    EXPECT_EQ(stats.GetDefinitionInstanceCount(0, false), 2);
    EXPECT_EQ(stats.GetCount(Stats::kComponentDefinitions, false), 1);
}

TEST_F(ComponentStatisticsTest, GroupsAndImagesGetNoEntriesAndNestedInstancesCountAsNested)
{
    CComponentDefinition* chair = Definition(u"Chair");
    CComponentDefinition* group = DefinitionOfKind(u"Group#1", kDefinitionGroup);
    CComponentDefinition* picture = DefinitionOfKind(u"Picture", kDefinitionImage);
    CComponentDefinition* unused = Definition(u"Unused");
    Fill(*chair, etFace, 2);
    // The chair is reached only through the group, so its instance count is 0 at the top level and
    // 1 expanded, and its two faces appear only in the expanded count.
    Place(chair, *group);
    Place(group, Root());
    Place(picture, Root());
    // Keeps the compiler from warning about the variable; the definition matters only by being
    // listed without an instance.
    static_cast<void>(unused);

    Stats stats;
    stats.Set(&Root(), true);
    EXPECT_EQ(stats.GetCount(Stats::kGroups, false), 1);
    EXPECT_EQ(stats.GetCount(Stats::kImages, false), 1);
    EXPECT_EQ(stats.GetCount(Stats::kComponentInstances, false), 0);
    EXPECT_EQ(stats.GetCount(Stats::kComponentInstances, true), 1);
    EXPECT_EQ(stats.GetCount(Stats::kFaces, true), 2);
    ASSERT_EQ(stats.GetDefinitionCount(), 1);
    EXPECT_EQ(stats.GetDefinitionName(0), u"Chair");
    EXPECT_EQ(stats.GetDefinitionInstanceCount(0, false), 0);
    EXPECT_EQ(stats.GetDefinitionInstanceCount(0, true), 1);
    // Only the chair is a component definition in use.
    EXPECT_EQ(stats.GetCount(Stats::kComponentDefinitions, false), 1);
}

TEST_F(ComponentStatisticsTest, CategoriesAndPositionsOutsideTheRangeGiveNothing)
{
    Place(Definition(u"Box"), Root());
    Stats stats;
    // Names and their number are available before any component is set; 16 is the last of the 17
    // positions.
    EXPECT_EQ(stats.GetCategoryCount(), 17);
    EXPECT_EQ(stats.GetCategoryName(16), u"Styles");
    // With false the list shrinks to 13 categories, which makes 13 the first position past the
    // end.
    stats.Set(&Root(), false);
    EXPECT_EQ(stats.GetCategoryCount(), 13);
    EXPECT_EQ(stats.GetCategoryName(0), u"Edges");
    EXPECT_EQ(stats.GetCategoryName(7), u"3d Polylines");
    EXPECT_EQ(stats.GetCategoryName(13), u"");
    EXPECT_EQ(stats.GetCategoryName(-1), u"");
    // The box is in use, yet this count is 0 after a Set with false.
    EXPECT_EQ(stats.GetCount(Stats::kComponentDefinitions, true), 0);
    EXPECT_EQ(stats.GetCount(-1, true), 0);
    // The box is the only entry, at position 0, so position 1 is just past the end.
    EXPECT_EQ(stats.GetDefinitionName(1), u"");
    EXPECT_EQ(stats.GetDefinitionInstanceCount(1, true), 0);

    // Setting null drops the earlier results, so the box's entry and its instance must be gone.
    stats.Set(nullptr, true);
    EXPECT_EQ(stats.GetDefinitionCount(), 0);
    EXPECT_EQ(stats.GetCount(Stats::kComponentInstances, true), 0);
}

TEST_F(ComponentStatisticsTest, ClassificationsCountDistinctTypesAndClassifiedInstances)
{
    // Makes a definition whose attribute maps a schema name to the applied type, then places it
    // the given number of times in the root.
    const auto classify = [&](const char16_t* name, int instances,
                              std::vector<std::pair<const char16_t*, CTypedValue>> entries)
    {
        CComponentDefinition* definition = Definition(name);
        auto* types = new CAttributeNamed(u"AppliedSchemaTypes");
        for (const auto& [key, value] : entries)
        {
            types->SetValue(key, value);
        }
        definition->AddAttribute(types);
        for (int index = 0; index < instances; ++index)
        {
            Place(definition, Root());
        }
    };
    classify(u"Wall", 2, {{u"IFC 2x3", CTypedValue(u"IfcWall")}});
    classify(u"Wall B", 1, {{u"IFC 2x3", CTypedValue(u"IfcWall")}});
    // A value without a text form counts as "?".
    classify(u"Odd", 1, {{u"IFC 2x3", CTypedValue(orlend::geometry::CPoint3d(1, 2, 3))}});
    // Without instances: no types, and nothing classified.
    classify(u"Slab", 0, {{u"IFC 2x3", CTypedValue(u"IfcSlab")}});
    // Has the attribute but no entry in it, so its three instances do not count as classified.
    classify(u"Empty", 3, {});

    Stats stats;
    stats.Set(&Root(), true);
    // The two types are "IfcWall", shared by two definitions, and "?". The classified instances
    // are 2 + 1 + 1 = 4, from Wall, Wall B and Odd.
    EXPECT_EQ(stats.GetCount(Stats::kClassificationTypes, false), 2);
    EXPECT_EQ(stats.GetCount(Stats::kClassifiedEntities, false), 4);
    EXPECT_EQ(GetAppliedSchemaTypes(nullptr), nullptr);
    EXPECT_EQ(GetAppliedSchemaTypes(&Root()), nullptr);
}

TEST_F(ComponentStatisticsTest, ADefinitionThatPlacesItselfEnds)
{
    CComponentDefinition* loop = Definition(u"Loop");
    CComponentDefinition* inner = Definition(u"Inner");
    Fill(*loop, etEdge, 1);
    Place(inner, *loop);
    // Closes the cycle: Loop holds Inner, and Inner holds Loop again. The pointer is kept because
    // this instance has to be erased before the model goes away.
    CComponentInstance* back = PlaceUnchecked(loop, *inner);
    Place(loop, Root());

    Stats stats;
    stats.Set(&Root(), true);
    // The three are Loop in the root, Inner in Loop and Loop in Inner. The last is counted but not
    // entered again, so Loop's single edge is counted once.
    EXPECT_EQ(stats.GetCount(Stats::kComponentInstances, true), 3);
    EXPECT_EQ(stats.GetCount(Stats::kEdges, true), 1);
    ASSERT_EQ(stats.GetDefinitionCount(), 2);
    EXPECT_EQ(stats.GetDefinitionName(0), u"Inner");
    // Entries are in name order, so position 1 is Loop: one instance in the root and one inside
    // Inner.
    EXPECT_EQ(stats.GetDefinitionInstanceCount(1, true), 2);
    // The model cannot take a cycle apart.
    inner->EraseEntity(back);
}

// Definitions placing later ones (groups and images among them, some names alike), counted
// against the walk that expands every instance.
TEST_F(ComponentStatisticsTest, RandomNestedModelsMatchThePlainWalk)
{
    const std::array<int32_t, 8> types{etEdge,         etFace, etConstructionLine,
                                       etPolyline3d,   etText, etDimensionLinear,
                                       etSectionPlane, etLayer};
    // The seven definitions draw on four different names, so at least two of them share a name in
    // every model.
    const std::array<const char16_t*, 5> names{u"Bolt", u"Arm", u"Wheel", u"Arm", u"Zed"};
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        // Gives each seed a fresh model. The framework has already called SetUp before the first
        // turn and calls TearDown after the last, so the pairs stay balanced.
        TearDown();
        SetUp();
        // A fixed seed repeats the same model on the same standard library; the distribution may
        // give other numbers on another one. No expected count is written down here, so the test
        // holds either way.
        std::mt19937 random(seed);
        const auto pick = [&](int limit)
        { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
        std::vector<CComponentDefinition*> definitions;
        for (int index = 0; index < 7; ++index)
        {
            // On average one definition in four is a group; the others are components.
            const int32_t kind = pick(4) == 0 ? kDefinitionGroup : kDefinitionComponent;
            definitions.push_back(DefinitionOfKind(names[pick(5)], kind));
        }
        // Adds up to five elements and up to three instances, the instances only of definitions
        // from firstPlaceable on.
        const auto populate = [&](CComponent& component, size_t firstPlaceable)
        {
            for (int count = pick(6); count > 0; --count)
            {
                Fill(component, types[pick(8)], 1);
            }
            // The second condition also keeps pick from being called with 0, which would give the
            // distribution an invalid range.
            for (int count = pick(4); count > 0 && firstPlaceable < definitions.size(); --count)
            {
                // With firstPlaceable 5 and seven definitions, pick(2) gives 0 or 1, so definition
                // 5 or 6 is chosen.
                const size_t chosen =
                    firstPlaceable + pick(static_cast<int>(definitions.size() - firstPlaceable));
                Place(definitions[chosen], component);
            }
        };
        for (size_t index = 0; index < definitions.size(); ++index)
        {
            // Starting at index + 1 rules out cycles, which the expanding walk needs in order to
            // end. The last definition, index 6, starts at 7 and places nothing.
            populate(*definitions[index], index + 1);
        }
        // The root may place every definition. Two rounds give it up to ten elements and six
        // instances, and make an empty root less likely.
        populate(Root(), 0);
        populate(Root(), 0);

        operationstest::PlainStatistics plain;
        plain.Count(Root(), true);
        Stats stats;
        stats.Set(&Root(), false);
        // The plain walk keeps top-level and nested counts apart, while the expanded count is
        // their sum.
        for (int32_t category = 0; category < 11; ++category)
        {
            EXPECT_EQ(stats.GetCount(category, false), plain.topLevel[category]) << category;
            EXPECT_EQ(stats.GetCount(category, true),
                      plain.topLevel[category] + plain.nested[category])
                << category;
        }
        // Must hold before the loop, which indexes the plain entries by position. Comparing by
        // position checks the order too, also among entries with the same name.
        ASSERT_EQ(stats.GetDefinitionCount(), static_cast<int32_t>(plain.entries.size()));
        for (int32_t position = 0; position < stats.GetDefinitionCount(); ++position)
        {
            const auto& entry = plain.entries[static_cast<size_t>(position)];
            EXPECT_EQ(stats.GetDefinitionName(position), entry.name);
            EXPECT_EQ(stats.GetDefinitionInstanceCount(position, false), entry.topLevel);
            EXPECT_EQ(stats.GetDefinitionInstanceCount(position, true),
                      entry.topLevel + entry.nested);
        }
    }
}

// A model with real topology, written to its file and read back: a face at the top, a box
// placed once and twice more in each of two groups.
TEST(ComponentStatisticsFileTest, ANestedModelReadFromItsFileCountsItsExpandedEntities)
{
    // Run on the built model and again on the one read back, so a wrong count can be told apart
    // from a loss in the file.
    const auto expect = [](CComponent& root)
    {
        Stats stats;
        stats.Set(&root, true);
        EXPECT_EQ(stats.GetCount(Stats::kEdges, false), 4);
        EXPECT_EQ(stats.GetCount(Stats::kFaces, false), 1);
        EXPECT_EQ(stats.GetCount(Stats::kComponentInstances, false), 1);
        EXPECT_EQ(stats.GetCount(Stats::kGroups, false), 2);
        // Five boxes are reached: one in the root and two in each of the two placed groups. With
        // 12 edges and 6 faces each, plus the floor's 4 edges and 1 face, that makes 64 edges and
        // 31 faces.
        EXPECT_EQ(stats.GetCount(Stats::kEdges, true), 4 + 5 * 12);
        EXPECT_EQ(stats.GetCount(Stats::kFaces, true), 1 + 5 * 6);
        EXPECT_EQ(stats.GetCount(Stats::kComponentInstances, true), 5);
        EXPECT_EQ(stats.GetCount(Stats::kGroups, true), 2);
        EXPECT_EQ(stats.GetCount(Stats::kComponentDefinitions, false), 1);
        ASSERT_EQ(stats.GetDefinitionCount(), 1);
        EXPECT_EQ(stats.GetDefinitionName(0), u"Box");
        EXPECT_EQ(stats.GetDefinitionInstanceCount(0, false), 1);
        EXPECT_EQ(stats.GetDefinitionInstanceCount(0, true), 5);
    };
    // This test has no fixture, so it sets up the kernel services and the model itself.
    KernelServicesScope kernel;
    kerneltest::Bytes file;
    {
        UndoRecordingSuspender suspender;
        CComponent& root = *kernel.m_model->GetRootComponent();
        CDefinitionList& list = *root.GetDefinitionList();
        CComponentDefinition* box = CComponentDefinition::Create(u"Box", kDefinitionComponent);
        list.AddDefinition(box, false);
        kerneltest::Topology cube = kerneltest::BuildCube();
        for (CFace* face : cube.faces)
        {
            box->Add(face);
        }
        for (CEdge* edge : cube.edges)
        {
            box->Add(edge);
        }
        // The box holds these entities now, so the helper's lists must not go on listing them.
        cube.faces.clear();
        cube.edges.clear();
        CComponentDefinition* group = CComponentDefinition::Create(u"Group#1", kDefinitionGroup);
        list.AddDefinition(group, false);
        // Two instances in a definition that is itself placed twice below give four of the five
        // boxes.
        group->Add(box->NewInstance());
        group->Add(box->NewInstance());
        kerneltest::Topology floor;
        // Builds the face straight into the root, which is why its edges count at the top level;
        // its lists are then emptied as the cube's were.
        kerneltest::BuildPolygonFaceIn(root, floor, kerneltest::Square(0, 10));
        floor.faces.clear();
        floor.edges.clear();
        root.Add(box->NewInstance());
        root.Add(group->NewInstance());
        root.Add(group->NewInstance());
        expect(root);
        // The version is not part of the model, so it is set here and not taken over from whatever
        // ran before.
        SetSaveVersion(kCurrentSaveVersion);
        file = kerneltest::Store([&](orlend::mfc::CArchive& archive)
                                 { kernel.m_model->Serialize(archive); });
    }
    CTarvioModel read;
    kerneltest::Load(file, [&](orlend::mfc::CArchive& archive) { read.Serialize(archive); });
    // Ends the test here, since the next line dereferences the root.
    ASSERT_NE(read.GetRootComponent(), nullptr);
    expect(*read.GetRootComponent());
}

TEST(AuthorNamesTest, JoinsNamesWithinALimit)
{
    const std::vector<orlend_ustring> four{u"Ann", u"Bob", u"Cid", u"Dan"};
    const std::vector<orlend_ustring> none;
    // A list that is not empty but holds only empty names is treated like an empty one.
    const std::vector<orlend_ustring> blanks{u"", u""};
    EXPECT_EQ(JoinNames(&four), u"Ann, Bob, Cid, Dan");
    EXPECT_EQ(JoinNames(&none), u"Unknown");
    EXPECT_EQ(JoinNames(nullptr), u"Unknown");
    EXPECT_EQ(JoinNames(&blanks), u"Unknown");

    // At limit 12, "Ann, Bob" has 8 characters, but 18 with the ending " + 2 more.", and only the
    // first name is kept. The limit does not bound the result: "Ann + 3 more." has 13 characters.
    // All four names take 18, well within 80.
    const struct
    {
        const std::vector<orlend_ustring>* names;
        int32_t limit;
        const char16_t* expected;
    } cases[] = {
        {&four, 12, u"Ann + 3 more."},
        {&four, 80, u"Ann, Bob, Cid, Dan"},
        // The first name is taken however long it is.
        {&four, 0, u"Ann + 3 more."},
        {&none, 80, u"Unknown"},
        {nullptr, 80, u"Unknown"},
    };
    for (const auto& each : cases)
    {
        EXPECT_EQ(JoinNamesWithLimit(each.names, each.limit), each.expected) << each.limit;
    }
    // Without a model the text is empty, unlike a missing list of names, which gives "Unknown".
    EXPECT_EQ(GetModelAuthorsText(nullptr), u"");
    EXPECT_EQ(GetModelAuthorsTextLimited(nullptr, 80), u"");
}

} // namespace
} // namespace componenttest
