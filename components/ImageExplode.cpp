// Exploding an image into a textured face of its parent.

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "components/CComponentDefinition.h"
#include "components/CImage.h"
#include "kernel/CFace.h"
#include "operations/CComponentController.h"

namespace orlend::model
{

namespace
{

CImage::TextureMappingMaker g_textureMappingMaker = nullptr;

} // namespace

void CImage::SetTextureMappingMaker(TextureMappingMaker maker)
{
    g_textureMappingMaker = maker;
}

void CImage::Explode(void* context, CEntitySet& entities)
{
    if (m_definition != nullptr && m_definition->GetInstanceCount() > 1)
    {
        MakeInstanceUnique(GetModel(), this);
    }
    CFace* face = GetImageFace();
    if (face == nullptr)
    {
        return;
    }
    CMaterial* material = FindMaterial();
    if (material == nullptr)
    {
        material = MakeMaterial();
    }
    if (material == nullptr)
    {
        return;
    }
    face->SetMaterial(material);
    face->SetBackMaterial(material);
    const CTexture* texture = material->GetTexture();
    if (texture == nullptr)
    {
        return;
    }
    // A picture that does not decode has no pixel size to map by; the face keeps the
    // material's default mapping then.
    const int32_t pixelWidth = texture->GetImageWidth();
    const int32_t pixelHeight = texture->GetImageHeight();
    if (g_textureMappingMaker != nullptr && pixelWidth > 0 && pixelHeight > 0)
    {
        const geometry::CTransformation scaling = geometry::CTransformation::Scaling(
            texture->GetXScale() / pixelWidth, texture->GetYScale() / pixelHeight, 1.0);
        double matrix[16];
        scaling.Inverse().ToMatrix4d(matrix);
        g_textureMappingMaker(face, matrix);
    }
    ExplodeInto(static_cast<render::IModelView*>(context), &entities, true, true);
}

} // namespace orlend::model
