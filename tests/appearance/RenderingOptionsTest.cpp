// The rendering options' setters, their change codes and exceptions, section display,
// Assign and Swap, the derived getters, the name map and the validity check.

#include "appearance/CRenderingOptions.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferenceServices.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "platform/win32/DisplayHook.h"
#include "tests/appearance/NotificationRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using appearancetest::NotificationRecorder;
using orlend::appearance::CRenderingOptions;
using orlend::model::CTarvioModel;
using orlend::utils::CColor;
using orlend::utils::CTypedValue;
using Codes = std::vector<int32_t>;

// A set owned by a model, as the model's own one is, with a recorder of its posts.
class OwnedOptions : public ::testing::Test
{
protected:
    // Only a set with an owner posts its changes; without this call the recorder would stay empty.
    OwnedOptions() { options.SetOwnerModel(&model); }

    // Members are destroyed in reverse order, so the recorder and the set go before the model the
    // set points to.
    CTarvioModel model;
    CRenderingOptions options;
    NotificationRecorder recorder{orlend::notifications::kRenderingOptionsChange};
};

// One row of the setter table. What prepare does is not measured; act is, with check reading the
// state it leaves and codes giving the exact posts in order.
struct SetterCase
{
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    // May be null, in which case the row starts from the constructor's defaults.
    std::function<void(CRenderingOptions&)> prepare;
    std::function<void(CRenderingOptions&)> act;
    std::function<bool(const CRenderingOptions&)> check;
    Codes codes;
};

// An empty code list means that nothing may be posted. Some rows show the order of work inside a
// setter. A width of 25 over a stored 20 posts 44 although the clamped result is 20 again, so the
// change test looks at the value before clamping. Wireframe posts 4 before 1 because it first
// forces the edge display from 2 to 1, while hidden line posts only 1 as the edges are at 1
// already. The fog start ignores a step of 0.0005 but takes one of 0.002.
const SetterCase kSetterCases[] = {
    {"RenderModeHiddenLine",
     nullptr,
     [](auto& o) { o.SetRenderMode(1); },
     [](const auto& o) { return o.GetRenderMode() == 1 && o.GetEdgeDisplayMode() == 1; },
     {1}},
    {"RenderModeWireframeForcesEdges",
     [](auto& o) { o.SetEdgeDisplayMode(2); },
     [](auto& o) { o.SetRenderMode(0); },
     [](const auto& o) { return o.GetRenderMode() == 0 && o.GetEdgeDisplayMode() == 1; },
     {4, 1}},
    {"RenderModeUnchanged",
     nullptr,
     [](auto& o) { o.SetRenderMode(2); },
     [](const auto& o) { return o.GetRenderMode() == 2; },
     {}},
    {"EdgeDisplayModeZeroRefusedInWireframe",
     [](auto& o) { o.SetRenderMode(0); },
     [](auto& o) { o.SetEdgeDisplayMode(0); },
     [](const auto& o) { return o.GetEdgeDisplayMode() == 1; },
     {}},
    {"EdgeDisplayModeZeroShaded",
     nullptr,
     [](auto& o) { o.SetEdgeDisplayMode(0); },
     [](const auto& o) { return o.GetEdgeDisplayMode() == 0; },
     {4}},
    {"SectionCutWidthClampedHigh",
     [](auto& o) { o.SetSectionCutWidth(20); },
     [](auto& o) { o.SetSectionCutWidth(25); },
     [](const auto& o) { return o.GetSectionCutWidth() == 20; },
     {44}},
    {"SectionCutWidthSame",
     [](auto& o) { o.SetSectionCutWidth(20); },
     [](auto& o) { o.SetSectionCutWidth(20); },
     [](const auto& o) { return o.GetSectionCutWidth() == 20; },
     {}},
    {"SectionCutWidthClampedLow",
     nullptr,
     [](auto& o) { o.SetSectionCutWidth(0); },
     [](const auto& o) { return o.GetSectionCutWidth() == 1; },
     {44}},
    {"FogStartWithinTolerance",
     nullptr,
     [](auto& o) { o.SetFogStartDist(-1.0005); },
     [](const auto& o) { return o.GetFogStartDist() == -1.0; },
     {}},
    {"FogStartBeyondTolerance",
     nullptr,
     [](auto& o) { o.SetFogStartDist(-1.002); },
     [](const auto& o) { return o.GetFogStartDist() == -1.002; },
     {23}},
    {"FadesShareTheirCode",
     nullptr,
     [](auto& o)
     {
         // Posts are not merged: two setters with the same code give two entries.
         o.SetInactiveFade(0.1);
         o.SetInstanceHidden(true);
     },
     [](const auto& o) { return o.GetInactiveFade() == 0.1 && o.GetInstanceHidden(); },
     {28, 28}},
    {"FaceColoursShareTheirCode",
     nullptr,
     [](auto& o)
     {
         // Front and back colour each post 37, so a listener cannot tell from the code which one
         // changed.
         o.SetFaceFrontColor(CColor(1, 2, 3, 255));
         o.SetFaceBackColor(CColor(1, 2, 3, 255));
     },
     [](const auto& o)
     { return o.GetFaceBackColor().GetPacked() == CColor(1, 2, 3, 255).GetPacked(); },
     {37, 37}},
    {"ColourComparedAsItsBits",
     nullptr,
     [](auto& o) { o.SetHighlightColor(CColor(255, 255, 0, 254)); },
     [](const auto& o) { return o.GetHighlightColor().GetAlpha() == 254; },
     {14}},
    {"PictureOpacity",
     nullptr,
     [](auto& o) { o.SetPictureInFrontOpacity(0.5); },
     [](const auto& o) { return o.GetPictureInFrontOpacity() == 0.5; },
     {61}},
    {"TransparencyFactor",
     nullptr,
     [](auto& o) { o.SetTransparencyFactor(0.25); },
     [](const auto& o) { return o.GetTransparencyFactor() == 0.25; },
     {56}},
    {"BackEdges",
     nullptr,
     [](auto& o) { o.SetDrawBackEdges(true); },
     [](const auto& o) { return o.GetDrawBackEdges(); },
     {57}},
    {"PlainStoresPostNothing",
     nullptr,
     [](auto& o)
     {
         // The empty list covers all five calls, though check reads back only two of the values.
         o.SetShowViewName(false);
         o.SetHorizonColor(CColor(9, 9, 9, 255));
         o.SetSoftEdgeLimit(1.0);
         o.SetViewStateValue1(2);
         o.SetOverrideMarker(true);
     },
     [](const auto& o) { return !o.GetShowViewName() && o.GetSoftEdgeLimit() == 1.0; },
     {}},
};

// OwnedOptions already derives from the gtest Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RenderingOptionsSetters : public OwnedOptions,
                                public ::testing::WithParamInterface<SetterCase>
{
};

TEST_P(RenderingOptionsSetters, StoreAndPostTheirCodes)
{
    const SetterCase& c = GetParam();
    // Calling an empty std::function throws, so rows without a preparation are skipped here.
    if (c.prepare)
    {
        c.prepare(options);
    }
    // Drops the posts made by prepare. Without this the row that first sets the width to 20 would
    // record 44 twice.
    recorder.Clear();
    c.act(options);
    EXPECT_TRUE(c.check(options));
    // Compares number and order of the posts, not just which codes occur.
    EXPECT_EQ(recorder.codes, c.codes);
    // Each post must name the set itself as its subject. Rows without posts pass through here
    // untested.
    for (void* subject : recorder.subjects)
    {
        EXPECT_EQ(subject, &options);
    }
}

// Names the tests after the rows, so that a failure shows the case and not just an index.
INSTANTIATE_TEST_SUITE_P(Table, RenderingOptionsSetters, ::testing::ValuesIn(kSetterCases),
                         [](const ::testing::TestParamInfo<SetterCase>& row)
                         { return std::string(row.param.name); });

TEST_F(OwnedOptions, SectionDisplayBits)
{
    // The default bits are 3. Clearing bit 0 leaves 2 and posts 25 for the change, then 26 because
    // the section planes have gone off.
    options.ToggleSectionDisplay(1);
    EXPECT_EQ(options.GetSectionDisplayBits(), 2);
    EXPECT_EQ(recorder.codes, (Codes{25, 26}));
    recorder.Clear();
    // Turning bit 0 back on posts 25 alone; 26 belongs only to the planes being hidden.
    options.ToggleSectionDisplay(1);
    EXPECT_EQ(options.GetSectionDisplayBits(), 3);
    EXPECT_EQ(recorder.codes, (Codes{25}));
    recorder.Clear();
    // 4 | 2 is 6, and masked with 3 it leaves 2. Clearing that from 3 gives 1, and as bit 0 stays
    // set there is no 26.
    options.SetSectionDisplay(4 | 2, false);
    EXPECT_EQ(options.GetSectionDisplayBits(), 1) << "only bits 0 and 1 are masked in";
    // Bit 1 is clear by now, so this call posts nothing and the list still holds the single 25 of
    // the call before.
    options.SetSectionDisplay(2, false);
    EXPECT_EQ(recorder.codes, (Codes{25}));
    recorder.Clear();
    // Unlike SetSectionDisplay this stores the value unmasked. Going from 1 to 0x10 clears bit 0,
    // hence the 26 as well.
    options.SetSectionDisplayBits(0x10);
    EXPECT_EQ(options.GetSectionDisplayBits(), 0x10);
    EXPECT_FALSE(options.GetDisplaySectionPlanes());
    EXPECT_EQ(recorder.codes, (Codes{25, 26}));
    recorder.Clear();
    // The argument is taken as bits: 1 contains the planes' bit and posts 26, while 2 does not and
    // posts nothing.
    options.PostSectionPlanesHidden(1);
    options.PostSectionPlanesHidden(2);
    EXPECT_EQ(recorder.codes, (Codes{26}));
}

TEST_F(OwnedOptions, AssignPostsEachChangeThenZero)
{
    // The source has no owner, so its own setters add nothing to the recorder, which listens to
    // the same notification.
    CRenderingOptions source;
    source.SetRenderMode(0);
    source.SetDisplayFog(true);
    source.SetLockedColor(CColor(1, 1, 1, 255));
    source.SetPictureBehindOpacity(0.3);
    source.SetHideSoftEdges(false);
    options.Assign(source);
    // One code for each changed option that has one, in the order Assign works through them, then
    // 0 to close. The soft edge switch is copied too but has no code of its own.
    EXPECT_EQ(recorder.codes, (Codes{1, 35, 19, 59, 0}));
    EXPECT_FALSE(options.GetHideSoftEdges());
    recorder.Clear();
    // With both sets equal no single option posts, yet the closing 0 still comes.
    options.Assign(source);
    EXPECT_EQ(recorder.codes, (Codes{0}));
}

TEST(RenderingOptions, FreeSetsNeverPost)
{
    NotificationRecorder recorder(orlend::notifications::kRenderingOptionsChange);
    CRenderingOptions options;
    options.SetRenderMode(0);
    options.ToggleSectionDisplay(3);
    CRenderingOptions other;
    other.Assign(options);
    // Clone hands the caller a new object as a CEntity, so it is owned here and cast back to read
    // the mode.
    const std::unique_ptr<orlend::model::CEntity> copy(options.Clone());
    EXPECT_TRUE(recorder.codes.empty());
    EXPECT_EQ(static_cast<CRenderingOptions*>(copy.get())->GetRenderMode(), 0);
}

TEST(RenderingOptions, CopiesLeaveBandAndAuxiliaryColoursUnset)
{
    CRenderingOptions source;
    source.SetBackgroundColor(CColor(10, 20, 30, 255));
    CRenderingOptions copy(source);
    EXPECT_EQ(copy.GetStoredBackgroundColor().GetPacked(), CColor(10, 20, 30, 255).GetPacked());
    // The default constructor gives these two colours a value, but the copy constructor does not
    // carry them over, so both read as 0 in the copy.
    EXPECT_EQ(copy.GetBandColor().GetPacked(), 0u);
    EXPECT_EQ(copy.GetAuxiliaryColor().GetPacked(), 0u);
    EXPECT_EQ(copy.GetOwnerModel(), nullptr);
    // The contrast to the copy: a set built by default starts with a band colour of (0, 0, 0,
    // 127).
    EXPECT_EQ(CRenderingOptions().GetBandColor().GetPacked(), CColor(0, 0, 0, 127).GetPacked());
}

TEST(RenderingOptions, SwapExchangesArchivedOptionsOnly)
{
    NotificationRecorder recorder(orlend::notifications::kRenderingOptionsChange);
    CRenderingOptions a;
    CRenderingOptions b;
    CTarvioModel model;
    // One side is owned so that it could post at all; the empty recorder at the end then shows
    // that Swap itself is silent.
    a.SetOwnerModel(&model);
    b.SetRenderMode(0);
    b.SetShowViewName(false);
    b.SetBandColor(CColor(1, 2, 3, 4));
    a.Swap(&b);
    EXPECT_EQ(a.GetRenderMode(), 0);
    EXPECT_EQ(b.GetRenderMode(), 2);
    EXPECT_TRUE(a.GetShowViewName()) << "not exchanged";
    // The band colour is exchanged here, although copying a set leaves it out.
    EXPECT_EQ(a.GetBandColor().GetPacked(), CColor(1, 2, 3, 4).GetPacked());
    EXPECT_EQ(a.GetOwnerModel(), &model);
    EXPECT_TRUE(recorder.codes.empty());
}

TEST(RenderingOptions, DerivedColours)
{
    CRenderingOptions options;
    // The system colours are read through the same hook at run time, so the expected values follow
    // the desktop's settings and are not fixed numbers.
    const DWORD window = GetDisplayHook().GetSystemColor(COLOR_WINDOW);
    const DWORD text = GetDisplayHook().GetSystemColor(COLOR_WINDOWTEXT);
    CColor expected;
    expected.SetFromCOLORREFOpaque(window);
    // A fresh set has no background or fog colour of its own, so all three getters end at the
    // window colour.
    EXPECT_EQ(options.GetBackgroundColor().GetPacked(), expected.GetPacked());
    EXPECT_EQ(options.GetFogColor().GetPacked(), expected.GetPacked());
    EXPECT_EQ(options.GetEffectiveFogColor().GetPacked(), expected.GetPacked());
    expected.SetFromCOLORREFOpaque(text);
    EXPECT_EQ(options.GetForegroundColor().GetPacked(), expected.GetPacked());
    // Axis value 4 takes the foreground colour, while 8 has a fixed one.
    EXPECT_EQ(options.GetAxisEdgeColor(4).GetPacked(), expected.GetPacked());
    EXPECT_EQ(options.GetAxisEdgeColor(8).GetPacked(), CColor(255, 0, 255, 255).GetPacked());

    // The stored horizon colour of a fresh set is 0, so this value comes from the getter and not
    // from the field.
    EXPECT_EQ(options.GetEffectiveHorizonColor().GetPacked(),
              CColor(226, 232, 255, 255).GetPacked());
    EXPECT_EQ(options.GetGroundColor().GetPacked(), CColor(63, 147, 63, 255).GetPacked());
    EXPECT_EQ(options.GetSkyColor().GetPacked(), CColor(140, 165, 255, 255).GetPacked());
    EXPECT_EQ(options.GetAuxiliaryColor().GetPacked(), CColor(204, 204, 204, 51).GetPacked());

    // Storing a fog colour changes GetFogColor at once. The effective colour stays with the
    // background until SetFogUseBkColor(false) lets the stored one through.
    options.SetFogColor(CColor(5, 6, 7, 255));
    EXPECT_EQ(options.GetFogColor().GetPacked(), CColor(5, 6, 7, 255).GetPacked());
    EXPECT_EQ(options.GetEffectiveFogColor().GetPacked(), options.GetBackgroundColor().GetPacked());
    options.SetFogUseBkColor(false);
    EXPECT_EQ(options.GetEffectiveFogColor().GetPacked(), CColor(5, 6, 7, 255).GetPacked());
}

TEST(RenderingOptions, EdgeQueries)
{
    CRenderingOptions options;
    EXPECT_TRUE(options.DrawsEdgesWithFaces());
    EXPECT_TRUE(options.HasEdgeEffect(0x01));
    // 0x3E covers bits 1 to 5, so of the lowest six bits only bit 0 is set by default.
    EXPECT_FALSE(options.HasEdgeEffect(0x3E));
    options.SetEdgeDisplayMode(0);
    EXPECT_FALSE(options.DrawsEdgesWithFaces());
    // Hidden line forces the edge display from 0 back to 1, which is why edges are drawn again
    // without setting them.
    options.SetRenderMode(1);
    EXPECT_TRUE(options.DrawsEdgesWithFaces());
    // Edge type 1 takes the edges out of the drawing with faces and sets effect bit 0x20, which
    // was clear before.
    options.SetEdgeType(1);
    EXPECT_FALSE(options.DrawsEdgesWithFaces());
    EXPECT_TRUE(options.HasEdgeEffect(0x20));
}

TEST(RenderingOptionsNames, MapHoldsEveryKey)
{
    // The count is fixed on purpose: adding or removing a named option means changing this number
    // too.
    EXPECT_EQ(CRenderingOptions::GetOptionCount(), 60u);
}

TEST_F(OwnedOptions, WritesByNameRunTheSetters)
{
    // The write goes through the setter, so 30 is clamped to 20 and 44 is posted, just as with a
    // direct call.
    EXPECT_TRUE(options.SetOptionValue("SectionCutWidth", CTypedValue(int32_t(30))));
    EXPECT_EQ(options.GetSectionCutWidth(), 20);
    EXPECT_EQ(recorder.codes, (Codes{44}));
    recorder.Clear();

    // A string is not converted to a number, and names are matched by case. Both writes return
    // false, store nothing and post nothing.
    EXPECT_FALSE(options.SetOptionValue("RenderMode", CTypedValue("shaded")));
    EXPECT_FALSE(options.SetOptionValue("Rendermode", CTypedValue(int32_t(1))));
    EXPECT_EQ(options.GetRenderMode(), 2);
    EXPECT_TRUE(recorder.codes.empty());

    // Numbers and bools convert among themselves.
    EXPECT_TRUE(options.SetOptionValue("DrawHidden", CTypedValue(int32_t(1))));
    EXPECT_TRUE(options.GetDrawHidden());
    EXPECT_TRUE(options.SetOptionValue("FogEndDist", CTypedValue(int32_t(12))));
    EXPECT_EQ(options.GetFogEndDist(), 12.0);
    EXPECT_TRUE(options.SetOptionValue("DisplaySectionPlanes", CTypedValue(false)));
    // 27 comes from DrawHidden and 23 from the fog end, which shares its code with the fog start.
    // Hiding the planes clears bit 0 and so gives 25 and 26.
    EXPECT_EQ(recorder.codes, (Codes{27, 23, 25, 26}));
}

TEST(RenderingOptionsNames, ReadsByName)
{
    CRenderingOptions options;
    // An unknown name and a null one both give an empty value, not an error.
    EXPECT_TRUE(options.GetOptionValue("Rendermode").IsEmpty());
    EXPECT_TRUE(options.GetOptionValue(nullptr).IsEmpty());
    const CTypedValue mode = options.GetOptionValue("RenderMode");
    EXPECT_EQ(mode.GetType(), orlend::utils::tvInt32);
    EXPECT_EQ(mode.AsInt(), 2);
    EXPECT_EQ(options.GetOptionValue("FogStartDist").GetType(), orlend::utils::tvDouble);
    EXPECT_EQ(options.GetOptionValue("DisplaySectionCuts").GetType(), orlend::utils::tvBool);
    // The background is read through its derived getter, so even a fresh set gives the window
    // colour and not the stored value.
    const CTypedValue background = options.GetOptionValue("BackgroundColor");
    ASSERT_EQ(background.GetType(), orlend::utils::tvColor);
    EXPECT_EQ(background.AsColor().GetPacked(), options.GetBackgroundColor().GetPacked());
    EXPECT_NE(background.AsColor().GetPacked(), 0u);
    EXPECT_EQ(options.GetOptionValue("HorizonColor").AsColor().GetPacked(), 0u)
        << "stored colours read as stored";
}

TEST(RenderingOptions, HighlightSwitchFollowsThePreference)
{
    EXPECT_TRUE(orlend::appearance::GetUseNewComponentHighlight());
    EXPECT_FALSE(orlend::prefs::CallSetNewComponentHighlight(false));
    EXPECT_FALSE(orlend::appearance::GetUseNewComponentHighlight());
    // The preference outlives this test, so it is put back to the value found at the start.
    orlend::prefs::CallSetNewComponentHighlight(true);
    EXPECT_TRUE(orlend::appearance::GetUseNewComponentHighlight());
}

// The validity check, with the process-wide switch turned off for its scope.
class RenderingOptionsValidity : public ::testing::Test
{
protected:
    // The scope's argument says whether checks run: true here turns them on, false turns them off.
    // The report is shared by the whole process, so it is cleared on both sides of each test.
    RenderingOptionsValidity() : m_scope(true) { orlend::model::ClearValidityReport(); }
    ~RenderingOptionsValidity() override { orlend::model::ClearValidityReport(); }

    std::string Report() const { return orlend::model::GetValidityReport().ToUtf8(); }

private:
    orlend::model::SkipValidityChecksScope m_scope;
};

TEST_F(RenderingOptionsValidity, RepairsInFixMode)
{
    CRenderingOptions options;
    // The setter stores 9 without a range test; finding bad values is left to CheckValidity.
    options.SetRenderMode(9);
    options.SetFogStartDist(std::numeric_limits<double>::quiet_NaN());
    options.SetDisplayFog(true);
    orlend::model::ValidityResultMap results;
    // Repaired faults do not count as failures: the result is 0 and the map gets no entry.
    EXPECT_EQ(options.CheckValidity(orlend::model::kCheckAndFix, &results), 0);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(options.GetRenderMode(), 2);
    // A bad fog distance goes back to -1.0 and fog display is switched off with it, but the report
    // has only one line for both.
    EXPECT_EQ(options.GetFogStartDist(), -1.0);
    EXPECT_FALSE(options.GetDisplayFog());
    const std::string description = CRenderingOptions::GetDescription(&options).ToUtf8();
    EXPECT_EQ(Report(), "The rendering mode for " + description + " is not valid - fixed\n" +
                            "The fog distance for " + description + " is not valid - fixed\n");
}

TEST_F(RenderingOptionsValidity, ReportsEachLineInCheckMode)
{
    CRenderingOptions options;
    options.SetEdgeDisplayMode(5);
    options.SetEdgeType(3);
    options.SetInstanceFade(1.5);
    options.SetSoftEdgeLimit(std::numeric_limits<double>::infinity());
    orlend::model::ValidityResultMap results;
    // Four settings are wrong, yet the answer is 1: it is a status, not a count. The map keeps it
    // under the object's address.
    EXPECT_EQ(options.CheckValidity(orlend::model::kCheckOnly, &results), 1);
    EXPECT_EQ(results.at(&options), 1);
    EXPECT_EQ(options.GetEdgeDisplayMode(), 5) << "nothing repaired";
    const std::string d = CRenderingOptions::GetDescription(&options).ToUtf8();
    // Check mode writes the lines without the fixed suffix, in the order the check tests the
    // options and not the order they were set.
    EXPECT_EQ(Report(), "The display style for " + d + " is not valid\n" + "The edge type for " +
                            d + " is not valid\n" + "The instance fade setting for " + d +
                            " is not valid\n" + "The soft edge limit for " + d + " is not valid\n");
    // A recorded result is answered at once; mode 2 tests nothing of its own.
    EXPECT_EQ(options.CheckValidity(orlend::model::kCheckOnly, &results), 1);
    // No map is passed, so the recorded 1 cannot be the answer and the 0 comes from the mode
    // itself.
    EXPECT_EQ(options.CheckValidity(orlend::model::kCheckSkipSome, nullptr), 0);
}

TEST(RenderingOptionsValiditySkipped, AnswersZeroWhileChecksAreOff)
{
    // Uses no fixture, since that one switches the checks on. Mode 9 would be reported otherwise,
    // so the 0 shows that the check is skipped.
    orlend::model::SkipValidityChecksScope scope(false);
    CRenderingOptions options;
    options.SetRenderMode(9);
    EXPECT_EQ(options.CheckValidity(orlend::model::kCheckOnly, nullptr), 0);
}

} // namespace
