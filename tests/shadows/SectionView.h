#pragma once

// The fake view with a working clip set for the shadow walks' tests: the section planes
// pushed on it cut, in the coordinates of the instances entered.

#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CTransformation.h"
#include "tests/support/FakeModelView.h"

namespace shadowtest
{

class SectionView : public tarvio::testing::FakeModelView
{
public:
    SectionView() { InstallClipPlanes(&m_clips); }
    void AddClipPlane(orlend::model::CSectionPlane* plane) override
    {
        FakeModelView::AddClipPlane(plane);
        m_clips.PushSectionPlane(plane);
    }
    void RemoveClipPlane() override
    {
        FakeModelView::RemoveClipPlane();
        m_clips.PopSectionPlane();
    }
    void PushTransform(const orlend::geometry::CTransformation& transform, bool applyToGL) override
    {
        FakeModelView::PushTransform(transform, applyToGL);
        m_clips.PushTransform(transform);
    }
    void PopTransform(bool applyToGL) override
    {
        FakeModelView::PopTransform(applyToGL);
        m_clips.PopTransform();
    }

private:
    orlend::model::CSectionClipPlanes m_clips;
};

} // namespace shadowtest
