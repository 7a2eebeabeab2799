#pragma once

// The process-wide hook that may fetch a schema document that an import names but that is
// not on disk. The built-in helper declines every request, so such an import fails with
// status 3; "http" locations are never handed to a helper.

#include "foundation/orlend_ustring.h"

namespace orlend::model
{

class SchemaDownloadHelper
{
public:
    class Impl
    {
    public:
        virtual ~Impl() = default;
        // True when the document now exists at the destination.
        virtual bool Download(const utils::orlend_ustring& location,
                              const utils::orlend_ustring& destination) = 0;
    };
};

// Replaces the process-wide helper (not owned; null brings the built-in one back).
void SetSchemaDownloadHelper(SchemaDownloadHelper::Impl* helper);
// The current helper's answer; false for an "http" location without asking it.
bool DownloadSchemaFile(const utils::orlend_ustring& location,
                        const utils::orlend_ustring& destination);

} // namespace orlend::model
