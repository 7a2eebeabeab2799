#include "render/LevelOfDetail.h"

#include "render/ViewPartTrace.h"

namespace orlend::render
{

LevelOfDetailHelper::LevelOfDetailHelper(IModelView* view) : m_view(view)
{
    TraceViewPart("lodHelper", true);
}

LevelOfDetailHelper::~LevelOfDetailHelper()
{
    TraceViewPart("lodHelper", false);
}

void LevelOfDetailHelper::Reset()
{
    m_effectiveFlags = 511;
    m_stack.clear();
    m_lastDrawTime = 0.0;
    m_ignoreNextDrawTime = false;
    ++m_resetCount;
}

void LevelOfDetailHelper::PushFlags(uint32_t flags)
{
    m_stack.push_back(m_effectiveFlags);
    m_effectiveFlags = flags;
}

uint32_t LevelOfDetailHelper::PopFlags()
{
    if (m_stack.empty())
    {
        return 0;
    }
    const uint32_t popped = m_effectiveFlags;
    m_effectiveFlags = m_stack.back();
    m_stack.pop_back();
    return popped;
}

LODTimerCallback::LODTimerCallback(IModelView* view) : m_view(view)
{
    TraceViewPart("lodTimer", true);
}

LODTimerCallback::~LODTimerCallback()
{
    Disarm();
    TraceViewPart("lodTimer", false);
}

void LODTimerCallback::Arm(double seconds)
{
    m_delay = seconds;
    m_armed = true;
}

void LODTimerCallback::Disarm()
{
    if (m_armed)
    {
        TraceViewPart("lodTimerDisarmed", false);
    }
    m_armed = false;
}

} // namespace orlend::render
