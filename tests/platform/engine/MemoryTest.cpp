// The engine allocator and its pools.

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "tests/platform/engine/EngineTestSupport.h"
#include "tests/platform/engine/TestClasses.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

using namespace Vor::Core;

namespace enginetest
{

// A pool that refuses blocks once its budget is spent.
class BudgetPool : public vlMemoryPool
{
    VL_ENGINE_CLASS(BudgetPool)
    static size_t budget;
    // The size is compared before it is subtracted. The budget is unsigned, so subtracting too
    // much would wrap to a huge value and let later requests through.
    void* allocateBlock(size_t size) override
    {
        if (size > budget)
            return nullptr;
        budget -= size;
        return std::malloc(size);
    }
    // Freeing does not give the budget back, so it limits the total handed out since a test last
    // set it, not the amount in use.
    void freeBlock(void* block) override { std::free(block); }
};

// Shared by all pools of this class. At zero a pool refuses any block that has a size, so a test
// must set it before allocating.
size_t BudgetPool::budget = 0;

VL_IMPLEMENT_ENGINE_CLASS(BudgetPool, vlMemoryPool, vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace enginetest

namespace
{

using enginetest::BudgetPool;

using Memory = EngineTest;

TEST_F(Memory, BlocksAreAlignedAndKnowTheirSizeAndPool)
{
    for (unsigned short alignment : {0, 1, 16, 64, 128, 4096})
    {
        void* block = vlMemory::vlMallocAligned(100, alignment);
        ASSERT_NE(block, nullptr);
        // Requests of 0 and 1 fall below the minimum and still get 16-byte alignment. Larger ones
        // are met as asked.
        const uintptr_t want = alignment > 16 ? alignment : 16;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % want, 0u) << alignment;
        // The size reported is the 100 bytes requested, without any rounding or padding.
        EXPECT_EQ(vlMemory::getBlockSize(block), 100u);
        EXPECT_EQ(vlMemory::getBlockPool(block), vlArkCore::getDefaultMemoryPool());
        vlMemory::vlFree(block);
    }
    EXPECT_EQ(vlMemory::vlMallocAligned(8, 48), nullptr) << "not a power of two";
}

// Builds for memory checkers leave large blocks to the heap too.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLargeBlocksMapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
// The feature checks sit in a nested #if because a compiler that lacks __has_feature could not
// parse them in the same condition as the defined() test.
constexpr bool kLargeBlocksMapped = false;
#else
constexpr bool kLargeBlocksMapped = true;
#endif
#else
constexpr bool kLargeBlocksMapped = true;
#endif

// Whether the page holding the address is mapped at all.
bool IsMapped(const void* address)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // mincore wants an address on a page boundary, so this rounds down: with 4096-byte pages,
    // 0x12345 becomes 0x12000.
    const uintptr_t start = reinterpret_cast<uintptr_t>(address) / page * page;
    unsigned char present = 0;
    // ENOMEM is how mincore reports an unmapped page. Any other error counts as mapped, so a
    // failed query makes the callers' checks fail instead of passing unnoticed. errno is read only
    // when the call has failed.
    return ::mincore(reinterpret_cast<void*>(start), page, &present) == 0 || errno != ENOMEM;
}

// Large blocks (a model's vertex arrays) behave as any other: aligned as asked, sized,
// counted, keeping their bytes through a resize either way; a freed one leaves no memory
// behind, whatever the heap keeps. The mapped bytes count a mapped block (at least its size)
// while it is held, and nothing once it is resized to the heap or freed.
TEST_F(Memory, LargeBlocksBehaveAsOthersAndGoBackWhenFreed)
{
    // A pool of its own lets the test compare exact totals, undisturbed by other allocations.
    vlMemoryPool* pool = vlMallocMemoryPool::_instantiate();
    const size_t mappedBefore = Vor::Core::vlGetMappedBlockBytes();
    // The middle size is odd, so it is a multiple of neither the page size nor any tested
    // alignment.
    for (size_t size : {size_t{2} << 20, (size_t{5} << 20) + 3, size_t{40} << 20})
    {
        for (unsigned short alignment : {16, 64, 4096})
        {
            auto* block = static_cast<unsigned char*>(
                vlMemory::vlMallocAlignedFromPool(size, alignment, pool));
            ASSERT_NE(block, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
            EXPECT_EQ(vlMemory::getBlockSize(block), size);
            EXPECT_EQ(vlMemory::getBlockPool(block), pool);
            EXPECT_EQ(pool->getByteCount(), static_cast<long long>(size));
            if (kLargeBlocksMapped)
            {
                // At least, not exactly, because a mapping may be larger than the block inside it.
                EXPECT_GE(Vor::Core::vlGetMappedBlockBytes(), mappedBefore + size);
            }
            std::memset(block, 0x5C, size);
            // Smaller (to the heap) and back larger (mapped again): the bytes follow.
            auto* smaller = static_cast<unsigned char*>(vlMemory::vlRealloc(block, 1000));
            ASSERT_NE(smaller, nullptr);
            EXPECT_EQ(smaller[0], 0x5C);
            EXPECT_EQ(smaller[999], 0x5C);
            if (kLargeBlocksMapped)
            {
                // The old pointer serves as an address to ask about and is not read through, since
                // the block is gone.
                EXPECT_FALSE(IsMapped(block)) << "the large block went back when resized";
            }
            EXPECT_EQ(Vor::Core::vlGetMappedBlockBytes(), mappedBefore);
            // Grows to one byte more than the first size. Bytes 0 to 999 are the ones that
            // survived the shrink, so 999 is the last that can be checked.
            auto* larger = static_cast<unsigned char*>(vlMemory::vlRealloc(smaller, size + 1));
            ASSERT_NE(larger, nullptr);
            EXPECT_EQ(larger[999], 0x5C);
            // vlRealloc is not told the alignment, so it has to carry it over from the old block,
            // here through two resizes.
            EXPECT_EQ(vlMemory::getBlockAlignment(larger), alignment);
            // Writes the very last byte, to show that the whole requested size is usable.
            larger[size] = 0x11;
            vlMemory::vlFree(larger);
            if (kLargeBlocksMapped)
            {
                // Looks at the middle of the block, so that unmapping just its first pages would
                // not be enough.
                EXPECT_FALSE(IsMapped(larger + size / 2));
            }
            EXPECT_EQ(pool->getBlockCount(), 0);
            EXPECT_EQ(Vor::Core::vlGetMappedBlockBytes(), mappedBefore);
        }
    }
    pool->release();
}

TEST_F(Memory, PoolsCountTheirBlocks)
{
    vlMemoryPool* pool = vlMallocMemoryPool::_instantiate();
    void* a = vlMemory::vlMallocFromPool(10, pool);
    void* b = vlMemory::vlMallocAlignedFromPool(20, 32, pool);
    EXPECT_EQ(pool->getBlockCount(), 2);
    EXPECT_EQ(pool->getByteCount(), 30);
    // The old 20 bytes are replaced by 40, so the pool's total is 10 + 40 = 50. The block stays in
    // its pool and keeps its alignment of 32.
    b = vlMemory::vlRealloc(b, 40);
    EXPECT_EQ(vlMemory::getBlockPool(b), pool);
    EXPECT_EQ(vlMemory::getBlockAlignment(b), 32);
    EXPECT_EQ(pool->getByteCount(), 50);
    // One block is freed by naming its pool and the other by letting the allocator find it. Both
    // must bring the pool's count down.
    vlMemory::vlFreeToPool(a, pool);
    vlMemory::vlFree(b);
    EXPECT_EQ(pool->getBlockCount(), 0);
    pool->release();
}

TEST_F(Memory, ObjectsLiveInTheirPoolAndCompanionsFollow)
{
    vlMemoryPool* pool = vlMallocMemoryPool::_instantiate();
    enginetest::Node* node = enginetest::Node::_instantiateFromPool(pool);
    EXPECT_EQ(node->getMemoryPool(), pool);
    EXPECT_EQ(node->_owned->getMemoryPool(), pool) << "created with the owner, in its pool";
    ASSERT_TRUE(enginetest::Node::k_data->allocate(node, 8));
    EXPECT_EQ(vlMemory::getBlockPool(node->_data.data), pool);
    // Releasing the owner must also give back the companion object and the array allocated for it,
    // or the pool would still count blocks.
    node->release();
    EXPECT_EQ(pool->getBlockCount(), 0);
    pool->release();
}

TEST_F(Memory, FailuresGiveNullAndKeepWhatWasThere)
{
    // Sizes this close to the maximum wrap round to a small number if anything is added to them,
    // so they must be refused instead.
    EXPECT_EQ(vlMemory::vlMalloc(SIZE_MAX), nullptr);
    EXPECT_EQ(vlMemory::vlMalloc(SIZE_MAX - 8), nullptr);
    vlMemory::vlFree(nullptr);

    // The pool is created while the budget may still be zero. That works because the pool object
    // itself does not come from its own budget.
    BudgetPool* pool = BudgetPool::_instantiate();
    BudgetPool::budget = 4096;
    void* block = vlMemory::vlMallocFromPool(100, pool);
    ASSERT_NE(block, nullptr);
    static_cast<char*>(block)[0] = 'x';
    // 1 MiB exceeds the budget of 4096. After the refusal the caller still owns the old block,
    // which is freed further down.
    EXPECT_EQ(vlMemory::vlRealloc(block, 1 << 20), nullptr);
    EXPECT_EQ(static_cast<char*>(block)[0], 'x') << "the old block stays valid";
    enginetest::Child* child = enginetest::Child::_instantiateFromPool(pool);
    ASSERT_NE(child, nullptr);
    child->release();
    BudgetPool::budget = 0;
    EXPECT_EQ(enginetest::Child::_instantiateFromPool(pool), nullptr);
    // Works with the budget at zero, because freeBlock does not consult it.
    vlMemory::vlFree(block);
    pool->release();
}

TEST_F(Memory, TrackedBlocksAreCounted)
{
    const long before = vlMemory::getTrackedBlockCount();
    void* block = vlMemory::vlMallocTracked(32, 1, "file", "function", "note", 10, 0);
    EXPECT_EQ(vlMemory::getTrackedBlockCount(), before + 1);
    vlMemory::vlFreeTracked(block, 1, "file", "function", "note", 10, 0);
    EXPECT_EQ(vlMemory::getTrackedBlockCount(), before);
}

TEST(EngineStart, DefaultPoolOfTheNamedClass)
{
    // The fixture would already have started the core with the usual pool, so this test starts and
    // stops it itself. The class, its budget and the name must be in place first, because the
    // default pool is then made from that name.
    BudgetPool::arkRegister();
    BudgetPool::budget = 1 << 20;
    vlSetDefaultMemoryPoolClassName("BudgetPool");
    vlRefVelmora(3710);
    EXPECT_EQ(vlArkCore::getDefaultMemoryPool()->getMeta(), BudgetPool::getClassMeta());
    enginetest::Child* child = enginetest::Child::_instantiate();
    EXPECT_EQ(child->getMemoryPool(), vlArkCore::getDefaultMemoryPool());
    child->release();
    vlReleaseVelmora();
    // The chosen name outlasts the shutdown, so it is set back for the tests that run later in the
    // same process.
    vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
}

} // namespace
