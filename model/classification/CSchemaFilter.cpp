/*
 * Parses a text filter into a map of type names with their attribute names and one global set of
 * attribute names, then answers from them whether a type or an attribute is hidden.
 * LoadSchemaFilter makes the object, LoadFile fetches the bytes and LoadText fills the lists line
 * by line. The two queries share FindEntry for the lookup. Loading has to come first: while the
 * type map is empty, every non-null type is hidden.
 */
#include "model/classification/CSchemaFilter.h"

#include "foundation/FileUtils.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaType.h"

#include <cstring>
#include <memory>

namespace orlend::model
{

using utils::orlend_ustring;

CSchemaFilter::CSchemaFilter(const CSchemaFilter& other)
    : CEntity(other), m_typeLists(other.m_typeLists), m_globalList(other.m_globalList)
{
}

void CSchemaFilter::Erase()
{
    m_typeLists.clear();
    m_globalList.clear();
    CEntity::Erase();
}

CEntity* CSchemaFilter::Clone() const
{
    return new CSchemaFilter(*this);
}

void CSchemaFilter::Swap(CEntity* other)
{
    if (auto* filter = dynamic_cast<CSchemaFilter*>(other))
    {
        m_typeLists.swap(filter->m_typeLists);
        m_globalList.swap(filter->m_globalList);
    }
}

bool CSchemaFilter::LoadFile(const orlend_ustring& path)
{
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes(utils::ReadWholeFile(path, &size));
    if (bytes == nullptr)
    {
        return false;
    }
    // Zero bytes count as success without a parse, so the lists stay as they were.
    return size == 0 || LoadText(reinterpret_cast<const char*>(bytes.get()), size);
}

namespace
{

enum class Block
{
    kNone,
    kType,
    kGlobal,
};

} // namespace

bool CSchemaFilter::LoadText(const char* bytes, size_t size)
{
    orlend_ustring pending;
    Block block = Block::kNone;
    size_t start = 0;
    while (start < size || (start == 0 && size > 0))
    {
        const void* feed = std::memchr(bytes + start, '\n', size - start);
        const size_t end = feed != nullptr ? static_cast<const char*>(feed) - bytes : size;
        std::string raw(bytes + start, end - start);
        start = end + 1;
        const size_t comment = raw.find("//");
        if (comment != std::string::npos)
        {
            raw.resize(comment);
        }
        orlend_ustring line(raw.data(), static_cast<int32_t>(raw.size()));
        line.Trim();
        // A line holding only a comment counts as empty too. With "Wall", "// note" and "{" on
        // three lines, the name is cleared in between and the brace opens the global block.
        if (line.empty())
        {
            pending.clear();
        }
        else if (line.find(u'{') != orlend_ustring::npos)
        {
            if (block != Block::kNone)
            {
                m_typeLists.clear();
                m_globalList.clear();
                return false;
            }
            // Text on the brace's own line is not used as a name: "Wall {" is decided by the name
            // pending from the lines before it.
            block = pending.empty() ? Block::kGlobal : Block::kType;
        }
        else if (line.find(u'}') != orlend_ustring::npos)
        {
            if (block == Block::kNone)
            {
                m_typeLists.clear();
                m_globalList.clear();
                return false;
            }
            // The block that closes is told by the pending name, as the file is read: an
            // empty line inside a type block leaves the type block open.
            if (pending.empty())
            {
                if (block == Block::kGlobal)
                {
                    block = Block::kNone;
                }
            }
            else if (block == Block::kType)
            {
                block = Block::kNone;
            }
            pending.clear();
        }
        else if (block == Block::kType)
        {
            m_typeLists[pending].insert(line);
        }
        else if (block == Block::kGlobal)
        {
            m_globalList.insert(line);
        }
        else
        {
            pending = line;
            // The lookup alone makes an empty entry, so a name without a block is still a listed
            // type, and its attributes then follow the global list.
            m_typeLists[pending];
        }
        if (feed == nullptr)
        {
            break;
        }
    }
    return true;
}

const CSchemaFilter::Names* CSchemaFilter::FindEntry(const CSchemaType* type) const
{
    // The local name is tried first, so an entry under it wins over one under the full name.
    auto found = m_typeLists.find(type->GetLocalName());
    if (found == m_typeLists.end())
    {
        found = m_typeLists.find(type->GetName());
    }
    return found == m_typeLists.end() ? nullptr : &found->second;
}

bool CSchemaFilter::IsTypeHidden(const CSchemaType* type) const
{
    return type != nullptr && FindEntry(type) == nullptr;
}

bool CSchemaFilter::IsAttributeHidden(const CSchemaType* owner,
                                      const CSchemaAttribute* attribute) const
{
    if (owner == nullptr || attribute == nullptr)
    {
        return false;
    }
    const Names* entry = FindEntry(owner);
    // A type's own list shows, the global list hides. If Wall lists only Width, Height is hidden
    // on Wall whatever the global list says; if Wall is listed with no names, Height is hidden
    // only when the global list holds it.
    if (entry != nullptr && !entry->empty())
    {
        return entry->count(attribute->GetLocalName()) == 0;
    }
    return m_globalList.count(attribute->GetLocalName()) != 0;
}

CSchemaFilter* LoadSchemaFilter(const orlend_ustring& path)
{
    auto* filter = new CSchemaFilter();
    if (!filter->LoadFile(path))
    {
        delete filter;
        return nullptr;
    }
    return filter;
}

} // namespace orlend::model
