// The plain (non-object) classes: their sizes, initial words and allocation through the
// engine allocator.

#include "gfx/vlParticle.h"
#include "gfx/vlTrackedElement.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "tests/gfx/GfxTestSupport.h"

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
    void freeBlock(void* block) override { std::free(block); }
};

VL_IMPLEMENT_ENGINE_CLASS(EmptyPool, vlMemoryPool, vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace gfxtest

namespace
{

using gfxtest::EmptyPool;
using PlainClasses = GfxTest;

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
    EXPECT_EQ(format->getWord(), 0u);
    vlVertexComponentFilter* filter = vlVertexComponentFilter::_instantiate();
    EXPECT_EQ(filter->getMask(), 0xFFFFFFFFu);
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
    EXPECT_EQ(vlMemory::getBlockPool(format), pool);
    auto* particle = new (pool) vlParticle;
    EXPECT_EQ(vlMemory::getBlockPool(particle), pool);
    particle->reset();
    EXPECT_EQ(particle->textureCoord1[0], 1.0f);
    EXPECT_EQ(particle->position[2], 0.0f);
    vlParticle::operator delete(particle, pool);
    format->release();
    EXPECT_EQ(pool->getBlockCount(), 0);
    pool->release();

    EmptyPool* empty = EmptyPool::_instantiate();
    EXPECT_EQ(vlVertexFormat::_instantiate(empty), nullptr);
    EXPECT_EQ(vlVertexComponentFilter::_instantiate(empty), nullptr);
    EXPECT_EQ(vlVertexComponent::_instantiate(empty), nullptr);
    EXPECT_EQ(vlTrackedElement::_instantiate(empty), nullptr);
    EXPECT_EQ(vlParticle::_instantiate(empty), nullptr);
    EXPECT_EQ(new (empty) vlVertexFormat, nullptr) << "a failed allocation constructs nothing";
    empty->release();
}

TEST_F(PlainClasses, AlignedAndTrackedForms)
{
    auto* format = new (static_cast<unsigned short>(64)) vlVertexFormat;
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(format) % 64, 0u);
    delete format;
    const long tracked = vlMemory::getTrackedBlockCount();
    auto* component = new (1u, "file", "function", "note", 1, 0) vlVertexComponent[4];
    EXPECT_EQ(vlMemory::getTrackedBlockCount(), tracked + 1);
    vlVertexComponent::operator delete[](component);
    vlMemory::vlFreeTracked(nullptr, 0, "", "", "", 0, 0);
}

TEST_F(PlainClasses, FormatBitsFollowTheWordLayout)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasNormals(true);
    format.setBlendWeightCount(3);
    format.setTextureCoordCount(2);
    format.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_STRQ);
    EXPECT_EQ(format.getWord(), 0x1u | 0x2u | (3u << 4) | (2u << 16) | (3u << 24));
    EXPECT_EQ(format.getTextureCoordDimension(), 4u);
    format.setBlendWeightCount(0x1F);
    EXPECT_EQ(format.getBlendWeightCount(), 0xF) << "cut to its four bits";
    EXPECT_EQ(format.getBlendIndexCount(), 0) << "the neighbour field is untouched";
    vlVertexComponentFilter filter(~(0xFu << 4));
    EXPECT_EQ(filter.filter(format).getBlendWeightCount(), 0);
}

} // namespace
