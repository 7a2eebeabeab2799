/*
 * Answers lookups from two key=value files that are read on demand, and replaces those files with
 * newer downloads. A lookup goes through a singleton getter, which creates the object on first use
 * and tries the load again while nothing has been read; URL lookups then expand placeholders with
 * values held by the product singleton. An update runs the other way: version and URL checks, a
 * download into memory, a check of the body, a replacement on disk, and last the release of the
 * singleton, so the next lookup parses the new file.
 */
#include "webdata/DataFiles.h"

#include "foundation/LanguageSettings.h"
#include "foundation/PreferenceServices.h"
#include "foundation/SupportFiles.h"
#include "platform/win32/AtomicReplace.h"
#include "webdata/UrlParts.h"
#include "webdata/detail/CurlTransfer.h"
#include "webdata/detail/DataFileUpdate.h"

#include <cerrno>
#include <curl/curl.h>
#include <memory>
#include <sys/stat.h>

namespace orlend::webdata
{

using orlend::utils::orlend_ustring;

namespace
{

// An unset optional means the usual search; a set one wins even when it holds an empty path, which
// then counts as "not found".
std::optional<orlend_ustring>& TarvioPathOverride()
{
    static std::optional<orlend_ustring> path;
    return path;
}

std::optional<orlend_ustring>& I18nPathOverride()
{
    static std::optional<orlend_ustring> path;
    return path;
}

// Returns the holder itself by reference, so the getter can fill it and the release function can
// empty it.
std::unique_ptr<TarvioDatFile>& TarvioInstance()
{
    static std::unique_ptr<TarvioDatFile> instance;
    return instance;
}

std::unique_ptr<I18nDatFile>& I18nInstance()
{
    static std::unique_ptr<I18nDatFile> instance;
    return instance;
}

void LoadWhenFound(DatFile& data, const orlend_ustring& path)
{
    // An empty path leaves the object unloaded, which is what makes the next call search again.
    if (!data.IsLoaded() && !path.empty())
    {
        data.LoadDatFile(path);
    }
}

// A GET over https only (redirects too) with the server's certificate verified, the
// client's 30-second time-outs and a body of at most the limit; false on any failure.
bool FetchHttps(const orlend_ustring& url, size_t limit, std::string& body, long& status)
{
    orlend::internet::detail::TransferRequest request;
    request.url = url.ToUtf8();
    request.httpsOnly = true;
    request.maxBodyBytes = limit;
    orlend::internet::detail::TransferResult result;
    orlend::internet::detail::PerformTransfer(request, result);
    // Completed means only that a reply arrived: a 404 still returns true here, so the caller must
    // check the status. On false, body and status are left as they were.
    if (!result.completed)
    {
        return false;
    }
    status = result.status;
    body = std::move(result.body);
    return true;
}

} // namespace

TarvioDatFile::TarvioDatFile()
{
    // The load has to come first, because the server values are copied out of m_data.
    EnsureLoaded();
    ReadServerValues();
}

void TarvioDatFile::EnsureLoaded()
{
    if (!m_data.IsLoaded())
    {
        LoadWhenFound(m_data, GetTarvioDatPath());
    }
}

void TarvioDatFile::ReadServerValues()
{
    // The braces are part of the key in the file, so the same text serves as key and as
    // placeholder in templates. An absent key gives an empty member, which ExpandUrlTemplate
    // skips.
    m_version = m_data.GetString(u"{VERSION}", u"");
    m_vandrelServer = m_data.GetString(u"{VANDREL_SERVER}", u"");
    m_dashboardServer = m_data.GetString(u"{DASHBOARD_SERVER}", u"");
    m_taServer = m_data.GetString(u"{TA_SERVER}", u"");
    m_helpCenterServer = m_data.GetString(u"{HELPCENTER_SERVER}", u"");
    m_extensionStoreServer = m_data.GetString(u"{EXTENSIONSTORE_SERVER}", u"");
    m_idpServer = m_data.GetString(u"{IDP_SERVER}", u"");
}

I18nDatFile::I18nDatFile()
{
    EnsureLoaded();
}

void I18nDatFile::EnsureLoaded()
{
    if (!m_data.IsLoaded())
    {
        LoadWhenFound(m_data, GetI18nDatPath());
    }
}

orlend_ustring GetTarvioDatPath()
{
    if (TarvioPathOverride())
    {
        return *TarvioPathOverride();
    }
    return orlend::utils::FindSupportFile(u"Tarvio.dat", u"support");
}

orlend_ustring GetI18nDatPath()
{
    if (I18nPathOverride())
    {
        return *I18nPathOverride();
    }
    return orlend::utils::GetLocalizedResourcePath(u"i18n.dat");
}

TarvioDatFile* GetTarvioDatFile()
{
    std::unique_ptr<TarvioDatFile>& instance = TarvioInstance();
    if (!instance)
    {
        instance = std::make_unique<TarvioDatFile>();
    }
    else
    {
        // Retries a file that was not found earlier; once loaded, this returns at once.
        instance->EnsureLoaded();
    }
    // The singleton keeps ownership, so the pointer is valid only until the matching release
    // function runs.
    return instance.get();
}

I18nDatFile* GetI18nDatFile()
{
    std::unique_ptr<I18nDatFile>& instance = I18nInstance();
    if (!instance)
    {
        instance = std::make_unique<I18nDatFile>();
    }
    else
    {
        instance->EnsureLoaded();
    }
    return instance.get();
}

void ReleaseTarvioDatFile()
{
    TarvioInstance().reset();
}

void ReleaseI18nDatFile()
{
    I18nInstance().reset();
}

int32_t GetTarvioDatInt(const orlend_ustring& key, int32_t defaultValue)
{
    return GetTarvioDatFile()->m_data.GetInt(key, defaultValue);
}

double GetTarvioDatDouble(const orlend_ustring& key, double defaultValue)
{
    return GetTarvioDatFile()->m_data.GetDouble(key, defaultValue);
}

int32_t GetI18nDatInt(const orlend_ustring& key, int32_t defaultValue)
{
    return GetI18nDatFile()->m_data.GetInt(key, defaultValue);
}

double GetI18nDatDouble(const orlend_ustring& key, double defaultValue)
{
    return GetI18nDatFile()->m_data.GetDouble(key, defaultValue);
}

orlend_ustring GetTarvioDatUrl(const orlend_ustring& key, const orlend_ustring& defaultValue)
{
    // The default is expanded as well, so callers may pass a template as the default.
    return ExpandUrlTemplate(GetTarvioDatFile()->m_data.GetString(key, defaultValue));
}

orlend_ustring GetTarvioDatUrl(const orlend_ustring& key)
{
    return GetTarvioDatUrl(key, orlend_ustring());
}

orlend_ustring GetI18nDatUrl(const orlend_ustring& key, const orlend_ustring& defaultValue)
{
    return ExpandUrlTemplate(GetI18nDatFile()->m_data.GetString(key, defaultValue));
}

orlend_ustring ExpandUrlTemplate(const orlend_ustring& urlTemplate)
{
    orlend_ustring url = urlTemplate;
    // Leaving here also spares plain URLs the creation of the product singleton.
    if (url.find(u'{') == orlend_ustring::npos)
    {
        return url;
    }
    const orlend::utils::LanguageSettings& language = orlend::utils::GetLanguageSettings();
    url.Replace(u"{CULTURE}", language.GetLanguage());
    url.Replace(u"{VWS_CULTURE}", language.GetWebCulture());
    const TarvioDatFile* product = GetTarvioDatFile();
    // The array order is the replacement order. With "{VERSION}" last, a "{TA_SERVER}" value of
    // "host{VERSION}" and a version of 7 end up as "host7".
    const std::pair<const char16_t*, const orlend_ustring*> servers[] = {
        {u"{VANDREL_SERVER}", &product->m_vandrelServer},
        {u"{DASHBOARD_SERVER}", &product->m_dashboardServer},
        {u"{TA_SERVER}", &product->m_taServer},
        {u"{HELPCENTER_SERVER}", &product->m_helpCenterServer},
        {u"{EXTENSIONSTORE_SERVER}", &product->m_extensionStoreServer},
        {u"{IDP_SERVER}", &product->m_idpServer},
        {u"{VERSION}", &product->m_version},
    };
    for (const auto& [placeholder, value] : servers)
    {
        // An unknown server keeps its placeholder in the URL instead of silently vanishing from
        // it.
        if (!value->empty())
        {
            url.Replace(placeholder, *value);
        }
    }
    url.Replace(u"{PLATFORM}", u"linux");
    return url;
}

namespace detail
{

bool IsDatFileBody(const std::string& body)
{
    // The size limit also keeps the cast to int32_t below in range.
    if (body.empty() || body.size() > kMaxDatFileDownloadBytes)
    {
        return false;
    }
    orlend_ustring text;
    if (!text.AssignUtf8(body.data(), static_cast<int32_t>(body.size())))
    {
        return false;
    }
    // Both markers must be present, so an error page sent with status 200 does not overwrite a
    // data file.
    return text.find(u"FILE_VERSION=") != orlend_ustring::npos &&
           text.find(u"[METADATA]") != orlend_ustring::npos;
}

bool ReplaceFileContents(const orlend_ustring& path, const std::string& bytes)
{
    const std::string target = path.ToUtf8();
    if (target.empty())
    {
        return false;
    }
    mode_t mode = tarvio::win32::DefaultFileMode();
    struct stat info = {};
    // When stat fails, as for a file that does not exist yet, the default mode stays and the file
    // is created.
    if (::stat(target.c_str(), &info) == 0)
    {
        // A directory or device at the path is never replaced.
        if (!S_ISREG(info.st_mode))
        {
            return false;
        }
        // The mask drops the file type bits and keeps the permissions: 0100644 becomes 0644.
        mode = info.st_mode & 07777;
    }
    std::string temp;
    // The new file is made beside the target because a rename replaces atomically only within one
    // file system.
    const int fd = tarvio::win32::OpenTempBeside(target, temp);
    if (fd < 0)
    {
        return false;
    }
    if (!tarvio::win32::WriteAll(fd, bytes.data(), bytes.size()))
    {
        tarvio::win32::AbandonTempFile(fd, temp);
        return false;
    }
    return tarvio::win32::CommitTempFile(fd, temp, target, mode, false);
}

void SetTarvioDatPathOverride(const std::optional<orlend_ustring>& path)
{
    // A file already loaded stays in use after the path changes; release the singleton to have the
    // new path read.
    TarvioPathOverride() = path;
}

void SetI18nDatPathOverride(const std::optional<orlend_ustring>& path)
{
    I18nPathOverride() = path;
}

} // namespace detail

bool UpdateDatFile(const DatFileUpdate& update, int32_t localVersion, const orlend_ustring& path)
{
    // An equal version counts as current: local 5 against newest 5 returns before anything is
    // sent.
    if (localVersion >= update.m_newestVersion || update.m_url.empty() || path.empty())
    {
        return false;
    }
    // Data files steer where the program connects, so they come only over a verified
    // secure connection.
    orlend::internet::UrlParts parts;
    if (!parts.Parse(update.m_url) || parts.schemeCode != orlend::internet::kSchemeHttps)
    {
        return false;
    }
    std::string body;
    long status = 0;
    // The order matters: status and body mean something only after FetchHttps has succeeded.
    if (!FetchHttps(update.m_url, kMaxDatFileDownloadBytes, body, status) || status != 200 ||
        !detail::IsDatFileBody(body))
    {
        return false;
    }
    return detail::ReplaceFileContents(path, body);
}

bool UpdateTarvioDatFile(const DatFileUpdate& update)
{
    // Without a "FILE_VERSION" entry the local version is 1, so any update from version 2 on
    // qualifies.
    if (!UpdateDatFile(update, GetTarvioDatInt(u"FILE_VERSION", 1), GetTarvioDatPath()))
    {
        return false;
    }
    // Released only after a successful replacement; a failed update keeps the loaded values in
    // use.
    ReleaseTarvioDatFile();
    return true;
}

bool UpdateI18nDatFile(const DatFileUpdate& update)
{
    if (!UpdateDatFile(update, GetI18nDatInt(u"FILE_VERSION", 1), GetI18nDatPath()))
    {
        return false;
    }
    ReleaseI18nDatFile();
    return true;
}

orlend::prefs::LanguageDataService MakeLanguageDataService()
{
    orlend::prefs::LanguageDataService service;
    // The lambdas capture nothing and look the singleton up at each call, so the service stays
    // usable after ReleaseI18nDatFile.
    service.getNumber = [](const orlend_ustring& key, double defaultValue)
    { return GetI18nDatDouble(key, defaultValue); };
    // Goes through the URL lookup, so texts from this service have their placeholders expanded.
    service.getText = [](const orlend_ustring& key, const orlend_ustring& defaultValue)
    { return GetI18nDatUrl(key, defaultValue); };
    return service;
}

} // namespace orlend::webdata
