#include "tests/xml/XmlTestSupport.h"

#include "tests/support/ScopedTempHome.h"
#include "xml/XMLLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace xml_tests
{
namespace
{

// Every test of this executable runs with HOME, the XDG folders, TMPDIR and the registry in a
// private temporary home, and with the XML library started as the program starts it.
class XmlTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_home = std::make_unique<tarvio::testing::ScopedTempHome>();
        orlend::InitXMLLibrary();
    }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<tarvio::testing::ScopedTempHome> m_home;
};

const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new XmlTestEnvironment);

} // namespace

bool Exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

std::string SourceFile(const std::string& name)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/xml/" + name;
}

std::string ExpandedNames(const std::string& path)
{
    int status = 0;
    std::string output = RunCommand("python3 " + ShellQuote(SourceFile("expanded_names.py")) + " " +
                                        ShellQuote(path) + " 2>&1",
                                    status);
    if (status != 0)
    {
        ADD_FAILURE() << "the namespace-aware parse failed: " << output;
    }
    return output;
}

} // namespace xml_tests
