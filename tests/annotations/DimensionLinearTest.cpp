// The linear dimension: its frame and six points per type, the measured length, the file
// forms of every version, the transformation of its offset, the screen size and the
// validity table.

#include "annotations/CDimensionLinear.h"
#include "annotations/CDimensionStyle.h"
#include "kernel/CArchive.h"
#include "model/SaveVersion.h"
#include "tests/annotations/AnnotationTestSupport.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;
namespace model = orlend::model;

// Checks the linear dimension without drawing it: the points of its frame, its text, its bytes in
// a file and its validity codes. Make builds a dimension from two free points, and the test that
// called it erases it at the end. GetGeometry answers in the dimension's own frame, with the first
// point as origin, and GetFrame carries those points into the model. The file tests write the
// expected bytes by hand with Fields and FreePoint and compare them with what Serialize reads or
// writes under a chosen version.
class DimensionLinearTest : public AnnotationModelTest
{
protected:
    // The caller has to Erase the result. The type is passed on unchecked, which lets tests hand
    // in values such as 7 or 3.
    static CDimensionLinear* Make(const CPoint3d& first, const CPoint3d& second, int32_t type,
                                  double offset)
    {
        auto* dimension = new CDimensionLinear(CPointReference(first), CPointReference(second));
        dimension->SetDimensionType(type);
        dimension->SetOffset(offset);
        return dimension;
    }
};

TEST_F(DimensionLinearTest, SixPointsAndTheMeasuredLengthPerType)
{
    struct Row
    {
        const char* name;
        int32_t type;
        CPoint3d second;
        CPoint3d p1;
        CPoint3d p3;
        double measured;
    };
    // The diagonal runs 30 across and 40 up. Aligned, the x axis follows the points, so the second
    // lies at sqrt(900 + 1600) = 50 on it. Fixed, the axis stays as it was, the second point stays
    // at (30, 40) and only its x, 30, is measured. The unknown type gives the same points as the
    // aligned row.
    const Row rows[] = {
        {"aligned", kLinearAligned, {100, 0, 0}, {100, 0, 0}, {100, 10, 0}, 100.0},
        {"aligned diagonal", kLinearAligned, {30, 40, 0}, {50, 0, 0}, {50, 10, 0}, 50.0},
        {"fixed", kLinearFixed, {30, 40, 0}, {30, 40, 0}, {30, 10, 0}, 30.0},
        // A quarter turn: the distance along the x axis's in-plane perpendicular.
        {"perpendicular", kLinearPerpendicular, {100, 0, 0}, {0, -100, 0}, {0, 10, 0}, 0.0},
        {"unknown type", 7, {100, 0, 0}, {100, 0, 0}, {100, 10, 0}, 100.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CDimensionLinear* dimension = Make(CPoint3d(), row.second, row.type, 10.0);
        const CDimensionLinear::Geometry geometry = dimension->GetGeometry();
        ExpectPoint(geometry.p[0], CPoint3d());
        ExpectPoint(geometry.p[1], row.p1);
        // The dimension line starts at the offset straight above the first point; p[3] is its
        // other end, above or below the second.
        ExpectPoint(geometry.p[2], CPoint3d(0, 10, 0));
        ExpectPoint(geometry.p[3], row.p3);
        // The text is asked for without a view, and the comparison goes through the model's units
        // as MeasuredLength does.
        EXPECT_EQ(dimension->GetMeasuredText(nullptr), MeasuredLength(row.measured));
        dimension->Erase();
    }
}

TEST_F(DimensionLinearTest, APointAboveThePlaneKeepsItsHeightInTheLastPoints)
{
    CDimensionLinear* dimension = Make(CPoint3d(1, 1, 0), CPoint3d(11, 1, 5), kLinearAligned, 2);
    const CDimensionLinear::Geometry geometry = dimension->GetGeometry();
    // The second point is 5 above the plane. Its foot p[1] is at the in-plane distance of 10, not
    // at the distance in space of about 11.18, and p[5] is the point with its height kept.
    ExpectPoint(geometry.p[1], CPoint3d(10, 0, 0));
    ExpectPoint(geometry.p[5], CPoint3d(10, 0, 5));
    // From the frame's origin (1, 1, 0), 10 along x and the offset of 2 along y lead to (11, 3,
    // 0).
    ExpectPoint(dimension->GetFrame().TransformPoint(geometry.p[3]), CPoint3d(11, 3, 0));
    dimension->Erase();
}

TEST_F(DimensionLinearTest, ExtensionDirectionsFollowTheOffset)
{
    // The fixed type keeps the x axis when the second point moves up below; an aligned frame would
    // turn with it.
    CDimensionLinear* dimension = Make(CPoint3d(), CPoint3d(10, 0, 0), kLinearFixed, 0.0);
    CVector3d first;
    CVector3d second;
    // With an offset of 0 both feet already lie on the dimension line, so neither extension line
    // has a direction, and the answer is still true.
    EXPECT_TRUE(dimension->GetExtensionDirections(dimension->GetGeometry(), first, second));
    EXPECT_FALSE(first.IsNonZero());
    dimension->SetSecondReference(CPointReference(CPoint3d(10, 4, 0)));
    dimension->SetOffset(2.0);
    // The line at y = 2 is above the first foot at 0 and below the second at 4, so the directions
    // are +y and -y, and the answer is false because they are opposed.
    EXPECT_FALSE(dimension->GetExtensionDirections(dimension->GetGeometry(), first, second));
    ExpectPoint(CPoint3d() + first, CPoint3d(0, 1, 0));
    ExpectPoint(CPoint3d() + second, CPoint3d(0, -1, 0));
    dimension->Erase();
}

TEST_F(DimensionLinearTest, OffsetIsCarriedThroughRigidMotions)
{
    // A shift, a turn within the plane and a turn about the x axis that tips the plane itself.
    const CTransformation motions[] = {
        CTransformation(CVector3d(3, 7, -2)),
        CTransformation::Rotation(CPoint3d(5, 5, 0), CUnitVector3d(0, 0, 1), 1.0),
        CTransformation::Rotation(CPoint3d(), CUnitVector3d(1, 0, 0), 0.5),
    };
    for (const CTransformation& motion : motions)
    {
        CDimensionLinear* dimension = Make(CPoint3d(), CPoint3d(10, 0, 0), kLinearAligned, 4.0);
        // Taken before Transform, which moves the points and the frame this is computed from.
        const CPoint3d lineEnd =
            dimension->GetFrame().TransformPoint(dimension->GetGeometry().p[3]);
        dimension->Transform(motion);
        EXPECT_NEAR(dimension->GetOffset(), 4.0, 1e-9);
        // An unchanged offset is not enough: the end of the dimension line must also land where
        // the motion takes it, or the line could have switched to the other side.
        ExpectPoint(dimension->GetFrame().TransformPoint(dimension->GetGeometry().p[3]),
                    motion.TransformPoint(lineEnd));
        dimension->Erase();
    }
}

TEST_F(DimensionLinearTest, ScreenSizeIsClampedToTheIntRange)
{
    tarvio::testing::FakeModelView view;
    CDimensionLinear* dimension = Make(CPoint3d(), CPoint3d(100, 0, 0), kLinearAligned, 0.0);
    view.answers.pixelSize = 0.5;
    // 100 model units at 0.5 a pixel are 200 pixels.
    EXPECT_EQ(dimension->GetScreenSize(&view), 200);
    view.answers.pixelSize = 1e-300;
    // 100 / 1e-300 is 1e302, far beyond an int32_t, and converting such a double without the clamp
    // would be undefined.
    EXPECT_EQ(dimension->GetScreenSize(&view), std::numeric_limits<int32_t>::max());
    view.answers.pixelSize = 0.0;
    // A pixel size of 0 answers 0 and does not divide.
    EXPECT_EQ(dimension->GetScreenSize(&view), 0);
    dimension->Erase();
}

// The bytes of a free-point reference record.
void FreePoint(Fields& fields, const CPoint3d& point)
{
    // The two tags of 0 are null references, since a free point names no object. The reading and
    // the writing tests share this record, so both hold the class to the same layout.
    fields.I(kPointRefFree).I(4).D(point.x).D(point.y).D(point.z).Tag(0).Tag(0).I(0).I(0);
}

// Writes the fields each version stores, reads them back and checks what the reader fills in for
// those that are absent.
TEST_F(DimensionLinearTest, FileFormsOfEveryVersion)
{
    // Versions before 6 store no text position and are expected to take this one from the style;
    // the version 6 row stores a different one, so the two sources cannot be confused.
    DimensionStyle().SetTextPosition(kLinearTextBelow);
    struct Row
    {
        const char* name;
        uint32_t version;
        CUnitVector3d xAxis;
        double textSide;
        int32_t textPosition;
    };
    // Up to version 3 the x axis comes from an angle, and from 4 on from a stored vector. The text
    // side of -1 is written from version 3 on but comes back only from 5 on; versions 3 and 4 read
    // it past and answer 0.
    const Row rows[] = {
        {"v0", 0, {0, 1, 0}, 0.0, kLinearTextBelow},
        {"v1", 1, {0, 1, 0}, 0.0, kLinearTextBelow},
        {"v3", 3, {0, 1, 0}, 0.0, kLinearTextBelow},
        {"v4", 4, {0, 0.6, 0.8}, 0.0, kLinearTextBelow},
        {"v5", 5, {0, 0.6, 0.8}, -1.0, kLinearTextBelow},
        {"v6", 6, {0, 0.6, 0.8}, -1.0, kLinearTextOutside},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        FileVersions versions(model::kCurrentSaveVersion, {{"CDimensionLinear", row.version}});
        CDimension part;
        Fields fields;
        if (row.version >= 2)
        {
            // From version 2 on the record starts with the base class's part, here that of a
            // default dimension.
            fields.Append(kerneltest::Store([&](CArchive& archive) { part.Serialize(archive); }));
        }
        if (row.version >= 1)
        {
            FreePoint(fields, CPoint3d(1, 2, 3));
            FreePoint(fields, CPoint3d(4, 2, 3));
        }
        else
        {
            // Version 0 holds two null references where later versions hold point records.
            fields.Tag(0).Tag(0);
        }
        fields.D(0).D(0).D(2); // the normal, renormalised
        if (row.version >= 4)
        {
            // Already of unit length, as 0.36 + 0.64 = 1. It is not perpendicular to the normal
            // (0, 0, 1), and the reader is expected to keep it as stored.
            fields.D(0).D(0.6).D(0.8);
        }
        else
        {
            // A quarter turn takes the x axis (1, 0, 0) to the expected (0, 1, 0).
            fields.D(M_PI / 2);
        }
        fields.I(kLinearFixed).D(1.5);
        if (row.version >= 3)
        {
            fields.D(-1.0);
        }
        if (row.version >= 6)
        {
            fields.I(kLinearTextOutside);
        }
        // Follows the last field and is read right after the dimension. If Serialize took a field
        // too many or too few for the version, the marker would come out wrong.
        fields.I(0x5EED);
        CDimensionLinear read;
        int32_t marker = 0;
        kerneltest::Load(fields.Get(),
                         [&](CArchive& archive)
                         {
                             read.Serialize(archive);
                             marker = orlend::mfc::ArchiveReadInt32(archive);
                         });
        EXPECT_EQ(marker, 0x5EED);
        ExpectPoint(CPoint3d() + read.GetNormal(), CPoint3d(0, 0, 1));
        EXPECT_NEAR(read.GetXAxis().x, row.xAxis.x, 1e-9);
        EXPECT_NEAR(read.GetXAxis().y, row.xAxis.y, 1e-9);
        EXPECT_NEAR(read.GetXAxis().z, row.xAxis.z, 1e-9);
        EXPECT_EQ(read.GetDimensionType(), kLinearFixed);
        EXPECT_EQ(read.GetOffset(), 1.5);
        EXPECT_EQ(read.GetTextSide(), row.textSide);
        EXPECT_EQ(read.GetTextPosition(), row.textPosition);
        // Version 0 stored no points, so there is no position to compare.
        if (row.version >= 1)
        {
            ExpectPoint(read.GetSecondPosition(), CPoint3d(4, 2, 3));
        }
    }
}

TEST_F(DimensionLinearTest, WritesVersionSixWithTheTextPositionFrom6000)
{
    CDimensionLinear* dimension = Make(CPoint3d(1, 2, 3), CPoint3d(4, 2, 3), kLinearFixed, 1.5);
    dimension->SetTextSide(-1.0);
    dimension->SetTextPosition(kLinearTextOutside);
    // Builds the whole expected record, base part included. The base part is written under the
    // save version in force at the time of the call.
    const auto tail = [&](bool withPosition)
    {
        Fields fields;
        // The qualified name calls the base class's Serialize alone, not the override under test.
        fields.Append(kerneltest::Store([&](CArchive& archive)
                                        { dimension->CDimension::Serialize(archive); }));
        FreePoint(fields, CPoint3d(1, 2, 3));
        FreePoint(fields, CPoint3d(4, 2, 3));
        // In order: the normal (0, 0, 1), the x axis (1, 0, 0), the type, the offset and the text
        // side.
        fields.D(0).D(0).D(1).D(1).D(0).D(0).I(kLinearFixed).D(1.5).D(-1.0);
        if (withPosition)
        {
            fields.I(kLinearTextOutside);
        }
        return fields.Get();
    };
    EXPECT_EQ(kerneltest::Store([&](CArchive& archive) { dimension->Serialize(archive); }),
              tail(true));
    {
        // The older save version ends the record after the text side. The expected bytes are built
        // inside the scope as well, so that their base part is in the older form too.
        modeltest::SaveVersionScope older(5000);
        EXPECT_EQ(kerneltest::Store([&](CArchive& archive) { dimension->Serialize(archive); }),
                  tail(false));
    }
    dimension->Erase();
}

TEST_F(DimensionLinearTest, ValidityTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* name;
        int32_t type;
        double offset;
        double textSide;
        int32_t mode;
        int32_t result;
        int32_t typeAfter;
    };
    // Mode 0 reports a bad type as 1 and leaves it, mode 1 changes it to the fixed type and
    // answers 0, and mode 2 passes over it. An offset or a text side that is not a number answers
    // 2, and for the offset that is so even in the repairing mode 1.
    const Row rows[] = {
        {"valid", kLinearAligned, 1, 0, 0, 0, kLinearAligned},
        {"bad type", 3, 1, 0, 0, 1, 3},
        {"bad type fixed", 3, 1, 0, 1, 0, kLinearFixed},
        {"bad type unchecked in mode 2", 3, 1, 0, 2, 0, 3},
        {"offset", kLinearAligned, nan, 0, 1, 2, kLinearAligned},
        {"text side", kLinearAligned, 1, nan, 0, 2, kLinearAligned},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CDimensionLinear* dimension = Make(CPoint3d(), CPoint3d(10, 0, 0), row.type, row.offset);
        dimension->SetTextSide(row.textSide);
        model::ValidityResultMap results;
        EXPECT_EQ(dimension->CheckValidity(row.mode, &results), row.result);
        // Tells a repair from a type that was merely passed over, since both answer 0.
        EXPECT_EQ(dimension->GetDimensionType(), row.typeAfter);
        dimension->Erase();
    }
}

TEST_F(DimensionLinearTest, StyleGivesItsTextPosition)
{
    DimensionStyle().SetTextPosition(kLinearTextInside);
    CDimensionLinear* dimension = Make(CPoint3d(), CPoint3d(10, 0, 0), kLinearAligned, 1);
    dimension->ApplyStyle(&DimensionStyle());
    EXPECT_EQ(dimension->GetTextPosition(), kLinearTextInside);
    // Both ends are free points, so the dimension is associated with nothing, and applying a style
    // does not change that.
    EXPECT_FALSE(dimension->IsAssociated());
    dimension->SetFont(nullptr);
    dimension->Erase();
}

} // namespace
} // namespace annotationtest
