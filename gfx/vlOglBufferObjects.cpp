// The OpenGL context's buffer objects: the table of GL buffer names that vertex and index
// arrays use, their deletion deferred to the end of the frame, and the vertex attribute
// binders that feed either GLSL attributes or the fixed-function client arrays.

#include "gfx/vlOglEntryPoint.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLCore/vlDataList.h"
#include "platform/engine/VLCore/vlSemaphore.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Vor::Gfx
{

namespace
{

constexpr int kFirstVBOSlots = 4;

vlVBOTable* vboTable(void* table)
{
    return static_cast<vlVBOTable*>(table);
}

// The interface of the two attribute binders.
class IVertexAttributeManip
{
public:
    virtual ~IVertexAttributeManip() = default;
    // While a buffer is bound to GL_ARRAY_BUFFER, OpenGL reads pointer as a byte offset into it,
    // otherwise as an address in client memory. The binders pass it on unchanged, so the buffer
    // must be bound first.
    virtual void bindAndEnable(const vlOglVisualContext& context, int attribute, int size,
                               unsigned type, bool normalized, int stride, const void* pointer) = 0;
    virtual void unbindAndDisable(const vlOglVisualContext& context, int attribute) = 0;
};

// GLSL attributes: the generic attribute of the number.
class VertexAttributeManipShader : public IVertexAttributeManip
{
public:
    void bindAndEnable(const vlOglVisualContext&, int attribute, int size, unsigned type,
                       bool normalized, int stride, const void* pointer) override
    {
        resolve();
        // Both entry points are required, so an attribute is never enabled here without its
        // pointer having been set.
        if (_pointer == nullptr || _enable == nullptr)
            return;
        _pointer(static_cast<GLuint>(attribute), size, type, normalized ? GL_TRUE : GL_FALSE,
                 stride, pointer);
        _enable(static_cast<GLuint>(attribute));
    }
    void unbindAndDisable(const vlOglVisualContext&, int attribute) override
    {
        resolve();
        if (_disable != nullptr)
            _disable(static_cast<GLuint>(attribute));
    }

private:
    // The entry points are looked up once, on first use.
    void resolve()
    {
        if (_resolved)
            return;
        // Set before the lookups, so an entry point that is missing stays null and is not searched
        // for again on every draw.
        _resolved = true;
        _pointer = reinterpret_cast<PFNGLVERTEXATTRIBPOINTERPROC>(
            vlOglVisualContext::getGLProcAddress(nullptr, "glVertexAttribPointer"));
        _enable = reinterpret_cast<PFNGLENABLEVERTEXATTRIBARRAYPROC>(
            vlOglVisualContext::getGLProcAddress(nullptr, "glEnableVertexAttribArray"));
        _disable = reinterpret_cast<PFNGLDISABLEVERTEXATTRIBARRAYPROC>(
            vlOglVisualContext::getGLProcAddress(nullptr, "glDisableVertexAttribArray"));
    }
    bool _resolved = false;
    PFNGLVERTEXATTRIBPOINTERPROC _pointer = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC _enable = nullptr;
    PFNGLDISABLEVERTEXATTRIBARRAYPROC _disable = nullptr;
};

// Fixed function: 0 vertex, 1 normal, 2 colour, 3 to 10 texture-coordinate arrays.
class VertexAttributeManipFixedFunction : public IVertexAttributeManip
{
public:
    // The normalized flag has no counterpart in these calls and is dropped; glNormalPointer takes
    // no size either, because normals have three components. Numbers outside 0 to 10 do nothing.
    void bindAndEnable(const vlOglVisualContext&, int attribute, int size, unsigned type, bool,
                       int stride, const void* pointer) override
    {
        switch (attribute)
        {
        case 0:
            glVertexPointer(size, type, stride, pointer);
            glEnableClientState(GL_VERTEX_ARRAY);
            break;
        case 1:
            glNormalPointer(type, stride, pointer);
            glEnableClientState(GL_NORMAL_ARRAY);
            break;
        case 2:
            glColorPointer(size, type, stride, pointer);
            glEnableClientState(GL_COLOR_ARRAY);
            break;
        default:
            if (attribute >= 3 && attribute <= 10)
            {
                // Applies to the active client texture unit, which the caller must have selected.
                glTexCoordPointer(size, type, stride, pointer);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            break;
        }
    }
    void unbindAndDisable(const vlOglVisualContext& context, int attribute) override
    {
        switch (attribute)
        {
        case 0:
            glDisableClientState(GL_VERTEX_ARRAY);
            break;
        case 1:
            glDisableClientState(GL_NORMAL_ARRAY);
            break;
        case 2:
            glDisableClientState(GL_COLOR_ARRAY);
            break;
        default:
            if (attribute >= 3 && attribute <= 10)
            {
                // This client state belongs to a texture unit, so the unit is made active first:
                // attribute 5 is unit 2. It stays active afterwards.
                context.selectClientTextureUnit(attribute - 3);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            break;
        }
    }
};

// Forwards to the GLSL binder while the context draws with GLSL, else to the fixed one.
class VertexAttributeManipShaderOrFixed : public IVertexAttributeManip
{
public:
    void bindAndEnable(const vlOglVisualContext& context, int attribute, int size, unsigned type,
                       bool normalized, int stride, const void* pointer) override
    {
        pick(context).bindAndEnable(context, attribute, size, type, normalized, stride, pointer);
    }
    void unbindAndDisable(const vlOglVisualContext& context, int attribute) override
    {
        pick(context).unbindAndDisable(context, attribute);
    }

private:
    // The choice is made anew at each call. A mode switch between bind and unbind would send the
    // disable to the other binder and leave the array enabled.
    IVertexAttributeManip& pick(const vlOglVisualContext& context)
    {
        return context.getDrawUsingGL2Shader() ? static_cast<IVertexAttributeManip&>(_shader)
                                               : _fixed;
    }
    VertexAttributeManipShader _shader;
    VertexAttributeManipFixedFunction _fixed;
};

IVertexAttributeManip& attributeBinder()
{
    // One binder serves all contexts and is built on first use; it holds no drawing state, just
    // the entry points the GLSL binder has looked up.
    static VertexAttributeManipShaderOrFixed binder;
    return binder;
}

} // namespace

void vlOglVisualContext::BindAndEnableVertexPointer(int attribute, int size, unsigned type,
                                                    bool normalized, int stride,
                                                    const void* pointer)
{
    attributeBinder().bindAndEnable(*this, attribute, size, type, normalized, stride, pointer);
}

void vlOglVisualContext::UnbindAndDisableVertexAttrib(int attribute)
{
    attributeBinder().unbindAndDisable(*this, attribute);
}

void vlOglVisualContext::selectClientTextureUnit(int stage) const
{
    // The GL_TEXTURE constants are consecutive, so stage 2 gives GL_TEXTURE2. Without the entry
    // point the active unit stays as it is.
    if (auto client =
            glEntry<PFNGLCLIENTACTIVETEXTUREARBPROC>(glProc(), GL_Proc::kClientActiveTexture))
        client(static_cast<GLenum>(GL_TEXTURE0 + stage));
}

bool vlOglVisualContext::objectShouldUseVBO(unsigned usage) const
{
    // The force flag overrides the default setting but not missing support, which createVBO can
    // also turn off later.
    return _bVBOSupport && (_bUseVBOByDefault || (usage & VL_GFX_USAGE_FORCE_VID_MEM_BUFFER) != 0);
}

// Returns a slot number of the table, not the GL name, or -1 on failure. The slot number is what
// callers keep; getNativeVBOHandle turns it into the name.
int vlOglVisualContext::createVBO()
{
    vlVBOTable* table = vboTable(_pVBOList);
    auto gen = glEntry<PFNGLGENBUFFERSPROC>(glProc(), GL_Proc::kGenBuffers);
    if (table == nullptr || gen == nullptr)
        return -1;
    GLuint name = 0;
    gen(1, &name);
    if (name == 0)
    {
        // The driver cannot give buffers: none for the rest of the context's life.
        _bVBOSupport = false;
        return -1;
    }
    // Arrays released on other threads give their slots back under the same lock.
    Core::vlSemaphoreScope lock(_vboMutex);
    const int handle = table->getFreeElement(kFirstVBOSlots);
    table->get(handle)->name = name;
    return handle;
}

void vlOglVisualContext::destroyVBO(int handle)
{
    vlVBOTable* table = vboTable(_pVBOList);
    if (table == nullptr)
        return;
    // The name is copied out before the slot is given up for reuse. The inner block ends the lock
    // early because submitBufferObjectForDeletion takes the same mutex.
    unsigned name = 0;
    {
        Core::vlSemaphoreScope lock(_vboMutex);
        const VBOBlock* block = table->get(handle);
        if (block == nullptr)
            return;
        name = block->name;
        table->freeElement(handle);
    }
    submitBufferObjectForDeletion(name);
}

unsigned vlOglVisualContext::getNativeVBOHandle(int handle) const
{
    const vlVBOTable* table = vboTable(_pVBOList);
    if (table == nullptr)
        return 0;
    Core::vlSemaphoreScope lock(_vboMutex);
    const VBOBlock* block = table->get(handle);
    return block != nullptr ? block->name : 0;
}

vlOglVisualContext* vlOglVisualContext::current()
{
    return dynamicCast(findVisualContext());
}

int vlOglVisualContext::createArrayBuffer(unsigned target, long bytes, unsigned usage)
{
    const int handle = createVBO();
    if (handle == -1)
        return -1;
    auto bind = glEntry<PFNGLBINDBUFFERPROC>(glProc(), GL_Proc::kBindBuffer);
    auto data = glEntry<PFNGLBUFFERDATAPROC>(glProc(), GL_Proc::kBufferData);
    if (bind != nullptr && data != nullptr)
    {
        const bool dynamic =
            (usage & (VL_GFX_USAGE_FREQUENT_UPDATES | VL_GFX_USAGE_UPDATE_AFTER_DRAW)) != 0;
        bind(target, getNativeVBOHandle(handle));
        // Null data reserves the bytes without filling them; updateArrayBuffer supplies the
        // contents. Either of the two update flags selects the dynamic hint.
        data(target, bytes, nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        // Left bound, the buffer would turn later client-memory pointers into offsets.
        bind(target, 0);
    }
    return handle;
}

void vlOglVisualContext::updateArrayBuffer(unsigned target, int handle, long offset, long bytes,
                                           const void* data)
{
    auto bind = glEntry<PFNGLBINDBUFFERPROC>(glProc(), GL_Proc::kBindBuffer);
    auto subData = glEntry<PFNGLBUFFERSUBDATAPROC>(glProc(), GL_Proc::kBufferSubData);
    if (bind == nullptr || subData == nullptr)
        return;
    bind(target, getNativeVBOHandle(handle));
    // The range must stay within the size given to createArrayBuffer: in a 12-byte buffer, offset
    // 8 leaves room for 4 bytes. OpenGL rejects a larger range and changes nothing.
    subData(target, offset, bytes, data);
    bind(target, 0);
}

// Takes the handle by reference and leaves it at -1, so a second call does nothing. Where the
// buffer is not destroyed here, its slot stays allocated until uninitDrawing clears the table.
void vlOglVisualContext::releaseArrayBuffer(int32_t& handle, unsigned usage)
{
    if (handle == -1)
        return;
    vlOglVisualContext* owner = current();
    if (arrayUsesBuffer(owner, usage) && owner->getNativeVBOHandle(handle) != 0)
        owner->destroyVBO(handle);
    handle = -1;
}

void vlOglVisualContext::submitBufferObjectForDeletion(unsigned name)
{
    // Only queues the name: deleting needs a current GL context, which the releasing thread may
    // lack.
    if (name == 0 || _bufferObjectsToDelete == nullptr)
        return;
    Core::vlSemaphoreScope lock(_vboMutex);
    _bufferObjectsToDelete->append(name);
}

void vlOglVisualContext::deleteBufferObjects()
{
    if (_bufferObjectsToDelete == nullptr)
        return;
    // Held until the list is empty again, so a name queued by another thread cannot slip in
    // between the delete and removeAll and be lost.
    Core::vlSemaphoreScope lock(_vboMutex);
    const uint32_t count = _bufferObjectsToDelete->getCount();
    if (count == 0)
        return;
    if (auto remove = glEntry<PFNGLDELETEBUFFERSPROC>(glProc(), GL_Proc::kDeleteBuffers))
        remove(static_cast<GLsizei>(count), _bufferObjectsToDelete->getData());
    // Names must not stay queued: OpenGL can hand a deleted name out again, and a second delete
    // would hit the new buffer.
    _bufferObjectsToDelete->removeAll();
}

void vlOglVisualContext::initDrawing()
{
    if (_pVBOList == nullptr)
        _pVBOList = new vlVBOTable(kFirstVBOSlots);
    if (_immediateDisplayListInfo == nullptr)
        _immediateDisplayListInfo = new DisplayListInfo();
}

void vlOglVisualContext::uninitDrawing()
{
    if (vlVBOTable* table = vboTable(_pVBOList))
    {
        // destroyVBO reads _pVBOList, so the slots are emptied while the table still exists. It
        // merely queues the names; the GL delete comes below.
        for (int handle = 0; handle < table->size(); ++handle)
            if (table->isIndexAllocated(handle))
                destroyVBO(handle);
        delete table;
        _pVBOList = nullptr;
    }
    // With the context closed no GL delete is issued, and the names stay in the list.
    if (_contextOpen)
        deleteBufferObjects();
    // The cast restores the type that delete needs to run the right destructor.
    // _currentDisplayListInfo is cleared as well, so that it cannot go on pointing at the freed
    // object.
    delete static_cast<DisplayListInfo*>(_immediateDisplayListInfo);
    _immediateDisplayListInfo = nullptr;
    _currentDisplayListInfo = nullptr;
}

} // namespace Vor::Gfx
