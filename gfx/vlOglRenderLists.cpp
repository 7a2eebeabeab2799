// Render lists: draws recorded once as GL display lists, each with a copy of its draw record,
// and replayed while the state still matches what was recorded; and the filling of the draw
// record of every draw.

#include "gfx/vlIndexArray.h"
#include "gfx/vlOglVertexArray.h"
#include "gfx/vlOglVisualContext.h"

#include <GL/gl.h>
#include <algorithm>

namespace Vor::Gfx
{

namespace
{

constexpr int kRenderListGrowth = 10;

// The table is held as an untyped pointer; a null one passes through the cast unchanged, so each
// caller tests the result before using it.
vlRenderListTable* renderLists(void* table)
{
    return static_cast<vlRenderListTable*>(table);
}

// Whether replaying a record under the refreshed copy would draw what was recorded.
bool sameDrawState(const DisplayListInfo& recorded, const DisplayListInfo& now)
{
    for (int stage = 0; stage < 8; ++stage)
    {
        if (recorded.textureEnable[stage] != now.textureEnable[stage])
            return false;
        // The set number counts only for an enabled stage; two records that differ just in the set
        // of a disabled stage still match.
        if (recorded.textureEnable[stage] && recorded.textureSet[stage] != now.textureSet[stage])
            return false;
    }
    return recorded.vertexMask == now.vertexMask && recorded.hasPositions == now.hasPositions &&
           recorded.hasNormals == now.hasNormals && recorded.hasTangents == now.hasTangents &&
           recorded.hasBinormals == now.hasBinormals && recorded.hasColors == now.hasColors;
}

} // namespace

// Returns -1 when there is no table. The new list starts with no records, whatever its element
// held before.
int vlOglVisualContext::createRenderList()
{
    vlRenderListTable* table = renderLists(_pDLists);
    if (table == nullptr)
        return -1;
    const int handle = table->getFreeElement(kRenderListGrowth);
    table->get(handle)->records.clear();
    _bBuildDListFailed = false;
    return handle;
}

void vlOglVisualContext::deleteRenderList(int list)
{
    vlRenderListTable* table = renderLists(_pDLists);
    vlRenderList* renderList = table != nullptr ? table->get(list) : nullptr;
    if (renderList == nullptr)
        return;
    // The GL names must be released before the records are cleared, because the loop reads them
    // from there. Zero is not a valid display list name, so such records are skipped.
    for (const DisplayListInfo& record : renderList->records)
        if (record.displayList != 0)
            glDeleteLists(record.displayList, 1);
    renderList->records.clear();
    renderList->records.shrink_to_fit();
    // Deleting the list being recorded also ends its recording, so a later startDList does not
    // append to a freed element.
    if (_currentDListHandle == list)
        _currentDListHandle = -1;
    table->freeElement(list);
}

void vlOglVisualContext::beginRenderListDraw(int list)
{
    vlRenderListTable* table = renderLists(_pDLists);
    // An unknown list leaves the current handle and the failure flag as they were.
    if (table == nullptr || table->get(list) == nullptr)
        return;
    _bBuildDListFailed = false;
    _currentDListHandle = list;
}

// Returns false if a draw since beginRenderListDraw could not be captured faithfully; the records
// made so far stay in the list.
bool vlOglVisualContext::endRenderListDraw()
{
    _currentDListHandle = -1;
    return !_bBuildDListFailed;
}

bool vlOglVisualContext::executeRenderList(int list)
{
    vlRenderListTable* table = renderLists(_pDLists);
    vlRenderList* renderList = table != nullptr ? table->get(list) : nullptr;
    if (renderList == nullptr)
        return false;
    // All records are checked before the first one is replayed, so a false result means nothing
    // was drawn. An empty list passes and returns true.
    for (const DisplayListInfo& record : renderList->records)
    {
        DisplayListInfo now = record;
        // With a null array, only the vertex mask and the stage mapping are recomputed from
        // current state; the attribute flags and textureSetCount keep their recorded values.
        getVAInfo(now, nullptr);
        if (!sameDrawState(record, now))
            return false;
    }
    for (const DisplayListInfo& record : renderList->records)
    {
        glCallList(record.displayList);
        // Clamping comes before the cast, since a count of -1 would otherwise become a huge
        // unsigned number.
        addStatistic(kCounterVertices, static_cast<uint64_t>(std::max(record.vertexCount, 0)));
        addStatistic(kCounterTriangles, static_cast<uint64_t>(std::max(record.triangleCount, 0)));
        addStatistic(kCounterDrawCalls, 1);
    }
    return true;
}

void vlOglVisualContext::startDList()
{
    vlRenderListTable* table = renderLists(_pDLists);
    vlRenderList* renderList =
        table != nullptr && _currentDListHandle >= 0 ? table->get(_currentDListHandle) : nullptr;
    if (renderList == nullptr)
        return;
    // Handle 0 counts as a bound shader; only negative handles mean none.
    const bool shaderBound = _internalVertexShaderHandle >= 0 || _internalPixelShaderHandle >= 0;
    const bool softwareBlending = _vtxBlendInSoftware && _vtxBlendEnable &&
                                  _pVertexArray != nullptr &&
                                  _pVertexArray->getVertexFormat().getBlendWeightCount() > 0;
    // Such a draw depends on state the display list does not capture.
    if (shaderBound || softwareBlending)
        _bBuildDListFailed = true;
    DisplayListInfo record;
    record.displayList = glGenLists(1);
    // The record is appended before the draw is described, because updateDListInfo fills in the
    // last record of the list.
    renderList->records.push_back(record);
    // GL_COMPILE stores the commands without executing them, so the draw appears only once
    // executeRenderList calls the list.
    glNewList(record.displayList, GL_COMPILE);
    _bCompilingDL = true;
}

void vlOglVisualContext::endDList()
{
    // Needs the handle that startDList saw, so this must run before endRenderListDraw resets it to
    // -1.
    if (_currentDListHandle >= 0 && _bCompilingDL)
        glEndList();
    _bCompilingDL = false;
}

void vlOglVisualContext::updateDListInfo(vlVertexArray* array, int offset)
{
    auto* record = static_cast<DisplayListInfo*>(_immediateDisplayListInfo);
    vlRenderListTable* table = renderLists(_pDLists);
    if (_bCompilingDL && table != nullptr && _currentDListHandle >= 0)
        if (vlRenderList* renderList = table->get(_currentDListHandle);
            renderList != nullptr && !renderList->records.empty())
            record = &renderList->records.back();
    // While compiling, this points into the records vector, so it is valid only until the vector
    // grows or is cleared.
    _currentDisplayListInfo = record;
    if (record == nullptr)
        return;
    getVAInfo(*record, array);
    // The same offset counts indices in an indexed draw and vertices otherwise: 36 gives
    // indexOffset 36 and vertexOffset 0 with an index array, and the reverse without.
    if (_pIndexArray != nullptr)
    {
        record->vertexOffset = 0;
        record->indexOffset = offset;
    }
    else
    {
        record->vertexOffset = offset;
        record->indexOffset = 0;
    }
}

void vlOglVisualContext::getVAInfo(DisplayListInfo& info, vlVertexArray* array)
{
    info.vertexMask = _vMask;
    if (array != nullptr)
    {
        info.vertexArray = vlOglVertexArray1_1::dynamicCast(array);
        // An attribute counts only if the array has it and the current mask lets it through.
        const vlVertexFormat format(_vMask & array->getVertexFormat().getFlags());
        info.textureSetCount = format.getTextureCoordCount();
        info.hasPositions = format.hasPositions();
        info.hasNormals = format.hasNormals();
        info.hasBinormals = format.hasBinormals();
        info.hasTangents = format.hasTangents();
        // Vertex colors are dropped only when all three conditions hold: _no_VA_color, lighting
        // on, and no material component taken from them.
        info.hasColors =
            format.hasVertexColors() && !(_no_VA_color && _bLightingEnabled &&
                                          _materialColorMode == VL_GFX_MATERIAL_COMPONENT_NONE);
    }
    const int stages = std::clamp(_iNumTexStages, 0, 8);
    const bool shaderMode = _vertexPipelineMode == VL_GFX_VERTEX_PIPELINE_MODE_SHADER;
    for (int stage = 0; stage < 8; ++stage)
    {
        bool enabled = false;
        int set = 0;
        if (stage < stages && shaderMode)
        {
            // In shader mode stage n reads set n: with two sets, stages 0 and 1 are enabled and
            // the rest are off with set 0.
            enabled = stage < info.textureSetCount;
            set = enabled ? stage : 0;
        }
        else if (stage < stages)
        {
            // Otherwise the stage's own coordinate index picks the set. With two sets, index 1
            // selects set 1, while index 2 disables the stage.
            enabled = _texStageEnable[stage] &&
                      _texStageCoordSource[stage] == VL_GFX_TEXTURE_COORD_SOURCE_VERTEX &&
                      _texStageCoordIndex[stage] >= 0 &&
                      _texStageCoordIndex[stage] < info.textureSetCount;
            set = enabled ? _texStageCoordIndex[stage] : 0;
        }
        // All eight entries are written, even past the active stages, so a reused record keeps
        // nothing from an earlier draw.
        info.textureEnable[stage] = enabled;
        info.textureSet[stage] = set;
    }
}

} // namespace Vor::Gfx
