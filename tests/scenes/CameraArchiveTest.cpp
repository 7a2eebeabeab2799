// The camera's model-file forms against bytes written out by hand from the layout: every
// class version read, every save version written, the inline form, and the embedded read.

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;
using modeltest::ArchiveText;
using modeltest::SaveVersionScope;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;
using orlend::scenes::CCamera;

// Quiet, so it can pass through the row initialisers without trapping. Fields::D copies its bits,
// so the NaN reaches the reader as a NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Little-endian field builder.
class Fields
{
public:
    // Copies the value's memory as it stands, so the bytes come out little-endian on a
    // little-endian host. Returning the object lets a whole record be written as one chain, whose
    // order is the order of the bytes.
    Fields& D(double value)
    {
        uint8_t raw[8];
        std::memcpy(raw, &value, 8);
        m_bytes.insert(m_bytes.end(), raw, raw + 8);
        return *this;
    }
    // Takes 24 bytes, x first. Points, directions and up vectors share this shape.
    Fields& P(double x, double y, double z) { return D(x).D(y).D(z); }
    Fields& B(uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    // The text form comes from the helper the other model tests use, so no length or encoding rule
    // is repeated here.
    Fields& S(const std::string& text)
    {
        const Bytes form = ArchiveText(text);
        m_bytes.insert(m_bytes.end(), form.begin(), form.end());
        return *this;
    }
    // Returns a reference into the builder. Calling it on a temporary, as in CommonFields().Get(),
    // holds only until the end of that full expression, which is long enough for a Load call
    // written around it.
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// Makes the version map of a file being read name the camera's class version.
class LoadedVersionScope
{
public:
    // Has to stay alive for the whole Load, since the version is looked up while the camera reads.
    // The destructor sets no map rather than putting an earlier one back, so these scopes must not
    // be nested.
    explicit LoadedVersionScope(uint32_t version)
    {
        auto* map = new orlend::model::CVersionMap();
        map->SetVersion("CCamera", version);
        orlend::model::SetActiveVersionMap(map);
    }
    ~LoadedVersionScope() { orlend::model::SetActiveVersionMap(nullptr); }
    // A copy's destructor would clear the active map while the first scope was still in use.
    LoadedVersionScope(const LoadedVersionScope&) = delete;
    LoadedVersionScope& operator=(const LoadedVersionScope&) = delete;
};

// Items 1 to 11 of the archived form, shared by every class version.
Fields CommonFields()
{
    // Comes to 138 bytes: five triples or single runs of doubles holding 17 values, plus two flag
    // bytes. Neighbouring values differ, so fields read in the wrong order show up in
    // ExpectCommon.
    Fields f;
    f.P(1, 2, 3)     // eye
        .P(1, 12, 3) // target
        .P(0, 0, 2)  // up, normalised on reading
        .D(0.25)     // near clip
        .D(40.0)     // far clip
        .B(7)        // perspective: any non-zero byte
        .D(35.0)     // field of view
        .D(4.5)      // ortho height
        .P(9, 8, 7)  // auxiliary point
        .D(1.5)      // aspect ratio
        .B(0);       // field of view is horizontal
    // Returned by value, so each test can append its own later fields without touching another
    // test's bytes.
    return f;
}

// A camera whose later fields differ from what each version stores, to see what stays.
CCamera Preset()
{
    CCamera camera;
    // Starts as true because versions 0 and 1 must turn it off. The text, width and shift set
    // below must instead survive a read that does not store them.
    camera.SetSecondFlag(true);
    camera.SetText(u"old");
    camera.SetImageWidth(11.0);
    camera.SetImageShift(true, 0.3, 0.2, 0.1);
    return camera;
}

// Checks one telling coordinate of each point. Two values differ from the stored bytes on purpose:
// up was stored as (0, 0, 2) and must read as length 1, and the perspective byte 7 must read as
// true.
void ExpectCommon(const CCamera& camera)
{
    EXPECT_DOUBLE_EQ(camera.GetEye().x, 1.0);
    EXPECT_DOUBLE_EQ(camera.GetTarget().y, 12.0);
    EXPECT_DOUBLE_EQ(camera.GetUp().z, 1.0);
    EXPECT_DOUBLE_EQ(camera.GetNearClip(), 0.25);
    EXPECT_DOUBLE_EQ(camera.GetFarClip(), 40.0);
    EXPECT_TRUE(camera.IsPerspective());
    EXPECT_DOUBLE_EQ(camera.GetFieldOfView(), 35.0);
    EXPECT_DOUBLE_EQ(camera.GetOrthoHeight(), 4.5);
    EXPECT_DOUBLE_EQ(camera.GetAuxiliaryPoint().z, 7.0);
    EXPECT_DOUBLE_EQ(camera.GetAspectRatio(), 1.5);
    EXPECT_FALSE(camera.IsFovVertical());
}

TEST(CameraArchiveRead, Version0And1KeepEverythingAfterTheFrame)
{
    for (uint32_t version : {0u, 1u})
    {
        LoadedVersionScope scope(version);
        CCamera camera = Preset();
        Load(CommonFields().Get(), [&](CArchive& archive) { camera.Serialize(archive); });
        ExpectCommon(camera);
        // The second flag is the exception among the later fields: Preset set it, and a read of
        // these versions must clear it. The version is printed because both passes of the loop
        // share this line.
        EXPECT_FALSE(camera.GetSecondFlag()) << version;
        EXPECT_EQ(camera.GetText(), u"old");
        EXPECT_EQ(camera.GetImageWidth(), 11.0);
        EXPECT_TRUE(camera.HasImageShift());
    }
}

TEST(CameraArchiveRead, EachVersionAddsItsField)
{
    // Each form is a copy of the one before plus the new field, so a later version's bytes begin
    // with the whole earlier form. The order of the appends is therefore the order of the
    // versions.
    Fields v2 = CommonFields();
    v2.B(1);
    Fields v3 = v2;
    v3.S("note");
    Fields v4 = v3;
    v4.D(24.0);
    Fields v5 = v4;
    // Shift off, then scale, x and y. The three numbers are stored even though the shift is off,
    // and the last block below expects them to be read.
    v5.B(0).D(0.5).D(0.25).D(-0.25);

    {
        // The braces end the scope before the next block starts. The last block depends on this,
        // as it needs no map to be active.
        LoadedVersionScope scope(2);
        CCamera camera = Preset();
        Load(v2.Get(), [&](CArchive& archive) { camera.Serialize(archive); });
        ExpectCommon(camera);
        EXPECT_TRUE(camera.GetSecondFlag());
        EXPECT_EQ(camera.GetText(), u"old");
    }
    {
        LoadedVersionScope scope(3);
        CCamera camera = Preset();
        Load(v3.Get(), [&](CArchive& archive) { camera.Serialize(archive); });
        EXPECT_EQ(camera.GetText(), u"note");
        EXPECT_EQ(camera.GetImageWidth(), 11.0);
    }
    {
        LoadedVersionScope scope(4);
        CCamera camera = Preset();
        Load(v4.Get(), [&](CArchive& archive) { camera.Serialize(archive); });
        EXPECT_EQ(camera.GetImageWidth(), 24.0);
        // Version 4 stops at the image width, so the shift is still the one from Preset, with its
        // scale of 0.3.
        EXPECT_TRUE(camera.HasImageShift());
        EXPECT_EQ(camera.GetImageShiftScale(), 0.3);
    }
    {
        // No map active: the class's own version 5.
        CCamera camera = Preset();
        Load(v5.Get(), [&](CArchive& archive) { camera.Serialize(archive); });
        ExpectCommon(camera);
        EXPECT_FALSE(camera.HasImageShift());
        // Exact comparison is right here: 0.5 and 0.25 have exact binary forms, and the bits are
        // copied without any arithmetic.
        EXPECT_EQ(camera.GetImageShiftScale(), 0.5);
        EXPECT_EQ(camera.GetImageShiftX(), 0.25);
        EXPECT_EQ(camera.GetImageShiftY(), -0.25);
    }
}

TEST(CameraArchiveRead, ACutStreamThrowsEndOfFile)
{
    Fields v5 = CommonFields();
    // Follows the version 5 order with the shift's on byte, scale and x, but without y. Cutting 4
    // bytes then leaves half of the x value, so the stream ends inside a number and not between
    // two fields.
    v5.B(1).S("x").D(24.0).B(1).D(1.0).D(0.0);
    const Bytes& full = v5.Get();
    const Bytes cut(full.begin(), full.end() - 4);
    CCamera camera;
    // Catch turns the exception into a value, so both its kind and its cause can be checked.
    const kerneltest::Thrown thrown =
        kerneltest::Catch([&] { Load(cut, [&](CArchive& a) { camera.Serialize(a); }); });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::endOfFile);
}

struct RepairRow
{
    const char* name;
    CPoint3d eye;
    CPoint3d target;
    CVector3d up;
    // The frame expected once the read has finished, not the stored one. In the non-finite rows it
    // has nothing in common with the input.
    CPoint3d expectedEye;
    CPoint3d expectedTarget;
};

class CameraArchiveRepair : public ::testing::TestWithParam<RepairRow>
{
};

// What a damaged file can hold reaches the camera unrepaired; MakeValid after the read
// leaves no NaN and no degenerate frame.
TEST_P(CameraArchiveRepair, ReadCamerasAreMadeValid)
{
    const RepairRow& row = GetParam();
    Fields f;
    // Writes a complete version 5 record, because no map is active. The fields after up hold
    // harmless values, so the only damage comes from the row's eye, target and up.
    f.P(row.eye.x, row.eye.y, row.eye.z)
        .P(row.target.x, row.target.y, row.target.z)
        .P(row.up.x, row.up.y, row.up.z)
        .D(0.1)
        .D(2.0)
        .B(1)
        .D(30.0)
        .D(1.0)
        .P(0, 0, 0)
        .D(0.0)
        .B(1)
        .B(0)
        .S("")
        .D(0.0)
        .B(0)
        .D(1.0)
        .D(0.0)
        .D(0.0);
    CCamera camera;
    // The test makes no repair call of its own before the checks, so the expected frame must
    // already be in place when Serialize returns.
    Load(f.Get(), [&](CArchive& archive) { camera.Serialize(archive); });
    EXPECT_NEAR(camera.GetEye().x, row.expectedEye.x, 1e-12);
    EXPECT_NEAR(camera.GetEye().y, row.expectedEye.y, 1e-12);
    EXPECT_NEAR(camera.GetEye().z, row.expectedEye.z, 1e-12);
    EXPECT_NEAR(camera.GetTarget().x, row.expectedTarget.x, 1e-12);
    EXPECT_NEAR(camera.GetTarget().y, row.expectedTarget.y, 1e-12);
    EXPECT_NEAR(camera.GetTarget().z, row.expectedTarget.z, 1e-12);
    EXPECT_TRUE(camera.IsValid());
    EXPECT_FALSE(camera.GetUp().IsParallelTo(camera.GetDirection()));
    // MakeValid returns true when it had nothing to change, so this shows that the repaired frame
    // is stable.
    EXPECT_TRUE(camera.MakeValid()) << "a second repair finds nothing";
}

// One non-finite number in eye, target or up resets the whole frame: NaNUp loses its good eye (3,
// 3, 3) and ends at (0, 0, 1) looking at the origin. Coincident points keep the eye and get a
// target one unit away, as (1, 2, 3) gets (1, 2, 2). A zero or parallel up leaves both points
// alone.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraArchiveRepair,
    ::testing::Values(
        RepairRow{"NaNEye", {kNaN, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
        RepairRow{"NaNTarget", {3, 3, 3}, {0, kNaN, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
        RepairRow{"InfiniteTarget", {3, 3, 3}, {-HUGE_VAL, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}},
        RepairRow{"NaNUp", {3, 3, 3}, {0, 0, 0}, {kNaN, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        RepairRow{"CoincidentLooksDown", {1, 2, 3}, {1, 2, 3}, {0, 1, 0}, {1, 2, 3}, {1, 2, 2}},
        // Looking down would be along up: the view turns to +y instead.
        RepairRow{"CoincidentUpDown", {1, 2, 3}, {1, 2, 3}, {0, 0, -1}, {1, 2, 3}, {1, 3, 3}},
        RepairRow{"ZeroUp", {0, 0, 5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 0}},
        RepairRow{"UpAlongView", {0, 0, 5}, {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 0}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

CCamera Shifted()
{
    // These values must match StoredUpToImageWidth, WithShiftBlock and InlineForm, which spell the
    // same camera out as bytes. Changing one here means changing it there too.
    CCamera camera({1, 2, 3}, CPoint3d(1, 12, 3), CVector3d(0, 0, 1));
    camera.Set(camera.GetEye(), camera.GetTarget(), camera.GetUp(), 0.25, 40.0, true, 35.0, 4.5);
    camera.SetAuxiliaryPoint({9, 8, 7});
    camera.SetAspectRatio(1.5);
    camera.SetFovVertical(false);
    camera.SetSecondFlag(true);
    camera.SetText(u"x");
    camera.SetImageWidth(24.0);
    camera.SetImageShift(true, 0.5, 0.25, -0.25);
    return camera;
}

// Items 1 to 9, then the given aspect ratio, the flags, text and image width.
Fields StoredUpToImageWidth(double aspect)
{
    Fields f;
    f.P(1, 2, 3).P(1, 12, 3).P(0, 0, 1).D(0.25).D(40.0).B(1).D(35.0).D(4.5).P(9, 8, 7);
    // The two flag bytes are the horizontal field of view (0) and the second flag (1). The aspect
    // ratio is a parameter because some save versions write 0 in its place.
    f.D(aspect).B(0).B(1).S("x").D(24.0);
    return f;
}

struct WriteRow
{
    const char* name;
    int32_t saveVersion;
    // Switches only the shift's on flag. The scale and offsets from Shifted stay set in both
    // cases.
    bool shifted;
    Bytes expected;
};

class CameraArchiveWrite : public ::testing::TestWithParam<WriteRow>
{
};

TEST_P(CameraArchiveWrite, WritesTheFormOfTheSaveVersion)
{
    const WriteRow& row = GetParam();
    CCamera camera = Shifted();
    camera.SetImageShiftOn(row.shifted);
    // The save version must be set before Store runs, as Serialize picks the form while writing.
    SaveVersionScope scope(row.saveVersion);
    const Bytes bytes = Store([&](CArchive& archive) { camera.Serialize(archive); });
    EXPECT_EQ(bytes, row.expected);
}

// Takes the builder by value, so the caller's bytes are not extended. The numbers follow the flag
// whether it is on or off, and the V16000 row checks the off case.
Bytes WithShiftBlock(Fields f, bool on)
{
    f.B(on ? 1 : 0).D(0.5).D(0.25).D(-0.25);
    return f.Get();
}

// The 3000 form: eye, view direction, up, clips, perspective, lens, auxiliary point.
Bytes InlineForm()
{
    Fields f;
    // The direction replaces the target: from (1, 2, 3) to (1, 12, 3) is (0, 10, 0), stored as (0,
    // 1, 0). The distance of 10 is lost, which is why an inline read puts the target elsewhere.
    f.P(1, 2, 3).P(0, 1, 0).P(0, 0, 1).D(0.25).D(40.0).B(1).D(35.0).D(4.5).P(9, 8, 7);
    return f.Get();
}

// Versions 4000 and 5000 have no shift block. With the shift on, the aspect ratio is written as 0,
// and the 5000 row with the shift off keeps 1.5. From the 6000 row on, the ratio stays 1.5 and the
// block follows. At 9000 nothing at all is written.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraArchiveWrite,
    ::testing::Values(
        WriteRow{"V3000Inline", 3000, true, InlineForm()},
        WriteRow{"V4000ShiftedNoAspect", 4000, true, StoredUpToImageWidth(0.0).Get()},
        WriteRow{"V5000ShiftedNoAspect", 5000, true, StoredUpToImageWidth(0.0).Get()},
        WriteRow{"V5000UnshiftedAspect", 5000, false, StoredUpToImageWidth(1.5).Get()},
        WriteRow{"V6000ShiftBlock", 6000, true, WithShiftBlock(StoredUpToImageWidth(1.5), true)},
        WriteRow{"V16000ShiftBlock", 16000, false,
                 WithShiftBlock(StoredUpToImageWidth(1.5), false)},
        WriteRow{"NoSaveVersionWritesNothing", 9000, true, Bytes{}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CameraArchiveRoundTrip, CurrentFormReadsBackEqual)
{
    CCamera camera = Shifted();
    const Bytes bytes = Store([&](CArchive& archive) { camera.Serialize(archive); });
    CCamera back;
    Load(bytes, [&](CArchive& archive) { back.Serialize(archive); });
    EXPECT_TRUE(back.IsEqual(camera));
    // IsEqual ignores the text and the image width, so a loss of either would pass unnoticed
    // without these checks.
    EXPECT_EQ(back.GetText(), u"x");
    EXPECT_EQ(back.GetImageWidth(), 24.0);
    EXPECT_TRUE(back.GetSecondFlag());
}

TEST(CameraArchiveInline, ReadInlineSetsTheDefaultsOfTheOldForm)
{
    // Starts from a camera with every later field set, so the values below can only come from the
    // read itself.
    CCamera camera = Shifted();
    Load(InlineForm(), [&](CArchive& archive) { camera.SerializeEmbedded(archive, true); });
    EXPECT_DOUBLE_EQ(camera.GetTarget().y, 3.0) << "the target lies 1 along the direction";
    EXPECT_EQ(camera.GetAspectRatio(), 0.0);
    EXPECT_TRUE(camera.IsFovVertical());
    EXPECT_FALSE(camera.GetSecondFlag());
    EXPECT_TRUE(camera.GetText().empty());
    EXPECT_EQ(camera.GetImageWidth(), 0.0);
    EXPECT_FALSE(camera.HasImageShift());
    EXPECT_EQ(camera.GetImageShiftScale(), 1.0);
    EXPECT_DOUBLE_EQ(camera.GetFieldOfView(), 35.0);
    EXPECT_DOUBLE_EQ(camera.GetAuxiliaryPoint().x, 9.0);
}

TEST(CameraArchiveEmbedded, ReadsAnArchivedObjectIntoTheEmbeddedCamera)
{
    const CCamera stored = Shifted();
    const Bytes bytes = Store([&](CArchive& archive) { archive.WriteObject(&stored); });
    CCamera embedded;
    Load(bytes,
         [&](CArchive& archive)
         {
             // False selects the archived-object form, true the inline one. A failed ASSERT in
             // this lambda leaves only the lambda, so the checks after Load still run.
             embedded.SerializeEmbedded(archive, false);
             // The read object is not kept: its entry names the embedded camera.
             ASSERT_EQ(archive.GetLoadedCount(), 3u);
             EXPECT_EQ(archive.GetLoadedObject(2), &embedded);
         });
    EXPECT_TRUE(embedded.IsEqual(stored));
    EXPECT_EQ(embedded.GetText(), u"x");
}

// A file may name one camera twice: the second reader copies the values the first read.
TEST(CameraArchiveEmbedded, ACameraNamedTwiceReadsTheSameValuesTwice)
{
    const CCamera stored = Shifted();
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            archive.WriteObject(&stored);
            archive.WriteObject(&stored);
        });
    CCamera first;
    CCamera second;
    Load(bytes,
         [&](CArchive& archive)
         {
             first.SerializeEmbedded(archive, false);
             second.SerializeEmbedded(archive, false);
             // The second read adds no camera of its own: the entry still names the first one.
             // That camera must therefore outlive the loading.
             EXPECT_EQ(archive.GetLoadedObject(2), &first);
         });
    EXPECT_TRUE(first.IsEqual(stored));
    EXPECT_TRUE(second.IsEqual(stored));
    EXPECT_EQ(second.GetText(), u"x");
}

TEST(CameraArchiveEmbedded, ANullReferenceLeavesTheCameraAlone)
{
    const Bytes bytes = Store([&](CArchive& archive) { archive.WriteObject(nullptr); });
    // Starts from non-default values, so a read that reset the camera on a null reference would be
    // noticed.
    CCamera embedded = Shifted();
    Load(bytes, [&](CArchive& archive) { embedded.SerializeEmbedded(archive, false); });
    EXPECT_TRUE(embedded.IsEqual(Shifted()));
}

TEST(CameraArchiveEmbedded, ArchiveReadCameraHandsTheObjectToTheCaller)
{
    const CCamera stored = Shifted();
    const Bytes bytes = Store([&](CArchive& archive) { archive.WriteObject(&stored); });
    CCamera* read = nullptr;
    Load(bytes, [&](CArchive& archive) { orlend::scenes::ArchiveReadCamera(archive, read); });
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsEqual(stored));
    // The caller owns the camera it was handed and has to free it.
    delete read;
}

} // namespace
