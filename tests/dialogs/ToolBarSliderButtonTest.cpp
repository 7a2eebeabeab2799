// The toolbar slider buttons: settings kept before their slider exists and applied when it
// is made, the slider kept or made again by parent, disabled while customising, and the
// saved form read back from hand-built bytes (an ANSI label string, a cut rectangle, a
// colour count past the limit or past the bytes left).

#include "dialogs/CToolBarSliderButtons.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CMemFile.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "viewer/ToolBarBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <wx/frame.h>

namespace dialogstest
{
namespace
{

using orlend::mfc::CArchive;
using orlend::mfc::CArchiveException;

// Little-endian bytes of a saved form, written by hand from its layout.
class Bytes
{
public:
    Bytes& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        }
        return *this;
    }
    Bytes& Byte(uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    // The archive's string form with UTF-16 units: FF FE FF, a length byte, the units.
    Bytes& Unicode(const std::string& ascii)
    {
        Byte(0xFF).Byte(0xFE).Byte(0xFF).Byte(static_cast<uint8_t>(ascii.size()));
        for (char c : ascii)
        {
            Byte(static_cast<uint8_t>(c)).Byte(0);
        }
        return *this;
    }
    // The 1-byte form: a length byte, the bytes.
    Bytes& Ansi(const std::string& text)
    {
        Byte(static_cast<uint8_t>(text.size()));
        for (char c : text)
        {
            Byte(static_cast<uint8_t>(c));
        }
        return *this;
    }
    std::vector<uint8_t> Take() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// The fields of a gradient button with the command, the rectangle {0, 0, 161, 22}, range 1
// to 365 at 100, the start colour set and the given colour count (each colour 0x00FF00).
Bytes GradientFields(int32_t colours, int32_t coloursWritten)
{
    Bytes bytes;
    bytes.Int(10632).Int(0).Int(0);                 // command, image, style
    bytes.Int(1097).Int(0).Int(0).Int(161).Int(22); // id, rectangle
    bytes.Int(0x50000000).Int(1).Int(365).Int(100); // style, range, position
    bytes.Byte(0).Int(0).Byte(1).Int(0x0000FF).Byte(0).Int(0).Byte(0).Int(0); // colours
    bytes.Int(colours);
    for (int32_t i = 0; i < coloursWritten; ++i)
    {
        bytes.Int(0x00FF00);
    }
    return bytes;
}

// The fields of a gradient button with the given rectangle, range and position, no colours.
Bytes PlacedFields(const gdi::RECT& rect, int32_t minimum, int32_t maximum, int32_t position)
{
    Bytes bytes;
    bytes.Int(10632).Int(0).Int(0).Int(1097); // command, image, style, id
    bytes.Int(rect.left).Int(rect.top).Int(rect.right).Int(rect.bottom);
    bytes.Int(0x50000000).Int(minimum).Int(maximum).Int(position);
    bytes.Byte(0).Int(0).Byte(0).Int(0).Byte(0).Int(0).Byte(0).Int(0).Int(0);
    return bytes;
}

std::vector<uint8_t> Store(CToolBarButton& button)
{
    orlend::mfc::CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        button.Serialize(archive);
        archive.Close();
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetLength()));
    file.Seek(0, 0);
    file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// Loads the bytes into the button; the archive's cause when it throws, -1 otherwise.
int32_t Load(CToolBarButton& button, std::vector<uint8_t> bytes)
{
    try
    {
        orlend::mfc::CMemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CArchive archive(&file, CArchive::load);
        button.Serialize(archive);
        archive.Close();
    }
    catch (CArchiveException* exception)
    {
        const int32_t cause = exception->m_cause;
        exception->Delete();
        return cause;
    }
    return -1;
}

class SliderButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(0, 0), wxSize(600, 100));
        bar = new CToolBarBase();
        ASSERT_TRUE(bar->CreateBar(frame, 103, true));
        other = new CToolBarBase();
        ASSERT_TRUE(other->CreateBar(frame, 104, true));
    }
    void TearDown() override
    {
        CToolBarBase::SetCustomizeMode(false);
        if (frame != nullptr)
        {
            frame->Destroy();
        }
    }

    wxFrame* frame = nullptr;
    CToolBarBase* bar = nullptr;
    CToolBarBase* other = nullptr;
};

TEST_F(SliderButtonTest, SettingsMadeBeforeTheSliderAreAppliedWhenItIsMade)
{
    auto button = std::make_unique<CToolBarTimeSliderButton>(10633);
    button->SetSliderInfo(1098, {0, 0, 161, 22}, CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible);
    button->SetRange(300, 1200);
    button->SetPos(720);
    button->SetStartColor(RGB(1, 2, 3));
    button->SetLeftLabel("5:00 AM");
    button->SetNoonLabel("Noon");
    EXPECT_EQ(button->GetRangeMin(), 0);
    EXPECT_EQ(button->GetRangeMax(), 0);
    EXPECT_EQ(button->GetPos(), 0);
    EXPECT_EQ(button->GetSlider(), nullptr);

    CToolBarTimeSliderButton* held = button.get();
    bar->InsertButton(std::move(button));
    auto* slider = dynamic_cast<CTimeSliderCtrl*>(held->GetSlider());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetParent(), bar);
    EXPECT_EQ(slider->GetId(), 1098);
    EXPECT_EQ(held->GetRangeMin(), 300);
    EXPECT_EQ(held->GetRangeMax(), 1200);
    EXPECT_EQ(held->GetPos(), 720);
    EXPECT_EQ(slider->GetStartColor(), RGB(1, 2, 3));
    EXPECT_EQ(slider->GetLeftLabel(), "5:00 AM");
    EXPECT_EQ(slider->GetCenterLabel(), "Noon");
    EXPECT_TRUE(slider->IsCompact());
    EXPECT_EQ(slider->GetSliderStyle() & CSliderCtrl::kEnableSelRange,
              CSliderCtrl::kEnableSelRange);
    EXPECT_TRUE(slider->IsEnabled());
}

TEST_F(SliderButtonTest, TheSameParentKeepsTheSliderAnotherMakesItAgain)
{
    CToolBarDateSliderButton button(10632);
    button.SetSliderInfo(1097, {0, 0, 161, 22}, CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible);
    button.SetLabels("Arial", "J,F,M");
    button.SetDateRange(366, 60, true);
    button.OnChangeParentWnd(bar);
    CGradientSliderCtrl* first = button.GetSlider();
    ASSERT_NE(first, nullptr);
    button.OnChangeParentWnd(bar);
    EXPECT_EQ(button.GetSlider(), first);

    button.OnChangeParentWnd(other);
    auto* moved = dynamic_cast<CDateSliderCtrl*>(button.GetSlider());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetParent(), other);
    EXPECT_EQ(moved->GetRangeMax(), 366);
    EXPECT_EQ(moved->GetPos(), 60);
    EXPECT_EQ(moved->m_labels, "J,F,M");

    button.OnChangeParentWnd(nullptr);
    EXPECT_EQ(button.GetSlider(), nullptr);
    EXPECT_EQ(button.GetPos(), 0);
}

TEST_F(SliderButtonTest, ASliderMadeWhileCustomisingIsDisabled)
{
    CToolBarBase::SetCustomizeMode(true);
    CToolBarGradientSliderButton button(10632);
    button.SetSliderInfo(1097, {0, 0, 161, 22}, CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible);
    button.OnChangeParentWnd(bar);
    ASSERT_NE(button.GetSlider(), nullptr);
    EXPECT_FALSE(button.GetSlider()->IsEnabled());
}

TEST_F(SliderButtonTest, TheDateAndTimeCommandsAreProtected)
{
    CToolBarDateSliderButton date(10632);
    CToolBarTimeSliderButton time(10633);
    const std::vector<UINT>& protectedCommands = CToolBarButton::GetProtectedCommands();
    EXPECT_NE(std::find(protectedCommands.begin(), protectedCommands.end(), 10632u),
              protectedCommands.end());
    EXPECT_NE(std::find(protectedCommands.begin(), protectedCommands.end(), 10633u),
              protectedCommands.end());
}

TEST(SliderButtonSavedForm, IsTheLayoutByteForByte)
{
    CToolBarDateSliderButton button(10632);
    button.SetSliderInfo(1097, {0, 0, 161, 22}, 0x50000000);
    button.SetRange(1, 365);
    button.SetPos(100);
    button.SetStartColor(0x0000FF);
    button.SetColorList({0x00FF00, 0x00FF00});
    button.SetLabels("Arial", "J,F");
    button.SetDateRange(365, 100, true);
    const std::vector<uint8_t> expected =
        GradientFields(2, 2).Unicode("J,F").Unicode("Arial").Int(365).Int(100).Byte(1).Take();
    EXPECT_EQ(Store(button), expected);

    CToolBarDateSliderButton loaded;
    EXPECT_EQ(Load(loaded, expected), -1);
    EXPECT_EQ(Store(loaded), expected);
    EXPECT_EQ(loaded.GetLabels(), "J,F");
    EXPECT_EQ(loaded.GetDaysInYear(), 365);
}

TEST(SliderButtonSavedForm, AcceptsAnAnsiLabelString)
{
    CToolBarDateSliderButton loaded;
    EXPECT_EQ(Load(loaded,
                   GradientFields(0, 0).Ansi("J,F,M").Ansi("Arial").Int(366).Int(1).Byte(0).Take()),
              -1);
    EXPECT_EQ(loaded.GetLabels(), "J,F,M");
    EXPECT_EQ(loaded.GetFontFace(), "Arial");
    EXPECT_EQ(loaded.GetDaysInYear(), 366);
}

struct BadFormRow
{
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t cause;
};

std::vector<uint8_t> CutRectangle()
{
    std::vector<uint8_t> bytes = GradientFields(0, 0).Take();
    // The plain fields (12 bytes), the id (4) and half the rectangle.
    bytes.resize(12 + 4 + 8);
    return bytes;
}

const BadFormRow kBadForms[] = {
    {"CutRectangle", CutRectangle(), CArchiveException::endOfFile},
    {"SixtyFiveColours", GradientFields(65, 65).Take(), CArchiveException::genericException},
    {"ColoursPastTheBytesLeft", GradientFields(64, 3).Take(), CArchiveException::endOfFile},
    {"NegativeColourCount", GradientFields(-1, 0).Take(), CArchiveException::genericException},
};

class SliderButtonBadForm : public ::testing::TestWithParam<BadFormRow>
{
};

TEST_P(SliderButtonBadForm, IsRefusedByTheArchive)
{
    CToolBarGradientSliderButton loaded;
    EXPECT_EQ(Load(loaded, GetParam().bytes), GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(Rows, SliderButtonBadForm, ::testing::ValuesIn(kBadForms),
                         [](const ::testing::TestParamInfo<BadFormRow>& row)
                         { return std::string(row.param.name); });

// A stored rectangle and range near the int limits: no sum or difference of them overflows
// (the sanitizer build aborts on one); each is brought into the 16-bit range first, and a
// rectangle wider than a toolbar is refused.
struct PlacedRow
{
    const char* name;
    gdi::RECT rect;
    int32_t minimum, maximum, position;
    int32_t cause; // -1 read
    gdi::RECT keptRect;
    int32_t keptMinimum, keptMaximum, keptPosition;
};

const PlacedRow kPlacedRows[] = {
    {"WholeIntRangeRectangle",
     {INT32_MIN, 0, INT32_MAX, 22},
     1,
     365,
     100,
     CArchiveException::genericException,
     {},
     0,
     0,
     0},
    {"ReversedAtTheLimits",
     {INT32_MAX, 0, INT32_MIN, 22},
     1,
     365,
     100,
     CArchiveException::genericException,
     {},
     0,
     0,
     0},
    {"FarAway",
     {INT32_MAX - 161, INT32_MIN, INT32_MAX, INT32_MIN + 22},
     1,
     365,
     100,
     -1,
     {32767, -32767, 32767, -32767},
     1,
     365,
     100},
    {"RangeAtTheLimits",
     {0, 0, 161, 22},
     INT32_MIN,
     INT32_MAX,
     INT32_MAX,
     -1,
     {0, 0, 161, 22},
     -32767,
     32767,
     32767},
};

class SliderButtonPlaced : public ::testing::TestWithParam<PlacedRow>
{
};

TEST_P(SliderButtonPlaced, IsReadInRangeOrRefused)
{
    const PlacedRow& row = GetParam();
    CToolBarGradientSliderButton loaded;
    ASSERT_EQ(Load(loaded, PlacedFields(row.rect, row.minimum, row.maximum, row.position).Take()),
              row.cause);
    if (row.cause == -1)
    {
        EXPECT_EQ(
            Store(loaded),
            PlacedFields(row.keptRect, row.keptMinimum, row.keptMaximum, row.keptPosition).Take());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SliderButtonPlaced, ::testing::ValuesIn(kPlacedRows),
                         [](const ::testing::TestParamInfo<PlacedRow>& row)
                         { return std::string(row.param.name); });

} // namespace
} // namespace dialogstest
