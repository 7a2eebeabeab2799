#pragma once

// A little-endian field builder for hand-made model-file bytes, and a scope that makes the
// version map of the file being read name one class version.

#include "model/CVersionMap.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace appearancetest
{

using kerneltest::Bytes;

class Fields
{
public:
    Fields& I(int32_t value) { return Raw(&value, 4); }
    Fields& D(double value) { return Raw(&value, 8); }
    Fields& B(bool value)
    {
        m_bytes.push_back(value ? 1 : 0);
        return *this;
    }
    Fields& Byte(uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    Fields& C(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        m_bytes.insert(m_bytes.end(), {r, g, b, a});
        return *this;
    }
    Fields& S(const std::string& text)
    {
        const Bytes form = modeltest::ArchiveText(text);
        m_bytes.insert(m_bytes.end(), form.begin(), form.end());
        return *this;
    }
    Fields& Append(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Fields& Raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }

    Bytes m_bytes;
};

// The file being read stores the class in the given version and no CEntity version, so the
// entity part is empty.
class LoadedVersionScope
{
public:
    LoadedVersionScope(const char* className, uint32_t version)
    {
        auto* map = new orlend::model::CVersionMap();
        map->SetVersion(className, version);
        orlend::model::SetActiveVersionMap(map);
    }
    ~LoadedVersionScope() { orlend::model::SetActiveVersionMap(nullptr); }
    LoadedVersionScope(const LoadedVersionScope&) = delete;
    LoadedVersionScope& operator=(const LoadedVersionScope&) = delete;
};

} // namespace appearancetest
