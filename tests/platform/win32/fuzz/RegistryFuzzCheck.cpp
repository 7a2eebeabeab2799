/*
 * Holds the registry parser to its promises on arbitrary bytes: a refusal gives an error and an
 * empty tree, and an accepted text gives a tree that survives writing and reading.
 */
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
    size_t damaged = 0;
    if (!ParseRegistry(text, root, error, &damaged))
    {
        return !error.empty() && root.children.empty() && root.values.empty();
    }
    // Skipped lines are named; what was kept writes a file that reads back whole.
    if ((damaged > 0) == error.empty())
    {
        return false;
    }
    // The two written texts are compared, not the input, because the input may hold skipped lines.
    const std::string written = SerializeRegistry(root);
    RegistryKey again;
    size_t damagedAgain = 0;
    return ParseRegistry(written, again, error, &damagedAgain) && damagedAgain == 0 &&
           SerializeRegistry(again) == written;
}

} // namespace registry_tests
