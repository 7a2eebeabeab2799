/*
 * Answers questions about the graphics driver by passing them to a drawing helper. The provider
 * looks the helper up at each call and wraps it in a fresh answer object, so a change of helper is
 * picked up at the next call.
 */
#include "viewer/DrawingHelperDriverInfo.h"

#include "render/api/IDrawingHelper.h"

#include <memory>
#include <utility>

namespace orlend::viewer
{

orlend::utils::orlend_ustring DrawingHelperDriverInfo::GetGLVersion()
{
    return m_helper->GetGLVersionString();
}

orlend::utils::orlend_ustring DrawingHelperDriverInfo::GetGLVendor()
{
    return m_helper->GetGLVendor();
}

orlend::utils::orlend_ustring DrawingHelperDriverInfo::GetGLRenderer()
{
    return m_helper->GetGLRenderer();
}

bool DrawingHelperDriverInfo::IsGLExtensionSupported(const orlend::utils::orlend_ustring& name)
{
    return m_helper->HasExtension(name);
}

orlend::webservices::GraphicsDriverInfoProvider
MakeDrawingHelperDriverInfoProvider(std::function<orlend::render::IDrawingHelper*()> currentHelper)
{
    // One answer object per provider, pointed at whichever helper is current when asked.
    auto info = std::make_shared<std::unique_ptr<DrawingHelperDriverInfo>>();
    // Copies of the lambda share one slot through the shared_ptr. Each successful call replaces
    // the object in it, so a pointer returned earlier is valid only until then.
    return [currentHelper = std::move(currentHelper),
            info]() -> orlend::webservices::IGraphicsDriverInfo*
    {
        orlend::render::IDrawingHelper* helper = currentHelper ? currentHelper() : nullptr;
        if (helper == nullptr)
        {
            return nullptr;
        }
        *info = std::make_unique<DrawingHelperDriverInfo>(helper);
        return info->get();
    };
}

} // namespace orlend::viewer
