// The common frame of the model file in both directions: the model is current for the
// call, the load status starts at 0, the archive's path is the current archive path, and a
// write's save version returns to 16000, each restored on every exit. The call runs on a
// large stack, since reading and writing recurse once per nested object; nothing but the
// kernel's own exceptions leaves it.

#include "model/detail/ModelArchive.h"

#include "appearance/StoredPicturePath.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CException.h"
#include "kernel/CTypedValue.h"
#include "kernel/LargeStack.h"
#include "model/CTarvioModel.h"
#include "model/SaveVersion.h"

#include <new>

namespace orlend::model
{

namespace
{
// A caller with this much stack left runs the call itself (a loader already on a large stack).
constexpr size_t kEnoughStackBytes = size_t{64} << 20;

class SaveVersionRestorer
{
public:
    SaveVersionRestorer() = default;
    ~SaveVersionRestorer() { SetSaveVersion(kCurrentSaveVersion); }
    SaveVersionRestorer(const SaveVersionRestorer&) = delete;
    SaveVersionRestorer& operator=(const SaveVersionRestorer&) = delete;
};

// Runs the call; a typed value that does not convert (a damaged option) and any other
// foreign exception become the generic archive cause, a failed allocation the memory
// exception, so that the document's handler sees a kernel exception for every failure.
template <typename Call>
void RunWithKernelExceptions(const utils::orlend_ustring& fileName, Call&& call)
{
    try
    {
        call();
    }
    catch (mfc::CException*)
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        mfc::ThrowMemoryException();
    }
    catch (...)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, fileName);
    }
}
} // namespace

void CTarvioModel::Serialize(mfc::CArchive& archive)
{
    const utils::orlend_ustring fileName = archive.GetFileName();
    const auto frame = [&]
    {
        RunWithKernelExceptions(fileName,
                                [&]
                                {
                                    CurrentModelScope current(this);
                                    m_loadStatus = kLoaded;
                                    appearance::CurrentArchivePathScope path(fileName);
                                    if (archive.IsLoading())
                                    {
                                        ModelFileReader::Read(*this, archive);
                                        return;
                                    }
                                    SaveVersionRestorer restorer;
                                    ModelFileWriter::Write(*this, archive);
                                });
    };
    if (mfc::StackBytesLeft() >= kEnoughStackBytes)
    {
        frame();
    }
    else
    {
        mfc::RunOnLargeStack(frame);
    }
}

} // namespace orlend::model
