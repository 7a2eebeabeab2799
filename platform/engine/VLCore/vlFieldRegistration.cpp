/*
 * Turns a class's table of field rows into meta fields appended after the inherited ones, and
 * swaps an inherited memory field for a class's own copy. Registration creates the fields through
 * the factory table, configures and size-checks each one, then hands names, keys and offsets over
 * for validation. A failure after the fields are requested marks the meta object's fields invalid.
 */
#include "platform/engine/VLCore/vlFieldRegistration.h"

#include "platform/engine/VLCore/vlMetaField.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"

#include <cstdio>
#include <vector>

namespace Vor::Core
{

bool vlRegisterFields(vlMetaObject* meta, const vlFieldRegistration* rows, uint32_t count,
                      vlMetaFieldFactory* factoryTable, uint32_t& factoryFlags)
{
    if (meta == nullptr)
        return false;
    if ((factoryFlags & 1u) == 0)
    {
        for (uint32_t i = 0; i < count; ++i)
            factoryTable[i] = rows[i].factory;
        factoryFlags |= 1u;
    }
    // New fields start behind the inherited ones: with 3 inherited fields and 2 rows, the rows
    // land at indices 3 and 4.
    const uint32_t first = meta->getMetaFieldCount();
    meta->instantiateAndAppendFields(factoryTable, count);
    if (meta->getMetaFieldCount() != first + count)
    {
        meta->markFieldsInvalid();
        return false;
    }

    bool valid = true;
    std::vector<const char*> names(count);
    std::vector<vlMetaField**> keys(count);
    std::vector<uint32_t> offsets(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        vlMetaField* field = meta->getIndexedMetaField(first + i);
        // Configured before the size check, so the comparison sees the field with its settings
        // applied.
        if (rows[i].configure != nullptr)
            rows[i].configure(field);
        if (field->getSize() != rows[i].memberSize)
        {
            std::fprintf(stderr, "vlRegisterFields: %s: field %s holds %u bytes, its member %u\n",
                         meta->getName(), rows[i].name, field->getSize(), rows[i].memberSize);
            valid = false;
        }
        names[i] = rows[i].name;
        keys[i] = rows[i].key;
        offsets[i] = rows[i].offset;
    }
    // The call stands left of && so that it runs even after a size mismatch; otherwise
    // short-circuiting would leave the names, keys and offsets unset.
    valid = meta->setMetaFieldBasicPropertiesAndValidateAll(names.data(), keys.data(),
                                                            offsets.data(), first) &&
            valid;
    if (!valid)
        meta->markFieldsInvalid();
    return valid;
}

bool vlReplaceInheritedMemoryField(vlMetaObject* meta, const char* name, vlMetaField* elementType,
                                   vlMetaField** key)
{
    if (meta == nullptr)
        return false;
    vlMetaField* inherited = meta->getMetaField(name);
    const int position = meta->findMetaField(inherited);
    if (inherited == nullptr || position < 0)
        return false;
    // The changes below go to a copy, so the inherited field object keeps its own element type and
    // key.
    auto* copy = static_cast<vlMemoryRefMetaField*>(inherited->createCopy(1));
    if (copy == nullptr)
        return false;
    copy->setMemTypeRef(elementType);
    copy->setKey(key);
    // The meta object takes over the copy's reference.
    return meta->validateAndSetMetaField(position, copy);
}

} // namespace Vor::Core
