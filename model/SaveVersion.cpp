/*
 * Keeps the process's save version in one variable and answers version questions by position in
 * kSaveVersions, not by numeric comparison. The "OrLater" predicates go through IsAtLeast, which
 * looks up both versions with SaveVersionIndex. They judge the number passed in and do not read
 * the stored version, so a caller that means the current one passes GetSaveVersion().
 */
#include "model/SaveVersion.h"

namespace orlend::model
{

namespace
{
int32_t s_saveVersion = kCurrentSaveVersion;

// Every predicate is "a save version at or after the given one": membership in the tail of
// the list, so the missing 9000 to 12000 are never accepted.
bool IsAtLeast(int32_t saveVersion, int32_t oldest)
{
    const int32_t index = SaveVersionIndex(saveVersion);
    // For 13000 against 8000 the positions are 6 and 5, so the answer is true; 9000 has position
    // -1 and fails. The test for index >= 0 decides when both values are unlisted, since -1 >= -1
    // would otherwise hold.
    return index >= 0 && index >= SaveVersionIndex(oldest);
}
} // namespace

int32_t GetSaveVersion()
{
    return s_saveVersion;
}

void SetSaveVersion(int32_t saveVersion)
{
    s_saveVersion = saveVersion;
}

int32_t SaveVersionIndex(int32_t saveVersion)
{
    for (int32_t i = 0; i < 10; ++i)
    {
        if (kSaveVersions[i] == saveVersion)
        {
            return i;
        }
    }
    return -1;
}

bool IsSaveVersion16000(int32_t saveVersion)
{
    return saveVersion == 16000;
}
bool IsSaveVersion15000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 15000);
}
bool IsSaveVersion14000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 14000);
}
bool IsSaveVersion13000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 13000);
}
bool IsSaveVersion8000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 8000);
}
bool IsSaveVersion7000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 7000);
}
bool IsSaveVersion6000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 6000);
}
bool IsSaveVersion5000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 5000);
}
bool IsSaveVersion4000OrLater(int32_t saveVersion)
{
    return IsAtLeast(saveVersion, 4000);
}
bool IsValidSaveVersion(int32_t saveVersion)
{
    return SaveVersionIndex(saveVersion) >= 0;
}

} // namespace orlend::model
