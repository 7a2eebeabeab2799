#pragma once

// Developer aids of the shadow code: process-wide settings read by the shadow master, the
// z-pass-plus set-up and the render stages; a debug output channel for one-line messages;
// logs of the memory held by shadow arrays and of the C heap. Nothing here is stored.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <vector>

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
uint32_t LogTriangleArray(Logger logger, const ShadowVertexArrayTriangles& array,
                          const char* name);
uint32_t LogLineArray(Logger logger, const ShadowVertexArrayLines& array, const char* name);
uint32_t LogSegmentArray(Logger logger, const std::vector<ShadowEdgeSegment>& array,
                         const char* name);

// The C heap's used and free totals, within lines of the given name.
void LogHeap(const char* name);

} // namespace ShadowDebug

} // namespace orlend::shadows
