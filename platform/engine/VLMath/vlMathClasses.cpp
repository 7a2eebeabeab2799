// The engine classes of the math library: meta fields, lists and volumes.

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "platform/engine/VLMath/vlMathRegistration.h"
#include "platform/engine/VLMath/vlVolume.h"

#include <cfloat>

namespace Vor::Math
{

using namespace Vor::Core;

// Defines the engine class, the prototype support and valueToString of one math meta field.
// Type_##Class finds the value type through the aliases below, so a new class needs its alias
// before the macro is used. The bytes are copied into a local first, so the pointer need not be
// aligned for the type.
#define VL_IMPLEMENT_MATH_META_FIELD_(Class)                                                       \
    VL_IMPLEMENT_ENGINE_CLASS(Class, vlMetaField, vlNoLibraryInit, nullptr,                        \
                              &Class::arkRegisterUser, nullptr)                                    \
    VL_IMPLEMENT_META_FIELD_PROTOTYPE(Class)                                                       \
    std::string Class::valueToString(const void* value) const                                      \
    {                                                                                              \
        Type_##Class v;                                                                            \
        std::memcpy(static_cast<void*>(&v), value, sizeof(v));                                     \
        return vlValueToString(v);                                                                 \
    }

using Type_vlVec2fMetaField = vlVec2f;
using Type_vlVec3fMetaField = vlVec3f;
using Type_vlVec4fMetaField = vlVec4f;
using Type_vlMatrix44fMetaField = vlMatrix44f;

VL_IMPLEMENT_MATH_META_FIELD_(vlVec2fMetaField)
VL_IMPLEMENT_MATH_META_FIELD_(vlVec3fMetaField)
VL_IMPLEMENT_MATH_META_FIELD_(vlVec4fMetaField)
VL_IMPLEMENT_MATH_META_FIELD_(vlMatrix44fMetaField)

vlVec2fMetaField::vlVec2fMetaField() = default;
vlVec3fMetaField::vlVec3fMetaField() = default;
vlVec4fMetaField::vlVec4fMetaField() = default;
vlMatrix44fMetaField::vlMatrix44fMetaField()
{
    // A matrix field without a default starts at zero, like every other field.
    _default.makeZero();
}

namespace
{

std::string join(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        // The space goes before each value but the first, so the text has none at its end and a
        // count of 0 gives an empty text.
        if (i > 0)
            text += ' ';
        text += vlNumberToString(static_cast<double>(values[i]));
    }
    return text;
}

} // namespace

std::string vlValueToString(const vlVec2f& v)
{
    return join(v.getValue(), 2);
}

std::string vlValueToString(const vlVec3f& v)
{
    return join(v.getValue(), 3);
}

std::string vlValueToString(const vlVec4f& v)
{
    return join(v.getValue(), 4);
}

std::string vlValueToString(const vlMatrix44f& m)
{
    return join(m.getValue(), 16);
}

// The parent named here is vlDataList, although in C++ each list derives from an instance of the
// vlTDataList template.
VL_IMPLEMENT_ENGINE_CLASS(vlVec2fList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlVec3fList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlVec4fList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlVec3ucList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlVec4ucList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlMatrix44fList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)

VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(vlVolume, vlObject, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlAABox, vlVolume, vlNoLibraryInit, &vlAABox::arkRegisterInitialize,
                          nullptr, nullptr)

vlVec3fMetaField* vlAABox::k_min = nullptr;
vlVec3fMetaField* vlAABox::k_max = nullptr;

void vlAABox::arkRegisterInitialize()
{
    // The defaults are the corners that empty() sets, so a box that starts from its field defaults
    // is empty and can be extended at once.
    static const vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlAABox, min, vlVec3fMetaField,
                     f->setDefault(vlVec3f(FLT_MAX, FLT_MAX, FLT_MAX))),
        VL_FIELD_SET(vlAABox, max, vlVec3fMetaField,
                     f->setDefault(vlVec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX))),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlAABox::empty()
{
    // Inverted corners are the neutral start for extendBy: any point lies below this minimum and
    // above this maximum, so the first one replaces both.
    _min.set(FLT_MAX, FLT_MAX, FLT_MAX);
    _max.set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

bool vlAABox::isEmpty() const
{
    // One inverted axis is enough. A box around a single point has equal corners and is not empty.
    return _min[0] > _max[0] || _min[1] > _max[1] || _min[2] > _max[2];
}

void vlAABox::extendBy(const vlVec3f& point)
{
    // On an empty box an x of 3 gives min(FLT_MAX, 3) = 3 and max(-FLT_MAX, 3) = 3, a box of just
    // that point.
    _min.makeMin(point);
    _max.makeMax(point);
}

void vlAABox::extendBy(const vlAABox& box)
{
    // A box can be inverted on one axis and have ordinary bounds on the others; without this test
    // those bounds would still widen this box.
    if (box.isEmpty())
        return;
    _min.makeMin(box._min);
    _max.makeMax(box._max);
}

void vlAABox::getCenter(vlVec3f& center) const
{
    center = getCenter();
}

vlVec3f vlAABox::getCenter() const
{
    // An empty box has no middle. The caller gets a default-built vector and has to ask isEmpty()
    // to tell it from a real center.
    if (isEmpty())
        return vlVec3f();
    vlVec3f center;
    center.lerp(0.5f, _min, _max);
    return center;
}

bool vlAABox::contains(const vlVec3f& point) const
{
    // The bounds are inclusive, so corners and faces count as inside. On an inverted axis a number
    // is below the minimum or above the maximum, so an empty box contains no point.
    for (int i = 0; i < 3; ++i)
        if (point[i] < _min[i] || point[i] > _max[i])
            return false;
    return true;
}

void vlArkRegisterForVLBFiles()
{
    // Meta fields come first, then lists, then vlAABox, whose min and max fields use
    // vlVec3fMetaField. A new math class that files refer to needs its own line here.
    vlVec2fMetaField::arkRegister();
    vlVec3fMetaField::arkRegister();
    vlVec4fMetaField::arkRegister();
    vlMatrix44fMetaField::arkRegister();
    vlVec2fList::arkRegister();
    vlVec3fList::arkRegister();
    vlVec4fList::arkRegister();
    vlVec3ucList::arkRegister();
    vlVec4ucList::arkRegister();
    vlMatrix44fList::arkRegister();
    vlAABox::arkRegister();
}

} // namespace Vor::Math
