// The "GeoReference" dictionary and the shadow settings' place: the lookups, the writers and
// the terrain move.

#include "model/GeoReference.h"

#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CDrawingElement.h"
#include "components/CEntitySet.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "geometry/CLine3d.h"
#include "geometry/CLineInterval.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/TimeZoneFromLongitude.h"
#include "model/detail/ComponentManagers.h"

#include <cmath>
#include <ctime>

namespace orlend::model
{

namespace
{
using utils::CTypedValue;
using utils::orlend_ustring;

const char16_t kGeoReference[] = u"GeoReference";

// Values go in under literal keys, so a key must be spelled the same in the writers and the
// readers.
void Set(CAttributeNamed& dictionary, const char16_t* key, const CTypedValue& value)
{
    dictionary.SetValue(orlend_ustring(key), value);
}

CTypedValue Get(const CAttributeNamed& dictionary, const char16_t* key)
{
    return dictionary.GetValue(orlend_ustring(key));
}

// An absent key and a value that GetDouble refuses both count as not holding one.
bool HoldsDouble(const CAttributeNamed& dictionary, const char16_t* key)
{
    double value = 0.0;
    return Get(dictionary, key).GetDouble(value);
}

// Both writers call this last, so a zoom or state for the new location has to be set after them.
void RemoveViewKeys(CAttributeNamed& dictionary)
{
    dictionary.RemoveValue(orlend_ustring(u"ModelHereZoom"));
    dictionary.RemoveValue(orlend_ustring(u"ModelHereState"));
}

// The position, north angle and grid offsets shared by both writers.
void WritePlacement(CAttributeNamed& dictionary, const geoutils::GeoLocation& location)
{
    // Just the two coordinates are written here; each writer stores the north angle and calls
    // WriteGridOffsets itself.
    Set(dictionary, u"Latitude", CTypedValue(location.Latitude()));
    Set(dictionary, u"Longitude", CTypedValue(location.Longitude()));
}

// Stored as the translation from grid to model, hence the minus sign and the inches: an easting
// offset of 500000 m becomes about -19685039.37.
void WriteGridOffsets(CAttributeNamed& dictionary, const geoutils::GeoLocation& location)
{
    Set(dictionary, u"ModelTranslationX", CTypedValue(-location.eastingOffset * kInchesPerMetre));
    Set(dictionary, u"ModelTranslationY", CTypedValue(-location.northingOffset * kInchesPerMetre));
}

// Lookup that adds nothing to the model; null when the model, its root or the dictionary is
// absent.
CAttributeNamed* ModelGeoReference(CTarvioModel* model)
{
    return model != nullptr ? GetGeoReferenceDictionary(model->FindRootComponent()) : nullptr;
}
} // namespace

// The attribute is found by type and name together, and a failed lookup passes through the cast as
// null.
CAttributeNamed* GetGeoReferenceDictionary(const CEntity* entity)
{
    return entity != nullptr ? dynamic_cast<CAttributeNamed*>(entity->FindAttribute(
                                   etAttributeNamed, orlend_ustring(kGeoReference)))
                             : nullptr;
}

// Null comes back for a null model alone, so the writers test the model and then dereference the
// result unchecked.
CAttributeNamed* GetOrCreateGeoReference(CTarvioModel* model)
{
    if (model == nullptr)
    {
        return nullptr;
    }
    CComponent* root = model->GetRootComponent();
    if (CAttributeNamed* existing = GetGeoReferenceDictionary(root))
    {
        return existing;
    }
    auto* dictionary = new CAttributeNamed(orlend_ustring(kGeoReference));
    // The root takes the new dictionary; the pointer returned is the same object, so what callers
    // write lands in the model.
    root->AddAttribute(dictionary);
    return dictionary;
}

bool IsGeoReferenced(CTarvioModel* model)
{
    return model != nullptr && model->UsesGeoReferencing();
}

// The answer and z are separate: z can be set although the answer is false, when a translation is
// stored without a centred value. Without a translation z keeps the caller's value.
bool GetCenteredZTranslation(CTarvioModel* model, double& z)
{
    if (!IsGeoReferenced(model))
    {
        return false;
    }
    // The dereference relies on IsGeoReferenced being true only when the dictionary exists.
    const CAttributeNamed& dictionary = *ModelGeoReference(model);
    const CTypedValue translation = Get(dictionary, u"ModelTranslationZ");
    if (!translation.IsEmpty())
    {
        double value = 0.0;
        translation.GetDouble(value);
        // Reverses the sign used by the writers: a height of 120 is stored as -120 and read back
        // as 120.
        z = -value;
    }
    return HoldsDouble(dictionary, u"ZValueCentered");
}

bool SetModelHereState(CTarvioModel* model, const orlend_ustring& state)
{
    if (!IsGeoReferenced(model))
    {
        return false;
    }
    Set(*ModelGeoReference(model), u"ModelHereState", CTypedValue(state));
    return true;
}

// The dictionary alone is enough here; unlike SetModelHereState, this does not ask whether
// geo-referencing is switched on.
orlend_ustring GetModelHereState(CTarvioModel* model)
{
    const CAttributeNamed* dictionary = ModelGeoReference(model);
    if (dictionary == nullptr)
    {
        return {};
    }
    const CTypedValue state = Get(*dictionary, u"ModelHereState");
    // A value of another type reads as empty text, the same as a missing key.
    return state.GetType() == utils::tvString ? state.AsString() : orlend_ustring();
}

bool ReadGeoPoint(const CAttributeNamed* dictionary, geoutils::GeoPoint2d& point)
{
    // Read into locals first, so point stays untouched unless both values are there.
    double longitude = 0.0;
    double latitude = 0.0;
    if (dictionary == nullptr || !Get(*dictionary, u"Longitude").GetDouble(longitude) ||
        !Get(*dictionary, u"Latitude").GetDouble(latitude))
    {
        return false;
    }
    point = geoutils::GeoPoint2d(latitude, longitude);
    return true;
}

int32_t GeoTimeStamp(int64_t secondsSince1970)
{
    // Going through the unsigned type keeps the low 32 bits: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(secondsSince1970));
}

// Writes the location to the shadow settings, if there are any, and to the dictionary, which it
// creates when absent. It expects a location built with makeOrigin, since the offsets become the
// model translation. The height z is in model units and is stored negated.
void WriteGeoReference(CTarvioModel* model, const geoutils::GeoLocation& location, double z,
                       bool centred)
{
    if (model == nullptr)
    {
        return;
    }
    if (appearance::CShadowInfo* shadows = model->GetShadowInfo())
    {
        shadows->MarkChanged();
        // Stands in for city and country, so real names have to be set after this call, as
        // WriteGeoReferenceWithView does.
        const orlend_ustring unknown = utils::GetLocalizedString("N/A");
        shadows->SetLocation(unknown, unknown, location.Longitude(), location.Latitude());
        shadows->SetNorthAngle(location.NorthAngle());
    }
    CAttributeNamed& dictionary = *GetOrCreateGeoReference(model);
    WritePlacement(dictionary, location);
    Set(dictionary, u"LocationSource", CTypedValue(u"Terravex"));
    Set(dictionary, u"UsesGeoReferencing", CTypedValue(true));
    Set(dictionary, u"GeoReferenceNorthAngle", CTypedValue(location.NorthAngle()));
    Set(dictionary, u"TimeStamp",
        CTypedValue(GeoTimeStamp(static_cast<int64_t>(std::time(nullptr)))));
    WriteGridOffsets(dictionary, location);
    Set(dictionary, u"ModelTranslationZ", CTypedValue(-z));
    if (centred)
    {
        // The presence of this key is what GetCenteredZTranslation reports, whatever its value.
        Set(dictionary, u"ZValueCentered", CTypedValue(-z));
    }
    RemoveViewKeys(dictionary);
}

// Works on the dictionary alone: the shadow settings and "TimeStamp" stay as they are, and the
// caller updates them if needed.
void WriteManualGeoReference(CAttributeNamed* dictionary, const geoutils::GeoLocation& location,
                             double z)
{
    if (dictionary == nullptr)
    {
        return;
    }
    Set(*dictionary, u"LocationSource", CTypedValue(u"Manual"));
    // Keeps a flag that is already set and writes false where there was none, so the key exists
    // afterwards without switching geo-referencing on.
    bool uses = false;
    Get(*dictionary, u"UsesGeoReferencing").GetBool(uses);
    Set(*dictionary, u"UsesGeoReferencing", CTypedValue(uses));
    WritePlacement(*dictionary, location);
    Set(*dictionary, u"GeoReferenceNorthAngle", CTypedValue(location.NorthAngle()));
    WriteGridOffsets(*dictionary, location);
    double centred = 0.0;
    // The height is replaced only where a centred one was in use. A stored 0 counts as not
    // centred, and then both height keys stay as they are.
    if (Get(*dictionary, u"ZValueCentered").GetDouble(centred) && centred != 0.0)
    {
        Set(*dictionary, u"ZValueCentered", CTypedValue(-z));
        Set(*dictionary, u"ModelTranslationZ", CTypedValue(-z));
    }
    RemoveViewKeys(*dictionary);
}

void WriteGeoReferenceOnOceanFloor(CTarvioModel* model, const geoutils::GeoLocation& location,
                                   double z, bool centred, bool onOceanFloor)
{
    WriteGeoReference(model, location, z, centred);
    // WriteGeoReference has already returned quietly for a null model, so it is tested again
    // before the dictionary is dereferenced.
    if (model != nullptr && !centred && onOceanFloor)
    {
        // The key holds the negated height, not a truth value.
        Set(*GetOrCreateGeoReference(model), u"onOceanFloor", CTypedValue(-z));
    }
}

void WriteGeoReferenceWithView(CTarvioModel* model, const geoutils::GeoLocation& location, double z,
                               bool centred, bool onOceanFloor, int32_t zoom,
                               const orlend_ustring& city, const orlend_ustring& country)
{
    // Has to come first: it removes "ModelHereZoom" and resets city and country, all of which are
    // set below.
    WriteGeoReferenceOnOceanFloor(model, location, z, centred, onOceanFloor);
    if (model == nullptr)
    {
        return;
    }
    Set(*GetOrCreateGeoReference(model), u"ModelHereZoom", CTypedValue(zoom));
    if (appearance::CShadowInfo* shadows = model->GetShadowInfo())
    {
        shadows->SetCity(city);
        shadows->SetCountry(country);
    }
}

// Goes from grid to latitude/longitude and back: the zone text serves only to find the position,
// and the location written is derived afresh from that position.
void SetGeoLocationFromUtm(CTarvioModel* model, const std::string& zone, double easting,
                           double northing)
{
    if (model == nullptr)
    {
        return;
    }
    // Its offsets are zero, so easting and northing are taken as full grid coordinates: "32U" with
    // easting 500000 lands on longitude 9.
    geoutils::GeoLocation grid;
    grid.ParseZone(zone);
    const geoutils::GeoPoint2d position = grid.UtmToLatLong(easting, northing);
    // The zone is chosen again from the position and can differ from the text near a zone edge;
    // the position becomes the model origin.
    const geoutils::GeoLocation location(position.Latitude(), position.Longitude(), true);
    if (appearance::CShadowInfo* shadows = model->GetShadowInfo())
    {
        const orlend_ustring unknown = utils::GetLocalizedString("N/A");
        shadows->SetLocation(unknown, unknown, position.Longitude(), position.Latitude());
        shadows->SetTZOffset(TimeZoneFromLongitude(position.Longitude()));
        shadows->SetNorthAngle(location.NorthAngle());
    }
    CAttributeNamed& dictionary = *GetOrCreateGeoReference(model);
    // The height 0 also clears a centred height that was in use, together with
    // "ModelTranslationZ".
    WriteManualGeoReference(&dictionary, location, 0.0);
    // Must follow the manual writer, which has just stored "Manual" and the old flag under these
    // two keys.
    Set(dictionary, u"LocationSource", CTypedValue(u"Terravex"));
    Set(dictionary, u"UsesGeoReferencing", CTypedValue(true));
}

// The result is in model units and signed: terrain below the origin gives a negative height.
double GetTerrainHeight(CTarvioModel* model)
{
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    CLayerManager* layers = LayersOf(root);
    CLayer* terrain =
        layers != nullptr ? layers->FindLayerByName(orlend_ustring(u"Location Terrain")) : nullptr;
    // Also guards the use of model below, relying on LayersOf finding no layers for a null root.
    if (terrain == nullptr)
    {
        return 0.0;
    }
    CEntitySet snapshots;
    model->CollectLocationSnapshots(nullptr, snapshots);
    geometry::CLineInterval vertical;
    vertical.InitFromLine(
        geometry::CLine3d(geometry::CPoint3d(0, 0, 0), geometry::CVector3d(0, 0, 1)), true, true);
    std::vector<CEntity*> found;
    snapshots.CopyToVector(found);
    for (CEntity* entity : found)
    {
        auto* group = dynamic_cast<CDrawingElement*>(entity);
        geometry::CPoint3d hit;
        // Snapshots on other layers are passed over, and the first one hit decides even if a later
        // one lies higher.
        if (group != nullptr && group->GetLayer() == terrain &&
            group->IntersectRay(vertical, 1.0, hit, nullptr, false))
        {
            // The parameter along the upward unit direction from the origin.
            return hit.z;
        }
    }
    return 0.0;
}

bool MoveModelOriginToTerrain(CTarvioModel* model, render::IModelView* view)
{
    // A null model is expected to give 0 here, which keeps it out of the block below.
    const double height = GetTerrainHeight(model);
    // Heights within one inch of the origin, above or below, are left alone.
    if (std::fabs(height) > 1.0)
    {
        CUndoManager* undo = model->GetUndoManager();
        // Without an undo manager the model still moves, just not as an undoable operation.
        if (undo != nullptr)
        {
            undo->StartOperation(0, utils::GetLocalizedString("Make Model Origin"));
        }
        geometry::CTransformation down;
        // A height of 30 moves the model by -30, a height of -12 lifts it by 12, so the terrain
        // ends at the origin.
        down.SetToTranslation(geometry::CPoint3d(0, 0, -height));
        model->TransformModel(down, view);
        if (undo != nullptr)
        {
            undo->CommitOperation();
        }
        ::GetNotificationCenter().PostNotification(notifications::kResynchUINotification, model);
    }
    // Tells whether terrain was found off the origin, not whether the model moved: 0.5 answers
    // true without a move, and after a move the height is the one from before it.
    return height != 0.0;
}

} // namespace orlend::model
