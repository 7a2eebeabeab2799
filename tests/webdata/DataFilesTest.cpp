/*
 * Tests the two data files that are looked up through process-wide singletons, the URL templates
 * expanded from their values, and the functions that replace a data file by a newer one. The
 * fixture redirects both files into a temporary home; a file written there is seen by the next
 * lookup, provided it has not been read since its last release. ProjectDataFiles does without the
 * fixture and reads what the normal search finds. The update tests pass their paths in directly
 * and touch no singleton.
 */
#include "webdata/DataFiles.h"

#include "foundation/LanguageSettings.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/TestFiles.h"
#include "tests/webdata/TableTest.h"
#include "webdata/detail/DataFileUpdate.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

using orlend::utils::orlend_ustring;
namespace webdata = orlend::webdata;

namespace webdata_tests
{

namespace
{

// Points both data files at files of a temporary home, and restores the searched paths,
// the singletons and the language afterwards.
class DataFileTest : public testing::Test
{
protected:
    // Releasing after the paths are set drops whatever an earlier test left loaded, so the next
    // lookup reads from the temporary home.
    DataFileTest()
    {
        webdata::detail::SetTarvioDatPathOverride(orlend_ustring(TarvioPath()));
        webdata::detail::SetI18nDatPathOverride(orlend_ustring(I18nPath()));
        webdata::ReleaseTarvioDatFile();
        webdata::ReleaseI18nDatFile();
    }
    ~DataFileTest() override
    {
        // The singletons are released here so that data read from the temporary home does not
        // reach later tests.
        webdata::ReleaseTarvioDatFile();
        webdata::ReleaseI18nDatFile();
        webdata::detail::SetTarvioDatPathOverride(std::nullopt);
        webdata::detail::SetI18nDatPathOverride(std::nullopt);
        orlend::utils::GetLanguageSettings().SetOverrideLanguage(orlend_ustring());
    }

    std::string TarvioPath() const { return m_home.PathTo("Tarvio.dat"); }
    std::string I18nPath() const { return m_home.PathTo("i18n.dat"); }

    tarvio::testing::ScopedTempHome m_home;
};

// TA_SERVER has no value, and the value of VANDREL_SERVER holds two placeholders itself; the
// expansion rows below depend on both.
const char kProductFile[] = "{VERSION}=7.1\n"
                            "{VANDREL_SERVER}=vandrel.test/{IDP_SERVER}/{CULTURE}\n"
                            "{DASHBOARD_SERVER}=dashboard.test\n"
                            "{TA_SERVER}=\n"
                            "{HELPCENTER_SERVER}=help.test\n"
                            "{EXTENSIONSTORE_SERVER}=store.test\n"
                            "{IDP_SERVER}=idp.test\n"
                            "DASHBOARD_PING=http://{DASHBOARD_SERVER}/ping/{PLATFORM}\n";

} // namespace

TEST_F(DataFileTest, MissingFileIsLookedForAgain)
{
    EXPECT_EQ(webdata::GetTarvioDatInt(u"FILE_VERSION", 1), 1);
    EXPECT_EQ(webdata::GetI18nDatDouble(u"DEFAULT_LATITUDE", 2.5), 2.5);
    // The accessor returns an object even when the file is missing, so callers have to look at
    // IsLoaded.
    EXPECT_FALSE(webdata::GetTarvioDatFile()->m_data.IsLoaded());

    tarvio::testing::WriteWholeFile(TarvioPath(), "FILE_VERSION=3\n");
    tarvio::testing::WriteWholeFile(I18nPath(), "DEFAULT_LATITUDE=47.37\n");
    // The failed lookups above were not remembered: a lookup tries the file again until a load
    // succeeds.
    EXPECT_EQ(webdata::GetTarvioDatInt(u"FILE_VERSION", 1), 3);
    EXPECT_EQ(webdata::GetI18nDatDouble(u"DEFAULT_LATITUDE", 2.5), 47.37);

    // Once read, a file is not read again until its singleton is released.
    tarvio::testing::WriteWholeFile(TarvioPath(), "FILE_VERSION=4\n");
    EXPECT_EQ(webdata::GetTarvioDatInt(u"FILE_VERSION", 1), 3);
    webdata::ReleaseTarvioDatFile();
    EXPECT_EQ(webdata::GetTarvioDatInt(u"FILE_VERSION", 1), 4);
}

TEST_F(DataFileTest, UrlLookupsExpandValueOrDefault)
{
    tarvio::testing::WriteWholeFile(TarvioPath(), kProductFile);
    tarvio::testing::WriteWholeFile(I18nPath(), "DEFAULT_CITY=Z\xC3\xBCrich {PLATFORM}\n");
    // Both placeholders in the stored value are filled: {DASHBOARD_SERVER} from the same file, and
    // {PLATFORM} with linux, which the file does not name.
    EXPECT_EQ(webdata::GetTarvioDatUrl(u"DASHBOARD_PING"), u"http://dashboard.test/ping/linux");
    EXPECT_EQ(webdata::GetTarvioDatUrl(u"EULA_VIEWER"), u"");
    // The key is missing, so the default is expanded in its place. {TA_SERVER} stays as written
    // because its server has no value.
    EXPECT_EQ(webdata::GetTarvioDatUrl(u"EULA_VIEWER", u"{TA_SERVER}/{HELPCENTER_SERVER}"),
              u"{TA_SERVER}/help.test");
    EXPECT_EQ(webdata::GetI18nDatUrl(u"DEFAULT_CITY", u""), u"Z\u00fcrich linux");
}

struct ExpansionRow
{
    std::string name;
    std::u16string urlTemplate;
    std::u16string expected;
};

class ExpansionTable : public DataFileTest, public testing::WithParamInterface<ExpansionRow>
{
};

TEST_P(ExpansionTable, ExpandsInThePlaceholderOrder)
{
    tarvio::testing::WriteWholeFile(TarvioPath(), kProductFile);
    // The language decides two placeholders: {CULTURE} gives the full en-GB and {VWS_CULTURE} just
    // en.
    orlend::utils::GetLanguageSettings().SetOverrideLanguage(u"en-GB");
    EXPECT_EQ(webdata::ExpandUrlTemplate(GetParam().urlTemplate), GetParam().expected);
}

// A placeholder without a value is left standing, whether its server is empty or its name unknown,
// so the gap remains visible in the result. NoBraceUnchanged has a closing brace but no opening
// one.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpansionTable,
    testing::Values(
        ExpansionRow{"Culture", u"x/{CULTURE}/y", u"x/en-GB/y"},
        ExpansionRow{"WebCulture", u"x/{VWS_CULTURE}/y", u"x/en/y"},
        ExpansionRow{"DashboardServer", u"https://{DASHBOARD_SERVER}/a",
                     u"https://dashboard.test/a"},
        ExpansionRow{"HelpCenterServer", u"{HELPCENTER_SERVER}", u"help.test"},
        ExpansionRow{"ExtensionStoreServer", u"{EXTENSIONSTORE_SERVER}", u"store.test"},
        ExpansionRow{"IdpServer", u"{IDP_SERVER}", u"idp.test"},
        ExpansionRow{"Version", u"v{VERSION}", u"v7.1"},
        ExpansionRow{"Platform", u"{PLATFORM}", u"linux"},
        ExpansionRow{"EveryOccurrence", u"{IDP_SERVER}+{IDP_SERVER}", u"idp.test+idp.test"},
        ExpansionRow{"EmptyServerStays", u"http://{TA_SERVER}/x", u"http://{TA_SERVER}/x"},
        ExpansionRow{"UnknownPlaceholderStays", u"{NOT_A_KEY}", u"{NOT_A_KEY}"},
        ExpansionRow{"NoBraceUnchanged", u"DASHBOARD_SERVER}/PLATFORM",
                     u"DASHBOARD_SERVER}/PLATFORM"},
        // The vandrel value holds the later {IDP_SERVER}, expanded by its own later step, and
        // the earlier {CULTURE}, whose step has already run.
        ExpansionRow{"LaterPlaceholderInValue", u"{VANDREL_SERVER}",
                     u"vandrel.test/idp.test/{CULTURE}"}),
    RowName());

TEST_F(DataFileTest, TemplateWithoutBraceNeedsNoDataFile)
{
    // No file was written for this test, so a template without an opening brace must come through
    // untouched with no data file present.
    EXPECT_EQ(webdata::ExpandUrlTemplate(u"http://host/path"), u"http://host/path");
    EXPECT_EQ(webdata::ExpandUrlTemplate(u""), u"");
}

TEST(ProjectDataFiles, NameNoServerAndNoUsageReport)
{
    // No fixture runs here, so the test releases the singletons itself, first to force a fresh
    // read and at the end to leave nothing loaded.
    webdata::ReleaseTarvioDatFile();
    webdata::ReleaseI18nDatFile();
    const std::string product = webdata::GetTarvioDatPath().ToUtf8();
    ASSERT_FALSE(product.empty());
    EXPECT_EQ(product.substr(product.size() - std::string("/support/Tarvio.dat").size()),
              "/support/Tarvio.dat");
    const webdata::TarvioDatFile* file = webdata::GetTarvioDatFile();
    ASSERT_TRUE(file->m_data.IsLoaded());
    EXPECT_FALSE(file->m_data.HasKey(u"DASHBOARD_PING"));
    EXPECT_EQ(webdata::GetTarvioDatUrl(u"DASHBOARD_PING"), u"");
    EXPECT_TRUE(file->m_data.HasKey(u"EULA_VIEWER"));
    // The key exists but its URL is empty, so HasKey and an empty URL answer different questions.
    EXPECT_EQ(webdata::GetTarvioDatUrl(u"EULA_VIEWER"), u"");
    // An empty server name leaves its placeholder standing in a template, as the EmptyServerStays
    // row shows.
    EXPECT_TRUE(file->m_vandrelServer.empty() && file->m_dashboardServer.empty() &&
                file->m_taServer.empty() && file->m_helpCenterServer.empty() &&
                file->m_extensionStoreServer.empty() && file->m_idpServer.empty());
    EXPECT_EQ(webdata::GetTarvioDatInt(u"FILE_VERSION", 0), 1);

    const std::string language = webdata::GetI18nDatPath().ToUtf8();
    ASSERT_FALSE(language.empty());
    EXPECT_NE(language.find("/resources/"), std::string::npos);
    EXPECT_EQ(webdata::GetI18nDatInt(u"FILE_VERSION", 0), 1);
    EXPECT_TRUE(webdata::GetI18nDatFile()->m_data.HasKey(u"DEFAULT_CITY"));
    webdata::ReleaseTarvioDatFile();
    webdata::ReleaseI18nDatFile();
}

struct BodyRow
{
    std::string name;
    std::string body;
    bool accepted;
};

class DatFileBodyTable : public testing::TestWithParam<BodyRow>
{
};

TEST_P(DatFileBodyTable, NeedsBothMarkersInUtf8)
{
    EXPECT_EQ(webdata::detail::IsDatFileBody(GetParam().body), GetParam().accepted);
}

// The markers are matched by their exact text: "VERSION=2" lacks the FILE_ part, and "FILE_VERSION
// = 2" has a blank before the "=". In NotUtf8 the lone byte FC cannot occur in UTF-8. The last row
// has both markers, but its 1048576 slashes push it over the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, DatFileBodyTable,
    testing::Values(BodyRow{"BothMarkers", "[METADATA]\nFILE_VERSION=2\n", true},
                    BodyRow{"MetadataOnly", "[METADATA]\nVERSION=2\n", false},
                    BodyRow{"VersionOnly", "FILE_VERSION=2\n", false},
                    BodyRow{"VersionWithBlank", "[METADATA]\nFILE_VERSION = 2\n", false},
                    BodyRow{"NotUtf8", "[METADATA]\nFILE_VERSION=2\nCITY=Z\xFCrich\n", false},
                    BodyRow{"Empty", "", false},
                    BodyRow{"OverOneMebibyte",
                            "[METADATA]\nFILE_VERSION=2\n" + std::string(1 << 20, '/'), false}),
    RowName());

TEST(DatFileUpdate, ReplacesTheFileKeepingItsMode)
{
    tarvio::testing::TempFolder folder;
    const std::string path = folder.File("Tarvio.dat");
    tarvio::testing::WriteWholeFile(path, "FILE_VERSION=1\n");
    // 0640 differs from the usual modes of a new file, 0600 or 0644, so finding it afterwards
    // shows that it was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(webdata::detail::ReplaceFileContents(orlend_ustring(path), "FILE_VERSION=2\n"));
    EXPECT_EQ(tarvio::testing::ReadWholeFile(path), "FILE_VERSION=2\n");
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing but the file is left in the folder.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Tarvio.dat"});
}

TEST(DatFileUpdate, FailedWriteLeavesNothingBehind)
{
    tarvio::testing::TempFolder folder;
    tarvio::testing::WriteWholeFile(folder.File("plain"), "x");
    // The target's folder is a file, so no temporary file can be made beside it.
    EXPECT_FALSE(webdata::detail::ReplaceFileContents(
        orlend_ustring(folder.File("plain") + "/Tarvio.dat"), "FILE_VERSION=2\n"));
    EXPECT_EQ(tarvio::testing::ReadWholeFile(folder.File("plain")), "x");

    // A full device: the old file stays as it was.
    const std::string path = folder.File("Tarvio.dat");
    tarvio::testing::WriteWholeFile(path, "FILE_VERSION=1\n");
    {
        // The limit covers this one call and ends with the block. The 26 bytes of new contents do
        // not fit, so the write fails.
        tarvio::testing::FileSizeLimit limit(4);
        EXPECT_FALSE(webdata::detail::ReplaceFileContents(orlend_ustring(path),
                                                          "FILE_VERSION=2\n[METADATA]\n"));
    }
    EXPECT_EQ(tarvio::testing::ReadWholeFile(path), "FILE_VERSION=1\n");
    // A leftover temporary file would show up as a third name.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Tarvio.dat", "plain"}));
}

TEST(DatFileUpdate, RefusesWithoutNewerVersionUrlOrHttps)
{
    tarvio::testing::TempFolder folder;
    const std::string path = folder.File("Tarvio.dat");
    tarvio::testing::WriteWholeFile(path, "FILE_VERSION=1\n");
    tarvio::testing::LoopbackHttpServer server(
        [](const tarvio::testing::HttpRequestRecord&) {
            // This body has both markers that IsDatFileBody wants, so the refusals below cannot be
            // put down to bad contents.
            return tarvio::testing::LoopbackHttpServer::Reply(200, {},
                                                              "[METADATA]\nFILE_VERSION=9\n");
        });

    webdata::DatFileUpdate update;
    update.m_newestVersion = 2;
    update.m_url = orlend_ustring(server.Url("/Tarvio.dat"));
    // Version 2 offered to version 2 is not newer. The next call passes that test with 1 but has
    // an http URL, and the third has no URL at all.
    EXPECT_FALSE(webdata::UpdateDatFile(update, 2, orlend_ustring(path)));
    EXPECT_FALSE(webdata::UpdateDatFile(update, 1, orlend_ustring(path)));
    update.m_url.clear();
    EXPECT_FALSE(webdata::UpdateDatFile(update, 1, orlend_ustring(path)));
    // Plain http is never fetched.
    EXPECT_EQ(server.ConnectionCount(), 0);

    // https to a server that speaks no TLS fails in the handshake.
    update.m_url = orlend_ustring("https://127.0.0.1:" + std::to_string(server.Port()) + "/x");
    // Here the version and the scheme are acceptable, so a connection is tried, but no HTTP
    // request reaches the server.
    EXPECT_FALSE(webdata::UpdateDatFile(update, 1, orlend_ustring(path)));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(tarvio::testing::ReadWholeFile(path), "FILE_VERSION=1\n");
}

} // namespace webdata_tests
