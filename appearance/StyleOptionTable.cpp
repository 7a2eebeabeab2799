/*
 * Binds numeric style ids to getter and setter pairs of CRenderingOptions through one constant
 * array. Each row is built by a macro that pastes the option's name into a Get and a Set call,
 * wrapped in two lambdas that convert values to and from XmlVariant. Callers either walk the whole
 * array as a span or look up one id by binary search, then call the row's read or apply on an
 * options object they supply. The group functions work on the id's number alone and do not consult
 * the array, so they also answer for ids that have no row.
 */
#include "appearance/StyleOptionTable.h"

#include "appearance/CRenderingOptions.h"

#include <algorithm>

namespace orlend
{
namespace
{

using appearance::CRenderingOptions;
using Entry = StyleOptionEntry;

// Variant types from kChar through kDouble, by enumerator order, pass their unsigned value to the
// colour; every other type gives the colour built from 0. The range test depends on the order of
// the XmlVariant type enumerators.
utils::CColor ColorOf(const XmlVariant& value)
{
    const int32_t type = value.GetType();
    return utils::CColor(type >= XmlVariant::kChar && type <= XmlVariant::kDouble ? value.GetUInt()
                                                                                  : 0u);
}

// The name is pasted after Get and Set, so STYLE_BOOL(1004, ExtendLines) calls GetExtendLines and
// SetExtendLines. A name without both methods fails to compile. The lambdas must stay without
// captures, since only then do they convert to the plain function pointers of the entry.
#define STYLE_BOOL(id, Name)                                                                       \
    Entry                                                                                          \
    {                                                                                              \
        id, Entry::kBool, [](const CRenderingOptions& o) { return XmlVariant(o.Get##Name()); },    \
            [](CRenderingOptions& o, const XmlVariant& v) { o.Set##Name(v.GetBool()); }            \
    }
// The cast brings whatever integral or enum type the getter returns to int. On the way back the
// setter gets the plain int, with no range check here.
#define STYLE_INT(id, Name)                                                                        \
    Entry                                                                                          \
    {                                                                                              \
        id, Entry::kInt,                                                                           \
            [](const CRenderingOptions& o)                                                         \
        { return XmlVariant(static_cast<int>(o.Get##Name())); },                                   \
            [](CRenderingOptions& o, const XmlVariant& v) { o.Set##Name(v.GetInt()); }             \
    }
#define STYLE_COLOR(id, Name)                                                                      \
    Entry                                                                                          \
    {                                                                                              \
        id, Entry::kColor, [](const CRenderingOptions& o) { return XmlVariant(o.Get##Name()); },   \
            [](CRenderingOptions& o, const XmlVariant& v) { o.Set##Name(ColorOf(v)); }             \
    }
#define STYLE_DOUBLE(id, Name)                                                                     \
    Entry                                                                                          \
    {                                                                                              \
        id, Entry::kDouble, [](const CRenderingOptions& o) { return XmlVariant(o.Get##Name()); },  \
            [](CRenderingOptions& o, const XmlVariant& v) { o.Set##Name(v.GetDouble()); }          \
    }

// Rows must stay in ascending id, because FindStyleOption searches by halving. A row out of order
// still compiles but may not be found.
const Entry kTable[] = {
    STYLE_INT(1000, EdgeDisplayMode),
    STYLE_INT(1001, EdgeType),
    STYLE_INT(1002, EdgeColorMode),
    STYLE_BOOL(1004, ExtendLines),
    STYLE_INT(1005, LineExtension),
    STYLE_BOOL(1006, DrawSilhouettes),
    STYLE_INT(1007, SilhouetteWidth),
    STYLE_BOOL(1008, DrawDepthQue),
    STYLE_INT(1009, DepthQueWidth),
    STYLE_BOOL(1010, DrawLineEnds),
    STYLE_INT(1011, LineEndWidth),
    STYLE_BOOL(1012, JitterEdges),
    STYLE_COLOR(1014, ForegroundColor),
    STYLE_BOOL(1015, DrawBackEdges),
    STYLE_INT(2001, RenderMode),
    STYLE_COLOR(2002, FaceFrontColor),
    STYLE_COLOR(2003, FaceBackColor),
    STYLE_BOOL(2004, ModelTransparency),
    STYLE_BOOL(2005, MaterialTransparency),
    STYLE_INT(2006, TransparencySort),
    STYLE_BOOL(2007, Texture),
    // ModelTransparencyOpacity.
    STYLE_DOUBLE(2008, TransparencyFactor),
    STYLE_COLOR(4000, BackgroundColor),
    STYLE_COLOR(4001, SkyColor),
    STYLE_BOOL(4002, DrawHorizon),
    STYLE_COLOR(4003, GroundColor),
    STYLE_BOOL(4004, DrawGround),
    STYLE_INT(4005, GroundTransparency),
    STYLE_BOOL(4006, DrawUnderground),
    STYLE_BOOL(5000, DisplayWatermarks),
    STYLE_COLOR(7000, HighlightColor),
    STYLE_COLOR(7001, LockedColor),
    STYLE_COLOR(7002, ConstructionColor),
    STYLE_COLOR(7003, SectionActiveColor),
    STYLE_COLOR(7004, SectionInactiveColor),
    STYLE_COLOR(7005, SectionDefaultCutColor),
    STYLE_BOOL(7008, DisplayMorrelAxes),
    STYLE_BOOL(7010, DrawHidden),
    STYLE_BOOL(7011, DisplayColorByLayer),
    STYLE_BOOL(7012, HideConstructionGeometry),
    STYLE_INT(7013, SectionDisplayBits),
    STYLE_INT(7014, SectionCutWidth),
    STYLE_BOOL(8000, PictureBehindShown),
    STYLE_DOUBLE(8001, PictureBehindOpacity),
    STYLE_BOOL(8002, PictureInFrontShown),
    STYLE_DOUBLE(8003, PictureInFrontOpacity),
};

#undef STYLE_BOOL
#undef STYLE_INT
#undef STYLE_COLOR
#undef STYLE_DOUBLE

} // namespace

// Integer division drops the last three digits: 7014 gives 7, and 1013 gives 1 although it has no
// row.
int32_t StyleOptionGroup(int32_t id)
{
    return id / 1000;
}

// Both ends are included, so group 5 covers 5000 to 5999.
bool IsStyleOptionInGroup(int32_t id, int32_t group)
{
    return id >= group * 1000 && id <= group * 1000 + 999;
}

// The span views the static array, so it and pointers to its entries stay valid for the life of
// the process.
std::span<const StyleOptionEntry> GetStyleOptionTable()
{
    return kTable;
}

const StyleOptionEntry* FindStyleOption(int32_t id)
{
    // The search stops at the first id not below the wanted one. For 1013 that is 1014, so the id
    // must still be compared; for 9000 it is the end, which must be ruled out before the entry is
    // read.
    auto found =
        std::lower_bound(std::begin(kTable), std::end(kTable), id,
                         [](const Entry& entry, int32_t wanted) { return entry.id < wanted; });
    return found != std::end(kTable) && found->id == id ? found : nullptr;
}

} // namespace orlend
