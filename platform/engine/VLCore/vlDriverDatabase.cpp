/*
 * Gathers device properties, reads name=value settings files and writes the results into a
 * registry section. load parses a base file and an optional override into one list; applySettings
 * later walks that list and picks a type for each value. The operating system takes a separate
 * route: detectAllProperties stores it as a property and applyInternalSettings writes it out.
 * Detection and loading therefore have to come before the matching apply call. The default path is
 * shared by the whole process and guarded by a mutex.
 */
#include "platform/engine/VLCore/vlDriverDatabase.h"

#include "platform/engine/VLCore/vlContext.h"
#include "platform/engine/VLCore/vlFile.h"
#include "platform/engine/VLCore/vlRegistry.h"

#include <charconv>
#include <cstring>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

namespace Vor::Core
{

void vlDriverDatabase::detectAllProperties(vlContextList* contexts)
{
    std::string name;
    std::string version;
    detectOperatingSystem(name, version);
    // Recorded before the contexts are looked at, so it is present even when the list is null or
    // empty.
    setProperty(kPropertyOperatingSystem, name.c_str());
    if (contexts == nullptr)
        return;
    for (uint32_t i = 0; i < contexts->getCount(); ++i)
        if (vlContext* context = contexts->get(i))
            context->detectDriverDatabaseProperties(this);
}

void vlDriverDatabase::setProperty(int id, const char* text)
{
    _properties[id] = text != nullptr ? text : "";
}

const char* vlDriverDatabase::getProperty(int id) const
{
    // The returned pointer belongs to the stored string and can go stale once the property is set
    // again. An id that was never set gives null, while one set to null gives an empty text.
    auto it = _properties.find(id);
    return it != _properties.end() ? it->second.c_str() : nullptr;
}

void vlDriverDatabase::setSubProperty(int type, const char* name, const char* value)
{
    if (name == nullptr)
        return;
    _subProperties[{type, name}] = value != nullptr ? value : "";
}

const char* vlDriverDatabase::getSubProperty(int type, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = _subProperties.find({type, name});
    return it != _subProperties.end() ? it->second.c_str() : nullptr;
}

uint32_t vlDriverDatabase::getSubPropertyCount(int type) const
{
    uint32_t count = 0;
    for (const auto& entry : _subProperties)
        if (entry.first.first == type)
            ++count;
    return count;
}

void vlDriverDatabase::detectOperatingSystem(std::string& name, std::string& version)
{
    name = "linux";
    struct utsname system;
    version = uname(&system) == 0 ? system.release : "";
}

// Appends one setting per usable line. On false the vector may already hold the lines before the
// bad one, which is why load parses into local vectors and drops them on failure.
bool vlDriverDatabase::parseFile(const char* fileName, std::vector<Setting>& settings)
{
    vlFile file;
    if (!file.open(fileName, "rb"))
        return false;
    char line[vlFile::kMaxLineLength + 1];
    while (file.readLine(line))
    {
        const char* start = line;
        while (*start == ' ' || *start == '\t')
            ++start;
        if (*start == '\0' || *start == '#' || *start == ';')
            continue;
        // The first '=' splits the line, so "a=b=c" gives the name "a" and the value "b=c".
        // Leading blanks are already skipped, so "  =x" has an empty name and fails the parse.
        const char* equals = std::strchr(start, '=');
        if (equals == nullptr || equals == start)
            return false;
        std::string name(start, equals);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        std::string value(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.erase(value.begin());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        settings.push_back({name, value});
    }
    return true;
}

namespace
{
std::mutex gDefaultPathMutex;
std::string gDefaultPath;

// The folder of the running program, with its trailing '/'; empty when it cannot be read.
std::string programFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    // readlink adds no terminating zero, so the length it returned has to bound the string.
    std::string folder(path, static_cast<size_t>(length));
    const size_t slash = folder.rfind('/');
    // For "/opt/app/run" the last slash is at index 8, and keeping 9 characters gives "/opt/app/".
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}
} // namespace

void vlDriverDatabase::setDefaultDatabasePath(const char* path)
{
    std::lock_guard<std::mutex> lock(gDefaultPathMutex);
    gDefaultPath = path != nullptr ? path : "";
}

std::string vlDriverDatabase::getDefaultDatabasePath()
{
    {
        // The return value is copied while the lock is held, so a concurrent
        // setDefaultDatabasePath cannot change it halfway.
        std::lock_guard<std::mutex> lock(gDefaultPathMutex);
        if (!gDefaultPath.empty())
            return gDefaultPath;
    }
    const std::string folder = programFolder();
    return folder.empty() ? std::string() : folder + "vldriver.dat";
}

bool vlDriverDatabase::load(const char* fileName, const char* overrideFileName)
{
    // Declared outside the branch because fileName may point into it until parseFile has run.
    std::string defaultPath;
    if (fileName == nullptr || *fileName == '\0')
    {
        defaultPath = getDefaultDatabasePath();
        if (defaultPath.empty())
            return false;
        fileName = defaultPath.c_str();
    }
    std::vector<Setting> settings;
    if (!parseFile(fileName, settings))
        return false;
    if (overrideFileName != nullptr && *overrideFileName != '\0')
    {
        std::vector<Setting> overrides;
        // Overrides go behind the base rows, so a name found in both files is applied last with
        // its override value. An override file that cannot be opened or parsed adds nothing and
        // does not fail the load.
        if (parseFile(overrideFileName, overrides))
            settings.insert(settings.end(), overrides.begin(), overrides.end());
    }
    _settings.swap(settings);
    return true;
}

void vlDriverDatabase::applySettings(vlRegistry* registry, int section) const
{
    if (registry == nullptr)
        return;
    for (const Setting& setting : _settings)
    {
        const char* text = setting.value.c_str();
        const char* end = text + setting.value.size();
        int whole = 0;
        float number = 0;
        // The order decides the type, and a number has to use up the whole text. "640" becomes an
        // int; "0.5" stops the int parse at the dot and becomes a float; "3000000000" is out of
        // range for a 32-bit int and also becomes a float; "12px" stays a text.
        if (setting.value == "true" || setting.value == "false")
            registry->setValue(section, setting.name.c_str(), setting.value == "true");
        else if (auto r = std::from_chars(text, end, whole); r.ec == std::errc() && r.ptr == end)
            registry->setValue(section, setting.name.c_str(), whole);
        else if (auto f = std::from_chars(text, end, number); f.ec == std::errc() && f.ptr == end)
            registry->setValue(section, setting.name.c_str(), number);
        else
            registry->setValue(section, setting.name.c_str(), text);
    }
}

void vlDriverDatabase::applyInternalSettings(vlRegistry* registry, int section,
                                             bool overwrite) const
{
    if (registry == nullptr)
        return;
    const char* system = getProperty(kPropertyOperatingSystem);
    if (system != nullptr && (overwrite || !registry->hasValue(section, "operatingSystem")))
        registry->setValue(section, "operatingSystem", system);
}

} // namespace Vor::Core
