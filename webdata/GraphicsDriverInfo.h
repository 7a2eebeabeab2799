#pragma once

// What the usage report asks of the current drawing helper: the OpenGL version, vendor and
// renderer texts and whether an extension is supported. The drawing helper lives in a
// higher layer, so the shell installs a provider that answers the current helper's view of
// these (null while there is none); without a provider the report sends "unknown".

#include "foundation/orlend_ustring.h"

#include <functional>

namespace orlend::webservices
{

class IGraphicsDriverInfo
{
public:
    virtual ~IGraphicsDriverInfo() = default;
    virtual orlend::utils::orlend_ustring GetGLVersion() = 0;
    virtual orlend::utils::orlend_ustring GetGLVendor() = 0;
    virtual orlend::utils::orlend_ustring GetGLRenderer() = 0;
    virtual bool IsGLExtensionSupported(const orlend::utils::orlend_ustring& name) = 0;
};

// The provider answers the current helper, or null; interface thread only.
using GraphicsDriverInfoProvider = std::function<IGraphicsDriverInfo*()>;
// Installs the provider and returns the one before.
GraphicsDriverInfoProvider InstallGraphicsDriverInfoProvider(GraphicsDriverInfoProvider provider);
IGraphicsDriverInfo* GetCurrentGraphicsDriverInfo();

} // namespace orlend::webservices
