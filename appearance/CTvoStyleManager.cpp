/*
 * Keeps the styles of a model, the active one among them, and an edit copy: a separate style that
 * follows live changes to the model's rendering options and watermarks. Activating a style fills
 * the edit copy and can push it on to the model. Later change notifications are written into the
 * edit copy, which is compared with the active style to set m_modified; updating the active style
 * carries the edit copy back into it and out to the scenes using it. While m_trackingSuspended is
 * set, changes are not recorded. Without a model nothing is tracked and no default style is made.
 */
#include "appearance/CTvoStyleManager.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CTvoStyle.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkList.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/NPREdge.h"
#include "appearance/StyleNotification.h"
#include "appearance/StyleOptionTable.h"
#include "appearance/WatermarkNotification.h"
#include "appearance/detail/CheckedCount.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>

namespace orlend::model
{

// Schema 2 is the first whose stored form ends with the modified flag; Serialize asks for the
// loaded schema before reading it. A change of the stored layout needs a new number here and a
// matching branch there.
ORLEND_IMPLEMENT_SERIAL(CTvoStyleManager, CEntity, mfc::kSchemaVersionable | 2)

namespace
{

using utils::orlend_ustring;

// The smallest stored object reference: a null or back reference.
constexpr uint64_t kMinReferenceBytes = 2;

// OnNotification tells these apart by comparing the name, so a name added here has no effect until
// it gets a branch there.
const char* const kObserved[] = {
    notifications::kRenderingOptionsChange, notifications::kWatermarkNotification,
    notifications::kAnimationNotification, notifications::kPageActivationNotification};

// The change codes of "Rendering Options Change" and the style items they touch.
struct TrackedChange
{
    int32_t code;
    // A row with one item leaves the second id 0, which TrackOptionChange skips. Code 37 fills
    // both, so one notification refreshes items 2002 and 2003.
    int32_t ids[2];
};

const TrackedChange kTracked[] = {
    {1, {2001}},  {3, {2007}},  {4, {1000}},  {5, {1002}},  {6, {1012}},  {8, {1006}},
    {9, {1007}},  {12, {4000}}, {13, {1014}}, {14, {7000}}, {15, {7002}}, {16, {7011}},
    {17, {1004}}, {18, {1005}}, {25, {7013}}, {27, {7010}}, {29, {2006}}, {30, {1008}},
    {31, {1010}}, {32, {1009}}, {33, {1011}}, {35, {7001}}, {36, {7008}}, {37, {2002, 2003}},
    {38, {1001}}, {39, {2004}}, {40, {2005}}, {41, {7003}}, {42, {7004}}, {43, {7005}},
    {44, {7014}}, {45, {7012}}, {46, {4001}}, {47, {4003}}, {48, {4002}}, {49, {4004}},
    {50, {4006}}, {51, {4005}}, {55, {5000}}, {56, {2008}}, {57, {1015}}, {58, {8000}},
    {59, {8001}}, {60, {8002}}, {61, {8003}},
};

// Null means that the code touches no style item. Code 0, which ApplyStyleToModel posts, has no
// row for that reason: the manager's own bulk change is not read back into the edit copy.
const TrackedChange* FindTracked(int32_t code)
{
    for (const TrackedChange& change : kTracked)
    {
        if (change.code == code)
        {
            return &change;
        }
    }
    return nullptr;
}

// The fallback keeps the result from being empty. AddStyle relies on that, because FindByName
// finds nothing for an empty name and could not detect a clash.
orlend_ustring BaseStyleName()
{
    orlend_ustring name = utils::GetLocalizedString("Style");
    return name.empty() ? orlend_ustring(u"default") : name;
}

// Every scene of the model's page list, in list order.
template <typename Visit>
void ForEachScene(const CTarvioModel* model, Visit&& visit)
{
    const CPageList* pages = model != nullptr ? model->GetPageList() : nullptr;
    if (pages == nullptr)
    {
        return;
    }
    for (int32_t index = 0; index < pages->GetCount(); ++index)
    {
        // The page list may hold entries that are not scenes; these are passed over. A null model
        // or a model without a page list simply gives no visits.
        if (auto* scene = dynamic_cast<CViewPage*>(pages->GetPage(index)))
        {
            visit(*scene);
        }
    }
}

bool SameNoCase(const orlend_ustring& a, const orlend_ustring& b)
{
    return a.size() == b.size() && a.CompareNoCase(b) == 0;
}

// Strips only the digits 0 to 9 at the end: Style12 gives Style, 3D stays 3D, and a name made of
// digits alone gives an empty string.
orlend_ustring WithoutTrailingDigits(const orlend_ustring& name)
{
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= u'0' && name[end - 1] <= u'9')
    {
        --end;
    }
    return orlend_ustring(name.substr(0, end));
}

void ReleaseStrokes(CTvoStyle* style, render::IDrawingHelper* helper)
{
    if (style != nullptr)
    {
        if (NPREdge* edge = style->GetDocument().GetNPREdge())
        {
            edge->ReleaseTextures(helper);
        }
    }
}

// Walks the manager's own list by reference, so the manager must outlive the iterator. The
// position is an index, which survives growth of the list, but removing a member already passed
// shifts the rest down and makes the walk skip one.
class CTvoStyleIterator : public IEntityIterator
{
public:
    explicit CTvoStyleIterator(const CTvoStyleManager::Styles& styles) : m_styles(styles) {}
    void Reset() override { m_next = 0; }
    bool Next(CEntity*& entity) override
    {
        if (m_next >= m_styles.size())
        {
            entity = nullptr;
            return false;
        }
        entity = m_styles[m_next++];
        return true;
    }

private:
    const CTvoStyleManager::Styles& m_styles;
    size_t m_next = 0;
};

} // namespace

CTvoStyleManager* GetActiveStyleManager()
{
    CTarvioModel* model = GetCurrentModel();
    return model != nullptr ? model->GetStyleManager() : nullptr;
}

void ArchiveReadStyleManager(mfc::CArchive& archive, CTvoStyleManager*& manager)
{
    manager =
        static_cast<CTvoStyleManager*>(mfc::ReadObject(archive, CTvoStyleManager::GetThisClass()));
}

CTvoStyleManager::CTvoStyleManager()
{
    // Observation starts before a model is known; until m_model and the edit copy are set,
    // OnNotification returns at once.
    Observe();
}

void CTvoStyleManager::Observe()
{
    for (const char* name : kObserved)
    {
        ::GetNotificationCenter().AddObserver(name, this);
    }
    m_observing = true;
}

// Takes over the entity part and the active style pointer, not the member list, the edit copy or
// the model. Swap exchanges the same two parts, so the pair must be kept in step.
CTvoStyleManager::CTvoStyleManager(const CTvoStyleManager& other, CloneTag)
    : CEntity(other), m_activeStyle(other.m_activeStyle)
{
    Observe();
}

CTvoStyleManager::CTvoStyleManager(CTarvioModel* model) : CTvoStyleManager()
{
    // The model has to be set before CreateDefaultStyle, which otherwise only clears. The
    // suspender covers the notifications that building the first styles would send out.
    m_model = model;
    CNotificationSuspender quiet;
    CreateDefaultStyle();
}

CTvoStyleManager::~CTvoStyleManager()
{
    if (m_observing)
    {
        ::GetNotificationCenter().RemoveObserver(this);
    }
}

CEntity* CTvoStyleManager::Clone() const
{
    return new CTvoStyleManager(*this, CloneTag{});
}

void CTvoStyleManager::Swap(CEntity* other)
{
    auto* manager = dynamic_cast<CTvoStyleManager*>(other);
    if (manager == nullptr)
    {
        return;
    }
    CEntity::Swap(other);
    std::swap(m_activeStyle, manager->m_activeStyle);
}

bool CTvoStyleManager::ContainsStyle(const CTvoStyle* style) const
{
    return style != nullptr && std::find(m_styles.begin(), m_styles.end(), style) != m_styles.end();
}

bool CTvoStyleManager::Contains(const CEntity* entity) const
{
    return ContainsStyle(dynamic_cast<const CTvoStyle*>(entity));
}

// Adding a member again succeeds and renews its parent, but neither lists it twice nor posts a
// second notification. Names are not checked here; AddStyle does that first.
bool CTvoStyleManager::Add(CEntity* entity)
{
    auto* style = dynamic_cast<CTvoStyle*>(entity);
    if (style == nullptr)
    {
        return false;
    }
    SetEntityParent(style, this);
    if (!ContainsStyle(style))
    {
        m_styles.push_back(style);
        PostStyleNotification(kStyleAdded, style);
    }
    return true;
}

bool CTvoStyleManager::Remove(CEntity* entity)
{
    auto* style = dynamic_cast<CTvoStyle*>(entity);
    auto found = std::find(m_styles.begin(), m_styles.end(), style);
    if (style == nullptr || found == m_styles.end())
    {
        return false;
    }
    // The style leaves the list before observers hear of it, yet still has its parent while they
    // are told. It is not erased: the caller, or the undo record, decides what becomes of it.
    m_styles.erase(found);
    PostStyleNotification(kStyleRemoved, style);
    SetEntityParent(style, nullptr);
    return true;
}

void CTvoStyleManager::RemoveAll()
{
    Styles members;
    // Emptying the list first means that observers called from the loop find no members, and that
    // changes they make to m_styles cannot disturb the iteration.
    members.swap(m_styles);
    for (CTvoStyle* style : members)
    {
        PostStyleNotification(kStyleRemoved, style);
        style->Erase();
    }
}

IEntityIterator* CTvoStyleManager::CreateIterator()
{
    return new CTvoStyleIterator(m_styles);
}

// Works as RemoveAll does but posts nothing for the single styles; Clear announces them all at
// once beforehand.
void CTvoStyleManager::EraseMembers()
{
    Styles members;
    members.swap(m_styles);
    for (CTvoStyle* style : members)
    {
        style->Erase();
    }
}

void CTvoStyleManager::Clear()
{
    // Only the manager of the current model announces the clearing. The notification goes out
    // first, while the members can still be reached.
    if (m_model != nullptr && m_model == GetCurrentModel())
    {
        PostStyleNotification(kStylesCleared, nullptr);
    }
    EraseMembers();
    m_activeStyle = nullptr;
    // The edit copy is never in m_styles, so EraseMembers does not reach it and it has to be
    // dropped separately. The active style is a member, so clearing the pointer is enough.
    DropEditCopy();
}

void CTvoStyleManager::Erase()
{
    Clear();
    CEntity::Erase();
}

void CTvoStyleManager::DropEditCopy()
{
    if (m_editCopy == nullptr)
    {
        return;
    }
    ReleaseStrokes(m_editCopy, nullptr);
    CTvoStyle* copy = m_editCopy;
    // The pointer is cleared before the copy is erased, so a notification arriving meanwhile finds
    // no edit copy and OnNotification returns without touching it.
    m_editCopy = nullptr;
    m_modified = false;
    copy->Erase();
}

// The result belongs to the caller and is not a member. Being a copy, it has the GUID of the edit
// copy.
CTvoStyle* CTvoStyleManager::CopyOfEditCopy() const
{
    return m_editCopy != nullptr ? new CTvoStyle(*m_editCopy) : nullptr;
}

void CTvoStyleManager::ReleaseNPREdgeCache(render::IDrawingHelper* helper)
{
    ReleaseStrokes(m_editCopy, helper);
}

// The way in for a style that is to be listed: it makes sure of a name that is unique, ignoring
// case, then records the addition for undo and adds it. Renaming comes first, so observers of the
// addition already see the final name. A null style or a present member changes nothing.
void CTvoStyleManager::AddStyle(CTvoStyle* style)
{
    if (style == nullptr || ContainsStyle(style))
    {
        return;
    }
    if (style->GetName().empty())
    {
        style->SetName(BaseStyleName());
    }
    // Numbered after the member it clashes with: beside Style1, STYLE1 becomes Style2.
    if (const CTvoStyle* clash = FindByName(style->GetName()))
    {
        style->SetName(MakeUniqueName(clash->GetName()));
    }
    if (IsUndoRecordingOn())
    {
        if (CUndoOperation* operation = GetOpenOperation())
        {
            operation->RecordAdd(style, this);
        }
    }
    Add(style);
}

// Removes first and records only on success, so that undo holds no entry for a style that was not
// a member.
bool CTvoStyleManager::RemoveStyleRecorded(CTvoStyle* style)
{
    if (!Remove(style))
    {
        return false;
    }
    if (IsUndoRecordingOn())
    {
        if (CUndoOperation* operation = GetOpenOperation())
        {
            operation->RecordRemove(style, this);
        }
    }
    return true;
}

CTvoStyle* CTvoStyleManager::FindByGuid(const utils::GuidValue& guid) const
{
    for (CTvoStyle* style : m_styles)
    {
        if (style->GetGuid() == guid)
        {
            return style;
        }
    }
    return nullptr;
}

CTvoStyle* CTvoStyleManager::FindByName(const orlend_ustring& name) const
{
    if (name.empty())
    {
        return nullptr;
    }
    for (CTvoStyle* style : m_styles)
    {
        if (SameNoCase(style->GetName(), name))
        {
            return style;
        }
    }
    return nullptr;
}

// Compares options only, ignoring name and description, and returns the first match in list order.
// CreateDefaultStyle uses it to let scenes that look alike share one style.
CTvoStyle* CTvoStyleManager::FindSameOptions(const CTvoStyle* style) const
{
    if (style == nullptr)
    {
        return nullptr;
    }
    for (CTvoStyle* member : m_styles)
    {
        if (member->GetDocument().HasSameOptions(style->GetDocument()))
        {
            return member;
        }
    }
    return nullptr;
}

// Stricter than FindSameOptions: description and name must agree too, but trailing digits do not
// count, since AddStyle may have put them there. Style1 and Style14 match if their options and
// descriptions are the same.
CTvoStyle* CTvoStyleManager::FindMatching(const CTvoStyle* style) const
{
    if (style == nullptr)
    {
        return nullptr;
    }
    const orlend_ustring base = WithoutTrailingDigits(style->GetName());
    for (CTvoStyle* member : m_styles)
    {
        if (member->GetDocument().HasSameOptions(style->GetDocument()) &&
            WithoutTrailingDigits(member->GetName()) == base &&
            member->GetDescription() == style->GetDescription())
        {
            return member;
        }
    }
    return nullptr;
}

CTvoStyle* CTvoStyleManager::GetOtherStyle(const CTvoStyle* style) const
{
    for (CTvoStyle* member : m_styles)
    {
        if (member != style)
        {
            return member;
        }
    }
    return nullptr;
}

// Digits at the end of the base are dropped and counting restarts at 1, so the lowest free number
// wins. With Style1 and Style3 present, the base Style3 gives Style2. The loop ends because the
// finite list can block only finitely many numbers.
orlend_ustring CTvoStyleManager::MakeUniqueName(const orlend_ustring& base) const
{
    const orlend_ustring prefix = WithoutTrailingDigits(base);
    for (int n = 1;; ++n)
    {
        const orlend_ustring candidate = prefix + orlend_ustring(std::to_string(n));
        if (FindByName(candidate) == nullptr)
        {
            return candidate;
        }
    }
}

orlend_ustring CTvoStyleManager::MakeUniqueNameFor(const CTvoStyle* style) const
{
    return MakeUniqueName(style != nullptr ? style->GetName() : orlend_ustring());
}

void CTvoStyleManager::SetParents()
{
    for (CTvoStyle* style : m_styles)
    {
        SetEntityParent(style, this);
    }
}

// Rebuilds the counts from scratch: one for each scene holding the style and one more if it is
// active. A style used by two scenes and active ends at 3. The methods that ask for used or unused
// styles call this first instead of relying on the running counts.
void CTvoStyleManager::RecountUses()
{
    for (CTvoStyle* style : m_styles)
    {
        style->ResetUseCount();
    }
    ForEachScene(m_model,
                 [](CViewPage& scene)
                 {
                     if (scene.GetStyle() != nullptr)
                     {
                         scene.GetStyle()->AddUse(false);
                     }
                 });
    if (m_activeStyle != nullptr)
    {
        m_activeStyle->AddUse(false);
    }
}

int32_t CTvoStyleManager::CountUsedStyles()
{
    RecountUses();
    return static_cast<int32_t>(std::count_if(
        m_styles.begin(), m_styles.end(), [](const CTvoStyle* s) { return s->GetUseCount() > 0; }));
}

bool CTvoStyleManager::HasUnusedStyles()
{
    RecountUses();
    return std::any_of(m_styles.begin(), m_styles.end(),
                       [](const CTvoStyle* s) { return s->GetUseCount() == 0; });
}

void CTvoStyleManager::PurgeUnusedStyles()
{
    RecountUses();
    // The unused styles are collected first because RemoveStyleRecorded erases from m_styles,
    // which would upset a loop over it. The active style counts as used, so it is not among them.
    Styles unused;
    std::copy_if(m_styles.begin(), m_styles.end(), std::back_inserter(unused),
                 [](const CTvoStyle* s) { return s->GetUseCount() == 0; });
    for (CTvoStyle* style : unused)
    {
        if (RemoveStyleRecorded(style))
        {
            style->Erase();
        }
    }
}

// Writes each item of the style through its table entry into the options; ids without an entry are
// skipped. Either target may be null and is then left alone, which is how callers apply options
// without touching the watermarks.
void CTvoStyleManager::ApplyStyleOptions(const CTvoStyle* style,
                                         appearance::CRenderingOptions* options,
                                         CWatermarkManager* watermarks)
{
    if (style == nullptr)
    {
        return;
    }
    // Applying can trigger the very notifications this manager observes. Without the suspension a
    // half-applied style would be read back into the edit copy.
    m_trackingSuspended = true;
    bool listApplied = false;
    for (const auto& [id, value] : style->GetDocument().GetItems())
    {
        if (id == kStyleWatermarkList)
        {
            const auto* list = dynamic_cast<const CWatermarkList*>(value.GetObject());
            if (list != nullptr && watermarks != nullptr)
            {
                watermarks->ReplaceAll(list->GetEntries());
                listApplied = true;
            }
            continue;
        }
        const StyleOptionEntry* entry = FindStyleOption(id);
        if (entry != nullptr && options != nullptr)
        {
            entry->apply(*options, value);
        }
    }
    // A style without a watermark list means no watermarks, so those left from the previous style
    // are removed.
    if (!listApplied && watermarks != nullptr)
    {
        watermarks->ReplaceAll({});
    }
    m_trackingSuspended = false;
}

void CTvoStyleManager::ApplyStyleToModel(const CTvoStyle* style, CTarvioModel* model)
{
    if (model == nullptr)
    {
        return;
    }
    appearance::CRenderingOptions* options = model->GetRenderingOptions();
    ApplyStyleOptions(style, options, model->GetWatermarkManager());
    // One change with code 0 stands for the whole set of options.
    if (options != nullptr)
    {
        appearance::RenderingOptionsChange change{0, options};
        ::GetNotificationCenter().PostNotification(notifications::kRenderingOptionsChange, &change);
    }
}

// The result has no parent and is not listed; the caller must add it, keep it as the edit copy or
// erase it. Without options it holds the default document with the edge type set, and without
// watermarks it gets no list.
CTvoStyle* CTvoStyleManager::CreateStyleFromOptions(const appearance::CRenderingOptions* options,
                                                    const CWatermarkManager* watermarks)
{
    auto* style = new CTvoStyle;
    Style& document = style->GetDocument();
    if (options != nullptr)
    {
        for (const StyleOptionEntry& entry : GetStyleOptionTable())
        {
            document.SetOption(entry.id, entry.read(*options));
        }
    }
    // Styles built from options always record edge type 0.
    document.SetOption(kStyleEdgeType, XmlVariant(0));
    if (watermarks != nullptr)
    {
        document.SetOption(kStyleWatermarkList,
                           XmlVariant(new CWatermarkList(watermarks->GetList())));
    }
    return style;
}

// Rebuilds all styles from what the model and its scenes show now: the edit copy from the model's
// options, then one style for each distinct set of options among the scenes. The selected scene
// determines the active style; if none does, the edit copy's options supply it.
void CTvoStyleManager::CreateDefaultStyle()
{
    Clear();
    if (m_model == nullptr)
    {
        return;
    }
    const orlend_ustring base = BaseStyleName();
    CWatermarkManager* watermarks = m_model->GetWatermarkManager();
    m_editCopy = CreateStyleFromOptions(m_model->GetRenderingOptions(), watermarks);
    SetEntityParent(m_editCopy, this);
    // Assumed changed until a member with the same options turns up below.
    m_modified = true;
    // Same items as a member: that member, else the style itself, named and added.
    const auto memberFor = [&](CTvoStyle* style)
    {
        if (CTvoStyle* same = FindSameOptions(style))
        {
            style->Erase();
            return same;
        }
        // AddStyle numbers the repeats: with the base name default, three differing styles become
        // default, default1 and default2.
        style->SetName(base);
        AddStyle(style);
        return style;
    };
    const CPageList* pages = m_model->GetPageList();
    const CTarvioPage* selected = pages != nullptr ? pages->GetSelectedPage() : nullptr;
    // Styles the scenes held that no manager lists (a scene read its style, and the file's
    // list of styles was damaged): nobody else holds them once the scenes take new ones.
    std::set<CTvoStyle*> unlisted;
    ForEachScene(m_model,
                 [&](CViewPage& scene)
                 {
                     if (CTvoStyle* held = scene.GetStyle();
                         held != nullptr && held->GetParent() == nullptr)
                     {
                         unlisted.insert(held);
                     }
                 });
    for (CTvoStyle* style : unlisted)
    {
        // Within a model's read they go with the read's other unheld entities at its end,
        // after the scenes have let go of them.
        if (!NoteUnheldReadEntity(style))
        {
            // Outside a read, every scene has to let go of the style before it is erased, or a
            // scene would keep a pointer to it.
            ForEachScene(m_model,
                         [&](CViewPage& scene)
                         {
                             if (scene.GetStyle() == style)
                             {
                                 scene.SetStyle(nullptr);
                             }
                         });
            style->Erase();
        }
    }
    ForEachScene(m_model,
                 [&](CViewPage& scene)
                 {
                     const bool isSelected = &scene == selected;
                     // A scene that stores no rendering options needs no style. The selected one
                     // gets a style all the same, because it determines the active style.
                     if (!scene.Stores(CViewPage::kStoreRenderingOptions) && !isSelected)
                     {
                         scene.SetStyle(nullptr);
                         return;
                     }
                     const appearance::CRenderingOptions* options =
                         scene.GetRenderingOptions() != nullptr ? scene.GetRenderingOptions()
                                                                : m_model->GetRenderingOptions();
                     CTvoStyle* style = memberFor(CreateStyleFromOptions(options, watermarks));
                     scene.SetStyle(style);
                     if (isSelected)
                     {
                         m_activeStyle = style;
                         m_editCopy->SetName(style->GetName());
                         if (FindSameOptions(m_editCopy) != nullptr)
                         {
                             m_modified = false;
                         }
                     }
                 });
    if (m_activeStyle != nullptr)
    {
        return;
    }
    // A fresh style has a GUID of its own; assigning the whole edit copy would take over that
    // one's GUID.
    auto* style = new CTvoStyle;
    style->GetDocument().CopyOptions(m_editCopy->GetDocument());
    m_activeStyle = memberFor(style);
    m_editCopy->SetName(m_activeStyle->GetName());
    m_modified = false;
}

void CTvoStyleManager::SetActiveStyle(CTvoStyle* style, bool apply)
{
    // The old edit copy goes first, whatever follows. A null style therefore leaves neither an
    // active style nor an edit copy, and tracking rests until one is set again.
    DropEditCopy();
    m_activeStyle = style;
    if (style == nullptr)
    {
        return;
    }
    AddStyle(style);
    auto* copy = new CTvoStyle;
    *copy = *style;
    // The edit copy shares the GUID and content of the active style but stays out of the list, so
    // edits do not reach the member until UpdateActiveStyle.
    m_editCopy = copy;
    SetEntityParent(m_editCopy, this);
    m_modified = false;
    if (apply)
    {
        ApplyStyleToModel(m_editCopy, m_model);
    }
    PostStyleNotification(kStyleActivated, m_activeStyle);
}

void CTvoStyleManager::UpdateActiveStyle()
{
    if (m_activeStyle == nullptr || m_editCopy == nullptr)
    {
        return;
    }
    // Only description, name and items are replaced; the member keeps its GUID and use count, so
    // references to it remain good.
    m_activeStyle->ReplaceContent(*m_editCopy);
    m_modified = false;
    ForEachScene(m_model,
                 [&](CViewPage& scene)
                 {
                     if (scene.Stores(CViewPage::kStoreRenderingOptions) &&
                         scene.GetStyle() == m_activeStyle)
                     {
                         // No watermark manager is passed: watermarks belong to the model, not to
                         // the scene, and must not be replaced once per scene.
                         ApplyStyleOptions(m_activeStyle, scene.GetRenderingOptions(), nullptr);
                     }
                 });
    PostStyleNotification(kStyleChanged, m_activeStyle);
}

void CTvoStyleManager::ApplyStyleToPage(CTvoStyle* style, CViewPage* scene, bool setPageStyle,
                                        bool withWatermarks)
{
    if (scene == nullptr || !scene->Stores(CViewPage::kStoreRenderingOptions) ||
        scene->GetRenderingOptions() == nullptr)
    {
        return;
    }
    CWatermarkManager* watermarks = nullptr;
    if (withWatermarks)
    {
        const CTarvioModel* model = scene->GetModel();
        watermarks = model != nullptr ? model->GetWatermarkManager() : nullptr;
        // When watermarks are asked for but the model has no manager for them, nothing is applied,
        // not even the options.
        if (watermarks == nullptr)
        {
            return;
        }
    }
    ApplyStyleOptions(style, scene->GetRenderingOptions(), watermarks);
    if (setPageStyle)
    {
        scene->SetStyle(style);
    }
}

void CTvoStyleManager::SelectStyleForPage(CTvoStyle* style, CViewPage* scene, bool apply)
{
    // SetActiveStyle would erase the edit copy before using it, so the edit copy cannot be
    // selected as a style.
    if (style == m_editCopy)
    {
        return;
    }
    SetActiveStyle(style, false);
    if (scene == nullptr)
    {
        return;
    }
    if (style != nullptr && apply)
    {
        const CTarvioModel* model = scene->GetModel();
        if (model != nullptr && model->GetWatermarkManager() != nullptr)
        {
            ApplyStyleOptions(style, scene->GetRenderingOptions(), model->GetWatermarkManager());
        }
    }
    scene->SetStyle(style);
}

void CTvoStyleManager::SetEditCopyFrom(const CTvoStyle* style)
{
    if (style == nullptr || style == m_editCopy)
    {
        return;
    }
    if (m_editCopy == nullptr)
    {
        m_editCopy = new CTvoStyle;
        SetEntityParent(m_editCopy, this);
    }
    *m_editCopy = *style;
    // The model follows the new content at once, while the active style stays as it was.
    ApplyStyleToModel(m_editCopy, m_model);
}

void CTvoStyleManager::SelectFirstStyleByName()
{
    CTvoStyle* first = nullptr;
    for (CTvoStyle* style : m_styles)
    {
        // The strict comparison keeps the earlier member when two names compare equal.
        if (first == nullptr || style->GetName().CompareNoCase(first->GetName()) < 0)
        {
            first = style;
        }
    }
    if (first != nullptr)
    {
        SetActiveStyle(first, true);
    }
}

// Page activation (0 begins, 1 ends) and animation (0 begins, 2 ends) switch tracking off and on
// through one shared flag, because options changing during a transition are no edits by the user.
// Other changes go on to the edit copy only while the flag is clear.
void CTvoStyleManager::OnNotification(const char* name, void* data)
{
    if (m_model == nullptr || m_editCopy == nullptr)
    {
        return;
    }
    // The data of these notifications must begin with an int32_t code; missing data gives -1,
    // which matches no branch.
    const auto kind = [data] { return data != nullptr ? *static_cast<const int32_t*>(data) : -1; };
    if (std::strcmp(name, notifications::kPageActivationNotification) == 0)
    {
        if (kind() == 0)
        {
            m_trackingSuspended = true;
        }
        else if (kind() == 1)
        {
            m_trackingSuspended = false;
        }
    }
    if (std::strcmp(name, notifications::kAnimationNotification) == 0)
    {
        if (kind() == 0)
        {
            m_trackingSuspended = true;
        }
        else if (kind() == 2)
        {
            m_trackingSuspended = false;
        }
    }
    if (m_trackingSuspended || data == nullptr)
    {
        return;
    }
    if (std::strcmp(name, notifications::kRenderingOptionsChange) == 0)
    {
        const auto* change = static_cast<const appearance::RenderingOptionsChange*>(data);
        // Scenes have options objects of their own; only changes to the model's are edits of the
        // active style.
        if (change->options != nullptr && change->options == m_model->GetRenderingOptions())
        {
            TrackOptionChange(change->code, change->options);
        }
        return;
    }
    if (std::strcmp(name, notifications::kWatermarkNotification) == 0)
    {
        const auto* change = static_cast<const WatermarkNotificationData*>(data);
        if (change->watermark != nullptr && TrackWatermarkChange(change->code, change->watermark))
        {
            MarkTrackedChange();
        }
    }
}

// Reads back just the items its table row names, so the rest of the edit copy keeps its values. A
// code without a row does not count as a change.
void CTvoStyleManager::TrackOptionChange(int32_t code, appearance::CRenderingOptions* options)
{
    const TrackedChange* change = FindTracked(code);
    if (change == nullptr)
    {
        return;
    }
    for (int32_t id : change->ids)
    {
        if (const StyleOptionEntry* entry = id != 0 ? FindStyleOption(id) : nullptr)
        {
            m_editCopy->GetDocument().SetOption(id, entry->read(*options));
        }
    }
    MarkTrackedChange();
}

bool CTvoStyleManager::TrackWatermarkChange(int32_t code, CWatermark* watermark)
{
    Style& document = m_editCopy->GetDocument();
    switch (code)
    {
    case kWatermarkAddedOrRemoved:
    {
        const CWatermarkManager* manager = GetCurrentWatermarkManager();
        document.SetOption(kStyleWatermarkList,
                           manager != nullptr ? XmlVariant(new CWatermarkList(manager->GetList()))
                                              : XmlVariant());
        return true;
    }
    case kWatermarksCleared:
        return false;
    case kWatermarkErased:
        return true;
    default:
    {
        // Any other code concerns a watermark that already exists, so it matters only if the edit
        // copy's list contains it. The list is not rebuilt; a new image only makes the preview
        // stale.
        const CWatermarkList* list = document.GetWatermarkList();
        if (list == nullptr || !list->Contains(watermark))
        {
            return false;
        }
        if (code == kWatermarkImageChanged)
        {
            document.ReleasePreview();
        }
        return true;
    }
    }
}

void CTvoStyleManager::MarkTrackedChange()
{
    m_modified = true;
    if (m_activeStyle != nullptr)
    {
        // Compared afresh each time, so setting an option and then setting it back clears the
        // flag. Without an active style there is nothing to compare with and it stays true.
        m_modified = !m_activeStyle->IsEqual(*m_editCopy);
    }
    PostStyleNotification(kStyleChanged, m_editCopy);
}

// The stored order is count, members, active style, edit copy, modified flag; reading must follow
// it exactly. A count of 0 stands alone with nothing after it, and reading it builds default
// styles instead.
void CTvoStyleManager::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteInt32(archive, GetCount());
        if (m_styles.empty())
        {
            return;
        }
        for (const CTvoStyle* style : m_styles)
        {
            mfc::WriteObject(archive, style);
        }
        mfc::WriteObject(archive, m_activeStyle);
        mfc::WriteObject(archive, m_editCopy);
        mfc::ArchiveWriteBool(archive, m_modified);
        return;
    }
    Clear();
    const int32_t count = mfc::ArchiveReadInt32(archive);
    if (count <= 0)
    {
        CreateDefaultStyle();
        return;
    }
    // Checks a damaged count before the loop starts: 1000 styles need at least 2000 bytes. The
    // count is positive here and is widened first, so the product cannot wrap.
    archive.EnsureRemaining(static_cast<uint64_t>(count) * kMinReferenceBytes);
    for (int32_t i = 0; i < count; ++i)
    {
        CTvoStyle* style = nullptr;
        ArchiveReadStyle(archive, style);
        if (style != nullptr)
        {
            // Goes through AddStyle, so empty or clashing names in the file are put right and a
            // repeated reference is listed once.
            AddStyle(style);
        }
    }
    CTvoStyle* active = nullptr;
    ArchiveReadStyle(archive, active);
    CTvoStyle* editCopy = nullptr;
    ArchiveReadStyle(archive, editCopy);
    // The active style must be a member; an edit copy that is one gets a copy of its own.
    if (active != nullptr && !ContainsStyle(active))
    {
        // A scene read before the manager may name it: within a model's read it is erased
        // at the end, after the scenes let go of styles that no manager holds.
        if (active != editCopy && active->GetParent() == nullptr && !NoteUnheldReadEntity(active))
        {
            active->Erase();
        }
        active = nullptr;
    }
    m_activeStyle = active;
    if (editCopy != nullptr && ContainsStyle(editCopy))
    {
        // A member serving as its own edit copy would take on every tracked change directly, and
        // Clear would erase it twice.
        editCopy = new CTvoStyle(*editCopy);
    }
    m_editCopy = editCopy;
    if (m_editCopy != nullptr)
    {
        SetEntityParent(m_editCopy, this);
    }
    // Older schemas end before the flag; reading it there would consume data that belongs to
    // whatever follows.
    if (GetLoadedSchema(GetThisClass()) > 1)
    {
        m_modified = mfc::ArchiveReadBool(archive);
    }
}

// Checks the manager itself, then its members in list order. A null member or one of the wrong
// class ends the check as not fixable; the members' own checks run only when there is a result map
// to receive them.
int32_t CTvoStyleManager::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t ended = kValid;
            if (BeginValidityCheck(*this, GetThisClass(), u"CTvoStyleManager", mode, results,
                                   ended))
            {
                return ended;
            }
            int32_t found = kValid;
            for (CTvoStyle* style : m_styles)
            {
                if (style == nullptr || !style->IsKindOf(CTvoStyle::GetThisClass()))
                {
                    AppendLocalizedValidityMessage(
                        "An invalid style %s was found in the style manager.",
                        CEntity::GetDescription(this).c_str());
                    if (style != nullptr)
                    {
                        style->RecordValidityResult(kNotFixable, results);
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                if (results != nullptr && HeldCheckEnds(style->CheckValidity(mode, results), found))
                {
                    return RecordValidityResult(found, results);
                }
            }
            return FinishValidityCheck(*this, found, results);
        });
}

} // namespace orlend::model
