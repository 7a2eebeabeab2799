#pragma once

// That an edit context was opened (opened true) or closed during an undo operation. Replay
// repeats what was recorded (redo), Revert does the opposite (undo).

namespace orlend::model
{

class CEntity;
class CTarvioModel;

class CUndoOpenClose
{
public:
    CUndoOpenClose(CTarvioModel* model, CEntity* instance, bool opened)
        : m_model(model), m_instance(instance), m_opened(opened)
    {
    }
    CUndoOpenClose(const CUndoOpenClose&) = default;
    CUndoOpenClose& operator=(const CUndoOpenClose&) = default;
    virtual ~CUndoOpenClose() = default;

    void Revert() const;
    void Replay() const;

    CTarvioModel* m_model;
    CEntity* m_instance;
    bool m_opened;
};

} // namespace orlend::model
