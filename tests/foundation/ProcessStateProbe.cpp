/*
 * Reaches the process-wide objects from this code and hands back their addresses or values, which
 * a caller can compare with what it gets itself. Posting and observing go through the same
 * notification center, with one shared observer that logs deliveries until it is stopped.
 */
#include "tests/foundation/ProcessStateProbe.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/CurrentDrawingHelper.h"
#include "foundation/LocalizedString.h"
#include "foundation/PreferenceServices.h"
#include "foundation/PreferencesRegistry.h"

namespace probe
{

namespace
{

class LoggingObserver : public orlend::IObserver
{
public:
    // Stores a copy of the name, so the log does not depend on the caller's pointer.
    void OnNotification(const char* name, void* /*data*/) override { log.emplace_back(name); }

    std::vector<std::string> log;
};

LoggingObserver& Observer()
{
    // Created on first use and kept until the process ends.
    static LoggingObserver observer;
    return observer;
}

} // namespace

const void* NotificationCenterInLibrary()
{
    return &GetNotificationCenter();
}

const void* PreferencesInLibrary()
{
    return orlend::prefs::GetPreferences();
}

const void* LanguageStringTableInLibrary()
{
    return &orlend::utils::GetLanguageStringTable();
}

void PostFromLibrary(const char* name)
{
    GetNotificationCenter().PostNotification(name, nullptr);
}

void ObserveInLibrary(const char* name)
{
    GetNotificationCenter().AddObserver(name, &Observer());
}

void StopObservingInLibrary()
{
    GetNotificationCenter().RemoveObserver(&Observer());
    // Empties the log so that the next observation starts afresh.
    Observer().log.clear();
}

std::vector<std::string> DeliveriesInLibrary()
{
    return Observer().log;
}

int MaxTextureSizeInLibrary()
{
    return orlend::prefs::CallGetMaxTextureSize();
}

bool PreferencesWriteThroughInLibrary()
{
    return orlend::prefs::GetPreferencesWriteThrough();
}

orlend::render::IDrawingHelper* CurrentDrawingHelperInLibrary()
{
    return orlend::render::GetCurrentDrawingHelper();
}

void SetCurrentDrawingHelperInLibrary(orlend::render::IDrawingHelper* helper)
{
    orlend::render::SetCurrentDrawingHelper(helper);
}

} // namespace probe
