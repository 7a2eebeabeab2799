#pragma once

// Vertex arrays: the abstract array (created as its OpenGL class) and the 1.1 array with
// blend weights, blend indices and point-sprite sizes.

#include "gfx/vlComponentEditInfo.h"
#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

namespace Vor::Gfx
{

#define vlVertexArray_FIELDS(X)                                                                    \
    X(vdata, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                        \
      f->setMemTypeRef(vlGfxElementType<Core::vlMemoryRefMetaField>()))                            \
    X(numVerts, uint32_t, Core::vlUnsignedIntMetaField)                                            \
    X(vtype, uint32_t, Core::vlUnsignedIntMetaField)                                               \
    X(usageFlags, uint32_t, Core::vlUnsignedIntMetaField)

class VL_GFX_API vlVertexArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlVertexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlVertexArray)

    // The slots of the component table: one memory block per component.
    enum ComponentSlot : unsigned
    {
        kPositionSlot = 0,
        kNormalSlot = 1,
        kColorSlot = 2,
        kOlderWeightSlot = 3,   // 3 to 6, stored arrays of the older form only
        kOlderIndexSlot = 7,    // 7 to 10, likewise
        kTextureSlot = 11,      // 11 to 14: texture-coordinate sets 0 to 3
        kPointSpriteSlot = 15,  // point-sprite half sizes
        kSpriteCentreSlot = 16, // sprite centres of the point-sprite extension
        kBinormalSlot = 17,
        kTangentSlot = 18,
        kSlotCount = 19
    };
    // Texture-coordinate sets an array holds at most (slots 11 to 14).
    static constexpr unsigned kMostTextureSets = 4;
    // Bytes of the component table as configure counts them: its 19 component pointers.
    static constexpr unsigned kTableBytes = kSlotCount * sizeof(void*);
    // What configure answers when the array cannot take the format (all bits set).
    static constexpr unsigned kConfigureFailed = 0xFFFFFFFFu;

    // The operations the platform array implements answer failure, null or nothing here.
    // Configures an array without vertices: stores the format, count and usage, builds the
    // component table and the component blocks, and answers the bytes taken (the table's
    // included); an array with vertices is left as it is and answers kConfigureFailed.
    virtual unsigned configure(const vlVertexFormat& format, unsigned count, unsigned usage,
                               vlVisualContext* context);
    // The same from a field mask of the older stored form.
    virtual unsigned configure(unsigned fieldMask, unsigned count, unsigned usage,
                               vlVisualContext* context);
    virtual vlVertexFormat getVertexFormat() const;
    // The component table ("_vdata"), null before the array is configured.
    virtual Core::vlMemoryRef* getRawVertexData() const;
    virtual unsigned getCount() const;
    virtual unsigned getWeightCount() const;
    virtual void setUsageFlags(unsigned flags);
    virtual unsigned getUsageFlags() const;
    // The edit-and-commit protocol: the array fills the record's address and stride.
    virtual void getEditableComponent(vlComponentEditInfo* info, unsigned editFlags);
    virtual void commitComponentEdits(const vlComponentEditInfo& info, unsigned commitFlags);

    // Per-vertex accessors; vertex numbers stay below getCount().
    virtual void setPosition(unsigned vertex, const Math::vlVec3f& position);
    virtual const Math::vlVec3f* getPosition(unsigned vertex) const;
    virtual void getPosition(unsigned vertex, Math::vlVec3f& position) const;
    virtual void setNormal(unsigned vertex, const Math::vlVec3f& normal);
    virtual const Math::vlVec3f* getNormal(unsigned vertex) const;
    virtual void getNormal(unsigned vertex, Math::vlVec3f& normal) const;
    virtual void setBinormal(unsigned vertex, const Math::vlVec3f& binormal);
    virtual const Math::vlVec3f* getBinormal(unsigned vertex) const;
    virtual void getBinormal(unsigned vertex, Math::vlVec3f& binormal) const;
    virtual void setTangent(unsigned vertex, const Math::vlVec3f& tangent);
    virtual const Math::vlVec3f* getTangent(unsigned vertex) const;
    virtual void getTangent(unsigned vertex, Math::vlVec3f& tangent) const;
    virtual void setColor(unsigned vertex, const Math::vlVec4f& color);
    virtual void setColor(unsigned vertex, unsigned color);
    virtual void getColor(unsigned vertex, Math::vlVec4f& color) const;
    virtual unsigned getColor(unsigned vertex) const;
    virtual void setWeight(unsigned weight, unsigned vertex, float value);
    virtual float getWeight(unsigned weight, unsigned vertex) const;
    virtual void validateBlendWeights();
    virtual void setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value);
    virtual unsigned char getBlendMatrixIndex(unsigned index, unsigned vertex) const;
    virtual void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec4f& value);
    virtual void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec3f& value);
    virtual void setTextureCoord(unsigned set, unsigned vertex, const float& value);
    virtual void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec2f& value);
    // The coordinate as two floats (null unless the sets are of type ST).
    virtual const Math::vlVec2f* getTextureCoord(unsigned set, unsigned vertex) const;
    virtual void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec4f& value) const;
    virtual void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec3f& value) const;
    virtual void getTextureCoord(unsigned set, unsigned vertex, float& value) const;
    virtual void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec2f& value) const;
    virtual const Math::vlVec2f* getTextureCoordST(unsigned set, unsigned vertex) const;
    virtual const float* getTextureCoordS(unsigned set, unsigned vertex) const;
    virtual const Math::vlVec3f* getTextureCoordSTR(unsigned set, unsigned vertex) const;
    virtual const Math::vlVec4f* getTextureCoordSTRQ(unsigned set, unsigned vertex) const;
    virtual void setPointSpriteSize(unsigned vertex, Math::vlVec2f size);
    virtual void setPointSpriteSize(unsigned vertex, float size);
    virtual void getPointSpriteSize(unsigned vertex, Math::vlVec2f& size) const;
    virtual float getPointSpriteSize(unsigned vertex) const;
    virtual void reset();
    // Copies `count` vertices from `sourceFirst` of the source to `destinationFirst` here,
    // only the components `components` names.
    virtual void copyVerticesFrom(const vlVertexArray* source, unsigned sourceFirst, unsigned count,
                                  unsigned destinationFirst, const vlVertexFormat& components);
    // Gives the array a new format and count, keeping the common components of the common
    // vertices.
    virtual unsigned reconfigure(const vlVertexFormat& format, unsigned count, unsigned usage,
                                 vlVisualContext* context);

    // Copies one vertex's components named by `components` between two arrays; copied blend
    // weights sum to 1 as far as possible (the last is 1 minus the others, not below 0).
    static void copyVertex(vlVertexArray* destination, unsigned destinationVertex,
                           const vlVertexArray* source, unsigned sourceVertex,
                           const vlVertexFormat& components);

    // The format of a field mask of the older stored form.
    static vlVertexFormat formatOfFieldMask(unsigned fieldMask);

protected:
    // Slot `slot` of the component table (the table exists).
    Core::vlMemoryRef& slot(unsigned index) const { return getRawVertexData()[index]; }
    template <class T>
    T* slotData(unsigned index) const
    {
        Core::vlMemoryRef* table = getRawVertexData();
        return table != nullptr ? static_cast<T*>(table[index].data) : nullptr;
    }

    VL_GFX_FIELD_MEMBERS(vlVertexArray)
};

class VL_GFX_API vlVertexArrayList : public Core::vlTObjectList<vlVertexArray>
{
    VL_ENGINE_CLASS(vlVertexArrayList)
};

#define vlVertexArray1_1_FIELDS(X)                                                                 \
    X(vertexFormat, vlVertexFormat, Core::vlStructMetaField,                                       \
      f->setStructSize(sizeof(vlVertexFormat)))                                                    \
    X(blendWeights, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                 \
      f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>()))                                \
    X(blendIndices, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                 \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(blendIndex, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                 \
    X(pointSpriteSize, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                              \
      f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>()))                                \
    X(memPool, Core::vlMemoryPool*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(Core::vlMemoryPool::getClassTypeLazy());                               \
      f->setPersistent(false); f->setWeak(true))

class VL_GFX_API vlVertexArray1_1 : public vlVertexArray
{
    VL_ENGINE_ABSTRACT_CLASS(vlVertexArray1_1)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    VL_GFX_FIELD_KEYS(vlVertexArray1_1)

    // The registration hook: declares the alignment of the class's data blocks.
    static void userRegister();

    void userResetFields(bool fromFile) override;
    // Converts an array stored in the older form (per-weight and per-index blocks).
    void makeConcrete(Core::vlMetaObject* concreteMeta) override;

    using vlVertexArray::configure;
    unsigned configure(unsigned fieldMask, unsigned count, unsigned usage,
                       vlVisualContext* context) override;
    vlVertexFormat getVertexFormat() const override { return _vertexFormat; }
    void setBinormal(unsigned vertex, const Math::vlVec3f& binormal) override;
    const Math::vlVec3f* getBinormal(unsigned vertex) const override;
    void getBinormal(unsigned vertex, Math::vlVec3f& binormal) const override;
    void setTangent(unsigned vertex, const Math::vlVec3f& tangent) override;
    const Math::vlVec3f* getTangent(unsigned vertex) const override;
    void getTangent(unsigned vertex, Math::vlVec3f& tangent) const override;
    void setWeight(unsigned weight, unsigned vertex, float value) override;
    float getWeight(unsigned weight, unsigned vertex) const override;
    void validateBlendWeights() override;
    void setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value) override;
    unsigned char getBlendMatrixIndex(unsigned index, unsigned vertex) const override;
    void setPointSpriteSize(unsigned vertex, Math::vlVec2f size) override;
    void setPointSpriteSize(unsigned vertex, float size) override;
    void getPointSpriteSize(unsigned vertex, Math::vlVec2f& size) const override;
    float getPointSpriteSize(unsigned vertex) const override;
    unsigned reconfigure(const vlVertexFormat& format, unsigned count, unsigned usage,
                         vlVisualContext* context) override;

    virtual void cache();
    virtual void freePointSpriteMemory();
    virtual void freeAbstractBiNormalsAndTangentsMemory();
    virtual unsigned allocatePointSpriteMemory();
    virtual unsigned allocateAbstractBiNormalsAndTangentsMemory();

    // Whether the format fits the component table: at most four texture-coordinate sets.
    static bool formatFits(const vlVertexFormat& format);
    // Set before configure by a caller that writes every component of every vertex itself:
    // the component blocks are then left as the allocator gives them instead of cleared.
    void setFilledInFull(bool filled) { _filledInFull = filled; }

protected:
    // Entries per vertex of the interleaved blend weights and of the blend indices.
    virtual unsigned weightStride() const { return _vertexFormat.getBlendWeightCount(); }
    virtual unsigned indexStride() const { return _vertexFormat.getBlendIndexCount(); }
    // The component blocks of the format; answers the bytes taken (blend blocks that already
    // exist are counted at their size); `ok` turns false when memory runs out.
    unsigned allocateAbstractVertexArrayMemory(bool& ok);
    void freeAbstractVertexArrayMemory();
    // Grows a stored table shorter than the slot count to it (new slots empty).
    void checkVDataSize();
    // Creates the empty component table.
    bool allocateTable();
    void freeTable();
    Core::vlMemoryPool* pool();
    // A block of `bytes` from the array's pool (16-byte aligned when asked), zeroed unless
    // the caller fills the array in full.
    void* allocateBlock(size_t bytes, bool aligned);
    // Fills a table slot with a new block; false when memory runs out.
    bool allocateSlot(unsigned index, size_t bytes);
    void freeSlot(unsigned index);

    VL_GFX_FIELD_MEMBERS(vlVertexArray1_1)

private:
    bool _filledInFull = false;
};

} // namespace Vor::Gfx
