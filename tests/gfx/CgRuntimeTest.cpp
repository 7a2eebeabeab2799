// The Cg runtime binding without the real runtime: the system loader finds no library here,
// or the stand-in libraries the tests build (chosen through LD_LIBRARY_PATH), and the pure
// helpers of Cg compiling.

#include "gfx/vlCgRuntime.h"
#include "gfx/vlGfxClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Vor::Gfx;

namespace
{

// What the run's environment expects of the loader: "loaded" with the complete stand-ins,
// anything else when a library or a name is missing.
std::string expectedLoad()
{
    const char* value = std::getenv("TARVIO_CG_EXPECT");
    return value != nullptr ? value : "absent";
}

TEST(CgRuntime, LoadsOnlyWithEveryEntryPoint)
{
    const bool loaded = vlCgRuntime::load();
    EXPECT_EQ(loaded, expectedLoad() == "loaded") << expectedLoad();
    EXPECT_EQ(vlCgRuntime::isLoaded(), loaded);
    EXPECT_EQ(vlCgRuntime::entry(k_cgCreateContext) != nullptr, loaded);
    EXPECT_EQ(vlCgRuntime::entry(vlCgRuntime::kEntryCount), nullptr);
}

TEST(CgRuntime, EntryNamesAreTheFortyFour)
{
    EXPECT_STREQ(vlCgRuntime::kEntryNames[0], "cgGetTypeString");
    EXPECT_STREQ(vlCgRuntime::kEntryNames[vlCgRuntime::kCoreEntryCount - 1], "cgGetProgramProfile");
    EXPECT_STREQ(vlCgRuntime::kEntryNames[vlCgRuntime::kCoreEntryCount], "cgGLGetLatestProfile");
    EXPECT_STREQ(vlCgRuntime::kEntryNames[vlCgRuntime::kEntryCount - 1], "cgGLGetTextureEnum");
    // Plain names: the loader's search, never a path of the working directory.
    EXPECT_EQ(std::string(vlCgRuntime::kCoreLibrary).find('/'), std::string::npos);
    EXPECT_EQ(std::string(vlCgRuntime::kGlLibrary).find('/'), std::string::npos);
}

TEST(CgRuntime, BlendMatricesFitTheFreeRegisters)
{
    EXPECT_EQ(vlCgRuntime::blendMatrixCount(96, 12), 29);
    EXPECT_EQ(vlCgRuntime::blendMatrixCount(96, 0), 33);
    EXPECT_EQ(vlCgRuntime::registersOfType(Cg::kFloat4), 1);
    EXPECT_EQ(vlCgRuntime::registersOfType(Cg::kFloat1), 1);
    EXPECT_EQ(vlCgRuntime::registersOfType(Cg::kFloat4x4), 4);
    EXPECT_EQ(vlCgRuntime::registersOfType(Cg::kFloat1x1 + 8), 3) << "float3x1";
    EXPECT_EQ(vlCgRuntime::registersOfType(Cg::kFirstSampler), 0);
}

TEST(CgRuntime, CompileArgumentsPassEnabledDefinesOnly)
{
    Vor::libVLGfx_arkRegister();
    Vor::Core::vlSmartPointer<vlGfxShaderDefineList> defines =
        vlGfxShaderDefineList::_instantiateRef();
    Vor::Core::vlSmartPointer<vlGfxShaderDefine> on = vlGfxShaderDefine::_instantiateRef();
    on->setName("USE_FOG");
    Vor::Core::vlSmartPointer<vlGfxShaderDefine> off = vlGfxShaderDefine::_instantiateRef();
    off->setName("USE_SHADOWS");
    off->setEnabledState(false);
    Vor::Core::vlSmartPointer<vlGfxShaderDefine> valued = vlGfxShaderDefine::_instantiateRef();
    valued->setName("LIGHTS");
    Vor::Core::vlSmartPointer<vlCustomVectorState> value = vlCustomVectorState::_instantiateRef();
    valued->setValue(value.get());
    defines->append(on.get());
    defines->append(off.get());
    defines->append(valued.get());

    const std::string text = vlCgRuntime::compileArguments(defines.get(), 29);
    EXPECT_EQ(text.find(" -DUSE_FOG -DLIGHTS="), 0u) << text;
    EXPECT_EQ(text.find("USE_SHADOWS"), std::string::npos) << text;
    const std::string tail = " -DVL_MAX_BLEND_MATRICES=29 -DVL_MAX_BLEND_MATRICES_X3=87 ";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(vlCgRuntime::compileArguments(nullptr, 1),
              " -DVL_MAX_BLEND_MATRICES=1 -DVL_MAX_BLEND_MATRICES_X3=3 ");
}

} // namespace
