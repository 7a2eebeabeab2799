#pragma once

// The drawing-element part of edges and faces, as far as the topology needs it: the flag
// word (bit 0 hidden, 1 casts and 2 receives shadows, 3 soft, 4 smooth, 5 locked, 6
// selected), the bounds slots and the stored form of the drawing element's class version 9
// (a material reference, the flag bytes, a layer reference). Edges and faces derive from it
// until they derive from the components folder's drawing element, which replaces it; it
// has no run-time record of its own, so the file names no class for it. Materials and
// layers are not kept here: their references are written null and any read is freed.

#include "geometry/CBoundingBox3d.h"
#include "kernel/CEntity.h"

namespace orlend::model
{

class CTopologyElement : public CEntity
{
    ORLEND_DECLARE_DYNAMIC(CTopologyElement)

public:
    static constexpr int32_t kFlagHidden = 0x1;
    static constexpr int32_t kFlagSoft = 0x8;
    static constexpr int32_t kFlagSmooth = 0x10;
    static constexpr int32_t kFlagLocked = 0x20;

    // Casting and receiving shadows, nothing else.
    CTopologyElement() = default;
    // Flag bits 0 to 5; the working bits start clear.
    CTopologyElement(const CTopologyElement& other);
    CTopologyElement& operator=(const CTopologyElement&) = delete;
    ~CTopologyElement() override = default;

    void Serialize(mfc::CArchive& archive) override;
    void Swap(CEntity* other) override;
    bool IsDrawingElement() const override { return true; }

    // Extends the box by the element's geometry (under the transformation).
    virtual void GetTransformedBounds(const geometry::CTransformation& transformation,
                                      geometry::CBoundingBox3d& box) const;
    virtual void GetBounds(geometry::CBoundingBox3d& box) const;
    // The empty box extended by GetBounds.
    geometry::CBoundingBox3d& GetBoundingBox(geometry::CBoundingBox3d& box) const;
    virtual void SetSmooth(bool smooth) { SetFlag(kFlagSmooth, smooth); }
    // The hidden, soft and smooth bits of another element.
    void CopyPropertiesFrom(const CTopologyElement* other);

    void SetHidden(bool hidden) { SetFlag(kFlagHidden, hidden); }
    void SetFlagBit3(bool on) { SetFlag(kFlagSoft, on); }
    void SetLocked(bool locked) { SetFlag(kFlagLocked, locked); }
    int32_t GetFlags() const { return m_flags; }

protected:
    // Marks the element changed only when the bit changes.
    void SetFlag(int32_t mask, bool on);

    int32_t m_flags = 0x6;
};

} // namespace orlend::model
