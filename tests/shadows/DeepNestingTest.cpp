// Groups nested deeply: the loader counts the levels without recursion and refuses a model
// nested deeper than the view's walks follow, whichever order the file lists the groups in;
// a model at the limit loads and is drawn with shadows, zoomed to its extents, picked and
// counted on a stack the size of the interface thread's. Groups placed many times inside
// one another (a diamond: few definitions, very many instances): the loader counts the
// instances each definition once and refuses a model placing more than the view's walks
// visit; one within the limit draws as the same model without shared definitions does and is
// counted whole.

#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "components/ComponentNesting.h"
#include "geometry/CTransformation.h"
#include "imageutils/ImageRep.h"
#include "kernel/LargeStack.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "operations/CComponentStatistics.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "scenes/CCamera.h"
#include "shadows/picking/CPickHelper.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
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
public:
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

    // Definitions 1 to levels of the kind, each placed width times in the one before (the
    // first in the model's root), the k-th of them moved k units along x; the last holds
    // what fill puts in it.
    static std::vector<CComponentDefinition*> Diamond(CTarvioModel& model, int levels, int width,
                                                      int32_t kind,
                                                      const std::function<void(CComponent&)>& fill)
    {
        UndoRecordingSuspender suspender;
        std::vector<CComponentDefinition*> definitions;
        CComponent* outer = model.GetRootComponent();
        for (int level = 1; level <= levels; ++level)
        {
            orlend_ustring name;
            name.Format(u"Definition#%d", level);
            CComponentDefinition* definition = CComponentDefinition::Create(name, kind);
            model.GetRootComponent()->GetDefinitionList()->AddDefinition(definition, false);
            for (int k = 0; k < width; ++k)
            {
                Place(*outer, *definition, orlend::geometry::CVector3d(k, 0.0, 0.0));
            }
            definitions.push_back(definition);
            outer = definition;
        }
        fill(*outer);
        return definitions;
    }

    static void Place(CComponent& into, CComponentDefinition& definition,
                      const orlend::geometry::CVector3d& move)
    {
        CComponentInstance* instance = definition.NewInstance();
        orlend::geometry::CTransformation shift;
        shift.SetToTranslation(move);
        instance->SetTransformation(shift);
        into.Add(instance);
    }

    static void GuidePoint(CComponent& into)
    {
        into.Add(new CConstructionPoint(orlend::geometry::CPoint3d(0.0, 0.0, 1.0)));
    }

    // The model saved and read back into loaded: the status of the read.
    int32_t SaveAndLoad(CTarvioModel& model, CTarvioModel& loaded)
    {
        EXPECT_TRUE(model.SaveToFile(orlend_ustring(m_path.c_str())));
        EXPECT_TRUE(loaded.LoadFromFile(orlend_ustring(m_path.c_str())));
        return loaded.GetLoadStatus();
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

protected:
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
            // Every level counted, the deepest too.
            EXPECT_EQ(statistics.GetCount(CComponentStatistics::kGroups, true),
                      kMaxComponentNesting);
            EXPECT_EQ(statistics.GetCount(CComponentStatistics::kGuidePoints, true), 1);
        },
        kInterfaceStackBytes);
    SetCurrentModel(nullptr);
    EXPECT_TRUE(drawn);
    struct stat written = {};
    EXPECT_EQ(::stat(picture.c_str(), &written), 0);
    EXPECT_GT(written.st_size, 0);
}

// The instances below a diamond's root: width + width^2 + ... + width^levels, up to the
// largest count.
TEST_F(DeepNestingTest, CountsInstancesOncePerPath)
{
    constexpr uint64_t kMost = kMaxCountedInstances;
    const struct
    {
        int levels;
        int width;
        uint64_t instances;
    } rows[] = {
        {0, 0, 0},
        {1, 1, 1},
        {1000, 1, 1000},
        {12, 2, 8190},
        {40, 2, (uint64_t{1} << 41) - 2},
        {5, 64, 64 + 4096 + 262144 + 16777216 + 1073741824},
        {63, 2, kMost - 1},
        {64, 2, kMost},
        {200, 3, kMost},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.levels) + " x " + std::to_string(row.width));
        CTarvioModel model;
        Diamond(model, row.levels, row.width, kDefinitionGroup, &GuidePoint);
        EXPECT_EQ(CountComponentInstances(*model.GetRootComponent()), row.instances);
    }
    // A definition counts the instances inside it; one placed again in the root adds itself
    // and its own.
    CTarvioModel model;
    const std::vector<CComponentDefinition*> definitions =
        Diamond(model, 3, 3, kDefinitionComponent, &GuidePoint);
    EXPECT_EQ(CountComponentInstances(*definitions[0]), 3u + 9u);
    {
        UndoRecordingSuspender suspender;
        Place(*model.GetRootComponent(), *definitions[1], {});
    }
    EXPECT_EQ(CountComponentInstances(*model.GetRootComponent()), 3u + 9u + 27u + 1u + 3u);
}

// The root places one definition 1000 times, which places another 999 times: 10^6
// instances, one more with extra (the inner one placed in the root too).
void ThousandOfNineHundredNinetyNine(CTarvioModel& model, bool extra)
{
    CComponentDefinition* inner = nullptr;
    DeepNestingTest::Diamond(
        model, 1, 1000, kDefinitionComponent,
        [&](CComponent& outer)
        {
            inner = CComponentDefinition::Create(u"Inner", kDefinitionComponent);
            model.GetRootComponent()->GetDefinitionList()->AddDefinition(inner, false);
            for (int k = 0; k < 999; ++k)
            {
                DeepNestingTest::Place(outer, *inner, {0.0, 1.0 * k, 0.0});
            }
            DeepNestingTest::GuidePoint(*inner);
        });
    if (extra)
    {
        UndoRecordingSuspender suspender;
        DeepNestingTest::Place(*model.GetRootComponent(), *inner, {});
    }
}

TEST_F(DeepNestingTest, ReadingRefusesMoreInstancesThanTheLimit)
{
    // The limit is the count of instances, placed directly or inside others.
    static_assert(kMaxComponentInstances == 1000000);
    const struct
    {
        const char* name;
        std::function<void(CTarvioModel&)> build;
        int32_t status;
    } rows[] = {
        {"40 x 2", [](CTarvioModel& m) { Diamond(m, 40, 2, kDefinitionGroup, &GuidePoint); },
         CTarvioModel::kTooManyInstances},
        {"5 x 64", [](CTarvioModel& m) { Diamond(m, 5, 64, kDefinitionComponent, &GuidePoint); },
         CTarvioModel::kTooManyInstances},
        {"12 x 2", [](CTarvioModel& m) { Diamond(m, 12, 2, kDefinitionGroup, &GuidePoint); },
         CTarvioModel::kLoaded},
        // 1000 + 1000 * 999 instances.
        {"at the limit", [](CTarvioModel& m) { ThousandOfNineHundredNinetyNine(m, false); },
         CTarvioModel::kLoaded},
        {"one past it", [](CTarvioModel& m) { ThousandOfNineHundredNinetyNine(m, true); },
         CTarvioModel::kTooManyInstances},
        // Nesting is looked at first.
        {"too deep as well",
         [](CTarvioModel& m)
         { Diamond(m, kMaxComponentNesting + 1, 2, kDefinitionGroup, &GuidePoint); },
         CTarvioModel::kNestedTooDeep},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CTarvioModel model;
        row.build(model);
        CTarvioModel loaded;
        EXPECT_EQ(SaveAndLoad(model, loaded), row.status);
    }
}

TEST_F(DeepNestingTest, ReadingRefusesTheDiamondFoundOutside)
{
    // 40 definitions, each placing the one below twice: kept as a reliability run found it.
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = std::string(source) + "/tests/fixtures/shadows/view/diamond_40_2.tvo";
    CTarvioModel model;
    ASSERT_TRUE(model.LoadFromFile(orlend_ustring(path.c_str())));
    EXPECT_EQ(model.GetLoadStatus(), CTarvioModel::kTooManyInstances);
}

// The decoded pixels of a picture file.
std::vector<uint8_t> PixelsOf(const std::string& path)
{
    orlend::imageutils::ImageRep image;
    if (!image.Load(orlend_ustring(path.c_str())))
    {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    const uint8_t* pixels = image.GetPixels();
    return std::vector<uint8_t>(pixels, pixels + image.GetImageSize());
}

TEST_F(DeepNestingTest, SharedDefinitionsDrawAsTheirExpandedCopies)
{
    auto box = [](CComponent& into) { kerneltest::AddBox(into, {0, 0, 0}, {0.5, 0.5, 0.5}); };
    // Three levels each placing the next twice; the same instances, each with a definition
    // of its own.
    CTarvioModel shared;
    Diamond(shared, 3, 2, kDefinitionComponent, box);
    CTarvioModel expanded;
    {
        UndoRecordingSuspender suspender;
        std::function<void(CComponent&, int)> copies = [&](CComponent& into, int level)
        {
            if (level == 3)
            {
                box(into);
                return;
            }
            for (int k = 0; k < 2; ++k)
            {
                CComponentDefinition* copy =
                    CComponentDefinition::Create(u"Copy", kDefinitionComponent);
                expanded.GetRootComponent()->GetDefinitionList()->AddDefinition(copy, false);
                Place(into, *copy, orlend::geometry::CVector3d(k, 0.0, 0.0));
                copies(*copy, level + 1);
            }
        };
        copies(*expanded.GetRootComponent(), 0);
    }
    EXPECT_EQ(CountComponentInstances(*shared.GetRootComponent()),
              CountComponentInstances(*expanded.GetRootComponent()));
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<int32_t> edges;
    for (CTarvioModel* model : {&shared, &expanded})
    {
        SetCurrentModel(model);
        const std::string picture = m_folder.File("diamond.png");
        {
            auto view = std::make_unique<orlend::render::CMorrelView>();
            view->SetModel(model);
            view->SetViewportSize(0, 0, 96, 64);
            view->SetCamera(model->GetCamera(), 0.0);
            view->SetIsometricView();
            view->ZoomExtents(nullptr, nullptr);
            EXPECT_TRUE(
                view->ExportImage(orlend_ustring(picture.c_str()), 96, 64, 0, 1, false, false));
        }
        pictures.push_back(PixelsOf(picture));
        CComponentStatistics statistics;
        statistics.Set(model->GetRootComponent(), true);
        edges.push_back(statistics.GetCount(CComponentStatistics::kEdges, true));
        SetCurrentModel(nullptr);
    }
    ASSERT_FALSE(pictures[0].empty());
    // The boxes are drawn: not every byte is the background's.
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), pictures[0][0]),
              static_cast<std::ptrdiff_t>(pictures[0].size()));
    EXPECT_EQ(pictures[0], pictures[1]);
    // Eight boxes of twelve edges.
    EXPECT_EQ(edges[0], 96);
    EXPECT_EQ(edges[1], 96);
}

TEST_F(DeepNestingTest, StatisticsCountEveryLevelAndEveryPath)
{
    using Stats = CComponentStatistics;
    const struct
    {
        int levels;
        int width;
        int32_t kind;
        int32_t guidePoints;
        int32_t placed;
    } rows[] = {
        // Deeper than the statistics once followed, well within the loader's limit.
        {300, 1, kDefinitionGroup, 1, 300},
        {20, 2, kDefinitionGroup, 1 << 20, (1 << 21) - 2},
        {12, 3, kDefinitionComponent, 531441, 797160},
        // More than an int holds, all told: the counts stop at the largest.
        {70, 2, kDefinitionComponent, std::numeric_limits<int32_t>::max(),
         std::numeric_limits<int32_t>::max()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.levels) + " x " + std::to_string(row.width));
        CTarvioModel model;
        Diamond(model, row.levels, row.width, row.kind, &GuidePoint);
        SetCurrentModel(&model);
        Stats statistics;
        statistics.Set(model.GetRootComponent(), true);
        SetCurrentModel(nullptr);
        const int32_t placedCategory =
            row.kind == kDefinitionGroup ? Stats::kGroups : Stats::kComponentInstances;
        EXPECT_EQ(statistics.GetCount(Stats::kGuidePoints, true), row.guidePoints);
        EXPECT_EQ(statistics.GetCount(Stats::kGuidePoints, false), 0);
        EXPECT_EQ(statistics.GetCount(placedCategory, false), row.width);
        EXPECT_EQ(statistics.GetCount(placedCategory, true), row.placed);
        if (row.kind == kDefinitionComponent && row.levels <= 20)
        {
            // Each definition's instances: width^level, named in order.
            ASSERT_EQ(statistics.GetDefinitionCount(), row.levels);
            int64_t times = 1;
            for (int level = 1; level <= row.levels; ++level)
            {
                times *= row.width;
                orlend_ustring name;
                name.Format(u"Definition#%d", level);
                const int32_t position = [&]
                {
                    for (int32_t p = 0; p < statistics.GetDefinitionCount(); ++p)
                        if (statistics.GetDefinitionName(p) == name)
                            return p;
                    return -1;
                }();
                ASSERT_GE(position, 0);
                EXPECT_EQ(statistics.GetDefinitionInstanceCount(position, true), times);
                EXPECT_EQ(statistics.GetDefinitionInstanceCount(position, false),
                          level == 1 ? row.width : 0);
            }
        }
    }
}

} // namespace
