// resetToDefault: each group of the engine defaults issues its calls in order, with the
// texture-stage count taken from the device and the section-4 settings read for two groups.

#include "platform/engine/VLCore/vlRegistry.h"
#include "tests/gfx/ContextTestSupport.h"

using namespace Vor::Gfx;

namespace
{
using Calls = std::vector<std::string>;

// Like the helpers below, this gives the exact text of the calls one group must record, in order.
// Enum arguments appear as their numbers. The ambient colour has an alpha of 0, unlike the black
// used for materials, fog and clearing.
Calls lighting()
{
    return {"setLightingState(false)", "setNormalizeNormalsState(false)",
            "setSceneAmbient((0, 0, 0, 0))"};
}

Calls material()
{
    return {"setColor((1, 1, 1, 1))",           "setMaterialShininess(0)",
            "setMaterialDiffuse((1, 1, 1, 1))", "setMaterialEmissive((0, 0, 0, 1))",
            "setMaterialAmbient((0, 0, 0, 1))", "setMaterialSpecular((0, 0, 0, 1))",
            "setMaterialSpecularState(true)",   "setMaterialColorMode(0)"};
}

// The count passed in is the one left after limiting, not the device's raw answer. The device is
// asked once, before the first stage, and the four calls of one stage come together before those
// of the next.
Calls texture(int stages)
{
    Calls calls = {"getCapability(8)"};
    for (int i = 0; i < stages; ++i)
    {
        const std::string stage = std::to_string(i);
        calls.push_back("setTextureStageState(" + stage + ", false)");
        calls.push_back("setTextureStageFunc(" + stage + ", 1)");
        calls.push_back("setTextureStageCoordSource(" + stage + ", 0, 0)");
        calls.push_back("setTextureMatrixState(" + stage + ", false)");
    }
    return calls;
}

Calls blending()
{
    return {"setBlendingState(false)", "setBlendingSourceDestination(4, 5)"};
}

// Both masks have all 32 bits set. They are recorded in decimal, while the vertex mask of the
// render mode group is recorded in hexadecimal.
Calls stencil()
{
    return {"setStencilState(false)",
            "setStencilRefVal(0)",
            "setStencilFunc(7)",
            "setStencilReadMask(4294967295)",
            "setStencilWriteMask(4294967295)",
            "setStencilOps(0, 0, 0)"};
}

Calls fog()
{
    return {"setFogState(false)",        "setFogDensity(0)", "setFogMode(2)",
            "setFogColor((0, 0, 0, 1))", "setFogNear(1)",    "setFogFar(1000)"};
}

// Shading is the only value of this group that the settings can change; it is 1 when nothing is
// stored.
Calls renderMode(int shading)
{
    return {"setVertexMask(0xffffffff)",
            "setClearColor((0, 0, 0, 1))",
            "setClearDepth(1)",
            "setClearStencil(0)",
            "setVertexBlendingState(false)",
            "setViewportClippingState(true)",
            "setColorMask(true, true, true, true)",
            "setShadingMode(" + std::to_string(shading) + ")"};
}

// The initial values are the ones the reset must use when section 4 holds no entry for them.
struct ModeSettings
{
    bool cull = false;
    int cullMode = 0;
    int fillMode = 0;
    int winding = 1;
};

// The clip plane calls come last, in pairs, for as many planes as the context was set up with.
// Dither does not appear because its change is not a recorded call; the test reads its state
// instead.
Calls modes(const ModeSettings& s, int clipPlanes)
{
    Calls calls = {"setAlphaTestState(false)",
                   "setAlphaFunc(6)",
                   "setAlphaRefValue(0)",
                   std::string("setCullFaceState(") + (s.cull ? "true" : "false") + ")",
                   "setCullFaceMode(" + std::to_string(s.cullMode) + ")",
                   "setFrontFaceWindingOrder(" + std::to_string(s.winding) + ")",
                   "setDepthTestState(true)",
                   "setDepthTestFunction(3)",
                   "setDepthWriteState(true)",
                   "setRenderMode(" + std::to_string(s.fillMode) + ")",
                   "setScissorType(0)"};
    for (int i = 0; i < clipPlanes; ++i)
    {
        calls.push_back("setClipPlane(" + std::to_string(i) + ", (0, 0, 0, 0))");
        calls.push_back("setClipPlaneState(" + std::to_string(i) + ", false)");
    }
    return calls;
}

// The groups are joined in the order given, so the caller must list them in the order in which the
// reset issues them.
Calls join(std::initializer_list<Calls> groups)
{
    Calls all;
    for (const Calls& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

// The flags are a plain int because combining enum values with | gives an int, which the test
// casts back to the enum.
struct ResetRow
{
    const char* name;
    int flags;
    int reportedStages;
    int clipPlanes;
    bool withSettings; // section 4 holds shadingMode 0, cullEnable, cullMode 1, fillMode 2,
                       // frontFaceWindingOrder 0
    Calls expected;
};

// The order is cull, cullMode, fillMode, winding. Each value differs from its default, so a
// setting that was not read shows up. They must match what the test writes to the registry.
const ModeSettings kStoredModes{true, 1, 2, 0};

// A stage count of 32 is limited to 16, but 1000 is not believed at all and gives one stage, as
// does 0. The row that combines fog and stencil names fog first and still expects stencil first,
// because the order belongs to the reset and not to the flags.
std::vector<ResetRow> resetRows()
{
    return {
        {"Lighting", VL_GFX_DEFAULT_STATE_LIGHTING, 4, 0, false, lighting()},
        {"Material", VL_GFX_DEFAULT_STATE_MATERIAL, 4, 0, false, material()},
        {"TextureFourStages", VL_GFX_DEFAULT_STATE_TEXTURE, 4, 0, false, texture(4)},
        {"TextureImplausibleCountResetsOne", VL_GFX_DEFAULT_STATE_TEXTURE, 1000, 0, false,
         texture(1)},
        {"TextureCappedAtSixteen", VL_GFX_DEFAULT_STATE_TEXTURE, 32, 0, false, texture(16)},
        {"TextureNoneReportedResetsOne", VL_GFX_DEFAULT_STATE_TEXTURE, 0, 0, false, texture(1)},
        {"BlendMode", VL_GFX_DEFAULT_STATE_BLEND_MODE, 4, 0, false, blending()},
        {"Stencil", VL_GFX_DEFAULT_STATE_STENCIL, 4, 0, false, stencil()},
        {"FogAloneLeavesLightingUntouched", VL_GFX_DEFAULT_STATE_FOG, 4, 0, false, fog()},
        {"RenderMode", VL_GFX_DEFAULT_STATE_RENDER_MODE, 4, 0, false, renderMode(1)},
        {"RenderModeFromSettings", VL_GFX_DEFAULT_STATE_RENDER_MODE, 4, 0, true, renderMode(0)},
        {"ModesWithTwoClipPlanes", VL_GFX_DEFAULT_STATE_MODES, 4, 2, false, modes({}, 2)},
        {"ModesFromSettings", VL_GFX_DEFAULT_STATE_MODES, 4, 0, true, modes(kStoredModes, 0)},
        {"FogAndStencilInGroupOrder", VL_GFX_DEFAULT_STATE_FOG | VL_GFX_DEFAULT_STATE_STENCIL, 4, 0,
         false, join({stencil(), fog()})},
        {"All", VL_GFX_DEFAULT_STATE_ALL, 2, 1, false,
         join({lighting(), material(), texture(2), blending(), stencil(), fog(), renderMode(1),
               modes({}, 1)})},
    };
}

class Reset : public ContextTest, public ::testing::WithParamInterface<ResetRow>
{
};

TEST_P(Reset, IssuesTheGroupsCallsInOrder)
{
    const ResetRow& row = GetParam();
    // The settings must be stored before the reset, which reads them. Rows without settings expect
    // the built-in values, so section 4 has to be empty when they run.
    if (row.withSettings)
    {
        Vor::Core::vlRegistry* registry = Vor::Core::ArkCore->getRegistry();
        registry->setValue(4, "shadingMode", 0);
        registry->setValue(4, "cullEnable", true);
        registry->setValue(4, "cullMode", 1);
        registry->setValue(4, "fillMode", 2);
        registry->setValue(4, "frontFaceWindingOrder", 0);
    }
    context().setCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES, row.reportedStages);
    context().setCapability(VL_GFX_CAPABILITY_MAX_CLIP_PLANES, row.clipPlanes);
    // The planes are set up only after their count is known. Dither is turned on because it starts
    // off and a reset would otherwise go unnoticed. The recording is cleared last, so that it
    // holds nothing but the calls of the reset.
    context().initClipPlanes();
    context().setDitherState(true);
    context().clearCalls();

    context().resetToDefault(static_cast<VL_GFX_DEFAULT_STATE>(row.flags));

    EXPECT_EQ(joinCalls(context().callTexts()), joinCalls(row.expected));
    // The check works both ways: the modes group must turn dither off, and a reset without that
    // group must leave it on.
    const bool modesReset = (row.flags & VL_GFX_DEFAULT_STATE_MODES) != 0;
    EXPECT_EQ(context().getDitherState(), !modesReset) << "dither is part of the modes group";
}

INSTANTIATE_TEST_SUITE_P(Groups, Reset, ::testing::ValuesIn(resetRows()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ContextTest, ResetOfTheModesDetachesEveryStream)
{
    Vor::Core::vlSmartPointer<vlVertexArray2> array(vlVertexArray2::_instantiateRef());
    // Stream 15 is the last of the 16, so a reset that stops one stream early would leave this
    // array attached.
    context().setVertexArray(array.get(), 15);
    ASSERT_EQ(context().getVertexArray(15u), array.get());
    context().resetToDefault(VL_GFX_DEFAULT_STATE_MODES);
    EXPECT_EQ(context().getVertexArray(15u), nullptr);
    EXPECT_EQ(array->getRefCount(), 1u) << "the context let go of its reference";
}

} // namespace
