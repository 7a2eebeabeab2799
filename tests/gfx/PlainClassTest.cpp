// The plain (non-object) classes: their sizes, initial words and allocation through the
// engine allocator.

#include "gfx/vlComponentEditInfo.h"
#include "gfx/vlParticle.h"
#include "gfx/vlTrackedElement.h"
#include "gfx/vlVertexData.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "tests/support/GfxTestSupport.h"

#include <cstdlib>

using namespace Vor::Core;
using namespace Vor::Gfx;

namespace gfxtest
{

// A pool that hands out nothing.
class EmptyPool : public vlMemoryPool
{
    VL_ENGINE_CLASS(EmptyPool)
    void* allocateBlock(size_t) override { return nullptr; }
    // This pool never hands out a block, so there is none to give back, and free does nothing on
    // null.
    void freeBlock(void* block) override { std::free(block); }
};

// Stands in the same named namespace as the class. The tests below reach the class through a using
// declaration.
VL_IMPLEMENT_ENGINE_CLASS(EmptyPool, vlMemoryPool, vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace gfxtest

namespace
{

using gfxtest::EmptyPool;
using PlainClasses = GfxTest;

// Each size is a whole number of 32-bit words: one for the format and the filter, two for the
// component, three for the tracked element and 31 for the particle. A new member or added padding
// shows up here.
TEST_F(PlainClasses, SizesAreTheStatedWords)
{
    EXPECT_EQ(sizeof(vlVertexFormat), 4u);
    EXPECT_EQ(sizeof(vlVertexComponentFilter), 4u);
    EXPECT_EQ(sizeof(vlVertexComponent), 8u);
    EXPECT_EQ(sizeof(vlTrackedElement), 12u);
    EXPECT_EQ(sizeof(vlParticle), 124u);
}

TEST_F(PlainClasses, CreationGivesTheInitialWords)
{
    vlVertexFormat* format = vlVertexFormat::_instantiate();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->getFlags(), 0u);
    vlVertexComponentFilter* filter = vlVertexComponentFilter::_instantiate();
    // A new filter has every bit set and lets all components through, while a new format has none
    // set and is empty.
    EXPECT_EQ(static_cast<unsigned>(*filter), 0xFFFFFFFFu);
    vlVertexComponent* component = vlVertexComponent::_instantiate();
    EXPECT_EQ(component->getIndex(), 0u);
    EXPECT_EQ(component->getType(), VL_GFX_POSITION);
    format->release();
    filter->release();
    component->release();
}

TEST_F(PlainClasses, PoolFormsUseThePoolAndFailToNull)
{
    vlMemoryPool* pool = vlMallocMemoryPool::_instantiate();
    vlVertexFormat* format = vlVertexFormat::_instantiate(pool);
    // The owning pool is found from the block's address alone, which is how a release without a
    // pool argument can return the memory to the right place.
    EXPECT_EQ(vlMemory::getBlockPool(format), pool);
    auto* particle = new (pool) vlParticle;
    EXPECT_EQ(vlMemory::getBlockPool(particle), pool);
    // Writes the start values checked below, so the test does not depend on what the constructor
    // leaves in the particle.
    particle->reset();
    EXPECT_EQ(particle->textureCoord1[0], 1.0f);
    EXPECT_EQ(particle->position[2], 0.0f);
    // Calling the operator directly returns the memory to the pool without running a destructor.
    vlParticle::operator delete(particle, pool);
    format->release();
    // Checked before the pool itself is released: both the format and the particle must have gone
    // back to it.
    EXPECT_EQ(pool->getBlockCount(), 0);
    pool->release();

    // With a pool that returns null, each creation function must pass the null on and not
    // construct at address zero.
    EmptyPool* empty = EmptyPool::_instantiate();
    EXPECT_EQ(vlVertexFormat::_instantiate(empty), nullptr);
    EXPECT_EQ(vlVertexComponentFilter::_instantiate(empty), nullptr);
    EXPECT_EQ(vlVertexComponent::_instantiate(empty), nullptr);
    EXPECT_EQ(vlTrackedElement::_instantiate(empty), nullptr);
    EXPECT_EQ(vlParticle::_instantiate(empty), nullptr);
    // The language skips the constructor on a null result only when the operator new is declared
    // as non-throwing. Without that declaration this expression would write through null.
    EXPECT_EQ(new (empty) vlVertexFormat, nullptr) << "a failed allocation constructs nothing";
    empty->release();
}

TEST_F(PlainClasses, AlignedAndTrackedForms)
{
    // The cast to unsigned short selects the form that takes an alignment. A plain 64 is an int
    // and could match a different overload.
    auto* format = new (static_cast<unsigned short>(64)) vlVertexFormat;
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(format) % 64, 0u);
    delete format;
    const long tracked = vlMemory::getTrackedBlockCount();
    // The array of four is one allocation, so the tracked count rises by one and not by four.
    auto* component = new (1u, "file", "function", "note", 1, 0) vlVertexComponent[4];
    EXPECT_EQ(vlMemory::getTrackedBlockCount(), tracked + 1);
    // Frees the block directly, without running the elements' destructors.
    vlVertexComponent::operator delete[](component);
    // A null block must be accepted. There is no result to compare, so the test only needs the
    // call to return.
    vlMemory::vlFreeTracked(nullptr, 0, "", "", "", 0, 0);
}

TEST_F(PlainClasses, FormatBitsFollowTheWordLayout)
{
    vlVertexFormat format;
    EXPECT_TRUE(format.empty());
    format.setHasPositions(true);
    EXPECT_EQ(format.getFlags(), 1u);
    format.clear();
    format.setTextureCoordCount(2);
    format.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_STR);
    // The set count starts at bit 16, so a count of 2 is 2 << 16, the same as 1 << 17. The STR
    // type accounts for bit 25 and is read back as three coordinates.
    EXPECT_EQ(format.getFlags(), (1u << 17) | (1u << 25));
    EXPECT_EQ(format.getTextureCoordDimension(), 3u);

    // Going from 3 to 0 shows that the setter clears its two bits before writing. If it only added
    // bits, the 3 would remain.
    format.setPointSpriteCoordCount(3);
    format.setPointSpriteCoordCount(0);
    EXPECT_EQ(format.getFlags() & (3u << 20), 0u);
    format.setPointSpriteCoordCount(2);
    // The field starts at bit 20, so a count of 2 is 2 << 20, the same as 1 << 21.
    EXPECT_EQ(format.getFlags() & (3u << 20), 1u << 21);
}

// A count or type too large for its field is refused: the word keeps every field as it was,
// the one set and its neighbours alike.
struct OversizedField
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*set)(vlVertexFormat&);
};

// Uses the plain parameter fixture and not GfxTest, as the cases only work on a format on the
// stack.
class OversizedFields : public ::testing::TestWithParam<OversizedField>
{
};

TEST_P(OversizedFields, AreRefusedAndTheWordIsKept)
{
    vlVertexFormat format;
    // Gives each counted field a nonzero value first, so that a setter which clears its field
    // before refusing changes the word and is noticed.
    format.setHasPositions(true);
    format.setBlendWeightCount(3);
    format.setBlendIndexCount(5);
    format.setTextureCoordCount(7);
    format.setPointSpriteCoordCount(1);
    format.setHasBinormals(true);
    format.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_S);
    const uint32_t before = format.getFlags();
    GetParam().set(format);
    EXPECT_EQ(format.getFlags(), before);
}

// Includes the first value past a field, such as 16 for four bits and 4 for two, and values whose
// low bits look valid: 0x12 cut to four bits would be stored as 2, and 0x31 as 1. The last lambda
// supplies the test names.
INSTANTIATE_TEST_SUITE_P(
    PlainClasses, OversizedFields,
    ::testing::Values(
        OversizedField{"BlendWeights16", [](vlVertexFormat& f) { f.setBlendWeightCount(16); }},
        OversizedField{"BlendWeights0x12", [](vlVertexFormat& f) { f.setBlendWeightCount(0x12); }},
        OversizedField{"BlendIndices255", [](vlVertexFormat& f) { f.setBlendIndexCount(255); }},
        OversizedField{"TextureSets16", [](vlVertexFormat& f) { f.setTextureCoordCount(16); }},
        OversizedField{"TextureSets0x31", [](vlVertexFormat& f) { f.setTextureCoordCount(0x31); }},
        OversizedField{"PointSprite4", [](vlVertexFormat& f) { f.setPointSpriteCoordCount(4); }},
        OversizedField{"CoordType4", [](vlVertexFormat& f)
                       { f.setTextureCoordType(static_cast<VL_GFX_TEXTURE_COORD_TYPE>(4)); }}),
    [](const ::testing::TestParamInfo<OversizedField>& row) { return row.param.name; });

TEST_F(PlainClasses, LargestCountsFitTheirFields)
{
    vlVertexFormat format;
    format.setBlendWeightCount(15);
    format.setBlendIndexCount(15);
    format.setTextureCoordCount(15);
    format.setPointSpriteCoordCount(2);
    EXPECT_EQ(format.getBlendWeightCount(), 15);
    EXPECT_EQ(format.getBlendIndexCount(), 15);
    EXPECT_EQ(format.getTextureCoordCount(), 15);
    EXPECT_EQ(format.getPointSpriteCoordCount(), 2);
    // The two blend counts are neighbours, so 15 in bits 4 to 7 and 15 in bits 8 to 11 give 0xFF
    // << 4. With 15 at bit 16 and 2 at bit 20 the word is 0x2F0FF0, and no field has touched
    // another.
    EXPECT_EQ(format.getFlags(), 0xFFu << 4 | 0xFu << 16 | 2u << 20);
}

TEST_F(PlainClasses, UnionAndIntersectionCombineCountsAndTypes)
{
    vlVertexFormat a;
    a.setTextureCoordCount(2);
    a.setBlendWeightCount(4);
    a.setHasPositions(true);
    vlVertexFormat b;
    b.setTextureCoordCount(1);
    b.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_STRQ);
    b.setBlendWeightCount(2);
    b.setHasNormals(true);

    // The union takes the larger count of each field, max(2, 1) = 2 sets and max(4, 2) = 4
    // weights, and the wider coordinate type. Joining the bits of the counts would not do in
    // general: 1 | 2 is 3.
    const vlVertexFormat both = a | b;
    EXPECT_EQ(both.getTextureCoordCount(), 2);
    EXPECT_EQ(both.getTextureCoordType(), VL_GFX_TEXTURE_COORD_TYPE_STRQ);
    EXPECT_EQ(both.getBlendWeightCount(), 4);
    EXPECT_TRUE(both.hasPositions() && both.hasNormals());

    // The intersection takes the smaller counts and the narrower type. Positions are only in one
    // operand and normals only in the other, so neither remains.
    const vlVertexFormat common = a & b;
    EXPECT_EQ(common.getTextureCoordCount(), 1);
    EXPECT_EQ(common.getTextureCoordType(), VL_GFX_TEXTURE_COORD_TYPE_ST);
    EXPECT_EQ(common.getBlendWeightCount(), 2);
    EXPECT_FALSE(common.hasPositions() || common.hasNormals());

    // Neither operand has the default type here, so the result must come from comparing the two:
    // the wider one for the union, the narrower one for the intersection.
    vlVertexFormat s;
    s.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_S);
    vlVertexFormat str;
    str.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_STR);
    EXPECT_EQ((s | str).getTextureCoordType(), VL_GFX_TEXTURE_COORD_TYPE_STR);
    EXPECT_EQ((s & str).getTextureCoordType(), VL_GFX_TEXTURE_COORD_TYPE_S);
}

TEST_F(PlainClasses, FilterMasksTheFormatWord)
{
    vlVertexComponentFilter filter;
    filter.enablePosition(false);
    // The word 7 has its three lowest bits set, and positions are bit 0, so switching them off
    // leaves 6.
    EXPECT_EQ((filter << vlVertexFormat(7)).getFlags(), 6u);
    filter.enableAll(false);
    EXPECT_EQ(static_cast<unsigned>(filter), 0u);
    filter.enableNormals(true);
    filter.enableVertexColors(true);
    // The same 6 reached from the other side: everything off, then only normals and colours on,
    // which are bits 1 and 2.
    EXPECT_EQ((filter << vlVertexFormat(7)).getFlags(), 6u);
    filter.enableAll(true);
    EXPECT_EQ(static_cast<unsigned>(filter), 0xFFFFFFFFu);
}

TEST_F(PlainClasses, ComponentCompatibility)
{
    vlVertexFormat one;
    one.setTextureCoordCount(1);
    vlVertexFormat two;
    two.setTextureCoordCount(2);
    two.setBlendIndexCount(1);
    two.setPointSpriteCoordCount(1);
    vlVertexComponent component;
    // The index counts from zero, so index 1 needs a format with at least two texture sets.
    component.setType(VL_GFX_TEXTURE_COORD, 1);
    EXPECT_FALSE(component.isCompatible(one));
    EXPECT_TRUE(component.isCompatible(two));
    component.setType(VL_GFX_BLEND_INDEX, 0);
    EXPECT_TRUE(component.isCompatible(two));
    component.setType(VL_GFX_BLEND_WEIGHT, 0);
    EXPECT_FALSE(component.isCompatible(two));
    component.setType(VL_GFX_POINT_SPRITE_SIZE, 0);
    EXPECT_TRUE(component.isCompatible(two));
    component.setType(VL_GFX_TANGENT, 0);
    EXPECT_FALSE(component.isCompatible(two));
    two.setHasTangents(true);
    EXPECT_TRUE(component.isCompatible(two));
    // A type that the check does not know must be refused even by a format with every bit set, so
    // an unknown value cannot pass by chance.
    component.setType(static_cast<VL_GFX_VERTEX_COMPONENT>(9), 0);
    EXPECT_FALSE(component.isCompatible(vlVertexFormat(0xFFFFFFFFu)));
}

TEST_F(PlainClasses, EditRecordAccessorsStepByTheStride)
{
    float values[20] = {};
    vlComponentEditInfo info;
    EXPECT_EQ(info.data, nullptr);
    info.data = values;
    // The stride is in bytes: 16 is four floats, so element 3 starts 48 bytes in, at values + 12,
    // and element 2 at values[8].
    info.stride = 16;
    EXPECT_EQ(static_cast<void*>(&vlGetPosition(info, 0)), static_cast<void*>(values));
    EXPECT_EQ(static_cast<void*>(&vlGetPosition(info, 3)), static_cast<void*>(values + 12));
    vlGetBlendWeight(info, 2) = 0.5f;
    EXPECT_EQ(values[8], 0.5f);
    vlComponentEditInfo copy;
    copy = info;
    // The copy points to the same memory. The record only refers to the data and does not
    // duplicate it.
    EXPECT_EQ(copy.data, info.data);
    EXPECT_EQ(copy.stride, 16u);

    vlComponentEditInfo2 info2;
    EXPECT_EQ(info2.type, vlVertexData::VL_VERTEX_COMPONENT_POSITION);
    info2.data = values;
    info2.stride = 8;
    // Two steps of 8 bytes are 16 bytes, or four floats.
    EXPECT_EQ(static_cast<void*>(info2.getDataPtr(2)), static_cast<void*>(values + 4));
}

TEST_F(PlainClasses, DataListFindsMatchEveryKey)
{
    vlVertexDataList* list = vlVertexDataList::_instantiate();
    vlVertexData* first = vlVertexData::_instantiate();
    first->setComponent(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 1, 2, 7);
    vlVertexData* second = vlVertexData::_instantiate();
    second->setComponentType(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD);
    second->setComponentIndex(1);
    second->setUserID(9);
    list->append(first);
    list->append(second);
    // Both entries have this type and index, so the one appended first is returned.
    EXPECT_EQ(list->findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 1), first);
    EXPECT_EQ(list->findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 0), nullptr);
    // The user ID tells apart two entries that otherwise match. The lookups after this one each
    // change a single key, the ID or the type, and must find nothing.
    EXPECT_EQ(list->findVertexDataByUserID(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 9, 1),
              second);
    EXPECT_EQ(list->findVertexDataByUserID(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 8, 1),
              nullptr);
    EXPECT_EQ(list->findVertexDataByUserID(vlVertexData::VL_VERTEX_COMPONENT_NORMAL, 9, 1),
              nullptr);

    vlVertexStream* stream = vlVertexStream::_instantiate();
    // A filled list is not enough: with the other three arguments null the stream refuses and
    // stays unconfigured.
    EXPECT_FALSE(
        stream->configure(Core::vlSmartPointer<vlVertexDataList>(list), nullptr, nullptr, nullptr));
    EXPECT_FALSE(stream->isConfigured());
    // Reset must also work on a stream that was never configured, and leaves no raw stream.
    stream->reset();
    EXPECT_EQ(stream->getRawVertexStream(), nullptr);
    stream->release();
    // Gives up the references from creation. The list is released after its entries.
    first->release();
    second->release();
    list->release();
}

} // namespace
