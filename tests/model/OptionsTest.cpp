// The options manager and its providers: the defaults of a new model and the formatter
// records, the units keys and their conversions, change notifications, the effective snap
// length, named options, the default manager's copies, and the options block of the model
// file from hand-built bytes and by round trip.

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "model/CNamedOptions.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Catch;
using kerneltest::Concat;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;
using orlend::utils::CConversionError;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// Records every "Option Provider Changed" as "<provider name> <key>".
class ProviderChangeRecorder : public orlend::IObserver
{
public:
    // The notification centre holds a plain pointer to this recorder, so the destructor has to
    // remove it before the object goes.
    ProviderChangeRecorder()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kOptionProviderChanged, this);
    }
    ~ProviderChangeRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        // The cast relies on the constructor having registered for this one notification, whose
        // data is of this type. Provider name and key are turned into text at once, so nothing
        // posted is kept.
        const auto* change = static_cast<const OptionProviderChangedData*>(data);
        m_seen.push_back(change->provider->GetName().ToUtf8() + " " + change->key.ToUtf8());
    }
    std::vector<std::string> m_seen;
};

// A fresh default manager with the model's providers for each test, released afterwards.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The release must come before the initialization: a default manager left by an earlier
        // test would bring its changed values into this one.
        ReleaseDefaultOptionsManager();
        InitializeModelKernel();
    }
    void TearDown() override
    {
        // Some tests make a local model the current one, and that model is gone by now, so the
        // pointer must not stay behind for the next test.
        SetCurrentModel(nullptr);
        ReleaseDefaultOptionsManager();
    }
    // Dereferences the provider without a check, so it may be called only while a default manager
    // with a UnitsOptions provider exists, not after a release.
    static CUnitsOptions& DefaultUnits()
    {
        return *dynamic_cast<CUnitsOptions*>(
            GetDefaultOptionsManager()->GetProvider(orlend_ustring("UnitsOptions")));
    }
};

// An options block: format, provider count, then the providers' bytes.
Bytes Block(int32_t format, int32_t count, const Bytes& providers)
{
    // The count is taken as given and not derived from the provider bytes, which lets tests write
    // blocks whose count is zero, negative or far too large. The two integers make a header of 8
    // bytes.
    return Concat({UInt32Bytes(static_cast<uint32_t>(format)),
                   UInt32Bytes(static_cast<uint32_t>(count)), providers});
}

Bytes Int32Value(int32_t value)
{
    // A value is its type byte followed by its data. The 4 here is the same number that GetType
    // answers for the integer options.
    return Concat({{0x04}, UInt32Bytes(static_cast<uint32_t>(value))});
}

Bytes StringValue(const std::string& text)
{
    return Concat({{0x0A}, ArchiveText(text)});
}

// Closes the list of key and value pairs of each provider. Without it a reader would take the next
// provider's name for another key.
const Bytes kEnd = ArchiveText("");
// A colour, which no bool conversion takes.
const Bytes kColorValue = {0x08, 0x10, 0x20, 0x30, 0xFF};

void ReadBlock(COptionsManager& manager, const Bytes& bytes)
{
    // Serialize works in both directions and the archive decides which: here it reads from the
    // bytes, while the round trip test has the same call write them.
    Load(bytes, [&](orlend::mfc::CArchive& archive) { manager.Serialize(archive); });
}

TEST_F(OptionsTest, NewModelHoldsTheDefaultsAndTheFormatterRecordsCopyThem)
{
    CTarvioModel model;
    ASSERT_NE(model.GetOptionsManager(), nullptr);
    // The scene code registers its two providers after the model's own, the print code its
    // one after them.
    ASSERT_EQ(model.GetOptionsManager()->GetCount(), 5);
    // The positions follow the order of registration, so a provider registered earlier or later
    // elsewhere changes these indexes and the count.
    EXPECT_EQ(model.GetOptionsManager()->GetAt(1)->GetName().ToUtf8(), "NamedOptions");
    EXPECT_EQ(model.GetOptionsManager()->GetAt(2)->GetName().ToUtf8(), "PageOptions");
    EXPECT_EQ(model.GetOptionsManager()->GetAt(3)->GetName().ToUtf8(), "SlideshowOptions");
    EXPECT_EQ(model.GetOptionsManager()->GetAt(4)->GetName().ToUtf8(), "PrintOptions");
    const CUnitsOptions* units = CTarvioModel::GetUnitsOptions(&model);
    ASSERT_NE(units, nullptr);
    // The model's provider is a clone, not the default one.
    EXPECT_NE(units, &DefaultUnits());
    EXPECT_EQ(units->GetLengthPrecision(), 4);
    EXPECT_EQ(units->GetLengthFormat(), 1);
    EXPECT_EQ(units->GetLengthUnit(), 0);
    EXPECT_EQ(units->GetAnglePrecision(), 1);
    // The default snap length is a sixteenth of an inch, which is also one step of format 1 at
    // precision 4. Both it and the snap angle are exact in binary, so plain equality will do.
    EXPECT_EQ(units->GetLengthSnapLength(), 0.0625);
    EXPECT_EQ(units->GetSnapAngle(), 15.0);
    EXPECT_TRUE(units->GetLengthSnapEnabled());
    EXPECT_TRUE(units->GetAngleSnapEnabled());
    EXPECT_FALSE(units->GetSuppressUnitsDisplay());
    EXPECT_FALSE(units->GetForceInchDisplay());

    CUnitsOptions* modelUnits = CTarvioModel::GetUnitsOptions(&model);
    modelUnits->SetLengthPrecision(2);
    modelUnits->SetLengthUnit(3);
    modelUnits->SetAnglePrecision(3);
    modelUnits->SetForceInchDisplay(true);
    // The model's precision is now 2, so a 4 here shows that its setters do not reach the default
    // provider.
    EXPECT_EQ(DefaultUnits().GetLengthPrecision(), 4);

    // The records the formatters read come from the model given, else the current one.
    const orlend::utils::UnitsSettings settings = GetUnitsSettings(&model);
    EXPECT_EQ(settings.GetLengthPrecision(), 2);
    EXPECT_EQ(settings.GetLengthUnit(), 3);
    EXPECT_TRUE(settings.GetForceInchDisplay());
    // The angle record is filled from the same provider as the length record, but through a
    // function of its own.
    EXPECT_EQ(GetAngleSettings(&model).GetAnglePrecision(), 3);
    // The provider is the foundation's units interface over the same record.
    EXPECT_EQ(orlend::utils::UnitsSettingsFromOptions(modelUnits).GetLengthUnit(), 3);
    EXPECT_EQ(orlend::utils::AngleSettingsFromOptions(modelUnits).GetAnglePrecision(), 3);

    // Without a current model the call with no argument falls back to the default precision of 4;
    // once the model is current, the same call answers its 2. TearDown clears the pointer again.
    SetCurrentModel(nullptr);
    EXPECT_EQ(GetUnitsSettings().GetLengthPrecision(), 4);
    SetCurrentModel(&model);
    EXPECT_EQ(GetUnitsSettings().GetLengthPrecision(), 2);
    EXPECT_EQ(GetAngleSettings().GetAnglePrecision(), 3);
}

TEST_F(OptionsTest, WithoutAnyModelTheRecordsHoldTheDefaults)
{
    SetCurrentModel(nullptr);
    const orlend::utils::UnitsSettings settings = GetUnitsSettings();
    EXPECT_EQ(settings.GetLengthPrecision(), 4);
    EXPECT_EQ(settings.GetLengthFormat(), 1);
    EXPECT_EQ(settings.GetLengthUnit(), 0);
    EXPECT_FALSE(settings.GetSuppressUnitsDisplay());
    EXPECT_FALSE(settings.GetForceInchDisplay());
    EXPECT_EQ(GetAngleSettings().GetAnglePrecision(), 1);
    // The provider lookup has no such fallback: without a model it answers null, although the
    // records above still hold the defaults.
    EXPECT_EQ(CTarvioModel::GetUnitsOptions(nullptr), nullptr);

    // A model made without a default manager has no providers.
    ReleaseDefaultOptionsManager();
    // The model still has an options manager, only an empty one, and the formatter records must
    // then supply the default precision of 4 by themselves.
    CTarvioModel bare;
    EXPECT_EQ(bare.GetOptionsManager()->GetCount(), 0);
    EXPECT_EQ(GetUnitsSettings(&bare).GetLengthPrecision(), 4);
}

// The index order is part of what is tested, since callers walk the keys by position. Type 4 goes
// with the integer options, 6 with the doubles and 7 with the switches.
TEST_F(OptionsTest, UnitsKeysInIndexOrderWithTheirTypes)
{
    const CUnitsOptions units;
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"LengthPrecision", 4},   {"LengthFormat", 4},     {"LengthUnit", 4},
        {"LengthSnapEnabled", 7}, {"LengthSnapLength", 6}, {"AnglePrecision", 4},
        {"AngleSnapEnabled", 7},  {"SnapAngle", 6},        {"SuppressUnitsDisplay", 7},
        {"ForceInchDisplay", 7},
    };
    ASSERT_EQ(units.GetCount(), 10);
    for (int32_t index = 0; index < 10; ++index)
    {
        const orlend_ustring key = units.GetKeyAt(index);
        EXPECT_EQ(key.ToUtf8(), expected[static_cast<size_t>(index)].first);
        EXPECT_EQ(units.GetOption(key).GetType(), expected[static_cast<size_t>(index)].second)
            << key.ToUtf8();
        EXPECT_TRUE(units.IsSaved(key));
        EXPECT_FALSE(units.HasKeyFlag(key));
    }
    // An index just past the end or below zero answers an empty key instead of failing, and a key
    // in the wrong case finds an empty value, because keys are compared exactly.
    EXPECT_TRUE(units.GetKeyAt(10).empty());
    EXPECT_TRUE(units.GetKeyAt(-1).empty());
    EXPECT_TRUE(units.GetOption(orlend_ustring("lengthunit")).IsEmpty());
}

// A value of another type is converted to the option's own type: 2.0 becomes unit 2 and the
// integer 3 becomes the length 3.0. The answer tells whether the option was set.
TEST_F(OptionsTest, SetOptionConvertsOrRefuses)
{
    CUnitsOptions units;
    EXPECT_TRUE(units.SetOption(orlend_ustring("LengthUnit"), CTypedValue(2.0)));
    EXPECT_EQ(units.GetLengthUnit(), 2);
    EXPECT_TRUE(units.SetOption(orlend_ustring("LengthSnapLength"), CTypedValue(int32_t{3})));
    EXPECT_EQ(units.GetLengthSnapLength(), 3.0);
    EXPECT_TRUE(units.SetOption(orlend_ustring("AngleSnapEnabled"), CTypedValue(false)));
    EXPECT_FALSE(units.GetAngleSnapEnabled());

    // Text that is no number is refused and the unit keeps the 2 set above. Unknown keys and keys
    // in the wrong case are refused as well.
    EXPECT_FALSE(units.SetOption(orlend_ustring("LengthUnit"), CTypedValue("abc")));
    EXPECT_EQ(units.GetLengthUnit(), 2);
    EXPECT_FALSE(units.SetOption(orlend_ustring("NoSuchKey"), CTypedValue(int32_t{1})));
    EXPECT_FALSE(units.SetOption(orlend_ustring("lengthunit"), CTypedValue(int32_t{1})));
}

TEST_F(OptionsTest, SettersAlwaysPostTheChange)
{
    CUnitsOptions units;
    ProviderChangeRecorder recorder;
    // Writes back the value already held, and so do the next two calls. All three must still post,
    // so observers cannot take a notification as proof that the value differs.
    units.SetLengthPrecision(units.GetLengthPrecision());
    units.SetSnapAngle(15.0);
    units.SetOption(orlend_ustring("ForceInchDisplay"), CTypedValue(false));
    // A refused value changes nothing and posts nothing, hence three entries below and not four.
    units.SetOption(orlend_ustring("LengthUnit"), CTypedValue("abc"));
    EXPECT_EQ(recorder.m_seen,
              (std::vector<std::string>{"UnitsOptions LengthPrecision", "UnitsOptions SnapAngle",
                                        "UnitsOptions ForceInchDisplay"}));

    // Resetting to the defaults copies silently.
    DefaultUnits().SetLengthFormat(0);
    // The recorder hears every provider, including the default one changed just above, so its
    // entry has to go before the silent reset is tested.
    recorder.m_seen.clear();
    units.SetLengthFormat(3);
    units.SetLengthSnapLength(9.0);
    recorder.m_seen.clear();
    units.ResetToDefaults();
    EXPECT_TRUE(recorder.m_seen.empty());
    // Format 0 is what the default provider was given above, not the 1 of a fresh provider, so the
    // reset must read the default manager's present values.
    EXPECT_EQ(units.GetLengthFormat(), 0);
    EXPECT_EQ(units.GetLengthSnapLength(), 0.0625);
}

struct SnapRow
{
    const char* name;
    int32_t format;
    int32_t precision;
    int32_t unit;
    bool snapping;
    double snapLength;
    // The smallest length that the format, precision and unit can show, in inches.
    double step;
    // The snap length after it has been fitted to whole steps, also in inches.
    double expected;
};

class SnapLengthTest : public ::testing::TestWithParam<SnapRow>
{
};

// The effective snap length is the wanted one brought up to a whole number of steps, and never
// less than one step. With snapping off it is a single step, whatever the snap length.
TEST_P(SnapLengthTest, StepAndEffectiveSnapLength)
{
    const SnapRow& row = GetParam();
    CUnitsOptions units;
    units.SetLengthFormat(row.format);
    units.SetLengthPrecision(row.precision);
    units.SetLengthUnit(row.unit);
    units.SetLengthSnapEnabled(row.snapping);
    units.SetLengthSnapLength(row.snapLength);
    // The comparison allows for rounding in the last places, since products such as three steps of
    // 0.1 do not come out as exactly 0.3 in binary.
    EXPECT_DOUBLE_EQ(units.GetLengthStep(), row.step);
    EXPECT_DOUBLE_EQ(units.GetEffectiveSnapLength(), row.expected);
}

// A hundredth of a millimetre in inches, 0.01 / 25.4. A snap length of 0.1 inch is 2.54 mm and so
// 254 of these steps.
constexpr double kMillimetreStep = 0.0003937007874015748;

// Format 1 steps by powers of a half: precision 4 gives 1/16 and precision 0 gives 1, so 2.5 goes
// up to 3. Format 2 counts tenths of a foot at precision 1, which is 1.2 inches, so 2.5 needs
// three steps, 3.6. A small excess is forgiven: 2.005 stays at 2, while 2.02 goes up to 3. At
// precision 5000 the step underflows to 0, and no multiple of it can be formed.
INSTANTIATE_TEST_SUITE_P(
    Rows, SnapLengthTest,
    ::testing::Values(SnapRow{"MillimetresTwoPlaces", 0, 2, 2, true, 0.1, kMillimetreStep,
                              254 * kMillimetreStep},
                      SnapRow{"SixteenthOfAnInch", 1, 4, 0, true, 0.0625, 0.0625, 0.0625},
                      SnapRow{"BelowTheStep", 1, 4, 0, true, 0.0001, 0.0625, 0.0625},
                      SnapRow{"SnappingOff", 1, 4, 0, false, 0.5, 0.0625, 0.0625},
                      SnapRow{"ArchitecturalIgnoresTheUnit", 1, 0, 4, true, 2.5, 1.0, 3.0},
                      SnapRow{"EngineeringCountsInFeet", 2, 1, 2, true, 2.5, 1.2, 3.6},
                      SnapRow{"UnknownUnitCountsAsInches", 0, 1, 9, true, 0.25, 0.1, 0.3},
                      SnapRow{"JustPastAMultipleStays", 0, 0, 0, true, 2.005, 1.0, 2.0},
                      SnapRow{"FurtherPastRoundsUp", 0, 0, 0, true, 2.02, 1.0, 3.0},
                      SnapRow{"MetresPrecisionZero", 0, 0, 4, true, 50.0, 39.37007874015748,
                              2 * 39.37007874015748},
                      // A precision no format offers: the step vanishes and the snap length stays.
                      SnapRow{"VanishingStep", 1, 5000, 0, true, 0.3, 0.0, 0.3}),
    [](const ::testing::TestParamInfo<SnapRow>& row) { return std::string(row.param.name); });

TEST_F(OptionsTest, NamedOptionsKeepByteOrderAndDropEmptyValues)
{
    CNamedOptions named;
    ProviderChangeRecorder recorder;
    // The keys go in out of order on purpose. Sorted by their UTF-8 bytes, capital B (0x42) comes
    // before a (0x61) and b, and the accented letter, which starts with 0xC3, comes last.
    for (const char* key : {"b", "\xC3\xA9", "B", "a"})
    {
        EXPECT_TRUE(named.SetOption(orlend_ustring(key), CTypedValue(int32_t{1})));
    }
    // Setting a key again replaces its value, even with one of another type, so the count stays at
    // four.
    named.SetOption(orlend_ustring("a"), CTypedValue("text"));
    ASSERT_EQ(named.GetCount(), 4);
    std::vector<std::string> keys;
    for (int32_t index = 0; index < named.GetCount(); ++index)
    {
        keys.push_back(named.GetKeyAt(index).ToUtf8());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
    EXPECT_EQ(named.GetOption(orlend_ustring("a")).AsString().ToUtf8(), "text");
    EXPECT_TRUE(named.GetKeyAt(4).empty());
    EXPECT_TRUE(named.GetOption(orlend_ustring("missing")).IsEmpty());

    // Setting an empty value is how a named option is removed. The call still answers true, and
    // the key leaves the count and the index order.
    EXPECT_TRUE(named.SetOption(orlend_ustring("b"), CTypedValue()));
    EXPECT_EQ(named.GetCount(), 3);
    EXPECT_TRUE(named.GetOption(orlend_ustring("b")).IsEmpty());
    // Unlike the units provider, named options post nothing when they are set, replaced or
    // removed.
    EXPECT_TRUE(recorder.m_seen.empty());

    // The clone is taken with three options left. Removing one more from the original must not
    // reach it, so it has its own list.
    std::unique_ptr<COptionsProvider> clone(named.Clone());
    named.SetOption(orlend_ustring("B"), CTypedValue());
    EXPECT_EQ(clone->GetCount(), 3);
}

TEST_F(OptionsTest, DefaultManagerCopiesAndTakesValuesBack)
{
    CTarvioModel model;
    CUnitsOptions* units = CTarvioModel::GetUnitsOptions(&model);
    units->SetLengthFormat(0);
    units->SetLengthUnit(4);
    COptionsProvider* named =
        model.GetOptionsManager()->GetProvider(orlend_ustring("NamedOptions"));
    named->SetOption(orlend_ustring("Key"), CTypedValue(int32_t{8}));

    // The values go from the model's provider into the default provider of the same name, so a
    // change made in one model can become the starting point of new ones.
    EXPECT_TRUE(ApplyOptionsProviderValues(units));
    EXPECT_TRUE(ApplyOptionsProviderValues(named));
    EXPECT_EQ(DefaultUnits().GetLengthUnit(), 4);
    EXPECT_EQ(GetDefaultOptionsManager()
                  ->GetProvider(orlend_ustring("NamedOptions"))
                  ->GetOption(orlend_ustring("Key"))
                  .AsInt(),
              8);
    // A later model starts with them.
    std::unique_ptr<COptionsManager> later(CreateModelOptionsManager());
    // The new manager is built from the default one, so it must show the unit 4 applied above and
    // not the original 0.
    EXPECT_EQ(dynamic_cast<CUnitsOptions*>(later->GetProvider(orlend_ustring("UnitsOptions")))
                  ->GetLengthUnit(),
              4);
    // Names are compared exactly.
    EXPECT_EQ(later->GetProvider(orlend_ustring("unitsoptions")), nullptr);

    ReleaseDefaultOptionsManager();
    // With no default manager there is nothing to copy into, and the call answers false instead of
    // making one.
    EXPECT_FALSE(ApplyOptionsProviderValues(units));
    std::unique_ptr<COptionsManager> empty(CreateModelOptionsManager());
    EXPECT_EQ(empty->GetCount(), 0);

    // Registering twice keeps one provider of each kind.
    RegisterModelOptionsProviders();
    RegisterModelOptionsProviders();
    // Only the units and the named options are registered by this call. The other three providers
    // of a new model come from the scene and print code, hence 2 and not 5.
    EXPECT_EQ(GetDefaultOptionsManager()->GetCount(), 2);
}

TEST_F(OptionsTest, HandBuiltBlockWithAnUnknownProviderAndARefusedValue)
{
    // The unknown provider comes first, so its pairs must be read through to their end marker for
    // the next name to be found. The refused text likewise comes before a good value of the same
    // provider.
    const Bytes bytes =
        Block(2, 3,
              Concat({ArchiveText("Unknown"), ArchiveText("Key"), Int32Value(7), kEnd,
                      ArchiveText("UnitsOptions"), ArchiveText("LengthUnit"), StringValue("abc"),
                      ArchiveText("LengthPrecision"), Int32Value(2), kEnd,
                      ArchiveText("NamedOptions"), ArchiveText("x"), Int32Value(5), kEnd}));
    std::unique_ptr<COptionsManager> manager(CreateModelOptionsManager());
    ReadBlock(*manager, bytes);
    const auto* units =
        dynamic_cast<CUnitsOptions*>(manager->GetProvider(orlend_ustring("UnitsOptions")));
    // The refused text leaves the default unit 0 in place, and reading goes on with the next key:
    // the precision becomes 2.
    EXPECT_EQ(units->GetLengthUnit(), 0);
    EXPECT_EQ(units->GetLengthPrecision(), 2);
    EXPECT_EQ(manager->GetProvider(orlend_ustring("NamedOptions"))
                  ->GetOption(orlend_ustring("x"))
                  .AsInt(),
              5);
    EXPECT_EQ(manager->GetProvider(orlend_ustring("Unknown")), nullptr);
}

TEST_F(OptionsTest, BlockEndsAtCountZeroAndShortDataFails)
{
    std::unique_ptr<COptionsManager> manager(CreateModelOptionsManager());
    uint64_t position = 0;
    // The bytes after a count of 0 or below belong to whatever follows the block.
    for (int32_t count : {0, -4})
    {
        // A provider name follows the header, so a reader that went on past such a count would
        // move beyond the 8 bytes of format and count.
        Load(Concat({Block(2, count, {}), ArchiveText("UnitsOptions")}),
             [&](orlend::mfc::CArchive& archive)
             {
                 manager->Serialize(archive);
                 position = archive.GetStreamPosition();
             });
        EXPECT_EQ(position, 8u);
    }

    const Bytes good = Block(
        2, 1,
        Concat({ArchiveText("UnitsOptions"), ArchiveText("LengthFormat"), Int32Value(3), kEnd}));
    // The cuts fall after the format with no count, two bytes past the header, and twice near the
    // end of the block, the last one just a byte short of its end marker.
    for (size_t length : {size_t{4}, size_t{10}, good.size() - 3, good.size() - 1})
    {
        // Each cut must end in an archive exception with the same cause. The manager is reused
        // after the failures, so its values are not looked at here.
        const Thrown thrown = Catch([&] { ReadBlock(*manager, Prefix(good, length)); });
        EXPECT_EQ(thrown.kind, Thrown::archive) << length;
        EXPECT_EQ(thrown.cause, 3) << length;
    }
    // A count far beyond the data ends at the data's end as well.
    const Thrown huge = Catch([&] { ReadBlock(*manager, Block(2, 0x7FFFFFFF, kEnd)); });
    EXPECT_EQ(huge.kind, Thrown::archive);
    EXPECT_EQ(huge.cause, 3);
}

TEST_F(OptionsTest, LegacyAxisOptionOnlyInFormatOneAndOlder)
{
    std::unique_ptr<COptionsManager> manager(CreateModelOptionsManager());
    // Keeps provider and key the same and varies only format and value, so any difference in the
    // outcomes below comes from those two.
    const auto axisBlock = [](int32_t format, const Bytes& value)
    {
        return Block(format, 1,
                     Concat({ArchiveText("axisoptions"), ArchiveText("displayaxes"), value, kEnd}));
    };
    // No current model has been set at this point, so a format 1 value has nowhere to go; the
    // block must still be read without an exception.
    EXPECT_EQ(Catch(
                  [&] {
                      ReadBlock(*manager, axisBlock(1, {0x07, 0x01}));
                  })
                  .kind,
              Thrown::nothing);
    {
        // The value goes to the current model's rendering options.
        CTarvioModel model;
        // Declared after the model, so it ends first and the model is still there when the scope
        // is left.
        CurrentModelScope current(&model);
        // Turned off first, so that the true found below can only have come from the block.
        model.GetRenderingOptions()->SetDisplayMorrelAxes(false);
        ReadBlock(*manager, axisBlock(1, {0x07, 0x01}));
        EXPECT_TRUE(model.GetRenderingOptions()->GetDisplayMorrelAxes());
    }
    // The legacy value must convert to bool; a later format drops it unread.
    bool conversionFailed = false;
    // In format 1 the failed conversion is not swallowed as for a units option: the error leaves
    // Serialize and reaches the caller.
    try
    {
        ReadBlock(*manager, axisBlock(1, kColorValue));
    }
    catch (const CConversionError&)
    {
        conversionFailed = true;
    }
    EXPECT_TRUE(conversionFailed);
    // The bytes differ from the failing block only in the format number, yet now the provider is
    // passed over like an unknown one.
    EXPECT_EQ(Catch([&] { ReadBlock(*manager, axisBlock(2, kColorValue)); }).kind, Thrown::nothing);
}

TEST_F(OptionsTest, BlockRoundTripsAndWritesFormatTwo)
{
    CTarvioModel model;
    COptionsManager& manager = *model.GetOptionsManager();
    CUnitsOptions* units = CTarvioModel::GetUnitsOptions(&model);
    // Each value set here differs from its default. The copy below starts from the defaults, so it
    // can match only if the values were really written and read.
    units->SetLengthFormat(0);
    units->SetLengthPrecision(3);
    units->SetLengthUnit(2);
    units->SetLengthSnapLength(0.25);
    units->SetSnapAngle(7.5);
    units->SetAngleSnapEnabled(false);
    units->SetSuppressUnitsDisplay(true);
    COptionsProvider* named = manager.GetProvider(orlend_ustring("NamedOptions"));
    named->SetOption(orlend_ustring("Text"), CTypedValue("v"));
    named->SetOption(orlend_ustring("Flag"), CTypedValue(true));

    const Bytes bytes = Store([&](orlend::mfc::CArchive& archive) { manager.Serialize(archive); });
    // Stops the test here if the output is shorter than the header, because the next line forms a
    // range over its first 8 bytes.
    ASSERT_GE(bytes.size(), 8u);
    // Format 2 and the five providers: units, named, scene, slideshow and print options.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), Concat({UInt32Bytes(2), UInt32Bytes(5)}));

    std::unique_ptr<COptionsManager> copy(CreateModelOptionsManager());
    ReadBlock(*copy, bytes);
    for (int32_t provider = 0; provider < manager.GetCount(); ++provider)
    {
        const COptionsProvider* written = manager.GetAt(provider);
        // Looked up by name and not by position, so the comparison does not depend on both
        // managers having the same order.
        const COptionsProvider* read = copy->GetProvider(written->GetName());
        ASSERT_NE(read, nullptr);
        // Equal counts, together with every written key being looked up, rule out both lost and
        // additional options.
        ASSERT_EQ(read->GetCount(), written->GetCount());
        for (int32_t index = 0; index < written->GetCount(); ++index)
        {
            const orlend_ustring key = written->GetKeyAt(index);
            const CTypedValue before = written->GetOption(key);
            const CTypedValue after = read->GetOption(key);
            // The type is compared as well as the text, since two values of different types may
            // read the same when turned into text.
            EXPECT_EQ(after.GetType(), before.GetType()) << key.ToUtf8();
            orlend_ustring beforeText;
            orlend_ustring afterText;
            before.ToString(beforeText);
            after.ToString(afterText);
            EXPECT_EQ(afterText, beforeText) << key.ToUtf8();
        }
    }
}

} // namespace
} // namespace modeltest
