#pragma once

// vlDriverDatabase: what the engine knows about the display device and the settings it
// recommends for it. Contexts record their device (properties 2 to 6, sub-properties by type
// and name); a loaded database file then supplies settings that are applied to a section of
// the engine registry.
//
// Database file: text lines "name=value" (blank lines and lines starting with '#' or ';' are
// skipped); values "true"/"false" are bools, whole numbers ints, other numbers floats, the
// rest texts. The default database (loaded for an empty name) is "vldriver.dat" beside the
// program, a support file the build copies there.

#include "platform/engine/VLCore/vlObject.h"

#include <map>
#include <string>
#include <vector>

namespace Vor::Core
{

class VL_CORE_API vlDriverDatabase : public vlObject
{
public:
    // Property ids the contexts record.
    enum Property
    {
        kPropertyOperatingSystem = 1,
        kPropertyVendor = 2,
        kPropertyRenderer = 3,
        kPropertyVersion = 4,
        kPropertyDriver = 5,
        kPropertyDriverVersion = 6,
    };

    vlDriverDatabase() = default;

    // Lets every context of the list record its device.
    void detectAllProperties(vlContextList* contexts);
    void setProperty(int id, const char* text);
    const char* getProperty(int id) const;
    void setSubProperty(int type, const char* name, const char* value);
    const char* getSubProperty(int type, const char* name) const;
    uint32_t getSubPropertyCount(int type) const;

    // Names the operating system and its version ("linux" and the kernel release here).
    static void detectOperatingSystem(std::string& name, std::string& version);

    // Reads the database (empty name: the default database); true when one was read. A
    // malformed line fails the load and keeps the previous settings.
    bool load(const char* fileName, const char* overrideFileName = nullptr);
    // Where the default database is read from; null or empty restores the file beside the
    // program. Tests point it at their own file.
    static void setDefaultDatabasePath(const char* path);
    static std::string getDefaultDatabasePath();
    // Writes the loaded settings into a section of the registry.
    void applySettings(vlRegistry* registry, int section) const;
    // Writes the settings the core derives itself (the detected operating system as
    // "operatingSystem") into a section; with overwrite false a stored value is kept.
    void applyInternalSettings(vlRegistry* registry, int section, bool overwrite) const;

private:
    struct Setting
    {
        std::string name;
        std::string value;
    };
    static bool parseFile(const char* fileName, std::vector<Setting>& settings);

    std::map<int, std::string> _properties;
    std::map<std::pair<int, std::string>, std::string> _subProperties;
    std::vector<Setting> _settings;
};

} // namespace Vor::Core
