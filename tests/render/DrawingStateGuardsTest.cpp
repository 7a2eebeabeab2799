// The state guards put back what they saved, from a state that is not the default one, after
// a scope that changes all of it; and they restore in the order the drawing code relies on.

#include "render/api/DrawingStateGuards.h"

#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace render_api_tests
{

namespace
{

using orlend::render::CullFaceGuard;
using orlend::render::IDrawingHelper;
using orlend::render::PolygonOffsetGuard;
using orlend::render::StencilDepthStateGuard;
using orlend::render::StencilStateGuard;
using tarvio::testing::RecordingDrawingHelper;

// A state away from every default the guards could fall back to.
void SetUnusualState(IDrawingHelper& h)
{
    // Each field gets a value away from its default, because a guard that merely reset the state
    // instead of restoring it would otherwise pass.
    h.SetCullFace(1029);
    h.SetPolygonOffsetEnabled(true);
    h.SetStencilTestEnabled(true);
    h.SetStencilFunc(514, 3, 0x0F);
    // The two faces get different operations, so a guard that saved one face and wrote it back to
    // both would leave a line in the report.
    h.SetStencilOpSeparate(1028, 7681, 7682, 7683);
    h.SetStencilOpSeparate(1029, 7683, 34056, 7681);
    h.SetDepthMask(false);
    h.SetDepthFunc(515);
    // Neighbouring channels differ, so a mask restored with its channels shifted by one does not
    // match.
    h.SetColorMask(true, false, true, false);
    h.SetFrontFace(2304);
}

// Changes everything any guard saves.
void ChangeEverything(IDrawingHelper& h)
{
    // Every call here must give a value that differs from the one in SetUnusualState. A field set
    // to the same value would never show as changed, and a row that expects it in leftChanged
    // would fail.
    h.SetCullFace(1028);
    h.SetPolygonOffsetEnabled(false);
    h.SetStencilTestEnabled(false);
    h.SetStencilFunc(519, 0, -1);
    h.SetStencilOp(7680, 34055, 7680);
    h.SetDepthMask(true);
    h.SetDepthFunc(519);
    h.SetColorMask(false, false, false, false);
    h.SetFrontFace(2305);
}

// One case of the table. The guard has to be created and destroyed inside guarded, because the
// report is read as soon as that function returns. The name becomes part of the test's name, so it
// must be unique and hold only letters and digits.
struct GuardRow
{
    const char* name;
    // Runs the change inside the guard's scope.
    std::function<void(IDrawingHelper&)> guarded;
    // What the guard does not cover and so stays changed.
    std::vector<std::string> leftChanged;
};

class GuardRestores : public testing::TestWithParam<GuardRow>
{
};

// The check runs both ways: every name in leftChanged must appear in the report, and the report
// may hold no line beyond those. A guard that restores too little adds a line, and one that
// restores too much removes an expected one.
TEST_P(GuardRestores, WhatItSavedAndNothingElse)
{
    RecordingDrawingHelper helper;
    SetUnusualState(helper);
    // The mark comes after the setup and before the guarded change, so the report compares with
    // the unusual state and not with the helper's initial one.
    helper.MarkBalanced();
    GetParam().guarded(helper);
    const std::string report = helper.BalanceReport();
    for (const std::string& line : GetParam().leftChanged)
    {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    // Each line of the report is one of those the guard does not cover.
    size_t lines = 0;
    // This relies on each reported field ending with one newline.
    for (char c : report)
    {
        lines += c == '\n' ? 1 : 0;
    }
    size_t expected = 0;
    for (const std::string& line : GetParam().leftChanged)
    {
        // Counts every match, so a name must not also occur inside the line of another field. For
        // StencilDepth the two names give 2; a depth function left unrestored would make 3 lines
        // against 2 and fail.
        for (size_t at = report.find(line); at != std::string::npos; at = report.find(line, at + 1))
        {
            ++expected;
        }
    }
    EXPECT_EQ(lines, expected) << report;
}

// One SetStencilFunc call accounts for three of these names (function, reference and mask), and
// each face's operation is reported by itself.
const std::vector<std::string> kStencil = {
    "stencil test", "stencil function",        "stencil reference",
    "stencil mask", "front stencil operation", "back stencil operation"};
// These four are what separates the two stencil guards: the Stencil row expects them to stay
// changed, the StencilDepth row expects them back.
const std::vector<std::string> kDepthColour = {"depth writes", "depth function", "colour mask",
                                               "front face"};

// The first list is taken by value, so the shared lists stay as they are and calls can be nested.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Guards, GuardRestores,
    testing::Values(GuardRow{"CullFace",
                             [](IDrawingHelper& h)
                             {
                                 // The cull face is changed twice, directly and through the
                                 // guard's own method, and neither change may outlive the guard.
                                 // It is therefore missing from the list below.
                                 CullFaceGuard guard(h);
                                 ChangeEverything(h);
                                 guard.CullFront();
                             },
                             Join(Join({"polygon offset"}, kStencil), kDepthColour)},
                    GuardRow{"CullFaceOff",
                             [](IDrawingHelper& h)
                             {
                                 // Zero replaces the 1029 of the common setup, so this row needs a
                                 // mark of its own; against the earlier mark the cull face would
                                 // be reported even after a correct restore. The cast holds
                                 // because the test body always passes a RecordingDrawingHelper.
                                 h.SetCullFace(0);
                                 static_cast<RecordingDrawingHelper&>(h).MarkBalanced();
                                 CullFaceGuard guard(h);
                                 guard.CullBack();
                             },
                             {}},
                    GuardRow{"PolygonOffset",
                             [](IDrawingHelper& h)
                             {
                                 // The setup turned the offset on, so the expectation that follows
                                 // proves that creating the guard is what turns it off.
                                 PolygonOffsetGuard guard(h);
                                 EXPECT_FALSE(h.IsPolygonOffsetEnabled()) << "off inside the scope";
                                 ChangeEverything(h);
                                 h.SetPolygonOffsetEnabled(true);
                             },
                             Join(Join({"cull face"}, kStencil), kDepthColour)},
                    GuardRow{"Stencil",
                             [](IDrawingHelper& h)
                             {
                                 StencilStateGuard guard(h);
                                 ChangeEverything(h);
                             },
                             Join({"cull face", "polygon offset"}, kDepthColour)},
                    GuardRow{"StencilDepth",
                             [](IDrawingHelper& h)
                             {
                                 StencilDepthStateGuard guard(h);
                                 ChangeEverything(h);
                             },
                             {"cull face", "polygon offset"}},
                    GuardRow{"Nested",
                             [](IDrawingHelper& h)
                             {
                                 // Guards are destroyed in reverse order of declaration. The inner
                                 // one saves the already changed stencil state and puts that back
                                 // at its brace; only the outer one then returns to the unusual
                                 // state. Together the three outer guards cover every reported
                                 // field, so nothing may remain.
                                 StencilDepthStateGuard outer(h);
                                 CullFaceGuard cull(h);
                                 PolygonOffsetGuard offset(h);
                                 ChangeEverything(h);
                                 {
                                     StencilStateGuard inner(h);
                                     h.SetStencilOp(7680, 34056, 7680);
                                 }
                             },
                             {}}),
    [](const testing::TestParamInfo<GuardRow>& row) { return std::string(row.param.name); });

// The report names the fields as the recording helper does; make sure it does report them, or
// the table above would pass on an empty report.
TEST(GuardReport, NamesEveryFieldTheTableExpects)
{
    // The same setup and change as in the table but with no guard, so all twelve names have to
    // appear.
    RecordingDrawingHelper helper;
    SetUnusualState(helper);
    helper.MarkBalanced();
    ChangeEverything(helper);
    const std::string report = helper.BalanceReport();
    for (const std::string& line :
         Join(Join({"cull face", "polygon offset"}, kStencil), kDepthColour))
    {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
}

TEST(StencilDepthStateGuard, RestoresDepthAndColourBeforeTheStencil)
{
    RecordingDrawingHelper helper;
    {
        StencilDepthStateGuard guard(helper);
        // Drops whatever the constructor recorded, which leaves only the calls made by the
        // destructor.
        helper.ClearCalls();
    }
    // Only the start of each call is given, since the restored values do not matter here. The last
    // two include the face, which also fixes the order between them.
    const std::vector<std::string> expected = {"SetDepthMask(",
                                               "SetDepthFunc(",
                                               "SetColorMask(",
                                               "SetFrontFace(",
                                               "SetStencilTestEnabled(",
                                               "SetStencilFunc(",
                                               "SetStencilOpSeparate(1028",
                                               "SetStencilOpSeparate(1029"};
    // This has to stop the test on a mismatch, because the loop indexes the recorded calls by the
    // expected count.
    ASSERT_EQ(helper.Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(helper.Calls()[i].rfind(expected[i], 0), 0u) << helper.Calls()[i];
    }
}

TEST(ShadowVolumeStencil, IncrementAndDecrementWrapWhereBothTestsPass)
{
    RecordingDrawingHelper helper;
    orlend::render::SetStencilIncrementWrap(helper);
    orlend::render::SetStencilDecrementWrap(helper);
    // Whole strings are compared, so the arguments count as well as the order, and neither
    // function may make a further call. The two differ only in the middle argument.
    EXPECT_EQ(helper.Calls(), (std::vector<std::string>{"SetStencilOp(7680, 34055, 7680)",
                                                        "SetStencilOp(7680, 34056, 7680)"}));
}

} // namespace
} // namespace render_api_tests
