// The name-to-value table of vlEnumHelper, made from the enumerations' own lists.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlImage.h"

#include <cstring>
#include <iterator>

namespace Vor::Gfx
{

namespace
{

// One row of the lookup table. Rows are plain constant data, so the table needs no setup call
// before the first lookup.
struct EnumPair
{
    // Points at a string literal, so it stays valid for the whole run and must not be freed.
    const char* name;
    // Signed, because the table holds negative entries such as -1 for the invalid texture format
    // and -65536 for the mask.
    int value;
};

// Turns one list entry into one table row. The # operator takes the enumerator's spelling as the
// lookup text, so X(VL_GFX_TEXTURE_FORMAT_DDS, 0x8001) becomes the pair of that name and 32769.
// The trailing comma belongs to the macro, which lets the lists in kPairs follow each other with
// no separator between them.
#define VL_GFX_ENUM_PAIR_(Name, Value) {#Name, Value},

// The texture formats the table knows: the byte formats 0 to 12, the special and indexed
// formats, the mask and the older aliases; compressed, depth and tiled formats are absent.
#define VL_GFX_HELPER_TEXTURE_FORMATS_(X)                                                          \
    X(VL_GFX_TEXTURE_FORMAT_INVALID, -1)                                                           \
    X(VL_GFX_TEXTURE_FORMAT_L_8, 0)                                                                \
    X(VL_GFX_TEXTURE_FORMAT_A_8, 1)                                                                \
    X(VL_GFX_TEXTURE_FORMAT_LA_44_8, 2)                                                            \
    X(VL_GFX_TEXTURE_FORMAT_LA_88_16, 3)                                                           \
    X(VL_GFX_TEXTURE_FORMAT_RGB_332_8, 4)                                                          \
    X(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 5)                                                         \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_2222_8, 6)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 7)                                                       \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, 8)                                                       \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, 9)                                                       \
    X(VL_GFX_TEXTURE_FORMAT_RGB_565_16, 10)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_3328_16, 11)                                                      \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_5553_16, 12)                                                      \
    X(VL_GFX_TEXTURE_FORMAT_UNINTERPRETED, 0x8000)                                                 \
    X(VL_GFX_TEXTURE_FORMAT_DDS, 0x8001)                                                           \
    X(VL_GFX_TEXTURE_FORMAT_X_8, 0x10000)                                                          \
    X(VL_GFX_TEXTURE_FORMAT_X_4, 0x10001)                                                          \
    X(VL_GFX_TEXTURE_FORMAT_XA_88_16, 0x10002)                                                     \
    X(VL_GFX_TEXTURE_FORMAT_HAS_CLUT_MASK, -65536)                                                 \
    X(VL_GFX_TEXTURE_FORMAT_INTENSITY_8, 0)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_ALPHA_8, 1)                                                            \
    X(VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_8, 2)                                                  \
    X(VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_16, 3)                                                 \
    X(VL_GFX_TEXTURE_FORMAT_RGB_8, 4)                                                              \
    X(VL_GFX_TEXTURE_FORMAT_RGB_24, 5)                                                             \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_8, 6)                                                             \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_32, 7)                                                            \
    X(VL_GFX_TEXTURE_FORMAT_R5G5B5A1_16, 8)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_R4G4B4A4_16, 9)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_R5G6B5_16, 10)                                                         \
    X(VL_GFX_TEXTURE_FORMAT_R3G3B2A8_16, 11)                                                       \
    X(VL_GFX_TEXTURE_FORMAT_R5G5B5A3_16, 12)                                                       \
    X(VL_GFX_TEXTURE_FORMAT_CLUT_INDEX8, 0x10000)                                                  \
    X(VL_GFX_TEXTURE_FORMAT_CLUT_INDEX4, 0x10001)                                                  \
    X(VL_GFX_TEXTURE_FORMAT_CLUT_INDEX_ALPHA_16, 0x10002)

// Group after group, in the order of the lookup.
// clang-format off
const EnumPair kPairs[] = {
    vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST(VL_GFX_ENUM_PAIR_)
    vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST(VL_GFX_ENUM_PAIR_)
    vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_CAPABILITY_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_STATISTIC_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_RENDERDESTINATION_TYPE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_BUFFER_SELECT_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_DRAW_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_LIGHT_TYPE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_LIGHT_ATTENUATION_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_MATERIAL_SIDE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_MATERIAL_COMPONENT_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_IMAGE_ORDER_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_HELPER_TEXTURE_FORMATS_(VL_GFX_ENUM_PAIR_)
    VL_GFX_IMAGE_CMPNT_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_TEXTURE_FILTER_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_TEXTURE_WRAP_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_TEXTURE_SOURCE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_TEXTURE_MEMORY_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_TEXTURE_MODE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_TEXTURE_FUNCTION_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_TEXTURE_COORD_SOURCE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_COLOR_TABLE_FORMAT_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_BLENDING_FUNCTION_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_RENDER_BUFFER_BITS_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_MATRIX_STACK_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_DEFAULT_STATE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_ALPHA_FUNCTION_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_SHADING_MODE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_CULL_FACE_MODE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_DEPTH_TEST_FUNCTION_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_RENDER_MODE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_RENDER_SIDE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_FOG_MODE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_STENCIL_FUNCTION_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_STENCIL_OPERATION_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_VIDEO_MODE_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_VERTEX_FIELDS_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_USAGE_FLAGS_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_VERTEX_COMPONENT_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_EDIT_FLAGS_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_COMMIT_FLAGS_LIST(VL_GFX_ENUM_PAIR_)
    VL_GFX_INDEX_DATA_SIZE_LIST(VL_GFX_ENUM_PAIR_)
};
// clang-format on

} // namespace

// Finds the value by walking the table from the front and comparing whole names, case included.
// Aliases are rows of their own: VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 and
// VL_GFX_TEXTURE_FORMAT_RGBA_32 both give 7. The cost grows with the table, and a name that isn't
// there costs a full pass, so results are worth keeping when the same name is needed often.
int vlEnumHelper::getEnumFromString(const char* name)
{
    // Needed before the loop, because strcmp must not be given a null pointer.
    if (name == nullptr)
        return 0;
    // The first match wins, so if two lists ever held the same name, the group placed earlier in
    // kPairs would decide the value.
    for (const EnumPair& pair : kPairs)
        if (std::strcmp(pair.name, name) == 0)
            return pair.value;
    // An unknown name gives 0, which is also a real value: VL_GFX_TEXTURE_FORMAT_L_8 is 0, and the
    // compressed format name VL_GFX_TEXTURE_FORMAT_RGB_DXT1, which the table leaves out, gives 0
    // as well. A caller can't tell the two cases apart from the result alone.
    return 0;
}

// Counts rows, not distinct values. The texture formats alone add 36 rows: the invalid one, 13 for
// values 0 to 12, 6 for the special and indexed formats and the mask, and 16 aliases that repeat
// values already present.
size_t vlEnumHelper::getTableSize()
{
    // Worked out from the array type at compile time, so it follows the lists without a constant
    // to maintain.
    return std::size(kPairs);
}

} // namespace Vor::Gfx
