/*
 * Keeps a short list of cameras and exchanges them with the view's present one.
 * CameraRecord::Capture reads the view and Apply writes it back; Push adds a record after the
 * current index, and GoPrevious and GoNext move that index around SwapAt, which stores the present
 * state where the applied record was. PictureReference pairs each AddRef with a Release or
 * DropReference. Because giving back a reference can raise events that return to the records, the
 * list is put in order before references go.
 */
#include "render/CameraHistory.h"

#include "appearance/CBackgroundImage.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace orlend::render
{

double CameraClock::WallSeconds() const
{
    // Whole seconds and the rest are converted apart: 1700000000123 ms becomes 1700000000 + 0.123.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<double>(milliseconds / 1000) +
           static_cast<double>(milliseconds % 1000) / 1000.0;
}

double CameraClock::SteadySeconds() const
{
    // This clock's zero point is arbitrary, so only differences between two readings mean
    // anything.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

const CameraClock& CameraClock::System()
{
    static const CameraClock clock;
    return clock;
}

PictureReference::PictureReference(model::CBackgroundImage* picture) : m_picture(picture)
{
    if (m_picture != nullptr)
    {
        model::UndoRecordingSuspender suspender;
        m_picture->AddRef();
    }
}

PictureReference::PictureReference(const PictureReference& other)
    : PictureReference(other.m_picture)
{
}

PictureReference& PictureReference::operator=(const PictureReference& other)
{
    if (this != &other && m_picture != other.m_picture)
    {
        // The swap leaves the old picture in the copy, whose destructor gives it back after
        // m_picture already names the new one.
        PictureReference copy(other);
        std::swap(m_picture, copy.m_picture);
    }
    return *this;
}

PictureReference::~PictureReference()
{
    Reset();
}

void PictureReference::Reset()
{
    // The pointer is gone before the reference is given back: a release that erases the
    // picture may reach this record again through the erase events.
    model::CBackgroundImage* picture = std::exchange(m_picture, nullptr);
    if (picture != nullptr)
    {
        model::UndoRecordingSuspender suspender;
        picture->Release();
    }
}

void PictureReference::Forget()
{
    model::CBackgroundImage* picture = std::exchange(m_picture, nullptr);
    if (picture != nullptr)
    {
        model::UndoRecordingSuspender suspender;
        picture->DropReference();
    }
}

CameraRecord CameraRecord::Capture(IModelView* view, int32_t kind, const CameraClock& clock)
{
    CameraRecord record;
    record.m_kind = kind;
    record.m_time = clock.WallSeconds();
    record.m_steadyTime = clock.SteadySeconds();
    if (const scenes::CViewDefinition* definition = view->GetViewDefinition())
    {
        record.m_camera = definition->GetCamera();
    }
    if (model::CTarvioModel* model = view->GetModel())
    {
        record.m_picture = PictureReference(model->GetBackgroundImage());
    }
    return record;
}

void CameraRecord::Apply(IModelView* view) const
{
    {
        model::UndoRecordingSuspender suspender;
        if (model::CTarvioModel* model = view->GetModel())
        {
            model->SetBackgroundImage(m_picture.Get());
        }
    }
    // The suspender's block has ended, so the camera is set with undo recording back as it was.
    view->SetCamera(m_camera, 0.0);
}

void CameraRecord::Reset()
{
    m_kind = 0;
    m_time = 0.0;
    m_steadyTime = 0.0;
    m_camera = scenes::CCamera();
    m_picture.Reset();
}

void CameraHistory::Push(const CameraRecord& record)
{
    // Records leave the deque before they are destroyed: giving back a picture's reference
    // may erase it, and the erase event comes back to ForgetPicture.
    std::vector<CameraRecord> dropped;
    // With five records and m_index 2, two are removed, the push makes four and m_index becomes 3.
    while (static_cast<int>(m_records.size()) > m_index + 1)
    {
        // PictureReference declares no move, so this copies it and takes a second reference; the
        // pop below therefore cannot give back the last one.
        dropped.push_back(std::move(m_records.back()));
        m_records.pop_back();
    }
    m_records.push_back(record);
    // A push adds one record, so removing one is enough: the sixth pushes out the oldest and
    // m_index ends at 4.
    if (static_cast<int>(m_records.size()) > m_capacity)
    {
        dropped.push_back(std::move(m_records.front()));
        m_records.pop_front();
    }
    m_index = static_cast<int>(m_records.size()) - 1;
    dropped.clear();
}

void CameraHistory::BreakMerge()
{
    if (!m_records.empty())
    {
        // EndCameraChange merges only into a non-zero kind, so 0 closes the record while its
        // camera and times stay.
        m_records.back().m_kind = 0;
    }
}

void CameraHistory::SwapAt(IModelView* view, int index, const CameraClock& clock)
{
    if (index < 0 || index >= static_cast<int>(m_records.size()))
    {
        return;
    }
    // Taken before applying, or the present camera would be lost. Its kind 0 also keeps later
    // changes from merging into it.
    CameraRecord here = CameraRecord::Capture(view, 0, clock);
    // A copy is applied: applying may change the model's picture, whose events can reach the
    // records.
    const CameraRecord stored = m_records[static_cast<size_t>(index)];
    stored.Apply(view);
    // Checked again because events raised by Apply may have shortened the list.
    if (index < static_cast<int>(m_records.size()))
    {
        m_records[static_cast<size_t>(index)] = std::move(here);
    }
}

void CameraHistory::GoPrevious(IModelView* view, const CameraClock& clock)
{
    if (m_records.empty())
    {
        return;
    }
    // Going back swaps first and steps afterwards; GoNext does the reverse, so the two undo each
    // other. With records A, B, C, index 2 and view D, going back shows C, stores D in record 2
    // and leaves index 1; going next returns to index 2 and shows D again.
    SwapAt(view, m_index, clock);
    m_index -= 1;
    if (m_index < 0)
    {
        m_index = static_cast<int>(m_records.size()) - 1;
    }
}

void CameraHistory::GoNext(IModelView* view, const CameraClock& clock)
{
    if (m_records.empty())
    {
        return;
    }
    m_index += 1;
    // Stepping past the newest record continues at the oldest.
    if (m_index >= static_cast<int>(m_records.size()))
    {
        m_index = 0;
    }
    SwapAt(view, m_index, clock);
}

void CameraHistory::ForgetPicture(const model::CBackgroundImage* picture)
{
    if (picture == nullptr)
    {
        return;
    }
    // Several records may name the same picture, so the search goes on after a match; the records
    // themselves stay, with their cameras.
    for (CameraRecord& record : m_records)
    {
        if (record.m_picture.Get() == picture)
        {
            record.m_picture.Forget();
        }
    }
}

void CameraHistory::Clear()
{
    std::deque<CameraRecord> dropped;
    // Events raised while the references go find an empty history.
    dropped.swap(m_records);
    m_capacity = kCapacity;
    // With -1 and no records, the next Push puts its record at index 0.
    m_index = -1;
    dropped.clear();
}

} // namespace orlend::render
