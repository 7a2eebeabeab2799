// The memory-resident vertex arrays: component blocks and byte counts, blend weights, copies,
// point-sprite halves, reconfiguring, the older stored form; and the index and
// primitive-length arrays.

#include "gfx/vlIndexArray.h"
#include "gfx/vlOglVertexArray.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"
#include "tests/support/GfxTestSupport.h"

#include <cstring>

using namespace Vor;
using namespace Vor::Gfx;

namespace
{

using VertexArrays = GfxTest;

// Size of the table of component blocks. The byte counts returned by configure and reconfigure
// include it, so the expected totals below start from it.
constexpr unsigned kTable = vlVertexArray::kTableBytes;

// Positions plus a number of texture sets. The format has one coordinate type for all sets, so
// they cannot differ in width.
vlVertexFormat positionsAnd(unsigned textureSets, VL_GFX_TEXTURE_COORD_TYPE type)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setTextureCoordCount(static_cast<unsigned char>(textureSets));
    format.setTextureCoordType(type);
    return format;
}

// Instantiating the base class must yield the OpenGL class, which later tests cast to. The result
// of configure is not checked here, so a refused format would come back as an array with no
// vertices.
Core::vlSmartPointer<vlVertexArray> makeArray(const vlVertexFormat& format, unsigned count)
{
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    EXPECT_NE(array.get(), nullptr);
    EXPECT_NE(vlOglVertexArray1_1::dynamicCast(array.get()), nullptr) << "the OpenGL class";
    array->configure(format, count, 0, nullptr);
    return array;
}

// Asks the allocator for the size of the block really held in a slot, instead of working it out
// from the format a second time.
size_t slotBytes(const vlVertexArray& array, unsigned slot)
{
    return Core::vlMemory::getBlockSize(array.getRawVertexData()[slot].data);
}

TEST_F(VertexArrays, ConfigureCountsTheTableAndEveryBlock)
{
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    // Ten positions of 12 bytes make 120 and ten ST pairs of 8 bytes make 80, each in a block of
    // its own.
    EXPECT_EQ(array->configure(positionsAnd(1, VL_GFX_TEXTURE_COORD_TYPE_ST), 10, 0, nullptr),
              kTable + 120 + 80);
    EXPECT_EQ(slotBytes(*array, vlVertexArray::kPositionSlot), 120u);
    EXPECT_EQ(slotBytes(*array, vlVertexArray::kTextureSlot), 80u);
    EXPECT_EQ(array->configure(positionsAnd(0, VL_GFX_TEXTURE_COORD_TYPE_ST), 5, 0, nullptr),
              vlVertexArray::kConfigureFailed)
        << "a configured array is left as it is";
    EXPECT_EQ(array->getCount(), 10u);

    vlVertexFormat frames;
    frames.setHasNormals(true);
    frames.setHasTangents(true);
    Core::vlSmartPointer<vlVertexArray> framed = makeArray(frames, 4);
    // Plain normals take 12 bytes per vertex. With tangents in the format the normal block grows
    // to 36 bytes per vertex, room for three vectors, and the tangent slot gets 12 bytes per
    // vertex besides.
    EXPECT_EQ(slotBytes(*framed, vlVertexArray::kNormalSlot), 36u * 4);
    EXPECT_EQ(slotBytes(*framed, vlVertexArray::kTangentSlot), 12u * 4);
    EXPECT_EQ(framed->getTangent(0), framed->getTangent(0));
    EXPECT_EQ(framed->getBinormal(1), nullptr) << "no binormals in the format";
    // The sevens are a marker: the copying getter must leave its output alone when the component
    // is absent, so callers cannot count on it being cleared.
    Math::vlVec3f untouched(7, 7, 7);
    framed->getBinormal(1, untouched);
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST_F(VertexArrays, ConfigureRefusesFormatsBeyondTheTable)
{
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    EXPECT_EQ(array->configure(positionsAnd(5, VL_GFX_TEXTURE_COORD_TYPE_ST), 3, 0, nullptr),
              vlVertexArray::kConfigureFailed)
        << "a fifth texture set would overwrite the sprite slots";
    // A refused configure leaves nothing behind, neither a count nor a table. That is what allows
    // the same array to be configured properly below.
    EXPECT_EQ(array->getCount(), 0u);
    EXPECT_EQ(array->getRawVertexData(), nullptr);
    // Four sets are the limit whatever their width. Three vertices need 36 bytes of positions and,
    // at 16 bytes per STRQ value, 48 bytes for each set.
    EXPECT_EQ(array->configure(positionsAnd(4, VL_GFX_TEXTURE_COORD_TYPE_STRQ), 3, 0, nullptr),
              kTable + 36 + 4 * 48);
}

TEST_F(VertexArrays, ValidatingWeightsMakesTheLastOneTheRest)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setBlendWeightCount(3);
    Core::vlSmartPointer<vlVertexArray> array = makeArray(format, 2);
    // Only the first two weights of a row count. The first row leaves 1 - 0.2 - 0.3 = 0.5 for the
    // last weight; the second already adds up to 1.3, so the rest would be -0.3 and is held at 0.
    const float rows[2][2] = {{0.2f, 0.3f}, {0.7f, 0.6f}};
    for (unsigned v = 0; v < 2; ++v)
    {
        array->setWeight(0, v, rows[v][0]);
        array->setWeight(1, v, rows[v][1]);
        // A wrong value on purpose, which validateBlendWeights has to replace from the other two.
        array->setWeight(2, v, 0.9f);
    }
    array->validateBlendWeights();
    EXPECT_FLOAT_EQ(array->getWeight(2, 0), 0.5f);
    EXPECT_FLOAT_EQ(array->getWeight(2, 1), 0.0f) << "not below 0";
}

TEST_F(VertexArrays, TwoWeightsAreStoredAsFourWithTheSpareOnesZero)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setBlendWeightCount(2);
    format.setBlendIndexCount(2);
    Core::vlSmartPointer<vlVertexArray> array = makeArray(format, 3);
    auto* ogl = vlOglVertexArray1_1::dynamicCast(array.get());
    // The format still says two weights, but storage is widened to four floats per vertex, hence
    // the stride of 16 below. Code that walks the block must use the stride and not the format's
    // count.
    EXPECT_EQ(ogl->getHardwareWeightCount(), 4u);
    array->setWeight(0, 1, 0.25f);
    array->setWeight(1, 1, 0.75f);
    vlComponentEditInfo info;
    // The component type has to be set before the call, since it tells getEditableComponent which
    // block to describe; the count and stride are filled in by the call.
    info.component.setType(VL_GFX_BLEND_WEIGHT, 0);
    array->getEditableComponent(&info, 0);
    EXPECT_EQ(info.count, 3u) << "a count of 0 runs to the end";
    EXPECT_EQ(info.stride, 16u);
    EXPECT_FLOAT_EQ(vlGetBlendWeight(info, 1), 0.25f);
    // Points at the first of the four floats of vertex 1, so entries 2 and 3 are the spare ones.
    // They must be 0, or a reader of all four would blend in extra matrices.
    const float* weights = &vlGetBlendWeight(info, 1);
    EXPECT_EQ(weights[2], 0.0f);
    EXPECT_EQ(weights[3], 0.0f);
    // Closes the edit opened above. Nothing was written, so it is committed as unchanged.
    array->commitComponentEdits(info, VL_GFX_COMMIT_UNCHANGED);
}

TEST_F(VertexArrays, CopiedWeightsSumToOne)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    format.setBlendWeightCount(3);
    format.setBlendIndexCount(1);
    format.setTextureCoordCount(1);
    Core::vlSmartPointer<vlVertexArray> source = makeArray(format, 2);
    Core::vlSmartPointer<vlVertexArray> target = makeArray(format, 2);
    source->setPosition(1, Math::vlVec3f(1, 2, 3));
    source->setColor(1, 0x11223344u);
    source->setWeight(0, 1, 0.5f);
    source->setWeight(1, 1, 0.25f);
    // The source weights add up to 1.65. The copy does not take 0.9 over but gives the last weight
    // the rest, 1 - 0.5 - 0.25 = 0.25.
    source->setWeight(2, 1, 0.9f);
    source->setBlendMatrixIndex(0, 1, 7);
    source->setTextureCoord(0, 1, Math::vlVec2f(0.5f, 0.75f));
    // Vertex 1 goes to vertex 0, so source and target positions differ and mixing them up would
    // show.
    vlVertexArray::copyVertex(target.get(), 0, source.get(), 1, format);
    EXPECT_FLOAT_EQ(target->getWeight(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(target->getWeight(1, 0), 0.25f);
    EXPECT_FLOAT_EQ(target->getWeight(2, 0), 0.25f);
    EXPECT_EQ(target->getBlendMatrixIndex(0, 0), 7);
    EXPECT_EQ(target->getColor(0), 0x11223344u);
    EXPECT_EQ((*target->getPosition(0))[2], 3.0f);
    EXPECT_EQ((*target->getTextureCoordST(0, 0))[1], 0.75f);

    vlVertexFormat positionsOnly;
    positionsOnly.setHasPositions(true);
    // The 5 is a marker in the target. The source has another colour at vertex 1, which would
    // replace it if the copy ignored the format it is given.
    target->setColor(1, 5);
    target->copyVerticesFrom(source.get(), 1, 1, 1, positionsOnly);
    EXPECT_EQ(target->getColor(1), 5u) << "only the named components are copied";
    EXPECT_EQ((*target->getPosition(1))[0], 1.0f);
}

TEST_F(VertexArrays, PointSpritesStoreHalfSizes)
{
    vlVertexFormat one;
    one.setPointSpriteCoordCount(1);
    Core::vlSmartPointer<vlVertexArray> array = makeArray(one, 3);
    array->setPointSpriteSize(2, 4.0f);
    // Reads the block directly to see what is stored. With one sprite coordinate there is one
    // float per vertex, so entry 2 belongs to vertex 2 and holds half of 4.
    EXPECT_EQ(static_cast<const float*>(
                  array->getRawVertexData()[vlVertexArray::kPointSpriteSlot].data)[2],
              2.0f);
    EXPECT_EQ(array->getPointSpriteSize(2), 4.0f);
    vlVertexFormat two;
    two.setPointSpriteCoordCount(2);
    Core::vlSmartPointer<vlVertexArray> pairs = makeArray(two, 3);
    // With two coordinates width and height are kept per vertex, and both must come back at full
    // size.
    pairs->setPointSpriteSize(1, Math::vlVec2f(6, 8));
    Math::vlVec2f size;
    pairs->getPointSpriteSize(1, size);
    EXPECT_EQ(size[0], 6.0f);
    EXPECT_EQ(size[1], 8.0f);
}

TEST_F(VertexArrays, TextureCoordinatesArePaddedToTheStoredType)
{
    Core::vlSmartPointer<vlVertexArray> strq =
        makeArray(positionsAnd(1, VL_GFX_TEXTURE_COORD_TYPE_STRQ), 2);
    // Writing fewer components than the type stores fills the others, here to (0.5, 0.25, 0, 1).
    // The last becomes 1 so that the coordinate is unchanged by a division by q.
    strq->setTextureCoord(0, 1, Math::vlVec2f(0.5f, 0.25f));
    const Math::vlVec4f* value = strq->getTextureCoordSTRQ(0, 1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ((*value)[2], 0.0f);
    EXPECT_EQ((*value)[3], 1.0f);
    EXPECT_EQ(strq->getTextureCoordST(0, 1), nullptr) << "typed getters follow the stored type";
    // The getter without a type in its name hands out a two-component pointer, so it gives null
    // for any set not stored as ST.
    EXPECT_EQ(strq->getTextureCoord(0, 1), nullptr);

    Core::vlSmartPointer<vlVertexArray> str =
        makeArray(positionsAnd(1, VL_GFX_TEXTURE_COORD_TYPE_STR), 2);
    str->setTextureCoord(0, 0, 0.5f);
    // The nines show which entries the read really writes. All four are overwritten, and the
    // fourth becomes 0, unlike the 1 that is filled in when writing to an STRQ set.
    Math::vlVec4f read(9, 9, 9, 9);
    str->getTextureCoord(0, 0, read);
    EXPECT_EQ(read[0], 0.5f);
    EXPECT_EQ(read[1], 0.0f);
    EXPECT_EQ(read[3], 0.0f) << "reading more components than stored pads with zeros";

    Core::vlSmartPointer<vlVertexArray> st =
        makeArray(positionsAnd(1, VL_GFX_TEXTURE_COORD_TYPE_ST), 1);
    // This format has no colours, so the call must pass without touching any block.
    st->setColor(0, Math::vlVec4f(1, 0, 0, 1));
    // Components beyond the stored type are dropped: only (1, 2) is kept.
    st->setTextureCoord(0, 0, Math::vlVec4f(1, 2, 3, 4));
    EXPECT_EQ((*st->getTextureCoord(0, 0))[1], 2.0f);
}

TEST_F(VertexArrays, ReconfiguringKeepsTheCommonComponents)
{
    vlVertexFormat before;
    before.setHasPositions(true);
    before.setHasVertexColors(true);
    Core::vlSmartPointer<vlVertexArray> array = makeArray(before, 100);
    for (unsigned v = 0; v < 100; ++v)
    {
        // Each x is its vertex number, so a vertex that lands in the wrong place after the copy
        // can be told apart.
        array->setPosition(v, Math::vlVec3f(static_cast<float>(v), 0, 0));
        array->setColor(v, 0xFF0000FFu);
    }
    vlVertexFormat after;
    after.setHasPositions(true);
    after.setHasNormals(true);
    // Unlike configure, reconfigure works on an array already in use. Fifty vertices at 12 bytes
    // of positions and 12 of normals make 1200 bytes plus the table.
    EXPECT_EQ(array->reconfigure(after, 50, 0, nullptr), kTable + 50 * 24);
    EXPECT_EQ(array->getCount(), 50u);
    EXPECT_EQ(array->getVertexFormat(), after);
    // Vertex 49 is the last one kept, so the copy has to cover the new range to its very end.
    EXPECT_EQ((*array->getPosition(49))[0], 49.0f);
    EXPECT_EQ((*array->getNormal(10))[0], 0.0f) << "fresh normals";
    EXPECT_EQ(array->getRawVertexData()[vlVertexArray::kColorSlot].data, nullptr)
        << "the colours are gone";
}

TEST_F(VertexArrays, AnOlderStoredArrayBecomesAFormat)
{
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    // What a stored array of the older form holds: a field mask and one block per weight.
    const unsigned mask = 0x3 | 0x300 | 0x30000;
    // The fields are written through their meta fields because configure would produce the present
    // form. The older one is described by this mask instead of a vlVertexFormat.
    vlVertexArray::k_vtype->setValue(array.get(), mask);
    vlVertexArray::k_numVerts->setValue(array.get(), 2u);
    // The older table has only 13 entries, fewer than the present one. The slots beyond must be
    // added by the conversion before they can be read.
    ASSERT_TRUE(vlVertexArray::k_vdata->allocate(array.get(), 13));
    Core::vlMemoryRef* table = array->getRawVertexData();
    const float weights[2][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}};
    // Each older block holds one weight for every vertex: the first is {0.1, 0.3} and the second
    // {0.2, 0.4}. The conversion has to turn this around into one block with the weights of a
    // vertex side by side.
    for (unsigned j = 0; j < 2; ++j)
    {
        auto* block = static_cast<float*>(Core::vlMemory::vlMalloc(8));
        block[0] = weights[0][j];
        block[1] = weights[1][j];
        table[vlVertexArray::kOlderWeightSlot + j].data = block;
    }
    // Two positions of 12 bytes. The texture blocks below are 16 bytes, two ST pairs each, to
    // agree with the format expected after the conversion.
    table[vlVertexArray::kPositionSlot].data = Core::vlMemory::vlMalloc(24);
    std::memset(table[vlVertexArray::kPositionSlot].data, 0, 24);
    for (unsigned set = 0; set < 2; ++set)
    {
        table[vlVertexArray::kTextureSlot + set].data = Core::vlMemory::vlMalloc(16);
        std::memset(table[vlVertexArray::kTextureSlot + set].data, 0, 16);
    }

    // Here the conversion takes place. The mask becomes a format and is then set to 0, so the
    // array no longer counts as one of the older form.
    array->makeConcrete(vlVertexArray::getClassMeta());
    const vlVertexFormat format = array->getVertexFormat();
    EXPECT_TRUE(format.hasPositions());
    EXPECT_FALSE(format.hasNormals());
    EXPECT_EQ(format.getBlendWeightCount(), 2);
    EXPECT_EQ(format.getTextureCoordCount(), 2);
    EXPECT_EQ(format.getTextureCoordType(), VL_GFX_TEXTURE_COORD_TYPE_ST);
    EXPECT_EQ(vlVertexArray::k_vtype->getValue(array.get()), 0u);
    // The table must be fetched again: growing it can move it, and the earlier pointer would then
    // refer to memory already given up.
    table = array->getRawVertexData();
    EXPECT_EQ(table[vlVertexArray::kOlderWeightSlot].data, nullptr);
    EXPECT_EQ(table[vlVertexArray::kSpriteCentreSlot].data, nullptr) << "the table was grown";
    // Weight 1 of vertex 0 and weight 0 of vertex 1 are the two values that trade places if the
    // weights are not turned around.
    EXPECT_FLOAT_EQ(array->getWeight(1, 0), 0.2f);
    EXPECT_FLOAT_EQ(array->getWeight(0, 1), 0.3f);
}

TEST_F(VertexArrays, InterleavedStrideIsTheNextTableSize)
{
    struct Row
    {
        bool colors;
        bool normals;
        unsigned sets;
        VL_GFX_TEXTURE_COORD_TYPE type;
        int stride;
    };
    // The comments give the packed size of a vertex and the last column its stride. Position takes
    // 12 bytes, colour 4, normal 12, an ST pair 8 and an S value 4. A size that meets a step
    // exactly still moves up: the 32 bytes of the last row get a stride of 48.
    const Row rows[] = {
        {false, false, 0, VL_GFX_TEXTURE_COORD_TYPE_ST, 16}, // 12 bytes
        {false, false, 1, VL_GFX_TEXTURE_COORD_TYPE_ST, 24}, // 20
        {true, true, 0, VL_GFX_TEXTURE_COORD_TYPE_ST, 32},   // 28
        {true, true, 1, VL_GFX_TEXTURE_COORD_TYPE_S, 48},    // 32
    };
    for (const Row& row : rows)
    {
        vlVertexFormat format = positionsAnd(row.sets, row.type);
        format.setHasVertexColors(row.colors);
        format.setHasNormals(row.normals);
        Core::vlSmartPointer<vlVertexArray> array = makeArray(format, 3);
        auto* ogl = vlOglVertexArray1_1::dynamicCast(array.get());
        EXPECT_EQ(ogl->getVBOStride(), row.stride);
        EXPECT_EQ(ogl->getVBODataSize(), 3 * row.stride);
        EXPECT_EQ(ogl->getVBOPositionOffset(), 0);
        if (row.sets > 0)
        {
            // Texture coordinates come straight after the 12 bytes of position.
            EXPECT_EQ(ogl->getVBOTextureOffset(0), 12);
        }
        if (row.colors)
        {
            // Colours follow the texture sets, and normals follow the colours. The 4 bytes per set
            // hold only because the one row with both colours and a set uses type S: its colours
            // start at 16 and its normals at 20.
            EXPECT_EQ(ogl->getVBOColorOffset(), 12 + 4 * static_cast<int>(row.sets));
            EXPECT_EQ(ogl->getVBONormalOffset(), ogl->getVBOColorOffset() + 4);
        }
    }
}

// On an array blended on the processor, setters and getters work on an unblended copy, while the
// position slot holds the blended result to be drawn. blendVertices carries one over to the other,
// at most once per generation number.
TEST_F(VertexArrays, BlendedPositionsChangeAtTheNextGeneration)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setBlendWeightCount(1);
    format.setBlendIndexCount(1);
    Core::vlSmartPointer<vlVertexArray> array = makeArray(format, 2);
    auto* ogl = vlOglVertexArray1_1::dynamicCast(array.get());
    ASSERT_TRUE(ogl->isSoftwareBlended());
    array->setPosition(1, Math::vlVec3f(1, 2, 3));
    EXPECT_EQ((*array->getPosition(1))[1], 2.0f) << "read back from the unblended copy";
    // This pointer is kept through all the blends below, so blending has to write into the same
    // block and not replace it.
    const auto* drawn = static_cast<const Math::vlVec3f*>(
        array->getRawVertexData()[vlVertexArray::kPositionSlot].data);
    EXPECT_EQ(drawn[1][1], 0.0f) << "the drawn position waits for the blend";
    Math::vlMatrix44f move;
    // A matrix that is otherwise the identity, with a move of 10 along y in its last row.
    move(3, 1) = 10.0f;
    array->setWeight(0, 1, 1.0f);
    // The first argument is the generation. With a weight of 1 the full move applies, so y becomes
    // 2 + 10 = 12.
    ogl->blendVertices(1, 1, &move, &move);
    EXPECT_EQ(drawn[1][1], 12.0f);
    // The unblended y is now 0, but generation 1 has been blended already, so the drawn value
    // stays at 12 until the number changes.
    array->setPosition(1, Math::vlVec3f(0, 0, 0));
    ogl->blendVertices(1, 1, &move, &move);
    EXPECT_EQ(drawn[1][1], 12.0f) << "same generation, no blend";
    ogl->blendVertices(2, 1, &move, &move);
    // The new generation starts from the unblended position, 0 + 10 = 10. Starting from the last
    // result would give 22.
    EXPECT_EQ(drawn[1][1], 10.0f);
}

// ---- index arrays ----------------------------------------------------------------------------

using IndexArrays = GfxTest;

// As with vertex arrays, instantiating the base class must give the OpenGL one. The size argument
// picks 16 or 32 bits per index.
Core::vlSmartPointer<vlIndexArray> makeIndices(unsigned count, VL_GFX_INDEX_DATA_SIZE size)
{
    Core::vlSmartPointer<vlIndexArray> array(vlIndexArray::_instantiateRef());
    EXPECT_NE(vlOglIndexArray::dynamicCast(array.get()), nullptr);
    array->configure(count, 0, size, nullptr);
    return array;
}

TEST_F(IndexArrays, ConfigureOnceAndTheWidthDecides)
{
    Core::vlSmartPointer<vlIndexArray> array(vlIndexArray::_instantiateRef());
    EXPECT_EQ(array->configure(100, 0, VL_GFX_INDEX_SIZE_16_BIT, nullptr), 200u);
    void* first = array->getRawIndexData();
    // A second configure is refused with 0 bytes and keeps the buffer, so reconfigure is the way
    // to change an index array in use.
    EXPECT_EQ(array->configure(10, 0, VL_GFX_INDEX_SIZE_32_BIT, nullptr), 0u);
    EXPECT_EQ(array->getRawIndexData(), first);

    Core::vlSmartPointer<vlIndexArray> wide = makeIndices(8, VL_GFX_INDEX_SIZE_32_BIT);
    wide->setIndex(5, 70000);
    EXPECT_EQ(wide->getIndex(5), 70000u);
    Core::vlSmartPointer<vlIndexArray> narrow = makeIndices(8, VL_GFX_INDEX_SIZE_16_BIT);
    narrow->setIndex(5, 12);
    // The largest 16-bit index is 65535. Cutting 70000 down would store 4464 and draw some other
    // vertex, so the write is dropped and 12 stays.
    narrow->setIndex(5, 70000);
    EXPECT_EQ(narrow->getIndex(5), 12u) << "no low 16 bits of a too large index";
    // Forces a width that the accessors do not know. The write is then ignored and getIndex reads
    // 0, while getIndex16 reads the buffer without looking at the width and still finds 12.
    vlIndexArray::k_dataSize->setValue(narrow.get(), static_cast<int32_t>(2));
    narrow->setIndex(5, 3);
    EXPECT_EQ(narrow->getIndex(5), 0u);
    EXPECT_EQ(narrow->getIndex16(5), 12u);
}

TEST_F(IndexArrays, ReconfiguringConvertsTheKeptIndices)
{
    Core::vlSmartPointer<vlIndexArray> array = makeIndices(6, VL_GFX_INDEX_SIZE_16_BIT);
    const unsigned values[] = {0, 1, 2, 2, 1, 3};
    for (unsigned i = 0; i < 6; ++i)
        array->setIndex(i, values[i]);
    // Four indices of 4 bytes make 16. The values must be widened one by one, as a plain byte copy
    // would join two 16-bit indices into one.
    EXPECT_EQ(array->reconfigure(4, 0, VL_GFX_INDEX_SIZE_32_BIT, nullptr), 16u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(array->getIndex32(i), values[i]);

    Core::vlSmartPointer<vlIndexArray> wide = makeIndices(2, VL_GFX_INDEX_SIZE_32_BIT);
    // 65535 still fits into 16 bits and 65537 does not, so the second index alone makes the
    // narrowing fail.
    wide->setIndex(0, 65535);
    wide->setIndex(1, 65537);
    EXPECT_EQ(wide->reconfigure(2, 0, VL_GFX_INDEX_SIZE_16_BIT, nullptr), 0u)
        << "narrowing an index above 65535 fails";
    // After the failure the width and contents are as before, so a caller can go on using the
    // array.
    EXPECT_EQ(wide->getDataSize(), VL_GFX_INDEX_SIZE_32_BIT);
    EXPECT_EQ(wide->getIndex(1), 65537u);
    // Only index 0 is kept this time, so 65537 is never converted and the result is one index of 2
    // bytes.
    EXPECT_EQ(wide->reconfigure(1, 0, VL_GFX_INDEX_SIZE_16_BIT, nullptr), 2u)
        << "an index outside the kept range does not count";
    EXPECT_EQ(wide->getIndex(0), 65535u);
}

TEST_F(IndexArrays, PrimitiveLengths)
{
    Core::vlSmartPointer<vlPrimLengthArray> lengths(vlPrimLengthArray::_instantiateRef());
    // Each length takes 4 bytes, so three of them make 12.
    EXPECT_EQ(lengths->configure(3, 32, nullptr), 12u);
    lengths->setPrimLength(2, 7);
    EXPECT_EQ(lengths->getPrimLength(2), 7u);
    // Here configure may be called again, unlike on vertex and index arrays: it resizes and
    // carries the old lengths over.
    EXPECT_EQ(lengths->configure(4, 32, nullptr), 16u);
    EXPECT_EQ(lengths->getPrimLength(2), 7u) << "contents kept";
    // A count of 0 gives the buffer up, so the 0 returned here means an empty array and the raw
    // pointer is null afterwards.
    EXPECT_EQ(lengths->configure(0, 32, nullptr), 0u);
    EXPECT_EQ(lengths->getRawPrimLengthData(), nullptr);
}

} // namespace
