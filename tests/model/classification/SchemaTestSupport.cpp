/*
 * Builds schema documents for the tests, has xmllint judge them and loads them through CSchema. A
 * document is the text of XsdHead, the test's own declarations and XsdTail joined together;
 * WriteText must store it before XsdCompileErrors or LoadXsd is given the path. TestType looks
 * types up by the expanded name that TestName builds.
 */
#include "tests/model/classification/SchemaTestSupport.h"

#include "model/classification/CSchema.h"
#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace classificationtest
{

using orlend::utils::orlend_ustring;

std::string XsdHead(const std::string& extra)
{
    return "<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:t=\"urn:test\" targetNamespace=\"urn:test\" version=\"1.2\"" +
           extra + ">\n";
}

std::string XsdTail()
{
    return "</xs:schema>\n";
}

void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps the line ends as written. The temporary stream closes at the end of the
    // statement, so a reader started next finds the whole text.
    std::ofstream(path, std::ios::binary) << text;
}

std::string XsdCompileErrors(const std::string& path)
{
    int status = 0;
    const std::string quoted = tarvio::testing::ShellQuote(path);
    // Validating the schema document against itself: status 5 (and "failed to compile")
    // tells a schema that does not compile; any other verdict is about the instance.
    const std::string output = tarvio::testing::RunCommand(
        "xmllint --noout --schema " + quoted + " " + quoted + " 2>&1", status);
    // A negative status counts as an error too. Empty output then needs a replacement text,
    // because callers take an empty result as a schema that compiles.
    if (status == 5 || status < 0 || output.find("failed to compile") != std::string::npos)
    {
        return output.empty() ? std::string("xmllint did not run") : output;
    }
    return std::string();
}

orlend::model::CSchema* LoadXsd(const std::string& path, int32_t* status)
{
    return orlend::model::CSchema::FromXsdFile(orlend_ustring(path), nullptr, nullptr, status);
}

orlend_ustring TestName(const char* local)
{
    return orlend_ustring(u"urn:test:") + orlend_ustring(local);
}

orlend::model::CSchemaType* TestType(const orlend::model::CSchema& schema, const char* local)
{
    return schema.FindType(TestName(local));
}

} // namespace classificationtest
