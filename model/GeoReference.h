#pragma once

// The model's location on Earth, kept as typed values in the "GeoReference" dictionary of
// the root component and in the shadow settings: lookups, the writers of an imported or a
// manually set location, the terrain height under the origin and the move of the model
// origin onto the terrain.

#include "foundation/orlend_ustring.h"
#include "model/GeoLocation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CAttributeNamed;
class CEntity;
class CLayer;
class CTarvioModel;

// Inches per metre.
inline constexpr double kInchesPerMetre = 39.3700787401575;

// The "GeoReference" dictionary of the root component, added when absent; null model: null.
CAttributeNamed* GetOrCreateGeoReference(CTarvioModel* model);
// The "GeoReference" dictionary of the entity, null without container or dictionary.
CAttributeNamed* GetGeoReferenceDictionary(const CEntity* entity);
// Whether the model has the dictionary with "UsesGeoReferencing" true.
bool IsGeoReferenced(CTarvioModel* model);
// False when not geo-referenced; else z is minus "ModelTranslationZ" (when present) and the
// answer says whether "ZValueCentered" holds a double.
bool GetCenteredZTranslation(CTarvioModel* model, double& z);
// The state text kept with the location (geo-referenced models only).
bool SetModelHereState(CTarvioModel* model, const utils::orlend_ustring& state);
utils::orlend_ustring GetModelHereState(CTarvioModel* model);
// The dictionary's "Latitude" and "Longitude" when both hold doubles.
bool ReadGeoPoint(const CAttributeNamed* dictionary, geoutils::GeoPoint2d& point);

// "TimeStamp" is a 32-bit count of seconds: past 19 January 2038 only the low 32 bits are
// kept, so a signed reader sees a date before 1970 while an unsigned one stays right until
// 2106.
int32_t GeoTimeStamp(int64_t secondsSince1970);

// The location of an import: the shadow settings' place and north angle, then the keys from
// "Latitude" to "ZValueCentered" (centred only); "ModelHereZoom" and "ModelHereState" go.
void WriteGeoReference(CTarvioModel* model, const geoutils::GeoLocation& location, double z,
                       bool centred);
// A location set by hand into the dictionary ("LocationSource" "Manual").
void WriteManualGeoReference(CAttributeNamed* dictionary, const geoutils::GeoLocation& location,
                             double z);
void WriteGeoReferenceOnOceanFloor(CTarvioModel* model, const geoutils::GeoLocation& location,
                                   double z, bool centred, bool onOceanFloor);
void WriteGeoReferenceWithView(CTarvioModel* model, const geoutils::GeoLocation& location, double z,
                               bool centred, bool onOceanFloor, int32_t zoom,
                               const utils::orlend_ustring& city,
                               const utils::orlend_ustring& country);
// Places the model at the UTM position of the zone text ("32U"), easting and northing.
void SetGeoLocationFromUtm(CTarvioModel* model, const std::string& zone, double easting,
                           double northing);

// The height of the first location snapshot on the "Location Terrain" layer met by the
// vertical line through the origin; 0 without layer, snapshot or hit.
double GetTerrainHeight(CTarvioModel* model);
// Moves the model down by the terrain height (more than an inch) in one undo operation,
// keeping its location; whether the height was not 0.
bool MoveModelOriginToTerrain(CTarvioModel* model, render::IModelView* view);

// Appends the "Location Terrain" and then the "Location Snapshot" layer, those that exist.
void CollectLocationLayers(CTarvioModel* model, std::vector<CLayer*>& layers);

} // namespace orlend::model
