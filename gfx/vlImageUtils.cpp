#include "gfx/vlImageUtils.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImageUtils, Core::vlObject, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImageConvert, vlImageUtils,
                                &vlImageConvert::arkRegisterInitialize, nullptr, nullptr)

void vlImageConvert::arkRegisterInitialize()
{
    _Meta->setPlatformClassGetter(&vlOglImageConvert::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImageLoader, vlImageUtils, nullptr, nullptr, nullptr)

} // namespace Vor::Gfx
