// The entity root: identifiers, names and descriptions, the entity part of the file by
// version, erasing with and without undo, and the base validity check with its report.

#include "components/CDrawingElement.h"
#include "kernel/CArchive.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelTestBytes.h"
#include "tests/model/ModelTestEntities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::mfc;
using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;

// A model made current for one test, with the report cleared and checks on.
class EntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        // The report text outlives a single test, so it is emptied here; otherwise a check that
        // expects no messages could see those of an earlier test.
        ClearValidityReport();
    }
    void TearDown() override
    {
        // The current-model pointer is cleared before the model is destroyed, so it does not refer
        // to a dead object during or after the destruction.
        SetCurrentModel(nullptr);
        m_model.reset();
    }
    CUndoManager& Undo() { return *m_model->GetUndoManager(); }

    std::unique_ptr<CTarvioModel> m_model;
};

TEST_F(EntityTest, IdentifiersNamesAndDescriptions)
{
    CTestShape first;
    CTestShape second;
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    // The copy is made between second and the query below. That query still gives second's
    // identifier plus one, so copying takes no number from the sequence and leaves the copy at 0.
    const CTestShape copy(first);
    EXPECT_EQ(copy.GetId(), 0);
    EXPECT_EQ(GetNextEntityIdentifier(), second.GetId() + 1);

    EXPECT_EQ(first.GetClassName().ToUtf8(), "CTestShape");
    EXPECT_EQ(first.GetTypeName().ToUtf8(), "TestShape");
    PlainEntity plain;
    EXPECT_EQ(plain.GetTypeName().ToUtf8(), "PlainEntity");
    EXPECT_EQ(CEntity::GetDescription(&first).ToUtf8(),
              "CTestShape (" + std::to_string(first.GetId()) + ")");
    EXPECT_EQ(CEntity::GetDescription(nullptr).ToUtf8(), "(NULL}");

    // Numbering restarts at 1 although the entities above are still alive, so an identifier is
    // unique only between two resets.
    ResetEntityIdentifiers();
    CTestShape afterReset;
    EXPECT_EQ(afterReset.GetId(), 1);
}

TEST_F(EntityTest, FamilyQueries)
{
    CTestBox outer;
    CTestBox inner;
    CTestShape shape;
    // The shape hangs two levels below outer, so the queries on outer and shape succeed only by
    // walking up through inner, while GetParent stops at the nearest box.
    outer.Add(&inner);
    inner.Add(&shape);
    EXPECT_TRUE(shape.IsDescendantOf(&outer));
    EXPECT_TRUE(outer.IsAncestorOf(&shape));
    EXPECT_FALSE(outer.IsDescendantOf(&shape));
    EXPECT_EQ(shape.GetParent(), &inner);
    EXPECT_EQ(shape.GetOwnerComponent(), nullptr);
    // The fixture's model is current at this point, yet the answer is null: GetModel does not fall
    // back on the current model for an entity whose parents belong to none.
    EXPECT_EQ(shape.GetModel(), nullptr);
    EXPECT_EQ(shape.NotifyUndoEvent(1), 1);
    EXPECT_EQ(shape.NotifyUndoEvent(2), 2);
    EXPECT_EQ(shape.NotifyUndoEvent(9), 9);
    EXPECT_EQ(shape.m_restored, 1);
    EXPECT_EQ(shape.m_removed, 1);
}

// Most entities keep their parent and attribute container outside themselves, drawing
// elements their parent inline: the links follow every change, a copy shares the container,
// Swap exchanges the containers, and an entity made where an erased one was starts with none.
TEST_F(EntityTest, LinksKeptOutsideTheEntityFollowIt)
{
    CTestBox parent;
    for (const bool drawingElement : {false, true})
    {
        SCOPED_TRACE(drawingElement);
        // The return type is spelled out because the two returns have different pointer types. The
        // entities live on the heap since Erase deletes them when no undo operation holds them.
        auto make = [&]() -> CEntity*
        {
            if (drawingElement)
            {
                return new CDrawingElement;
            }
            return new orlend::model::CVertex;
        };
        CEntity* entity = make();
        EXPECT_EQ(entity->GetParent(), nullptr);
        EXPECT_EQ(entity->GetAttributeContainer(), nullptr);
        SetEntityParent(entity, &parent);
        EXPECT_EQ(entity->GetParent(), &parent);
        EXPECT_TRUE(entity->IsDescendantOf(&parent));
        auto* dictionary = new CAttributeNamed(orlend::utils::orlend_ustring("kept"));
        // There is no container until the first attribute arrives; AddAttribute then makes one
        // whose parent is the entity itself.
        EXPECT_EQ(entity->AddAttribute(dictionary), 1);
        CAttributeContainer* container = entity->GetAttributeContainer();
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->GetParent(), entity);
        EXPECT_EQ(entity->FindAttributeOfType(etAttributeNamed), dictionary);

        CEntity* other = make();
        // Swap moves the containers but leaves each parent where it was. The second call is made
        // from the other side and must bring back the first state, so the later steps still find
        // the container on entity.
        other->Swap(entity);
        EXPECT_EQ(entity->GetAttributeContainer(), nullptr);
        EXPECT_EQ(other->GetAttributeContainer(), container);
        entity->Swap(other);
        EXPECT_EQ(entity->GetAttributeContainer(), container);
        EXPECT_EQ(other->GetAttributeContainer(), nullptr);
        EXPECT_EQ(entity->GetParent(), &parent);
        EXPECT_EQ(other->GetParent(), nullptr);
        other->Erase();

        // The copy is destroyed at the end of this block, while the container is used again just
        // below. Destroying a copy must therefore leave the shared container alive.
        if (!drawingElement)
        {
            const orlend::model::CVertex copy(*static_cast<orlend::model::CVertex*>(entity));
            EXPECT_EQ(copy.GetAttributeContainer(), container);
            EXPECT_EQ(copy.GetParent(), nullptr);
        }

        // Taking out the last attribute also drops the container, so null is the normal state of
        // an entity without attributes and callers have to expect it.
        entity->RemoveAttribute(dictionary);
        EXPECT_EQ(entity->GetAttributeContainer(), nullptr);
        // The entity gets a container and, after one round of clearing, its parent again, so that
        // both links are set when it is erased. Without them the loop below would have no stale
        // link to find.
        entity->AddAttribute(new CAttributeNamed(orlend::utils::orlend_ustring("again")));
        SetEntityParent(entity, nullptr);
        EXPECT_EQ(entity->GetParent(), nullptr);
        SetEntityParent(entity, &parent);
        // Erased with its links set; the blocks of erased entities are reused at once.
        entity->Erase();
        // Each round erases its entity before the next is made, so a freed block can come round
        // again. A link left behind under an old address would show up here as a parent or
        // container that was never set.
        for (int i = 0; i < 4; ++i)
        {
            CEntity* fresh = make();
            EXPECT_EQ(fresh->GetParent(), nullptr);
            EXPECT_EQ(fresh->GetAttributeContainer(), nullptr);
            fresh->Erase();
        }
    }
}

// A model read on its own thread links the entities it makes while another thread asks for
// the links of others.
TEST_F(EntityTest, LinksKeptOutsideTheEntityOnTwoThreads)
{
    SetCurrentModel(nullptr);
    CTestBox parent;
    auto* watched = new orlend::model::CVertex;
    // The link is set before the reader starts and is not changed while it runs, so any answer
    // other than &parent comes from interference by the other thread's links.
    SetEntityParent(watched, &parent);
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            std::vector<orlend::model::CVertex*> made;
            // 200 rounds of 100 give 20,000 vertices linked and removed again, so the outside
            // storage keeps growing and shrinking during the lookups.
            for (int round = 0; round < 200; ++round)
            {
                for (int i = 0; i < 100; ++i)
                {
                    made.push_back(new orlend::model::CVertex);
                    SetEntityParent(made.back(), &parent);
                }
                for (orlend::model::CVertex* vertex : made)
                {
                    // This is a plain delete rather than Erase, so the link has to go with the
                    // destructor as well.
                    delete vertex;
                }
                made.clear();
            }
            done = true;
        });
    // Mismatches are only counted in the loop and checked after the join. An ASSERT that left the
    // test while the thread was still joinable would end the whole program through std::terminate.
    int mismatches = 0;
    while (!done)
    {
        mismatches += watched->GetParent() == &parent ? 0 : 1;
    }
    reader.join();
    EXPECT_EQ(mismatches, 0);
    delete watched;
    SetCurrentModel(m_model.get());
}

// The entity part of a record read at each stored CEntity version.
struct RecordRow
{
    uint32_t version;
    Bytes bytes; // followed by the int32 marker 0x11223344
};

// This suite does not derive from EntityTest, so it makes no model current; the reading depends
// only on the active version map.
class EntityRecord : public ::testing::TestWithParam<RecordRow>
{
};

TEST_P(EntityRecord, ReadsItsVersionsForm)
{
    const RecordRow& row = GetParam();
    auto* map = new CVersionMap;
    map->SetVersion("CEntity", row.version);
    SetActiveVersionMap(map);
    Bytes bytes = row.bytes;
    // The marker shows that exactly the right number of bytes was consumed. In the version 1 row,
    // a reader that left the four bytes 9, 8, 7, 6 alone would take them for the marker and fail
    // the comparison.
    const Bytes marker = UInt32Bytes(0x11223344);
    bytes.insert(bytes.end(), marker.begin(), marker.end());
    CTestShape shape;
    uint32_t after = 0;
    Load(bytes,
         [&](CArchive& archive)
         {
             // The qualified call bypasses any override in CTestShape, so only the base part is
             // read and the marker must follow directly.
             shape.CEntity::Serialize(archive);
             after = ArchiveReadUInt32(archive);
         });
    SetActiveVersionMap(nullptr);
    EXPECT_EQ(after, 0x11223344u);
    EXPECT_EQ(shape.GetAttributeContainer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, EntityRecord,
                         ::testing::Values(RecordRow{0, {}}, RecordRow{1, {9, 8, 7, 6}},
                                           RecordRow{2, {}}, RecordRow{3, {0x00, 0x00}}),
                         [](const auto& paramInfo)
                         { return "v" + std::to_string(paramInfo.param.version); });

TEST_F(EntityTest, RecordWrittenBySaveVersion)
{
    CTestShape shape;
    EXPECT_EQ(Store([&](CArchive& a) { shape.CEntity::Serialize(a); }), (Bytes{0x00, 0x00}));
    {
        SaveVersionScope scope(4000);
        EXPECT_EQ(Store([&](CArchive& a) { shape.CEntity::Serialize(a); }), (Bytes{0x00, 0x00}));
    }
    // The inner scope has ended by now, so the two save versions do not nest. At 3000 the entity
    // part is empty, while 4000 writes the same two bytes as the default.
    SaveVersionScope scope(3000);
    EXPECT_TRUE(Store([&](CArchive& a) { shape.CEntity::Serialize(a); }).empty());
}

TEST_F(EntityTest, ContainerOfAnotherClassIsRefused)
{
    // A version-3 record naming a test shape where the dictionaries stand.
    auto* map = new CVersionMap;
    map->SetVersion("CEntity", 3);
    SetActiveVersionMap(map);
    Bytes bytes = {0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00};
    const Bytes name = kerneltest::Ascii("CTestShape");
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), {0x00, 0x00});
    CTestShape shape;
    // Catch turns the exception into a value, so the next line still runs and the version map does
    // not stay active for later tests. The refused object must not end up as the shape's
    // container.
    const Thrown thrown =
        Catch([&] { Load(bytes, [&](CArchive& archive) { shape.CEntity::Serialize(archive); }); });
    SetActiveVersionMap(nullptr);
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::badClass);
    EXPECT_EQ(shape.GetAttributeContainer(), nullptr);
}

TEST_F(EntityTest, EraseWithoutRecordingPostsAndDeletes)
{
    NotificationRecorder recorder;
    // The count is taken before the shape exists, so finding it equal after Erase means the
    // destructor has run. The pointer must not be used from there on.
    const int live = CTestShape::s_live;
    UndoRecordingSuspender suspender;
    auto* shape = new CTestShape;
    shape->Erase();
    EXPECT_EQ(CTestShape::s_live, live);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"EntityDeleted"});
}

TEST_F(EntityTest, EraseWithRecordingButNoOperationDeletes)
{
    NotificationRecorder recorder;
    const int live = CTestShape::s_live;
    auto* shape = new CTestShape;
    // Recording is not suspended here, but without an open operation nothing can keep the erased
    // entity, so Erase deletes it at once as in the suspended case.
    ASSERT_EQ(Undo().GetOpenOperation(), nullptr);
    shape->Erase();
    EXPECT_EQ(CTestShape::s_live, live);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"EntityDeleted"});
}

TEST_F(EntityTest, EraseInAnOperationKeepsTheEntityUntilTheOperationGoes)
{
    auto* shape = new CTestShape;
    shape->m_value = 5;
    const int32_t id = shape->GetId();
    // Here the count already includes the shape. Unchanged after Erase means it is still alive,
    // now under its negated identifier, and live - 1 after Reset means it was destroyed along with
    // the operation.
    const int live = CTestShape::s_live;
    NotificationRecorder recorder;
    Undo().StartOperation(0, u"Test");
    shape->Erase();
    EXPECT_EQ(CTestShape::s_live, live);
    EXPECT_EQ(shape->GetId(), -id);
    EXPECT_EQ(shape->m_value, 5);
    EXPECT_EQ(shape->m_removed, 1);
    Undo().CommitOperation();
    // No EntityDeleted is among the posts, because the entity still exists after the commit.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"API 0", "API 1", "Undo 0"}));
    Undo().Reset();
    EXPECT_EQ(CTestShape::s_live, live - 1);
}

TEST_F(EntityTest, MarkChangedPostsUnlessTheModelSuppresses)
{
    CTestShape shape;
    NotificationRecorder recorder;
    shape.SetValue(3);
    m_model->SetSuppressChangeNotifications(true);
    shape.SetValue(4);
    m_model->SetSuppressChangeNotifications(false);
    // Two changes give one post: the one made under suppression is dropped, not held back until
    // suppression ends.
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"EntityChanged"});
}

TEST_F(EntityTest, MarkChangedPostsNothingWhileChangesAreQuietOnThisThread)
{
    CTestShape shape;
    NotificationRecorder recorder;
    {
        QuietEntityChanges outer;
        {
            QuietEntityChanges inner;
            shape.SetValue(3);
        }
        // The inner scope has ended but the outer one still holds, so leaving a nested scope must
        // not switch the posts back on.
        shape.SetValue(4);
        // Another thread's changes still post.
        std::thread([&] { shape.SetValue(5); }).join();
    }
    // The single post comes from the other thread's SetValue(5), which the join completes before
    // this read. Take also empties the recorder, so the next one sees only SetValue(6).
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"EntityChanged"});
    shape.SetValue(6);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"EntityChanged"});
}

// The base check in the three modes: the result and the report text.
struct BaseCheckRow
{
    const char* name;
    bool negativeId;
    int32_t mode;
    int32_t result;
    bool reported;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from EntityTest and make its members ambiguous.
class BaseCheck : public EntityTest, public ::testing::WithParamInterface<BaseCheckRow>
{
};

TEST_P(BaseCheck, ResultAndReport)
{
    const BaseCheckRow& row = GetParam();
    CTestShape shape;
    if (row.negativeId)
    {
        shape.NegateId();
    }
    ValidityResultMap results;
    EXPECT_EQ(shape.CheckValidity(row.mode, &results), row.result);
    EXPECT_EQ(HasValidityMessages(), row.reported) << GetValidityReport().ToUtf8();
    if (row.reported)
    {
        char address[32];
        // The report gives the address in lower-case hexadecimal without a prefix, so the expected
        // text is built the same way instead of with %p, whose form depends on the platform.
        std::snprintf(address, sizeof(address), "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&shape)));
        EXPECT_EQ(GetValidityReport().ToUtf8(), "The entity at address " + std::string(address) +
                                                    " has an invalid id (" +
                                                    std::to_string(shape.GetId()) + ")\n");
        // A second check answers from the map without a new message.
        ClearValidityReport();
        EXPECT_EQ(shape.CheckValidity(row.mode, &results), row.result);
        EXPECT_FALSE(HasValidityMessages());
    }
}

// Erasing inside an operation negates the identifier, and mode 2 accepts such an entity with
// result 0. Modes 0 and 1 return 2 for it and write a message.
INSTANTIATE_TEST_SUITE_P(Modes, BaseCheck,
                         ::testing::Values(BaseCheckRow{"ValidMode0", false, 0, 0, false},
                                           BaseCheckRow{"ValidMode1", false, 1, 0, false},
                                           BaseCheckRow{"ValidMode2", false, 2, 0, false},
                                           BaseCheckRow{"NegativeMode0", true, 0, 2, true},
                                           BaseCheckRow{"NegativeMode1", true, 1, 2, true},
                                           BaseCheckRow{"NegativeMode2", true, 2, 0, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(EntityTest, CheckOfNullAndFixedReports)
{
    ValidityResultMap results;
    EXPECT_EQ(CheckValidityOf(nullptr, 0, &results), 3);
    // The null pointer is itself a key in the map, so its result is kept like that of a real
    // entity.
    EXPECT_EQ(results.at(nullptr), 3);
    CTestShape shape;
    // The argument is handed back as a bool, and only a nonzero one adds the " - fixed" line to
    // the report.
    EXPECT_FALSE(shape.ReportFixed(0));
    EXPECT_TRUE(shape.ReportFixed(1));
    EXPECT_EQ(GetValidityReport().ToUtf8(), "NULL pointer to a CEntity\n - fixed\n");
    EXPECT_EQ(shape.RecordValidityResult(1, &results), 1);
    EXPECT_EQ(results.at(&shape), 1);
    EXPECT_EQ(shape.RecordValidityResult(2, nullptr), 2);
}

TEST_F(EntityTest, ReportCapacityGrowsBeforeTheMessageThatReachesIt)
{
    ClearValidityReport();
    while (GetValidityReportCapacity() < 10000)
    {
        AppendValidityMessage(u"%s", u"x");
    }
    ClearValidityReport();
    ASSERT_EQ(GetValidityReportCapacity(), 10000u);
    // 9990 characters stay below the capacity of 10000. The next 20 would bring the text to 10010,
    // so the capacity doubles to 20000 first and the message is stored whole. Clearing the report
    // keeps the capacity reached.
    const std::u16string filler(9990, u'a');
    AppendValidityMessage(u"%s", filler.c_str());
    EXPECT_EQ(GetValidityReportCapacity(), 10000u);
    AppendValidityMessage(u"%s", u"twenty characters!!!");
    EXPECT_EQ(GetValidityReportCapacity(), 20000u);
    EXPECT_EQ(GetValidityReport().size(), 10010u);
}

class RecordingUI : public CheckValidity::UI
{
public:
    void ShowReport(const orlend::utils::orlend_ustring& title,
                    const orlend::utils::orlend_ustring& text) override
    {
        m_title = title.ToUtf8();
        m_text = text.ToUtf8();
    }
    std::string m_title;
    std::string m_text;
};

class ThrowingUI : public CheckValidity::UI
{
public:
    void ShowReport(const orlend::utils::orlend_ustring&,
                    const orlend::utils::orlend_ustring&) override
    {
        // An int is thrown rather than a std::exception, so ShowValidityReport passes the test
        // only if it stops exceptions of any type.
        throw 5;
    }
};

TEST_F(EntityTest, ShowValidityReportThroughTheUIInForce)
{
    EXPECT_EQ(GetValidityUI().Prompt(2, true), 1);
    EXPECT_EQ(GetValidityUI().Prompt(1, false), 2);
    RecordingUI ui;
    // The UI is used through the pointer, as the later reads of ui show, so it has to outlive its
    // time in force. The test ends by setting null before the local objects go.
    SetValidityUI(&ui);
    ShowValidityReport(u"Heading");
    EXPECT_EQ(ui.m_title, "Validity Check");
    EXPECT_EQ(ui.m_text, "Heading\nNo problems found.\n");
    // With an empty report the heading is followed by a fixed line saying that no problems were
    // found; as soon as there is a message, the report text takes its place.
    AppendValidityMessage(u"Problem %d\n", 7);
    ShowValidityReport(u"Heading");
    EXPECT_EQ(ui.m_text, "Heading\nProblem 7\n");
    ThrowingUI throwing;
    SetValidityUI(&throwing);
    EXPECT_NO_THROW(ShowValidityReport(u"Heading"));
    SetValidityUI(nullptr);
}

TEST(SkipValidityChecks, ScopeRestoresOnEveryExit)
{
    const bool before = GetSkipValidityChecks();
    try
    {
        // The argument is the reverse of the flag: true makes GetSkipValidityChecks return false,
        // and false makes it return true.
        SkipValidityChecksScope scope(true);
        EXPECT_FALSE(GetSkipValidityChecks());
        {
            SkipValidityChecksScope inner(false);
            EXPECT_TRUE(GetSkipValidityChecks());
        }
        EXPECT_FALSE(GetSkipValidityChecks());
        // Leaving by exception unwinds the outer scope, so the value from before the try block
        // must be back once the handler has run.
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(GetSkipValidityChecks(), before);
}

} // namespace
} // namespace modeltest
