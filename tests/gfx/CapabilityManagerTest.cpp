// The capability managers: the bound context, the cache, the constant managers and the fixed
// target tables, and what each publishes into the driver database.

#include "platform/engine/VLCore/vlDriverDatabase.h"
#include "tests/gfx/ContextTestSupport.h"

using namespace Vor::Gfx;
using Vor::Core::vlDriverDatabase;
using Vor::Core::vlSmartPointer;

namespace
{

// One expected answer. The name becomes the suffix of the test name, so it must be unique within
// the table and hold only characters that googletest accepts; the manager is a key for
// createManager.
struct TableRow
{
    const char* name;
    const char* manager;
    // Kept as int so that rows can hold ids outside the enumeration's named values, such as -1;
    // the test casts it just before the call.
    int capability;
    int expected;
};

// WithParamInterface adds the parameter to a fixture that already derives from the googletest
// base, which TestWithParam would bring in a second time.
class CapabilityTables : public GfxTest, public ::testing::WithParamInterface<TableRow>
{
};

// The answer of a manager created by class name; Xbox's manager is no vlCapabilityManager.
int answerOf(Vor::Core::vlObject* object, VL_GFX_CAPABILITY capability)
{
    // Xbox has to be tried first, because the cast below yields no usable manager for it.
    if (auto* xbox = vlXboxCapabilityManager::dynamicCast(object))
        return xbox->getCapability(capability);
    return vlCapabilityManager::dynamicCast(object)->getCapability(capability);
}

// The caller owns the returned object and gives it up with release().
Vor::Core::vlObject* createManager(const std::string& name)
{
    if (name == "Xbox")
        return vlXboxCapabilityManager::_instantiate();
    if (name == "Psx2")
        return vlPsx2CapabilityManager::_instantiate();
    if (name == "Gamecube")
        return vlGamecubeCapabilityManager::_instantiate();
    if (name == "Generic")
        return vlGenericCapabilityManager::_instantiate();
    if (name == "File")
        return vlFileCapabilityManager::_instantiate();
    if (name == "Cache")
        return vlCapabilityCache::_instantiate();
    // Reached by "Context", but also by a name that matches none of the above, so a misspelt key
    // in a row tests the context manager.
    return vlVisualContextCapabilityManager::_instantiate();
}

TEST_P(CapabilityTables, Answer)
{
    const TableRow& row = GetParam();
    Vor::Core::vlObject* manager = createManager(row.manager);
    ASSERT_NE(manager, nullptr);
    // EXPECT rather than ASSERT, so a wrong answer still lets the release below run.
    EXPECT_EQ(answerOf(manager, static_cast<VL_GFX_CAPABILITY>(row.capability)), row.expected);
    manager->release();
}

INSTANTIATE_TEST_SUITE_P(
    Managers, CapabilityTables,
    ::testing::Values(
        TableRow{"NoContextAnswersZero", "Context", VL_GFX_CAPABILITY_MAX_TEXTURE_SIZE, 0},
        TableRow{"EmptyCacheAnswersZero", "Cache", VL_GFX_CAPABILITY_MAX_LIGHTS, 0},
        TableRow{"CacheBeyondItsTable", "Cache", VL_GFX_CAPABILITY_COUNT, 0},
        TableRow{"CacheBelowItsTable", "Cache", -1, 0},
        TableRow{"GenericIsOne", "Generic", VL_GFX_CAPABILITY_MAX_CLIP_PLANES, 1},
        TableRow{"FileIsZero", "File", VL_GFX_CAPABILITY_MAX_LIGHTS, 0},
        TableRow{"GamecubeHeight", "Gamecube", VL_GFX_CAPABILITY_MAX_SIZE_Y, 480},
        TableRow{"GamecubeStages", "Gamecube", VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES, 16},
        TableRow{"GamecubeDxt1", "Gamecube", VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT1_SUPPORT, 1},
        TableRow{"GamecubeBeyondItsTable", "Gamecube", VL_GFX_CAPABILITY_MAX_ANISOTROPY, 0},
        TableRow{"Psx2Height", "Psx2", VL_GFX_CAPABILITY_MAX_SIZE_Y, 448},
        TableRow{"Psx2DepthBits", "Psx2", VL_GFX_CAPABILITY_MAX_DEPTH_BITS, 32},
        TableRow{"Psx2Stages", "Psx2", VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES_PSX2, 2},
        TableRow{"Psx2Anisotropy", "Psx2", VL_GFX_CAPABILITY_MAX_ANISOTROPY, 1},
        TableRow{"Psx2BeyondItsTable", "Psx2", VL_GFX_CAPABILITY_COUNT, 0},
        TableRow{"XboxLights", "Xbox", VL_GFX_CAPABILITY_MAX_LIGHTS, 8},
        TableRow{"XboxCubeMaps", "Xbox", VL_GFX_CAPABILITY_CUBE_MAP_SUPPORT, 1},
        TableRow{"XboxClipPlanesBeyondItsTable", "Xbox", VL_GFX_CAPABILITY_MAX_CLIP_PLANES, 0},
        TableRow{"XboxNegativeId", "Xbox", -3, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The manager shares ownership of its context: binding raises the count from 1 to 2, and dropping
// the last reference to the manager brings it back to 1.
TEST_F(ContextTest, ContextManagerAsksTheBoundContext)
{
    context().setCapability(VL_GFX_CAPABILITY_MAX_LIGHTS, 8);
    vlSmartPointer<vlVisualContextCapabilityManager> manager(
        vlVisualContextCapabilityManager::_instantiateRef());
    manager->setVisualContext(&context());
    EXPECT_EQ(manager->getCapability(VL_GFX_CAPABILITY_MAX_LIGHTS), 8);
    EXPECT_EQ(context().getRefCount(), 2u) << "a counted reference";
    manager = nullptr;
    EXPECT_EQ(context().getRefCount(), 1u) << "released with the manager";
}

TEST_F(ContextTest, CacheKeepsEveryCapabilityButTheTextureSetUp)
{
    // Each id gets a value of its own that is never 0, such as 105 for id 5. An answer stored
    // under the wrong id shows up, and a 0 can only mean that nothing was cached.
    for (int id = 0; id < VL_GFX_CAPABILITY_COUNT; ++id)
        context().setCapability(static_cast<VL_GFX_CAPABILITY>(id), 100 + id);
    vlSmartPointer<vlCapabilityCache> cache(vlCapabilityCache::_instantiateRef());
    cache->cacheCapabilities(&context());
    // One recorded query for each id except the skipped one shows that the cache asks once per
    // capability while filling.
    EXPECT_TRUE(context().callsOf(30).size() == VL_GFX_CAPABILITY_COUNT - 1)
        << "id 12 is not asked";
    // The context holds 112 for id 12, yet the cache answers 0, since it never asked for it.
    for (int id = 0; id < VL_GFX_CAPABILITY_COUNT; ++id)
        EXPECT_EQ(cache->getCapability(static_cast<VL_GFX_CAPABILITY>(id)),
                  id == VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED ? 0 : 100 + id)
            << id;
}

// Here the capability is a property name and the value decimal text, because the database is
// searched and compared by strings.
struct DatabaseRow
{
    const char* name;
    const char* manager;
    const char* capability;
    const char* value;
};

class CapabilityPublication : public GfxTest, public ::testing::WithParamInterface<DatabaseRow>
{
};

TEST_P(CapabilityPublication, WritesThirtyFourSubPropertiesOfTypeNine)
{
    const DatabaseRow& row = GetParam();
    // Created with new but given up through release() at the end, never with delete, as the object
    // is reference counted.
    auto* database = new vlDriverDatabase();
    Vor::Core::vlObject* manager = createManager(row.manager);
    // Xbox shares no base class that offers this call, so it needs the same separate branch as in
    // answerOf.
    if (auto* xbox = vlXboxCapabilityManager::dynamicCast(manager))
        xbox->detectDriverDatabaseProperties(database);
    else
        vlCapabilityManager::dynamicCast(manager)->detectDriverDatabaseProperties(database);
    // The count is the same for each manager in the table: a capability answered with 0 is still
    // published, as the Xbox row shows with "0" for anisotropy.
    EXPECT_EQ(database->getSubPropertyCount(9), 34u);
    EXPECT_EQ(database->getSubProperty(9, "VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED"),
              nullptr)
        << "never one for id 12";
    const char* value = database->getSubProperty(9, row.capability);
    // A missing property gives null, which must stop the test before the string comparison reads
    // it.
    ASSERT_NE(value, nullptr) << row.capability;
    EXPECT_STREQ(value, row.value);
    manager->release();
    database->release();
}

// The last row has no context bound, so its answers are 0 and must be published as the text "0".
INSTANTIATE_TEST_SUITE_P(
    Managers, CapabilityPublication,
    ::testing::Values(DatabaseRow{"Psx2", "Psx2", "VL_GFX_CAPABILITY_MAX_SIZE_X", "640"},
                      DatabaseRow{"Xbox", "Xbox", "VL_GFX_CAPABILITY_MAX_ANISOTROPY", "0"},
                      DatabaseRow{"Generic", "Generic",
                                  "VL_GFX_CAPABILITY_MAX_MULTI_SAMPLE_ANTIALIASING_QUALITY", "1"},
                      DatabaseRow{"ContextlessManager", "Context",
                                  "VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES", "0"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
