#pragma once

// The texture attributes of texture unit 0: the texture itself (its image, wrapping,
// filters and mipmaps), binding a texture, and the texture function.
//
// A vlTextureAttr defines its texture on the first context it is applied to and keeps the
// handle (and a reference on that context) until it is destroyed or given a new image; on
// another context it defines the texture there afresh.

#include "gfx/vlImage.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

namespace Vor::Attrs
{

// A texture: defines it when needed and binds it on unit 0. Its default binds no texture.
class VL_ATTRS_API vlTextureAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlTextureAttr)

    enum MipMapMode : int
    {
        kMipMapOff = 0,
        kMipMapAutomatic = 1
    };

    // The image of a unit; only unit 0 is kept (other units are refused: false).
    bool setImage(int unit, Gfx::vlImage* image);
    Gfx::vlImage* getImage() const { return _image.get(); }
    // How the image is given to the context (an image by default).
    void setSource(Gfx::VL_GFX_TEXTURE_SOURCE source) { _source = source; }
    Gfx::VL_GFX_TEXTURE_SOURCE getSource() const { return _source; }
    // Wrapping of s and t (repeat by default).
    void setWrapS(Gfx::VL_GFX_TEXTURE_WRAP wrap) { _wrapS = wrap; }
    void setWrapT(Gfx::VL_GFX_TEXTURE_WRAP wrap) { _wrapT = wrap; }
    Gfx::VL_GFX_TEXTURE_WRAP getWrapS() const { return _wrapS; }
    Gfx::VL_GFX_TEXTURE_WRAP getWrapT() const { return _wrapT; }
    // Filters (linear by default).
    void setMinificationFilter(Gfx::VL_GFX_TEXTURE_FILTER filter) { _minFilter = filter; }
    void setMagnificationFilter(Gfx::VL_GFX_TEXTURE_FILTER filter) { _magFilter = filter; }
    Gfx::VL_GFX_TEXTURE_FILTER getMinificationFilter() const { return _minFilter; }
    Gfx::VL_GFX_TEXTURE_FILTER getMagnificationFilter() const { return _magFilter; }
    // Off (the default) or mipmaps generated from the image.
    void setMipMapMode(MipMapMode mode) { _mipMapMode = mode; }
    MipMapMode getMipMapMode() const { return _mipMapMode; }

    // The texture's handle on the context, defined (and its image given) when needed; -1
    // without an image or when the context refuses it.
    int define(Gfx::vlVisualContext* context);
    // Defines the texture when needed and binds it on unit 0.
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;
    void userDestruct() override;

protected:
    void deleteTexture();

    Core::vlSmartPointer<Gfx::vlImage> _image;
    Gfx::VL_GFX_TEXTURE_SOURCE _source = Gfx::VL_GFX_TEXTURE_SOURCE_IMAGE;
    Gfx::VL_GFX_TEXTURE_WRAP _wrapS = Gfx::VL_GFX_TEXTURE_WRAP_REPEAT;
    Gfx::VL_GFX_TEXTURE_WRAP _wrapT = Gfx::VL_GFX_TEXTURE_WRAP_REPEAT;
    Gfx::VL_GFX_TEXTURE_FILTER _minFilter = Gfx::VL_GFX_TEXTURE_FILTER_LINEAR;
    Gfx::VL_GFX_TEXTURE_FILTER _magFilter = Gfx::VL_GFX_TEXTURE_FILTER_LINEAR;
    MipMapMode _mipMapMode = kMipMapOff;
    // The context the texture is defined on, and its handle there.
    Core::vlSmartPointer<Gfx::vlVisualContext> _context;
    int _handle = -1;
    bool _dirty = true;
};

// Binds a texture (a vlTextureAttr, referenced) on unit 0; with none it unbinds. Its default
// binds no texture.
class VL_ATTRS_API vlTextureBindAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlTextureBindAttr)

    void setTexture(vlTextureAttr* texture) { _texture = texture; }
    vlTextureAttr* getTexture() const { return _texture.get(); }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Core::vlSmartPointer<vlTextureAttr> _texture;
};

// The texture function of unit 0; modulate by default.
class VL_ATTRS_API vlTextureFunctionAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlTextureFunctionAttr)

    void setMode(Gfx::VL_GFX_TEXTURE_FUNCTION mode) { _mode = mode; }
    Gfx::VL_GFX_TEXTURE_FUNCTION getMode() const { return _mode; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Gfx::VL_GFX_TEXTURE_FUNCTION _mode = Gfx::VL_GFX_TEXTURE_FUNCTION_MODULATE;
};

} // namespace Vor::Attrs
