// Groups nested deeply: the loader counts the levels without recursion and refuses a model
// nested deeper than the view's walks follow, whichever order the file lists the groups in;
// a model at the limit loads and is drawn with shadows, zoomed to its extents, picked and
// counted on a stack the size of the interface thread's.

#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "components/ComponentNesting.h"
#include "geometry/CTransformation.h"
#include "kernel/LargeStack.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "operations/CComponentStatistics.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "scenes/CCamera.h"
#include "shadows/picking/CPickHelper.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using namespace orlend::model;
using orlend::utils::orlend_ustring;

// The stack of a program's interface thread (the usual 8 MiB limit).
constexpr size_t kInterfaceStackBytes = size_t{8} << 20;

class DeepNestingTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitializeModelKernel();
        orlend::render::StartEngine();
    }
    static void TearDownTestSuite() { orlend::render::StopEngine(); }

    // The groups 1 to levels, each placed once in the one before (the first in the model's
    // root), the last holding a guide point; listed outermost first when outermostFirst is set
    // (each then written first inside the instance that places it), else innermost first.
    static std::vector<CComponentDefinition*> Nest(CTarvioModel& model, int levels,
                                                   bool outermostFirst)
    {
        UndoRecordingSuspender suspender;
        std::vector<CComponentDefinition*> groups;
        for (int level = 1; level <= levels; ++level)
        {
            orlend_ustring name;
            name.Format(u"Group#%d", level);
            groups.push_back(CComponentDefinition::Create(name, kDefinitionGroup));
        }
        CDefinitionList& list = *model.GetRootComponent()->GetDefinitionList();
        for (int k = 0; k < levels; ++k)
        {
            list.AddDefinition(groups[outermostFirst ? k : levels - 1 - k], false);
        }
        CComponent* outer = model.GetRootComponent();
        for (CComponentDefinition* group : groups)
        {
            CComponentInstance* instance = group->NewInstance();
            orlend::geometry::CTransformation shift;
            shift.SetToTranslation(orlend::geometry::CVector3d(1.0, 0.0, 0.5));
            instance->SetTransformation(shift);
            outer->Add(instance);
            outer = group;
        }
        outer->Add(new CConstructionPoint(orlend::geometry::CPoint3d(0.0, 0.0, 1.0)));
        return groups;
    }

    // A model of the given nesting saved and read back: the status of the read.
    int32_t SaveAndLoad(int levels, bool outermostFirst, CTarvioModel& loaded)
    {
        {
            CTarvioModel model;
            Nest(model, levels, outermostFirst);
            EXPECT_EQ(CountComponentNesting(*model.GetRootComponent()), levels);
            EXPECT_TRUE(model.SaveToFile(orlend_ustring(m_path.c_str())));
        }
        EXPECT_TRUE(loaded.LoadFromFile(orlend_ustring(m_path.c_str())));
        return loaded.GetLoadStatus();
    }

    tarvio::testing::TempFolder m_folder;
    std::string m_path = m_folder.Path() + "/nested.tvo";
};

TEST_F(DeepNestingTest, CountsEachDefinitionOnce)
{
    CTarvioModel model;
    EXPECT_EQ(CountComponentNesting(*model.GetRootComponent()), 0);
    // Each group placed twice in the one before: 2^40 paths, 40 levels.
    const std::vector<CComponentDefinition*> groups = Nest(model, 40, true);
    {
        UndoRecordingSuspender suspender;
        for (size_t k = 1; k < groups.size(); ++k)
        {
            groups[k - 1]->Add(groups[k]->NewInstance());
        }
    }
    EXPECT_EQ(CountComponentNesting(*model.GetRootComponent()), 40);
    // A group of the chain's middle placed in the root again does not lengthen it.
    {
        UndoRecordingSuspender suspender;
        model.GetRootComponent()->Add(groups[20]->NewInstance());
    }
    EXPECT_EQ(CountComponentNesting(*model.GetRootComponent()), 40);
    EXPECT_EQ(CountComponentNesting(*groups[20]), 19);
}

TEST_F(DeepNestingTest, ReadingRefusesNestingPastTheLimitInEitherOrder)
{
    for (const bool outermostFirst : {true, false})
    {
        SCOPED_TRACE(outermostFirst ? "outermost first" : "innermost first");
        CTarvioModel atLimit;
        EXPECT_EQ(SaveAndLoad(kMaxComponentNesting, outermostFirst, atLimit),
                  CTarvioModel::kLoaded);
        CTarvioModel past;
        EXPECT_EQ(SaveAndLoad(kMaxComponentNesting + 1, outermostFirst, past),
                  CTarvioModel::kNestedTooDeep);
    }
}

TEST_F(DeepNestingTest, ModelAtTheLimitDrawsOnTheInterfaceThreadsStack)
{
    CTarvioModel model;
    ASSERT_EQ(SaveAndLoad(kMaxComponentNesting, true, model), CTarvioModel::kLoaded);
    model.GetShadowInfo()->SetDisplayShadowsSilently(true);
    const std::string picture = m_folder.Path() + "/nested.png";
    SetCurrentModel(&model);
    bool drawn = false;
    orlend::mfc::RunOnLargeStack(
        [&]
        {
            auto view = std::make_unique<orlend::render::CMorrelView>();
            view->SetModel(&model);
            view->SetViewportSize(0, 0, 64, 48);
            view->SetCamera(model.GetCamera(), 0.0);
            view->ZoomExtents(nullptr, nullptr);
            drawn = view->ExportImage(orlend_ustring(picture.c_str()), 64, 48, 0, 1, false, false);
            {
                // The pickers go before the view whose filters they set.
                orlend::shadows::CPickHelper point(view.get(), 32, 24, 6);
                static_cast<void>(point.PickComponent(model.GetRootComponent()));
                orlend::shadows::CPickHelper window;
                window.SetupRectanglePick(view.get(), 0, 0, 64, 48, orlend::shadows::kPickWindow);
                static_cast<void>(window.PickComponent(model.GetRootComponent()));
            }
            view.reset();
            CComponentStatistics statistics;
            statistics.Set(model.GetRootComponent(), true);
            statistics.Compute();
        },
        kInterfaceStackBytes);
    SetCurrentModel(nullptr);
    EXPECT_TRUE(drawn);
    struct stat written = {};
    EXPECT_EQ(::stat(picture.c_str(), &written), 0);
    EXPECT_GT(written.st_size, 0);
}

} // namespace
