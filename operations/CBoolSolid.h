#pragma once

// Boolean operations on solid component instances. The operands' geometry is moved into the
// definition of a new instance, the faces of one operand are intersected with those of the
// other, the new edges imprinted, and the faces grouped into regions (shell groups) of which
// the operation keeps some. Further operations build a solid outer shell from several solids
// or from selected loose geometry.
//
// Operation codes: the low three bits select intersection (1), union (2), subtraction of
// the later operands from the first (3), or 4, the intersection whose second operand may be
// locked and whose result stays in the first operand's own frame; bit 3 (8) says that the
// first operand is already part of the result.

#include "foundation/orlend_ustring.h"
#include "geometry/CTransformation.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace orlend::model
{

class CComponent;
class CComponentInstance;
class CEntity;
class CEntitySet;
class CSolidShellGroup;
class CTarvioModel;

class CBoolean
{
public:
    CBoolean() = default;
    virtual ~CBoolean() = default;
    CBoolean(const CBoolean&) = delete;
    CBoolean& operator=(const CBoolean&) = delete;

    virtual void SetOperation(int32_t operation) { m_operation = operation; }
    int32_t GetOperation() const { return m_operation; }

protected:
    int32_t m_operation = 0;
    int32_t m_reserved = 0;
};

class CBoolSolid : public CBoolean
{
public:
    static constexpr int32_t kIntersect = 1;
    static constexpr int32_t kUnion = 2;
    static constexpr int32_t kSubtract = 3;
    static constexpr int32_t kInsideFirst = 4;
    static constexpr int32_t kOperationMask = 7;
    static constexpr int32_t kFirstIsResult = 8;

    CBoolSolid();
    // Frees the region groups; the temporary definitions are erased by the operations.
    ~CBoolSolid() override;

    // Combines the solid instances (at least two, all in one component) into a new instance
    // named after the name, placed in that component; the operands are used up. The
    // selection, when given, receives the result's entities. Null when an operand is not a
    // solid, the operands lie in different components, or preparing or combining fails;
    // nothing is left behind then but what the operands were made unique into.
    CComponentInstance* Perform(CTarvioModel* model, const utils::orlend_ustring& name,
                                const std::vector<CComponentInstance*>& instances,
                                int32_t operation, CEntitySet* selection);
    // The outer shell of the solids: what lies inside is dropped.
    CComponentInstance* PerformOuterShell(CTarvioModel* model, const utils::orlend_ustring& name,
                                          const std::vector<CComponentInstance*>& instances,
                                          CEntitySet* selection);
    // The outer shell of the selected loose geometry (instances among it are exploded
    // first), intersected with itself; the selected entities move into the new instance.
    CComponentInstance* MakeOuterShellFromSelection(CTarvioModel* model,
                                                    const utils::orlend_ustring& name,
                                                    const std::vector<CEntity*>& selection,
                                                    CEntitySet* selectionSet);

    // Gives the instance a definition of its own, holding the geometry in the frame of the
    // active transformation (the instance is then placed by the identity), with every shell
    // merged into one. The instance to go on with, or null.
    CComponentInstance* PrepareOperand(CEntitySet* selection, CTarvioModel* model,
                                       const geometry::CTransformation& active,
                                       CComponentInstance* instance);
    // One step: a and b (same owner) are intersected, marked, oriented for the operation and
    // moved into the result's definition, where the regions the operation keeps stay. The
    // result, or null.
    CComponentInstance* Combine(CComponentInstance* result, CComponentInstance* a,
                                CComponentInstance* b, int32_t operation, CEntitySet* selection);
    CComponentInstance* CombineOuterShell(CComponentInstance* result, CComponentInstance* a,
                                          CComponentInstance* b, bool moveA, CEntitySet* selection);
    // Intersects the instance's definition with itself and keeps each region's outer shell.
    void SelfIntersect(CComponentInstance* instance);

    // Groups the result definition's faces into region groups; their number.
    int32_t CollectRegions();
    // Takes each temporary definition that no instance uses any more out of the model's
    // list and erases it.
    void EraseTemporaryDefinitions(CTarvioModel* model);

    CComponent* GetResultDefinition() const { return m_resultDefinition; }
    const std::set<CComponent*>& GetTemporaryDefinitions() const { return m_temporaryDefinitions; }
    void AddTemporaryDefinition(CComponent* definition);

private:
    void FreeRegions();
    // Moves the instance from its owner into the result definition and explodes it there.
    void MoveIntoResult(CComponentInstance* instance, CEntitySet* selection);
    // Gives up a failed operation: the new instance and its definition are erased with the
    // temporary definitions.
    CComponentInstance* Fail(CTarvioModel* model, CComponentInstance* result);

    CComponent* m_resultDefinition = nullptr;
    std::vector<std::unique_ptr<CSolidShellGroup>> m_regions;
    std::set<CComponent*> m_temporaryDefinitions;
};

} // namespace orlend::model
