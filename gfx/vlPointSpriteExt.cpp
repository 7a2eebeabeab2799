/*
 * Draws camera-facing sprites as two triangles each, with the corners computed on the CPU. Sprite
 * n owns vertices 6n to 6n+5 of a vertex array, while its centre and its size sit once per sprite
 * in extra slots of that array's raw table. configure builds this layout, the setters fill it, and
 * a draw runs as beginSpriteDraw, drawSprites, endSpriteDraw: begin saves and replaces the
 * context's matrices, drawSprites turns centres into corner positions and issues the triangles,
 * and end restores the matrices and lets go of the array.
 */
#include "gfx/vlPointSpriteExt.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "gfx/vlVertexArray.h"
#include "gfx/vlVisualContext.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemory.h"

#include <cstring>

namespace Vor::Gfx
{

namespace
{
// The null entry closes the list, as no count is handed over with it; new dependencies go before
// it.
const Core::vlArkRegisterCall kvlPointSpriteExtDependencies[] = {
    &vlVisualContext::arkRegister, &vlVertexArray::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlPointSpriteExt, Core::vlContextExt,
                       &vlPointSpriteExt::arkRegisterInitialize, nullptr,
                       kvlPointSpriteExtDependencies)

Core::vlMetaEnum* vlPointSpriteExt::getVL_GFX_SPRITE_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_SPRITE_TYPE, vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST);
}

Core::vlMetaEnum* vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_SPRITE_SIZE_SPACE,
                            vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST);
}

// Handed to the class macro above as the registration hook, so the fields are registered when the
// class itself is.
void vlPointSpriteExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPointSpriteExt);
}

namespace
{

// Swaps a counted reference held in a field. The new value gains its reference before the old one
// loses its own, so assigning the object already held cannot drop its count to zero on the way.
// The field is updated before the release, so code run by a destruction already sees the new
// value.
template <class T>
void replaceReference(T*& field, T* value)
{
    Core::vlObject::ref(value);
    T* old = field;
    field = value;
    Core::vlObject::release(old);
}

// The texture coordinate of set 0 of a vertex, or (0, 0).
Math::vlVec2f textureOf(const vlVertexArray& array, unsigned vertex)
{
    // This start value is what the caller gets if the array writes nothing to it.
    Math::vlVec2f value(0.0f, 0.0f);
    array.getTextureCoord(0, vertex, value);
    return value;
}

} // namespace

void vlPointSpriteExt::setContext(Core::vlContext* context)
{
    // The result of the cast may be null, which is why the drawing methods test _context before
    // using it. Unlike the vertex array, the context is stored without a ref call.
    _context = vlVisualContext::dynamicCast(context);
}

void vlPointSpriteExt::setVertexArray(vlVertexArray* array)
{
    // Holds a reference on the new array and gives up the one on the previous array; null just
    // detaches.
    replaceReference(_vertexArray, array);
}

void vlPointSpriteExt::setSize(float size)
{
    // This is the full edge length: drawSprites halves it, so 10 reaches 5 units to each side of
    // the centre. It applies when the vertex format carries no sizes per sprite.
    _spriteSize = size;
}

// Do not change the space between beginSpriteDraw and endSpriteDraw. Both test it to decide
// whether the projection matrix is replaced and put back, so a change in between would leave the
// two calls out of step.
void vlPointSpriteExt::setSizeSpace(VL_GFX_SPRITE_SIZE_SPACE space)
{
    _spriteSizeSpace = space;
}

bool vlPointSpriteExt::isHardwareSpriteSupported(const vlVertexFormat&)
{
    // The answer is the same for every format: sprites are expanded into six vertices each on the
    // CPU.
    return false;
}

// Prepares an array for count sprites and returns the bytes it takes, or 0 on failure. The array
// stays attached even when a later step fails. For 10 sprites with two sizes each, the array is
// configured for 60 vertices, then gets 120 bytes of centres, and its 480 bytes of sizes are
// replaced by 80.
unsigned vlPointSpriteExt::configure(vlVertexArray* array, const vlVertexFormat& format,
                                     unsigned count, unsigned usageFlags)
{
    setVertexArray(array);
    if (array == nullptr)
        return 0;
    // Work on a copy, since a texture set may have to be added and the caller's format is const.
    vlVertexFormat spriteFormat = format;
    const bool callerHadTextures = format.getTextureCoordCount() > 0;
    // Sprites need at least one texture set, because the corner coordinates are written to set 0
    // below.
    if (!callerHadTextures)
        spriteFormat.setTextureCoordCount(1);
    // Six vertices per sprite: two separate triangles without an index list.
    unsigned bytes = array->configure(spriteFormat, 6 * count, usageFlags, nullptr);
    if (bytes == vlVertexArray::kConfigureFailed || array->getRawVertexData() == nullptr)
        return 0;

    Core::vlMemoryRef* table = array->getRawVertexData();
    // A centre is three floats of 4 bytes, and centres() reads the block back as an array of
    // vlVec3f.
    const size_t centreBytes = 12 * static_cast<size_t>(count);
    Core::vlMemoryRef& centreSlot = table[vlVertexArray::kSpriteCentreSlot];
    // The slot may still hold the block of an earlier configuration, so it is freed before the
    // pointer is overwritten.
    Core::vlMemory::vlFree(centreSlot.data);
    centreSlot.data =
        centreBytes > 0
            ? Core::vlMemory::vlMallocFromPool(centreBytes, Core::vlArkCore::getDefaultMemoryPool())
            : nullptr;
    // A null block is a failure only if bytes were asked for; with count 0 the slot is meant to
    // stay null.
    if (centreBytes > 0 && centreSlot.data == nullptr)
        return 0;
    // Sprites whose position is not set yet have their centre at the origin instead of at random
    // values.
    if (centreSlot.data != nullptr)
        std::memset(centreSlot.data, 0, centreBytes);
    // The slot's count is in bytes, not in elements: 10 sprites give 120.
    centreSlot.count = static_cast<uint32_t>(centreBytes);
    bytes += static_cast<unsigned>(centreBytes);

    // A format without point sprite sizes gives 0 here and skips the block; drawSprites then falls
    // back to _spriteSize.
    if (const unsigned sizes = spriteFormat.getPointSpriteCoordCount())
    {
        // The array made one size per vertex; sprites keep one per sprite.
        Core::vlMemoryRef& sizeSlot = table[vlVertexArray::kPointSpriteSlot];
        const size_t perSprite = 4 * static_cast<size_t>(sizes) * count;
        // Take the array's own size block, one entry per vertex, out of the total before the
        // smaller one is added. With 10 sprites and two sizes, 4 * 2 * 6 * 10 = 480 bytes go and
        // 80 come back in.
        bytes -= static_cast<unsigned>(4 * static_cast<size_t>(sizes) * 6 * count);
        Core::vlMemory::vlFree(sizeSlot.data);
        sizeSlot.data = perSprite > 0
                            ? Core::vlMemory::vlMallocFromPool(perSprite, array->getMemoryPool())
                            : nullptr;
        if (perSprite > 0 && sizeSlot.data == nullptr)
        {
            // With the data pointer null, the byte count has to be 0 as well, so that the slot
            // describes an empty block.
            sizeSlot.count = 0;
            return 0;
        }
        if (sizeSlot.data != nullptr)
            std::memset(sizeSlot.data, 0, perSprite);
        sizeSlot.count = static_cast<uint32_t>(perSprite);
        bytes += static_cast<unsigned>(perSprite);
    }

    // Give each vertex a defined coordinate first, since setTextureCoord below reads the
    // neighbouring vertices and writes them back with one component changed.
    for (unsigned vertex = 0; vertex < 6 * count; ++vertex)
        array->setTextureCoord(0, vertex, Math::vlVec2f(0.0f, 0.0f));
    if (!callerHadTextures)
    {
        // Without textures from the caller, each sprite shows the whole image: the upper left
        // vertex gets (0, 0), the lower right one (1, 1), and the remaining four take one
        // component from each. If the caller's format had textures, the zeros stay until the
        // caller sets its own values.
        for (unsigned sprite = 0; sprite < count; ++sprite)
        {
            setTextureCoord(0, sprite, Math::vlVec2f(0.0f, 0.0f));
            setTextureCoord(1, sprite, Math::vlVec2f(1.0f, 1.0f));
        }
    }
    return bytes;
}

// Looks the block up in the array's table on each call, because configure replaces it. The
// returned pointer must therefore not be kept across a configure. Null means that there is no
// array, no table or no block.
Math::vlVec3f* vlPointSpriteExt::centres() const
{
    if (_vertexArray == nullptr || _vertexArray->getRawVertexData() == nullptr)
        return nullptr;
    return static_cast<Math::vlVec3f*>(
        _vertexArray->getRawVertexData()[vlVertexArray::kSpriteCentreSlot].data);
}

void vlPointSpriteExt::setPosition(unsigned sprite, const Math::vlVec3f& position)
{
    // Stores just the centre; the six vertex positions follow from it in the next drawSprites. The
    // index is not checked here, so sprite must be below the count given to configure.
    if (Math::vlVec3f* block = centres())
        block[sprite] = position;
}

void vlPointSpriteExt::getPosition(unsigned sprite, Math::vlVec3f& position) const
{
    // Without a block the caller's position is left as it was.
    if (const Math::vlVec3f* block = centres())
        position = block[sprite];
}

// Writes the same colour to the six vertices of the sprite, for example 12 to 17 for sprite 2, so
// the quad is evenly coloured and the getters can read just the first vertex.
void vlPointSpriteExt::setColor(unsigned sprite, const Math::vlVec4f& color)
{
    if (_vertexArray != nullptr)
        for (unsigned vertex = 6 * sprite; vertex < 6 * sprite + 6; ++vertex)
            _vertexArray->setColor(vertex, color);
}

void vlPointSpriteExt::setColor(unsigned sprite, unsigned color)
{
    if (_vertexArray != nullptr)
        for (unsigned vertex = 6 * sprite; vertex < 6 * sprite + 6; ++vertex)
            _vertexArray->setColor(vertex, color);
}

void vlPointSpriteExt::getColor(unsigned sprite, Math::vlVec4f& color) const
{
    // The first vertex stands for the sprite, as the setters give its six vertices one colour.
    if (_vertexArray != nullptr)
        _vertexArray->getColor(6 * sprite, color);
}

unsigned vlPointSpriteExt::getColor(unsigned sprite) const
{
    // Without an array the result is 0, which cannot be told apart from a stored colour of 0.
    return _vertexArray != nullptr ? _vertexArray->getColor(6 * sprite) : 0;
}

// Sets one of two opposite corners of the sprite's texture rectangle; a corner other than 0 counts
// as 1. The corner's own vertex takes the full value, two vertices share its u and two share its
// v. For sprite 1, corner 1 with value (1, 1) writes vertex 9, sets u on vertices 8 and 10 and v
// on vertices 7 and 11. The indices depend on the vertex order of spriteCorners, so the two must
// change together.
void vlPointSpriteExt::setTextureCoord(unsigned corner, unsigned sprite, const Math::vlVec2f& value)
{
    if (_vertexArray == nullptr)
        return;
    vlVertexArray& array = *_vertexArray;
    const unsigned first = 6 * sprite;
    // Corner 0 sets u of the left vertices and v of the upper ones; corner 1 the others.
    const unsigned own = corner == 0 ? first : first + 3;
    const unsigned sharingU[2] = {corner == 0 ? first + 1 : first + 2,
                                  corner == 0 ? first + 5 : first + 4};
    const unsigned sharingV[2] = {corner == 0 ? first + 2 : first + 1,
                                  corner == 0 ? first + 4 : first + 5};
    array.setTextureCoord(0, own, value);
    for (unsigned vertex : sharingU)
    {
        // Read the coordinate first, so that the v set through the other corner survives.
        Math::vlVec2f coord = textureOf(array, vertex);
        coord[0] = value[0];
        array.setTextureCoord(0, vertex, coord);
    }
    for (unsigned vertex : sharingV)
    {
        // The same the other way round: u is kept and v is replaced.
        Math::vlVec2f coord = textureOf(array, vertex);
        coord[1] = value[1];
        array.setTextureCoord(0, vertex, coord);
    }
}

const Math::vlVec2f* vlPointSpriteExt::getTextureCoord(unsigned corner, unsigned sprite) const
{
    if (_vertexArray == nullptr)
        return nullptr;
    // Vertices 0 and 3 of a sprite hold the full values of corner 0 and corner 1, so what was set
    // is read back unmixed.
    return _vertexArray->getTextureCoord(0, corner == 0 ? 6 * sprite : 6 * sprite + 3);
}

void vlPointSpriteExt::getTextureCoord(unsigned corner, unsigned sprite, Math::vlVec2f& value) const
{
    if (_vertexArray != nullptr)
        _vertexArray->getTextureCoord(0, corner == 0 ? 6 * sprite : 6 * sprite + 3, value);
}

void vlPointSpriteExt::setPointSpriteSize(unsigned sprite, float size)
{
    // The sprite index goes through without the factor of six, because configure has cut the size
    // slot down to one entry per sprite.
    if (_vertexArray != nullptr)
        _vertexArray->setPointSpriteSize(sprite, size);
}

void vlPointSpriteExt::setPointSpriteSize(unsigned sprite, Math::vlVec2f size)
{
    if (_vertexArray != nullptr)
        _vertexArray->setPointSpriteSize(sprite, size);
}

float vlPointSpriteExt::getPointSpriteSize(unsigned sprite) const
{
    return _vertexArray != nullptr ? _vertexArray->getPointSpriteSize(sprite) : 0.0f;
}

void vlPointSpriteExt::getPointSpriteSize(unsigned sprite, Math::vlVec2f& size) const
{
    if (_vertexArray != nullptr)
        _vertexArray->getPointSpriteSize(sprite, size);
}

// Builds the quad around centre c; w and h are half extents, and the corners share the depth of
// the centre. With c = (10, 20), w = 3 and h = 2, x runs from 7 to 13 and y from 18 to 22. The
// order is upper left, lower left, upper right, then lower right, upper right, lower left, so both
// triangles wind counter-clockwise when y points up.
void vlPointSpriteExt::spriteCorners(const Math::vlVec3f& c, float w, float h,
                                     Math::vlVec3f corners[6])
{
    const float z = c[2];
    corners[0] = Math::vlVec3f(c[0] - w, c[1] + h, z);
    corners[1] = Math::vlVec3f(c[0] - w, c[1] - h, z);
    corners[2] = Math::vlVec3f(c[0] + w, c[1] + h, z);
    corners[3] = Math::vlVec3f(c[0] + w, c[1] - h, z);
    corners[4] = Math::vlVec3f(c[0] + w, c[1] + h, z);
    corners[5] = Math::vlVec3f(c[0] - w, c[1] - h, z);
}

// Opens a sprite draw: it switches to the array that the context has at this moment, saves the
// matrices and prepares _modelviewMatrix for drawSprites. Pair it with endSpriteDraw, which puts
// the saved matrices back.
void vlPointSpriteExt::beginSpriteDraw()
{
    _inSpriteMode = true;
    if (_context == nullptr)
        return;
    setVertexArray(_context->getVertexArray());
    // The save must come before the next line, which overwrites the context's modelview.
    // drawSprites applies the transformation itself, so the context must not apply it to the
    // finished corners a second time.
    _context->getMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, _previousModelview);
    _context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, Math::vlMatrix44f());
    if (_spriteSizeSpace == VL_GFX_SPRITE_SIZE_SCREEN_COORDINATE)
    {
        // computeOrthoProjection reads _previousProjection and _previousModelview, so both have to
        // be saved before it runs.
        _context->getMatrix(VL_GFX_MATRIX_STACK_PROJECTION, _previousProjection);
        computeOrthoProjection();
        _context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, _orthoMatrix);
    }
    else
    {
        // Here the context's projection is untouched: centres are moved to eye space, and the size
        // is added there, so sprites shrink with distance.
        _modelviewMatrix = _previousModelview;
    }
}

// Writes the corner positions of sprites first to first + count - 1 into the array and draws them
// with one call. It uses the _modelviewMatrix left by beginSpriteDraw, so it belongs between begin
// and end. With an array of 60 vertices, first 8 and count 5, end is 13, last is 10, and sprites 8
// and 9 are drawn as 4 triangles from vertex 48.
void vlPointSpriteExt::drawSprites(int count, int first)
{
    if (_vertexArray == nullptr || count <= 0 || first < 0)
        return;
    const unsigned sizes = _vertexArray->getVertexFormat().getPointSpriteCoordCount();
    // Both values are non-negative ints by now, so their sum fits in an unsigned.
    const unsigned end = static_cast<unsigned>(first) + static_cast<unsigned>(count);
    // Sprites past the array are not drawn.
    const unsigned last = std::min(end, _vertexArray->getCount() / 6);
    const Math::vlVec3f* block = centres();
    if (block == nullptr)
        return;
    const auto* halves = static_cast<const float*>(
        _vertexArray->getRawVertexData()[vlVertexArray::kPointSpriteSlot].data);
    for (unsigned sprite = static_cast<unsigned>(first); sprite < last; ++sprite)
    {
        Math::vlVec3f centre;
        if (_spriteSizeSpace == VL_GFX_SPRITE_SIZE_SCREEN_COORDINATE)
        {
            // The matrix gives x and y in pixels times w, and w is the distance in front of the
            // eye. The division yields pixels from the middle of the window, and -w brings back
            // the eye-space depth for the orthographic projection. An eye-space x of 2 at depth
            // -4, with a symmetric frustum of near 1 and right 1 and a window 800 wide, gives 800
            // / 4 = 200.
            Math::vlVec4f eye;
            eye.transform(Math::vlVec4f(block[sprite], 1.0f), _modelviewMatrix);
            const float w = eye[3];
            centre = Math::vlVec3f(eye[0] / w, eye[1] / w, -w);
        }
        else
        {
            centre.transformPoint(block[sprite], _modelviewMatrix);
        }
        // _spriteSize is a full length and is halved, whereas the values read from the slot below
        // are used as half extents just as they are.
        float halfWidth = _spriteSize * 0.5f;
        float halfHeight = halfWidth;
        if (sizes >= 2 && halves != nullptr)
        {
            // Two sizes per sprite lie in pairs, width first: sprite 3 reads entries 6 and 7.
            halfWidth = halves[2 * sprite];
            halfHeight = halves[2 * sprite + 1];
        }
        else if (sizes == 1 && halves != nullptr)
        {
            halfWidth = halfHeight = halves[sprite];
        }
        Math::vlVec3f corners[6];
        spriteCorners(centre, halfWidth, halfHeight, corners);
        for (unsigned corner = 0; corner < 6; ++corner)
            _vertexArray->setPosition(6 * sprite + corner, corners[corner]);
    }
    // The draw call takes a triangle count, two per sprite, and a start vertex. If first lies at
    // or past the end of the array, nothing was written and nothing is drawn.
    if (_context != nullptr && last > static_cast<unsigned>(first))
        _context->draw(VL_GFX_DRAW_TRIANGLES, static_cast<int>(2 * (last - first)), 6 * first);
}

// Puts back what beginSpriteDraw replaced, the projection just in the screen-coordinate case, and
// drops the array. Afterwards the per-sprite setters have no effect until an array is attached
// again.
void vlPointSpriteExt::endSpriteDraw()
{
    _inSpriteMode = false;
    if (_context != nullptr)
    {
        _context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, _previousModelview);
        if (_spriteSizeSpace == VL_GFX_SPRITE_SIZE_SCREEN_COORDINATE)
            _context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, _previousProjection);
    }
    setVertexArray(nullptr);
}

// Prepares the screen-coordinate case: an orthographic projection in which one unit is one pixel,
// and a matrix that takes centres from model space to those pixels. The size-dependent matrices
// are kept while the destination size stays the same.
void vlPointSpriteExt::computeOrthoProjection()
{
    int width = 0;
    int height = 0;
    if (_context != nullptr)
        _context->getRenderDestinationSize(_context->getCurrentRenderDestination(), &width,
                                           &height);
    if (width != _currentWindowWidth || height != _currentWindowHeight)
    {
        _currentWindowWidth = width;
        _currentWindowHeight = height;
        _previousProjection.getFrustumParameters(_frustumLeft, _frustumRight, _frustumBottom,
                                                 _frustumTop, _frustumNear, _frustumFar);
        // The origin lies in the middle of the window: 800 by 600 gives -400 to 400 across and
        // -300 to 300 up. Near and far come from the saved perspective projection.
        const float halfW = 0.5f * static_cast<float>(width);
        const float halfH = 0.5f * static_cast<float>(height);
        _orthoMatrix.makeOrthographicProjection(-halfW, halfW, -halfH, halfH, _frustumNear,
                                                _frustumFar);
        const float l = _frustumLeft, r = _frustumRight, b = _frustumBottom, t = _frustumTop;
        const float n = _frustumNear;
        // A perspective projection without its depth mapping: x and y are scaled and shifted as in
        // the frustum, and w becomes minus the eye-space z, which drawSprites divides by and uses
        // to restore the depth.
        _modelviewMatrixFrustum.set(2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0,
                                    (r + l) / (r - l), (t + b) / (t - b), 0, -1, 0, 0, -1, 0);
        // Stretches the range -1 to 1 to half the window size, so that the later division by w
        // gives pixels.
        _modelviewMatrixFrustum.postScale(halfW, halfH, 1.0f);
    }
    // Computed on each call, outside the size test, because the modelview may differ from one draw
    // to the next.
    _modelviewMatrix = _previousModelview * _modelviewMatrixFrustum;
}

// The base class is set up first; then the five matrices start as identity, so they hold defined
// values before the first beginSpriteDraw.
void vlPointSpriteExt::userConstruct()
{
    Core::vlContextExt::userConstruct();
    for (Math::vlMatrix44f* matrix : {&_previousModelview, &_previousProjection, &_orthoMatrix,
                                      &_modelviewMatrix, &_modelviewMatrixFrustum})
        matrix->makeIdentity();
}

// Gives up the reference on the vertex array while the object is still whole, and leaves the base
// class for last. The context is just cleared, as setContext made no ref call for it.
void vlPointSpriteExt::userDestruct()
{
    setVertexArray(nullptr);
    _context = nullptr;
    Core::vlContextExt::userDestruct();
}

} // namespace Vor::Gfx
