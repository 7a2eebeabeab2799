#pragma once

// Small engine classes the core tests register: a node with a field of every kind, a child
// it can own or merely point at, and an abstract class with a platform class.

#include "platform/engine/VLCore/vlArrayMetaFields.h"
#include "platform/engine/VLCore/vlNamedObject.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"

namespace enginetest
{

// Counts its constructions and destructions (through the core's hooks).
class Child : public Vor::Core::vlObject
{
    VL_ENGINE_CLASS(Child)
    VL_ENGINE_CLASS_FIELDS

    static Vor::Core::vlIntMetaField* k_value;
    static int constructed;
    static int destroyed;

    void userConstruct() override;
    void userDestruct() override;

    int32_t _value = 0;
};

class Node : public Vor::Core::vlNamedObject
{
    VL_ENGINE_CLASS(Node)
    VL_ENGINE_CLASS_FIELDS

    static Vor::Core::vlBoolMetaField* k_flag;
    static Vor::Core::vlUnsignedCharMetaField* k_byte;
    static Vor::Core::vlUnsignedShortMetaField* k_pattern;
    static Vor::Core::vlIntMetaField* k_index;
    static Vor::Core::vlUnsignedIntMetaField* k_mask;
    static Vor::Core::vlLongMetaField* k_time;
    static Vor::Core::vlFloatMetaField* k_size;
    static Vor::Core::vlDoubleMetaField* k_latitude;
    static Vor::Core::vlEnumMetaField* k_mode;
    static Vor::Core::vlStringMetaField* k_label;
    static Vor::Core::vlRawRefMetaField* k_raw;
    static Vor::Core::vlStructMetaField* k_header;
    static Vor::Math::vlVec4fMetaField* k_color;
    static Vor::Math::vlMatrix44fMetaField* k_matrix;
    static Vor::Core::vlMemoryRefMetaField* k_data;
    static Vor::Core::vlObjectRefMetaField* k_owned;
    static Vor::Core::vlObjectRefMetaField* k_shared;
    static Vor::Core::vlObjectRefMetaField* k_back;
    static Vor::Core::vlBoolArrayMetaField* k_stages;
    static Vor::Core::vlObjectRefArrayMetaField* k_pair;

    bool _flag;
    uint8_t _byte;
    uint16_t _pattern;
    int32_t _index;
    uint32_t _mask;
    int64_t _time;
    float _size;
    double _latitude;
    int32_t _mode;
    const char* _label;
    void* _raw;
    unsigned char _header[12];
    Vor::Math::vlVec4f _color;
    Vor::Math::vlMatrix44f _matrix;
    Vor::Core::vlMemoryRef _data;
    Child* _owned;
    Child* _shared;
    Node* _back;
    bool _stages[4];
    Child* _pair[2];
};

// Node's enumeration: the names of _mode.
Vor::Core::vlMetaEnum* getNodeModeMetaEnum();

// An abstract class created as its platform class, and one without a platform class.
class Shape : public Vor::Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(Shape)
    VL_ENGINE_CLASS_FIELDS

    virtual int corners() const = 0;
};

class Square : public Shape
{
    VL_ENGINE_CLASS(Square)
    VL_ENGINE_CLASS_FIELDS

    int corners() const override { return 4; }
};

class Orphan : public Vor::Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(Orphan)
};

// Two classes that name each other as registration dependencies.
class Left : public Vor::Core::vlObject
{
    VL_ENGINE_CLASS(Left)
};

class Right : public Vor::Core::vlObject
{
    VL_ENGINE_CLASS(Right)
};

// A class whose field row does not fit its member: a 4-byte field on a 1-byte member.
class Misfit : public Vor::Core::vlObject
{
    VL_ENGINE_CLASS(Misfit)
    VL_ENGINE_CLASS_FIELDS

    static Vor::Core::vlIntMetaField* k_small;
    static Vor::Core::vlIntMetaField* k_next;

    bool _small;
    int32_t _next;
};

} // namespace enginetest
