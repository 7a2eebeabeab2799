#pragma once

// Fixture of the rendering-library tests: a started engine core per test, no engine object
// left alive at its end, and creation of any registered class by name.

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <gtest/gtest.h>

class GfxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Vor::Core::vlArkCore::isStarted());
        Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
        Vor::Core::vlRefVelmora(3710);
        baseline_ = Vor::Core::vlGetLiveObjectCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(Vor::Core::vlGetLiveObjectCount(), baseline_) << "engine objects leaked";
        Vor::Core::vlReleaseVelmora();
    }
    // Position of a class in the core's registration order, -1 when not registered.
    static int registrationIndex(const char* name)
    {
        Vor::Core::vlMetaObject* meta = Vor::Core::vlArkCore::findClass(name);
        for (uint32_t i = 0; i < Vor::Core::vlArkCore::getClassCount(); ++i)
            if (Vor::Core::vlArkCore::getClass(i) == meta)
                return static_cast<int>(i);
        return -1;
    }

private:
    long baseline_ = 0;
};
