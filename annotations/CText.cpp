/*
 * Implements a text annotation that is either placed on the screen by two offsets or tied to the
 * model by a leader. The leader starts at the point computed by a CPointReference and runs along
 * one vector, whose meaning depends on the leader type: a model vector for a pushpin leader,
 * amounts along the view's right and up axes for a view-based one. Back references exist while the
 * text has a leader, so code that replaces the reference or drops the leader unregisters first.
 * Loading converts older records to the present fields before it registers.
 */
#include "annotations/CText.h"

#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/GLTextCache.h"
#include "annotations/TextPlacement.h"
#include "annotations/detail/AttachmentSets.h"
#include "annotations/detail/ChangedAssign.h"
#include "annotations/detail/RepairField.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CVersionMap.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <cmath>
#include <utility>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

// The 9 is the newest schema that Serialize tests for. A field added to the record needs a higher
// number here and a version test in the reading branch, or older files would be read out of step.
ORLEND_IMPLEMENT_SERIAL(CText, model::CDrawingElement, mfc::kSchemaVersionable | 9)

CText::CText(const utils::orlend_ustring& text, double xOffset, double yOffset)
    : m_text(text), m_xOffset(xOffset), m_yOffset(yOffset)
{
}

// The offsets are zero because a text with a leader is placed by its reference and leader vector,
// not by screen fractions.
CText::CText(const utils::orlend_ustring& text, int32_t leaderType,
             const CPointReference& reference, const CVector3d& leaderVector, bool frontSide)
    : m_text(text), m_xOffset(0.0), m_yOffset(0.0), m_reference(reference),
      m_leaderVector(leaderVector), m_frontSide(frontSide), m_leaderType(leaderType)
{
    // Runs in the body, when the leader type and the reference already have their values;
    // RegisterReferences depends on both.
    RegisterReferences();
}

// The text cache is left out of the list, so that the destructors of the two texts don't delete
// the same object. The reference is copied as a value, but no back references are registered for
// the copy here.
CText::CText(const CText& other)
    : model::CDrawingElement(other), m_text(other.m_text), m_xOffset(other.m_xOffset),
      m_yOffset(other.m_yOffset), m_reference(other.m_reference),
      m_leaderVector(other.m_leaderVector), m_frontSide(other.m_frontSide),
      m_viewDirection(other.m_viewDirection), m_restoreAsScreenText(other.m_restoreAsScreenText),
      m_font(other.m_font), m_arrowType(other.m_arrowType), m_lineWidth(other.m_lineWidth),
      m_hideWhenViewChanges(other.m_hideWhenViewChanges), m_leaderShown(other.m_leaderShown),
      m_leaderType(other.m_leaderType), m_extensionDirection(other.m_extensionDirection)
{
}

// The cache must let go of its drawing resources before the object holding them is deleted.
// ReleaseTextCache accepts a text that has no cache, and so does delete.
CText::~CText()
{
    ReleaseTextCache(nullptr);
    delete m_textCache;
}

// Reads the leader fields in the layouts used before version 6, which has a single vector. A
// version 5 record holds the view-based vector and then the pushpin vector; a version 4 record
// holds the view-based vector and then the text's point. Outputs that a version lacks keep the
// caller's values.
void CText::ReadLegacyVectors(mfc::CArchive& archive, uint32_t version, CVector3d& viewBased,
                              CVector3d& pushpin, CPoint3d& textPoint)
{
    if (version <= 5)
    {
        mfc::ArchiveReadVector3d(archive, viewBased);
    }
    if (version == 5)
    {
        mfc::ArchiveReadVector3d(archive, pushpin);
    }
    if (version <= 4)
    {
        mfc::ArchiveReadPoint3d(archive, textPoint);
    }
}

// Stores the newest layout, or reads one of versions 0 to 9. Fields carry no tags, so the order of
// the writes must match the order of the reads for version 9. Version 0 has none of the fields
// here, and such a text gets just a font and its registration.
void CText::Serialize(mfc::CArchive& archive)
{
    model::CDrawingElement::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::WriteObject(archive, m_font);
        mfc::ArchiveWriteDouble(archive, m_xOffset);
        mfc::ArchiveWriteDouble(archive, m_yOffset);
        m_reference.Write(archive);
        mfc::ArchiveWriteVector3d(archive, m_leaderVector);
        mfc::ArchiveWriteUnitVector3d(archive, m_viewDirection);
        mfc::ArchiveWriteInt32(archive, m_leaderType);
        mfc::ArchiveWriteInt32(archive, m_lineWidth);
        mfc::ArchiveWriteByte(archive, m_frontSide ? 1 : 0);
        mfc::ArchiveWriteByte(archive, m_hideWhenViewChanges ? 1 : 0);
        mfc::ArchiveWriteInt32(archive, m_arrowType);
        mfc::ArchiveWriteByte(archive, m_leaderShown ? 1 : 0);
        mfc::ArchiveWriteString(archive, m_text);
        mfc::ArchiveWriteByte(archive, m_restoreAsScreenText ? 1 : 0);
        mfc::ArchiveWriteInt32(archive, m_extensionDirection);
        return;
    }
    const uint32_t version = model::GetLoadedSchema(GetThisClass());
    // The font is read into a local and handed to SetFont at the end, so that the loaded font and
    // the fall-back font are taken over in the same way.
    CTvFont* font = nullptr;
    if (version >= 1)
    {
        if (version >= 4)
        {
            ArchiveReadFont(archive, font);
        }
        // Up to version 4 the record names the attached element here and its point after the
        // offsets. Both are kept aside until the remaining fields are read, and then turned into a
        // point reference.
        model::CDrawingElement* attached = nullptr;
        if (version <= 4)
        {
            attached = model::ArchiveReadDrawingElement(archive);
        }
        m_xOffset = mfc::ArchiveReadDouble(archive);
        m_yOffset = mfc::ArchiveReadDouble(archive);
        CPoint3d attachedPoint;
        if (version >= 5)
        {
            m_reference.Read(archive);
        }
        else
        {
            mfc::ArchiveReadPoint3d(archive, attachedPoint);
        }
        CVector3d viewBased;
        CVector3d pushpin;
        CPoint3d textPoint;
        if (version >= 6)
        {
            mfc::ArchiveReadVector3d(archive, m_leaderVector);
        }
        else
        {
            ReadLegacyVectors(archive, version, viewBased, pushpin, textPoint);
        }
        mfc::ArchiveReadUnitVector3d(archive, m_viewDirection);
        double pixelScale = 0.0;
        // Version 7 still carries the scale although its vector needs no conversion. The value
        // must be read all the same, or the leader type would be taken from the wrong bytes.
        if (version >= 3 && version <= 7)
        {
            pixelScale = mfc::ArchiveReadDouble(archive);
        }
        m_leaderType = mfc::ArchiveReadInt32(archive);
        m_lineWidth = mfc::ArchiveReadInt32(archive);
        m_frontSide = mfc::ArchiveReadByte(archive) != 0;
        mfc::ArchiveReadByte(archive); // a loaded text never hides by view direction
        m_hideWhenViewChanges = false;
        m_arrowType = mfc::ArchiveReadInt32(archive);
        if (version >= 2)
        {
            m_leaderShown = mfc::ArchiveReadByte(archive) != 0;
        }
        mfc::ArchiveReadString(archive, m_text);
        // A backslash followed by the letter n becomes a line break. This happens for all versions
        // that hold a text, so those two characters don't survive a load as typed.
        m_text.Replace(u"\\n", u"\n");
        if (version >= 8)
        {
            m_restoreAsScreenText = mfc::ArchiveReadByte(archive) != 0;
        }
        m_extensionDirection = version >= 9 ? mfc::ArchiveReadInt32(archive) : kExtensionFollows;

        // An edge gives a reference by parameter along the edge and a face one by fractions of its
        // outer loop. With any other element, or none, the reference is empty.
        if (version <= 4)
        {
            if (auto* edge = mfc::DynamicDownCast<model::CEdge>(attached))
            {
                m_reference = CPointReference(edge, attachedPoint);
            }
            else if (auto* face = mfc::DynamicDownCast<model::CFace>(attached))
            {
                m_reference = CPointReference(face, attachedPoint);
            }
            else
            {
                m_reference = CPointReference();
            }
        }
        if (version <= 5)
        {
            // Old records hold the text's own point instead of a pushpin vector, so the vector is
            // the difference to the attached point. A text at (5, 0, 3) attached at (5, 0, 0)
            // gives (0, 0, 3). The reference has to be rebuilt before this, because GetPoint works
            // from it.
            if (m_leaderType != kLeaderNone && version <= 4)
            {
                pushpin = textPoint - m_reference.GetPoint();
            }
            if (m_leaderType == kLeaderViewBased)
            {
                m_leaderVector = viewBased;
            }
            else if (m_leaderType == kLeaderPushpin)
            {
                m_leaderVector = pushpin;
            }
        }
        // Up to version 6 the view-based vector has its y axis the other way round and is measured
        // in other units. With a scale of 0.5, (10, 4, 0) becomes (5, -2, 0).
        if (version <= 6 && m_leaderType == kLeaderViewBased)
        {
            m_leaderVector =
                CVector3d(m_leaderVector.x, -m_leaderVector.y, m_leaderVector.z) * pixelScale;
        }
    }
    // Records before version 4 hold no font. The current text style supplies one, and the font
    // stays null when there is no current style.
    if (font == nullptr)
    {
        CTextStyle* style = GetCurrentTextStyle();
        font = style != nullptr ? style->GetFont() : nullptr;
    }
    SetFont(font, false);
    // Comes last because it needs both the final leader type and the final reference, which for
    // old records is built after the fields are read.
    RegisterReferences();
}

// The font and the referenced geometry are let go while the text's own fields still say what they
// are; the base class erases last.
void CText::Erase()
{
    MarkChanged(true);
    ReleaseTextCache(nullptr);
    ReplaceFontReference(m_font, nullptr);
    UnregisterReferences();
    model::CDrawingElement::Erase();
}

// Answers false without going on to the base class when the text is already in the set, or when
// its reference reaches through something outermost that the set lacks. A text is thus not
// gathered without the geometry it points at.
bool CText::CollectDependents(model::CEntitySet& set)
{
    if (set.Contains(this) ||
        !m_reference.AreOutermostInSet(CPointReference::EntitySet(set.begin(), set.end())))
    {
        return false;
    }
    return model::CDrawingElement::CollectDependents(set);
}

void CText::Transform(const CTransformation& transformation)
{
    TransformWithView(transformation, 2, nullptr);
}

void CText::Swap(CEntity* other)
{
    model::CDrawingElement::Swap(other);
    auto* text = mfc::DynamicDownCast<CText>(other);
    if (text == nullptr)
    {
        return;
    }
    // Unregistering must come before the swaps, since it works from the present reference and
    // leader type. Afterwards those belong to the other text, and the old registrations could no
    // longer be found from here.
    UnregisterReferences();
    std::swap(m_text, text->m_text);
    std::swap(m_frontSide, text->m_frontSide);
    std::swap(m_leaderType, text->m_leaderType);
    std::swap(m_font, text->m_font);
    std::swap(m_xOffset, text->m_xOffset);
    std::swap(m_yOffset, text->m_yOffset);
    std::swap(m_reference, text->m_reference);
    std::swap(m_leaderVector, text->m_leaderVector);
    std::swap(m_lineWidth, text->m_lineWidth);
    std::swap(m_hideWhenViewChanges, text->m_hideWhenViewChanges);
    std::swap(m_viewDirection, text->m_viewDirection);
    std::swap(m_arrowType, text->m_arrowType);
    std::swap(m_leaderShown, text->m_leaderShown);
    std::swap(m_extensionDirection, text->m_extensionDirection);
    RegisterReferences();
}

// Keeps the side of the face that the text is on in step with the face's normal. The reference
// handles the event first and may end up on another face, so the old normal is copied beforehand.
void CText::OnBackReferenceEvent(int32_t event, model::CEntity* referenced, void* data)
{
    const auto* faceBefore = mfc::DynamicDownCast<model::CFace>(m_reference.GetEntity());
    const CVector3d normalBefore = faceBefore != nullptr ? faceBefore->GetNormal() : CVector3d();
    const bool handled = m_reference.OnEntityEvent(this, event, referenced, data);
    // A reversal flips the side directly and returns. Going on to the comparison of normals could
    // flip it a second time and so undo the change.
    if (event == model::kBackReferenceReversed)
    {
        if (handled)
        {
            m_frontSide = !m_frontSide;
        }
        return;
    }
    const auto* faceAfter = mfc::DynamicDownCast<model::CFace>(m_reference.GetEntity());
    // If the face held before had the normal (0, 0, 1) and the one held now has (0, 0, -1), the
    // dot product is -1 and the side flips. Perpendicular normals give 0 and leave it alone.
    if (faceBefore != nullptr && faceAfter != nullptr &&
        normalBefore.Dot(faceAfter->GetNormal()) < 0.0)
    {
        MarkChanged(true);
        m_frontSide = !m_frontSide;
    }
}

// Checks the base class first, then the text's own fields, the reference and the font. Fields with
// a sensible default go to RepairField and the check continues; a bad vector, view direction or
// cache ends it with a result of must erase.
int32_t CText::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended = model::BeginValidityCheck(
                    *this, GetThisClass(), u"CText", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            const auto mustErase = [&](const char* format)
            {
                model::AppendLocalizedValidityMessage(format, description.c_str());
                return RecordValidityResult(model::kMustErase, results);
            };
            // The margin of 0.001 lets rounding pass: 1.0005 is accepted, while 1.2 is reported
            // with 0.5, the middle of the screen, as the replacement.
            const auto isFraction = [](double value)
            { return geometry::IsValidDouble(value) && value >= -0.001 && value <= 1.001; };
            int32_t result = model::kValid;
            if (mode != model::kCheckSkipSome)
            {
                detail::RepairField(*this, mode, !isFraction(m_xOffset),
                                    "The X offset value for %s is not valid", description,
                                    m_xOffset, 0.5, result);
                detail::RepairField(*this, mode, !isFraction(m_yOffset),
                                    "The Y offset valid for %s is not valid", description,
                                    m_yOffset, 0.5, result);
                if (!geometry::IsValidDouble(m_leaderVector.x) ||
                    !geometry::IsValidDouble(m_leaderVector.y) ||
                    !geometry::IsValidDouble(m_leaderVector.z))
                {
                    return mustErase("The leader direction for %s is not valid\n");
                }
                if (!m_viewDirection.IsValid())
                {
                    return mustErase("The original view direction for %s is not valid\n");
                }
                detail::RepairField(*this, mode, m_arrowType < 0 || m_arrowType > 4,
                                    "The arrow type for %s is not valid", description, m_arrowType,
                                    0, result);
                detail::RepairField(*this, mode, m_leaderType < 0 || m_leaderType > 2,
                                    "The leader type for %s is not valid", description,
                                    m_leaderType, 0, result);
                detail::RepairField(*this, mode,
                                    m_extensionDirection < 0 || m_extensionDirection > 2,
                                    "The leader extension direction for %s is not valid",
                                    description, m_extensionDirection, 0, result);
                if (m_textCache != nullptr && !m_textCache->CanDraw())
                {
                    return mustErase("The image cache for %s is not valid\n");
                }
            }
            // The reference and the font are checked in all modes, including the one that skips
            // the field checks above. The reference may repair itself in the fixing mode alone.
            if (!m_reference.Check(this, mode == model::kCheckAndFix))
            {
                return RecordValidityResult(model::kMustErase, results);
            }
            // A font that is missing or of the wrong class can't be repaired from here. When an
            // object is there, the result is recorded for it as well as for the text.
            if (m_font == nullptr || !m_font->IsKindOf(CTvFont::GetThisClass()))
            {
                model::AppendLocalizedValidityMessage("The font for %s is not valid\n",
                                                      description.c_str());
                if (m_font != nullptr)
                {
                    m_font->RecordValidityResult(model::kNotFixable, results);
                }
                return RecordValidityResult(model::kNotFixable, results);
            }
            // The font's own check is run when results are being gathered. A font result of must
            // erase or worse becomes the text's result at once, while problems left behind are
            // carried into the final one.
            if (results != nullptr)
            {
                const int32_t font = m_font->CheckValidity(mode, results);
                if (font >= model::kMustErase)
                {
                    return RecordValidityResult(font, results);
                }
                if (font == model::kProblemsLeft)
                {
                    result = model::kProblemsLeft;
                }
            }
            return model::FinishValidityCheck(*this, result, results);
        });
}

// Frees what the cache holds through the given helper, or through the current one when null is
// passed. The cache object itself stays until the destructor, so this can be called repeatedly
// during the text's life.
void CText::ReleaseTextCache(render::IDrawingHelper* helper)
{
    if (m_textCache == nullptr)
    {
        return;
    }
    m_textCache->Release(helper != nullptr ? helper : render::GetCurrentDrawingHelper());
}

void CText::ReleaseGLResources(render::IDrawingHelper* helper)
{
    ReleaseTextCache(helper);
}

// Adds the attached point and, for a pushpin leader, the leader's end. A view-based vector is left
// out because it has no model position without a view. With a pushpin vector of (0, 0, 2) at (1,
// 1, 0), an identity transformation adds (1, 1, 0) and (1, 1, 2). The letters take no part, and a
// text without a leader adds nothing.
void CText::GetTransformedBounds(const CTransformation& transformation,
                                 geometry::CBoundingBox3d& box) const
{
    if (!HasLeader())
    {
        return;
    }
    const CPoint3d attached = GetAttachedPoint();
    box.Add(transformation.TransformPoint(attached));
    if (m_leaderType == kLeaderPushpin)
    {
        box.Add(transformation.TransformPoint(attached + m_leaderVector));
    }
}

void CText::GetBounds(geometry::CBoundingBox3d& box) const
{
    // The caller's box may hold what was gathered before (a component's other entities):
    // the text's box is added to it, never put in its place.
    box.Union(ComputeBounds());
}

geometry::CBoundingBox3d CText::ComputeBounds() const
{
    geometry::CBoundingBox3d box;
    GetTransformedBounds(CTransformation(), box);
    return box;
}

// RegisterReferences and UnregisterReferences both depend on HasLeader. A caller that is about to
// change the reference or remove the leader must unregister before the change, or the old geometry
// would keep its link to this text.
void CText::RegisterReferences()
{
    if (HasLeader())
    {
        m_reference.RegisterBackReferences(this);
    }
}

void CText::UnregisterReferences()
{
    if (HasLeader())
    {
        m_reference.UnregisterBackReferences(this);
    }
}

void CText::CollectReferences(CPointReference::EntitySet& set, bool includeOutermost) const
{
    // Both paths of a reference can pass through the same entity; the set takes it once.
    std::vector<model::CEntity*> entities;
    m_reference.CollectReferencedEntities(entities, includeOutermost);
    set.insert(entities.begin(), entities.end());
}

bool CText::IsAttached() const
{
    return HasLeader() && m_reference.GetEntity() != nullptr;
}

void CText::CollectReferences(model::CEntitySet& set, bool outermost) const
{
    CPointReference::EntitySet entities;
    CollectReferences(entities, outermost);
    detail::InsertAll(set, entities);
}

// Turns the map of copies into the reference's own form. The null pointer stands for no remapping,
// and the converted map lives just until the call returns, so the callee may not keep it.
void CText::OnInstanceExploded(model::CComponentInstance* instance, const mfc::CMapPtrToPtr* copies)
{
    const std::optional<CPointReference::EntityRemapping> remapping = detail::ToRemapping(copies);
    OnInstanceExploded(instance, remapping ? &*remapping : nullptr);
}

void CText::DetachOutside(const model::CEntitySet& set)
{
    DetachForCopy(detail::ToReferenceSet(set), true);
}

bool CText::GetAnchorPosition(double& x, double& y, double& z) const
{
    const CPoint3d point = GetAttachedPoint();
    x = point.x;
    y = point.y;
    z = point.z;
    return true;
}

void CText::SetScreenPosition(double fractionX, double fractionY)
{
    SetScreenOffsets(fractionX, fractionY);
}

void CText::ClearAttachmentFlags()
{
    MarkChanged(true);
    // Must run while the leader type and reference still have their old values, as both are reset
    // below.
    UnregisterReferences();
    m_restoreAsScreenText = false;
    m_leaderType = kLeaderNone;
    m_reference = CPointReference();
}

void CText::RebindReferences(model::CEntity* oldEntity, model::CEntity* newEntity)
{
    m_reference.ReplaceEntity(this, oldEntity, newEntity);
}

// Does nothing when the set holds what the reference needs. With defer, the live reference and its
// back references stay and just the store flag is set; otherwise the reference detaches now and
// becomes a free point at its cached position.
void CText::DetachForCopy(const CPointReference::EntitySet& set, bool defer)
{
    if (!HasLeader() || m_reference.AreOutermostInSet(set))
    {
        return;
    }
    if (defer)
    {
        m_reference.SetStoreDetached(true);
    }
    else
    {
        m_reference.Detach(this);
    }
}

void CText::OnEntitiesMovedIntoInstance(const CPointReference::EntitySet& set,
                                        model::CEntity* instance)
{
    if (HasLeader())
    {
        m_reference.OnEntitiesMovedIntoInstance(this, set, instance);
    }
}

void CText::OnInstanceExploded(model::CEntity* instance,
                               const CPointReference::EntityRemapping* copies)
{
    if (HasLeader())
    {
        m_reference.OnInstanceExploded(this, instance, copies);
    }
}

// Mode 2 moves the leader's end as a point; the other modes turn a pushpin vector as a direction
// and move a screen text's offsets. With a null view, a view-based leader can't be converted in
// mode 2, so it keeps its type and vector and just the reference is moved.
void CText::TransformWithView(const CTransformation& transformation, int32_t mode,
                              render::IModelView* view)
{
    if (transformation.IsIdentity())
    {
        return;
    }
    MarkChanged(true);
    // A view-based leader is moved as a pushpin one, then turned back.
    const bool viewBased = mode == 2 && m_leaderType == kLeaderViewBased;
    // The conversion has to come before the end point is computed, because the sum below needs a
    // model vector and not amounts along the screen axes.
    if (viewBased)
    {
        ChangeLeaderType(kLeaderPushpin, view);
    }
    // The leader's end moves with the text: taken from the attached point before the move,
    // so that it is not moved twice.
    const CPoint3d end = GetAttachedPoint() + m_leaderVector;
    m_reference.Transform(transformation);
    if (mode == 2)
    {
        if (m_leaderType == kLeaderPushpin)
        {
            // GetAttachedPoint now answers the position after the move. Take an attached point at
            // the origin, a vector of (0, 0, 5) and a shift of (10, 0, 0): if the attached point
            // moves too, the vector stays (0, 0, 5); if it is held by geometry that stays, the
            // vector becomes (10, 0, 5).
            m_leaderVector = transformation.TransformPoint(end) - GetAttachedPoint();
        }
        if (viewBased)
        {
            ChangeLeaderType(kLeaderViewBased, view);
        }
        return;
    }
    if (m_leaderType == kLeaderPushpin)
    {
        m_leaderVector = transformation.TransformVector(m_leaderVector);
    }
    else if (m_leaderType == kLeaderNone)
    {
        // The offsets are treated as a point in the plane z = 0, so a shift of (0.1, 0, 0) takes
        // an x offset of 0.5 to 0.6. Any z that results is dropped.
        const CPoint3d moved = transformation.TransformPoint(CPoint3d(m_xOffset, m_yOffset, 0.0));
        m_xOffset = moved.x;
        m_yOffset = moved.y;
    }
}

void CText::SetText(const utils::orlend_ustring& text)
{
    detail::AssignChanged(*this, m_text, text);
}

void CText::SetFont(CTvFont* font, bool mark)
{
    // The cache is given up when AssignFont answers true, so setting a font that it turns down
    // costs no redrawing.
    if (detail::AssignFont(*this, m_font, font, mark))
    {
        ReleaseTextCache(nullptr);
    }
}

// Falls back to the current style's font, and answers null when there is neither a font nor a
// current style.
CTvFont* CText::GetDisplayFont() const
{
    if (m_font != nullptr)
    {
        return m_font;
    }
    CTextStyle* style = GetCurrentTextStyle();
    return style != nullptr ? style->GetFont() : nullptr;
}

void CText::SetViewDirection(const CUnitVector3d& direction)
{
    detail::AssignChanged(*this, m_viewDirection, direction);
}

void CText::SetArrowType(int32_t type)
{
    detail::AssignChanged(*this, m_arrowType, type);
}

void CText::SetLineWidth(int32_t width)
{
    detail::AssignChanged(*this, m_lineWidth, width);
}

void CText::SetHideWhenViewChanges(bool hide)
{
    detail::AssignChanged(*this, m_hideWhenViewChanges, hide);
}

void CText::SetRestoreAsScreenText(bool restore)
{
    detail::AssignChanged(*this, m_restoreAsScreenText, restore);
}

void CText::SetScreenOffsets(double x, double y)
{
    MarkChanged(true);
    m_xOffset = x;
    m_yOffset = y;
}

void CText::SetLeaderVector(double x, double y, double z)
{
    MarkChanged(true);
    m_leaderVector = CVector3d(x, y, z);
}

// The old reference is unregistered before it is overwritten and the new one registered after. The
// leader type is not touched, so a text without a leader stores the reference but gets no back
// references.
void CText::SetPointReference(const CPointReference& reference, bool frontSide)
{
    MarkChanged(true);
    UnregisterReferences();
    m_frontSide = frontSide;
    m_reference = reference;
    RegisterReferences();
}

// Hiding the leader freezes the side on which the text extends, taken from the leader's direction
// on screen; showing it again lets the side follow the leader.
void CText::SetLeaderShown(bool shown, render::IModelView* view)
{
    detail::AssignChanged(*this, m_leaderShown, shown);
    if (m_leaderShown)
    {
        m_extensionDirection = kExtensionFollows;
        return;
    }
    if (m_extensionDirection == kExtensionFollows && view != nullptr)
    {
        const CVector3d offset = GetLeaderScreenOffset(view);
        // An offset of (-30, 10) picks the left side and (0, 20) the right. A leader shorter than
        // 0.001 has no usable direction, so the setting stays as it was.
        if (offset.Length() >= 0.001)
        {
            m_extensionDirection = offset.x >= 0.0 ? kExtensionRight : kExtensionLeft;
        }
    }
}

// The style holds separate colours and fonts for texts with a leader and for screen texts. A style
// can switch between the two leader types but can't give a screen text a leader, as
// ChangeLeaderType refuses that.
void CText::ApplyTextStyle(CTextStyle* style, render::IModelView* view)
{
    if (style == nullptr)
    {
        return;
    }
    SetArrowType(style->GetArrowType());
    SetLineWidth(style->GetLineWidth());
    SetHideWhenViewChanges(style->GetHideWhenViewChanges());
    utils::CColor color;
    if (HasLeader())
    {
        style->GetLeaderTextColor(color);
        SetMaterialByColor(color, true);
        SetFont(style->GetFont(), true);
    }
    else
    {
        style->GetScreenTextColor(color);
        SetMaterialByColor(color, true);
        SetFont(style->GetSecondFont(), true);
    }
    if (m_leaderShown)
    {
        ChangeLeaderType(style->GetLeaderType(), view);
    }
}

// Switches between pushpin and view-based while keeping the leader's look in the given view.
// Changes to or from no leader are refused, so the back references stay right without registering
// again. With a null view the text is marked changed but its type and vector stay.
void CText::ChangeLeaderType(int32_t type, render::IModelView* view)
{
    if (type == kLeaderNone || !HasLeader() || type == m_leaderType)
    {
        return;
    }
    MarkChanged(true);
    if (view == nullptr)
    {
        return;
    }
    // The vector is converted before the type is set, because both helpers choose their formula by
    // the present m_leaderType.
    if (m_leaderType == kLeaderViewBased)
    {
        m_leaderVector = GetLeaderModelVector(view);
    }
    else if (m_leaderType == kLeaderPushpin)
    {
        m_leaderVector = GetLeaderScreenOffset(view);
    }
    m_leaderType = type;
    if (const scenes::CCamera* camera = view->GetCamera())
    {
        m_viewDirection = camera->GetDirection();
    }
}

// The reference computes and caches its point on this call, so a const text still updates that
// cache.
CPoint3d CText::GetAttachedPoint() const
{
    return m_reference.GetPoint();
}

// Builds a view-based vector from the view's axes: (3, 2) with right (1, 0, 0) and up (0, 0, 1)
// gives (3, 0, 2). The view's inverse transform then takes it from world to the text's
// coordinates. Without a leader, or without a view for a view-based one, the result is zero.
CVector3d CText::GetLeaderModelVector(render::IModelView* view) const
{
    if (m_leaderType == kLeaderPushpin)
    {
        return m_leaderVector;
    }
    if (m_leaderType != kLeaderViewBased || view == nullptr || view->GetViewDefinition() == nullptr)
    {
        return {};
    }
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    const CVector3d world = CVector3d(definition->GetRightAxis()) * m_leaderVector.x +
                            CVector3d(definition->GetUpAxis()) * m_leaderVector.y;
    return view->GetInverseTransform().TransformVector(world);
}

CPoint3d CText::GetTextPoint(render::IModelView* view) const
{
    if (!HasLeader())
    {
        return {};
    }
    return GetAttachedPoint() + GetLeaderModelVector(view);
}

// For a pushpin leader, projects the end onto the plane through the attached point that faces the
// camera and measures it along the right and up axes. Looking along (0, 1, 0) without perspective,
// an end 3 right, 7 deep and 2 up gives (3, 2, 0). The depth is lost, so converting back puts the
// leader in that plane.
CVector3d CText::GetLeaderScreenOffset(render::IModelView* view) const
{
    if (m_leaderType == kLeaderViewBased)
    {
        return m_leaderVector;
    }
    if (m_leaderType != kLeaderPushpin || view == nullptr || view->GetViewDefinition() == nullptr)
    {
        return {};
    }
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    const scenes::CCamera& camera = definition->GetCamera();
    const CTransformation& current = view->GetTransform();
    const CPoint3d attached = current.TransformPoint(GetAttachedPoint());
    const CPoint3d end = current.TransformPoint(GetAttachedPoint() + m_leaderVector);
    const CUnitVector3d direction = camera.GetDirection();
    const geometry::CPlane3d plane(attached, direction);
    // In perspective the line runs through the eye, so distance shrinks the offset: with the plane
    // halfway between eye and end, an end 4 to the right gives 2. Otherwise the line runs along
    // the view direction.
    const geometry::CLine3d ray = camera.IsPerspective()
                                      ? geometry::CLine3d(camera.GetEye(), end)
                                      : geometry::CLine3d(end, CVector3d(direction));
    // Starts as the unprojected end, so that a line that misses the plane still leaves a usable
    // point if IntersectLine writes none.
    CPoint3d onPlane = end;
    plane.IntersectLine(ray, onPlane);
    const CVector3d offset = onPlane - attached;
    return {offset.Dot(definition->GetRightAxis()), offset.Dot(definition->GetUpAxis()), 0.0};
}

} // namespace orlend::annotations
