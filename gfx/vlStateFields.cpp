/*
 * Translates between built-in render-state field numbers and their names. A field's number is its
 * position in the name table. The lookup expects text that has already been through
 * vlNormalizeStateName, because its comparisons are case-sensitive and do not skip underscores.
 */
#include "gfx/vlStateFields.h"

#include "platform/engine/VLCore/vlString.h"

#include <cctype>
#include <cstring>
#include <string>

namespace Vor::Gfx
{

namespace
{
// The order is the numbering: inserting or moving a name renumbers the fields after it, and the
// matrices must keep starting at kFirstMatrixStateField. Names have to be lower case and free of
// underscores, or normalised text could not match them.
const char* const kFieldNames[kBuiltInStateFieldCount] = {
    "constant.zero",
    "constant.blendhelper",
    "material.ambient",
    "material.diffuse",
    "material.specular",
    "material.emission",
    "material.shininess",
    "light.point.ambient",
    "light.point.diffuse",
    "light.point.specular",
    "light.point.ambientmaterial",
    "light.point.diffusematerial",
    "light.point.specularmaterial",
    "light.point.position",
    "light.point.attenuation",
    "light.directional.ambient",
    "light.directional.diffuse",
    "light.directional.specular",
    "light.directional.direction",
    "light.directional.half",
    "light.directional.ambientmaterial",
    "light.directional.diffusematerial",
    "light.directional.specularmaterial",
    "light.spot.ambient",
    "light.spot.diffuse",
    "light.spot.specular",
    "light.spot.position",
    "light.spot.direction",
    "light.spot.attenuation",
    "light.spot.ambientmaterial",
    "light.spot.diffusematerial",
    "light.spot.specularmaterial",
    "lightmodel.sceneambient",
    "lightmodel.sceneambientmaterial",
    "lightmodel.lightingambient",
    "lightmodel.lightingambientnonspot",
    "fog.color",
    "fog.parameters",
    "point.size",
    "point.attenuation",
    "matrix.model",
    "matrix.view",
    "matrix.modelview",
    "matrix.projection",
    "matrix.mvp",
    "matrix.texture",
    "matrix.blending",
};

std::string withoutDots(const char* text)
{
    std::string result;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != '.')
            result += *c;
    return result;
}
} // namespace

const char* vlBuiltInStateFieldName(unsigned field)
{
    return field < kBuiltInStateFieldCount ? kFieldNames[field] : nullptr;
}

const char* vlNormalizeStateName(const char* text)
{
    if (text == nullptr)
        return nullptr;
    std::string normalized;
    // The cast is needed because tolower is undefined for negative values other than EOF, and a
    // plain char may be negative.
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != '_')
            normalized += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return Core::vlInternalStringPool::getDefault()->setString(normalized.c_str());
}

int vlFindBuiltInStateField(const char* normalized)
{
    if (normalized == nullptr)
        return -1;
    for (unsigned field = 0; field < kBuiltInStateFieldCount; ++field)
        if (std::strcmp(kFieldNames[field], normalized) == 0)
            return static_cast<int>(field);
    // The exact pass runs over the whole table first, so a name spelled with its dots wins over a
    // dotless match. "Fog_Color" arrives as "fogcolor", fails above, and matches field 36 here
    // once "fog.color" loses its dot.
    const std::string bare = withoutDots(normalized);
    for (unsigned field = 0; field < kBuiltInStateFieldCount; ++field)
        if (withoutDots(kFieldNames[field]) == bare)
            return static_cast<int>(field);
    return -1;
}

} // namespace Vor::Gfx
