/*
 * Deletes, looks up, counts and prepares the shaders that GetShader puts in the map. A slot stays
 * null when making its shader throws, so the walks over the map have to allow for null entries.
 */
#include "scenegraph/ShaderFactory.h"

namespace tarvio::graphics
{

ShaderFactory::ShaderFactory(AttributePool* pool, PassSettings* settings)
    : m_pool(pool), m_settings(settings)
{
}

ShaderFactory::~ShaderFactory()
{
    for (auto& entry : m_shaders)
    {
        delete entry.second;
        entry.second = nullptr;
    }
    m_shaders.clear();
}

// Never creates a shader, unlike GetShader.
Vor::tarvio::BaseShader* ShaderFactory::FindShader(std::string_view name) const
{
    auto found = m_shaders.find(name);
    return found != m_shaders.end() ? found->second : nullptr;
}

size_t ShaderFactory::GetShaderCount() const
{
    size_t count = 0;
    for (const auto& entry : m_shaders)
    {
        count += entry.second != nullptr ? 1 : 0;
    }
    return count;
}

void ShaderFactory::PrepareShadersForTraversal()
{
    for (const auto& entry : m_shaders)
    {
        if (entry.second != nullptr)
        {
            entry.second->PrepareShadersForTraversal();
        }
    }
}

} // namespace tarvio::graphics
