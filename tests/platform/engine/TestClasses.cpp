/*
 * Defines the small engine classes that the tests create, copy, cast and shut down. A class macro
 * ties each one to its base, an optional initialise function and an optional dependency list. When
 * a class with fields is registered, its initialise function passes a static table on, and the
 * static k_ pointers then lead to the registered fields. Child counts its constructions and
 * destructions for the lifetime tests, and Node carries one field of each kind under test. The
 * remaining classes cover platform classes, a dependency cycle and a field that does not fit.
 */
#include "tests/platform/engine/TestClasses.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlMetaEnum.h"

namespace enginetest
{

using namespace Vor::Core;
using Vor::Math::vlMatrix44fMetaField;
using Vor::Math::vlVec4f;
using Vor::Math::vlVec4fMetaField;

// Creates the enum description on the first call and returns the same one afterwards. Node's _mode
// field is given this function rather than the finished object.
vlMetaEnum* getNodeModeMetaEnum()
{
    static vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        // Names and values belong together by position, and the count 3 must match both arrays.
        // MODE_ON has to stay before MODE_DEFAULT: both are 1, and the defaults test expects the
        // first name for that value.
        static const char* const names[] = {"MODE_OFF", "MODE_ON", "MODE_DEFAULT"};
        static const int32_t values[] = {0, 1, 1};
        metaEnum = vlMetaEnum::createMetaEnum("NODE_MODE", names, values, 3);
    }
    return metaEnum;
}

// Both counters cover all Child objects in the process and are not reset here; a test clears them
// before it measures.
int Child::constructed = 0;
int Child::destroyed = 0;

VL_IMPLEMENT_ENGINE_CLASS(Child, vlObject, vlNoLibraryInit, &Child::arkRegisterInitialize, nullptr,
                          nullptr)
vlIntMetaField* Child::k_value = nullptr;

void Child::arkRegisterInitialize()
{
    // In the macro's last argument, f stands for the field being registered.
    static const vlFieldRegistration fields[] = {
        VL_FIELD_SET(Child, value, vlIntMetaField, f->setDefault(5)),
    };
    VL_REGISTER_FIELDS(fields);
}

// The base is set up before the object is counted, and userDestruct mirrors this by counting
// before it hands over to the base.
void Child::userConstruct()
{
    vlObject::userConstruct();
    ++constructed;
}

void Child::userDestruct()
{
    ++destroyed;
    vlObject::userDestruct();
}

namespace
{
// The list carries no length, so the null entry marks its end. Child must be registered with Node,
// because a new Node creates children for _owned and _pair.
const vlArkRegisterCall kNodeDependencies[] = {&Child::arkRegister, nullptr};
}

VL_IMPLEMENT_ENGINE_CLASS(Node, vlNamedObject, vlNoLibraryInit, &Node::arkRegisterInitialize,
                          nullptr, kNodeDependencies)

vlBoolMetaField* Node::k_flag = nullptr;
// The field pointers are null until Node is registered and become null again when the engine shuts
// down.
vlUnsignedCharMetaField* Node::k_byte = nullptr;
vlUnsignedShortMetaField* Node::k_pattern = nullptr;
vlIntMetaField* Node::k_index = nullptr;
vlUnsignedIntMetaField* Node::k_mask = nullptr;
vlLongMetaField* Node::k_time = nullptr;
vlFloatMetaField* Node::k_size = nullptr;
vlDoubleMetaField* Node::k_latitude = nullptr;
vlEnumMetaField* Node::k_mode = nullptr;
vlStringMetaField* Node::k_label = nullptr;
vlRawRefMetaField* Node::k_raw = nullptr;
vlStructMetaField* Node::k_header = nullptr;
vlVec4fMetaField* Node::k_color = nullptr;
vlMatrix44fMetaField* Node::k_matrix = nullptr;
vlMemoryRefMetaField* Node::k_data = nullptr;
vlObjectRefMetaField* Node::k_owned = nullptr;
vlObjectRefMetaField* Node::k_shared = nullptr;
vlObjectRefMetaField* Node::k_back = nullptr;
vlBoolArrayMetaField* Node::k_stages = nullptr;
vlObjectRefArrayMetaField* Node::k_pair = nullptr;

void Node::arkRegisterInitialize()
{
    // The _data entry below reads vlFloatMetaField::_MetaField, so that class has to be registered
    // before the table is used.
    vlFloatMetaField::arkRegister();
    // The order here is the order of the field indexes after the inherited ones, which the
    // registration test checks for flag. The three object fields differ in ownership: owned is
    // created with the node, shared only holds a reference, and back is weak and holds none.
    // Referenced classes are named through the lazy getter, which lets back refer to Node while
    // Node itself is still being registered.
    static const vlFieldRegistration fields[] = {
        VL_FIELD_SET(Node, flag, vlBoolMetaField, f->setDefault(true)),
        VL_FIELD(Node, byte, vlUnsignedCharMetaField),
        VL_FIELD_SET(Node, pattern, vlUnsignedShortMetaField, f->setDefault(0xFFFF)),
        VL_FIELD_SET(Node, index, vlIntMetaField, f->setDefault(-1)),
        VL_FIELD_SET(Node, mask, vlUnsignedIntMetaField, f->setDefault(0xFFFFFFFFu)),
        VL_FIELD(Node, time, vlLongMetaField),
        VL_FIELD_SET(Node, size, vlFloatMetaField, f->setDefault(1.5f)),
        VL_FIELD_SET(Node, latitude, vlDoubleMetaField, f->setDefault(-99999.0)),
        VL_FIELD_SET(Node, mode, vlEnumMetaField, f->setMetaEnumGetter(&getNodeModeMetaEnum);
                     f->setDefault(1)),
        VL_FIELD_SET(Node, label, vlStringMetaField, f->setDefault("")),
        VL_FIELD_SET(Node, raw, vlRawRefMetaField, f->setPersistent(false)),
        VL_FIELD_SET(Node, header, vlStructMetaField, f->setStructSize(12)),
        VL_FIELD_SET(Node, color, vlVec4fMetaField, f->setDefault(vlVec4f(1, 1, 1, 1))),
        VL_FIELD(Node, matrix, vlMatrix44fMetaField),
        VL_FIELD_SET(Node, data, vlMemoryRefMetaField,
                     f->setMemTypeRef(vlFloatMetaField::_MetaField)),
        VL_FIELD_SET(Node, owned, vlObjectRefMetaField,
                     f->setReferencedClass(Child::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
        VL_FIELD_SET(Node, shared, vlObjectRefMetaField,
                     f->setReferencedClass(Child::getClassTypeLazy())),
        VL_FIELD_SET(Node, back, vlObjectRefMetaField,
                     f->setReferencedClass(Node::getClassTypeLazy());
                     f->setWeak(true)),
        VL_FIELD_SET(Node, stages, vlBoolArrayMetaField, f->setElementCount(4);
                     f->setDefault(true)),
        VL_FIELD_SET(Node, pair, vlObjectRefArrayMetaField, f->setElementCount(2);
                     f->setReferencedClass(Child::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(Shape, vlObject, vlNoLibraryInit, &Shape::arkRegisterInitialize,
                                   nullptr, nullptr)

void Shape::arkRegisterInitialize()
{
    // Stores the getter without calling it. Square needs Shape registered first as its base, so
    // asking for Square at this point would lead straight back here.
    _Meta->setPlatformClassGetter(&Square::getClassMetaSafe);
}

VL_IMPLEMENT_ENGINE_CLASS(Square, Shape, vlNoLibraryInit, &Square::arkRegisterInitialize, nullptr,
                          nullptr)

void Square::arkRegisterInitialize()
{
    // Forms the link back from the platform class to the abstract class it stands for, again as a
    // getter.
    _Meta->setAbstractBaseGetter(&Shape::getClassMetaSafe);
}

// Has no initialise function and so names no platform class, which is why creating an Orphan gives
// null.
VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(Orphan, vlObject, vlNoLibraryInit, nullptr, nullptr, nullptr)

namespace
{
// The two lists point at each other on purpose, so that registering either class runs into the
// cycle.
const vlArkRegisterCall kLeftDependencies[] = {&Right::arkRegister, nullptr};
const vlArkRegisterCall kRightDependencies[] = {&Left::arkRegister, nullptr};
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(Left, vlObject, vlNoLibraryInit, nullptr, nullptr, kLeftDependencies)
VL_IMPLEMENT_ENGINE_CLASS(Right, vlObject, vlNoLibraryInit, nullptr, nullptr, kRightDependencies)

VL_IMPLEMENT_ENGINE_CLASS(Misfit, vlObject, vlNoLibraryInit, &Misfit::arkRegisterInitialize,
                          nullptr, nullptr)
vlIntMetaField* Misfit::k_small = nullptr;
vlIntMetaField* Misfit::k_next = nullptr;

// Registers both members as int fields. The tests expect _small to be reported as not fitting its
// member, so its type here must not be adjusted to match.
void Misfit::arkRegisterInitialize()
{
    static const vlFieldRegistration fields[] = {
        VL_FIELD(Misfit, small, vlIntMetaField),
        VL_FIELD(Misfit, next, vlIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace enginetest
