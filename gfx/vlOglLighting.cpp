// Lights and materials of the OpenGL context: any number of engine lights mapped onto the
// OpenGL light slots while enabled, positions and directions captured in eye space when set
// (so they can be re-issued under an identity model-view later), the front and back
// material, and the light model chosen from whether specular light reaches the material.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Vor::Gfx
{

namespace
{
// The light table starts with, and grows by, these many slots.
constexpr int kLightSlots = 32;
constexpr int kLightGrowth = 4;
constexpr int kFront = 0;
constexpr int kBack = 1;
// The GL spot exponent of the largest falloff rate.
constexpr float kMostSpotExponent = 128.0f;

// Black with full alpha; sent in place of the stored colour when a material is to have no
// highlight.
const Math::vlVec4f kNoSpecular(0, 0, 0, 1);
const Math::vlVec4f kSpotDown(0, 0, -1, 0);
const Math::vlMatrix44f kIdentity;

// Alpha is left out, so (0, 0, 0, 1) counts as no colour.
bool hasColour(const Math::vlVec4f& colour)
{
    return colour[0] != 0 || colour[1] != 0 || colour[2] != 0;
}

// A row vector times the matrix: the point (w = 1) or the vector (w = 0).
Math::vlVec4f transformed(const Math::vlVec4f& v, const Math::vlMatrix44f& m, float w)
{
    Math::vlVec4f r;
    for (int column = 0; column < 4; ++column)
        r[column] =
            v[0] * m(0, column) + v[1] * m(1, column) + v[2] * m(2, column) + w * m(3, column);
    // The last component is set, not computed, so GL gets a clean point or direction. The
    // translation sits in row 3 and is scaled by w: with a translation of (10, 0, 0) the point (1,
    // 2, 3) becomes (11, 2, 3), while the same values as a vector stay as they are.
    r[3] = w;
    return r;
}

// OpenGL defines its light names as consecutive values, so slot 3 is GL_LIGHT3.
GLenum glLight(int slot)
{
    return GL_LIGHT0 + static_cast<GLenum>(slot);
}
} // namespace

// Clears first, so that a repeated call does not leak the earlier table and materials. The
// material setters write into the records made here and need them to exist.
void vlOglVisualContext::initLighting()
{
    uninitLighting();
    _pLightList = new vlLightTable(kLightSlots);
    _currentMaterial[kFront] = new vlOglMaterial();
    _currentMaterial[kBack] = new vlOglMaterial();
    _materialSide = GL_FRONT_AND_BACK;
}

// The pointers are reset after deletion, so a second call does nothing and light() finds no table,
// which turns the light setters into no-ops.
void vlOglVisualContext::uninitLighting()
{
    delete lights();
    _pLightList = nullptr;
    for (void*& record : _currentMaterial)
    {
        delete static_cast<vlOglMaterial*>(record);
        record = nullptr;
    }
}

InternalLightObj* vlOglVisualContext::light(int handle) const
{
    vlLightTable* table = lights();
    return table != nullptr ? table->get(handle) : nullptr;
}

namespace
{
// The handle in a GL slot's entry, -1 when free or outside the list.
int occupant(const Core::vlIntList* handles, int slot)
{
    if (handles == nullptr || slot < 0 || static_cast<uint32_t>(slot) >= handles->getCount())
        return -1;
    return handles->get(static_cast<uint32_t>(slot));
}
} // namespace

void vlOglVisualContext::setLightingState(bool on)
{
    _bLightingEnabled = on;
    if (on)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

bool vlOglVisualContext::getLightingState() const
{
    return _bLightingEnabled;
}

// Only a record is made; the light takes a GL slot when setLightState enables it, so more lights
// can exist than GL has slots. Returns -1 without a table or for a type out of range.
int vlOglVisualContext::createLight(VL_GFX_LIGHT_TYPE type)
{
    vlLightTable* table = lights();
    if (table == nullptr || type < VL_GFX_LIGHT_TYPE_DIRECTIONAL || type > VL_GFX_LIGHT_TYPE_SPOT)
        return -1;
    const int handle = table->getFreeElement(kLightGrowth);
    table->get(handle)->type = type;
    return handle;
}

void vlOglVisualContext::deleteLight(int handle)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    // Must come before the record is freed: setLightState needs it to turn the GL light off and to
    // give the slot back. Otherwise the slot list would keep a handle that no longer names this
    // light.
    if (record->enabled)
        setLightState(handle, false);
    lights()->freeElement(handle);
}

bool vlOglVisualContext::setLightState(int handle, bool on)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return false;
    Core::vlIntList* handles = _lightHandleList;
    if (on)
    {
        // A light keeps its slot number after being disabled, so the number counts only while the
        // list still names this light there. If light 7 used slot 2, was disabled, and light 9
        // then took slot 2, enabling 7 again has to look for another slot.
        if (record->glSlot < 0 || occupant(handles, record->glSlot) != handle)
        {
            int free = -1;
            const int slots = handles != nullptr ? static_cast<int>(handles->getCount()) : 0;
            for (int slot = 0; slot < slots && free < 0; ++slot)
                if (handles->get(static_cast<uint32_t>(slot)) == -1)
                    free = slot;
            // With every slot taken the light keeps its former state and the caller gets false.
            if (free < 0)
                return false;
            record->glSlot = free;
            handles->set(static_cast<uint32_t>(free), handle);
        }
        record->enabled = true;
        // Values set while the light had no slot went only into the record, so the full set is
        // sent now.
        applyLight(record->glSlot);
    }
    else
    {
        record->enabled = false;
        // A light that holds no slot has nothing to turn off in GL; clearing the flag is enough
        // and counts as success.
        if (occupant(handles, record->glSlot) != handle)
            return true;
        // applyLight finds the light through the slot list, so it has to run before the entry is
        // cleared; the other way round the GL light would stay on.
        applyLight(record->glSlot);
        handles->set(static_cast<uint32_t>(record->glSlot), -1);
    }
    // The light model depends on whether a light in a slot has specular colour, and that may have
    // just changed.
    applyLightModel();
    return true;
}

bool vlOglVisualContext::getLightState(int handle) const
{
    const InternalLightObj* record = light(handle);
    return record != nullptr && record->enabled;
}

VL_GFX_LIGHT_TYPE vlOglVisualContext::getLightType(int handle)
{
    const InternalLightObj* record = light(handle);
    return static_cast<VL_GFX_LIGHT_TYPE>(record != nullptr ? record->type
                                                            : VL_GFX_LIGHT_TYPE_DIRECTIONAL);
}

namespace
{
// The GL light a light's values go to at once: enabled and holding its slot.
bool applied(const InternalLightObj& record, const Core::vlIntList* handles, int handle)
{
    // The slot number alone proves nothing, as it outlives disabling; the list must name this
    // handle too, or the values would overwrite another light's.
    return record.enabled && record.glSlot >= 0 && occupant(handles, record.glSlot) == handle;
}
} // namespace

// The record takes the value in every case, and GL gets it at once only while the light is
// applied; otherwise applyLight sends it when the light is enabled. The other light setters work
// the same way.
void vlOglVisualContext::setLightDiffuse(int handle, const Math::vlVec4f& colour)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    record->diffuse = colour;
    if (applied(*record, _lightHandleList, handle))
        glLightfv(glLight(record->glSlot), GL_DIFFUSE, colour.getValue());
}

// An unknown handle yields the default of a fresh record, as in the other light getters.
void vlOglVisualContext::getLightDiffuse(int handle, Math::vlVec4f& colour)
{
    const InternalLightObj* record = light(handle);
    colour = record != nullptr ? record->diffuse : InternalLightObj().diffuse;
}

void vlOglVisualContext::setLightAmbient(int handle, const Math::vlVec4f& colour)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    record->ambient = colour;
    if (applied(*record, _lightHandleList, handle))
        glLightfv(glLight(record->glSlot), GL_AMBIENT, colour.getValue());
}

void vlOglVisualContext::getLightAmbient(int handle, Math::vlVec4f& colour)
{
    const InternalLightObj* record = light(handle);
    colour = record != nullptr ? record->ambient : InternalLightObj().ambient;
}

void vlOglVisualContext::setLightSpecular(int handle, const Math::vlVec4f& colour)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    record->specular = colour;
    const bool had = record->hasSpecular;
    record->hasSpecular = hasColour(colour);
    if (applied(*record, _lightHandleList, handle))
    {
        glLightfv(glLight(record->glSlot), GL_SPECULAR, colour.getValue());
        // The light model looks only at whether a light has specular colour, so going from one
        // non-black colour to another needs no new choice.
        if (had != record->hasSpecular)
            applyLightModel();
    }
}

void vlOglVisualContext::getLightSpecular(int handle, Math::vlVec4f& colour)
{
    const InternalLightObj* record = light(handle);
    colour = record != nullptr ? record->specular : InternalLightObj().specular;
}

void vlOglVisualContext::setLightPosition(int handle, const Math::vlVec3f& position)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    record->position = Math::vlVec4f(position[0], position[1], position[2], 1);
    // For a directional light GL_POSITION carries the direction, so sending a point here would
    // turn it into a positional light. The position is still stored.
    if (record->type != VL_GFX_LIGHT_TYPE_DIRECTIONAL && applied(*record, _lightHandleList, handle))
        glLightfv(glLight(record->glSlot), GL_POSITION, record->position.getValue());
    // GL transforms a position by the model-view in force at the time of the call. The same matrix
    // is applied here, so that applyLight can later place the light where it was set, even if the
    // model-view has changed since.
    getMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, record->matrix);
    record->eyePosition = transformed(record->position, record->matrix, 1);
}

void vlOglVisualContext::getLightPosition(int handle, Math::vlVec3f& position)
{
    const InternalLightObj* record = light(handle);
    const Math::vlVec4f p = record != nullptr ? record->position : InternalLightObj().position;
    position = Math::vlVec3f(p[0], p[1], p[2]);
}

void vlOglVisualContext::setLightDirection(int handle, const Math::vlVec3f& direction)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    // A directional light's GL position points towards the light.
    const float sign = record->type == VL_GFX_LIGHT_TYPE_DIRECTIONAL ? -1.0f : 1.0f;
    // A directional light shining straight down, (0, -1, 0), is stored as (0, 1, 0, 0). The last
    // component of 0 makes GL treat it as infinitely far away when it is sent as a position.
    record->direction =
        Math::vlVec4f(sign * direction[0], sign * direction[1], sign * direction[2], 0);
    if (applied(*record, _lightHandleList, handle))
    {
        // A point light has no direction in GL, so for that type the value is only stored.
        if (record->type == VL_GFX_LIGHT_TYPE_SPOT)
            glLightfv(glLight(record->glSlot), GL_SPOT_DIRECTION, record->direction.getValue());
        else if (record->type == VL_GFX_LIGHT_TYPE_DIRECTIONAL)
            glLightfv(glLight(record->glSlot), GL_POSITION, record->direction.getValue());
    }
    getMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, record->matrix);
    // With w at 0 the translation drops out, and only the rotation and scale of the model-view act
    // on the direction.
    record->eyeDirection = transformed(record->direction, record->matrix, 0);
}

void vlOglVisualContext::getLightDirection(int handle, Math::vlVec3f& direction)
{
    const InternalLightObj* record = light(handle);
    const InternalLightObj fresh;
    const InternalLightObj& r = record != nullptr ? *record : fresh;
    // Undoes the sign change of setLightDirection, so the caller gets back the direction it set.
    const float sign = r.type == VL_GFX_LIGHT_TYPE_DIRECTIONAL ? -1.0f : 1.0f;
    direction = Math::vlVec3f(sign * r.direction[0], sign * r.direction[1], sign * r.direction[2]);
}

void vlOglVisualContext::setLightCutoffAngle(int handle, float angle)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    record->cutoffAngle = angle;
    if (applied(*record, _lightHandleList, handle))
        glLightf(glLight(record->glSlot), GL_SPOT_CUTOFF, angle);
}

float vlOglVisualContext::getLightCutoffAngle(int handle)
{
    const InternalLightObj* record = light(handle);
    return record != nullptr ? record->cutoffAngle : InternalLightObj().cutoffAngle;
}

// The rate is scaled to GL's exponent range on sending: 0.5 becomes 64 and 1 becomes 128. The
// record keeps the unscaled rate, which is what getLightFalloffRate returns.
void vlOglVisualContext::setLightFalloffRate(int handle, float rate)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    record->falloffRate = rate;
    if (applied(*record, _lightHandleList, handle))
        glLightf(glLight(record->glSlot), GL_SPOT_EXPONENT, rate * kMostSpotExponent);
}

float vlOglVisualContext::getLightFalloffRate(int handle)
{
    const InternalLightObj* record = light(handle);
    return record != nullptr ? record->falloffRate : 0.0f;
}

// The components are the constant, linear and quadratic terms. GL divides the light by their sum
// over distance: (1, 0, 0.5) at distance 2 gives 1 / (1 + 0 + 0.5 * 4), a third of the light.
void vlOglVisualContext::setLightAttenuation(int handle, const Math::vlVec3f& attenuation)
{
    InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        record->attenuation[i] = attenuation[i];
    if (applied(*record, _lightHandleList, handle))
    {
        const GLenum l = glLight(record->glSlot);
        glLightf(l, GL_CONSTANT_ATTENUATION, attenuation[0]);
        glLightf(l, GL_LINEAR_ATTENUATION, attenuation[1]);
        glLightf(l, GL_QUADRATIC_ATTENUATION, attenuation[2]);
    }
}

void vlOglVisualContext::getLightAttenuation(int handle, Math::vlVec3f& attenuation)
{
    const InternalLightObj* record = light(handle);
    const InternalLightObj fresh;
    const float* a = record != nullptr ? record->attenuation : fresh.attenuation;
    attenuation = Math::vlVec3f(a[0], a[1], a[2]);
}

// Sends the whole record of the light in a slot, so nothing remains of the slot's former light. A
// slot without a light is left alone, and a disabled light is only switched off.
void vlOglVisualContext::applyLight(int glSlot)
{
    const int handle = occupant(_lightHandleList, glSlot);
    const InternalLightObj* record = light(handle);
    if (record == nullptr)
        return;
    const GLenum l = glLight(glSlot);
    if (!record->enabled)
    {
        glDisable(l);
        return;
    }
    glLightfv(l, GL_DIFFUSE, record->diffuse.getValue());
    glLightfv(l, GL_SPECULAR, record->specular.getValue());
    glLightfv(l, GL_AMBIENT, record->ambient.getValue());
    // The eye-space values go in under an identity model-view.
    glMatrixMode(GL_MODELVIEW);
    // The push and the matching pop keep the caller's model-view. Without the identity, GL would
    // transform the eye-space values a second time.
    glPushMatrix();
    glLoadMatrixf(kIdentity.getValue());
    if (record->type == VL_GFX_LIGHT_TYPE_DIRECTIONAL)
        glLightfv(l, GL_POSITION, record->eyeDirection.getValue());
    else
        glLightfv(l, GL_POSITION, record->eyePosition.getValue());
    if (record->type == VL_GFX_LIGHT_TYPE_SPOT)
        glLightfv(l, GL_SPOT_DIRECTION, record->eyeDirection.getValue());
    else
        glLightfv(l, GL_SPOT_DIRECTION, kSpotDown.getValue());
    glPopMatrix();
    const bool directional = record->type == VL_GFX_LIGHT_TYPE_DIRECTIONAL;
    // A directional light gets the neutral terms 1, 0, 0 rather than its stored ones, which also
    // replaces what an earlier light left in the slot.
    glLightf(l, GL_CONSTANT_ATTENUATION, directional ? 1.0f : record->attenuation[0]);
    glLightf(l, GL_LINEAR_ATTENUATION, directional ? 0.0f : record->attenuation[1]);
    glLightf(l, GL_QUADRATIC_ATTENUATION, directional ? 0.0f : record->attenuation[2]);
    const bool spot = record->type == VL_GFX_LIGHT_TYPE_SPOT;
    // GL reads a cutoff of 180 as no cone at all, so a light that is not a spot shines in all
    // directions.
    glLightf(l, GL_SPOT_CUTOFF, spot ? record->cutoffAngle : 180.0f);
    glLightf(l, GL_SPOT_EXPONENT, spot ? record->falloffRate * kMostSpotExponent : 0.0f);
    glEnable(l);
}

// Turns on two things together: highlights computed from the real eye point instead of a fixed
// view direction, and specular colour kept apart so that it is added after texturing. The second
// is set only where the extension is present, since GL would reject the unknown name elsewhere.
void vlOglVisualContext::applyLightModel(bool separate)
{
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, separate ? 1 : 0);
    const GL_Ext* ext = glExt();
    if (ext != nullptr && ext->has("GL_EXT_separate_specular_color"))
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                      separate ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
}

// Chooses the separate model only if all parts of a highlight are there: specular is enabled, the
// front material has specular colour or takes it from the vertex colours, and at least one light
// in a slot has specular colour. It has to run again whenever one of these changes. The back
// material plays no part.
void vlOglVisualContext::applyLightModel()
{
    bool separate = false;
    if (_specularEnable && (_materialColorMode == VL_GFX_MATERIAL_COMPONENT_SPECULAR ||
                            hasColour(material(kFront).specular)))
    {
        const Core::vlIntList* handles = _lightHandleList;
        const uint32_t slots = handles != nullptr ? handles->getCount() : 0;
        for (uint32_t slot = 0; slot < slots && !separate; ++slot)
            if (const InternalLightObj* record = light(handles->get(slot)))
                separate = record->hasSpecular;
    }
    applyLightModel(separate);
}

namespace
{
// The records a material call addresses for a GL face value.
bool frontOf(uint32_t side)
{
    return side == GL_FRONT || side == GL_FRONT_AND_BACK;
}
bool backOf(uint32_t side)
{
    return side == GL_BACK || side == GL_FRONT_AND_BACK;
}
} // namespace

// The records of the selected faces and the GL call follow the same _materialSide, which keeps the
// stored copy equal to what GL holds. The ambient and emissive setters do the same.
void vlOglVisualContext::setMaterialDiffuse(const Math::vlVec4f& colour)
{
    if (frontOf(_materialSide))
        material(kFront).diffuse = colour;
    if (backOf(_materialSide))
        material(kBack).diffuse = colour;
    glMaterialfv(_materialSide, GL_DIFFUSE, colour.getValue());
}

// Reads the front record, as the other material getters do. After a change made with only the back
// side selected, this still returns the front value.
void vlOglVisualContext::getMaterialDiffuse(Math::vlVec4f& colour)
{
    colour = material(kFront).diffuse;
}

void vlOglVisualContext::setMaterialAmbient(const Math::vlVec4f& colour)
{
    if (frontOf(_materialSide))
        material(kFront).ambient = colour;
    if (backOf(_materialSide))
        material(kBack).ambient = colour;
    glMaterialfv(_materialSide, GL_AMBIENT, colour.getValue());
}

void vlOglVisualContext::getMaterialAmbient(Math::vlVec4f& colour)
{
    colour = material(kFront).ambient;
}

void vlOglVisualContext::setMaterialEmissive(const Math::vlVec4f& colour)
{
    if (frontOf(_materialSide))
        material(kFront).emissive = colour;
    if (backOf(_materialSide))
        material(kBack).emissive = colour;
    glMaterialfv(_materialSide, GL_EMISSION, colour.getValue());
}

void vlOglVisualContext::getMaterialEmissive(Math::vlVec4f& colour)
{
    colour = material(kFront).emissive;
}

void vlOglVisualContext::setMaterialSpecular(const Math::vlVec4f& colour)
{
    if (frontOf(_materialSide))
        material(kFront).specular = colour;
    if (backOf(_materialSide))
        material(kBack).specular = colour;
    // Not sent directly, because what GL gets depends on the specular switch: while it is off, the
    // new colour is only stored and GL keeps black.
    setMaterialSpecularState(_specularEnable);
}

void vlOglVisualContext::getMaterialSpecular(Math::vlVec4f& colour)
{
    colour = material(kFront).specular;
}

void vlOglVisualContext::setMaterialShininess(float shininess)
{
    if (frontOf(_materialSide))
        material(kFront).shininess = shininess;
    if (backOf(_materialSide))
        material(kBack).shininess = shininess;
    // Shininess takes the same path as the specular colour, since it is sent as 0 when the switch
    // is off or the face's specular colour is black.
    setMaterialSpecularState(_specularEnable);
}

float vlOglVisualContext::getMaterialShininess() const
{
    return material(kFront).shininess;
}

void vlOglVisualContext::setMaterial(const Math::vlVec4f& ambient, const Math::vlVec4f& diffuse,
                                     const Math::vlVec4f& specular, const Math::vlVec4f& emissive,
                                     float shininess)
{
    for (int face : {kFront, kBack})
        if (face == kFront ? frontOf(_materialSide) : backOf(_materialSide))
        {
            vlOglMaterial& m = material(face);
            m.ambient = ambient;
            m.diffuse = diffuse;
            m.specular = specular;
            m.emissive = emissive;
            m.shininess = shininess;
        }
    glMaterialfv(_materialSide, GL_AMBIENT, ambient.getValue());
    glMaterialfv(_materialSide, GL_EMISSION, emissive.getValue());
    glMaterialfv(_materialSide, GL_DIFFUSE, diffuse.getValue());
    // Specular and shininess are sent from the records just filled, so this has to follow the
    // loop. It also chooses the light model anew.
    setMaterialSpecularState(_specularEnable);
}

// Turning specular off changes what GL holds but not the stored materials, so turning it on again
// brings their colours and shininess back.
void vlOglVisualContext::setMaterialSpecularState(bool on)
{
    _specularEnable = on;
    if (on)
    {
        // The faces are sent one by one, whatever _materialSide says, because their records may
        // differ.
        for (int face : {kFront, kBack})
        {
            const vlOglMaterial& m = material(face);
            const GLenum glFace = face == kFront ? GL_FRONT : GL_BACK;
            const bool lit = hasColour(m.specular);
            glMaterialfv(glFace, GL_SPECULAR, lit ? m.specular.getValue() : kNoSpecular.getValue());
            glMaterialf(glFace, GL_SHININESS, lit ? m.shininess : 0.0f);
        }
    }
    else
    {
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kNoSpecular.getValue());
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    }
    // The switch and the front specular colour both enter the choice of light model, and either
    // may have changed before this point.
    applyLightModel();
}

bool vlOglVisualContext::getMaterialSpecularState() const
{
    return _specularEnable;
}

// Lets GL take the chosen material component from the current vertex colour. The stored material
// values are not altered.
void vlOglVisualContext::setMaterialColorMode(VL_GFX_MATERIAL_COMPONENT mode)
{
    _materialColorMode = mode;
    // Zero stands for no tracking; none of the GL names assigned below has that value, so a mode
    // without a case turns colour tracking off.
    GLenum component = 0;
    switch (mode)
    {
    case VL_GFX_MATERIAL_COMPONENT_AMBIENT:
        component = GL_AMBIENT;
        break;
    case VL_GFX_MATERIAL_COMPONENT_DIFFUSE:
        component = GL_DIFFUSE;
        break;
    case VL_GFX_MATERIAL_COMPONENT_AMBIENT_AND_DIFFUSE:
        component = GL_AMBIENT_AND_DIFFUSE;
        break;
    case VL_GFX_MATERIAL_COMPONENT_SPECULAR:
        component = GL_SPECULAR;
        break;
    case VL_GFX_MATERIAL_COMPONENT_EMISSIVE:
        component = GL_EMISSION;
        break;
    default:
        break;
    }
    if (component == 0)
        glDisable(GL_COLOR_MATERIAL);
    else
    {
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(_materialSide, component);
    }
    // In specular mode applyLightModel counts the material as having specular colour even if the
    // stored one is black, so the choice may change with the mode.
    applyLightModel();
}

VL_GFX_MATERIAL_COMPONENT vlOglVisualContext::getMaterialColorMode()
{
    return _materialColorMode;
}

// Selects the faces for later material calls and sends nothing to GL. Colour tracking keeps its
// old faces until setMaterialColorMode runs again. A side without a case leaves the selection as
// it was.
void vlOglVisualContext::setMaterialSide_OGL(VL_GFX_MATERIAL_SIDE side)
{
    switch (side)
    {
    case VL_GFX_MATERIAL_SIDE_FRONT:
        _materialSide = GL_FRONT;
        break;
    case VL_GFX_MATERIAL_SIDE_BACK:
        _materialSide = GL_BACK;
        break;
    case VL_GFX_MATERIAL_SIDE_FRONT_AND_BACK:
        _materialSide = GL_FRONT_AND_BACK;
        break;
    default:
        break;
    }
}

// Gives 0 for front, 1 for back and 2 for both.
int vlOglVisualContext::getMaterialSide_OGL() const
{
    return _materialSide == GL_FRONT ? 0 : _materialSide == GL_BACK ? 1 : 2;
}

void vlOglVisualContext::setSceneAmbient(const Math::vlVec4f& colour)
{
    _sceneAmbient = colour;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, colour.getValue());
}

void vlOglVisualContext::getSceneAmbient(Math::vlVec4f& colour) const
{
    colour = _sceneAmbient;
}

// Sends the stored lighting state to GL again, mostly by passing the setters their own stored
// values, for a GL context whose state may differ from the records.
void vlOglVisualContext::makeLightingCurrent()
{
    setLightingState(_bLightingEnabled);
    setSceneAmbient(_sceneAmbient);
    // Each face is addressed by its own GL name instead of _materialSide, so both records arrive
    // whichever side is selected.
    for (int face : {kFront, kBack})
    {
        const vlOglMaterial& m = material(face);
        const GLenum glFace = face == kFront ? GL_FRONT : GL_BACK;
        glMaterialfv(glFace, GL_AMBIENT, m.ambient.getValue());
        glMaterialfv(glFace, GL_DIFFUSE, m.diffuse.getValue());
        glMaterialfv(glFace, GL_EMISSION, m.emissive.getValue());
    }
    setMaterialSpecularState(_specularEnable);
    setMaterialColorMode(_materialColorMode);
    // Slots beyond the limit from getMaxLightCount are left out: a list of 10 with a limit of 8
    // handles slots 0 to 7. Without a list no light is touched.
    const int slots =
        _lightHandleList != nullptr
            ? std::min<int>(static_cast<int>(_lightHandleList->getCount()), getMaxLightCount())
            : 0;
    // Free slots are switched off explicitly, since applyLight does nothing for them and GL might
    // still have a light on there.
    for (int slot = 0; slot < slots; ++slot)
        if (occupant(_lightHandleList, slot) == -1)
            glDisable(glLight(slot));
        else
            applyLight(slot);
    applyLightModel();
}

} // namespace Vor::Gfx
