#pragma once

// The text entity of a model: screen text at a fixed place of the window (offsets as
// fractions of the viewport), or leader text attached to a point of the model through a
// point reference and drawn at the end of a leader. View-based leaders keep their vector in
// the camera's right and up axes, pushpin leaders as a model vector. The text may hold
// several lines; it is drawn facing the camera in its own font, else the text style's.
//
// File form after the drawing-element part (class version 9): font, X and Y offsets, the
// point reference, the leader vector, the original view direction, leader type, line width,
// front side, hide flag, arrow type, leader shown, the text, restore-as-screen-text and the
// leader extension direction. Older versions are converted when read.

#include "annotations/CPointReference.h"
#include "annotations/IAnnotationAttachment.h"
#include "annotations/IFontHolder.h"
#include "components/CDrawingElement.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>

namespace orlend::render
{
class ITextDrawingHelper;
}

namespace orlend::annotations
{

class CTextStyle;
class CTvFont;
class IGLTextCache;

enum TextLeaderType : int32_t
{
    kLeaderNone = 0,
    kLeaderViewBased = 1,
    kLeaderPushpin = 2,
};

enum LeaderExtensionDirection : int32_t
{
    kExtensionFollows = 0,
    kExtensionRight = 1,
    kExtensionLeft = 2,
};

class CText : public model::CDrawingElement,
              public IFontHolder,
              public IAnnotationAttachment,
              public ITextScreenAttachment
{
    ORLEND_DECLARE_SERIAL(CText)

public:
    // The points a leader text is drawn through, with the block's anchor code and line
    // justification.
    struct LeaderGeometry
    {
        geometry::CPoint3d attached;
        geometry::CPoint3d textPoint;
        geometry::CPoint3d extensionEnd;
        geometry::CPoint3d anchor;
        int32_t code = 9;
        int32_t justification = 0;
    };

    CText() = default;
    // Screen text.
    CText(const utils::orlend_ustring& text, double xOffset, double yOffset);
    // Leader text; registers its back references when it has a leader.
    CText(const utils::orlend_ustring& text, int32_t leaderType, const CPointReference& reference,
          const geometry::CVector3d& leaderVector, bool frontSide);
    // Shares the font without a reference; the text cache starts empty.
    CText(const CText& other);
    CText& operator=(const CText&) = delete;
    // Releases the text cache's GL objects in the current helper and deletes it.
    ~CText() override;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    bool CollectDependents(model::CEntitySet& set) override;
    // TransformWithView in mode 2 without a view.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CText(*this); }
    void Swap(CEntity* other) override;
    void OnBackReferenceEvent(int32_t event, model::CEntity* referenced, void* data) override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etText; }
    void ReleaseGLResources(render::IDrawingHelper* helper) override;
    // Draws through the view's text drawer (TextDraw.cpp).
    void Draw(render::IModelView* view) override;
    void Draw(render::IModelView* view, render::ITextDrawingHelper* drawer);
    // Shown as a drawing element, texts displayed, its attachment shown and not hidden
    // behind the model.
    bool IsShownInView(render::IModelView* view) override;
    // Leader segments, then the text block (TextPick.cpp).
    int32_t Pick(shadows::IPickHelper* helper) override;
    // Along the pick ray to the nearest kept point of the leader; false for screen text.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    // Leader text: the attached point (and for pushpins the leader's end).
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    void GetBounds(geometry::CBoundingBox3d& box) const override;
    geometry::CBoundingBox3d ComputeBounds() const;

    // References (leader text only).
    void RegisterReferences();
    void UnregisterReferences();
    bool IsAttached() const override;
    bool RefersTo(const model::CEntity* entity) const override
    {
        return m_reference.RefersTo(entity);
    }
    void CollectReferences(CPointReference::EntitySet& set, bool includeOutermost) const;
    void CollectReferences(model::CEntitySet& set, bool outermost) const override;
    void RebindReferences(model::CEntity* oldEntity, model::CEntity* newEntity) override;
    void OnInstanceExploded(model::CComponentInstance* instance,
                            const mfc::CMapPtrToPtr* copies) override;
    // Marks a reference outside the set to be stored as a free point.
    void DetachOutside(const model::CEntitySet& set) override;
    void TransformAttachment(const geometry::CTransformation& transformation, int32_t mode,
                             int32_t) override
    {
        TransformWithView(transformation, mode, nullptr);
    }

    // A text that was screen text before it went into a component: its attached point, and
    // its return to screen text at a place of the window.
    bool HasAttachmentFlag() const override { return m_restoreAsScreenText; }
    bool GetAnchorPosition(double& x, double& y, double& z) const override;
    void SetScreenPosition(double fractionX, double fractionY) override;
    void ClearAttachmentFlags() override;
    void DetachForCopy(const CPointReference::EntitySet& set, bool defer);
    void OnEntitiesMovedIntoInstance(const CPointReference::EntitySet& set,
                                     model::CEntity* instance);
    void OnInstanceExploded(model::CEntity* instance,
                            const CPointReference::EntityRemapping* copies);

    // Modes: 2 moves the leader's end with the text, others turn the leader vector.
    void TransformWithView(const geometry::CTransformation& transformation, int32_t mode,
                           render::IModelView* view);

    const utils::orlend_ustring& GetText() const { return m_text; }
    void SetText(const utils::orlend_ustring& text);
    CTvFont* GetFont() override { return m_font; }
    CTvFont* GetOwnFont() const { return m_font; }
    void SetFont(CTvFont* font, bool mark = true);
    // The own font, else the current model's text-style font (made when missing).
    CTvFont* GetDisplayFont() const;
    const geometry::CUnitVector3d& GetViewDirection() const { return m_viewDirection; }
    void SetViewDirection(const geometry::CUnitVector3d& direction);
    int32_t GetArrowType() const { return m_arrowType; }
    void SetArrowType(int32_t type);
    int32_t GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(int32_t width);
    bool GetHideWhenViewChanges() const { return m_hideWhenViewChanges; }
    void SetHideWhenViewChanges(bool hide);
    int32_t GetLeaderType() const override { return m_leaderType; }
    void SetLeaderType(int32_t type) { m_leaderType = type; }
    bool HasLeader() const { return m_leaderType != kLeaderNone; }
    bool IsLeaderShown() const { return m_leaderShown; }
    void SetLeaderShown(bool shown, render::IModelView* view);
    int32_t GetLeaderExtensionDirection() const { return m_extensionDirection; }
    bool IsAttachedOnFrontSide() const { return m_frontSide; }
    bool GetRestoreAsScreenText() const { return m_restoreAsScreenText; }
    void SetRestoreAsScreenText(bool restore);
    double GetXOffset() const { return m_xOffset; }
    double GetYOffset() const { return m_yOffset; }
    void SetScreenOffsets(double x, double y);
    const geometry::CVector3d& GetLeaderVector() const { return m_leaderVector; }
    void SetLeaderVector(double x, double y, double z);
    const CPointReference& GetPointReference() const { return m_reference; }
    void SetPointReference(const CPointReference& reference, bool frontSide);
    IGLTextCache* GetTextCache() const { return m_textCache; }

    // The style's arrow, line width, hide flag, colour and font for the text's kind, then
    // (with a shown leader) its leader type.
    void ApplyTextStyle(CTextStyle* style, render::IModelView* view);
    // Converts the leader vector for the new type while the old one holds (with a view).
    void ChangeLeaderType(int32_t type, render::IModelView* view);

    // Geometry (the view may be null where said).
    geometry::CPoint3d GetAttachedPoint() const;
    geometry::CVector3d GetLeaderModelVector(render::IModelView* view) const;
    geometry::CPoint3d GetTextPoint(render::IModelView* view) const;
    geometry::CVector3d GetLeaderScreenOffset(render::IModelView* view) const;
    LeaderGeometry ComputeLeaderGeometry(render::IModelView* view) const;
    geometry::CPoint3d GetTextAnchor(render::IModelView* view) const
    {
        return ComputeLeaderGeometry(view).anchor;
    }
    // The viewport pixel of screen text, and the model point drawn for a pixel.
    void GetScreenPosition(render::IModelView* view, int32_t& x, int32_t& y) const;
    geometry::CPoint3d ScreenPositionToModel(render::IModelView* view, int32_t x, int32_t y) const;
    bool IsPointOnScreen(render::IModelView* view, const geometry::CPoint3d& point) const;
    // The point's pixel (truncated); false when it cannot be projected.
    bool PointToPixel(render::IModelView* view, const geometry::CPoint3d& point, int32_t& x,
                      int32_t& y) const;
    // The model point under the pixel on the plane through the attached point facing the
    // camera, and the model vector a pixel offset from the attached point's pixel stands for
    // on that plane.
    geometry::CPoint3d PixelToAttachedPlane(render::IModelView* view, int32_t x, int32_t y) const;
    geometry::CVector3d PixelOffsetToModelVector(render::IModelView* view, int32_t dx,
                                                 int32_t dy) const;
    // False when the depth buffer shows the model in front of a view-based (or hidden)
    // leader's attached point.
    bool IsAttachmentUnoccluded(render::IModelView* view) const;

private:
    static void ReadLegacyVectors(mfc::CArchive& archive, uint32_t version,
                                  geometry::CVector3d& viewBased, geometry::CVector3d& pushpin,
                                  geometry::CPoint3d& textPoint);
    void ReleaseTextCache(render::IDrawingHelper* helper);
    void DrawTextAndLeader(render::IModelView* view, render::ITextDrawingHelper* drawer,
                           bool hidden);

    utils::orlend_ustring m_text;
    double m_xOffset = 0.5;
    double m_yOffset = 0.5;
    // GetPoint caches the computed point, so the reference stays mutable in const queries.
    mutable CPointReference m_reference;
    geometry::CVector3d m_leaderVector;
    bool m_frontSide = true;
    geometry::CUnitVector3d m_viewDirection{0.0, 0.0, 1.0};
    bool m_restoreAsScreenText = false;
    CTvFont* m_font = nullptr;
    int32_t m_arrowType = 0;
    int32_t m_lineWidth = 1;
    bool m_hideWhenViewChanges = false;
    bool m_leaderShown = true;
    int32_t m_leaderType = kLeaderNone;
    int32_t m_extensionDirection = kExtensionFollows;
    IGLTextCache* m_textCache = nullptr;
};

} // namespace orlend::annotations
