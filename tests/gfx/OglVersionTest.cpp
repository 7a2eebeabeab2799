// What open derives from the OpenGL version, run once per MESA_GL_VERSION_OVERRIDE setting
// (1.1, 1.3 and 2.0; see CMakeLists.txt): the version flags, the blend-equation entry point
// and the texture-stage queries.

#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <cstdlib>
#include <string>

using namespace Vor::Gfx;

namespace
{

using OglVersion = OglContextTest;

TEST_F(OglVersion, FeaturesFollowTheVersion)
{
    ASSERT_EQ(openOnWindow(), Vor::Core::kSuccess);
    const char* override = std::getenv("MESA_GL_VERSION_OVERRIDE");
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (override != nullptr)
    {
        EXPECT_EQ(version.rfind(override, 0), 0u) << version;
    }
    const GL_Ext& ext = *context().glExt();
    const double number = std::stod(version.substr(0, 3));
    EXPECT_NEAR(ext.getVersion(), number, 1e-9);
    EXPECT_EQ(ext.has(GL_Ext::kVersion1_2), number >= 1.2);
    EXPECT_EQ(ext.has(GL_Ext::kVersion1_3), number >= 1.3);
    EXPECT_EQ(ext.has(GL_Ext::kVersion2_0), number >= 2.0);

    const bool blendEquation = ext.has("GL_ARB_imaging") || number >= 1.2;
    EXPECT_EQ(context().glProc()->entries[GL_Proc::kBlendEquation] != nullptr, blendEquation);
    EXPECT_EQ(context().getExt("vlOglBlendEquationExt") != nullptr, blendEquation)
        << "the blend-equation extension needs the entry point";
    // Below 1.3 no texture-unit count is asked for: one stage.
    const int stages = context().getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES);
    if (number < 1.3)
        EXPECT_EQ(stages, 1);
    else
        EXPECT_GT(stages, 1);
}

} // namespace
