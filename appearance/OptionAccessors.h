#pragma once

// Access to the options of a settings class by text name. Each owner class (the rendering
// options, the shadow settings) has one process-wide map from the option's name to an
// accessor, which holds the option's getter and setter and converts between the option's
// type and a typed value. A write by name runs exactly the typed setter, so it posts the
// same change notification as a direct call.
//
// Unknown names and values that do not convert are no errors: a read answers the empty
// value, a write answers false and changes nothing. An accessor without setter is
// read-only. The maps are built lazily and used on the interface thread only.

#include "appearance/CLocalTime.h"
#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CUnitVector3d.h"
#include "kernel/CTypedValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orlend::appearance
{

template <class Owner>
class IAccessorMethods
{
public:
    virtual ~IAccessorMethods() = default;
    virtual utils::CTypedValue Get(const Owner& owner) const = 0;
    virtual bool Set(Owner& owner, utils::CTypedValue value) const = 0;
};

namespace detail
{
// How each option type travels in a typed value.
template <class T>
struct TypedValueTraits;

template <>
struct TypedValueTraits<int32_t>
{
    static void Store(utils::CTypedValue& value, int32_t v) { value.InitInt(v); }
    static bool Load(const utils::CTypedValue& value, int32_t& v) { return value.GetInt(v); }
};

template <>
struct TypedValueTraits<bool>
{
    static void Store(utils::CTypedValue& value, bool v) { value.InitBool(v); }
    static bool Load(const utils::CTypedValue& value, bool& v) { return value.GetBool(v); }
};

template <>
struct TypedValueTraits<double>
{
    static void Store(utils::CTypedValue& value, double v) { value.InitDouble(v); }
    static bool Load(const utils::CTypedValue& value, double& v) { return value.GetDouble(v); }
};

template <>
struct TypedValueTraits<utils::CColor>
{
    static void Store(utils::CTypedValue& value, const utils::CColor& v) { value.SetColor(v); }
    static bool Load(const utils::CTypedValue& value, utils::CColor& v)
    {
        return value.GetColor(v);
    }
};

template <>
struct TypedValueTraits<utils::orlend_ustring>
{
    static void Store(utils::CTypedValue& value, const utils::orlend_ustring& v)
    {
        value.SetString(v);
    }
    static bool Load(const utils::CTypedValue& value, utils::orlend_ustring& v)
    {
        // Only a string value converts to text.
        if (value.GetType() != utils::tvString)
        {
            return false;
        }
        v = value.AsString();
        return true;
    }
};

template <>
struct TypedValueTraits<CLocalTime>
{
    static void Store(utils::CTypedValue& value, const CLocalTime& v)
    {
        value.SetTime(v.GetTime());
    }
    static bool Load(const utils::CTypedValue& value, CLocalTime& v)
    {
        int64_t seconds = 0;
        if (!value.GetTime(seconds))
        {
            return false;
        }
        v.SetTime(seconds);
        return true;
    }
};

template <>
struct TypedValueTraits<geometry::CUnitVector3d>
{
    static void Store(utils::CTypedValue& value, const geometry::CUnitVector3d& v)
    {
        value.SetUnitVector(v);
    }
    static bool Load(const utils::CTypedValue& value, geometry::CUnitVector3d& v)
    {
        return value.GetUnitVector(v);
    }
};
} // namespace detail

// The accessor of one option of type T. Class types come back by value from their getter.
template <class Owner, class T>
class CAccessorMethods : public IAccessorMethods<Owner>
{
public:
    using Getter = T (Owner::*)() const;
    using Setter = void (Owner::*)(T);

    CAccessorMethods(Getter getter, Setter setter) : m_getter(getter), m_setter(setter) {}

    utils::CTypedValue Get(const Owner& owner) const override
    {
        utils::CTypedValue value;
        if (m_getter != nullptr)
        {
            detail::TypedValueTraits<T>::Store(value, (owner.*m_getter)());
        }
        return value;
    }

    bool Set(Owner& owner, utils::CTypedValue value) const override
    {
        if (m_setter == nullptr)
        {
            return false;
        }
        T converted{};
        if (!detail::TypedValueTraits<T>::Load(value, converted))
        {
            return false;
        }
        (owner.*m_setter)(converted);
        return true;
    }

private:
    Getter m_getter;
    Setter m_setter;
};

// The name map of one owner class: names compared byte by byte, case-sensitive. The map
// owns its accessors.
template <class Owner>
class OptionNameMap
{
public:
    bool IsEmpty() const { return m_entries.empty(); }

    // A name given twice keeps the later accessor.
    template <class T>
    void Add(const char* name, typename CAccessorMethods<Owner, T>::Getter getter,
             typename CAccessorMethods<Owner, T>::Setter setter)
    {
        m_entries[name] = std::make_unique<CAccessorMethods<Owner, T>>(getter, setter);
    }

    // The accessor of the name, or null.
    const IAccessorMethods<Owner>* Find(const char* name) const
    {
        if (name == nullptr)
        {
            return nullptr;
        }
        const auto found = m_entries.find(name);
        return found != m_entries.end() ? found->second.get() : nullptr;
    }

    size_t GetCount() const { return m_entries.size(); }

    utils::CTypedValue GetValue(const Owner& owner, const char* name) const
    {
        const IAccessorMethods<Owner>* accessor = Find(name);
        return accessor != nullptr ? accessor->Get(owner) : utils::CTypedValue();
    }

    bool SetValue(Owner& owner, const char* name, const utils::CTypedValue& value) const
    {
        const IAccessorMethods<Owner>* accessor = Find(name);
        return accessor != nullptr && accessor->Set(owner, value);
    }

private:
    std::map<std::string, std::unique_ptr<IAccessorMethods<Owner>>> m_entries;
};

} // namespace orlend::appearance
