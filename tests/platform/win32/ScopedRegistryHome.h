#pragma once

// A fresh private folder for one test, with HOME, the XDG folders, TMPDIR and
// TARVIO_REGISTRY_DIR pointed into it, so a test never touches the real home folder and
// every test starts with empty registry hives. Everything is restored and removed at the
// end of the scope.

#include <cstdio>
#include <fstream>
#include <ftw.h>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace registry_tests
{

class ScopedRegistryHome
{
public:
    ScopedRegistryHome()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base ? base : "/tmp") + "/tarvio-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
        {
            throw std::runtime_error("mkdtemp failed");
        }
        m_root = pattern;
        const std::string registry = m_root + "/registry";
        mkdir(registry.c_str(), 0700);
        Set("HOME", m_root);
        Set("XDG_CONFIG_HOME", m_root + "/config");
        Set("XDG_DATA_HOME", m_root + "/data");
        Set("XDG_CACHE_HOME", m_root + "/cache");
        Set("TMPDIR", m_root);
        Set("TARVIO_REGISTRY_DIR", registry);
    }

    ~ScopedRegistryHome()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
            {
                setenv(name.c_str(), value->c_str(), 1);
            }
            else
            {
                unsetenv(name.c_str());
            }
        }
        nftw(
            m_root.c_str(),
            [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

    ScopedRegistryHome(const ScopedRegistryHome&) = delete;
    ScopedRegistryHome& operator=(const ScopedRegistryHome&) = delete;

    const std::string& Root() const { return m_root; }
    std::string RegistryFolder() const { return m_root + "/registry"; }
    std::string UserHive() const { return RegistryFolder() + "/user"; }
    std::string MachineHive() const { return RegistryFolder() + "/machine"; }

    // Points TARVIO_REGISTRY_DIR somewhere else for the rest of the scope.
    void SetRegistryFolder(const std::string& folder)
    {
        setenv("TARVIO_REGISTRY_DIR", folder.c_str(), 1);
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    void Set(const std::string& name, const std::string& value)
    {
        if (m_saved.count(name) == 0)
        {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::string m_root;
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace registry_tests
