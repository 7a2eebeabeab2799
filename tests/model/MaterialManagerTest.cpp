// The material manager: numbered names, finders, adding copies, the front material, use
// counts and purges, the list test of managed materials, the file form of every version
// with its dropped objects, and the validity check.

#include "appearance/CMaterial.h"
#include "appearance/MaterialNotification.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CMaterialManager.h"
#include "model/UndoRecording.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using appearancetest::LoadedVersions;
using appearancetest::SaveFormat;
using kerneltest::Catch;
using kerneltest::Concat;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;
using orlend::utils::CColor;
using orlend::utils::orlend_ustring;

// An object tag as the archive stores it, low byte first: 0x8001 becomes 01 80. Tag 0 is a null
// object, a plain number refers back to an object already read, and the high bit marks a class
// number that a new object follows.
Bytes Tag(uint16_t tag)
{
    return {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8)};
}

// A new CMaterial class tag followed by the oldest material form (the files below name no
// CMaterial version): name, no use count, no texture.
Bytes NewMaterialClass()
{
    // 0xFFFF announces a class not met before, then come the schema 0, the name length and the
    // name. The length 9 must match the letters of "CMaterial", or the bytes after it are read out
    // of step.
    return Concat({{0xFF, 0xFF, 0x00, 0x00, 9, 0x00}, kerneltest::Ascii("CMaterial")});
}
Bytes MaterialV0(const std::string& name)
{
    return Concat({ArchiveText(name), {0x00, 0x00}});
}

// m_noUndo is a member, so it is built before SetUp and destroyed after TearDown; the manager's
// whole life falls inside the suspension.
class MaterialManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = new CMaterialManager;
        ClearValidityReport();
    }
    // Tests erase by hand only the materials that the manager neither lists nor holds as its
    // front.
    void TearDown() override { m_manager->Erase(); }
    // A listed material with the name and colour.
    CMaterial* Listed(const char* name, const CColor& color = CColor(10, 20, 30, 255))
    {
        auto* material = new CMaterial;
        material->SetName(name);
        material->SetColor(color);
        m_manager->AddMaterialRecorded(material);
        return material;
    }
    // A material not handed to the manager. The test has to erase it, unless it becomes the front
    // material, which the manager erases when it is replaced.
    static CMaterial* Free(const char* name, const CColor& color = CColor(10, 20, 30, 255))
    {
        auto* material = new CMaterial;
        material->SetName(name);
        material->SetColor(color);
        return material;
    }
    void Read(const Bytes& bytes)
    {
        Load(bytes, [&](orlend::mfc::CArchive& archive) { m_manager->Serialize(archive); });
    }

    UndoRecordingSuspender m_noUndo;
    CMaterialManager* m_manager = nullptr;
};

TEST_F(MaterialManagerTest, UniqueNamesAlwaysCarryANumber)
{
    // The trailing number is cut off before a free one is looked for, so Brick7 gives Brick1, not
    // Brick8. A number is added even though plain "Brick" is free.
    EXPECT_EQ(m_manager->MakeUniqueMaterialName(u"Brick7"), u"Brick1");
    EXPECT_EQ(m_manager->MakeUniqueMaterialName(u"Brick"), u"Brick1");
    EXPECT_EQ(m_manager->NewMaterialName(), u"*1");
    // The lower-case name blocks "Brick1" below, since names are compared without regard to case.
    Listed("brick1");
    Listed("*1");
    EXPECT_EQ(m_manager->MakeUniqueMaterialName(u"Brick7"), u"Brick2");
    EXPECT_EQ(m_manager->NewMaterialName(), u"*2");
    // The front material's name is taken too, listed or not.
    m_manager->SetFrontMaterial(Free("Brick2"), nullptr);
    // Number 1 is taken by the listed brick1 and 2 by the front material, which leaves 3.
    EXPECT_EQ(m_manager->MakeUniqueMaterialName(u"Brick"), u"Brick3");
}

TEST_F(MaterialManagerTest, FindersFollowListOrder)
{
    // Listed first and with an empty name, so the empty search below has something it could find,
    // yet it returns null.
    CMaterial* unnamed = Listed("");
    CMaterial* wood = Listed("Wood", CColor(1, 2, 3, 255));
    Listed("WOOD", CColor(1, 2, 3, 255));
    EXPECT_EQ(m_manager->FindMaterialByName(u""), nullptr);
    EXPECT_NE(unnamed, nullptr);
    // "Wood" and "WOOD" both match without case; the one listed first wins.
    EXPECT_EQ(m_manager->FindMaterialByName(u"wood"), wood);
    EXPECT_EQ(m_manager->FindMaterialMatching(CColor(1, 2, 3, 255), {}, 0, 0, false), wood);
    // This call and the next two each differ from the successful one in a single argument, and
    // that alone is enough to find nothing.
    EXPECT_EQ(m_manager->FindMaterialMatching(CColor(1, 2, 3, 255), u"a.png", 0, 0, false),
              nullptr);
    EXPECT_EQ(m_manager->FindMaterialMatching(CColor(1, 2, 3, 255), {}, 0.01, 0, false), nullptr);
    EXPECT_EQ(m_manager->FindMaterialMatching(CColor(1, 2, 3, 255), {}, 0, 0, true), nullptr);

    // Installed after the materials above are listed, so their additions are not among the
    // recorded posts.
    appearancetest::NotificationRecorder posts(orlend::notifications::kMaterialNotification);
    CMaterial* red = m_manager->FindOrCreateColorMaterial(CColor(255, 0, 0, 255));
    EXPECT_EQ(red->GetName(), u"*1");
    EXPECT_TRUE(m_manager->Contains(red));
    // The same colour again gives the material made before, so the number 2 is still free for
    // green.
    EXPECT_EQ(m_manager->FindOrCreateColorMaterial(CColor(255, 0, 0, 255)), red);
    EXPECT_EQ(m_manager->FindOrCreateColorMaterial(CColor(0, 255, 0, 255))->GetName(), u"*2");
    std::vector<int32_t> additions;
    for (size_t i = 0; i < posts.codes.size(); ++i)
    {
        // Other codes are passed over. Red and green each post one addition and the repeated red
        // posts none, which makes two.
        if (posts.codes[i] == kMaterialAdded)
        {
            additions.push_back(posts.codes[i]);
        }
    }
    EXPECT_EQ(additions.size(), 2U);
}

TEST_F(MaterialManagerTest, AddingCopiesReusesOrRenames)
{
    CMaterial* brick = Listed("Brick", CColor(200, 0, 0, 255));
    // A material already listed is returned as it is, with no copy made.
    EXPECT_EQ(m_manager->AddMaterial(brick, false), brick);
    CMaterial* same = Free("Brick3", CColor(200, 0, 0, 255));
    // The names differ by a number only and the colours are equal, so the listed material stands
    // in and the list does not grow.
    EXPECT_EQ(m_manager->AddMaterial(same, true), brick);
    // Not reused: a copy, renamed since the name is taken.
    CMaterial* other = Free("Brick", CColor(0, 0, 200, 255));
    CMaterial* copy = m_manager->AddMaterial(other, true);
    EXPECT_NE(copy, other);
    EXPECT_EQ(copy->GetName(), u"Brick1");
    EXPECT_EQ(copy->GetOwnColor(), CColor(0, 0, 200, 255));
    EXPECT_EQ(copy->GetParent(), m_manager);
    // From another model: an equivalent one, else a copy.
    EXPECT_EQ(m_manager->AddMaterialCopy(same), brick);
    CMaterial* glass = Free("Glass", CColor(0, 200, 0, 255));
    CMaterial* glassCopy = m_manager->AddMaterialCopy(glass);
    EXPECT_EQ(glassCopy->GetName(), u"Glass");
    // Brick, the copy Brick1 and the copy of Glass; the two calls with "same" added nothing.
    EXPECT_EQ(m_manager->GetCount(), 3);
    // The manager listed copies or reused its own material, so these three originals still belong
    // to the test.
    for (CMaterial* material : {same, other, glass})
    {
        material->Erase();
    }
}

TEST_F(MaterialManagerTest, FloatingFrontMaterialIsErasedWhenReplaced)
{
    CMaterial* brick = Listed("Brick", CColor(200, 0, 0, 255));
    appearancetest::NotificationRecorder posts(orlend::notifications::kMaterialNotification);
    appearancetest::NotificationRecorder deleted(orlend::notifications::kEntityDeleted);
    // Equal in name and colour to the listed brick, so that listing the front later finds an
    // equivalent instead of adding a second one.
    CMaterial* floating = Free("Brick", CColor(200, 0, 0, 255));
    EXPECT_TRUE(m_manager->SetFrontMaterial(floating, nullptr));
    // With false the front material is returned as it stands and is not put in the list.
    EXPECT_EQ(m_manager->GetFrontMaterial(false), floating);
    EXPECT_EQ(posts.codes.back(), kFrontMaterialChanged);
    // Made listed: the equivalent listed one becomes front, the floating one goes.
    EXPECT_EQ(m_manager->GetFrontMaterial(true), brick);
    EXPECT_EQ(m_manager->GetCount(), 1);
    // The one deletion is the floating material; its pointer must not be used from here on.
    EXPECT_EQ(deleted.codes.size(), 1U);
    // Removing the listed front material clears the front.
    EXPECT_TRUE(m_manager->Remove(brick));
    EXPECT_EQ(m_manager->GetFrontMaterial(false), nullptr);
    // Remove takes the material off the list and clears its parent but does not erase it, so the
    // test does that at the end.
    EXPECT_EQ(brick->GetParent(), nullptr);
    EXPECT_FALSE(m_manager->Remove(brick));
    brick->Erase();
}

TEST_F(MaterialManagerTest, PurgesKeepUsedAndFrontMaterials)
{
    CMaterial* used = Listed("Used");
    used->AddUse(false);
    CMaterial* front = Listed("Front");
    Listed("Unused");
    CMaterial* managed = Listed("Managed");
    managed->SetManaged(true);
    // Front has no uses, so only its place as the front material keeps it through the purges.
    m_manager->SetFrontMaterial(front, nullptr);
    EXPECT_TRUE(m_manager->HasUnusedMaterials());

    m_manager->PurgeUnusedManagedMaterials();
    // Of the four materials only Managed goes; Unused has no uses either but is not managed, so it
    // waits for the general purge.
    EXPECT_EQ(m_manager->GetCount(), 3);
    EXPECT_EQ(m_manager->FindMaterialByName(u"Managed"), nullptr);
    m_manager->PurgeUnusedMaterials();
    ASSERT_EQ(m_manager->GetCount(), 2);
    EXPECT_EQ(m_manager->GetMaterial(0), used);
    EXPECT_EQ(m_manager->GetMaterial(1), front);
    // Front still has a use count of 0 but does not count as unused, being the front material.
    EXPECT_FALSE(m_manager->HasUnusedMaterials());
    m_manager->ResetUseCounts();
    // With its count back at 0, Used loses what protected it, and the manager reports an unused
    // material again.
    EXPECT_EQ(used->GetUseCount(), 0);
    EXPECT_TRUE(m_manager->HasUnusedMaterials());
}

TEST_F(MaterialManagerTest, ManagedMaterialsAreListedOnlyByTheirManager)
{
    CMaterial* plain = Listed("Plain");
    CMaterial* managed = Listed("Managed");
    managed->SetManaged(true);
    // Plain is in the list too, but the answer is true for managed materials only.
    EXPECT_FALSE(plain->IsInMaterialManager());
    EXPECT_TRUE(managed->IsInMaterialManager());
    // The iterator skips managed materials unless asked for all.
    const auto count = [&](bool all)
    {
        IEntityIterator* iterator = m_manager->CreateIterator(all);
        int found = 0;
        CEntity* entity = nullptr;
        while (iterator->Next(entity))
        {
            ++found;
        }
        // The iterator belongs to the caller, who deletes it after Next has returned false.
        delete iterator;
        return found;
    };
    EXPECT_EQ(count(false), 1);
    EXPECT_EQ(count(true), 2);
    // Still parented to the manager but no longer listed.
    m_manager->Clear();
    EXPECT_FALSE(managed->IsInMaterialManager());
    // A managed material of another holder counts as listed.
    auto* free = Free("Loose");
    free->SetManaged(true);
    EXPECT_TRUE(free->IsInMaterialManager());
    m_manager->AdoptMaterials();
    for (CMaterial* material : {plain, managed, free})
    {
        material->Erase();
    }
}

TEST_F(MaterialManagerTest, RemoveAllPostsAndErasesEveryMaterial)
{
    Listed("A");
    Listed("B");
    m_manager->SetFrontMaterial(Free("Floating"), nullptr);
    appearancetest::NotificationRecorder posts(orlend::notifications::kMaterialNotification);
    m_manager->RemoveAll();
    EXPECT_EQ(m_manager->GetCount(), 0);
    EXPECT_EQ(m_manager->GetFrontMaterial(false), nullptr);
    // Two posts are for the listed materials and the third is for the floating front, which is
    // removed as well.
    EXPECT_EQ(posts.codes,
              (std::vector<int32_t>{kMaterialRemoved, kMaterialRemoved, kMaterialRemoved}));
}

TEST_F(MaterialManagerTest, WrittenListsReadBackWithoutAFloatingFront)
{
    Listed("A");
    CMaterial* b = Listed("B", CColor(1, 1, 1, 255));
    m_manager->SetFrontMaterial(b, nullptr);
    const Bytes withFront =
        Store([&](orlend::mfc::CArchive& archive) { m_manager->Serialize(archive); });
    m_manager->SetFrontMaterial(Free("Floating"), nullptr);
    const Bytes floating =
        Store([&](orlend::mfc::CArchive& archive) { m_manager->Serialize(archive); });

    // The bytes hold the manager's data alone, so the class versions for the reads are set here
    // and must stay set through the loop.
    LoadedVersions versions(kCurrentSaveVersion);
    for (const Bytes* bytes : {&withFront, &floating})
    {
        auto* loaded = new CMaterialManager;
        Load(*bytes, [&](orlend::mfc::CArchive& archive) { loaded->Serialize(archive); });
        ASSERT_EQ(loaded->GetCount(), 2);
        EXPECT_EQ(loaded->GetMaterial(1)->GetName(), u"B");
        EXPECT_EQ(loaded->GetMaterial(1)->GetParent(), loaded);
        // B comes back as the front from the first file. The floating front is not written, so the
        // second file gives the same two materials and no front.
        EXPECT_EQ(loaded->GetFrontMaterial(false),
                  bytes == &withFront ? loaded->GetMaterial(1) : nullptr);
        loaded->Erase();
    }
}

TEST_F(MaterialManagerTest, OldFilesDropTheUnlistedFrontAndTheExtraMaterial)
{
    {
        // Version 2: the front material (index 3) is not listed and is dropped.
        LoadedVersions versions{{"CMaterialManager", 2}};
        // Classes and objects share one numbering: the class takes 1, A takes 2, and tag 0x8001
        // names class 1 again for Floating, which becomes 3.
        Read(Concat({UInt32Bytes(1), NewMaterialClass(), MaterialV0("A"), Tag(0x8001),
                     MaterialV0("Floating")}));
        ASSERT_EQ(m_manager->GetCount(), 1);
        EXPECT_EQ(m_manager->GetFrontMaterial(false), nullptr);
    }
    m_manager->RemoveAll();
    {
        // Version 3: a listed front, then one more material that is read and dropped.
        LoadedVersions versions{{"CMaterialManager", 3}};
        // Tag 2 refers back to A, so the front is the very object in the list and not a second
        // copy.
        Read(Concat({UInt32Bytes(1), NewMaterialClass(), MaterialV0("A"), Tag(2), Tag(0x8001),
                     MaterialV0("Extra")}));
        ASSERT_EQ(m_manager->GetCount(), 1);
        EXPECT_EQ(m_manager->GetFrontMaterial(false), m_manager->GetMaterial(0));
        EXPECT_EQ(m_manager->FindMaterialByName(u"Extra"), nullptr);
    }
    m_manager->RemoveAll();
    {
        // Versions 0 and 1 end after the list; null entries are skipped, 0 or less reads
        // none.
        LoadedVersions versions{{"CMaterialManager", 0}};
        // The null entry uses up one of the two counted places, so only B is listed.
        Read(Concat({UInt32Bytes(2), Tag(0), NewMaterialClass(), MaterialV0("B")}));
        EXPECT_EQ(m_manager->GetCount(), 1);
        // As a signed count this is -1: nothing is read, and B from the read before stays listed.
        Read(UInt32Bytes(0xFFFFFFFF));
        EXPECT_EQ(m_manager->GetCount(), 1);
    }
}

TEST_F(MaterialManagerTest, CountsAreCheckedAgainstTheBytesLeft)
{
    LoadedVersions versions{{"CMaterialManager", 4}};
    // The count promises over two thousand million entries but only two bytes follow it.
    const Thrown huge = Catch([&] { Read(Concat({UInt32Bytes(0x7FFFFFFF), Tag(0)})); });
    EXPECT_EQ(huge.kind, Thrown::archive);
    // Cause 3 is the archive's end-of-file cause.
    EXPECT_EQ(huge.cause, 3);
    EXPECT_EQ(m_manager->GetCount(), 0);
}

TEST_F(MaterialManagerTest, Validity)
{
    // The switch outlives the test, so it is turned back at the end; the checks have to run here
    // for the results to mean anything.
    SetSkipValidityChecks(false);
    CMaterial* a = Listed("A");
    ValidityResultMap results;
    EXPECT_EQ(m_manager->CheckValidity(kCheckOnly, &results), kValid);
    a->SetName(u"");
    results.clear();
    // The empty name makes the material one to erase, and the manager passes that result up as its
    // own.
    EXPECT_EQ(m_manager->CheckValidity(kCheckOnly, &results), kMustErase);
    EXPECT_EQ(results[a], kMustErase);
    // Without a results map the materials' own checks are not run.
    EXPECT_EQ(m_manager->CheckValidity(kCheckOnly, nullptr), kValid);
    SetSkipValidityChecks(true);
}

} // namespace
} // namespace modeltest
