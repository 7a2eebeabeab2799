#pragma once

// The viewpoint and lens of the model, of each scene and of a view definition: eye, target
// and up, perspective (field of view in degrees) or orthographic (view height in model
// units), an optional fixed frame aspect ratio and an image shift (a scaled and offset
// window of the picture, for zooming into part of it and for tiled rendering).
//
// A plain persistent value: it notifies nobody, and its setters repair degenerate input
// (coincident or too close eye and target, an up that is zero or along the view direction,
// non-finite positions) rather than failing. Copies copy every field.

#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "kernel/CEntity.h"
#include "kernel/CObject.h"

#include <cstdint>

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::scenes
{

// Class version of the archived form; written with the versionable bit.
inline constexpr uint32_t kCameraSchema = 5;
// The angle conversions of the lens and projection formulas, as literals so that results
// stay the same on every build.
inline constexpr double kDegreesToRadians = 0.0174532925199433;
inline constexpr double kRadiansToDegrees = 57.29577951308232;

class CCamera : public mfc::CObject
{
    ORLEND_DECLARE_SERIAL(CCamera)

public:
    using CPoint3d = geometry::CPoint3d;
    using CVector3d = geometry::CVector3d;
    using CUnitVector3d = geometry::CUnitVector3d;

    CCamera() = default;
    // Looks from eye at target; the ortho height shows at the target what the default field
    // of view shows there.
    CCamera(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up);
    // Looks from eye along direction, the target at eye + direction; ortho height for a
    // distance of 1.
    CCamera(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up);
    CCamera(const CCamera& other);
    CCamera& operator=(const CCamera& other);
    ~CCamera() override = default;

    // The camera is no entity but answers a code of the entity code space.
    virtual int32_t GetTypeCode() const { return model::etCamera; }

    // Eye, target and up pass through SetEyeTargetUp's repair; every other field is copied.
    void CopyFrom(const CCamera& other);

    // Position. Each ends with the repair of SetEyeTargetUp.
    void SetEyeTargetUp(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up);
    // The target along direction at the present eye-target distance.
    void SetEyeDirectionUp(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up);
    void Set(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up, double nearClip,
             double farClip, bool perspective, double fieldOfView, double orthoHeight);
    // As Set, the target along direction at the eye-target distance before the call.
    void SetKeepingDistance(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up,
                            double nearClip, double farClip, bool perspective, double fieldOfView,
                            double orthoHeight);
    // Moves the target along the view direction; nothing when eye and target coincide.
    void SetTargetDistance(double distance);
    // Makes up perpendicular to the view direction (see the .cpp for the fallbacks).
    void OrthogonalizeUp();

    const CPoint3d& GetEye() const { return m_eye; }
    const CPoint3d& GetTarget() const { return m_target; }
    const CUnitVector3d& GetUp() const { return m_up; }
    CUnitVector3d GetDirection() const { return CUnitVector3d(m_target - m_eye); }
    double GetTargetDistance() const { return m_eye.Distance(m_target); }

    // Moves eye and target, turns up with them and keeps it perpendicular.
    void Transform(const geometry::CTransformation& transformation);
    // Scaling about a point; factors below 0.001 in size are ignored.
    void ScaleAbout(double factor, const CPoint3d& point);
    void Scale(double factor);
    // The model-to-eye transformation (right to x, up to y, back to z), translated from the
    // eye or, with fromEye false, from the target. Returns the eye-target distance, or -1
    // with out untouched when up lies along the view direction.
    double ComputeViewTransform(geometry::CTransformation& out, bool fromEye = true) const;

    // Lens.
    bool IsPerspective() const { return m_perspective; }
    // Switching to orthographic keeps the picture's size at the target.
    void SetPerspective(bool perspective);
    double GetFieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(double degrees) { m_fieldOfView = degrees; }
    bool IsFovVertical() const { return m_fovIsVertical; }
    void SetFovVertical(bool vertical) { m_fovIsVertical = vertical; }
    double GetOrthoHeight() const { return m_orthoHeight; }
    void SetOrthoHeight(double height) { m_orthoHeight = height; }
    double GetAspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(double aspect) { m_aspectRatio = aspect; }
    bool HasFixedAspectRatio() const { return m_aspectRatio > 0.0; }
    double GetNearClip() const { return m_nearClip; }
    double GetFarClip() const { return m_farClip; }
    void SetClipDistances(double nearClip, double farClip)
    {
        m_nearClip = nearClip;
        m_farClip = farClip;
    }
    double GetImageWidth() const { return m_imageWidth; }
    void SetImageWidth(double millimetres) { m_imageWidth = millimetres; }
    // The vertical field of view, in degrees, that shows the whole frame in a viewport of
    // the given width / height.
    double GetEffectiveVerticalFov(double viewportAspect) const;
    // Focal length in millimetres for the film width (36 when the image width is below 0.1).
    double FocalLengthFromFOV(double fieldOfView) const;
    double FOVFromFocalLength(double focalLength) const;
    double GetFocalLength() const;
    void SetFocalLength(double focalLength);

    // Stored and copied with the camera; nothing else reads them.
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }
    const CPoint3d& GetAuxiliaryPoint() const { return m_auxiliaryPoint; }
    void SetAuxiliaryPoint(const CPoint3d& point) { m_auxiliaryPoint = point; }
    const utils::orlend_ustring& GetText() const { return m_text; }
    void SetText(const utils::orlend_ustring& text) { m_text = text; }

    // Image shift: with it on, the frustum window is scaled by scale and its centre offset
    // by x and y, in units of the unshifted half width and half height.
    bool HasImageShift() const { return m_imageShift; }
    double GetImageShiftScale() const { return m_imageShiftScale; }
    double GetImageShiftX() const { return m_imageShiftX; }
    double GetImageShiftY() const { return m_imageShiftY; }
    void SetImageShift(bool on, double scale, double x, double y);
    void SetImageShiftOn(bool on) { m_imageShift = on; }
    void SetImageShiftScale(double scale) { m_imageShiftScale = scale; }
    void SetImageShiftOffset(double x, double y);
    void CopyImageShift(const CCamera& other);
    void PanImageShift(double dx, double dy);
    // (px, py) in normalised viewport coordinates, -1 to 1 with y up.
    void ZoomImageShiftAbout(double px, double py, double factor);
    void ShiftAndScaleImageShift(double px, double py, double factor);
    bool IsImageShiftNeutral() const;

    // Checks. IsEqual compares position and lens within the length tolerance (see the .cpp
    // for which fields count); IsValid only reports; MakeValid repairs and answers true when
    // nothing had to change.
    bool IsEqual(const CCamera& other) const;
    bool IsValid() const;
    bool MakeValid();

    // The archived-object form, both directions: loading reads class versions 0 to 5 as
    // GetLoadedSchema reports them; storing writes the form of the save version in
    // progress. Archive errors pass through; the camera is repaired after a read.
    void Serialize(mfc::CArchive& archive) override;
    // The inline form when inlined is true, else an archived CCamera object; loading copies
    // the read object's fields in and deletes the object (later references to it in the
    // file name this camera).
    void SerializeEmbedded(mfc::CArchive& archive, bool inlined);
    // The older inline form: eye, view direction, up, clip distances, perspective, field of
    // view, ortho height and the auxiliary point.
    void ReadInline(mfc::CArchive& archive);

private:
    void WriteInline(mfc::CArchive& archive) const;
    // The clip distances, perspective flag, field of view, ortho height and auxiliary point:
    // the run both file forms share.
    void ReadLens(mfc::CArchive& archive);
    void WriteLens(mfc::CArchive& archive) const;

    CPoint3d m_eye{0.0, 0.0, 1.0};
    CPoint3d m_target{0.0, 0.0, 0.0};
    CUnitVector3d m_up{0.0, 1.0, 0.0};
    double m_nearClip = 0.1;
    double m_farClip = 2.0;
    bool m_perspective = true;
    double m_fieldOfView = 30.0;
    double m_orthoHeight = 1.0;
    double m_aspectRatio = 0.0;
    bool m_fovIsVertical = true;
    bool m_secondFlag = false;
    CPoint3d m_auxiliaryPoint{0.0, 0.0, 0.0};
    utils::orlend_ustring m_text;
    double m_imageWidth = 0.0;
    bool m_imageShift = false;
    double m_imageShiftScale = 1.0;
    double m_imageShiftX = 0.0;
    double m_imageShiftY = 0.0;
};

// Reads one object reference of class CCamera; the object is the caller's (or the
// archive's when registered for delete).
void ArchiveReadCamera(mfc::CArchive& archive, CCamera*& camera);

} // namespace orlend::scenes
