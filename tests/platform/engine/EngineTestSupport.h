#pragma once

// Shared fixture of the engine tests: every test runs on a freshly started core and ends by
// shutting it down, after checking that it left no engine object alive.

#include "platform/engine/VLCore/vlArkCore.h"

#include <gtest/gtest.h>

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Vor::Core::vlArkCore::isStarted());
        Vor::Core::vlRefVelmora(3710);
        baseline_ = Vor::Core::vlGetLiveObjectCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(Vor::Core::vlGetLiveObjectCount(), baseline_) << "engine objects leaked";
        Vor::Core::vlReleaseVelmora();
    }

private:
    long baseline_ = 0;
};
