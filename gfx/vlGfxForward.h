/*
 * Introduces the core, math, utility and rendering type names as incomplete types, so that a
 * header can declare pointers and references to them without including their definitions; code
 * that needs a size, a member, a base class or a deletion must include the defining header first.
 */
#pragma once

// Forward declarations of the engine classes the rendering library refers to by pointer.

namespace Vor::Core
{
// Each name has to sit in the namespace of its definition: vlDataList declared under Gfx instead
// would introduce a separate incomplete type, and the mistake would show only where the two types
// meet.
class vlDataList;
class vlFile;
class vlIntList;
class vlMemoryPool;
// The keyword should match the definition: the Microsoft C++ ABI encodes struct and class
// differently in mangled names, so a mismatch can end in unresolved symbols at link time.
struct vlMemoryRef;
class vlMetaEnum;
class vlMetaField;
class vlObject;
class vlObjectList;
class vlSemaphore;
class vlStringRefList;
class vlTimer;
class vlUnsignedIntList;
} // namespace Vor::Core

namespace Vor::Math
{
class vlMatrix44fList;
class vlVec4fList;
} // namespace Vor::Math

namespace Vor::Utils
{
class vlMatrixStack;
} // namespace Vor::Utils

namespace Vor::Gfx
{
// These names must stay plain classes: if a definition became a template or an alias, the
// declaration here would conflict with it.
class vlBlendEquationExt;
class vlCachedTextureList;
class vlCapabilityCache;
class vlCapabilityManager;
class vlClut;
class vlCustomMatrixState;
class vlCustomMatrixStateList;
class vlCustomState;
class vlCustomStateCollection;
class vlCustomStateCollectionList;
class vlCustomStateField;
class vlCustomStateFieldList;
class vlCustomVectorState;
class vlCustomVectorStateList;
class vlDecalExt;
class vlDisableExt;
class vlEnumHelper;
class vlExternalImageEntry;
class vlFileCapabilityManager;
class vlFileImage;
class vlGamecubeCapabilityManager;
class vlGenericCapabilityManager;
class vlGfxShaderConstant;
class vlGfxShaderConstantList;
class vlGfxShaderDefine;
class vlGfxShaderDefineList;
class vlGfxStateModifierList;
class vlImage;
class vlImageConvert;
class vlImageList;
class vlImageLoader;
class vlImageMetaData;
class vlImageMetaDataList;
class vlImageUtils;
class vlIndexArray;
class vlIndexArrayList;
class vlLineWidthExt;
class vlMatrix44fPointerList;
class vlMemoryImage;
class vlMultiTextureExt;
class vlNonRefCountedOglVertexArray1_1List;
class vlOglBlendEquationExt;
class vlOglImage;
class vlOglImageConvert;
class vlOglImageUtils;
class vlOglIndexArray;
class vlOglLineWidthExt;
class vlOglMultiTextureExt;
class vlOglScissorExt;
class vlOglVertexArray1_1;
class vlOglVisualContext;
class vlParticleArray;
class vlParticleArrayHelper;
class vlParticleFormat;
class vlPingPongIndexArray;
class vlPingPongVertexArray;
class vlPointSpriteExt;
class vlPrimLengthArray;
class vlPrimLengthArray1_1;
class vlPsx2CapabilityManager;
class vlScissorExt;
class vlTexturePool;
class vlTextureSamplerSource;
class vlTextureSamplerSourceList;
class vlTgaLoader;
class vlTrackedElementList;
class vlTrackedElementMetaField;
class vlUserUCodeExt;
class vlVertexArray;
class vlVertexArray1_1;
class vlVertexArray2;
class vlVertexArray2Helper;
class vlVertexArray2List;
class vlVertexArrayList;
class vlVertexData;
class vlVertexDataList;
class vlVertexStream;
class vlVisualContext;
class vlVisualContextCapabilityManager;
class vlVisualContextList;
class vlWideLinesDrawer;
class vlXboxCapabilityManager;
struct vlTrackedElement;
} // namespace Vor::Gfx
