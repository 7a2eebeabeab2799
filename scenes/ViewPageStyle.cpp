// The scene's style: refreshing the scene's options from it and its watermarks.

#include "appearance/CTvoStyle.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermarkList.h"
#include "appearance/CWatermarkManager.h"
#include "foundation/CNotificationSuspender.h"
#include "model/CTarvioModel.h"
#include "scenes/CViewPage.h"

namespace orlend::model
{

// Does nothing unless the current model has a style manager and the scene has a style, rendering
// options and the flag saying that it stores them.
void CViewPage::ApplyStyle()
{
    CTarvioModel* current = GetCurrentModel();
    CTvoStyleManager* manager = current != nullptr ? current->GetStyleManager() : nullptr;
    if (manager == nullptr || m_style == nullptr || m_renderingOptions == nullptr ||
        !Stores(kStoreRenderingOptions))
    {
        return;
    }
    // Lives until the end of the function, so it spans the ApplyStyleToPage call.
    CNotificationSuspender quiet;
    CTvoStyle* style = m_style;
    // When the scene's style is the active one and an edit copy exists, the copy is applied in its
    // place, so the scene follows the edits.
    if (style == manager->GetActiveStyle() && manager->GetEditCopy() != nullptr)
    {
        style = manager->GetEditCopy();
    }
    manager->ApplyStyleToPage(style, this, false, false);
}

void CViewPage::GetStyleWatermarks(std::vector<CWatermark*>& watermarks) const
{
    watermarks.clear();
    if (m_style == nullptr)
    {
        return;
    }
    if (const CWatermarkList* list = m_style->GetDocument().GetWatermarkList())
    {
        watermarks = list->GetEntries();
    }
}

void CViewPage::ApplyStyleWatermarks()
{
    std::vector<CWatermark*> watermarks;
    // Without a style or a watermark list the vector stays empty, and ReplaceAll still runs with
    // that empty vector.
    GetStyleWatermarks(watermarks);
    const CTarvioModel* model = GetModel();
    if (model != nullptr && model->GetWatermarkManager() != nullptr)
    {
        model->GetWatermarkManager()->ReplaceAll(std::move(watermarks));
    }
}

} // namespace orlend::model
