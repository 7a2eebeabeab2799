#pragma once

// A render context for tests: an engine class derived from vlVisualContext whose platform
// operations (the pure slots) and no-op base slots record each call as (slot, operation,
// arguments) and answer what the test set, so the base behaviour and the callers of a
// context can be checked without a device. The base class's own operations run unchanged.
//
// Arguments are recorded as text: numbers and enumerations in decimal, floats with %g,
// vectors "(x, y, z, w)", texts quoted, pointers "null" or pointerText(pointer).

#include "gfx/vlGfxClasses.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <any>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Vor::Gfx::test
{

// One argument as the fake records it.
template <class T>
std::string formatArgument(const T& value);

class RecordingVisualContext : public Vor::Gfx::vlVisualContext
{
    VL_ENGINE_CLASS(RecordingVisualContext)

    struct Call
    {
        int slot;
        std::string name;
        std::string arguments;
        // "name(arguments)"
        std::string text() const { return name + "(" + arguments + ")"; }
    };
    // Runs inside a call with its arguments (a std::tuple of their values).
    using Handler = std::function<void(const std::any& arguments)>;

    // A new fake in the default pool (one reference, owned by the caller).
    static Vor::Core::vlSmartPointer<RecordingVisualContext> create();

    const std::vector<Call>& calls() const { return _calls; }
    // The recorded calls as "name(arguments)" texts, in order.
    std::vector<std::string> callTexts() const;
    // The texts of the calls of one slot.
    std::vector<std::string> callsOf(int slot) const;
    void clearCalls() { _calls.clear(); }

    // What getCapability answers (0 for a capability never set).
    void setCapability(Vor::Gfx::VL_GFX_CAPABILITY capability, int value)
    {
        _capabilities[capability] = value;
    }
    // What a slot answers (its result type's zero when never set).
    template <class R>
    void setAnswer(int slot, R value)
    {
        _answers[slot] = value;
    }
    void setHandler(int slot, Handler handler) { _handlers[slot] = std::move(handler); }

    static std::string pointerText(const void* pointer);

    // The protected members of the base class, for the tests.
    using vlVisualContext::initClipPlanes;
    using vlVisualContext::loadDefaultDriverDatabase;
    using vlVisualContext::readRegistrySettings;
    using vlVisualContext::softwareBlendVertex;
    using vlVisualContext::updateFrameRateDisplay;
    bool showFrameRate() const { return _showFrameRate; }
    bool commandLineFrameRate() const { return _commandLineFrameRate; }
    uint32_t blendIndex() const { return _blendIndex; }
    const Vor::Math::vlMatrix44f* normalMatrices() const
    {
        return static_cast<const Vor::Math::vlMatrix44f*>(_inverseTranspose.data);
    }
    // Changes the stored hint behind the context's back (the cached inverse stays).
    void overwriteViewMatrixHint(const Vor::Math::vlMatrix44f& matrix) { _viewMatrixHint = matrix; }
    unsigned clipPlaneCount() const
    {
        return _clipPlaneList != nullptr ? _clipPlaneList->getCount() : 0;
    }

    VL_VISUAL_CONTEXT_USING_OVERLOADS(vlVisualContext)

#define RVC_RECORD_PURE_(slot, R, name, params, args, cv)                                          \
    R name params cv override                                                                      \
    {                                                                                              \
        return record<R>(slot, #name, std::make_tuple args);                                       \
    }
#define RVC_RECORD_OGL_ RVC_RECORD_PURE_
#define RVC_RECORD_BASE_(slot, R, name, params, args, cv)
#define RVC_RECORD_NOOP_(slot, R, name, params, args, cv)                                          \
    R name params cv override                                                                      \
    {                                                                                              \
        record<void>(slot, #name, std::make_tuple args);                                           \
        return vlVisualContext::name args;                                                         \
    }
#define RVC_RECORD_(slot, kind, R, name, params, args, cv, answer)                                 \
    RVC_RECORD_##kind##_(slot, R, name, params, args, cv)

    VL_VISUAL_CONTEXT_OPERATIONS(RVC_RECORD_)

#undef RVC_RECORD_
#undef RVC_RECORD_NOOP_
#undef RVC_RECORD_BASE_
#undef RVC_RECORD_OGL_
#undef RVC_RECORD_PURE_

protected:
    void outputText(int x, int y, const char* text) override
    {
        record<void>(24, "outputText", std::make_tuple(x, y, text));
    }

private:
    template <class R, class... A>
    R record(int slot, const char* name, std::tuple<A...> arguments) const
    {
        std::string text;
        std::apply([&text](const auto&... value)
                   { ((text += (text.empty() ? "" : ", ") + formatArgument(value)), ...); },
                   arguments);
        _calls.push_back({slot, name, text});
        if (auto handler = _handlers.find(slot); handler != _handlers.end())
            handler->second(std::any(arguments));
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_same_v<std::tuple<A...>,
                                          std::tuple<Vor::Gfx::VL_GFX_CAPABILITY>>)
        {
            auto found = _capabilities.find(std::get<0>(arguments));
            return found != _capabilities.end() ? found->second : 0;
        }
        else
        {
            auto found = _answers.find(slot);
            if (found != _answers.end())
                if (const R* value = std::any_cast<R>(&found->second))
                    return *value;
            return R{};
        }
    }

    mutable std::vector<Call> _calls;
    std::map<int, int> _capabilities;
    std::map<int, std::any> _answers;
    std::map<int, Handler> _handlers;
};

template <class T>
std::string formatArgument(const T& value)
{
    char buffer[64];
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else if constexpr (std::is_integral_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_floating_point_v<T>)
    {
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
        return buffer;
    }
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return value != nullptr ? "\"" + std::string(value) + "\"" : "null";
    else if constexpr (std::is_pointer_v<T>)
        return RecordingVisualContext::pointerText(value);
    else if constexpr (std::is_same_v<T, Vor::Math::vlVec4f>)
        return "(" + formatArgument(value[0]) + ", " + formatArgument(value[1]) + ", " +
               formatArgument(value[2]) + ", " + formatArgument(value[3]) + ")";
    else if constexpr (std::is_same_v<T, Vor::Math::vlVec3f>)
        return "(" + formatArgument(value[0]) + ", " + formatArgument(value[1]) + ", " +
               formatArgument(value[2]) + ")";
    else if constexpr (std::is_same_v<T, Vor::Math::vlMatrix44f>)
    {
        std::string text = "[";
        for (int i = 0; i < 16; ++i)
            text += (i > 0 ? " " : "") + formatArgument(value.getValue()[i]);
        return text + "]";
    }
    else if constexpr (std::is_same_v<T, Vor::Gfx::vlVertexComponentFilter>)
    {
        std::snprintf(buffer, sizeof(buffer), "0x%x", static_cast<unsigned>(value));
        return buffer;
    }
    else
        return RecordingVisualContext::pointerText(value.get());
}

} // namespace Vor::Gfx::test
