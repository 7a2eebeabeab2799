// The index array on OpenGL element buffers: the indices stay in memory and, when the context
// lets the array use a buffer, are mirrored into a GL element-array buffer created at the
// first draw and updated over the indices changed since the last draw.

#include "gfx/vlIndexArray.h"
#include "gfx/vlOglEntryPoint.h"
#include "gfx/vlOglVisualContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>

namespace Vor::Gfx
{

namespace
{

// With a maximum of 0 this marks an empty range: the minimum lies above the maximum, which
// downloadToIndexBuffer treats as nothing to send.
constexpr uint32_t kEmptyMin = 0xFFFFFFFFu;

} // namespace

// Both ends of the range are inclusive, so 10 indices give 0 to 9. An empty array gives 0 to 0,
// and downloadToIndexBuffer tests _numIndices itself to tell that apart from one changed index.
void vlOglIndexArray::setVBODirty()
{
    _indexMin = 0;
    _indexMax = _numIndices > 0 ? _numIndices - 1 : 0;
    _vboNeedsUpdate = true;
}

void vlOglIndexArray::calculateVBODataSize()
{
    _vboDataSize = _numIndices * bytesPerIndex(_dataSize);
}

// Keeps a single inclusive range that covers every pending change: edits to 5 and then to 90 to 95
// leave 5 to 95, so the untouched indices between are sent too. With nothing pending the old range
// is replaced, not merged.
void vlOglIndexArray::widenRange(unsigned first, unsigned last)
{
    if (!_vboNeedsUpdate)
    {
        _indexMin = first;
        _indexMax = last;
    }
    else
    {
        _indexMin = std::min(_indexMin, first);
        _indexMax = std::max(_indexMax, last);
    }
    _vboNeedsUpdate = true;
}

// Has to run after the base class call, since setVBODirty reads the new _numIndices. The buffer is
// let go because its size and usage were fixed when it was created.
void vlOglIndexArray::afterBaseChange()
{
    deallocateBufferObject();
    setVBODirty();
}

unsigned vlOglIndexArray::configure(unsigned count, unsigned usageFlags,
                                    VL_GFX_INDEX_DATA_SIZE size, vlVisualContext* context)
{
    const unsigned result = vlIndexArray::configure(count, usageFlags, size, context);
    afterBaseChange();
    return result;
}

unsigned vlOglIndexArray::reconfigure(unsigned count, unsigned usageFlags,
                                      VL_GFX_INDEX_DATA_SIZE size, vlVisualContext* context)
{
    const unsigned result = vlIndexArray::reconfigure(count, usageFlags, size, context);
    afterBaseChange();
    return result;
}

void vlOglIndexArray::makeConcrete(Core::vlMetaObject* concreteMeta)
{
    vlIndexArray::makeConcrete(concreteMeta);
    afterBaseChange();
}

void vlOglIndexArray::makeAbstract(Core::vlMetaObject* abstractMeta)
{
    vlIndexArray::makeAbstract(abstractMeta);
    afterBaseChange();
}

void vlOglIndexArray::userDeallocateFields()
{
    vlIndexArray::userDeallocateFields();
    afterBaseChange();
}

void vlOglIndexArray::userCopyDeep(const Core::vlObject* source)
{
    vlIndexArray::userCopyDeep(source);
    afterBaseChange();
}

// Counts an open edit, which commitIndexEdits closes. The changed range is recorded at the commit,
// not here.
unsigned short* vlOglIndexArray::getEditableIndices16(unsigned editFlags, unsigned first,
                                                      unsigned count)
{
    ++_editCount;
    return vlIndexArray::getEditableIndices16(editFlags, first, count);
}

unsigned* vlOglIndexArray::getEditableIndices32(unsigned editFlags, unsigned first, unsigned count)
{
    ++_editCount;
    return vlIndexArray::getEditableIndices32(editFlags, first, count);
}

// The pointer is ignored; the range comes from first and count, so 10 and 5 mark 10 to 14. A count
// of 0 must be kept out, as first + count - 1 would wrap around for first 0. A commit flagged as
// unchanged still closes its edit.
void vlOglIndexArray::commitIndexEdits(unsigned int*, unsigned commitFlags, unsigned first,
                                       unsigned count)
{
    if ((commitFlags & VL_GFX_COMMIT_UNCHANGED) == 0 && count > 0)
        widenRange(first, first + count - 1);
    if (_editCount > 0)
        --_editCount;
}

// The cast selects the other overload; a bare nullptr would fit both equally well and not compile.
void vlOglIndexArray::commitIndexEdits(unsigned short*, unsigned commitFlags, unsigned first,
                                       unsigned count)
{
    commitIndexEdits(static_cast<unsigned int*>(nullptr), commitFlags, first, count);
}

void vlOglIndexArray::setIndex16(unsigned i, unsigned short value)
{
    vlIndexArray::setIndex16(i, value);
    widenRange(i, i);
}

void vlOglIndexArray::setIndex32(unsigned i, unsigned value)
{
    vlIndexArray::setIndex32(i, value);
    widenRange(i, i);
}

void vlOglIndexArray::allocateBufferObject(vlOglVisualContext* context)
{
    if (_vbo != -1 || !vlOglVisualContext::arrayUsesBuffer(context, _usageFlags))
        return;
    calculateVBODataSize();
    if (_vboDataSize == 0)
        return;
    _vbo = context->createArrayBuffer(GL_ELEMENT_ARRAY_BUFFER, _vboDataSize, _usageFlags);
    // A new buffer holds none of the indices yet, so a range left by earlier small edits has to
    // grow to the whole array.
    if (_vbo != -1)
        setVBODirty();
}

void vlOglIndexArray::downloadToIndexBuffer(vlOglVisualContext* context)
{
    if (_vbo == -1 || !_vboNeedsUpdate ||
        !vlOglVisualContext::arrayUsesBuffer(context, _usageFlags))
        return;
    _vboNeedsUpdate = false;
    const uint32_t first = _indexMin;
    // Cuts off a range that runs past the end: 90 to 120 in an array of 100 sends 90 to 99.
    const uint32_t last = std::min<uint32_t>(_indexMax, _numIndices > 0 ? _numIndices - 1 : 0);
    // What was sent is not sent again: the next draw sends only later changes.
    _indexMin = kEmptyMin;
    _indexMax = 0;
    if (last < first || _numIndices == 0 || _indexData.data == nullptr)
        return;
    const long size = bytesPerIndex(_dataSize);
    // Offset and length are in bytes: indices 10 to 14 at 2 bytes each go to offset 20 with length
    // 10.
    context->updateArrayBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo, static_cast<long>(first) * size,
                               static_cast<long>(last - first + 1) * size,
                               static_cast<const unsigned char*>(_indexData.data) +
                                   static_cast<size_t>(first) * size);
}

void vlOglIndexArray::deallocateBufferObject()
{
    vlOglVisualContext::releaseArrayBuffer(_vbo, _usageFlags);
    _vboDataSize = 0;
}

// The result is meant as the index pointer of a GL draw call. While an element buffer is bound GL
// reads that pointer as a byte offset, so null means the start of the buffer; without one it is
// the address of the indices in memory.
const void* vlOglIndexArray::bindIndexPointer()
{
    vlOglVisualContext* owner = vlOglVisualContext::current();
    if (vlOglVisualContext::arrayUsesBuffer(owner, _usageFlags))
    {
        allocateBufferObject(owner);
        downloadToIndexBuffer(owner);
        const unsigned name = _vbo != -1 ? owner->getNativeVBOHandle(_vbo) : 0;
        auto bind = glEntry<PFNGLBINDBUFFERPROC>(owner->glProc(), GL_Proc::kBindBuffer);
        if (name != 0 && bind != nullptr)
        {
            bind(GL_ELEMENT_ARRAY_BUFFER, name);
            return nullptr;
        }
    }
    return _indexData.data;
}

// A buffer left bound would make GL take a later draw's memory pointer for an offset.
void vlOglIndexArray::unbindIndexPointer()
{
    vlOglVisualContext* owner = vlOglVisualContext::current();
    if (!vlOglVisualContext::arrayUsesBuffer(owner, _usageFlags) || _vbo == -1 ||
        owner->getNativeVBOHandle(_vbo) == 0)
        return;
    if (auto bind = glEntry<PFNGLBINDBUFFERPROC>(owner->glProc(), GL_Proc::kBindBuffer))
        bind(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace Vor::Gfx
