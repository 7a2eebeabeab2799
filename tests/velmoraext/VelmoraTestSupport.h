#pragma once

// Fixture of the scene-graph extension tests: a started engine core per test with the two
// run-time traversal fields registered, a recording render context, and a rendering
// traversal run on a small scene. No engine object may be left alive at a test's end.

#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/RecordingVisualContext.h"
#include "velmoraext/ShaderLibrary.h"

#include <vector>

class VelmoraTest : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        Vor::tarvio::PixelSizeScale::Register();
        Vor::tarvio::ShaderLibrary::Register();
        context_ = Vor::Gfx::test::RecordingVisualContext::create();
        traversal_ = Vor::Sg::vlCommonTraversal::_instantiateRef();
    }
    void TearDown() override
    {
        if (traversal_ != nullptr)
            traversal_->reset();
        traversal_ = nullptr;
        context_ = nullptr;
        GfxTest::TearDown();
    }

    // One frame of the traversal on the root: a 64 by 64 viewport, the given camera.
    Vor::Sg::VL_TRAVERSAL_RETURN traverse(Vor::Sg::vlNode* root,
                                          const Vor::Math::vlMatrix44f& view = {},
                                          const Vor::Math::vlMatrix44f& projection = {})
    {
        traversal_->reset();
        traversal_->bind(context_);
        traversal_->start(64, 64);
        traversal_->setViewMatrix(view);
        traversal_->setProjectionMatrix(projection);
        return traversal_->apply(root);
    }

    // The geometry nodes the last traversal collected, in collection order.
    std::vector<Vor::Sg::vlGeometry*> collected() const
    {
        std::vector<Vor::Sg::vlGeometry*> nodes;
        Vor::Sg::vlRenderPackageList* packages = traversal_->getSorter()->getRenderPackageList();
        for (uint32_t i = 0; packages != nullptr && i < packages->getCount(); ++i)
            if (Vor::Sg::vlGeometry* geometry = packages->get(i)->getGeometry())
                nodes.push_back(geometry);
        return nodes;
    }
    bool wasCollected(const Vor::Sg::vlGeometry* geometry) const
    {
        for (Vor::Sg::vlGeometry* node : collected())
            if (node == geometry)
                return true;
        return false;
    }

    // A geometry node drawing one triangle at depth z (so that it is never an empty node).
    static Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry> makeTriangle(float z = -1.0f);
    // Gives a geometry node one triangle at depth z.
    static void addTriangle(Vor::Sg::vlGeometry* node, float z = -1.0f);
    // The package the last traversal made of a geometry node; null when none.
    Vor::Sg::vlRenderPackage* packageOf(const Vor::Sg::vlGeometry* geometry) const
    {
        Vor::Sg::vlRenderPackageList* packages = traversal_->getSorter()->getRenderPackageList();
        for (uint32_t i = 0; packages != nullptr && i < packages->getCount(); ++i)
            if (packages->get(i)->getGeometry() == geometry)
                return packages->get(i);
        return nullptr;
    }
    // The attribute of a class in force for a package; null when none.
    Vor::Attrs::vlAttr* stateOf(const Vor::Sg::vlRenderPackage* package,
                                const Vor::Core::vlMetaObject* meta) const
    {
        const int number = traversal_->getAttrStackManager()->findStackNumber(meta);
        return number < 0 || package == nullptr
                   ? nullptr
                   : package->getStateAttr(static_cast<uint32_t>(number));
    }

    Vor::Core::vlSmartPointer<Vor::Gfx::test::RecordingVisualContext> context_;
    Vor::Core::vlSmartPointer<Vor::Sg::vlCommonTraversal> traversal_;
};
