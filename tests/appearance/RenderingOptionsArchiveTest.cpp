// The rendering options' file form: class versions read from bytes made by hand from the
// layout, every save format written and read back, and short streams.

#include "appearance/CRenderingOptions.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "model/CTarvioModel.h"
#include "model/SaveVersion.h"
#include "tests/appearance/ArchiveFields.h"
#include "tests/appearance/NotificationRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using appearancetest::Fields;
using appearancetest::LoadedVersionScope;
using kerneltest::Bytes;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using orlend::appearance::CRenderingOptions;
using orlend::mfc::CArchive;
using orlend::utils::CColor;

// Reads the bytes as the body of a set stored with class version v.
void Read(CRenderingOptions& options, uint32_t v, const Bytes& bytes)
{
    // The scope makes the archive code see v as the stored class version and must live through the
    // load. The bytes hold no class or entity data, only the fields from the render mode on.
    LoadedVersionScope scope("CRenderingOptions", v);
    Load(bytes, [&](CArchive& archive) { options.Serialize(archive); });
}

// The fields every version from 12 to 15 shares up to the fades, with distinct values.
Fields UpToFades(uint32_t v, bool transparencyAsMode, int32_t transparencyValue)
{
    Fields f;
    f.I(3);
    // Versions 17 to 21 store transparency as an integer mode that covers model and material; the
    // others written here store a plain switch for the model.
    if (transparencyAsMode)
    {
        f.I(transparencyValue);
    }
    else
    {
        f.B(transparencyValue != 0);
    }
    // From version 22 the material has a switch of its own right after that of the model.
    if (v >= 22)
    {
        f.B(false);
    }
    f.B(true).I(2);                                                   // jitter, edges
    f.C(1, 2, 3, 4).C(5, 6, 7, 8).C(9, 10, 11, 12).C(13, 14, 15, 16); // four colours
    // The last switch of this row is the texture and the integer after it is the edge colour mode.
    f.B(true).B(true).B(true).B(false).I(2);                          // flags, texture
    f.B(true).I(11).B(false).I(6);                                    // extensions
    f.B(true);                                                        // hidden
    // Face colour mode, front and back colour, then two fades, of which the second, 0.125, is the
    // instance fade.
    f.I(1).C(20, 21, 22, 255).C(23, 24, 25, 255).D(0.25).D(0.125).B(true).B(true);
    return f;
}

// In version 5 the edge setting is a switch, so true has to become edge display mode 1, and X-ray
// becomes model transparency.
TEST(RenderingOptionsArchive, Version5TurnsRenderMode4IntoTextures)
{
    Fields f;
    f.I(4).B(true).B(true).B(true);                 // mode, X-ray, jitter, edges
    f.C(1, 2, 3, 4).C(5, 6, 7, 8).C(9, 10, 11, 12); // no construction colour
    f.B(true).B(true).B(true);                      // extra, instance axes, by layer
    CRenderingOptions options;
    // These three start out opposite to the expected result, so the checks below cannot pass on
    // values left from before the read.
    options.SetTexture(false);
    options.SetHideSoftEdges(false);
    options.SetAverageNormals(false);
    Read(options, 5, f.Get());
    EXPECT_EQ(options.GetRenderMode(), 2);
    EXPECT_TRUE(options.GetTexture());
    EXPECT_TRUE(options.GetModelTransparency());
    EXPECT_EQ(options.GetEdgeDisplayMode(), 1);
    EXPECT_EQ(options.GetHighlightColor().GetPacked(), CColor(9, 10, 11, 12).GetPacked());
    // Version 5 stores three colours, so the construction colour keeps its default grey.
    EXPECT_EQ(options.GetConstructionColor().GetPacked(), CColor(128, 128, 128, 255).GetPacked());
    EXPECT_TRUE(options.GetExtraDisplayFlag());
    EXPECT_TRUE(options.GetDisplayColorByLayer());
    EXPECT_TRUE(options.GetHideSoftEdges() && options.GetAverageNormals());
    EXPECT_EQ(options.GetLineExtension(), 8) << "not in version 5: the default stays";
}

TEST(RenderingOptionsArchive, Version13KeepsDefaultsForZeroAndMinusOne)
{
    Fields f = UpToFades(13, false, 1);
    // The ground block in its older form: sky, ground, then horizon, ground and underground
    // switches as integers, and the ground transparency. As integers the switches can hold -1,
    // which means not set; later versions write them as booleans.
    f.C(0, 0, 0, 0).C(30, 31, 32, 255).I(-1).I(1).I(0).I(70);
    CRenderingOptions options;
    Read(options, 13, f.Get());
    EXPECT_EQ(options.GetRenderMode(), 3);
    EXPECT_TRUE(options.GetModelTransparency());
    EXPECT_EQ(options.GetEdgeDisplayMode(), 2);
    EXPECT_EQ(options.GetConstructionColor().GetPacked(), CColor(13, 14, 15, 16).GetPacked());
    EXPECT_FALSE(options.GetTexture());
    EXPECT_EQ(options.GetEdgeColorMode(), 2);
    EXPECT_EQ(options.GetLineExtension(), 11);
    EXPECT_EQ(options.GetSilhouetteWidth(), 6);
    EXPECT_TRUE(options.GetDrawHidden());
    EXPECT_EQ(options.GetFaceColorMode(), 1);
    EXPECT_EQ(options.GetFaceBackColor().GetPacked(), CColor(23, 24, 25, 255).GetPacked());
    EXPECT_EQ(options.GetInstanceFade(), 0.125);
    // The stored sky was all zero, which stands for no colour, so the default blue remains. The
    // ground colour was set and is taken over.
    EXPECT_EQ(options.GetSkyColor().GetPacked(), CColor(140, 165, 255, 255).GetPacked());
    EXPECT_EQ(options.GetGroundColor().GetPacked(), CColor(30, 31, 32, 255).GetPacked());
    EXPECT_FALSE(options.GetDrawHorizon()) << "-1 keeps the default";
    EXPECT_TRUE(options.GetDrawGround());
    EXPECT_FALSE(options.GetDrawUnderground());
    EXPECT_EQ(options.GetGroundTransparency(), 70);
    EXPECT_EQ(options.GetSectionCutWidth(), 4) << "sections arrive with version 15";
}

// Versions 16 to 21: the ground block, sections, and the transparency fields in their forms.
struct TransparencyCase
{
    uint32_t version;
    int32_t stored;
    bool model;
    bool material;
    int32_t sort;
};

class RenderingOptionsTransparency : public ::testing::TestWithParam<TransparencyCase>
{
};

TEST_P(RenderingOptionsTransparency, ReadsTheFormOfItsVersion)
{
    const TransparencyCase& c = GetParam();
    // Selects the form of the transparency field in UpToFades; for version 16 the stored value is
    // written as a boolean instead.
    const bool asMode = c.version >= 17 && c.version <= 21;
    Fields f = UpToFades(c.version, asMode, c.stored);
    f.C(40, 41, 42, 255).C(43, 44, 45, 255).B(true).B(true).B(false).I(20);
    // Three section colours, then a cut width of 99, far beyond the limit of 20, and the display
    // bits.
    f.C(50, 51, 52, 255).C(53, 54, 55, 255).C(56, 57, 58, 255).I(99).I(1);
    if (c.version == 16)
    {
        f.B(false);
    }
    else if (c.version == 18)
    {
        // Version 18 stores the sort setting as a boolean, and true reads as 1. From 19 on it is
        // an integer. Version 17 reaches the last branch and adds nothing there.
        f.B(true);
    }
    else
    {
        if (c.version >= 19)
        {
            f.I(2);
        }
        if (c.version >= 20)
        {
            // Version 20 adds a switch and the soft edge limit, and version 21 one more switch.
            // The order of these blocks is the order in the stream, so new fields belong after
            // them.
            f.B(false).D(0.5);
        }
        if (c.version >= 21)
        {
            f.B(false);
        }
    }
    CRenderingOptions options;
    // Both start as true, so a false result has to come from the read.
    options.SetModelTransparency(true);
    options.SetMaterialTransparency(true);
    Read(options, c.version, f.Get());
    EXPECT_EQ(options.GetModelTransparency(), c.model);
    EXPECT_EQ(options.GetMaterialTransparency(), c.material);
    EXPECT_EQ(options.GetTransparencySort(), c.sort);
    EXPECT_EQ(options.GetSkyColor().GetPacked(), CColor(40, 41, 42, 255).GetPacked());
    // The horizon colour is stored from version 24 on, so here it keeps its default of zero.
    EXPECT_EQ(options.GetHorizonColor().GetPacked(), 0u);
    EXPECT_TRUE(options.GetDrawHorizon());
    EXPECT_FALSE(options.GetDrawUnderground());
    EXPECT_EQ(options.GetSectionDefaultCutColor().GetPacked(), CColor(56, 57, 58, 255).GetPacked());
    EXPECT_EQ(options.GetSectionCutWidth(), 20) << "clamped";
    EXPECT_EQ(options.GetSectionDisplayBits(), 1);
    EXPECT_TRUE(options.GetHideSoftEdges() && options.GetAverageNormals()) << "forced up to 22";
    if (c.version >= 20)
    {
        EXPECT_EQ(options.GetSoftEdgeLimit(), 0.5);
    }
}

// The mode is combined with the version in the test name, as in V18Mode1.
INSTANTIATE_TEST_SUITE_P(Versions, RenderingOptionsTransparency,
                         ::testing::Values(TransparencyCase{16, 0, false, false, 0},
                                           TransparencyCase{17, 0, false, false, 0},
                                           TransparencyCase{18, 1, true, false, 1},
                                           TransparencyCase{19, 2, false, true, 2},
                                           TransparencyCase{20, 7, true, true, 2},
                                           TransparencyCase{21, 1, true, false, 2}),
                         [](const ::testing::TestParamInfo<TransparencyCase>& row) {
                             return "V" + std::to_string(row.param.version) + "Mode" +
                                    std::to_string(row.param.stored);
                         });

// The fields of versions 22 to 33 after the fades.
Fields From22(uint32_t v)
{
    // Good for versions 22 to 25 as it stands; from 26 on the result is thrown away and the same
    // fields are written again with the additions in their place.
    Fields f = UpToFades(v, false, 0);
    // UpToFades writes the version 22 material switch as false.
    if (v >= 26)
    {
        // Depth cue and line ends sit between silhouettes and hidden: rebuild those bytes.
        f = Fields();
        // The second switch is the material transparency, which UpToFades writes for 22 and later
        // too.
        f.I(3).B(false).B(false).B(true).I(2);
        f.C(1, 2, 3, 4).C(5, 6, 7, 8).C(9, 10, 11, 12).C(13, 14, 15, 16);
        f.B(true).B(true).B(true).B(false).I(2);
        // Line extension 11, silhouette width 6, then the depth cue with width 7 and the line ends
        // with 9, each number behind its own switch.
        f.B(true).I(11).B(false).I(6).B(true).I(7).B(true).I(9);
        if (v >= 28)
        {
            f.B(true);
        }
        f.B(true);
        f.I(1).C(20, 21, 22, 255).C(23, 24, 25, 255).D(0.25).D(0.125).B(true).B(true);
    }
    if (v >= 29)
    {
        // The fog block: its switch, a colour, another switch, and the start and end distances.
        f.B(true).C(60, 61, 62, 255).B(false).D(10.0).D(20.0);
    }
    if (v >= 30)
    {
        f.I(2);
    }
    if (v >= 31)
    {
        f.I(1).B(false).B(false).B(false).B(true);
    }
    f.C(40, 41, 42, 255);
    if (v >= 24)
    {
        // The horizon colour sits between sky and ground, so a reader that missed it would shift
        // the fields that follow.
        f.C(70, 71, 72, 255);
    }
    f.C(43, 44, 45, 255).B(true).B(true).B(false).I(20);
    f.C(50, 51, 52, 255).C(53, 54, 55, 255).C(56, 57, 58, 255).I(5).I(2);
    f.I(1).B(false).D(0.5).B(false);
    // Just these two versions carry this additional switch; 22 lacks it and from 25 on it is gone
    // again.
    if (v == 23 || v == 24)
    {
        f.B(true);
    }
    if (v >= 27)
    {
        // The locked colour arrives with version 27 and the watermark switch with 32.
        f.C(80, 81, 82, 255);
    }
    if (v >= 32)
    {
        f.B(false);
    }
    return f;
}

TEST(RenderingOptionsArchive, Version23ReadsItsSoftEdgeSwitches)
{
    CRenderingOptions options;
    Read(options, 23, From22(23).Get());
    // Up to version 22 both switches are forced to true after reading. From 23 on the stored false
    // has to come through.
    EXPECT_FALSE(options.GetHideSoftEdges());
    EXPECT_FALSE(options.GetAverageNormals());
    EXPECT_FALSE(options.GetMaterialTransparency());
    // 5 lies within the limit and is kept as stored, unlike the 99 in the earlier versions.
    EXPECT_EQ(options.GetSectionCutWidth(), 5);
    EXPECT_EQ(options.GetHorizonColor().GetPacked(), 0u);
}

TEST(RenderingOptionsArchive, Version33HandsMipmappingToTheModelAndEnds)
{
    // The model is declared before the options that point to it, so it is destroyed after them.
    // The recorder is set up before the read to catch what the read posts.
    orlend::model::CTarvioModel model;
    CRenderingOptions options;
    options.SetOwnerModel(&model);
    appearancetest::NotificationRecorder mipmap(
        orlend::notifications::kModelMipmapChangedNotification);
    Fields f = From22(33);
    // The mipmapping switch is the last field and belongs to version 33 alone, so it is added here
    // and not in From22.
    f.B(false);
    Read(options, 33, f.Get());
    // The options pass the switch on to their owner model, which posts the change exactly once.
    EXPECT_FALSE(model.GetMipmapping());
    EXPECT_EQ(mipmap.codes.size(), 1u);
    EXPECT_TRUE(options.GetDisplayFog());
    EXPECT_EQ(options.GetFogEndDist(), 20.0);
    EXPECT_EQ(options.GetQualityMode(), 2);
    EXPECT_EQ(options.GetEdgeType(), 1);
    EXPECT_FALSE(options.GetDisplayMorrelAxes());
    EXPECT_TRUE(options.GetHideConstructionGeometry());
    EXPECT_EQ(options.GetHorizonColor().GetPacked(), CColor(70, 71, 72, 255).GetPacked());
    EXPECT_EQ(options.GetLockedColor().GetPacked(), CColor(80, 81, 82, 255).GetPacked());
    EXPECT_EQ(options.GetDepthQueWidth(), 7);
    EXPECT_TRUE(options.GetDrawProfilesOnly());
    EXPECT_FALSE(options.GetDisplayWatermarks());

    // A free set drops the switch.
    CRenderingOptions freeSet;
    // Without an owner model the switch has nowhere to go, but its byte is still in the stream and
    // the read must get past it.
    Read(freeSet, 33, f.Get());
    EXPECT_EQ(freeSet.GetQualityMode(), 2);
}

// Every save format: the bytes its class version reads back, and the fields it carries.
class RenderingOptionsSaveFormats : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(RenderingOptionsSaveFormats, WriteAndReadBack)
{
    const int32_t format = GetParam();
    CRenderingOptions written;
    // The values differ from the defaults, so a field that a format leaves out shows up as the
    // default after reading back.
    written.SetRenderMode(3);
    written.SetBackgroundColor(CColor(1, 2, 3, 255));
    written.SetHorizonColor(CColor(4, 5, 6, 255));
    written.SetDrawDepthQue(true);
    written.SetLockedColor(CColor(7, 8, 9, 255));
    written.SetDisplayFog(true);
    written.SetDisplayWatermarks(false);
    written.SetTransparencyFactor(0.25);
    written.SetDrawBackEdges(true);
    written.SetPictureInFrontOpacity(0.5);
    written.SetHideSoftEdges(false);

    Bytes bytes;
    {
        // The scope ends before the read, so the save format affects the writing alone.
        modeltest::SaveVersionScope scope(format);
        bytes = Store([&](CArchive& archive) { written.Serialize(archive); });
    }
    // The class version comes from the table of the save format, so bytes and reader agree without
    // a second list here.
    const uint32_t version =
        orlend::model::SaveVersionTable(format)->GetVersion(CRenderingOptions::GetThisClass());
    // The entity part of 4000 and later is the null attribute container (a 2-byte tag).
    const size_t entity = format >= 4000 ? 2 : 0;
    // Read expects the class's own fields to come first, so the entity part is cut off.
    const Bytes body(bytes.begin() + static_cast<std::ptrdiff_t>(entity), bytes.end());

    CRenderingOptions read;
    Read(read, version, body);
    EXPECT_EQ(read.GetRenderMode(), 3);
    EXPECT_EQ(read.GetStoredBackgroundColor().GetPacked(), CColor(1, 2, 3, 255).GetPacked());
    // Each limit is the first save format that carries the field. Below it the default returns: no
    // horizon colour, no depth cue, no fog, a transparency factor of 0.5 and an opacity of 0.8.
    EXPECT_EQ(read.GetHorizonColor().GetPacked() != 0, format >= 4000);
    EXPECT_EQ(read.GetDrawDepthQue(), format >= 5000);
    EXPECT_EQ(read.GetLockedColor().GetPacked() == CColor(7, 8, 9, 255).GetPacked(),
              format >= 5000);
    EXPECT_EQ(read.GetDisplayFog(), format >= 6000);
    // Written as false, while the default is true, so older formats read back true and the
    // comparison is turned round.
    EXPECT_EQ(read.GetDisplayWatermarks(), format < 6000);
    EXPECT_EQ(read.GetTransparencyFactor(), format >= 7000 ? 0.25 : 0.5);
    EXPECT_EQ(read.GetDrawBackEdges(), format >= 8000);
    EXPECT_EQ(read.GetPictureInFrontOpacity(), format >= 8000 ? 0.5 : 0.8);
    // The switch was written as false, so true can only come from the forcing in old versions.
    EXPECT_EQ(read.GetHideSoftEdges(), version <= 22) << "forced true up to version 22";
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderingOptionsSaveFormats,
                         ::testing::ValuesIn(orlend::model::kSaveVersions),
                         [](const ::testing::TestParamInfo<int32_t>& row)
                         { return "S" + std::to_string(row.param); });

TEST(RenderingOptionsArchive, ShortStreamsThrowAndKeepWhatWasRead)
{
    Bytes bytes;
    CRenderingOptions written;
    written.SetRenderMode(5);
    bytes = Store([&](CArchive& archive) { written.Serialize(archive); });
    // The default save format also starts with the two bytes of the entity part, which Read does
    // not take.
    const Bytes body(bytes.begin() + 2, bytes.end());
    // 0 and 3 end before or within the first integer, 4 ends right after it, and the last length
    // lacks a single byte.
    for (size_t length : {size_t(0), size_t(3), size_t(4), body.size() / 2, body.size() - 1})
    {
        CRenderingOptions read;
        // 36 must be the version that the default save format writes; if that format moves on,
        // this number has to follow.
        const auto thrown = Catch([&] { Read(read, 36, modeltest::Prefix(body, length)); });
        EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive) << length;
        EXPECT_EQ(thrown.cause, 3) << length;
        // Fields are set as they are read and are not undone by the exception: with 4 bytes or
        // more the mode is already 5, with fewer it is still the default 2.
        EXPECT_EQ(read.GetRenderMode(), length >= 4 ? 5 : 2) << length;
    }
}

} // namespace
