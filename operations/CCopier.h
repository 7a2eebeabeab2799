#pragma once

// Deep copies of model entities made by writing them with the model-file archive into a
// memory file and reading them back. Every object reachable from the stored entities is
// copied except the shared ones (the model's materials, definitions, layers and fonts, and
// whatever else a caller lists), which the copies reference as they are. For every object
// written the copier keeps the object that the last load made of it.
//
// Copies are made in the current save format; a copy is not made while a model file is
// being read (its version map would be applied to the copy's bytes).

#include "components/CEntitySet.h"
#include "kernel/CMapPtrToPtr.h"

#include <memory>
#include <vector>

namespace orlend::mfc
{
class CArchive;
class CMemFile;
} // namespace orlend::mfc

namespace orlend::model
{

class CEntity;
class CTarvioModel;
class IEntityIterator;

class CCopier
{
public:
    // With a model: the root component's materials, the definition list, the layers and the
    // model's fonts are shared, each when it exists.
    explicit CCopier(CTarvioModel* model = nullptr);
    CCopier(const CCopier&) = delete;
    CCopier& operator=(const CCopier&) = delete;
    virtual ~CCopier();

    // Takes ownership of an enumerator of objects to share; null is ignored.
    void AddSharedEnumerator(IEntityIterator* enumerator);

    // Writes the entities (the relationships joining them are appended to the list);
    // answers how many were written.
    int32_t Store(std::vector<CEntity*>& entities);
    // Reads the last store back as new objects; answers how many entities were appended.
    int32_t Load(std::vector<CEntity*>& entities);
    // Store and load into the same list, with the curves read checked after.
    int32_t Copy(std::vector<CEntity*>& entities);
    // The copy of one entity, null when nothing was read.
    CEntity* CopyEntity(CEntity* entity);
    // Forgets the stored bytes and both maps; with the flag also the enumerators.
    void Reset(bool deleteEnumerators);

    // The copy the last load made of a source object (a shared object maps to itself).
    CEntity* GetCopy(const CEntity* source) const;
    const mfc::CMapPtrToPtr& GetCopyMap() const { return m_copies; }

private:
    void PrepareList(std::vector<CEntity*>& entities);
    // Registers the shared objects with the archive, the same way on both sides.
    void MapSharedObjects(mfc::CArchive& archive);

    std::unique_ptr<mfc::CMemFile> m_file;
    int32_t m_storedCount = 0;
    std::vector<std::unique_ptr<IEntityIterator>> m_sharedEnumerators;
    mfc::CMapPtrToPtr m_indices;
    mfc::CMapPtrToPtr m_copies;
    // The entities outside the last store that its annotations refer to, shared by its loads.
    CEntitySet m_referenced;
};

} // namespace orlend::model
