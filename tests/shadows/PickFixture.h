/*
 * Gives each test a fresh model and view and the means to fill and aim them. SetUp creates the
 * model, makes it current, hands it to the view and then aims the camera; TearDown takes these
 * apart in the reverse order. The static builders add geometry to whichever component they are
 * given, so the same calls fill the root or a definition, and Place then puts that definition into
 * another component.
 */
#pragma once

// A model view on a model of its own for the picking tests: a 400 x 300 viewport, a camera
// on the z axis looking down at the origin with a fixed clip range, and builders of real
// faces, edges, definitions and instances.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "scenes/CViewDefinition.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace picktest
{

using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

class PickFixture : public ::testing::Test
{
public:
    // Public because the tests also read these at namespace scope, outside the class, to work out
    // the centre pixel (200, 150).
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

protected:
    void SetUp() override
    {
        // The order counts: LookFrom goes through m_view and Options() through m_model, so both
        // must exist before either is called.
        orlend::model::InitializeModelKernel();
        m_model = new orlend::model::CTarvioModel(); // made with the test's reference
        orlend::model::SetCurrentModel(m_model);
        m_view = std::make_unique<orlend::render::CMorrelView>();
        m_view->SetModel(m_model);
        m_view->SetViewportSize(0, 0, kWidth, kHeight);
        LookFrom(CPoint3d(0, 0, 50), CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
        // The axes are shown by default; the tests that want them say so.
        Options().SetDisplayMorrelAxes(false);
    }
    void TearDown() override
    {
        // The view was handed the model as a plain pointer, so it goes first. The model then stops
        // being current, and only after that is the reference taken in SetUp given up.
        m_view.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }

    orlend::scenes::CViewDefinition& Definition() { return *m_view->GetViewDefinition(); }
    void LookFrom(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up,
                  bool perspective = true, double nearDistance = 1.0, double farDistance = 1000.0)
    {
        // With the default near distance of 1, an eye at z = 50 looking down the z axis has its
        // near plane at z = 49.
        Definition().SetPerspective(perspective);
        Definition().SetCameraEyeTargetUp(eye, target, up);
        Definition().SetClipRange(nearDistance, farDistance, true);
    }
    orlend::model::CComponent& Root() { return *m_model->GetRootComponent(); }
    orlend::appearance::CRenderingOptions& Options() { return *m_model->GetRenderingOptions(); }

    // A face through the corners (each face with vertices and edges of its own).
    static orlend::model::CFace* Face(orlend::model::CComponent& into,
                                      const std::vector<CPoint3d>& corners)
    {
        std::vector<orlend::model::CVertex*> vertices;
        for (const CPoint3d& corner : corners)
        {
            vertices.push_back(new orlend::model::CVertex(corner));
        }
        std::vector<orlend::model::CEdge*> edges;
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            // The modulo closes the loop: with four corners, edge 3 runs from vertex 3 back to
            // vertex 0.
            edges.push_back(
                new orlend::model::CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false));
            into.Add(edges.back());
        }
        // The plane comes from the first three corners, so there must be at least three, not on
        // one line, and further corners must lie in that same plane.
        const CPlane3d plane(corners[0], corners[1], corners[2]);
        auto* face =
            new orlend::model::CFace(static_cast<int32_t>(edges.size()), edges.data(), plane);
        into.Add(face);
        return face;
    }
    // The square of the half size about (cx, cy) at height z, facing +z.
    static orlend::model::CFace* Square(orlend::model::CComponent& into, double z,
                                        double half = 5.0, double cx = 0.0, double cy = 0.0)
    {
        // The corners run counter-clockwise seen from +z, which is what makes the plane's normal
        // point to +z.
        return Face(into, {CPoint3d(cx - half, cy - half, z), CPoint3d(cx + half, cy - half, z),
                           CPoint3d(cx + half, cy + half, z), CPoint3d(cx - half, cy + half, z)});
    }
    static orlend::model::CEdge* Edge(orlend::model::CComponent& into, const CPoint3d& a,
                                      const CPoint3d& b)
    {
        // Both vertices are new, so an edge shares none with a face or another edge, even where
        // they touch.
        auto* edge = new orlend::model::CEdge(new orlend::model::CVertex(a),
                                              new orlend::model::CVertex(b), false);
        into.Add(edge);
        return edge;
    }
    orlend::model::CComponentDefinition* NewDefinition(const char16_t* name)
    {
        orlend::model::CComponentDefinition* definition =
            orlend::model::CComponentDefinition::Create(name, orlend::model::kDefinitionComponent);
        Root().GetDefinitionList()->AddDefinition(definition, false);
        return definition;
    }
    static orlend::model::CComponentInstance* Place(orlend::model::CComponentDefinition* definition,
                                                    orlend::model::CComponent& into,
                                                    const CTransformation& transformation)
    {
        // The transformation is relative to the component the instance goes into. For a nested
        // instance the model position is therefore outer * inner.
        orlend::model::CComponentInstance* instance = definition->NewInstance();
        instance->SetTransformation(transformation);
        into.Add(instance);
        return instance;
    }
    // The pixel of a model point (rounded).
    void PixelOf(const CPoint3d& point, int& x, int& y)
    {
        // Rounding can move the pixel up to half a pixel from the point in x and in y, so a ray
        // through the pixel need not pass exactly through the point.
        CPoint3d screen;
        Definition().ModelToScreen(point, screen);
        x = static_cast<int>(std::lround(screen.x));
        y = static_cast<int>(std::lround(screen.y));
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    tarvio::testing::ScopedTempHome m_home;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_view;
};

} // namespace picktest
