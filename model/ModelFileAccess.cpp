/*
 * Opens model files for reading and runs a caller's body over an archive on a file that is already
 * open. When the body succeeds, the archive is closed before the file; when it throws, both are
 * aborted and the caller gets false in place of the exception.
 */
#include "model/detail/ModelFileAccess.h"

#include "kernel/CArchive.h"
#include "kernel/CException.h"
#include "kernel/CFile.h"
#include "kernel/LargeStack.h"

#include <optional>

namespace orlend::model
{

bool IsModelFileHeader(const utils::orlend_ustring& header)
{
    return header == u"Tarvio Model" || header == u"eMorrel page";
}

bool OpenModelFileForReading(mfc::CFile& file, const utils::orlend_ustring& path)
{
    // Others may still read the file meanwhile, but not open it for writing.
    return file.Open(path, mfc::CFile::modeRead | mfc::CFile::shareDenyWrite);
}

bool RunOnModelArchive(mfc::CFile& file, const ModelArchiveSettings& settings,
                       const std::function<void(mfc::CArchive&)>& body,
                       const std::function<void(mfc::CException&)>& onKernelException)
{
    // Declared outside the try block so that the code after the handlers can still abort an
    // archive left by a throw.
    std::optional<mfc::CArchive> archive;
    try
    {
        // The archive takes its depth limit from the stack of the thread that makes it.
        mfc::RunOnLargeStack(
            [&]
            {
                const uint32_t direction =
                    settings.storing ? mfc::CArchive::store : mfc::CArchive::load;
                archive.emplace(&file, direction | mfc::CArchive::bNoFlushOnDelete,
                                settings.bufferBytes);
                if (settings.growthStep > 0)
                {
                    archive->SetGrowthStep(settings.growthStep);
                }
                if (settings.storeMapHashSize > 0)
                {
                    archive->SetStoreMapHashSize(settings.storeMapHashSize);
                }
                body(*archive);
                archive->Close();
                archive.reset();
            });
        file.Close();
        return true;
    }
    catch (mfc::CException* exception)
    {
        // The callback runs before the exception is deleted, so it must not keep the reference.
        if (onKernelException)
        {
            onKernelException(*exception);
        }
        exception->Delete();
    }
    catch (...)
    {
    }
    if (archive)
    {
        archive->Abort();
        archive.reset();
    }
    file.Abort();
    return false;
}

} // namespace orlend::model
