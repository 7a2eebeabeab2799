/*
 * Keeps the display state that visible entities share, namely a flag word, a counted material
 * reference and a layer reference, and answers from it whether an element shows and in which
 * colour. Setters compare first, mark the element changed, then store. Colour questions run from
 * GetDrawColor through the selection colour and the display material down to a default, while
 * visibility runs from IsShownInView through IsHidden to IsLayerHidden. What belongs to the model,
 * such as its default layer or its managers, is reached through function pointers that must be
 * installed beforehand; without them the lookups find nothing.
 */
#include "components/CDrawingElement.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/LoadedObjects.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "render/api/IModelView.h"

#include <utility>

namespace orlend::model
{

// The 9 is the class version that Serialize compares against when loading. A new stored field
// needs a higher number here and its own version test in the loading branch, or older files would
// be read out of step.
ORLEND_IMPLEMENT_SERIAL(CDrawingElement, CEntity, mfc::kSchemaVersionable | 9)

// The entity part (16 bytes, the extra flag and the flags in its spare room), the parent, the
// material and the layer: the part that every face and edge starts with. Checked on 64-bit
// builds, where the layout is planned.
static_assert(sizeof(void*) != 8 || sizeof(CDrawingElement) == 40,
              "the drawing-element part takes 40 bytes");

namespace
{

// Process-wide hooks, null until SetModelLookups and SetManagerLookups install them. Each use
// tests for null first, so elements can be made and checked before any model code is connected.
CDrawingElement::ColorMaterialLookup g_colorMaterial = nullptr;
CDrawingElement::LayerLookup g_defaultLayer = nullptr;
CDrawingElement::LayerLookup g_currentLayer = nullptr;
CDrawingElement::ManagerLookup g_materialManager = nullptr;
CDrawingElement::ManagerLookup g_layerManager = nullptr;

// Bits that reading clears: selection and the working fields (bit 13 is left as it was).
constexpr uint32_t kReadClearedBits = 0x1FC0u;
// Works out as 0x3FFF without 0x3F, which is 0x3FC0, bits 6 to 13. That is one bit more than
// reading clears, because bit 13 is included here.
constexpr uint32_t kTransientBits =
    CDrawingElement::kFlagBitField & ~CDrawingElement::kPropertyBits;

// The instance path of the view, innermost entry first, has an element with the flag.
bool PathHasFlag(render::IModelView* view, uint32_t flag)
{
    if (view == nullptr)
    {
        return false;
    }
    const render::InstancePathList& path = view->GetActivePath();
    for (auto it = path.rbegin(); it != path.rend(); ++it)
    {
        // Path entries that are not drawing elements have no flag word, so the cast skips them
        // instead of ending the search.
        const auto* element = mfc::DynamicDownCast<CDrawingElement>(*it);
        if (element != nullptr && (element->GetFlags() & flag) != 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Replaces all three hooks together, so a null argument switches that lookup off. Elements
// constructed while the current-layer hook is unset start on the default layer.
void CDrawingElement::SetModelLookups(ColorMaterialLookup colorMaterial, LayerLookup defaultLayer,
                                      LayerLookup currentLayer)
{
    g_colorMaterial = colorMaterial;
    g_defaultLayer = defaultLayer;
    g_currentLayer = currentLayer;
}

void CDrawingElement::SetManagerLookups(ManagerLookup materials, ManagerLookup layers)
{
    g_materialManager = materials;
    g_layerManager = layers;
}

CDrawingElement::CDrawingElement()
{
    // Tells the entity part that the parent is kept in this class's own m_parent field, so both
    // constructors have to set it.
    m_links |= kParentInline;
    // The hook receives an element still under construction: it has no parent yet, and virtual
    // calls on it reach this class, not the derived one.
    CLayer* current = g_currentLayer != nullptr ? g_currentLayer(this) : nullptr;
    m_layer = CLayer::IsDefaultLayer(current) ? nullptr : current;
}

// The parent field is not in the initialiser list, so the copy starts with none there. The
// material pointer is copied without AddUse although Erase gives one use back, so code that keeps
// the copy has to account for that use.
CDrawingElement::CDrawingElement(const CDrawingElement& other)
    : CEntity(other), m_flags(other.m_flags & kPropertyBits), m_material(other.m_material),
      m_layer(other.m_layer)
{
    m_links |= kParentInline;
}

// Storing and loading must keep the same field order, since nothing in the stream names a field.
// For version 9 that is material, hidden, casts, receives, soft, smooth, locked, layer.
void CDrawingElement::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        archive.WriteObject(m_material);
        mfc::ArchiveWriteBool(archive, HasHiddenFlag());
        mfc::ArchiveWriteBool(archive, CastsShadows());
        mfc::ArchiveWriteBool(archive, ReceivesShadows());
        mfc::ArchiveWriteBool(archive, GetFlagBit3());
        mfc::ArchiveWriteBool(archive, HasSmoothFlag());
        // The loading branch expects the locked value only from class version 9 on, so a file
        // saved without it has to carry a lower class version for the layer after it to be read
        // correctly.
        if (IsSaveVersion5000OrLater(GetSaveVersion()))
        {
            mfc::ArchiveWriteBool(archive, IsLocked());
        }
        archive.WriteObject(m_layer);
        return;
    }
    // Fields missing from an old version keep what the constructor gave them. A version 4 element,
    // for example, reads colour, hidden and layer; its shadow flags stay on, and smooth copies a
    // soft bit that was never read.
    const uint32_t version = GetLoadedSchema(GetThisClass());
    // Writes the bit directly instead of through ChangeFlag, so loading does not mark the element
    // changed.
    auto setBit = [this](uint32_t bit, bool on) { m_flags = on ? m_flags | bit : m_flags & ~bit; };
    if (version == 0 || version == 1 || version == 3 || version == 4)
    {
        // Before materials were objects, an element stored its colour.
        utils::CColor color;
        mfc::ArchiveReadColor(archive, color);
        // A zero colour means none and leaves the material null. Passing false keeps the load from
        // marking the element changed.
        SetMaterialByColor(color, false);
    }
    else if (version >= 5)
    {
        auto* material =
            static_cast<CMaterial*>(mfc::ReadObject(archive, CMaterial::GetThisClass()));
        if (material != nullptr)
        {
            // Takes the use that Erase or SetMaterial later releases, here without notification.
            // The old pointer is overwritten without a release, so loading expects a newly made
            // element.
            material->AddUse(false);
        }
        m_material = material;
    }
    if (version >= 1)
    {
        setBit(kFlagHidden, mfc::ArchiveReadBool(archive));
    }
    if (version >= 6)
    {
        setBit(kFlagCastsShadows, mfc::ArchiveReadBool(archive));
        setBit(kFlagReceivesShadows, mfc::ArchiveReadBool(archive));
    }
    if (version >= 7)
    {
        setBit(kFlagSoft, mfc::ArchiveReadBool(archive));
    }
    // Before version 8 one stored value stood for both edge properties, so smooth follows bit 3.
    // This has to come after the soft flag has been read.
    setBit(kFlagSmooth, version >= 8 ? mfc::ArchiveReadBool(archive) : GetFlagBit3());
    if (version >= 9)
    {
        setBit(kFlagLocked, mfc::ArchiveReadBool(archive));
    }
    if (version == 2)
    {
        if (mfc::ArchiveReadBool(archive))
        {
            // Read and not kept. A material made by this read goes to the archive, which
            // deletes it after the load, so a later reference to it still finds it; one
            // reached by back-reference belongs to whoever read it first.
            const uint32_t before = archive.GetLoadedCount();
            mfc::CObject* material = mfc::ReadObject(archive, CMaterial::GetThisClass());
            if (material != nullptr && WasReadSince(archive, before, material))
            {
                archive.RegisterForDelete(material);
            }
        }
    }
    else if (version >= 4)
    {
        CLayer* layer = nullptr;
        ArchiveReadLayer(archive, layer);
        // The default layer is never referenced, even when a file names it.
        m_layer = CLayer::IsDefaultLayer(layer) ? nullptr : layer;
    }
    m_flags &= ~kReadClearedBits;
}

void CDrawingElement::Erase()
{
    if (m_material != nullptr)
    {
        m_material->RemoveUse(true);
    }
    CEntity::Erase();
}

// No uses are counted because each material keeps the same number of holders after the exchange.
// With flags 0x46 here and 0x07 in the other, this element ends with 0x07, its selected bit
// dropped, and the other with 0x06.
void CDrawingElement::Swap(CEntity* other)
{
    CEntity::Swap(other);
    if (auto* element = mfc::DynamicDownCast<CDrawingElement>(other))
    {
        const uint32_t mine = m_flags & kPropertyBits;
        const uint32_t theirs = element->m_flags & kPropertyBits;
        m_flags = (m_flags & ~kPropertyBits) | theirs;
        element->m_flags = (element->m_flags & ~kPropertyBits) | mine;
        std::swap(m_material, element->m_material);
        std::swap(m_layer, element->m_layer);
    }
    // Runs even when the other entity is not a drawing element, and only on this side; the other
    // element keeps its own selection and working bits.
    m_flags &= ~kTransientBits;
}

void CDrawingElement::ReleaseGLResources(render::IDrawingHelper*) {}

void CDrawingElement::Draw(render::IModelView*) {}

bool CDrawingElement::GetDepthRange(shadows::IPickHelper*, double& nearDistance,
                                    double& farDistance)
{
    // Both distances are set even though the answer is false, so a caller never reads
    // uninitialised values.
    nearDistance = 0.0;
    farDistance = 0.0;
    return false;
}

void CDrawingElement::GetTransformedBounds(const geometry::CTransformation&,
                                           geometry::CBoundingBox3d&) const
{
}

void CDrawingElement::GetBounds(geometry::CBoundingBox3d& box) const
{
    // Goes through the virtual method with a default transformation, so a derived class that
    // overrides GetTransformedBounds gets this one and GetBoundingBox as well.
    GetTransformedBounds(geometry::CTransformation(), box);
}

bool CDrawingElement::PassesFilter(const geometry::IGeomFilter*)
{
    return true;
}

geometry::CBoundingBox3d& CDrawingElement::GetBoundingBox(geometry::CBoundingBox3d& box) const
{
    // GetBounds only enlarges the box, so whatever the caller left in it must be cleared first. An
    // element without geometry leaves the box empty.
    box.SetEmpty();
    GetBounds(box);
    return box;
}

bool CDrawingElement::IsShownInView(render::IModelView* view)
{
    if (view != nullptr && view->IsSuppressedByEditContext(this))
    {
        return false;
    }
    // Selection outranks both the hidden flag and a hidden layer, so a selected element stays
    // visible; suppression by the edit context has already been decided above and outranks
    // selection.
    return IsSelected() || !IsHidden(view);
}

bool CDrawingElement::IsHidden(render::IModelView* view)
{
    if (!HasHiddenFlag())
    {
        return IsLayerHidden(view);
    }
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    // Without a view or options nothing can ask for hidden geometry, so the flag alone then makes
    // the element hidden.
    if (options != nullptr && options->GetDrawHidden())
    {
        // Hidden geometry shown: it is as visible as its layer.
        return IsLayerHidden(view);
    }
    return true;
}

bool CDrawingElement::IsLayerHidden(render::IModelView* view)
{
    // The element's own layer decides first. One on the default layer takes the view's top layer
    // if there is one, and otherwise the model's default layer from GetLayer. If none is found,
    // the element counts as not hidden by layer.
    CLayer* layer = m_layer;
    if (layer == nullptr && view != nullptr)
    {
        layer = view->TopLayer();
    }
    if (layer == nullptr)
    {
        layer = GetLayer();
    }
    return layer != nullptr && layer->IsHidden();
}

int32_t CDrawingElement::Pick(shadows::IPickHelper*)
{
    return 0;
}

bool CDrawingElement::IntersectRay(const geometry::CLineInterval&, double, geometry::CPoint3d&,
                                   CInstancePath*, bool)
{
    return false;
}

bool CDrawingElement::ViewPathHasFlagBit6(render::IModelView* view)
{
    return PathHasFlag(view, kFlagSelected);
}

bool CDrawingElement::ViewPathHasFlagBit5(render::IModelView* view) const
{
    return PathHasFlag(view, kFlagLocked);
}

bool CDrawingElement::ViewPathHasFlagBit0(render::IModelView* view) const
{
    return PathHasFlag(view, kFlagHidden);
}

void CDrawingElement::ChangeFlag(uint32_t bit, bool on)
{
    // Meant for a single bit: with several, one set bit would make the whole mask count as on. An
    // equal value returns early, so repeating a setter does not mark the element changed.
    if (((m_flags & bit) != 0) == on)
    {
        return;
    }
    // Called while the old value is still in place, as in SetMaterial and SetLayer; keep this
    // order when adding setters.
    MarkChanged(true);
    m_flags = on ? m_flags | bit : m_flags & ~bit;
}

void CDrawingElement::SetHidden(bool hidden)
{
    ChangeFlag(kFlagHidden, hidden);
}

void CDrawingElement::SetCastsShadows(bool casts)
{
    ChangeFlag(kFlagCastsShadows, casts);
}

void CDrawingElement::SetReceivesShadows(bool receives)
{
    ChangeFlag(kFlagReceivesShadows, receives);
}

void CDrawingElement::SetFlagBit3(bool on)
{
    ChangeFlag(kFlagSoft, on);
}

void CDrawingElement::SetSmooth(bool smooth)
{
    ChangeFlag(kFlagSmooth, smooth);
}

void CDrawingElement::SetLocked(bool locked)
{
    ChangeFlag(kFlagLocked, locked);
}

void CDrawingElement::SetSelected(bool selected)
{
    m_flags = selected ? m_flags | kFlagSelected : m_flags & ~kFlagSelected;
}

void CDrawingElement::SetWorkField7(int32_t value)
{
    // Clears the mask 0x380 before inserting the new value, so neighbouring bits survive. A value
    // of 9 is stored as 1, giving 0x80.
    m_flags = (m_flags & ~(7u << 7)) | ((static_cast<uint32_t>(value) & 7u) << 7);
}

void CDrawingElement::SetWorkField10(int32_t value)
{
    // The same scheme three bits higher, with mask 0x1C00; a value of 5 is stored as 0x1400.
    m_flags = (m_flags & ~(7u << 10)) | ((static_cast<uint32_t>(value) & 7u) << 10);
}

void CDrawingElement::SetWorkFlag13(bool on)
{
    m_flags = on ? m_flags | kFlagWorkMark13 : m_flags & ~kFlagWorkMark13;
}

void CDrawingElement::SetMaterial(CMaterial* material)
{
    // The test for the same material also protects its count: releasing and retaking the only use
    // would pass through zero. Null is accepted and returns the element to the default material.
    if (!CanHaveMaterial() || material == m_material)
    {
        return;
    }
    MarkChanged(true);
    if (m_material != nullptr)
    {
        m_material->RemoveUse(true);
    }
    m_material = material;
    if (m_material != nullptr)
    {
        m_material->AddUse(true);
    }
}

void CDrawingElement::SetMaterialByColor(utils::CColor color, bool markChanged)
{
    // A zero colour is not a request to remove the material; whatever is set stays.
    if (color.GetPacked() == 0 || !CanHaveMaterial())
    {
        return;
    }
    // Only a plain-colour material counts as a match. One that is not plain is replaced even if
    // its colour is equal.
    if (m_material != nullptr && m_material->IsPlainColor() && m_material->GetColor() == color)
    {
        return;
    }
    CMaterial* material = g_colorMaterial != nullptr ? g_colorMaterial(color) : nullptr;
    if (material == nullptr)
    {
        // Without a current model's materials there is no material of that colour.
        return;
    }
    if (markChanged)
    {
        MarkChanged(true);
    }
    if (m_material != nullptr)
    {
        m_material->RemoveUse(true);
    }
    m_material = material;
    m_material->AddUse(true);
}

CMaterial* CDrawingElement::GetDisplayMaterial(render::IModelView* view)
{
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    // Options can be non-null only when the view is, which is why the view is used below without
    // another test.
    if (options != nullptr && options->GetDisplayColorByLayer())
    {
        CLayer* layer = GetLayer();
        // On the default layer the view's top layer supplies the colour instead. The element's own
        // material plays no part in this mode, and a layer without a material gives null.
        if (CLayer::IsDefaultLayer(layer) && view->TopLayer() != nullptr)
        {
            layer = view->TopLayer();
        }
        return layer != nullptr ? layer->GetMaterial() : nullptr;
    }
    if (m_material != nullptr)
    {
        return m_material;
    }
    // The draw object an enclosing instance pushed is its material.
    return view != nullptr ? mfc::DynamicDownCast<CMaterial>(view->TopDrawObject()) : nullptr;
}

CLayer* CDrawingElement::GetLayer() const
{
    if (m_layer != nullptr)
    {
        return m_layer;
    }
    return g_defaultLayer != nullptr ? g_defaultLayer(this) : nullptr;
}

void CDrawingElement::SetLayer(CLayer* layer)
{
    // Storing null for the default layer keeps IsOnDefaultLayer a simple null test, and setting
    // the default layer twice does not count as a change.
    if (CLayer::IsDefaultLayer(layer))
    {
        layer = nullptr;
    }
    if (layer != m_layer)
    {
        MarkChanged(true);
        m_layer = layer;
    }
}

void CDrawingElement::CopyPropertiesFrom(const CDrawingElement* other)
{
    if (other == nullptr)
    {
        return;
    }
    // The setters are used so that each real difference marks the element changed and material
    // uses stay balanced. The locked and selected flags, working field 10 and mark 13 are left
    // alone.
    SetHidden(other->HasHiddenFlag());
    SetCastsShadows(other->CastsShadows());
    SetReceivesShadows(other->ReceivesShadows());
    SetFlagBit3(other->GetFlagBit3());
    SetSmooth(other->HasSmoothFlag());
    SetMaterial(other->GetMaterial());
    // GetLayer may answer the model's default layer for a null reference; SetLayer turns it back
    // into null.
    SetLayer(other->GetLayer());
    m_extraFlag = other->m_extraFlag;
    SetWorkField7(other->GetWorkField7());
    CopyAttributes(other, false);
}

void CDrawingElement::Explode(void*, CEntitySet&) {}

bool CDrawingElement::EraseFrom(CComponent* component)
{
    return component != nullptr && component->EraseEntity(this);
}

void CDrawingElement::InvalidateDisplayCache()
{
    // The call is virtual, so a class that releases its display resources there needs no override
    // here.
    ReleaseGLResources(nullptr);
}

void CDrawingElement::SetViewColor(render::IModelView* view, utils::CColor color)
{
    // A zero colour leaves the view's present colour in force, which is what happens when
    // GetDrawColor finds none.
    if (view != nullptr && color.GetPacked() != 0)
    {
        view->SetColor(color);
    }
}

void CDrawingElement::ApplyDrawColor(render::IModelView* view)
{
    utils::CColor color;
    GetDrawColor(color, view);
    SetViewColor(view, color);
}

void CDrawingElement::GetDefaultColor(utils::CColor& color,
                                      const appearance::CRenderingOptions* options)
{
    color = options != nullptr ? options->GetForegroundColor() : utils::CColor();
}

bool CDrawingElement::GetSelectionColor(utils::CColor& color, render::IModelView* view)
{
    // The path counts only while the new component highlight is switched on; the element's own
    // selection always does.
    if (!IsSelected() && !(appearance::GetUseNewComponentHighlight() && ViewPathHasFlagBit6(view)))
    {
        return false;
    }
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    if (options != nullptr)
    {
        // The condition covers both tests before the question mark, so a lock on the element or
        // anywhere along the view's path selects the locked colour.
        color = IsLocked() || ViewPathHasFlagBit5(view) ? options->GetLockedColor()
                                                        : options->GetHighlightColor();
    }
    return true;
}

void CDrawingElement::GetDrawColor(utils::CColor& color, render::IModelView* view)
{
    // Starting from zero lets the test at the end catch each way of finding nothing: a highlight
    // without options, no display material, or a material whose colour is zero.
    color = utils::CColor();
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    // A highlighted element does not fall back to its material: if the highlight colour is zero,
    // the default colour comes next.
    const bool highlighted = UsesHighlightColors() && GetSelectionColor(color, view);
    if (!highlighted)
    {
        if (const CMaterial* material = GetDisplayMaterial(view))
        {
            color = material->GetColor();
        }
    }
    if (color.GetPacked() == 0)
    {
        GetDefaultColor(color, options);
    }
}

int32_t CDrawingElement::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means the check is already decided, and it is passed on unchanged;
            // otherwise this class goes on with its own references.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CDrawingElement", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            // Records the failure against the referenced object as well as this element. The
            // message is written even when no result map was given.
            auto notFixable = [&](const char* message, const CEntity* culprit)
            {
                AppendLocalizedValidityMessage(message, description.c_str());
                if (results != nullptr)
                {
                    (*results)[culprit] = kNotFixable;
                }
                return RecordValidityResult(kNotFixable, results);
            };
            if (GetParent() != nullptr && !GetParent()->IsKindOf(CEntity::GetThisClass()))
            {
                return notFixable("The parent of %s is not a CEntity\n", GetParent());
            }
            if (m_material != nullptr && !m_material->IsKindOf(CMaterial::GetThisClass()))
            {
                return notFixable("The material for %s is not a CMaterial\n", m_material);
            }
            if (m_layer != nullptr && !m_layer->IsKindOf(CLayer::GetThisClass()))
            {
                return notFixable("The layer for %s is not a CLayer\n", m_layer);
            }
            // CheckManagers writes into the map without testing it, so it may run only when there
            // is one. Without a map the check ends after the class tests.
            if (results == nullptr)
            {
                return kValid;
            }
            return FinishValidityCheck(*this, CheckManagers(mode, results, description), results);
        });
}

// Checks material, then layer. A reference is skipped when it is null, has no hook or has no
// manager to ask.
int32_t CDrawingElement::CheckManagers(int32_t mode, ValidityResultMap* results,
                                       const utils::orlend_ustring& description)
{
    struct Reference
    {
        CEntity* held;
        ManagerLookup lookup;
        const char* wrongManager;
        const char* notHeld;
    };
    const Reference references[] = {
        {m_material, g_materialManager,
         "The model's material manager (accessed from %s) is not a CMaterialManager\n",
         "The material for %s not valid"},
        {m_layer, g_layerManager,
         "The model's layer manager (accessed from %s) is not a CLayerManager\n",
         "The layer for %s not valid"},
    };
    int32_t result = kValid;
    for (const Reference& reference : references)
    {
        if (reference.held == nullptr || reference.lookup == nullptr)
        {
            continue;
        }
        const ManagerAnswer answer = reference.lookup(this, reference.held);
        if (answer.manager == nullptr)
        {
            continue;
        }
        if (!answer.isManager)
        {
            AppendLocalizedValidityMessage(reference.wrongManager, description.c_str());
            (*results)[answer.manager] = kNotFixable;
            // Ends the whole check, so a material manager of the wrong class means the layer is
            // not looked at.
            return kNotFixable;
        }
        if (answer.holds)
        {
            continue;
        }
        AppendLocalizedValidityMessage(reference.notHeld, description.c_str());
        if (!ReportFixed(mode))
        {
            // The message ends its line like every other.
            AppendLocalizedValidityMessage("\n");
            // Stays set for the rest of the loop: an unrepaired material still gives kProblemsLeft
            // when the layer turns out to be held. A repaired reference leaves the result as it
            // was.
            result = kProblemsLeft;
            continue;
        }
        MarkChanged(true);
        // The held pointer is non-null here, so once the material has been dropped a layer cannot
        // match the null m_material.
        if (reference.held == m_material)
        {
            // The reference held a use; dropping the reference gives it back.
            m_material->RemoveUse(false);
            m_material = nullptr;
        }
        else
        {
            // Null puts the element on the default layer. Layer references carry no use count, so
            // nothing has to be released.
            m_layer = nullptr;
        }
    }
    return result;
}

CDrawingElement* ArchiveReadDrawingElement(mfc::CArchive& archive)
{
    return static_cast<CDrawingElement*>(mfc::ReadObject(archive, CDrawingElement::GetThisClass()));
}

} // namespace orlend::model
