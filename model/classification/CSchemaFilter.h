#pragma once

// The companion filter of a schema document ("<schema file>.filter"): which types are
// offered for classification and which of their attributes are shown.
//
// File form: UTF-8 text, lines ending in a line feed (a carriage return before it is white
// space). On each line everything from "//" on is a comment; the rest is trimmed and is
// then empty (clears the pending name), holds "{" (opens a block for the pending name, or
// the global block when there is none), holds "}" (closes the open block), or is a name
// (an attribute of the open block, else the new pending name, listed as a type). A "{"
// inside an open block or a "}" without one fails the whole file. Names compare exactly.

#include "kernel/CEntity.h"

#include <map>
#include <set>

namespace orlend::model
{

class CSchemaAttribute;
class CSchemaType;

class CSchemaFilter : public CEntity
{
public:
    using Names = std::set<utils::orlend_ustring>;
    using TypeLists = std::map<utils::orlend_ustring, Names>;

    CSchemaFilter() = default;
    CSchemaFilter(const CSchemaFilter& other);

    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges both lists with the other filter.
    void Swap(CEntity* other) override;

    // Reads the file into the lists; false (both lists emptied) when it does not open or
    // its blocks are malformed. An empty file is an empty filter.
    bool LoadFile(const utils::orlend_ustring& path);
    // The same over bytes already in memory.
    bool LoadText(const char* bytes, size_t size);

    // False for a null type or one listed by its local or expanded name.
    bool IsTypeHidden(const CSchemaType* type) const;
    // A listed type with attribute names shows exactly those; any other type hides the
    // globally listed ones.
    bool IsAttributeHidden(const CSchemaType* owner, const CSchemaAttribute* attribute) const;

    const TypeLists& GetTypeLists() const { return m_typeLists; }
    const Names& GetGlobalList() const { return m_globalList; }

private:
    const Names* FindEntry(const CSchemaType* type) const;

    TypeLists m_typeLists;
    Names m_globalList;
};

// A new filter read from the file, or null when it does not read.
CSchemaFilter* LoadSchemaFilter(const utils::orlend_ustring& path);

} // namespace orlend::model
