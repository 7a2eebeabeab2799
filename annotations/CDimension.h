#pragma once

// The common base of the model's dimensions (linear and radial): the user text with "<>"
// standing for the measured value, the dimension's own font (null: the dimension style's),
// whether the text lies in the dimension's plane, the arrow type of both ends, and the GL
// drawing of the text, which the dimension owns and never stores or copies.
//
// File form after the drawing-element part: the text (backslash-n read as a line break),
// then from class version 1 (written for save versions 6000 and later) the font reference,
// the text-aligned byte and the arrow type.

#include "annotations/IAnnotationAttachment.h"
#include "annotations/IFontHolder.h"
#include "components/CDrawingElement.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>
#include <map>
#include <set>

namespace orlend::geometry
{
class CTransformation;
class CVector3d;
} // namespace orlend::geometry

namespace orlend::render
{
class ITextDrawingHelper;
}

namespace orlend::annotations
{

class CDimensionStyle;
class CTvFont;
class IGLTextCache;

// The arrowhead of a dimension end; other values draw nothing.
enum DimensionArrowType : int32_t
{
    kArrowNone = 0,
    kArrowSlash = 1,
    kArrowDot = 2,
    kArrowClosed = 3,
    kArrowOpen = 4,
};

class CDimension : public model::CDrawingElement, public IFontHolder, public IAnnotationAttachment
{
    ORLEND_DECLARE_SERIAL(CDimension)

public:
    CDimension() = default;
    // Shares the font without a reference; the text cache starts empty.
    CDimension(const CDimension& other);
    CDimension& operator=(const CDimension&) = delete;
    // Releases the text cache's GL objects in the current helper and deletes it.
    ~CDimension() override;

    void Serialize(mfc::CArchive& archive) override;
    // Unregisters the kind's back references first.
    void Erase() override;
    // TransformDimension with operation 0 and kind 2.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CDimension(*this); }
    // Exchanges the contents (SwapContents) between unregistering this dimension's back
    // references and registering them again; the other dimension's are left alone.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etDimension; }
    void ReleaseGLResources(render::IDrawingHelper* helper) override { ReleaseTextCache(helper); }
    // Draws through the view's text drawer (DimensionDraw.cpp).
    void Draw(render::IModelView* view) override;
    // The visibility rules, the colour, line width and stipple, then the kind's geometry;
    // nothing without a dimension style.
    void Draw(render::IModelView* view, render::ITextDrawingHelper* drawer);
    // Shown as a drawing element, dimensions displayed, and its plane not seen edge-on.
    bool IsShownInView(render::IModelView* view) override;
    // The highlight colours of a selected dimension, else its material's colour, the style's
    // flag colour for a dimension that is no longer associated, else the style's colour.
    void GetDrawColor(utils::CColor& color, render::IModelView* view) override;
    bool CanHaveMaterial() const override { return true; }
    // Both depths are the distance along the pick ray to the dimension's plane.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;

    using EntitySet = std::set<model::CEntity*>;
    using EntityRemapping = std::map<model::CEntity*, model::CEntity*>;

    // The kernel's view of what the dimension is attached to.
    bool IsAttached() const override { return false; }
    void CollectReferences(model::CEntitySet& set, bool outermost) const override;
    void OnInstanceExploded(model::CComponentInstance* instance,
                            const mfc::CMapPtrToPtr* copies) override;
    // Marks the references outside the set to be stored detached.
    void DetachOutside(const model::CEntitySet& set) override;
    void TransformAttachment(const geometry::CTransformation& transformation, int32_t mode,
                             int32_t code) override
    {
        TransformDimension(transformation, mode, code);
    }

    // What the kinds override.
    // The back references the kind holds in the model's map (after reading, before erasing,
    // around a swap).
    virtual void RegisterReferences() {}
    virtual void UnregisterReferences() {}
    bool RefersTo(const model::CEntity*) const override { return false; }
    virtual void CollectReferences(EntitySet&, bool) const {}
    void RebindReferences(model::CEntity*, model::CEntity*) override {}
    virtual void TransformDimension(const geometry::CTransformation&, int32_t, int32_t) {}
    // The style's colour material, font, text alignment and arrow type; a null style
    // changes nothing.
    virtual void ApplyStyle(CDimensionStyle* style);
    virtual void GetPlane(geometry::CPlane3d& plane) const
    {
        plane = geometry::CPlane3d(0.0, 0.0, 1.0, 0.0);
    }
    virtual void GetReferencePoint(geometry::CPoint3d& point) const { point = {}; }
    // Entities outside the set are let go: now, or at the next store (storeDetached).
    virtual void DetachOutside(const EntitySet&, bool) {}
    // The entities of the set were moved into the instance.
    virtual void OnEntitiesMoved(model::CEntity*, const EntitySet&) {}
    // The copies map the exploded instance's entities to theirs; null when they were moved.
    virtual void OnInstanceExploded(model::CEntity*, const EntityRemapping*) {}
    virtual bool IsAssociated() const { return true; }
    // Where the text is put: the point, the anchor code and the justification.
    virtual void GetTextPlacement(render::IModelView*, geometry::CPoint3d&, int32_t&, int32_t&) {}
    // The kind's lines, arrowheads and text; dimmed drawing has notDimmed false.
    virtual void DrawGeometry(render::ITextDrawingHelper*, render::IModelView*, bool) {}
    virtual utils::orlend_ustring GetMeasuredText(render::IModelView*) { return {}; }
    virtual int32_t GetScreenSize(render::IModelView*) { return 0; }

    const utils::orlend_ustring& GetText() const { return m_text; }
    // A different text marks the dimension changed and posts "Dimension Text Changed".
    void SetText(const utils::orlend_ustring& text);
    // The own font, else the dimension style's.
    CTvFont* GetFont() override;
    CTvFont* GetOwnFont() const { return m_font; }
    void SetFont(CTvFont* font, bool mark = true);
    bool IsTextAligned() const { return m_textAligned; }
    void SetTextAligned(bool aligned);
    int32_t GetArrowType() const { return m_arrowType; }
    void SetArrowType(int32_t type);
    // The style of the dimension's model, else of the current model.
    CDimensionStyle* GetDimensionStyle() const;
    // The style's keep-upright flag and line width (false and 1 without a style).
    bool GetUprightText() const;
    int32_t GetStyleLineWidth() const;
    // The style's flag colour for a text without "<>" when the style flags inexact values,
    // else the unset colour.
    utils::CColor GetFlagColor(bool noPlaceholder) const;
    // An arrowhead of the dimension's type at the tip, three quarters of a font height long,
    // in the style's line width.
    void DrawArrow(render::IModelView* view, const geometry::CPlane3d& plane,
                   const geometry::CPoint3d& tip, const geometry::CVector3d& direction);
    // The font's height in model units at the point; 0 without a font.
    double GetFontHeight(render::IModelView* view, const geometry::CPoint3d& at);
    // The length in the current model's units, without the leading marks of a rounded value
    // unless the style flags inexact values.
    utils::orlend_ustring FormatMeasuredLength(double length) const;
    // The user text with every "<>" replaced by the measured text; the measured text alone
    // for an empty user text. noPlaceholder tells that a user text held no "<>".
    utils::orlend_ustring GetDisplayText(render::IModelView* view, bool& noPlaceholder);

    // The text cache's GL objects through the helper (the current one when null).
    void ReleaseTextCache(render::IDrawingHelper* helper);
    IGLTextCache* GetTextCache() const { return m_textCache; }

protected:
    // Exchanges text, font, alignment flag and arrow type; the caches stay. The kinds add
    // their own fields.
    virtual void SwapContents(CEntity* other);
    // A pixel count truncated to int32, clamped to its range (0 for NaN).
    static int32_t ClampToPixels(double pixels);

private:
    utils::orlend_ustring m_text;
    CTvFont* m_font = nullptr;
    bool m_textAligned = false;
    int32_t m_arrowType = kArrowNone;
    IGLTextCache* m_textCache = nullptr;
};

} // namespace orlend::annotations
