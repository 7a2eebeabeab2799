#pragma once

// A photograph shown behind the model, or over the model's faces in front of it. It keeps
// its source (path, storage mode, full and reduced images), a placement offset in picture
// heights and a few stored values, and is shared by reference count between the model and
// the scene pages. Its textures live in a tiled GL image made on the first draw after a
// change. The images are guarded by a mutex while SetImage replaces them and while the
// picture is destroyed; drawing does not take it.
//
// Placement: picture units span x 0..r, y 0..1 (r = width / height); the placement area is
// the smallest rectangle centred on the view centre (picture centre + offset) holding the
// picture, scaled to height 1 and centred on the origin.

#include "annotations/CGLTiledImage.h"
#include "appearance/PictureSource.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CEntity.h"
#include "scenes/LazyMutex.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDib;

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::scenes
{
class CCamera;
class CViewDefinition;
} // namespace orlend::scenes

namespace orlend::model
{

// The map from picture units to placement units: x' = scale x + tx, y' = scale y + ty.
struct PlacementTransform
{
    double scale = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    void Apply(double x, double y, double& outX, double& outY) const
    {
        outX = scale * x + tx;
        outY = scale * y + ty;
    }
    void ApplyInverse(double x, double y, double& outX, double& outY) const
    {
        outX = (x - tx) / scale;
        outY = (y - ty) / scale;
    }
};

class CBackgroundImage : public CEntity
{
    ORLEND_DECLARE_SERIAL(CBackgroundImage)

public:
    using CPoint3d = geometry::CPoint3d;
    using CVector3d = geometry::CVector3d;

    CBackgroundImage();
    // The stored values and the storage mode; no images, sizes or times.
    CBackgroundImage(const CBackgroundImage& other);
    CBackgroundImage& operator=(const CBackgroundImage&) = delete;
    ~CBackgroundImage() override;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    CEntity* Clone() const override;
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etBackgroundImage; }

    virtual int32_t AddRef();
    // At 0 the picture erases itself; answers the count left.
    virtual int32_t Release();
    virtual int32_t GetRefCount() const { return m_refCount; }
    // Gives one reference back without erasing the picture at 0: for a holder told that the
    // picture is being erased already. Answers the count left.
    int32_t DropReference();

    // --- images and source ---
    void SetImage(CDib* image);
    void SetFile(const utils::orlend_ustring& path, CDib* image, int32_t storageMode);
    void SetStorageMode(int32_t mode);
    void SetEmbedded(bool embedded);
    // True unless the picture is linked.
    bool IsShown() const { return m_source.m_storageMode != PictureSource::kLinked; }
    int32_t GetStorageMode() const { return m_source.m_storageMode; }
    CDib* GetImage() const { return m_source.m_fullImage; }
    CDib* GetReducedImage() const { return m_source.m_reducedImage; }
    // The full image, else the reduced one.
    CDib* GetDib() const;
    int32_t GetWidth() const { return m_source.m_width; }
    int32_t GetHeight() const { return m_source.m_height; }
    const utils::orlend_ustring& GetFilePath() const { return m_source.m_path; }
    int32_t GetReserved() const { return m_source.m_reserved; }
    int64_t GetImageTime() const { return m_source.m_imageTime; }
    int64_t GetFileTime() const { return m_source.m_fileTime; }
    void SetFileTime(int64_t time) { m_source.m_fileTime = time; }
    void Lock() { m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }

    // --- values ---
    // Accepted within 0 to 1 only.
    void SetOpacity(double opacity);
    double GetOpacity() const { return m_opacity; }
    void SetMode(int32_t kind);
    int32_t GetMode() const { return m_kind; }
    void SetScale(double scale);
    double GetScale() const { return m_scale; }
    void SetOffset(double x, double y);
    void SetOffsetVector(const CVector3d& offset);
    const CVector3d& GetPlacement() const { return m_offset; }
    CPoint3d GetCentre() const;
    CPoint3d GetViewCentre() const;
    void SetViewCentre(const CPoint3d& centre);
    void SetViewCentre(double x, double y);
    void SetOptionFlag(bool flag);
    bool GetOptionFlag() const { return m_optionFlag; }
    void InvalidateTextures() { m_needsUpload = true; }
    bool NeedsUpload() const { return m_needsUpload; }
    void AddPoint(const CPoint3d& point);
    void ClearPoints();
    void SetPoint(int32_t index, const CPoint3d& point);
    const std::vector<CPoint3d>& GetPoints() const { return m_points; }

    // --- placement ---
    // The size placement and drawing use: the recorded size, or the reduced image's own when
    // only that is held; full tells whether the full image is held.
    void GetPictureSize(int32_t& width, int32_t& height, bool& full) const;
    double GetAspectRatio() const;
    PlacementTransform GetPlacementTransform() const;
    // The camera image-shift values that show the picture as placed in a view of the aspect.
    void GetViewPlacement(double viewAspect, double& scale, double& shiftX, double& shiftY) const;
    // Image shift on and the camera's aspect ratio set to the placement area's.
    void ApplyToCamera(scenes::CCamera& camera) const;
    // Orthographic bounds of the view in placement units.
    void GetViewExtents(const scenes::CViewDefinition& view, double& left, double& right,
                        double& bottom, double& top) const;

    // --- drawing ---
    // Makes the textures when needed; true when it made new ones.
    bool EnsureUploaded(render::IDrawingHelper* helper);
    void Draw(render::IModelView& view, bool picturePass, bool messagePass, bool inFront);
    void ReleaseTextures(render::IDrawingHelper* helper);
    const annotations::CGLTiledImage& GetGLImage() const { return m_glImage; }

private:
    double GetPictureAspect() const;
    void ReleaseGLImage(render::IDrawingHelper* helper);
    void ReadPoints(mfc::CArchive& archive);
    void ReadOldImage(mfc::CArchive& archive, uint32_t version);
    void DrawPicture(render::IModelView& view, render::IDrawingHelper& helper, int32_t width,
                     int32_t height, bool inFront);
    void DrawMessage(render::IModelView& view, render::IDrawingHelper& helper);

    int32_t m_refCount = 0;
    bool m_optionFlag = true;
    double m_opacity = 1.0;
    std::vector<CPoint3d> m_points;
    PictureSource m_source;
    CVector3d m_offset{0.0, 0.0, 0.0};
    double m_scale = 0.0;
    annotations::CGLTiledImage m_glImage;
    bool m_needsUpload = false;
    scenes::LazyMutex m_mutex;
    int32_t m_kind = 0;
};

// Reads an object reference of class CBackgroundImage; the caller holds the result.
void ArchiveReadBackgroundImage(mfc::CArchive& archive, CBackgroundImage*& picture);

} // namespace orlend::model
