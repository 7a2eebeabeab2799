#pragma once

// Developer aids of the shadow code: process-wide settings read by the shadow master, the
// z-pass-plus set-up and the render stages; a debug output channel for one-line messages;
// logs of the memory held by shadow arrays and of the C heap. Nothing here is stored.

#include "foundation/orlend_ustring.h"
#include "shadows/shadows/Stopwatch.h"

#include <cstdint>
#include <vector>

namespace orlend::render
{
class CTarvioMenu;
}

namespace orlend::shadows
{

class ShadowVertexArrayLines;
class ShadowVertexArrayQuads;
class ShadowVertexArrayTriangles;
struct ShadowEdgeSegment;

namespace ShadowDebug
{

// 1 "Always", 2 "When Inside", 0 "Never".
int32_t GetZpassPlusMode();
void SetZpassPlusMode(int32_t mode);
// Nudge a light nearly parallel to the near plane.
bool GetZpassPlusTweak();
void SetZpassPlusTweak(bool on);
// The volumes are drawn with polygon offset 1, 1.
bool GetPolygonOffset();
void SetPolygonOffset(bool on);
// The next full-shadow frame writes the stencil buffer to numbered pictures.
bool GetStencilSnapshot();
void SetStencilSnapshot(bool on);
// Bit 1 front sides, 2 back sides, 4 z-pass-plus caps drawn visibly.
int32_t GetDebugVolumeFlags();
void SetDebugVolumeFlags(int32_t flags);
// Every setting back to its start value.
void ResetSettings();

// printf-style (the program's formatting), then the text to the debug output.
void WriteDebugOutput(const char* format, ...);
// The text verbatim, never taken as a format.
void WriteDebugText(const utils::orlend_ustring& text);
// Two spaces per open trace scope, then the formatted text.
void WriteIndented(const char* format, ...);
// The number of open trace scopes.
int32_t GetTraceDepth();
void SetTraceDepth(int32_t depth);

// Where the logs below write; the debug output by default.
using Logger = void (*)(const utils::orlend_ustring& line);

// Memory of an array: a line with its points and primitives, and for arrays with primitives
// the saving against unshared vertices; returns the bytes held (0 without capacity).
uint32_t LogQuadArray(Logger logger, const ShadowVertexArrayQuads& array, const char* name);
uint32_t LogTriangleArray(Logger logger, const ShadowVertexArrayTriangles& array, const char* name);
uint32_t LogLineArray(Logger logger, const ShadowVertexArrayLines& array, const char* name);
uint32_t LogSegmentArray(Logger logger, const std::vector<ShadowEdgeSegment>& array,
                         const char* name);

// The C heap's used and free totals, within a trace scope of the given name.
void LogHeap(const char* name);

// Formatted like WriteDebugOutput, written to the debug output and to "debug.log" in the
// user's state folder: the first write of a run starts the file afresh, later ones append.
// The file is never opened through a symbolic link; a file that cannot be opened is skipped.
void WriteDebugLog(const char* format, ...);
// Where WriteDebugLog writes; empty when the state folder cannot be made.
utils::orlend_ustring GetDebugLogPath();

// The developer menu of the shadow settings panel, made through the application's menu
// service; null without one. The caller shows and deletes it.
render::CTarvioMenu* BuildMenu();
// Adds to the current view's model a guide along the sun from the eye and the outline of
// the near plane joined to the eye, as one undoable operation; nothing without a view.
void AddEyeSunRay();

} // namespace ShadowDebug

// A timed scope of the debug output: "> name" when it opens and "< name took seconds" when
// it closes, both indented by the scopes open around it.
class ShadowTraceScope
{
public:
    explicit ShadowTraceScope(const char* name);
    ~ShadowTraceScope();
    ShadowTraceScope(const ShadowTraceScope&) = delete;
    ShadowTraceScope& operator=(const ShadowTraceScope&) = delete;

private:
    utils::orlend_ustring m_name;
    Stopwatch m_stopwatch;
};

} // namespace orlend::shadows
