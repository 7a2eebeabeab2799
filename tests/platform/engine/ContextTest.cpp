// Context extensions: found by class name (or the abstract class they stand for), made on
// first request when the context suits them.

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlContext.h"
#include "tests/platform/engine/EngineTestSupport.h"

#include <cstring>

using namespace Vor::Core;

namespace enginetest
{

// A lookup by this class's name has to be met by a registered subclass, which here is GlFogExt.
class FogExt : public vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(FogExt)
};

// Remembers the context it was given, so that a test can check the extension was attached to the
// context that was asked. The pointer is stored as it comes, with no reference taken.
class GlFogExt : public FogExt
{
    VL_ENGINE_CLASS(GlFogExt)
    void setContext(vlContext* context) override { owner = context; }
    vlContext* owner = nullptr;
};

// Refuses whatever context it is offered, so getExt returns null for it even though the class is
// registered.
class PickyExt : public vlContextExt
{
    VL_ENGINE_CLASS(PickyExt)
    bool checkContextRequirements(vlContext*) override { return false; }
};

// A platform context that answers "FogExt" itself, from an extension it was handed, and
// counts the lookups of its extension list.
class RoutingContext : public vlContext
{
    VL_ENGINE_CLASS(RoutingContext)
    vlObjectList* getExtList() override
    {
        ++listLookups;
        return vlContext::getExtList();
    }
    // The null test comes first because strcmp must not be given a null pointer. The answer for
    // "FogExt" returns before the base is entered, and other names fall through to the base
    // lookup.
    vlContextExt* getExt(const char* className) override
    {
        if (className != nullptr && std::strcmp(className, "FogExt") == 0)
            return routed;
        return vlContext::getExt(className);
    }
    // A plain pointer: this class neither takes nor drops a reference, so whoever sets it must
    // keep the extension alive during lookups and release it afterwards.
    vlContextExt* routed = nullptr;
    int listLookups = 0;
};

VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(FogExt, vlContextExt, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(GlFogExt, FogExt, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(PickyExt, vlContextExt, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(RoutingContext, vlContext, vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace enginetest

namespace
{

using namespace enginetest;

using Contexts = EngineTest;

TEST_F(Contexts, ExtensionIsMadeOnceAndFoundByItsAbstractName)
{
    // Registration precedes the lookups, because getExt has nothing but a name to find the class
    // by.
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
    // One entry remains after six lookups: the repeated and abstract names reused the first
    // extension, and the refused, unknown and unsuitable names added nothing.
    EXPECT_EQ(context->getExtList()->getCount(), 1u);
    context->release();
}

TEST_F(Contexts, PlatformContextOverridesTheExtensionLookups)
{
    GlFogExt::arkRegister();
    RoutingContext::arkRegister();
    RoutingContext* routing = RoutingContext::_instantiate();
    GlFogExt* own = GlFogExt::_instantiate();
    routing->routed = own;
    vlContext* context = routing;
    EXPECT_EQ(context->getExt("FogExt"), own) << "the override answers through the base";
    // This has to be checked before the "GlFogExt" lookup below, which enters the base and raises
    // the counter.
    EXPECT_EQ(routing->listLookups, 0);
    auto* made = context->getExt("GlFogExt");
    ASSERT_NE(made, nullptr);
    // Handing an extension over through `routed` does not enter it in the context's list, so the
    // base finds none there and makes its own.
    EXPECT_NE(made, own);
    EXPECT_GT(routing->listLookups, 0) << "the base's lookup goes through the virtual list";
    EXPECT_EQ(context->getExtList()->getCount(), 1u);
    // The reference from _instantiate still belongs to the test, since the context holds a bare
    // pointer. The one the context made needs no release here.
    own->release();
    routing->release();
}

TEST_F(Contexts, ContextListHoldsItsContexts)
{
    vlContextList* list = vlContextList::_instantiate();
    vlContext* context = vlContext::_instantiate();
    list->append(context);
    // The list took its own reference on append, so the context survives this release with a count
    // of 1 and goes when the list does.
    context->release();
    EXPECT_EQ(list->get(0)->getRefCount(), 1u);
    EXPECT_EQ(list->get(0)->makeCurrent(), kSuccess);
    list->release();
}

} // namespace
