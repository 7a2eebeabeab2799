#pragma once

// The attribute dictionaries of one entity, in insertion order. The container holds one use
// of every attribute in it (an attribute shared by several containers counts each), and
// becomes the parent of what it adds. It exists from the first attribute an entity receives
// and is erased with the entity or when its last attribute is removed.
//
// At most 65535 attributes: an add beyond is refused, and a file naming more fails with
// CArchiveException cause 1. The array grows by 4 slots up to 31 attributes, by an eighth
// of the count below 8200 and by 1024 beyond.
//
// File form (class version 0), after the entity part: from save version 4000 on, an object
// reference per attribute that is written in the current save version, ended by the null
// reference; below 4000 nothing.

#include "kernel/CEntity.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CAttribute;
class CAttributeNamed;

class CAttributeContainer : public CEntity
{
    ORLEND_DECLARE_SERIAL(CAttributeContainer)

public:
    static constexpr int32_t kMaxAttributes = 65535;

    CAttributeContainer() = default;
    // The same attribute pointers in the same order; the uses are not counted again.
    CAttributeContainer(const CAttributeContainer& other);
    // A container deleted while it holds uses (one never erased) gives each attribute its
    // use back. Copies kept by undo share the attributes without holding uses and release
    // nothing; the flag travels with the array when undo swaps it.
    ~CAttributeContainer() override;
    // When a failed read frees the container: the attributes that are objects of the read
    // the archive frees itself; every other one gets its use back.
    void FreeOwnedParts() override;

    void Serialize(mfc::CArchive& archive) override;
    // Marks the container changed, releases one use of every attribute, empties the array and
    // erases the container as an entity.
    void Erase() override;
    // The entity part first; when that added the container, every attribute too.
    bool CollectDependents(CEntitySet& set) override;
    CEntity* Clone() const override { return new CAttributeContainer(*this); }
    // Exchanges the entity parts and the arrays.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etAttributeContainer; }
    // Releases one use of every attribute and empties the array, without marking a change.
    virtual void ReleaseAll();

    // Marks the container changed, appends the attribute, becomes its parent and takes a use;
    // answers the attribute's new use count. Refused (0) for null or a full container.
    int32_t Add(CAttribute* attribute);
    int32_t GetCount() const { return static_cast<int32_t>(m_attributes.size()); }
    int32_t GetCapacity() const { return m_capacity; }
    // Null when the index is negative or not below the count.
    CAttribute* GetDictionary(int32_t index) const;
    CAttribute* FindAttributeOfType(int32_t type) const;
    // The first attribute of the type whose HasName is true for the name.
    CAttribute* FindDictionary(int32_t type, const utils::orlend_ustring& name) const;
    // The dictionary named "GeoReference", or null.
    CAttributeNamed* GetGeoReference() const;
    // When held: marks the container changed, removes the first occurrence and releases one
    // use (the attribute erases itself at none); when uses remain and this container was its
    // parent, the parent is cleared.
    void RemoveDictionary(CAttribute* attribute);
    // Marks the container changed and removes the pointer without releasing the use.
    void RemoveAt(int32_t index);
    // Releases one use of every attribute that has more than one and empties the array.
    void ReleaseShared();

private:
    // Room for one more attribute by the growth rule; false at the limit.
    bool Reserve();
    // Takes the array out first, so that an attribute whose release reaches this container
    // again finds it empty.
    std::vector<CAttribute*> TakeAll();

    std::vector<CAttribute*> m_attributes;
    uint16_t m_capacity = 0;
    bool m_erasing = false;
    // The array's attributes each hold a use counted for this container.
    bool m_holdsUses = true;
};

// ReadObject with the CAttributeContainer record.
CAttributeContainer* ArchiveReadAttributeContainer(mfc::CArchive& archive);

} // namespace orlend::model
