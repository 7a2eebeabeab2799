// What vlVisualContext does around its state: the process-wide list of contexts, the engine
// settings and the driver database, the frame-rate text, shader-language detection, the
// standard shader input and sampler lists and the named shader parameter bindings.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlShaderParameterBindings.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlDriverDatabase.h"
#include "platform/engine/VLCore/vlOutput.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

#include <cstdio>
#include <strings.h>

namespace Vor::Gfx
{

namespace
{
// Surrounds a visual context's lifetime with shared and owned helpers. Construction enters the
// context in a process-wide list and creates its timer and parameter bindings, and destruction
// undoes this and also frees the vertex arrays and normal matrices that later calls stored. At
// start-up the driver database works on the registry section named here before the context reads
// its own flags from it. One of those flags then decides whether the frame-rate text is drawn or
// printed. The remaining methods classify shader source by its first characters, build fresh lists
// for shader programs and forward named parameters to the bindings object.
constexpr int kSettingsSection = 4;

// Every context of the process, in construction order; made with the first context and
// released with the last. Contexts live on one thread, so it is unguarded.
vlVisualContextList* gContextList = nullptr;

// The frame-rate window, shared by every context of the process.
struct FrameRateWindow
{
    // Longest frame time that still counts as "no frame yet" for the shortest time.
    static constexpr float kNoShortest = 1000000.0f;
    // A window closes once its frames add up to this many seconds.
    static constexpr float kWindowSeconds = 1.5f;

    uint32_t frames = 0;
    float summedTime = 0;
    // Sums the second argument of updateFrameRateDisplay, separately from the frame times that
    // decide when the window closes.
    float summedSecond = 0;
    float shortest = kNoShortest;
    float longest = 0;
    // Survives the closing of a window, so the last finished text can be drawn on every frame
    // until the next one replaces it.
    char text[vlVisualContext::kFrameRateTextSize] = {};
    float lastFrameRate = 0;
    float lastMeanSecondMs = 0;
};
FrameRateWindow gFrameRate;

// Ignores case and compares no further than the prefix, so "//!cg" and "//!Cgfx" both match
// "//!Cg". A text shorter than the prefix fails, because the comparison stops at its terminating
// zero.
bool startsWith(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// The context holds its bindings as an untyped pointer. Every use goes through this cast, and the
// delete in userDestruct needs it so that the right destructor runs.
vlShaderParameterBindings* bindingsOf(void* table)
{
    return static_cast<vlShaderParameterBindings*>(table);
}
} // namespace

// The base class is set up first. A list or timer that cannot be made is tolerated: the context
// then works without being listed, or without a timer.
void vlVisualContext::userConstruct()
{
    Core::vlContext::userConstruct();
    if (gContextList == nullptr)
        gContextList = vlVisualContextList::_instantiate();
    if (gContextList != nullptr)
        gContextList->append(this);
    _timer = Core::vlTimer::_instantiateFromPool(getMemoryPool());
    if (_timer != nullptr)
        _timer->start();
    _namedParameterDataBindings = new vlShaderParameterBindings();
}

// Pointers are cleared as their objects go, and the base class is torn down last because the steps
// before it still use the context.
void vlVisualContext::userDestruct()
{
    Core::vlObject::release(_timer);
    _timer = nullptr;
    if (gContextList != nullptr)
    {
        gContextList->removeObject(this);
        // The last context to leave drops the list and clears the pointer, so a context
        // constructed later starts a new one.
        if (gContextList->getCount() == 0)
        {
            gContextList->release();
            gContextList = nullptr;
        }
    }
    delete bindingsOf(_namedParameterDataBindings);
    _namedParameterDataBindings = nullptr;
    // These are the references that setVertexArray took for each stream.
    for (vlVertexArray2*& array : _vertexArray2)
    {
        Core::vlObject::release(array);
        array = nullptr;
    }
    // Only the normal matrices belong to the context. The blending matrices they were computed
    // from stay with the caller of setBlendingMatrices, so they are not freed here.
    Core::vlMemory::vlFree(_inverseTranspose.data);
    _inverseTranspose = Core::vlMemoryRef();
    _inverseTransposeCount = 0;
    Core::vlContext::userDestruct();
}

// Gives the oldest context still in the list, or null when there is none. No reference is added
// for the caller.
vlVisualContext* vlVisualContext::findVisualContext()
{
    if (gContextList == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < gContextList->getCount(); ++i)
        if (vlVisualContext* context = vlVisualContext::dynamicCast(gContextList->get(i)))
            return context;
    return nullptr;
}

// Each flag is passed as its own default, so a setting that is absent from the registry leaves the
// flag as it was.
void vlVisualContext::readRegistrySettings()
{
    Utils::vlGetRegistryValue(kSettingsSection, "showFrameRate", _showFrameRate, _showFrameRate);
    Utils::vlGetRegistryValue(kSettingsSection, "commandLineFrameRate", _commandLineFrameRate,
                              _commandLineFrameRate);
    Utils::vlGetRegistryValue(kSettingsSection, "discardOriginalTextureImages",
                              _discardOriginalTextureImages, _discardOriginalTextureImages);
}

void vlVisualContext::loadDefaultDriverDatabase()
{
    bool ignore = false;
    Utils::vlGetRegistryValue(kSettingsSection, "ignoreDriverDatabase", ignore, false);
    // Leaving here also skips readRegistrySettings, so the flags keep their present values.
    if (ignore)
        return;
    Core::vlDriverDatabase* database =
        Core::ArkCore != nullptr ? Core::ArkCore->getDriverDatabase() : nullptr;
    Core::vlRegistry* registry = Core::ArkCore != nullptr ? Core::ArkCore->getRegistry() : nullptr;
    if (database != nullptr)
    {
        // Property detection takes a list of contexts, so this one is wrapped in a temporary list
        // that goes away with the block.
        Core::vlSmartPointer<Core::vlContextList> contexts(
            Core::vlContextList::_instantiateRefFromPool(getMemoryPool()));
        if (contexts.get() != nullptr)
        {
            contexts->append(this);
            database->detectAllProperties(contexts.get());
        }
        if (database->load("", ""))
            database->applySettings(registry, kSettingsSection);
        // The internal settings are applied whether or not the load above succeeded.
        database->applyInternalSettings(registry, kSettingsSection, false);
    }
    // Must come last: the database was handed the registry for this same section, and the flags
    // have to reflect whatever it left there.
    readRegistrySettings();
}

// Adds one frame to the shared window, so frames reported through different contexts count
// together. For example, frame times of 0.25, 0.25, 0.5 and 0.5 add up to 1.5 and close the window
// with a rate of 4 / 1.5 = 2.67. The text becomes "[ 2: 4]   3 fps/f": slowest rate, fastest rate,
// then the mean.
void vlVisualContext::updateFrameRateDisplay(float frameTime, float second)
{
    FrameRateWindow& window = gFrameRate;
    ++window.frames;
    window.summedTime += frameTime;
    window.summedSecond += second;
    if (frameTime < window.shortest)
        window.shortest = frameTime;
    if (frameTime > window.longest)
        window.longest = frameTime;

    bool newText = false;
    if (window.summedTime >= FrameRateWindow::kWindowSeconds)
    {
        const float frames = static_cast<float>(window.frames);
        const float rate = frames / window.summedTime;
        window.lastFrameRate = rate;
        window.lastMeanSecondMs = window.summedSecond * 1000.0f / frames;
        std::snprintf(window.text, sizeof(window.text), "[%2.0f:%2.0f] %3.0f fps/f",
                      1.0f / window.longest, 1.0f / window.shortest, rate);
        // Only the accumulators restart. The text and the two last values stay readable while the
        // next window fills.
        window.frames = 0;
        window.summedTime = 0;
        window.summedSecond = 0;
        window.shortest = FrameRateWindow::kNoShortest;
        window.longest = 0;
        newText = true;
    }

    // On-screen text has to be drawn again each frame and is empty until the first window closes.
    // Standard output gets one line per closed window instead.
    if (!_commandLineFrameRate)
        outputText(0, 0, window.text);
    else if (newText)
    {
        Core::vlOutput::toStandardOut("FRAME RATE:       %s\n", window.text);
        Core::vlOutput::flushStandardOut();
    }
}

// Looks only at the very start of the source, so even a leading blank makes the language unknown.
// "vs_1_1" gives DX9 assembly and "!!ARBvp1.0" gives ARB, while a "//!" tag that matches none of
// the three names is unknown.
VL_GFX_SHADER_LANGUAGE vlVisualContext::detectShaderLanguage(const char* source)
{
    if (source == nullptr)
        return VL_GFX_SHADER_LANGUAGE_UNKNOWN;
    if (startsWith(source, "//!"))
    {
        if (startsWith(source, "//!Cg"))
            return VL_GFX_SHADER_LANGUAGE_CG;
        if (startsWith(source, "//!HLSL"))
            return VL_GFX_SHADER_LANGUAGE_DX9_HLSL;
        if (startsWith(source, "//!GL2"))
            return VL_GFX_SHADER_LANGUAGE_GL2;
        return VL_GFX_SHADER_LANGUAGE_UNKNOWN;
    }
    if (startsWith(source, "!!ARB"))
        return VL_GFX_SHADER_LANGUAGE_ARB;
    if (startsWith(source, "vs_") || startsWith(source, "ps_"))
        return VL_GFX_SHADER_LANGUAGE_DX9_ASM;
    return VL_GFX_SHADER_LANGUAGE_UNKNOWN;
}

Core::vlSmartPointer<vlVertexDataList> vlVisualContext::createStandardInputList()
{
    struct Row
    {
        const char* name;
        vlVertexData::VL_VERTEX_COMPONENT_TYPE type;
        uint32_t index;
        uint32_t size;
    };
    static const Row rows[] = {
        {"a_vertex", vlVertexData::VL_VERTEX_COMPONENT_POSITION, 0, 3},
        {"a_blend_weights", vlVertexData::VL_VERTEX_COMPONENT_WEIGHT, 0, 4},
        {"a_blend_indices", vlVertexData::VL_VERTEX_COMPONENT_INDEX, 0, 4},
        {"a_normal", vlVertexData::VL_VERTEX_COMPONENT_NORMAL, 0, 3},
        {"a_color", vlVertexData::VL_VERTEX_COMPONENT_COLOR, 0, 4},
        {"a_point_size", vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0, 4},
        {"a_tex_coord0", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 0, 2},
        {"a_tex_coord1", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 1, 2},
        {"a_tex_coord2", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 2, 2},
        {"a_tex_coord3", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 3, 2},
        {"a_tex_coord4", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 4, 2},
        {"a_tex_coord5", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 5, 2},
        {"a_binormal", vlVertexData::VL_VERTEX_COMPONENT_BINORMAL, 0, 4},
        {"a_tangent", vlVertexData::VL_VERTEX_COMPONENT_TANGENT, 0, 4},
    };
    Core::vlMemoryPool* pool = getMemoryPool();
    Core::vlSmartPointer<vlVertexDataList> list(vlVertexDataList::_instantiateRefFromPool(pool));
    if (list.get() == nullptr)
        return list;
    // User ids follow the row order from 0 to 13, so a_tex_coord3 gets 9. Inserting or moving a
    // row renumbers those after it.
    int32_t userId = 0;
    for (const Row& row : rows)
    {
        Core::vlSmartPointer<vlVertexData> data(vlVertexData::_instantiateRefFromPool(pool));
        // A failure part way gives up the whole list, so a caller gets all the inputs or null.
        if (data.get() == nullptr)
            return nullptr;
        data->setName(row.name);
        data->setComponent(row.type, row.index, row.size, userId++);
        list->append(data.get());
    }
    return list;
}

// Stage n becomes a sampler with both unit and number n: 8 stages give 0 to 7. A device without
// stages yields an empty list, whereas null means that an allocation failed.
Core::vlSmartPointer<vlTextureSamplerSourceList> vlVisualContext::createStandardSamplerList()
{
    Core::vlMemoryPool* pool = getMemoryPool();
    Core::vlSmartPointer<vlTextureSamplerSourceList> list(
        vlTextureSamplerSourceList::_instantiateRefFromPool(pool));
    if (list.get() == nullptr)
        return list;
    const int stages = getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES);
    for (int stage = 0; stage < stages; ++stage)
    {
        Core::vlSmartPointer<vlTextureSamplerSource> sampler(
            vlTextureSamplerSource::_instantiateRefFromPool(pool));
        if (sampler.get() == nullptr)
            return nullptr;
        sampler->setTextureUnit(static_cast<uint32_t>(stage));
        sampler->setSamplerNumber(static_cast<uint32_t>(stage));
        list->append(sampler.get());
    }
    return list;
}

// The handle is what setShaderParameterData expects. Without a bindings object the result is -1.
int vlVisualContext::getShaderParameterNameHandle(const char* name)
{
    vlShaderParameterBindings* bindings = bindingsOf(_namedParameterDataBindings);
    return bindings != nullptr ? bindings->getHandle(name) : -1;
}

void vlVisualContext::setShaderParameterData(int handle, const void* data,
                                             VL_GFX_SHADER_CONSTANT_DATA_TYPE type, unsigned count)
{
    if (vlShaderParameterBindings* bindings = bindingsOf(_namedParameterDataBindings))
        bindings->setData(handle, data, type, count);
}

} // namespace Vor::Gfx
