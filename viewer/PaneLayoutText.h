#pragma once

// The text a toolbar record keeps for its pane: where the bar was (the docked side, layer,
// row and offset along the row, or floating and where), and whether it was shown. It is the
// layout text of a docking pane, fields "key=value" joined by ";":
//   name=Views;caption=Views;state=2108156;dir=1;layer=10;row=0;pos=126;prop=100000;
//   bestw=194;besth=34;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1
// Keys are read without regard to case; in the name and caption "\;" and "\|" stand for
// ";" and "|". The text comes from the settings file, which is outside input: it is read here
// rather than by the window toolkit, which stops the program on a text it does not know.
//
// ParsePaneLayoutText accepts a text only when every field is one of those above, appears at
// most once and, for the numbers, is a whole decimal int; the state, side, layer, row and
// offset must be there. Anything else is refused whole and the layout is left as it was.

#include <cstdint>
#include <string>

struct PaneLayout
{
    // The pane's state bits; floating and hidden are the two a stored place uses.
    static constexpr uint32_t kFloating = 1u << 0;
    static constexpr uint32_t kHidden = 1u << 1;

    std::u16string name;
    std::u16string caption;
    uint32_t state = 0;
    int32_t direction = 0;
    int32_t layer = 0;
    int32_t row = 0;
    int32_t position = 0;
    int32_t proportion = 0;
    int32_t bestWidth = -1;
    int32_t bestHeight = -1;
    int32_t minWidth = -1;
    int32_t minHeight = -1;
    int32_t maxWidth = -1;
    int32_t maxHeight = -1;
    // -1 where the pane has no floating place of its own.
    int32_t floatX = -1;
    int32_t floatY = -1;
    int32_t floatWidth = -1;
    int32_t floatHeight = -1;

    bool IsFloating() const { return (state & kFloating) != 0; }
    bool IsShown() const { return (state & kHidden) == 0; }
};

// Reads a pane layout text; false (layout unchanged) for a text that is not one.
[[nodiscard]] bool ParsePaneLayoutText(const std::u16string& text, PaneLayout& layout);
