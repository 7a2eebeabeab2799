#pragma once

// The program's two data files, read on first use: the product data file "Tarvio.dat"
// (support folder "support") with the server names and web link templates, and the language
// data file "i18n.dat" of the interface language. Lookups give their defaults while a file
// is missing, and a missing file is looked for again at every lookup. URL templates expand
// their placeholders in braces (ExpandUrlTemplate).
//
// Interface thread only: the singletons take no lock.

#include "foundation/PreferenceServices.h"
#include "foundation/orlend_ustring.h"
#include "webdata/DatFile.h"

#include <cstdint>

namespace orlend::webdata
{

class TarvioDatFile
{
public:
    using ustring = orlend::utils::orlend_ustring;

    // Reads the file when it is found, then its seven server values.
    TarvioDatFile();

    // Reads the file when it has not been read yet and its path is known.
    void EnsureLoaded();
    // The server values, read once at creation ("{VERSION}", "{VANDREL_SERVER}", ...).
    void ReadServerValues();

    DatFile m_data;
    ustring m_version;
    ustring m_vandrelServer;
    ustring m_dashboardServer;
    ustring m_taServer;
    ustring m_helpCenterServer;
    ustring m_extensionStoreServer;
    ustring m_idpServer;
};

class I18nDatFile
{
public:
    I18nDatFile();
    void EnsureLoaded();

    DatFile m_data;
};

// Where the files are: FindSupportFile of "Tarvio.dat" in the subfolder "support", and
// GetLocalizedResourcePath of "i18n.dat"; empty when not found.
orlend::utils::orlend_ustring GetTarvioDatPath();
orlend::utils::orlend_ustring GetI18nDatPath();

// The singletons, made (and read) on first use; releasing deletes them, so the next use
// reads the file again.
TarvioDatFile* GetTarvioDatFile();
I18nDatFile* GetI18nDatFile();
void ReleaseTarvioDatFile();
void ReleaseI18nDatFile();

int32_t GetTarvioDatInt(const orlend::utils::orlend_ustring& key, int32_t defaultValue);
double GetTarvioDatDouble(const orlend::utils::orlend_ustring& key, double defaultValue);
int32_t GetI18nDatInt(const orlend::utils::orlend_ustring& key, int32_t defaultValue);
double GetI18nDatDouble(const orlend::utils::orlend_ustring& key, double defaultValue);

// The value of the key (or the default) expanded by ExpandUrlTemplate.
orlend::utils::orlend_ustring GetTarvioDatUrl(const orlend::utils::orlend_ustring& key,
                                              const orlend::utils::orlend_ustring& defaultValue);
orlend::utils::orlend_ustring GetTarvioDatUrl(const orlend::utils::orlend_ustring& key);
orlend::utils::orlend_ustring GetI18nDatUrl(const orlend::utils::orlend_ustring& key,
                                            const orlend::utils::orlend_ustring& defaultValue);

// Replaces, in this order and one pass each: "{CULTURE}" by the interface language,
// "{VWS_CULTURE}" by its web culture, each server placeholder of the product data file whose
// value is not empty ("{VANDREL_SERVER}", "{DASHBOARD_SERVER}", "{TA_SERVER}",
// "{HELPCENTER_SERVER}", "{EXTENSIONSTORE_SERVER}", "{IDP_SERVER}", then "{VERSION}"), and
// "{PLATFORM}" by "linux". A value holding a placeholder of a later step is expanded by that
// step, one of an earlier step is not. A template without "{" comes back unchanged.
orlend::utils::orlend_ustring ExpandUrlTemplate(const orlend::utils::orlend_ustring& urlTemplate);

// A newer data file on the web: its file version and where to fetch it.
struct DatFileUpdate
{
    int32_t m_newestVersion = 0;
    orlend::utils::orlend_ustring m_url;
};

// The most bytes a downloaded data file may have.
inline constexpr size_t kMaxDatFileDownloadBytes = size_t(1) << 20;

// Replaces the file at the path by the update's download when the local version is below
// the update's: the URL must be https (the server's certificate is verified), the reply
// status 200 and the body at most kMaxDatFileDownloadBytes of UTF-8 text holding
// "FILE_VERSION=" and "[METADATA]". The body is written to a new file beside the old one and
// renamed over it, so a failure leaves the old file as it was. True when it was replaced.
// Blocks the caller for the transfer (30-second time-outs).
bool UpdateDatFile(const DatFileUpdate& update, int32_t localVersion,
                   const orlend::utils::orlend_ustring& path);
// UpdateDatFile on one of the two files (its "FILE_VERSION", default 1, and its path); a
// replaced file's singleton is deleted so that the next lookup reads the new file.
bool UpdateTarvioDatFile(const DatFileUpdate& update);
bool UpdateI18nDatFile(const DatFileUpdate& update);

// The language data file as the foundation's language data service (the default location
// of new models reads its keys through it); the start-up installs it.
orlend::prefs::LanguageDataService MakeLanguageDataService();

} // namespace orlend::webdata
