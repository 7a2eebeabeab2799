#pragma once

// Services of higher subsystems that the preference settings hand values to or read
// from. The foundation sits below them, so each owner installs its implementation at
// start-up; until then the defaults below answer.
//
//   component highlight (materials and styles): SetNewComponentHighlight takes the flag
//       and returns it; default: nothing kept, the flag returned.
//   texture sizes (camera and scenes): SetMaxTextureSize keeps -1, 0 and powers of two
//       from 2 up and ignores other values; GetMaxTextureSize; SetRoundDownIfAbove keeps
//       -1 and above and returns its argument. Default: nothing kept, the maximum
//       texture size answers -1 (its value at program start).
//   language data file (web data): GetI18nNumber and GetI18nText answer a key of the
//       language's "i18n.dat", or the default; default: the default.

#include "foundation/orlend_ustring.h"

#include <functional>

namespace orlend::prefs
{

struct ComponentHighlightService
{
    std::function<bool(bool)> setNewComponentHighlight;
};

struct TextureSizeService
{
    std::function<void(int)> setMaxTextureSize;
    std::function<int()> getMaxTextureSize;
    std::function<int(int)> setRoundDownIfAbove;
};

struct LanguageDataService
{
    std::function<double(const utils::orlend_ustring& key, double defaultValue)> getNumber;
    std::function<utils::orlend_ustring(const utils::orlend_ustring& key,
                                        const utils::orlend_ustring& defaultValue)>
        getText;
};

// Installing replaces the previous service; a service with empty members restores the
// defaults for those members. The texture and language services answer the service they
// replaced, so that a ScopedHook can put it back.
void InstallComponentHighlightService(ComponentHighlightService service);
TextureSizeService InstallTextureSizeService(TextureSizeService service);
LanguageDataService InstallLanguageDataService(LanguageDataService service);

// The calls the settings make, through whatever is installed.
bool CallSetNewComponentHighlight(bool value);
void CallSetMaxTextureSize(int value);
int CallGetMaxTextureSize();
int CallSetRoundDownIfAbove(int value);
double CallGetI18nNumber(const utils::orlend_ustring& key, double defaultValue);
utils::orlend_ustring CallGetI18nText(const utils::orlend_ustring& key,
                                      const utils::orlend_ustring& defaultValue);

} // namespace orlend::prefs
