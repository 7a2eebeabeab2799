// Scene transitions of watermarks.

#include "appearance/CWatermarkTransition.h"

#include "appearance/CWatermark.h"
#include "render/api/IDrawingHelper.h"

namespace orlend::model
{
namespace
{
// Each entry with its group: false behind (before the first model marker), true in front.
template <typename Visit>
void ForEachWithGroup(const CWatermarkTransition::List& list, Visit&& visit)
{
    // For {A, null, B} the visitor gets A with false and B with true. Markers are never passed on,
    // so visitors may use the pointer without a null check, and a second marker would change
    // nothing.
    bool inFront = false;
    for (CWatermark* watermark : list)
    {
        if (watermark == nullptr)
        {
            inFront = true;
            continue;
        }
        visit(watermark, inFront);
    }
}

// Whether the group of the list holds a watermark the same for the transition.
bool FindSameInGroup(const CWatermarkTransition::List& list, bool inFront, const CWatermark& wanted)
{
    bool found = false;
    ForEachWithGroup(
        list, [&](CWatermark* watermark, bool group)
        { found = found || (group == inFront && watermark->IsSameForTransition(wanted)); });
    return found;
}

bool HoldsSame(const CWatermarkTransition::List& list, const CWatermark& wanted)
{
    // No null check is needed: the lists searched here are filled through Hold from
    // ForEachWithGroup, which skips markers.
    for (CWatermark* watermark : list)
    {
        if (watermark->IsSameForTransition(wanted))
        {
            return true;
        }
    }
    return false;
}
} // namespace

std::unique_ptr<CWatermarkTransition> CWatermarkTransition::Create(const List& from, const List& to)
{
    // A list with just the model marker is not empty, so it still yields a transition, one whose
    // groups hold nothing.
    if (from.empty() && to.empty())
    {
        return nullptr;
    }
    auto transition = std::make_unique<CWatermarkTransition>();
    // This pass must come first, because the second one looks up the unchanged groups filled here.
    // From {A, null, B} to {A2, null, C}, with A2 the same as A, A is held as unchanged, B fades
    // out and C fades in, both in front. A2 is not held, since A stands for it.
    ForEachWithGroup(from,
                     [&](CWatermark* watermark, bool inFront)
                     {
                         const bool same = FindSameInGroup(to, inFront, *watermark);
                         transition->Hold(same ? (inFront ? kUnchangedInFront : kUnchangedBehind)
                                               : (inFront ? kFadingOutInFront : kFadingOutBehind),
                                          watermark);
                     });
    ForEachWithGroup(to,
                     [&](CWatermark* watermark, bool inFront)
                     {
                         const List& unchanged =
                             transition->m_lists[inFront ? kUnchangedInFront : kUnchangedBehind];
                         // Just the unchanged watermarks of the same group count, so one that
                         // moves from behind the model to the front fades out behind and fades in
                         // in front.
                         if (!HoldsSame(unchanged, *watermark))
                         {
                             transition->Hold(inFront ? kFadingInInFront : kFadingInBehind,
                                              watermark);
                         }
                     });
    return transition;
}

CWatermarkTransition::~CWatermarkTransition()
{
    // After ReleaseAll the lists are empty, so no reference is given back twice.
    for (List& list : m_lists)
    {
        for (CWatermark* watermark : list)
        {
            watermark->Release();
        }
        list.clear();
    }
}

void CWatermarkTransition::Hold(Group group, CWatermark* watermark)
{
    watermark->AddRef();
    m_lists[group].push_back(watermark);
}

void CWatermarkTransition::Draw(double t, render::IModelView& view)
{
    // The two weights add up to 1: at t = 0.25 outgoing watermarks are prepared with 0.75 and
    // incoming ones with 0.25. The unchanged groups are left alone. Nothing reaches the screen
    // until DrawLayer, so this has to run first for each new t.
    for (Group group : {kFadingOutBehind, kFadingOutInFront})
    {
        for (CWatermark* watermark : m_lists[group])
        {
            watermark->PrepareFaded(view, 1.0 - t);
        }
    }
    for (Group group : {kFadingInBehind, kFadingInInFront})
    {
        for (CWatermark* watermark : m_lists[group])
        {
            watermark->PrepareFaded(view, t);
        }
    }
}

void CWatermarkTransition::DrawLayer(render::IModelView& view, bool backgroundPass)
{
    // Row 1 is the background pass, row 0 the pass in front. Within a row the order is the drawing
    // order, so incoming watermarks are drawn after the others.
    const Group order[2][3] = {{kFadingOutInFront, kUnchangedInFront, kFadingInInFront},
                               {kFadingOutBehind, kUnchangedBehind, kFadingInBehind}};
    for (Group group : order[backgroundPass ? 1 : 0])
    {
        for (CWatermark* watermark : m_lists[group])
        {
            watermark->Draw(view, backgroundPass);
        }
    }
}

void CWatermarkTransition::ReleaseAll()
{
    render::IDrawingHelper* helper = render::GetCurrentDrawingHelper();
    for (List& list : m_lists)
    {
        // The group is emptied before its watermarks are released, so neither a nested call nor
        // the destructor meets them again.
        List held;
        held.swap(list);
        for (CWatermark* watermark : held)
        {
            // The texture goes first, because the Release that follows may drop the last reference
            // and destroy the watermark.
            watermark->ReleaseTexture(helper);
            watermark->Release();
        }
    }
}

} // namespace orlend::model
