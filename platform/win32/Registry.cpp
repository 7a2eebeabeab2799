/*
 * Answers registry calls from two in-memory hives that mirror text files. A call on a key takes
 * g_mutex, points the hives at their files and turns its handle into a hive, a path and rights
 * through Resolve; RegCloseKey needs just the table of open handles. Reads look the path up in the
 * tree that Current brings up to date. Changes run as a callback inside RegistryHive::Modify,
 * which locks the hive, rereads a file that has changed and writes the result. Handles hold paths
 * rather than pointers into the tree, so a call looks its key up again and gives ERROR_KEY_DELETED
 * when it has gone.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/RegistryTesting.h"
#include "platform/win32/detail/RegistryHive.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <unordered_set>

using tarvio::win32::RegistryHive;
using tarvio::win32::RegistryKey;
using tarvio::win32::RegistryValue;

// An open key: its hive, the names of its path from the hive's root and its rights. It
// names the key by path, so it stays valid when the tree is read again from the file.
struct HKEY__
{
    RegistryHive* hive;
    std::vector<std::u16string> path;
    // The rights asked for at opening, kept as given; later calls test their bits.
    REGSAM access;
};

namespace
{

// One mutex serialises every call: the viewer and the licence library share the store.
std::mutex g_mutex;

// Never destroyed, so exit handlers that still write settings find the store in place.
RegistryHive& UserHive()
{
    static RegistryHive* hive = new RegistryHive(false);
    return *hive;
}

RegistryHive& MachineHive()
{
    static RegistryHive* hive = new RegistryHive(true);
    return *hive;
}

// The handles given out and not yet closed. Resolve and RegCloseKey look a handle up here before
// they touch what it points to, so a pointer that is not in the set is refused without being read.
std::unordered_set<HKEY>& OpenHandles()
{
    static auto* handles = new std::unordered_set<HKEY>();
    return *handles;
}

// An unset variable and an empty one look the same to the callers.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The folder of the running executable, or empty if the link cannot be read. readlink adds no
// terminating zero, so the text is built from the length it returns; /opt/app/viewer gives
// /opt/app.
std::string ProgramFolder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
    {
        return std::string();
    }
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Tries XDG_CONFIG_HOME, then .config below HOME, then .config below the home folder of the user
// database. A relative XDG_CONFIG_HOME is passed over, since it would make the store depend on the
// current directory. Empty means that no folder was found.
std::string ConfigFolder()
{
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config[0] == '/')
    {
        return config;
    }
    std::string home = Environment("HOME");
    if (home.empty())
    {
        const passwd* user = getpwuid(getuid());
        if (user == nullptr || user->pw_dir == nullptr)
        {
            return std::string();
        }
        home = user->pw_dir;
    }
    return home + "/.config";
}

// The hive files follow the environment at every call, so a test that points
// TARVIO_REGISTRY_DIR elsewhere gets fresh hives.
void PointHivesAtTheirFiles()
{
    const std::string folder = Environment("TARVIO_REGISTRY_DIR");
    if (!folder.empty())
    {
        UserHive().SetFile(folder + "/user");
        MachineHive().SetFile(folder + "/machine");
        return;
    }
    const std::string config = ConfigFolder();
    // An empty path gives a hive without a file: it reads as empty and Modify refuses changes with
    // ERROR_PATH_NOT_FOUND.
    UserHive().SetFile(config.empty() ? std::string() : config + "/tarvio/registry/user");
    const std::string program = ProgramFolder();
    MachineHive().SetFile(program.empty() ? std::string() : program + "/machine");
}

std::u16string Text(LPCWSTR text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// What a handle names: the hive, the path and the rights; no hive for a handle that is
// neither predefined nor open. The hives are pointed at their files first.
struct Target
{
    RegistryHive* hive = nullptr;
    std::vector<std::u16string> path;
    REGSAM access = 0;
};

// Call under g_mutex. The predefined handles are compared first because they are plain numbers,
// not pointers to an HKEY__. An empty path stands for the hive's root.
Target Resolve(HKEY key)
{
    PointHivesAtTheirFiles();
    if (key == HKEY_CURRENT_USER)
    {
        return {&UserHive(), {}, KEY_ALL_ACCESS};
    }
    if (key == HKEY_LOCAL_MACHINE)
    {
        return {&MachineHive(), {}, KEY_READ};
    }
    if (OpenHandles().count(key) == 0)
    {
        return {};
    }
    return {key->hive, key->path, key->access};
}

std::vector<std::u16string> Join(std::vector<std::u16string> base, LPCWSTR subKey)
{
    for (std::u16string& name : tarvio::win32::SplitRegistryPath(Text(subKey)))
    {
        base.push_back(std::move(name));
    }
    return base;
}

// The names of the key's path as the tree spells them.
std::vector<std::u16string> StoredNames(RegistryKey& root, const std::vector<std::u16string>& path)
{
    std::vector<std::u16string> names;
    RegistryKey* key = &root;
    // Each name must exist, as the result of FindChild is used unchecked; callers make sure with
    // Find on the same tree first. If the tree holds Software\View, a path given as SOFTWARE\view
    // comes back as Software, View.
    for (const std::u16string& name : path)
    {
        key = key->FindChild(name);
        names.push_back(key->name);
    }
    return names;
}

// The new handle belongs to the table until RegCloseKey removes and deletes it. Call under
// g_mutex.
HKEY MakeHandle(RegistryHive* hive, std::vector<std::u16string> path, REGSAM access)
{
    HKEY handle = new HKEY__{hive, std::move(path), access};
    OpenHandles().insert(handle);
    return handle;
}

// Resolves a handle for a change: an unknown handle, a read-only hive or a handle opened
// without the needed right refuses it. Call under g_mutex.
LONG ResolveForChange(HKEY key, REGSAM neededAccess, Target& target)
{
    target = Resolve(key);
    if (target.hive == nullptr)
    {
        return ERROR_INVALID_HANDLE;
    }
    // All needed bits must be present: KEY_READ (0x20019) lacks KEY_SET_VALUE (0x0002) and is
    // refused, KEY_WRITE (0x20006) has it.
    if (target.hive->IsReadOnly() || (target.access & neededAccess) != neededAccess)
    {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (result == nullptr)
    {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::lock_guard<std::mutex> guard(g_mutex);
    Target target = Resolve(key);
    if (target.hive == nullptr)
    {
        return ERROR_INVALID_HANDLE;
    }
    RegistryHive* hive = target.hive;
    const std::vector<std::u16string> base = std::move(target.path);
    RegistryKey& root = hive->Current();
    // The handle's own key is checked before the subkey, so the caller can tell a key deleted
    // since it was opened from a subkey that was not there. For a predefined handle the path is
    // empty and Find gives the root.
    if (root.Find(base) == nullptr)
    {
        return ERROR_KEY_DELETED;
    }
    const std::vector<std::u16string> path = Join(base, subKey);
    if (root.Find(path) == nullptr)
    {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = MakeHandle(hive, StoredNames(root, path), access);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, const void*,
                        PHKEY result, LPDWORD disposition)
{
    if (result == nullptr)
    {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::lock_guard<std::mutex> guard(g_mutex);
    Target target = Resolve(key);
    if (target.hive == nullptr)
    {
        return ERROR_INVALID_HANDLE;
    }
    RegistryHive* hive = target.hive;
    const std::vector<std::u16string> base = std::move(target.path);
    const REGSAM baseAccess = target.access;
    const std::vector<std::u16string> path = Join(base, subKey);
    RegistryKey& current = hive->Current();
    if (current.Find(base) == nullptr)
    {
        return ERROR_KEY_DELETED;
    }
    bool created = false;
    // An existing key is opened without Modify, so this needs no lock and no write and works on
    // the read-only hive too.
    if (current.Find(path) == nullptr)
    {
        if (path.size() > tarvio::win32::kMaxRegistryDepth)
        {
            return ERROR_INVALID_PARAMETER;
        }
        if (hive->IsReadOnly() || (baseAccess & KEY_CREATE_SUB_KEY) == 0)
        {
            return ERROR_ACCESS_DENIED;
        }
        const LONG status = hive->Modify(
            [&](RegistryKey& root, bool& modified) -> LONG
            {
                // Modify may have reread the file under its lock, so the earlier check of the base
                // no longer counts.
                if (root.Find(base) == nullptr)
                {
                    return ERROR_KEY_DELETED;
                }
                root.FindOrCreate(path, &created);
                // If another process made the key meanwhile, created stays false: nothing is
                // written and the disposition says the key was opened.
                modified = created;
                return ERROR_SUCCESS;
            });
        if (status != ERROR_SUCCESS)
        {
            return status;
        }
    }
    // The file lock is gone once Modify returns, and Current may read a newer file in which the
    // key is missing again. StoredNames relies on the check that follows.
    RegistryKey& root = hive->Current();
    if (root.Find(path) == nullptr)
    {
        return ERROR_KEY_DELETED;
    }
    if (disposition != nullptr)
    {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = MakeHandle(hive, StoredNames(root, path), access);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
    {
        return ERROR_SUCCESS;
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    // Taking the handle out of the table before the delete makes a second close find nothing and
    // return ERROR_INVALID_HANDLE instead of deleting twice.
    if (OpenHandles().erase(key) == 0)
    {
        return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize)
{
    if (data != nullptr && dataSize == nullptr)
    {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    Target target = Resolve(key);
    if (target.hive == nullptr)
    {
        return ERROR_INVALID_HANDLE;
    }
    RegistryHive* hive = target.hive;
    const std::vector<std::u16string> path = std::move(target.path);
    const REGSAM access = target.access;
    if ((access & KEY_QUERY_VALUE) == 0)
    {
        return ERROR_ACCESS_DENIED;
    }
    RegistryKey* node = hive->Current().Find(path);
    if (node == nullptr)
    {
        return ERROR_KEY_DELETED;
    }
    const RegistryValue* value = node->FindValue(Text(valueName));
    if (value == nullptr)
    {
        return ERROR_FILE_NOT_FOUND;
    }
    // The type is given before the size is looked at, so a caller that gets ERROR_MORE_DATA has it
    // as well.
    if (type != nullptr)
    {
        *type = value->type;
    }
    const DWORD size = static_cast<DWORD>(value->data.size());
    if (data == nullptr)
    {
        if (dataSize != nullptr)
        {
            *dataSize = size;
        }
        return ERROR_SUCCESS;
    }
    // Nothing is copied into a buffer that is too small: the text "ab" with its terminating zero
    // takes 6 bytes, so a size of 4 comes back as 6 with ERROR_MORE_DATA.
    if (*dataSize < size)
    {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    // An empty value may have a null data pointer, which memcpy must not be given.
    if (size > 0)
    {
        std::memcpy(data, value->data.data(), size);
    }
    *dataSize = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                       DWORD dataSize)
{
    if (data == nullptr && dataSize > 0)
    {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    Target target;
    if (LONG refused = ResolveForChange(key, KEY_SET_VALUE, target); refused != ERROR_SUCCESS)
    {
        return refused;
    }
    RegistryHive* hive = target.hive;
    const std::vector<std::u16string> path = std::move(target.path);
    const std::u16string name = Text(valueName);
    std::vector<uint8_t> bytes(data, data + dataSize);
    return hive->Modify(
        [&](RegistryKey& root, bool& modified) -> LONG
        {
            RegistryKey* node = root.Find(path);
            if (node == nullptr)
            {
                return ERROR_KEY_DELETED;
            }
            const RegistryValue* old = node->FindValue(name);
            // Storing the same type and bytes again leaves modified false, and Modify then skips
            // the write of the file.
            modified = old == nullptr || old->type != type || old->data != bytes;
            if (modified)
            {
                node->SetValue(name, type, std::move(bytes));
            }
            return ERROR_SUCCESS;
        });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    Target target;
    if (LONG refused = ResolveForChange(key, KEY_SET_VALUE, target); refused != ERROR_SUCCESS)
    {
        return refused;
    }
    RegistryHive* hive = target.hive;
    const std::vector<std::u16string> path = std::move(target.path);
    const std::u16string name = Text(valueName);
    return hive->Modify(
        [&](RegistryKey& root, bool& modified) -> LONG
        {
            RegistryKey* node = root.Find(path);
            if (node == nullptr)
            {
                return ERROR_KEY_DELETED;
            }
            // A missing value leaves the tree as it was, so the error goes back without a write.
            modified = node->RemoveValue(name);
            return modified ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    Target target;
    if (LONG refused = ResolveForChange(key, 0, target); refused != ERROR_SUCCESS)
    {
        return refused;
    }
    RegistryHive* hive = target.hive;
    const std::vector<std::u16string> base = std::move(target.path);
    const std::vector<std::u16string> path = Join(base, subKey);
    return hive->Modify(
        [&](RegistryKey& root, bool& modified) -> LONG
        {
            if (root.Find(base) == nullptr)
            {
                return ERROR_KEY_DELETED;
            }
            RegistryKey* node = root.Find(path);
            if (node == nullptr)
            {
                return ERROR_FILE_NOT_FOUND;
            }
            // Equal lengths mean that the subkey added no name: it was null, empty or made of
            // separators. The key is emptied in place and handles to it stay usable.
            if (path.size() == base.size())
            {
                modified = !node->children.empty() || !node->values.empty();
                node->Clear();
                return ERROR_SUCCESS;
            }
            // Removal goes through the parent, which owns the child: {A, B, C} removes C from {A,
            // B}. The parent must exist because the key below it was just found.
            std::vector<std::u16string> parentPath(path.begin(), path.end() - 1);
            modified = root.Find(parentPath)->RemoveChild(path.back());
            return ERROR_SUCCESS;
        });
}

// Open handles survive this, since they name their keys by path and the next call reads the tree
// again.
void TarvioRegistryForget()
{
    std::lock_guard<std::mutex> guard(g_mutex);
    UserHive().Forget();
    MachineHive().Forget();
}

void TarvioRegistrySetWriteHook(void (*hook)(const char*, const char*))
{
    std::lock_guard<std::mutex> guard(g_mutex);
    tarvio::win32::SetRegistryWriteHook(hook);
}
