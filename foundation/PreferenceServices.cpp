/*
 * Holds one process-wide slot per service and forwards the Call functions to the std::function
 * found there, or answers a fixed fallback when that member is empty. The Install functions fill
 * the slots and should run before the preferences are loaded, because a value handed to an empty
 * slot is not kept.
 */
#include "foundation/PreferenceServices.h"

#include <utility>

namespace orlend::prefs
{

using utils::orlend_ustring;

namespace
{

ComponentHighlightService& Highlight()
{
    // Constructed on first use, so installing works even during the static initialisation of
    // another translation unit.
    static ComponentHighlightService service;
    return service;
}

TextureSizeService& TextureSizes()
{
    static TextureSizeService service;
    return service;
}

LanguageDataService& LanguageData()
{
    static LanguageDataService service;
    return service;
}

} // namespace

void InstallComponentHighlightService(ComponentHighlightService service)
{
    Highlight() = std::move(service);
}

TextureSizeService InstallTextureSizeService(TextureSizeService service)
{
    return std::exchange(TextureSizes(), std::move(service));
}

LanguageDataService InstallLanguageDataService(LanguageDataService service)
{
    return std::exchange(LanguageData(), std::move(service));
}

bool CallSetNewComponentHighlight(bool value)
{
    return Highlight().setNewComponentHighlight ? Highlight().setNewComponentHighlight(value)
                                                : value;
}

void CallSetMaxTextureSize(int value)
{
    // Members are tested one by one because a service may be partly filled, and calling an empty
    // std::function throws std::bad_function_call.
    if (TextureSizes().setMaxTextureSize)
    {
        TextureSizes().setMaxTextureSize(value);
    }
}

int CallGetMaxTextureSize()
{
    return TextureSizes().getMaxTextureSize ? TextureSizes().getMaxTextureSize() : -1;
}

int CallSetRoundDownIfAbove(int value)
{
    return TextureSizes().setRoundDownIfAbove ? TextureSizes().setRoundDownIfAbove(value) : value;
}

double CallGetI18nNumber(const orlend_ustring& key, double defaultValue)
{
    return LanguageData().getNumber ? LanguageData().getNumber(key, defaultValue) : defaultValue;
}

orlend_ustring CallGetI18nText(const orlend_ustring& key, const orlend_ustring& defaultValue)
{
    return LanguageData().getText ? LanguageData().getText(key, defaultValue) : defaultValue;
}

} // namespace orlend::prefs
