#pragma once

// Draws lines and line strips of any width as triangles, whatever the driver's line-width
// limits: every segment becomes a screen-aligned quad, offset perpendicular to the segment by
// half the line width in pixels, drawn with identity matrices from buffers of the drawer's own.
// The lines come from the vertex (and index) array set on the render context.

#include "gfx/vlComponentEditInfo.h"
#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec4f.h"

namespace Vor::Gfx
{

#define vlWideLinesDrawer_FIELDS(X)                                                                \
    X(context, vlVisualContext*, Core::vlObjectRefMetaField,                                       \
      f->setReferencedClass(vlVisualContext::getClassTypeLazy());                                  \
      f->setWeak(true))                                                                            \
    X(vertexArrayBuf, vlVertexArray*, Core::vlObjectRefMetaField,                                  \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy());                                    \
      f->setCreatedWithObject(true))                                                               \
    X(indexArrayBuf, vlIndexArray*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlIndexArray::getClassTypeLazy());                                     \
      f->setCreatedWithObject(true))                                                               \
    X(modelViewProjMat, Math::vlMatrix44f, Math::vlMatrix44fMetaField)                             \
    X(modelViewMat, Math::vlMatrix44f, Math::vlMatrix44fMetaField)                                 \
    X(projMat, Math::vlMatrix44f, Math::vlMatrix44fMetaField)                                      \
    X(dirtyMatrices, bool, Core::vlBoolMetaField, f->setDefault(true))

// What one draw works with.
struct vlWideLinesDrawInfo
{
    int32_t segments = 0;
    int32_t firstVertex = 0;
    vlVertexArray* source = nullptr;
    // The source's indices from the first one drawn (null when not indexed), of the width
    // `indexWidth` (2 or 4 bytes), `indexCount` of them readable.
    const void* indices = nullptr;
    uint8_t indexWidth = 2;
    uint32_t indexCount = 0;
    uint8_t hasColors = 0;
    uint32_t constantColor = 0;
    vlComponentEditInfo positionEdit;
    void* positions = nullptr;
    vlComponentEditInfo colorEdit;
    void* colors = nullptr;
    float halfWidthX = 0.0f;
    float halfWidthY = 0.0f;
};

class VL_GFX_API vlWideLinesDrawer : public Core::vlObject
{
    VL_ENGINE_CLASS(vlWideLinesDrawer)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlWideLinesDrawer)

    enum DRAW_TYPE
    {
        DRAW_LINES = 0,
        DRAW_LINE_STRIP = 1
    };

    // Quads the buffers hold, and so the segments of one draw.
    static constexpr int kMaxQuads = 16383;
    static constexpr unsigned kVertexCount = 4 * kMaxQuads;
    static constexpr unsigned kIndexCount = 6 * kMaxQuads;

    void initialize(vlVisualContext* context);
    // Draws `count` lines (vertex pairs) or strip segments from element `first` of the
    // context's arrays; more than the buffers hold are drawn in parts.
    void draw(DRAW_TYPE type, int count, bool indexed, int first);
    // The matrices: the caller tells of a change, and the drawer reads them again before the
    // next draw.
    void notifyMatrixChange() { _dirtyMatrices = true; }
    void updateCachedMatrices();
    void setIdentityMatrices();
    void restoreMatrices();

    // The pieces of a draw (exposed for tests).
    bool createDrawInfo(int count, bool indexed, int first, vlWideLinesDrawInfo& info);
    int computeLinesTriangles(vlWideLinesDrawInfo& info);
    int computeLineStripTriangles(vlWideLinesDrawInfo& info);
    void drawTriangles(DRAW_TYPE type, int quads);
    void drawLinesGeometry(int quads);
    void drawLineStripGeometry(int quads);
    void getOutputComponents(int count, vlComponentEditInfo& positions,
                             vlComponentEditInfo& colors);

    vlVertexArray* getVertexBuffer() const { return _vertexArrayBuf; }
    vlIndexArray* getIndexBuffer() const { return _indexArrayBuf; }
    const Math::vlMatrix44f& getModelViewProjection() const { return _modelViewProjMat; }

protected:
    // The matrices start as the identity.
    void userConstruct() override;
    void userDestruct() override;

    VL_GFX_FIELD_MEMBERS(vlWideLinesDrawer)
};

} // namespace Vor::Gfx
