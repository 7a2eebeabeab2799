#pragma once

// A named, reusable body of geometry: a component that also carries a GUID, a name, a
// description, an extra text, a save time, an insertion point, a behaviour, a thumbnail, its
// kind (component, group or image) and the instances that place it. A definition is never
// drawn at a place of its own, so every change that moves its geometry is compensated in its
// instances and every change of its bounds climbs to the components that show it.
//
// File form (class version 10) after the component part: GUID, name, description, extra
// text, save time (int32), edited byte, insertion point, the behaviour inline, kind, the
// thumbnail reference. Older versions are read by the ladder in Serialize.

#include "components/CComponent.h"
#include "foundation/GuidValue.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CAttribute;
class CComponentBehavior;
class CComponentDefinition;
class CComponentInstance;
class CEntitySet;
class CPerimeterFinder;
class CThumbnail;

enum DefinitionKind : int32_t
{
    kDefinitionComponent = 0,
    kDefinitionGroup = 1,
    kDefinitionImage = 2,
};

// The kinds of "Component Notification".
enum ComponentNotificationKind : int32_t
{
    kDefinitionAdded = 0,
    kDefinitionRemoved = 1,
    kDefinitionChanged = 2,
    kDefinitionKindSwapped = 3,
    kInstanceAdded = 4,
    kInstanceRemoved = 5,
};

// The data of "Component Notification".
struct ComponentNotification
{
    int32_t kind;
    CComponentDefinition* definition;
    CEntity* value;
};

inline constexpr char kComponentNotification[] = "Component Notification";
void PostComponentNotification(int32_t kind, CComponentDefinition* definition,
                               CEntity* value = nullptr);
// The count of changes that may have changed a listed definition's name (a rename of a listed
// definition, a swap, a read, a definition destroyed): a list's name table that saw the count
// last needs no other check. Each change takes the next number as the changed definition's
// name serial.
uint64_t NextDefinitionNameSerial();
uint64_t GetDefinitionNameChanges();

class CComponentDefinition : public CComponent
{
    ORLEND_DECLARE_SERIAL(CComponentDefinition)

public:
    // Empty texts, the save time now, the origin as insertion point, a new behaviour, kind 0,
    // no thumbnail.
    CComponentDefinition();
    // The component part as a copy (no entities), the own fields and the instance list; the
    // thumbnail shared, no behaviour.
    CComponentDefinition(const CComponentDefinition& other);
    // Takes over the component's contents (moved) and its attribute dictionaries.
    explicit CComponentDefinition(CComponent& source);
    CComponentDefinition& operator=(const CComponentDefinition&) = delete;
    ~CComponentDefinition() override;

    // A new definition with the name, the kind, a new GUID, the save time now and an empty
    // thumbnail; not yet in any list.
    static CComponentDefinition* Create(const utils::orlend_ustring& name, int32_t kind);

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    // The behaviour and thumbnail too, then the component's parts.
    void FreeOwnedParts() override;
    // Moves the contents and the insertion point; every instance compensates.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CComponentDefinition(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etComponentDefinition; }
    // False for itself and for definitions that contain this one at any depth.
    bool CanContainInstanceOf(const CComponent* definition) const override;
    // Only while valid: the component's invalidation, then the containers'.
    void InvalidateBounds() override;
    void ReportBounds(CDrawingElement* entity) override;
    virtual bool CanBePlacedIn(const CComponent* component) const;
    // Passed on to every instance.
    virtual void InvalidateDependents();

    const utils::GuidValue& GetGuid() const { return m_guid; }
    void SetGuid(const utils::GuidValue& guid);
    void NewGuid();
    const utils::orlend_ustring& GetName() const { return m_name; }
    void SetName(const utils::orlend_ustring& name);
    // The number the name took from the count of name changes when it last changed in a list
    // (0 for a name never changed so): a list's name table compares it to see that the names
    // it holds are still current.
    uint64_t GetNameSerial() const { return m_nameSerial; }
    const utils::orlend_ustring& GetDescription() const { return m_description; }
    void SetDescription(const utils::orlend_ustring& description);
    const utils::orlend_ustring& GetExtraText() const { return m_extraText; }
    // A change of letter case alone is not applied.
    void SetExtraText(const utils::orlend_ustring& text);
    int64_t GetSaveTime() const { return m_saveTime; }
    void SetSaveTime(int64_t seconds);
    void UpdateSaveTime();
    bool IsEdited() const { return m_edited; }
    void SetEdited(bool edited);
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind);
    const geometry::CPoint3d& GetInsertionPoint() const { return m_insertionPoint; }
    // With flatten and a gluing behaviour z becomes 0; stored only when it moves by more than
    // the length tolerance.
    void SetInsertionPoint(const geometry::CPoint3d& point, bool flatten);
    void ResetInsertionPoint();
    void CenterInsertionPoint();
    CComponentBehavior* GetBehavior() const { return m_behavior; }
    CThumbnail* GetThumbnail() const { return m_thumbnail; }
    void SetThumbnail(CThumbnail* thumbnail);
    void ResetThumbnail();
    bool IsThumbnailStale() const { return m_thumbnailStale; }
    void SetThumbnailStale(bool stale) { m_thumbnailStale = stale; }
    // The parent list, else the list of the model's root component.
    CDefinitionList* GetDefinitionList() const;

    // Instances.
    // The face perimeters in the plane of the edit transformation, computed on first use.
    CPerimeterFinder* GetPerimeterFinder();
    // Drops the perimeters and tells the dependents.
    void DiscardCache();
    // True when every edge with its faces and every nested instance has a counterpart at
    // the same place in the other definition. With report every difference is examined,
    // listed in the text (when given) and this definition's entities are put on the layers
    // "<name>_same" and "<name>_diff" of the model; without it the first difference ends
    // the comparison and nothing changes.
    bool CompareGeometry(CComponentDefinition* other, bool report, utils::orlend_ustring* text);

    CComponentInstance* NewInstance();
    void AddInstance(CComponentInstance* instance);
    void RemoveInstance(CComponentInstance* instance);
    // Takes the instance out of the list with no undo record or notice (a failed read's).
    void ForgetInstance(const CComponentInstance* instance);
    void RemoveAllInstances();
    void MoveInstancesTo(CComponentDefinition* other);
    bool HasInstance(const CComponentInstance* instance) const;
    CComponentInstance* GetInstanceAt(int32_t index) const
    {
        return m_instances[static_cast<size_t>(index)];
    }
    int32_t GetInstanceCount() const { return static_cast<int32_t>(m_instances.size()); }
    const std::vector<CComponentInstance*>& GetInstances() const { return m_instances; }
    int32_t CountInstancesIn(const CComponent* component) const;
    // Placements in the model: a definition placed twice inside one placed three times
    // counts 6.
    int32_t CountPlacements() const;
    // The components holding an instance, with recursion at any depth.
    void CollectContainers(CEntitySet& set, bool recursive) const;
    // The components this definition places (the definitions of its instances, groups and
    // images), with those they place in turn when recursive.
    void CollectComponents(CEntitySet& set, bool recursive) const;
    bool IsUsedIn(const CComponent* component, bool recursive) const;
    bool IsEnclosedByExtraText() const;

    // The schema dictionaries a file older than 14000 must not hold, taken off before the
    // component part is written and added back after it.
    void HideSchemaAttributes(std::vector<CAttribute*>& hidden);
    void RestoreAttributes(std::vector<CAttribute*>& hidden);

private:
    // Calls InvalidateBounds on the parent component of every instance.
    void InvalidateContainerBounds();
    int32_t CountPlacementsGuarded(std::vector<const CComponentDefinition*>& active) const;
    bool IsEnclosedGuarded(std::vector<const CComponentDefinition*>& active) const;
    void ReadOwnFields(mfc::CArchive& archive, uint32_t version);
    void WriteOwnFields(mfc::CArchive& archive);

    utils::GuidValue m_guid;
    utils::orlend_ustring m_name;
    uint64_t m_nameSerial = 0;
    utils::orlend_ustring m_description;
    utils::orlend_ustring m_extraText;
    int64_t m_saveTime = 0;
    bool m_edited = false;
    geometry::CPoint3d m_insertionPoint;
    std::vector<CComponentInstance*> m_instances;
    CComponentBehavior* m_behavior = nullptr;
    int32_t m_kind = kDefinitionComponent;
    CThumbnail* m_thumbnail = nullptr;
    CPerimeterFinder* m_perimeters = nullptr;
    bool m_thumbnailStale = false;
};

} // namespace orlend::model
