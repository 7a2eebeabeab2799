// The dimension base: its text with the measured-value placeholder, font references, the
// setters and the file forms of both class versions.

#include "annotations/CDimension.h"
#include "annotations/CDimensionStyle.h"
#include "annotations/CTvFont.h"
#include "kernel/CArchive.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "tests/annotations/AnnotationTestSupport.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;

// A dimension whose measured value is fixed.
class MeasuredDimension : public CDimension
{
public:
    // The view is not used, so the tests can pass a null one.
    orlend_ustring GetMeasuredText(orlend::render::IModelView*) override { return u"12\""; }
};

class DimensionTest : public AnnotationModelTest
{
};

TEST_F(DimensionTest, DisplayTextReplacesThePlaceholder)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* shown;
        bool noPlaceholder;
    };
    // An empty text shows the bare measured value, each <> is replaced by it, and a text without
    // <> is shown as it is; only that last case sets the flag.
    const Row rows[] = {
        {u"", u"12\"", false},
        {u"L = <>", u"L = 12\"", false},
        {u"<> and <>", u"12\" and 12\"", false},
        {u"about a foot", u"about a foot", true},
    };
    for (const Row& row : rows)
    {
        MeasuredDimension dimension;
        dimension.SetText(row.text);
        // The flag starts as the opposite of the expected value, so a GetDisplayText that left it
        // unwritten would fail in every row.
        bool noPlaceholder = !row.noPlaceholder;
        EXPECT_EQ(dimension.GetDisplayText(nullptr, noPlaceholder), orlend_ustring(row.shown));
        EXPECT_EQ(noPlaceholder, row.noPlaceholder);
    }
}

TEST_F(DimensionTest, OwnFontIsCountedAndTheStyleFontStandsIn)
{
    CDimension dimension;
    EXPECT_EQ(dimension.GetFont(), DimensionStyle().GetFont());
    CTvFont* courier = Font(u"Courier", 10);
    courier->AddRef(); // kept alive past the dimension's release
    // Read after the AddRef above, so the expected counts below hold whatever count the font came
    // with.
    const int32_t before = courier->GetRefCount();
    dimension.SetFont(courier);
    EXPECT_EQ(courier->GetRefCount(), before + 1);
    EXPECT_EQ(dimension.GetFont(), courier);
    {
        // Copies share the font without a reference.
        CDimension copy(dimension);
        EXPECT_EQ(copy.GetOwnFont(), courier);
        EXPECT_EQ(courier->GetRefCount(), before + 1);
    }
    // The copy is destroyed by now. A count of exactly before after this call shows that its
    // destruction released nothing and that the dimension gave back the one reference it had
    // taken.
    dimension.SetFont(nullptr);
    EXPECT_EQ(courier->GetRefCount(), before);
    courier->Release();
}

TEST_F(DimensionTest, SettersAssignOnlyChanges)
{
    CDimension dimension;
    dimension.SetArrowType(kArrowClosed);
    dimension.SetTextAligned(true);
    EXPECT_EQ(dimension.GetArrowType(), kArrowClosed);
    EXPECT_TRUE(dimension.IsTextAligned());
    CDimension other;
    other.SetText(u"other");
    // Swap exchanges the values in both directions: the dimension gets the text and the default
    // alignment of other, and other gets the arrows and alignment set above.
    dimension.Swap(&other);
    EXPECT_EQ(dimension.GetText(), orlend_ustring(u"other"));
    EXPECT_EQ(other.GetArrowType(), kArrowClosed);
    EXPECT_TRUE(other.IsTextAligned());
    EXPECT_FALSE(dimension.IsTextAligned());
}

TEST_F(DimensionTest, FileFormsOfBothVersions)
{
    CDimension dimension;
    dimension.SetText(u"two\nlines");
    dimension.SetTextAligned(true);
    dimension.SetArrowType(kArrowOpen);
    // The qualified call writes only the base class part, so the expected bytes below need to
    // spell out just what CDimension adds after it.
    const kerneltest::Bytes base = kerneltest::Store(
        [&](CArchive& archive) { dimension.CDrawingElement::Serialize(archive); });
    Fields tail;
    // The text goes out with its newline unescaped, followed by a null reference, one byte for the
    // alignment and the arrow type as an integer.
    tail.S("two\nlines").Tag(0).Append({0x01}).I(kArrowOpen);
    EXPECT_EQ(kerneltest::Store([&](CArchive& archive) { dimension.Serialize(archive); }),
              kerneltest::Concat({base, tail.Get()}));
    {
        // At this save version only the text follows the base part; the alignment and arrows set
        // above are not written.
        modeltest::SaveVersionScope older(5000);
        Fields textOnly;
        textOnly.S("two\nlines");
        EXPECT_EQ(kerneltest::Store([&](CArchive& archive) { dimension.Serialize(archive); }),
                  kerneltest::Concat({base, textOnly.Get()}));
    }

    struct Row
    {
        const char* name;
        int32_t saveVersion;
        bool aligned;
        int32_t arrow;
    };
    const Row rows[] = {{"v0", 3000, false, kArrowNone},
                        {"v1", orlend::model::kCurrentSaveVersion, true, kArrowDot}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        modeltest::SaveVersionScope format(row.saveVersion);
        const kerneltest::Bytes part = kerneltest::Store(
            [&](CArchive& archive) { dimension.CDrawingElement::Serialize(archive); });
        FileVersions versions(row.saveVersion);
        const uint32_t version = orlend::model::GetLoadedSchema(CDimension::GetThisClass());
        EXPECT_EQ(version, row.saveVersion == 3000 ? 0u : 1u);
        Fields fields;
        // Here the newline is a backslash and an n, which reading turns into a real newline in
        // both versions.
        fields.S("a\\nb");
        if (version >= 1)
        {
            // The alignment byte is 2 rather than 1 and the row expects true, so a non-zero byte
            // other than 1 also counts as set.
            fields.Tag(0).Append({0x02}).I(kArrowDot);
        }
        // A known value right after the dimension's fields: if Serialize read too little or too
        // much, the marker read next would not match.
        fields.I(0x5EED);
        CDimension read;
        int32_t marker = 0;
        kerneltest::Load(kerneltest::Concat({part, fields.Get()}),
                         [&](CArchive& archive)
                         {
                             read.Serialize(archive);
                             marker = orlend::mfc::ArchiveReadInt32(archive);
                         });
        EXPECT_EQ(marker, 0x5EED);
        EXPECT_EQ(read.GetText(), orlend_ustring(u"a\nb"));
        EXPECT_EQ(read.IsTextAligned(), row.aligned);
        EXPECT_EQ(read.GetArrowType(), row.arrow);
    }
}

TEST_F(DimensionTest, ADimensionWithoutACacheIsValidInEveryMode)
{
    for (int32_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        CDimension dimension;
        orlend::model::ValidityResultMap results;
        EXPECT_EQ(dimension.CheckValidity(mode, &results), 0);
    }
}

TEST_F(DimensionTest, ApplyingTheStyleTakesItsFontAlignmentAndArrows)
{
    CDimension dimension;
    dimension.ApplyStyle(nullptr);
    EXPECT_EQ(dimension.GetOwnFont(), nullptr);
    DimensionStyle().SetArrowType(kArrowDot);
    DimensionStyle().SetTextAligned(true);
    CTvFont* font = DimensionStyle().GetFont();
    const int32_t before = font->GetRefCount();
    dimension.ApplyStyle(&DimensionStyle());
    EXPECT_EQ(dimension.GetOwnFont(), font);
    EXPECT_EQ(font->GetRefCount(), before + 1);
    EXPECT_EQ(dimension.GetArrowType(), kArrowDot);
    EXPECT_TRUE(dimension.IsTextAligned());
    // Gives back the reference that ApplyStyle took, so that the shared style font's count is
    // right again once the dimension is gone.
    dimension.SetFont(nullptr);
}

TEST_F(DimensionTest, PickDepthIsTheDistanceToItsPlane)
{
    CDimension dimension;
    tarvio::testing::FakePickHelper helper;
    // From z = 7 straight down, the ray meets the plane z = 0 of a new dimension after 7 units; a
    // plane has no thickness, so near and far are equal.
    helper.SetPickRay(orlend::geometry::CLine3d(orlend::geometry::CPoint3d(1, 2, 7),
                                                orlend::geometry::CVector3d(0, 0, -1)));
    double nearDistance = -1.0;
    double farDistance = -1.0;
    ASSERT_TRUE(dimension.GetDepthRange(&helper, nearDistance, farDistance));
    EXPECT_DOUBLE_EQ(nearDistance, 7.0);
    EXPECT_DOUBLE_EQ(farDistance, 7.0);
    // A ray along the plane never meets it.
    helper.SetPickRay(orlend::geometry::CLine3d(orlend::geometry::CPoint3d(0, 0, 1),
                                                orlend::geometry::CVector3d(1, 0, 0)));
    EXPECT_FALSE(dimension.GetDepthRange(&helper, nearDistance, farDistance));
}

} // namespace
} // namespace annotationtest
