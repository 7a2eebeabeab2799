#include "gfx/vlOglImage.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlOglImage, vlMemoryImage, &vlOglImage::arkRegisterInitialize,
                       &vlOglImage::arkRegisterUser, nullptr)

void vlOglImage::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglImage);
    _Meta->setAbstractBaseGetter(&vlImage::getClassMetaSafe);
    _Meta->registerClassDestructor(&vlOglImage::_classDestructor);
}

void vlOglImage::arkRegisterUser()
{
    userArkRegister();
}

void vlOglImage::userArkRegister()
{
    // Nothing to start yet: the image files through FreeImage hook their library start here.
}

void vlOglImage::userArkUnRegister() {}

void vlOglImage::_classDestructor()
{
    userArkUnRegister();
}

} // namespace Vor::Gfx
