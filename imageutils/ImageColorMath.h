#pragma once

// The image code's number and colour-space helpers are the program-wide ones; these names
// keep the image code's includes and spelling.

#include "foundation/ColorMath.h"
#include "foundation/NumberTolerance.h"

namespace orlend::imageutils
{

using orlend::utils::ByteToUnit;
using orlend::utils::Clamp;
using orlend::utils::HlsToRgb;
using orlend::utils::HsvToRgb;
using orlend::utils::IsNearlyEqual;
using orlend::utils::IsNearlyGreater;
using orlend::utils::IsNearlyLess;
using orlend::utils::IsNearlyLessOrEqual;
using orlend::utils::kNumberTolerance;
using orlend::utils::RgbToHls;
using orlend::utils::RgbToHsv;
using orlend::utils::UnitToByte;

} // namespace orlend::imageutils
