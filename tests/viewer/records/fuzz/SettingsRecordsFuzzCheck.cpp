/*
 * Turns raw bytes into one of four stored settings records and checks how the viewer's readers
 * take it. The first byte picks the check and the remaining bytes become text, a binary value or a
 * row of int32 numbers. A refusal passes if it leaves nothing half done; an accepted place has to
 * be in range, and an accepted text or toolbar value is also written and read a second time. The
 * checks share only constant tables and keep nothing between calls.
 */
#include "tests/viewer/records/fuzz/SettingsRecordsFuzzCheck.h"

#include "foundation/StoredGeometry.h"
#include "viewer/PaneLayoutText.h"
#include "viewer/StoredPlaces.h"
#include "viewer/ToolBarTables.h"
#include "viewer/ToolbarLayouts.h"

#include <string>
#include <vector>

namespace records_tests
{

namespace
{

// The index counts whole numbers, not bytes. Bytes past the end count as zero, so a short input
// still gives a value: with five bytes, index 1 is just the fifth byte. The parts are joined
// unsigned because the top byte may set the sign bit; FE FF FF FF gives -2.
int32_t Int32At(const uint8_t* data, size_t size, size_t index)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        const size_t at = index * 4 + i;
        if (at < size)
        {
            value |= uint32_t{data[at]} << (8 * i);
        }
    }
    return static_cast<int32_t>(value);
}

// Puts a backslash before each semicolon and bar, so A;B becomes A\;B. A backslash itself is not
// doubled, which is why CheckPaneText has to leave out fields that end in one.
std::u16string Escaped(const std::u16string& text)
{
    std::u16string out;
    for (char16_t unit : text)
    {
        if (unit == u';' || unit == u'|')
        {
            out += u'\\';
        }
        out += unit;
    }
    return out;
}

// Takes 64 bits so that the unsigned state and the signed fields both fit. The digits and the
// minus sign are ASCII, so each char can be widened by itself.
std::u16string Number(int64_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// The layout text of a pane layout, every field written.
std::u16string LayoutText(const PaneLayout& layout)
{
    const std::pair<const char16_t*, int64_t> numbers[] = {
        {u"state", layout.state},       {u"dir", layout.direction},
        {u"layer", layout.layer},       {u"row", layout.row},
        {u"pos", layout.position},      {u"prop", layout.proportion},
        {u"bestw", layout.bestWidth},   {u"besth", layout.bestHeight},
        {u"minw", layout.minWidth},     {u"minh", layout.minHeight},
        {u"maxw", layout.maxWidth},     {u"maxh", layout.maxHeight},
        {u"floatx", layout.floatX},     {u"floaty", layout.floatY},
        {u"floatw", layout.floatWidth}, {u"floath", layout.floatHeight}};
    std::u16string text = u"name=" + Escaped(layout.name) + u";caption=" + Escaped(layout.caption);
    for (const auto& [key, value] : numbers)
    {
        text += u";" + std::u16string(key) + u"=" + Number(value);
    }
    return text;
}

// Two layouts are equal when their texts are. A field that LayoutText does not write is not
// compared, so a new field has to be added there.
bool SameLayout(const PaneLayout& a, const PaneLayout& b)
{
    return LayoutText(a) == LayoutText(b);
}

bool CheckPaneText(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i < size; ++i)
    {
        text += static_cast<char16_t>(data[i]);
    }
    // The marked values show whether a refused text changed anything: after a refusal the layout
    // must still equal this one in every written field.
    PaneLayout sentinel;
    sentinel.name = u"unchanged";
    sentinel.row = 12345;
    PaneLayout layout = sentinel;
    if (!ParsePaneLayoutText(text, layout))
    {
        return SameLayout(layout, sentinel);
    }
    // A name or caption that ends in a backslash has no written form: its separator would read as
    // escaped (the format's own limit, which a saved pane never meets).
    for (const std::u16string* field : {&layout.name, &layout.caption})
    {
        if (!field->empty() && field->back() == u'\\')
        {
            return true;
        }
    }
    // Names and captions keep no unescaped separator once written again.
    PaneLayout again;
    // The second layout starts from the defaults and not from the sentinel. As the text names
    // every field, any difference comes from writing or reading it.
    return ParsePaneLayoutText(LayoutText(layout), again) && SameLayout(again, layout);
}

// Two small built-in toolbars; the customise command is protected.
constexpr ToolbarButtonEntry kFirstButtons[] = {{33001, 1}, {0, 0}, {33002, 2}};
constexpr ToolbarButtonEntry kSecondButtons[] = {{33003, 3}};
// The last number is the count of entries in the button array, the {0, 0} entry included, and has
// to follow it.
const ToolbarTable kFirst = {"Standard", 303, kFirstButtons, 3};
const ToolbarTable kSecond = {"Views", 362, kSecondButtons, 1};

bool CheckUserToolbars(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> value(data, data + size);
    CToolbarLayouts layouts({&kFirst, &kSecond}, {33002});
    if (!layouts.RestoreUserToolbars(value))
    {
        // A refused value leaves the toolbars as they were: the built-in ones only.
        return layouts.GetToolbars().size() == 2;
    }
    // The first save is compared with a second one and not with the input, because an accepted
    // input need not be in the exact form that a save writes.
    const std::vector<uint8_t> written = layouts.SaveUserToolbars();
    CToolbarLayouts again({&kFirst, &kSecond}, {33002});
    return again.RestoreUserToolbars(written) && again.SaveUserToolbars() == written;
}

bool InCoordinateRange(int64_t value)
{
    return value >= -kMaxStoredCoordinate && value <= kMaxStoredCoordinate;
}

bool CheckTrayPlace(const uint8_t* data, size_t size)
{
    ScreenRect place;
    gdi::POINT caption{};
    if (!FloatingPlaceFromStored(Int32At(data, size, 0), Int32At(data, size, 1),
                                 Int32At(data, size, 2), Int32At(data, size, 3), place, caption))
    {
        // Refusing a place is a valid answer, so only accepted ones are measured.
        return true;
    }
    return InCoordinateRange(place.x) && InCoordinateRange(place.y) &&
           place.width >= kMinFloatingSide && place.width <= kMaxStoredCoordinate &&
           place.height >= kMinFloatingSide && place.height <= kMaxStoredCoordinate &&
           caption.x == place.x + kMinFloatingSide / 2 &&
           caption.y == place.y + kMinFloatingSide / 2;
}

bool CheckWindowPlacement(const uint8_t* data, size_t size)
{
    const uint32_t showCmd = static_cast<uint32_t>(Int32At(data, size, 0));
    const gdi::RECT stored = {Int32At(data, size, 1), Int32At(data, size, 2),
                              Int32At(data, size, 3), Int32At(data, size, 4)};
    // A screen is at least a pixel and at most the window system's range.
    const int32_t width = 1 + static_cast<int32_t>(static_cast<uint32_t>(Int32At(data, size, 5)) %
                                                   kMaxStoredCoordinate);
    const int32_t height = 1 + static_cast<int32_t>(static_cast<uint32_t>(Int32At(data, size, 6)) %
                                                    kMaxStoredCoordinate);
    const StartPlace place = StartPlaceFromStored(stored, showCmd, width, height);
    // Without a position there must be no maximised flag either.
    if (!place.positioned)
    {
        return !place.maximized;
    }
    const ScreenRect& r = place.rect;
    if (place.maximized)
    {
        return r.x == 0 && r.y == 0 && r.width == width && r.height == height;
    }
    // On the screen, whole.
    return r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 && r.x + r.width <= width &&
           r.y + r.height <= height;
}

} // namespace

// An empty input has no byte to choose a record and passes.
bool CheckSettingsRecord(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return true;
    }
    // Every byte value selects a check: 6, for example, gives 2, the tray. A single byte is a
    // valid input too and hands the check an empty record.
    const uint8_t kind = data[0] % 4;
    ++data;
    --size;
    switch (kind)
    {
    case 0:
        return CheckPaneText(data, size);
    case 1:
        return CheckUserToolbars(data, size);
    case 2:
        return CheckTrayPlace(data, size);
    default:
        return CheckWindowPlacement(data, size);
    }
}

} // namespace records_tests
