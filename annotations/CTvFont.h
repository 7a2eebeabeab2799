#pragma once

// A font of the model: face name, bold, italic, point size and an optional fixed height in
// model units (inches). Fonts are shared: texts, dimensions and both styles hold them through
// AddRef and Release, and the model's font table (CFontManager) lists each once and is the
// font's parent. The Release that brings the count from 1 to 0 takes the font out of its
// table and erases it. The GDI fonts and pictures drawn from a font belong to the drawing
// code; a font holds only its description.
//
// File form after the entity part: archive string face name, byte italic, byte bold, int32
// point size, then from class version 1 (written only for save versions 6000 and later) a
// byte use-model-height flag and a double model height. The reference count is rebuilt by
// the users as they load; the font type is set by the dimension style and never stored.

#include "annotations/FontDescription.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CEntity.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CPlane3d;
}

namespace orlend::utils
{
class CColor;
}

namespace orlend::render
{
class IDrawingBase;
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::shadows
{
class IPickHelper;
}

namespace orlend::model
{
class CDrawingElement;
}

namespace orlend::annotations
{

class IGLTextCache;

class CTvFont : public model::CEntity
{
    ORLEND_DECLARE_SERIAL(CTvFont)

public:
    static constexpr double kDefaultModelHeight = 10.0;

    CTvFont() = default;
    // Copies the description and the reference count; the copy's font type is 0. Undo keeps
    // such copies and swaps them with the original, so the count travels with the state.
    CTvFont(const CTvFont& other);
    CTvFont& operator=(const CTvFont&) = delete;
    ~CTvFont() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Marks the font changed, then erases it as an entity.
    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges the description and the reference count, not the font type.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etTvFont; }

    virtual void AddRef();
    // At the last reference the font leaves its table and erases itself: the caller must not
    // touch it afterwards.
    virtual void Release();
    virtual int32_t GetRefCount() const { return m_refCount; }
    virtual void SetRefCount(int32_t count);

    // Each setter marks the font changed and assigns only when the value differs.
    void SetFaceName(const utils::orlend_ustring& faceName);
    void SetPointSize(int32_t pointSize);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetUseModelHeight(bool use);
    void SetModelHeight(double height);
    // Assigns without marking: the font type is run-time state of the dimension style.
    void SetFontType(int32_t fontType) { m_fontType = fontType; }
    // Marks the font changed; when any of the six values differs, marks it again and assigns
    // all of them.
    void SetDescription(const FontDescription& description, bool useModelHeight,
                        double modelHeight);

    const utils::orlend_ustring& GetFaceName() const { return m_faceName; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    int32_t GetPointSize() const { return m_pointSize; }
    bool GetUseModelHeight() const { return m_useModelHeight; }
    double GetModelHeight() const { return m_modelHeight; }
    int32_t GetFontType() const { return m_fontType; }
    // The description with the point size as size.
    FontDescription GetFontDescription() const;
    // The cache when its kind is the font type, else a new cache of the font type (null for
    // a type without one) after deleting the given cache.
    IGLTextCache* EnsureGLTextCacheKind(IGLTextCache* cache) const;

    // Placement of text blocks (TextPlacement.cpp). The offset from the anchor to the
    // block's origin for the width and height vectors, anchor code and line count.
    geometry::CVector3d GetAnchorOffset(const geometry::CVector3d& width,
                                        const geometry::CVector3d& height, int32_t code,
                                        int32_t lineCount) const;
    // The size the text renders in at the point: the point size, or the model height in
    // pixels there for a model-height font; times the view's pixel-size scale.
    int32_t GetPixelHeight(render::IModelView* view, const geometry::CPoint3d& at) const;
    // The model height, or the model length of the point size in pixels at the point.
    double GetHeightInModel(render::IModelView* view, const geometry::CPoint3d& at) const;
    // Hands the text, justification and the description at the render size at the point to
    // the cache, which rebuilds only when one of them changed.
    void BuildTextCache(const utils::orlend_ustring& text, int32_t justification,
                        render::IModelView* view, render::IDrawingHelper* helper,
                        const geometry::CPoint3d& at, IGLTextCache* cache) const;
    // Pushes the world-to-block transformation of a block of the size in pixels at the
    // anchor: screen facing (pulled in front of the plane when one is given) or in the
    // current frame (kept readable with the orient flag). On true the caller pops twice;
    // width and height are the block's pixel vectors.
    // The transformations go onto the given drawing base (a pick helper), else the view's.
    bool PushTextTransform(render::IModelView* view, const geometry::CPoint3d& anchor,
                           const utils::orlend_ustring& text, int32_t code, bool facing,
                           const geometry::CPlane3d* plane, bool orient, double widthPixels,
                           double heightPixels, geometry::CVector3d& width,
                           geometry::CVector3d& height, render::IDrawingBase* base = nullptr) const;
    // The pick result of the block's rectangle at the anchor for the element (TextPick.cpp);
    // extraPops pops one more transformation that the caller pushed, hit or not.
    int32_t PickText(shadows::IPickHelper* helper, model::CDrawingElement* element,
                     const geometry::CPoint3d& anchor, const utils::orlend_ustring& text,
                     int32_t code, int32_t justification, bool facing, bool orient,
                     bool extraPops) const;
    // Builds the text's GL form in the cache (a temporary picture cache when none is given),
    // places the block and draws its outline and its text.
    void DrawText(render::IModelView* view, const geometry::CPoint3d& anchor,
                  const utils::orlend_ustring& text, int32_t code, int32_t justification,
                  const utils::CColor* color, bool drawOutline, bool drawText, bool facing,
                  const geometry::CPlane3d* plane, bool orient, IGLTextCache* cache) const;
    // DrawText without a cache: in the current frame (kept readable with the orient flag),
    // or facing the camera pulled in front of the plane (when given).
    void DrawTextInPlane(render::IModelView* view, const geometry::CPoint3d& anchor,
                         const utils::orlend_ustring& text, int32_t code, int32_t justification,
                         const utils::CColor* color, bool drawOutline, bool drawText,
                         bool orient) const;
    void DrawTextFacing(render::IModelView* view, const geometry::CPoint3d& anchor,
                        const utils::orlend_ustring& text, int32_t code, int32_t justification,
                        const utils::CColor* color, bool drawOutline, bool drawText,
                        const geometry::CPlane3d* plane) const;
    // The text's box in pixels from (0, 0), measured at the render size at the position;
    // empty when that size is 0.
    geometry::CBoundingBox2d GetScreenTextBounds(render::IModelView* view,
                                                 const utils::orlend_ustring& text,
                                                 const geometry::CPoint3d& position) const;
    // The same for the lines joined with line breaks.
    geometry::CBoundingBox2d
    GetScreenTextBoundsOfLines(render::IModelView* view,
                               const std::vector<utils::orlend_ustring>& lines,
                               const geometry::CPoint3d& position) const;
    // The model box of the block facing the camera at the anchor.
    geometry::CBoundingBox3d GetTextBounds(render::IModelView* view,
                                           const utils::orlend_ustring& text,
                                           const geometry::CPoint3d& anchor, int32_t code) const;

private:
    utils::orlend_ustring m_faceName;
    bool m_bold = false;
    bool m_italic = false;
    int32_t m_pointSize = 0;
    bool m_useModelHeight = false;
    double m_modelHeight = kDefaultModelHeight;
    int32_t m_refCount = 0;
    int32_t m_fontType = 0;
};

// Takes a reference on the new font (null allowed), stores it in the slot and releases the
// font the slot held; the way every holder replaces a font pointer.
void ReplaceFontReference(CTvFont*& slot, CTvFont* font);

// Reads an object reference checked against the CTvFont class (cause 6 for another class);
// null for a null reference. What the users' readers call for their font fields.
void ArchiveReadFont(mfc::CArchive& archive, CTvFont*& font);

} // namespace orlend::annotations
