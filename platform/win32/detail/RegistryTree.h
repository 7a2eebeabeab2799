#pragma once

// The in-memory tree of one registry hive and its text form. Internal to the registry
// layer.
//
// Names are kept with their case; lookups go through the folded form of a name (each
// UTF-16 unit upper-cased), so "Software" and "SOFTWARE" are one key. Children and values
// are ordered by folded name, which also fixes the order of the file.
//
// The file is UTF-8 text, one item a line:
//   TARVIO REGISTRY 1                 first line, the format version
//   [Software\Tarvio\Tarvio 2016]     a key, the names from the hive's root
//   "MaxUndo"=dword:00000064          a value of the key above it
//   "Home"=sz:"/home/ann"             a text with its terminating zero
//   @=hex:01,02                       the default (unnamed) value, REG_BINARY
//   "Odd"=hex(1):61,00                any other type or data, byte by byte
//   [\20\Deep]                        a key below the key at level 20 (the root is level
//                                     0) of the key line before, written where a whole
//                                     path would be too long; keys nest 512 levels at most
// Inside names and texts, "%", '"', "[", "]" and control characters are written %XX, and
// a UTF-16 unit that is a lone surrogate %uXXXX; so every line stays one line, a name may
// hold a newline, and every stored byte reads back unchanged. Blank lines and lines that
// start with ";" are comments.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvio::win32
{

// The deepest a key may lie below its hive's root, as in the Windows registry; a file with
// a deeper key is damaged.
inline constexpr size_t kMaxRegistryDepth = 512;

// The lookup form of a key or value name.
std::u16string FoldRegistryName(const std::u16string& name);

struct RegistryValue
{
    std::u16string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct RegistryKey
{
    std::u16string name;
    std::map<std::u16string, std::unique_ptr<RegistryKey>> children; // by folded name
    std::map<std::u16string, RegistryValue> values;                  // by folded name

    // The descendant at the path (each element one name), or null.
    RegistryKey* Find(const std::vector<std::u16string>& path);
    // The descendant at the path, made with every missing key above it; created tells
    // whether the last key was new.
    RegistryKey& FindOrCreate(const std::vector<std::u16string>& path, bool* created = nullptr);
    RegistryKey* FindChild(const std::u16string& childName);
    RegistryValue* FindValue(const std::u16string& valueName);
    void SetValue(const std::u16string& valueName, uint32_t type, std::vector<uint8_t> data);
    bool RemoveValue(const std::u16string& valueName);
    bool RemoveChild(const std::u16string& childName);
    void Clear();
};

// Splits a key path at its "\" separators; empty names (doubled, leading or trailing
// separators) are dropped.
std::vector<std::u16string> SplitRegistryPath(const std::u16string& path);

// The text form of the whole tree.
std::string SerializeRegistry(const RegistryKey& root);

// Reads the text form into root (which it empties first). False when the text is not a hive
// file (its first line is not the header); error then says so and root is left empty.
// Otherwise every key and value that reads is kept and a line that does not is skipped:
// damagedLines (when given) counts those, and error names the first of them. A value line
// below a key line that was skipped is skipped too, as is a relative key line until the next
// key line that names its whole path, since the key they belong to is unknown.
[[nodiscard]] bool ParseRegistry(const std::string& text, RegistryKey& root, std::string& error,
                                 size_t* damagedLines = nullptr);

} // namespace tarvio::win32
