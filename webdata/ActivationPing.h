#pragma once

// The start-up usage report: one GET at the end of start-up that reports the installation
// identifier, the program version and edition, the system, the languages and the graphics
// driver, fire and forget.
//
// The report is sent only when the product data file names its address ("DASHBOARD_PING",
// expanded): an empty address, or one that is no http or https URL with a host, sends
// nothing. Every query value is percent-encoded from UTF-8 (UrlEncode). The transfer runs
// on a worker thread; its outcome arrives at the target as command 28000 (finished,
// whatever the status) or 28001 (failed) on the interface thread, and changes nothing.
// Interface thread only.

#include "foundation/ObserverRegistration.h"
#include "foundation/orlend_ustring.h"
#include "webdata/WebServiceRequestBase.h"

#include <functional>
#include <map>
#include <vector>

namespace orlend::webservices
{

// The web-service request of the report: registered for "ActivationPingRequestReturned"
// and "ActivationPingRequestFailed"; any reply is accepted and its handlers do nothing.
class ActivationPing : public WebServiceRequestBase
{
public:
    ActivationPing();
    ~ActivationPing() override;

    bool ParseResponse(const std::string& reply) override;
    void OnSuccess() override;
    void OnFailure() override;

private:
    ObserverRegistration m_observers{this};
};

// The parameter table of the report: key to value, filled afresh for every query.
class PingParameters
{
public:
    using ustring = orlend::utils::orlend_ustring;

    // Where the values come from; tests replace these. Defaults: the language settings'
    // system and interface languages, the kernel release's "major.minor", and the
    // preferences of the installation identifier.
    struct Sources
    {
        std::function<ustring()> systemLanguage;
        std::function<ustring()> interfaceLanguage;
        std::function<ustring()> osVersion;
    };

    // The query of the keys in order: "&" between keys; "key=value" for a key with a value,
    // nothing for one without (so an empty value leaves "&&").
    ustring BuildQuery(const std::vector<ustring>& keys, int32_t edition);
    // The "CID" text preference of "Application"; a new GUID text stored there when empty.
    static ustring GetClientId();
    // The thirteen keys of the report in their order.
    static const std::vector<ustring>& ReportKeys();

    const std::map<ustring, ustring>& GetValues() const { return m_values; }

    static void SetSources(const Sources& sources);
    static Sources DefaultSources();

private:
    void Fill(int32_t edition);

    std::map<ustring, ustring> m_values;
};

PingParameters& GetPingParameters();

class CActivationPing
{
public:
    using ustring = orlend::utils::orlend_ustring;

    void ClearExtraParameters() { m_extraParameters.clear(); }
    void SetExtraParameter(const ustring& key, const ustring& value);
    ustring GetExtraParameter(const ustring& key) const;
    void RemoveExtraParameter(const ustring& key) { m_extraParameters.erase(key); }

    // Builds the report's URL and starts it (nothing without an address); returns at once.
    void Send(int32_t importExport, int32_t edition);
    // The URL Send would fetch, empty when the report is off.
    ustring BuildUrl(int32_t importExport, int32_t edition);

    orlend::internet::ICommandTarget* m_hTargetWnd = nullptr;
    ActivationPing m_request;
    std::map<ustring, ustring> m_extraParameters;
};

// The process-wide report, made on first use; releasing cancels a running transfer and waits
// for its worker (the shell calls it at exit).
CActivationPing* GetActivationPing();
void ReleaseActivationPing();

} // namespace orlend::webservices
