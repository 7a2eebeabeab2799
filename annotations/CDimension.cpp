/*
 * Implements what the dimension kinds share: the stored text, font and arrow state, the fallback
 * to the dimension style, and the upkeep of the text cache. Changing the font or the alignment
 * also frees the cache's GL objects. The kinds plug in through virtual functions: erasing and
 * swapping call their back-reference hooks at fixed points, and the kernel's reference calls are
 * converted to standard containers and passed to the overloads the kinds override. Displayed text
 * starts from the kind's measured value, which is then merged into the user text.
 */
#include "annotations/CDimension.h"

#include "annotations/CDimensionStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/GLTextCache.h"
#include "annotations/detail/AttachmentSets.h"
#include "annotations/detail/ChangedAssign.h"
#include "components/CComponentInstance.h"
#include "foundation/CNotificationCenter.h"
#include "geometry/CLine3d.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/api/IPickHelper.h"

#include <limits>
#include <utility>

namespace orlend::annotations
{

// The class version here is what Serialize compares against when loading, so a new stored field
// needs a higher number and a branch for older files.
ORLEND_IMPLEMENT_SERIAL(CDimension, model::CDrawingElement, mfc::kSchemaVersionable | 1)

CDimension::CDimension(const CDimension& other)
    : model::CDrawingElement(other), m_text(other.m_text), m_font(other.m_font),
      m_textAligned(other.m_textAligned), m_arrowType(other.m_arrowType)
{
}

CDimension::~CDimension()
{
    ReleaseTextCache(nullptr);
    delete m_textCache;
}

void CDimension::Serialize(mfc::CArchive& archive)
{
    model::CDrawingElement::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteString(archive, m_text);
        // The three fields are written together or not at all, in the order the loading branch
        // reads them.
        if (model::IsSaveVersion6000OrLater(model::GetSaveVersion()))
        {
            mfc::WriteObject(archive, m_font);
            mfc::ArchiveWriteByte(archive, m_textAligned ? 1 : 0);
            mfc::ArchiveWriteInt32(archive, m_arrowType);
        }
        return;
    }
    const uint32_t version = model::GetLoadedSchema(GetThisClass());
    mfc::ArchiveReadString(archive, m_text);
    // Stored text may hold a backslash followed by n as two characters; in memory it becomes one
    // line-break character.
    m_text.Replace(u"\\n", u"\n");
    if (version < 1)
    {
        // Font, alignment and arrow type keep the values they had before the load.
        return;
    }
    CTvFont* font = nullptr;
    ArchiveReadFont(archive, font);
    if (font != m_font)
    {
        ReplaceFontReference(m_font, font);
        ReleaseTextCache(nullptr);
    }
    m_textAligned = mfc::ArchiveReadByte(archive) != 0;
    m_arrowType = mfc::ArchiveReadInt32(archive);
}

void CDimension::Erase()
{
    UnregisterReferences();
    MarkChanged();
    ReleaseTextCache(nullptr);
    ReplaceFontReference(m_font, nullptr);
    model::CDrawingElement::Erase();
}

void CDimension::Transform(const geometry::CTransformation& transformation)
{
    // For a linear dimension this pair selects the branch that carries the offset along as a point
    // of the dimension line.
    TransformDimension(transformation, 0, 2);
}

void CDimension::Swap(CEntity* other)
{
    // Back references are held under this dimension's pointer for the entities it refers to now,
    // so they must go before the contents change hands and be taken again for the new ones.
    UnregisterReferences();
    SwapContents(other);
    RegisterReferences();
}

void CDimension::SwapContents(CEntity* other)
{
    // The qualified call exchanges the base part alone; the virtual Swap would come back through
    // the registration steps.
    model::CDrawingElement::Swap(other);
    auto* dimension = mfc::DynamicDownCast<CDimension>(other);
    // With another kind of entity the exchange stops at the drawing-element part.
    if (dimension == nullptr)
    {
        return;
    }
    std::swap(m_text, dimension->m_text);
    std::swap(m_font, dimension->m_font);
    std::swap(m_textAligned, dimension->m_textAligned);
    std::swap(m_arrowType, dimension->m_arrowType);
}

int32_t CDimension::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means the check is already decided, by the base class or by the
            // protocol, and is returned unchanged.
            if (const auto ended = model::BeginValidityCheck(
                    *this, GetThisClass(), u"CDimension", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (mode == model::kCheckSkipSome)
            {
                return model::kValid;
            }
            // Having no cache is valid, but a cache that cannot draw condemns the whole dimension.
            if (m_textCache != nullptr && !m_textCache->CanDraw())
            {
                model::AppendLocalizedValidityMessage("The image cache for %s is not valid\n",
                                                      GetDescription(this).c_str());
                return RecordValidityResult(model::kMustErase, results);
            }
            return model::kValid;
        });
}

void CDimension::ApplyStyle(CDimensionStyle* style)
{
    if (style == nullptr)
    {
        return;
    }
    // Each value goes through its setter, so change marking and cache release work as for a single
    // edit.
    SetMaterialByColor(style->GetDimensionColor(), true);
    SetFont(style->GetFont(), true);
    SetTextAligned(style->GetTextAligned());
    SetArrowType(style->GetArrowType());
}

bool CDimension::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                               double& farDistance)
{
    if (helper == nullptr)
    {
        return false;
    }
    const geometry::CLine3d& ray = helper->GetPickRay();
    geometry::CPlane3d plane;
    GetPlane(plane);
    geometry::CPoint3d hit;
    // The plane has no bounds, so a hit does not mean that the ray meets the text or the lines.
    // Without a hit both distances are left untouched.
    if (!ray.IntersectPlane(plane, hit))
    {
        return false;
    }
    nearDistance = farDistance = ray.GetPoint().Distance(hit);
    return true;
}

void CDimension::SetText(const utils::orlend_ustring& text)
{
    if (text == m_text)
    {
        return;
    }
    MarkChanged();
    // The text is assigned before the notification is posted, so an observer that reads it back
    // gets the new text.
    m_text = text;
    ::GetNotificationCenter().PostNotification("Dimension Text Changed", this);
}

CTvFont* CDimension::GetFont()
{
    if (m_font != nullptr)
    {
        return m_font;
    }
    CDimensionStyle* style = GetDimensionStyle();
    return style != nullptr ? style->GetFont() : nullptr;
}

void CDimension::SetFont(CTvFont* font, bool mark)
{
    // The cache is released just when the helper reports a new font.
    if (detail::AssignFont(*this, m_font, font, mark))
    {
        ReleaseTextCache(nullptr);
    }
}

void CDimension::SetTextAligned(bool aligned)
{
    if (aligned == m_textAligned)
    {
        return;
    }
    MarkChanged();
    m_textAligned = aligned;
    ReleaseTextCache(nullptr);
}

void CDimension::SetArrowType(int32_t type)
{
    detail::AssignChanged(*this, m_arrowType, type);
}

CDimensionStyle* CDimension::GetDimensionStyle() const
{
    model::CTarvioModel* model = GetModel();
    if (model == nullptr)
    {
        model = model::GetCurrentModel();
    }
    return model != nullptr ? model->GetDimensionStyle() : nullptr;
}

int32_t CDimension::ClampToPixels(double pixels)
{
    // NaN fails every comparison, so the negated test catches it along with values at or below the
    // int32 minimum; it is then not below zero and gives 0. Both limits are handled before the
    // cast, which is undefined outside the int32 range. For example, -3e9 gives the minimum and
    // 2.9 gives 2.
    if (!(pixels > -2147483648.0))
    {
        return pixels < 0.0 ? std::numeric_limits<int32_t>::min() : 0;
    }
    if (pixels >= 2147483647.0)
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(pixels);
}

void CDimension::CollectReferences(model::CEntitySet& set, bool outermost) const
{
    EntitySet entities;
    // The standard set type selects the virtual overload that the kinds override, not this
    // function again.
    CollectReferences(entities, outermost);
    detail::InsertAll(set, entities);
}

void CDimension::OnInstanceExploded(model::CComponentInstance* instance,
                                    const mfc::CMapPtrToPtr* copies)
{
    const std::optional<EntityRemapping> remapping = detail::ToRemapping(copies);
    // An absent remapping is passed on as null, which tells the kinds that the entities were
    // moved, not copied.
    OnInstanceExploded(instance, remapping ? &*remapping : nullptr);
}

void CDimension::DetachOutside(const model::CEntitySet& set)
{
    // With true, a reference outside the set is only flagged for the next store and stays bound in
    // memory.
    DetachOutside(detail::ToReferenceSet(set), true);
}

bool CDimension::GetUprightText() const
{
    const CDimensionStyle* style = GetDimensionStyle();
    return style != nullptr && style->GetKeepUpright();
}

int32_t CDimension::GetStyleLineWidth() const
{
    const CDimensionStyle* style = GetDimensionStyle();
    return style != nullptr ? style->GetLineWidth() : 1;
}

utils::CColor CDimension::GetFlagColor(bool noPlaceholder) const
{
    const CDimensionStyle* style = GetDimensionStyle();
    if (noPlaceholder && style != nullptr && style->GetFlagInexact())
    {
        return style->GetFlagColor();
    }
    return {};
}

double CDimension::GetFontHeight(render::IModelView* view, const geometry::CPoint3d& at)
{
    const CTvFont* font = GetFont();
    return font != nullptr ? font->GetHeightInModel(view, at) : 0.0;
}

utils::orlend_ustring CDimension::FormatMeasuredLength(double length) const
{
    model::CTarvioModel* model = GetModel();
    if (model == nullptr)
    {
        model = model::GetCurrentModel();
    }
    utils::orlend_ustring text = model::GetUnitsSettings(model).FormatLength(length);
    const CDimensionStyle* style = GetDimensionStyle();
    if (style != nullptr && style->GetFlagInexact())
    {
        return text;
    }
    // Strips tildes and spaces from the front only, so "~ 2.5 m" becomes "2.5 m". A text made up
    // of these marks alone ends as an empty string.
    size_t start = 0;
    while (start < text.size() && (text[start] == u'~' || text[start] == u' '))
    {
        ++start;
    }
    return text.substr(start);
}

utils::orlend_ustring CDimension::GetDisplayText(render::IModelView* view, bool& noPlaceholder)
{
    utils::orlend_ustring measured = GetMeasuredText(view);
    noPlaceholder = false;
    if (m_text.empty())
    {
        return measured;
    }
    utils::orlend_ustring shown = m_text;
    // Replace returns the number of replacements. With a measured "2 m", "W = <>" shows "W = 2 m"
    // and leaves the flag false, while "W" stays as it is and sets it.
    noPlaceholder = shown.Replace(u"<>", measured) == 0;
    return shown;
}

void CDimension::ReleaseTextCache(render::IDrawingHelper* helper)
{
    if (m_textCache == nullptr)
    {
        return;
    }
    if (helper == nullptr)
    {
        helper = render::GetCurrentDrawingHelper();
    }
    // Only the GL objects are released; the cache object lives on until the destructor deletes it.
    m_textCache->Release(helper);
}

} // namespace orlend::annotations
