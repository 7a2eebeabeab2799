// Context extensions: found by class name (or the abstract class they stand for), made on
// first request when the context suits them.

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlContext.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace Vor::Core;

namespace enginetest
{

class FogExt : public vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(FogExt)
};

class GlFogExt : public FogExt
{
    VL_ENGINE_CLASS(GlFogExt)
    void setContext(vlContext* context) override { owner = context; }
    vlContext* owner = nullptr;
};

class PickyExt : public vlContextExt
{
    VL_ENGINE_CLASS(PickyExt)
    bool checkContextRequirements(vlContext*) override { return false; }
};

VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(FogExt, vlContextExt, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(GlFogExt, FogExt, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(PickyExt, vlContextExt, vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace enginetest

namespace
{

using namespace enginetest;

using Contexts = EngineTest;

TEST_F(Contexts, ExtensionIsMadeOnceAndFoundByItsAbstractName)
{
    GlFogExt::arkRegister();
    PickyExt::arkRegister();
    vlContext* context = vlContext::_instantiate();
    auto* fog = static_cast<GlFogExt*>(context->getExt("GlFogExt"));
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->owner, context);
    EXPECT_EQ(context->getExt("GlFogExt"), fog);
    EXPECT_EQ(context->getExt("FogExt"), fog);
    EXPECT_EQ(context->getExt("PickyExt"), nullptr) << "it refuses the context";
    EXPECT_EQ(context->getExt("vlNoSuchExt"), nullptr);
    EXPECT_EQ(context->getExt("vlObject"), nullptr) << "not an extension class";
    EXPECT_EQ(context->getExtList()->getCount(), 1u);
    context->release();
}

TEST_F(Contexts, ContextListHoldsItsContexts)
{
    vlContextList* list = vlContextList::_instantiate();
    vlContext* context = vlContext::_instantiate();
    list->append(context);
    context->release();
    EXPECT_EQ(list->get(0)->getRefCount(), 1u);
    EXPECT_EQ(list->get(0)->makeCurrent(), kSuccess);
    list->release();
}

} // namespace
