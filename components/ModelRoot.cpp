// The model's root component and edit path.

#include "annotations/CFontManager.h"
#include "components/CComponent.h"
#include "components/CInstancePath.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"

namespace orlend::model
{

// Makes the root on first request, with this model as the current one and without an undo step, so
// that undo cannot take the root away.
CComponent* CTarvioModel::GetRootComponent()
{
    if (m_root == nullptr)
    {
        CurrentModelScope scope(this);
        UndoRecordingSuspender suspender;
        m_root = new CComponent;
        m_root->SetModel(this);
    }
    return m_root;
}

void CTarvioModel::SetRootComponent(CComponent* root)
{
    // Without this test, setting the same root again would erase it and then store the dead
    // pointer.
    if (root == m_root)
    {
        return;
    }
    ReleaseRootComponent();
    m_root = root;
    if (m_root != nullptr)
    {
        m_root->SetModel(this);
    }
    // The font table belongs to the root.
    if (m_fontManager != nullptr)
    {
        SetEntityParent(m_fontManager, m_root);
    }
}

void CTarvioModel::ReleaseRootComponent()
{
    if (m_root == nullptr)
    {
        return;
    }
    CurrentModelScope scope(this);
    UndoRecordingSuspender suspender;
    CComponent* root = m_root;
    // Cleared before Erase, so that whatever runs during the erasing does not find the dying root
    // in m_root.
    m_root = nullptr;
    root->Erase();
}

CInstancePath& CTarvioModel::GetEditPath()
{
    if (!m_editPath)
    {
        m_editPath = std::make_unique<CInstancePath>();
    }
    return *m_editPath;
}

} // namespace orlend::model
