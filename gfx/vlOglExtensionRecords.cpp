// The extension records of the OpenGL context: names, detection from the driver's strings
// and the version number.

#include "gfx/vlOglExtensionRecords.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Vor::Gfx
{

namespace
{
// clang-format off
const char* const kGlExtensionNames[GL_Ext::kExtensionCount] = {
    "GL_3DFX_multisample",
    "GL_3DFX_tbuffer",
    "GL_3DFX_texture_compression_FXT1",
    "GL_APPLE_specular_vector",
    "GL_APPLE_transform_hint",
    "GL_ARB_depth_texture",
    "GL_ARB_fragment_program",
    "GL_ARB_imaging",
    "GL_ARB_matrix_palette",
    "GL_ARB_multisample",
    "GL_ARB_multitexture",
    "GL_ARB_occlusion_query",
    "GL_ARB_point_parameters",
    "GL_ARB_shadow",
    "GL_ARB_shadow_ambient",
    "GL_ARB_texture_border_clamp",
    "GL_ARB_texture_compression",
    "GL_ARB_texture_cube_map",
    "GL_ARB_texture_env_add",
    "GL_ARB_texture_env_combine",
    "GL_ARB_texture_env_crossbar",
    "GL_ARB_texture_env_dot3",
    "GL_ARB_texture_mirror_repeat",
    "GL_ARB_texture_mirrored_repeat",
    "GL_ARB_transpose_matrix",
    "GL_ARB_vertex_blend",
    "GL_ARB_vertex_program",
    "GL_ARB_window_pos",
    "GL_ARB_vertex_buffer_object",
    "GL_ATI_draw_buffers",
    "GL_ATI_element_array",
    "GL_ATI_envmap_bumpmap",
    "GL_ATI_fragment_shader",
    "GL_ATI_map_object_buffer",
    "GL_ATI_pn_triangles",
    "GL_ATI_separate_stencil",
    "GL_ATI_texture_env_combine3",
    "GL_ATI_texture_float",
    "GL_ATI_texture_mirror_once",
    "GL_ATI_vertex_array_object",
    "GL_ATI_vertex_attrib_array_object",
    "GL_ATI_vertex_streams",
    "GL_EXT_422_pixels",
    "GL_EXT_abgr",
    "GL_EXT_bgra",
    "GL_EXT_blend_color",
    "GL_EXT_blend_func_separate",
    "GL_EXT_blend_logic_op",
    "GL_EXT_blend_minmax",
    "GL_EXT_blend_subtract",
    "GL_EXT_clip_volume_hint",
    "GL_EXT_cmyka",
    "GL_EXT_color_matrix",
    "GL_EXT_color_subtable",
    "GL_EXT_compiled_vertex_array",
    "GL_EXT_convolution",
    "GL_EXT_coordinate_frame",
    "GL_EXT_copy_texture",
    "GL_EXT_cull_vertex",
    "GL_EXT_draw_range_elements",
    "GL_EXT_fog_coord",
    "GL_EXT_framebuffer_object",
    "GL_EXT_histogram",
    "GL_EXT_index_array_formats",
    "GL_EXT_index_func",
    "GL_EXT_index_material",
    "GL_EXT_index_texture",
    "GL_EXT_light_texture",
    "GL_EXT_misc_attribute",
    "GL_EXT_multi_draw_arrays",
    "GL_EXT_multisample",
    "GL_EXT_packed_pixels",
    "GL_EXT_paletted_texture",
    "GL_EXT_pixel_transform",
    "GL_EXT_pixel_transform_color_table",
    "GL_EXT_point_parameters",
    "GL_EXT_polygon_offset",
    "GL_EXT_rescale_normal",
    "GL_EXT_secondary_color",
    "GL_EXT_separate_specular_color",
    "GL_EXT_shadow_funcs",
    "GL_EXT_shared_texture_palette",
    "GL_EXT_stencil_two_side",
    "GL_EXT_stencil_wrap",
    "GL_EXT_subtexture",
    "GL_EXT_texgen_reflection",
    "GL_EXT_texture",
    "GL_EXT_texture3D",
    "GL_EXT_texture_compression_s3tc",
    "GL_EXT_texture_compression_etc",
    "GL_EXT_texture_compression_dxt1",
    "GL_EXT_texture_cube_map",
    "GL_EXT_texture_edge_clamp",
    "GL_EXT_texture_env_add",
    "GL_EXT_texture_env_combine",
    "GL_EXT_texture_env_dot3",
    "GL_EXT_texture_filter_anisotropic",
    "GL_EXT_texture_lod_bias",
    "GL_EXT_texture_object",
    "GL_EXT_texture_perturb_normal",
    "GL_EXT_texture_rectangle",
    "GL_EXT_vertex_array",
    "GL_EXT_vertex_shader",
    "GL_EXT_vertex_weighting",
    "GL_HP_convolution_border_modes",
    "GL_HP_image_transform",
    "GL_HP_occlusion_test",
    "GL_HP_texture_lighting",
    "GL_IBM_cull_vertex",
    "GL_IBM_multimode_draw_arrays",
    "GL_IBM_rasterpos_clip",
    "GL_IBM_texture_mirrored_repeat",
    "GL_IBM_vertex_array_lists",
    "GL_INGR_color_clamp",
    "GL_INGR_interlace_read",
    "GL_INGR_palette_buffer",
    "GL_INTEL_parallel_arrays",
    "GL_INTEL_texture_scissor",
    "GL_MESA_resize_buffers",
    "GL_MESA_window_pos",
    "GL_NV_blend_square",
    "GL_NV_copy_depth_to_color",
    "GL_NV_depth_clamp",
    "GL_NV_evaluators",
    "GL_NV_fence",
    "GL_NV_fog_distance",
    "GL_NV_light_max_exponent",
    "GL_NV_multisample_filter_hint",
    "GL_NV_occlusion_query",
    "GL_NV_packed_depth_stencil",
    "GL_NV_point_sprite",
    "GL_NV_register_combiners",
    "GL_NV_register_combiners2",
    "GL_NV_texgen_emboss",
    "GL_NV_texgen_reflection",
    "GL_NV_texture_compression_vtc",
    "GL_NV_texture_env_combine4",
    "GL_NV_texture_rectangle",
    "GL_NV_texture_shader",
    "GL_NV_texture_shader2",
    "GL_NV_texture_shader3",
    "GL_NV_vertex_program",
    "GL_NV_vertex_program1_1",
    "GL_OML_interlace",
    "GL_OML_resample",
    "GL_OML_subsample",
    "GL_PGI_misc_hints",
    "GL_PGI_vertex_hints",
    "GL_REND_screen_coordinates",
    "GL_SGIS_detail_texture",
    "GL_SGIS_fog_function",
    "GL_SGIS_generate_mipmap",
    "GL_SGIS_multisample",
    "GL_SGIS_multitexture",
    "GL_SGIS_pixel_texture",
    "GL_SGIS_point_line_texgen",
    "GL_SGIS_point_parameters",
    "GL_SGIS_sharpen_texture",
    "GL_SGIS_texture4D",
    "GL_SGIS_texture_border_clamp",
    "GL_SGIS_texture_color_mask",
    "GL_SGIS_texture_edge_clamp",
    "GL_SGIS_texture_filter4",
    "GL_SGIS_texture_lod",
    "GL_SGIS_texture_select",
    "GL_SGIX_async",
    "GL_SGIX_async_histogram",
    "GL_SGIX_async_pixel",
    "GL_SGIX_blend_alpha_minmax",
    "GL_SGIX_calligraphic_fragment",
    "GL_SGIX_clipmap",
    "GL_SGIX_convolution_accuracy",
    "GL_SGIX_depth_pass_instrument",
    "GL_SGIX_depth_texture",
    "GL_SGIX_flush_raster",
    "GL_SGIX_fog_offset",
    "GL_SGIX_fog_scale",
    "GL_SGIX_fragment_lighting",
    "GL_SGIX_framezoom",
    "GL_SGIX_igloo_interface",
    "GL_SGIX_impact_pixel_texture",
    "GL_SGIX_instruments",
    "GL_SGIX_interlace",
    "GL_SGIX_ir_instrument1",
    "GL_SGIX_list_priority",
    "GL_SGIX_pixel_texture",
    "GL_SGIX_pixel_tiles",
    "GL_SGIX_polynomial_ffd",
    "GL_SGIX_reference_plane",
    "GL_SGIX_resample",
    "GL_SGIX_scalebias_hint",
    "GL_SGIX_shadow",
    "GL_SGIX_shadow_ambient",
    "GL_SGIX_sprite",
    "GL_SGIX_subsample",
    "GL_SGIX_tag_sample_buffer",
    "GL_SGIX_texture_add_env",
    "GL_SGIX_texture_coordinate_clamp",
    "GL_SGIX_texture_lod_bias",
    "GL_SGIX_texture_multi_buffer",
    "GL_SGIX_texture_scale_bias",
    "GL_SGIX_texture_select",
    "GL_SGIX_vertex_preclip",
    "GL_SGIX_ycrcb",
    "GL_SGIX_ycrcb_subsample",
    "GL_SGIX_ycrcba",
    "GL_SGI_color_matrix",
    "GL_SGI_color_table",
    "GL_SGI_depth_pass_instrument",
    "GL_SGI_texture_color_table",
    "GL_SGI_texture_edge_clamp",
    "GL_SUNX_constant_data",
    "GL_SUN_convolution_border_modes",
    "GL_SUN_global_alpha",
    "GL_SUN_mesh_array",
    "GL_SUN_multi_draw_arrays",
    "GL_SUN_slice_accum",
    "GL_SUN_triangle_list",
    "GL_SUN_vertex",
    "GL_WIN_phong_shading",
    "GL_WIN_specular_fog",
    "GL_WIN_swap_hint",
};

// The position of a name is its flag number, so the order must agree with the flag numbers used
// elsewhere. The array has a fixed size: a name left out would leave a null pointer at the end,
// which flagOf would hand to strcmp.
const char* const kWindowExtensionNames[GL_WindowExt::kExtensionCount] = {
    "WGL_3DFX_multisample",
    "WGL_ARB_buffer_region",
    "WGL_ARB_extensions_string",
    "WGL_ARB_make_current_read",
    "WGL_ARB_multisample",
    "WGL_ARB_pbuffer",
    "WGL_ARB_pixel_format",
    "WGL_ARB_render_texture",
    "WGL_ATI_pixel_format_float",
    "WGL_EXT_depth_float",
    "WGL_EXT_display_color_table",
    "WGL_EXT_extensions_string",
    "WGL_EXT_make_current_read",
    "WGL_EXT_multisample",
    "WGL_EXT_pbuffer",
    "WGL_EXT_pixel_format",
    "WGL_EXT_swap_control",
    "WGL_I3D_digital_video_control",
    "WGL_I3D_gamma",
    "WGL_I3D_genlock",
    "WGL_I3D_image_buffer",
    "WGL_I3D_swap_frame_lock",
    "WGL_I3D_swap_frame_usage",
    "WGL_NV_vertex_array_range",
    "WGL_OML_sync_control",
};
// clang-format on

// Names 0 to 218 take flags 0 to 218; the version flags come next, then the last three names.
constexpr int kNamesBeforeVersions = 219;
// These flags have no name in the table, so every name after them sits six places lower than its
// flag.
constexpr int kVersionFlags = 6;

// Turns a place in the name table into a flag number: 218 stays 218, while 219 becomes 225 because
// flags 219 to 224 stand for GL versions. nameOf does the reverse.
int flagOfNameIndex(int index)
{
    return index < kNamesBeforeVersions ? index : index + kVersionFlags;
}

// The names looked up in the string in place of a flag's own name (none when null).
const char* replacementName(int flag, const char*& alternative)
{
    // The two results work differently. An alternative is accepted beside the flag's own name, as
    // for vertex buffer objects, while a returned replacement is looked up instead of it, as for
    // ETC compression. For other flags both are null and only the own name counts.
    alternative = nullptr;
    if (flag == GL_Ext::flagOf("GL_ARB_vertex_buffer_object"))
        alternative = "GL_OES_vertex_buffer_object";
    else if (flag == GL_Ext::flagOf("GL_EXT_texture_compression_etc"))
        return "GL_OES_compressed_ETC1_RGB8_texture";
    return nullptr;
}

// Asks the caller's function about a setting made from the extension name, such as
// "disable_GL_ARB_multitexture". Without a function nothing is disabled.
bool isDisabled(vlExtensionDisabled disabled, const char* name)
{
    if (disabled == nullptr)
        return false;
    const std::string setting = std::string("disable_") + name;
    return disabled(setting.c_str());
}
} // namespace

// Compares whole names, with case, one after the other, and gives the flag number rather than the
// table index. Null and unknown names give -1, which must be checked before it is used as a flag.
int GL_Ext::flagOf(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < kExtensionCount; ++i)
        if (std::strcmp(kGlExtensionNames[i], name) == 0)
            return flagOfNameIndex(i);
    return -1;
}

const char* GL_Ext::nameOf(int flag)
{
    if (flag < 0 || flag >= kFlagCount)
        return nullptr;
    if (flag < kNamesBeforeVersions)
        return kGlExtensionNames[flag];
    // A version flag is valid but has no extension name, so it gives null just as a number out of
    // range does.
    if (flag < kNamesBeforeVersions + kVersionFlags)
        return nullptr;
    // Past the version flags the table index is six lower: flag 225 is name 219.
    return kGlExtensionNames[flag - kVersionFlags];
}

// Looks for a whole name in a list separated by spaces. A plain substring search would not do,
// because "GL_EXT_texture" also occurs inside "GL_EXT_texture3D" and would be reported when only
// the longer name is listed.
bool GL_Ext::hasToken(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || *name == '\0')
        return false;
    const size_t length = std::strlen(name);
    // A match inside a longer name does not end the search; it goes on one character later, since
    // the exact name may still follow.
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
    {
        // The test for the start of the list comes first, so the character before it is never
        // read.
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

// Reads the leading major and minor numbers of a version string and ignores the rest: "2.1.0 Mesa"
// gives 2.1, as reading stops at the second dot. The result is never below 1.0, which is also the
// answer for null or for text that does not begin with a number.
double GL_Ext::parseVersion(const char* version)
{
    if (version == nullptr)
        return 1.0;
    // The digits are read by hand: strtod would follow the locale's decimal separator.
    const char* p = version;
    while (*p == ' ')
        ++p;
    double value = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p, digits = true)
        value = value * 10 + (*p - '0');
    // A fraction counts only after at least one digit. Each further digit weighs a tenth of the
    // one before, so "1.25" is 1 plus 0.2 plus 0.05.
    if (digits && *p == '.')
    {
        double scale = 0.1;
        for (++p; *p >= '0' && *p <= '9'; ++p, scale /= 10)
            value += (*p - '0') * scale;
    }
    return value < 1.0 ? 1.0 : value;
}

// Rebuilds all flags from the driver's extension list and version string. Clearing them first
// means that a second call keeps nothing from an earlier one, and a null list simply leaves the
// extension flags off.
void GL_Ext::detect(const char* extensions, const char* version, vlExtensionDisabled disabled)
{
    _flags.reset();
    const char* list = extensions != nullptr ? extensions : "";
    for (int i = 0; i < kExtensionCount; ++i)
    {
        const int flag = flagOfNameIndex(i);
        const char* name = kGlExtensionNames[i];
        // A disabled extension keeps its cleared flag whatever the driver lists. The setting uses
        // the table's own name, even where another name is searched for in the list.
        if (isDisabled(disabled, name))
            continue;
        const char* alternative = nullptr;
        const char* replacement = replacementName(flag, alternative);
        // With no alternative, the second search is given null, for which hasToken answers false.
        const bool found = replacement != nullptr
                               ? hasToken(list, replacement)
                               : hasToken(list, name) || hasToken(list, alternative);
        if (found)
            _flags.set(static_cast<size_t>(flag));
    }
    _version = parseVersion(version);
    // Tenths are compared on rounded numbers: "1.2" is read as 1.19999...
    const int tenths = static_cast<int>(_version * 10 + 0.5);
    // The lowest version for each version flag, in tenths and in flag order. A driver with version
    // 1.4 gives 14 and sets the first four flags, for 1.1 to 1.4, leaving 1.5 and 2.0 off; version
    // 4.6 gives 46 and sets all six.
    const int needed[] = {11, 12, 13, 14, 15, 20};
    // The version flags depend on the number alone: neither the extension list nor the disabling
    // function affects them.
    for (int i = 0; i < kVersionFlags; ++i)
        _flags.set(static_cast<size_t>(kVersion1_1 + i), tenths >= needed[i]);
}

// Window-system flags have no version numbers among them, so the table index is the flag itself
// and needs no conversion, unlike in GL_Ext.
int GL_WindowExt::flagOf(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < kExtensionCount; ++i)
        if (std::strcmp(kWindowExtensionNames[i], name) == 0)
            return i;
    return -1;
}

const char* GL_WindowExt::nameOf(int flag)
{
    return flag >= 0 && flag < kExtensionCount ? kWindowExtensionNames[flag] : nullptr;
}

// Works like the GL detection but without alternative names or a version: a flag is set when the
// extension is not disabled and its exact name is in the list. Earlier results are cleared first,
// and a null list sets nothing.
void GL_WindowExt::detect(const char* extensions, vlExtensionDisabled disabled)
{
    _flags.reset();
    const char* list = extensions != nullptr ? extensions : "";
    for (int i = 0; i < kExtensionCount; ++i)
        if (!isDisabled(disabled, kWindowExtensionNames[i]) &&
            GL_Ext::hasToken(list, kWindowExtensionNames[i]))
            _flags.set(static_cast<size_t>(i));
}

// The names of the framebuffer entry points, in a fixed order and number. An entry is identified
// by its position, so a name inserted or moved shifts the ones after it, and one left out would
// leave a null pointer at the end.
const char* const GL_Proc::kFramebufferNames[GL_Proc::kFramebufferEntryCount] = {
    "glIsRenderbufferEXT",          "glBindRenderbufferEXT",
    "glDeleteRenderbuffersEXT",     "glGenRenderbuffersEXT",
    "glRenderbufferStorageEXT",     "glGetRenderbufferParameterivEXT",
    "glIsFramebufferEXT",           "glBindFramebufferEXT",
    "glDeleteFramebuffersEXT",      "glGenFramebuffersEXT",
    "glCheckFramebufferStatusEXT",  "glFramebufferTexture1DEXT",
    "glFramebufferTexture2DEXT",    "glFramebufferTexture3DEXT",
    "glFramebufferRenderbufferEXT", "glGetFramebufferAttachmentParameterivEXT",
    "glGenerateMipmapEXT",
};

} // namespace Vor::Gfx
