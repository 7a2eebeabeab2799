#pragma once

// A model view on a model of its own, with a private preferences store, a clock the test
// moves, and cameras told apart by their eye's x.

#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/CMorrelViewDelegate.h"
#include "scenes/CCamera.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace render_view_tests
{

class FakeClock : public orlend::render::CameraClock
{
public:
    double WallSeconds() const override { return 1.7e9 + m_now; }
    double SteadySeconds() const override { return m_now; }
    void Set(double seconds) { m_now = seconds; }
    void Advance(double seconds) { m_now += seconds; }

private:
    double m_now = 100.0;
};

// The model is reference counted: the test holds one reference, the view another. A drawing
// helper a test installs ends with the test.
class ViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = new orlend::model::CTarvioModel(); // made with the test's reference
        orlend::model::SetCurrentModel(m_model);
        m_view = std::make_unique<orlend::render::CMorrelView>();
        m_view->GetDelegate()->SetClock(&m_clock);
        m_view->SetModel(m_model);
    }
    void TearDown() override
    {
        // The view leaves its drawing helper to whoever installed it: this deletes it.
        m_view->SetDrawingHelper(nullptr);
        m_view.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }

    static orlend::scenes::CCamera CameraAt(double x)
    {
        return orlend::scenes::CCamera(orlend::geometry::CPoint3d(x, -100.0, 50.0),
                                       orlend::geometry::CPoint3d(x, 0.0, 0.0),
                                       orlend::geometry::CVector3d(0.0, 0.0, 1.0));
    }
    double ViewCameraX() const { return m_view->GetCamera()->GetEye().x; }
    void PutCamera(double x) { m_view->SetCamera(CameraAt(x), 0.0); }
    // One camera change of the kind to the camera at x.
    void Change(double x, int kind)
    {
        m_view->BeginCameraChange();
        PutCamera(x);
        m_view->EndCameraChange(kind);
    }
    orlend::render::CameraHistory& History() { return m_view->GetDelegate()->GetHistory(); }
    double RecordX(int index) { return History().At(index).m_camera.GetEye().x; }

    tarvio::testing::ScopedTempHome m_home;
    FakeClock m_clock;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_view;
};

} // namespace render_view_tests
