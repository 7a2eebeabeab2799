// The model's location: the "GeoReference" lookups and writers, the UTM placement, the
// terrain height under the origin, the terrain move under undo and the location snapshots.

#include "model/GeoReference.h"

#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "components/CEntitySet.h"
#include "components/CGroup.h"
#include "foundation/NotificationNames.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeNamed.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/model/ModelOpsSupport.h"

#include <cstdint>
#include <ctime>
#include <limits>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::geoutils::GeoLocation;
using orlend::geoutils::GeoPoint2d;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// The dictionary is dereferenced unchecked, so it must not be null. The tests read a key that was
// removed or never written as an empty value.
CTypedValue Value(const CAttributeNamed* dictionary, const char16_t* key)
{
    return dictionary->GetValue(orlend_ustring(key));
}

double DoubleOf(const CAttributeNamed* dictionary, const char16_t* key)
{
    // Starts from NaN, which compares equal to nothing, so if GetDouble leaves the variable alone
    // the caller's comparison fails instead of passing on a chance zero.
    double value = std::numeric_limits<double>::quiet_NaN();
    Value(dictionary, key).GetDouble(value);
    return value;
}

// A location snapshot whose ray test answers a hit at a fixed height above the origin.
class CTerrainSnapshot : public CGroup
{
public:
    explicit CTerrainSnapshot(double height) : m_height(height) {}
    CEntity* Clone() const override { return new CTerrainSnapshot(*this); }
    // The ray and the path are ignored and a hit is reported each time. Whether a test sees the
    // height therefore depends on how the lookup picks its snapshots, not on geometry.
    bool IntersectRay(const orlend::geometry::CLineInterval&, double,
                      orlend::geometry::CPoint3d& hit, CInstancePath*, bool) override
    {
        hit = orlend::geometry::CPoint3d(0, 0, m_height);
        return true;
    }
    // Height of the reported hit on the z axis; a negative value puts the terrain below the
    // origin.
    double m_height;
};

// Gives the group the "Source" dictionary with a true "Location Snapshot" value. The tests set the
// layer separately, because the terrain lookup asks for both the mark and the right layer.
void MarkAsSnapshot(CEntity& group)
{
    auto* source = new CAttributeNamed(orlend_ustring(u"Source"));
    source->SetValue(orlend_ustring(u"Location Snapshot"), CTypedValue(true));
    group.AddAttribute(source);
}

class GeoReferenceTest : public ModelOpsFixture
{
protected:
    CLayerManager& Layers()
    {
        return *dynamic_cast<CLayerManager*>(Model().GetRootComponent()->GetLayerManager());
    }
    // Looks the dictionary up afresh on each call, so it answers null until something has created
    // one.
    CAttributeNamed* Geo() { return GetGeoReferenceDictionary(Model().GetRootComponent()); }
    // A snapshot in the root at the height, on the named layer.
    CGroup* AddSnapshot(double height, const char16_t* layer)
    {
        auto* group = new CTerrainSnapshot(height);
        MarkAsSnapshot(*group);
        // A layer of that name is reused if there is one, so two snapshots given the same name
        // share a layer. The mark and the layer are set before the group enters the root.
        CLayer* existing = Layers().FindLayerByName(orlend_ustring(layer));
        group->SetLayer(existing != nullptr ? existing : Layers().AddLayer(orlend_ustring(layer)));
        Model().GetRootComponent()->Add(group);
        return group;
    }
};

// Runs the lookups first on a null model and a bare one, then on a dictionary filled key by key,
// so that each missing piece is seen to make the lookup fail.
TEST_F(GeoReferenceTest, LookupsAnswerNothingUntilTheDictionaryIsMade)
{
    EXPECT_EQ(GetOrCreateGeoReference(nullptr), nullptr);
    EXPECT_EQ(GetGeoReferenceDictionary(nullptr), nullptr);
    EXPECT_EQ(Geo(), nullptr);
    // An arbitrary start value: a failed lookup must leave the output argument as it was.
    double z = 7.0;
    EXPECT_FALSE(GetCenteredZTranslation(&Model(), z));
    EXPECT_EQ(z, 7.0);
    EXPECT_FALSE(SetModelHereState(&Model(), orlend_ustring(u"state")));
    EXPECT_FALSE(Model().UsesGeoReferencing());
    // With no dictionary at all, the location counts as manual.
    EXPECT_TRUE(Model().IsLocationManual());

    CAttributeNamed* made = GetOrCreateGeoReference(&Model());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), orlend_ustring(u"GeoReference"));
    // The second call must hand back the same dictionary rather than add another, and the plain
    // lookup must find that one too.
    EXPECT_EQ(GetOrCreateGeoReference(&Model()), made);
    EXPECT_EQ(Geo(), made);
    GeoPoint2d point;
    // A point needs both coordinates: reading fails with neither key and again with the latitude
    // alone.
    EXPECT_FALSE(ReadGeoPoint(made, point));
    made->SetValue(orlend_ustring(u"Latitude"), CTypedValue(48.5));
    EXPECT_FALSE(ReadGeoPoint(made, point));
    made->SetValue(orlend_ustring(u"Longitude"), CTypedValue(11.25));
    ASSERT_TRUE(ReadGeoPoint(made, point));
    // 48.5 and 11.25 have exact binary forms, so exact comparison is fine here.
    EXPECT_EQ(point.Latitude(), 48.5);
    EXPECT_EQ(point.Longitude(), 11.25);

    // "LocationSource" compares without regard to case.
    made->SetValue(orlend_ustring(u"LocationSource"), CTypedValue(u"MANUAL"));
    EXPECT_TRUE(Model().IsLocationManual());
    made->SetValue(orlend_ustring(u"LocationSource"), CTypedValue(u"Terravex"));
    EXPECT_FALSE(Model().IsLocationManual());
}

TEST_F(GeoReferenceTest, TheImportWriterSetsEveryKeyAndTheShadowPlace)
{
    CAttributeNamed* geo = GetOrCreateGeoReference(&Model());
    // Old values for the two ModelHere keys, put in so that their removal by the import can be
    // seen further down.
    geo->SetValue(orlend_ustring(u"ModelHereZoom"), CTypedValue(int32_t(3)));
    geo->SetValue(orlend_ustring(u"ModelHereState"), CTypedValue(u"old"));
    const GeoLocation location(48.0, 11.0, true);
    // Taken before the write, so the stored stamp can be equal or later but not earlier, even if
    // the second changes in between.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    WriteGeoReference(&Model(), location, 25.0, true);

    EXPECT_EQ(DoubleOf(geo, u"Latitude"), 48.0);
    EXPECT_EQ(DoubleOf(geo, u"Longitude"), 11.0);
    EXPECT_EQ(Value(geo, u"LocationSource").AsString(), orlend_ustring(u"Terravex"));
    EXPECT_EQ(Value(geo, u"UsesGeoReferencing").GetType(), orlend::utils::tvBool);
    EXPECT_TRUE(Model().UsesGeoReferencing());
    EXPECT_EQ(DoubleOf(geo, u"GeoReferenceNorthAngle"), location.NorthAngle());
    ASSERT_EQ(Value(geo, u"TimeStamp").GetType(), orlend::utils::tvInt32);
    EXPECT_GE(Value(geo, u"TimeStamp").AsInt(), GeoTimeStamp(before));
    // The offsets are in metres and the translation in inches with the opposite sign, hence the
    // factor and the minus.
    EXPECT_NEAR(DoubleOf(geo, u"ModelTranslationX"), -location.eastingOffset * kInchesPerMetre,
                1e-9);
    EXPECT_NEAR(DoubleOf(geo, u"ModelTranslationY"), -location.northingOffset * kInchesPerMetre,
                1e-9);
    // The height is stored negated, 25 becoming -25. As this write is centred, the same number
    // also goes into "ZValueCentered".
    EXPECT_EQ(DoubleOf(geo, u"ModelTranslationZ"), -25.0);
    EXPECT_EQ(DoubleOf(geo, u"ZValueCentered"), -25.0);
    EXPECT_TRUE(Value(geo, u"ModelHereZoom").IsEmpty());
    EXPECT_TRUE(Value(geo, u"ModelHereState").IsEmpty());
    const orlend::appearance::CShadowInfo& shadows = *Model().GetShadowInfo();
    EXPECT_EQ(shadows.GetLatitude(), 48.0);
    EXPECT_EQ(shadows.GetLongitude(), 11.0);
    // This writer is given no place names, so the shadow settings get "N/A" for both.
    EXPECT_EQ(shadows.GetCity(), orlend_ustring(u"N/A"));
    EXPECT_EQ(shadows.GetCountry(), orlend_ustring(u"N/A"));

    double z = 0.0;
    EXPECT_TRUE(GetCenteredZTranslation(&Model(), z));
    // The getter turns the sign back: -25 in the dictionary is answered as 25.
    EXPECT_EQ(z, 25.0);
    EXPECT_TRUE(SetModelHereState(&Model(), orlend_ustring(u"zoomed")));
    EXPECT_EQ(GetModelHereState(&Model()), orlend_ustring(u"zoomed"));
    // An integer under a key meant for text is answered as an empty string, not converted.
    geo->SetValue(orlend_ustring(u"ModelHereState"), CTypedValue(int32_t(1)));
    EXPECT_EQ(GetModelHereState(&Model()), orlend_ustring());
}

TEST_F(GeoReferenceTest, TheOceanFloorAndViewWritersAddTheirKeys)
{
    const GeoLocation location(-33.9, 151.2, true);
    // A centred write of 12 must leave "onOceanFloor" unset; the same call without centring stores
    // -12 there.
    WriteGeoReferenceOnOceanFloor(&Model(), location, 12.0, true, true);
    EXPECT_TRUE(Value(Geo(), u"onOceanFloor").IsEmpty()); // centred: no floor value
    double z = 0.0;
    WriteGeoReferenceOnOceanFloor(&Model(), location, 12.0, false, true);
    EXPECT_EQ(DoubleOf(Geo(), u"onOceanFloor"), -12.0);
    // "ZValueCentered" of the first write stays: only a centred write sets it.
    EXPECT_TRUE(GetCenteredZTranslation(&Model(), z));

    // The view writer also takes a zoom and place names. The names land in the shadow settings,
    // where the plain import writes "N/A".
    WriteGeoReferenceWithView(&Model(), location, 4.0, false, false, 17, orlend_ustring(u"Sydney"),
                              orlend_ustring(u"Australia"));
    EXPECT_EQ(Value(Geo(), u"ModelHereZoom").GetType(), orlend::utils::tvInt32);
    EXPECT_EQ(Value(Geo(), u"ModelHereZoom").AsInt(), 17);
    EXPECT_EQ(Model().GetShadowInfo()->GetCity(), orlend_ustring(u"Sydney"));
    EXPECT_EQ(Model().GetShadowInfo()->GetCountry(), orlend_ustring(u"Australia"));
    // "ModelTranslationZ" is written here although the write is not centred, unlike in the manual
    // writer.
    EXPECT_EQ(DoubleOf(Geo(), u"ModelTranslationZ"), -4.0);
}

TEST_F(GeoReferenceTest, TheManualWriterKeepsTheFlagAndTouchesHeightOnlyWhenCentred)
{
    CAttributeNamed* geo = GetOrCreateGeoReference(&Model());
    // This height must survive the first manual write, because the dictionary has no
    // "ZValueCentered" yet.
    geo->SetValue(orlend_ustring(u"ModelTranslationZ"), CTypedValue(-9.0));
    geo->SetValue(orlend_ustring(u"ModelHereZoom"), CTypedValue(int32_t(3)));
    const GeoLocation location(40.0, -74.0, true);
    // The manual writer works on the dictionary itself, not on the model.
    WriteManualGeoReference(geo, location, 5.0);
    EXPECT_EQ(Value(geo, u"LocationSource").AsString(), orlend_ustring(u"Manual"));
    // With no flag stored beforehand the writer adds one, as a bool that is false.
    ASSERT_EQ(Value(geo, u"UsesGeoReferencing").GetType(), orlend::utils::tvBool);
    EXPECT_FALSE(Value(geo, u"UsesGeoReferencing").AsBool());
    EXPECT_EQ(DoubleOf(geo, u"Latitude"), 40.0);
    EXPECT_EQ(DoubleOf(geo, u"Longitude"), -74.0);
    EXPECT_EQ(DoubleOf(geo, u"ModelTranslationZ"), -9.0);
    EXPECT_TRUE(Value(geo, u"ModelHereZoom").IsEmpty());
    // A manual write leaves no time stamp, whereas the import does.
    EXPECT_TRUE(Value(geo, u"TimeStamp").IsEmpty());

    // Second round with the flag already true and a centred height present. The flag must stay
    // true, and the height 5 must now reach both z keys as -5, replacing -9 and -1.
    geo->SetValue(orlend_ustring(u"UsesGeoReferencing"), CTypedValue(true));
    geo->SetValue(orlend_ustring(u"ZValueCentered"), CTypedValue(-1.0));
    WriteManualGeoReference(geo, location, 5.0);
    EXPECT_TRUE(Value(geo, u"UsesGeoReferencing").AsBool());
    EXPECT_EQ(DoubleOf(geo, u"ModelTranslationZ"), -5.0);
    EXPECT_EQ(DoubleOf(geo, u"ZValueCentered"), -5.0);
    // A null dictionary has to be tolerated; there is nothing to compare, so getting past the call
    // is the check.
    WriteManualGeoReference(nullptr, location, 5.0);
}

TEST_F(GeoReferenceTest, UtmPlacementEndsAsAnImport)
{
    // An easting of 500000 is the UTM value of a zone's central meridian, which for zone 32 is 32
    // * 6 - 183 = 9 degrees east.
    SetGeoLocationFromUtm(&Model(), "32U", 500000.0, 5500000.0);
    CAttributeNamed* geo = Geo();
    ASSERT_NE(geo, nullptr);
    EXPECT_EQ(Value(geo, u"LocationSource").AsString(), orlend_ustring(u"Terravex"));
    EXPECT_TRUE(Model().UsesGeoReferencing());
    // On the central meridian of zone 32.
    EXPECT_NEAR(DoubleOf(geo, u"Longitude"), 9.0, 1e-9);
    // Checks the latitude by the way back: converted to the grid of the same zone, it must give
    // the northing again to a millimetre.
    GeoLocation zone;
    zone.ParseZone("32U");
    const orlend::geometry::CPoint2d grid = zone.LatLongToUtm(DoubleOf(geo, u"Latitude"), 9.0);
    EXPECT_NEAR(grid.y, 5500000.0, 1e-3);
    // On the central meridian grid north and true north coincide, so the angle is zero but for
    // rounding.
    EXPECT_NEAR(DoubleOf(geo, u"GeoReferenceNorthAngle"), 0.0, 1e-6);
    EXPECT_NEAR(Model().GetShadowInfo()->GetLongitude(), 9.0, 1e-9);
    // Longitude 9 lies between 7.5 and 22.5 degrees, the band around the meridian of one hour
    // east.
    EXPECT_EQ(Model().GetShadowInfo()->GetTZOffset(), 1.0);
    EXPECT_EQ(Model().GetShadowInfo()->GetCity(), orlend_ustring(u"N/A"));
}

// Times up to 2^31 - 1 come through unchanged. Later ones turn negative: 4102444800 is kept as
// 4102444800 - 2^32 = -192522496, and reading the word as unsigned adds the 2^32 back. That works
// for times below 2^32.
TEST(GeoTimeStamp, KeepsTheLowThirtyTwoBitsPast2038)
{
    EXPECT_EQ(GeoTimeStamp(0), 0);
    EXPECT_EQ(GeoTimeStamp(2147483647), 2147483647);
    // 2038-01-19 03:14:08 UTC wraps to the most negative value (a signed reader's 1901).
    EXPECT_EQ(GeoTimeStamp(2147483648LL), std::numeric_limits<int32_t>::min());
    // 2100-01-01: an unsigned reading of the stored word gives the time back.
    EXPECT_EQ(static_cast<uint32_t>(GeoTimeStamp(4102444800LL)), 4102444800ULL);
}

TEST_F(GeoReferenceTest, TerrainHeightNeedsTheLayerAndASnapshotThatIsHit)
{
    EXPECT_EQ(GetTerrainHeight(nullptr), 0.0);
    // Were the layer not checked, this snapshot would answer 120 in the steps that expect zero.
    AddSnapshot(120.0, u"Location Snapshot");
    // No "Location Terrain" layer.
    EXPECT_EQ(GetTerrainHeight(&Model()), 0.0);
    // The layer exists, the snapshot is on another one.
    Layers().AddLayer(orlend_ustring(u"Location Terrain"));
    EXPECT_EQ(GetTerrainHeight(&Model()), 0.0);
    // A group without a definition answers no hit.
    auto* plain = new CGroup;
    MarkAsSnapshot(*plain);
    plain->SetLayer(Layers().FindLayerByName(orlend_ustring(u"Location Terrain")));
    Model().GetRootComponent()->Add(plain);
    EXPECT_EQ(GetTerrainHeight(&Model()), 0.0);
    // Now the mark, the layer and a hit come together. A negative height must come back as it is,
    // and neither the plain group nor the snapshot on the other layer may disturb it.
    AddSnapshot(-80.0, u"Location Terrain");
    EXPECT_EQ(GetTerrainHeight(&Model()), -80.0);

    std::vector<CLayer*> layers;
    CollectLocationLayers(&Model(), layers);
    ASSERT_EQ(layers.size(), 2u);
    // The terrain layer comes first although the snapshot layer was created before it, so the
    // order is fixed by the function and not by the layer list.
    EXPECT_EQ(layers[0]->GetName(), orlend_ustring(u"Location Terrain"));
    EXPECT_EQ(layers[1]->GetName(), orlend_ustring(u"Location Snapshot"));
    // With a null model the vector is left alone, neither cleared nor added to.
    CollectLocationLayers(nullptr, layers);
    EXPECT_EQ(layers.size(), 2u);
}

TEST_F(GeoReferenceTest, ARealTerrainGroupIsHitWhereItsFaceCrossesTheVertical)
{
    CComponentDefinition* terrain = CComponentDefinition::Create(u"Terrain", kDefinitionGroup);
    Model().GetRootComponent()->GetDefinitionList()->AddDefinition(terrain, false);
    kerneltest::Topology topology;
    // A flat square at z 0 from -10 to 10 in the definition's own coordinates.
    kerneltest::BuildPolygonFaceIn(*terrain, topology, kerneltest::Square(-10, 10, 0));
    // The definition owns them now.
    topology.faces.clear();
    topology.edges.clear();
    CComponentInstance* group = terrain->NewInstance();
    // Moves the square to x -7..13, y -6..14 and z 42. The origin stays well inside its outline,
    // so the vertical through it meets the face at 42.
    group->SetTransformation(
        orlend::geometry::CTransformation(orlend::geometry::CVector3d(3, 4, 42)));
    // The mark and the layer go on the placed instance, not on the definition that holds the face.
    MarkAsSnapshot(*group);
    group->SetLayer(Layers().AddLayer(orlend_ustring(u"Location Terrain")));
    Model().GetRootComponent()->Add(group);
    EXPECT_NEAR(GetTerrainHeight(&Model()), 42.0, 1e-9);
}

TEST_F(GeoReferenceTest, TheTerrainMoveIsOneUndoOperationAndKeepsTheLocation)
{
    // A starting height of zero, so the value after the move comes from the move alone.
    WriteGeoReference(&Model(), GeoLocation(48.0, 11.0, true), 0.0, false);
    AddSnapshot(100.0, u"Location Terrain");
    auto* marker = new CConstructionPoint(orlend::geometry::CPoint3d(1, 2, 3));
    Model().GetRootComponent()->Add(marker);
    CUndoManager& undo = *Model().GetUndoManager();
    // Counted after the setup, so the difference below belongs to the move.
    const size_t operations = undo.GetUndoCount();
    NotificationLog resynch(orlend::notifications::kResynchUINotification);

    EXPECT_TRUE(MoveModelOriginToTerrain(&Model(), nullptr));
    EXPECT_EQ(undo.GetUndoCount(), operations + 1);
    // The origin rises by 100, so things at rest come out 100 lower: 3 - 100 = -97, with x and y
    // unchanged.
    EXPECT_EQ(marker->GetPosition(), orlend::geometry::CPoint3d(1, 2, -97));
    ASSERT_EQ(resynch.m_seen.size(), 1u);
    EXPECT_EQ(resynch.m_seen[0].second, &Model());
    // Straight up: the same place on Earth, and the height noted in inches.
    EXPECT_NEAR(DoubleOf(Geo(), u"Latitude"), 48.0, 1e-8);
    EXPECT_NEAR(DoubleOf(Geo(), u"Longitude"), 11.0, 1e-8);
    EXPECT_NEAR(DoubleOf(Geo(), u"ModelTranslationZ"), -100.0, 1e-6);

    // One undo must bring back both the geometry and the dictionary, since they were changed in
    // the same operation.
    undo.Undo();
    EXPECT_EQ(marker->GetPosition(), orlend::geometry::CPoint3d(1, 2, 3));
    EXPECT_EQ(DoubleOf(Geo(), u"ModelTranslationZ"), 0.0);
}

TEST_F(GeoReferenceTest, ATerrainWithinAnInchMovesNothing)
{
    // Half an inch is under the threshold: the call still answers true, but records no operation
    // and sends no notification. False is the answer to a null model.
    AddSnapshot(0.5, u"Location Terrain");
    const size_t operations = Model().GetUndoManager()->GetUndoCount();
    NotificationLog resynch(orlend::notifications::kResynchUINotification);
    EXPECT_TRUE(MoveModelOriginToTerrain(&Model(), nullptr));
    EXPECT_EQ(Model().GetUndoManager()->GetUndoCount(), operations);
    EXPECT_TRUE(resynch.m_seen.empty());
    EXPECT_FALSE(MoveModelOriginToTerrain(nullptr, nullptr));
}

TEST_F(GeoReferenceTest, SnapshotsOfCyclicDefinitionsAreFoundOnceAndTheWalkEnds)
{
    CDefinitionList& list = *Model().GetRootComponent()->GetDefinitionList();
    CComponentDefinition* a = CComponentDefinition::Create(u"A", kDefinitionComponent);
    CComponentDefinition* b = CComponentDefinition::Create(u"B", kDefinitionComponent);
    list.AddDefinition(a, false);
    list.AddDefinition(b, false);
    // A holds B and B holds A, as a damaged file could have it; B also holds a snapshot. The
    // cycle is closed behind the component's back (adding would measure the boxes round it).
    Model().GetRootComponent()->Add(a->NewInstance());
    // A second instance of A gives two ways to the same snapshot, which must still be counted
    // once.
    Model().GetRootComponent()->Add(a->NewInstance());
    auto* snapshot = new CGroup;
    MarkAsSnapshot(*snapshot);
    b->Add(snapshot);
    a->Add(b->NewInstance());
    CComponentInstance* back = a->NewInstance();
    // Goes straight into the entity set, past the component's own Add.
    b->GetEntitySet().Insert(back);

    CEntitySet found;
    Model().CollectLocationSnapshots(nullptr, found);
    EXPECT_EQ(found.GetCount(), 1);
    EXPECT_TRUE(found.Contains(snapshot));
    // Setting the flag locks the snapshot and clearing it unlocks it, so this too has to get
    // through the cycle and end.
    Model().SetLocationSnapshotsFlag(true);
    EXPECT_TRUE(snapshot->IsLocked());
    Model().SetLocationSnapshotsFlag(false);
    EXPECT_FALSE(snapshot->IsLocked());
    // The cycle is opened by hand before the model is torn down. The instance leaves the entity
    // set that holds it and its definition's instances first, and is deleted last, so neither is
    // left with a dangling pointer.
    b->GetEntitySet().Remove(back);
    a->RemoveInstance(back);
    delete back;
}

} // namespace
} // namespace modeltest
