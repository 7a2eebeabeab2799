#pragma once

// Point, window and crossing picks in a model view. The view's drawing base carries the
// pick volume (its top geometry filter), the transformation stack and the section clip set;
// the helper keeps the pick ray in model and in current coordinates, the near and far
// distances along it, the instance stack of the traversal and the hits. After a point pick
// the hits are sorted front to back, line-like hits hidden by the nearest face are cut off,
// and FindNearestHit answers the model point on the ray nearest the eye.

#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "shadows/api/IPickHelper.h"

#include <functional>
#include <memory>
#include <vector>

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::model
{
class CComponent;
class CSelectionSet;
} // namespace orlend::model

namespace orlend::render
{
class IMorrelView;
}

namespace orlend::shadows
{

// One reported hit: the instance path of the moment followed by the entity (in selection
// picks only the outermost instance), its depth range along the pick ray normalised to 0 at
// the near and 1 at the far distance (0 and 0 outside point picks), and its kind.
struct PickHit
{
    std::vector<model::CEntity*> path;
    double nearDepth = 0.0;
    double farDepth = 0.0;
    int32_t hitKind = kHitOrdinary;

    int GetPathLength() const { return static_cast<int>(path.size()); }
    // The last path element; null for an empty path.
    model::CEntity* GetEntity() const { return path.empty() ? nullptr : path.back(); }
    // Null for an empty path; the caller keeps the index in range otherwise.
    model::CEntity* GetPathElement(int index) const
    {
        return path.empty() ? nullptr : path[static_cast<size_t>(index)];
    }
    // The product, in path order, of the transformations as drawn in the view of every
    // instance, group or image before the last element.
    geometry::CTransformation GetTransformation(const render::IModelView* view) const;
};

class CPickHelper : public virtual IPickHelper
{
public:
    // Decides which hits take part in sorting; all do without one.
    using HitFilter = std::function<bool(const PickHit&)>;
    using EntityFilter = std::function<bool(model::CEntity*)>;

    static constexpr int kDefaultAperture = 6;
    // Tolerance on normalised depths and on plane distances when ordering hits.
    static constexpr double kDepthTolerance = 1e-6;

    // No view: the finders set themselves up afterwards.
    CPickHelper();
    // A point pick at the screen point with the aperture in pixels (6 below 1).
    CPickHelper(render::IMorrelView* view, int x, int y, int aperture);
    CPickHelper(const CPickHelper&) = delete;
    CPickHelper& operator=(const CPickHelper&) = delete;
    // Frees the hits and clears the view's geometry filters.
    ~CPickHelper() override;

    void SetupPointPick(render::IMorrelView* view, int x, int y, int aperture);
    // The rectangle between the two corners; mode kPickWindow pushes an inside volume, any
    // other a crossing volume.
    void SetupRectanglePick(render::IMorrelView* view, int x1, int y1, int x2, int y2, int mode);
    // Point-pick mode with the aperture (6 below 1) around the stored screen point.
    void SetAperture(int aperture);
    // Empties the hits and the classification and recomputes near and far along the ray.
    void Reset();

    // Picks the component; the number of visible hits (every hit outside point picks).
    int PickComponent(model::CComponent* component, const HitFilter& filter = {});
    // The nearest model point on the pick ray among the visible face, edge and guide-point
    // hits of the model's root component; false when there is none.
    bool FindNearestHit(geometry::CPoint3d& point);
    // Picks each drawing element of the component that passes the filter and is shown, and
    // puts those hit into the set (CSelectionSet::Modify with the operation and the flag).
    void PickEntities(model::CSelectionSet& set, int operation, model::CComponent* component,
                      const EntityFilter& filter, bool setFlag);

    // Hits in list order after sorting: the accepted ones first, front to back.
    const std::vector<std::unique_ptr<PickHit>>& GetHits() const { return m_hits; }
    int GetAcceptedCount() const { return m_acceptedCount; }
    int GetVisibleCount() const { return m_visibleCount; }
    // Indices into the hit list, -1 for none.
    int GetPreferredFaceIndex() const { return m_preferredFaceIndex; }
    int GetPreferredEdgeIndex() const { return m_preferredEdgeIndex; }
    int GetPreferredOtherIndex() const { return m_preferredOtherIndex; }
    model::CEntity* GetNearestOccludingFace() const { return m_occludingFace; }
    double GetNearDistance() const { return m_near; }
    double GetFarDistance() const { return m_far; }
    void GetApertureRectangle(double& xMin, double& xMax, double& yMin, double& yMax) const;
    render::IMorrelView* GetMorrelView() const { return m_view; }

    // The order of hits: whether a comes before b.
    bool HitLess(const PickHit& a, const PickHit& b) const;
    // Whether the other hit's edge, guide point or guide line lies in the face hit's plane.
    bool IsOnFacePlane(const PickHit& face, const PickHit& other) const;
    // Whether the hit lies behind the nearest occluding face.
    bool IsBehindNearestFace(const PickHit& hit) const;

    // --- IDrawingBase: the view's drawing base; the transform push carries the ray along.
    void PushTransform(const geometry::CTransformation& transform, bool applyToGL) override;
    void PopTransform(bool applyToGL) override;
    bool HasTransform() const override;
    const geometry::CTransformation& GetTransform() const override;
    const geometry::CTransformation& GetInverseTransform() const override;
    geometry::CPoint3d GetOrigin() const override;
    geometry::CVector3d GetNormal() const override;
    void ResetOriginAndNormal(const geometry::CPoint3d& origin,
                              const geometry::CVector3d& normal) override;
    geometry::IGeomFilter* GetGeometryFilter() const override;
    void ClearGeometryFilters() override;
    void PushGeometryFilter(std::unique_ptr<geometry::IGeomFilter> filter) override;
    void PopGeometryFilter() override;
    void AddClipPlane(model::CSectionPlane* plane) override;
    void RemoveClipPlane() override;
    void SetClippingSuspended(bool suspended) override;
    model::CSectionClipPlanes* GetClipSet() const override;

    // --- IPickHelper
    int GetPickMode() const override { return m_pickMode; }
    bool IsRectanglePick() const override { return m_rectangle; }
    bool GetClientFlag() const override { return m_clientFlag; }
    void SetClientFlag(bool flag) override { m_clientFlag = flag; }
    const geometry::CLine3d& GetWorldPickRay() const override { return m_worldRay; }
    const geometry::CLine3d& GetPickRay() const override { return m_currentRay; }
    int TestLine(const geometry::CLineInterval& line) override;
    int TestSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end) override;
    bool TestBox(const geometry::CBoundingBox3d& box) override;
    int TestPoint(const geometry::CPoint3d& point) override;
    bool IsShownInView(const model::CDrawingElement* element) override;
    render::IModelView* GetView() const override;
    void PushInstance(model::CEntity* instance) override { m_instances.push_back(instance); }
    void PopInstance() override;
    bool DescendIntoInstances() const override { return true; }
    bool GetSecondaryFlag() const override { return true; }
    bool GetEdgeFlagOverride() const override { return m_edgeFlagOverride; }
    void SetEdgeFlagOverride(bool ignoresDisplayFilter) override
    {
        m_edgeFlagOverride = ignoresDisplayFilter;
    }
    void AddHit(model::CEntity* entity, bool ignoreDepthRange, bool useCurrentHitKind) override;
    void SetHitKind(int kind) override { m_hitKind = kind; }
    int GetClientValue() const override { return m_clientValue; }
    void SetClientValue(int value) override { m_clientValue = value; }
    double DistanceToVolumePlane(const geometry::CPoint3d& point, int plane) const override;
    void GetApertureCorners(geometry::CPoint3d corners[4]) const override;
    bool IsPickingInsideDefinition() const override { return false; }
    bool AcceptsNearHits() const override { return false; }
    bool IsVisible(const model::CDrawingElement* element) override;
    int PickSegment(model::CEntity* element, const geometry::CPoint3d& start,
                    const geometry::CPoint3d& end) override;

protected:
    // Mode 0, filters cleared and the hits reset for the view (the finders' set-up).
    void AttachView(render::IMorrelView* view);
    void SetPickMode(int mode) { m_pickMode = mode; }
    void SetWorldPickRay(const geometry::CLine3d& ray);
    void SetNearestMode(bool on) { m_nearestMode = on; }
    // The pick ray through a screen point of the view.
    geometry::CLine3d RayThrough(int x, int y) const;
    void SortHits(const HitFilter& filter);
    void ClassifyHits(double occluderFarDepth);

private:
    int FindInsertPosition(const PickHit& hit) const;
    void ComputeNearAndFar();
    void ComputeApertureCorners();
    void UpdateCurrentFromTransform();
    // Whether faces hide what lies behind them, and whether occlusion is skipped.
    bool FacesHide() const;
    bool SkipsOcclusion() const;

    render::IMorrelView* m_view = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_aperture = 0;
    geometry::CLine3d m_worldRay{geometry::CPoint3d(0.0, 0.0, 0.0),
                                 geometry::CVector3d(0.0, 0.0, 1.0)};
    geometry::CLine3d m_currentRay{geometry::CPoint3d(0.0, 0.0, 0.0),
                                   geometry::CVector3d(0.0, 0.0, 1.0)};
    double m_near = 0.0;
    double m_far = 0.0;
    std::vector<double> m_savedNearFar;
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    double m_yMin = 0.0;
    double m_yMax = 0.0;
    geometry::CPoint3d m_worldCorners[4];
    geometry::CPoint3d m_currentCorners[4];
    int m_pickMode = kPickUnset;
    bool m_clientFlag = false;
    bool m_nearestMode = false;
    bool m_rectangle = false;
    bool m_edgeFlagOverride = false;
    int m_hitKind = kHitInterior;
    int m_clientValue = 0;
    std::vector<std::unique_ptr<PickHit>> m_hits;
    int m_acceptedCount = 0;
    int m_visibleCount = 0;
    model::CEntity* m_occludingFace = nullptr;
    geometry::CPlane3d m_occludingPlane;
    model::CEntity* m_preferredEdge = nullptr;
    model::CEntity* m_preferredFace = nullptr;
    model::CEntity* m_preferredImage = nullptr;
    model::CEntity* m_preferredOther = nullptr;
    int m_preferredEdgeIndex = -1;
    int m_preferredFaceIndex = -1;
    int m_preferredOtherIndex = -1;
    double m_preferredEdgeFarDepth = 0.0;
    double m_preferredEdgeDistance = 0.0;
    std::vector<model::CEntity*> m_instances;
};

} // namespace orlend::shadows
