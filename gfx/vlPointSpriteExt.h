#pragma once

// The point-sprite extension: draws sprites as pairs of triangles.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlContext.h"

namespace Vor::Gfx
{

class VL_GFX_API vlPointSpriteExt : public Core::vlContextExt
{
    VL_ENGINE_CLASS(vlPointSpriteExt)
    VL_ENGINE_CLASS_FIELDS

    #define vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST(X) \
        X(VL_GFX_SPRITE_TYPE_NONE, 0) \
        X(VL_GFX_SPRITE_TYPE_POINTS, 1)
    enum VL_GFX_SPRITE_TYPE : int32_t
    {
        vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_SPRITE_TYPEMetaEnum();

    #define vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST(X) \
        X(VL_GFX_SPRITE_SIZE_WORLD_COORDINATE, 0) \
        X(VL_GFX_SPRITE_SIZE_SCREEN_COORDINATE, 1)
    enum VL_GFX_SPRITE_SIZE_SPACE : int32_t
    {
        vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_SPRITE_SIZE_SPACEMetaEnum();

    static Core::vlObjectRefMetaField* k_context;
    static Core::vlObjectRefMetaField* k_vertexArray;
    static Core::vlFloatMetaField* k_spriteSize;
    static Core::vlBoolMetaField* k_inSpriteMode;
    static Core::vlEnumMetaField* k_spriteSizeSpace;
    static Math::vlMatrix44fMetaField* k_previousModelview;
    static Math::vlMatrix44fMetaField* k_previousProjection;
    static Math::vlMatrix44fMetaField* k_orthoMatrix;
    static Math::vlMatrix44fMetaField* k_modelviewMatrix;
    static Math::vlMatrix44fMetaField* k_modelviewMatrixFrustum;
    static Core::vlIntMetaField* k_currentWindowWidth;
    static Core::vlIntMetaField* k_currentWindowHeight;
    static Core::vlFloatMetaField* k_frustumLeft;
    static Core::vlFloatMetaField* k_frustumRight;
    static Core::vlFloatMetaField* k_frustumBottom;
    static Core::vlFloatMetaField* k_frustumTop;
    static Core::vlFloatMetaField* k_frustumNear;
    static Core::vlFloatMetaField* k_frustumFar;

protected:
    vlVisualContext* _context;
    vlVertexArray* _vertexArray;
    float _spriteSize;
    bool _inSpriteMode;
    VL_GFX_SPRITE_SIZE_SPACE _spriteSizeSpace;
    Math::vlMatrix44f _previousModelview;
    Math::vlMatrix44f _previousProjection;
    Math::vlMatrix44f _orthoMatrix;
    Math::vlMatrix44f _modelviewMatrix;
    Math::vlMatrix44f _modelviewMatrixFrustum;
    int32_t _currentWindowWidth;
    int32_t _currentWindowHeight;
    float _frustumLeft;
    float _frustumRight;
    float _frustumBottom;
    float _frustumTop;
    float _frustumNear;
    float _frustumFar;
};

} // namespace Vor::Gfx
