// The whole-model validity check: the members' order and the missing-member messages, the
// reduction of their results by mode, the switch that it overrides, and the check after a
// commit that shows the report through the validity UI.

#include "appearance/CShadowInfo.h"
#include "appearance/CWatermarkManager.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;

// Members whose checks answer a set result and tell whether they ran and with a map.
struct CheckLog
{
    // Grows over successive checks and is cleared only by a test itself, so an empty list proves
    // that no probe has run since the fixture was built or the last clear.
    std::vector<std::string> order;
    // Written by the watermark probe alone and overwritten on each run, so it tells about the
    // latest check only.
    bool sawResultMap = false;
};

class ProbeWatermarks : public CWatermarkManager
{
public:
    ProbeWatermarks(CTarvioModel* model, CheckLog& log) : CWatermarkManager(model), m_log(log) {}
    int32_t CheckValidity(int32_t, ValidityResultMap* results) override
    {
        m_log.order.push_back("watermarks");
        m_log.sawResultMap = results != nullptr;
        return result;
    }
    int32_t result = 0;

private:
    // Refers to the fixture's log, which must outlive the probe: the fixture declares it before
    // the model, and TearDown drops the model first.
    CheckLog& m_log;
};

class ProbePages : public CPageList
{
public:
    ProbePages(CTarvioModel* model, CheckLog& log) : CPageList(model), m_log(log) {}
    int32_t CheckValidity(int32_t, ValidityResultMap*) override
    {
        m_log.order.push_back("pages");
        return result;
    }
    int32_t result = 0;

private:
    CheckLog& m_log;
};

class RecordingUI : public CheckValidity::UI
{
public:
    void ShowReport(const orlend::utils::orlend_ustring&,
                    const orlend::utils::orlend_ustring& text) override
    {
        reports.push_back(text.ToUtf8());
    }
    std::vector<std::string> reports;
};

class ModelValidity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeModelKernel();
        m_model = std::make_unique<CTarvioModel>();
        // Needs the finished model, so TearDown resets this scope before it resets the model.
        m_current = std::make_unique<CurrentModelScope>(m_model.get());
        m_pages = new ProbePages(m_model.get(), m_log);
        m_model->SetPageList(m_pages);
        m_watermarks = new ProbeWatermarks(m_model.get(), m_log);
        m_model->SetWatermarkManager(m_watermarks);
        // The kernel gets a pointer to a fixture member, so TearDown must take it back before the
        // fixture is destroyed.
        SetValidityUI(&m_ui);
        ClearValidityReport();
    }
    void TearDown() override
    {
        SetValidityUI(nullptr);
        // This switch lives outside the fixture; left on, it would add checks to the commits of
        // later tests.
        SetPostCommitValidityCheck(false);
        m_current.reset();
        m_model.reset();
        ClearValidityReport();
    }

    CheckLog m_log;
    RecordingUI m_ui;
    std::unique_ptr<CTarvioModel> m_model;
    std::unique_ptr<CurrentModelScope> m_current;
    ProbePages* m_pages = nullptr;
    ProbeWatermarks* m_watermarks = nullptr;
};

TEST_F(ModelValidity, ANewModelIsValidAndTheSkipSwitchComesBack)
{
    SetSkipValidityChecks(true);
    EXPECT_EQ(m_model->CheckValidity(0, false), 0);
    EXPECT_TRUE(GetSkipValidityChecks());
    // The members ran although the switch was on: scenes before watermarks.
    EXPECT_EQ(m_log.order, (std::vector<std::string>{"pages", "watermarks"}));
    // The second argument of the model's check decides whether members get a result map: false
    // hands them null here, true hands them a map below.
    EXPECT_FALSE(m_log.sawResultMap);
    EXPECT_TRUE(GetValidityReport().empty());
    SetSkipValidityChecks(false);
    EXPECT_EQ(m_model->CheckValidity(0, true), 0);
    EXPECT_FALSE(GetSkipValidityChecks());
    EXPECT_TRUE(m_log.sawResultMap);
}

// Modes 0 and 1 answer the larger of the two results. Mode 2 answers 0 unless the worst is 3:
// results 1 and 2 give 0, while 3 and 0 give 3.
TEST_F(ModelValidity, ResultsReduceToTheWorstAndModeTwoKeepsOnlyThree)
{
    struct Case
    {
        int32_t mode;
        int32_t pages;
        int32_t watermarks;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 1, 2, 2}, {1, 2, 1, 2}, {0, 0, 1, 1}, {2, 1, 2, 0}, {2, 3, 0, 3}, {2, 0, 3, 3},
    };
    for (const Case& c : cases)
    {
        m_pages->result = c.pages;
        m_watermarks->result = c.watermarks;
        EXPECT_EQ(m_model->CheckValidity(c.mode, false), c.expected)
            << "mode " << c.mode << ", results " << c.pages << " and " << c.watermarks;
    }
    // The running result starts again with each check; merging keeps the worst.
    m_pages->result = 0;
    m_watermarks->result = 0;
    EXPECT_EQ(m_model->CheckValidity(0, false), 0);
    // The clean check above left the running result at 0, so merging 2 raises it to 2, and merging
    // 1 afterwards cannot lower it.
    EXPECT_EQ(MergeValidityResult(2), 2);
    EXPECT_EQ(MergeValidityResult(1), 2);
}

// A missing member counts as result 3, the one value that mode 2 lets through, and stops the check
// before the probes are reached.
TEST_F(ModelValidity, AMissingMemberEndsTheCheckWithItsMessage)
{
    m_model->ReplaceShadowInfo(nullptr);
    SetSkipValidityChecks(true);
    EXPECT_EQ(m_model->CheckValidity(0, true), 3);
    EXPECT_EQ(GetValidityReport(), u"The Shadow Info for this model is not valid\n");
    // Nothing after the shadow info ran; mode 2 does not hide it; the switch came back.
    EXPECT_TRUE(m_log.order.empty());
    EXPECT_EQ(m_model->CheckValidity(2, false), 3);
    EXPECT_TRUE(GetSkipValidityChecks());
    SetSkipValidityChecks(false);
}

TEST_F(ModelValidity, AMissingRootComponentIsReportedAsTheLayerManager)
{
    m_model->SetRootComponent(nullptr);
    EXPECT_EQ(m_model->CheckValidity(1, false), 3);
    EXPECT_EQ(GetValidityReport(), u"The Layer Manager for this model is not valid\n");
    EXPECT_TRUE(m_log.order.empty());
}

TEST_F(ModelValidity, TheCheckAfterACommitShowsProblemsAndTheCommitStands)
{
    CUndoManager& manager = *m_model->GetUndoManager();
    // Records one change so that the operation has something to commit, and passes the skip flag
    // on to the commit. A nonzero answer means that the commit went through.
    auto commitOne = [&](bool skip)
    {
        manager.StartOperation(0, u"Change");
        manager.GetOpenOperation()->RecordChange(m_model->GetShadowInfo(), false);
        return manager.CommitOperation(0, skip);
    };

    // Off by default: nothing runs.
    m_watermarks->result = 1;
    EXPECT_NE(commitOne(false), 0);
    EXPECT_TRUE(m_log.order.empty());

    SetPostCommitValidityCheck(true);
    SetSupportRequestPage(u"https://support.example/ask");
    // With the switch on but both probes answering 0, the commit must not bring up the UI.
    m_watermarks->result = 0;
    EXPECT_NE(commitOne(false), 0);
    EXPECT_TRUE(m_ui.reports.empty());

    m_watermarks->result = 1;
    // The undo count must grow by exactly one, which shows that a reported problem does not roll
    // the operation back.
    const size_t before = manager.GetUndoCount();
    EXPECT_NE(commitOne(false), 0);
    EXPECT_EQ(manager.GetUndoCount(), before + 1);
    ASSERT_EQ(m_ui.reports.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // report begins with the sentence.
    EXPECT_EQ(m_ui.reports[0].rfind("The operation has resulted in some invalid geometry.\n", 0),
              0u);
    EXPECT_NE(m_ui.reports[0].find("contact technical\nsupport at https://support.example/ask\n"
                                   "with the model and the description of what you were doing."),
              std::string::npos);
    EXPECT_NE(m_ui.reports[0].find("Most likely, your model is just fine.\n"), std::string::npos);

    // A commit that asks for no check gets none.
    m_log.order.clear();
    // The switch is still on and the watermarks still answer 1, so only the skip argument can keep
    // the check from running.
    EXPECT_NE(commitOne(true), 0);
    EXPECT_TRUE(m_log.order.empty());
    EXPECT_EQ(m_ui.reports.size(), 1u);
}

} // namespace
} // namespace modeltest
