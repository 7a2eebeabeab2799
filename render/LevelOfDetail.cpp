/*
 * Trades drawing features for speed, frame by frame. BeginFrame lets Adapt judge the times of the
 * two latest recorded frames, merges the enabled bits with the requests on the stack into the word
 * to draw with, and starts the stopwatch; EndFrame stops it and shifts the time into that history.
 * Adapt calls Reduce or Increase, which walk the bits and ask IsBitInUse which of them make a
 * visible step. The two frame calls share m_timing and work as a pair: a second BeginFrame, or an
 * EndFrame without one, does nothing.
 */
#include "render/LevelOfDetail.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "foundation/Preferences.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "render/ViewPartTrace.h"
#include "render/api/IModelView.h"

namespace orlend::render
{

namespace
{
// The walk orders: the costliest feature goes first and comes back last.
constexpr int kReduceOrder[] = {256, 128, 64, 32, 16, 8, 4, 2};
// These eight bits sum to 510, so from full detail (511) the walk can go no lower than 1.
constexpr int kIncreaseOrder[] = {2, 4, 8, 16, 32, 64, 128, 256};
constexpr int kMaximumMinimumCount = 10;
} // namespace

LevelOfDetailHelper::LevelOfDetailHelper(IModelView* view)
    : m_view(view), m_maxDrawTime(prefs::Preferences::GetMaxDrawTime())
{
    TraceViewPart("lodHelper", true);
}

LevelOfDetailHelper::~LevelOfDetailHelper()
{
    TraceViewPart("lodHelper", false);
}

void LevelOfDetailHelper::Reset()
{
    // A negative time means not measured yet. Adapt waits for an older time above zero, so after a
    // reset three frames must end first: one skipped, then two recorded.
    m_lastDrawTime = -1.0;
    m_recentDrawTime = -1.0;
    m_olderDrawTime = -1.0;
    m_enabledBits = detail_flags::kFullDetail;
    m_previousEnabledBits = detail_flags::kFullDetail;
    m_effectiveFlags = detail_flags::kFullDetail;
    m_changed = false;
    m_settled = false;
    m_skipHistory = true;
    m_minimumCount = 0;
    m_pushedFlags.clear();
    ++m_resetCount;
}

int LevelOfDetailHelper::PushDetailFlags(int flags)
{
    // Merging with the top keeps lower requests in force: with 6 on top, pushing 1 stores 7, and
    // popping that brings back 6.
    const int pushed = flags | TopDetailFlags();
    m_pushedFlags.push_back(pushed);
    return pushed;
}

int LevelOfDetailHelper::PopDetailFlags()
{
    if (m_pushedFlags.empty())
    {
        return 0;
    }
    const int popped = m_pushedFlags.back();
    m_pushedFlags.pop_back();
    return popped;
}

void LevelOfDetailHelper::BeginFrame()
{
    if (m_timing)
    {
        return;
    }
    // The step comes before the flag word is built, so it already applies to this frame, and
    // before the stopwatch starts, so it is not measured.
    Adapt();
    m_effectiveFlags = TopDetailFlags() | m_enabledBits;
    m_stopwatch.Restart();
    m_timing = true;
}

void LevelOfDetailHelper::EndFrame()
{
    if (!m_timing)
    {
        return;
    }
    m_lastDrawTime = m_stopwatch.GetElapsedSeconds();
    m_timing = false;
    if (m_skipHistory)
    {
        m_skipHistory = false;
        return;
    }
    m_olderDrawTime = m_recentDrawTime;
    m_previousEnabledBits = m_enabledBits;
    m_recentDrawTime = m_lastDrawTime;
}

bool LevelOfDetailHelper::IsBitInUse(int bit) const
{
    model::CTarvioModel* model = m_view != nullptr ? m_view->GetModel() : nullptr;
    const appearance::CRenderingOptions* options =
        model != nullptr ? model->GetRenderingOptions() : nullptr;
    const appearance::CShadowInfo* shadows = model != nullptr ? model->GetShadowInfo() : nullptr;
    switch (bit)
    {
    case detail_flags::kTextures:
    {
        if (options == nullptr)
        {
            return false;
        }
        const int32_t mode = options->GetRenderMode();
        return mode != appearance::kRenderWireframe && mode != appearance::kRenderHiddenLine &&
               mode != appearance::kRenderMonochrome && options->GetTexture();
    }
    case detail_flags::kText:
        return true;
    case detail_flags::kFog:
        return options != nullptr && options->GetDisplayFog();
    case detail_flags::kWatermarks:
        return options != nullptr && options->GetDisplayWatermarks();
    case detail_flags::kGroundShadows:
        return shadows != nullptr && shadows->GetDisplayShadows() &&
               shadows->GetDisplayOnGroundPlane();
    case detail_flags::kFaceShadows:
        return shadows != nullptr && shadows->GetDisplayShadows() &&
               shadows->GetDisplayOnAllFaces();
    case detail_flags::kEdgeEffects:
        return options != nullptr && (options->HasEdgeEffect(appearance::kAllEdgeEffects) ||
                                      options->GetEdgeColorMode() == appearance::kEdgeColorByAxis);
    case detail_flags::kSortedTransparency:
        return options != nullptr && options->GetTransparencySort() != 0;
    default:
        return false;
    }
}

void LevelOfDetailHelper::Reduce()
{
    // The effective word includes pushed requests, so the count of slow steps at the base level
    // grows only while no request adds a bit.
    if (m_effectiveFlags == detail_flags::kBase)
    {
        if (m_minimumCount < kMaximumMinimumCount)
        {
            ++m_minimumCount;
        }
        return;
    }
    for (const int bit : kReduceOrder)
    {
        if ((m_enabledBits & bit) != 0)
        {
            // Bits not in use are cleared on the way without ending the walk. From 511, with the
            // 256 feature off in the settings and the 128 feature on, one call leaves 127.
            m_enabledBits &= ~bit;
            if (IsBitInUse(bit))
            {
                return;
            }
        }
    }
}

void LevelOfDetailHelper::Increase()
{
    if (m_effectiveFlags == detail_flags::kFullDetail)
    {
        return;
    }
    // Each step counted at the base level has to be paid back here before a feature returns, which
    // delays recovery by up to ten calls.
    if (m_effectiveFlags == detail_flags::kBase && m_minimumCount > 0)
    {
        --m_minimumCount;
        return;
    }
    const int before = m_enabledBits;
    for (const int bit : kIncreaseOrder)
    {
        if ((m_enabledBits & bit) == 0)
        {
            m_enabledBits |= bit;
            if (IsBitInUse(bit))
            {
                break;
            }
        }
    }
    if (m_enabledBits != before)
    {
        m_changed = true;
    }
}

void LevelOfDetailHelper::Adapt()
{
    const double limit = m_maxDrawTime;
    const double recent = m_recentDrawTime;
    const double older = m_olderDrawTime;
    // The mark lives for one call, so it tells whether the step just before this one restored
    // something.
    const bool wasChanged = m_changed;
    m_changed = false;
    if (m_view == nullptr || !m_view->GetLODEnabled() || !(older > 0.0))
    {
        return;
    }
    constexpr int kHeavyBits = detail_flags::kEdgeEffects | detail_flags::kSortedTransparency;
    constexpr int kOperationBits = detail_flags::kGroundShadows | detail_flags::kFaceShadows |
                                   detail_flags::kEdgeEffects | detail_flags::kSortedTransparency;
    if (older > limit && recent > limit)
    {
        Reduce();
        // The first step may not have reached both heavy features; while one is still enabled a
        // second step follows at once.
        if ((m_enabledBits & kHeavyBits) != 0)
        {
            Reduce();
        }
        m_settled = false;
        return;
    }
    model::CTarvioModel* model = m_view->GetModel();
    const model::CUndoManager* undo = model != nullptr ? model->GetUndoManager() : nullptr;
    // During an open operation one slow frame is enough.
    if (undo != nullptr && undo->GetOpenOperation() != nullptr && recent > limit)
    {
        Reduce();
        if ((m_enabledBits & kOperationBits) != 0)
        {
            Reduce();
        }
        m_settled = false;
        return;
    }
    if (older < limit && recent < limit && !m_settled)
    {
        Increase();
        return;
    }
    // The time has just dropped below the limit: stay at this level, and let no fast frame raise
    // the detail until a slow case clears the mark.
    if (older > limit && recent < limit)
    {
        m_settled = true;
        return;
    }
    // The restored feature was too costly. With a limit of 0.1, times of 0.05 and 0.06 cause an
    // Increase; if the next frame takes 0.13, it is taken back and the level is held.
    if (wasChanged && older < limit && recent > limit)
    {
        Reduce();
        m_settled = true;
    }
}

} // namespace orlend::render
