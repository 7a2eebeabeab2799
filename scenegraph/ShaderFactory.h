#pragma once

// ShaderFactory: the scene's shaders by name. Each name (the class name, kName) maps to one
// shader object, created on first request with the scene's attribute pool and pass
// settings and owned by the factory until it is destroyed; nothing else deletes a shader.

#include "velmoraext/BaseShader.h"

#include <map>
#include <string_view>

namespace tarvio::graphics
{

class AttributePool;
class PassSettings;

class ShaderFactory
{
public:
    ShaderFactory(AttributePool* pool, PassSettings* settings);
    virtual ~ShaderFactory();
    ShaderFactory(const ShaderFactory&) = delete;
    ShaderFactory& operator=(const ShaderFactory&) = delete;

    // The shader of the class, made on first request (std::bad_alloc leaves the name
    // without a shader, and the next request makes it again).
    template <class Shader>
    Shader* GetShader()
    {
        Vor::tarvio::BaseShader*& slot = m_shaders[std::string_view(Shader::kName)];
        if (slot == nullptr)
        {
            slot = new Shader(m_pool, m_settings);
        }
        return static_cast<Shader*>(slot);
    }
    // The shader stored under the name, or null.
    Vor::tarvio::BaseShader* FindShader(std::string_view name) const;
    size_t GetShaderCount() const;

    // Every shader's frame preparation, in name order.
    void PrepareShadersForTraversal();

    AttributePool* GetAttributePool() const { return m_pool; }
    PassSettings* GetPassSettings() const { return m_settings; }

private:
    std::map<std::string_view, Vor::tarvio::BaseShader*> m_shaders;
    AttributePool* m_pool;
    PassSettings* m_settings;
};

} // namespace tarvio::graphics
