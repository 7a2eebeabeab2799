// Matching entities of two definitions: by class, then by place within 0.001.

#include "components/EntityMatching.h"

#include "components/CComponentInstance.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CGroup.h"
#include "components/CImage.h"
#include "components/CPolyline3d.h"
#include "components/CSectionPlane.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/UndoRecording.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using namespace orlend::model;
using orlend::geometry::CLine3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

// Ownership goes to the caller; the rows below hand each plane straight to own().
CSectionPlane* Section(const CPlane3d& plane)
{
    auto* section = new CSectionPlane;
    section->StorePlane(plane);
    return section;
}

// One helper serves component instances, groups and images, since each takes its place through
// SetTransformation. The caller owns the result.
template <typename T>
T* Placed(const CTransformation& transformation)
{
    auto* instance = new T;
    instance->SetTransformation(transformation);
    return instance;
}

TEST(EntityMatchingTest, ByClassAndPlace)
{
    // Declared before keep and so destroyed after it: the entities are both created and deleted
    // while undo recording is suspended.
    UndoRecordingSuspender noUndo;
    std::vector<std::unique_ptr<CEntity>> keep;
    // Takes ownership and hands the same pointer back, so an entity can be built right inside a
    // table row. It comes back as CEntity*, which is why the vertices below need a cast.
    auto own = [&](CEntity* entity)
    {
        keep.emplace_back(entity);
        return entity;
    };
    CVertex* a = static_cast<CVertex*>(own(new CVertex(CPoint3d(0, 0, 0))));
    CVertex* b = static_cast<CVertex*>(own(new CVertex(CPoint3d(1, 0, 0))));
    // Half the tolerance away from a, so a match between the two cannot rest on equal coordinates.
    CVertex* a2 = static_cast<CVertex*>(own(new CVertex(CPoint3d(0, 0, 0.0005))));
    CVertex* b2 = static_cast<CVertex*>(own(new CVertex(CPoint3d(1, 0, 0))));
    const CTransformation moved(CVector3d(1, 2, 3));
    // Direction counts for edges and guide lines: a to b does not match b2 to a2, although the
    // ends coincide. It does not count for section planes: (0, 0, 1, -2) and (0, 0, -1, 2) both
    // describe z = 2 with opposite normals and match, while z = 2 and z = 3 do not. A guide point
    // matches by its position alone, whether or not it was given a second point.
    const struct
    {
        const char* name;
        CEntity* first;
        CEntity* second;
        // False for the polylines even though both hold the same single point: their class is not
        // matched by place at all.
        bool match;
    } rows[] = {
        {"null", a, nullptr, false},
        {"vertices at one place", a, a2, true},
        {"vertices apart", a, b, false},
        {"edges along", own(new CEdge(a, b, false)), own(new CEdge(a2, b2, false)), true},
        {"edges against", own(new CEdge(a, b, false)), own(new CEdge(b2, a2, false)), false},
        {"faces either way", own(new CFace), own(new CFace), true},
        {"section planes either way", own(Section(CPlane3d(0, 0, 1, -2))),
         own(Section(CPlane3d(0, 0, -1, 2))), true},
        {"section planes apart", own(Section(CPlane3d(0, 0, 1, -2))),
         own(Section(CPlane3d(0, 0, 1, -3))), false},
        {"instances placed alike", own(Placed<CComponentInstance>(moved)),
         own(Placed<CComponentInstance>(moved)), true},
        {"instances placed apart", own(Placed<CComponentInstance>(moved)),
         own(Placed<CComponentInstance>(CTransformation())), false},
        {"groups", own(Placed<CGroup>(moved)), own(Placed<CGroup>(moved)), true},
        {"images", own(Placed<CImage>(moved)), own(Placed<CImage>(moved)), true},
        {"an instance and a group", own(Placed<CComponentInstance>(moved)),
         own(Placed<CGroup>(moved)), false},
        {"guide lines", own(new CConstructionLine(CLine3d(CPoint3d(1, 1, 1), CVector3d(1, 0, 0)))),
         own(new CConstructionLine(CLine3d(CPoint3d(1, 1, 1.0005), CVector3d(1, 0, 0)))), true},
        {"guide lines reversed",
         own(new CConstructionLine(CLine3d(CPoint3d(1, 1, 1), CVector3d(1, 0, 0)))),
         own(new CConstructionLine(CLine3d(CPoint3d(1, 1, 1), CVector3d(-1, 0, 0)))), false},
        {"guide points", own(new CConstructionPoint(CPoint3d(4, 5, 6))),
         own(new CConstructionPoint(CPoint3d(4, 5, 6), CPoint3d(0, 0, 0))), true},
        {"guide points apart", own(new CConstructionPoint(CPoint3d(4, 5, 6))),
         own(new CConstructionPoint(CPoint3d(4, 5, 7))), false},
        {"polylines never", own(new CPolyline3d({CPoint3d()})), own(new CPolyline3d({CPoint3d()})),
         false},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(EntitiesMatch(row.first, row.second), row.match) << row.name;
    }
    // The first row covers null as the second argument, this covers it as the first.
    EXPECT_FALSE(EntitiesMatch(nullptr, a));
}

} // namespace
