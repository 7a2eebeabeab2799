/*
 * Forwards each lookup to an installed reader function, held in an atomic pointer.
 */
#include "platform/engine/VLCore/vlWin32Registry.h"

#include <atomic>

namespace Vor::Core
{
namespace
{
std::atomic<vlWin32Registry::Reader> reader{nullptr};
}

void vlWin32Registry::setReader(Reader newReader)
{
    reader = newReader;
}

bool vlWin32Registry::getStringValue(unsigned rootKey, const char* keyPath, const char* valueName,
                                     std::string& value)
{
    // Loaded once, so the pointer tested for null is the one called even if setReader runs
    // meanwhile.
    Reader current = reader.load();
    if (current == nullptr || keyPath == nullptr)
        return false;
    return current(rootKey, keyPath, valueName != nullptr ? valueName : "", value);
}

} // namespace Vor::Core
