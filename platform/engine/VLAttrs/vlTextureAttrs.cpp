/*
 * Creates textures on a visual context and binds them on unit 0. define creates the texture and
 * caches its context and handle; apply calls define, refreshes the sampler settings and binds the
 * result. The binding attribute passes its work on to the texture it refers to. A handle of -1
 * stands for no texture.
 */
#include "platform/engine/VLAttrs/vlTextureAttrs.h"

#include "platform/engine/VLAttrs/detail/vlAttrsSupport.h"

namespace Vor::Attrs
{

using namespace Vor::Gfx;

VL_ATTRS_IMPLEMENT_CLASS(vlTextureAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlTextureBindAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlTextureFunctionAttr, vlVisualAttribute)

bool vlTextureAttr::setImage(int unit, vlImage* image)
{
    if (unit != 0)
        return false;
    // Setting the image already held keeps the defined texture; only a different pointer makes the
    // next define rebuild it.
    if (image != _image.get())
    {
        _image = image;
        _dirty = true;
    }
    return true;
}

void vlTextureAttr::deleteTexture()
{
    // Handle 0 counts as valid, hence the test against 0. A second call finds -1 and does nothing.
    if (_context.get() != nullptr && _handle >= 0)
        _context->deleteTexture(_handle);
    _handle = -1;
    _context = nullptr;
}

int vlTextureAttr::define(vlVisualContext* context)
{
    if (context == nullptr || _image.get() == nullptr)
        return -1;
    if (_handle >= 0 && _context.get() == context && !_dirty)
        return _handle;
    // The old handle belongs to the cached context, which may not be the one passed in, so it is
    // deleted before _context is overwritten.
    deleteTexture();
    _dirty = false;
    const bool mipmaps = _mipMapMode == kMipMapAutomatic;
    const unsigned mode =
        mipmaps ? static_cast<unsigned>(VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS) : 0u;
    const int handle = context->createTexture(
        _image->getWidth(), _image->getHeight(),
        static_cast<VL_GFX_TEXTURE_FORMAT>(_image->getPixelFormat()), _source, mode);
    if (handle < 0)
        return -1;
    // _handle is still -1 here, so after a refused image the next define tries again, even though
    // _dirty is already false.
    if (!context->setTextureSource(handle, _image.get()))
    {
        context->deleteTexture(handle);
        return -1;
    }
    context->setTextureAddressingMode(handle, _wrapS, _wrapT);
    context->setTextureMinificationFilter(handle, _minFilter);
    context->setTextureMagnificationFilter(handle, _magFilter);
    _context = context;
    _handle = handle;
    return handle;
}

void vlTextureAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    const int handle = define(context);
    if (handle < 0)
    {
        // Unbinds, so that a texture bound earlier does not stay in use in place of this one.
        context->setTexture(-1, 0);
        return;
    }
    // The sampler settings may have changed since the texture was defined.
    context->setTextureAddressingMode(handle, _wrapS, _wrapT);
    context->setTextureMinificationFilter(handle, _minFilter);
    context->setTextureMagnificationFilter(handle, _magFilter);
    context->setTexture(handle, 0);
}

void vlTextureAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setTexture(-1, 0);
}

void vlTextureAttr::userDestruct()
{
    deleteTexture();
    _image = nullptr;
    vlVisualAttribute::userDestruct();
}

void vlTextureBindAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    if (_texture.get() != nullptr)
        _texture->apply(context);
    else
        context->setTexture(-1, 0);
}

void vlTextureBindAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setTexture(-1, 0);
}

void vlTextureFunctionAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setTextureStageFunc(0, _mode);
}

void vlTextureFunctionAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setTextureStageFunc(0, VL_GFX_TEXTURE_FUNCTION_MODULATE);
}

} // namespace Vor::Attrs
