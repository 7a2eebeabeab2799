/*
 * Gives a class its own set of allocation operators through one macro placed in the class body.
 * The arguments in the parentheses of a new expression pick the route: none, a pool, an alignment,
 * an alignment with a pool, or one of these followed by the tracking values (id, file, function,
 * note, line, extra). Memory returns by two routes: a delete expression uses the one-argument
 * operator, which calls vlFree, while the operators with extra arguments are what the language
 * calls when a constructor throws inside the matching new expression, so pool blocks then go back
 * through vlFreeToPool.
 */
#pragma once

// The allocation operators of the library's plain (non-object) classes: every form goes to
// the engine allocator (vlMemory), so such a record can come from a pool and go back to it.
// A failed allocation gives null (the operators do not throw).

#include "platform/engine/VLCore/vlMemory.h"

// Operators declared in a class hide the global ones, so placement new is declared again here; it
// allocates nothing, and its matching delete is empty because the storage belongs to the caller.
// As the operators are noexcept, a null result makes the new expression skip the constructor and
// yield null, which callers must test. Pass an alignment as unsigned short: a literal 0 would be
// ambiguous between alignment, pool and place. The operators take the access level of the spot
// where the macro stands. Inside the macro use no // comment, since the trailing backslash would
// pull the next line into it.
#define VL_GFX_PLAIN_ALLOCATORS                                                                    \
    static void* operator new(size_t size) noexcept                                                \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMalloc(size);                                              \
    }                                                                                              \
    static void* operator new[](size_t size) noexcept                                              \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMalloc(size);                                              \
    }                                                                                              \
    static void* operator new(size_t size, ::Vor::Core::vlMemoryPool* pool) noexcept               \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocFromPool(size, pool);                                \
    }                                                                                              \
    static void* operator new[](size_t size, ::Vor::Core::vlMemoryPool* pool) noexcept             \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocFromPool(size, pool);                                \
    }                                                                                              \
    static void* operator new(size_t size, unsigned short alignment) noexcept                      \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAligned(size, alignment);                            \
    }                                                                                              \
    static void* operator new[](size_t size, unsigned short alignment) noexcept                    \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAligned(size, alignment);                            \
    }                                                                                              \
    static void* operator new(size_t size, unsigned short alignment,                               \
                              ::Vor::Core::vlMemoryPool* pool) noexcept                            \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAlignedFromPool(size, alignment, pool);              \
    }                                                                                              \
    static void* operator new[](size_t size, unsigned short alignment,                             \
                                ::Vor::Core::vlMemoryPool* pool) noexcept                          \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAlignedFromPool(size, alignment, pool);              \
    }                                                                                              \
    static void* operator new(size_t size, unsigned id, const char* file, const char* function,    \
                              const char* note, int line, int extra) noexcept                      \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocTracked(size, id, file, function, note, line,        \
                                                      extra);                                      \
    }                                                                                              \
    static void* operator new[](size_t size, unsigned id, const char* file, const char* function,  \
                                const char* note, int line, int extra) noexcept                    \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocTracked(size, id, file, function, note, line,        \
                                                      extra);                                      \
    }                                                                                              \
    static void* operator new(size_t size, ::Vor::Core::vlMemoryPool* pool, unsigned id,           \
                              const char* file, const char* function, const char* note, int line,  \
                              int extra) noexcept                                                  \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocFromPoolTracked(size, pool, id, file, function,      \
                                                              note, line, extra);                  \
    }                                                                                              \
    static void* operator new[](size_t size, ::Vor::Core::vlMemoryPool* pool, unsigned id,         \
                                const char* file, const char* function, const char* note,          \
                                int line, int extra) noexcept                                      \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocFromPoolTracked(size, pool, id, file, function,      \
                                                              note, line, extra);                  \
    }                                                                                              \
    static void* operator new(size_t size, unsigned short alignment, unsigned id,                  \
                              const char* file, const char* function, const char* note, int line,  \
                              int extra) noexcept                                                  \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAlignedTracked(size, alignment, id, file, function,  \
                                                             note, line, extra);                   \
    }                                                                                              \
    static void* operator new[](size_t size, unsigned short alignment, unsigned id,                \
                                const char* file, const char* function, const char* note,          \
                                int line, int extra) noexcept                                      \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAlignedTracked(size, alignment, id, file, function,  \
                                                             note, line, extra);                   \
    }                                                                                              \
    static void* operator new(                                                                     \
        size_t size, unsigned short alignment, ::Vor::Core::vlMemoryPool* pool, unsigned id,       \
        const char* file, const char* function, const char* note, int line, int extra) noexcept    \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAlignedFromPoolTracked(                              \
            size, alignment, pool, id, file, function, note, line, extra);                         \
    }                                                                                              \
    static void* operator new[](                                                                   \
        size_t size, unsigned short alignment, ::Vor::Core::vlMemoryPool* pool, unsigned id,       \
        const char* file, const char* function, const char* note, int line, int extra) noexcept    \
    {                                                                                              \
        return ::Vor::Core::vlMemory::vlMallocAlignedFromPoolTracked(                              \
            size, alignment, pool, id, file, function, note, line, extra);                         \
    }                                                                                              \
    static void* operator new(size_t, void* place) noexcept                                        \
    {                                                                                              \
        return place;                                                                              \
    }                                                                                              \
    static void operator delete(void* block) noexcept                                              \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFree(block);                                                      \
    }                                                                                              \
    static void operator delete[](void* block) noexcept                                            \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFree(block);                                                      \
    }                                                                                              \
    static void operator delete(void* block, unsigned short) noexcept                              \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFree(block);                                                      \
    }                                                                                              \
    static void operator delete[](void* block, unsigned short) noexcept                            \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFree(block);                                                      \
    }                                                                                              \
    static void operator delete(void* block, ::Vor::Core::vlMemoryPool* pool) noexcept             \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeToPool(block, pool);                                          \
    }                                                                                              \
    static void operator delete[](void* block, ::Vor::Core::vlMemoryPool* pool) noexcept           \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeToPool(block, pool);                                          \
    }                                                                                              \
    static void operator delete(void* block, unsigned short,                                       \
                                ::Vor::Core::vlMemoryPool* pool) noexcept                          \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeToPool(block, pool);                                          \
    }                                                                                              \
    static void operator delete[](void* block, unsigned short,                                     \
                                  ::Vor::Core::vlMemoryPool* pool) noexcept                        \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeToPool(block, pool);                                          \
    }                                                                                              \
    static void operator delete(void* block, unsigned id, const char* file, const char* function,  \
                                const char* note, int line, int extra) noexcept                    \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeTracked(block, id, file, function, note, line, extra);        \
    }                                                                                              \
    static void operator delete(void* block, ::Vor::Core::vlMemoryPool* pool, unsigned id,         \
                                const char* file, const char* function, const char* note,          \
                                int line, int extra) noexcept                                      \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeToPoolTracked(block, pool, id, file, function, note, line,    \
                                                   extra);                                         \
    }                                                                                              \
    static void operator delete(void* block, unsigned short, unsigned id, const char* file,        \
                                const char* function, const char* note, int line,                  \
                                int extra) noexcept                                                \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeTracked(block, id, file, function, note, line, extra);        \
    }                                                                                              \
    static void operator delete(void* block, unsigned short, ::Vor::Core::vlMemoryPool* pool,      \
                                unsigned id, const char* file, const char* function,               \
                                const char* note, int line, int extra) noexcept                    \
    {                                                                                              \
        ::Vor::Core::vlMemory::vlFreeToPoolTracked(block, pool, id, file, function, note, line,    \
                                                   extra);                                         \
    }                                                                                              \
    static void operator delete(void*, void*) noexcept {}
