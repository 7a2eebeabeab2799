#pragma once

// Fixture of the OpenGL context tests on the test display: a started engine core, a window of
// the WGL layer and an OpenGL context to open on it. The driver database stays out (its
// settings would change what the tests expect), and every test leaves no context current and
// the process's entry-point loader restored.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlRenderDestinationFormat.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/GlTestWindow.h"

#include <set>
#include <string>

class OglContextTest : public GfxTest
{
protected:
    using Context = Vor::Gfx::vlOglVisualContext;

    void SetUp() override
    {
        GfxTest::SetUp();
        TARVIO_REQUIRE_DISPLAY(window_.isOpen(), "needs an X display with GLX");
        Vor::libVLGfx_arkRegister();
        registry()->setValue(4, "ignoreDriverDatabase", true);
        context_ = Context::_instantiateRef();
        ASSERT_NE(context_.get(), nullptr);
    }
    void TearDown() override
    {
        context_ = nullptr;
        wglMakeCurrent(nullptr, nullptr);
        Context::setGLProcLoader(nullptr);
        refused().clear();
        GfxTest::TearDown();
    }

    Vor::Core::vlRegistry* registry() { return Vor::Core::ArkCore->getRegistry(); }
    Context& context() { return *context_; }

    // A window destination of the window's size; the handle.
    int createWindowDestination(Vor::Gfx::VL_GFX_RENDERDESTINATION_TYPE type =
                                    Vor::Gfx::VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL)
    {
        Vor::Gfx::vlRenderDestinationFormat format;
        format.type = type;
        format.width = window_.width();
        format.height = window_.height();
        return context().createRenderDestination(&format);
    }
    // Gives the context the window and opens it on a new window destination.
    Vor::Core::vlResult openOnWindow()
    {
        createWindowDestination();
        context().setNativeWindowHandle(window_.window());
        context().setNativeDeviceHandle(window_.dc());
        return context().open();
    }

    // Entry points the loader installed by refuseEntryPoints answers null for.
    static std::set<std::string>& refused()
    {
        static std::set<std::string> names;
        return names;
    }
    static void* refusingLoader(const char* name)
    {
        if (refused().count(name) != 0)
            return nullptr;
        return reinterpret_cast<void*>(wglGetProcAddress(name));
    }
    static void refuseEntryPoints(std::set<std::string> names)
    {
        refused() = std::move(names);
        Context::setGLProcLoader(&refusingLoader);
    }

    GlTestWindow window_;
    Vor::Core::vlSmartPointer<Context> context_;
};
