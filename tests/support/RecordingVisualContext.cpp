/*
 * Turns the calls gathered by the recording context into texts that tests can compare, whole or
 * for one slot, in recording order. Each request builds its texts afresh, so a list taken earlier
 * stays as it was when more calls follow.
 */
#include "tests/support/RecordingVisualContext.h"

#include "platform/engine/VLCore/vlArkRegister.h"

namespace Vor::Gfx::test
{

VL_IMPLEMENT_ENGINE_CLASS(RecordingVisualContext, Vor::Gfx::vlVisualContext,
                          Vor::Core::vlNoLibraryInit, nullptr, nullptr, nullptr)

Vor::Core::vlSmartPointer<RecordingVisualContext> RecordingVisualContext::create()
{
    return Vor::Core::vlSmartPointer<RecordingVisualContext>(
        RecordingVisualContext::_instantiateRef());
}

std::vector<std::string> RecordingVisualContext::callTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(_calls.size());
    for (const Call& call : _calls)
        texts.push_back(call.text());
    return texts;
}

std::vector<std::string> RecordingVisualContext::callsOf(int slot) const
{
    std::vector<std::string> texts;
    for (const Call& call : _calls)
        if (call.slot == slot)
            texts.push_back(call.text());
    return texts;
}

std::string RecordingVisualContext::pointerText(const void* pointer)
{
    if (pointer == nullptr)
        return "null";
    char buffer[32];
    // A 64-bit address printed as 0x and 16 digits takes 20 bytes with the @ and the terminator,
    // so it fits.
    std::snprintf(buffer, sizeof(buffer), "@%p", pointer);
    return buffer;
}

} // namespace Vor::Gfx::test
