#pragma once

// The camera history of a model view: the cameras the user left by camera changes, which
// the previous and next camera commands bring back. A record keeps the camera, the kind of
// change, when it happened and the model's background picture at that time. The records do
// not own the picture; each holds a reference on it while it names it, so neither clearing
// the model nor replacing the picture leaves a record pointing at a deleted one, and gives
// that reference back when it lets go of the picture, forgotten ones included.

#include "scenes/CCamera.h"

#include <cstdint>
#include <deque>

namespace orlend::model
{
class CBackgroundImage;
}

namespace orlend::render
{

class IModelView;

// Where the history takes its times from: wall-clock seconds since 1970 (millisecond
// resolution) for the records, and a steady clock for the merge window, so that a change of
// the system time neither merges nor splits camera changes.
class CameraClock
{
public:
    virtual ~CameraClock() = default;
    virtual double WallSeconds() const;
    virtual double SteadySeconds() const;

    // The process's clock.
    static const CameraClock& System();
};

// A background picture held by one reference; copies take their own. The reference is taken
// and given back with undo recording suspended (it is no model change).
class PictureReference
{
public:
    PictureReference() = default;
    explicit PictureReference(model::CBackgroundImage* picture);
    PictureReference(const PictureReference& other);
    PictureReference& operator=(const PictureReference& other);
    ~PictureReference();

    model::CBackgroundImage* Get() const { return m_picture; }
    void Reset();
    // Drops the pointer and gives its reference back without erasing the picture again: for
    // a picture that is being erased. The picture keeps no count of ours, so once it comes
    // back (an undone erase) the holders left decide alone when it goes.
    void Forget();

private:
    model::CBackgroundImage* m_picture = nullptr;
};

class CameraRecord
{
public:
    CameraRecord() = default;

    // The given kind, the current time, a copy of the view's camera and its model's
    // background picture (none without a model).
    static CameraRecord Capture(IModelView* view, int32_t kind, const CameraClock& clock);
    // Puts the picture (none included) into the view's model, undo recording suspended, and
    // sets the camera on the view at once.
    void Apply(IModelView* view) const;
    // Kind 0, time 0, the default camera, no picture.
    void Reset();

    int32_t m_kind = 0;
    // Seconds since 1970-01-01, millisecond resolution.
    double m_time = 0.0;
    // The steady clock's seconds at the same moment; the merge window compares these.
    double m_steadyTime = 0.0;
    scenes::CCamera m_camera;
    PictureReference m_picture;
};

class CameraHistory
{
public:
    static constexpr int32_t kCapacity = 5;
    // Two changes of one non-zero kind at most this far apart are merged.
    static constexpr double kMergeWindowSeconds = 2.0;

    bool CanGoPrevious() const { return !m_records.empty(); }
    bool CanGoNext() const { return !m_records.empty(); }
    // Drops the records after the index, appends the record, drops the oldest beyond the
    // capacity; the index points at the new record.
    void Push(const CameraRecord& record);
    // The last record can no longer take a merge.
    void BreakMerge();
    // Exchanges the view's camera (and picture) with record i.
    void SwapAt(IModelView* view, int index, const CameraClock& clock);
    // Walk the records, wrapping at both ends; nothing on an empty history.
    void GoPrevious(IModelView* view, const CameraClock& clock);
    void GoNext(IModelView* view, const CameraClock& clock);
    // Every record of that picture keeps none.
    void ForgetPicture(const model::CBackgroundImage* picture);
    void Clear();

    bool IsEmpty() const { return m_records.empty(); }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    int GetIndex() const { return m_index; }
    int GetCapacity() const { return m_capacity; }
    CameraRecord& Last() { return m_records.back(); }
    const CameraRecord& At(int index) const { return m_records[static_cast<size_t>(index)]; }

private:
    int32_t m_capacity = kCapacity;
    int32_t m_index = -1;
    std::deque<CameraRecord> m_records;
};

} // namespace orlend::render
