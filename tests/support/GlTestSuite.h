#pragma once

// A GoogleTest fixture whose suite shares one GL test context: a display connection per test
// is slow and the server may refuse a burst of them. Tests skip, saying why, when there is no
// display with GLX.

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
        if (context_ == nullptr || !context_->isCurrent())
        {
            GTEST_SKIP() << "needs an X display with GLX (scripts/test.sh runs one)";
        }
    }

private:
    static inline GlTestContext* context_ = nullptr;
};
