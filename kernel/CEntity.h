#pragma once

// The root of every model entity. It carries an identifier, a parent (the container entity
// that holds it, not owned) and an attribute container (owned, erased with it), and defines
// the operations the whole kernel uses on entities: reading and writing, erasing with undo,
// collecting dependants, cloning, swapping for undo, naming, owner queries and the validity
// check. Every change is announced with MarkChanged before it is made: it goes to the open
// undo operation while recording is on, and "EntityChanged" is posted to the notification
// centre unless the current model suppresses it.

#include "foundation/orlend_ustring.h"
#include "kernel/CObject.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::model
{

class CAttribute;
class CAttributeContainer;
class CEntity;
class CEntitySet;
class CRelationship;
class CTarvioModel;
class CUndoOperation;

// One code per class, used instead of kind tests.
enum EntityTypeCode : int32_t
{
    etEntity = 0,
    etArcCurve = 1,
    etComponent = 2,
    etComponentBehavior = 3,
    etComponentDefinition = 4,
    etComponentInstance = 5,
    etConstructionGeometry = 6,
    etConstructionLine = 7,
    etConstructionPoint = 8,
    etCurve = 9,
    etDefinitionList = 10,
    etDib = 11,
    etDimension = 12,
    etDimensionLinear = 13,
    etDimensionRadial = 14,
    etDrawingElement = 15,
    etEdge = 16,
    etEdgeUse = 17,
    etFace = 18,
    etTvFont = 19,
    etGroup = 20,
    etImage = 21,
    etLayer = 22,
    etLayerManager = 23,
    etLoop = 24,
    etMaterial = 25,
    etMaterialManager = 26,
    etPolyline3d = 27,
    etRelationship = 28,
    etRelationshipMap = 29,
    etRenderingOptions = 30,
    etSectionPlane = 31,
    etShadowInfo = 32,
    etMorrelCS = 33,
    etTarvioModel = 34,
    etTarvioPage = 35,
    etText = 36,
    etTexture = 37,
    etThumbnail = 38,
    etVertex = 39,
    etViewPage = 40,
    etWatermark = 41,
    etFontManager = 42,
    etDimensionStyle = 43,
    etTextStyle = 44,
    etCamera = 45,
    etAttribute = 46,
    etAttributeNamed = 47,
    etAttributeContainer = 48,
    etPageList = 49,
    etFaceTextureCoords = 50,
    etBackgroundImage = 52,
    etTvoStyle = 53,
    etTvoStyleManager = 54,
    etWatermarkManager = 55,
    etSchemaFile = 56,
    etSchemaFilterFile = 57,
    etSchemaZipFile = 58,
};

// Validity results: 0 valid (also when every problem was fixed), 1 problems left, 2 the
// holder must erase the entity, 3 not fixable. Combined results keep the worst.
enum ValidityResult : int32_t
{
    kValid = 0,
    kProblemsLeft = 1,
    kMustErase = 2,
    kNotFixable = 3,
};

// Validity modes: 0 check, 1 check and fix, 2 check without the identifier test.
enum ValidityMode : int32_t
{
    kCheckOnly = 0,
    kCheckAndFix = 1,
    kCheckSkipSome = 2,
};

// The results of one whole-model check, so that no entity is checked twice.
using ValidityResultMap = std::map<const CEntity*, int32_t>;

class CEntity : public mfc::CObject
{
    ORLEND_DECLARE_SERIAL(CEntity)

public:
    // Takes the next identifier and, while recording is on with an open operation, is
    // reported to it as created.
    CEntity();
    // Takes over the other's attribute-container pointer (not a copy of the container);
    // identifier 0, no parent, nothing reported to undo.
    CEntity(const CEntity& other);
    CEntity& operator=(const CEntity&) = delete;
    // Forgets the entity in the thread's collection of unheld read entities.
    ~CEntity() override;

    // Storing: the attribute container as an object (save versions 4000 on). Loading by the
    // stored CEntity version: 0 and 2 nothing, 1 an int32 dropped, 3 on the container object.
    void Serialize(mfc::CArchive& archive) override;
    // Erases the container, calls OnRemove, and hands the entity to the open undo operation
    // while recording is on; otherwise posts "EntityDeleted" and deletes it.
    virtual void Erase();
    virtual CUndoOperation* GetOpenOperation() const;
    // False when the set already holds the entity.
    virtual bool CollectDependents(CEntitySet& set);
    virtual void Transform(const geometry::CTransformation& transformation);
    // A new copy, or null for classes that cannot be copied.
    virtual CEntity* Clone() const;
    // Exchanges the states of two entities of the same class (undo applies changes so);
    // the base exchanges the attribute containers and posts "EntityChanged".
    virtual void Swap(CEntity* other);
    virtual utils::orlend_ustring GetClassName() const;
    virtual utils::orlend_ustring GetTypeName() const;
    virtual CTarvioModel* GetModel() const;
    virtual CEntity* GetParent() const { return GetOwnParent(); }
    virtual CEntity* GetOwnerComponent() const;
    virtual void OnBackReferenceEvent(int32_t event, CEntity* referenced, void* data);
    // 1 OnRestore, 2 OnRemove; answers the kind.
    virtual int32_t NotifyUndoEvent(int32_t kind);
    virtual void OnRestore() {}
    virtual void OnRemove() {}
    virtual int32_t CheckValidity(int32_t mode, ValidityResultMap* results);
    virtual bool IsDrawingElement() const { return false; }
    virtual int32_t GetEntityType() const { return etEntity; }

    // Announces a change before it is made; every caller passes true so that the open
    // operation keeps the entity as it was.
    void MarkChanged(bool takeCopy = true);

    int32_t GetId() const { return m_id; }
    // Negates the identifier (the erased-into-undo mark) and returns the new value.
    int32_t NegateId();
    CAttributeContainer* GetAttributeContainer() const
    {
        return (m_links & kAttributesAside) != 0 ? FindAsideAttributes() : nullptr;
    }

    // Attribute dictionaries. AddAttribute makes the container on first use (recording the
    // change) and answers the attribute's new use count.
    int32_t AddAttribute(CAttribute* attribute);
    // The first attribute of the type (and name); null without a container.
    CAttribute* FindAttributeOfType(int32_t type) const;
    CAttribute* FindAttribute(int32_t type, const utils::orlend_ustring& name) const;
    // Removes one use of the attribute; a container left empty is erased and forgotten.
    void RemoveAttribute(CAttribute* attribute);
    // Adds every attribute of the source, shared or, without share, as duplicates.
    void CopyAttributes(const CEntity* source, bool share);
    // Shares the source's attributes, then lets the source's container drop its uses, so
    // that this entity's container holds them alone and is their parent.
    void TakeOverAttributes(CEntity* source);

    // The relationships of every enclosing component whose driving (From) or driven (To)
    // entity is this one, appended; answers how many were appended.
    int32_t GetRelationshipsFrom(std::vector<CRelationship*>& found) const;
    int32_t GetRelationshipsTo(std::vector<CRelationship*>& found) const;
    // Erases every relationship of the owning component that involves the entity.
    void EraseRelationships();
    // Puts the other entity in this one's place in every relationship of the owning
    // component's map.
    void ReplaceInRelationships(CEntity* other);

    bool IsDescendantOf(const CEntity* entity) const;
    bool IsAncestorOf(const CEntity* entity) const;

    // "(NULL}" for null, else "<class name> (<identifier>)".
    static utils::orlend_ustring GetDescription(const CEntity* entity);

    // In mode 1 appends " - fixed\n" and answers true.
    bool ReportFixed(int32_t mode) const;
    // Stores the result for the entity when a map is given; answers the result.
    int32_t RecordValidityResult(int32_t result, ValidityResultMap* results) const;

protected:
    friend void SetEntityParent(CEntity* entity, CEntity* parent);
    friend class CDrawingElement;

    // The parent set on the entity itself (SetEntityParent), not one derived from its
    // neighbours as some classes' GetParent does.
    CEntity* GetOwnParent() const;
    // The container, which the entity forgets (it has none afterwards); the caller erases it.
    CAttributeContainer* TakeAttributeContainer();
    // Stores the container pointer (null: none) without marking the entity changed.
    void SetAttributeContainerLink(CAttributeContainer* container);

private:
    // Where the links live. Most entities of a model (the topology) have neither attributes
    // nor a parent of their own, so both are kept outside the entity, in tables keyed by it,
    // and a bit tells whether the entity has an entry; drawing elements, nearly all of which
    // have a parent, keep theirs in a member of their own (CDrawingElement).
    static constexpr uint8_t kAttributesAside = 0x1;
    static constexpr uint8_t kParentAside = 0x2;
    static constexpr uint8_t kParentInline = 0x4;

    CAttributeContainer* FindAsideAttributes() const;
    void StoreOwnParent(CEntity* parent);

protected:
    // The identifier and the link bits take 5 bytes after the table pointer: the 3 bytes
    // after them are free for the first small fields of a derived class (millions of
    // topology entities are made per model).
    int32_t m_id = 0;

private:
    uint8_t m_links = 0;
};

// Sets the parent of the entity; a non-null parent of an edge is also its curve's.
void SetEntityParent(CEntity* entity, CEntity* parent);
// A partly read entity's release of one part (mfc::DeletePartlyRead), only when the entity is
// the part's parent: a part adopted by a later owner is that owner's to free.
void DeleteOwnedPart(CEntity* part, const CEntity* owner);
// The same for every part of a list the entity owns; the list is emptied first, so that no
// part's release finds itself still listed.
template <class Part>
void DeleteOwnedParts(std::vector<Part*>& parts, const CEntity* owner)
{
    const std::vector<Part*> taken = std::move(parts);
    parts.clear();
    for (Part* part : taken)
    {
        DeleteOwnedPart(part, owner);
    }
}
// The next identifier goes back to 1 (the model's reset).
void ResetEntityIdentifiers();
int32_t GetNextEntityIdentifier();
// Answers the next identifier and moves the counter on, for entities made by copying.
int32_t TakeNextEntityIdentifier();
// Posts "EntityChanged" with the entity unless the current model suppresses it, or changes on
// this thread are quiet (see QuietEntityChanges).
void PostEntityChanged(CEntity* entity);

// While one lives, "EntityChanged" is not posted for changes made on this thread: a model
// file's reader links the entities it makes, millions of changes that nobody can have seen
// yet, and a model's teardown erases every entity of a model its observers have heard go.
// Undo recording is suspended in both, so the changes leave no other trace.
class QuietEntityChanges
{
public:
    QuietEntityChanges();
    ~QuietEntityChanges();
    QuietEntityChanges(const QuietEntityChanges&) = delete;
    QuietEntityChanges& operator=(const QuietEntityChanges&) = delete;
};
// The entities that a file's read made and no holder kept: a reader that skips an entity it
// read (one an entity list cannot hold, a slot of the wrong kind) notes it, and a definition
// notes itself as it is read. While one of these lives on a thread, it collects them; a
// nested one collects nothing and leaves the outer one to finish. An entity destroyed meanwhile
// (a failed read frees what it made) is forgotten. The owner of the read takes the entities
// still alive when the file holds nothing more that could name them, lists the definitions
// and erases the rest that no holder took since, one at a time (TakeNext), so that an entity
// that another one's erasure frees is never met.
class UnheldReadEntities
{
public:
    UnheldReadEntities();
    ~UnheldReadEntities();
    UnheldReadEntities(const UnheldReadEntities&) = delete;
    UnheldReadEntities& operator=(const UnheldReadEntities&) = delete;

    // This one collects (it is the outermost on the thread).
    bool IsCollecting() const { return m_previous == nullptr; }
    // The entities still alive, in the order noted, each once.
    std::vector<CEntity*> GetAlive() const;
    // The first entity still alive, taken out of the collection; null when none is left.
    CEntity* TakeNext();

private:
    friend bool NoteUnheldReadEntity(CEntity* entity);
    friend void ForgetUnheldReadEntity(const CEntity* entity);
    friend class CEntity;
    UnheldReadEntities* m_previous = nullptr;
    std::vector<CEntity*> m_entities;
    size_t m_next = 0;
    std::map<const CEntity*, size_t> m_index;
};
// Notes the entity in the collecting one on the thread; nothing without one, for null, or for
// an entity that has a parent. True when the entity is noted (or was already).
bool NoteUnheldReadEntity(CEntity* entity);
// Takes the entity out of the collecting one on the thread: a holder outside every entity
// list (the model's own attribute container) took it, so it must not be erased with the rest.
void ForgetUnheldReadEntity(const CEntity* entity);

// Posts "EntityDeleted" with the entity unless undo recording is on.
void PostEntityDeleted(CEntity* entity);
// The check of an entity that may be null ("NULL pointer to a CEntity\n", 3) and whose check
// may throw ("Unknown Error while validating %s\n", 3): how holders check their children.
int32_t CheckValidityOf(CEntity* entity, int32_t mode, ValidityResultMap* results);
// ReadObject with the CEntity record.
CEntity* ArchiveReadEntity(mfc::CArchive& archive);

} // namespace orlend::model
