// Whether every edge with its faces and every nested instance of one definition has a
// counterpart at the same place in another, with an optional report that lists what has
// none and sorts this definition's entities onto a "_same" and a "_diff" layer.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "foundation/LocalizedString.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"

#include <array>
#include <memory>

namespace orlend::model
{

namespace
{

// Looks from one side for counterparts: edges or instances that only the other definition has do
// not count as differences. CompareGeometry indexes the ends of the other's edges by position,
// then takes each own edge from end points to connecting edge, to number of uses, to faces; an
// edge that fails one of the first three stages goes no further. Outcomes pass through a
// Comparison, which without a report tells the caller to stop at the first difference, and with
// one counts, lists and layers the entities. Nested definitions go through the same method without
// a report.
enum Difference : size_t
{
    kVertexDifference,
    kEdgeDifference,
    kFaceCountDifference,
    kFaceDifference,
    kInstanceDifference,
    kDifferenceKinds,
};

// Indexed by Difference, so the texts must keep the order of the enumerators. kDifferenceKinds
// stands last and gives the size, here 5.
constexpr const char* kTotals[kDifferenceKinds] = {
    "%5d non-matching vertices\n",
    "%5d non-matching edges\n",
    "%5d edges that bound a different number of faces\n",
    "%5d non-matching faces (edges or loops)\n",
    "%5d non-matching instances/groups\n",
};

// Entities that pass are cast to CComponentInstance, so a type added here must derive from it.
bool IsPlacement(int32_t type)
{
    return type == etComponentInstance || type == etGroup || type == etImage;
}

// Walks both loops in step from the two uses: the end vertices must coincide at every step,
// and both walks must come back to their start at the same step.
bool LoopsMatch(CEdgeUse* own, CEdgeUse* other)
{
    const CVertex* ownStart = own->GetStartVertex();
    const CVertex* otherStart = other->GetStartVertex();
    // Bounds the walk, so a chain that never returns to its start ends in false instead of looping
    // on. Without a loop the limit is 0 and a single step is taken.
    const int32_t limit = own->GetLoop() != nullptr ? own->GetLoop()->GetStepLimit() : 0;
    CEdgeUse* a = own;
    CEdgeUse* b = other;
    for (int32_t step = 0; step <= limit; ++step)
    {
        // Positions are compared, not vertex pointers, since the two loops belong to different
        // definitions. The start vertices need no test of their own: in a closed loop they come up
        // as the last ends.
        if (a == nullptr || b == nullptr || a->GetEndVertex() == nullptr ||
            b->GetEndVertex() == nullptr ||
            !a->GetEndVertex()->GetPosition().IsEqual(b->GetEndVertex()->GetPosition(),
                                                      geometry::kLengthTolerance))
        {
            return false;
        }
        a = a->GetNext();
        b = b->GetNext();
        // Two triangles compare their ends at steps 0, 1 and 2 and are then both back, which is a
        // match. If a triangle meets a quad whose first three ends coincide with its own, only the
        // triangle is back after step 2 and the answer is false.
        const bool ownBack = a != nullptr && a->GetStartVertex() == ownStart;
        const bool otherBack = b != nullptr && b->GetStartVertex() == otherStart;
        if (ownBack || otherBack)
        {
            return ownBack && otherBack;
        }
    }
    return false;
}

// The plane and the counts are compared before the loops are walked. Only the loop through the two
// given uses is walked; the face's other loops get their turn when CompareGeometry reaches their
// own edges.
bool FacesMatch(CEdgeUse* ownUse, CEdgeUse* otherUse)
{
    const CFace* own = ownUse->GetFace();
    const CFace* other = otherUse->GetFace();
    return own != nullptr && other != nullptr &&
           other->GetPlane().IsEqual(own->GetPlane(), true, geometry::kLengthTolerance) &&
           other->GetEdgeUseCount() == own->GetEdgeUseCount() &&
           other->GetLoopCount() == own->GetLoopCount() && LoopsMatch(ownUse, otherUse);
}

// Gathered into a vector because CompareGeometry goes through the counterpart's uses again for
// each own use. An edge that gives no enumerator has an empty list.
std::vector<CEdgeUse*> UsesOf(const CEdge* edge)
{
    std::vector<CEdgeUse*> uses;
    std::unique_ptr<CEnumEdgeUseEdge> enumerator(edge->NewEdgeUseEnumerator());
    CEdgeUse* use = nullptr;
    while (enumerator != nullptr && enumerator->NextEdgeUse(use))
    {
        uses.push_back(use);
    }
    return uses;
}

// The state of one comparison with a report.
class Comparison
{
public:
    Comparison(CComponentDefinition& own, CComponentDefinition& other, bool report,
               utils::orlend_ustring* text)
        : m_report(report), m_text(text)
    {
        // Without a report no layers are added, so the comparisons of nested definitions leave the
        // layer list alone.
        if (!report)
        {
            return;
        }
        m_header.Format(
            utils::GetLocalizedString("The following elements in component '%s' have no\n "
                                      "corresponding element in component '%s'\n")
                .c_str(),
            own.GetName().c_str(), other.GetName().c_str());
        CTarvioModel* model = own.GetModel();
        CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
        auto* layers =
            root != nullptr ? dynamic_cast<CLayerManager*>(root->GetLayerManager()) : nullptr;
        // With no model, root or layer manager both layers stay null, while differences are still
        // counted and listed.
        if (layers != nullptr)
        {
            m_same = Layer(*layers, own.GetName() + u"_same");
            m_diff = Layer(*layers, own.GetName() + u"_diff");
        }
    }

    // A layer of the name: a new one, or the one already there.
    static CLayer* Layer(CLayerManager& layers, const utils::orlend_ustring& name)
    {
        CLayer* layer = layers.AddLayer(name);
        return layer != nullptr ? layer : layers.FindLayerByName(name);
    }

    // Answers whether the comparison goes on (with a report it always does).
    bool Differs(Difference kind, CDrawingElement* entity)
    {
        // Cleared in both modes: a run with a report goes on after a difference and asks IsEqual
        // only at its end.
        m_equal = false;
        if (!m_report)
        {
            return false;
        }
        ++m_counts[kind];
        if (m_text != nullptr)
        {
            // The header goes in ahead of the first difference only. A text that already holds
            // something on entry gets none.
            if (m_text->empty())
            {
                *m_text += m_header;
            }
            *m_text += u"   " + CEntity::GetDescription(entity) + u"\n";
        }
        Place(entity, m_diff);
        return true;
    }

    void Same(CDrawingElement* entity)
    {
        if (m_report)
        {
            Place(entity, m_same);
        }
    }

    void AppendTotals()
    {
        if (!m_report || m_text == nullptr)
        {
            return;
        }
        // Kinds with a zero count get no line, so an empty text stays empty after a run without
        // differences.
        for (size_t kind = 0; kind < kDifferenceKinds; ++kind)
        {
            if (m_counts[kind] != 0)
            {
                utils::orlend_ustring line;
                line.Format(utils::GetLocalizedString(kTotals[kind]).c_str(), m_counts[kind]);
                *m_text += line;
            }
        }
        if (!m_text->empty())
        {
            *m_text += u"\n";
        }
    }

    bool IsEqual() const { return m_equal; }

private:
    // Unhides as well, so that a hidden entity is not left out of sight on its report layer.
    static void Place(CDrawingElement* entity, CLayer* layer)
    {
        entity->SetHidden(false);
        entity->SetLayer(layer);
    }

    bool m_report;
    utils::orlend_ustring* m_text;
    utils::orlend_ustring m_header;
    CLayer* m_same = nullptr;
    CLayer* m_diff = nullptr;
    // The braces zero the counts, which Differs only increments.
    std::array<int32_t, kDifferenceKinds> m_counts{};
    bool m_equal = true;
};

} // namespace

// A null other counts as different, which also covers a nested candidate that has no definition. A
// report changes the hidden flag and layer of this definition's own entities, never those of the
// other.
bool CComponentDefinition::CompareGeometry(CComponentDefinition* other, bool report,
                                           utils::orlend_ustring* text)
{
    if (other == nullptr)
    {
        return false;
    }
    Comparison comparison(*this, *other, report, text);
    // Filled only from the other's edges, so a vertex found here is an end of at least one of
    // them.
    COctree vertices;
    std::vector<CComponentInstance*> placements;
    std::vector<CEntity*> otherEntities;
    other->CollectEntities(otherEntities);
    for (CEntity* entity : otherEntities)
    {
        if (IsPlacement(entity->GetEntityType()))
        {
            placements.push_back(static_cast<CComponentInstance*>(entity));
        }
        else if (entity->GetEntityType() == etEdge)
        {
            auto* edge = static_cast<CEdge*>(entity);
            vertices.Insert(edge->GetStartVertex());
            vertices.Insert(edge->GetEndVertex());
        }
    }

    std::vector<CEntity*> ownEntities;
    CollectEntities(ownEntities);
    for (CEntity* entity : ownEntities)
    {
        if (entity->GetEntityType() == etEdge)
        {
            auto* edge = static_cast<CEdge*>(entity);
            const COctree::Node* start = vertices.FindNode(edge->GetStartVertex()->GetPosition());
            const COctree::Node* end = vertices.FindNode(edge->GetEndVertex()->GetPosition());
            if (start == nullptr || end == nullptr)
            {
                // One difference for each missing end: when both are missing the loop runs twice,
                // and a report counts 2 vertices and lists the edge twice.
                for (int missing = (start == nullptr) + (end == nullptr); missing > 0; --missing)
                {
                    if (!comparison.Differs(kVertexDifference, edge))
                    {
                        return false;
                    }
                }
                continue;
            }
            // Both ends having counterparts does not mean that an edge joins them there, hence a
            // separate kind of difference.
            CEdge* counterpart = start->vertex->FindEdgeTo(end->vertex);
            if (counterpart == nullptr)
            {
                if (!comparison.Differs(kEdgeDifference, edge))
                {
                    return false;
                }
                continue;
            }
            // With unequal use counts the faces cannot pair off, so they are not compared from
            // this edge, though another edge may still reach them.
            if (edge->GetUseCount() != counterpart->GetUseCount())
            {
                if (!comparison.Differs(kFaceCountDifference, edge))
                {
                    return false;
                }
                continue;
            }
            comparison.Same(edge);
            const std::vector<CEdgeUse*> otherUses = UsesOf(counterpart);
            for (CEdgeUse* use : UsesOf(edge))
            {
                CFace* face = use->GetFace();
                if (face == nullptr)
                {
                    continue;
                }
                bool matched = false;
                for (CEdgeUse* otherUse : otherUses)
                {
                    // Tried against the counterpart's uses in turn, as their order need not agree
                    // with this edge's. Once one matches, FacesMatch is not called again.
                    matched = matched || FacesMatch(use, otherUse);
                }
                // A face is judged from each of its edges that gets this far: a triangle whose
                // three edges match but whose plane differs adds 3 to the total.
                if (matched)
                {
                    comparison.Same(face);
                }
                else if (!comparison.Differs(kFaceDifference, face))
                {
                    return false;
                }
            }
        }
        else if (IsPlacement(entity->GetEntityType()))
        {
            auto* instance = static_cast<CComponentInstance*>(entity);
            bool matched = false;
            for (CComponentInstance* candidate : placements)
            {
                // The transformation is tested first, which spares the descent into definitions
                // placed elsewhere. The nested call has no report, so it stops at its first
                // difference and the instance is reported as a whole.
                if (candidate->GetTransformation() == instance->GetTransformation() &&
                    instance->GetDefinition() != nullptr &&
                    instance->GetDefinition()->CompareGeometry(candidate->GetDefinition(), false,
                                                               nullptr))
                {
                    matched = true;
                    break;
                }
            }
            if (matched)
            {
                comparison.Same(instance);
            }
            else if (!comparison.Differs(kInstanceDifference, instance))
            {
                return false;
            }
        }
    }
    // Without a report this point is reached only when nothing differed.
    comparison.AppendTotals();
    return comparison.IsEqual();
}

} // namespace orlend::model
