#include "tests/platform/win32/fuzz/RegistryFuzzCheck.h"

#include "platform/win32/detail/RegistryTree.h"

#include <string>

namespace registry_tests
{

bool CheckHiveText(const uint8_t* data, size_t size)
{
    using namespace tarvio::win32;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegistryKey root;
    std::string error;
    if (!ParseRegistry(text, root, error))
    {
        return !error.empty() && root.children.empty() && root.values.empty();
    }
    const std::string written = SerializeRegistry(root);
    RegistryKey again;
    return ParseRegistry(written, again, error) && SerializeRegistry(again) == written;
}

} // namespace registry_tests
