#pragma once

// A picture placed flat in the model: an instance of an image definition, which holds one
// face painted with a textured material whose picture is the image. The transformation
// places, turns and scales the face; its z scale is always 1. The image adds no stored data:
// it reaches the picture through the face, places itself by origin, normal, turn and size,
// draws itself pulled toward or pushed away from the viewer with forced options, and never
// keeps a material of its own.

#include "components/CComponentInstance.h"

namespace orlend::model
{

class CFace;
class CMaterial;
class CTexture;

class CImage : public CComponentInstance
{
    ORLEND_DECLARE_SERIAL(CImage)

public:
    // Casts no shadows.
    CImage();
    // The instance copy; the flags of the last draw start false.
    CImage(const CImage& other);
    CImage& operator=(const CImage&) = delete;
    ~CImage() override = default;

    // The instance form; the transformation is normalised after reading, and an own
    // material is released after reading and writing alike.
    void Serialize(mfc::CArchive& archive) override;
    CEntity* Clone() const override { return new CImage(*this); }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etImage; }

    // Nothing without an image face. The options DisplayColorByLayer, Texture, RenderMode,
    // DrawSilhouettes and EdgeDisplayMode are forced for the draw and restored after it.
    void Draw(render::IModelView* view) override;
    // Where the pick ray meets the image face's plane.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    bool CanHaveMaterial() const override { return false; }
    // The picture becomes an ordinary face of the parent painted with a textured material
    // (a shared definition is made the image's own first).
    void Explode(void* context, CEntitySet& entities) override;
    bool CanExplode() const override { return true; }
    // The z scale forced to 1 with the z axis perpendicular to x and y.
    void NormalizeTransformation() override;

    // The picture through the image face.
    CFace* GetImageFace() const;
    CMaterial* GetImageMaterial() const;
    CTexture* GetTexture() const;
    utils::orlend_ustring GetFileName() const;
    double GetTextureWidth() const;
    double GetTextureHeight() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    double GetXScale() const { return m_transformation.XScale(); }
    double GetYScale() const { return m_transformation.YScale(); }
    double GetRotation() const { return m_transformation.RotationAboutZ(); }
    geometry::CPoint3d GetOrigin() const { return m_transformation * geometry::CPoint3d(); }
    geometry::CUnitVector3d GetNormal() const { return m_transformation.ZAxis(); }
    // The hidden flag of the frame: the edges of the image face's outer loop.
    bool IsFrameHidden() const;
    void SetFrameHidden(bool hidden);
    // The image was last drawn pulled toward the viewer.
    bool IsDrawnInFront() const { return m_gluedAtLastDraw == m_frontFacingAtLastDraw; }

    // Frame(origin, normal) * turn about z * Scaling(x scale, y scale, 1).
    void SetPlacement(const geometry::CPoint3d& origin, const geometry::CUnitVector3d& normal,
                      double turn, double xScale, double yScale);
    void SetOrigin(const geometry::CPoint3d& origin);
    void SetNormal(const geometry::CUnitVector3d& normal);
    // Nothing when the size is within 0.001 of the current one, or when the texture is
    // missing or its size truncates to 0.
    void SetSize(double width, double height);

    // The material of the manager holding the image face's material whose texture uses the
    // same picture; null when none.
    CMaterial* FindMaterial() const;
    // A new textured material for the exploded picture, added to that manager.
    CMaterial* MakeMaterial() const;

    // How an exploded face gets its texture coordinates: an attribute of the face whose front
    // and back texture transformations are the matrix (16 values, column order), projected
    // along (0, 0, 1) on both sides. The face texture code installs it; without it the
    // exploded face keeps the material's default mapping.
    using TextureMappingMaker = void (*)(CFace* face, const double matrix[16]);
    static void SetTextureMappingMaker(TextureMappingMaker maker);

private:
    void ReleaseOwnMaterial();

    bool m_gluedAtLastDraw = false;
    bool m_frontFacingAtLastDraw = false;
};

} // namespace orlend::model
