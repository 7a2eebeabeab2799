#pragma once

// The base of every entity that can be seen: edges and faces, components, definitions,
// instances, groups and images, section planes, guides, polylines, texts and dimensions.
// It adds to the entity a small flag word (hidden, shadow casting and receiving, soft and
// smooth edges, locked, selected and working bits), a material reference (holding one use
// of the material while set) and a layer reference (the default layer is kept as null),
// and the virtual interface through which views draw, bound, pick and colour elements.
//
// Colours are CColor; an all-zero colour means none.

#include "foundation/CColor.h"
#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend::geometry
{
class CBoundingBox3d;
class CLineInterval;
class CPoint3d;
class IGeomFilter;
} // namespace orlend::geometry

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::shadows
{
class IPickHelper;
}

namespace orlend::model
{

class CComponent;
class CEntitySet;
class CInstancePath;
class CLayer;
class CMaterial;

class CDrawingElement : public CEntity
{
    ORLEND_DECLARE_SERIAL(CDrawingElement)

public:
    // Flag bits: 0-5 are the element's properties; 6-13 are never stored.
    static constexpr uint32_t kFlagHidden = 1u << 0;
    static constexpr uint32_t kFlagCastsShadows = 1u << 1;
    static constexpr uint32_t kFlagReceivesShadows = 1u << 2;
    // Soft edges; the end-on marker of guides.
    static constexpr uint32_t kFlagSoft = 1u << 3;
    static constexpr uint32_t kFlagSmooth = 1u << 4;
    static constexpr uint32_t kFlagLocked = 1u << 5;
    static constexpr uint32_t kFlagSelected = 1u << 6;
    static constexpr uint32_t kFlagWorkMark13 = 1u << 13;
    static constexpr uint32_t kPropertyBits = 0x3Fu;
    static constexpr uint32_t kFlagBitField = 0x3FFFu;

    // Shadows cast and received; the current layer of the current model unless that is the
    // default layer.
    CDrawingElement();
    // Flag bits 0-5, the material (its use count unchanged) and the layer; bits 6-13 and
    // the extra flag cleared.
    CDrawingElement(const CDrawingElement& other);
    CDrawingElement& operator=(const CDrawingElement&) = delete;
    // The material use is released by Erase, not here.
    ~CDrawingElement() override = default;

    // The fields of class version 9 after the entity part (locked only for save formats
    // from 5000); loading follows the stored class version (colour materials before 5, no
    // layer before 4, smooth copied from bit 3 before 8) and clears bits 6-12.
    void Serialize(mfc::CArchive& archive) override;
    // Releases the material use (with notification), then erases the entity.
    void Erase() override;
    CEntity* Clone() const override { return new CDrawingElement(*this); }
    // The entity swap, then flag bits 0-5, materials and layers exchanged (no use counts, no
    // change marks); bits 6-13 of this element cleared.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    bool IsDrawingElement() const override { return true; }
    int32_t GetEntityType() const override { return etDrawingElement; }

    // Drawing, bounds and picking; the base draws nothing, has no bounds and is never hit.
    // A null helper means the process-wide current one.
    virtual void ReleaseGLResources(render::IDrawingHelper* helper);
    virtual void Draw(render::IModelView* view);
    virtual bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                               double& farDistance);
    // Enlarges the box by the element's geometry under the transformation.
    virtual void GetTransformedBounds(const geometry::CTransformation& transformation,
                                      geometry::CBoundingBox3d& box) const;
    virtual void GetBounds(geometry::CBoundingBox3d& box) const;
    // False when the filter (which may be null) rules out the element's bounds.
    virtual bool PassesFilter(const geometry::IGeomFilter* filter);
    // The box emptied, then GetBounds.
    virtual geometry::CBoundingBox3d& GetBoundingBox(geometry::CBoundingBox3d& box) const;

    // Visibility; the view may be null.
    virtual bool IsShownInView(render::IModelView* view);
    virtual bool IsHidden(render::IModelView* view);
    virtual bool IsLayerHidden(render::IModelView* view);
    // Hit flags: bit 0 a hit; 2 cut away by a section.
    virtual int32_t Pick(shadows::IPickHelper* helper);
    virtual bool IntersectRay(const geometry::CLineInterval& ray, double scale,
                              geometry::CPoint3d& hit, CInstancePath* path, bool skipHidden);
    // An entity of the view's instance path is selected.
    virtual bool ViewPathHasFlagBit6(render::IModelView* view);
    virtual void SetSmooth(bool smooth);

    // Material and layer.
    virtual bool CanHaveMaterial() const { return true; }
    // Null means the default material.
    virtual CMaterial* GetMaterial() const { return m_material; }
    // Marks changed, releases the old material's use and adds one to the new material.
    virtual void SetMaterial(CMaterial* material);
    virtual CMaterial* GetDisplayMaterial(render::IModelView* view);
    virtual bool IsOnDefaultLayer() const { return m_layer == nullptr; }
    // The layer; for the default layer (null reference) the model's default layer, null
    // when it cannot be found.
    virtual CLayer* GetLayer() const;
    // A default layer is kept as null.
    virtual void SetLayer(CLayer* layer);
    // Flags 0-4, material, layer, the extra flag, working field 7 and the attributes of the
    // other element; nothing for null.
    virtual void CopyPropertiesFrom(const CDrawingElement* other);
    // Polylines and instances replace themselves by simpler entities; the base nothing.
    virtual void Explode(void* context, CEntitySet& entities);
    // Erases the element from the component (CComponent::EraseEntity); false for null.
    virtual bool EraseFrom(CComponent* component);
    virtual bool CanExplode() const { return false; }
    virtual void InvalidateDisplayCache();
    virtual void InvalidateDependents() {}

    // Colour: the draw colour is the highlight (or locked) colour of a selected element,
    // else its display material's colour, else the options' default colour.
    virtual void SetViewColor(render::IModelView* view, utils::CColor color);
    virtual void ApplyDrawColor(render::IModelView* view);
    virtual void GetDefaultColor(utils::CColor& color,
                                 const appearance::CRenderingOptions* options);
    virtual void GetDrawColor(utils::CColor& color, render::IModelView* view);
    // Edges answer false.
    virtual bool UsesHighlightColors() const { return true; }
    // For a selected element (or one on a selected instance path with the new component
    // highlight): the locked or highlight colour of the options (unset without options),
    // and true.
    bool GetSelectionColor(utils::CColor& color, render::IModelView* view);

    // Flags. The setters mark the element changed only when the value differs.
    uint32_t GetFlags() const { return m_flags; }
    bool HasHiddenFlag() const { return (m_flags & kFlagHidden) != 0; }
    bool CastsShadows() const { return (m_flags & kFlagCastsShadows) != 0; }
    bool ReceivesShadows() const { return (m_flags & kFlagReceivesShadows) != 0; }
    bool GetFlagBit3() const { return (m_flags & kFlagSoft) != 0; }
    bool HasSmoothFlag() const { return (m_flags & kFlagSmooth) != 0; }
    bool IsLocked() const { return (m_flags & kFlagLocked) != 0; }
    bool IsSelected() const { return (m_flags & kFlagSelected) != 0; }
    void SetHidden(bool hidden);
    void SetCastsShadows(bool casts);
    void SetReceivesShadows(bool receives);
    void SetFlagBit3(bool on);
    void SetLocked(bool locked);
    // The selection sets and clears it directly (no change mark).
    void SetSelected(bool selected);
    bool GetExtraFlag() const { return m_extraFlag; }
    void SetExtraFlag(bool on) { m_extraFlag = on; }
    // The three-bit working fields and the working mark; the setters keep the low three
    // bits of their argument.
    int32_t GetWorkField7() const { return static_cast<int32_t>((m_flags >> 7) & 7u); }
    void SetWorkField7(int32_t value);
    int32_t GetWorkField10() const { return static_cast<int32_t>((m_flags >> 10) & 7u); }
    void SetWorkField10(int32_t value);
    bool HasWorkFlag13() const { return (m_flags & kFlagWorkMark13) != 0; }
    void SetWorkFlag13(bool on);

    // The plain-colour material of the colour, from the current model's materials.
    void SetMaterialByColor(utils::CColor color, bool markChanged);
    // An entity of the view's instance path is locked, or hidden.
    bool ViewPathHasFlagBit5(render::IModelView* view) const;
    bool ViewPathHasFlagBit0(render::IModelView* view) const;

    // Lookups that the model's containers answer: the current model's material of a colour
    // (made when missing), and the default and the current layer of an element's model (the
    // current model's when the element has none). Unset, they find nothing.
    using ColorMaterialLookup = CMaterial* (*)(utils::CColor color);
    using LayerLookup = CLayer* (*)(const CDrawingElement* element);
    static void SetModelLookups(ColorMaterialLookup colorMaterial, LayerLookup defaultLayer,
                                LayerLookup currentLayer);
    // What the element's model says of a material or layer it references: its manager (null
    // when the element has no model or the model no manager, which skips the check), whether
    // that is a manager of the right class, and whether it holds the reference.
    struct ManagerAnswer
    {
        const CEntity* manager = nullptr;
        bool isManager = true;
        bool holds = true;
    };
    using ManagerLookup = ManagerAnswer (*)(const CDrawingElement* element, const CEntity* held);
    static void SetManagerLookups(ManagerLookup materials, ManagerLookup layers);

protected:
    // Sets or clears the flag bits, marking the element changed first when they differ.
    void ChangeFlag(uint32_t bit, bool on);

    // The extra flag and the flags take the room the entity part leaves after the identifier:
    // the flags use bits 0 to 13 only, so 16 bits hold them.
    bool m_extraFlag = false;
    uint16_t m_flags = kFlagCastsShadows | kFlagReceivesShadows;

private:
    friend class CEntity;
    // The entity's parent: nearly every drawing element has one (its component), so it is
    // kept here rather than in the entity's table of parents.
    CEntity* m_parent = nullptr;

protected:
    CMaterial* m_material = nullptr;
    CLayer* m_layer = nullptr;

private:
    // Validity of the material and layer references against the model's managers.
    int32_t CheckManagers(int32_t mode, ValidityResultMap* results,
                          const utils::orlend_ustring& description);
};

// Reads an object reference of class CDrawingElement.
CDrawingElement* ArchiveReadDrawingElement(mfc::CArchive& archive);

} // namespace orlend::model
