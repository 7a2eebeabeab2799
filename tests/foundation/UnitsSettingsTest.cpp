/*
 * Checks how lengths, held in inches, are turned into text and read back under different formats,
 * units, precisions and display flags. Two tables drive the single-value cases: one compares
 * formatted text, the other parsed inches, and both build their settings through the same helper
 * and translate the separators before comparing. A round-trip test then feeds formatter output
 * straight to the parser and compares the result with the rounded value. The remaining tests cover
 * length lists, trimmed texts, the step and rounding functions underneath, copying settings from
 * an options object, and the locale-aware number helpers.
 */
#include "foundation/UnitsSettings.h"

#include "foundation/IUnitsOptions.h"
#include "foundation/NumberText.h"
#include "tests/foundation/LocaleTestSupport.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orlend::utils;

namespace foundation_tests
{

// Texts in the tables write '@' for the user's decimal separator and '|' for the list
// separator (see LocaleTestSupport.h), so each table runs in both locales.

enum Flags
{
    kNoFlags = 0,
    // Each flag is its own bit, so a row can combine them with | and Settings can test them one by
    // one with &.
    kSuppressUnits = 1,
    kForceInch = 2,
    kForceFraction = 4,
};

// Sets every field, the three switches included, so a row does not depend on the defaults of
// UnitsSettings. The flags come as int because | on two enumerators yields an int.
UnitsSettings Settings(int format, int precision, int unit = kInches, int flags = kNoFlags)
{
    UnitsSettings settings;
    settings.SetLengthFormat(format);
    settings.SetLengthPrecision(precision);
    settings.SetLengthUnit(unit);
    settings.SetSuppressUnitsDisplay((flags & kSuppressUnits) != 0);
    settings.SetForceInchDisplay((flags & kForceInch) != 0);
    settings.SetForceFractionDisplay((flags & kForceFraction) != 0);
    return settings;
}

struct FormatRow
{
    const char* name;
    int format;
    // The meaning depends on the format: for architectural and fractional it is a power of two (4
    // gives sixteenths), for decimal and engineering the number of decimal digits.
    int precision;
    int unit;
    int flags;
    // The input is in inches whatever the unit column says; the unit only affects what is shown.
    double inches;
    // A leading "~ " is expected where the shown value is noticeably off the input, and it stands
    // before the minus sign.
    const char* text;
};

// 30.3 inches at precision 4 is 484.8 sixteenths, rounded to 485, which is 30.3125 or 2' 6 5/16",
// so it gets the "~"; 30.25 is exact and gets none. A small difference goes unmarked: 1 inch is
// 0.0254 m and shows as 0.025, while 100 inches are 8.3333 feet and 8.33 is marked. Engineering
// counts in feet, so at precision 0 150 inches (12.5) go up to 13' and 149 (12.42) down to 12'.
// Decimal keeps trailing zeros, but engineering drops an all-zero fraction unless it is forced.
const FormatRow kFormatRows[] = {
    {"ArchFraction", kArchitecturalFormat, 4, kInches, kNoFlags, 30.25, "2' 6 1/4\""},
    {"ArchRounded", kArchitecturalFormat, 4, kInches, kNoFlags, 30.3, "~ 2' 6 5/16\""},
    {"ArchNegative", kArchitecturalFormat, 4, kInches, kNoFlags, -30.3, "~ -2' 6 5/16\""},
    {"ArchWholeInches", kArchitecturalFormat, 4, kInches, kNoFlags, 66, "5' 6\""},
    {"ArchWholeFeet", kArchitecturalFormat, 4, kInches, kNoFlags, 60, "5'"},
    {"ArchForceInch", kArchitecturalFormat, 4, kInches, kForceInch, 60, "5' 0\""},
    {"ArchHalf", kArchitecturalFormat, 4, kInches, kNoFlags, 0.5, "1/2\""},
    {"ArchZero", kArchitecturalFormat, 4, kInches, kNoFlags, 0, "0\""},
    {"ArchInchMarkNotSuppressed", kArchitecturalFormat, 4, kInches, kSuppressUnits, 6.5, "6 1/2\""},
    {"ArchForceFraction", kArchitecturalFormat, 4, kInches, kForceFraction, 6, "6 0/2\""},
    {"DecimalMillimetres", kDecimalFormat, 1, kMillimeters, kNoFlags, 39.37007874015748,
     "1000@0mm"},
    {"DecimalWholeMillimetres", kDecimalFormat, 0, kMillimeters, kNoFlags, 39.37007874015748,
     "1000mm"},
    {"DecimalCentimetres", kDecimalFormat, 2, kCentimeters, kNoFlags, 12, "30@48cm"},
    {"DecimalFeet", kDecimalFormat, 2, kFeet, kNoFlags, 100, "~ 8@33'"},
    {"DecimalMetresBelowThreshold", kDecimalFormat, 3, kMeters, kNoFlags, 1, "0@025m"},
    {"DecimalSuppressed", kDecimalFormat, 2, kCentimeters, kSuppressUnits, 12, "30@48"},
    {"EngineeringDecimal", kEngineeringFormat, 2, kInches, kNoFlags, 150, "12@50'"},
    {"EngineeringWhole", kEngineeringFormat, 2, kInches, kNoFlags, 144, "12'"},
    {"EngineeringPrecisionZeroRounds", kEngineeringFormat, 0, kInches, kNoFlags, 150, "~ 13'"},
    {"EngineeringPrecisionZeroWhole", kEngineeringFormat, 0, kInches, kNoFlags, 144, "12'"},
    {"EngineeringPrecisionZeroDown", kEngineeringFormat, 0, kInches, kNoFlags, 149, "~ 12'"},
    {"EngineeringNegative", kEngineeringFormat, 2, kInches, kNoFlags, -150, "-12@50'"},
    {"EngineeringForceFraction", kEngineeringFormat, 2, kInches, kForceFraction, 144, "12@00'"},
    {"FractionalQuarters", kFractionalFormat, 4, kInches, kNoFlags, 6.75, "6 3/4\""},
    {"FractionalRounded", kFractionalFormat, 3, kInches, kNoFlags, 0.1, "~ 1/8\""},
    {"FractionalSuppressed", kFractionalFormat, 4, kInches, kSuppressUnits, 6.75, "6 3/4"},
    {"UnknownFormatIsNotRounded", 7, 2, kInches, kNoFlags, 1.234, "1@23\""},
};

class FormatLengthTable : public testing::TestWithParam<FormatRow>
{
};

TEST_P(FormatLengthTable, GivesTheText)
{
    const FormatRow& row = GetParam();
    UnitsSettings settings = Settings(row.format, row.precision, row.unit, row.flags);
    // The expected text goes through InLocale because the formatter writes the user's own decimal
    // separator.
    EXPECT_EQ(settings.FormatLength(row.inches), InLocale(row.text));
}

INSTANTIATE_TEST_SUITE_P(Table, FormatLengthTable, testing::ValuesIn(kFormatRows), RowName());

struct ParseRow
{
    const char* name;
    // Decides what a number without a mark means: inches in the architectural rows, feet in the
    // engineering ones, and the row's unit in the decimal ones.
    int format;
    int unit;
    const char* text;
    bool ok;
    // Only compared when ok is true; the 0 in failing rows is a filler.
    double inches;
};

// The sign covers the whole length: "-2' 6 5/16" is -(24 + 6.3125) = -30.3125. A written mark wins
// over the setting, so "10" in engineering is 10 feet or 120 inches, but 10" stays 10, and 1/2" is
// half an inch even when the unit is millimetres. A blank after a number has to lead to a fraction
// or a unit: "5 cm" is read, "5 " is refused. Empty text is accepted as 0, unlike letters or a
// zero denominator.
const ParseRow kParseRows[] = {
    {"FeetInchesFraction", kArchitecturalFormat, kInches, "5' 6 1/2\"", true, 66.5},
    {"Feet", kArchitecturalFormat, kInches, "5'", true, 60},
    {"NegativeFeet", kArchitecturalFormat, kInches, "-5'", true, -60},
    {"Approximate", kArchitecturalFormat, kInches, "~5' 6\"", true, 66},
    {"ApproximateNegative", kArchitecturalFormat, kInches, "~ -2' 6 5/16\"", true, -30.3125},
    {"Fraction", kArchitecturalFormat, kInches, "3/4", true, 0.75},
    {"Mixed", kArchitecturalFormat, kInches, "1 1/2", true, 1.5},
    {"DecimalFeet", kArchitecturalFormat, kInches, "2@5'", true, 30},
    {"Empty", kArchitecturalFormat, kInches, "", true, 0},
    {"Letters", kArchitecturalFormat, kInches, "abc", false, 0},
    {"ZeroDenominator", kArchitecturalFormat, kInches, "1/0", false, 0},
    {"MissingDenominator", kArchitecturalFormat, kInches, "3/", false, 0},
    {"MixedMissingDenominator", kArchitecturalFormat, kInches, "1 1/", false, 0},
    {"TrailingBlankAfterWhole", kArchitecturalFormat, kInches, "5 ", false, 0},
    {"TrailingBlankAfterFraction", kArchitecturalFormat, kInches, "1/2 ", false, 0},
    {"BlankWithoutFraction", kArchitecturalFormat, kInches, "1 x", false, 0},
    {"EngineeringFeet", kEngineeringFormat, kInches, "10", true, 120},
    {"EngineeringInchMark", kEngineeringFormat, kInches, "10\"", true, 10},
    {"EngineeringDecimal", kEngineeringFormat, kInches, "12@5", true, 150},
    {"Millimetres", kDecimalFormat, kMillimeters, "25@4", true, 1},
    {"Centimetres", kDecimalFormat, kMillimeters, "2@54cm", true, 1},
    {"Metres", kDecimalFormat, kMillimeters, "1m", true, 39.37007874015748},
    {"DecimalBlankBeforeUnit", kDecimalFormat, kMillimeters, "2@5 cm", true, 2.5 / 2.54},
    {"WholeBlankBeforeUnit", kDecimalFormat, kMillimeters, "5 cm", true, 5 / 2.54},
    {"WholeUnit", kDecimalFormat, kMillimeters, "5cm", true, 5 / 2.54},
    {"UnitAnyCase", kDecimalFormat, kMillimeters, "5 CM", true, 5 / 2.54},
    {"FractionBlankBeforeUnit", kDecimalFormat, kMillimeters, "1/2 cm", true, 0.5 / 2.54},
    {"FractionInchMarkSetsInches", kDecimalFormat, kMillimeters, "1/2\"", true, 0.5},
    {"DecimalUnknownSuffix", kDecimalFormat, kMillimeters, "2@5xyz", false, 0},
    {"DecimalTrailingBlank", kDecimalFormat, kMillimeters, "2@5 ", false, 0},
    {"NegativeMixed", kDecimalFormat, kInches, "-5 1/2", true, -5.5},
};

class ParseLengthTable : public testing::TestWithParam<ParseRow>
{
};

TEST_P(ParseLengthTable, ReadsInches)
{
    const ParseRow& row = GetParam();
    UnitsSettings settings = Settings(row.format, 4, row.unit);
    // No row expects 99, so a parse that reports success without writing the result fails the
    // comparison, also in the row for empty text, which expects 0.
    double inches = 99;
    EXPECT_EQ(settings.ParseLength(InLocale(row.text), inches), row.ok);
    // On failure only the return value is checked; what the output then holds is left open.
    if (row.ok)
    {
        EXPECT_NEAR(inches, row.inches, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseLengthTable, testing::ValuesIn(kParseRows), RowName());

// What the formatter writes reads back as the value it shows, in every format.
TEST(UnitsSettings, FormattedTextsReadBack)
{
    // Mixes fine and coarse steps: at engineering precision 0 the step is a whole foot, so 0.3 and
    // -0.7 inches both round to 0.
    const UnitsSettings settings[] = {
        Settings(kArchitecturalFormat, 4),
        Settings(kArchitecturalFormat, 6),
        Settings(kFractionalFormat, 3),
        Settings(kEngineeringFormat, 2),
        Settings(kEngineeringFormat, 0),
        Settings(kDecimalFormat, 2, kCentimeters),
        Settings(kDecimalFormat, 3, kMeters),
        Settings(kDecimalFormat, 1, kFeet),
        Settings(kDecimalFormat, 0, kMillimeters),
        Settings(kDecimalFormat, 2, kInches),
    };
    for (const UnitsSettings& s : settings)
    {
        for (double inches : {0.0, 0.3, 7.0, 30.3, 150.0, 1234.567, -30.3, -0.7, -150.0})
        {
            // No InLocale here: the text already carries the separators of the running locale, and
            // the parser has to accept them as they are.
            orlend_ustring text = s.FormatLength(inches);
            double back = 0;
            // An assertion that ends the test, since comparing the value after a failed parse
            // would say nothing.
            ASSERT_TRUE(s.ParseLength(text, back)) << text.ToUtf8();
            // Decimal lengths are rounded in the displayed unit, so they must be scaled first. The
            // other formats, engineering included, round in inches, hence the factor 1.
            double perInch =
                s.GetLengthFormat() == kDecimalFormat ? GetUnitsPerInch(s.GetLengthUnit()) : 1.0;
            // Rounds the magnitude and puts the sign back in the comparison below, so negative
            // values mirror positive ones. For 30.3 inches in centimetres with two digits: 76.962
            // rounds to 76.96, and dividing by 2.54 gives about 30.2992 inches.
            double shown = RoundToPrecision(std::fabs(inches) * perInch, s.GetLengthFormat(),
                                            s.GetLengthPrecision()) /
                           perInch;
            EXPECT_NEAR(back, inches < 0 ? -shown : shown, 1e-9) << text.ToUtf8();
        }
    }
}

TEST(UnitsSettings, ListsOfLengths)
{
    UnitsSettings settings = Settings(kDecimalFormat, 2, kInches);
    // The -1 marks slots that the parser has not written.
    double out[3] = {-1, -1, -1};
    EXPECT_EQ(settings.ParseLengthList(InLocale("1@5|2|3"), 3, out), 3);
    EXPECT_EQ(out[0], 1.5);
    EXPECT_EQ(out[2], 3);

    double kept[3] = {-1, -1, -1};
    // An empty piece between two separators is counted but its slot keeps the old value, so
    // callers can preset defaults.
    EXPECT_EQ(settings.ParseLengthList(InLocale("1||3"), 3, kept), 3);
    EXPECT_EQ(kept[1], -1);
    EXPECT_EQ(kept[2], 3);

    // Parsing stops at the first bad piece and returns how many were read before it, here 1.
    EXPECT_EQ(settings.ParseLengthList(InLocale("1|abc|3"), 3, out), 1);
    EXPECT_EQ(settings.ParseLengthList(InLocale("~1|2"), 3, out), 2);
    // The second argument caps the count at 2, so the third piece is not stored past the limit.
    EXPECT_EQ(settings.ParseLengthList(InLocale("1|2|3"), 2, out), 2);
    // A trailing list separator announces one more piece.
    EXPECT_EQ(settings.ParseLengthList(InLocale("1|2|"), 3, out), 3);
    // A trailing decimal separator is part of the last number, also where it is ",".
    EXPECT_EQ(settings.ParseLengthList(InLocale("1@5|2@"), 3, out), 2);
    EXPECT_EQ(out[1], 2);
    // Wholly empty text has no pieces, although an empty piece between separators counts as one.
    EXPECT_EQ(settings.ParseLengthList(u"", 3, out), 0);
}

TEST(UnitsSettings, TrimmedTexts)
{
    // Format, precision and unit are passed with each call and win over those in this object,
    // which stays at its defaults.
    UnitsSettings settings;
    EXPECT_EQ(
        settings.FormatLengthTrimmed(39.37007874015748, kDecimalFormat, 1, kMillimeters, false),
        u"1000");
    EXPECT_EQ(
        settings.FormatLengthTrimmed(39.37007874015748, kDecimalFormat, 1, kMillimeters, true),
        u"1000mm");
    // The blank behind the removed "~" stays.
    EXPECT_EQ(settings.FormatLengthTrimmed(100, kDecimalFormat, 2, kFeet, false),
              InLocale(" 8@33"));
    EXPECT_EQ(settings.FormatLengthTrimmed(100, kDecimalFormat, 2, kFeet, true),
              InLocale(" 8@33'"));
    // Without units only the closing inch mark goes; the foot mark inside the text stays, as the
    // two numbers could not be told apart without it.
    EXPECT_EQ(settings.FormatLengthTrimmed(30.25, kArchitecturalFormat, 4, kInches, false),
              u"2' 6 1/4");
    EXPECT_EQ(settings.FormatLengthTrimmed(150, kEngineeringFormat, 2, kInches, true),
              InLocale("12@5'"));
}

TEST(UnitsSettings, MarksStepsAndRounding)
{
    EXPECT_EQ(GetUnitMark(kInches), u"\"");
    EXPECT_EQ(GetUnitMark(kFeet), u"'");
    EXPECT_EQ(GetUnitMark(kMeters), u"m");
    // An unknown unit falls back to inches, both for the mark and for the factor, which is then 1.
    EXPECT_EQ(GetUnitMark(9), u"\"");
    EXPECT_EQ(GetUnitsPerInch(kMillimeters), 25.4);
    EXPECT_EQ(GetUnitsPerInch(-1), 1);

    EXPECT_EQ(GetPrecisionStep(kDecimalFormat, 0), 1);
    EXPECT_DOUBLE_EQ(GetPrecisionStep(kDecimalFormat, 3), 0.001);
    EXPECT_EQ(GetPrecisionStep(kArchitecturalFormat, 4), 1.0 / 16);
    EXPECT_EQ(GetPrecisionStep(kFractionalFormat, 0), 1);
    // Engineering steps are in inches although the format shows feet: one foot is 12, and a
    // hundredth of a foot is 0.12.
    EXPECT_EQ(GetPrecisionStep(kEngineeringFormat, 0), 12);
    EXPECT_DOUBLE_EQ(GetPrecisionStep(kEngineeringFormat, 2), 0.12);
    EXPECT_EQ(GetPrecisionStep(7, 0), 1);
    // A step of 0 means no rounding, which is why an unknown format hands 1.234 back unchanged
    // below.
    EXPECT_EQ(GetPrecisionStep(7, 2), 0);

    // Halves go up: 2.5 becomes 3, and 150 inches, or 12.5 feet, become 13 feet, which is 156. For
    // eighths, 0.1 is 0.8 steps, rounded to one step of 0.125.
    EXPECT_EQ(RoundToPrecision(2.5, kDecimalFormat, 0), 3);
    EXPECT_EQ(RoundToPrecision(0.1, kFractionalFormat, 3), 0.125);
    EXPECT_EQ(RoundToPrecision(150, kEngineeringFormat, 0), 156);
    EXPECT_EQ(RoundToPrecision(1.234, 7, 2), 1.234);

    // The chosen unit only counts in decimal format; architectural is tied to inches and
    // engineering to feet.
    EXPECT_EQ(Settings(kArchitecturalFormat, 4, kMeters).GetEffectiveUnit(), kInches);
    EXPECT_EQ(Settings(kEngineeringFormat, 4, kMeters).GetEffectiveUnit(), kFeet);
    EXPECT_EQ(Settings(kDecimalFormat, 4, kMeters).GetEffectiveUnit(), kMeters);
}

class FakeUnitsOptions final : public IUnitsOptions
{
public:
    const UnitsSettings& GetUnitsSettings() const override { return m_settings; }
    // Needed only to make the class concrete; the tests here do not read it.
    int GetAnglePrecision() const override { return 3; }

    // Public so that a test can fill in the record that GetUnitsSettings then returns by
    // reference.
    UnitsSettings m_settings;
};

TEST(UnitsSettings, FromOptionsCopiesTheWholeRecord)
{
    // Without an options object the result is the default record: architectural, precision 4,
    // inches, all switches off.
    UnitsSettings defaults = UnitsSettingsFromOptions(nullptr);
    EXPECT_EQ(defaults.GetLengthPrecision(), 4);
    EXPECT_EQ(defaults.GetLengthFormat(), kArchitecturalFormat);
    EXPECT_EQ(defaults.GetLengthUnit(), kInches);
    EXPECT_FALSE(defaults.GetSuppressUnitsDisplay());
    EXPECT_FALSE(defaults.GetForceInchDisplay());
    EXPECT_FALSE(defaults.GetForceFractionDisplay());

    FakeUnitsOptions options;
    options.m_settings = Settings(kDecimalFormat, 2, kMeters, kSuppressUnits | kForceFraction);
    UnitsSettings copied = UnitsSettingsFromOptions(&options);
    EXPECT_EQ(copied.GetLengthUnit(), kMeters);
    EXPECT_EQ(copied.GetLengthPrecision(), 2);
    EXPECT_TRUE(copied.GetSuppressUnitsDisplay());
    EXPECT_TRUE(copied.GetForceFractionDisplay());
    EXPECT_FALSE(copied.GetForceInchDisplay());
}

TEST(NumberText, SeparatorsAndCharacters)
{
    EXPECT_EQ(GetCachedDecimalSeparator(), ExpectedSeparator());
    // German uses the comma as decimal separator, so lists there need a semicolon to stay
    // unambiguous.
    EXPECT_EQ(GetListSeparator(), RunsInGermanLocale() ? u';' : u',');
    // Leading blanks are skipped and text after the number is ignored; with no number at all the
    // result is 0, so this call cannot report an error, while ParseLocaleNumber can.
    EXPECT_EQ(ToLocaleDouble(InLocale(" 2@5 m")), 2.5);
    EXPECT_EQ(ToLocaleDouble(u"none"), 0);
    double value = 0;
    EXPECT_TRUE(ParseLocaleNumber(InLocale("~ 12@5"), value));
    EXPECT_EQ(value, 12.5);
    EXPECT_FALSE(ParseLocaleNumber(u"~", value));

    orlend_ustring text = u"a.b.c";
    // Works in place and replaces every occurrence, not just the first.
    ReplaceChar(text, u'.', u',');
    EXPECT_EQ(text, u"a,b,c");
    EXPECT_EQ(FindChar(text, u','), 1);
    EXPECT_EQ(FindChar(text, u'x'), -1);
}

} // namespace foundation_tests
