// The render-pass node: rows of (enabled, delegate's answer) with the calls the delegate gets,
// whether the children are visited and what the node returns; the delegate's ownership.

#include "velmoraext/ConfigureTraversal.h"

#include "tests/velmoraext/ShaderTestSupport.h"
#include "tests/velmoraext/VelmoraTestSupport.h"
#include "velmoraext/ComponentNodes.h"

using namespace Vor;
using namespace Vor::tarvio;

namespace
{

// What a delegate did, kept outside it so that the counts can still be read after the node has
// deleted the delegate. A log must outlive the node, so the tests declare it first.
struct DelegateLog
{
    int begins = 0;
    int ends = 0;
    int deletions = 0;
    const void* beginTraversal = nullptr;
    const void* endTraversal = nullptr;
};

// Records each call and gives a fixed answer from BeginTraversal. It holds the log by reference,
// and its destructor counts too, which makes the node's ownership visible.
class LoggingDelegate : public ConfigureTraversalDelegate
{
public:
    LoggingDelegate(DelegateLog& log, bool accept) : _log(log), _accept(accept) {}
    ~LoggingDelegate() override { ++_log.deletions; }
    bool BeginTraversal(Sg::vlTraversal* traversal) override
    {
        ++_log.begins;
        _log.beginTraversal = traversal;
        return _accept;
    }
    void EndTraversal(Sg::vlCommonTraversal* traversal) override
    {
        ++_log.ends;
        _log.endTraversal = traversal;
    }

private:
    DelegateLog& _log;
    bool _accept;
};

// The inputs come first, then the expected calls and result. Without a delegate, accept has no
// effect.
struct PassRow
{
    const char* name;
    bool enabled;
    bool hasDelegate;
    bool accept;
    // What the child's shader answers.
    Sg::VL_TRAVERSAL_RETURN childResult;
    int begins, ends;
    bool childVisited;
    Sg::VL_TRAVERSAL_RETURN result;
};

class Pass : public VelmoraTest, public ::testing::WithParamInterface<PassRow>
{
};

TEST_P(Pass, RunsTheDelegateAroundTheChildren)
{
    const PassRow& row = GetParam();
    DelegateLog log;
    // Declared after the log, so it is destroyed before it and the delegate's destructor still
    // finds the log alive.
    Core::vlSmartPointer<ConfigureTraversal> node = ConfigureTraversal::_instantiateRef();
    if (row.hasDelegate)
        node->Init(new LoggingDelegate(log, row.accept));
    node->setEnabled(row.enabled);
    Core::vlSmartPointer<RootComponent> child = RootComponent::_instantiateRef();
    node->appendChild(child);
    velmoraext_test::CountingShader<RootComponentShader, RootComponent,
                                    &ShaderLibrary::set_root_component_shader>
        shader;
    shader.answer = row.childResult;
    ShaderLibrary library;
    library.set_root_component_shader(&shader);
    ShaderLibrary::SetShaderLibrary(&library, traversal_);

    // Apply is called directly, to see the node's own return value. The traversal therefore has to
    // be reset, bound to the context and started by hand first.
    traversal_->reset();
    traversal_->bind(context_);
    traversal_->start(64, 64);
    EXPECT_EQ(node->Apply(traversal_), row.result);
    EXPECT_EQ(log.begins, row.begins);
    EXPECT_EQ(log.ends, row.ends);
    EXPECT_EQ(shader.calls, row.childVisited ? 1 : 0);
    // The logged pointer stays null when the call never came, so it is compared only in rows that
    // expect the call.
    if (row.begins > 0)
    {
        EXPECT_EQ(log.beginTraversal, traversal_.get());
    }
    if (row.ends > 0)
    {
        EXPECT_EQ(log.endTraversal, traversal_.get());
    }
}

// In the last three rows the child's shader would answer STOP while the node must return CONTINUE.
// A child visited by mistake would thus show in the result as well as in the call count. The
// refused row also expects no EndTraversal, since a pass that did not begin has nothing to undo.
INSTANTIATE_TEST_SUITE_P(
    VelmoraExt, Pass,
    ::testing::Values(PassRow{"accepted", true, true, true, Sg::VL_TRAVERSAL_CONTINUE, 1, 1, true,
                              Sg::VL_TRAVERSAL_CONTINUE},
                      PassRow{"childrensResult", true, true, true, Sg::VL_TRAVERSAL_STOP, 1, 1,
                              true, Sg::VL_TRAVERSAL_STOP},
                      PassRow{"refused", true, true, false, Sg::VL_TRAVERSAL_STOP, 1, 0, false,
                              Sg::VL_TRAVERSAL_CONTINUE},
                      PassRow{"disabled", false, true, true, Sg::VL_TRAVERSAL_STOP, 0, 0, false,
                              Sg::VL_TRAVERSAL_CONTINUE},
                      PassRow{"noDelegate", true, false, true, Sg::VL_TRAVERSAL_STOP, 0, 0, false,
                              Sg::VL_TRAVERSAL_CONTINUE}),
    [](const auto& row) { return std::string(row.param.name); });

using PassNode = VelmoraTest;

// Here the node is reached from a parent group, not by a direct call to Apply, so the test fails
// if the class has no traversal function installed for it.
TEST_F(PassNode, TheTraversalReachesTheNodeThroughItsInstalledFunction)
{
    DelegateLog log;
    Core::vlSmartPointer<Sg::vlGroup> root = Sg::vlGroup::_instantiateRef();
    Core::vlSmartPointer<ConfigureTraversal> node = ConfigureTraversal::_instantiateRef();
    node->Init(new LoggingDelegate(log, true));
    Core::vlSmartPointer<Sg::vlGeometry> child = makeTriangle();
    node->appendChild(child);
    root->appendChild(node);
    traverse(root);
    EXPECT_EQ(log.begins, 1);
    EXPECT_EQ(log.ends, 1);
    EXPECT_TRUE(wasCollected(child));
}

TEST_F(PassNode, TheNodeDeletesItsDelegateOnceAndASecondInitDeletesTheFirst)
{
    DelegateLog first;
    DelegateLog second;
    {
        Core::vlSmartPointer<ConfigureTraversal> node = ConfigureTraversal::_instantiateRef();
        auto* delegate = new LoggingDelegate(first, true);
        node->Init(delegate);
        // Passing the delegate already held must change nothing. Deleting the old one first would
        // leave the node with a pointer to a destroyed object.
        node->Init(delegate);
        EXPECT_EQ(first.deletions, 0) << "giving the same delegate again deletes it";
        node->Init(new LoggingDelegate(second, true));
        EXPECT_EQ(first.deletions, 1);
        EXPECT_EQ(second.deletions, 0);
        Core::vlSmartPointer<ConfigureTraversal> copy;
        // The copy is destroyed at the end of this scope along with the original. If it had taken
        // over the pointer, the second delegate would be deleted twice.
        copy.adopt(static_cast<ConfigureTraversal*>(node->createCopy(0)));
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_EQ(copy->getDelegate(), nullptr) << "two nodes would own one delegate";
    }
    // Still 1 after the node is gone: the replaced delegate was deleted by the second Init and not
    // again by the destructor.
    EXPECT_EQ(first.deletions, 1);
    EXPECT_EQ(second.deletions, 1);
}

// Enabled but without a delegate is the noDelegate row above, so a new node does not visit its
// children until Init gives it one.
TEST_F(PassNode, ANewNodeIsEnabledWithoutDelegate)
{
    Core::vlSmartPointer<ConfigureTraversal> node = ConfigureTraversal::_instantiateRef();
    EXPECT_TRUE(node->getEnabled());
    EXPECT_EQ(node->getDelegate(), nullptr);
}

} // namespace
