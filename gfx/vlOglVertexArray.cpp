#include "gfx/vlOglVertexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlOglVertexArray1_1, vlVertexArray1_1,
                       &vlOglVertexArray1_1::arkRegisterInitialize, nullptr, nullptr)

Core::vlBoolMetaField* vlOglVertexArray1_1::k_vertexShaderBlendingEnabled = nullptr;
Core::vlUnsignedCharMetaField* vlOglVertexArray1_1::k_internalWeightCount = nullptr;
Core::vlMemoryRefMetaField* vlOglVertexArray1_1::k_initialPositions = nullptr;
Core::vlMemoryRefMetaField* vlOglVertexArray1_1::k_initialNormals = nullptr;
Core::vlMemoryRefMetaField* vlOglVertexArray1_1::k_initialTangents = nullptr;
Core::vlMemoryRefMetaField* vlOglVertexArray1_1::k_initialBinormals = nullptr;
Core::vlIntMetaField* vlOglVertexArray1_1::k_vbo = nullptr;
Core::vlBoolMetaField* vlOglVertexArray1_1::k_vboNeedsUpdate = nullptr;
Core::vlIntMetaField* vlOglVertexArray1_1::k_vboPosOffset = nullptr;
Core::vlIntMetaField* vlOglVertexArray1_1::k_vboNormOffset = nullptr;
Core::vlIntMetaField* vlOglVertexArray1_1::k_vboColorOffset = nullptr;
Core::vlIntMetaField* vlOglVertexArray1_1::k_vboStride = nullptr;
Core::vlMemoryRefMetaField* vlOglVertexArray1_1::k_vboTexOffset = nullptr;
Core::vlIntMetaField* vlOglVertexArray1_1::k_vboDataSize = nullptr;
Core::vlUnsignedIntMetaField* vlOglVertexArray1_1::k_indexMin = nullptr;
Core::vlUnsignedIntMetaField* vlOglVertexArray1_1::k_indexMax = nullptr;
Core::vlIntMetaField* vlOglVertexArray1_1::k_varIndex = nullptr;
Core::vlUnsignedIntMetaField* vlOglVertexArray1_1::k_vertexBytes = nullptr;
Core::vlUnsignedCharMetaField* vlOglVertexArray1_1::k_editCount = nullptr;

void vlOglVertexArray1_1::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] =
    { VL_FIELD_SET(vlOglVertexArray1_1, vertexShaderBlendingEnabled, Core::vlBoolMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, internalWeightCount, Core::vlUnsignedCharMetaField,
                   f->setDefault(0)),
      VL_FIELD_SET(vlOglVertexArray1_1, initialPositions, Core::vlMemoryRefMetaField,
                   f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>())),
      VL_FIELD_SET(vlOglVertexArray1_1, initialNormals, Core::vlMemoryRefMetaField,
                   f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>())),
      VL_FIELD_SET(vlOglVertexArray1_1, initialTangents, Core::vlMemoryRefMetaField,
                   f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>())),
      VL_FIELD_SET(vlOglVertexArray1_1, initialBinormals, Core::vlMemoryRefMetaField,
                   f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>())),
      VL_FIELD_SET(vlOglVertexArray1_1, vbo, Core::vlIntMetaField, f->setDefault(-1);
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vboNeedsUpdate, Core::vlBoolMetaField, f->setDefault(true);
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vboPosOffset, Core::vlIntMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vboNormOffset, Core::vlIntMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vboColorOffset, Core::vlIntMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vboStride, Core::vlIntMetaField, f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vboTexOffset, Core::vlMemoryRefMetaField,
                   f->setMemTypeRef(vlGfxElementType<Core::vlIntMetaField>());
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vboDataSize, Core::vlIntMetaField, f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, indexMin, Core::vlUnsignedIntMetaField,
                   f->setDefault(999999);
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, indexMax, Core::vlUnsignedIntMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, varIndex, Core::vlIntMetaField, f->setDefault(-1);
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, vertexBytes, Core::vlUnsignedIntMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVertexArray1_1, editCount, Core::vlUnsignedCharMetaField, f->setDefault(0);
                   f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setAbstractBaseGetter(&vlVertexArray1_1::getClassMetaSafe);
}

namespace
{
const Core::vlArkRegisterCall kvlNonRefCountedOglVertexArray1_1ListDependencies[] = {
    &vlOglVertexArray1_1::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlNonRefCountedOglVertexArray1_1List, Core::vlNonRefCountedObjectList,
                       nullptr, nullptr, kvlNonRefCountedOglVertexArray1_1ListDependencies)

} // namespace Vor::Gfx
