/*
 * Keeps the global switches for shadow debugging, writes trace and memory reports, and builds the
 * menu that flips those switches. The menu handlers take no arguments, so they work on the shared
 * settings and then ask for the active document's views to be updated. Text is formatted printf
 * style and sent to the debug output, to a caller's logger in the array reports, or also to a log
 * file in WriteDebugLog. Trace scopes share one depth counter that sets the indentation of
 * WriteIndented. AddEyeSunRay adds helper geometry to the model within one undo operation.
 */
#include "shadows/shadows/ShadowDebug.h"

#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CConstructionLine.h"
#include "components/CDrawingElement.h"
#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "geometry/CLineInterval.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "platform/win32/DebugOutput.h"
#include "render/ShellServices.h"
#include "render/api/IMorrelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"
#include "shadows/shadows/ShadowVertexArrays.h"
#include "shadows/shadows/ShadowVolumesBuilder.h"
#include "tools/CTarvioMenu.h"
#include "tools/TarvioMenuHelper.h"

#include <cmath>
#include <cstdarg>
#include <fcntl.h>
#include <malloc.h>
#include <numbers>
#include <unistd.h>

namespace orlend::shadows::ShadowDebug
{

namespace
{

struct Settings
{
    // 0 is never, 1 always and 2 when inside, as the menu handlers set them.
    int32_t zpassPlusMode = 2;
    bool zpassPlusTweak = true;
    bool polygonOffset = true;
    bool stencilSnapshot = false;
    // Bit value 1 stands for front sides, 2 for back sides and 4 for the caps, as in the menu.
    int32_t debugVolumeFlags = 0;
};

Settings g_settings;
int32_t g_traceDepth = 0;
// Becomes true after the first successful open of the log, which turns later opens from truncating
// to appending.
bool g_debugLogStarted = false;

utils::orlend_ustring FormatText(const char* format, va_list arguments)
{
    utils::orlend_ustring text;
    text.FormatV(format, arguments);
    return text;
}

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
    // An array with no vertex storage writes nothing and reports 0 bytes.
    if (array.VertexCapacity() <= 0)
    {
        return 0;
    }
    // Sizes follow capacity, so reserved but unused room is included: room for 8 vertices at 12
    // bytes and 6 quads of four 4 byte indices gives 96 + 96 = 192 bytes.
    const auto pointBytes = static_cast<uint32_t>(array.VertexCapacity()) * 12U;
    const auto perPrimitive = static_cast<uint32_t>(array.GetVerticesPerPrimitive());
    const auto primitiveCapacity = static_cast<uint32_t>(array.Primitives().capacity());
    const uint32_t indexBytes = primitiveCapacity * perPrimitive * 4U;
    const uint32_t total = pointBytes + indexBytes;
    // kind becomes part of the format itself, so it must not contain a percent sign; name is
    // passed as an argument instead.
    const utils::orlend_ustring format =
        utils::orlend_ustring("- %S: points size=(%u) capacity=(%u) bytes=(%u) ") +
        utils::orlend_ustring(kind) +
        utils::orlend_ustring(" size=(%u) capacity=(%u) bytes=(%u) total bytes=(%u)\n");
    WriteLine(logger, format.ToUtf8().c_str(), name, static_cast<uint32_t>(array.VertexCount()),
              static_cast<uint32_t>(array.VertexCapacity()), pointBytes,
              static_cast<uint32_t>(array.GetPrimitiveCount()), primitiveCapacity, indexBytes,
              total);
    if (array.GetPrimitiveCount() > 0)
    {
        // The filled count is used here, not the capacity. Six quads without sharing need 6 * 4 *
        // 12 = 288 bytes, so a total of 192 prints as about 0.667: the figure is a ratio, and a
        // smaller one means that sharing saves more.
        const uint32_t unshared =
            static_cast<uint32_t>(array.GetPrimitiveCount()) * perPrimitive * 12U;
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
    WriteDebugText(text);
}

void WriteIndented(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const utils::orlend_ustring text = FormatText(format, arguments);
    va_end(arguments);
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

uint32_t LogTriangleArray(Logger logger, const ShadowVertexArrayTriangles& array, const char* name)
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
    const auto bytes = static_cast<uint32_t>(array.capacity() * sizeof(ShadowEdgeSegment));
    WriteLine(logger, "- %S size=(%u) capacity=(%u) bytes=(%u)\n", name,
              static_cast<uint32_t>(array.size()), static_cast<uint32_t>(array.capacity()), bytes);
    return bytes;
}

void LogHeap(const char* name)
{
    // glibc reports totals only: the heap cannot be walked block by block, so the used-block
    // count and the largest block are not known and read 0, and a damaged heap is not seen.
    ShadowTraceScope scope(name);
    const struct mallinfo2 info = mallinfo2();
    // glibc counts the blocks it maps directly in hblkhd, apart from uordblks, so both are needed
    // for the bytes in use.
    const auto used = static_cast<uint32_t>(info.uordblks + info.hblkhd);
    const auto free = static_cast<uint32_t>(info.fordblks);
    const auto freeBlocks = static_cast<uint32_t>(info.ordblks + info.smblks);
    WriteIndented(info.arena == 0 && info.hblkhd == 0 ? "- OK empty heap\n" : "- OK end of heap\n");
    WriteIndented("- Found %u used blocks for total of %u bytes max block size= %u\n", 0U, used,
                  0U);
    WriteIndented("- Found %u free blocks for total %u bytes\n", freeBlocks, free);
    WriteIndented("- Total %u bytes or %lf Mb on heap\n", used + free,
                  static_cast<double>(used + free) / 1000000.0);
}

utils::orlend_ustring GetDebugLogPath()
{
    const utils::orlend_ustring folder = utils::GetUserStateFolder();
    // An empty result means that no state folder was found, and WriteDebugLog then skips the file.
    return folder.empty() ? folder : utils::AppendPathComponent(folder, u"debug.log");
}

void WriteDebugLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const utils::orlend_ustring text = FormatText(format, arguments);
    va_end(arguments);
    WriteDebugText(text);

    const utils::orlend_ustring path = GetDebugLogPath();
    if (path.empty())
    {
        return;
    }
    // The first open that succeeds in a run empties the old log, and later ones append. The flag
    // is set after the open, so a failed attempt leaves the truncation to the next call.
    const int mode = g_debugLogStarted ? O_APPEND : O_TRUNC;
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, O_CLOEXEC
    // closes the descriptor when the process runs exec, and mode 0600 limits a newly created file
    // to its owner.
    const int file =
        ::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | mode, 0600);
    if (file < 0)
    {
        return;
    }
    g_debugLogStarted = true;
    const std::string utf8 = text.ToUtf8();
    const char* data = utf8.data();
    std::size_t left = utf8.size();
    // write may accept only part of the data, so the loop advances by what was taken. An error or
    // a zero result drops the rest; the text has already gone to the debug output.
    while (left > 0)
    {
        const ssize_t written = ::write(file, data, left);
        if (written <= 0)
        {
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(file);
}

namespace
{

void RedrawViews()
{
    render::UpdateActiveDocumentViews();
}

void UseZpassPlusAlways()
{
    SetZpassPlusMode(1);
    RedrawViews();
}

void UseZpassPlusWhenInside()
{
    SetZpassPlusMode(2);
    RedrawViews();
}

void UseZpassPlusNever()
{
    SetZpassPlusMode(0);
    RedrawViews();
}

void ToggleTweak()
{
    SetZpassPlusTweak(!GetZpassPlusTweak());
    RedrawViews();
}

void TogglePolygonOffset()
{
    SetPolygonOffset(!GetPolygonOffset());
    RedrawViews();
}

void ToggleSnapshot()
{
    SetStencilSnapshot(!GetStencilSnapshot());
    RedrawViews();
}

void ChooseEyeSunRay()
{
    AddEyeSunRay();
    RedrawViews();
}

void ToggleVolumeBit(int32_t bit)
{
    SetDebugVolumeFlags(GetDebugVolumeFlags() ^ bit);
    RedrawViews();
}

void ToggleAllVolumes()
{
    const int32_t flags = GetDebugVolumeFlags();
    // If one of the three volumes is on, this switches all three off: flags 2 become 0, and 0
    // become 7. Masking with ~7 leaves higher bits alone, so 10 becomes 8.
    SetDebugVolumeFlags((flags & 7) != 0 ? flags & ~7 : flags | 7);
    RedrawViews();
}

void ToggleFrontSides()
{
    ToggleVolumeBit(1);
}

void ToggleBackSides()
{
    ToggleVolumeBit(2);
}

void ToggleCaps()
{
    ToggleVolumeBit(4);
}

constexpr unsigned kChecked = 8;
constexpr unsigned kGrayed = 1;

unsigned CheckedIf(bool on)
{
    return on ? kChecked : 0;
}

} // namespace

render::CTarvioMenu* BuildMenu()
{
    render::CTarvioMenu* menu = render::TarvioMenuHelper::NewPopupMenu();
    if (menu == nullptr)
    {
        return nullptr;
    }
    // The check marks are worked out from the settings at this moment, so a menu built earlier
    // does not follow later changes.
    const int32_t mode = GetZpassPlusMode();
    if (render::CTarvioMenu* zpassPlus = menu->AddSubMenu(u"Use Zpass+"))
    {
        zpassPlus->AddItem(u"Always", &UseZpassPlusAlways, CheckedIf(mode == 1), 0);
        zpassPlus->AddItem(u"When Inside", &UseZpassPlusWhenInside, CheckedIf(mode == 2), 0);
        zpassPlus->AddItem(u"Never", &UseZpassPlusNever, CheckedIf(mode == 0), 0);
        delete zpassPlus;
    }
    // Grayed while the mode is never, but the check mark still shows the stored setting.
    menu->AddItem(u"Use Zpass+ tweak", &ToggleTweak,
                  CheckedIf(GetZpassPlusTweak()) | (mode == 0 ? kGrayed : 0), 0);
    menu->AddItem(u"Use Polygon Offset", &TogglePolygonOffset, CheckedIf(GetPolygonOffset()), 0);
    menu->AddItem(u"Do Stencil Snapshot", &ToggleSnapshot, CheckedIf(GetStencilSnapshot()), 0);
    menu->AddItem(u"Add Eye/Sun Ray", &ChooseEyeSunRay, 0, 0);
    if (render::CTarvioMenu* volumes = menu->AddSubMenu(u"Draw Debug Volumes"))
    {
        const int32_t flags = GetDebugVolumeFlags();
        volumes->AddItem(u"All", &ToggleAllVolumes, CheckedIf((flags & 7) == 7), 0);
        volumes->AddItem(u"Front Sides", &ToggleFrontSides, CheckedIf((flags & 1) != 0), 0);
        volumes->AddItem(u"Back Sides", &ToggleBackSides, CheckedIf((flags & 2) != 0), 0);
        volumes->AddItem(u"ZPP Caps", &ToggleCaps, CheckedIf((flags & 4) != 0), 0);
        delete volumes;
    }
    return menu;
}

void AddEyeSunRay()
{
    render::IMorrelView* view = render::GetCurrentMorrelView();
    if (view == nullptr)
    {
        return;
    }
    model::CTarvioModel* model = view->GetModel();
    const scenes::CCamera* camera = view->GetCamera();
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    appearance::CShadowInfo* info = model != nullptr ? model->GetShadowInfo() : nullptr;
    model::CComponent* active = model::CTarvioModel::GetActiveComponent(model);
    model::CUndoManager* undo = model != nullptr ? model->GetUndoManager() : nullptr;
    // Everything is checked before StartOperation, so none of these early returns leaves an undo
    // operation open. The height test also keeps the aspect ratio below from dividing by zero.
    if (camera == nullptr || definition == nullptr || info == nullptr || active == nullptr ||
        undo == nullptr || definition->GetViewportHeight() <= 0)
    {
        return;
    }
    undo->StartOperation(0, u"Test");

    const geometry::CPoint3d eye = camera->GetEye();
    geometry::CLineInterval ray;
    ray.InitFromLine(geometry::CLine3d(eye, info->GetSunDirection()), false, true);
    active->Add(new model::CConstructionLine(ray));

    const geometry::CVector3d direction = camera->GetDirection();
    const geometry::CVector3d up = camera->GetUp();
    // direction and up are used unscaled below, so the rectangle has the right size when both have
    // length 1; only right is normalized here.
    geometry::CVector3d right = direction.Cross(up);
    right.Normalize();
    const double nearDistance = definition->GetNearDistance();
    // Half the height of the near rectangle, from half the view angle turned from degrees to
    // radians. For 90 degrees and a near distance of 2, tan(45 degrees) * 2 = 2; an 800 x 400
    // viewport then makes w = 4.
    const double h =
        std::tan(camera->GetFieldOfView() * std::numbers::pi / 180.0 / 2.0) * nearDistance;
    const double w = h * definition->GetViewportWidth() / definition->GetViewportHeight();
    const geometry::CPoint3d centre = eye + direction * nearDistance;
    // The corners run round the rectangle, bottom left, bottom right, top right, top left, so
    // joining neighbours draws its outline and not a diagonal.
    const geometry::CPoint3d corners[4] = {
        centre - up * h - right * w,
        centre - up * h + right * w,
        centre + up * h + right * w,
        centre + up * h - right * w,
    };
    model::CVertex* cornerVertices[4];
    for (int i = 0; i < 4; ++i)
    {
        cornerVertices[i] = new model::CVertex(corners[i]);
    }
    auto addEdge = [&](model::CVertex* a, model::CVertex* b)
    {
        auto* edge = new model::CEdge(a, b, false);
        edge->SetCastsShadows(false);
        active->Add(edge);
    };
    for (int i = 0; i < 4; ++i)
    {
        addEdge(cornerVertices[i], cornerVertices[(i + 1) % 4]);
    }
    for (model::CVertex* corner : cornerVertices)
    {
        // Each line to a corner gets its own eye vertex, four in all, at the same position.
        addEdge(new model::CVertex(eye), corner);
    }
    undo->CommitOperation(3);
}

} // namespace orlend::shadows::ShadowDebug

namespace orlend::shadows
{

ShadowTraceScope::ShadowTraceScope(const char* name) : m_name(name != nullptr ? name : "")
{
    // The depth rises before the opening line is written, so a scope opened at depth 0 is already
    // indented by one step. The stopwatch starts last, which leaves that output out of the
    // measured time.
    ShadowDebug::SetTraceDepth(ShadowDebug::GetTraceDepth() + 1);
    ShadowDebug::WriteIndented("> %s\n", m_name.c_str());
    m_stopwatch.Restart();
}

ShadowTraceScope::~ShadowTraceScope()
{
    // The time is read before anything is written, and the depth falls last so that the closing
    // line has the same indentation as the opening one.
    const double seconds = m_stopwatch.GetElapsedSeconds();
    ShadowDebug::WriteIndented("< %s took %lf\n", m_name.c_str(), seconds);
    ShadowDebug::SetTraceDepth(ShadowDebug::GetTraceDepth() - 1);
}

} // namespace orlend::shadows
