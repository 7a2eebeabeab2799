// Component behaviour: the reading ladder of class versions 1 to 5 with the face byte read by
// the version of the program that wrote the file, the writer per save format, setters,
// copies, swapping and the validity check.

#include "components/CComponentBehavior.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CVersionInfo.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace orlend::mfc;
using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Concat;
using kerneltest::Load;
using kerneltest::Store;

// The entity part as files from format 4000 on hold it: a null attribute container.
const Bytes kEntityPart = {0x00, 0x00};

class BehaviorTest : public ::testing::Test
{
protected:
    // The validity report is global text that one test compares word for word, so it must start
    // out empty.
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        ClearValidityReport();
    }
    // Read leaves a version map and a file version behind, and the writer tests leave a save
    // version. All are global and are put back here, before the model goes.
    void TearDown() override
    {
        SetActiveVersionMap(nullptr);
        ResetFileVersionInfo();
        SetSaveVersion(kCurrentSaveVersion);
        SetCurrentModel(nullptr);
        m_model.reset();
    }
    // Reads the bytes as a file that stores the behaviour with that class version, written
    // by that program version.
    static void Read(CComponentBehavior& behavior, const Bytes& bytes, uint32_t classVersion,
                     int32_t major, int32_t minor, int32_t build)
    {
        auto* map = new CVersionMap;
        // The entity version stays at 3 for all rows, which matches the two bytes of kEntityPart.
        // Rows can so pair any behaviour version with the same entity part.
        map->SetVersion("CEntity", 3);
        map->SetVersion("CComponentBehavior", classVersion);
        SetActiveVersionMap(map);
        // Serialize gets nothing but the archive, so the version of the writing program has to
        // reach it through this global setting.
        CVersionInfo file;
        file.m_major = major;
        file.m_minor = minor;
        file.m_build = build;
        SetFileVersionInfo(file);
        Load(bytes,
             [&](CArchive& archive)
             {
                 behavior.Serialize(archive);
                 // The read must take exactly the bytes of its version: a field skipped by mistake
                 // would leave some over.
                 EXPECT_EQ(archive.GetBytesRemaining(), 0u);
             });
    }

    std::unique_ptr<CTarvioModel> m_model;
};

struct ReadRow
{
    const char* name;
    uint32_t classVersion;
    int32_t major, minor, build;
    // The bytes after the entity part, in stream order: a glue byte from version 3 on, the opening
    // byte, a four-byte snap-to kind from version 2, the face byte from version 4 and the
    // four-byte extra value from version 5.
    Bytes fields;
    bool glued, cuts;
    int32_t snapTo;
    // Both come from the one face byte: 0x01 is facing the camera and 0x02 is shadows facing the
    // sun, as far as the writing program's version lets the second bit count.
    bool facesCamera, shadowsFaceSun;
    int32_t extra;
};

class BehaviorRead : public BehaviorTest, public ::testing::WithParamInterface<ReadRow>
{
};

// Fields that the class version lacks are checked too, so each row also fixes the value the reader
// falls back to: V1 holds a single byte, yet expects glued true and snap-to 0.
TEST_P(BehaviorRead, ReadsTheFieldsOfItsVersion)
{
    const ReadRow& row = GetParam();
    CComponentBehavior behavior;
    Read(behavior, Concat({kEntityPart, row.fields}), row.classVersion, row.major, row.minor,
         row.build);
    EXPECT_EQ(behavior.IsGlued(), row.glued);
    EXPECT_EQ(behavior.CutsOpening(), row.cuts);
    EXPECT_EQ(behavior.GetSnapTo(), row.snapTo);
    EXPECT_EQ(behavior.AlwaysFacesCamera(), row.facesCamera);
    EXPECT_EQ(behavior.ShadowsFaceSun(), row.shadowsFaceSun);
    EXPECT_EQ(behavior.GetExtraValue(), row.extra);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, BehaviorRead,
    ::testing::Values(
        // Before version 3 every behaviour was glued; before 2 there was no snap-to kind.
        ReadRow{"V1", 1, 16, 1, 1450, {0x01}, true, true, 0, false, false, 0},
        ReadRow{"V2", 2, 16, 1, 1450, {0x00, 0x02, 0, 0, 0}, true, false, 2, false, false, 0},
        ReadRow{"V3", 3, 16, 1, 1450, {0x00, 0x01, 0x01, 0, 0, 0}, false, true, 1, false, false, 0},
        ReadRow{"V4FaceByte3",
                4,
                16,
                1,
                1450,
                {0x01, 0x00, 0x03, 0, 0, 0, 0x03},
                true,
                false,
                3,
                true,
                true,
                0},
        ReadRow{"V5Extra",
                5,
                16,
                1,
                1450,
                {0x01, 0x00, 0x00, 0, 0, 0, 0x01, 0x07, 0, 0, 0},
                true,
                false,
                0,
                true,
                false,
                7},
        // Early 5.0 builds wrote no shadows bit: facing the camera meant facing the sun.
        ReadRow{"V5Build120Face3",
                5,
                5,
                0,
                120,
                {0x01, 0x00, 0, 0, 0, 0, 0x03, 0, 0, 0, 0},
                true,
                false,
                0,
                true,
                true,
                0},
        ReadRow{"V5Build120Face1",
                5,
                5,
                0,
                120,
                {0x01, 0x00, 0, 0, 0, 0, 0x01, 0, 0, 0, 0},
                true,
                false,
                0,
                true,
                true,
                0},
        ReadRow{"V5Build200Face1",
                5,
                5,
                0,
                200,
                {0x01, 0x00, 0, 0, 0, 0, 0x01, 0, 0, 0, 0},
                true,
                false,
                0,
                true,
                false,
                0},
        ReadRow{"V5Build200Face3",
                5,
                5,
                0,
                200,
                {0x01, 0x00, 0, 0, 0, 0, 0x03, 0, 0, 0, 0},
                true,
                false,
                0,
                true,
                true,
                0},
        ReadRow{"V4Program4Face3",
                4,
                4,
                2,
                300,
                {0x01, 0x00, 0, 0, 0, 0, 0x03},
                true,
                false,
                0,
                true,
                false,
                0}),
    [](const ::testing::TestParamInfo<ReadRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

// A clear camera bit leaves shadows facing the sun as it was.
TEST_F(BehaviorTest, ClearFaceBitKeepsTheShadowsFlag)
{
    CComponentBehavior behavior;
    // Serialize fills an object that already exists, so the flag is set first to see that the read
    // does not clear it. The face byte in the stream is 0x02, with the camera bit off.
    behavior.SetShadowsFaceSun(true);
    Read(behavior, Concat({kEntityPart, {0x01, 0x00, 0, 0, 0, 0, 0x02, 0, 0, 0, 0}}), 5, 16, 1,
         1450);
    EXPECT_FALSE(behavior.AlwaysFacesCamera());
    EXPECT_TRUE(behavior.ShadowsFaceSun());
}

struct WriteRow
{
    const char* name;
    int32_t saveVersion;
    // The complete stream, entity part included where the format has one.
    Bytes bytes;
};

class BehaviorWrite : public BehaviorTest, public ::testing::WithParamInterface<WriteRow>
{
};

// The values are chosen to stand out in the bytes: snap-to gives 02, the face byte 03 and the
// extra value 09. The opening flag is left alone and gives 00.
TEST_P(BehaviorWrite, WritesTheFormOfTheSaveVersion)
{
    CComponentBehavior behavior;
    behavior.SetGlued(true);
    behavior.SetSnapTo(kSnapToVertical);
    behavior.SetAlwaysFaceCamera(true);
    behavior.SetShadowsFaceSun(true);
    behavior.SetExtraValue(9);
    SetSaveVersion(GetParam().saveVersion);
    EXPECT_EQ(Store([&](CArchive& archive) { behavior.Serialize(archive); }), GetParam().bytes);
}

// Read the 16000 row as entity part 00 00, glue 01, opening 00, snap-to 02 00 00 00, face 03,
// extra 09 00 00 00. Going back, 6000 and 5000 drop the extra value, 4000 keeps only the camera
// bit of the face byte, and 3000 has neither face byte nor entity part. For 9000, which is not a
// save version, nothing is written, not even the entity part.
INSTANTIATE_TEST_SUITE_P(
    Formats, BehaviorWrite,
    ::testing::Values(
        WriteRow{"f16000", 16000, {0, 0, 0x01, 0x00, 0x02, 0, 0, 0, 0x03, 0x09, 0, 0, 0}},
        WriteRow{"f7000", 7000, {0, 0, 0x01, 0x00, 0x02, 0, 0, 0, 0x03, 0x09, 0, 0, 0}},
        WriteRow{"f6000", 6000, {0, 0, 0x01, 0x00, 0x02, 0, 0, 0, 0x03}},
        WriteRow{"f5000", 5000, {0, 0, 0x01, 0x00, 0x02, 0, 0, 0, 0x03}},
        WriteRow{"f4000", 4000, {0, 0, 0x01, 0x00, 0x02, 0, 0, 0, 0x01}},
        WriteRow{"f3000", 3000, {0x01, 0x00, 0x02, 0, 0, 0}},
        WriteRow{"NotASaveVersion", 9000, {}}),
    [](const ::testing::TestParamInfo<WriteRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

// Shadows facing the sun without facing the camera is written as face byte 0.
TEST_F(BehaviorTest, ShadowsWithoutCameraFacingAreNotStored)
{
    CComponentBehavior written;
    written.SetShadowsFaceSun(true);
    const Bytes bytes = Store([&](CArchive& archive) { written.Serialize(archive); });
    CComponentBehavior read;
    // Class version 5 and program 16.1 make the reader take both bits of the face byte as they
    // stand, so the lost flag is due to the writer.
    Read(read, bytes, 5, 16, 1, 1450);
    EXPECT_FALSE(read.ShadowsFaceSun());
}

// The model pointer belongs to the object and not to its values: copying, resetting and swapping
// leave it in place, while a clone takes it over from its source.
TEST_F(BehaviorTest, CopiesSwapsAndResetKeepTheModel)
{
    CComponentBehavior own(m_model.get());
    EXPECT_EQ(own.GetModel(), m_model.get());
    CComponentBehavior other;
    EXPECT_EQ(other.GetModel(), nullptr);
    other.SetGlued(true);
    other.SetSnapTo(kSnapToSloped);
    other.SetExtraValue(4);
    // This choice is not set directly but follows from the glue flag and the snap-to kind: glued
    // with kSnapToSloped gives 4, and after Reset below it is 0.
    EXPECT_EQ(other.GetGlueToChoice(), 4);

    own.CopyValuesFrom(other);
    EXPECT_TRUE(own.IsGlued());
    EXPECT_EQ(own.GetExtraValue(), 4);
    const std::unique_ptr<CEntity> clone(own.Clone());
    EXPECT_EQ(clone->GetModel(), m_model.get());

    own.Reset();
    EXPECT_FALSE(own.IsGlued());
    EXPECT_EQ(own.GetGlueToChoice(), 0);
    // own has just been reset, so the swap hands its empty values to other, while each side keeps
    // its own model or lack of one.
    own.Swap(&other);
    EXPECT_TRUE(own.IsGlued());
    EXPECT_EQ(own.GetModel(), m_model.get());
    EXPECT_EQ(other.GetModel(), nullptr);
    EXPECT_FALSE(other.IsGlued());
}

TEST_F(BehaviorTest, ValiditySnapToKind)
{
    SkipValidityChecksScope checksOn(true);
    CComponentBehavior behavior;
    // Stored without complaint by the setter; it is the validity check that objects to this kind.
    behavior.SetSnapTo(4);
    ValidityResultMap results;
    // This mode passes over the snap-to kind. It comes first, with the same map, to show that its
    // kValid does not stand in the way of the full check that follows.
    EXPECT_EQ(behavior.CheckValidity(kCheckSkipSome, &results), kValid);
    EXPECT_EQ(behavior.CheckValidity(kCheckOnly, &results), kProblemsLeft);
    EXPECT_EQ(results[&behavior], kProblemsLeft);
    const std::u16string description = CEntity::GetDescription(&behavior).c_str();
    // The comparison is exact, so it also shows that the lighter check above wrote nothing to the
    // report.
    EXPECT_EQ(std::u16string(GetValidityReport().c_str()),
              u"Snap-to for " + description + u" is not valid\n");

    ClearValidityReport();
    // A second map, because results already holds kProblemsLeft for this behaviour and a stored
    // result can answer without a new check.
    ValidityResultMap fixing;
    // Fixing replaces the kind with kSnapToAny and then answers kValid, but the report still gets
    // its line, now ending in "fixed".
    EXPECT_EQ(behavior.CheckValidity(kCheckAndFix, &fixing), kValid);
    EXPECT_EQ(behavior.GetSnapTo(), kSnapToAny);
    EXPECT_EQ(std::u16string(GetValidityReport().c_str()),
              u"Snap-to for " + description + u" is not valid - fixed\n");
}

} // namespace
