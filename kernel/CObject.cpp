#include "kernel/CObject.h"

#include "kernel/BlockPool.h"
#include "kernel/CException.h"

#include <atomic>
#include <cstring>

namespace orlend::mfc
{

namespace
{
// Head of the process-wide list of registered records. Constant-initialised to null, so
// registrations from any translation unit's static initialisers find it ready.
constinit const CRuntimeClass* s_firstClass = nullptr;
} // namespace

constinit thread_local CObjectDestroyWatch* detail::t_objectDestroyWatch = nullptr;

namespace
{
// One pool per 16 bytes of object size.
constexpr size_t kPoolStep = 16;
constexpr size_t kObjectPoolCount = CObject::kPooledObjectBytes / kPoolStep;

struct ObjectPools
{
    ObjectPools() : on(model::BlockPool::IsPoolingOn())
    {
        for (size_t i = 0; i < kObjectPoolCount; ++i)
        {
            pools[i] = new model::BlockPool((i + 1) * kPoolStep);
        }
    }
    // Whether the pools hand out blocks of their own, asked once.
    bool on;
    // Pools live as long as the process.
    model::BlockPool* pools[kObjectPoolCount];
};

// Asked on every allocation and free of a small object: the pools once made, null before.
// The making stays out of line, so that the question costs one load.
constinit std::atomic<const ObjectPools*> g_pools{nullptr};

[[gnu::noinline, gnu::cold]] const ObjectPools& MakePools()
{
    static const ObjectPools made;
    g_pools.store(&made, std::memory_order_release);
    return made;
}

[[gnu::always_inline]] inline const ObjectPools& Pools()
{
    const ObjectPools* pools = g_pools.load(std::memory_order_acquire);
    return pools != nullptr ? *pools : MakePools();
}

// The pool of the size when it is pooled, else null.
[[gnu::always_inline]] inline model::BlockPool* PoolFor(size_t size)
{
    const ObjectPools& pools = Pools();
    if (size - 1 >= CObject::kPooledObjectBytes || !pools.on) [[unlikely]]
    {
        return nullptr;
    }
    return pools.pools[(size - 1) / kPoolStep];
}
} // namespace

void* CObject::operator new(size_t size)
{
    if (model::BlockPool* pool = PoolFor(size)) [[likely]]
    {
        return pool->Allocate();
    }
    return ::operator new(size);
}

void CObject::operator delete(void* block, size_t size)
{
    if (block == nullptr)
    {
        return;
    }
    if (model::BlockPool* pool = PoolFor(size)) [[likely]]
    {
        pool->Free(block);
        return;
    }
    ::operator delete(block);
}

void detail::TellObjectDestroyed(const CObject* object)
{
    t_objectDestroyWatch->ObjectDestroyed(object);
}

CObjectDestroyWatch* SetObjectDestroyWatch(CObjectDestroyWatch* watch)
{
    CObjectDestroyWatch* previous = detail::t_objectDestroyWatch;
    detail::t_objectDestroyWatch = watch;
    return previous;
}

void DeletePartlyRead(CObject* object)
{
    if (object == nullptr || (detail::t_objectDestroyWatch != nullptr &&
                              !detail::t_objectDestroyWatch->MayDelete(object)))
    {
        return;
    }
    object->FreeOwnedParts();
    delete object;
}

// CObject itself is never written: schema 0xFFFF, no create function, not registered.
constinit const CRuntimeClass CObject::s_runtimeClass{
    "CObject", static_cast<int32_t>(sizeof(CObject)), kSchemaNotSerializable, nullptr, nullptr};

void RegisterRuntimeClass(const CRuntimeClass* record)
{
    if (record == nullptr)
    {
        return;
    }
    for (const CRuntimeClass* linked = s_firstClass; linked != nullptr;
         linked = linked->m_nextClass)
    {
        if (linked == record)
        {
            return;
        }
    }
    record->m_nextClass = s_firstClass;
    s_firstClass = record;
}

const CRuntimeClass* CRuntimeClass::GetFirstClass()
{
    return s_firstClass;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (className == nullptr)
    {
        return nullptr;
    }
    for (const CRuntimeClass* record = s_firstClass; record != nullptr;
         record = record->m_nextClass)
    {
        if (std::strcmp(record->m_className, className) == 0)
        {
            return record;
        }
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_createObject == nullptr)
    {
        return nullptr;
    }
    try
    {
        return m_createObject();
    }
    catch (CException* exception)
    {
        exception->Delete();
        return nullptr;
    }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* record = this; record != nullptr; record = record->m_baseClass)
    {
        if (record == base)
        {
            return true;
        }
    }
    return false;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &s_runtimeClass;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_schema != kSchemaNotSerializable;
}

bool CObject::IsKindOf(const CRuntimeClass* record) const
{
    return GetRuntimeClass()->IsDerivedFrom(record);
}

CObject* DynamicDownCast(const CRuntimeClass* record, CObject* object)
{
    return object != nullptr && object->IsKindOf(record) ? object : nullptr;
}

const CObject* DynamicDownCast(const CRuntimeClass* record, const CObject* object)
{
    return object != nullptr && object->IsKindOf(record) ? object : nullptr;
}

} // namespace orlend::mfc
