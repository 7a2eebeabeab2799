#pragma once

// vlDataList: a 0-based list of plain elements of one size, its count apart from its
// capacity, kept in one block of the object's pool (field "_data"). vlTDataList<T> is the
// typed face of it for trivially copyable T; out-of-range reads give T{} and out-of-range
// writes are refused, never undefined.

#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"

#include <algorithm>
#include <type_traits>

namespace Vor::Core
{

class VL_CORE_API vlDataList : public vlObject
{
    VL_ENGINE_CLASS(vlDataList)
    VL_ENGINE_CLASS_FIELDS

    static vlMemoryRefMetaField* k_data;

    vlDataList() = default;

    uint32_t getCount() const { return _data.count; }
    uint32_t getCapacity() const;
    uint32_t getElementSize() const { return _elementSize; }
    // Sets the element size of an empty list; false when the list holds elements.
    bool setElementSize(uint32_t size);

    // Makes room for `capacity` elements; false when that overflows or memory runs out.
    bool reserve(uint32_t capacity);
    // Shrinks, or grows with zeroed elements; false when growing fails.
    bool setCount(uint32_t count);
    void removeAll() { setCount(0); }

    void* getRawData() { return _data.data; }
    const void* getRawData() const { return _data.data; }
    void* getElement(uint32_t index);
    const void* getElement(uint32_t index) const;

    bool appendRaw(const void* element);
    bool insertRaw(uint32_t index, const void* element);
    bool setRaw(uint32_t index, const void* element);
    bool removeRaw(uint32_t index);

    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

protected:
    explicit vlDataList(uint32_t elementSize) : _elementSize(elementSize) {}

    vlMemoryRef _data;

private:
    uint32_t _elementSize = 1;
};

template <class T>
class vlTDataList : public vlDataList
{
    static_assert(std::is_trivially_copyable_v<T>, "data lists hold plain values");

public:
    vlTDataList() : vlDataList(sizeof(T)) {}

    T get(uint32_t index) const
    {
        const void* element = getElement(index);
        T value{};
        if (element != nullptr)
            std::memcpy(&value, element, sizeof(T));
        return value;
    }
    T* getPointer(uint32_t index) { return static_cast<T*>(getElement(index)); }
    const T* getPointer(uint32_t index) const { return static_cast<const T*>(getElement(index)); }
    T* getData() { return static_cast<T*>(getRawData()); }
    const T* getData() const { return static_cast<const T*>(getRawData()); }
    bool set(uint32_t index, const T& value) { return setRaw(index, &value); }
    bool append(const T& value) { return appendRaw(&value); }
    bool insert(uint32_t index, const T& value) { return insertRaw(index, &value); }
    bool remove(uint32_t index) { return removeRaw(index); }
    T getLast() const { return getCount() > 0 ? get(getCount() - 1) : T{}; }
    void removeLast()
    {
        if (getCount() > 0)
            setCount(getCount() - 1);
    }
    int find(const T& value) const
    {
        const T* data = getData();
        for (uint32_t i = 0; i < getCount(); ++i)
            if (data[i] == value)
                return static_cast<int>(i);
        return -1;
    }
    bool contains(const T& value) const { return find(value) >= 0; }
    // Appends the value unless the list holds it already; true when appended.
    bool appendUnique(const T& value) { return !contains(value) && append(value); }

    // Sorted lists: ascending by operator<.
    void sort()
    {
        if (getCount() > 1)
            std::sort(getData(), getData() + getCount());
    }
    template <class Less>
    void sort(Less less)
    {
        if (getCount() > 1)
            std::sort(getData(), getData() + getCount(), less);
    }
    // Inserts keeping an ascending list ascending; returns the position or -1.
    int insertSorted(const T& value)
    {
        uint32_t position = lowerBound(value);
        return insert(position, value) ? static_cast<int>(position) : -1;
    }
    // Inserts unless an equal value is present; returns the position of the value, -1 on
    // failure.
    int insertSortedUnique(const T& value)
    {
        uint32_t position = lowerBound(value);
        if (position < getCount() && !(value < getData()[position]))
            return static_cast<int>(position);
        return insert(position, value) ? static_cast<int>(position) : -1;
    }
    // Position of a value in an ascending list, -1 when absent.
    int findSorted(const T& value) const
    {
        uint32_t position = lowerBound(value);
        if (position < getCount() && !(value < getData()[position]))
            return static_cast<int>(position);
        return -1;
    }

private:
    uint32_t lowerBound(const T& value) const
    {
        const T* data = getData();
        return data == nullptr
                   ? 0
                   : static_cast<uint32_t>(std::lower_bound(data, data + getCount(), value) - data);
    }
};

#define VL_CORE_DATA_LIST_(Class, Type)                                                            \
    class VL_CORE_API Class : public vlTDataList<Type>                                             \
    {                                                                                              \
        VL_ENGINE_CLASS(Class)                                                                     \
    };

VL_CORE_DATA_LIST_(vlIntList, int32_t)
VL_CORE_DATA_LIST_(vlUnsignedIntList, uint32_t)
VL_CORE_DATA_LIST_(vlUnsignedShortList, uint16_t)
VL_CORE_DATA_LIST_(vlUnsignedCharList, uint8_t)
VL_CORE_DATA_LIST_(vlFloatList, float)

#undef VL_CORE_DATA_LIST_

} // namespace Vor::Core
