/*
 * Checks how areas, volumes, decimals and angles become text and how angle text is read back into
 * radians. Tables of rows drive the parameterised tests; each row's text passes through InLocale
 * before use, so input and expectations follow the user's decimal separator. Two plain tests cover
 * the abbreviation behind the unit labels and the precision that AngleSettings takes from an
 * options object. Settings objects are built afresh in each test, while the abbreviation is a
 * variable shared by the whole process.
 */
#include "foundation/AngleSettings.h"
#include "foundation/IUnitsOptions.h"
#include "foundation/UnitAbbreviations.h"
#include "foundation/UnitsSettings.h"
#include "tests/foundation/LocaleTestSupport.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orlend::utils;

namespace foundation_tests
{

// Texts write '@' for the user's decimal separator (see LocaleTestSupport.h). The labels use
// the abbreviations as they stand before the application loads their translations.

struct AreaRow
{
    const char* name;
    int format;
    int precision;
    int unit;
    bool volume;
    double value;
    const char* text;
};

// Values are in square or cubic inches. In the architectural rows 100, less than the 144 of a
// square foot, stays in inches, while 150 / 144 = 1.0417 shows as 1.04 feet at precision 2; for
// volumes the divisor is 1728, so 3456 gives 2. The engineering row uses feet even below one: 72 /
// 144 = 0.5. The unknown format still prints the number, with an empty unit name before the
// exponent.
const AreaRow kAreaRows[] = {
    {"ArchSmallArea", kArchitecturalFormat, 4, kInches, false, 100, "100 Inches\u00B2"},
    {"ArchLargeArea", kArchitecturalFormat, 4, kInches, false, 288, "2 Feet\u00B2"},
    {"ArchRoundedArea", kArchitecturalFormat, 2, kInches, false, 150, "1@04 Feet\u00B2"},
    {"DecimalMetres", kDecimalFormat, 3, kMeters, false, 1550.0031000062002, "1 Meters\u00B2"},
    {"DecimalMillimetres", kDecimalFormat, 1, kMillimeters, false, 1, "645@2 Millimeters\u00B2"},
    {"TrailingZeros", kDecimalFormat, 3, kFeet, false, 144 * 12.5, "12@5 Feet\u00B2"},
    {"EngineeringArea", kEngineeringFormat, 2, kInches, false, 72, "0@5 Feet\u00B2"},
    {"FractionalArea", kFractionalFormat, 2, kInches, false, 300, "300 Inches\u00B2"},
    {"UnknownFormat", 9, 2, kInches, false, 3.25, "3@25 \u00B2"},
    {"ArchSmallVolume", kArchitecturalFormat, 4, kInches, true, 1000, "1000 Inches\u00B3"},
    {"ArchLargeVolume", kArchitecturalFormat, 4, kInches, true, 3456, "2 Feet\u00B3"},
    {"DecimalCentimetres", kDecimalFormat, 2, kCentimeters, true, 0.06102374409473229,
     "1 Centimeters\u00B3"},
    {"DecimalMetresVolume", kDecimalFormat, 2, kMeters, true, 61023.74409473229 * 2.5,
     "2@5 Meters\u00B3"},
};

class AreaVolumeTable : public testing::TestWithParam<AreaRow>
{
};

TEST_P(AreaVolumeTable, GivesTheText)
{
    const AreaRow& row = GetParam();
    UnitsSettings settings;
    settings.SetLengthFormat(row.format);
    settings.SetLengthPrecision(row.precision);
    settings.SetLengthUnit(row.unit);
    orlend_ustring expected = InLocale(row.text);
    orlend_ustring text =
        row.volume ? settings.FormatVolume(row.value, true) : settings.FormatArea(row.value, true);
    EXPECT_EQ(text, expected);
    orlend_ustring bare = row.volume ? settings.FormatVolume(row.value, false)
                                     : settings.FormatArea(row.value, false);
    // The form without a label must equal the full text cut at its first blank, which works
    // because the numbers in the rows contain no blank.
    EXPECT_EQ(bare, expected.substr(0, expected.find(u' ')));
}

INSTANTIATE_TEST_SUITE_P(Table, AreaVolumeTable, testing::ValuesIn(kAreaRows), RowName());

TEST(AreaVolume, LabelsFollowTheAbbreviations)
{
    // The table rows expect the original abbreviation, so it is put back at the end. The checks in
    // between use EXPECT, which carries on after a failure and so still reaches the restore.
    orlend_ustring saved = MeterAbbreviation;
    MeterAbbreviation = u"m";
    UnitsSettings settings;
    settings.SetLengthFormat(kDecimalFormat);
    settings.SetLengthUnit(kMeters);
    EXPECT_EQ(settings.GetAreaUnitLabel(1), u"m\u00B2");
    EXPECT_EQ(settings.GetVolumeUnitLabel(1), u"m\u00B3");
    MeterAbbreviation = saved;
}

struct DecimalRow
{
    const char* name;
    double value;
    int decimals;
    const char* text;
};

// The ~ mark tells that rounding changed the value: 12.25 at one place becomes 12.3 and is marked,
// 2.5 at two places is not. A difference as small as 1e-11 counts as none.
const DecimalRow kDecimalRows[] = {
    {"HalfAwayFromZero", 12.25, 1, "~ 12@3"},
    {"NegativeHalfAwayFromZero", -12.25, 1, "~ -12@3"},
    {"Whole", 45, 0, "45"},
    {"WholeRounded", 45.4, 0, "~ 45"},
    {"ExactPlaces", 2.5, 2, "2@50"},
    {"TinyDifferenceIsExact", 2.50000000001, 2, "2@50"},
    {"BeyondThirtyTwoBits", 1e12, 0, "1000000000000"},
    {"BeyondThirtyTwoBitsWithPlaces", 5e9 + 0.25, 1, "~ 5000000000@3"},
};

class FormatDecimalTable : public testing::TestWithParam<DecimalRow>
{
};

TEST_P(FormatDecimalTable, GivesTheText)
{
    const DecimalRow& row = GetParam();
    EXPECT_EQ(FormatDecimal(row.value, row.decimals), InLocale(row.text));
}

INSTANTIATE_TEST_SUITE_P(Table, FormatDecimalTable, testing::ValuesIn(kDecimalRows), RowName());

struct AngleRow
{
    const char* name;
    const char* text;
    bool ok;
    double radians;
};

const AngleRow kAngleRows[] = {
    {"Degrees", "45", true, 45 * 0.0174532925199433},
    {"Slope", "1:1", true, M_PI / 4},
    {"SlopeInUserNotation", "1@5:1@5", true, M_PI / 4},
    {"SlopeRunInUserNotation", "1:2@5", true, std::atan2(1, 2.5)},
    {"Letters", "abc", false, 0},
    {"Approximate", "~30", true, 30 * 0.0174532925199433},
    {"ApproximateWithBlank", "~ 12@5", true, 12.5 * 0.0174532925199433},
    {"ColonFirstIsDegrees", ":5", false, 0},
    {"SlopeWithoutNumbers", "a:b", true, 0},
    {"NegativeDegrees", "-90", true, -90 * 0.0174532925199433},
};

class ParseAngleTable : public testing::TestWithParam<AngleRow>
{
};

TEST_P(ParseAngleTable, ReadsRadians)
{
    const AngleRow& row = GetParam();
    // No row expects 7, so a parse that reported success without storing a result would fail the
    // comparison.
    double radians = 7;
    EXPECT_EQ(ParseAngle(InLocale(row.text), radians), row.ok);
    if (row.ok)
    {
        EXPECT_DOUBLE_EQ(radians, row.radians);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseAngleTable, testing::ValuesIn(kAngleRows), RowName());

// Reports precision 3, which differs from the default of 1, so the test can tell whether the
// options were consulted.
class FakeAngleOptions final : public IUnitsOptions
{
public:
    const UnitsSettings& GetUnitsSettings() const override { return m_settings; }
    int GetAnglePrecision() const override { return 3; }

    UnitsSettings m_settings;
};

TEST(AngleSettings, FormatsAndRoundsDegrees)
{
    AngleSettings settings;
    EXPECT_EQ(settings.GetAnglePrecision(), 1);
    EXPECT_EQ(settings.FormatAngle(M_PI / 4), InLocale("45@0"));
    EXPECT_EQ(settings.FormatDegrees(30.06), InLocale("~ 30@1"));
    EXPECT_EQ(settings.FormatValue(30.06), settings.FormatDegrees(30.06));
    EXPECT_DOUBLE_EQ(settings.RoundAngle(-30.06), -30.1);
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-2.5, 0), -3);

    // Null options are allowed and leave the default precision in place.
    EXPECT_EQ(AngleSettingsFromOptions(nullptr).GetAnglePrecision(), 1);
    FakeAngleOptions options;
    EXPECT_EQ(AngleSettingsFromOptions(&options).GetAnglePrecision(), 3);

    double radians = 0;
    // Text without a colon is not a slope and is refused, even though ParseAngle would take it as
    // degrees.
    EXPECT_FALSE(ParseSlopeAngle(u"12", radians));
    EXPECT_TRUE(ParseSlopeAngle(u"0:1", radians));
    EXPECT_EQ(radians, 0);
}

} // namespace foundation_tests
