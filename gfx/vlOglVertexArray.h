/*
 * Keeps vertex components in separate memory blocks and mirrors them into one interleaved GL
 * buffer for drawing. A pair of fields records the lowest and highest changed vertex. A draw calls
 * bindPointers, which makes the buffer if the context lets this array have one, sends the changed
 * range and points GL at the buffer, or at the blocks when there is no buffer. Blending on the
 * processor reads the initial copies, writes the blocks and marks everything changed, so it has to
 * run before bindPointers for the draw to show it.
 */
#pragma once

// The vertex array on OpenGL buffer objects.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexArray.h"

namespace Vor::Gfx
{

// One row per field: name, stored type, meta field type, and statements run on the meta field `f`.
// The members get a leading underscore, such as _vbo. The value -1 in vbo means that no buffer
// exists. The pair indexMin 999999 and indexMax 0 is an empty range, because the minimum lies
// above the maximum. So although vboNeedsUpdate starts true, an upload before a vertex is marked
// clears the flag and sends nothing.
#define vlOglVertexArray1_1_FIELDS(X)                                                              \
    X(vertexShaderBlendingEnabled, bool, Core::vlBoolMetaField, f->setPersistent(false))           \
    X(internalWeightCount, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0))               \
    X(initialPositions, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                             \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(initialNormals, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                               \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(initialTangents, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                              \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(initialBinormals, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                             \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(vbo, int32_t, Core::vlIntMetaField, f->setDefault(-1); f->setPersistent(false))              \
    X(vboNeedsUpdate, bool, Core::vlBoolMetaField, f->setDefault(true); f->setPersistent(false))   \
    X(vboPosOffset, int32_t, Core::vlIntMetaField, f->setPersistent(false))                        \
    X(vboNormOffset, int32_t, Core::vlIntMetaField, f->setPersistent(false))                       \
    X(vboColorOffset, int32_t, Core::vlIntMetaField, f->setPersistent(false))                      \
    X(vboStride, int32_t, Core::vlIntMetaField, f->setPersistent(false))                           \
    X(vboTexOffset, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                 \
      f->setMemTypeRef(vlGfxElementType<Core::vlIntMetaField>());                                  \
      f->setPersistent(false))                                                                     \
    X(vboDataSize, int32_t, Core::vlIntMetaField, f->setPersistent(false))                         \
    X(indexMin, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(999999);                     \
      f->setPersistent(false))                                                                     \
    X(indexMax, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                   \
    X(varIndex, int32_t, Core::vlIntMetaField, f->setDefault(-1); f->setPersistent(false))         \
    X(vertexBytes, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                \
    X(editCount, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0); f->setPersistent(false))

// A declaration is enough, since this header uses the context only through pointers.
class vlOglVisualContext;

// The components a draw feeds from an array, one byte each: position, normal, colour, then
// one flag per texture stage (stage i takes texture set i).
struct VertexEnables
{
    unsigned char position = 0;
    unsigned char normal = 0;
    unsigned char color = 0;
    // Eight flags match the cap in bindPointers, which with a stage count of 10 still starts at
    // stage 7.
    unsigned char stage[8] = {};
};

// Holds its buffer as a slot of the context's buffer table, not as a GL name; the context turns
// the slot into a name when the array is bound.
class VL_GFX_API vlOglVertexArray1_1 : public vlVertexArray1_1
{
    VL_ENGINE_CLASS(vlOglVertexArray1_1)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlOglVertexArray1_1)

    // The range of changed vertices when nothing changed.
    static constexpr uint32_t kEmptyRangeMin = 999999;

    void userDestruct() override;
    void makeAbstract(Core::vlMetaObject* abstractMeta) override;
    void makeConcrete(Core::vlMetaObject* concreteMeta) override;

    using vlVertexArray1_1::configure;
    // The using line above keeps the base's other configure overloads visible, which this override
    // alone would hide.
    unsigned configure(const vlVertexFormat& format, unsigned count, unsigned usage,
                       vlVisualContext* context) override;
    void getEditableComponent(vlComponentEditInfo* info, unsigned editFlags) override;
    void commitComponentEdits(const vlComponentEditInfo& info, unsigned commitFlags) override;
    void setPosition(unsigned vertex, const Math::vlVec3f& position) override;
    const Math::vlVec3f* getPosition(unsigned vertex) const override;
    void getPosition(unsigned vertex, Math::vlVec3f& position) const override;
    void setNormal(unsigned vertex, const Math::vlVec3f& normal) override;
    const Math::vlVec3f* getNormal(unsigned vertex) const override;
    void getNormal(unsigned vertex, Math::vlVec3f& normal) const override;
    void setBinormal(unsigned vertex, const Math::vlVec3f& binormal) override;
    const Math::vlVec3f* getBinormal(unsigned vertex) const override;
    void getBinormal(unsigned vertex, Math::vlVec3f& binormal) const override;
    void setTangent(unsigned vertex, const Math::vlVec3f& tangent) override;
    const Math::vlVec3f* getTangent(unsigned vertex) const override;
    void getTangent(unsigned vertex, Math::vlVec3f& tangent) const override;
    void setColor(unsigned vertex, const Math::vlVec4f& color) override;
    // A colour takes four bytes in its block and is fed to GL as four unsigned bytes.
    void setColor(unsigned vertex, unsigned color) override;
    void getColor(unsigned vertex, Math::vlVec4f& color) const override;
    unsigned getColor(unsigned vertex) const override;
    // The sets of an array share one dimension, taken from the vertex format. With dimension 2 a
    // set has 8 bytes per vertex, so vertex 5 starts at byte 40 of the set.
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec4f& value) override;
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec3f& value) override;
    void setTextureCoord(unsigned set, unsigned vertex, const float& value) override;
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec2f& value) override;
    using vlVertexArray1_1::getTextureCoord;
    void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec4f& value) const override;
    void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec3f& value) const override;
    void getTextureCoord(unsigned set, unsigned vertex, float& value) const override;
    void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec2f& value) const override;
    const Math::vlVec2f* getTextureCoordST(unsigned set, unsigned vertex) const override;
    const float* getTextureCoordS(unsigned set, unsigned vertex) const override;
    const Math::vlVec3f* getTextureCoordSTR(unsigned set, unsigned vertex) const override;
    const Math::vlVec4f* getTextureCoordSTRQ(unsigned set, unsigned vertex) const override;
    // Empty, so a call through the base leaves the contents, the buffer and the changed range as
    // they are.
    void reset() override {}
    unsigned reconfigure(const vlVertexFormat& format, unsigned count, unsigned usage,
                         vlVisualContext* context) override;
    // Lays the interleaved buffer vertex out: offsets, stride and buffer size.
    virtual void setVBOVertexLayout();

    // Gives the count whichever side blends; isSoftwareBlended tells which side that is.
    unsigned getHardwareWeightCount() const { return _internalWeightCount; }
    // Blending happens in software: no vertex shader blends and the array has weights.
    bool isSoftwareBlended() const
    {
        // Three weights with the shader flag off give true. Without weights the answer is false
        // whatever the flag says, and blendVertices then leaves the blocks untouched.
        return !_vertexShaderBlendingEnabled && _internalWeightCount != 0;
    }
    // Marks every vertex changed.
    void setVBODirty();

    // Binds the array's data to the GL vertex pointers of a draw (through its buffer when the
    // context lets the array use one).
    void bindPointers(const VertexEnables& enables, int vertexOffset, int stageCount,
                      vlOglVisualContext* context);
    // Writes the positions, normals, tangents and binormals blended by the matrices, unless
    // the matrices are of the generation blended last.
    void blendVertices(uint32_t generation, int count, const Math::vlMatrix44f* matrices,
                       const Math::vlMatrix44f* inverseTransposes);

    // Layout and buffer details (tests and the draw path).
    int getVBOStride() const { return _vboStride; }
    // Counted in bytes from the start of a vertex, like the offsets below. With a stride of 32 and
    // a normal offset of 12, the normal of vertex 2 lies at byte 2 * 32 + 12 = 76.
    int getVBOPositionOffset() const { return _vboPosOffset; }
    int getVBONormalOffset() const { return _vboNormOffset; }
    int getVBOColorOffset() const { return _vboColorOffset; }
    int getVBOTextureOffset(unsigned set) const;
    int getVBODataSize() const { return _vboDataSize; }
    // A slot of the context's buffer table, or -1 while the array has no buffer.
    int getVBOHandle() const { return _vbo; }
    // When nothing has changed this is 999999 and the maximum is 0, so compare the two before
    // using them as a range.
    uint32_t getChangedMin() const { return _indexMin; }
    uint32_t getChangedMax() const { return _indexMax; }
    // The stride of an interleaved vertex of `packed` bytes: the next size of the table above.
    static int strideOfPackedSize(int packed);

protected:
    // Entries per vertex in the blend blocks: blendVertices multiplies it by the vertex number, so
    // with a stride of 4 the entries of vertex 3 start at 12.
    unsigned weightStride() const override;
    unsigned indexStride() const override;

private:
    void markChanged(unsigned first, unsigned last);
    unsigned allocateOwnMemory(bool& ok);
    void freeOwnMemory();
    void createInitialArrays();
    void restoreInitialArrays();
    void clearSpareWeights();
    // Gives the blend blocks `wanted` entries per vertex (stored arrays keep the format's).
    void relayoutBlendBlocks(unsigned wanted);
    unsigned estimatedSize() const;
    Math::vlVec4f* initial(const Core::vlMemoryRef& block) const
    {
        // The cast relies on the four-float element type that the field list gives the initial
        // blocks. The result is null for a block without data, which blendVertices tests first.
        return static_cast<Math::vlVec4f*>(block.data);
    }
    // Upload and binding both take a null result as a set without data and pass over it.
    unsigned char* texSet(unsigned set) const;
    void allocateBufferObject(vlOglVisualContext* context);
    void downloadToVertexBuffer(vlOglVisualContext* context);
    void deallocateBufferObject();

protected:
    // Declares the underscored members from the field list at the top, so a new field is added
    // there.
    VL_GFX_FIELD_MEMBERS(vlOglVertexArray1_1)
};

// Adds no behaviour to the list template; it gives lists of this element type an engine class of
// their own.
class VL_GFX_API vlNonRefCountedOglVertexArray1_1List
    : public Core::vlTNonRefCountedObjectList<vlOglVertexArray1_1>
{
    VL_ENGINE_CLASS(vlNonRefCountedOglVertexArray1_1List)

    vlNonRefCountedOglVertexArray1_1List() = default;
};

} // namespace Vor::Gfx
