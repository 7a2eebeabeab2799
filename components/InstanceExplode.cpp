// Exploding an instance: its definition's entities (copied, or moved out of the definition)
// take the instance's place in its parent component, under its transformation, with its
// material and layer passed on, openings cut into the face it is glued to, and the
// annotations that pointed at the instance re-attached.

#include "annotations/IAnnotationAttachment.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "foundation/IPreferences.h"
#include "foundation/PreferencesRegistry.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CLayer.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "operations/CCopier.h"
#include "operations/CEntityTransformer.h"
#include "operations/CFaceOutline2d.h"
#include "operations/CMergeController.h"
#include "operations/CPerimeterFinder.h"
#include "operations/FaceShells.h"
#include "render/api/IModelView.h"

#include <memory>

namespace orlend::model
{

namespace
{

// The face the instance is glued to (through its first relationship), or null.
CFace* GlueFace(const CComponentInstance& instance)
{
    // Only the first relationship counts; CheckValidity treats the later ones as redundant. A
    // driving entity that is missing or is no face gives null, so the cast below only ever meets a
    // face.
    std::vector<CRelationship*> relationships;
    instance.GetRelationshipsTo(relationships);
    if (relationships.empty() || relationships.front()->GetDriving() == nullptr ||
        relationships.front()->GetDriving()->GetEntityType() != etFace)
    {
        return nullptr;
    }
    return static_cast<CFace*>(relationships.front()->GetDriving());
}

// The exploded edge that stands for an edge of a perimeter; null when there is none.
CEdge* ExplodedEdge(const CPerimeterFinder& finder, const CEdge* edge, const CCopier& copier,
                    bool move, const CEntitySet& set)
{
    // MapEdge leads from the perimeter's edge to the definition's own edge. With a move that same
    // edge goes to the parent, so it only has to be in the set; with a copy the copier is asked
    // for its counterpart, and a copy that is no edge counts as none.
    CEdge* own = finder.MapEdge(edge);
    if (own == nullptr)
    {
        return nullptr;
    }
    if (move)
    {
        return set.Contains(own) ? own : nullptr;
    }
    return dynamic_cast<CEdge*>(copier.GetCopy(own));
}

// Cuts the openings of the definition's perimeters into the glue face; answers the new
// faces that only stand for openings (erased once the merge is done).
std::vector<CFace*> CutOpenings(CComponentDefinition& definition, CFace* glueFace,
                                CComponent* parent, const CCopier& copier, bool move,
                                CEntitySet& set)
{
    std::vector<CFace*> openingFaces;
    CPerimeterFinder* finder = definition.GetPerimeterFinder();
    if (finder == nullptr)
    {
        return openingFaces;
    }
    // Built once, before the loop below adds openings to the glue face.
    const CFaceOutline2d outline(glueFace);
    for (int32_t index = 0; index < finder->GetFaceCount(); ++index)
    {
        CFace* perimeter = finder->GetFace(index);
        CLoop* outer = perimeter != nullptr ? perimeter->GetOuterLoop() : nullptr;
        if (outer == nullptr)
        {
            continue;
        }
        std::vector<CEdge*> edges;
        bool complete = true;
        CEdgeUse* first = outer->GetFirstEdgeUse();
        CEdgeUse* use = first;
        // Bounds the walk round the loop, so that a ring which never comes back to its first edge
        // use cannot keep it running.
        const int32_t limit = outer->GetStepLimit();
        for (int32_t step = 0; use != nullptr && step < limit; ++step)
        {
            CEdge* mapped = ExplodedEdge(*finder, use->GetEdge(), copier, move, set);
            if (mapped == nullptr)
            {
                // One edge without a counterpart drops the whole perimeter, since the remaining
                // edges would not close a ring.
                complete = false;
                break;
            }
            edges.push_back(mapped);
            use = use->GetNext();
            if (use == first)
            {
                break;
            }
        }
        if (!complete || edges.empty())
        {
            continue;
        }
        auto* loop = new CLoop(static_cast<int32_t>(edges.size()), edges.data(), glueFace);
        // A loop classified as 2 becomes a further loop of the glue face and needs no face of its
        // own. The other results go on to the test of the bordering faces.
        if (outline.ClassifyLoop(loop) == 2)
        {
            glueFace->AddLoop(loop);
            continue;
        }
        std::vector<CFace*> bordering;
        FindFacesOfEdges(static_cast<int32_t>(edges.size()), edges.data(), bordering);
        bool foreign = false;
        for (CFace* face : bordering)
        {
            // A face that uses one of these edges is foreign unless it is the glue face or is
            // already bounded by this very loop. One foreign face is enough to give up the
            // opening, and the loop made for it is erased again.
            foreign = foreign || (face != glueFace && face->GetOuterLoop() != loop);
        }
        if (foreign)
        {
            loop->Erase();
            continue;
        }
        auto* face = new CFace(glueFace->GetPlane(), loop);
        const geometry::CVector3d a = face->GetNormal();
        const geometry::CVector3d b = glueFace->GetNormal();
        // A negative dot product means that the new face looks the other way: normals (0,0,1) and
        // (0,0,-1) give -1, and the face is reversed to agree with the glue face.
        if (a.x * b.x + a.y * b.y + a.z * b.z < 0.0)
        {
            face->Reverse();
        }
        openingFaces.push_back(face);
        // The face goes into the set but not into the caller's entity list. ExplodeInto later uses
        // the set to tell which opening faces are still there to be erased.
        set.Insert(face);
        if (parent != nullptr)
        {
            parent->AddEntity(face);
        }
    }
    return openingFaces;
}

// Places texts attached to a model point at that point's place on the screen.
void PlaceScreenTexts(const std::vector<CEntity*>& entities, render::IModelView* view)
{
    int width = 0;
    int height = 0;
    view->GetViewportSize(width, height);
    for (CEntity* entity : entities)
    {
        annotations::ITextScreenAttachment* text = annotations::AsTextScreenAttachment(entity);
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // The anchor is asked for only when the text has its attachment flag. Texts that fail
        // here, or whose point has no place on the screen, keep their flags and position.
        if (text == nullptr || !text->HasAttachmentFlag() || !text->GetAnchorPosition(x, y, z))
        {
            continue;
        }
        geometry::CPoint3d screen;
        if (!view->ModelToScreen(geometry::CPoint3d(x, y, z), screen))
        {
            continue;
        }
        // The position is stored as a fraction of the viewport: x = 400 in a view 800 wide gives
        // 0.5. A viewport without width or height gives 0.0 instead of a division by zero.
        text->SetScreenPosition(width > 0 ? screen.x / width : 0.0,
                                height > 0 ? screen.y / height : 0.0);
        text->ClearAttachmentFlags();
    }
}

} // namespace

// Copies the entities, so the definition keeps its own, and passes the layer on. The context must
// be null or a pointer to render::IModelView, because the cast from void* checks nothing.
void CComponentInstance::Explode(void* context, CEntitySet& entities)
{
    ExplodeInto(static_cast<render::IModelView*>(context), &entities, false, true);
}

// The order matters: copy, cut openings, take moved entities out of the definition, tell the
// annotations, pass on material and layer, transform, and only then add to the parent and merge.
// Without a definition nothing happens and out stays as it was. The body has no call of its own
// that erases the instance, which is still handed to the merge.
void CComponentInstance::ExplodeInto(render::IModelView* view, CEntitySet* out, bool move,
                                     bool inheritLayer)
{
    CComponentDefinition* definition = m_definition;
    if (definition == nullptr)
    {
        return;
    }
    auto* parent = dynamic_cast<CComponent*>(GetParent());
    MarkChanged(true);
    CMaterial* material = m_material;
    CLayer* layer = GetLayer();

    std::vector<CEntity*> entities;
    definition->CollectEntities(entities);
    CCopier copier(GetModel());
    if (!move)
    {
        copier.Copy(entities);
    }
    CEntitySet set;
    set.InsertVector(entities);
    // Works on the list as it stands here. Opening faces are left out of that list on purpose:
    // they are built from edges already in place and must not be transformed a second time.
    CEntityTransformer transformer(entities);

    // Openings are cut with the geometry already in place.
    std::vector<CFace*> openingFaces;
    bool transformed = false;
    CComponentBehavior* behavior = definition->GetBehavior();
    CFace* glueFace = behavior != nullptr && behavior->CutsOpening() ? GlueFace(*this) : nullptr;
    if (glueFace != nullptr)
    {
        transformer.Apply(m_transformation);
        // Keeps the general transformation further down from being applied on top of this one.
        transformed = true;
        openingFaces = CutOpenings(*definition, glueFace, parent, copier, move, set);
    }

    if (move)
    {
        // Done while the geometry still belongs to the definition. The loop then takes each
        // drawing element, and each relationship held in the map, out of the definition, so that
        // they do not have two owners once the parent takes them.
        definition->ResetVertexNormals();
        for (CEntity* entity : entities)
        {
            if (entity->IsDrawingElement())
            {
                definition->RemoveEntity(entity);
            }
            else if (entity->GetEntityType() == etRelationship &&
                     definition->GetRelationshipMap() != nullptr)
            {
                definition->GetRelationshipMap()->Remove(entity);
            }
        }
    }

    // The annotations that pointed at the instance follow its entities.
    if (CTarvioModel* model = GetModel())
    {
        if (CBackReferenceMap* references = model->FindBackReferences())
        {
            // Collected first and called afterwards, so that references changed by the callbacks
            // do not disturb the iterator's walk. Referrers that are themselves among the exploded
            // entities are passed over.
            std::vector<CEntity*> referrers;
            std::unique_ptr<CBackReferenceIterator> iterator(references->NewIterator(this));
            CEntity* referrer = nullptr;
            while (iterator != nullptr && iterator->Next(referrer))
            {
                if (!set.Contains(referrer))
                {
                    referrers.push_back(referrer);
                }
            }
            for (CEntity* entity : referrers)
            {
                if (annotations::IAnnotationAttachment* annotation =
                        annotations::AsAnnotationAttachment(entity))
                {
                    // After a copy the map leads from the definition's entities to their copies.
                    // After a move the entities are the same objects, so there is nothing to map
                    // and null is passed.
                    annotation->OnInstanceExploded(this, move ? nullptr : &copier.GetCopyMap());
                }
            }
        }
    }

    for (CEntity* entity : entities)
    {
        if (!entity->IsDrawingElement())
        {
            continue;
        }
        auto* element = static_cast<CDrawingElement*>(entity);
        // An element's own material wins. Front and back are judged separately: a face with only a
        // back material gets the instance's material in front and keeps its back.
        if (material != nullptr && element->GetMaterial() == nullptr)
        {
            element->SetMaterial(material);
        }
        if (material != nullptr && element->GetEntityType() == etFace &&
            static_cast<CFace*>(element)->GetBackMaterial() == nullptr)
        {
            static_cast<CFace*>(element)->SetBackMaterial(material);
        }
        if (inheritLayer && layer != nullptr && CLayer::IsDefaultLayer(element->GetLayer()))
        {
            element->SetLayer(layer);
        }
    }
    if (!transformed)
    {
        transformer.Apply(m_transformation);
    }
    // Comes after the transformation, so the anchors are in the parent's coordinates. Inside
    // another definition these are not model coordinates, and ModelToScreen could not be used on
    // them.
    if (dynamic_cast<CComponentDefinition*>(parent) == nullptr && view != nullptr)
    {
        PlaceScreenTexts(entities, view);
    }

    if (parent != nullptr)
    {
        parent->AddEntities(entities);
        prefs::IPreferences* preferences = prefs::GetPreferences();
        // Edges are intersected when no preferences are available, the same as the default of the
        // setting.
        const bool intersect =
            preferences == nullptr || preferences->GetBool(u"Preferences", u"IntersectEdges", true);
        CMergeController merger(parent, set);
        merger.Merge(behavior != nullptr && behavior->IsGlued(), 0, intersect, this);
    }
    for (CFace* face : openingFaces)
    {
        // Only faces still in the set after the merge are erased. Taking them out first also keeps
        // erased faces from reaching out below.
        if (set.Remove(face))
        {
            face->EraseFrom(parent);
        }
    }
    if (out != nullptr)
    {
        out->InsertAll(set);
    }
}

} // namespace orlend::model
