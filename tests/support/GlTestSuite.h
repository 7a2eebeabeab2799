#pragma once

// A GoogleTest fixture whose suite shares one GL test context: a display connection per test
// is slow and the server may refuse a burst of them. Without a display with GLX the tests
// skip, saying why, or fail when the test script started the display.

#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestContext.h"

#include <gtest/gtest.h>

class GlTestSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { context_ = new GlTestContext(); }
    static void TearDownTestSuite()
    {
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override
    {
        TARVIO_REQUIRE_DISPLAY(context_ != nullptr && context_->isCurrent(),
                               "needs an X display with GLX");
    }

private:
    static inline GlTestContext* context_ = nullptr;
};
