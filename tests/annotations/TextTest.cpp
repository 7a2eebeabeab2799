// The text entity: the file forms of every version with their conversions, the written
// form, the validity table, leader changes and transformations.

#include "annotations/CDimension.h"
#include "annotations/CText.h"
#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/SaveVersion.h"
#include "tests/annotations/AnnotationTestSupport.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;
namespace model = orlend::model;

// What varies between hand-made records. A row that gives only a version, such as {6}, keeps the
// other defaults: a view based leader of (10, 20, 0), scale 0.5 and a text whose line break is
// stored as a backslash and an n.
struct StoredText
{
    uint32_t version = 9;
    int32_t leaderType = kLeaderViewBased;
    CVector3d leader{10, 20, 0};
    double pixelScale = 0.5;
    std::string text = "A\\nB";
};

class TextTest : public AnnotationModelTest
{
protected:
    // A text read from hand-made bytes of the version, attached to a free point at (1, 2, 3)
    // (from version 5; older versions attach to nothing at that point).
    static std::unique_ptr<CText> Read(const StoredText& stored)
    {
        // Only CText is set to the old version; the other classes keep those of the current save
        // version, which matches the base part written below.
        FileVersions versions(model::kCurrentSaveVersion, {{"CText", stored.version}});
        const uint32_t v = stored.version;
        CText part;
        Fields fields;
        // The qualified call writes just the base class's fields, so the hand-made bytes start
        // where CText's own fields do.
        fields.Append(kerneltest::Store([&](CArchive& archive)
                                        { part.CDrawingElement::Serialize(archive); }));
        if (v >= 4)
        {
            fields.Tag(0); // no font: the style's
        }
        // Versions 1 to 4 have one more object reference here, written as null. In version 4 it
        // comes right after the null font.
        if (v >= 1 && v <= 4)
        {
            fields.Tag(0);
        }
        if (v >= 1)
        {
            fields.D(0.25).D(0.75);
        }
        if (v >= 5)
        {
            fields.I(kPointRefFree).I(4).D(1).D(2).D(3).Tag(0).Tag(0).I(0).I(0);
        }
        else if (v >= 1)
        {
            fields.D(1).D(2).D(3);
        }
        // The leader is stored in three ways. From version 6 there is one vector; version 5 has a
        // view based vector followed by a second one for the pushpin; versions 1 to 4 have the
        // view based vector and then the text point in absolute coordinates.
        const CVector3d& l = stored.leader;
        if (v >= 6)
        {
            fields.D(l.x).D(l.y).D(l.z);
        }
        else if (v >= 1)
        {
            // For a pushpin the view based place holds zeros, so a reader that took the wrong
            // vector would give a zero leader.
            const CVector3d viewBased = stored.leaderType == kLeaderViewBased ? l : CVector3d();
            fields.D(viewBased.x).D(viewBased.y).D(viewBased.z);
            if (v == 5)
            {
                fields.D(l.x).D(l.y).D(l.z);
            }
            if (v <= 4)
            {
                // With the default leader this is (1 + 10, 2 + 20, 3 + 0), that is (11, 22, 3).
                fields.D(1 + l.x).D(2 + l.y).D(3 + l.z); // the text point
            }
        }
        if (v >= 1)
        {
            fields.D(0).D(0).D(3);
            // Versions 1 and 2 hold no pixel scale, and from version 8 it is gone again. Version 7
            // still stores it, though its leader is kept unscaled.
            if (v >= 3 && v <= 7)
            {
                fields.D(stored.pixelScale);
            }
            fields.I(stored.leaderType).I(2).B(false).B(true).I(kArrowDot);
            if (v >= 2)
            {
                // The flag for a shown leader exists from version 2. A version 1 record cannot
                // hide its leader, which is why the test expects it shown there.
                fields.B(false);
            }
            fields.S(stored.text);
            if (v >= 8)
            {
                fields.B(true);
            }
            if (v >= 9)
            {
                fields.I(kExtensionLeft);
            }
        }
        // The marker follows the record directly. If the reader takes a byte too few or too many,
        // the number read back after the text differs.
        fields.I(0x5EED);
        auto text = std::make_unique<CText>();
        int32_t marker = 0;
        kerneltest::Load(fields.Get(),
                         [&](CArchive& archive)
                         {
                             text->Serialize(archive);
                             marker = orlend::mfc::ArchiveReadInt32(archive);
                         });
        EXPECT_EQ(marker, 0x5EED);
        return text;
    }
};

// Up to version 6 a view based leader is converted with the pixel scale and its y is turned over:
// (10, 20, 0) at 0.5 becomes (5, -10, 0). Without a stored scale the result is zero. From version
// 7 the vector is taken as it stands, and so is a version 5 pushpin's.
TEST_F(TextTest, RecordsOfEveryVersion)
{
    struct Row
    {
        const char* name;
        StoredText stored;
        CVector3d leader;
        bool restore;
        int32_t extension;
    };
    const Row rows[] = {
        {"v1 view based has no pixel scale", {1}, {0, 0, 0}, false, 0},
        {"v2", {2}, {0, 0, 0}, false, 0},
        // Attached to nothing, the old point is not kept: the vector runs from the origin.
        {"v4 pushpin from the text point", {4, kLeaderPushpin}, {11, 22, 3}, false, 0},
        {"v5 pushpin", {5, kLeaderPushpin}, {10, 20, 0}, false, 0},
        {"v5 view based", {5}, {5, -10, 0}, false, 0},
        {"v6 view based scaled", {6}, {5, -10, 0}, false, 0},
        {"v7 kept", {7}, {10, 20, 0}, false, 0},
        {"v8", {8}, {10, 20, 0}, true, 0},
        {"v9", {9}, {10, 20, 0}, true, kExtensionLeft},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto text = Read(row.stored);
        // The helper compares points, so both vectors are added to the origin first.
        ExpectPoint(CPoint3d() + text->GetLeaderVector(), CPoint3d() + row.leader);
        EXPECT_EQ(text->GetText(), orlend_ustring(u"A\nB"));
        EXPECT_FALSE(text->GetHideWhenViewChanges());
        EXPECT_EQ(text->GetRestoreAsScreenText(), row.restore);
        EXPECT_EQ(text->GetLeaderExtensionDirection(), row.extension);
        // No record here names a font: before version 4 there is no place for one, and later it is
        // null. Reading still leaves the text with the style's font as its own.
        EXPECT_EQ(text->GetOwnFont(), TextStyle().GetFont());
        EXPECT_EQ(text->GetLineWidth(), 2);
        EXPECT_EQ(text->GetArrowType(), row.stored.version >= 1 ? kArrowDot : 0);
        EXPECT_EQ(text->IsLeaderShown(), row.stored.version < 2);
        EXPECT_EQ(text->GetXOffset(), 0.25);
    }
}

// A version 0 record ends after the base class's fields, so the marker comes next. The offset and
// leader type keep their constructed values, while the font is still filled in from the style.
TEST_F(TextTest, VersionZeroKeepsTheDefaultsAndTakesTheStyleFont)
{
    StoredText stored;
    stored.version = 0;
    const auto text = Read(stored);
    EXPECT_EQ(text->GetXOffset(), 0.5);
    EXPECT_EQ(text->GetLeaderType(), kLeaderNone);
    EXPECT_EQ(text->GetOwnFont(), TextStyle().GetFont());
}

TEST_F(TextTest, WrittenFormReadsBack)
{
    // The closing false is the side of the attachment, checked below through
    // IsAttachedOnFrontSide. The other values set here are likewise read back one by one.
    CText text(u"one\ntwo", kLeaderPushpin, CPointReference(CPoint3d(1, 2, 3)), CVector3d(4, 5, 6),
               false);
    text.SetArrowType(kArrowOpen);
    text.SetLineWidth(3);
    text.SetRestoreAsScreenText(true);
    text.SetFont(Font(u"Courier", 10));
    const Bytes bytes = kerneltest::Store([&](CArchive& archive) { text.Serialize(archive); });
    // The scope is needed only for the load, where the class versions must match the form that was
    // just written.
    FileVersions current(model::kCurrentSaveVersion);
    CText read;
    kerneltest::Load(bytes, [&](CArchive& archive) { read.Serialize(archive); });
    EXPECT_EQ(read.GetText(), text.GetText());
    EXPECT_EQ(read.GetLeaderType(), kLeaderPushpin);
    ExpectPoint(CPoint3d() + read.GetLeaderVector(), CPoint3d(4, 5, 6));
    ExpectPoint(read.GetAttachedPoint(), CPoint3d(1, 2, 3));
    EXPECT_FALSE(read.IsAttachedOnFrontSide());
    EXPECT_EQ(read.GetArrowType(), kArrowOpen);
    EXPECT_EQ(read.GetLineWidth(), 3);
    EXPECT_TRUE(read.GetRestoreAsScreenText());
    EXPECT_EQ(read.GetOwnFont()->GetFaceName(), orlend_ustring(u"Courier"));
    read.SetFont(nullptr);
    text.SetFont(nullptr);
}

// Mode 0 reports a bad field with result 1 and leaves it alone. Mode 1 repairs it and answers 0:
// the offset goes to 0.5 and the arrow type to 0. Mode 2 neither reports nor changes the fields.
// The offset may pass 1 by a little: 1.0005 is accepted, 1.002 is not.
TEST_F(TextTest, ValidityTable)
{
    struct Row
    {
        const char* name;
        double xOffset;
        int32_t arrowType;
        int32_t leaderType;
        int32_t mode;
        int32_t result;
        double xAfter;
        int32_t arrowAfter;
    };
    const Row rows[] = {
        {"valid", 1.0005, 0, 0, 0, 0, 1.0005, 0},
        {"offset", 1.002, 0, 0, 0, 1, 1.002, 0},
        {"offset fixed", 1.002, 0, 0, 1, 0, 0.5, 0},
        {"arrow", 0.5, 7, 0, 0, 1, 0.5, 7},
        {"arrow fixed", 0.5, 7, 0, 1, 0, 0.5, 0},
        {"leader type", 0.5, 0, 3, 0, 1, 0.5, 0},
        {"mode 2 skips the fields", 1.002, 7, 3, 2, 0, 1.002, 7},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CText text(u"t", row.xOffset, 0.5);
        text.SetArrowType(row.arrowType);
        text.SetLeaderType(row.leaderType);
        // A text without a font fails with a result of its own, so each row needs one for its
        // field to decide the outcome.
        text.SetFont(TextStyle().GetFont());
        model::ValidityResultMap results;
        EXPECT_EQ(text.CheckValidity(row.mode, &results), row.result);
        EXPECT_EQ(text.GetXOffset(), row.xAfter);
        EXPECT_EQ(text.GetArrowType(), row.arrowAfter);
        text.SetFont(nullptr);
    }
    CText fontless(u"t", 0.5, 0.5);
    // The fields are all valid here, so the 3 comes from the missing font alone. It differs from
    // the 1 of a bad field.
    EXPECT_EQ(fontless.CheckValidity(0, nullptr), 3);

    // The report's words for the Y offset are the system's own, unlike the X offset's.
    CText low(u"t", 0.5, 1.002);
    low.SetFont(TextStyle().GetFont());
    // Clearing first makes sure that the words searched for below come from this check.
    model::ClearValidityReport();
    EXPECT_EQ(low.CheckValidity(0, nullptr), 1);
    const std::string report = model::GetValidityReport().ToUtf8();
    EXPECT_NE(report.find("The Y offset valid for "), std::string::npos) << report;
    low.SetFont(nullptr);
}

TEST_F(TextTest, LeaderTypeChangesNeedAView)
{
    CText text(u"t", kLeaderViewBased, CPointReference(CPoint3d()), CVector3d(1, 1, 0), true);
    // Without a view the request is dropped and the leader stays view based; no error is raised.
    text.ChangeLeaderType(kLeaderPushpin, nullptr);
    EXPECT_EQ(text.GetLeaderType(), kLeaderViewBased);
    // Hiding the leader of a text left of its point sends the extension left; showing it
    // again follows the text.
    text.SetLeaderVector(-3, 1, 0);
    // Hiding without a view leaves the extension direction as it was. The same request with a
    // view, made next, must still take effect although the flag passed is the same.
    text.SetLeaderShown(false, nullptr);
    EXPECT_EQ(text.GetLeaderExtensionDirection(), kExtensionFollows);
    tarvio::testing::FakeModelView view;
    text.SetLeaderShown(false, &view);
    EXPECT_EQ(text.GetLeaderExtensionDirection(), kExtensionLeft);
    text.SetLeaderShown(true, &view);
    EXPECT_EQ(text.GetLeaderExtensionDirection(), kExtensionFollows);
}

TEST_F(TextTest, TransformsMoveOffsetsAndPushpinLeaders)
{
    const CTransformation move(CVector3d(1, 2, 0));
    CText screen(u"s", 0.25, 0.5);
    // The offsets of a screen text move like a point: 0.25 + 1 gives 1.25 and 0.5 + 2 gives 2.5. A
    // null view is accepted for this.
    screen.TransformWithView(move, 0, nullptr);
    EXPECT_EQ(screen.GetXOffset(), 1.25);
    EXPECT_EQ(screen.GetYOffset(), 2.5);
    CText pushpin(u"p", kLeaderPushpin, CPointReference(CPoint3d(1, 0, 0)), CVector3d(0, 1, 0),
                  true);
    const CTransformation turn =
        CTransformation::Rotation(CPoint3d(), orlend::geometry::CUnitVector3d(0, 0, 1), M_PI / 2);
    // A quarter turn about the z axis takes the attached point (1, 0, 0) to (0, 1, 0). The leader
    // is turned as a direction, from (0, 1, 0) to (-1, 0, 0).
    pushpin.Transform(turn);
    ExpectPoint(pushpin.GetAttachedPoint(), CPoint3d(0, 1, 0));
    ExpectPoint(CPoint3d() + pushpin.GetLeaderVector(), CPoint3d(-1, 0, 0));
    // The box spans the attached point (0, 1, 0) and the leader's end, (0, 1, 0) + (-1, 0, 0), so
    // its least corner is (-1, 1, 0). A screen text has no extent in the model and its box stays
    // empty.
    orlend::geometry::CBoundingBox3d box = pushpin.ComputeBounds();
    ExpectPoint(box.GetMin(), CPoint3d(-1, 1, 0));
    EXPECT_TRUE(screen.ComputeBounds().IsEmpty());
}

// A text adds its box to the one it is given, as every entity does: what the caller had
// gathered before it (the rest of a component's entities) stays in the bounds.
TEST_F(TextTest, BoundsAddToTheCallersBox)
{
    CText leader(u"l", kLeaderPushpin, CPointReference(CPoint3d(1, 0, 0)), CVector3d(0, 1, 0),
                 true);
    CText screen(u"s", 0.25, 0.5);
    // The leader's points widen the box; screen text adds nothing.
    const std::pair<const CText*, CPoint3d> rows[] = {{&leader, CPoint3d(0, 0, 0)},
                                                      {&screen, CPoint3d(0, 120, 0)}};
    // The leader runs from (1, 0, 0) to (1, 1, 0). Added to a box that starts at (0, 120, 0), it
    // pulls the least y down to 0 while x stays 0. The upper corner already lies beyond it and
    // must not move.
    for (const auto& [text, minimum] : rows)
    {
        orlend::geometry::CBoundingBox3d box;
        box.Add(CPoint3d(0, 120, 0));
        box.Add(CPoint3d(120, 120, 96));
        text->GetBounds(box);
        ExpectPoint(box.GetMin(), minimum);
        ExpectPoint(box.GetMax(), CPoint3d(120, 120, 96));
    }
    // Starting from an empty box gives the leader's own extent. The origin must not slip in as a
    // corner, which would make the least x 0 instead of 1.
    orlend::geometry::CBoundingBox3d own;
    leader.GetBounds(own);
    ExpectPoint(own.GetMin(), CPoint3d(1, 0, 0));
    ExpectPoint(own.GetMax(), CPoint3d(1, 1, 0));
}

TEST_F(TextTest, KernelReachesTextsAsAttachments)
{
    // With a zero leader vector the text lies on its attached point, so the anchor asked for below
    // is at z = 3 by either of them.
    CText text(u"t", kLeaderPushpin, CPointReference(CPoint3d(1, 2, 3)), CVector3d(), true);
    text.SetRestoreAsScreenText(true);
    EXPECT_EQ(AsAnnotationAttachment(&text), &text);
    EXPECT_EQ(AsAnnotationAttachment(&text)->GetLeaderType(), kLeaderPushpin);
    EXPECT_FALSE(text.IsAttached()); // a free point
    ITextScreenAttachment* screen = AsTextScreenAttachment(&text);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->HasAttachmentFlag());
    double x = 0;
    double y = 0;
    double z = 0;
    ASSERT_TRUE(screen->GetAnchorPosition(x, y, z));
    EXPECT_EQ(z, 3.0);
    // These two calls turn a leader text into a screen text: the position becomes its offsets,
    // then the leader and the restore flag are cleared. The Y offset of 0.75 must survive the
    // clearing.
    screen->SetScreenPosition(0.25, 0.75);
    screen->ClearAttachmentFlags();
    EXPECT_FALSE(text.HasLeader());
    EXPECT_FALSE(text.GetRestoreAsScreenText());
    EXPECT_EQ(text.GetYOffset(), 0.75);
}

} // namespace
} // namespace annotationtest
