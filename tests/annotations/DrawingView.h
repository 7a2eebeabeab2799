#pragma once

// A fake view over a real view definition looking down on the origin from (0, 0, 100), with
// rendering options of its own and a recording text drawer.

#include "appearance/CRenderingOptions.h"
#include "scenes/CViewDefinition.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/RecordingTextDrawer.h"

namespace annotationtest
{

struct DrawingView
{
    DrawingView()
    {
        definition.SetCameraEyeTargetUp(orlend::geometry::CPoint3d(0, 0, 100),
                                        orlend::geometry::CPoint3d(),
                                        orlend::geometry::CVector3d(0, 1, 0));
        view.answers.viewDefinition = &definition;
        view.answers.renderingOptions = &options;
        view.answers.textDrawer = &drawer;
    }

    orlend::scenes::CViewDefinition definition;
    orlend::appearance::CRenderingOptions options;
    tarvio::testing::FakeModelView view;
    tarvio::testing::RecordingTextDrawer drawer;
};

} // namespace annotationtest
