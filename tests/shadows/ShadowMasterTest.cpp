// The shadow master's update protocol, change tracking, notifications, stencil-method choice
// and failure report, on a model in a fake view.

#include "shadows/shadows/ShadowMaster.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "shadows/shadows/ShadowDebug.h"
#include "shadows/shadows/ShadowMasterUtils.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{

using namespace orlend;
using orlend::shadows::ShadowBaseBuilder;
using orlend::shadows::ShadowDrawContext;
using orlend::shadows::ShadowMaster;

// An entity that answers a given type code.
class TypedEntity : public model::CEntity
{
public:
    explicit TypedEntity(int32_t type) : m_type(type) {}
    int32_t GetEntityType() const override { return m_type; }

private:
    int32_t m_type;
};

// Records the protocol's calls.
class RecordingBuilder : public ShadowBaseBuilder
{
public:
    // Logs the pass number and the markDone flag: "Build1+" is pass 1 built to be kept, "Build3-"
    // is pass 3 built for this update only. It sets no state beyond the log, so the flags read
    // through IsPassDone come from the base class.
    void Build(render::IModelView*, const ShadowDrawContext&, int pass, bool markDone) override
    {
        calls.push_back("Build" + std::to_string(pass) + (markDone ? "+" : "-"));
    }
    void ResetPass1() override { calls.push_back("Reset1"); }
    void ResetPass2() override { calls.push_back("Reset2"); }
    void ResetPass3() override { calls.push_back("Reset3"); }
    bool WantsPass2() override { return wantsPass2; }
    void FinishPass1() override { calls.push_back("Finish1"); }
    void FinishPass2() override { calls.push_back("Finish2"); }
    void FinishPass3() override { calls.push_back("Finish3"); }

    std::vector<std::string> calls;
    bool wantsPass2 = true;
};

TEST(ShadowBaseBuilder, KeepsPassesOneAndTwoAndRebuildsPassThreeEveryUpdate)
{
    RecordingBuilder builder;
    ShadowDrawContext context;
    builder.Update(nullptr, context, false);
    EXPECT_EQ(builder.calls,
              (std::vector<std::string>{"Reset1", "Build1+", "Finish1", "Reset2", "Build2+",
                                        "Finish2", "Reset3", "Build3-", "Finish3"}));
    EXPECT_TRUE(builder.IsPassDone(1));
    EXPECT_TRUE(builder.IsPassDone(2));
    EXPECT_FALSE(builder.IsPassDone(3));
    EXPECT_EQ(builder.GetPass(), 0);

    builder.calls.clear();
    // The second update finds passes 1 and 2 done and goes straight to pass 3, which was not
    // marked.
    builder.Update(nullptr, context, false);
    EXPECT_EQ(builder.calls, (std::vector<std::string>{"Reset3", "Build3-", "Finish3"}));

    // While an operation is open nothing is kept.
    RecordingBuilder open;
    // Refusing pass 2 leaves out its reset and finish as well as its build. With an operation
    // open, markDone is false, so the second update runs pass 1 again and the whole sequence
    // repeats.
    open.wantsPass2 = false;
    open.Update(nullptr, context, true);
    open.Update(nullptr, context, true);
    EXPECT_EQ(open.calls, (std::vector<std::string>{"Reset1", "Build1-", "Finish1", "Reset3",
                                                    "Build3-", "Finish3", "Reset1", "Build1-",
                                                    "Finish1", "Reset3", "Build3-", "Finish3"}));
    EXPECT_FALSE(open.IsPassDone(1));
}

// A message box that only counts.
class CountingUI : public shadows::ShadowMasterUtils::UI
{
public:
    void ShowMessage(const utils::orlend_ustring& text) override
    {
        messages.push_back(text.ToUtf8());
        // A repaint while the message is up must find the failure consumed.
        if (master != nullptr)
        {
            // Both values are sampled during the call, since that is when a repaint could reach
            // the master. They start as the opposite of what the test expects, so a message that
            // never comes cannot pass.
            okWhileShown = master->IsOk();
            shadowsOnWhileShown = master->GetAttachedModel() != nullptr &&
                                  master->GetAttachedModel()->GetShadowInfo()->GetDisplayShadows();
        }
    }
    std::vector<std::string> messages;
    ShadowMaster* master = nullptr;
    bool okWhileShown = false;
    bool shadowsOnWhileShown = true;
};

// A view whose camera query throws while armed, as a build that runs out of memory does.
class FailingView : public tarvio::testing::FakeModelView
{
public:
    // Makes a build fail at a chosen moment: the exception is thrown from within the update, at
    // the point where it asks the view for its camera.
    const scenes::CCamera* GetCamera() const override
    {
        if (failing)
        {
            throw std::bad_alloc();
        }
        return FakeModelView::GetCamera();
    }
    bool failing = false;
};

class ShadowMasterTest : public componenttest::ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        m_view.answers.model = m_model.get();
        m_view.answers.renderingOptions = m_model->GetRenderingOptions();
        m_master = std::make_unique<ShadowMaster>(&m_view);
        // Cleared so that ordinary builds write no statistics line. The test of that line sets it
        // again through the file-open notification.
        m_master->m_firstBuild = false;
        m_master->Attach();
        shadows::ShadowMasterUtils::SetUI(&m_ui);
        m_ui.master = m_master.get();
    }
    void TearDown() override
    {
        // The order matters: the message box pointer is shared state and must not outlive m_ui,
        // and the master goes before the base fixture tears down the model it was attached to.
        shadows::ShadowMasterUtils::SetUI(nullptr);
        m_master.reset();
        ComponentFixture::TearDown();
    }

    // Builds every builder once, so that passes 1 and 2 are done.
    void BuildAll()
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then carries on
        // with its own checks.
        ASSERT_TRUE(m_master->UpdateVolumes(m_context));
        ASSERT_TRUE(m_master->UpdateZpassPlus(m_context));
        ASSERT_TRUE(m_master->UpdateGroundShadows(m_context));
    }
    // Pass flags of the volume builder.
    std::vector<bool> Done()
    {
        auto& volumes = m_master->GetVolumesBuilder();
        return {volumes.IsPassDone(1), volumes.IsPassDone(2), volumes.IsPassDone(3)};
    }

    FailingView m_view;
    ShadowDrawContext m_context;
    std::unique_ptr<ShadowMaster> m_master;
    CountingUI m_ui;
};

// Listed by pass. The last entry is false even when everything is built, because pass 3 is rebuilt
// at each update and not marked done.
const std::vector<bool> kBuilt = {true, true, false};
const std::vector<bool> kSunInvalid = {true, false, false};
const std::vector<bool> kAllInvalid = {false, false, false};

TEST_F(ShadowMasterTest, IgnoresItsOwnOperationKinds)
{
    // The master sets them itself: a master made without a view gets them too.
    EXPECT_EQ(m_master->m_ignoredOperationKinds, (std::set<int32_t>{17, 90, 95}));
    EXPECT_EQ(ShadowMaster(nullptr).m_ignoredOperationKinds, (std::set<int32_t>{17, 90, 95}));
}

TEST_F(ShadowMasterTest, OnlyShadowRelevantEditsInvalidateWhenTheOperationEnds)
{
    componenttest::AddPolygonFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 0});
    BuildAll();

    // Non-casting entities change inside a tracked operation: the cache stays.
    m_master->OnOperationStart(0, 5);
    TypedEntity guide(model::etConstructionLine);
    TypedEntity text(model::etText);
    m_master->OnEntityChanged(&guide);
    m_master->OnEntityAdded(&text, nullptr);
    m_master->OnOperationEnd(0, 5, 0);
    EXPECT_EQ(Done(), kBuilt);

    m_master->OnOperationStart(0, 5);
    EXPECT_TRUE(m_master->IsOperationOpen());
    // Only the notice is given; the test does not take the edge out of the model itself. One
    // relevant entity is enough to drop the passes once the operation ends.
    m_master->OnEntityRemoved(Root().GetAt(0), &Root());
    m_master->OnOperationEnd(0, 5, 0);
    EXPECT_EQ(Done(), kAllInvalid) << "an edge removed";

    BuildAll();
    // 17 is one of the ignored kinds, so the operation does not count as open. The change to an
    // edge inside it leaves the passes alone, although an edge removed under kind 5 dropped them.
    m_master->OnOperationStart(0, 17);
    EXPECT_FALSE(m_master->IsOperationOpen());
    m_master->OnEntityChanged(Root().GetAt(0));
    m_master->OnOperationEnd(0, 17, 0);
    EXPECT_EQ(Done(), kBuilt) << "an ignored operation code tracks nothing";
}

TEST_F(ShadowMasterTest, EditsThroughTheUndoManagerInvalidateAfterCommit)
{
    model::UndoRecordingSuspender recording(false);
    model::CFace* face =
        componenttest::AddPolygonFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 0});
    BuildAll();
    // Kind 5 is not among the ignored ones. Here the manager drives the master, where the test
    // above calls it directly, and the edit takes effect only at the commit.
    Manager().StartOperation(5, u"Move");
    face->SetCastsShadows(false);
    EXPECT_EQ(Done(), kBuilt) << "nothing is thrown away before the operation ends";
    Manager().CommitOperation();
    EXPECT_EQ(Done(), kAllInvalid);
    EXPECT_FALSE(m_master->IsOperationOpen());
}

TEST(ShadowMasterEntities, ShadowRelevanceByEntityType)
{
    // Attributes, texture coordinates, guides, fonts, polylines, dimensions and texts never
    // cast; everything else may.
    const int32_t silent[] = {46, 47, 48, 50, 6, 7, 8, 19, 27, 12, 13, 14, 36};
    for (const int32_t type : silent)
    {
        TypedEntity entity(type);
        EXPECT_FALSE(ShadowMaster::AffectsShadows(&entity)) << type;
    }
    const int32_t casting[] = {model::etFace,  model::etEdge,     model::etComponentInstance,
                               model::etGroup, model::etMaterial, model::etLayer};
    for (const int32_t type : casting)
    {
        TypedEntity entity(type);
        EXPECT_TRUE(ShadowMaster::AffectsShadows(&entity)) << type;
    }
    EXPECT_FALSE(ShadowMaster::AffectsShadows(nullptr));
}

TEST_F(ShadowMasterTest, NotificationsInvalidateWhatTheyMove)
{
    appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    appearance::CShadowInfo* shadowInfo = m_model->GetShadowInfo();
    model::CTarvioModel other;
    // ownModel picks whose object the notification carries. Codes 39, 4 and 25 of the rendering
    // options drop all passes, codes 0 and 6 of the shadow settings drop only pass 2, and code 1
    // of either drops nothing. Notifications that carry another model's object are ignored.
    const struct Row
    {
        const char* name;
        int32_t code;
        bool ownModel;
        std::vector<bool> expected;
    } rows[] = {
        {notifications::kRenderingOptionsChange, 39, true, kAllInvalid},
        {notifications::kRenderingOptionsChange, 4, true, kAllInvalid},
        {notifications::kRenderingOptionsChange, 25, true, kAllInvalid},
        {notifications::kRenderingOptionsChange, 1, true, kBuilt},
        {notifications::kRenderingOptionsChange, 39, false, kBuilt},
        {notifications::kShadowNotification, 0, true, kSunInvalid},
        {notifications::kShadowNotification, 6, true, kSunInvalid},
        {notifications::kShadowNotification, 1, true, kBuilt},
        {notifications::kShadowNotification, 0, false, kBuilt},
        {notifications::kOnFileNew, 0, true, kAllInvalid},
        {notifications::kOnFileNew, 0, false, kBuilt},
    };
    for (const Row& row : rows)
    {
        // Each row starts from complete passes, so a flag dropped by one row cannot hide what the
        // next one does.
        BuildAll();
        ASSERT_EQ(Done(), kBuilt);
        // Held as a string, since comparing two char pointers would compare addresses and not
        // text.
        const std::string name = row.name;
        if (name == notifications::kRenderingOptionsChange)
        {
            appearance::RenderingOptionsChange change{
                row.code, row.ownModel ? options : other.GetRenderingOptions()};
            m_master->OnNotification(row.name, &change);
        }
        else if (name == notifications::kShadowNotification)
        {
            appearance::ShadowChange change{row.code,
                                            row.ownModel ? shadowInfo : other.GetShadowInfo()};
            m_master->OnNotification(row.name, &change);
        }
        else
        {
            m_master->OnNotification(row.name, row.ownModel ? m_model.get() : &other);
        }
        EXPECT_EQ(Done(), row.expected) << row.name << " " << row.code << " " << row.ownModel;
    }

    // A sun change keeps the face cache; an options change empties it.
    BuildAll();
    // operator[] inserts an empty entry under a null key. The test adds no faces, so this marker
    // is the only entry: the size stays 1 after the sun change and falls to 0 after the options
    // change.
    m_master->GetFaceTriangleCache()[nullptr];
    appearance::ShadowChange time{0, nullptr};
    m_master->OnNotification(notifications::kShadowNotification, &time);
    EXPECT_EQ(m_master->GetFaceTriangleCache().size(), 1U);
    appearance::RenderingOptionsChange transparency{39, options};
    m_master->OnNotification(notifications::kRenderingOptionsChange, &transparency);
    EXPECT_TRUE(m_master->GetFaceTriangleCache().empty());
}

TEST_F(ShadowMasterTest, ScenesInvalidateOnlyWhenTheyStoreHiddenGeometryOrLayers)
{
    const struct Row
    {
        bool hidden, layers;
        std::vector<bool> expected;
    } rows[] = {
        {false, false, kBuilt},
        {true, false, kAllInvalid},
        {false, true, kAllInvalid},
    };
    for (const Row& row : rows)
    {
        uint32_t flags = model::CViewPage::kStoreCamera;
        flags |= row.hidden ? uint32_t{model::CViewPage::kStoreHiddenEntities} : 0U;
        flags |= row.layers ? uint32_t{model::CViewPage::kStoreLayers} : 0U;
        auto* page = new model::CViewPage(u"Scene", u"", flags);
        m_model->GetPageList()->InsertPage(page, -1);
        // Built after the page is inserted, so only its activation can clear the flags.
        BuildAll();
        m_master->OnNotification(notifications::kActivatePage, page);
        EXPECT_EQ(Done(), row.expected) << row.hidden << row.layers;
    }
}

TEST_F(ShadowMasterTest, RegistersForItsNotificationsWhileAttached)
{
    BuildAll();
    appearance::RenderingOptionsChange change{39, m_model->GetRenderingOptions()};
    // Posted through the notification center, not handed to OnNotification directly, so the check
    // also covers the registration.
    GetNotificationCenter().PostNotification(notifications::kRenderingOptionsChange, &change);
    EXPECT_EQ(Done(), kAllInvalid);

    // Built again before detaching: the flags must be set for the second post to show that nothing
    // reaches the master any more.
    BuildAll();
    m_master->Detach();
    GetNotificationCenter().PostNotification(notifications::kRenderingOptionsChange, &change);
    EXPECT_EQ(Done(), kBuilt);
}

TEST_F(ShadowMasterTest, StencilMethodIsChosenOnceFromTheDriver)
{
    const struct Row
    {
        int preset, major, minor, expected;
    } rows[] = {
        {0, 1, 3, 3}, // no wrapping: one primitive at a time
        {0, 1, 5, 2}, // wrapping, no separate operations: two culled passes
        {0, 2, 0, 1}, // separate front and back operations
        {2, 2, 0, 2}, // a preset method is kept
    };
    for (const Row& row : rows)
    {
        // 0 stands for a method not chosen yet, which the first draw then settles from the
        // version.
        m_master->m_stencilMethod = row.preset;
        m_view.Helper().SetVersion(row.major, row.minor);
        m_master->DrawVolumes(m_view.Helper(), m_context);
        EXPECT_EQ(m_master->m_stencilMethod, row.expected) << row.major << "." << row.minor;
        // The lower version must have no effect after the choice: the row that settled on method 1
        // under 2.0 still has to report 1 under 1.1.
        m_view.Helper().SetVersion(1, 1);
        m_master->DrawVolumes(m_view.Helper(), m_context);
        EXPECT_EQ(m_master->m_stencilMethod, row.expected) << "chosen once";
    }
}

TEST_F(ShadowMasterTest, AFailedBuildIsReportedOnceAndTurnsShadowsOff)
{
    componenttest::AddPolygonFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 0});
    appearance::CShadowInfo* info = m_model->GetShadowInfo();
    info->SetDisplayShadowsSilently(true);
    m_context.lightDirection = geometry::CUnitVector3d(0, 0, -1);

    m_view.failing = true;
    // The exception from GetCamera does not leave the update, which returns false and remembers
    // the failure.
    EXPECT_FALSE(m_master->UpdateVolumes(m_context));
    EXPECT_FALSE(m_master->IsOk());
    EXPECT_FALSE(m_master->UpdateVolumes(m_context)) << "no build after a failure";
    EXPECT_EQ(m_master->GetVolumesBuilder().StaticSides().GetVertexCount(), 0);

    // The failure is cleared and shadows are switched off before the box is shown. The second call
    // then finds nothing to report, so one message remains.
    m_master->ReportFailure();
    m_master->ReportFailure();
    ASSERT_EQ(m_ui.messages.size(), 1U);
    EXPECT_EQ(m_ui.messages[0], "Shadow Drawing Failed");
    EXPECT_TRUE(m_ui.okWhileShown);
    EXPECT_FALSE(m_ui.shadowsOnWhileShown);
    EXPECT_FALSE(info->GetDisplayShadows());

    // Shadows on again: everything is built from nothing.
    m_view.failing = false;
    // ReportFailure has consumed the failure, so the master builds again now that the view no
    // longer throws. Without that call the update would still return false, as it did above.
    EXPECT_TRUE(m_master->UpdateVolumes(m_context));
    // One quad for each of the triangle's three edges.
    EXPECT_EQ(m_master->GetVolumesBuilder().StaticSides().GetQuadCount(), 3);
}

TEST_F(ShadowMasterTest, TheFirstUpdateAfterOpeningWritesOneStatisticsLine)
{
    componenttest::AddPolygonFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                  {0, 0, 1, 0});
    m_master->OnNotification(notifications::kOnFileOpen, m_model.get());
    EXPECT_TRUE(m_master->m_firstBuild);
    testing::internal::CaptureStderr();
    BuildAll();
    // The second round must stay silent, because the first one has used up the first-build flag.
    BuildAll();
    const std::string written = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start of the text. The four sides are the
    // square's four edges. The time after "took" varies, so the check ends there, and an empty
    // output gives npos and fails.
    EXPECT_EQ(written.rfind("First time sides=4 inst=0 took ", 0), 0U) << written;
    EXPECT_EQ(written.find("First time", 1), std::string::npos) << written;
}

TEST(ShadowDebugOutput, TextsAreWrittenAsDataNotAsFormats)
{
    testing::internal::CaptureStderr();
    // No message box is set in this test, so the default one writes to stderr and adds a newline.
    // Were the text used as a printf format, %n and %s would reach for arguments that were not
    // passed.
    shadows::ShadowMasterUtils::GetUI().ShowMessage(u"100%n%s done");
    // %S takes a narrow string here, although in POSIX printf it stands for a wide one.
    shadows::ShadowDebug::WriteDebugOutput("%S=%d\n", "count", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "100%n%s done\ncount=3\n");
}

} // namespace
