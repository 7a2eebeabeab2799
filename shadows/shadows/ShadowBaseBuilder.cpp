/*
 * Drives a builder through its three geometry passes in fixed order, each one a reset, a Build
 * call and a finish hook. A pass that is unwanted or marked done is skipped, so clearing a done
 * flag lets the next Update run that pass again.
 */
#include "shadows/shadows/ShadowBaseBuilder.h"

namespace orlend::shadows
{

void ShadowBaseBuilder::RunPass1(render::IModelView* view, const ShadowDrawContext& context,
                                 bool markDone)
{
    if (!WantsPass1() || m_passDone[0])
    {
        return;
    }
    ResetPass1();
    m_pass = 1;
    Build(view, context, 1, markDone);
    FinishPass1();
    // An unmarked pass runs again on the next update, and the reset above is the hook that keeps
    // its geometry from being appended twice.
    if (markDone)
    {
        m_passDone[0] = true;
    }
}

void ShadowBaseBuilder::RunPass2(render::IModelView* view, const ShadowDrawContext& context,
                                 bool markDone)
{
    if (!WantsPass2() || m_passDone[1])
    {
        return;
    }
    ResetPass2();
    m_pass = 2;
    Build(view, context, 2, markDone);
    FinishPass2();
    if (markDone)
    {
        m_passDone[1] = true;
    }
}

void ShadowBaseBuilder::RunPass3(render::IModelView* view, const ShadowDrawContext& context,
                                 bool /*markDone*/)
{
    // Camera-dependent geometry is never kept: it is rebuilt on every update.
    if (!WantsPass3() || m_passDone[2])
    {
        return;
    }
    ResetPass3();
    m_pass = 3;
    // Nothing in this method sets m_passDone[2]; it becomes true through SetPassDone alone.
    Build(view, context, 3, false);
    FinishPass3();
}

void ShadowBaseBuilder::Update(render::IModelView* view, const ShadowDrawContext& context,
                               bool operationOpen)
{
    const bool markDone = !operationOpen;
    RunPass1(view, context, markDone);
    RunPass2(view, context, markDone);
    RunPass3(view, context, markDone);
    m_pass = 0;
}

} // namespace orlend::shadows
