// What a location import leaves in the model: the location snapshots and layers, and the
// transformation of the whole model that keeps its place on Earth.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "model/GeoReference.h"
#include "model/detail/ComponentManagers.h"
#include "render/api/IModelView.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"
#include "scenes/CViewDefinition.h"

#include <set>

namespace orlend::model
{

namespace
{
using utils::CTypedValue;
using utils::orlend_ustring;

// True only for a group whose "Source" dictionary holds "Location Snapshot" as a Boolean that is
// true; a missing dictionary or a value of another kind gives false. The entity must not be null.
bool IsLocationSnapshot(const CEntity* entity)
{
    if (entity->GetEntityType() != etGroup)
    {
        return false;
    }
    auto* source = dynamic_cast<CAttributeNamed*>(
        entity->FindAttribute(etAttributeNamed, orlend_ustring(u"Source")));
    bool snapshot = false;
    return source != nullptr &&
           source->GetValue(orlend_ustring(u"Location Snapshot")).GetBool(snapshot) && snapshot;
}

// Each definition is walked once: the results are the same as walking it wherever it is
// placed, and definitions nested in a cycle by a damaged file end the walk.
void CollectSnapshots(CComponent* component, CEntitySet& snapshots, std::set<CComponent*>& walked)
{
    // The component is entered in the set before its entities are visited, so a definition that
    // contains itself is met again here and returns at once.
    if (component == nullptr || !walked.insert(component).second)
    {
        return;
    }
    for (int32_t i = 0; i < component->GetCount(); ++i)
    {
        CEntity* entity = component->GetAt(i);
        if (entity == nullptr)
        {
            continue;
        }
        // A snapshot does not end the search: being a group, it is also followed into its
        // definition below, so snapshots nested in it are found too.
        if (IsLocationSnapshot(entity))
        {
            snapshots.Insert(entity);
        }
        const int32_t type = entity->GetEntityType();
        if (type == etComponentInstance || type == etGroup || type == etImage)
        {
            if (auto* instance = dynamic_cast<CComponentInstance*>(entity))
            {
                CollectSnapshots(instance->GetDefinition(), snapshots, walked);
            }
        }
    }
}
} // namespace

// A null component stands for the whole model, starting at the root. The set of walked components
// lives for one call, so a later call walks everything afresh.
void CTarvioModel::CollectLocationSnapshots(CComponent* component, CEntitySet& snapshots)
{
    std::set<CComponent*> walked;
    CollectSnapshots(component != nullptr ? component : GetRootComponent(), snapshots, walked);
}

void CTarvioModel::SetLocationSnapshotsFlag(bool value)
{
    CEntitySet snapshots;
    CollectLocationSnapshots(nullptr, snapshots);
    std::vector<CEntity*> found;
    snapshots.CopyToVector(found);
    for (CEntity* entity : found)
    {
        // Entities that are no drawing elements have no lock to set and are passed over.
        if (auto* element = dynamic_cast<CDrawingElement*>(entity))
        {
            element->SetLocked(value);
        }
    }
}

// False when the dictionary is missing, when the value does not read as a Boolean, or when it is
// false.
bool CTarvioModel::UsesGeoReferencing() const
{
    const CAttributeNamed* dictionary = GetGeoReferenceDictionary(m_root);
    bool uses = false;
    return dictionary != nullptr &&
           dictionary->GetValue(orlend_ustring(u"UsesGeoReferencing")).GetBool(uses) && uses;
}

// A model without the dictionary counts as manual. Once the dictionary exists, only the text
// "Manual", in upper or lower case, does; a source that is not a string gives false.
bool CTarvioModel::IsLocationManual() const
{
    const CAttributeNamed* dictionary = GetGeoReferenceDictionary(m_root);
    if (dictionary == nullptr)
    {
        return true;
    }
    const CTypedValue source = dictionary->GetValue(orlend_ustring(u"LocationSource"));
    return source.GetType() == utils::tvString &&
           source.AsString().CompareNoCase(orlend_ustring(u"Manual")) == 0;
}

// Appends to the vector without clearing it. The terrain layer comes before the snapshot layer
// whatever their order in the manager, and a name without a layer adds nothing.
void CollectLocationLayers(CTarvioModel* model, std::vector<CLayer*>& layers)
{
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    CLayerManager* manager = LayersOf(root);
    if (manager == nullptr)
    {
        return;
    }
    for (const char16_t* name : {u"Location Terrain", u"Location Snapshot"})
    {
        if (CLayer* layer = manager->FindLayerByName(orlend_ustring(name)))
        {
            layers.push_back(layer);
        }
    }
}

void CTarvioModel::TransformModel(const geometry::CTransformation& transformation,
                                  render::IModelView* view)
{
    // What the location was before the move, read before anything is written.
    geoutils::GeoPoint2d position;
    // The position is read only for a model that is georeferenced, and it is used below only when
    // located is true.
    const bool located =
        IsGeoReferenced(this) && ReadGeoPoint(GetGeoReferenceDictionary(m_root), position);
    double previousZ = 0.0;
    if (located)
    {
        GetGeoReferenceDictionary(m_root)
            ->GetValue(orlend_ustring(u"ModelTranslationZ"))
            .GetDouble(previousZ);
    }
    double centredZ = 0.0;
    // Asked before the geometry moves; only the yes or no is kept, and it is passed on when the
    // location is written.
    const bool centred = GetCenteredZTranslation(this, centredZ);

    // The active component is what gets transformed, while the scenes and the camera below follow
    // by the same transformation so that they keep showing the same part of it.
    if (CComponent* active = GetActiveComponent(this))
    {
        active->Transform(transformation);
    }
    if (m_pageList != nullptr)
    {
        for (int32_t i = 0; i < m_pageList->GetCount(); ++i)
        {
            if (CEntity* scene = m_pageList->GetAt(i))
            {
                scene->Transform(transformation);
            }
        }
    }
    if (view != nullptr && view->GetViewDefinition() != nullptr)
    {
        scenes::CViewDefinition& definition = *view->GetViewDefinition();
        // The definition's camera has to move first, because the view is then given the camera
        // read back from that definition.
        definition.TransformCamera(transformation);
        view->SetCamera(definition.GetCamera(), 0.0);
    }

    if (located)
    {
        // The model point that the transformation brought to the origin is the new place.
        const geoutils::GeoLocation before(position.Latitude(), position.Longitude(), true);
        // The inverse finds where the point now at the origin was before the move. For a shift by
        // 100 along x that is (-100, 0, 0), and the old location turns this point into latitude
        // and longitude.
        const geometry::CPoint3d newOrigin = transformation.Inverse() * geometry::CPoint3d(0, 0, 0);
        const geometry::CPoint3d place = before.ModelToLatLong(newOrigin);
        // In place, y is the latitude and x the longitude, hence the swapped order. The height
        // written next adds the old offset to the new one: a place.z of 2 metres and a previousZ
        // of 30 inches give about 108.7 inches.
        const geoutils::GeoLocation after(place.y, place.x, true);
        // The height comes back in metres; the dictionary keeps inches.
        WriteGeoReference(this, after, place.z * kInchesPerMetre + previousZ, centred);
    }
}

} // namespace orlend::model
