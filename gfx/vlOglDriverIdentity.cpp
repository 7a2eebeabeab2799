// The device the OpenGL context runs on, as the driver database learns it: the GL vendor,
// renderer and version strings and the driver's own version.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLCore/vlDriverDatabase.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

namespace
{
// The database's property numbers.
constexpr int kPropertyApi = 2;
constexpr int kPropertyVersion = 3;
constexpr int kPropertyVendor = 4;
constexpr int kPropertyRenderer = 5;
constexpr int kPropertyDriverVersion = 6;

// glGetString answers null when no GL context is current; the database then receives a readable
// word instead of a null pointer.
const char* glStringOrUnknown(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "UNKNOWN";
}

// Reads up to four dot-separated numbers, each kept to 16 bits; the parts read.
int parseVersionParts(const char* text, uint16_t parts[4])
{
    // Reading stops at the first character that does not fit: "20.3.1-devel" gives 20, 3 and 1,
    // and text that starts with no digit gives 0 parts.
    int count = 0;
    const char* p = text;
    while (count < 4 && *p >= '0' && *p <= '9')
    {
        unsigned value = 0;
        // Limiting after every digit keeps long numbers from overflowing: 70000 becomes 65535.
        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min(value * 10 + static_cast<unsigned>(*p - '0'), 0xFFFFu);
        parts[count++] = static_cast<uint16_t>(value);
        if (*p != '.')
            break;
        ++p;
    }
    return count;
}
} // namespace

bool vlOglVisualContext::parseMesaVersion(const char* glVersion, Core::vlDriverVersion& version)
{
    version = Core::vlDriverVersion();
    if (glVersion == nullptr)
        return false;
    const char* mesa = std::strstr(glVersion, "Mesa ");
    if (mesa == nullptr)
        return false;
    // The 5 skips "Mesa " itself, so "3.0 Mesa 20.3.1" is read from "20.3.1". A version of all
    // zeros counts as not found.
    return parseVersionParts(mesa + 5, version.parts) > 0 && !version.isZero();
}

void vlOglVisualContext::internalGetDriverVersion(Core::vlDriverVersion* version)
{
    if (version == nullptr)
        return;
    *version = Core::vlDriverVersion();
    UINT parts[3] = {};
    if (wglGetCurrentDriverVersion(parts))
    {
        // WGL supplies three parts, and the fourth keeps its default.
        for (int i = 0; i < 3; ++i)
            version->parts[i] = static_cast<uint16_t>(parts[i] > 0xFFFF ? 0xFFFF : parts[i]);
        if (!version->isZero())
            return;
    }
    // Reached when WGL fails or reports only zeros; if the GL string names no Mesa version either,
    // the result stays zero.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    parseMesaVersion(text, *version);
}

void vlOglVisualContext::detectDriverDatabaseProperties(Core::vlDriverDatabase* database)
{
    if (database == nullptr)
        return;
    const char* vendor = glStringOrUnknown(GL_VENDOR);
    const char* renderer = glStringOrUnknown(GL_RENDERER);
    const char* version = glStringOrUnknown(GL_VERSION);
    database->setProperty(kPropertyApi, "ogl");
    database->setProperty(kPropertyVersion, version);
    database->setProperty(kPropertyVendor, vendor);
    database->setProperty(kPropertyRenderer, renderer);
    Core::vlDriverVersion driver;
    internalGetDriverVersion(&driver);
    // An unknown driver version is not stored, so no zero version is recorded as if it were real.
    if (!driver.isZero())
    {
        char text[32];
        driver.formatString(text, sizeof(text));
        database->setProperty(kPropertyDriverVersion, text);
    }
}

} // namespace Vor::Gfx
