/*
 * Stores each distinct text once in a mutex-guarded set and hands out pointers into it, so equal
 * texts share one address. String objects keep such a pointer instead of a copy. A list search
 * looks its text up in the pool first and then compares references by pointer.
 */
#include "platform/engine/VLCore/vlString.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace Vor::Core
{
namespace
{

struct PoolState
{
    mutable std::mutex mutex;
    // Node-based, so the texts never move.
    std::unordered_set<std::string> texts;
};

PoolState& poolState()
{
    // Never destroyed: pooled texts stay valid while the process exits.
    static PoolState* state = new PoolState();
    return *state;
}

} // namespace

vlInternalStringPool* vlInternalStringPool::getDefault()
{
    static vlInternalStringPool pool;
    return &pool;
}

const char* vlInternalStringPool::setString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    PoolState& state = poolState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // emplace keeps an equal text that is already there and returns its element, so pooling "abc"
    // twice gives the first pointer both times.
    return state.texts.emplace(text).first->c_str();
}

const char* vlInternalStringPool::findString(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    PoolState& state = poolState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.texts.find(text);
    return it != state.texts.end() ? it->c_str() : nullptr;
}

uint32_t vlInternalStringPool::getCount() const
{
    PoolState& state = poolState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<uint32_t>(state.texts.size());
}

VL_IMPLEMENT_ENGINE_CLASS(vlStringObj, vlObject, vlNoLibraryInit,
                          &vlStringObj::arkRegisterInitialize, nullptr, nullptr)

vlStringMetaField* vlStringObj::k_string = nullptr;

void vlStringObj::arkRegisterInitialize()
{
    static const vlFieldRegistration fields[] = {
        VL_FIELD(vlStringObj, string, vlStringMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlStringObj::setString(const char* text)
{
    // Only the pooled pointer is kept, so the caller may free its text afterwards; null clears the
    // string.
    _string = vlInternalStringPool::getDefault()->setString(text);
}

VL_IMPLEMENT_ENGINE_CLASS(vlStringRefList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)

int vlStringRefList::findString(const char* text) const
{
    // Looks without inserting: a reference built from a text pools it, so a text missing from the
    // pool cannot be in the list, and searching for it does not grow the pool.
    const char* pooled = vlInternalStringPool::getDefault()->findString(text);
    if (pooled == nullptr)
        return -1;
    return find(vlStringRef(pooled));
}

} // namespace Vor::Core
