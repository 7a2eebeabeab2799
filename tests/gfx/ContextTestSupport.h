#pragma once

// Fixture of the render-context tests: a started engine core (GfxTest) with one recording
// context, and small helpers for expected call texts.

#include "tests/support/GfxTestSupport.h"
#include "tests/support/RecordingVisualContext.h"

#include <string>
#include <vector>

class ContextTest : public GfxTest
{
protected:
    using Recording = Vor::Gfx::test::RecordingVisualContext;

    void SetUp() override
    {
        GfxTest::SetUp();
        context_ = Recording::create();
        ASSERT_NE(context_.get(), nullptr);
    }
    void TearDown() override
    {
        context_ = nullptr;
        GfxTest::TearDown();
    }
    Recording& context() { return *context_; }

    Vor::Core::vlSmartPointer<Recording> context_;
};

// The texts of a list of expected calls, joined for readable failure output.
inline std::string joinCalls(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call + "\n";
    return text;
}
