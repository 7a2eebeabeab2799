// The engine start and stop: once per process, the classes registered, the flag of
// velmoraext kept, and a stop without a start or a start with the flag already set.

#include "render/EngineStart.h"

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <gtest/gtest.h>

namespace render_tests
{

namespace
{

using Vor::Core::vlArkCore;
using namespace orlend::render;

// Each name is looked up in the core's class registry after a start, so the spelling must match
// the registered name exactly.
const char* const kEngineClasses[] = {
    "vlAlphaFunctionAttr",    "vlAlphaStateAttr",
    "vlBlendStateAttr",       "vlClearAttr",
    "vlClipPlaneAttr",        "vlClipPlaneStateAttr",
    "vlColorMaskAttr",        "vlCullFaceAttr",
    "vlDepthFunctionAttr",    "vlDepthStateAttr",
    "vlDepthWriteStateAttr",  "vlFrontFaceWindingOrderAttr",
    "vlLightingStateAttr",    "vlLineStippleAttr",
    "vlLineStippleStateAttr", "vlLineWidthAttr",
    "vlMaterialAttr",         "vlPolygonModeAttr",
    "vlPolygonOffsetAttr",    "vlPolygonOffsetStateAttr",
    "vlStencilFunctionAttr",  "vlStencilStateAttr",
    "vlTextureAttr",          "vlTextureBindAttr",
    "vlTextureFunctionAttr",  "vlTextureMatrixStateAttr",
    "vlTextureStateAttr",     "vlFrustCullTraversal",
};
// These are registered without the prefix the engine's classes carry, but are found through the
// same lookup.
const char* const kExtensionClasses[] = {
    "BackEdgeSorter", "ComponentInstanceAttr", "GeometryStateAttr",
    "LayerAttr",      "MaterialAttr",          "Ray",
};

// The core and the flag belong to the whole process, so each test must begin and end with the core
// stopped and the flag cleared.
class EngineStart : public testing::Test
{
protected:
    void SetUp() override
    {
        // Stops a test at once if an earlier one left the core running or the flag set, as its
        // results would then mean nothing.
        ASSERT_FALSE(vlArkCore::isStarted());
        ASSERT_FALSE(tarvio_velmoraext_Get_Initialized());
    }
    void TearDown() override
    {
        // StopEngine goes first so that it gives back its own start. The flag and any references a
        // test took itself are cleared afterwards; StopWithoutStartDoesNothing leaves both behind.
        // The loop is needed because one release takes off only one reference.
        StopEngine();
        tarvio_velmoraext_Set_Initialized(false);
        while (vlArkCore::isStarted())
        {
            Vor::Core::vlReleaseVelmora();
        }
    }
};

TEST_F(EngineStart, StartsTheCoreOnceAndRegistersTheClasses)
{
    StartEngine();
    // This must hold before the next line reads through ArkCore.
    ASSERT_TRUE(vlArkCore::isStarted());
    EXPECT_EQ(Vor::Core::ArkCore->getVersion(), 3710);
    EXPECT_TRUE(tarvio_velmoraext_Get_Initialized());
    for (const char* name : kEngineClasses)
    {
        EXPECT_NE(vlArkCore::findClass(name), nullptr) << name;
    }
    for (const char* name : kExtensionClasses)
    {
        EXPECT_NE(vlArkCore::findClass(name), nullptr) << name;
    }
    {
        // The traversal fields exist: a value set on a traversal is kept.
        Vor::Core::vlSmartPointer<Vor::Sg::vlFrustCullTraversal> traversal =
            Vor::Sg::vlFrustCullTraversal::_instantiateRef();
        // The enclosing block ends the smart pointer's hold on the traversal before StopEngine
        // shuts the core down.
        ASSERT_NE(traversal.get(), nullptr);
        Vor::tarvio::PixelSizeScale::SetValue(2.5f, traversal.get());
        EXPECT_EQ(Vor::tarvio::PixelSizeScale::GetValue(traversal.get()), 2.5f);
        Vor::tarvio::ShaderLibrary library;
        Vor::tarvio::ShaderLibrary::SetShaderLibrary(&library, traversal.get());
        EXPECT_EQ(Vor::tarvio::ShaderLibrary::GetShaderLibrary(traversal.get()), &library);
    }

    // A repeated start must not take another reference. The engine holds one and the call below
    // adds one, which gives 2; a second one taken here would give 3.
    StartEngine();
    // One start so far: another start of the core counts the second.
    EXPECT_EQ(Vor::Core::vlRefVelmora(3710), 2);
    // Gives back the reference taken for the count, otherwise the core would still be running
    // after StopEngine.
    Vor::Core::vlReleaseVelmora();

    StopEngine();
    EXPECT_FALSE(vlArkCore::isStarted());
    EXPECT_FALSE(tarvio_velmoraext_Get_Initialized());
    // Two starts were made but the first stop already ended the engine, so this one finds nothing
    // to do.
    StopEngine();
    EXPECT_FALSE(vlArkCore::isStarted());
}

TEST_F(EngineStart, StartsAgainAfterAStop)
{
    // The second start has to register the classes again and not assume that those of the first
    // are still there.
    StartEngine();
    StopEngine();
    StartEngine();
    EXPECT_TRUE(vlArkCore::isStarted());
    EXPECT_NE(vlArkCore::findClass("vlTextureBindAttr"), nullptr);
    EXPECT_TRUE(tarvio_velmoraext_Get_Initialized());
}

TEST_F(EngineStart, StopWithoutStartDoesNothing)
{
    // The core and the flag are set up directly, not through StartEngine, so StopEngine owns
    // neither and must leave both alone.
    Vor::Core::vlRefVelmora(3710);
    tarvio_velmoraext_Set_Initialized(true);
    StopEngine();
    EXPECT_TRUE(vlArkCore::isStarted()) << "the core someone else started stays";
    EXPECT_TRUE(tarvio_velmoraext_Get_Initialized());
}

TEST_F(EngineStart, FlagAlreadySetStartsAndRegistersNothing)
{
    // A flag that is already set makes StartEngine leave out the core as well as the registration,
    // which is why the lookups find no class of either kind.
    tarvio_velmoraext_Set_Initialized(true);
    StartEngine();
    EXPECT_FALSE(vlArkCore::isStarted());
    EXPECT_EQ(vlArkCore::findClass("BackEdgeSorter"), nullptr);
    EXPECT_EQ(vlArkCore::findClass("vlAlphaFunctionAttr"), nullptr);
    EXPECT_TRUE(tarvio_velmoraext_Get_Initialized());
    // The start counted: the stop clears the flag.
    StopEngine();
    EXPECT_FALSE(tarvio_velmoraext_Get_Initialized());
}

} // namespace

} // namespace render_tests
