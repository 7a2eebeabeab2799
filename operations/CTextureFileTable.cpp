/*
 * Gathers the distinct textures of faces, elements, images and layers, gives each a 1-based index,
 * and later names and writes one image file per entry. Every add first searches for a matching
 * entry, so repeated use of a texture yields the same index. Faces with a non-affine mapping also
 * widen their entry's box, which bounds the image written for it, so all faces have to be added
 * before the files are written. Entries are only appended, so an index stays valid, and
 * GetFileName has a name to return once WriteAllTextureFiles has chosen it.
 */
#include "operations/CTextureFileTable.h"

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "components/CImage.h"
#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/Tolerance.h"
#include "imageutils/ImageFileType.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CLayer.h"
#include "operations/CFaceSideMapping.h"
#include "operations/TextureFileNames.h"

#include <cmath>
#include <memory>

namespace orlend::model
{

using utils::orlend_ustring;

namespace
{

// Compares the nine coefficients one by one against an absolute tolerance. The matrices are not
// brought to a common scale first, so a projective matrix and the same matrix doubled count as
// different mappings.
bool MappingsEqual(const geometry::CTransformation2d& a, const geometry::CTransformation2d& b)
{
    for (int i = 0; i < 9; ++i)
    {
        if (std::fabs(a.m[i] - b.m[i]) > geometry::kLengthToleranceSquared)
        {
            return false;
        }
    }
    return true;
}

CTexture* TextureOf(const CMaterial* material)
{
    return material != nullptr ? material->GetTexture() : nullptr;
}

// The texture's file name as written: "png" unless the type is jpg, tif or png.
orlend_ustring BaseFileName(const CTexture& texture, bool shortNames)
{
    orlend_ustring name = GetTextureFileName(texture.GetFileName());
    // An empty name goes back before any extension is added; WriteAllTextureFiles relies on seeing
    // it empty to skip the entry.
    if (name.empty())
    {
        return name;
    }
    const imageutils::ImageFileType type = imageutils::GetImageFileTypeFromPath(name);
    // The type is judged from the name. For example, "brick.bmp" becomes "brick.png", while
    // "brick.jpg" keeps its extension. Shortening comes last, so it works on the final extension.
    if (type != imageutils::kImageTypeJPEG && type != imageutils::kImageTypeTIFF &&
        type != imageutils::kImageTypePNG)
    {
        name = utils::AddFileExtension(utils::RemoveFileExtension(name), orlend_ustring(u"png"));
    }
    return shortNames ? MakeShortTextureFileName(name) : name;
}

} // namespace

bool GetSideTextureInfo(const CFace* face, bool front, CTexture*& texture,
                        geometry::CTransformation2d& mapping, bool& affine)
{
    // The outputs are reset before any check, so a caller that gets false still holds a null
    // texture, the identity and affine true.
    texture = nullptr;
    mapping = geometry::CTransformation2d();
    affine = true;
    if (face == nullptr)
    {
        return false;
    }
    texture = TextureOf(front ? face->GetMaterial() : face->GetBackMaterial());
    if (texture == nullptr)
    {
        return false;
    }
    const CFaceTextureCoords* coords = face->GetTextureCoords();
    // A side with coordinates but without the transformation flag keeps the identity and so shares
    // the texture's affine entry.
    if (coords != nullptr && (coords->GetSide(front).flags & TextureSide::kHasTransformation) != 0)
    {
        mapping = coords->GetSide(front).inverse;
        affine = mapping.IsAffine();
    }
    return true;
}

geometry::CBoundingBox3d GetSideBounds(const CFace* face, bool front)
{
    geometry::CBoundingBox3d bounds;
    if (face == nullptr || face->GetOuterLoop() == nullptr)
    {
        return bounds;
    }
    const geometry::CTransformation projection = ComputeSideProjection(face, front);
    // The enumerator is created for this call and owned here. A null enumerator leaves the box
    // empty, as does a face without an outer loop.
    std::unique_ptr<CEnumVertex> vertices(face->GetOuterLoop()->NewVertexEnumerator());
    CVertex* vertex = nullptr;
    while (vertices != nullptr && vertices->Next(vertex))
    {
        geometry::CPoint3d point = projection * vertex->GetPosition();
        point.z = 0.0;
        bounds.Add(point);
    }
    return bounds;
}

int32_t CTextureFileTable::Find(const CTexture* texture, const geometry::CTransformation2d& mapping,
                                bool affine) const
{
    for (std::size_t k = 0; k < m_entries.size(); ++k)
    {
        const TextureFileEntry& entry = m_entries[k];
        // The mapping counts only for non-affine entries: all affine uses of a texture fall
        // together whatever their scale or rotation, while two different projective mappings of
        // one texture give two entries.
        if (entry.texture == texture && entry.affine == affine &&
            (affine || MappingsEqual(entry.mapping, mapping)))
        {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

int32_t CTextureFileTable::FindForFace(const CFace* face, bool front) const
{
    CTexture* texture = nullptr;
    geometry::CTransformation2d mapping;
    bool affine = true;
    if (!GetSideTextureInfo(face, front, texture, mapping, affine))
    {
        return 0;
    }
    // Turns the 0-based position into the public index: a match at position 0 gives 1, and no
    // match, -1, gives 0.
    return Find(texture, mapping, affine) + 1;
}

int32_t CTextureFileTable::FindAffine(const CTexture* texture) const
{
    return texture != nullptr ? Find(texture, geometry::CTransformation2d(), true) + 1 : 0;
}

int32_t CTextureFileTable::FindForElement(const CDrawingElement* element) const
{
    return FindAffine(element != nullptr ? TextureOf(element->GetMaterial()) : nullptr);
}

int32_t CTextureFileTable::FindForImage(const CImage* image) const
{
    return FindAffine(image != nullptr ? image->GetTexture() : nullptr);
}

int32_t CTextureFileTable::FindForLayer(const CLayer* layer) const
{
    return FindAffine(layer != nullptr ? TextureOf(layer->GetMaterial()) : nullptr);
}

int32_t CTextureFileTable::AddForFace(const CFace* face, bool front)
{
    CTexture* texture = nullptr;
    geometry::CTransformation2d mapping;
    bool affine = true;
    if (!GetSideTextureInfo(face, front, texture, mapping, affine))
    {
        return 0;
    }
    int32_t position = Find(texture, mapping, affine);
    if (position < 0)
    {
        TextureFileEntry entry;
        entry.texture = texture;
        entry.affine = affine;
        // An affine entry keeps the identity, since neither the search nor the writing reads its
        // mapping.
        if (!affine)
        {
            entry.mapping = mapping;
        }
        m_entries.push_back(entry);
        position = GetCount() - 1;
    }
    // Runs for new and found entries alike, so the box covers every face that shares the mapping.
    // If one face spans x from 0 to 2 and another from 5 to 6, the entry ends up with 0 to 6.
    if (!affine)
    {
        m_entries[position].bounds.Union(GetSideBounds(face, front));
    }
    return position + 1;
}

int32_t CTextureFileTable::AddAffine(CTexture* texture)
{
    if (texture == nullptr)
    {
        return 0;
    }
    // Looks among the same affine entries that AddForFace creates, so a layer and a plainly
    // textured face with one texture share a single file.
    const int32_t found = FindAffine(texture);
    if (found > 0)
    {
        return found;
    }
    TextureFileEntry entry;
    entry.texture = texture;
    m_entries.push_back(entry);
    return GetCount();
}

int32_t CTextureFileTable::AddForElement(const CDrawingElement* element)
{
    return AddAffine(element != nullptr ? TextureOf(element->GetMaterial()) : nullptr);
}

int32_t CTextureFileTable::AddForImage(const CImage* image)
{
    return AddAffine(image != nullptr ? image->GetTexture() : nullptr);
}

int32_t CTextureFileTable::AddForLayer(const CLayer* layer)
{
    return AddAffine(layer != nullptr ? TextureOf(layer->GetMaterial()) : nullptr);
}

// The pointer leads into the entry vector, so a later add that grows the vector can invalidate it.
// Keep the index rather than the pointer across adds.
const TextureFileEntry* CTextureFileTable::GetEntry(int32_t index) const
{
    return index >= 1 && index <= GetCount() ? &m_entries[index - 1] : nullptr;
}

bool CTextureFileTable::IsAffine(int32_t index) const
{
    const TextureFileEntry* entry = GetEntry(index);
    return entry != nullptr && entry->affine;
}

CTexture* CTextureFileTable::GetTexture(int32_t index) const
{
    const TextureFileEntry* entry = GetEntry(index);
    return entry != nullptr ? entry->texture : nullptr;
}

orlend_ustring CTextureFileTable::GetFileName(int32_t index) const
{
    const TextureFileEntry* entry = GetEntry(index);
    return entry != nullptr ? entry->fileName : orlend_ustring();
}

geometry::CTransformation2d CTextureFileTable::GetNormalizingMatrix(int32_t index) const
{
    const TextureFileEntry* entry = GetEntry(index);
    if (entry == nullptr)
    {
        return geometry::CTransformation2d();
    }
    // The box is read as it stands now. Another face added to the entry can widen it and change
    // the matrix, so ask for it after the last add. Boxes are gathered for non-affine entries
    // only.
    const geometry::CBoundingBox3d& box = entry->bounds;
    const double width = box.x.GetMax() - box.x.GetMin();
    const double height = box.y.GetMax() - box.y.GetMin();
    return geometry::CTransformation2d::Translation(-box.x.GetMin(), -box.y.GetMin()) *
           geometry::CTransformation2d::Scaling(1.0 / width, 1.0 / height);
}

int32_t CTextureFileTable::WriteTextureFile(int32_t index, const orlend_ustring& path,
                                            bool overwrite, bool reduced)
{
    const TextureFileEntry* entry = GetEntry(index);
    if (entry == nullptr || path.empty() || entry->texture == nullptr)
    {
        return 2;
    }
    // The image save replaces an existing (even read-only) file through a temporary one, so
    // an overwritten file is not deleted first: a failed write leaves it as it was.
    static_cast<void>(overwrite);
    // An affine entry needs no rectification: its image is written without a transformation or a
    // rectangle, and its box is not consulted.
    if (entry->affine)
    {
        return entry->texture->WriteImageFile(path, nullptr, nullptr, reduced);
    }
    if (entry->bounds.IsEmpty())
    {
        return 2;
    }
    // The stored mapping is combined with the texture's scale matrix, and the rectangle takes the
    // x and y ranges of the box; z was flattened to 0 when the box was gathered.
    const geometry::CTransformation2d transform =
        entry->mapping * GetTextureScaleMatrix(entry->texture);
    geometry::CBoundingBox2d rectangle;
    rectangle.x = entry->bounds.x;
    rectangle.y = entry->bounds.y;
    return entry->texture->WriteImageFile(path, &transform, &rectangle, reduced);
}

bool CTextureFileTable::WriteAllTextureFiles(const orlend_ustring& folder, bool shortNames,
                                             bool overwrite)
{
    bool allWritten = true;
    for (std::size_t k = 0; k < m_entries.size(); ++k)
    {
        TextureFileEntry& entry = m_entries[k];
        const orlend_ustring base =
            entry.texture != nullptr ? BaseFileName(*entry.texture, shortNames) : orlend_ustring();
        // A texture whose stored name leaves no file name ("", "." or "..") is not written
        // into the folder itself.
        if (base.empty())
        {
            // Clearing drops a name left from an earlier run. The remaining entries are still
            // written, but the result becomes false.
            entry.fileName.clear();
            allWritten = false;
            continue;
        }
        // An affine entry tries the plain name first, then numbers 1, 2 and so on. A non-affine
        // entry starts at number 1, leaving the plain name to the undistorted image, so its next
        // try is number 2.
        int number = entry.affine ? 1 : 2;
        orlend_ustring candidate =
            entry.affine ? base : MakeNumberedTextureFileName(base, shortNames, 1);
        // Only entries before this one are compared, as later ones may still hold names from an
        // earlier run. That check applies even with overwrite set, otherwise two entries of the
        // same run could end up in one file; overwrite lifts only the check against files on disk.
        const auto conflicts = [&](const orlend_ustring& name)
        {
            for (std::size_t earlier = 0; earlier < k; ++earlier)
            {
                if (m_entries[earlier].fileName == name)
                {
                    return true;
                }
            }
            return !overwrite && utils::FileExists(utils::AppendPathComponent(folder, name));
        };
        while (conflicts(candidate))
        {
            candidate = MakeNumberedTextureFileName(base, shortNames, number++);
        }
        // Stored before writing, so the name stays taken for later entries and is returned by
        // GetFileName even when the write fails.
        entry.fileName = candidate;
        if (WriteTextureFile(static_cast<int32_t>(k) + 1,
                             utils::AppendPathComponent(folder, candidate), overwrite, false) != 0)
        {
            allWritten = false;
        }
    }
    return allWritten;
}

} // namespace orlend::model
