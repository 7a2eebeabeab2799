#pragma once

// A pick helper for tests of picking code: the tests script the answers of the volume tests
// (a queue per test, then a standing answer), the visibility answers and the flags; the
// helper records every hit with its flags, its kind and the instance path of the moment, and
// keeps the drawing context's stacks and its own instance stack with a balance report.

#include "geometry/CLine3d.h"
#include "shadows/api/IPickHelper.h"
#include "tests/support/FakeDrawingBase.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tarvio::testing
{

class FakePickHelper : public FakeDrawingBase, public orlend::shadows::IPickHelper
{
public:
    using CPoint3d = orlend::geometry::CPoint3d;

    struct Hit
    {
        orlend::model::CEntity* entity = nullptr;
        bool ignoreDepthRange = false;
        bool useCurrentHitKind = false;
        // The kind stored: the current kind when asked for, else 0.
        int kind = 0;
        std::vector<orlend::model::CEntity*> path;
    };

    // A scripted answer: queued answers first, in order, then the standing one.
    struct Script
    {
        std::deque<int> queued;
        int standing = 0;

        int Next();
    };

    struct Answers
    {
        int pickMode = orlend::shadows::kPickPoint;
        bool rectangle = false;
        bool descendIntoInstances = true;
        bool pickingInsideDefinition = false;
        bool acceptsNearHits = false;
        bool secondaryFlag = true;
        // Model length of one pixel; the aperture is six pixels wide.
        double pixelSize = 0.01;
        orlend::render::IModelView* view = nullptr;
        // Visibility of an element; every element is shown and visible when unset.
        std::function<bool(const orlend::model::CDrawingElement*)> shown;
        std::function<bool(const orlend::model::CDrawingElement*)> visible;
        Script point;
        Script segment;
        Script line;
        Script box{{}, 1};
    };

    FakePickHelper();
    ~FakePickHelper() override;

    Answers answers;

    const std::vector<Hit>& Hits() const { return m_hits; }
    // Every test asked, as text: "TestSegment(0 0 0, 1 0 0)".
    const std::vector<std::string>& Tests() const { return m_tests; }
    void SetPickRay(const orlend::geometry::CLine3d& ray) { m_worldRay = ray; }
    void MarkBalanced() override;
    std::string BalanceReport() const override;

    int GetPickMode() const override { return answers.pickMode; }
    bool IsRectanglePick() const override { return answers.rectangle; }
    const orlend::geometry::CLine3d& GetWorldPickRay() const override { return m_worldRay; }
    // The world ray in the current coordinates.
    const orlend::geometry::CLine3d& GetPickRay() const override;
    void GetApertureCorners(CPoint3d corners[4]) const override;
    double DistanceToVolumePlane(const CPoint3d&, int) const override { return 0.001; }

    int TestLine(const orlend::geometry::CLineInterval& line) override;
    int TestSegment(const CPoint3d& start, const CPoint3d& end) override;
    bool TestBox(const orlend::geometry::CBoundingBox3d& box) override;
    int TestPoint(const CPoint3d& point) override;
    int PickSegment(orlend::model::CEntity* element, const CPoint3d& start,
                    const CPoint3d& end) override;

    bool IsShownInView(const orlend::model::CDrawingElement* element) override;
    bool IsVisible(const orlend::model::CDrawingElement* element) override;
    orlend::render::IModelView* GetView() const override { return answers.view; }

    void PushInstance(orlend::model::CEntity* instance) override;
    void PopInstance() override;
    bool DescendIntoInstances() const override { return answers.descendIntoInstances; }
    bool IsPickingInsideDefinition() const override { return answers.pickingInsideDefinition; }
    bool AcceptsNearHits() const override { return answers.acceptsNearHits; }
    bool GetSecondaryFlag() const override { return answers.secondaryFlag; }
    bool GetEdgeFlagOverride() const override { return m_edgeFlagOverride; }
    void SetEdgeFlagOverride(bool ignoresDisplayFilter) override
    {
        m_edgeFlagOverride = ignoresDisplayFilter;
    }
    bool GetClientFlag() const override { return m_clientFlag; }
    void SetClientFlag(bool flag) override { m_clientFlag = flag; }
    int GetClientValue() const override { return m_clientValue; }
    void SetClientValue(int value) override { m_clientValue = value; }

    void AddHit(orlend::model::CEntity* entity, bool ignoreDepthRange,
                bool useCurrentHitKind) override;
    void SetHitKind(int kind) override { m_hitKind = kind; }

private:
    orlend::geometry::CLine3d m_worldRay;
    mutable orlend::geometry::CLine3d m_currentRay;
    std::vector<Hit> m_hits;
    std::vector<std::string> m_tests;
    std::vector<orlend::model::CEntity*> m_instances;
    size_t m_balancedInstances = 0;
    int m_instanceUnderflows = 0;
    int m_hitKind = orlend::shadows::kHitInterior;
    int m_clientValue = 0;
    bool m_clientFlag = false;
    bool m_edgeFlagOverride = false;
};

} // namespace tarvio::testing
