/*
 * Builds the viewer's usage report as a URL and sends it without waiting for the answer. Send asks
 * BuildUrl for the address; that checks the configured address, lets the shared PingParameters
 * gather and encode the standard fields, and appends the extra parameters. The values come from
 * replaceable sources and from the installed graphics driver provider, which must be in place
 * before a report is built or its OpenGL fields read "unknown". Provider, sources, parameters and
 * the ping itself are function-local statics, made on first use.
 */
#include "webdata/ActivationPing.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/GuidValue.h"
#include "foundation/HookSlot.h"
#include "foundation/LanguageSettings.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CVersionInfo.h"
#include "tools/CommandIds.h"
#include "webdata/DataFiles.h"
#include "webdata/GraphicsDriverInfo.h"
#include "webdata/HttpClient.h"
#include "webdata/UrlParts.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <sys/utsname.h>

namespace orlend::webservices
{

using orlend::utils::orlend_ustring;

namespace
{

// The constructor uses each name twice, as the notification set for an outcome and in the list its
// observers start with, so the two uses must stay the same.
const char kReturnedNotification[] = "ActivationPingRequestReturned";
const char kFailedNotification[] = "ActivationPingRequestFailed";

// The viewer's own edition code; the viewer always passes edition 0.
const char16_t kViewerEdition[] = u"viewer";

// The OpenGL features of the "gldx" word, bit i for the i-th name.
const char16_t* const kFeatureExtensions[] = {
    u"GL_ARB_framebuffer_object",
    u"GL_EXT_framebuffer_object",
    u"GL_EXT_framebuffer_blit",
    u"GL_EXT_framebuffer_multisample",
    u"GL_EXT_packed_depth_stencil",
    u"GL_EXT_bgra",
    u"GL_ARB_shadow",
};

// The texts of the report are cut to this many code units.
constexpr size_t kMaxDriverText = 100;

utils::HookSlot<GraphicsDriverInfoProvider>& Provider()
{
    static utils::HookSlot<GraphicsDriverInfoProvider> slot;
    return slot;
}

PingParameters::Sources& CurrentSources()
{
    // The defaults hold until SetSources assigns over them.
    static PingParameters::Sources sources = PingParameters::DefaultSources();
    return sources;
}

std::unique_ptr<CActivationPing>& PingInstance()
{
    // The report unregisters from the notification centre when it is destroyed at exit, so
    // the centre must be made first: statics are destroyed in the reverse order.
    ::GetNotificationCenter();
    static std::unique_ptr<CActivationPing> instance;
    return instance;
}

// "major.minor" of the running kernel's release ("6.1.0-13-amd64" gives "6.1").
orlend_ustring KernelVersion()
{
    struct utsname names = {};
    if (::uname(&names) != 0)
    {
        // An empty version is left out of the query by BuildQuery.
        return {};
    }
    const std::string release = names.release;
    size_t end = 0;
    int dots = 0;
    while (end < release.size() &&
           (std::isdigit(static_cast<unsigned char>(release[end])) || release[end] == '.'))
    {
        // The second dot ends the number, as does any character that is neither digit nor dot:
        // "6.1.0" stops after "6.1", and "5.15-rc1" gives "5.15".
        if (release[end] == '.' && ++dots == 2)
        {
            break;
        }
        ++end;
    }
    return orlend_ustring(release.substr(0, end));
}

// "64" on a 64-bit machine: the kernel's machine name says so.
orlend_ustring MachineBits()
{
    struct utsname names = {};
    // Names such as "x86_64" and "aarch64" match. A 32-bit program on such a kernel thus reports
    // 64 here and 32 in "ta_bits"; the pointer size decides only when the name doesn't.
    if (::uname(&names) == 0 && std::string(names.machine).find("64") != std::string::npos)
    {
        return u"64";
    }
    return sizeof(void*) == 8 ? u"64" : u"32";
}

// The first code units of a driver text, never ending in half a surrogate pair.
orlend_ustring DriverText(const orlend_ustring& text)
{
    size_t length = std::min(text.size(), kMaxDriverText);
    // Only a text that was really cut is checked. If the 100th unit is the first half of a pair,
    // its other half is gone, so the text ends at 99 units.
    if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 &&
        text[length - 1] <= 0xDBFF)
    {
        --length;
    }
    return text.substr(0, length);
}

} // namespace

GraphicsDriverInfoProvider InstallGraphicsDriverInfoProvider(GraphicsDriverInfoProvider provider)
{
    return Provider().Set(std::move(provider));
}

IGraphicsDriverInfo* GetCurrentGraphicsDriverInfo()
{
    const GraphicsDriverInfoProvider& provider = Provider().Get();
    // The provider is asked on each call and nothing is cached here; without one the answer is
    // null, which Fill handles.
    return provider ? provider() : nullptr;
}

ActivationPing::ActivationPing()
{
    m_successCommand = commands::kActivationPingSucceededCommand;
    m_successNotification = kReturnedNotification;
    m_failureCommand = commands::kActivationPingFailedCommand;
    m_failureNotification = kFailedNotification;
    m_observers.Start({kReturnedNotification, kFailedNotification});
}

ActivationPing::~ActivationPing() = default;

bool ActivationPing::ParseResponse(const std::string&)
{
    // The content of the answer doesn't matter, so any body is accepted.
    return true;
}

void ActivationPing::OnSuccess() {}

void ActivationPing::OnFailure() {}

PingParameters::Sources PingParameters::DefaultSources()
{
    Sources sources;
    // The sources are functions, not stored values, so a language changed while the program runs
    // shows in the next report.
    sources.systemLanguage = []
    { return orlend::utils::GetLanguageSettings().GetSystemLanguage(); };
    sources.interfaceLanguage = [] { return orlend::utils::GetLanguageSettings().GetLanguage(); };
    sources.osVersion = KernelVersion;
    return sources;
}

void PingParameters::SetSources(const Sources& sources)
{
    // Replaces the whole set: a source left empty gives an empty field, which BuildQuery leaves
    // out.
    CurrentSources() = sources;
}

const std::vector<orlend_ustring>& PingParameters::ReportKeys()
{
    // The order here is the order of the fields in the query.
    static const std::vector<orlend_ustring> keys = {
        u"cid", u"cv",  u"ctyp", u"ta_bits", u"os_bits", u"tahl", u"hl",
        u"os",  u"osv", u"glvr", u"glvn",    u"glr",     u"gldx"};
    return keys;
}

// The id is made once and kept in the preferences, so later reports carry the same one. If no GUID
// can be made, nothing is stored and the next call tries again.
orlend_ustring PingParameters::GetClientId()
{
    orlend::prefs::IPreferences* preferences = orlend::prefs::GetPreferences();
    orlend_ustring id = preferences->GetString(u"Application", u"CID", u"");
    if (id.empty())
    {
        orlend::utils::GuidValue guid;
        if (orlend::utils::CreateGuid(guid) != S_OK)
        {
            return {};
        }
        id = guid.ToString();
        (void)preferences->SetString(u"Application", u"CID", id);
    }
    return id;
}

void PingParameters::Fill(int32_t edition)
{
    const Sources& sources = CurrentSources();
    // The parameters object is shared between reports, so values of the last one are dropped
    // first.
    m_values.clear();
    m_values[u"cid"] = GetClientId();
    m_values[u"cv"] = u"p" + orlend::model::CVersionInfo().ToString();
    // Any other edition gives an empty value, and the field then drops out of the query.
    m_values[u"ctyp"] = edition == 0 ? orlend_ustring(kViewerEdition) : orlend_ustring();
    m_values[u"ta_bits"] = sizeof(void*) == 8 ? u"64" : u"32";
    m_values[u"os_bits"] = MachineBits();
    m_values[u"tahl"] = sources.systemLanguage ? sources.systemLanguage() : orlend_ustring();
    m_values[u"hl"] = sources.interfaceLanguage ? sources.interfaceLanguage() : orlend_ustring();
    m_values[u"os"] = u"linux";
    m_values[u"osv"] = sources.osVersion ? sources.osVersion() : orlend_ustring();
    IGraphicsDriverInfo* driver = GetCurrentGraphicsDriverInfo();
    if (driver == nullptr)
    {
        for (const char16_t* key : {u"glvr", u"glvn", u"glr", u"gldx"})
        {
            // A word instead of an empty value keeps these four fields in the query.
            m_values[key] = u"unknown";
        }
        return;
    }
    m_values[u"glvr"] = DriverText(driver->GetGLVersion());
    m_values[u"glvn"] = DriverText(driver->GetGLVendor());
    m_values[u"glr"] = DriverText(driver->GetGLRenderer());
    uint32_t features = 0;
    // The bound must match the length of kFeatureExtensions, and the order of that list fixes the
    // meaning of each bit in the report.
    for (uint32_t i = 0; i < 7; ++i)
    {
        if (driver->IsGLExtensionSupported(kFeatureExtensions[i]))
        {
            features |= 1u << i;
        }
    }
    orlend_ustring word;
    // Support for names 0, 2 and 5 gives 1 + 4 + 32 = 37, written as "0001-00000025".
    word.Format(u"%04x-%08x", 1u, features);
    m_values[u"gldx"] = word;
}

orlend_ustring PingParameters::BuildQuery(const std::vector<orlend_ustring>& keys, int32_t edition)
{
    Fill(edition);
    orlend_ustring query;
    bool first = true;
    for (const orlend_ustring& key : keys)
    {
        if (!first)
        {
            query += u"&";
        }
        first = false;
        const auto found = m_values.find(key);
        // A key that Fill doesn't know is treated like one with an empty value: it adds no pair.
        if (found != m_values.end() && !found->second.empty())
        {
            query += key + u"=" + orlend::internet::UrlEncode(found->second, true);
        }
    }
    return query;
}

PingParameters& GetPingParameters()
{
    static PingParameters parameters;
    return parameters;
}

void CActivationPing::SetExtraParameter(const ustring& key, const ustring& value)
{
    m_extraParameters[key] = value;
}

orlend_ustring CActivationPing::GetExtraParameter(const ustring& key) const
{
    const auto found = m_extraParameters.find(key);
    // A key that was never set and one set to an empty value look the same to the caller.
    return found == m_extraParameters.end() ? orlend_ustring() : found->second;
}

orlend_ustring CActivationPing::BuildUrl(int32_t importExport, int32_t edition)
{
    const orlend_ustring address = orlend::webdata::GetTarvioDatUrl(u"DASHBOARD_PING");
    orlend::internet::UrlParts parts;
    // The parts serve only as a check that the address is a web address with a host; the URL
    // itself is built from the address text. An empty result tells Send to do nothing.
    if (address.empty() || !parts.Parse(address) || parts.host.empty() ||
        (parts.schemeCode != orlend::internet::kSchemeHttp &&
         parts.schemeCode != orlend::internet::kSchemeHttps))
    {
        return {};
    }
    // Only the value 1 adds the import-export mark. The slash and question mark are added here, so
    // the configured address must carry neither.
    orlend_ustring url = address + (importExport == 1 ? u"/?importexport=1&" : u"/?");
    url += GetPingParameters().BuildQuery(PingParameters::ReportKeys(), edition);
    for (const auto& [key, value] : m_extraParameters)
    {
        // Keys are encoded as well as values, so an extra parameter can't break up the query. The
        // standard fields come before, hence the leading separator.
        url += u"&" + orlend::internet::UrlEncode(key, true) + u"=" +
               orlend::internet::UrlEncode(value, true);
    }
    return url;
}

void CActivationPing::Send(int32_t importExport, int32_t edition)
{
    const orlend_ustring url = BuildUrl(importExport, edition);
    if (url.empty())
    {
        return;
    }
    m_request.SetUrl(url, m_hTargetWnd);
    m_request.SendAsync();
}

CActivationPing* GetActivationPing()
{
    std::unique_ptr<CActivationPing>& instance = PingInstance();
    if (!instance)
    {
        // Made on the first request and again after ReleaseActivationPing, which destroys the
        // object; pointers handed out earlier are then no longer valid.
        instance = std::make_unique<CActivationPing>();
    }
    return instance.get();
}

void ReleaseActivationPing()
{
    PingInstance().reset();
}

} // namespace orlend::webservices
