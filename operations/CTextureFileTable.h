#pragma once

// The textures used by a set of faces and other entities, each with a file name, so that
// exported meshes can refer to image files. A texture laid by the plain repeat of its image
// is one affine entry; a face side placed by a distorting (projective) mapping gets an entry
// of its own per mapping, whose image is written rectified over the faces that use it.
// Entries are addressed by 1-based index; 0 means none.

#include "foundation/orlend_ustring.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation2d.h"

#include <vector>

namespace orlend::model
{

class CDrawingElement;
class CFace;
class CImage;
class CLayer;
class CTexture;

struct TextureFileEntry
{
    CTexture* texture = nullptr; // not owned
    bool affine = true;
    // For a non-affine entry: the face side's stored mapping and the union of the
    // plane-coordinate boxes of the faces that use it.
    geometry::CTransformation2d mapping;
    geometry::CBoundingBox3d bounds;
    utils::orlend_ustring fileName;
};

// False for no face or a side whose material has no texture; else the texture, the side's
// stored texture mapping when it has one (identity otherwise) and whether it is affine.
bool GetSideTextureInfo(const CFace* face, bool front, CTexture*& texture,
                        geometry::CTransformation2d& mapping, bool& affine);
// The box of the outer loop's vertices in the side's texture plane, z set to 0.
geometry::CBoundingBox3d GetSideBounds(const CFace* face, bool front);

class CTextureFileTable
{
public:
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

    // The 0-based position of the first matching entry, -1 when none.
    int32_t Find(const CTexture* texture, const geometry::CTransformation2d& mapping,
                 bool affine) const;

    int32_t FindForFace(const CFace* face, bool front) const;
    int32_t FindForElement(const CDrawingElement* element) const;
    int32_t FindForImage(const CImage* image) const;
    int32_t FindForLayer(const CLayer* layer) const;

    int32_t AddForFace(const CFace* face, bool front);
    int32_t AddForElement(const CDrawingElement* element);
    int32_t AddForImage(const CImage* image);
    int32_t AddForLayer(const CLayer* layer);

    bool IsAffine(int32_t index) const;
    CTexture* GetTexture(int32_t index) const;
    const TextureFileEntry* GetEntry(int32_t index) const;
    utils::orlend_ustring GetFileName(int32_t index) const;
    // Maps the entry's bounds onto the unit square; identity out of range.
    geometry::CTransformation2d GetNormalizingMatrix(int32_t index) const;

    // 0 written, else an error code (2 for an index out of range, an empty path or a
    // non-affine entry without bounds; else the image write's code).
    int32_t WriteTextureFile(int32_t index, const utils::orlend_ustring& path, bool overwrite,
                             bool reduced);
    // Names every entry (numbered against earlier names and, without overwrite, existing
    // files) and writes it into the folder; true when every write succeeded.
    bool WriteAllTextureFiles(const utils::orlend_ustring& folder, bool shortNames, bool overwrite);

private:
    int32_t FindAffine(const CTexture* texture) const;
    int32_t AddAffine(CTexture* texture);

    std::vector<TextureFileEntry> m_entries;
};

} // namespace orlend::model
