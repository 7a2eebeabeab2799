#pragma once

// An option provider of one switch and one time in seconds, with program-wide defaults and
// the provider of the current model kept per kind. The scene options ("PageOptions") and the
// slideshow options ("SlideshowOptions") are the two kinds.

#include "model/COptionsProvider.h"

namespace orlend::scenes
{

// What tells one kind of provider from another: its name and keys, and its process-wide
// state (the program-wide defaults and the current provider).
struct FlagAndTimeKind
{
    const char* name;
    const char* flagKey;
    const char* timeKey;
    bool defaultFlag;
    double defaultTime;
    model::COptionsProvider* current;
};

class CFlagAndTimeOptions : public model::COptionsProvider
{
public:
    ~CFlagAndTimeOptions() override;

    utils::orlend_ustring GetName() const override;
    int32_t GetCount() const override { return 2; }
    utils::orlend_ustring GetKeyAt(int32_t index) const override;
    // Keys are compared exactly; the values are stored as given and the change is posted.
    bool SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value) override;
    utils::CTypedValue GetOption(const utils::orlend_ustring& key) const override;
    bool IsSaved(const utils::orlend_ustring& /*key*/) const override { return true; }
    bool HasKeyFlag(const utils::orlend_ustring& /*key*/) const override { return true; }
    // Both values back to the program-wide defaults.
    void ResetToDefaults() override;
    // Publishes this provider as the current one of its kind.
    void Activate() override { m_kind.current = this; }

    bool GetFlag() const { return m_flag; }
    double GetTime() const { return m_time; }
    // Store a value without posting a change.
    void StoreFlag(bool flag) { m_flag = flag; }
    void StoreTime(double seconds) { m_time = seconds; }

protected:
    explicit CFlagAndTimeOptions(FlagAndTimeKind& kind);
    CFlagAndTimeOptions(const CFlagAndTimeOptions& other) = default;

private:
    FlagAndTimeKind& m_kind;
    bool m_flag;
    double m_time;
};

// The current provider's values when the kind has one, else the program-wide defaults.
bool EffectiveFlag(const FlagAndTimeKind& kind);
double EffectiveTime(const FlagAndTimeKind& kind);
// Writes the current provider's value when there is one, else the program-wide default; no
// notification is posted.
void SetEffectiveFlag(FlagAndTimeKind& kind, bool flag);
void SetEffectiveTime(FlagAndTimeKind& kind, double seconds);
// The current provider's values become the program-wide defaults and the default options
// manager's values of the same name; nothing without a current provider.
void SaveCurrentAsDefaults(FlagAndTimeKind& kind);

} // namespace orlend::scenes
