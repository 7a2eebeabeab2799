/*
 * Defines the constants that name buffer, vertex, render state, texture, shader, draw and
 * statistics choices of the rendering library. The names and numbers of an enumeration stand once,
 * in a list macro that applies a macro X to pairs of name and value; the enumeration is made by
 * passing VL_GFX_ENUMERATOR as X, and the same list can be expanded with another X where names and
 * values are needed together. A new entry therefore goes into the list. Some lists hold bits to
 * combine, others run in sequence, and a few give one number several names, so check the numbering
 * before combining, comparing or indexing.
 */
#pragma once

// The enumerations of the rendering library in the namespace Vor::Gfx, each with the getter
// of its run-time enumeration (the same object on every call). Enumerations of a class are
// declared in the class.

#include "gfx/VLGfxExport.h"
#include "gfx/vlGfxTables.h"
#include "platform/engine/VLCore/vlMetaEnum.h"

#include <cstdint>

namespace Vor::Gfx
{

namespace Core = ::Vor::Core;

// The numbers are choices, not sizes. The bytes of one index come out as 2 << value: 2 << 0 = 2
// for 16 bits and 2 << 1 = 4 for 32 bits. A 16-bit index reaches 65535, so a mesh that addresses
// more than 65536 vertices needs the second choice.
#define VL_GFX_INDEX_DATA_SIZE_LIST(X)                                                             \
    X(VL_GFX_INDEX_SIZE_16_BIT, 0)                                                                 \
    X(VL_GFX_INDEX_SIZE_32_BIT, 1)
// The fixed int32_t keeps the size the same for every compiler and lets the enumeration be
// declared ahead of its definition. It also means that every int32_t value may be held, including
// combinations of bits that have no name. As the enumeration is unscoped, its enumerators land
// directly in Vor::Gfx, so a name may not be used twice across the enumerations of this namespace.
enum VL_GFX_INDEX_DATA_SIZE : int32_t
{
    // The list has no commas between its entries, so the macro passed as X has to supply the
    // separator along with the enumerator. The second entry, for example, expands to
    // VL_GFX_ENUMERATOR(VL_GFX_INDEX_SIZE_32_BIT, 1).
    VL_GFX_INDEX_DATA_SIZE_LIST(VL_GFX_ENUMERATOR)
};
// Callers share the object behind this pointer, so none of them may delete it. The name is built
// as get, the exact name of the enumeration, then MetaEnum; the other getters follow the same
// pattern, which matters to code that composes the name with a macro.
VL_GFX_API Core::vlMetaEnum* getVL_GFX_INDEX_DATA_SIZEMetaEnum();

// The values are separate bits, so both can be given at once: 1 | 2 = 3. There is no name for 0,
// which stands for neither flag being set. A further flag has to take the next free bit, 4,
// because 3 would read as both existing flags together.
#define VL_GFX_COMMIT_FLAGS_LIST(X)                                                                \
    X(VL_GFX_COMMIT_UNCHANGED, 1)                                                                  \
    X(VL_GFX_COMMIT_NO_OVERWRITE, 2)
// Joining two enumerators with | gives an int, not this type, since the enumeration is unscoped
// and has no operators of its own here. Storing the result in a variable of this type needs a
// cast; passing it on as an integer does not.
enum VL_GFX_COMMIT_FLAGS : int32_t
{
    VL_GFX_COMMIT_FLAGS_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_COMMIT_FLAGSMetaEnum();

// With one entry the list fits on its line and needs no backslash. When a second entry is added on
// a new line, the line before it must end in a backslash, or the macro ends early and the new
// entry is left as stray code. The value is a bit, so a second flag would start at 2.
#define VL_GFX_EDIT_FLAGS_LIST(X) X(VL_GFX_EDIT_DISCARD_CONTENTS, 1)
enum VL_GFX_EDIT_FLAGS : int32_t
{
    VL_GFX_EDIT_FLAGS_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_EDIT_FLAGSMetaEnum();

// Numbers in sequence, one for each kind of vertex data, and not bits. They differ from the bits
// of VL_GFX_VERTEX_FIELDS: colour is 2 here and 16 there, and blend weights are the single entry 4
// here but four bits there. Point sprite size, binormal and tangent have an entry here and none in
// that list, so a conversion between the two needs a table or a switch.
#define VL_GFX_VERTEX_COMPONENT_LIST(X)                                                            \
    X(VL_GFX_POSITION, 0)                                                                          \
    X(VL_GFX_NORMAL, 1)                                                                            \
    X(VL_GFX_COLOR, 2)                                                                             \
    X(VL_GFX_TEXTURE_COORD, 3)                                                                     \
    X(VL_GFX_BLEND_WEIGHT, 4)                                                                      \
    X(VL_GFX_BLEND_INDEX, 5)                                                                       \
    X(VL_GFX_POINT_SPRITE_SIZE, 6)                                                                 \
    X(VL_GFX_BINORMAL, 7)                                                                          \
    X(VL_GFX_TANGENT, 8)
// To collect several components in one integer, shift by the value, as in 1 << VL_GFX_TANGENT =
// 256. Joining the enumerators directly loses information: normal | colour is 1 | 2 = 3, which is
// the texture coordinate.
enum VL_GFX_VERTEX_COMPONENT : int32_t
{
    VL_GFX_VERTEX_COMPONENT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_VERTEX_COMPONENTMetaEnum();

// The first six entries are single bits. The last is a combination: 0x3000003 is write only (1),
// frequent updates (2), the forced video memory buffer (0x1000000) and the bit 0x2000000, which
// has no name of its own. Giving this flag therefore gives those three as well, and removing it
// with & ~ clears them too, even if they had been set separately.
#define VL_GFX_USAGE_FLAGS_LIST(X)                                                                 \
    X(VL_GFX_USAGE_WRITE_ONLY, 1)                                                                  \
    X(VL_GFX_USAGE_FREQUENT_UPDATES, 2)                                                            \
    X(VL_GFX_USAGE_UPDATE_AFTER_DRAW, 4)                                                           \
    X(VL_GFX_USAGE_EDIT_ONCE, 8)                                                                   \
    X(VL_GFX_USAGE_POINT_SPRITES, 16)                                                              \
    X(VL_GFX_USAGE_FORCE_VID_MEM_BUFFER, 0x1000000)                                                \
    X(VL_GFX_USAGE_DO_NOT_MIRROR_DATA, 0x3000003)
// To test for VL_GFX_USAGE_DO_NOT_MIRROR_DATA, compare the masked value with the whole flag. With
// flags = 1, flags & 0x3000003 is 1, which is not zero although only write only was given; the
// comparison (flags & 0x3000003) == 0x3000003 correctly yields false. For the single bits a test
// against zero is enough.
enum VL_GFX_USAGE_FLAGS : int32_t
{
    VL_GFX_USAGE_FLAGS_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_USAGE_FLAGSMetaEnum();

// Each mask covers the group of bits that belongs to one kind of vertex data in a value made of
// VL_GFX_VERTEX_FIELDS. Position has bits 0 and 1 (3), normal bits 2 and 3 (12), colour bits 4 to
// 7 (240 = 0xF0), blend weights bits 8 to 11 (3840 = 0xF00), matrix indices bits 12 to 15 and
// texture coordinates bits 16 to 19. The groups touch but do not overlap, so one group can be
// changed without disturbing its neighbours.
#define VL_GFX_VERTEX_FIELD_MASK_LIST(X)                                                           \
    X(VL_GFX_VERTEX_FIELD_MASK_POSITION, 3)                                                        \
    X(VL_GFX_VERTEX_FIELD_MASK_NORMAL, 12)                                                         \
    X(VL_GFX_VERTEX_FIELD_MASK_COLOR, 240)                                                         \
    X(VL_GFX_VERTEX_FIELD_MASK_BLEND_WEIGHT, 3840)                                                 \
    X(VL_GFX_VERTEX_FIELD_MASK_BLEND_MATRIX_INDEX, 0xF000)                                         \
    X(VL_GFX_VERTEX_FIELD_MASK_TEXTURE_COORD, 0xF0000)
// Masks, shifts and fields describe one layout in three lists and must be changed together. The
// masks here join to 0xFFFFF, so the twenty lowest bits are taken and a new group has to start at
// bit 20.
enum VL_GFX_VERTEX_FIELD_MASK : int32_t
{
    VL_GFX_VERTEX_FIELD_MASK_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_VERTEX_FIELD_MASKMetaEnum();

// Each number is the position of the lowest bit of the mask with the same ending: 12 = 3 << 2 for
// the normal, 0xF0000 = 0xF << 16 for the texture coordinates. If a group is widened, the shifts
// of the groups above it have to move along with their masks.
#define VL_GFX_VERTEX_FIELD_SHIFT_LIST(X)                                                          \
    X(VL_GFX_VERTEX_FIELD_SHIFT_POSITION, 0)                                                       \
    X(VL_GFX_VERTEX_FIELD_SHIFT_NORMAL, 2)                                                         \
    X(VL_GFX_VERTEX_FIELD_SHIFT_COLOR, 4)                                                          \
    X(VL_GFX_VERTEX_FIELD_SHIFT_BLEND_WEIGHT, 8)                                                   \
    X(VL_GFX_VERTEX_FIELD_SHIFT_BLEND_MATRIX_INDEX, 12)                                            \
    X(VL_GFX_VERTEX_FIELD_SHIFT_TEXTURE_COORD, 16)
// Mask first, then shift. Position, normal and the first two texture coordinates give 1 | 4 |
// 0x10000 | 0x20000 = 0x30005; & 0xF0000 leaves 0x30000, and >> 16 gives 3. That result is a
// pattern of bits, here for coordinates 0 and 1, and not the count, which is 2.
enum VL_GFX_VERTEX_FIELD_SHIFT : int32_t
{
    VL_GFX_VERTEX_FIELD_SHIFT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_VERTEX_FIELD_SHIFTMetaEnum();

// Each field is one bit inside its group in VL_GFX_VERTEX_FIELD_MASK. Position, normal and colour
// use just the lowest bit of their group, so bits 1, 3 and 5 to 7 lie within a mask but have no
// name here. Blend weights, matrix indices and texture coordinates fill their four bits, one for
// each of the numbers 0 to 3, which leaves no room for a fifth.
#define VL_GFX_VERTEX_FIELDS_LIST(X)                                                               \
    X(VL_GFX_VERTEX_FIELD_POSITION, 1)                                                             \
    X(VL_GFX_VERTEX_FIELD_NORMAL, 4)                                                               \
    X(VL_GFX_VERTEX_FIELD_COLOR, 16)                                                               \
    X(VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_0, 256)                                                     \
    X(VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_1, 512)                                                     \
    X(VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_2, 1024)                                                    \
    X(VL_GFX_VERTEX_FIELD_BLEND_WEIGHT_3, 2048)                                                    \
    X(VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_0, 0x1000)                                            \
    X(VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_1, 0x2000)                                            \
    X(VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_2, 0x4000)                                            \
    X(VL_GFX_VERTEX_FIELD_BLEND_MATRIX_INDEX_3, 0x8000)                                            \
    X(VL_GFX_VERTEX_FIELD_TEXTURE_COORD_0, 0x10000)                                                \
    X(VL_GFX_VERTEX_FIELD_TEXTURE_COORD_1, 0x20000)                                                \
    X(VL_GFX_VERTEX_FIELD_TEXTURE_COORD_2, 0x40000)                                                \
    X(VL_GFX_VERTEX_FIELD_TEXTURE_COORD_3, 0x80000)
// The bit of a numbered field can be computed from its first one: texture coordinate n is 0x10000
// << n, so n = 3 gives 0x80000. For weights and matrix indices n must stay within 0 to 3 as well.
// Weight 0 shifted by 4 is 256 << 4 = 0x1000, which is already matrix index 0.
enum VL_GFX_VERTEX_FIELDS : int32_t
{
    VL_GFX_VERTEX_FIELDS_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_VERTEX_FIELDSMetaEnum();

// Zero ties the scissor rectangle to the viewport, so a state filled with zeros has no rectangle
// of its own. With the value 1 the two rectangles are separate settings.
#define VL_GFX_SCISSOR_TYPE_LIST(X)                                                                \
    X(VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT, 0)                                                      \
    X(VL_GFX_SCISSOR_TYPE_INDEPENDENT, 1)
enum VL_GFX_SCISSOR_TYPE : int32_t
{
    VL_GFX_SCISSOR_TYPE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_SCISSOR_TYPEMetaEnum();

// The first two entries carry no resolution in their names, so code that needs a width and height
// has to get them elsewhere for 0 and 1. From 2 on the size stands in the name alone and cannot be
// computed from the number.
#define VL_GFX_VIDEO_MODE_LIST(X)                                                                  \
    X(VL_GFX_VIDEO_MODE_FULL_SCREEN, 0)                                                            \
    X(VL_GFX_VIDEO_MODE_SIZE_TO_WINDOW, 1)                                                         \
    X(VL_GFX_VIDEO_MODE_320h_240vi, 2)                                                             \
    X(VL_GFX_VIDEO_MODE_320h_240vp, 3)                                                             \
    X(VL_GFX_VIDEO_MODE_640h_224vi, 4)                                                             \
    X(VL_GFX_VIDEO_MODE_640h_448vp, 5)                                                             \
    X(VL_GFX_VIDEO_MODE_640h_480vp, 6)                                                             \
    X(VL_GFX_VIDEO_MODE_640h_480vi, 7)                                                             \
    X(VL_GFX_VIDEO_MODE_800h_600vp, 8)                                                             \
    X(VL_GFX_VIDEO_MODE_1024h_768vp, 9)                                                            \
    X(VL_GFX_VIDEO_MODE_1280h_1024vp, 10)
// The order follows no rule that code could rely on. The vi mode comes before the vp mode at 320
// by 240 (2 and 3), but after it at 640 by 480 (6 and 7). Use a switch or a table over the
// enumerators rather than testing for even numbers or for ranges.
enum VL_GFX_VIDEO_MODE : int32_t
{
    VL_GFX_VIDEO_MODE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_VIDEO_MODEMetaEnum();

// Numbers in sequence, each a format of its own; they cannot be joined with |. PAL | HD, for
// example, is 1 | 2 = 3, the value of VESA. Resolution is a separate choice, made with
// VL_GFX_VIDEO_MODE.
#define VL_GFX_VIDEO_FORMAT_LIST(X)                                                                \
    X(VL_GFX_VIDEO_FORMAT_NTSC, 0)                                                                 \
    X(VL_GFX_VIDEO_FORMAT_PAL, 1)                                                                  \
    X(VL_GFX_VIDEO_FORMAT_HD, 2)                                                                   \
    X(VL_GFX_VIDEO_FORMAT_VESA, 3)                                                                 \
    X(VL_GFX_VIDEO_FORMAT_MPAL, 4)                                                                 \
    X(VL_GFX_VIDEO_FORMAT_EUR60, 5)                                                                \
    X(VL_GFX_VIDEO_FORMAT_PROGRESSIVE, 6)
enum VL_GFX_VIDEO_FORMAT : int32_t
{
    VL_GFX_VIDEO_FORMAT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_VIDEO_FORMATMetaEnum();

// In the usual meaning of these stencil operations, the plain forms stop at the limits and the
// WRAP forms run over them. With an 8-bit stencil buffer, INCR leaves 255 at 255 while INCR_WRAP
// turns it into 0; DECR leaves 0 at 0 while DECR_WRAP turns it into 255. INVERT flips the bits, so
// 0x0F becomes 0xF0.
#define VL_GFX_STENCIL_OPERATION_LIST(X)                                                           \
    X(VL_GFX_STENCIL_OPERATION_KEEP, 0)                                                            \
    X(VL_GFX_STENCIL_OPERATION_ZERO, 1)                                                            \
    X(VL_GFX_STENCIL_OPERATION_REPLACE, 2)                                                         \
    X(VL_GFX_STENCIL_OPERATION_INCR, 3)                                                            \
    X(VL_GFX_STENCIL_OPERATION_INCR_WRAP, 4)                                                       \
    X(VL_GFX_STENCIL_OPERATION_DECR, 5)                                                            \
    X(VL_GFX_STENCIL_OPERATION_DECR_WRAP, 6)                                                       \
    X(VL_GFX_STENCIL_OPERATION_INVERT, 7)
// The wrapping form directly follows its plain form, 3 and 4 for counting up, 5 and 6 for counting
// down. VL_GFX_CAPABILITY has the entry VL_GFX_CAPABILITY_STENCIL_WRAP_SUPPORTED for the question
// whether wrapping is available. KEEP at 0 means that zeroed state leaves the buffer unchanged.
enum VL_GFX_STENCIL_OPERATION : int32_t
{
    VL_GFX_STENCIL_OPERATION_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_STENCIL_OPERATIONMetaEnum();

// The order makes the three bits meaningful: 1 stands for less, 2 for equal, 4 for greater. LEQUAL
// is 1 | 2 = 3, NOTEQUAL is 1 | 4 = 5, GEQUAL is 2 | 4 = 6, NEVER has no bit and ALWAYS has the
// three of them. Inserting an entry in the middle would destroy this pattern.
#define VL_GFX_STENCIL_FUNCTION_LIST(X)                                                            \
    X(VL_GFX_STENCIL_FUNCTION_NEVER, 0)                                                            \
    X(VL_GFX_STENCIL_FUNCTION_LESS, 1)                                                             \
    X(VL_GFX_STENCIL_FUNCTION_EQUAL, 2)                                                            \
    X(VL_GFX_STENCIL_FUNCTION_LEQUAL, 3)                                                           \
    X(VL_GFX_STENCIL_FUNCTION_GREATER, 4)                                                          \
    X(VL_GFX_STENCIL_FUNCTION_NOTEQUAL, 5)                                                         \
    X(VL_GFX_STENCIL_FUNCTION_GEQUAL, 6)                                                           \
    X(VL_GFX_STENCIL_FUNCTION_ALWAYS, 7)
// The opposite comparison is 7 minus the value: LESS 1 turns into GEQUAL 6, EQUAL 2 into NOTEQUAL
// 5, NEVER 0 into ALWAYS 7. Note that 0 is NEVER, so state that is merely zeroed describes a test
// that nothing passes, not a test that is switched off.
enum VL_GFX_STENCIL_FUNCTION : int32_t
{
    VL_GFX_STENCIL_FUNCTION_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_STENCIL_FUNCTIONMetaEnum();

// These are the customary fog curves. LINEAR fades between two distances, EXP uses e^-(d*z) and
// EXP2 uses e^-((d*z)^2), with density d and depth z. At d = 0.5 and z = 2 both exponential forms
// keep about 0.37 of the original colour; at z = 4 EXP keeps about 0.14 and EXP2 only about 0.02.
#define VL_GFX_FOG_MODE_LIST(X)                                                                    \
    X(VL_GFX_FOG_MODE_LINEAR, 0)                                                                   \
    X(VL_GFX_FOG_MODE_EXP, 1)                                                                      \
    X(VL_GFX_FOG_MODE_EXP2, 2)
// There is no entry for fog being off. The value 0 is LINEAR, so whether fog applies at all has to
// be held separately from the mode.
enum VL_GFX_FOG_MODE : int32_t
{
    VL_GFX_FOG_MODE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_FOG_MODEMetaEnum();

// The third entry is a value of its own, not a combination: FRONT is 0, so FRONT | BACK gives 1,
// which is BACK alone. Both sides have to be asked for with FRONT_AND_BACK.
#define VL_GFX_RENDER_SIDE_LIST(X)                                                                 \
    X(VL_GFX_RENDER_SIDE_FRONT, 0)                                                                 \
    X(VL_GFX_RENDER_SIDE_BACK, 1)                                                                  \
    X(VL_GFX_RENDER_SIDE_FRONT_AND_BACK, 2)
// VL_GFX_MATERIAL_SIDE uses the same three numbers, but VL_GFX_CULL_FACE_MODE numbers the sides
// the other way round, with BACK at 0 and FRONT at 1. A cast from this type to the culling mode
// would therefore swap the sides.
enum VL_GFX_RENDER_SIDE : int32_t
{
    VL_GFX_RENDER_SIDE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_RENDER_SIDEMetaEnum();

// How polygons are drawn: filled, as outlines or as corner points. This is a setting apart from
// the primitive type in VL_GFX_DRAW, whose numbers run differently: points are 2 here and 0 there,
// lines are 1 in both.
#define VL_GFX_RENDER_MODE_LIST(X)                                                                 \
    X(VL_GFX_RENDER_MODE_FILL, 0)                                                                  \
    X(VL_GFX_RENDER_MODE_LINES, 1)                                                                 \
    X(VL_GFX_RENDER_MODE_POINTS, 2)
enum VL_GFX_RENDER_MODE : int32_t
{
    VL_GFX_RENDER_MODE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_RENDER_MODEMetaEnum();

// Same order and same bit pattern as VL_GFX_STENCIL_FUNCTION, so less, equal and greater are the
// bits 1, 2 and 4. A stored depth of 0.5 and a new depth of 0.5 are equal, bit 2: LEQUAL (3) and
// GEQUAL (6) contain it and pass, LESS (1) and NOT_EQUAL (5) do not.
#define VL_GFX_DEPTH_TEST_FUNCTION_LIST(X)                                                         \
    X(VL_GFX_DEPTH_TEST_FUNCTION_NEVER, 0)                                                         \
    X(VL_GFX_DEPTH_TEST_FUNCTION_LESS, 1)                                                          \
    X(VL_GFX_DEPTH_TEST_FUNCTION_EQUAL, 2)                                                         \
    X(VL_GFX_DEPTH_TEST_FUNCTION_LEQUAL, 3)                                                        \
    X(VL_GFX_DEPTH_TEST_FUNCTION_GREATER, 4)                                                       \
    X(VL_GFX_DEPTH_TEST_FUNCTION_NOT_EQUAL, 5)                                                     \
    X(VL_GFX_DEPTH_TEST_FUNCTION_GEQUAL, 6)                                                        \
    X(VL_GFX_DEPTH_TEST_FUNCTION_ALWAYS, 7)
// The spelling is NOT_EQUAL with an underscore here, but NOTEQUAL in the stencil and alpha
// functions. A macro that builds the names of the three enumerations from a common ending breaks
// at this entry, although the value is 5 in each of them.
enum VL_GFX_DEPTH_TEST_FUNCTION : int32_t
{
    VL_GFX_DEPTH_TEST_FUNCTION_LIST(VL_GFX_ENUMERATOR)
};
// As the type differs from those of the stencil and alpha functions, each has a separate
// enumeration object, even though the three number their comparisons alike. The object from this
// getter belongs to the depth test, with the names of the depth test.
VL_GFX_API Core::vlMetaEnum* getVL_GFX_DEPTH_TEST_FUNCTIONMetaEnum();

// The two orders are opposites, so value ^ 1 turns one into the other. That is needed when a
// transformation mirrors the geometry: a scale with an odd number of negative factors, such as
// (-1, 1, 1), reverses the order in which the corners of a triangle appear on screen.
#define VL_GFX_WINDING_ORDER_LIST(X)                                                               \
    X(VL_GFX_WINDING_ORDER_CLOCKWISE, 0)                                                           \
    X(VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE, 1)
enum VL_GFX_WINDING_ORDER : int32_t
{
    VL_GFX_WINDING_ORDER_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_WINDING_ORDERMetaEnum();

// Unlike VL_GFX_RENDER_SIDE and VL_GFX_MATERIAL_SIDE, this list starts with BACK, so a number from
// those enumerations means the opposite side here. The default of zeroed state is thus to name the
// back faces.
#define VL_GFX_CULL_FACE_MODE_LIST(X)                                                              \
    X(VL_GFX_CULL_FACE_MODE_BACK, 0)                                                               \
    X(VL_GFX_CULL_FACE_MODE_FRONT, 1)
// There is no entry for culling both sides and none for culling nothing. Whether faces are culled
// has to be stored beside the mode. Which faces count as back faces depends on the front winding,
// so this choice and VL_GFX_WINDING_ORDER have to be considered together.
enum VL_GFX_CULL_FACE_MODE : int32_t
{
    VL_GFX_CULL_FACE_MODE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_CULL_FACE_MODEMetaEnum();

// FACET gives a triangle one colour over its whole area, SMOOTH blends the colours of its corners.
// With corner values 0, 0 and 0.9 the centre of a smooth triangle gets 0.3, while a facet takes
// one value throughout.
#define VL_GFX_SHADING_MODE_LIST(X)                                                                \
    X(VL_GFX_SHADING_MODE_FACET, 0)                                                                \
    X(VL_GFX_SHADING_MODE_SMOOTH, 1)
enum VL_GFX_SHADING_MODE : int32_t
{
    VL_GFX_SHADING_MODE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_SHADING_MODEMetaEnum();

// Third list with the numbering of VL_GFX_STENCIL_FUNCTION; the bits 1, 2 and 4 stand for less,
// equal and greater here too. With a reference of 0.5, GREATER (4) passes an alpha of 0.75 and
// drops 0.5, while GEQUAL (6) passes both. If one of the three lists is renumbered, code that
// converts between them by value stops working.
#define VL_GFX_ALPHA_FUNCTION_LIST(X)                                                              \
    X(VL_GFX_ALPHA_FUNCTION_NEVER, 0)                                                              \
    X(VL_GFX_ALPHA_FUNCTION_LESS, 1)                                                               \
    X(VL_GFX_ALPHA_FUNCTION_EQUAL, 2)                                                              \
    X(VL_GFX_ALPHA_FUNCTION_LEQUAL, 3)                                                             \
    X(VL_GFX_ALPHA_FUNCTION_GREATER, 4)                                                            \
    X(VL_GFX_ALPHA_FUNCTION_NOTEQUAL, 5)                                                           \
    X(VL_GFX_ALPHA_FUNCTION_GEQUAL, 6)                                                             \
    X(VL_GFX_ALPHA_FUNCTION_ALWAYS, 7)
// Zero is NEVER, as with the other two comparison functions, so an alpha test that is to let
// everything through needs ALWAYS (7) to be set explicitly.
enum VL_GFX_ALPHA_FUNCTION : int32_t
{
    VL_GFX_ALPHA_FUNCTION_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_ALPHA_FUNCTIONMetaEnum();

// The eight named groups take one bit each, from 1 to 128, and can be joined: lighting and fog
// give 1 | 16 = 17. ALL is -1, which has all 32 bits set, not just the eight named ones (255). A
// group added later at 256 is therefore covered by ALL without changing that entry.
#define VL_GFX_DEFAULT_STATE_LIST(X)                                                               \
    X(VL_GFX_DEFAULT_STATE_LIGHTING, 1)                                                            \
    X(VL_GFX_DEFAULT_STATE_MATERIAL, 2)                                                            \
    X(VL_GFX_DEFAULT_STATE_TEXTURE, 4)                                                             \
    X(VL_GFX_DEFAULT_STATE_BLEND_MODE, 8)                                                          \
    X(VL_GFX_DEFAULT_STATE_FOG, 16)                                                                \
    X(VL_GFX_DEFAULT_STATE_RENDER_MODE, 32)                                                        \
    X(VL_GFX_DEFAULT_STATE_MODES, 64)                                                              \
    X(VL_GFX_DEFAULT_STATE_STENCIL, 128)                                                           \
    X(VL_GFX_DEFAULT_STATE_ALL, -1)
// Test a group with &, as in flags & VL_GFX_DEFAULT_STATE_FOG, which gives 16 for 17 and for ALL
// alike. Comparing with ALL by == fails for a caller who joined the eight groups by hand, since
// 255 is not -1. To leave one group out, use ALL & ~group: -1 & ~4 keeps everything but the
// textures.
enum VL_GFX_DEFAULT_STATE : int32_t
{
    VL_GFX_DEFAULT_STATE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_DEFAULT_STATEMetaEnum();

// The numbered stacks lie side by side, so they can be reached by adding: texture n is 2 + n for n
// from 0 to 7, and vertex blend n is 10 + n for n from 0 to 3. Texture 5 is 7. An n of 8 for
// textures gives 10, which is the first blend stack, so the range has to be checked before adding.
#define VL_GFX_MATRIX_STACK_LIST(X)                                                                \
    X(VL_GFX_MATRIX_STACK_PROJECTION, 0)                                                           \
    X(VL_GFX_MATRIX_STACK_MODELVIEW, 1)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_0, 2)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_1, 3)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_2, 4)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_3, 5)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_4, 6)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_5, 7)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_6, 8)                                                            \
    X(VL_GFX_MATRIX_STACK_TEXTURE_7, 9)                                                            \
    X(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0, 10)                                                      \
    X(VL_GFX_MATRIX_STACK_VERTEX_BLEND_1, 11)                                                      \
    X(VL_GFX_MATRIX_STACK_VERTEX_BLEND_2, 12)                                                      \
    X(VL_GFX_MATRIX_STACK_VERTEX_BLEND_3, 13)
// CONTEXT_TRACKABLE lists these fourteen matrices in the same order, but one higher, because it
// puts the product of projection and modelview first. An entry inserted here has to be matched
// there if that distance is to hold. There is no count entry; an array over the stacks needs the
// last value plus one, 13 + 1 = 14.
enum VL_GFX_MATRIX_STACK : int32_t
{
    VL_GFX_MATRIX_STACK_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_MATRIX_STACKMetaEnum();

// Separate bits, so several buffers can be named in one value: colour and depth are 1 | 2 = 3, and
// the three together are 7. A value of 0 names no buffer.
#define VL_GFX_RENDER_BUFFER_BITS_LIST(X)                                                          \
    X(VL_GFX_RENDER_BUFFER_BITS_COLOR, 1)                                                          \
    X(VL_GFX_RENDER_BUFFER_BITS_DEPTH, 2)                                                          \
    X(VL_GFX_RENDER_BUFFER_BITS_STENCIL, 4)
// Joining two of these yields an int, which needs a cast to become this type again. The numbers
// are the library's own; a graphics interface with other bits for its buffers needs them
// translated one by one.
enum VL_GFX_RENDER_BUFFER_BITS : int32_t
{
    VL_GFX_RENDER_BUFFER_BITS_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_RENDER_BUFFER_BITSMetaEnum();

// From 0 to 9 the factors stand in pairs that add up to one: zero and one, source colour and its
// complement, and so on. Value ^ 1 therefore gives the complement, for example 4 ^ 1 = 5 for
// source alpha. The last entry, 10, has no partner, and 10 ^ 1 = 11 is not an enumerator.
#define VL_GFX_BLENDING_FUNCTION_LIST(X)                                                           \
    X(VL_GFX_BLENDING_FUNCTION_ZERO, 0)                                                            \
    X(VL_GFX_BLENDING_FUNCTION_ONE, 1)                                                             \
    X(VL_GFX_BLENDING_FUNCTION_SOURCE_COLOR, 2)                                                    \
    X(VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_COLOR, 3)                                          \
    X(VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA, 4)                                                    \
    X(VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_ALPHA, 5)                                          \
    X(VL_GFX_BLENDING_FUNCTION_DESTINATION_COLOR, 6)                                               \
    X(VL_GFX_BLENDING_FUNCTION_ONE_MINUS_DESTINATION_COLOR, 7)                                     \
    X(VL_GFX_BLENDING_FUNCTION_DESTINATION_ALPHA, 8)                                               \
    X(VL_GFX_BLENDING_FUNCTION_ONE_MINUS_DESTINATION_ALPHA, 9)                                     \
    X(VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA_SATURATE, 10)
enum VL_GFX_BLENDING_FUNCTION : int32_t
{
    VL_GFX_BLENDING_FUNCTION_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_BLENDING_FUNCTIONMetaEnum();

// The number in the name is one higher than the value: FORMAT_1 is 0 and FORMAT_3 is 2. Code that
// reads the number from a name or a file has to subtract one, or it picks the following format.
#define VL_GFX_COLOR_TABLE_FORMAT_LIST(X)                                                          \
    X(VL_GFX_COLOR_TABLE_FORMAT_1, 0)                                                              \
    X(VL_GFX_COLOR_TABLE_FORMAT_2, 1)                                                              \
    X(VL_GFX_COLOR_TABLE_FORMAT_3, 2)
enum VL_GFX_COLOR_TABLE_FORMAT : int32_t
{
    VL_GFX_COLOR_TABLE_FORMAT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_COLOR_TABLE_FORMATMetaEnum();

// Zero takes the coordinates from the vertex itself; the other five name a source from which they
// are derived. Matrices that act on texture coordinates have their own stacks in
// VL_GFX_MATRIX_STACK, so this choice sets the input and not the transformation.
#define VL_GFX_TEXTURE_COORD_SOURCE_LIST(X)                                                        \
    X(VL_GFX_TEXTURE_COORD_SOURCE_VERTEX, 0)                                                       \
    X(VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION, 1)                                        \
    X(VL_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP, 2)                                                   \
    X(VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL, 3)                                          \
    X(VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_REFLECTION_VEC, 4)                                  \
    X(VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION_WITH_COLOR_PS2, 5)
// Plain numbers in sequence, one source for a set of coordinates. They cannot be joined: sphere
// map | position is 2 | 1 = 3, the camera space normal.
enum VL_GFX_TEXTURE_COORD_SOURCE : int32_t
{
    VL_GFX_TEXTURE_COORD_SOURCE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_COORD_SOURCEMetaEnum();

// With the usual meaning of these functions, a texel of 0.8 over an incoming colour of 0.5 gives
// 0.8 with REPLACE, 0.8 * 0.5 = 0.4 with MODULATE, and 1.3, limited to 1, with ADD. MODULATE keeps
// lighting visible on the texture; REPLACE discards it.
#define VL_GFX_TEXTURE_FUNCTION_LIST(X)                                                            \
    X(VL_GFX_TEXTURE_FUNCTION_REPLACE, 0)                                                          \
    X(VL_GFX_TEXTURE_FUNCTION_MODULATE, 1)                                                         \
    X(VL_GFX_TEXTURE_FUNCTION_ADD, 2)
enum VL_GFX_TEXTURE_FUNCTION : int32_t
{
    VL_GFX_TEXTURE_FUNCTION_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_FUNCTIONMetaEnum();

// The entries from 3 to 20 form a grid. The value is 3 + 6 * m + 3 * s + v, with m = 0, 1, 2 for
// model, view and modelview, s = 0 for XFORM33 and 1 for XFORM44, and v = 0, 1, 2 for plain,
// transposed and inverted. XFORM44_INVERTED_VIEW is 3 + 6 + 3 + 2 = 14. A new matrix or variant
// placed inside the grid shifts everything behind it.
#define VL_GFX_STATE_MODIFIER_LIST(X)                                                              \
    X(VL_GFX_STATE_MODIFIER_NONE, 0)                                                               \
    X(VL_GFX_STATE_MODIFIER_TRANSPOSE, 1)                                                          \
    X(VL_GFX_STATE_MODIFIER_INVERT, 2)                                                             \
    X(VL_GFX_STATE_MODIFIER_XFORM33_MODEL, 3)                                                      \
    X(VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_MODEL, 4)                                           \
    X(VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_MODEL, 5)                                             \
    X(VL_GFX_STATE_MODIFIER_XFORM44_MODEL, 6)                                                      \
    X(VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_MODEL, 7)                                           \
    X(VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODEL, 8)                                             \
    X(VL_GFX_STATE_MODIFIER_XFORM33_VIEW, 9)                                                       \
    X(VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_VIEW, 10)                                           \
    X(VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_VIEW, 11)                                             \
    X(VL_GFX_STATE_MODIFIER_XFORM44_VIEW, 12)                                                      \
    X(VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_VIEW, 13)                                           \
    X(VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_VIEW, 14)                                             \
    X(VL_GFX_STATE_MODIFIER_XFORM33_MODELVIEW, 15)                                                 \
    X(VL_GFX_STATE_MODIFIER_XFORM33_TRANSPOSED_MODELVIEW, 16)                                      \
    X(VL_GFX_STATE_MODIFIER_XFORM33_INVERTED_MODELVIEW, 17)                                        \
    X(VL_GFX_STATE_MODIFIER_XFORM44_MODELVIEW, 18)                                                 \
    X(VL_GFX_STATE_MODIFIER_XFORM44_TRANSPOSED_MODELVIEW, 19)                                      \
    X(VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODELVIEW, 20)                                        \
    X(VL_GFX_STATE_MODIFIER_NORMALIZE3, 21)                                                        \
    X(VL_GFX_STATE_MODIFIER_NORMALIZE4, 22)                                                        \
    X(VL_GFX_STATE_MODIFIER_NEGATE3, 23)                                                           \
    X(VL_GFX_STATE_MODIFIER_NEGATE4, 24)                                                           \
    X(VL_GFX_STATE_MODIFIER_W_ZERO, 25)                                                            \
    X(VL_GFX_STATE_MODIFIER_W_ONE, 26)
// One value holds one modifier; the numbers are no bits. TRANSPOSE | INVERT is 1 | 2 = 3, which is
// XFORM33_MODEL and not the inverse transpose. CONTEXT_TRACKABLE_ARGUMENT differs in this: there
// the same sum does mean both operations.
enum VL_GFX_STATE_MODIFIER : int32_t
{
    VL_GFX_STATE_MODIFIER_LIST(VL_GFX_ENUMERATOR)
};
// The names passed on by this list are long and alike, so code that looks them up has to match
// them completely. XFORM33_MODEL, for instance, is also the beginning of XFORM33_MODELVIEW, and a
// search by prefix would find both 3 and 15.
VL_GFX_API Core::vlMetaEnum* getVL_GFX_STATE_MODIFIERMetaEnum();

// Groups of neighbouring numbers: material 2 to 6, point light 7 to 14, directional light 15 to
// 22, spot light 23 to 31, light model 32 to 35, fog and points 36 to 39, matrices 40 to 46. The
// order inside the three light groups differs. From AMBIENT to AMBIENTMATERIAL it is 3 steps for
// the point light (7 to 10), 5 for the directional (15 to 20) and 6 for the spot light (23 to 29),
// so no common offset works.
#define VL_GFX_STATE_LIST(X)                                                                       \
    X(VL_GFX_STATE_CONSTANT_ZERO, 0)                                                               \
    X(VL_GFX_STATE_CONSTANT_BLENDHELPER, 1)                                                        \
    X(VL_GFX_STATE_MATERIAL_AMBIENT, 2)                                                            \
    X(VL_GFX_STATE_MATERIAL_DIFFUSE, 3)                                                            \
    X(VL_GFX_STATE_MATERIAL_SPECULAR, 4)                                                           \
    X(VL_GFX_STATE_MATERIAL_EMISSION, 5)                                                           \
    X(VL_GFX_STATE_MATERIAL_SHININESS, 6)                                                          \
    X(VL_GFX_STATE_LIGHT_POINT_AMBIENT, 7)                                                         \
    X(VL_GFX_STATE_LIGHT_POINT_DIFFUSE, 8)                                                         \
    X(VL_GFX_STATE_LIGHT_POINT_SPECULAR, 9)                                                        \
    X(VL_GFX_STATE_LIGHT_POINT_AMBIENTMATERIAL, 10)                                                \
    X(VL_GFX_STATE_LIGHT_POINT_DIFFUSEMATERIAL, 11)                                                \
    X(VL_GFX_STATE_LIGHT_POINT_SPECULARMATERIAL, 12)                                               \
    X(VL_GFX_STATE_LIGHT_POINT_POSITION, 13)                                                       \
    X(VL_GFX_STATE_LIGHT_POINT_ATTENUATION, 14)                                                    \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENT, 15)                                                  \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_DIFFUSE, 16)                                                  \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_SPECULAR, 17)                                                 \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_DIRECTION, 18)                                                \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_HALF, 19)                                                     \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENTMATERIAL, 20)                                          \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_DIFFUSEMATERIAL, 21)                                          \
    X(VL_GFX_STATE_LIGHT_DIRECTIONAL_SPECULARMATERIAL, 22)                                         \
    X(VL_GFX_STATE_LIGHT_SPOT_AMBIENT, 23)                                                         \
    X(VL_GFX_STATE_LIGHT_SPOT_DIFFUSE, 24)                                                         \
    X(VL_GFX_STATE_LIGHT_SPOT_SPECULAR, 25)                                                        \
    X(VL_GFX_STATE_LIGHT_SPOT_POSITION, 26)                                                        \
    X(VL_GFX_STATE_LIGHT_SPOT_DIRECTION, 27)                                                       \
    X(VL_GFX_STATE_LIGHT_SPOT_ATTENUATION, 28)                                                     \
    X(VL_GFX_STATE_LIGHT_SPOT_AMBIENTMATERIAL, 29)                                                 \
    X(VL_GFX_STATE_LIGHT_SPOT_DIFFUSEMATERIAL, 30)                                                 \
    X(VL_GFX_STATE_LIGHT_SPOT_SPECULARMATERIAL, 31)                                                \
    X(VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENT, 32)                                                    \
    X(VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENTMATERIAL, 33)                                            \
    X(VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT, 34)                                                 \
    X(VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT_NONSPOT, 35)                                         \
    X(VL_GFX_STATE_FOG_COLOR, 36)                                                                  \
    X(VL_GFX_STATE_FOG_PARAMETERS, 37)                                                             \
    X(VL_GFX_STATE_POINT_SIZE, 38)                                                                 \
    X(VL_GFX_STATE_POINT_ATTENUATION, 39)                                                          \
    X(VL_GFX_STATE_MATRIX_MODEL, 40)                                                               \
    X(VL_GFX_STATE_MATRIX_VIEW, 41)                                                                \
    X(VL_GFX_STATE_MATRIX_MODELVIEW, 42)                                                           \
    X(VL_GFX_STATE_MATRIX_PROJECTION, 43)                                                          \
    X(VL_GFX_STATE_MATRIX_MVP, 44)                                                                 \
    X(VL_GFX_STATE_MATRIX_TEXTURE, 45)                                                             \
    X(VL_GFX_STATE_MATRIX_BLENDING, 46)                                                            \
    X(VL_GFX_STATE_COUNT, 47)
// COUNT is 47 because the numbers before it run from 0 to 46 without a gap, so it can size an
// array indexed by state. It is no state itself. A new state goes before it and COUNT has to be
// raised by hand, as the list states the number instead of deriving it.
enum VL_GFX_STATE : int32_t
{
    // COUNT is an ordinary entry of the list and reaches whatever macro is passed as X. An
    // expansion that builds a table of states has to leave that entry out or allow for one extra
    // row.
    VL_GFX_STATE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_STATEMetaEnum();

// The type of a constant decides how its data is to be read, so the number has to travel with the
// data. INT_VECTOR and FLOAT_VECTOR cannot stand in for each other: the float 1.0 read as a 32-bit
// integer is 1065353216.
#define VL_GFX_SHADER_CONSTANT_DATA_TYPE_LIST(X)                                                   \
    X(VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR, 0)                                            \
    X(VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_MATRIX, 1)                                            \
    X(VL_GFX_SHADER_CONSTANT_DATA_TYPE_INT_VECTOR, 2)
enum VL_GFX_SHADER_CONSTANT_DATA_TYPE : int32_t
{
    VL_GFX_SHADER_CONSTANT_DATA_TYPE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_SHADER_CONSTANT_DATA_TYPEMetaEnum();

// UNKNOWN is 0, so a language that has not been filled in shows as unknown rather than as a valid
// choice. Assembler and HLSL for DX9 are two entries, and a test for DX9 has to accept both 4 and
// 5.
#define VL_GFX_SHADER_LANGUAGE_LIST(X)                                                             \
    X(VL_GFX_SHADER_LANGUAGE_UNKNOWN, 0)                                                           \
    X(VL_GFX_SHADER_LANGUAGE_CG, 1)                                                                \
    X(VL_GFX_SHADER_LANGUAGE_ARB, 2)                                                               \
    X(VL_GFX_SHADER_LANGUAGE_GL2, 3)                                                               \
    X(VL_GFX_SHADER_LANGUAGE_DX9_ASM, 4)                                                           \
    X(VL_GFX_SHADER_LANGUAGE_DX9_HLSL, 5)
enum VL_GFX_SHADER_LANGUAGE : int32_t
{
    VL_GFX_SHADER_LANGUAGE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_SHADER_LANGUAGEMetaEnum();

// DX_PIXEL_SHADER and SHADER are two names for 2, so the enumeration has five names but four
// values. A switch may list just one of the two, since a repeated case value does not compile. The
// next new mode has to take 4.
#define VL_GFX_PIXEL_PIPELINE_MODE_LIST(X)                                                         \
    X(VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT, 0)                                                       \
    X(VL_GFX_PIXEL_PIPELINE_MODE_DX_FIXED_FUNCTION, 1)                                             \
    X(VL_GFX_PIXEL_PIPELINE_MODE_DX_PIXEL_SHADER, 2)                                               \
    X(VL_GFX_PIXEL_PIPELINE_MODE_SHADER, 2)                                                        \
    X(VL_GFX_PIXEL_PIPELINE_MODE_PSX2_MULTISTAGE, 3)
// The vertex side has its own enumeration, in which SHADER is 1. The same number means
// DX_FIXED_FUNCTION here, so a mode must not be cast from one pipeline to the other.
enum VL_GFX_PIXEL_PIPELINE_MODE : int32_t
{
    VL_GFX_PIXEL_PIPELINE_MODE_LIST(VL_GFX_ENUMERATOR)
};
// The value 2 alone does not tell which of its two names was used. Code that turns values into
// names and back gets the same number again, but possibly the other name, so saved text should be
// compared by value.
VL_GFX_API Core::vlMetaEnum* getVL_GFX_PIXEL_PIPELINE_MODEMetaEnum();

// Two choices, with DEFAULT at 0. The fixed function and multistage modes of the pixel pipeline
// have no counterpart here, so the two settings are chosen separately.
#define VL_GFX_VERTEX_PIPELINE_MODE_LIST(X)                                                        \
    X(VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT, 0)                                                      \
    X(VL_GFX_VERTEX_PIPELINE_MODE_SHADER, 1)
enum VL_GFX_VERTEX_PIPELINE_MODE : int32_t
{
    VL_GFX_VERTEX_PIPELINE_MODE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_VERTEX_PIPELINE_MODEMetaEnum();

// The value is not the number of coordinates, because ST comes first: ST is 0 and has two, S is 1
// and has one, STR is 2 and has three, STRQ is 3 and has four. Value + 1 is right for the last two
// and wrong for the first two.
#define VL_GFX_TEXTURE_COORD_TYPE_LIST(X)                                                          \
    X(VL_GFX_TEXTURE_COORD_TYPE_ST, 0)                                                             \
    X(VL_GFX_TEXTURE_COORD_TYPE_S, 1)                                                              \
    X(VL_GFX_TEXTURE_COORD_TYPE_STR, 2)                                                            \
    X(VL_GFX_TEXTURE_COORD_TYPE_STRQ, 3)
// Zero stands for the common pair of coordinates, so a description filled with zeros means
// two-dimensional texturing. Sorting S before ST would look tidier but would change that default
// and the numbers in stored data.
enum VL_GFX_TEXTURE_COORD_TYPE : int32_t
{
    VL_GFX_TEXTURE_COORD_TYPE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_COORD_TYPEMetaEnum();

// After NONE, each entry is a bit of its own, and modes can be joined: generated mipmaps for a
// texture whose size is not a power of two are 1 | 8 = 9. NONE has no bit, so it cannot be found
// with &; compare the whole value with 0 instead.
#define VL_GFX_TEXTURE_MODE_LIST(X)                                                                \
    X(VL_GFX_TEXTURE_MODE_NONE, 0)                                                                 \
    X(VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS, 1)                                                \
    X(VL_GFX_TEXTURE_MODE_AUTO_LOAD_MIPMAPS, 2)                                                    \
    X(VL_GFX_TEXTURE_MODE_SUB_IMAGE, 4)                                                            \
    X(VL_GFX_TEXTURE_MODE_NON_POWER_OF_TWO, 8)
// Generating and loading mipmaps have separate bits, so the type can express both at once as 1 | 2
// = 3. Nothing in the enumeration keeps a caller from passing that value, and code that reads the
// modes needs a rule for it.
enum VL_GFX_TEXTURE_MODE : int32_t
{
    VL_GFX_TEXTURE_MODE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_MODEMetaEnum();

// Three different quantities of texture memory, selected one at a time. In the last name, the
// second MEMORY belongs to the entry and not to the prefix, so a name put together from the prefix
// and AVAILABLE does not exist.
#define VL_GFX_TEXTURE_MEMORY_LIST(X)                                                              \
    X(VL_GFX_TEXTURE_MEMORY_DEFINED, 0)                                                            \
    X(VL_GFX_TEXTURE_MEMORY_LOADED, 1)                                                             \
    X(VL_GFX_TEXTURE_MEMORY_MEMORY_AVAILABLE, 2)
enum VL_GFX_TEXTURE_MEMORY : int32_t
{
    VL_GFX_TEXTURE_MEMORY_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_MEMORYMetaEnum();

// For image and buffer there is a plain entry and one ending in REF, directly after it: 0 and 1, 3
// and 4. Video at 2 has no such form. A test for any kind of buffer has to accept 3 and 4, and one
// for any kind of image 0 and 1.
#define VL_GFX_TEXTURE_SOURCE_LIST(X)                                                              \
    X(VL_GFX_TEXTURE_SOURCE_IMAGE, 0)                                                              \
    X(VL_GFX_TEXTURE_SOURCE_IMAGE_REF, 1)                                                          \
    X(VL_GFX_TEXTURE_SOURCE_VIDEO, 2)                                                              \
    X(VL_GFX_TEXTURE_SOURCE_BUFFER, 3)                                                             \
    X(VL_GFX_TEXTURE_SOURCE_BUFFER_REF, 4)
enum VL_GFX_TEXTURE_SOURCE : int32_t
{
    VL_GFX_TEXTURE_SOURCE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_SOURCEMetaEnum();

// The REGION forms lie two above the plain ones: CLAMP 0 and REGION_CLAMP 2, REPEAT 1 and
// REGION_REPEAT 3. So value & 1 tells repeating from clamping and value & 2 tells whether a region
// is meant. With plain repetition a coordinate of 1.25 reads at 0.25; with clamping it reads at
// the edge.
#define VL_GFX_TEXTURE_WRAP_LIST(X)                                                                \
    X(VL_GFX_TEXTURE_WRAP_CLAMP, 0)                                                                \
    X(VL_GFX_TEXTURE_WRAP_REPEAT, 1)                                                               \
    X(VL_GFX_TEXTURE_WRAP_REGION_CLAMP, 2)                                                         \
    X(VL_GFX_TEXTURE_WRAP_REGION_REPEAT, 3)
// A wrap mode holds for one direction of the texture. As CLAMP is 0, zeroed state clamps, while
// OpenGL itself starts out with repetition; code ported from there has to ask for REPEAT
// explicitly.
enum VL_GFX_TEXTURE_WRAP : int32_t
{
    VL_GFX_TEXTURE_WRAP_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_WRAPMetaEnum();

// The names follow OpenGL: the first word is the filter within a mipmap level, the last word the
// choice between levels. From 2 on, the value is 2 + 2 * a + b, with a = 1 for linear within a
// level and b = 1 for linear between levels. LINEAR_MIPMAP_NEAREST is 2 + 2 + 0 = 4.
#define VL_GFX_TEXTURE_FILTER_LIST(X)                                                              \
    X(VL_GFX_TEXTURE_FILTER_NEAREST, 0)                                                            \
    X(VL_GFX_TEXTURE_FILTER_LINEAR, 1)                                                             \
    X(VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST, 2)                                             \
    X(VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR, 3)                                              \
    X(VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST, 4)                                              \
    X(VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR, 5)
// Values from 2 up use mipmaps, 0 and 1 do not. Mipmaps matter when a texture is made smaller; for
// enlarging it, OpenGL accepts just NEAREST and LINEAR. A filter from 2 up also needs a texture
// with its mipmap levels present, which is a matter of how the texture was created.
enum VL_GFX_TEXTURE_FILTER : int32_t
{
    VL_GFX_TEXTURE_FILTER_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_FILTERMetaEnum();

// INVALID is -1 so that 0 stays free for red. Check for it before using a component as an index,
// since -1 would reach in front of the array. R, G, B and A are 0 to 3 and fit the places in an
// RGBA pixel; L and X at 4 and 5 lie outside such a pixel.
#define VL_GFX_IMAGE_CMPNT_LIST(X)                                                                 \
    X(VL_GFX_IMAGE_CMPNT_INVALID, -1)                                                              \
    X(VL_GFX_IMAGE_CMPNT_R, 0)                                                                     \
    X(VL_GFX_IMAGE_CMPNT_G, 1)                                                                     \
    X(VL_GFX_IMAGE_CMPNT_B, 2)                                                                     \
    X(VL_GFX_IMAGE_CMPNT_A, 3)                                                                     \
    X(VL_GFX_IMAGE_CMPNT_L, 4)                                                                     \
    X(VL_GFX_IMAGE_CMPNT_X, 5)
// The place of a component in memory depends on the order of the image. Under
// VL_GFX_IMAGE_ORDER_BGRA, red is the third byte of an 8-bit pixel, although its number here is 0.
// The value names the component and not its offset.
enum VL_GFX_IMAGE_CMPNT : int32_t
{
    VL_GFX_IMAGE_CMPNT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_IMAGE_CMPNTMetaEnum();

// There is no entry for an unknown file type, and 0 is PNG. Code that detects the type needs
// another way to report failure, since a zero left over from initialisation looks like a valid PNG
// choice.
#define VL_GFX_IMAGE_FILE_FORMAT_LIST(X)                                                           \
    X(VL_GFX_IMAGE_FILE_FORMAT_PNG, 0)                                                             \
    X(VL_GFX_IMAGE_FILE_FORMAT_JPEG, 1)                                                            \
    X(VL_GFX_IMAGE_FILE_FORMAT_TIFF, 2)                                                            \
    X(VL_GFX_IMAGE_FILE_FORMAT_TGA, 3)                                                             \
    X(VL_GFX_IMAGE_FILE_FORMAT_BMP, 4)
enum VL_GFX_IMAGE_FILE_FORMAT : int32_t
{
    VL_GFX_IMAGE_FILE_FORMAT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_IMAGE_FILE_FORMATMetaEnum();

// The numbers form ranges: -1 for invalid, 0 to 29 for direct formats, 0x8000 and 0x8001 for data
// not described by bits per channel, 0x10000 and up for formats with a colour table. The entries
// after HAS_CLUT_MASK are second names for earlier numbers, such as RGBA_32 for RGBA_8888_32, both
// 7. Most digit groups add up to the size at the end, as in 5 + 6 + 5 = 16, but 5553 adds up to
// 18, so do not compute sizes from names.
#define VL_GFX_TEXTURE_FORMAT_LIST(X)                                                              \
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
    X(VL_GFX_TEXTURE_FORMAT_RGB_DXT1, 13)                                                          \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_DXT1, 14)                                                         \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_DXT3, 15)                                                         \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, 16)                                                         \
    X(VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, 17)                                                     \
    X(VL_GFX_TEXTURE_FORMAT_Z_8, 18)                                                               \
    X(VL_GFX_TEXTURE_FORMAT_Z_16, 19)                                                              \
    X(VL_GFX_TEXTURE_FORMAT_Z_24, 20)                                                              \
    X(VL_GFX_TEXTURE_FORMAT_Z_32, 21)                                                              \
    X(VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE, 22)                                       \
    X(VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE, 23)                                         \
    X(VL_GFX_TEXTURE_FORMAT_TILED_L_8_GAMECUBE, 24)                                                \
    X(VL_GFX_TEXTURE_FORMAT_TILED_LA_88_16_GAMECUBE, 25)                                           \
    X(VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE, 26)                                            \
    X(VL_GFX_TEXTURE_FORMAT_TILED_Z_8_GAMECUBE, 27)                                                \
    X(VL_GFX_TEXTURE_FORMAT_TILED_Z_16_GAMECUBE, 28)                                               \
    X(VL_GFX_TEXTURE_FORMAT_TILED_Z_32_GAMECUBE, 29)                                               \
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
// HAS_CLUT_MASK is a mask and no format. It is -65536, the bit pattern 0xFFFF0000, written as a
// negative number because that hexadecimal constant would not fit int32_t. X_4 & mask is 0x10000,
// so it has a table; RGBA_8888_32 gives 7 & mask = 0, and DDS gives 0 as well. INVALID is -1 and
// also yields a nonzero result, so it has to be ruled out before this test.
enum VL_GFX_TEXTURE_FORMAT : int32_t
{
    // Aliases must follow the entry they repeat with exactly the same number, since each is
    // written out and nothing ties the two together. If RGB_565_16 were moved from 10, R5G6B5_16
    // would have to be moved with it. A switch may use just one name of each pair.
    VL_GFX_TEXTURE_FORMAT_LIST(VL_GFX_ENUMERATOR)
};
// Sixteen numbers have two names here, for example 0x10000 with X_8 and CLUT_INDEX8. Going from
// name to value is clear, but from value to name there are two right answers, so names should not
// be compared as text to find out whether two formats are equal.
VL_GFX_API Core::vlMetaEnum* getVL_GFX_TEXTURE_FORMATMetaEnum();

// Two ranges share this list. The values 0 to 3 spell out an order of components, while 100 to 103
// name a platform whose order is meant. DEFAULT, OGL and PS3 are the same number, 100, so they
// cannot be told apart and a switch may list one of them. A value from 100 up has to be resolved
// to a concrete order before components are located.
#define VL_GFX_IMAGE_ORDER_LIST(X)                                                                 \
    X(VL_GFX_IMAGE_ORDER_INVALID, -1)                                                              \
    X(VL_GFX_IMAGE_ORDER_DEFAULT, 100)                                                             \
    X(VL_GFX_IMAGE_ORDER_OGL, 100)                                                                 \
    X(VL_GFX_IMAGE_ORDER_DX, 101)                                                                  \
    X(VL_GFX_IMAGE_ORDER_PSX2, 102)                                                                \
    X(VL_GFX_IMAGE_ORDER_GAMECUBE, 103)                                                            \
    X(VL_GFX_IMAGE_ORDER_PS3, 100)                                                                 \
    X(VL_GFX_IMAGE_ORDER_RGBA, 0)                                                                  \
    X(VL_GFX_IMAGE_ORDER_ABGR, 1)                                                                  \
    X(VL_GFX_IMAGE_ORDER_ARGB, 2)                                                                  \
    X(VL_GFX_IMAGE_ORDER_BGRA, 3)
// The distance between the ranges leaves room for further component orders without touching the
// platform values. INVALID at -1 keeps 0 free for RGBA, which means that a zeroed field reads as
// RGBA and not as DEFAULT.
enum VL_GFX_IMAGE_ORDER : int32_t
{
    VL_GFX_IMAGE_ORDER_LIST(VL_GFX_ENUMERATOR)
};
// For 100 there are three names to choose from, so printing a value may show PS3 or OGL where
// DEFAULT was written. The number is the reliable part.
VL_GFX_API Core::vlMetaEnum* getVL_GFX_IMAGE_ORDERMetaEnum();

// AMBIENT_AND_DIFFUSE is 3 and happens to equal 1 | 2, but the list is not made of bits: EMISSIVE
// is 5, which would otherwise read as specular with ambient (4 | 1). Compare with ==. A test such
// as value & 1 to find ambient would also accept EMISSIVE.
#define VL_GFX_MATERIAL_COMPONENT_LIST(X)                                                          \
    X(VL_GFX_MATERIAL_COMPONENT_NONE, 0)                                                           \
    X(VL_GFX_MATERIAL_COMPONENT_AMBIENT, 1)                                                        \
    X(VL_GFX_MATERIAL_COMPONENT_DIFFUSE, 2)                                                        \
    X(VL_GFX_MATERIAL_COMPONENT_AMBIENT_AND_DIFFUSE, 3)                                            \
    X(VL_GFX_MATERIAL_COMPONENT_SPECULAR, 4)                                                       \
    X(VL_GFX_MATERIAL_COMPONENT_EMISSIVE, 5)
// To ask whether the ambient part is affected, test for the two values 1 and 3; for the diffuse
// part, test for 2 and 3. A new combination needs a number of its own, starting at 6.
enum VL_GFX_MATERIAL_COMPONENT : int32_t
{
    VL_GFX_MATERIAL_COMPONENT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_MATERIAL_COMPONENTMetaEnum();

// Same numbers as VL_GFX_RENDER_SIDE, with both sides as a separate value 2. FRONT is 0, so it
// cannot be tested with &, and code that handles the front has to accept 0 and 2.
#define VL_GFX_MATERIAL_SIDE_LIST(X)                                                               \
    X(VL_GFX_MATERIAL_SIDE_FRONT, 0)                                                               \
    X(VL_GFX_MATERIAL_SIDE_BACK, 1)                                                                \
    X(VL_GFX_MATERIAL_SIDE_FRONT_AND_BACK, 2)
enum VL_GFX_MATERIAL_SIDE : int32_t
{
    VL_GFX_MATERIAL_SIDE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_MATERIAL_SIDEMetaEnum();

// The number is the power of the distance that the factor is multiplied by: 0, 1 and 2. In the
// usual formula the light is divided by c + l * d + q * d * d. With c = 1, l = 0, q = 0.25 and d =
// 2 that is 1 + 1 = 2, so half the light is left. If all three factors were 0, the division would
// have no defined result.
#define VL_GFX_LIGHT_ATTENUATION_LIST(X)                                                           \
    X(VL_GFX_LIGHT_ATTENUATION_CONSTANT, 0)                                                        \
    X(VL_GFX_LIGHT_ATTENUATION_LINEAR, 1)                                                          \
    X(VL_GFX_LIGHT_ATTENUATION_QUADRATIC, 2)
enum VL_GFX_LIGHT_ATTENUATION : int32_t
{
    VL_GFX_LIGHT_ATTENUATION_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_LIGHT_ATTENUATIONMetaEnum();

// The order differs from the groups in VL_GFX_STATE, where the point light comes first.
// Directional is 0 but its states begin at 15, point is 1 and begins at 7, spot is 2 and begins at
// 23. The first state of a light cannot be computed from its type by multiplying; use a switch.
#define VL_GFX_LIGHT_TYPE_LIST(X)                                                                  \
    X(VL_GFX_LIGHT_TYPE_DIRECTIONAL, 0)                                                            \
    X(VL_GFX_LIGHT_TYPE_POINT, 1)                                                                  \
    X(VL_GFX_LIGHT_TYPE_SPOT, 2)
enum VL_GFX_LIGHT_TYPE : int32_t
{
    VL_GFX_LIGHT_TYPE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_LIGHT_TYPEMetaEnum();

// Kinds of primitives for drawing several strips or fans in one go. The numbers are not those of
// VL_GFX_DRAW: line strips are 0 here and 2 there, triangle strips 1 and 4, triangle fans 2 and 5.
// Passing one where the other is expected compiles when the parameter is an integer and draws
// something else.
#define VL_GFX_DRAW_MULTIPLE_LIST(X)                                                               \
    X(VL_GFX_DRAW_MULTIPLE_LINE_STRIPS, 0)                                                         \
    X(VL_GFX_DRAW_MULTIPLE_TRIANGLE_STRIPS, 1)                                                     \
    X(VL_GFX_DRAW_MULTIPLE_TRIANGLE_FANS, 2)
enum VL_GFX_DRAW_MULTIPLE : int32_t
{
    VL_GFX_DRAW_MULTIPLE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_DRAW_MULTIPLEMetaEnum();

// The kind decides how many primitives come from n vertices: n points, n / 2 lines, n - 1 lines in
// a strip, n / 3 triangles, and n - 2 triangles in a strip or fan. Six vertices thus give 6, 3, 5,
// 2, 4 and 4. With fewer than two vertices for a line strip, or three for a triangle strip or fan,
// nothing is drawn, and the subtraction must not go below zero.
#define VL_GFX_DRAW_LIST(X)                                                                        \
    X(VL_GFX_DRAW_POINTS, 0)                                                                       \
    X(VL_GFX_DRAW_LINES, 1)                                                                        \
    X(VL_GFX_DRAW_LINE_STRIP, 2)                                                                   \
    X(VL_GFX_DRAW_TRIANGLES, 3)                                                                    \
    X(VL_GFX_DRAW_TRIANGLE_STRIP, 4)                                                               \
    X(VL_GFX_DRAW_TRIANGLE_FAN, 5)
// Points, lines and triangles can be put one after the other in a single draw, as their vertices
// are used in separate groups. Strips and fans cannot, because each new vertex joins on to earlier
// ones; two strips laid end to end would be connected by unwanted triangles.
enum VL_GFX_DRAW : int32_t
{
    VL_GFX_DRAW_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_DRAWMetaEnum();

// From 4 to 7 a name fixes both eye and buffer, and the value is 4 + 2 * r + f, with r = 1 for
// right and f = 1 for front: RIGHT_BACK_BUFFER is 4 + 2 + 0 = 6. The values 0 to 3 fix just one of
// the two. Joining them does not work: LEFT | BACK is 2 | 0 = 2, still LEFT alone.
#define VL_GFX_BUFFER_SELECT_LIST(X)                                                               \
    X(VL_GFX_BUFFER_SELECT_BACK_BUFFER, 0)                                                         \
    X(VL_GFX_BUFFER_SELECT_FRONT_BUFFER, 1)                                                        \
    X(VL_GFX_BUFFER_SELECT_LEFT_BUFFER, 2)                                                         \
    X(VL_GFX_BUFFER_SELECT_RIGHT_BUFFER, 3)                                                        \
    X(VL_GFX_BUFFER_SELECT_LEFT_BACK_BUFFER, 4)                                                    \
    X(VL_GFX_BUFFER_SELECT_LEFT_FRONT_BUFFER, 5)                                                   \
    X(VL_GFX_BUFFER_SELECT_RIGHT_BACK_BUFFER, 6)                                                   \
    X(VL_GFX_BUFFER_SELECT_RIGHT_FRONT_BUFFER, 7)
enum VL_GFX_BUFFER_SELECT : int32_t
{
    VL_GFX_BUFFER_SELECT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_BUFFER_SELECTMetaEnum();

// In spite of the name there is one switch here, 0 for off and 1 for on. How many samples are
// taken is not part of it. VL_GFX_CAPABILITY has separate entries for whether multisampling is
// supported and for its highest quality.
#define VL_GFX_MULTI_SAMPLE_FLAGS_LIST(X)                                                          \
    X(VL_GFX_MULTI_SAMPLE_OFF, 0)                                                                  \
    X(VL_GFX_MULTI_SAMPLE_ON, 1)
enum VL_GFX_MULTI_SAMPLE_FLAGS : int32_t
{
    VL_GFX_MULTI_SAMPLE_FLAGS_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_MULTI_SAMPLE_FLAGSMetaEnum();

// The enumerators leave out the TYPE of the enumeration's name, which matters to macros that build
// one from the other. The first two are visuals with one or two buffers, while 2 and 3 name a
// texture and an offscreen target, so a test for a visual is value <= 1.
#define VL_GFX_RENDERDESTINATION_TYPE_LIST(X)                                                      \
    X(VL_GFX_RENDERDESTINATION_SINGLE_BUFFERED_VISUAL, 0)                                          \
    X(VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL, 1)                                          \
    X(VL_GFX_RENDERDESTINATION_TEXTURE, 2)                                                         \
    X(VL_GFX_RENDERDESTINATION_OFFSCREEN, 3)
enum VL_GFX_RENDERDESTINATION_TYPE : int32_t
{
    VL_GFX_RENDERDESTINATION_TYPE_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_RENDERDESTINATION_TYPEMetaEnum();

// NONE is 0, so an error can be tested as a condition: nonzero means that something went wrong.
// Further errors may be added without touching such tests, provided that they do not take 0.
#define VL_GFX_CONTEXT_ERROR_LIST(X)                                                               \
    X(VL_GFX_CONTEXT_ERROR_NONE, 0)                                                                \
    X(VL_GFX_CONTEXT_ERROR_INVALID_DEVICE_STATE, 1)
enum VL_GFX_CONTEXT_ERROR : int32_t
{
    VL_GFX_CONTEXT_ERROR_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_CONTEXT_ERRORMetaEnum();

// Sixty statistics, numbered from 0 to 59 without a gap. The redundant state changes fill 14 to
// 29. Time, size and count for VU1 at 30 to 32 repeat for GIF three higher, at 33 to 35. The
// resize entries for VIF0, VIF1 and GIF at 49 to 51 have their SIZE forms three higher as well, at
// 52 to 54. Entries put between them break these distances.
#define VL_GFX_STATISTIC_LIST(X)                                                                   \
    X(VL_GFX_STATISTIC_VERTEX_COUNT, 0)                                                            \
    X(VL_GFX_STATISTIC_TRIANGLE_COUNT, 1)                                                          \
    X(VL_GFX_STATISTIC_TEXTURE_COUNT, 2)                                                           \
    X(VL_GFX_STATISTIC_TEXTURE_ALLOCATED, 3)                                                       \
    X(VL_GFX_STATISTIC_FRAME_COUNT, 4)                                                             \
    X(VL_GFX_STATISTIC_VSYNC_COUNT, 5)                                                             \
    X(VL_GFX_STATISTIC_DRAWING_TIME, 6)                                                            \
    X(VL_GFX_STATISTIC_BEST_TIME, 7)                                                               \
    X(VL_GFX_STATISTIC_WORST_TIME, 8)                                                              \
    X(VL_GFX_STATISTIC_VERTEX_BUFFER_SIZE, 9)                                                      \
    X(VL_GFX_STATISTIC_DRAW_CALL_COUNT, 10)                                                        \
    X(VL_GFX_STATISTIC_CPU_BLEND_VERTEX_COUNT, 11)                                                 \
    X(VL_GFX_STATISTIC_GPU_BLEND_VERTEX_COUNT, 12)                                                 \
    X(VL_GFX_STATISTIC_TRANSFORM_COUNT, 13)                                                        \
    X(VL_GFX_STATISTIC_REDUNDANT_CONTEXT, 14)                                                      \
    X(VL_GFX_STATISTIC_REDUNDANT_FOG, 15)                                                          \
    X(VL_GFX_STATISTIC_REDUNDANT_COLOR, 16)                                                        \
    X(VL_GFX_STATISTIC_REDUNDANT_LIGHTING, 17)                                                     \
    X(VL_GFX_STATISTIC_REDUNDANT_MATERIAL, 18)                                                     \
    X(VL_GFX_STATISTIC_REDUNDANT_MATRIX, 19)                                                       \
    X(VL_GFX_STATISTIC_REDUNDANT_VERTEXBLENDING, 20)                                               \
    X(VL_GFX_STATISTIC_REDUNDANT_ALPHATEST, 21)                                                    \
    X(VL_GFX_STATISTIC_REDUNDANT_ALPHABLENDING, 22)                                                \
    X(VL_GFX_STATISTIC_REDUNDANT_CLIPPING, 23)                                                     \
    X(VL_GFX_STATISTIC_REDUNDANT_SHADEMODE, 24)                                                    \
    X(VL_GFX_STATISTIC_REDUNDANT_CULLFACE, 25)                                                     \
    X(VL_GFX_STATISTIC_REDUNDANT_DEPTH, 26)                                                        \
    X(VL_GFX_STATISTIC_REDUNDANT_SPRITE, 27)                                                       \
    X(VL_GFX_STATISTIC_REDUNDANT_TEXTURE, 28)                                                      \
    X(VL_GFX_STATISTIC_REDUNDANT_SHADER, 29)                                                       \
    X(VL_GFX_STATISTIC_DMA_VU1_TIME, 30)                                                           \
    X(VL_GFX_STATISTIC_DMA_VU1_SIZE, 31)                                                           \
    X(VL_GFX_STATISTIC_DMA_VU1_COUNT, 32)                                                          \
    X(VL_GFX_STATISTIC_DMA_GIF_TIME, 33)                                                           \
    X(VL_GFX_STATISTIC_DMA_GIF_SIZE, 34)                                                           \
    X(VL_GFX_STATISTIC_DMA_GIF_COUNT, 35)                                                          \
    X(VL_GFX_STATISTIC_GIF_INT_COUNT, 36)                                                          \
    X(VL_GFX_STATISTIC_VIF1_INT_COUNT, 37)                                                         \
    X(VL_GFX_STATISTIC_WAIT_TIME, 38)                                                              \
    X(VL_GFX_STATISTIC_REMAIN_TIME, 39)                                                            \
    X(VL_GFX_STATISTIC_STATE_CHANGE_COUNT, 40)                                                     \
    X(VL_GFX_STATISTIC_STATE_VALIDATE_COUNT, 41)                                                   \
    X(VL_GFX_STATISTIC_TEXMEM_SIZE, 42)                                                            \
    X(VL_GFX_STATISTIC_TEXMEMFREE_SIZE, 43)                                                        \
    X(VL_GFX_STATISTIC_RESIZE_CLUT, 44)                                                            \
    X(VL_GFX_STATISTIC_RESIZE_DMAPREDICATE, 45)                                                    \
    X(VL_GFX_STATISTIC_RESIZE_DMACOMPLETION, 46)                                                   \
    X(VL_GFX_STATISTIC_RESIZE_FINISH, 47)                                                          \
    X(VL_GFX_STATISTIC_RESIZE_TEXTURE, 48)                                                         \
    X(VL_GFX_STATISTIC_RESIZE_VIF0, 49)                                                            \
    X(VL_GFX_STATISTIC_RESIZE_VIF1, 50)                                                            \
    X(VL_GFX_STATISTIC_RESIZE_GIF, 51)                                                             \
    X(VL_GFX_STATISTIC_RESIZE_VIF0_SIZE, 52)                                                       \
    X(VL_GFX_STATISTIC_RESIZE_VIF1_SIZE, 53)                                                       \
    X(VL_GFX_STATISTIC_RESIZE_GIF_SIZE, 54)                                                        \
    X(VL_GFX_STATISTIC_RESIZE_STATE_CACHE, 55)                                                     \
    X(VL_GFX_STATISTIC_RESIZE_MULTIPASS, 56)                                                       \
    X(VL_GFX_STATISTIC_CAPTURE_TRIGGER, 57)                                                        \
    X(VL_GFX_STATISTIC_PARTICLE_UPDATE_COUNT, 58)                                                  \
    X(VL_GFX_STATISTIC_PARTICLE_COUNT, 59)
// There is no entry for the number of statistics. PARTICLE_COUNT, the last one, is a statistic
// like the others, with the value 59, and VERTEX_COUNT is 0. An array indexed by this type needs
// VL_GFX_STATISTIC_PARTICLE_COUNT + 1 = 60 elements, and that expression has to be changed when
// entries are appended.
enum VL_GFX_STATISTIC : int32_t
{
    VL_GFX_STATISTIC_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getVL_GFX_STATISTICMetaEnum();

// Two kinds of questions are mixed: the MAX entries ask for a limit, the SUPPORT and SUPPORTED
// entries for a yes or no. An answer of 1 therefore has a different meaning for MAX_LIGHTS than
// for CUBE_MAP_SUPPORT. Some limits belong together, such as the sizes in X and Y at 0 and 1, and
// a request has to respect both.
#define VL_GFX_CAPABILITY_LIST(X)                                                                  \
    X(VL_GFX_CAPABILITY_MAX_SIZE_X, 0)                                                             \
    X(VL_GFX_CAPABILITY_MAX_SIZE_Y, 1)                                                             \
    X(VL_GFX_CAPABILITY_MAX_COLOR_BITS, 2)                                                         \
    X(VL_GFX_CAPABILITY_MAX_ALPHA_BITS, 3)                                                         \
    X(VL_GFX_CAPABILITY_MAX_DEPTH_BITS, 4)                                                         \
    X(VL_GFX_CAPABILITY_MAX_STENCIL_BITS, 5)                                                       \
    X(VL_GFX_CAPABILITY_MAX_OFFSCREEN_RENDER_BUFFERS, 6)                                           \
    X(VL_GFX_CAPABILITY_MAX_TEXTURE_SIZE, 7)                                                       \
    X(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES, 8)                                                     \
    X(VL_GFX_CAPABILITY_MAX_LIGHTS, 9)                                                             \
    X(VL_GFX_CAPABILITY_MAX_VISIBLE_BUFFERS, 10)                                                   \
    X(VL_GFX_CAPABILITY_MAX_OFFSCREEN_BUFFERS, 11)                                                 \
    X(VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED, 12)                                       \
    X(VL_GFX_CAPABILITY_MAX_VERTEX_BLEND_MATRICES, 13)                                             \
    X(VL_GFX_CAPABILITY_MAX_NUM_VERTEX_SHADER_CONSTANTS, 14)                                       \
    X(VL_GFX_CAPABILITY_HARDWARE_VERTEX_SHADER_SUPPORT, 15)                                        \
    X(VL_GFX_CAPABILITY_HARDWARE_PIXEL_SHADER_SUPPORT, 16)                                         \
    X(VL_GFX_CAPABILITY_DOT_PRODUCT_3_TEXTURE_FUNCTION_SUPPORTED, 17)                              \
    X(VL_GFX_CAPABILITY_GL2_SHADERS_SUPPORTED, 18)                                                 \
    X(VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT1_SUPPORT, 19)                                            \
    X(VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT3_SUPPORT, 20)                                            \
    X(VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT5_SUPPORT, 21)                                            \
    X(VL_GFX_CAPABILITY_HARDWARE_ETC1_SUPPORT, 22)                                                 \
    X(VL_GFX_CAPABILITY_CUBE_MAP_SUPPORT, 23)                                                      \
    X(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES_PSX2, 24)                                               \
    X(VL_GFX_CAPABILITY_MAX_VERTEX_STREAM, 25)                                                     \
    X(VL_GFX_CAPABILITY_MAX_CLIP_PLANES, 26)                                                       \
    X(VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED, 27)                                          \
    X(VL_GFX_CAPABILITY_DUALHEAD_ON, 28)                                                           \
    X(VL_GFX_CAPABILITY_DUALHEAD_SIZE_X, 29)                                                       \
    X(VL_GFX_CAPABILITY_DUALHEAD_SIZE_Y, 30)                                                       \
    X(VL_GFX_CAPABILITY_STENCIL_WRAP_SUPPORTED, 31)                                                \
    X(VL_GFX_CAPABILITY_MULTI_SAMPLE_ANTIALIASING_SUPPORTED, 32)                                   \
    X(VL_GFX_CAPABILITY_MAX_MULTI_SAMPLE_ANTIALIASING_QUALITY, 33)                                 \
    X(VL_GFX_CAPABILITY_MAX_ANISOTROPY, 34)                                                        \
    X(VL_GFX_CAPABILITY_COUNT, 35)
// COUNT is 35, one more than MAX_ANISOTROPY, and serves as an array size rather than a question to
// ask. It is a written number, so a capability added before it means raising it by one.
enum VL_GFX_CAPABILITY : int32_t
{
    VL_GFX_CAPABILITY_LIST(VL_GFX_ENUMERATOR)
};
// The compression entries do not match VL_GFX_TEXTURE_FORMAT one to one. RGBA_DXT1, RGBA_DXT3,
// RGBA_DXT5 and ETC1 are 14 to 17 there and 19 to 22 here, five higher, but RGB_DXT1 is 13 there,
// and 13 + 5 = 18 is the entry for GL2 shaders. Both DXT1 formats have to be mapped to 19 by name.
VL_GFX_API Core::vlMetaEnum* getVL_GFX_CAPABILITYMetaEnum();

// Here the numbers do act as bits: 1 transposes, 2 inverts, and 1 | 2 = 3 does both. The order of
// the two operations does not matter, since the transpose of an inverse equals the inverse of the
// transpose. Inverting needs a matrix whose determinant is not zero. The inverse transpose is what
// normals need when a matrix scales unevenly.
#define CONTEXT_TRACKABLE_ARGUMENT_LIST(X)                                                         \
    X(TRACK_MATRIX_NOOP, 0)                                                                        \
    X(TRACK_MATRIX_TRANSPOSE, 1)                                                                   \
    X(TRACK_MATRIX_INVERT, 2)                                                                      \
    X(TRACK_MATRIX_INVERT_TRANSPOSE, 3)
// Neither this enumeration nor its enumerators carry the prefix VL_GFX_, and the list macro lacks
// it as well. Macros take no notice of namespaces, so CONTEXT_TRACKABLE_ARGUMENT_LIST is visible
// to every source that includes this header and must not be defined there with other contents.
enum CONTEXT_TRACKABLE_ARGUMENT : int32_t
{
    CONTEXT_TRACKABLE_ARGUMENT_LIST(VL_GFX_ENUMERATOR)
};
VL_GFX_API Core::vlMetaEnum* getCONTEXT_TRACKABLE_ARGUMENTMetaEnum();

// Entries 1 to 14 are the matrices of VL_GFX_MATRIX_STACK, each one higher: projection is 1 here
// and 0 there, texture 7 is 10 and 9, vertex blend 3 is 14 and 13. Value - 1 thus gives the stack,
// but only within 1 to 14. Entry 0 combines two matrices and has no stack, and from 15 on the
// entries are bundles of matrices or lights.
#define CONTEXT_TRACKABLE_LIST(X)                                                                  \
    X(TRACK_PROJECTION_MODELVIEW, 0)                                                               \
    X(TRACK_PROJECTION, 1)                                                                         \
    X(TRACK_MODELVIEW, 2)                                                                          \
    X(TRACK_TEXTURE_0, 3)                                                                          \
    X(TRACK_TEXTURE_1, 4)                                                                          \
    X(TRACK_TEXTURE_2, 5)                                                                          \
    X(TRACK_TEXTURE_3, 6)                                                                          \
    X(TRACK_TEXTURE_4, 7)                                                                          \
    X(TRACK_TEXTURE_5, 8)                                                                          \
    X(TRACK_TEXTURE_6, 9)                                                                          \
    X(TRACK_TEXTURE_7, 10)                                                                         \
    X(TRACK_VERTEX_BLEND_0, 11)                                                                    \
    X(TRACK_VERTEX_BLEND_1, 12)                                                                    \
    X(TRACK_VERTEX_BLEND_2, 13)                                                                    \
    X(TRACK_VERTEX_BLEND_3, 14)                                                                    \
    X(TRACK_VERTEX_BLEND_MATRICES, 15)                                                             \
    X(TRACK_DIRECTIONAL_LIGHT_BUNDLE, 16)                                                          \
    X(TRACK_POINT_LIGHT_BUNDLE, 17)                                                                \
    X(TRACK_AMBIENT_LIGHT, 18)                                                                     \
    X(TRACK_DIRECTIONAL_LIGHT_BUNDLE_WORLD, 19)                                                    \
    X(TRACK_POINT_LIGHT_BUNDLE_WORLD, 20)                                                          \
    X(TRACK_TRACKABLE_COUNT, 21)
// TRACK_TRACKABLE_COUNT is 21 because the trackable values run from 0 to 20. It suits an array
// size or the end of a loop and is not to be tracked itself. Texture n is 3 + n for n from 0 to 7
// and vertex blend n is 11 + n for n from 0 to 3; a larger n runs into the next group without an
// error.
enum CONTEXT_TRACKABLE : int32_t
{
    CONTEXT_TRACKABLE_LIST(VL_GFX_ENUMERATOR)
};
// The getter follows the name of the enumeration and so has no VL_GFX_ in it either. It is easily
// confused with the getter for CONTEXT_TRACKABLE_ARGUMENT, which returns the object for the
// operation on a matrix and not the one for what is tracked.
VL_GFX_API Core::vlMetaEnum* getCONTEXT_TRACKABLEMetaEnum();

} // namespace Vor::Gfx
