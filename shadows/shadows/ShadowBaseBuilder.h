#pragma once

// The base of the shadow geometry builders. Every builder fills its arrays in three passes:
// pass 1 from the model alone, pass 2 also from the sun direction, pass 3 also from the
// camera (components that face it). Passes 1 and 2 are kept once built; pass 3 is rebuilt on
// every update; while an undo operation is open nothing is kept.

#include "shadows/shadows/ShadowDrawContext.h"
#include "shadows/shadows/ShadowFaceTriangles.h"

namespace orlend::render
{
class IModelView;
}

namespace orlend::shadows
{

class ShadowBaseBuilder
{
public:
    ShadowBaseBuilder() = default;
    ShadowBaseBuilder(const ShadowBaseBuilder&) = delete;
    ShadowBaseBuilder& operator=(const ShadowBaseBuilder&) = delete;
    virtual ~ShadowBaseBuilder() = default;

    // Walks the model for one pass and appends its geometry.
    virtual void Build(render::IModelView* /*view*/, const ShadowDrawContext& /*context*/,
                       int /*pass*/, bool /*markDone*/)
    {
    }
    // Empty the arrays a pass fills.
    virtual void ResetPass1() {}
    virtual void ResetPass2() {}
    virtual void ResetPass3() {}
    // Whether a pass is needed at all.
    virtual bool WantsPass1() { return true; }
    virtual bool WantsPass2() { return true; }
    virtual bool WantsPass3() { return true; }
    // After a pass: builders free the deduplication tables of the arrays it filled.
    virtual void FinishPass1() {}
    virtual void FinishPass2() {}
    virtual void FinishPass3() {}
    // Resets every pass and frees every buffer.
    virtual void Release() {}

    // Runs the passes that are not done; nothing is marked done while an operation is open.
    void Update(render::IModelView* view, const ShadowDrawContext& context, bool operationOpen);
    // Exactly one pass of Update's sequence.
    void RunPass1(render::IModelView* view, const ShadowDrawContext& context, bool markDone);
    void RunPass2(render::IModelView* view, const ShadowDrawContext& context, bool markDone);
    void RunPass3(render::IModelView* view, const ShadowDrawContext& context, bool markDone);

    void SetFaceTriangleCache(ShadowFaceTriangleCache* cache) { m_faceTriangleCache = cache; }
    ShadowFaceTriangleCache* GetFaceTriangleCache() const { return m_faceTriangleCache; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // 0 while idle, else the pass being built.
    int GetPass() const { return m_pass; }
    // pass 1 to 3.
    bool IsPassDone(int pass) const { return m_passDone[pass - 1]; }
    void SetPassDone(int pass, bool done) { m_passDone[pass - 1] = done; }

private:
    ShadowFaceTriangleCache* m_faceTriangleCache = nullptr;
    bool m_enabled = true;
    int m_pass = 0;
    bool m_passDone[3] = {false, false, false};
};

} // namespace orlend::shadows
