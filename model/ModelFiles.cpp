// Model files by path: loading a whole file, loading one as the template of a new untitled
// model, and saving through a temporary file that replaces the target only once it is
// complete.

#include "appearance/CLocalTime.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CException.h"
#include "kernel/CFile.h"
#include "kernel/CMirrorFile.h"
#include "model/CContributorManager.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "model/detail/ModelFileAccess.h"
#include "platform/win32/WinTime.h"

#include <cstdint>

namespace orlend::model
{

namespace
{
// The storing side's map of a write grows from a small start; the table of a read grows a
// segment at a time and needs no step.
constexpr int32_t kStoreGrowthStep = 128;
constexpr uint32_t kStoreMapHashSize = 5003;
} // namespace

bool CTarvioModel::LoadFromFile(const utils::orlend_ustring& path)
{
    mfc::CFile file;
    if (!OpenModelFileForReading(file, path))
    {
        return false;
    }
    const bool read = RunOnModelArchive(
        file, {.bufferBytes = kWholeFileBufferBytes},
        [&](mfc::CArchive& archive)
        {
            if (archive.GetFile()->GetLength() != 0)
            {
                Serialize(archive);
            }
        },
        [](mfc::CException& exception)
        {
            // The validity check's abort was the user's choice: nothing to report.
            const auto* archiveError = dynamic_cast<const mfc::CArchiveException*>(&exception);
            if (archiveError == nullptr || archiveError->m_cause != mfc::CArchiveException::none)
            {
                exception.ReportError();
            }
        });
    if (!read)
    {
        UndoRecordingSuspender suspender;
        if (CComponent* root = FindRootComponent())
        {
            root->DetachAllCurves();
        }
        Clear();
        SetFilePath(utils::orlend_ustring());
        SetActiveVersionMap(nullptr);
        return false;
    }
    // The contributors' after-load adjustment is part of the read itself.
    SetFilePath(path);
    return true;
}

bool CTarvioModel::LoadTemplate(const utils::orlend_ustring& path)
{
    UndoRecordingSuspender suspender;
    if (!LoadFromFile(path) || GetLoadStatus() != 0)
    {
        Clear();
        CreateMembers();
        return false;
    }
    SetGuid(utils::GuidValue{});
    SetDescription(utils::orlend_ustring());
    SetFilePath(utils::orlend_ustring());
    SetName(utils::orlend_ustring());
    if (m_contributorManager != nullptr)
    {
        m_contributorManager->ClearContributors();
        m_contributorManager->Reset();
    }

    // The sun keeps its day and hour, in the present year.
    if (appearance::CShadowInfo* shadows = GetShadowInfo())
    {
        const appearance::CLocalTime shadowTime = shadows->GetShadowTime();
        appearance::CLocalTime present(::_time64(nullptr));
        appearance::CLocalTime moved;
        moved.Set(present.GetYear(), shadowTime.GetMonth(), shadowTime.GetDay(),
                  shadowTime.GetHour(), shadowTime.GetMinute(), shadowTime.GetSecond());
        shadows->SetShadowTime(moved);
    }
    if (CUndoManager* undo = GetUndoManager())
    {
        undo->Reset();
    }
    return true;
}

bool CTarvioModel::SaveToFile(const utils::orlend_ustring& path)
{
    if (GetGuid().IsNull() || (GetUndoManager() != nullptr && GetUndoManager()->IsModified()))
    {
        utils::GuidValue guid;
        if (utils::CreateGuid(guid) == 0)
        {
            SetGuid(guid);
        }
    }
    // The data goes to a new file beside the target, which takes the target's name only
    // once it is written, flushed and closed: a failed save leaves the old file as it was
    // and no temporary file behind.
    mfc::CMirrorFile file;
    if (!file.Open(path,
                   mfc::CFile::modeCreate | mfc::CFile::shareExclusive | mfc::CFile::modeReadWrite))
    {
        return false;
    }
    return RunOnModelArchive(file,
                             {.storing = true,
                              .bufferBytes = kWholeFileBufferBytes,
                              .growthStep = kStoreGrowthStep,
                              .storeMapHashSize = kStoreMapHashSize},
                             [&](mfc::CArchive& archive) { Serialize(archive); });
}

} // namespace orlend::model
