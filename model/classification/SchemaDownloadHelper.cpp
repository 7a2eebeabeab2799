/*
 * Hands requests for schema documents to one process-wide helper, or to a built-in one that
 * refuses them.
 */
#include "model/classification/SchemaDownloadHelper.h"

namespace orlend::model
{

namespace
{

class DecliningHelper : public SchemaDownloadHelper::Impl
{
public:
    bool Download(const utils::orlend_ustring& /*location*/,
                  const utils::orlend_ustring& /*destination*/) override
    {
        return false;
    }
};

DecliningHelper g_decliningHelper;
SchemaDownloadHelper::Impl* g_helper = &g_decliningHelper;

} // namespace

void SetSchemaDownloadHelper(SchemaDownloadHelper::Impl* helper)
{
    // The pointer is never null, so the download call needs no check.
    g_helper = helper != nullptr ? helper : &g_decliningHelper;
}

bool DownloadSchemaFile(const utils::orlend_ustring& location,
                        const utils::orlend_ustring& destination)
{
    // Schema documents are never fetched from the network.
    if (location.compare(0, 4, u"http") == 0)
    {
        // Comparing four characters also catches locations that begin with https.
        return false;
    }
    return g_helper->Download(location, destination);
}

} // namespace orlend::model
