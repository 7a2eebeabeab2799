#pragma once

// Fixture of the scene-graph tests: a started engine core (no engine object left at the end),
// the scene-graph library registered, a recording render context and helpers that build
// small scenes of quads.

#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/RecordingVisualContext.h"

#include <string>
#include <vector>

namespace sg_test
{

using Vor::Core::vlSmartPointer;

// A quad of two triangles in the z = `z` plane from (x0, y0) to (x1, y1), one colour per
// vertex when `color` is not 0.
inline vlSmartPointer<Vor::Attrs::vlGeometryAttr> quad(float x0, float y0, float x1, float y1,
                                                       float z = 0, unsigned color = 0)
{
    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr(Vor::Attrs::vlGeometryAttr::_instantiateRef());
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(color != 0);
    if (attr->configureVertexArray(format, 6, 0, nullptr) != 6)
        return nullptr;
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    for (unsigned v = 0; v < 6; ++v)
    {
        attr->setPosition(v, Vor::Math::vlVec3f(corners[v][0], corners[v][1], z));
        if (color != 0)
            attr->setColor(v, color);
    }
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_TRIANGLES, 2, 0, 0);
    return attr;
}

// A geometry node holding one quad.
inline vlSmartPointer<Vor::Sg::vlGeometry> quadNode(float x0, float y0, float x1, float y1,
                                                    float z = 0, unsigned color = 0)
{
    vlSmartPointer<Vor::Sg::vlGeometry> node(Vor::Sg::vlGeometry::_instantiateRef());
    node->addGeometryAttr(quad(x0, y0, x1, y1, z, color).get());
    return node;
}

inline Vor::Math::vlMatrix44f translation(float x, float y, float z)
{
    Vor::Math::vlMatrix44f m;
    m.makeTranslation(x, y, z);
    return m;
}

} // namespace sg_test

class SgTest : public GfxTest
{
protected:
    using Recording = Vor::Gfx::test::RecordingVisualContext;

    void SetUp() override
    {
        GfxTest::SetUp();
        Vor::libVLSg_arkRegister();
        context_ = Recording::create();
        ASSERT_NE(context_.get(), nullptr);
    }
    void TearDown() override
    {
        context_ = nullptr;
        GfxTest::TearDown();
    }
    Recording& context() { return *context_; }
    // The recorded calls of the given names, as texts, in order.
    std::vector<std::string> callsNamed(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> texts;
        for (const auto& call : context_->calls())
            for (const char* name : names)
                if (call.name == name)
                    texts.push_back(call.text());
        return texts;
    }

    Vor::Core::vlSmartPointer<Recording> context_;
};
