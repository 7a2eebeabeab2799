#pragma once

// The point-sprite extension: draws sprites without hardware support, each as two
// screen-aligned triangles (six vertices) around its centre. Callers address sprites: the
// extension keeps the centres aside (one per sprite) and writes the six corners of every
// sprite into the vertex array when it draws. Sizes are world units or pixels.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlContext.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

namespace Vor::Gfx
{

#define vlPointSpriteExt_FIELDS(X)                                                                 \
    X(context, vlVisualContext*, Core::vlObjectRefMetaField,                                       \
      f->setReferencedClass(vlVisualContext::getClassTypeLazy());                                  \
      f->setPersistent(false); f->setWeak(true))                                                   \
    X(vertexArray, vlVertexArray*, Core::vlObjectRefMetaField,                                     \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy());                                    \
      f->setPersistent(false))                                                                     \
    X(spriteSize, float, Core::vlFloatMetaField, f->setDefault(1.0f); f->setPersistent(false))     \
    X(inSpriteMode, bool, Core::vlBoolMetaField, f->setPersistent(false))                          \
    X(spriteSizeSpace, VL_GFX_SPRITE_SIZE_SPACE, Core::vlEnumMetaField,                            \
      f->setMetaEnumGetter(&vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum);                \
      f->setDefault(VL_GFX_SPRITE_SIZE_WORLD_COORDINATE); f->setPersistent(false))                 \
    X(previousModelview, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))   \
    X(previousProjection, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))  \
    X(orthoMatrix, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))         \
    X(modelviewMatrix, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))     \
    X(modelviewMatrixFrustum, Math::vlMatrix44f, Math::vlMatrix44fMetaField,                       \
      f->setPersistent(false))                                                                     \
    X(currentWindowWidth, int32_t, Core::vlIntMetaField, f->setPersistent(false))                  \
    X(currentWindowHeight, int32_t, Core::vlIntMetaField, f->setPersistent(false))                 \
    X(frustumLeft, float, Core::vlFloatMetaField, f->setPersistent(false))                         \
    X(frustumRight, float, Core::vlFloatMetaField, f->setPersistent(false))                        \
    X(frustumBottom, float, Core::vlFloatMetaField, f->setPersistent(false))                       \
    X(frustumTop, float, Core::vlFloatMetaField, f->setPersistent(false))                          \
    X(frustumNear, float, Core::vlFloatMetaField, f->setPersistent(false))                         \
    X(frustumFar, float, Core::vlFloatMetaField, f->setPersistent(false))

class VL_GFX_API vlPointSpriteExt : public Core::vlContextExt
{
    VL_ENGINE_CLASS(vlPointSpriteExt)
    VL_ENGINE_CLASS_FIELDS

#define vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST(X)                                                \
    X(VL_GFX_SPRITE_TYPE_NONE, 0)                                                                  \
    X(VL_GFX_SPRITE_TYPE_POINTS, 1)
    enum VL_GFX_SPRITE_TYPE : int32_t
    {
        vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_SPRITE_TYPEMetaEnum();

#define vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST(X)                                          \
    X(VL_GFX_SPRITE_SIZE_WORLD_COORDINATE, 0)                                                      \
    X(VL_GFX_SPRITE_SIZE_SCREEN_COORDINATE, 1)
    enum VL_GFX_SPRITE_SIZE_SPACE : int32_t
    {
        vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_SPRITE_SIZE_SPACEMetaEnum();

    VL_GFX_FIELD_KEYS(vlPointSpriteExt)

    void setContext(Core::vlContext* context) override;
    // Drawing: beginSpriteDraw, drawSprites (count, first sprite), endSpriteDraw.
    virtual void beginSpriteDraw();
    virtual void endSpriteDraw();
    virtual void drawSprites(int count, int first);
    // The size of every sprite when the vertices carry no sizes.
    virtual void setSize(float size);
    virtual void setSizeSpace(VL_GFX_SPRITE_SIZE_SPACE space);
    // Configures `array` for `count` sprites (six vertices each) and answers the bytes taken
    // (0 when the array cannot be configured).
    virtual unsigned configure(vlVertexArray* array, const vlVertexFormat& format, unsigned count,
                               unsigned usageFlags);
    // The centre of a sprite.
    virtual void setPosition(unsigned sprite, const Math::vlVec3f& position);
    virtual void getPosition(unsigned sprite, Math::vlVec3f& position) const;
    // The colour of all six vertices of a sprite; the getters read its first vertex.
    virtual void setColor(unsigned sprite, const Math::vlVec4f& color);
    virtual void setColor(unsigned sprite, unsigned color);
    virtual void getColor(unsigned sprite, Math::vlVec4f& color) const;
    virtual unsigned getColor(unsigned sprite) const;
    // Corner 0 (upper left) or 1 (lower right) of a sprite's texture rectangle (set 0).
    virtual void setTextureCoord(unsigned corner, unsigned sprite, const Math::vlVec2f& value);
    virtual const Math::vlVec2f* getTextureCoord(unsigned corner, unsigned sprite) const;
    virtual void getTextureCoord(unsigned corner, unsigned sprite, Math::vlVec2f& value) const;
    virtual bool isHardwareSpriteSupported(const vlVertexFormat& format);

    void setVertexArray(vlVertexArray* array);
    vlVertexArray* getVertexArray() const
    {
        return _vertexArray;
    }
    VL_GFX_SPRITE_SIZE_SPACE getSizeSpace() const
    {
        return _spriteSizeSpace;
    }
    // The size of one sprite (one float, or width and height), kept per sprite.
    void setPointSpriteSize(unsigned sprite, float size);
    void setPointSpriteSize(unsigned sprite, Math::vlVec2f size);
    float getPointSpriteSize(unsigned sprite) const;
    void getPointSpriteSize(unsigned sprite, Math::vlVec2f& size) const;

    // The six corners of a sprite around an eye-space centre with half sizes (w, h).
    static void spriteCorners(const Math::vlVec3f& centre, float halfWidth, float halfHeight,
                              Math::vlVec3f corners[6]);

    // For screen sizes: rebuilds the orthographic projection and the frustum matrix when the
    // render destination's size changed, then sets the model-view used to place centres.
    void computeOrthoProjection();

protected:
    Math::vlVec3f* centres() const;
    // The matrices start as the identity.
    void userConstruct() override;
    void userDestruct() override;

    VL_GFX_FIELD_MEMBERS(vlPointSpriteExt)
};

} // namespace Vor::Gfx
