#pragma once

// The usage report's view of the graphics driver, answered by the drawing helper of the
// current model view: its OpenGL version, vendor and renderer texts and its extensions.

#include "webdata/GraphicsDriverInfo.h"

#include <functional>

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::viewer
{

class DrawingHelperDriverInfo : public orlend::webservices::IGraphicsDriverInfo
{
public:
    explicit DrawingHelperDriverInfo(orlend::render::IDrawingHelper* helper) : m_helper(helper) {}

    orlend::utils::orlend_ustring GetGLVersion() override;
    orlend::utils::orlend_ustring GetGLVendor() override;
    orlend::utils::orlend_ustring GetGLRenderer() override;
    bool IsGLExtensionSupported(const orlend::utils::orlend_ustring& name) override;

private:
    orlend::render::IDrawingHelper* m_helper;
};

// A provider answering the helper that currentHelper finds (none while it finds null).
orlend::webservices::GraphicsDriverInfoProvider
MakeDrawingHelperDriverInfoProvider(std::function<orlend::render::IDrawingHelper*()> currentHelper);

} // namespace orlend::viewer
