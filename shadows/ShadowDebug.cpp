/*
 * Holds the process-wide debug settings and trace depth of the shadow code and turns printf-style
 * messages into debug output. The Write functions format their arguments once and end in
 * WriteDebugText, which passes the finished text to the system. The array logs share one template
 * and go through WriteLine, which takes the caller's logger or falls back to the debug output. The
 * settings and the depth are plain globals without locking, so callers on several threads must
 * order their own access.
 */
#include "shadows/ShadowDebug.h"

#include "platform/win32/DebugOutput.h"
#include "shadows/ShadowVertexArrays.h"
#include "shadows/ShadowVolumesBuilder.h"

#include <malloc.h>

#include <cstdarg>

namespace orlend::shadows::ShadowDebug
{

namespace
{

struct Settings
{
    int32_t zpassPlusMode = 2;
    bool zpassPlusTweak = true;
    bool polygonOffset = true;
    bool stencilSnapshot = false;
    int32_t debugVolumeFlags = 0;
};

Settings g_settings;
// Kept apart from Settings, so ResetSettings does not disturb scopes that are still open.
int32_t g_traceDepth = 0;

utils::orlend_ustring FormatText(const char* format, va_list arguments)
{
    utils::orlend_ustring text;
    text.FormatV(format, arguments);
    return text;
}

// A null logger selects WriteDebugText. The text is complete before the logger runs, so a logger
// never handles the argument list.
void WriteLine(Logger logger, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const utils::orlend_ustring text = FormatText(format, arguments);
    va_end(arguments);
    (logger != nullptr ? logger : &WriteDebugText)(text);
}

// Points and primitives of an indexed array, with the saving against unshared vertices.
template <class Array>
uint32_t LogArray(Logger logger, const Array& array, const char* name, const char* kind)
{
    // Capacity decides, not size: an array that was emptied but still holds its storage is logged
    // and counted.
    if (array.VertexCapacity() <= 0)
    {
        return 0;
    }
    // Bytes follow the reserved capacity, at 12 per point and 4 per index. Room for 100 points and
    // 50 primitives of 4 vertices gives 1200 + 800 = 2000 bytes.
    const auto pointBytes = static_cast<uint32_t>(array.VertexCapacity()) * 12U;
    const auto perPrimitive = static_cast<uint32_t>(array.GetVerticesPerPrimitive());
    const auto primitiveCapacity = static_cast<uint32_t>(array.Primitives().capacity());
    const uint32_t indexBytes = primitiveCapacity * perPrimitive * 4U;
    const uint32_t total = pointBytes + indexBytes;
    // The kind becomes part of the format string itself, so it must not contain a percent sign;
    // the array's name goes in as an argument instead.
    const utils::orlend_ustring format = utils::orlend_ustring(
        "- %S: points size=(%u) capacity=(%u) bytes=(%u) ") + utils::orlend_ustring(kind) +
        utils::orlend_ustring(" size=(%u) capacity=(%u) bytes=(%u) total bytes=(%u)\n");
    WriteLine(logger, format.ToUtf8().c_str(), name,
              static_cast<uint32_t>(array.VertexCount()),
              static_cast<uint32_t>(array.VertexCapacity()), pointBytes,
              static_cast<uint32_t>(array.GetPrimitiveCount()), primitiveCapacity, indexBytes,
              total);
    // Without primitives the unshared size would be 0 and the division below would have no
    // meaning.
    if (array.GetPrimitiveCount() > 0)
    {
        const uint32_t unshared = static_cast<uint32_t>(array.GetPrimitiveCount()) * perPrimitive *
                                  12U;
        // The last figure is the ratio of held bytes to unshared bytes. For 50 primitives of 4
        // vertices the unshared size is 50 * 4 * 12 = 2400, so 2000 held bytes print about 0.83;
        // below 1 means that sharing takes less memory.
        WriteLine(logger, "- %S: non indexed bytes=(%u) savings=%lf\n", name, unshared,
                  static_cast<double>(total) / static_cast<double>(unshared));
    }
    return total;
}

} // namespace

int32_t GetZpassPlusMode()
{
    return g_settings.zpassPlusMode;
}

void SetZpassPlusMode(int32_t mode)
{
    g_settings.zpassPlusMode = mode;
}

bool GetZpassPlusTweak()
{
    return g_settings.zpassPlusTweak;
}

void SetZpassPlusTweak(bool on)
{
    g_settings.zpassPlusTweak = on;
}

bool GetPolygonOffset()
{
    return g_settings.polygonOffset;
}

void SetPolygonOffset(bool on)
{
    g_settings.polygonOffset = on;
}

bool GetStencilSnapshot()
{
    return g_settings.stencilSnapshot;
}

void SetStencilSnapshot(bool on)
{
    g_settings.stencilSnapshot = on;
}

int32_t GetDebugVolumeFlags()
{
    return g_settings.debugVolumeFlags;
}

void SetDebugVolumeFlags(int32_t flags)
{
    g_settings.debugVolumeFlags = flags;
}

void ResetSettings()
{
    // Assigning a fresh Settings reuses the member initialisers, so start values have to be
    // changed only in the struct.
    g_settings = Settings();
}

void WriteDebugText(const utils::orlend_ustring& text)
{
    OutputDebugStringW(text.c_str());
}

void WriteDebugOutput(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const utils::orlend_ustring text = FormatText(format, arguments);
    va_end(arguments);
    // The text is already formatted and goes out verbatim, so a percent sign that came in through
    // an argument is not read as a format again.
    WriteDebugText(text);
}

void WriteIndented(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const utils::orlend_ustring text = FormatText(format, arguments);
    va_end(arguments);
    // The indentation goes out as separate writes before the text. A depth of 0 or below writes
    // none.
    for (int32_t i = 0; i < g_traceDepth; ++i)
    {
        WriteDebugText(u"  ");
    }
    WriteDebugText(text);
}

int32_t GetTraceDepth()
{
    return g_traceDepth;
}

void SetTraceDepth(int32_t depth)
{
    g_traceDepth = depth;
}

uint32_t LogQuadArray(Logger logger, const ShadowVertexArrayQuads& array, const char* name)
{
    return LogArray(logger, array, name, "quads");
}

uint32_t LogTriangleArray(Logger logger, const ShadowVertexArrayTriangles& array,
                          const char* name)
{
    return LogArray(logger, array, name, "tris");
}

uint32_t LogLineArray(Logger logger, const ShadowVertexArrayLines& array, const char* name)
{
    return LogArray(logger, array, name, "lines");
}

uint32_t LogSegmentArray(Logger logger, const std::vector<ShadowEdgeSegment>& array,
                         const char* name)
{
    if (array.capacity() == 0)
    {
        return 0;
    }
    // Counts reserved segments as well as used ones, in line with the other array logs.
    const auto bytes = static_cast<uint32_t>(array.capacity() * sizeof(ShadowEdgeSegment));
    WriteLine(logger, "- %S size=(%u) capacity=(%u) bytes=(%u)\n", name,
              static_cast<uint32_t>(array.size()), static_cast<uint32_t>(array.capacity()),
              bytes);
    return bytes;
}

void LogHeap(const char* name)
{
    // glibc reports totals only: the heap cannot be walked block by block, so the used-block
    // count and the largest block are not known and read 0.
    WriteIndented("> %S\n", name);
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps directly are counted in hblkhd and not in uordblks, so both are
    // needed for the bytes in use.
    const auto used = static_cast<uint32_t>(info.uordblks + info.hblkhd);
    const auto free = static_cast<uint32_t>(info.fordblks);
    const auto freeBlocks = static_cast<uint32_t>(info.ordblks + info.smblks);
    // The heap is called empty when malloc holds neither arena space nor directly mapped blocks.
    WriteIndented(info.arena == 0 && info.hblkhd == 0 ? "- OK empty heap\n" : "- OK end of heap\n");
    WriteIndented("- Found %u used blocks for total of %u bytes max block size= %u\n", 0U, used,
                  0U);
    WriteIndented("- Found %u free blocks for total %u bytes\n", freeBlocks, free);
    // A megabyte is taken as 1000000 bytes here, so 2500000 bytes print as 2.5.
    WriteIndented("- Total %u bytes or %lf Mb on heap\n", used + free,
                  static_cast<double>(used + free) / 1000000.0);
    WriteIndented("< %S\n", name);
}

} // namespace orlend::shadows::ShadowDebug
