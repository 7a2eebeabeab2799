// Scenes and the style manager: the first styles of a model with scenes, use counts, updating
// the active style into the scenes that refer to it, refreshing a scene from its style, the
// page steps of the manager and the style's watermarks.

#include "appearance/AppearanceLibrary.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTvoStyle.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkList.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/StyleOptionTable.h"
#include "model/CTarvioModel.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace scenestest
{
namespace
{

using namespace orlend::model;
using orlend::kStyleWatermarkList;
using orlend::XmlVariant;
using orlend::appearance::CRenderingOptions;

// A current model with options, watermarks, scenes and (made on demand) a style manager.
class SceneStyleTest : public ::testing::Test
{
protected:
    // The model is filled before a style manager exists. MakeManager comes later, so each test
    // decides which scenes and options the manager sees when it is built.
    void SetUp() override
    {
        orlend::appearance::InitializeAppearance();
        m_model.SetRenderingOptions(new CRenderingOptions);
        m_model.SetWatermarkManager(new CWatermarkManager(&m_model));
        m_model.SetPageList(new CPageList(&m_model));
        // The default is read, not assumed. Tests pass m_silhouettes for options equal to the
        // model's and !m_silhouettes for options that differ, so they hold whichever way the
        // default goes.
        m_silhouettes = Options().GetDrawSilhouettes();
    }
    // The scenes go while the model and the current-model scope still exist, since fixture members
    // are destroyed only after TearDown.
    void TearDown() override { m_model.GetPageList()->Clear(); }

    // The silhouettes argument counts only when flags has the store bit. Without it the scene
    // keeps no options of its own here and the argument is ignored.
    CViewPage* AddScene(const char16_t* name, uint32_t flags, bool silhouettes)
    {
        auto* scene = new CViewPage(name, u"", flags);
        m_model.GetPageList()->InsertPage(scene, -1);
        if ((flags & CViewPage::kStoreRenderingOptions) != 0)
        {
            // The scene was built with the store bit already set, so it is cleared first to make
            // the second call a real change from off to on. The line after that writes into the
            // scene's options object.
            scene->SetStoresRenderingOptions(false);
            scene->SetStoresRenderingOptions(true);
            scene->GetRenderingOptions()->SetDrawSilhouettes(silhouettes);
        }
        return scene;
    }
    // The manager makes its first styles from what the model holds at this moment. Scenes added
    // before the call take part in that; scenes added after it have no style until a test sets
    // one.
    CTvoStyleManager& MakeManager()
    {
        m_model.SetStyleManager(new CTvoStyleManager(&m_model));
        return *m_model.GetStyleManager();
    }
    CRenderingOptions& Options() { return *m_model.GetRenderingOptions(); }

    CTarvioModel m_model;
    // Declared after m_model because it points to it: members are built in order and destroyed in
    // reverse, so the scope ends before the model does.
    CurrentModelScope m_current{&m_model};
    bool m_silhouettes = false;
};

// A and B store equal options, C stores the other value and D lacks the store bit. Three storing
// scenes therefore give two members, and D ends without a style.
TEST_F(SceneStyleTest, FirstStylesComeFromTheScenes)
{
    const uint32_t options = CViewPage::kStoreRenderingOptions;
    CViewPage* first = AddScene(u"A", options, !m_silhouettes);
    CViewPage* same = AddScene(u"B", options, !m_silhouettes);
    CViewPage* other = AddScene(u"C", options, m_silhouettes);
    CViewPage* cameraOnly = AddScene(u"D", CViewPage::kStoreCamera, m_silhouettes);
    cameraOnly->SetStyle(first->GetStyle());
    // The selection has to be made before MakeManager, because the active style is picked while
    // the manager is being built.
    m_model.GetPageList()->SetSelectedPage(same);
    CTvoStyleManager& manager = MakeManager();

    ASSERT_EQ(manager.GetCount(), 2);
    ASSERT_NE(first->GetStyle(), nullptr);
    EXPECT_EQ(same->GetStyle(), first->GetStyle()) << "equal options share one member";
    EXPECT_EQ(first->GetStyle()->GetName().ToUtf8(), "Style");
    ASSERT_NE(other->GetStyle(), nullptr);
    EXPECT_EQ(other->GetStyle()->GetName().ToUtf8(), "Style1");
    EXPECT_EQ(cameraOnly->GetStyle(), nullptr);
    // The selected scene's style is active; the edit copy holds the model's options, which
    // no member had when the selected scene was reached.
    EXPECT_EQ(manager.GetActiveStyle(), same->GetStyle());
    EXPECT_EQ(manager.GetEditCopy()->GetName().ToUtf8(), "Style");
    // The active member has !m_silhouettes from scene B while the model still has m_silhouettes,
    // and this difference is what counts as modified. The edit copy shares the member's name all
    // the same.
    EXPECT_TRUE(manager.IsModified());

    // Both members are used: one by two scenes and as the active style, one by a scene.
    manager.RecountUses();
    EXPECT_EQ(first->GetStyle()->GetUseCount(), 3);
    EXPECT_EQ(other->GetStyle()->GetUseCount(), 1);
    // C was the only user of its member, so dropping the reference leaves one used style out of
    // two. CountUsedStyles shows this without another RecountUses call from the test.
    other->SetStyle(nullptr);
    EXPECT_EQ(manager.CountUsedStyles(), 1);
}

// Scene A differs from the model, so it supplies the first member. The model's own options match
// no member and become a second one, "Style1", which is active and equals the model, hence not
// modified.
TEST_F(SceneStyleTest, WithoutSelectedSceneTheModelsOptionsMakeTheActiveStyle)
{
    AddScene(u"A", CViewPage::kStoreRenderingOptions, !m_silhouettes);
    CTvoStyleManager& manager = MakeManager();
    ASSERT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetActiveStyle()->GetName().ToUtf8(), "Style1");
    EXPECT_FALSE(manager.IsModified());
}

// Two scenes hold the same options but only one refers to the active style. This shows that the
// update follows the reference, not equality of options.
TEST_F(SceneStyleTest, UpdatingTheActiveStyleReachesItsScenes)
{
    CTvoStyleManager& manager = MakeManager();
    CTvoStyle* active = manager.GetActiveStyle();
    CViewPage* follower = AddScene(u"A", CViewPage::kStoreRenderingOptions, m_silhouettes);
    CViewPage* stranger = AddScene(u"B", CViewPage::kStoreRenderingOptions, m_silhouettes);
    follower->SetStyle(active);
    // Changing the model's options is enough to make the manager modified; the test makes no call
    // to tell it.
    Options().SetDrawSilhouettes(!m_silhouettes);
    ASSERT_TRUE(manager.IsModified());
    manager.UpdateActiveStyle();
    EXPECT_EQ(follower->GetRenderingOptions()->GetDrawSilhouettes(), !m_silhouettes);
    EXPECT_EQ(stranger->GetRenderingOptions()->GetDrawSilhouettes(), m_silhouettes);
}

TEST_F(SceneStyleTest, ApplyStyleRefreshesTheScenesOptions)
{
    CTvoStyleManager& manager = MakeManager();
    CViewPage* scene = AddScene(u"A", CViewPage::kStoreRenderingOptions, !m_silhouettes);
    // The style keeps !m_silhouettes as its own value. The scene's options are changed afterwards,
    // and ApplyStyle has to bring that value back from the style.
    CTvoStyle* style = manager.CreateStyleFromOptions(scene->GetRenderingOptions(), nullptr);
    manager.AddStyle(style);
    scene->SetStyle(style);
    scene->GetRenderingOptions()->SetDrawSilhouettes(m_silhouettes);
    scene->ApplyStyle();
    EXPECT_EQ(scene->GetRenderingOptions()->GetDrawSilhouettes(), !m_silhouettes);
    EXPECT_EQ(scene->GetStyle(), style);

    // The active style applies through the edit copy, which follows the model.
    scene->SetStyle(manager.GetActiveStyle());
    // The active member was made from the model with m_silhouettes, and the scene is set to the
    // same value below. A result of !m_silhouettes can therefore come only from the edit copy.
    Options().SetDrawSilhouettes(!m_silhouettes);
    scene->GetRenderingOptions()->SetDrawSilhouettes(m_silhouettes);
    scene->ApplyStyle();
    EXPECT_EQ(scene->GetRenderingOptions()->GetDrawSilhouettes(), !m_silhouettes);

    // Not without the store bit.
    scene->SetStoresRenderingOptions(false);
    // The style would give !m_silhouettes, so finding m_silhouettes after the call proves that
    // nothing was applied.
    scene->GetRenderingOptions()->SetDrawSilhouettes(m_silhouettes);
    scene->ApplyStyle();
    EXPECT_EQ(scene->GetRenderingOptions()->GetDrawSilhouettes(), m_silhouettes);
}

TEST_F(SceneStyleTest, PageStepsOfTheManager)
{
    CTvoStyleManager& manager = MakeManager();
    CViewPage* scene = AddScene(u"A", CViewPage::kStoreRenderingOptions, m_silhouettes);
    CTvoStyle* style = manager.CreateStyleFromOptions(scene->GetRenderingOptions(), nullptr);
    // An empty list is still a list: applying the style with watermarks removes those the model
    // holds, as the count of 0 further down shows.
    style->GetDocument().SetOption(kStyleWatermarkList,
                                   XmlVariant(new CWatermarkList(CWatermarkList::Entries{})));
    // The scene is moved away from the value the style was made from, so that selecting the style
    // makes a visible change.
    scene->GetRenderingOptions()->SetDrawSilhouettes(!m_silhouettes);
    m_model.GetWatermarkManager()->Add(new CWatermark(u"Logo"));
    const int32_t held = m_model.GetWatermarkManager()->GetCount();
    ASSERT_GT(held, 0);

    // A scene outside a model takes nothing when watermarks are asked for.
    CViewPage loose(u"Loose", u"", 0);
    loose.SetStoresRenderingOptions(true);
    loose.GetRenderingOptions()->SetDrawSilhouettes(!m_silhouettes);
    // The last argument asks for watermarks and is the only difference from the second call. Here
    // the refusal is complete: neither the options nor the style reference is taken.
    manager.ApplyStyleToPage(style, &loose, true, true);
    EXPECT_EQ(loose.GetRenderingOptions()->GetDrawSilhouettes(), !m_silhouettes);
    EXPECT_EQ(loose.GetStyle(), nullptr);
    manager.ApplyStyleToPage(style, &loose, true, false);
    EXPECT_EQ(loose.GetRenderingOptions()->GetDrawSilhouettes(), m_silhouettes);
    EXPECT_EQ(loose.GetStyle(), style);
    EXPECT_EQ(m_model.GetWatermarkManager()->GetCount(), held) << "options only";

    manager.SelectStyleForPage(style, scene, true);
    EXPECT_EQ(manager.GetActiveStyle(), style);
    EXPECT_EQ(scene->GetStyle(), style);
    EXPECT_EQ(scene->GetRenderingOptions()->GetDrawSilhouettes(), m_silhouettes);
    EXPECT_EQ(m_model.GetWatermarkManager()->GetCount(), 0) << "the style's empty list";
    EXPECT_EQ(Options().GetDrawSilhouettes(), m_silhouettes) << "the model keeps its options";
    // The edit copy is never selected.
    manager.SelectStyleForPage(manager.GetEditCopy(), scene, true);
    EXPECT_EQ(scene->GetStyle(), style);
}

TEST_F(SceneStyleTest, StyleWatermarksReplaceTheModels)
{
    CViewPage* scene = AddScene(u"A", CViewPage::kStoreRenderingOptions, m_silhouettes);
    // The vector starts with one null entry, so an empty result shows that old content is cleared
    // and not just left without additions.
    std::vector<CWatermark*> found{nullptr};
    scene->GetStyleWatermarks(found);
    EXPECT_TRUE(found.empty());

    auto* logo = new CWatermark(u"Logo");
    auto* frame = new CWatermark(u"Frame");
    // The style lives on the stack while the scene lives until TearDown, which runs after this
    // body. The reference must be set back to null before the test ends.
    CTvoStyle style;
    style.GetDocument().SetOption(kStyleWatermarkList,
                                  XmlVariant(new CWatermarkList({logo, frame})));
    scene->SetStyle(&style);
    scene->GetStyleWatermarks(found);
    EXPECT_EQ(found, (std::vector<CWatermark*>{logo, frame}));
    scene->ApplyStyleWatermarks();
    // Pointers are compared, so the model's manager must hold the same two objects in the same
    // order, not copies of them.
    EXPECT_EQ(m_model.GetWatermarkManager()->GetList(), (std::vector<CWatermark*>{logo, frame}));
    scene->SetStyle(nullptr);
    // A scene without a style yields an empty list, and that list still replaces the model's: the
    // count goes from 2 to 0.
    scene->ApplyStyleWatermarks();
    EXPECT_EQ(m_model.GetWatermarkManager()->GetCount(), 0);
}

} // namespace
} // namespace scenestest
