/*
 * Camera tools run here against the real view definition and camera, while the window, picking and
 * status bar ends are replaced by objects that record. A pick travels from a tool to
 * SquareFinders, which asks the passed view for the ray through a pixel and intersects it with the
 * square. The finders and the status bar hook themselves in for as long as they live, so a test
 * needs only the fixture. The fixture publishes its view through a static pointer, builds the
 * model, hands it to view and tool manager, then sets viewport and camera. Its destructor takes
 * the tools down first, while view and model still exist.
 */
#pragma once

// What the camera tool tests share: a view that answers pick rays from its view definition
// and records the window services the tools call, finders that answer picks from a known
// square of the plane z = 0, a status bar that keeps what it is told, and a fixture that
// installs them with a fresh preferences store.

#include "components/CComponent.h"
#include "foundation/HookSlot.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CMorrelView.h"
#include "render/ShellServices.h"
#include "render/StatusBar.h"
#include "shadows/api/ICameraFinders.h"
#include "tests/support/ScopedTempHome.h"
#include "tools/CToolManager.h"
#include "tools/ToolView.h"

#include <gtest/gtest.h>

#include <GL/glu.h>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tools_tests
{

using orlend::geometry::CLine3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// Tests give mouse positions in these pixels, so (400, 300) is the middle of the view, and Project
// needs the height to turn y over.
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

// Some overrides record and then forward to CMorrelView, so the camera still behaves as in the
// real view; others, such as SetCapture, Invalidate and ZoomExtents, stop at the counter.
class CameraTestView : public orlend::render::CMorrelView, public orlend::render::IToolView
{
public:
    void SetCapture() override { ++captures; }
    void Invalidate(bool) override { ++invalidations; }
    bool SetAutopanEnabled(bool enabled) override
    {
        // Keeps what was asked for, whatever the base class returns.
        autopan = enabled;
        return CMorrelView::SetAutopanEnabled(enabled);
    }
    void EndCameraChange(int tag) override
    {
        historyTags.push_back(tag);
        CMorrelView::EndCameraChange(tag);
    }
    void ZoomWindow(const orlend::geometry::CPoint2d& a,
                    const orlend::geometry::CPoint2d& b) override
    {
        ++zoomWindows;
        CMorrelView::ZoomWindow(a, b);
    }

    void ZoomExtents(const orlend::model::CEntitySet*,
                     const orlend::geometry::CBoundingBox3d*) override
    {
        // The camera stays where it was: a test can tell that the tool asked for the extents, not
        // where they would have led.
        ++zoomExtents;
    }

    // With drawTime set, every frame is taken to draw in that many seconds.
    double GetAverageDrawTime() override
    {
        return drawTime ? *drawTime : CMorrelView::GetAverageDrawTime();
    }
    double GetLastDrawTime() override
    {
        return drawTime ? *drawTime : CMorrelView::GetLastDrawTime();
    }
    void SetTimerInterval(double seconds) override
    {
        timerIntervals.push_back(seconds);
        CMorrelView::SetTimerInterval(seconds);
    }
    void ShowTitleTip(int x, int y, const orlend::utils::orlend_ustring& text, int kind) override
    {
        tips.push_back(text.ToUtf8());
        CMorrelView::ShowTitleTip(x, y, text, kind);
    }

    // With mappedPoint set, every screen point maps to it.
    bool ScreenToModel(const CPoint3d& screen, CPoint3d& point) override
    {
        if (mappedPoint)
        {
            point = *mappedPoint;
            return true;
        }
        return CMorrelView::ScreenToModel(screen, point);
    }

    void SetToolDrawingPass(int) override {}
    void RefreshFrontBuffer() override {}
    // Stays false even with a long drawTime set; the two are independent.
    bool IsDrawingSlow() override { return false; }
    void ComputeClippingRange() override {}
    void DrawModelOverlay() override {}
    bool IsFrontBufferReliable() override { return frontBufferReliable; }

    int captures = 0;
    int invalidations = 0;
    int zoomWindows = 0;
    int zoomExtents = 0;
    bool autopan = true;
    bool frontBufferReliable = true;
    std::vector<int> historyTags;
    std::optional<double> drawTime;
    std::optional<CPoint3d> mappedPoint;
    std::vector<double> timerIntervals;
    std::vector<std::string> tips;
};

// The model is the square |x|, |y| <= kHalfSide of the plane z = 0: a pick hits where the
// ray through the rectangle's centre meets the square.
constexpr double kHalfSide = 10.0;

// Cannot be copied, because the hook is given this object's own address.
class SquareFinders : public orlend::shadows::ICameraFinders
{
public:
    SquareFinders() = default;
    SquareFinders(const SquareFinders&) = delete;
    SquareFinders& operator=(const SquareFinders&) = delete;

    bool PickPoint(orlend::render::IModelView& view, int x, int y, CPoint3d& point) override
    {
        // Counts misses as well as hits.
        ++picks;
        return Hit(view, x, y, point);
    }
    bool PickInRectangle(orlend::render::IModelView& view, int xMin, int yMin, int xMax, int yMax,
                         CPoint3d& point) override
    {
        ++picks;
        // Records the width alone: a rectangle from x = 395 to 405 gives 10, whatever its height.
        apertures.push_back(xMax - xMin);
        // Integer division drops a half pixel: 395 and 406 give 400.
        return Hit(view, (xMin + xMax) / 2, (yMin + yMax) / 2, point);
    }
    bool FindViewCenter(orlend::render::IModelView&, CPoint3d& point) override
    {
        // Without a viewCentre the search fails and leaves point untouched. These calls are not
        // counted in picks.
        if (!viewCentre)
        {
            return false;
        }
        point = *viewCentre;
        return true;
    }

    int picks = 0;
    std::vector<int> apertures;
    std::optional<CPoint3d> viewCentre;

private:
    // Writes point only on success, so a caller's value survives a miss.
    static bool Hit(orlend::render::IModelView& view, int x, int y, CPoint3d& point)
    {
        const CLine3d ray = view.GetViewDefinition()->GetPickRay(x, y);
        CPoint3d hit;
        const orlend::geometry::CPlane3d plane(CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
        // IntersectPlane must come first, since it fills hit for the checks after it. The edges
        // belong to the square, so x = 10 still hits. The dot product drops a crossing behind the
        // ray's start, as when the camera stands above the plane and looks up.
        if (!ray.IntersectPlane(plane, hit) || std::fabs(hit.x) > kHalfSide ||
            std::fabs(hit.y) > kHalfSide || (hit - ray.GetPoint()).Dot(ray.GetDirection()) < 0)
        {
            return false;
        }
        point = hit;
        return true;
    }

    // Declared last, so the counters and viewCentre exist before the finders are installed, and
    // the hook goes before they do.
    orlend::utils::ScopedHook<orlend::shadows::ICameraFinders*> m_installed{
        orlend::shadows::SetCameraFinders, this};
};

// Each text replaces the one before, so a test sees only the latest status, label and value.
class RecordingStatusBar : public orlend::render::StatusBar::UI
{
public:
    RecordingStatusBar() = default;
    RecordingStatusBar(const RecordingStatusBar&) = delete;
    RecordingStatusBar& operator=(const RecordingStatusBar&) = delete;

    void SetStatusText(const orlend::utils::orlend_ustring& text) override
    {
        status = text.ToUtf8();
    }
    bool IsValueEditing() override { return editing; }
    void SetValueEditing(bool on) override { editing = on; }
    void SetValueLabel(const orlend::utils::orlend_ustring& text) override
    {
        label = text.ToUtf8();
    }
    void SetValueText(const orlend::utils::orlend_ustring& text, bool) override
    {
        value = text.ToUtf8();
    }

    std::string status;
    std::string label;
    std::string value;
    bool editing = false;

private:
    // Last for the same reason as in SquareFinders: the strings must outlive the hook.
    orlend::utils::ScopedHook<orlend::render::StatusBar::UI*> m_installed{
        orlend::render::StatusBar::SetUI, this};
};

// One view over a model holding the square's outline, its tool manager made current.
class CameraToolFixture : public ::testing::Test
{
protected:
    CameraToolFixture()
    {
        // The members are built before this body runs, so the temporary home is already in place
        // for the fresh store.
        ResetPreferences();
        // Set before the services are installed, so CurrentView has a view to return from the
        // first call on.
        s_view = &view;
        m_previousServices = orlend::render::SetShellServices({&CurrentView, nullptr});
        // The fixture holds this reference and gives it up in the destructor; a test that swaps
        // the model must release the old one itself.
        model = new orlend::model::CTarvioModel();
        using orlend::model::CEdge;
        using orlend::model::CVertex;
        const CPoint3d corners[4] = {{-kHalfSide, -kHalfSide, 0},
                                     {kHalfSide, -kHalfSide, 0},
                                     {kHalfSide, kHalfSide, 0},
                                     {-kHalfSide, kHalfSide, 0}};
        for (int i = 0; i < 4; ++i)
        {
            // The modulo closes the outline: i = 3 joins corner 3 to corner 0. Each edge gets its
            // own two vertices, which coincide with its neighbours' but are not shared.
            model->GetRootComponent()->Add(
                new CEdge(new CVertex(corners[i]), new CVertex(corners[(i + 1) % 4]), false));
        }
        view.SetModel(model);
        tools.SetModel(model);
        orlend::render::SetCurrentToolManager(&tools);
        view.GetViewDefinition()->SetViewport(0, 0, kViewWidth, kViewHeight);
        SetCamera(CPoint3d(30, -40, 25), CPoint3d(0, 0, 0), true);
    }
    ~CameraToolFixture() override
    {
        // Tools go first, since leaving a tool may still use the view, the model and the services.
        // The model is detached from the view before its release.
        tools.PopAllTools(false, nullptr);
        tools.FreeDeletedTools();
        orlend::render::SetCurrentToolManager(nullptr);
        view.SetModel(nullptr);
        model->Release();
        orlend::render::SetShellServices(m_previousServices);
        s_view = nullptr;
        ResetPreferences();
    }

    // A fresh store over the temporary home's registry.
    static void ResetPreferences()
    {
        // Deleting a null pointer does nothing, so this also works when no registry exists.
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }

    // The up vector must not be parallel to the line of sight: for a look straight down, pass
    // something other than the default z axis.
    void SetCamera(const CPoint3d& eye, const CPoint3d& target, bool perspective, double fov = 35.0,
                   const CVector3d& up = CVector3d(0, 0, 1))
    {
        orlend::scenes::CViewDefinition& definition = *view.GetViewDefinition();
        definition.SetPerspective(perspective);
        definition.SetFieldOfView(fov);
        definition.SetCameraEyeTargetUp(eye, target, up);
        if (!perspective)
        {
            definition.SetOrthoHeight(40.0);
        }
        definition.SetClipRange(0.5, 5000.0, true);
    }
    const orlend::scenes::CCamera& Camera() { return view.GetViewDefinition()->GetCamera(); }

    // The pixel (x, y down) where the point shows, by the GL projection of the camera.
    std::array<double, 2> Project(const CPoint3d& point)
    {
        // Built from eye, target and up instead of asking the view for a pixel, which gives tests
        // a result to compare the view's own mapping with.
        std::array<double, 16> modelView =
            LookAt(Camera().GetEye(), Camera().GetTarget(), CVector3d(Camera().GetUp()));
        const double* projection = view.GetViewDefinition()->GetProjection().m;
        const GLint viewport[4] = {0, 0, kViewWidth, kViewHeight};
        double x = 0;
        double y = 0;
        double z = 0;
        gluProject(point.x, point.y, point.z, modelView.data(), projection, viewport, &x, &y, &z);
        // gluProject counts y from the bottom edge, the mouse from the top: 450 becomes 150.
        return {x, kViewHeight - y};
    }
    // The model-view matrix that gluLookAt makes, column by column.
    static std::array<double, 16> LookAt(const CPoint3d& eye, const CPoint3d& target,
                                         const CVector3d& up)
    {
        CVector3d f = target - eye;
        f.Normalize();
        CVector3d s = f.Cross(up);
        s.Normalize();
        // Already of unit length, because s and f are unit vectors at right angles.
        const CVector3d u = s.Cross(f);
        const CVector3d e = eye - CPoint3d(0, 0, 0);
        // The last column moves the eye to the origin. With the eye at (0, 0, 5), the target at
        // the origin and up along y, s is (1, 0, 0), u is (0, 1, 0), f is (0, 0, -1), and the
        // column becomes (0, 0, -5).
        return {s.x, u.x, -f.x, 0, s.y,       u.y,       -f.y,     0,
                s.z, u.z, -f.z, 0, -s.Dot(e), -u.Dot(e), f.Dot(e), 1};
    }

    static orlend::render::IMorrelView* CurrentView() { return s_view; }

    // Declared first, so it is destroyed last, after everything that may still use the store in
    // it.
    tarvio::testing::ScopedTempHome home;
    SquareFinders finders;
    RecordingStatusBar statusBar;
    CameraTestView view;
    orlend::model::CTarvioModel* model = nullptr;
    orlend::render::CToolManager tools;

private:
    // Static because the service is a plain function without arguments; hence only one fixture can
    // be alive at a time.
    static inline orlend::render::IMorrelView* s_view = nullptr;
    orlend::render::ShellServices m_previousServices;
};

} // namespace tools_tests
