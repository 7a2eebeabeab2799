#pragma once

// The process-wide save version: which of the ten file formats a write produces. Every
// persistent class's Serialize asks the predicates below to choose the fields of an older
// format. Only the ten values 3000 to 8000 and 13000 to 16000 are save versions; there is no
// 9000 to 12000, and a value outside the ten is accepted by no predicate.

#include <cstdint>

namespace orlend::model
{

inline constexpr int32_t kCurrentSaveVersion = 16000;

// Initially 16000; a write in another format lasts one write (the model sets 16000 back).
int32_t GetSaveVersion();
void SetSaveVersion(int32_t saveVersion);

bool IsSaveVersion16000(int32_t saveVersion);
bool IsSaveVersion15000OrLater(int32_t saveVersion);
bool IsSaveVersion14000OrLater(int32_t saveVersion);
bool IsSaveVersion13000OrLater(int32_t saveVersion);
bool IsSaveVersion8000OrLater(int32_t saveVersion);
bool IsSaveVersion7000OrLater(int32_t saveVersion);
bool IsSaveVersion6000OrLater(int32_t saveVersion);
bool IsSaveVersion5000OrLater(int32_t saveVersion);
bool IsSaveVersion4000OrLater(int32_t saveVersion);
bool IsValidSaveVersion(int32_t saveVersion);

// The ten save versions, oldest first.
inline constexpr int32_t kSaveVersions[10] = {3000, 4000,  5000,  6000,  7000,
                                              8000, 13000, 14000, 15000, 16000};

// The position of a save version in kSaveVersions, or -1 for any other value.
int32_t SaveVersionIndex(int32_t saveVersion);

} // namespace orlend::model
