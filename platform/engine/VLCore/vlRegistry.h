#pragma once

// vlRegistry: the engine settings store kept by vlArkCore: named values (bool, int, float,
// text) in numbered sections (the rendering library uses section 4). A setting that was
// never stored answers the caller's default; stored values (by the program or by the driver
// database) override the defaults.

#include "platform/engine/VLCore/vlObject.h"

#include <map>
#include <mutex>
#include <string>

namespace Vor::Core
{

class VL_CORE_API vlRegistry : public vlObject
{
public:
    vlRegistry() = default;

    // Reads a setting into value. When it is missing, value gets the default and, with
    // createIfMissing, the default is stored. Returns true when the setting was stored
    // before. A stored value of another type converts (numbers to bool: not 0).
    bool getValue(int section, const char* name, bool& value, bool defaultValue,
                  bool createIfMissing = false);
    bool getValue(int section, const char* name, int& value, int defaultValue,
                  bool createIfMissing = false);
    bool getValue(int section, const char* name, float& value, float defaultValue,
                  bool createIfMissing = false);
    bool getValue(int section, const char* name, std::string& value, const char* defaultValue,
                  bool createIfMissing = false);

    void setValue(int section, const char* name, bool value);
    void setValue(int section, const char* name, int value);
    void setValue(int section, const char* name, float value);
    void setValue(int section, const char* name, const char* value);

    bool hasValue(int section, const char* name) const;
    void removeValue(int section, const char* name);
    void removeAll();
    uint32_t getValueCount(int section) const;

private:
    struct Value
    {
        enum Type
        {
            kBool,
            kInt,
            kFloat,
            kText
        } type = kInt;
        double number = 0;
        std::string text;
    };
    using Key = std::pair<int, std::string>;

    const Value* find(int section, const char* name) const;
    void store(int section, const char* name, const Value& value);

    mutable std::mutex _mutex;
    std::map<Key, Value> _values;
};

} // namespace Vor::Core
