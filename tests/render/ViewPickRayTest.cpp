// The view's pick ray through a screen point, in perspective and in parallel, the views that
// have none, and the edit box of an instance answered through it.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "model/UndoRecording.h"
#include "tests/render/ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace render_view_tests
{

namespace
{

using orlend::geometry::CLine3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::scenes::CCamera;

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class ViewPickRayTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_view->GetViewDefinition()->SetViewportSize(kWidth, kHeight);
        Look(true);
    }
    void Look(bool perspective)
    {
        CCamera camera(CPoint3d(0.0, -100.0, 0.0), CPoint3d(0.0, 0.0, 0.0),
                       CVector3d(0.0, 0.0, 1.0));
        camera.SetPerspective(perspective);
        m_view->SetCamera(camera, 0.0);
    }
    CPoint3d Screen(const CPoint3d& point)
    {
        CPoint3d screen;
        EXPECT_TRUE(m_view->GetViewDefinition()->ModelToScreen(point, screen));
        return screen;
    }
};

TEST_F(ViewPickRayTest, TheRayRunsThroughThePointThatShowsAtThePixel)
{
    const struct
    {
        const char* name;
        bool perspective;
        CPoint3d target;
    } rows[] = {
        {"perspective, centre", true, CPoint3d(0.0, 0.0, 0.0)},
        {"perspective, off centre", true, CPoint3d(12.0, 30.0, -7.0)},
        {"parallel, centre", false, CPoint3d(0.0, 0.0, 0.0)},
        {"parallel, off centre", false, CPoint3d(-20.0, 10.0, 9.0)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Look(row.perspective);
        const CPoint3d pixel = Screen(row.target);
        // A pixel of whole coordinates: the point that shows there.
        const int x = static_cast<int>(std::lround(pixel.x));
        const int y = static_cast<int>(std::lround(pixel.y));
        CPoint3d shown;
        ASSERT_TRUE(m_view->GetViewDefinition()->ScreenToModel(CPoint3d(x, y, pixel.z), shown));
        CLine3d ray;
        ASSERT_TRUE(m_view->ScreenPointToRay(x, y, ray));
        const CVector3d direction(ray.GetDirection());
        EXPECT_NEAR(direction.Length(), 1.0, 1e-12);
        EXPECT_NEAR(shown.ProjectToLine(ray).Distance(shown), 0.0, 1e-6);
        // The ray looks into the scene, not back at the viewer.
        EXPECT_GT(direction.y, 0.0);
        if (row.perspective)
        {
            EXPECT_NEAR(ray.GetPoint().Distance(CPoint3d(0.0, -100.0, 0.0)), 0.0, 1e-9);
        }
        else
        {
            EXPECT_NEAR(direction.x, 0.0, 1e-12);
            EXPECT_NEAR(direction.z, 0.0, 1e-12);
        }
    }
}

TEST_F(ViewPickRayTest, AViewWithoutAViewportHasNoRay)
{
    const struct
    {
        int width;
        int height;
    } rows[] = {{0, kHeight}, {kWidth, 0}, {0, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        m_view->GetViewDefinition()->SetViewportSize(row.width, row.height);
        CLine3d ray(CPoint3d(1.0, 2.0, 3.0), CVector3d(0.0, 0.0, 1.0));
        EXPECT_FALSE(m_view->ScreenPointToRay(10, 10, ray));
        // The caller's line is left as it was.
        EXPECT_EQ(ray.GetPoint(), CPoint3d(1.0, 2.0, 3.0));
    }
}

// The edit box of an empty definition is the box of its origin, grown by 30 pixels: it
// covers the pixels around the edit origin's image and none far away.
TEST_F(ViewPickRayTest, TheEditBoxAnswersForThePixelsItCovers)
{
    orlend::model::UndoRecordingSuspender noUndo;
    orlend::model::CComponent& root = *m_model->GetRootComponent();
    auto* definition =
        orlend::model::CComponentDefinition::Create(u"Box", orlend::model::kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(definition, false);
    orlend::model::CComponentInstance* instance = definition->NewInstance();
    root.Add(instance);
    CTransformation edit;
    edit.SetToTranslation(CVector3d(20.0, 0.0, 10.0));
    definition->SetEditTransformation(edit);

    for (const bool perspective : {true, false})
    {
        SCOPED_TRACE(perspective ? "perspective" : "parallel");
        Look(perspective);
        const CPoint3d origin = Screen(CPoint3d(20.0, 0.0, 10.0));
        const int x = static_cast<int>(std::lround(origin.x));
        const int y = static_cast<int>(std::lround(origin.y));
        EXPECT_TRUE(instance->IsScreenPointInEditBox(m_view.get(), x, y));
        EXPECT_TRUE(instance->IsScreenPointInEditBox(m_view.get(), x + 20, y - 20));
        EXPECT_FALSE(instance->IsScreenPointInEditBox(m_view.get(), x + 60, y));
        EXPECT_FALSE(instance->IsScreenPointInEditBox(m_view.get(), x, y + 60));
        // The model's origin, 20 units aside, is well outside.
        const CPoint3d away = Screen(CPoint3d(0.0, 0.0, 0.0));
        EXPECT_FALSE(instance->IsScreenPointInEditBox(m_view.get(),
                                                      static_cast<int>(std::lround(away.x)),
                                                      static_cast<int>(std::lround(away.y))));
    }
    // Without a viewport nothing is in it.
    m_view->GetViewDefinition()->SetViewportSize(0, 0);
    EXPECT_FALSE(instance->IsScreenPointInEditBox(m_view.get(), 0, 0));
}

} // namespace

} // namespace render_view_tests
