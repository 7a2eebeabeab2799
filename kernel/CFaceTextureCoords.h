#pragma once

// The texture placement of a face that was positioned, projected or transformed, held in
// the face's attribute container: for the front and the back side a 2D transformation from
// texture coordinates (model units) to face-plane coordinates with its inverse, a projection
// direction, and the pins the placement was made from. It is not the geometry library's
// record of the same name, which the mesh code fills.

#include "components/CAttribute.h"
#include "geometry/CPoint2d.h"
#include "geometry/CTransformation2d.h"
#include "geometry/CUnitVector3d.h"

#include <vector>

namespace orlend::geometry
{
class CPlane3d;
class CTransformation;
} // namespace orlend::geometry

namespace orlend::model
{

// A texture point (u, v) in model units pinned to a face-plane point (x, y).
struct TexturePin
{
    geometry::CPoint2d texture;
    geometry::CPoint2d plane;
};

struct TextureSide
{
    static constexpr int32_t kHasTransformation = 0x1;
    static constexpr int32_t kHasDirection = 0x2;

    int32_t flags = 0;
    geometry::CTransformation2d transformation;
    geometry::CTransformation2d inverse;
    // (0, 0, 0) when unset.
    geometry::CVector3d direction{0.0, 0.0, 0.0};
    std::vector<TexturePin> pins;

    bool IsEmpty() const { return flags == 0 && !direction.IsNonZero(); }
    // Finite transformations (m8 never near 0), a unit direction when flagged, finite pins.
    bool IsValid() const;
    void Reset() { *this = TextureSide(); }
    void SetTransformation(const geometry::CTransformation2d& value);
};

class CFaceTextureCoords : public CAttribute
{
    ORLEND_DECLARE_SERIAL(CFaceTextureCoords)

public:
    CFaceTextureCoords() = default;
    CFaceTextureCoords(const CFaceTextureCoords& other);
    CFaceTextureCoords& operator=(const CFaceTextureCoords&) = delete;
    ~CFaceTextureCoords() override = default;

    // After the attribute part (and only for save formats from 4000): both transformations
    // with their directions, the pins of each side, the flags of each side. Reading follows
    // the class version and derives the flags before version 4.
    void Serialize(mfc::CArchive& archive) override;
    // A copy that also takes the reference count.
    CEntity* Clone() const override;
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etFaceTextureCoords; }
    // A copy for another face: no pins on either side.
    CAttribute* Copy() const override { return CloneForNewOwner(); }
    CFaceTextureCoords* CloneForNewOwner() const;

    const TextureSide& GetSide(bool front) const { return front ? m_front : m_back; }
    bool IsEmpty() const { return m_front.IsEmpty() && m_back.IsEmpty(); }

    void SetFrontTransform(const geometry::CTransformation2d& transformation);
    void SetBackTransform(const geometry::CTransformation2d& transformation);
    // The side's transformation followed by the given one; nothing for an empty side or the
    // identity.
    void ComposeFrontTransform(const geometry::CTransformation2d& transformation);
    void ComposeBackTransform(const geometry::CTransformation2d& transformation);
    void SetFrontDirection(const geometry::CVector3d& direction, bool set);
    void SetBackDirection(const geometry::CVector3d& direction, bool set);
    void SetFront(const TextureSide& side);
    void SetBack(const TextureSide& side);
    void ResetFront();
    void ResetBack();
    void ClearPins(bool front);
    void SetPins(bool front, const std::vector<TexturePin>& pins);
    void SwapSides();
    // Follows a transformation of the face (called before its plane changes): every point
    // of the face keeps its texture coordinates, pins' plane points move with the face and
    // projection directions turn with it. Nothing while both sides are unflagged.
    using CAttribute::Transform;
    void Transform(const geometry::CTransformation& transformation,
                   const geometry::CPlane3d& oldPlane);

private:
    TextureSide& SideOf(bool front) { return front ? m_front : m_back; }
    void SetTransform(bool front, const geometry::CTransformation2d& transformation);
    void ComposeTransform(bool front, const geometry::CTransformation2d& transformation);
    void SetDirection(bool front, const geometry::CVector3d& direction, bool set);

    TextureSide m_front;
    TextureSide m_back;
};

// What a face side's texture placement gives the drawing code: the rows U and V of the flat
// mapping (ax, ay, az, d) and, for a placed side, the plane-to-texture transformation.
struct TextureMapping
{
    bool hasTransformation = false;
    bool projective = false;
    geometry::CTransformation2d transformation;
    double rowU[4] = {0.0, 0.0, 0.0, 0.0};
    double rowV[4] = {0.0, 0.0, 0.0, 0.0};
};

// (u, v, w) of the point under the mapping, divided through when projective.
geometry::CPoint3d ComputeTextureUV(const geometry::CPoint3d& point, const TextureMapping& mapping);

// ReadObject with the CFaceTextureCoords record.
CFaceTextureCoords* ArchiveReadFaceTextureCoords(mfc::CArchive& archive);

} // namespace orlend::model
