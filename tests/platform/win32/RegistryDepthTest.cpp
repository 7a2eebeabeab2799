// Deep key paths: the hive keeps the registry's limit of 512 levels, and its file grows with
// its content however deep the keys lie.

#include "platform/win32/Registry.h"
#include "platform/win32/RegistryTesting.h"
#include "platform/win32/detail/RegistryTree.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace registry_tests
{
namespace
{

using tarvio::win32::kMaxRegistryDepth;
using tarvio::win32::ParseRegistry;
using tarvio::win32::RegistryKey;
using tarvio::win32::SerializeRegistry;

// The name of a key of a chain: its level, padded to the width.
std::u16string LevelName(size_t level, size_t width)
{
    std::string name = std::to_string(level);
    name.resize(std::max(width, name.size()), 'k');
    return std::u16string(name.begin(), name.end());
}

// A chain of keys down to the depth, with a value at the bottom.
void MakeChain(RegistryKey& root, size_t depth, size_t width)
{
    RegistryKey* key = &root;
    for (size_t level = 1; level <= depth; ++level)
    {
        key = &key->FindOrCreate({LevelName(level, width)});
    }
    key->SetValue(u"Bottom", 4, {1, 0, 0, 0});
}

size_t Depth(const RegistryKey& root)
{
    size_t depth = 0;
    for (const RegistryKey* key = &root; !key->children.empty();
         key = key->children.begin()->second.get())
    {
        ++depth;
    }
    return depth;
}

std::string Written(size_t depth, size_t width)
{
    RegistryKey root;
    MakeChain(root, depth, width);
    return SerializeRegistry(root);
}

TEST(RegistryDepth, DeepestTreeIsWrittenInSizeLinearInItsNamesAndReadsBack)
{
    for (size_t width : {size_t(1), size_t(40), size_t(255)})
    {
        // The deeper half of the chain costs its names and a few bytes a line, however long
        // the paths above them.
        const size_t half = kMaxRegistryDepth / 2;
        EXPECT_LT(Written(kMaxRegistryDepth, width).size() - Written(half, width).size(),
                  half * (width + 12))
            << width;

        RegistryKey root;
        MakeChain(root, kMaxRegistryDepth, width);
        const std::string text = SerializeRegistry(root);
        RegistryKey again;
        std::string error;
        ASSERT_TRUE(ParseRegistry(text, again, error)) << error;
        EXPECT_EQ(Depth(again), kMaxRegistryDepth);
        EXPECT_EQ(SerializeRegistry(again), text);
        // Keys beside the deep chain, after it in the file, attach at their own level again.
        root.FindOrCreate({LevelName(1, width), LevelName(2, width), u"Side"})
            .SetValue(u"Near", 4, {2, 0, 0, 0});
        root.FindOrCreate({u"~Last"});
        const std::string withSides = SerializeRegistry(root);
        ASSERT_TRUE(ParseRegistry(withSides, again, error)) << error;
        EXPECT_EQ(SerializeRegistry(again), withSides);
        EXPECT_NE(again.Find({LevelName(1, width), LevelName(2, width), u"Side"}), nullptr);
    }
}

std::string ChainLines(size_t depth, bool relative)
{
    std::string text = "TARVIO REGISTRY 1\n";
    std::string path;
    for (size_t level = 1; level <= depth; ++level)
    {
        if (relative)
        {
            text += "[\\" + std::to_string(level - 1) + "\\k]\n";
        }
        else
        {
            path += path.empty() ? "k" : "\\k";
        }
    }
    return relative ? text : text + "[" + path + "]\n";
}

struct DepthRow
{
    const char* name;
    std::string text;
    bool readable;
};

class RegistryDepthFile : public testing::TestWithParam<DepthRow>
{
};

// A key deeper than the limit is a damaged line: it is skipped, the keys above it are kept.
TEST_P(RegistryDepthFile, DeeperThanTheLimitIsDamaged)
{
    RegistryKey root;
    std::string error;
    size_t damaged = 0;
    ASSERT_TRUE(ParseRegistry(GetParam().text, root, error, &damaged));
    EXPECT_EQ(damaged == 0, GetParam().readable) << error;
    EXPECT_LE(Depth(root), kMaxRegistryDepth);
    if (!GetParam().readable)
    {
        EXPECT_NE(error.find("line"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , RegistryDepthFile,
    testing::Values(DepthRow{"WholePathAtTheLimit", ChainLines(512, false), true},
                    DepthRow{"WholePathBeyond", ChainLines(513, false), false},
                    DepthRow{"TwentyThousandLevels", ChainLines(20000, false), false},
                    DepthRow{"RelativeAtTheLimit", ChainLines(512, true), true},
                    DepthRow{"RelativeBeyond", ChainLines(513, true), false},
                    DepthRow{"RelativeBelowNoKey", "TARVIO REGISTRY 1\n[a]\n[\\2\\b]\n", false},
                    DepthRow{"RelativeWithoutName", "TARVIO REGISTRY 1\n[a]\n[\\1\\]\n", false},
                    DepthRow{"RelativeUnderTheRoot", "TARVIO REGISTRY 1\n[\\0\\b]\n", true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(RegistryDepth, KeysAreMadeDownToTheLimitOnlyAndTheFileStaysSmall)
{
    tarvio::testing::ScopedTempHome home;
    std::u16string path;
    for (size_t level = 1; level <= kMaxRegistryDepth; ++level)
    {
        path += level == 1 ? u"Deep" : u"\\Deep";
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD value = 7;
    ASSERT_EQ(RegSetValueExW(key, u"Bottom", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    HKEY deeper = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(key, u"OneMore", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deeper, nullptr);
    RegCloseKey(key);
    EXPECT_LT(tarvio::testing::ScopedTempHome::ReadFile(home.UserHive()).size(), 16384u);

    TarvioRegistryForget();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD read = 0;
    DWORD size = sizeof read;
    EXPECT_EQ(
        RegQueryValueExW(key, u"Bottom", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(read, 7u);
    RegCloseKey(key);
}

} // namespace
} // namespace registry_tests
