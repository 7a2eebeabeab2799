// What the capability managers answer: the bound context, the cache, the constant managers
// and the three fixed target tables, and their publication into the driver database.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "platform/engine/VLCore/vlDriverDatabase.h"

#include <cstdio>

namespace Vor::Gfx
{

namespace
{
// One row of a fixed table; a table lists ids in order from 0, so row i answers id i.
struct CapabilityRow
{
    // Lookups go by position and do not compare this id, so a row inserted, dropped or moved
    // shifts the answers of the rows after it.
    VL_GFX_CAPABILITY id;
    const char* name;
    int value;
};

// Builds the id and its text from one token, so they cannot drift apart: (MAX_LIGHTS, 8) gives
// VL_GFX_CAPABILITY_MAX_LIGHTS, the same words as a string, and 8.
#define VL_CAPABILITY_ROW_(id, value)                                                              \
    {                                                                                              \
        VL_GFX_CAPABILITY_##id, "VL_GFX_CAPABILITY_" #id, value                                    \
    }

// Ends after 26 rows at MAX_VERTEX_STREAM, so ids from 26 on, starting with MAX_CLIP_PLANES, are
// answered 0 by lookUp.
const CapabilityRow kGamecubeTable[] = {
    VL_CAPABILITY_ROW_(MAX_SIZE_X, 640),
    VL_CAPABILITY_ROW_(MAX_SIZE_Y, 480),
    VL_CAPABILITY_ROW_(MAX_COLOR_BITS, 8),
    VL_CAPABILITY_ROW_(MAX_ALPHA_BITS, 8),
    VL_CAPABILITY_ROW_(MAX_DEPTH_BITS, 8),
    VL_CAPABILITY_ROW_(MAX_STENCIL_BITS, 0),
    VL_CAPABILITY_ROW_(MAX_OFFSCREEN_RENDER_BUFFERS, 0),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_SIZE, 1024),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_STAGES, 16),
    VL_CAPABILITY_ROW_(MAX_LIGHTS, 8),
    VL_CAPABILITY_ROW_(MAX_VISIBLE_BUFFERS, 1),
    VL_CAPABILITY_ROW_(MAX_OFFSCREEN_BUFFERS, 0),
    VL_CAPABILITY_ROW_(CURRENT_TEXTURE_SETUP_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(MAX_VERTEX_BLEND_MATRICES, 0),
    VL_CAPABILITY_ROW_(MAX_NUM_VERTEX_SHADER_CONSTANTS, 0),
    VL_CAPABILITY_ROW_(HARDWARE_VERTEX_SHADER_SUPPORT, 0),
    VL_CAPABILITY_ROW_(HARDWARE_PIXEL_SHADER_SUPPORT, 0),
    VL_CAPABILITY_ROW_(DOT_PRODUCT_3_TEXTURE_FUNCTION_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(GL2_SHADERS_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT1_SUPPORT, 1),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT3_SUPPORT, 0),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT5_SUPPORT, 0),
    VL_CAPABILITY_ROW_(HARDWARE_ETC1_SUPPORT, 0),
    VL_CAPABILITY_ROW_(CUBE_MAP_SUPPORT, 0),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_STAGES_PSX2, 0),
    VL_CAPABILITY_ROW_(MAX_VERTEX_STREAM, 1),
};

// The longest of the three tables, with 35 rows, and also the source of names for
// getCapabilityName. It therefore needs a row for each id below VL_GFX_CAPABILITY_COUNT, even
// where the value is 0; a shorter table would be read past its end there.
const CapabilityRow kPsx2Table[] = {
    VL_CAPABILITY_ROW_(MAX_SIZE_X, 640),
    VL_CAPABILITY_ROW_(MAX_SIZE_Y, 448),
    VL_CAPABILITY_ROW_(MAX_COLOR_BITS, 24),
    VL_CAPABILITY_ROW_(MAX_ALPHA_BITS, 8),
    VL_CAPABILITY_ROW_(MAX_DEPTH_BITS, 32),
    VL_CAPABILITY_ROW_(MAX_STENCIL_BITS, 0),
    VL_CAPABILITY_ROW_(MAX_OFFSCREEN_RENDER_BUFFERS, 0),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_SIZE, 1024),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_STAGES, 1),
    VL_CAPABILITY_ROW_(MAX_LIGHTS, 8),
    VL_CAPABILITY_ROW_(MAX_VISIBLE_BUFFERS, 1),
    VL_CAPABILITY_ROW_(MAX_OFFSCREEN_BUFFERS, 0),
    VL_CAPABILITY_ROW_(CURRENT_TEXTURE_SETUP_SUPPORTED, 1),
    VL_CAPABILITY_ROW_(MAX_VERTEX_BLEND_MATRICES, 4),
    VL_CAPABILITY_ROW_(MAX_NUM_VERTEX_SHADER_CONSTANTS, 0),
    VL_CAPABILITY_ROW_(HARDWARE_VERTEX_SHADER_SUPPORT, 0),
    VL_CAPABILITY_ROW_(HARDWARE_PIXEL_SHADER_SUPPORT, 0),
    VL_CAPABILITY_ROW_(DOT_PRODUCT_3_TEXTURE_FUNCTION_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(GL2_SHADERS_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT1_SUPPORT, 0),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT3_SUPPORT, 0),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT5_SUPPORT, 0),
    VL_CAPABILITY_ROW_(HARDWARE_ETC1_SUPPORT, 0),
    VL_CAPABILITY_ROW_(CUBE_MAP_SUPPORT, 0),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_STAGES_PSX2, 2),
    VL_CAPABILITY_ROW_(MAX_VERTEX_STREAM, 1),
    VL_CAPABILITY_ROW_(MAX_CLIP_PLANES, 0),
    VL_CAPABILITY_ROW_(FRAMEBUFFER_OBJECT_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(DUALHEAD_ON, 0),
    VL_CAPABILITY_ROW_(DUALHEAD_SIZE_X, 0),
    VL_CAPABILITY_ROW_(DUALHEAD_SIZE_Y, 0),
    VL_CAPABILITY_ROW_(STENCIL_WRAP_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(MULTI_SAMPLE_ANTIALIASING_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(MAX_MULTI_SAMPLE_ANTIALIASING_QUALITY, 0),
    VL_CAPABILITY_ROW_(MAX_ANISOTROPY, 1),
};

// Also 26 rows long. A 0 written here and a 0 for an id beyond the table look the same to a
// caller.
const CapabilityRow kXboxTable[] = {
    VL_CAPABILITY_ROW_(MAX_SIZE_X, 0),
    VL_CAPABILITY_ROW_(MAX_SIZE_Y, 0),
    VL_CAPABILITY_ROW_(MAX_COLOR_BITS, 0),
    VL_CAPABILITY_ROW_(MAX_ALPHA_BITS, 0),
    VL_CAPABILITY_ROW_(MAX_DEPTH_BITS, 0),
    VL_CAPABILITY_ROW_(MAX_STENCIL_BITS, 0),
    VL_CAPABILITY_ROW_(MAX_OFFSCREEN_RENDER_BUFFERS, 0),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_SIZE, 0),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_STAGES, 0),
    VL_CAPABILITY_ROW_(MAX_LIGHTS, 8),
    VL_CAPABILITY_ROW_(MAX_VISIBLE_BUFFERS, 0),
    VL_CAPABILITY_ROW_(MAX_OFFSCREEN_BUFFERS, 0),
    VL_CAPABILITY_ROW_(CURRENT_TEXTURE_SETUP_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(MAX_VERTEX_BLEND_MATRICES, 0),
    VL_CAPABILITY_ROW_(MAX_NUM_VERTEX_SHADER_CONSTANTS, 0),
    VL_CAPABILITY_ROW_(HARDWARE_VERTEX_SHADER_SUPPORT, 1),
    VL_CAPABILITY_ROW_(HARDWARE_PIXEL_SHADER_SUPPORT, 1),
    VL_CAPABILITY_ROW_(DOT_PRODUCT_3_TEXTURE_FUNCTION_SUPPORTED, 1),
    VL_CAPABILITY_ROW_(GL2_SHADERS_SUPPORTED, 0),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT1_SUPPORT, 1),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT3_SUPPORT, 1),
    VL_CAPABILITY_ROW_(HARDWARE_S3TC_DXT5_SUPPORT, 1),
    VL_CAPABILITY_ROW_(HARDWARE_ETC1_SUPPORT, 0),
    VL_CAPABILITY_ROW_(CUBE_MAP_SUPPORT, 1),
    VL_CAPABILITY_ROW_(MAX_TEXTURE_STAGES_PSX2, 0),
    VL_CAPABILITY_ROW_(MAX_VERTEX_STREAM, 1),
};

#undef VL_CAPABILITY_ROW_

// N is deduced from the array, so the bound follows the table when rows are added.
// MAX_CLIP_PLANES, id 26, fails the test against a 26-row table and gives 0, but reads a real row
// of the 35-row one.
template <size_t N>
int lookUp(const CapabilityRow (&table)[N], VL_GFX_CAPABILITY capability)
{
    const auto id = static_cast<int>(capability);
    return id >= 0 && static_cast<size_t>(id) < N ? table[id].value : 0;
}

// Turns a member call into a plain function pointer that publishCapabilities can take. The pointer
// must have been made from a Manager pointer of exactly this type, since the cast back from void
// adjusts and checks nothing.
template <class Manager>
int askManager(const void* manager, VL_GFX_CAPABILITY capability)
{
    return static_cast<const Manager*>(manager)->getCapability(capability);
}

// Guards both the name table and the cache array against ids made by casting an arbitrary integer,
// negative ones included.
bool isCapability(VL_GFX_CAPABILITY capability)
{
    return capability >= 0 && capability < VL_GFX_CAPABILITY_COUNT;
}
} // namespace

// The result points at a string literal, so it stays valid for the whole run and is not to be
// freed.
const char* vlCapabilityManager::getCapabilityName(VL_GFX_CAPABILITY capability)
{
    return isCapability(capability) ? kPsx2Table[capability].name : nullptr;
}

// Takes a function and an untyped manager instead of a vlCapabilityManager, because the Xbox
// manager does not derive from that class. Each answer is turned into decimal text and stored
// under the capability's full name; a zero answer is stored too, as "0".
void vlCapabilityManager::publishCapabilities(Core::vlDriverDatabase* database,
                                              int (*answer)(const void*, VL_GFX_CAPABILITY),
                                              const void* manager)
{
    if (database == nullptr)
        return;
    for (int id = 0; id < VL_GFX_CAPABILITY_COUNT; ++id)
    {
        const auto capability = static_cast<VL_GFX_CAPABILITY>(id);
        // The texture set-up capability describes the moment, not the device.
        if (capability == VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED)
            continue;
        // Enough for any 32-bit int: the longest, -2147483648, takes 11 characters and the
        // terminator.
        char value[16];
        std::snprintf(value, sizeof(value), "%d", answer(manager, capability));
        // The name cannot be null here, as the loop stays within the range getCapabilityName
        // accepts.
        database->setSubProperty(kDriverDatabaseType, getCapabilityName(capability), value);
    }
}

void vlCapabilityManager::detectDriverDatabaseProperties(Core::vlDriverDatabase* database)
{
    // Instantiated for the base class, yet getCapability is virtual, so the answers come from the
    // derived manager.
    publishCapabilities(database, &askManager<vlCapabilityManager>, this);
}

int vlVisualContextCapabilityManager::getCapability(VL_GFX_CAPABILITY capability) const
{
    // A 0 may mean either that no context is bound or that the context itself answered 0.
    return _visualContext != nullptr ? _visualContext->getCapability(capability) : 0;
}

void vlVisualContextCapabilityManager::setVisualContext(vlVisualContext* context)
{
    // Binding the same context again must leave its reference count as it is.
    if (context == _visualContext)
        return;
    // The new reference is taken before the old one is dropped, so the new context survives even
    // if the old one held the last other reference to it.
    Core::vlObject::ref(context);
    Core::vlObject::release(_visualContext);
    _visualContext = context;
}

void vlVisualContextCapabilityManager::userDestruct()
{
    // Drops the counted reference before the base class is torn down, and leaves the pointer null
    // so that a second call releases nothing more.
    setVisualContext(nullptr);
    vlCapabilityManager::userDestruct();
}

int vlCapabilityCache::getCapability(VL_GFX_CAPABILITY capability) const
{
    // The test is against VL_GFX_CAPABILITY_COUNT, so that count must not grow past the array's 35
    // elements.
    return isCapability(capability) ? capibility_cache_[capability] : 0;
}

// Takes a snapshot: later changes in the context are not seen until this runs again, and no
// reference to the context is kept. A null context sets the entries to 0, which makes this a way
// to clear the cache.
void vlCapabilityCache::cacheCapabilities(vlVisualContext* context)
{
    for (int id = 0; id < VL_GFX_CAPABILITY_COUNT; ++id)
    {
        const auto capability = static_cast<VL_GFX_CAPABILITY>(id);
        // The null test has to come before the branch that calls the context.
        if (capability == VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED || context == nullptr)
            capibility_cache_[id] = 0;
        else
            capibility_cache_[id] = context->getCapability(capability);
    }
}

int vlGenericCapabilityManager::getCapability(VL_GFX_CAPABILITY) const
{
    // Sizes and limits get the same answer as yes-or-no capabilities, so MAX_TEXTURE_SIZE reads as
    // 1 too; the id is not range-checked.
    return 1;
}

int vlFileCapabilityManager::getCapability(VL_GFX_CAPABILITY) const
{
    return 0;
}

int vlXboxCapabilityManager::getCapability(VL_GFX_CAPABILITY capability) const
{
    // For example, MAX_LIGHTS is id 9 and gives 8, while MAX_ANISOTROPY, id 34, lies beyond the 26
    // rows and gives 0.
    return lookUp(kXboxTable, capability);
}

void vlXboxCapabilityManager::detectDriverDatabaseProperties(Core::vlDriverDatabase* database)
{
    // The template argument must be this class, not vlCapabilityManager: the object is no
    // vlCapabilityManager, and a cast to one would make the virtual call undefined.
    vlCapabilityManager::publishCapabilities(database, &askManager<vlXboxCapabilityManager>, this);
}

int vlPsx2CapabilityManager::getCapability(VL_GFX_CAPABILITY capability) const
{
    // This table reaches the last id, so MAX_ANISOTROPY, id 34, gives the 1 of its own row.
    return lookUp(kPsx2Table, capability);
}

int vlGamecubeCapabilityManager::getCapability(VL_GFX_CAPABILITY capability) const
{
    // HARDWARE_S3TC_DXT1_SUPPORT, id 19, gives 1; FRAMEBUFFER_OBJECT_SUPPORTED, id 27, is past the
    // end and gives 0.
    return lookUp(kGamecubeTable, capability);
}

} // namespace Vor::Gfx
