#pragma once

// The interface language's resources: the language's catalog ("ViewerRc.mo" in the
// language's resource folder, a gettext catalog) is read as data into the language string
// table that every interface text passes through (GetLocalizedString), so the texts of
// dialogs, menus and messages come in the user's language. Nothing is ever loaded as code.
//
// The catalog is outside input: it is read whole only up to 4 MiB, every offset and length
// of its tables is checked against the file before it is used, and entries that are not
// well-formed UTF-8 are skipped; a damaged catalog is refused as a whole, leaving the
// English texts. A missing catalog is no error. Interface thread only.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <string>
#include <vector>

class ResourceLoader
{
public:
    // The largest catalog read.
    static constexpr size_t kMaxCatalogSize = 4u << 20;

    ResourceLoader() = default;
    virtual ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Reads the catalog at the path into the language string table (a catalog loaded
    // before is freed first). An empty path does nothing; a missing, unreadable or damaged
    // catalog leaves the table as it was. Whether a catalog was loaded.
    bool Load(const orlend::utils::orlend_ustring& path);
    // Takes the loaded catalog's texts out of the table again, so the English texts come
    // back; nothing without a catalog.
    void Free();
    bool IsLoaded() const { return m_loaded; }

    // The translations of a catalog's bytes, in file order (the header entry left out);
    // false for bytes that are no sound catalog.
    [[nodiscard]] static bool ParseCatalog(
        const std::string& bytes,
        std::vector<std::pair<orlend::utils::orlend_ustring, orlend::utils::orlend_ustring>>&
            entries);

private:
    bool m_loaded = false;
    // The texts this loader entered.
    std::vector<orlend::utils::orlend_ustring> m_keys;
};

// Whether the text can name a language folder: 1 to 16 letters, digits, "-" and "_".
bool IsPlainLanguageName(const orlend::utils::orlend_ustring& language);
// Stores the command line's "lang" value as the language override when it is a plain name;
// any other value is ignored with a line on standard error, so it never reaches a path.
bool ApplyLanguageOverride(const orlend::utils::orlend_ustring& language);
// The path of the viewer's catalog for the current language (the "en-US" one as the
// fallback); empty when there is none or the language is no plain name.
orlend::utils::orlend_ustring GetViewerCatalogPath();
