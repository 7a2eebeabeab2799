#pragma once

// A picture laid over the whole model view, behind the model or in front of it: at one of
// nine anchors with a size relative to the view, stretched over the view (optionally keeping
// its aspect), or repeated as tiles. Its transparency is the picture's alpha times a factor,
// or the picture's brightness. Shared by reference count between the watermark manager,
// watermark lists and scene transitions; its GL texture is made through the view's drawing
// helper on the first draw after a change, from a prepared power-of-two RGBA copy.
//
// Anchors, three per row from the top: 0 top left, 1 top centre, 2 top right, 3 middle
// left, 4 centre, 5 middle right, 6 bottom left, 7 bottom centre, 8 bottom right.

#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDib;

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::model
{

class CWatermark : public CEntity
{
    ORLEND_DECLARE_SERIAL(CWatermark)

public:
    CWatermark();
    // A named watermark, maintain aspect off.
    explicit CWatermark(const utils::orlend_ustring& name);
    // The stored values; no image, prepared image or texture, count 0.
    CWatermark(const CWatermark& other);
    CWatermark& operator=(const CWatermark&) = delete;
    // Releases the image; a texture is only marked stale, never deleted here.
    ~CWatermark() override;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    CEntity* Clone() const override;
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etWatermark; }

    virtual void Draw(render::IModelView& view, bool backgroundPass);
    // Remakes the texture with the alpha scale times the factor; whether a texture exists.
    virtual bool PrepareFaded(render::IModelView& view, double factor);
    virtual int32_t AddRef();
    // At 0 the watermark erases itself; answers the count left.
    virtual int32_t Release();
    virtual int32_t GetRefCount() const { return m_refCount; }

    // --- values ---
    void SetName(const utils::orlend_ustring& name);
    void SetSourceFileName(const utils::orlend_ustring& name);
    void SetSourceInfo(const utils::orlend_ustring& name, bool found, int64_t time);
    void GetSourceInfo(utils::orlend_ustring& name, bool& found, int64_t& time) const;
    void SetPosition(int32_t position);
    void SetTiled(bool tiled);
    void SetStretched(bool stretched);
    bool IsPositioned() const { return !m_tiled && !m_stretched; }
    void SetPositioned(bool positioned);
    void SetMaintainAspect(bool maintain);
    void SetScale(double scale);
    void SetBackground(bool background);
    void SetAlphaScale(double alphaScale);
    void SetIntensityForAlpha(bool intensity);
    void SetImage(CDib* image);
    // Releases an image that holds no image data.
    void DropEmptyImage();

    const utils::orlend_ustring& GetName() const { return m_name; }
    const utils::orlend_ustring& GetSourceFileName() const { return m_sourceFileName; }
    bool IsSourceFound() const { return m_sourceFound; }
    int64_t GetSourceTime() const { return m_sourceTime; }
    int32_t GetPosition() const { return m_position; }
    CDib* GetImage() const { return m_image; }
    bool IsTiled() const { return m_tiled; }
    bool IsStretched() const { return m_stretched; }
    bool GetMaintainAspect() const { return m_maintainAspect; }
    bool IsBackground() const { return m_background; }
    double GetAlphaScale() const { return m_alphaScale; }
    double GetScale() const { return m_scale; }
    bool GetIntensityForAlpha() const { return m_intensityForAlpha; }

    // --- comparison ---
    // Equal pictures and settings; the background flag is not compared.
    bool IsEqual(const CWatermark& other) const;
    // The very same picture and equal settings, background flag included.
    bool IsSameForTransition(const CWatermark& other) const;

    // --- textures ---
    uint32_t GetTexture() const { return m_texture; }
    bool IsTextureStale() const { return m_textureStale; }
    const imageutils::ImageRep* GetPreparedImage() const { return m_prepared.get(); }
    // Deleted through the helper; without one only marked stale.
    void ReleaseTexture(render::IDrawingHelper* helper);
    // Whether a texture exists afterwards. With override the alpha given replaces the alpha
    // scale.
    bool EnsureTexture(render::IDrawingHelper* helper, bool override, double alpha);

    // The quads of the three modes on the view rectangle x0..x1 by y0..y1 at depth z.
    void DrawStretched(render::IDrawingHelper& helper, double x0, double x1, double y0, double y1,
                       double z);
    void DrawTiled(render::IModelView& view, render::IDrawingHelper& helper, double x0, double x1,
                   double y0, double y1, double z);
    void DrawPositioned(render::IDrawingHelper& helper, double x0, double x1, double y0, double y1,
                        double z);
    // The lower-left corner of a positioned picture of the size; (0, 0) for a position
    // outside 0 to 8.
    void ComputeAnchor(double x0, double x1, double y0, double y1, double width, double height,
                       double& x, double& y) const;

private:
    void MarkTextureStale();
    void DropPrepared();
    bool Prepare();

    std::unique_ptr<imageutils::ImageRep> m_prepared;
    uint32_t m_texture = 0;
    bool m_textureStale = false;
    int32_t m_refCount = 0;
    utils::orlend_ustring m_sourceFileName;
    bool m_sourceFound = false;
    int64_t m_sourceTime = 0;
    utils::orlend_ustring m_name;
    int32_t m_position = 4;
    CDib* m_image = nullptr;
    bool m_tiled = false;
    bool m_stretched = true;
    bool m_maintainAspect = true;
    bool m_background = false;
    double m_alphaScale = 1.0;
    double m_scale = 0.5;
    bool m_intensityForAlpha = false;
};

// Reads an object reference of class CWatermark; the caller holds the result.
void ArchiveReadWatermark(mfc::CArchive& archive, CWatermark*& watermark);

// Draw (view, pass flag) on every non-null watermark of the list, in order.
void DrawWatermarkList(render::IModelView& view, const std::vector<CWatermark*>& list,
                       bool passFlag);

} // namespace orlend::model
