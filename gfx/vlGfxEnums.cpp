/*
 * Gives the rendering library's enumerations a run-time description that pairs each listed name
 * with its value. Every getter works alike: the first call hands two parallel arrays to
 * vlGfxCreateMetaEnum and keeps the result in a function-local static, and later calls return that
 * same object. The arrays are written out by hand, so an enumerator added to an enumeration must
 * be added here too, at the same position in both arrays. The compiler checks the spelling of the
 * values but not that of the strings. vlEnumHelper keeps a separate name table, which covers many
 * of these enumerations but not all of them.
 */
#include "gfx/vlGfxEnums.h"

#include "gfx/vlGfxSupport.h"

namespace Vor::Gfx
{

// Describes the two index widths. The enumerators begin with VL_GFX_INDEX_SIZE_ while the type is
// called VL_GFX_INDEX_DATA_SIZE, so an enumerator's prefix can't be derived from the type name
// passed below.
Core::vlMetaEnum* getVL_GFX_INDEX_DATA_SIZEMetaEnum()
{
    // Null means not built yet. Each getter has its own static, so asking for one enumeration
    // never builds another.
    static Core::vlMetaEnum* metaEnum = nullptr;
    // Tested on each call. Had the creation returned null, the next call would simply try again.
    if (metaEnum == nullptr)
    {
        // Static like the pointer, so the array and the literals it points to outlive the call and
        // remain valid for whatever the meta enum keeps of them.
        static const char* const names[] = {"VL_GFX_INDEX_SIZE_16_BIT", "VL_GFX_INDEX_SIZE_32_BIT"};
        // Brace initialisation refuses narrowing, so an enumerator that doesn't fit a signed
        // 32-bit integer stops the build here and isn't cut short.
        static const int32_t values[] = {VL_GFX_INDEX_SIZE_16_BIT, VL_GFX_INDEX_SIZE_32_BIT};
        // No count is passed and neither array ends in a marker, so the lengths can only come from
        // the array types. Keep both as arrays; a pointer in their place would lose the length.
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_INDEX_DATA_SIZE", names, values);
    }
    // The same pointer comes back each time and no reference is added here, so a caller must not
    // release it as if it had received one of its own.
    return metaEnum;
}

// Covers the two commit modes. Position 0 is the unchanged commit and position 1 the commit that
// overwrites nothing. The helper's table expands VL_GFX_COMMIT_FLAGS_LIST, so these names can also
// be looked up without building this object.
Core::vlMetaEnum* getVL_GFX_COMMIT_FLAGSMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_COMMIT_UNCHANGED",
                                            "VL_GFX_COMMIT_NO_OVERWRITE"};
        // The order must repeat that of the names. Swapping the two entries here would still
        // compile, and each name would then report the other one's value.
        static const int32_t values[] = {VL_GFX_COMMIT_UNCHANGED, VL_GFX_COMMIT_NO_OVERWRITE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_COMMIT_FLAGS", names, values);
    }
    return metaEnum;
}

// The only enumeration here with a single entry. It still uses arrays, which keeps the call the
// same as in the other getters and leaves room for a second flag.
Core::vlMetaEnum* getVL_GFX_EDIT_FLAGSMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // An edit with no flag set has no name in this table, so code that prints edit flags has
        // to deal with a value that matches no entry.
        static const char* const names[] = {"VL_GFX_EDIT_DISCARD_CONTENTS"};
        static const int32_t values[] = {VL_GFX_EDIT_DISCARD_CONTENTS};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_EDIT_FLAGS", names, values);
    }
    return metaEnum;
}

// Names the kinds of data a vertex can carry, nine in all. The enumerators have no common infix
// for their type: they are plain VL_GFX_POSITION, VL_GFX_NORMAL and so on, so a prefix test on
// VL_GFX_ wouldn't tell them from any other enumeration of the library.
Core::vlMetaEnum* getVL_GFX_VERTEX_COMPONENTMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Positions run along the rows, three to a row: VL_GFX_TEXTURE_COORD is position 3 and
        // VL_GFX_TANGENT position 8. The components are kinds, not slots; the numbered slots are
        // found in VL_GFX_VERTEX_FIELDS.
        static const char* const names[] = {
            "VL_GFX_POSITION",          "VL_GFX_NORMAL",       "VL_GFX_COLOR",
            "VL_GFX_TEXTURE_COORD",     "VL_GFX_BLEND_WEIGHT", "VL_GFX_BLEND_INDEX",
            "VL_GFX_POINT_SPRITE_SIZE", "VL_GFX_BINORMAL",     "VL_GFX_TANGENT"};
        // Laid out in the same three columns as the names, so a new entry can be checked by
        // comparing the two blocks place by place.
        static const int32_t values[] = {
            VL_GFX_POSITION,          VL_GFX_NORMAL,       VL_GFX_COLOR,
            VL_GFX_TEXTURE_COORD,     VL_GFX_BLEND_WEIGHT, VL_GFX_BLEND_INDEX,
            VL_GFX_POINT_SPRITE_SIZE, VL_GFX_BINORMAL,     VL_GFX_TANGENT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_VERTEX_COMPONENT", names, values);
    }
    return metaEnum;
}

// Describes seven buffer usage hints. The table names single flags and has no entry for a
// combination, so a value with several flags set has to be taken apart before its parts can be
// named here.
Core::vlMetaEnum* getVL_GFX_USAGE_FLAGSMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // These strings are what a name lookup has to match, so renaming an enumerator without
        // touching the string would leave the old text as its run-time name.
        static const char* const names[] = {
            "VL_GFX_USAGE_WRITE_ONLY",        "VL_GFX_USAGE_FREQUENT_UPDATES",
            "VL_GFX_USAGE_UPDATE_AFTER_DRAW", "VL_GFX_USAGE_EDIT_ONCE",
            "VL_GFX_USAGE_POINT_SPRITES",     "VL_GFX_USAGE_FORCE_VID_MEM_BUFFER",
            "VL_GFX_USAGE_DO_NOT_MIRROR_DATA"};
        // VL_GFX_USAGE_EDIT_ONCE is position 3 in both arrays and VL_GFX_USAGE_DO_NOT_MIRROR_DATA
        // is position 6. An entry put in the middle of one array alone would shift the pairs after
        // it.
        static const int32_t values[] = {
            VL_GFX_USAGE_WRITE_ONLY,        VL_GFX_USAGE_FREQUENT_UPDATES,
            VL_GFX_USAGE_UPDATE_AFTER_DRAW, VL_GFX_USAGE_EDIT_ONCE,
            VL_GFX_USAGE_POINT_SPRITES,     VL_GFX_USAGE_FORCE_VID_MEM_BUFFER,
            VL_GFX_USAGE_DO_NOT_MIRROR_DATA};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_USAGE_FLAGS", names, values);
    }
    return metaEnum;
}

// Covers the masks that pick one group out of a packed vertex field word. There are six groups,
// and blend weights, blend matrix indices and texture coordinates have one mask per group, not one
// per slot. The helper's table expands no list named after this enumeration, so its names pair
// with their values here.
Core::vlMetaEnum* getVL_GFX_VERTEX_FIELD_MASKMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_VERTEX_FIELD_MASK_POSITION",
                                            "VL_GFX_VERTEX_FIELD_MASK_NORMAL",
                                            "VL_GFX_VERTEX_FIELD_MASK_COLOR",
                                            "VL_GFX_VERTEX_FIELD_MASK_BLEND_WEIGHT",
                                            "VL_GFX_VERTEX_FIELD_MASK_BLEND_MATRIX_INDEX",
                                            "VL_GFX_VERTEX_FIELD_MASK_TEXTURE_COORD"};
        // The groups follow the same order as in the shift enumeration below: position 3 is the
        // blend weight in both. Keeping the two orders equal makes it easy to see that each mask
        // has its shift.
        static const int32_t values[] = {VL_GFX_VERTEX_FIELD_MASK_POSITION,
                                         VL_GFX_VERTEX_FIELD_MASK_NORMAL,
                                         VL_GFX_VERTEX_FIELD_MASK_COLOR,
                                         VL_GFX_VERTEX_FIELD_MASK_BLEND_WEIGHT,
                                         VL_GFX_VERTEX_FIELD_MASK_BLEND_MATRIX_INDEX,
                                         VL_GFX_VERTEX_FIELD_MASK_TEXTURE_COORD};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_VERTEX_FIELD_MASK", names, values);
    }
    return metaEnum;
}

// The counterpart of the mask enumeration, with the same six groups. A mask selects the bits of a
// group and the shift tells how far they sit from bit 0, so a group's number comes from (fields &
// mask) >> shift, using the two entries that end in the same word.
Core::vlMetaEnum* getVL_GFX_VERTEX_FIELD_SHIFTMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Only the word SHIFT sets these strings apart from the mask names, so a name copied from
        // the mask table compiles without complaint and would register the wrong text.
        static const char* const names[] = {"VL_GFX_VERTEX_FIELD_SHIFT_POSITION",
                                            "VL_GFX_VERTEX_FIELD_SHIFT_NORMAL",
                                            "VL_GFX_VERTEX_FIELD_SHIFT_COLOR",
                                            "VL_GFX_VERTEX_FIELD_SHIFT_BLEND_WEIGHT",
                                            "VL_GFX_VERTEX_FIELD_SHIFT_BLEND_MATRIX_INDEX",
                                            "VL_GFX_VERTEX_FIELD_SHIFT_TEXTURE_COORD"};
        // These are bit distances, not bits. They must not be combined with the or operator in the
        // way that field values are.
        static const int32_t values[] = {VL_GFX_VERTEX_FIELD_SHIFT_POSITION,
                                         VL_GFX_VERTEX_FIELD_SHIFT_NORMAL,
                                         VL_GFX_VERTEX_FIELD_SHIFT_COLOR,
                                         VL_GFX_VERTEX_FIELD_SHIFT_BLEND_WEIGHT,
                                         VL_GFX_VERTEX_FIELD_SHIFT_BLEND_MATRIX_INDEX,
                                         VL_GFX_VERTEX_FIELD_SHIFT_TEXTURE_COORD};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_VERTEX_FIELD_SHIFT", names, values);
    }
    return metaEnum;
}

// Covers the single vertex fields, numbered slots included: three plain fields and then three
// groups of four slots, 15 entries in all. The helper's table takes in VL_GFX_VERTEX_FIELDS_LIST,
// whereas the masks and shifts that go with these fields have no list there.
Core::vlMetaEnum* getVL_GFX_VERTEX_FIELDSMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Slots run from 0 to 3 in each group. The groups start at positions 3, 7 and 11, so
        // VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_2 stands at 7 + 2 = 9. A fifth slot in one group
        // would move the start of the groups after it.
        static const char* const names[] = {"VL_GFX_VERTEX_FIELD_POSITION",
                                            "VL_GFX_VERTEX_FIELD_NORMAL",
                                            "VL_GFX_VERTEX_FIELD_COLOR",
                                            "VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_0",
                                            "VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_1",
                                            "VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_2",
                                            "VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_3",
                                            "VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_0",
                                            "VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_1",
                                            "VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_2",
                                            "VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_3",
                                            "VL_GFX_VERTEX_FIELD_TEXTURE_COORD_0",
                                            "VL_GFX_VERTEX_FIELD_TEXTURE_COORD_1",
                                            "VL_GFX_VERTEX_FIELD_TEXTURE_COORD_2",
                                            "VL_GFX_VERTEX_FIELD_TEXTURE_COORD_3"};
        // One entry to a line, in step with the names, so entry n of one block can be compared
        // with entry n of the other. Position 9 is not the value of the enumerator; it only joins
        // the name to it.
        static const int32_t values[] = {VL_GFX_VERTEX_FIELD_POSITION,
                                         VL_GFX_VERTEX_FIELD_NORMAL,
                                         VL_GFX_VERTEX_FIELD_COLOR,
                                         VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_0,
                                         VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_1,
                                         VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_2,
                                         VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_3,
                                         VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_0,
                                         VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_1,
                                         VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_2,
                                         VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_3,
                                         VL_GFX_VERTEX_FIELD_TEXTURE_COORD_0,
                                         VL_GFX_VERTEX_FIELD_TEXTURE_COORD_1,
                                         VL_GFX_VERTEX_FIELD_TEXTURE_COORD_2,
                                         VL_GFX_VERTEX_FIELD_TEXTURE_COORD_3};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_VERTEX_FIELDS", names, values);
    }
    return metaEnum;
}

// Tells whether the scissor rectangle follows the viewport or is set on its own. The helper's
// table has no list for this type, so a name lookup through vlEnumHelper isn't a substitute for
// this object.
Core::vlMetaEnum* getVL_GFX_SCISSOR_TYPEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT",
                                            "VL_GFX_SCISSOR_TYPE_INDEPENDENT"};
        // With just two entries a swap is easy to miss, since both orders compile and both names
        // still exist. The entry that equals the viewport comes first in both arrays.
        static const int32_t values[] = {VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT,
                                         VL_GFX_SCISSOR_TYPE_INDEPENDENT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_SCISSOR_TYPE", names, values);
    }
    return metaEnum;
}

// Lists eleven video modes: two that take their size from the screen or the window and nine with a
// fixed size in the name. The names mix cases, as in 320h_240vi, and a lookup that compares case,
// such as the strcmp in vlEnumHelper, needs them exactly so.
Core::vlMetaEnum* getVL_GFX_VIDEO_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The i and p endings aren't in a steady order: for 320 by 240 the vi entry comes before
        // vp, at positions 2 and 3, while for 640 by 480 vp comes before vi, at positions 6 and 7.
        // Don't sort one array without the other.
        static const char* const names[] = {
            "VL_GFX_VIDEO_MODE_FULL_SCREEN", "VL_GFX_VIDEO_MODE_SIZE_TO_WINDOW",
            "VL_GFX_VIDEO_MODE_320h_240vi",  "VL_GFX_VIDEO_MODE_320h_240vp",
            "VL_GFX_VIDEO_MODE_640h_224vi",  "VL_GFX_VIDEO_MODE_640h_448vp",
            "VL_GFX_VIDEO_MODE_640h_480vp",  "VL_GFX_VIDEO_MODE_640h_480vi",
            "VL_GFX_VIDEO_MODE_800h_600vp",  "VL_GFX_VIDEO_MODE_1024h_768vp",
            "VL_GFX_VIDEO_MODE_1280h_1024vp"};
        // The rows match those above, two to a row, with the 1280 by 1024 mode alone at position
        // 10.
        static const int32_t values[] = {
            VL_GFX_VIDEO_MODE_FULL_SCREEN, VL_GFX_VIDEO_MODE_SIZE_TO_WINDOW,
            VL_GFX_VIDEO_MODE_320h_240vi,  VL_GFX_VIDEO_MODE_320h_240vp,
            VL_GFX_VIDEO_MODE_640h_224vi,  VL_GFX_VIDEO_MODE_640h_448vp,
            VL_GFX_VIDEO_MODE_640h_480vp,  VL_GFX_VIDEO_MODE_640h_480vi,
            VL_GFX_VIDEO_MODE_800h_600vp,  VL_GFX_VIDEO_MODE_1024h_768vp,
            VL_GFX_VIDEO_MODE_1280h_1024vp};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_VIDEO_MODE", names, values);
    }
    return metaEnum;
}

// Describes seven video signal formats. They are separate from the video modes above: a mode name
// carries a picture size, a format name carries none. The helper's table expands the mode list but
// no list for the formats.
Core::vlMetaEnum* getVL_GFX_VIDEO_FORMATMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {
            "VL_GFX_VIDEO_FORMAT_NTSC",       "VL_GFX_VIDEO_FORMAT_PAL",
            "VL_GFX_VIDEO_FORMAT_HD",         "VL_GFX_VIDEO_FORMAT_VESA",
            "VL_GFX_VIDEO_FORMAT_MPAL",       "VL_GFX_VIDEO_FORMAT_EUR60",
            "VL_GFX_VIDEO_FORMAT_PROGRESSIVE"};
        // The rows hold two entries each, as above, and the progressive format stands alone at
        // position 6. A format added after it needs its string and its enumerator at position 7.
        static const int32_t values[] = {VL_GFX_VIDEO_FORMAT_NTSC,       VL_GFX_VIDEO_FORMAT_PAL,
                                         VL_GFX_VIDEO_FORMAT_HD,         VL_GFX_VIDEO_FORMAT_VESA,
                                         VL_GFX_VIDEO_FORMAT_MPAL,       VL_GFX_VIDEO_FORMAT_EUR60,
                                         VL_GFX_VIDEO_FORMAT_PROGRESSIVE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_VIDEO_FORMAT", names, values);
    }
    return metaEnum;
}

// Covers the eight actions on a stencil value. Increment and decrement each come in two forms,
// plain and with WRAP at the end, and the two forms differ only when the value would leave the
// range of the buffer.
Core::vlMetaEnum* getVL_GFX_STENCIL_OPERATIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The plain and wrapping forms stand side by side: INCR at 3, INCR_WRAP at 4, DECR at 5,
        // DECR_WRAP at 6. Since one name is the start of the other, a search has to compare whole
        // strings, not prefixes.
        static const char* const names[] = {
            "VL_GFX_STENCIL_OPERATION_KEEP",      "VL_GFX_STENCIL_OPERATION_ZERO",
            "VL_GFX_STENCIL_OPERATION_REPLACE",   "VL_GFX_STENCIL_OPERATION_INCR",
            "VL_GFX_STENCIL_OPERATION_INCR_WRAP", "VL_GFX_STENCIL_OPERATION_DECR",
            "VL_GFX_STENCIL_OPERATION_DECR_WRAP", "VL_GFX_STENCIL_OPERATION_INVERT"};
        // The wrapping forms are part of the table whatever the hardware can do; support for them
        // is a question for the capability VL_GFX_CAPABILITY_STENCIL_WRAP_SUPPORTED, not for this
        // object.
        static const int32_t values[] = {
            VL_GFX_STENCIL_OPERATION_KEEP,      VL_GFX_STENCIL_OPERATION_ZERO,
            VL_GFX_STENCIL_OPERATION_REPLACE,   VL_GFX_STENCIL_OPERATION_INCR,
            VL_GFX_STENCIL_OPERATION_INCR_WRAP, VL_GFX_STENCIL_OPERATION_DECR,
            VL_GFX_STENCIL_OPERATION_DECR_WRAP, VL_GFX_STENCIL_OPERATION_INVERT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_STENCIL_OPERATION", names, values);
    }
    return metaEnum;
}

// Covers the eight comparisons of the stencil test. The alpha and depth test enumerations list the
// same eight in the same order, but each is a type of its own with its own prefix, so a name from
// one isn't found in another.
Core::vlMetaEnum* getVL_GFX_STENCIL_FUNCTIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The positions follow a pattern: LESS is 1, EQUAL 2 and GREATER 4, and the others are
        // their sums, such as LEQUAL at 1 + 2 = 3, NOTEQUAL at 1 + 4 = 5 and ALWAYS at 7. That
        // helps when checking that none is missing.
        static const char* const names[] = {
            "VL_GFX_STENCIL_FUNCTION_NEVER",   "VL_GFX_STENCIL_FUNCTION_LESS",
            "VL_GFX_STENCIL_FUNCTION_EQUAL",   "VL_GFX_STENCIL_FUNCTION_LEQUAL",
            "VL_GFX_STENCIL_FUNCTION_GREATER", "VL_GFX_STENCIL_FUNCTION_NOTEQUAL",
            "VL_GFX_STENCIL_FUNCTION_GEQUAL",  "VL_GFX_STENCIL_FUNCTION_ALWAYS"};
        // Read along the rows, not down the columns: LEQUAL ends the second row and is entry 3 in
        // both arrays.
        static const int32_t values[] = {
            VL_GFX_STENCIL_FUNCTION_NEVER,   VL_GFX_STENCIL_FUNCTION_LESS,
            VL_GFX_STENCIL_FUNCTION_EQUAL,   VL_GFX_STENCIL_FUNCTION_LEQUAL,
            VL_GFX_STENCIL_FUNCTION_GREATER, VL_GFX_STENCIL_FUNCTION_NOTEQUAL,
            VL_GFX_STENCIL_FUNCTION_GEQUAL,  VL_GFX_STENCIL_FUNCTION_ALWAYS};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_STENCIL_FUNCTION", names, values);
    }
    return metaEnum;
}

// Describes three ways in which fog grows with distance: linear, exponential and exponential
// squared. There is no entry for fog switched off, so that state can't be expressed by a name from
// this table.
Core::vlMetaEnum* getVL_GFX_FOG_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_FOG_MODE_LINEAR", "VL_GFX_FOG_MODE_EXP",
                                            "VL_GFX_FOG_MODE_EXP2"};
        // VL_GFX_FOG_MODE_EXP is the start of VL_GFX_FOG_MODE_EXP2, and they are neighbours at
        // positions 1 and 2. Exact comparison keeps them apart, and a slip of one position would
        // exchange them without a build error.
        static const int32_t values[] = {VL_GFX_FOG_MODE_LINEAR, VL_GFX_FOG_MODE_EXP,
                                         VL_GFX_FOG_MODE_EXP2};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_FOG_MODE", names, values);
    }
    return metaEnum;
}

// Covers which side of a polygon a setting applies to. The material side enumeration has the same
// three choices under its own prefix; the two are distinct types and each has its own meta enum.
Core::vlMetaEnum* getVL_GFX_RENDER_SIDEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The combined choice has its own name at position 2, so both sides together are one entry
        // here and needn't be put together from the first two.
        static const char* const names[] = {"VL_GFX_RENDER_SIDE_FRONT", "VL_GFX_RENDER_SIDE_BACK",
                                            "VL_GFX_RENDER_SIDE_FRONT_AND_BACK"};
        static const int32_t values[] = {VL_GFX_RENDER_SIDE_FRONT, VL_GFX_RENDER_SIDE_BACK,
                                         VL_GFX_RENDER_SIDE_FRONT_AND_BACK};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_RENDER_SIDE", names, values);
    }
    return metaEnum;
}

// Covers filled, line and point rendering. These say how polygons are drawn and aren't the
// primitive types of VL_GFX_DRAW, although both have names with LINES and POINTS in them.
Core::vlMetaEnum* getVL_GFX_RENDER_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_RENDER_MODE_FILL", "VL_GFX_RENDER_MODE_LINES",
                                            "VL_GFX_RENDER_MODE_POINTS"};
        // The words after the prefix are plural for lines and points but not for FILL. The strings
        // have to keep this spelling, since the text is compared as it stands and nothing here
        // adjusts it.
        static const int32_t values[] = {VL_GFX_RENDER_MODE_FILL, VL_GFX_RENDER_MODE_LINES,
                                         VL_GFX_RENDER_MODE_POINTS};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_RENDER_MODE", names, values);
    }
    return metaEnum;
}

// Covers the eight depth comparisons. One spelling differs from its relatives: it is NOT_EQUAL
// here, with an underscore, and NOTEQUAL in the alpha and stencil enumerations. Building a name by
// exchanging the prefix therefore works for seven of the eight.
Core::vlMetaEnum* getVL_GFX_DEPTH_TEST_FUNCTIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // VL_GFX_DEPTH_TEST_FUNCTION_NOT_EQUAL at position 5 matches its enumerator as it is
        // spelled. Changing the string to look like the alpha or stencil one would break lookups
        // that use the enumerator's own name.
        static const char* const names[] = {
            "VL_GFX_DEPTH_TEST_FUNCTION_NEVER",   "VL_GFX_DEPTH_TEST_FUNCTION_LESS",
            "VL_GFX_DEPTH_TEST_FUNCTION_EQUAL",   "VL_GFX_DEPTH_TEST_FUNCTION_LEQUAL",
            "VL_GFX_DEPTH_TEST_FUNCTION_GREATER", "VL_GFX_DEPTH_TEST_FUNCTION_NOT_EQUAL",
            "VL_GFX_DEPTH_TEST_FUNCTION_GEQUAL",  "VL_GFX_DEPTH_TEST_FUNCTION_ALWAYS"};
        // The values are taken from the enumerators and not written as numbers, so renumbering the
        // enumeration needs no change in this array.
        static const int32_t values[] = {
            VL_GFX_DEPTH_TEST_FUNCTION_NEVER,   VL_GFX_DEPTH_TEST_FUNCTION_LESS,
            VL_GFX_DEPTH_TEST_FUNCTION_EQUAL,   VL_GFX_DEPTH_TEST_FUNCTION_LEQUAL,
            VL_GFX_DEPTH_TEST_FUNCTION_GREATER, VL_GFX_DEPTH_TEST_FUNCTION_NOT_EQUAL,
            VL_GFX_DEPTH_TEST_FUNCTION_GEQUAL,  VL_GFX_DEPTH_TEST_FUNCTION_ALWAYS};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_DEPTH_TEST_FUNCTION", names, values);
    }
    return metaEnum;
}

// Describes which vertex order marks the front of a polygon. The helper's table has no list for
// it, though it does expand the cull face modes, so the two halves of the culling setup aren't
// equally reachable by name there.
Core::vlMetaEnum* getVL_GFX_WINDING_ORDERMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_WINDING_ORDER_CLOCKWISE",
                                            "VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE"};
        // CLOCKWISE is also the tail of COUNTERCLOCKWISE, so a search for the word inside the
        // string would hit both entries. Only a comparison of the whole name tells them apart.
        static const int32_t values[] = {VL_GFX_WINDING_ORDER_CLOCKWISE,
                                         VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_WINDING_ORDER", names, values);
    }
    return metaEnum;
}

// Covers which face is dropped when culling. The choices are back and front, and unlike the render
// and material sides there is no entry for both together. Culling switched off has no entry
// either.
Core::vlMetaEnum* getVL_GFX_CULL_FACE_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Back comes first here, while the render side and material side tables start with front.
        // A position taken from one of those tables would pick the opposite face in this one.
        static const char* const names[] = {"VL_GFX_CULL_FACE_MODE_BACK",
                                            "VL_GFX_CULL_FACE_MODE_FRONT"};
        static const int32_t values[] = {VL_GFX_CULL_FACE_MODE_BACK, VL_GFX_CULL_FACE_MODE_FRONT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_CULL_FACE_MODE", names, values);
    }
    return metaEnum;
}

// Covers flat and smooth shading. The flat mode is called FACET in this library, so a lookup with
// the word FLAT in the name finds nothing.
Core::vlMetaEnum* getVL_GFX_SHADING_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_SHADING_MODE_FACET",
                                            "VL_GFX_SHADING_MODE_SMOOTH"};
        // The pair is facet at position 0 and smooth at position 1. The helper's table reaches the
        // same two names through VL_GFX_SHADING_MODE_LIST.
        static const int32_t values[] = {VL_GFX_SHADING_MODE_FACET, VL_GFX_SHADING_MODE_SMOOTH};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_SHADING_MODE", names, values);
    }
    return metaEnum;
}

// Covers the eight comparisons of the alpha test. After the prefix the words are identical to
// those of the stencil functions, so those two tables can be compared entry by entry; the depth
// test table differs in one spelling.
Core::vlMetaEnum* getVL_GFX_ALPHA_FUNCTIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Eight entries in four rows of two. Position 0 is the comparison that never passes and
        // position 7 the one that always does, with the conditional ones between them.
        static const char* const names[] = {
            "VL_GFX_ALPHA_FUNCTION_NEVER",   "VL_GFX_ALPHA_FUNCTION_LESS",
            "VL_GFX_ALPHA_FUNCTION_EQUAL",   "VL_GFX_ALPHA_FUNCTION_LEQUAL",
            "VL_GFX_ALPHA_FUNCTION_GREATER", "VL_GFX_ALPHA_FUNCTION_NOTEQUAL",
            "VL_GFX_ALPHA_FUNCTION_GEQUAL",  "VL_GFX_ALPHA_FUNCTION_ALWAYS"};
        // The order has to follow the strings and not the size of the values. Sorting this array
        // by value would only be harmless if the names were moved in the same way.
        static const int32_t values[] = {
            VL_GFX_ALPHA_FUNCTION_NEVER,   VL_GFX_ALPHA_FUNCTION_LESS,
            VL_GFX_ALPHA_FUNCTION_EQUAL,   VL_GFX_ALPHA_FUNCTION_LEQUAL,
            VL_GFX_ALPHA_FUNCTION_GREATER, VL_GFX_ALPHA_FUNCTION_NOTEQUAL,
            VL_GFX_ALPHA_FUNCTION_GEQUAL,  VL_GFX_ALPHA_FUNCTION_ALWAYS};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_ALPHA_FUNCTION", names, values);
    }
    return metaEnum;
}

// Names the groups of render state that have a default, nine entries in all. The last one,
// VL_GFX_DEFAULT_STATE_ALL, stands for all of them, so a loop over the table that acts on each
// entry would also meet this catch-all.
Core::vlMetaEnum* getVL_GFX_DEFAULT_STATEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // RENDER_MODE at position 5 and MODES at position 6 are two different entries, with
        // confusingly close names. Position 3 is BLEND_MODE, so three entries have the word mode
        // in them and none of them can stand for the others.
        static const char* const names[] = {
            "VL_GFX_DEFAULT_STATE_LIGHTING", "VL_GFX_DEFAULT_STATE_MATERIAL",
            "VL_GFX_DEFAULT_STATE_TEXTURE",  "VL_GFX_DEFAULT_STATE_BLEND_MODE",
            "VL_GFX_DEFAULT_STATE_FOG",      "VL_GFX_DEFAULT_STATE_RENDER_MODE",
            "VL_GFX_DEFAULT_STATE_MODES",    "VL_GFX_DEFAULT_STATE_STENCIL",
            "VL_GFX_DEFAULT_STATE_ALL"};
        // Four rows of two and one single entry, as above. A new group belongs before the ALL
        // entry if that is to remain the last one.
        static const int32_t values[] = {
            VL_GFX_DEFAULT_STATE_LIGHTING, VL_GFX_DEFAULT_STATE_MATERIAL,
            VL_GFX_DEFAULT_STATE_TEXTURE,  VL_GFX_DEFAULT_STATE_BLEND_MODE,
            VL_GFX_DEFAULT_STATE_FOG,      VL_GFX_DEFAULT_STATE_RENDER_MODE,
            VL_GFX_DEFAULT_STATE_MODES,    VL_GFX_DEFAULT_STATE_STENCIL,
            VL_GFX_DEFAULT_STATE_ALL};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_DEFAULT_STATE", names, values);
    }
    return metaEnum;
}

// Covers the matrix stacks: projection, modelview, eight texture stacks and four vertex blend
// stacks, 14 in all. Modelview is one stack here, whereas VL_GFX_STATE also has separate entries
// for the model and the view matrix.
Core::vlMetaEnum* getVL_GFX_MATRIX_STACKMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Texture stacks begin at position 2 and blend stacks at 10, so
        // VL_GFX_MATRIX_STACK_TEXTURE_5 is at 2 + 5 = 7 and VL_GFX_MATRIX_STACK_VERTEX_BLEND_3 at
        // 10 + 3 = 13. The number in a name isn't its position.
        static const char* const names[] = {
            "VL_GFX_MATRIX_STACK_PROJECTION",     "VL_GFX_MATRIX_STACK_MODELVIEW",
            "VL_GFX_MATRIX_STACK_TEXTURE_0",      "VL_GFX_MATRIX_STACK_TEXTURE_1",
            "VL_GFX_MATRIX_STACK_TEXTURE_2",      "VL_GFX_MATRIX_STACK_TEXTURE_3",
            "VL_GFX_MATRIX_STACK_TEXTURE_4",      "VL_GFX_MATRIX_STACK_TEXTURE_5",
            "VL_GFX_MATRIX_STACK_TEXTURE_6",      "VL_GFX_MATRIX_STACK_TEXTURE_7",
            "VL_GFX_MATRIX_STACK_VERTEX_BLEND_0", "VL_GFX_MATRIX_STACK_VERTEX_BLEND_1",
            "VL_GFX_MATRIX_STACK_VERTEX_BLEND_2", "VL_GFX_MATRIX_STACK_VERTEX_BLEND_3"};
        // Eight texture stacks are listed whatever the device offers. The number of texture stages
        // in use is a matter for VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES and not for the length of
        // this array.
        static const int32_t values[] = {
            VL_GFX_MATRIX_STACK_PROJECTION,     VL_GFX_MATRIX_STACK_MODELVIEW,
            VL_GFX_MATRIX_STACK_TEXTURE_0,      VL_GFX_MATRIX_STACK_TEXTURE_1,
            VL_GFX_MATRIX_STACK_TEXTURE_2,      VL_GFX_MATRIX_STACK_TEXTURE_3,
            VL_GFX_MATRIX_STACK_TEXTURE_4,      VL_GFX_MATRIX_STACK_TEXTURE_5,
            VL_GFX_MATRIX_STACK_TEXTURE_6,      VL_GFX_MATRIX_STACK_TEXTURE_7,
            VL_GFX_MATRIX_STACK_VERTEX_BLEND_0, VL_GFX_MATRIX_STACK_VERTEX_BLEND_1,
            VL_GFX_MATRIX_STACK_VERTEX_BLEND_2, VL_GFX_MATRIX_STACK_VERTEX_BLEND_3};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_MATRIX_STACK", names, values);
    }
    return metaEnum;
}

// Names the buffers that a clear or a similar operation can select: color, depth and stencil. Each
// has one entry, and the table gives no name to a set of two or three, so a combined value has to
// be split first.
Core::vlMetaEnum* getVL_GFX_RENDER_BUFFER_BITSMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_RENDER_BUFFER_BITS_COLOR",
                                            "VL_GFX_RENDER_BUFFER_BITS_DEPTH",
                                            "VL_GFX_RENDER_BUFFER_BITS_STENCIL"};
        // The entries are singular while the type name speaks of bits. The strings keep
        // VL_GFX_RENDER_BUFFER_BITS_ in full, and the helper's list for this type is named in the
        // same way.
        static const int32_t values[] = {VL_GFX_RENDER_BUFFER_BITS_COLOR,
                                         VL_GFX_RENDER_BUFFER_BITS_DEPTH,
                                         VL_GFX_RENDER_BUFFER_BITS_STENCIL};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_RENDER_BUFFER_BITS", names, values);
    }
    return metaEnum;
}

// Covers the eleven blend factors. Apart from zero, one and the saturating factor they come in
// pairs, a factor and its ONE_MINUS form, for the color and the alpha of both source and
// destination.
Core::vlMetaEnum* getVL_GFX_BLENDING_FUNCTIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Each ONE_MINUS entry directly follows its plain one: SOURCE_ALPHA at 4 and
        // ONE_MINUS_SOURCE_ALPHA at 5, DESTINATION_COLOR at 6 and its complement at 7. The
        // saturating factor at position 10 has no complement.
        static const char* const names[] = {"VL_GFX_BLENDING_FUNCTION_ZERO",
                                            "VL_GFX_BLENDING_FUNCTION_ONE",
                                            "VL_GFX_BLENDING_FUNCTION_SOURCE_COLOR",
                                            "VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_COLOR",
                                            "VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA",
                                            "VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_ALPHA",
                                            "VL_GFX_BLENDING_FUNCTION_DESTINATION_COLOR",
                                            "VL_GFX_BLENDING_FUNCTION_ONE_MINUS_DESTINATION_COLOR",
                                            "VL_GFX_BLENDING_FUNCTION_DESTINATION_ALPHA",
                                            "VL_GFX_BLENDING_FUNCTION_ONE_MINUS_DESTINATION_ALPHA",
                                            "VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA_SATURATE"};
        // An entry moved by one place would exchange a factor with its complement, which compiles
        // and shows up only as wrong blending wherever names are turned into values. Compare this
        // block with the one above line by line after any change.
        static const int32_t values[] = {VL_GFX_BLENDING_FUNCTION_ZERO,
                                         VL_GFX_BLENDING_FUNCTION_ONE,
                                         VL_GFX_BLENDING_FUNCTION_SOURCE_COLOR,
                                         VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_COLOR,
                                         VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA,
                                         VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_ALPHA,
                                         VL_GFX_BLENDING_FUNCTION_DESTINATION_COLOR,
                                         VL_GFX_BLENDING_FUNCTION_ONE_MINUS_DESTINATION_COLOR,
                                         VL_GFX_BLENDING_FUNCTION_DESTINATION_ALPHA,
                                         VL_GFX_BLENDING_FUNCTION_ONE_MINUS_DESTINATION_ALPHA,
                                         VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA_SATURATE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_BLENDING_FUNCTION", names, values);
    }
    return metaEnum;
}

// Describes three color table formats, which are numbered and not named for their layout. The
// numbers in the names start at 1 while the positions start at 0, so VL_GFX_COLOR_TABLE_FORMAT_3
// is entry 2.
Core::vlMetaEnum* getVL_GFX_COLOR_TABLE_FORMATMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_COLOR_TABLE_FORMAT_1",
                                            "VL_GFX_COLOR_TABLE_FORMAT_2",
                                            "VL_GFX_COLOR_TABLE_FORMAT_3"};
        // The first line holds two entries, while the names have one per line, so the two blocks
        // have to be compared by position and not by row.
        static const int32_t values[] = {VL_GFX_COLOR_TABLE_FORMAT_1, VL_GFX_COLOR_TABLE_FORMAT_2,
                                         VL_GFX_COLOR_TABLE_FORMAT_3};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_COLOR_TABLE_FORMAT", names, values);
    }
    return metaEnum;
}

// Covers where texture coordinates come from: the vertex itself or one of several sources computed
// from the camera space position, the normal or the reflection vector. This differs from
// VL_GFX_TEXTURE_COORD_TYPE, which tells how many coordinates there are.
Core::vlMetaEnum* getVL_GFX_TEXTURE_COORD_SOURCEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The entry at position 1 is the start of the one at position 5, which adds
        // WITH_COLOR_PS2. A comparison limited to the length of the shorter name would take the
        // one for the other.
        static const char* const names[] = {
            "VL_GFX_TEXTURE_COORD_SOURCE_VERTEX",
            "VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION",
            "VL_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP",
            "VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL",
            "VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_REFLECTION_VEC",
            "VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION_WITH_COLOR_PS2"};
        // The entry with a platform in its name is listed on all builds, since there is no
        // conditional around it. Finding a name here therefore doesn't mean that the current
        // renderer can carry it out.
        static const int32_t values[] = {
            VL_GFX_TEXTURE_COORD_SOURCE_VERTEX,
            VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION,
            VL_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP,
            VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL,
            VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_REFLECTION_VEC,
            VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION_WITH_COLOR_PS2};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_COORD_SOURCE", names, values);
    }
    return metaEnum;
}

// Covers how a texture's color meets the color from before: it replaces it, multiplies it or is
// added to it. The dot product function that VL_GFX_CAPABILITY names has no entry in this table.
Core::vlMetaEnum* getVL_GFX_TEXTURE_FUNCTIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_TEXTURE_FUNCTION_REPLACE",
                                            "VL_GFX_TEXTURE_FUNCTION_MODULATE",
                                            "VL_GFX_TEXTURE_FUNCTION_ADD"};
        // Three entries, with modulate in the middle. The helper's table reads the same type
        // through VL_GFX_TEXTURE_FUNCTION_LIST, so an addition there isn't enough to make the name
        // appear here.
        static const int32_t values[] = {VL_GFX_TEXTURE_FUNCTION_REPLACE,
                                         VL_GFX_TEXTURE_FUNCTION_MODULATE,
                                         VL_GFX_TEXTURE_FUNCTION_ADD};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_FUNCTION", names, values);
    }
    return metaEnum;
}

// Covers what can be done to a state value before it is handed on, 27 entries in all: none and two
// plain matrix operations, 18 transforms, and six operations on vectors. The helper's table has no
// list for this type.
Core::vlMetaEnum* getVL_GFX_STATE_MODIFIERMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The transforms start at position 3 and nest regularly: model, view, modelview; in each
        // the 33 forms before the 44 forms; in each of those plain, transposed, inverted.
        // XFORM44_INVERTED_VIEW is thus at 3 + 6 + 3 + 2 = 14. The vector operations follow from
        // position 21.
        static const char* const names[] = {"VL_GFX_STATE_MODIFIER_NONE",
                                            "VL_GFX_STATE_MODIFIER_TRANSPOSE",
                                            "VL_GFX_STATE_MODIFIER_INVERT",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_MODEL",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_MODEL",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_MODEL",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_MODEL",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_MODEL",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODEL",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_VIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_VIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_VIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_VIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_VIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_VIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_MODELVIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_MODELVIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_MODELVIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_MODELVIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_MODELVIEW",
                                            "VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODELVIEW",
                                            "VL_GFX_STATE_MODIFIER_NORMALIZE3",
                                            "VL_GFX_STATE_MODIFIER_NORMALIZE4",
                                            "VL_GFX_STATE_MODIFIER_NEGATE3",
                                            "VL_GFX_STATE_MODIFIER_NEGATE4",
                                            "VL_GFX_STATE_MODIFIER_W_ZERO",
                                            "VL_GFX_STATE_MODIFIER_W_ONE"};
        // The regular order helps to spot a gap, since each of the three spaces must fill six
        // lines. A missing line would pair the names after it with the wrong operation if the name
        // array didn't lose the same one.
        static const int32_t values[] = {VL_GFX_STATE_MODIFIER_NONE,
                                         VL_GFX_STATE_MODIFIER_TRANSPOSE,
                                         VL_GFX_STATE_MODIFIER_INVERT,
                                         VL_GFX_STATE_MODIFIER_XFORM33_MODEL,
                                         VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_MODEL,
                                         VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_MODEL,
                                         VL_GFX_STATE_MODIFIER_XFORM44_MODEL,
                                         VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_MODEL,
                                         VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODEL,
                                         VL_GFX_STATE_MODIFIER_XFORM33_VIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_VIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_VIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM44_VIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_VIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_VIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM33_MODELVIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_MODELVIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_MODELVIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM44_MODELVIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_MODELVIEW,
                                         VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODELVIEW,
                                         VL_GFX_STATE_MODIFIER_NORMALIZE3,
                                         VL_GFX_STATE_MODIFIER_NORMALIZE4,
                                         VL_GFX_STATE_MODIFIER_NEGATE3,
                                         VL_GFX_STATE_MODIFIER_NEGATE4,
                                         VL_GFX_STATE_MODIFIER_W_ZERO,
                                         VL_GFX_STATE_MODIFIER_W_ONE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_STATE_MODIFIER", names, values);
    }
    return metaEnum;
}

// Covers the render state that a shader constant can be fed from, 47 states and a closing
// VL_GFX_STATE_COUNT. The count is an ordinary entry of the table, so code that lists the states
// from this object has to leave the last one out.
Core::vlMetaEnum* getVL_GFX_STATEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The three light groups don't share one layout. AMBIENTMATERIAL is the fourth entry of
        // the point light group, at position 10, but the sixth of the directional group, at 20,
        // and the seventh of the spot group, at 29. An offset found for one light type therefore
        // can't be used for another.
        static const char* const names[] = {"VL_GFX_STATE_CONSTANT_ZERO",
                                            "VL_GFX_STATE_CONSTANT_BLENDHELPER",
                                            "VL_GFX_STATE_MATERIAL_AMBIENT",
                                            "VL_GFX_STATE_MATERIAL_DIFFUSE",
                                            "VL_GFX_STATE_MATERIAL_SPECULAR",
                                            "VL_GFX_STATE_MATERIAL_EMISSION",
                                            "VL_GFX_STATE_MATERIAL_SHININESS",
                                            "VL_GFX_STATE_LIGHT_POINT_AMBIENT",
                                            "VL_GFX_STATE_LIGHT_POINT_DIFFUSE",
                                            "VL_GFX_STATE_LIGHT_POINT_SPECULAR",
                                            "VL_GFX_STATE_LIGHT_POINT_AMBIENTMATERIAL",
                                            "VL_GFX_STATE_LIGHT_POINT_DIFFUSEMATERIAL",
                                            "VL_GFX_STATE_LIGHT_POINT_SPECULARMATERIAL",
                                            "VL_GFX_STATE_LIGHT_POINT_POSITION",
                                            "VL_GFX_STATE_LIGHT_POINT_ATTENUATION",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENT",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_DIFFUSE",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_SPECULAR",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_DIRECTION",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_HALF",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENTMATERIAL",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_DIFFUSEMATERIAL",
                                            "VL_GFX_STATE_LIGHT_DIRECTIONAL_SPECULARMATERIAL",
                                            "VL_GFX_STATE_LIGHT_SPOT_AMBIENT",
                                            "VL_GFX_STATE_LIGHT_SPOT_DIFFUSE",
                                            "VL_GFX_STATE_LIGHT_SPOT_SPECULAR",
                                            "VL_GFX_STATE_LIGHT_SPOT_POSITION",
                                            "VL_GFX_STATE_LIGHT_SPOT_DIRECTION",
                                            "VL_GFX_STATE_LIGHT_SPOT_ATTENUATION",
                                            "VL_GFX_STATE_LIGHT_SPOT_AMBIENTMATERIAL",
                                            "VL_GFX_STATE_LIGHT_SPOT_DIFFUSEMATERIAL",
                                            "VL_GFX_STATE_LIGHT_SPOT_SPECULARMATERIAL",
                                            "VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENT",
                                            "VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENTMATERIAL",
                                            "VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT",
                                            "VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT_NONSPOT",
                                            "VL_GFX_STATE_FOG_COLOR",
                                            "VL_GFX_STATE_FOG_PARAMETERS",
                                            "VL_GFX_STATE_POINT_SIZE",
                                            "VL_GFX_STATE_POINT_ATTENUATION",
                                            "VL_GFX_STATE_MATRIX_MODEL",
                                            "VL_GFX_STATE_MATRIX_VIEW",
                                            "VL_GFX_STATE_MATRIX_MODELVIEW",
                                            "VL_GFX_STATE_MATRIX_PROJECTION",
                                            "VL_GFX_STATE_MATRIX_MVP",
                                            "VL_GFX_STATE_MATRIX_TEXTURE",
                                            "VL_GFX_STATE_MATRIX_BLENDING",
                                            "VL_GFX_STATE_COUNT"};
        // The groups start at fixed positions: material at 2, point light at 7, directional light
        // at 15, spot light at 23, light model at 32, fog at 36, point size at 38 and matrices at
        // 40, with the count at 47. A state added to a group moves those after it in both arrays.
        static const int32_t values[] = {VL_GFX_STATE_CONSTANT_ZERO,
                                         VL_GFX_STATE_CONSTANT_BLENDHELPER,
                                         VL_GFX_STATE_MATERIAL_AMBIENT,
                                         VL_GFX_STATE_MATERIAL_DIFFUSE,
                                         VL_GFX_STATE_MATERIAL_SPECULAR,
                                         VL_GFX_STATE_MATERIAL_EMISSION,
                                         VL_GFX_STATE_MATERIAL_SHININESS,
                                         VL_GFX_STATE_LIGHT_POINT_AMBIENT,
                                         VL_GFX_STATE_LIGHT_POINT_DIFFUSE,
                                         VL_GFX_STATE_LIGHT_POINT_SPECULAR,
                                         VL_GFX_STATE_LIGHT_POINT_AMBIENTMATERIAL,
                                         VL_GFX_STATE_LIGHT_POINT_DIFFUSEMATERIAL,
                                         VL_GFX_STATE_LIGHT_POINT_SPECULARMATERIAL,
                                         VL_GFX_STATE_LIGHT_POINT_POSITION,
                                         VL_GFX_STATE_LIGHT_POINT_ATTENUATION,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENT,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_DIFFUSE,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_SPECULAR,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_DIRECTION,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_HALF,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENTMATERIAL,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_DIFFUSEMATERIAL,
                                         VL_GFX_STATE_LIGHT_DIRECTIONAL_SPECULARMATERIAL,
                                         VL_GFX_STATE_LIGHT_SPOT_AMBIENT,
                                         VL_GFX_STATE_LIGHT_SPOT_DIFFUSE,
                                         VL_GFX_STATE_LIGHT_SPOT_SPECULAR,
                                         VL_GFX_STATE_LIGHT_SPOT_POSITION,
                                         VL_GFX_STATE_LIGHT_SPOT_DIRECTION,
                                         VL_GFX_STATE_LIGHT_SPOT_ATTENUATION,
                                         VL_GFX_STATE_LIGHT_SPOT_AMBIENTMATERIAL,
                                         VL_GFX_STATE_LIGHT_SPOT_DIFFUSEMATERIAL,
                                         VL_GFX_STATE_LIGHT_SPOT_SPECULARMATERIAL,
                                         VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENT,
                                         VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENTMATERIAL,
                                         VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT,
                                         VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT_NONSPOT,
                                         VL_GFX_STATE_FOG_COLOR,
                                         VL_GFX_STATE_FOG_PARAMETERS,
                                         VL_GFX_STATE_POINT_SIZE,
                                         VL_GFX_STATE_POINT_ATTENUATION,
                                         VL_GFX_STATE_MATRIX_MODEL,
                                         VL_GFX_STATE_MATRIX_VIEW,
                                         VL_GFX_STATE_MATRIX_MODELVIEW,
                                         VL_GFX_STATE_MATRIX_PROJECTION,
                                         VL_GFX_STATE_MATRIX_MVP,
                                         VL_GFX_STATE_MATRIX_TEXTURE,
                                         VL_GFX_STATE_MATRIX_BLENDING,
                                         VL_GFX_STATE_COUNT};
        // The type is registered under its plain name, VL_GFX_STATE, which is also the start of
        // VL_GFX_STATE_MODIFIER. The two have separate meta enums, so a search for a type by name
        // has to compare it in full.
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_STATE", names, values);
    }
    return metaEnum;
}

// Describes the data a shader constant holds. Floats come as vectors or matrices and integers as
// vectors only, so there are three entries and not four.
Core::vlMetaEnum* getVL_GFX_SHADER_CONSTANT_DATA_TYPEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR",
                                            "VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_MATRIX",
                                            "VL_GFX_SHADER_CONSTANT_DATA_TYPE_INT_VECTOR"};
        // The integer entry comes last, at position 2, after both float kinds. The helper's table
        // has no list for this type.
        static const int32_t values[] = {VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR,
                                         VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_MATRIX,
                                         VL_GFX_SHADER_CONSTANT_DATA_TYPE_INT_VECTOR};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_SHADER_CONSTANT_DATA_TYPE", names, values);
    }
    return metaEnum;
}

// Covers the shader languages, with an explicit entry for an unknown one at position 0. That gives
// code a proper name for a language that hasn't been determined, in place of a value that is
// missing from the table.
Core::vlMetaEnum* getVL_GFX_SHADER_LANGUAGEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The 2 in GL2 and the 9 in DX9 are part of the names and not positions: GL2 is entry 3,
        // and the two DX9 entries, for assembler and HLSL, are 4 and 5.
        static const char* const names[] = {
            "VL_GFX_SHADER_LANGUAGE_UNKNOWN", "VL_GFX_SHADER_LANGUAGE_CG",
            "VL_GFX_SHADER_LANGUAGE_ARB",     "VL_GFX_SHADER_LANGUAGE_GL2",
            "VL_GFX_SHADER_LANGUAGE_DX9_ASM", "VL_GFX_SHADER_LANGUAGE_DX9_HLSL"};
        // Languages for different graphics interfaces stand in one table, with no conditional
        // around them. The table tells which names exist, not which of them the running renderer
        // accepts.
        static const int32_t values[] = {
            VL_GFX_SHADER_LANGUAGE_UNKNOWN, VL_GFX_SHADER_LANGUAGE_CG,
            VL_GFX_SHADER_LANGUAGE_ARB,     VL_GFX_SHADER_LANGUAGE_GL2,
            VL_GFX_SHADER_LANGUAGE_DX9_ASM, VL_GFX_SHADER_LANGUAGE_DX9_HLSL};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_SHADER_LANGUAGE", names, values);
    }
    return metaEnum;
}

// Covers how pixels are produced: by default, through fixed function, through a pixel shader or
// through a platform's own multistage setup. The vertex side has its own, shorter enumeration
// below.
Core::vlMetaEnum* getVL_GFX_PIXEL_PIPELINE_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // DX_PIXEL_SHADER at position 2 and SHADER at position 3 are different modes. SHADER is
        // also the tail of the other name, so a match on the end of the string would be wrong.
        static const char* const names[] = {
            "VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT", "VL_GFX_PIXEL_PIPELINE_MODE_DX_FIXED_FUNCTION",
            "VL_GFX_PIXEL_PIPELINE_MODE_DX_PIXEL_SHADER", "VL_GFX_PIXEL_PIPELINE_MODE_SHADER",
            "VL_GFX_PIXEL_PIPELINE_MODE_PSX2_MULTISTAGE"};
        // The rows hold two, two and one, the same as above. The platform specific entry is the
        // last, at position 4.
        static const int32_t values[] = {
            VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT, VL_GFX_PIXEL_PIPELINE_MODE_DX_FIXED_FUNCTION,
            VL_GFX_PIXEL_PIPELINE_MODE_DX_PIXEL_SHADER, VL_GFX_PIXEL_PIPELINE_MODE_SHADER,
            VL_GFX_PIXEL_PIPELINE_MODE_PSX2_MULTISTAGE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_PIXEL_PIPELINE_MODE", names, values);
    }
    return metaEnum;
}

// Covers how vertices are processed. It has just the default and the shader mode, without the
// interface specific entries of the pixel enumeration, so the two can't be converted by position:
// entry 1 is the shader mode here and fixed function there.
Core::vlMetaEnum* getVL_GFX_VERTEX_PIPELINE_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT",
                                            "VL_GFX_VERTEX_PIPELINE_MODE_SHADER"};
        // The helper's table expands a list for neither pipeline enumeration, so their names are
        // tied to their values only by these arrays as far as the two tables go.
        static const int32_t values[] = {VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT,
                                         VL_GFX_VERTEX_PIPELINE_MODE_SHADER};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_VERTEX_PIPELINE_MODE", names, values);
    }
    return metaEnum;
}

// Covers how many texture coordinates a lookup uses, from one to four. The letters name the
// coordinates, so the number of letters gives the count: ST is two and STRQ is four.
Core::vlMetaEnum* getVL_GFX_TEXTURE_COORD_TYPEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Not sorted by count: ST with two coordinates is at position 0 and S with one is at
        // position 1, followed by three and four. A count can't be turned into a position by
        // taking 1 from it; for one coordinate that would give 0, which is ST.
        static const char* const names[] = {
            "VL_GFX_TEXTURE_COORD_TYPE_ST", "VL_GFX_TEXTURE_COORD_TYPE_S",
            "VL_GFX_TEXTURE_COORD_TYPE_STR", "VL_GFX_TEXTURE_COORD_TYPE_STRQ"};
        // The values are spread over the rows differently from the names, two and then one by one.
        // STR is entry 2 in both arrays even though it begins the second row in both.
        static const int32_t values[] = {VL_GFX_TEXTURE_COORD_TYPE_ST, VL_GFX_TEXTURE_COORD_TYPE_S,
                                         VL_GFX_TEXTURE_COORD_TYPE_STR,
                                         VL_GFX_TEXTURE_COORD_TYPE_STRQ};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_COORD_TYPE", names, values);
    }
    return metaEnum;
}

// Covers how a texture is set up, with an explicit NONE at position 0. Creating the mipmap levels
// and loading them are two separate modes, at positions 1 and 2.
Core::vlMetaEnum* getVL_GFX_TEXTURE_MODEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The two mipmap names share a long start and differ in GENERATE and LOAD alone. Both must
        // be compared to the end.
        static const char* const names[] = {
            "VL_GFX_TEXTURE_MODE_NONE", "VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS",
            "VL_GFX_TEXTURE_MODE_AUTO_LOAD_MIPMAPS", "VL_GFX_TEXTURE_MODE_SUB_IMAGE",
            "VL_GFX_TEXTURE_MODE_NON_POWER_OF_TWO"};
        // The table names one mode at a time. If modes are combined in one number, that number has
        // no entry of its own here and has to be split before it is named.
        static const int32_t values[] = {
            VL_GFX_TEXTURE_MODE_NONE, VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS,
            VL_GFX_TEXTURE_MODE_AUTO_LOAD_MIPMAPS, VL_GFX_TEXTURE_MODE_SUB_IMAGE,
            VL_GFX_TEXTURE_MODE_NON_POWER_OF_TWO};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_MODE", names, values);
    }
    return metaEnum;
}

// Covers the figures that can be asked for about texture memory. The last name has the word memory
// twice, once from the type's prefix and once from its own text.
Core::vlMetaEnum* getVL_GFX_TEXTURE_MEMORYMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // VL_GFX_TEXTURE_MEMORY_MEMORY_AVAILABLE is spelled in this way in both arrays. Dropping
        // the repeated word in the string would compile, but the name would no longer match its
        // enumerator or a lookup that uses it.
        static const char* const names[] = {"VL_GFX_TEXTURE_MEMORY_DEFINED",
                                            "VL_GFX_TEXTURE_MEMORY_LOADED",
                                            "VL_GFX_TEXTURE_MEMORY_MEMORY_AVAILABLE"};
        static const int32_t values[] = {VL_GFX_TEXTURE_MEMORY_DEFINED,
                                         VL_GFX_TEXTURE_MEMORY_LOADED,
                                         VL_GFX_TEXTURE_MEMORY_MEMORY_AVAILABLE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_MEMORY", names, values);
    }
    return metaEnum;
}

// Covers where the content of a texture comes from: an image, a video or a buffer. Images and
// buffers each have a second form that ends in REF, while video has none, which makes five
// entries.
Core::vlMetaEnum* getVL_GFX_TEXTURE_SOURCEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Each REF form directly or closely follows its plain form: the image pair is at positions
        // 0 and 1 and the buffer pair at 3 and 4, with video between them at 2.
        static const char* const names[] = {
            "VL_GFX_TEXTURE_SOURCE_IMAGE", "VL_GFX_TEXTURE_SOURCE_IMAGE_REF",
            "VL_GFX_TEXTURE_SOURCE_VIDEO", "VL_GFX_TEXTURE_SOURCE_BUFFER",
            "VL_GFX_TEXTURE_SOURCE_BUFFER_REF"};
        // Video and buffer share a row here, while in the names video and buffer share the second
        // one too but the image pair shares the first. Go by position when comparing the blocks.
        static const int32_t values[] = {VL_GFX_TEXTURE_SOURCE_IMAGE,
                                         VL_GFX_TEXTURE_SOURCE_IMAGE_REF,
                                         VL_GFX_TEXTURE_SOURCE_VIDEO, VL_GFX_TEXTURE_SOURCE_BUFFER,
                                         VL_GFX_TEXTURE_SOURCE_BUFFER_REF};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_SOURCE", names, values);
    }
    return metaEnum;
}

// Covers what happens to texture coordinates outside the normal range: clamped or repeated, either
// over the whole texture or over a region of it.
Core::vlMetaEnum* getVL_GFX_TEXTURE_WRAPMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The region forms repeat the order of the plain ones: clamp at 0 and repeat at 1, region
        // clamp at 2 and region repeat at 3. The region form of an entry is thus two positions
        // further on.
        static const char* const names[] = {
            "VL_GFX_TEXTURE_WRAP_CLAMP", "VL_GFX_TEXTURE_WRAP_REPEAT",
            "VL_GFX_TEXTURE_WRAP_REGION_CLAMP", "VL_GFX_TEXTURE_WRAP_REGION_REPEAT"};
        static const int32_t values[] = {VL_GFX_TEXTURE_WRAP_CLAMP, VL_GFX_TEXTURE_WRAP_REPEAT,
                                         VL_GFX_TEXTURE_WRAP_REGION_CLAMP,
                                         VL_GFX_TEXTURE_WRAP_REGION_REPEAT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_WRAP", names, values);
    }
    return metaEnum;
}

// Covers the texture filters: two without mipmaps and four with them. The names are built like
// OpenGL's: the word before MIPMAP tells how texels are taken within a level, the word after it
// how levels are mixed.
Core::vlMetaEnum* getVL_GFX_TEXTURE_FILTERMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The order is nearest before linear in both places, with the second changing faster:
        // NEAREST_MIPMAP_LINEAR is at position 3 and LINEAR_MIPMAP_NEAREST at 4. These two are
        // easily exchanged, since they hold the same words.
        static const char* const names[] = {"VL_GFX_TEXTURE_FILTER_NEAREST",
                                            "VL_GFX_TEXTURE_FILTER_LINEAR",
                                            "VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST",
                                            "VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR",
                                            "VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST",
                                            "VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR"};
        // Positions 0 and 1 use no mipmap level, and the entries from 2 on do. That split is a
        // property of this order, not something that the values are known to keep.
        static const int32_t values[] = {VL_GFX_TEXTURE_FILTER_NEAREST,
                                         VL_GFX_TEXTURE_FILTER_LINEAR,
                                         VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST,
                                         VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR,
                                         VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST,
                                         VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_FILTER", names, values);
    }
    return metaEnum;
}

// Covers the components an image format can hold, with an explicit invalid entry first. Beside
// red, green, blue and alpha there are L and X, letters that also occur in texture format names
// such as LA_88_16 and XA_88_16.
Core::vlMetaEnum* getVL_GFX_IMAGE_CMPNTMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The invalid entry takes position 0, so the first real component is at 1 and alpha, the
        // fourth of the usual four, at position 4.
        static const char* const names[] = {"VL_GFX_IMAGE_CMPNT_INVALID", "VL_GFX_IMAGE_CMPNT_R",
                                            "VL_GFX_IMAGE_CMPNT_G",       "VL_GFX_IMAGE_CMPNT_B",
                                            "VL_GFX_IMAGE_CMPNT_A",       "VL_GFX_IMAGE_CMPNT_L",
                                            "VL_GFX_IMAGE_CMPNT_X"};
        // Same layout as the names, two to a row with X alone at the end, at position 6. With
        // names this short, a wrong letter in one of the arrays is the most likely slip.
        static const int32_t values[] = {VL_GFX_IMAGE_CMPNT_INVALID, VL_GFX_IMAGE_CMPNT_R,
                                         VL_GFX_IMAGE_CMPNT_G,       VL_GFX_IMAGE_CMPNT_B,
                                         VL_GFX_IMAGE_CMPNT_A,       VL_GFX_IMAGE_CMPNT_L,
                                         VL_GFX_IMAGE_CMPNT_X};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_IMAGE_CMPNT", names, values);
    }
    return metaEnum;
}

// Covers the image file types that have a name here. The strings are enumerator names and not file
// extensions, so an extension such as png has to be translated before it can be looked up.
Core::vlMetaEnum* getVL_GFX_IMAGE_FILE_FORMATMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Upper case and the full JPEG and TIFF, not JPG and TIF. The helper's table has no list
        // for this type, so the names are paired with their values here only.
        static const char* const names[] = {
            "VL_GFX_IMAGE_FILE_FORMAT_PNG", "VL_GFX_IMAGE_FILE_FORMAT_JPEG",
            "VL_GFX_IMAGE_FILE_FORMAT_TIFF", "VL_GFX_IMAGE_FILE_FORMAT_TGA",
            "VL_GFX_IMAGE_FILE_FORMAT_BMP"};
        static const int32_t values[] = {
            VL_GFX_IMAGE_FILE_FORMAT_PNG, VL_GFX_IMAGE_FILE_FORMAT_JPEG,
            VL_GFX_IMAGE_FILE_FORMAT_TIFF, VL_GFX_IMAGE_FILE_FORMAT_TGA,
            VL_GFX_IMAGE_FILE_FORMAT_BMP};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_IMAGE_FILE_FORMAT", names, values);
    }
    return metaEnum;
}

// Covers the texture formats in full, 53 entries. The helper's own texture list has 36, because it
// leaves out the 17 compressed, depth and tiled formats. A name such as VL_GFX_TEXTURE_FORMAT_Z_24
// is therefore found here, whereas the helper gives 0 for it.
Core::vlMetaEnum* getVL_GFX_TEXTURE_FORMATMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Names aren't unique by value. The helper lists both VL_GFX_TEXTURE_FORMAT_L_8 and
        // VL_GFX_TEXTURE_FORMAT_INTENSITY_8 with 0, and other aliases in the same way. Here the
        // main names come before their aliases, at positions 1 and 37 for this pair, which matters
        // to a search by value that stops at the first hit.
        static const char* const names[] = {"VL_GFX_TEXTURE_FORMAT_INVALID",
                                            "VL_GFX_TEXTURE_FORMAT_L_8",
                                            "VL_GFX_TEXTURE_FORMAT_A_8",
                                            "VL_GFX_TEXTURE_FORMAT_LA_44_8",
                                            "VL_GFX_TEXTURE_FORMAT_LA_88_16",
                                            "VL_GFX_TEXTURE_FORMAT_RGB_332_8",
                                            "VL_GFX_TEXTURE_FORMAT_RGB_888_24",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_2222_8",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_8888_32",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_5551_16",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_4444_16",
                                            "VL_GFX_TEXTURE_FORMAT_RGB_565_16",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_3328_16",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_5553_16",
                                            "VL_GFX_TEXTURE_FORMAT_RGB_DXT1",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_DXT1",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_DXT3",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_DXT5",
                                            "VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES",
                                            "VL_GFX_TEXTURE_FORMAT_Z_8",
                                            "VL_GFX_TEXTURE_FORMAT_Z_16",
                                            "VL_GFX_TEXTURE_FORMAT_Z_24",
                                            "VL_GFX_TEXTURE_FORMAT_Z_32",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_L_8_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_LA_88_16_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_Z_8_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_Z_16_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_TILED_Z_32_GAMECUBE",
                                            "VL_GFX_TEXTURE_FORMAT_UNINTERPRETED",
                                            "VL_GFX_TEXTURE_FORMAT_DDS",
                                            "VL_GFX_TEXTURE_FORMAT_X_8",
                                            "VL_GFX_TEXTURE_FORMAT_X_4",
                                            "VL_GFX_TEXTURE_FORMAT_XA_88_16",
                                            "VL_GFX_TEXTURE_FORMAT_HAS_CLUT_MASK",
                                            "VL_GFX_TEXTURE_FORMAT_INTENSITY_8",
                                            "VL_GFX_TEXTURE_FORMAT_ALPHA_8",
                                            "VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_8",
                                            "VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_16",
                                            "VL_GFX_TEXTURE_FORMAT_RGB_8",
                                            "VL_GFX_TEXTURE_FORMAT_RGB_24",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_8",
                                            "VL_GFX_TEXTURE_FORMAT_RGBA_32",
                                            "VL_GFX_TEXTURE_FORMAT_R5G5B5A1_16",
                                            "VL_GFX_TEXTURE_FORMAT_R4G4B4A4_16",
                                            "VL_GFX_TEXTURE_FORMAT_R5G6B5_16",
                                            "VL_GFX_TEXTURE_FORMAT_R3G3B2A8_16",
                                            "VL_GFX_TEXTURE_FORMAT_R5G5B5A3_16",
                                            "VL_GFX_TEXTURE_FORMAT_CLUT_INDEX8",
                                            "VL_GFX_TEXTURE_FORMAT_CLUT_INDEX4",
                                            "VL_GFX_TEXTURE_FORMAT_CLUT_INDEX_ALPHA_16"};
        // VL_GFX_TEXTURE_FORMAT_HAS_CLUT_MASK is a mask and not a format. The helper gives it as
        // -65536, the bits 0xFFFF0000, so masking X_8 at 0x10000 gives 0x10000 and RGBA_8888_32 at
        // 7 gives 0. The invalid format at -1 has all bits set and passes such a test too, so it
        // has to be ruled out first.
        static const int32_t values[] = {VL_GFX_TEXTURE_FORMAT_INVALID,
                                         VL_GFX_TEXTURE_FORMAT_L_8,
                                         VL_GFX_TEXTURE_FORMAT_A_8,
                                         VL_GFX_TEXTURE_FORMAT_LA_44_8,
                                         VL_GFX_TEXTURE_FORMAT_LA_88_16,
                                         VL_GFX_TEXTURE_FORMAT_RGB_332_8,
                                         VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_2222_8,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_8888_32,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_5551_16,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_4444_16,
                                         VL_GFX_TEXTURE_FORMAT_RGB_565_16,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_3328_16,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_5553_16,
                                         VL_GFX_TEXTURE_FORMAT_RGB_DXT1,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_DXT1,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_DXT3,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_DXT5,
                                         VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES,
                                         VL_GFX_TEXTURE_FORMAT_Z_8,
                                         VL_GFX_TEXTURE_FORMAT_Z_16,
                                         VL_GFX_TEXTURE_FORMAT_Z_24,
                                         VL_GFX_TEXTURE_FORMAT_Z_32,
                                         VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_TILED_L_8_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_TILED_LA_88_16_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_TILED_Z_8_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_TILED_Z_16_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_TILED_Z_32_GAMECUBE,
                                         VL_GFX_TEXTURE_FORMAT_UNINTERPRETED,
                                         VL_GFX_TEXTURE_FORMAT_DDS,
                                         VL_GFX_TEXTURE_FORMAT_X_8,
                                         VL_GFX_TEXTURE_FORMAT_X_4,
                                         VL_GFX_TEXTURE_FORMAT_XA_88_16,
                                         VL_GFX_TEXTURE_FORMAT_HAS_CLUT_MASK,
                                         VL_GFX_TEXTURE_FORMAT_INTENSITY_8,
                                         VL_GFX_TEXTURE_FORMAT_ALPHA_8,
                                         VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_8,
                                         VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_16,
                                         VL_GFX_TEXTURE_FORMAT_RGB_8,
                                         VL_GFX_TEXTURE_FORMAT_RGB_24,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_8,
                                         VL_GFX_TEXTURE_FORMAT_RGBA_32,
                                         VL_GFX_TEXTURE_FORMAT_R5G5B5A1_16,
                                         VL_GFX_TEXTURE_FORMAT_R4G4B4A4_16,
                                         VL_GFX_TEXTURE_FORMAT_R5G6B5_16,
                                         VL_GFX_TEXTURE_FORMAT_R3G3B2A8_16,
                                         VL_GFX_TEXTURE_FORMAT_R5G5B5A3_16,
                                         VL_GFX_TEXTURE_FORMAT_CLUT_INDEX8,
                                         VL_GFX_TEXTURE_FORMAT_CLUT_INDEX4,
                                         VL_GFX_TEXTURE_FORMAT_CLUT_INDEX_ALPHA_16};
        // The mask needs its negative form to get here: written as the unsigned 0xFFFF0000 it
        // would be 4294901760, more than the array's signed 32-bit element can hold.
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_TEXTURE_FORMAT", names, values);
    }
    return metaEnum;
}

// Covers the order of the color components in memory. Some entries name a platform or graphics
// interface and others spell the byte order out, and both kinds share one type, after an invalid
// and a default entry.
Core::vlMetaEnum* getVL_GFX_IMAGE_ORDERMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Positions 2 to 6 are the platform entries and 7 to 10 the spelled out ones, from RGBA to
        // BGRA. Whether a platform entry equals one of the latter in value is settled by the
        // enumeration, not by this table.
        static const char* const names[] = {
            "VL_GFX_IMAGE_ORDER_INVALID", "VL_GFX_IMAGE_ORDER_DEFAULT",
            "VL_GFX_IMAGE_ORDER_OGL",     "VL_GFX_IMAGE_ORDER_DX",
            "VL_GFX_IMAGE_ORDER_PSX2",    "VL_GFX_IMAGE_ORDER_GAMECUBE",
            "VL_GFX_IMAGE_ORDER_PS3",     "VL_GFX_IMAGE_ORDER_RGBA",
            "VL_GFX_IMAGE_ORDER_ABGR",    "VL_GFX_IMAGE_ORDER_ARGB",
            "VL_GFX_IMAGE_ORDER_BGRA"};
        // These rows hold three entries where the names have two. VL_GFX_IMAGE_ORDER_DX starts the
        // second row here but ends the second row above; it is entry 3 in both.
        static const int32_t values[] = {
            VL_GFX_IMAGE_ORDER_INVALID, VL_GFX_IMAGE_ORDER_DEFAULT, VL_GFX_IMAGE_ORDER_OGL,
            VL_GFX_IMAGE_ORDER_DX,      VL_GFX_IMAGE_ORDER_PSX2,    VL_GFX_IMAGE_ORDER_GAMECUBE,
            VL_GFX_IMAGE_ORDER_PS3,     VL_GFX_IMAGE_ORDER_RGBA,    VL_GFX_IMAGE_ORDER_ABGR,
            VL_GFX_IMAGE_ORDER_ARGB,    VL_GFX_IMAGE_ORDER_BGRA};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_IMAGE_ORDER", names, values);
    }
    return metaEnum;
}

// Covers which part of a material is meant. Ambient and diffuse can be chosen one by one or
// together, and the combination has an entry of its own.
Core::vlMetaEnum* getVL_GFX_MATERIAL_COMPONENTMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // AMBIENT_AND_DIFFUSE is at position 3, in the middle and not at the end, and it begins
        // with the full name of the entry at position 1. The last word is EMISSIVE here, while the
        // matching name in VL_GFX_STATE ends in EMISSION.
        static const char* const names[] = {
            "VL_GFX_MATERIAL_COMPONENT_NONE",     "VL_GFX_MATERIAL_COMPONENT_AMBIENT",
            "VL_GFX_MATERIAL_COMPONENT_DIFFUSE",  "VL_GFX_MATERIAL_COMPONENT_AMBIENT_AND_DIFFUSE",
            "VL_GFX_MATERIAL_COMPONENT_SPECULAR", "VL_GFX_MATERIAL_COMPONENT_EMISSIVE"};
        // NONE is at position 0, so an empty choice has a name of its own. No other combination
        // than ambient with diffuse is listed.
        static const int32_t values[] = {
            VL_GFX_MATERIAL_COMPONENT_NONE,     VL_GFX_MATERIAL_COMPONENT_AMBIENT,
            VL_GFX_MATERIAL_COMPONENT_DIFFUSE,  VL_GFX_MATERIAL_COMPONENT_AMBIENT_AND_DIFFUSE,
            VL_GFX_MATERIAL_COMPONENT_SPECULAR, VL_GFX_MATERIAL_COMPONENT_EMISSIVE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_MATERIAL_COMPONENT", names, values);
    }
    return metaEnum;
}

// Covers which faces a material applies to. It offers the same choices in the same order as
// VL_GFX_RENDER_SIDE, but as a separate type, and the helper's table expands a list for each.
Core::vlMetaEnum* getVL_GFX_MATERIAL_SIDEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_MATERIAL_SIDE_FRONT",
                                            "VL_GFX_MATERIAL_SIDE_BACK",
                                            "VL_GFX_MATERIAL_SIDE_FRONT_AND_BACK"};
        // Front and back share a row here but not in the names. FRONT_AND_BACK starts with the
        // whole of the FRONT name, so only a full comparison tells position 2 from position 0.
        static const int32_t values[] = {VL_GFX_MATERIAL_SIDE_FRONT, VL_GFX_MATERIAL_SIDE_BACK,
                                         VL_GFX_MATERIAL_SIDE_FRONT_AND_BACK};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_MATERIAL_SIDE", names, values);
    }
    return metaEnum;
}

// Covers the three factors by which a light weakens with distance. Constant, linear and quadratic
// are at positions 0, 1 and 2, which is also the power of the distance that each is multiplied
// with in the usual formula.
Core::vlMetaEnum* getVL_GFX_LIGHT_ATTENUATIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_LIGHT_ATTENUATION_CONSTANT",
                                            "VL_GFX_LIGHT_ATTENUATION_LINEAR",
                                            "VL_GFX_LIGHT_ATTENUATION_QUADRATIC"};
        // The three are separate terms and not alternatives: in that formula they are added up, so
        // each entry names one factor of a light and not a mode that the light is in.
        static const int32_t values[] = {VL_GFX_LIGHT_ATTENUATION_CONSTANT,
                                         VL_GFX_LIGHT_ATTENUATION_LINEAR,
                                         VL_GFX_LIGHT_ATTENUATION_QUADRATIC};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_LIGHT_ATTENUATION", names, values);
    }
    return metaEnum;
}

// Covers directional, point and spot lights. The state enumeration has a group for each of them
// but puts point lights first, so a light type's position here doesn't give the position of its
// group there.
Core::vlMetaEnum* getVL_GFX_LIGHT_TYPEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_LIGHT_TYPE_DIRECTIONAL",
                                            "VL_GFX_LIGHT_TYPE_POINT", "VL_GFX_LIGHT_TYPE_SPOT"};
        // Directional is at 0 and point at 1. In the state table the point light group starts at
        // position 7 and the directional one at 15, the other way round.
        static const int32_t values[] = {VL_GFX_LIGHT_TYPE_DIRECTIONAL, VL_GFX_LIGHT_TYPE_POINT,
                                         VL_GFX_LIGHT_TYPE_SPOT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_LIGHT_TYPE", names, values);
    }
    return metaEnum;
}

// Covers drawing several strips or fans in one call. Only the connected shapes are here, since
// separate points, lines and triangles need no split into several runs. The helper's table has no
// list for this type, though it has one for the plain draw modes.
Core::vlMetaEnum* getVL_GFX_DRAW_MULTIPLEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // These names begin with VL_GFX_DRAW_ just like those of the enumeration below and end in
        // a plural, STRIPS or FANS. A test on the shorter prefix would mix the two types up.
        static const char* const names[] = {"VL_GFX_DRAW_MULTIPLE_LINE_STRIPS",
                                            "VL_GFX_DRAW_MULTIPLE_TRIANGLE_STRIPS",
                                            "VL_GFX_DRAW_MULTIPLE_TRIANGLE_FANS"};
        static const int32_t values[] = {VL_GFX_DRAW_MULTIPLE_LINE_STRIPS,
                                         VL_GFX_DRAW_MULTIPLE_TRIANGLE_STRIPS,
                                         VL_GFX_DRAW_MULTIPLE_TRIANGLE_FANS};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_DRAW_MULTIPLE", names, values);
    }
    return metaEnum;
}

// Covers the primitive types for a single draw. There is no line loop, so the positions don't
// agree with OpenGL's numbers: VL_GFX_DRAW_LINE_STRIP is at position 2, while GL_LINE_STRIP is 3.
Core::vlMetaEnum* getVL_GFX_DRAWMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Three to a row, lines first and triangles second. The independent shapes are plural,
        // LINES and TRIANGLES, and the connected ones singular, LINE_STRIP and TRIANGLE_FAN.
        static const char* const names[] = {
            "VL_GFX_DRAW_POINTS",    "VL_GFX_DRAW_LINES",          "VL_GFX_DRAW_LINE_STRIP",
            "VL_GFX_DRAW_TRIANGLES", "VL_GFX_DRAW_TRIANGLE_STRIP", "VL_GFX_DRAW_TRIANGLE_FAN"};
        // Two to a row here, so LINE_STRIP starts the second row and TRIANGLES ends it. Both
        // arrays still give TRIANGLES position 3.
        static const int32_t values[] = {VL_GFX_DRAW_POINTS,         VL_GFX_DRAW_LINES,
                                         VL_GFX_DRAW_LINE_STRIP,     VL_GFX_DRAW_TRIANGLES,
                                         VL_GFX_DRAW_TRIANGLE_STRIP, VL_GFX_DRAW_TRIANGLE_FAN};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_DRAW", names, values);
    }
    return metaEnum;
}

// Covers which color buffer is meant, for mono and stereo output. The first four entries name a
// side of one kind only, back, front, left or right, and the last four name one exact buffer by
// eye and depth.
Core::vlMetaEnum* getVL_GFX_BUFFER_SELECTMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Back comes before front throughout, and left before right: LEFT_BACK is at 4, LEFT_FRONT
        // at 5, RIGHT_BACK at 6 and RIGHT_FRONT at 7. BACK_BUFFER is also the tail of two longer
        // names, so match whole strings.
        static const char* const names[] = {
            "VL_GFX_BUFFER_SELECT_BACK_BUFFER",       "VL_GFX_BUFFER_SELECT_FRONT_BUFFER",
            "VL_GFX_BUFFER_SELECT_LEFT_BUFFER",       "VL_GFX_BUFFER_SELECT_RIGHT_BUFFER",
            "VL_GFX_BUFFER_SELECT_LEFT_BACK_BUFFER",  "VL_GFX_BUFFER_SELECT_LEFT_FRONT_BUFFER",
            "VL_GFX_BUFFER_SELECT_RIGHT_BACK_BUFFER", "VL_GFX_BUFFER_SELECT_RIGHT_FRONT_BUFFER"};
        // Same four rows as above. An exchange within a row would turn back into front, which both
        // compile, so check the rows against each other after an edit.
        static const int32_t values[] = {
            VL_GFX_BUFFER_SELECT_BACK_BUFFER,       VL_GFX_BUFFER_SELECT_FRONT_BUFFER,
            VL_GFX_BUFFER_SELECT_LEFT_BUFFER,       VL_GFX_BUFFER_SELECT_RIGHT_BUFFER,
            VL_GFX_BUFFER_SELECT_LEFT_BACK_BUFFER,  VL_GFX_BUFFER_SELECT_LEFT_FRONT_BUFFER,
            VL_GFX_BUFFER_SELECT_RIGHT_BACK_BUFFER, VL_GFX_BUFFER_SELECT_RIGHT_FRONT_BUFFER};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_BUFFER_SELECT", names, values);
    }
    return metaEnum;
}

// Covers multisampling switched off or on. The type name ends in FLAGS, but the enumerators go
// without that word and are just VL_GFX_MULTI_SAMPLE_OFF and VL_GFX_MULTI_SAMPLE_ON.
Core::vlMetaEnum* getVL_GFX_MULTI_SAMPLE_FLAGSMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_MULTI_SAMPLE_OFF", "VL_GFX_MULTI_SAMPLE_ON"};
        // Off is at position 0 and on at position 1. The table says nothing about quality; that is
        // a matter for the two multisample entries of VL_GFX_CAPABILITY.
        static const int32_t values[] = {VL_GFX_MULTI_SAMPLE_OFF, VL_GFX_MULTI_SAMPLE_ON};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_MULTI_SAMPLE_FLAGS", names, values);
    }
    return metaEnum;
}

// Covers what a context draws into: a window with one or two buffers, a texture or an offscreen
// buffer. The enumerators leave out the word TYPE that the type name has, and RENDERDESTINATION is
// written as one word.
Core::vlMetaEnum* getVL_GFX_RENDERDESTINATION_TYPEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_RENDERDESTINATION_SINGLE_BUFFERED_VISUAL",
                                            "VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL",
                                            "VL_GFX_RENDERDESTINATION_TEXTURE",
                                            "VL_GFX_RENDERDESTINATION_OFFSCREEN"};
        // The two window kinds come first and the two without a window after them, at positions 2
        // and 3. Their names differ only in SINGLE and DOUBLE, so a swap between them is hard to
        // see.
        static const int32_t values[] = {VL_GFX_RENDERDESTINATION_SINGLE_BUFFERED_VISUAL,
                                         VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL,
                                         VL_GFX_RENDERDESTINATION_TEXTURE,
                                         VL_GFX_RENDERDESTINATION_OFFSCREEN};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_RENDERDESTINATION_TYPE", names, values);
    }
    return metaEnum;
}

// Covers the error state of a context: none, or a device state that isn't valid. No error is a
// named entry, so a context in order can be reported by name as well. The helper's table has no
// list for this type.
Core::vlMetaEnum* getVL_GFX_CONTEXT_ERRORMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_CONTEXT_ERROR_NONE",
                                            "VL_GFX_CONTEXT_ERROR_INVALID_DEVICE_STATE"};
        // A further kind of error has to be added to both arrays. Added only to the enumeration,
        // it would be a value that this table has no name for.
        static const int32_t values[] = {VL_GFX_CONTEXT_ERROR_NONE,
                                         VL_GFX_CONTEXT_ERROR_INVALID_DEVICE_STATE};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_CONTEXT_ERROR", names, values);
    }
    return metaEnum;
}

// Covers the counters and timings a context can report, 60 entries. Unlike the state, capability
// and trackable enumerations, this table doesn't end in a count entry, so all of its entries are
// real statistics.
Core::vlMetaEnum* getVL_GFX_STATISTICMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The entries form blocks: 14 general figures, then 16 REDUNDANT counters from position 14
        // to 29, the transfer figures from 30, and 13 RESIZE entries from position 44 to 56. The
        // last three deal with the capture trigger and particles.
        static const char* const names[] = {"VL_GFX_STATISTIC_VERTEX_COUNT",
                                            "VL_GFX_STATISTIC_TRIANGLE_COUNT",
                                            "VL_GFX_STATISTIC_TEXTURE_COUNT",
                                            "VL_GFX_STATISTIC_TEXTURE_ALLOCATED",
                                            "VL_GFX_STATISTIC_FRAME_COUNT",
                                            "VL_GFX_STATISTIC_VSYNC_COUNT",
                                            "VL_GFX_STATISTIC_DRAWING_TIME",
                                            "VL_GFX_STATISTIC_BEST_TIME",
                                            "VL_GFX_STATISTIC_WORST_TIME",
                                            "VL_GFX_STATISTIC_VERTEX_BUFFER_SIZE",
                                            "VL_GFX_STATISTIC_DRAW_CALL_COUNT",
                                            "VL_GFX_STATISTIC_CPU_BLEND_VERTEX_COUNT",
                                            "VL_GFX_STATISTIC_GPU_BLEND_VERTEX_COUNT",
                                            "VL_GFX_STATISTIC_TRANSFORM_COUNT",
                                            "VL_GFX_STATISTIC_REDUNDANT_CONTEXT",
                                            "VL_GFX_STATISTIC_REDUNDANT_FOG",
                                            "VL_GFX_STATISTIC_REDUNDANT_COLOR",
                                            "VL_GFX_STATISTIC_REDUNDANT_LIGHTING",
                                            "VL_GFX_STATISTIC_REDUNDANT_MATERIAL",
                                            "VL_GFX_STATISTIC_REDUNDANT_MATRIX",
                                            "VL_GFX_STATISTIC_REDUNDANT_VERTEXBLENDING",
                                            "VL_GFX_STATISTIC_REDUNDANT_ALPHATEST",
                                            "VL_GFX_STATISTIC_REDUNDANT_ALPHABLENDING",
                                            "VL_GFX_STATISTIC_REDUNDANT_CLIPPING",
                                            "VL_GFX_STATISTIC_REDUNDANT_SHADEMODE",
                                            "VL_GFX_STATISTIC_REDUNDANT_CULLFACE",
                                            "VL_GFX_STATISTIC_REDUNDANT_DEPTH",
                                            "VL_GFX_STATISTIC_REDUNDANT_SPRITE",
                                            "VL_GFX_STATISTIC_REDUNDANT_TEXTURE",
                                            "VL_GFX_STATISTIC_REDUNDANT_SHADER",
                                            "VL_GFX_STATISTIC_DMA_VU1_TIME",
                                            "VL_GFX_STATISTIC_DMA_VU1_SIZE",
                                            "VL_GFX_STATISTIC_DMA_VU1_COUNT",
                                            "VL_GFX_STATISTIC_DMA_GIF_TIME",
                                            "VL_GFX_STATISTIC_DMA_GIF_SIZE",
                                            "VL_GFX_STATISTIC_DMA_GIF_COUNT",
                                            "VL_GFX_STATISTIC_GIF_INT_COUNT",
                                            "VL_GFX_STATISTIC_VIF1_INT_COUNT",
                                            "VL_GFX_STATISTIC_WAIT_TIME",
                                            "VL_GFX_STATISTIC_REMAIN_TIME",
                                            "VL_GFX_STATISTIC_STATE_CHANGE_COUNT",
                                            "VL_GFX_STATISTIC_STATE_VALIDATE_COUNT",
                                            "VL_GFX_STATISTIC_TEXMEM_SIZE",
                                            "VL_GFX_STATISTIC_TEXMEMFREE_SIZE",
                                            "VL_GFX_STATISTIC_RESIZE_CLUT",
                                            "VL_GFX_STATISTIC_RESIZE_DMAPREDICATE",
                                            "VL_GFX_STATISTIC_RESIZE_DMACOMPLETION",
                                            "VL_GFX_STATISTIC_RESIZE_FINISH",
                                            "VL_GFX_STATISTIC_RESIZE_TEXTURE",
                                            "VL_GFX_STATISTIC_RESIZE_VIF0",
                                            "VL_GFX_STATISTIC_RESIZE_VIF1",
                                            "VL_GFX_STATISTIC_RESIZE_GIF",
                                            "VL_GFX_STATISTIC_RESIZE_VIF0_SIZE",
                                            "VL_GFX_STATISTIC_RESIZE_VIF1_SIZE",
                                            "VL_GFX_STATISTIC_RESIZE_GIF_SIZE",
                                            "VL_GFX_STATISTIC_RESIZE_STATE_CACHE",
                                            "VL_GFX_STATISTIC_RESIZE_MULTIPASS",
                                            "VL_GFX_STATISTIC_CAPTURE_TRIGGER",
                                            "VL_GFX_STATISTIC_PARTICLE_UPDATE_COUNT",
                                            "VL_GFX_STATISTIC_PARTICLE_COUNT"};
        // Many of these names concern one platform's transfer units, and they are listed with no
        // conditional. A name found here doesn't promise that the current renderer ever changes
        // the figure behind it.
        static const int32_t values[] = {VL_GFX_STATISTIC_VERTEX_COUNT,
                                         VL_GFX_STATISTIC_TRIANGLE_COUNT,
                                         VL_GFX_STATISTIC_TEXTURE_COUNT,
                                         VL_GFX_STATISTIC_TEXTURE_ALLOCATED,
                                         VL_GFX_STATISTIC_FRAME_COUNT,
                                         VL_GFX_STATISTIC_VSYNC_COUNT,
                                         VL_GFX_STATISTIC_DRAWING_TIME,
                                         VL_GFX_STATISTIC_BEST_TIME,
                                         VL_GFX_STATISTIC_WORST_TIME,
                                         VL_GFX_STATISTIC_VERTEX_BUFFER_SIZE,
                                         VL_GFX_STATISTIC_DRAW_CALL_COUNT,
                                         VL_GFX_STATISTIC_CPU_BLEND_VERTEX_COUNT,
                                         VL_GFX_STATISTIC_GPU_BLEND_VERTEX_COUNT,
                                         VL_GFX_STATISTIC_TRANSFORM_COUNT,
                                         VL_GFX_STATISTIC_REDUNDANT_CONTEXT,
                                         VL_GFX_STATISTIC_REDUNDANT_FOG,
                                         VL_GFX_STATISTIC_REDUNDANT_COLOR,
                                         VL_GFX_STATISTIC_REDUNDANT_LIGHTING,
                                         VL_GFX_STATISTIC_REDUNDANT_MATERIAL,
                                         VL_GFX_STATISTIC_REDUNDANT_MATRIX,
                                         VL_GFX_STATISTIC_REDUNDANT_VERTEXBLENDING,
                                         VL_GFX_STATISTIC_REDUNDANT_ALPHATEST,
                                         VL_GFX_STATISTIC_REDUNDANT_ALPHABLENDING,
                                         VL_GFX_STATISTIC_REDUNDANT_CLIPPING,
                                         VL_GFX_STATISTIC_REDUNDANT_SHADEMODE,
                                         VL_GFX_STATISTIC_REDUNDANT_CULLFACE,
                                         VL_GFX_STATISTIC_REDUNDANT_DEPTH,
                                         VL_GFX_STATISTIC_REDUNDANT_SPRITE,
                                         VL_GFX_STATISTIC_REDUNDANT_TEXTURE,
                                         VL_GFX_STATISTIC_REDUNDANT_SHADER,
                                         VL_GFX_STATISTIC_DMA_VU1_TIME,
                                         VL_GFX_STATISTIC_DMA_VU1_SIZE,
                                         VL_GFX_STATISTIC_DMA_VU1_COUNT,
                                         VL_GFX_STATISTIC_DMA_GIF_TIME,
                                         VL_GFX_STATISTIC_DMA_GIF_SIZE,
                                         VL_GFX_STATISTIC_DMA_GIF_COUNT,
                                         VL_GFX_STATISTIC_GIF_INT_COUNT,
                                         VL_GFX_STATISTIC_VIF1_INT_COUNT,
                                         VL_GFX_STATISTIC_WAIT_TIME,
                                         VL_GFX_STATISTIC_REMAIN_TIME,
                                         VL_GFX_STATISTIC_STATE_CHANGE_COUNT,
                                         VL_GFX_STATISTIC_STATE_VALIDATE_COUNT,
                                         VL_GFX_STATISTIC_TEXMEM_SIZE,
                                         VL_GFX_STATISTIC_TEXMEMFREE_SIZE,
                                         VL_GFX_STATISTIC_RESIZE_CLUT,
                                         VL_GFX_STATISTIC_RESIZE_DMAPREDICATE,
                                         VL_GFX_STATISTIC_RESIZE_DMACOMPLETION,
                                         VL_GFX_STATISTIC_RESIZE_FINISH,
                                         VL_GFX_STATISTIC_RESIZE_TEXTURE,
                                         VL_GFX_STATISTIC_RESIZE_VIF0,
                                         VL_GFX_STATISTIC_RESIZE_VIF1,
                                         VL_GFX_STATISTIC_RESIZE_GIF,
                                         VL_GFX_STATISTIC_RESIZE_VIF0_SIZE,
                                         VL_GFX_STATISTIC_RESIZE_VIF1_SIZE,
                                         VL_GFX_STATISTIC_RESIZE_GIF_SIZE,
                                         VL_GFX_STATISTIC_RESIZE_STATE_CACHE,
                                         VL_GFX_STATISTIC_RESIZE_MULTIPASS,
                                         VL_GFX_STATISTIC_CAPTURE_TRIGGER,
                                         VL_GFX_STATISTIC_PARTICLE_UPDATE_COUNT,
                                         VL_GFX_STATISTIC_PARTICLE_COUNT};
        // With 60 lines in each block, a line lost on one side is best found by comparing the last
        // entries: both arrays must end in the particle count at position 59.
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_STATISTIC", names, values);
    }
    return metaEnum;
}

// Covers what can be asked about a device, 35 capabilities and a closing VL_GFX_CAPABILITY_COUNT.
// The helper's table takes the whole VL_GFX_CAPABILITY_LIST, while here each entry is written out.
Core::vlMetaEnum* getVL_GFX_CAPABILITYMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The yes or no entries don't end alike: some end in SUPPORT, like the cube map one, and
        // others in SUPPORTED, like the one for framebuffer objects. The right ending has to be
        // copied from the enumerator. Sizes, limits and yes or no answers are mixed in one list,
        // so a position says nothing about how to read the answer.
        static const char* const names[] = {
            "VL_GFX_CAPABILITY_MAX_SIZE_X",
            "VL_GFX_CAPABILITY_MAX_SIZE_Y",
            "VL_GFX_CAPABILITY_MAX_COLOR_BITS",
            "VL_GFX_CAPABILITY_MAX_ALPHA_BITS",
            "VL_GFX_CAPABILITY_MAX_DEPTH_BITS",
            "VL_GFX_CAPABILITY_MAX_STENCIL_BITS",
            "VL_GFX_CAPABILITY_MAX_OFFSCREEN_RENDER_BUFFERS",
            "VL_GFX_CAPABILITY_MAX_TEXTURE_SIZE",
            "VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES",
            "VL_GFX_CAPABILITY_MAX_LIGHTS",
            "VL_GFX_CAPABILITY_MAX_VISIBLE_BUFFERS",
            "VL_GFX_CAPABILITY_MAX_OFFSCREEN_BUFFERS",
            "VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED",
            "VL_GFX_CAPABILITY_MAX_VERTEX_BLEND_MATRICES",
            "VL_GFX_CAPABILITY_MAX_NUM_VERTEX_SHADER_CONSTANTS",
            "VL_GFX_CAPABILITY_HARDWARE_VERTEX_SHADER_SUPPORT",
            "VL_GFX_CAPABILITY_HARDWARE_PIXEL_SHADER_SUPPORT",
            "VL_GFX_CAPABILITY_DOT_PRODUCT_3_TEXTURE_FUNCTION_SUPPORTED",
            "VL_GFX_CAPABILITY_GL2_SHADERS_SUPPORTED",
            "VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT1_SUPPORT",
            "VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT3_SUPPORT",
            "VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT5_SUPPORT",
            "VL_GFX_CAPABILITY_HARDWARE_ETC1_SUPPORT",
            "VL_GFX_CAPABILITY_CUBE_MAP_SUPPORT",
            "VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES_PSX2",
            "VL_GFX_CAPABILITY_MAX_VERTEX_STREAM",
            "VL_GFX_CAPABILITY_MAX_CLIP_PLANES",
            "VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED",
            "VL_GFX_CAPABILITY_DUALHEAD_ON",
            "VL_GFX_CAPABILITY_DUALHEAD_SIZE_X",
            "VL_GFX_CAPABILITY_DUALHEAD_SIZE_Y",
            "VL_GFX_CAPABILITY_STENCIL_WRAP_SUPPORTED",
            "VL_GFX_CAPABILITY_MULTI_SAMPLE_ANTIALIASING_SUPPORTED",
            "VL_GFX_CAPABILITY_MAX_MULTI_SAMPLE_ANTIALIASING_QUALITY",
            "VL_GFX_CAPABILITY_MAX_ANISOTROPY",
            "VL_GFX_CAPABILITY_COUNT"};
        // The count is entry 35 and not something to ask a device for, so a loop over this table
        // has to stop before it. A new capability goes in front of it in both arrays.
        static const int32_t values[] = {VL_GFX_CAPABILITY_MAX_SIZE_X,
                                         VL_GFX_CAPABILITY_MAX_SIZE_Y,
                                         VL_GFX_CAPABILITY_MAX_COLOR_BITS,
                                         VL_GFX_CAPABILITY_MAX_ALPHA_BITS,
                                         VL_GFX_CAPABILITY_MAX_DEPTH_BITS,
                                         VL_GFX_CAPABILITY_MAX_STENCIL_BITS,
                                         VL_GFX_CAPABILITY_MAX_OFFSCREEN_RENDER_BUFFERS,
                                         VL_GFX_CAPABILITY_MAX_TEXTURE_SIZE,
                                         VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES,
                                         VL_GFX_CAPABILITY_MAX_LIGHTS,
                                         VL_GFX_CAPABILITY_MAX_VISIBLE_BUFFERS,
                                         VL_GFX_CAPABILITY_MAX_OFFSCREEN_BUFFERS,
                                         VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED,
                                         VL_GFX_CAPABILITY_MAX_VERTEX_BLEND_MATRICES,
                                         VL_GFX_CAPABILITY_MAX_NUM_VERTEX_SHADER_CONSTANTS,
                                         VL_GFX_CAPABILITY_HARDWARE_VERTEX_SHADER_SUPPORT,
                                         VL_GFX_CAPABILITY_HARDWARE_PIXEL_SHADER_SUPPORT,
                                         VL_GFX_CAPABILITY_DOT_PRODUCT_3_TEXTURE_FUNCTION_SUPPORTED,
                                         VL_GFX_CAPABILITY_GL2_SHADERS_SUPPORTED,
                                         VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT1_SUPPORT,
                                         VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT3_SUPPORT,
                                         VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT5_SUPPORT,
                                         VL_GFX_CAPABILITY_HARDWARE_ETC1_SUPPORT,
                                         VL_GFX_CAPABILITY_CUBE_MAP_SUPPORT,
                                         VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES_PSX2,
                                         VL_GFX_CAPABILITY_MAX_VERTEX_STREAM,
                                         VL_GFX_CAPABILITY_MAX_CLIP_PLANES,
                                         VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED,
                                         VL_GFX_CAPABILITY_DUALHEAD_ON,
                                         VL_GFX_CAPABILITY_DUALHEAD_SIZE_X,
                                         VL_GFX_CAPABILITY_DUALHEAD_SIZE_Y,
                                         VL_GFX_CAPABILITY_STENCIL_WRAP_SUPPORTED,
                                         VL_GFX_CAPABILITY_MULTI_SAMPLE_ANTIALIASING_SUPPORTED,
                                         VL_GFX_CAPABILITY_MAX_MULTI_SAMPLE_ANTIALIASING_QUALITY,
                                         VL_GFX_CAPABILITY_MAX_ANISOTROPY,
                                         VL_GFX_CAPABILITY_COUNT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_CAPABILITY", names, values);
    }
    return metaEnum;
}

// Covers what is done to a tracked matrix before it is used: nothing, transposed, inverted or
// both. Neither the type nor its enumerators carry the VL_GFX_ prefix, which sets this pair of
// enumerations apart from the others here.
Core::vlMetaEnum* getCONTEXT_TRACKABLE_ARGUMENTMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"TRACK_MATRIX_NOOP", "TRACK_MATRIX_TRANSPOSE",
                                            "TRACK_MATRIX_INVERT", "TRACK_MATRIX_INVERT_TRANSPOSE"};
        // The combined form at position 3 has its own entry, next to transpose at 1 and invert at
        // 2. Its name starts with the whole of TRACK_MATRIX_INVERT, so a comparison must go to the
        // end of the string.
        static const int32_t values[] = {TRACK_MATRIX_NOOP, TRACK_MATRIX_TRANSPOSE,
                                         TRACK_MATRIX_INVERT, TRACK_MATRIX_INVERT_TRANSPOSE};
        metaEnum = vlGfxCreateMetaEnum("CONTEXT_TRACKABLE_ARGUMENT", names, values);
    }
    return metaEnum;
}

// Covers the context values that can be tracked: 15 single matrices, the blend matrices as a set,
// five light entries and a closing count. The state enumeration is a separate and longer list with
// names of its own. The helper's table has no list for either of them.
Core::vlMetaEnum* getCONTEXT_TRACKABLEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // The combined projection and modelview matrix comes first, so texture matrices start at 3
        // and TRACK_TEXTURE_5 is at 3 + 5 = 8, one further than in the matrix stack table. The
        // single blend matrices are at 11 to 14 and the entry for the whole set at 15.
        static const char* const names[] = {"TRACK_PROJECTION_MODELVIEW",
                                            "TRACK_PROJECTION",
                                            "TRACK_MODELVIEW",
                                            "TRACK_TEXTURE_0",
                                            "TRACK_TEXTURE_1",
                                            "TRACK_TEXTURE_2",
                                            "TRACK_TEXTURE_3",
                                            "TRACK_TEXTURE_4",
                                            "TRACK_TEXTURE_5",
                                            "TRACK_TEXTURE_6",
                                            "TRACK_TEXTURE_7",
                                            "TRACK_VERTEX_BLEND_0",
                                            "TRACK_VERTEX_BLEND_1",
                                            "TRACK_VERTEX_BLEND_2",
                                            "TRACK_VERTEX_BLEND_3",
                                            "TRACK_VERTEX_BLEND_MATRICES",
                                            "TRACK_DIRECTIONAL_LIGHT_BUNDLE",
                                            "TRACK_POINT_LIGHT_BUNDLE",
                                            "TRACK_AMBIENT_LIGHT",
                                            "TRACK_DIRECTIONAL_LIGHT_BUNDLE_WORLD",
                                            "TRACK_POINT_LIGHT_BUNDLE_WORLD",
                                            "TRACK_TRACKABLE_COUNT"};
        // The directional and point light bundles each occur twice, plain at 16 and 17 and with
        // WORLD at the end at 19 and 20, with the ambient light between them.
        // TRACK_TRACKABLE_COUNT at 21 is no trackable value and has to be skipped when the table
        // is listed.
        static const int32_t values[] = {TRACK_PROJECTION_MODELVIEW,
                                         TRACK_PROJECTION,
                                         TRACK_MODELVIEW,
                                         TRACK_TEXTURE_0,
                                         TRACK_TEXTURE_1,
                                         TRACK_TEXTURE_2,
                                         TRACK_TEXTURE_3,
                                         TRACK_TEXTURE_4,
                                         TRACK_TEXTURE_5,
                                         TRACK_TEXTURE_6,
                                         TRACK_TEXTURE_7,
                                         TRACK_VERTEX_BLEND_0,
                                         TRACK_VERTEX_BLEND_1,
                                         TRACK_VERTEX_BLEND_2,
                                         TRACK_VERTEX_BLEND_3,
                                         TRACK_VERTEX_BLEND_MATRICES,
                                         TRACK_DIRECTIONAL_LIGHT_BUNDLE,
                                         TRACK_POINT_LIGHT_BUNDLE,
                                         TRACK_AMBIENT_LIGHT,
                                         TRACK_DIRECTIONAL_LIGHT_BUNDLE_WORLD,
                                         TRACK_POINT_LIGHT_BUNDLE_WORLD,
                                         TRACK_TRACKABLE_COUNT};
        metaEnum = vlGfxCreateMetaEnum("CONTEXT_TRACKABLE", names, values);
    }
    return metaEnum;
}

} // namespace Vor::Gfx
