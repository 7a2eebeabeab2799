#pragma once

// A private temporary home for one test.
//
// The constructor makes a fresh folder with mkdtemp (below $TMPDIR, else /tmp) and points
// the environment into it:
//
//     HOME                 <root>/home
//     XDG_CONFIG_HOME      <root>/home/.config
//     XDG_DATA_HOME        <root>/home/.local/share
//     XDG_CACHE_HOME       <root>/home/.cache
//     TMPDIR               <root>/tmp
//     TARVIO_REGISTRY_DIR  <root>/registry
//
// Only home, tmp and registry exist at the start; the XDG folders are left for the code
// under test to make. The destructor restores every variable (or unsets it again) and
// removes the whole tree without following symbolic links. Use one per test, as a member
// of the fixture:
//
//     class MyTest : public testing::Test
//     {
//     protected:
//         tarvio::testing::ScopedTempHome m_home;
//     };
//
// Failing to make the folder throws std::runtime_error, which fails the test.

#include <string>
#include <utility>
#include <vector>

namespace tarvio::testing
{

class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();
    ScopedTempHome(const ScopedTempHome&) = delete;
    ScopedTempHome& operator=(const ScopedTempHome&) = delete;

    // The mkdtemp folder holding everything.
    const std::string& Root() const { return m_root; }
    std::string Home() const { return m_root + "/home"; }
    std::string Temp() const { return m_root + "/tmp"; }
    std::string Registry() const { return m_root + "/registry"; }
    // The files of the two registry hives in Registry().
    std::string UserHive() const { return Registry() + "/user"; }
    std::string MachineHive() const { return Registry() + "/machine"; }
    // A path below the root ("data/a.txt" gives <root>/data/a.txt); nothing is created.
    std::string PathTo(const std::string& relative) const { return m_root + "/" + relative; }

    // Points TARVIO_REGISTRY_DIR somewhere else for the rest of the scope.
    void SetRegistryFolder(const std::string& folder);

    // The whole file (empty when it cannot be read), and writing a whole file.
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& contents);

private:
    std::string m_root;
    // Each variable with its old value, and whether it was set.
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

} // namespace tarvio::testing
