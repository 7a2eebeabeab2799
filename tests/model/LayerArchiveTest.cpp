// The layer manager's file form: hand-built files of every class version with the load's
// repairs, damaged counts and references, and round trips in the save formats.

#include "appearance/CMaterial.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/UndoRecording.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Low byte first: 0x8001 becomes 01 80. The top bit marks a class already in the file, here index
// 1. Without it the number is an object's index, and 0 is a null pointer.
Bytes Tag(uint16_t tag)
{
    return {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8)};
}

// A new-class tag: FF FF, the schema word, the name's length and its bytes.
Bytes NewClass(const std::string& name, uint16_t schema)
{
    return Concat({{0xFF, 0xFF, static_cast<uint8_t>(schema), static_cast<uint8_t>(schema >> 8),
                    static_cast<uint8_t>(name.size()), 0x00},
                   kerneltest::Ascii(name)});
}

// The oldest material form (the files below name no CMaterial version): name, no use count,
// no texture.
Bytes MaterialV0(const std::string& name)
{
    return Concat({ArchiveText(name), {0x00, 0x00}});
}

// A layer's fields (the files name no CEntity version, so there is no entity part).
Bytes LayerFields(uint32_t version, const std::string& name, bool hidden, int32_t behavior = 0)
{
    // Version 0 ends after the hidden flag, and the caller appends the colour and the material
    // object. A behavior passed with version 0 or 1 is dropped.
    Bytes bytes = Concat({ArchiveText(name), {static_cast<uint8_t>(hidden ? 1 : 0)}});
    if (version == 0)
    {
        return bytes;
    }
    // Written in place without a class tag, so this material takes no archive index: two layers
    // are objects 2 and 3 behind their class at 1.
    bytes = Concat({bytes, MaterialV0("Layer_" + name)});
    if (version >= 2)
    {
        bytes = Concat({bytes, UInt32Bytes(static_cast<uint32_t>(behavior))});
    }
    return bytes;
}

// The manager already has its default layer, so Read loads over existing content. The bytes hold
// no version for the manager, so a test sets LoadedVersions before it calls Read.
class LayerArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = new CLayerManager;
        m_manager->CreateDefaultLayer();
    }
    void TearDown() override { m_manager->Erase(); }
    void Read(const Bytes& bytes)
    {
        Load(bytes, [&](orlend::mfc::CArchive& archive) { m_manager->Serialize(archive); });
    }
    std::u16string Name(int32_t index) const { return m_manager->GetLayerAt(index)->GetName(); }

    // A member and not a local, so recording stays suspended from before SetUp until after
    // TearDown.
    UndoRecordingSuspender m_noUndo;
    CLayerManager* m_manager = nullptr;
};

// Version 1 stores the current layer as a name after the list. That name is "Default", which the
// first layer loses when it loads as "Layer0", yet it must still lead to index 0. There is no
// behavior in this version, so it reads as 0.
TEST_F(LayerArchiveTest, VersionOneRenamesDefaultAndFindsTheCurrentLayerByName)
{
    LoadedVersions versions{{"CLayerManager", 1}, {"CLayer", 1}};
    Read(Concat({UInt32Bytes(2), NewClass("CLayer", 1), LayerFields(1, "Default", false),
                 Tag(0x8001), LayerFields(1, "Walls", false), ArchiveText("Default")}));
    ASSERT_EQ(m_manager->GetCount(), 2);
    EXPECT_EQ(Name(0), u"Layer0");
    EXPECT_EQ(Name(1), u"Walls");
    EXPECT_EQ(m_manager->GetCurrentLayer(), m_manager->GetLayerAt(0));
    EXPECT_EQ(m_manager->GetLayerAt(1)->GetBehavior(), 0);
    // The material keeps the name its own form holds.
    EXPECT_EQ(m_manager->GetLayerAt(1)->GetMaterial()->GetName(), u"Layer_Walls");
}

// Version 4 ends with an object reference. Index 1 is the layer class, 2 is Walls and 3 is Roof,
// so Tag(3) makes Roof current. Each repair changes one property: Walls gets a new name but keeps
// 0x10, Roof loses its hidden flag but keeps 0x01.
TEST_F(LayerArchiveTest, FirstLayerBecomesLayer0AndAHiddenCurrentLayerLoadsVisible)
{
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    m_manager->SetNotify(true);
    LoadedVersions versions{{"CLayerManager", 4}, {"CLayer", 2}};
    Read(Concat({UInt32Bytes(2), NewClass("CLayer", 2), LayerFields(2, "Walls", false, 0x10),
                 Tag(0x8001), LayerFields(2, "Roof", true, 0x01), Tag(3)}));
    ASSERT_EQ(m_manager->GetCount(), 2);
    EXPECT_EQ(Name(0), u"Layer0");
    EXPECT_EQ(m_manager->GetLayerAt(0)->GetBehavior(), 0x10);
    CLayer* roof = m_manager->GetLayerAt(1);
    EXPECT_EQ(m_manager->GetCurrentLayer(), roof);
    EXPECT_FALSE(roof->IsHidden());
    EXPECT_EQ(roof->GetBehavior(), 0x01);
    // The old layers went (code 1 each), then the current layer is announced.
    ASSERT_FALSE(posts.codes.empty());
    EXPECT_EQ(posts.codes.back(), kCurrentLayerChanged);
    EXPECT_EQ(posts.subjects.back(), roof);
}

// The first layer's name is accepted ignoring case, so "layer0" is not replaced, while
// IsDefaultLayer tells the two spellings apart. The stored current name also matches ignoring
// case: "walls" finds "Walls".
TEST_F(LayerArchiveTest, LowerCaseLayer0KeepsItsNameAndIsNotTheDefaultLayer)
{
    LoadedVersions versions{{"CLayerManager", 2}, {"CLayer", 2}};
    Read(Concat({UInt32Bytes(2), NewClass("CLayer", 2), LayerFields(2, "layer0", false),
                 Tag(0x8001), LayerFields(2, "Walls", false), ArchiveText("walls")}));
    EXPECT_EQ(Name(0), u"layer0");
    EXPECT_FALSE(CLayer::IsDefaultLayer(m_manager->GetLayerAt(0)));
    EXPECT_EQ(m_manager->GetCurrentLayer(), m_manager->GetLayerAt(1));
}

// The count is the whole file, so the load must not go on to read a current-layer reference after
// a zero.
TEST_F(LayerArchiveTest, AnEmptyListKeepsTheOwnersDefaultLayer)
{
    m_manager->AddLayer(u"Extra");
    LoadedVersions versions{{"CLayerManager", 4}};
    Read(UInt32Bytes(0));
    ASSERT_EQ(m_manager->GetCount(), 1);
    EXPECT_EQ(Name(0), u"Layer0");
    EXPECT_EQ(m_manager->GetCurrentLayer(), m_manager->GetLayerAt(0));
}

// Version 3 stores the current layer as an object too. Here it is written out in full behind the
// list, so it is a new object. Its name decides: "WALLS" matches "Walls" ignoring case, and the
// listed layer becomes current.
TEST_F(LayerArchiveTest, VersionThreeStrayCurrentLayerIsReplacedByTheNamedOne)
{
    LoadedVersions versions{{"CLayerManager", 3}, {"CLayer", 2}};
    // The current layer is a third layer object that the list does not hold.
    Read(
        Concat({UInt32Bytes(2), NewClass("CLayer", 2), LayerFields(2, "Layer0", false), Tag(0x8001),
                LayerFields(2, "Walls", false), Tag(0x8001), LayerFields(2, "WALLS", true)}));
    ASSERT_EQ(m_manager->GetCount(), 2);
    EXPECT_EQ(m_manager->GetCurrentLayer(), m_manager->GetLayerAt(1));

    // Without a layer of its name the first one becomes current.
    Read(Concat({UInt32Bytes(1), NewClass("CLayer", 2), LayerFields(2, "Layer0", false),
                 Tag(0x8001), LayerFields(2, "Gone", false)}));
    // The second load replaces the layers of the first, and "Gone" does not join the list.
    ASSERT_EQ(m_manager->GetCount(), 1);
    EXPECT_EQ(m_manager->GetCurrentLayer(), m_manager->GetLayerAt(0));
}

// The four bytes after the hidden flag are red, green, blue and alpha, and they colour the
// material the layer keeps. The stored material object must still be read, because the current
// layer's name comes after it.
TEST_F(LayerArchiveTest, VersionZeroLayerTakesItsColourAndDropsTheStoredMaterial)
{
    LoadedVersions versions{{"CLayerManager", 0}};
    // Indexes: 1 the layer class, 2 the layer, 3 the material class, 4 the dropped material.
    Read(Concat({UInt32Bytes(1),
                 NewClass("CLayer", 0),
                 LayerFields(0, "Default", false),
                 {10, 20, 30, 255},
                 NewClass("CMaterial", 0),
                 MaterialV0("Old"),
                 ArchiveText("Default")}));
    ASSERT_EQ(m_manager->GetCount(), 1);
    CLayer* layer = m_manager->GetLayerAt(0);
    EXPECT_EQ(layer->GetName(), u"Layer0");
    EXPECT_EQ(layer->GetMaterial()->GetOwnColor(), CColor(10, 20, 30, 255));
    EXPECT_EQ(layer->GetMaterial()->GetParent(), layer);
    EXPECT_EQ(m_manager->GetCurrentLayer(), layer);
}

TEST_F(LayerArchiveTest, DamagedCountsAndReferencesFail)
{
    LoadedVersions versions{{"CLayerManager", 4}, {"CLayer", 2}};
    // As a signed number this count is -1. In MFC's numbering cause 1 is the generic error and
    // cause 3 the end of the file.
    const Thrown negative = Catch([&] { Read(UInt32Bytes(0xFFFFFFFF)); });
    EXPECT_EQ(negative.kind, Thrown::archive);
    EXPECT_EQ(negative.cause, 1);
    // A count the remaining bytes cannot hold fails before anything is read or erased.
    const Thrown huge = Catch([&] { Read(Concat({UInt32Bytes(0x7FFFFFFF), Tag(0)})); });
    EXPECT_EQ(huge.kind, Thrown::archive);
    EXPECT_EQ(huge.cause, 3);
    EXPECT_EQ(m_manager->GetCount(), 1);
    const Thrown null = Catch([&] { Read(Concat({UInt32Bytes(1), Tag(0), Tag(0)})); });
    EXPECT_EQ(null.kind, Thrown::archive);
    EXPECT_EQ(null.cause, 1);
    // Cut short inside the current-layer reference.
    const Bytes good =
        Concat({UInt32Bytes(1), NewClass("CLayer", 2), LayerFields(2, "Layer0", false), Tag(2)});
    // The last tag is 02 00 and only its first byte is left, so the word cannot be completed.
    const Thrown cut = Catch([&] { Read(Prefix(good, good.size() - 1)); });
    EXPECT_EQ(cut.kind, Thrown::archive);
    EXPECT_EQ(cut.cause, 3);
}

// The first "A" meets "a" and becomes "A0", so the stored "A0" becomes "A00". The second "a" finds
// 0 taken and becomes "a1", and the first of the 2000 finds 0 and 1 taken and becomes "A2". From
// there index 5 + k gets the number 2 + k, which gives 2001 at index 2004.
TEST_F(LayerArchiveTest, RepeatedNamesGetTheNumbersAddWouldGive)
{
    LoadedVersions versions{{"CLayerManager", 4}, {"CLayer", 2}};
    // Layer0, then "a", "A", "A0", "a" and 2000 more "A": the names Add would give one by
    // one, ignoring case.
    const std::vector<std::string> stored = {"Layer0", "a", "A", "A0", "a"};
    Bytes bytes = Concat({UInt32Bytes(static_cast<uint32_t>(stored.size() + 2000)),
                          NewClass("CLayer", 2), LayerFields(2, stored[0], false)});
    for (size_t i = 1; i < stored.size(); ++i)
    {
        bytes = Concat({bytes, Tag(0x8001), LayerFields(2, stored[i], false)});
    }
    for (int i = 0; i < 2000; ++i)
    {
        bytes = Concat({bytes, Tag(0x8001), LayerFields(2, "A", false)});
    }
    bytes = Concat({bytes, Tag(2)});
    Read(bytes);
    ASSERT_EQ(m_manager->GetCount(), 2005);
    EXPECT_EQ(Name(1), u"a");
    EXPECT_EQ(Name(2), u"A0");
    EXPECT_EQ(Name(3), u"A00");
    EXPECT_EQ(Name(4), u"a1");
    EXPECT_EQ(Name(5), u"A2");
    EXPECT_EQ(Name(2004), u"A2001");
    // Asked afterwards, the manager agrees on what is free.
    EXPECT_EQ(m_manager->MakeUniqueLayerName(u"A"), u"A2002");
}

class LayerRoundTripTest : public LayerArchiveTest, public ::testing::WithParamInterface<int32_t>
{
};

// The save and the load each set their versions in a block of their own, so the save format has
// ended before the second manager reads.
TEST_P(LayerRoundTripTest, WrittenLayersReadBack)
{
    const int32_t saveVersion = GetParam();
    CLayer* terrain = m_manager->AddLayer(u"Location Terrain");
    CLayer* walls = m_manager->AddLayer(u"Walls");
    walls->SetBehavior(0x21);
    m_manager->SetCurrentLayer(walls);
    // Walls is current by now, so Terrain can be hidden freely, and the load's repair of a hidden
    // current layer does not touch its flag.
    m_manager->SetLayerHidden(terrain, true);
    Bytes bytes;
    {
        SaveFormat format(saveVersion);
        bytes = Store([&](orlend::mfc::CArchive& archive) { m_manager->Serialize(archive); });
    }
    // The location layers carry their old names before 16000.
    const std::u16string legacy = u"Terravex Terrain";
    const auto* units = reinterpret_cast<const uint8_t*>(legacy.data());
    // Compares raw UTF-16 units, two bytes each, so the file's byte order must be that of the
    // machine running the test.
    const bool legacyWritten =
        std::search(bytes.begin(), bytes.end(), units, units + legacy.size() * 2) != bytes.end();
    EXPECT_EQ(legacyWritten, saveVersion != 16000);

    auto* loaded = new CLayerManager;
    loaded->CreateDefaultLayer();
    {
        LoadedVersions versions(saveVersion);
        Load(bytes, [&](orlend::mfc::CArchive& archive) { loaded->Serialize(archive); });
    }
    ASSERT_EQ(loaded->GetCount(), 3);
    EXPECT_EQ(loaded->GetLayerAt(0)->GetName(), u"Layer0");
    EXPECT_EQ(loaded->GetLayerAt(1)->GetName(), u"Location Terrain");
    EXPECT_TRUE(loaded->GetLayerAt(1)->IsHidden());
    EXPECT_EQ(loaded->GetLayerAt(2)->GetName(), u"Walls");
    EXPECT_EQ(loaded->GetLayerAt(2)->GetBehavior(), saveVersion == 3000 ? 0 : 0x21);
    EXPECT_EQ(loaded->GetCurrentLayer(), loaded->GetLayerAt(2));
    EXPECT_EQ(loaded->GetLayerAt(2)->GetMaterial()->GetOwnColor(),
              walls->GetMaterial()->GetOwnColor());
    // TearDown erases only m_manager, so the second manager must be erased here.
    loaded->Erase();
}

// The formats differ in what they keep: 3000 writes the old name and no behavior, 15000 the old
// name with the behavior, 16000 the present name with the behavior. The present name comes back
// from each.
INSTANTIATE_TEST_SUITE_P(SaveVersions, LayerRoundTripTest, ::testing::Values(3000, 15000, 16000));

} // namespace
} // namespace modeltest
