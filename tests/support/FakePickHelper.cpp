/*
 * Runs picking code against scripted answers: each volume test logs its call and takes the next
 * answer from its script, and no geometry is compared. Instances pushed by the code under test
 * form the path stored with each hit, so PushInstance must come before the AddHit it should
 * affect.
 */
#include "tests/support/FakePickHelper.h"

#include "geometry/CLineInterval.h"
#include "tests/support/CallText.h"

#include <sstream>

namespace tarvio::testing
{

namespace
{

// Streams print six significant digits by default, so 1.23456789 is logged as 1.23457.
std::string PointText(const orlend::geometry::CPoint3d& p)
{
    std::ostringstream out;
    out << p.x << ' ' << p.y << ' ' << p.z;
    return out.str();
}

} // namespace

// With 2 and 0 queued and 1 standing, successive calls give 2, 0, 1, 1 and so on.
int FakePickHelper::Script::Next()
{
    if (queued.empty())
    {
        return standing;
    }
    const int answer = queued.front();
    queued.pop_front();
    return answer;
}

FakePickHelper::FakePickHelper()
    : m_worldRay(orlend::geometry::CPoint3d(0.0, 0.0, 10.0),
                 orlend::geometry::CVector3d(0.0, 0.0, -1.0))
{
}

FakePickHelper::~FakePickHelper() = default;

void FakePickHelper::MarkBalanced()
{
    FakeDrawingBase::MarkBalanced();
    // The present depth becomes the baseline; nothing is popped.
    m_balancedInstances = m_instances.size();
    m_instanceUnderflows = 0;
}

std::string FakePickHelper::BalanceReport() const
{
    std::string report = FakeDrawingBase::BalanceReport();
    CompareDepth(report, "instances", m_instances.size(), m_balancedInstances);
    // Reported separately because a pop at depth 0 leaves the depth unchanged, which the
    // comparison cannot reveal.
    if (m_instanceUnderflows != 0)
    {
        report += std::to_string(m_instanceUnderflows) + " instance pops without their push\n";
    }
    return report;
}

const orlend::geometry::CLine3d& FakePickHelper::GetPickRay() const
{
    // Recomputed at each call because the transform may have changed; the next call overwrites the
    // ray returned earlier.
    m_currentRay = GetInverseTransform() * m_worldRay;
    return m_currentRay;
}

void FakePickHelper::GetApertureCorners(CPoint3d corners[4]) const
{
    // Three pixels each way: a pixel size of 0.01 gives h = 0.03 and a square 0.06 wide. The
    // offsets run along world x and y, which suits a ray along z.
    const double h = answers.pixelSize * 3;
    const CPoint3d& o = GetWorldPickRay().GetPoint();
    const CPoint3d world[4] = {CPoint3d(o.x - h, o.y + h, o.z), CPoint3d(o.x + h, o.y + h, o.z),
                               CPoint3d(o.x - h, o.y - h, o.z), CPoint3d(o.x + h, o.y - h, o.z)};
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = GetInverseTransform() * world[i];
    }
}

int FakePickHelper::TestLine(const orlend::geometry::CLineInterval& line)
{
    m_tests.push_back(
        CallText("TestLine", PointText(line.GetLine().GetPoint()), line.GetStart(), line.GetEnd()));
    return answers.line.Next();
}

int FakePickHelper::TestSegment(const CPoint3d& start, const CPoint3d& end)
{
    m_tests.push_back(CallText("TestSegment", PointText(start), PointText(end)));
    return answers.segment.Next();
}

bool FakePickHelper::TestBox(const orlend::geometry::CBoundingBox3d&)
{
    m_tests.push_back("TestBox");
    return answers.box.Next() != 0;
}

int FakePickHelper::TestPoint(const CPoint3d& point)
{
    m_tests.push_back(CallText("TestPoint", PointText(point)));
    return answers.point.Next();
}

int FakePickHelper::PickSegment(orlend::model::CEntity* element, const CPoint3d& start,
                                const CPoint3d& end)
{
    // Uses the segment script and is logged as TestSegment.
    const int result = TestSegment(start, end);
    // Answers 0 and 2 record no hit, but the caller still receives them.
    if (result != 0 && result != 2)
    {
        AddHit(element, false, false);
    }
    return result;
}

bool FakePickHelper::IsShownInView(const orlend::model::CDrawingElement* element)
{
    return answers.shown ? answers.shown(element) : true;
}

bool FakePickHelper::IsVisible(const orlend::model::CDrawingElement* element)
{
    return answers.visible ? answers.visible(element) : true;
}

void FakePickHelper::PushInstance(orlend::model::CEntity* instance)
{
    m_instances.push_back(instance);
}

void FakePickHelper::PopInstance()
{
    if (m_instances.empty())
    {
        ++m_instanceUnderflows;
        return;
    }
    m_instances.pop_back();
}

void FakePickHelper::AddHit(orlend::model::CEntity* entity, bool ignoreDepthRange,
                            bool useCurrentHitKind)
{
    Hit hit;
    hit.entity = entity;
    hit.ignoreDepthRange = ignoreDepthRange;
    hit.useCurrentHitKind = useCurrentHitKind;
    hit.kind = useCurrentHitKind ? m_hitKind : orlend::shadows::kHitOrdinary;
    // A copy, so later pushes and pops leave recorded hits alone. Inside instances A and B, a hit
    // on E stores A, B, E.
    hit.path = m_instances;
    hit.path.push_back(entity);
    m_hits.push_back(std::move(hit));
}

} // namespace tarvio::testing
