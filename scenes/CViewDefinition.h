#pragma once

// A camera and a viewport in pixels, and everything derived from them: the OpenGL
// projection, the model-view matrix, their product and its inverse, the frustum planes, the
// clip range, the camera frame, and the mappings between model points, pixels and depth
// values. Conventions are OpenGL's: the camera looks along its negative z axis, clip
// coordinates run from -1 to 1 and depth values from 0 to 1; matrices are 16 doubles in
// column order. Pixels count x to the right and y down from the top of the window.
//
// Every setter ends in Rebuild, so the projection is always current; the combined matrix
// and its inverse are recomputed on the next query that needs them. Nothing throws.

#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CMatrix4d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "scenes/CCamera.h"

#include <cstdint>

namespace orlend::scenes
{

class CViewDefinition
{
public:
    using CPoint3d = geometry::CPoint3d;
    using CVector3d = geometry::CVector3d;
    using CUnitVector3d = geometry::CUnitVector3d;
    using CPlane3d = geometry::CPlane3d;
    using CMatrix4d = geometry::CMatrix4d;

    // Neither constructor rebuilds: the projection stays the identity until a setter runs.
    CViewDefinition() = default;
    CViewDefinition(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up);
    CViewDefinition(const CViewDefinition&) = default;
    CViewDefinition& operator=(const CViewDefinition&) = default;
    virtual ~CViewDefinition() = default;

    const CCamera& GetCamera() const { return m_camera; }

    // Camera and lens setters.
    void SetCamera(const CCamera& camera);
    void CopyCameraFrom(const CViewDefinition& other);
    void SetCameraEyeTargetUp(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up);
    void SetEyeDirectionUp(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up);
    void SetPerspective(bool perspective);
    void SetFieldOfView(double degrees);
    void SetFieldOfViewAndAxis(double degrees, bool vertical);
    void SetOrthoHeight(double height);
    void SetClipRange(double nearDistance, double farDistance, bool fixed);
    void SetExplicitExtents(bool on, double left, double right, double bottom, double top);
    void SetImageShift(bool on, double scale, double x, double y);
    void SetImageShiftOn(bool on);
    void SetImageShiftScale(double scale);
    void SetImageShiftX(double x);
    void SetImageShiftY(double y);
    void SetImageShiftOffset(double x, double y);
    void PanImageShiftByPixels(double dx, double dy);
    void ZoomImageShiftAtPixel(double px, double py, double factor);
    void ShiftAndScaleImageShiftAtPixel(double px, double py, double factor);
    void TransformCamera(const geometry::CTransformation& transformation);
    void ScaleCamera(double factor);
    void ScaleCameraAbout(double factor, const CPoint3d& point);

    // Viewport setters.
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetViewportSize(int32_t width, int32_t height);
    // Both return the field of view (perspective) or ortho height (orthographic) from before
    // the call, for a later SetViewportAndViewSize.
    double SetViewportSizeKeepingWidth(int32_t width, int32_t height);
    double SetViewportSizeForFrame(int32_t width, int32_t height);
    void SetViewportAndViewSize(double value, int32_t width, int32_t height);
    // Fits the clip range to the model box (see the .cpp).
    void UpdateClipRange(const geometry::CBoundingBox3d& box);

    // Camera moves.
    void OrbitAbout(const CPoint3d& pivot, const CUnitVector3d& axis, double radians);
    // which: 1 right axis, 2 up axis, anything else the back axis; turns about the target.
    void RotateAboutCameraAxis(int which, double degrees);
    void MoveBy(const CVector3d& offset);
    void Zoom(double distance, double factor);
    void ZoomAboutScreenPoint(int32_t px, int32_t py, double distance, double factor);

    // Queries.
    void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    int32_t GetViewportWidth() const { return m_viewportWidth; }
    int32_t GetViewportHeight() const { return m_viewportHeight; }
    double GetViewportAspect() const { return m_viewportAspect; }
    void GetViewportCenter(int32_t& x, int32_t& y) const;
    double GetScreenCenterX() const { return m_screenCenterX; }
    double GetScreenCenterY() const { return m_screenCenterY; }
    double GetNearDistance() const { return m_nearDistance; }
    double GetFarDistance() const { return m_farDistance; }
    bool IsClipRangeFixed() const { return m_fixedClipRange; }
    bool IsModelBehindEye() const { return m_modelBehindEye; }
    double GetModelDepthMinimum() const { return m_modelDepthMinimum; }
    double GetModelDepthMaximum() const { return m_modelDepthMaximum; }
    const CUnitVector3d& GetRightAxis() const { return m_rightAxis; }
    const CUnitVector3d& GetUpAxis() const { return m_upAxis; }
    const CUnitVector3d& GetBackAxis() const { return m_backAxis; }
    double GetModelUnitsPerPixel() const { return m_modelUnitsPerPixel; }
    double GetViewHeightFactor() const { return m_viewHeightFactor; }
    double GetOrthoViewWidth() const { return m_orthoViewWidth; }
    double GetViewHeight() const;
    double GetViewHeightAtDepth(double depth) const;
    void GetCameraExtentsAt(double depth, double& left, double& right, double& bottom, double& top,
                            bool applyShift) const;
    void GetExtentsAt(double depth, double& left, double& right, double& bottom, double& top) const;
    void GetNearPlaneExtents(double& left, double& right, double& bottom, double& top,
                             bool applyShift) const;
    // Returns whether explicit extents are on.
    bool GetExtents(double& left, double& right, double& bottom, double& top) const;
    void GetClipRange(double& left, double& right, double& bottom, double& top,
                      double& nearDistance, double& farDistance) const;
    const CMatrix4d& GetProjection() const { return m_projection; }
    double GetModelViewTransform(geometry::CTransformation& out) const;
    const CMatrix4d& GetModelViewProjection() const;

    // Model point to (pixel x, pixel y, depth 0 to 1) and back; false when the homogeneous
    // w is within 1e-10 of 0 (the outputs are then undivided), and for ScreenToModel also
    // when the combined matrix cannot be inverted (no output).
    bool ModelToScreen(const CPoint3d& point, CPoint3d& screen) const;
    bool ScreenToModel(const CPoint3d& screen, CPoint3d& point) const;
    geometry::CLine3d GetPickRay(int32_t px, int32_t py) const;
    CPoint3d ScreenToPlaneThroughPoint(int32_t px, int32_t py, const CPoint3d& point) const;
    CPoint3d ScreenCoordsToNearPlane(double x, double y) const;
    CPoint3d ScreenPointToNearPlane(int32_t px, int32_t py) const;
    CPoint3d ScreenToViewPlane(int32_t px, int32_t py) const;
    CVector3d EyeToModelDirection(const CVector3d& v) const;
    CVector3d ModelToEyeDirection(const CVector3d& v) const;

    double DepthToDistance(double depth) const;
    double DistanceToDepth(double distance) const;
    // The eye-distance span of 2047 single-precision depth steps in front of the point.
    double GetDepthResolutionAt(const CPoint3d& point) const;

    void UpdateFrustumPlanes();
    void GetFrustumPlanes(CPlane3d& left, CPlane3d& right, CPlane3d& top, CPlane3d& bottom,
                          CPlane3d& nearPlane, CPlane3d& farPlane) const;
    // Six planes with outward normals around the pixel rectangle (y down): left, right,
    // bottom, top, the eye plane, and a sixth with no limit (normal 0, offset +infinity).
    void GetPickPlanes(double xmin, double xmax, double ymin, double ymax,
                       CPlane3d planes[6]) const;
    void GetPickPlanesAround(int32_t px, int32_t py, int32_t size, CPlane3d planes[6]) const;
    void GetPickPlanesForCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 CPlane3d planes[6]) const;

    bool HasSameCamera(const CViewDefinition& other) const;

    // Recomputes the projection and the camera frame; every setter ends with it.
    void Rebuild();

private:
    void ComputeClipRange();
    // Rows i of the combined matrix as OpenGL numbers it.
    void CombinedRow(int i, double row[4]) const;

    CCamera m_camera;
    double m_viewportAspect = 1.0;
    double m_nearDistance = 1.0;
    double m_farDistance = 10000.0;
    bool m_fixedClipRange = false;
    int32_t m_viewportX = 0;
    int32_t m_viewportY = 0;
    int32_t m_viewportWidth = 0;
    int32_t m_viewportHeight = 0;
    double m_modelDepthMinimum = 0.0;
    double m_modelDepthMaximum = 0.0;
    bool m_modelBehindEye = false;
    bool m_explicitExtents = false;
    double m_explicitLeft = 0.0;
    double m_explicitRight = 0.0;
    double m_explicitTop = 0.0;
    double m_explicitBottom = 0.0;
    CPlane3d m_frustumPlanes[6] = {{0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0},
                                   {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0},
                                   {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0}};
    double m_screenCenterX = 0.0;
    double m_screenCenterY = 0.0;
    CUnitVector3d m_rightAxis;
    CUnitVector3d m_upAxis;
    CUnitVector3d m_backAxis;
    double m_orthoViewWidth = 0.0;
    double m_modelUnitsPerPixel = 0.0;
    // 2 tan(15 degrees): the default camera's 30 degree field of view.
    double m_viewHeightFactor = 0.5358983848622454;
    CMatrix4d m_projection;
    mutable CMatrix4d m_combined;
    mutable bool m_combinedStale = false;
    mutable CMatrix4d m_inverse;
    mutable bool m_inverseStale = false;
};

// The six planes of an axis-aligned box with outward normals (-x, +x, -y, +y, -z, +z),
// each transformed by the transformation.
void GetTransformedBoxPlanes(const geometry::CBoundingBox3d& box,
                             const geometry::CTransformation& transformation,
                             geometry::CPlane3d planes[6]);

} // namespace orlend::scenes
