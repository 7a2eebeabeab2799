/*
 * Exercises a CMorrelView against fakes: the order in which its parts are made and destroyed, what
 * follows when its model, drawing helper, GL context, animation or camera is replaced, and which
 * notifications ask for a detail reset. The fakes count, record or give fixed answers. The view
 * takes over the helpers, contexts and animations it is given, so destruction is observed through
 * counters and a trace kept outside them. The trace hook and the camera transition factory are
 * shared by all views, so tests put the previous one back. The typed-input tests at the end need
 * no view.
 */
#include "annotations/CTvFont.h"
#include "annotations/GLTextCache.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CDBListenerList.h"
#include "model/CUndoManager.h"
#include "render/IGLContext.h"
#include "render/LevelOfDetail.h"
#include "render/ViewAnimations.h"
#include "render/ViewPartTrace.h"
#include "scenegraph/Scene.h"
#include "scenes/IAnimation.h"
#include "shadows/picking/CItemBuffer.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tests/render/ViewFixture.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace render_view_tests
{

namespace
{

using orlend::render::CMorrelView;
using orlend::render::TypedInputBuffer;
using tarvio::testing::RecordingDrawingHelper;

// Held in a function because the hook is a plain function pointer with no user data, so Record
// needs a place it can reach without an object.
std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

// Encodes one event as the part's name plus a sign: "scene+" when the part is made, "scene-" when
// it goes.
void Record(const char* part, bool created)
{
    Trace().push_back(std::string(part) + (created ? "+" : "-"));
}

// Installs the trace hook for one test.
class TraceScope
{
public:
    TraceScope()
    {
        Trace().clear();
        // Installed after the clear, so the trace starts with the first part made inside the
        // scope. A view must be built after the TraceScope to have its construction recorded.
        m_previous = orlend::render::SetViewPartTraceHook(&Record);
    }
    ~TraceScope() { orlend::render::SetViewPartTraceHook(m_previous); }

private:
    orlend::render::ViewPartTraceHook m_previous;
};

// Its fixed answers differ from those a view gives with no context (0 by 0, -1 bits, no stencil
// buffer), so a test can tell which of the two it got.
class FakeGLContext : public orlend::render::IGLContext
{
public:
    bool MakeCurrent() override
    {
        ++makeCurrentCalls;
        return true;
    }
    int GetStencilBits() override { return 8; }
    bool HasStencilBuffer() override { return true; }
    void GetResolution(int* x, int* y) override
    {
        *x = 120;
        *y = 144;
    }
    int makeCurrentCalls = 0;
};

// Registers itself for one notification name and counts what arrives until it is destroyed. Create
// it after the setup whose notifications should not be counted.
class CountingObserver : public orlend::IObserver
{
public:
    // Keeps the pointer without copying the text, so the name must outlive the observer; the
    // notification constants do.
    explicit CountingObserver(const char* name) : m_name(name)
    {
        GetNotificationCenter().AddObserver(name, this);
    }
    ~CountingObserver() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* name, void* data) override
    {
        if (std::strcmp(name, m_name) == 0)
        {
            ++count;
            lastData = data;
            // The cast holds for animation notifications alone. Others carry different data, such
            // as the view itself with the GL reset, and reading that as an AnimationEvent would be
            // undefined. The event code is copied out at once, so it stays valid after the
            // sender's data is gone.
            if (data != nullptr &&
                std::strcmp(name, orlend::notifications::kAnimationNotification) == 0)
            {
                events.push_back(static_cast<orlend::render::AnimationEvent*>(data)->event);
            }
        }
    }
    int count = 0;
    // Good for comparing addresses only, as the object behind it may no longer exist when the test
    // looks.
    void* lastData = nullptr;
    std::vector<int> events;

private:
    const char* m_name;
};

// An animation that reports its own end through a counter owned by the test, since the object is
// gone by the time the test checks.
class CountingAnimation : public orlend::scenes::IAnimation
{
public:
    explicit CountingAnimation(int* destroyed) : m_destroyed(destroyed) {}
    bool Step(orlend::render::IModelView*) override { return true; }
    void Finish() override {}
    void Pause(bool pause) override { paused = pause; }
    // Deletes the object, so the counter is raised first and no member may be touched afterwards.
    // It has to be created with new and must not be used after it is handed back or replaced.
    int Destroy() override
    {
        ++*m_destroyed;
        delete this;
        return 0;
    }
    bool paused = false;

private:
    int* m_destroyed;
};

// Counts instead of searching, so that a listener registered twice shows up as 2.
int CountOf(const std::vector<orlend::model::CDBListener*>& listeners,
            const orlend::model::CDBListener* listener)
{
    return static_cast<int>(std::count(listeners.begin(), listeners.end(), listener));
}

class MorrelViewTest : public ViewFixture
{
};

} // namespace

TEST(MorrelViewConstructionTest, PartsAreMadeInOrderAndDestroyedTimerFirst)
{
    tarvio::testing::ScopedTempHome home;
    TraceScope scope;
    auto* model = new orlend::model::CTarvioModel(); // the test's reference
    {
        // The view lives in an inner block so that its destructor has run, and filled the trace,
        // before the second comparison.
        CMorrelView view;
        EXPECT_EQ(Trace(), (std::vector<std::string>{"lodTimer+", "delegate+", "lodHelper+",
                                                     "shadowMaster+"}));
        EXPECT_EQ(view.GetShadowMaster()->m_ignoredOperationKinds, (std::set<int32_t>{17, 90, 95}));
        EXPECT_EQ(view.GetShadowMaster()->m_stencilMethod, 0);
        EXPECT_TRUE(view.GetPipeline().IsBuilt());
        EXPECT_EQ(view.GetSelectionDrawState(), -1);
        EXPECT_DOUBLE_EQ(view.GetLineWidthScale(), 1.0);
        EXPECT_DOUBLE_EQ(view.GetPixelSizeScale(), 1.0);
        EXPECT_TRUE(view.GetLODEnabled());
        EXPECT_TRUE(view.GetFastItemBufferTest());
        EXPECT_FALSE(view.IsItemBufferSuspended());
        EXPECT_EQ(view.GetColor(), orlend::utils::CColor(0, 0, 0, 0));
        EXPECT_EQ(view.GetModel(), nullptr);

        // The view takes the context over, so the test does not delete it; its end appears in the
        // trace as "glContext-".
        view.SetGLContext(new FakeGLContext());
        view.SetModel(model);
        // The scene and the item buffer are made on demand. They are missing from the construction
        // trace above and have to be created here to appear in the destruction trace.
        view.EnsureScene();
        view.BeginItemBufferDrawing();
        // An armed timer is disarmed before it is destroyed. That gives "lodTimerDisarmed-" as the
        // very first entry, and just once, although the trace holds the end of two timers.
        view.GetLODTimer()->Arm(1.0);
        // Drops the entries for the parts made since construction, so what follows is destruction
        // alone.
        Trace().clear();
    }
    // The item buffer draws through an off-screen view of its own, which goes with it.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "lodTimerDisarmed-", "lodTimer-", "lodHelper-", "scene-", "delegate-",
                           "shadowMaster-", "glContext-", "lodTimer-", "lodHelper-", "delegate-",
                           "shadowMaster-", "itemBuffer-", "glContext-"}));
    // One reference is left, the test's own: the view has returned the one it took in SetModel.
    EXPECT_EQ(model->GetRefCount(), 1);
    model->Release();
}

// A preference of 2 is taken over, while 7 is out of range and gives 0, the same value as with no
// preference set. The method is read when a view is constructed, so each case sets the preference
// first and then builds a new view.
TEST(MorrelViewConstructionTest, StencilMethodComesFromThePreferenceWithinItsRange)
{
    tarvio::testing::ScopedTempHome home;
    EXPECT_TRUE(
        orlend::prefs::GetPreferences()->SetInt(u"Preferences", u"FaceShadowsDrawingMethod", 2));
    {
        CMorrelView view;
        EXPECT_EQ(view.GetShadowMaster()->m_stencilMethod, 2);
    }
    EXPECT_TRUE(
        orlend::prefs::GetPreferences()->SetInt(u"Preferences", u"FaceShadowsDrawingMethod", 7));
    CMorrelView view;
    EXPECT_EQ(view.GetShadowMaster()->m_stencilMethod, 0);
}

TEST_F(MorrelViewTest, TheSameModelKeepsTheScene)
{
    tarvio::graphics::Scene* scene = m_view->EnsureScene();
    ASSERT_NE(scene, nullptr);
    // Taken after the scene is made, so that only the effect of the second SetModel is measured.
    const int resets = m_view->GetLevelOfDetailHelper()->GetResetCount();
    m_view->SetModel(m_model);
    EXPECT_EQ(m_view->GetScene(), scene);
    // One reference for the test and one for the view; a second SetModel with the same model must
    // not add a third.
    EXPECT_EQ(m_model->GetRefCount(), 2);
    EXPECT_EQ(m_view->GetLevelOfDetailHelper()->GetResetCount(), resets);
}

TEST_F(MorrelViewTest, NullModelDropsTheSceneAndTheReferenceButNotTheDetailState)
{
    m_view->EnsureScene();
    const int resets = m_view->GetLevelOfDetailHelper()->GetResetCount();
    m_view->SetModel(nullptr);
    EXPECT_EQ(m_view->GetScene(), nullptr);
    EXPECT_EQ(m_view->GetModel(), nullptr);
    EXPECT_EQ(m_model->GetRefCount(), 1);
    EXPECT_EQ(m_view->GetLevelOfDetailHelper()->GetResetCount(), resets);
    // With no model there is nothing to build a scene from, so the answer is null and callers have
    // to check it.
    EXPECT_EQ(m_view->EnsureScene(), nullptr);
    std::vector<orlend::model::CDBListener*> listeners =
        m_model->GetUndoManager()->GetListeners().GetListeners();
    EXPECT_EQ(CountOf(listeners, m_view->GetDelegate()), 0);
    EXPECT_EQ(CountOf(listeners, m_view->GetShadowMaster()), 0);
}

// A view switches models: the listeners move with it, each registered once, the GL
// resources of the new model are reset and the level of detail starts afresh.
TEST_F(MorrelViewTest, SwitchingModelsMovesTheListeners)
{
    auto* other = new orlend::model::CTarvioModel(); // the test's reference
    // Created after the fixture has set its model, so the single reset counted below belongs to
    // the switch.
    CountingObserver resets(orlend::notifications::kResetOpenGLNotification);
    m_view->EnsureScene();
    const int detailResets = m_view->GetLevelOfDetailHelper()->GetResetCount();

    m_view->SetModel(other);
    EXPECT_EQ(m_view->GetModel(), other);
    EXPECT_EQ(other->GetRefCount(), 2);
    EXPECT_EQ(m_model->GetRefCount(), 1);
    EXPECT_EQ(m_view->GetScene(), nullptr);
    EXPECT_EQ(resets.count, 1);
    // The view posts itself as the data, which lets a receiver tell which view changed its model.
    EXPECT_EQ(resets.lastData, static_cast<void*>(m_view.get()));
    EXPECT_EQ(m_view->GetLevelOfDetailHelper()->GetResetCount(), detailResets + 1);

    const auto oldListeners = m_model->GetUndoManager()->GetListeners().GetListeners();
    const auto newListeners = other->GetUndoManager()->GetListeners().GetListeners();
    EXPECT_EQ(CountOf(oldListeners, m_view->GetDelegate()), 0);
    EXPECT_EQ(CountOf(oldListeners, m_view->GetShadowMaster()), 0);
    EXPECT_EQ(CountOf(newListeners, m_view->GetDelegate()), 1);
    EXPECT_EQ(CountOf(newListeners, m_view->GetShadowMaster()), 1);
    EXPECT_EQ(m_view->GetDelegate()->GetAttachedModel(), other);
    EXPECT_EQ(m_view->GetShadowMaster()->GetAttachedModel(), other);

    // The switch dropped the old scene without building a new one. This call builds it, and the
    // scene then refers to the new model.
    ASSERT_NE(m_view->EnsureScene(), nullptr);
    EXPECT_EQ(m_view->GetScene()->GetModel(), other);

    // Back again: still one registration each.
    m_view->SetModel(m_model);
    const auto again = m_model->GetUndoManager()->GetListeners().GetListeners();
    EXPECT_EQ(CountOf(again, m_view->GetDelegate()), 1);
    EXPECT_EQ(CountOf(again, m_view->GetShadowMaster()), 1);
    // The view gave up its reference on switching back, so the Release below frees the model.
    EXPECT_EQ(other->GetRefCount(), 1);
    other->Release();
}

struct NotificationRow
{
    const char* label;
    const char* name;
    // When false, null is posted and the code plays no part in the notification.
    bool withData;
    int32_t code;
    bool resets;
};

class DelegateNotificationTest : public ViewFixture,
                                 public ::testing::WithParamInterface<NotificationRow>
{
};

// Posting only marks the reset as pending; the detail helper is reset later, by the next Refresh.
// The test checks the two stages apart, first the flag, then a reset count that grows by 1 for a
// marked row and by 0 for the others.
TEST_P(DelegateNotificationTest, ResetsTheDetailOnlyForChangesThatRedrawMuch)
{
    const NotificationRow row = GetParam();
    orlend::render::CMorrelViewDelegate* delegate = m_view->GetDelegate();
    ASSERT_FALSE(delegate->IsResetDetailPending());
    // Both payloads live on the stack, which is enough because the notification is delivered
    // before PostNotification returns, as the check right after it shows.
    orlend::appearance::RenderingOptionsChange optionsChange{row.code, nullptr};
    orlend::appearance::ShadowChange shadowChange{row.code, nullptr};
    void* data = nullptr;
    if (row.withData)
    {
        // The receiver reads the data as the type that belongs to the notification's name, so the
        // payload must match it. The row "shadow 8" posts shadowChange with code 8; the options
        // rows post optionsChange.
        data = std::strcmp(row.name, orlend::notifications::kShadowNotification) == 0
                   ? static_cast<void*>(&shadowChange)
                   : static_cast<void*>(&optionsChange);
    }
    GetNotificationCenter().PostNotification(row.name, data);
    EXPECT_EQ(delegate->IsResetDetailPending(), row.resets) << row.label;

    // The next frame starts from fresh statistics and clears the flag.
    const int before = m_view->GetLevelOfDetailHelper()->GetResetCount();
    m_view->Refresh(0, 0, 100, 100, true);
    EXPECT_FALSE(delegate->IsResetDetailPending());
    EXPECT_EQ(m_view->GetLevelOfDetailHelper()->GetResetCount(), before + (row.resets ? 1 : 0));
}

// Among the shadow codes tried, 1, 8, 9 and 10 ask for a reset while 0 and 2 do not. "shadow
// without data" carries code 1, which would reset if it were posted, so that row shows that
// missing data alone prevents it. An undo resets without any data.
INSTANTIATE_TEST_SUITE_P(
    Notifications, DelegateNotificationTest,
    ::testing::Values(
        NotificationRow{"options code 2", orlend::notifications::kRenderingOptionsChange, true, 2,
                        true},
        NotificationRow{"options code 0", orlend::notifications::kRenderingOptionsChange, true, 0,
                        false},
        NotificationRow{"options without data", orlend::notifications::kRenderingOptionsChange,
                        false, 0, false},
        NotificationRow{"undo", orlend::notifications::kUndoNotification, false, 0, true},
        NotificationRow{"shadow 1", orlend::notifications::kShadowNotification, true, 1, true},
        NotificationRow{"shadow 8", orlend::notifications::kShadowNotification, true, 8, true},
        NotificationRow{"shadow 9", orlend::notifications::kShadowNotification, true, 9, true},
        NotificationRow{"shadow 10", orlend::notifications::kShadowNotification, true, 10, true},
        NotificationRow{"shadow 2", orlend::notifications::kShadowNotification, true, 2, false},
        NotificationRow{"shadow 0", orlend::notifications::kShadowNotification, true, 0, false},
        NotificationRow{"shadow without data", orlend::notifications::kShadowNotification, false, 1,
                        false},
        NotificationRow{"tool", orlend::notifications::kToolNotification, false, 0, false}));

// Two changes with the same second argument merge into one history entry. Code 0 between them
// leaves the count at 1; code 2 ends the merge, so the third change adds an entry and the count
// becomes 2.
TEST_F(MorrelViewTest, AnOptionsChangeBreaksTheMergeButCode0DoesNot)
{
    Change(1.0, 4);
    orlend::appearance::RenderingOptionsChange none{0, nullptr};
    GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange, &none);
    Change(2.0, 4);
    EXPECT_EQ(History().GetCount(), 1);
    orlend::appearance::RenderingOptionsChange change{2, nullptr};
    GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                             &change);
    Change(3.0, 4);
    EXPECT_EQ(History().GetCount(), 2);
}

TEST_F(MorrelViewTest, ADetachedDelegateHearsNothing)
{
    m_view->SetModel(nullptr);
    // The same notification marks a reset while a model is set, as the "undo" row above shows, so
    // the clear flag here comes from the detached delegate.
    GetNotificationCenter().PostNotification(orlend::notifications::kUndoNotification, nullptr);
    EXPECT_FALSE(m_view->GetDelegate()->IsResetDetailPending());
}

TEST_F(MorrelViewTest, TextGoesToTheDrawingHelperTheViewHasNow)
{
    // This pointer stays the same for the view's whole use here. It forwards each call to whatever
    // drawing helper is set at that moment, so it can be kept across SetDrawingHelper.
    orlend::render::ITextDrawingHelper* text = m_view->GetTextDrawingHelper();
    ASSERT_NE(text, nullptr);
    // Unbound: nothing happens.
    text->SetLineStipple(0x3333);
    EXPECT_FALSE(text->IsFogEnabled());

    // The view owns the helper once it is set. The test may read it through the raw pointer only
    // until the next replacement.
    auto* first = new RecordingDrawingHelper();
    m_view->SetDrawingHelper(first);
    text->SetLineStipple(0x3333);
    EXPECT_TRUE(first->Called("SetLineStipple(0x3333)"));

    auto* second = new RecordingDrawingHelper();
    m_view->SetDrawingHelper(second); // deletes the first
    EXPECT_EQ(m_view->GetTextDrawingHelper(), text);
    text->SetDepthFunc(519);
    text->SetFogEnabled(true);
    EXPECT_TRUE(second->Called("SetDepthFunc"));
    EXPECT_TRUE(text->IsFogEnabled());
    // Setting the helper it already has must not delete it, or the pointer would dangle and the
    // null call below would delete it twice.
    m_view->SetDrawingHelper(second);
    EXPECT_EQ(m_view->GetDrawingHelper(), second);
    m_view->SetDrawingHelper(nullptr); // deletes the second
}

// The cache travels through an in-out pointer: null on entry is replaced by a new cache of the
// font's kind, and a cache that already has that kind is left in place. The caller owns the result
// and deletes it.
TEST_F(MorrelViewTest, PrepareTextCacheMakesOrKeepsACacheOfTheFontsKind)
{
    orlend::annotations::CTvFont font;
    orlend::annotations::IGLTextCache* cache = nullptr;
    m_view->GetTextDrawingHelper()->PrepareTextCache(&cache, &font, false);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetKind(), font.GetFontType());
    orlend::annotations::IGLTextCache* kept = cache;
    m_view->GetTextDrawingHelper()->PrepareTextCache(&cache, &font, true);
    EXPECT_EQ(cache, kept);
    delete cache;
}

TEST_F(MorrelViewTest, ReleaseGraphicsDropsTheItemBufferSceneAndAnimation)
{
    int destroyed = 0;
    m_view->EnsureScene();
    m_view->BeginItemBufferDrawing();
    EXPECT_EQ(m_view->GetDrawPurpose(), orlend::render::kDrawItemBuffer);
    m_view->SetAnimation(new CountingAnimation(&destroyed));
    m_view->ReleaseGraphics();
    EXPECT_EQ(m_view->GetScene(), nullptr);
    EXPECT_EQ(m_view->GetItemBuffer(), nullptr);
    EXPECT_EQ(m_view->GetAnimation(), nullptr);
    // Releasing the graphics destroys the animation as well as forgetting it.
    EXPECT_EQ(destroyed, 1);
    // Clearing the suspension puts the drawing purpose back to normal.
    m_view->SetItemBufferSuspended(true);
    // Item buffer drawing had set the purpose to kDrawItemBuffer. Going from suspended to not
    // suspended is the step that restores it, so the flag is first raised and then cleared.
    m_view->SetItemBufferSuspended(false);
    EXPECT_EQ(m_view->GetDrawPurpose(), orlend::render::kDrawNormal);
}

TEST_F(MorrelViewTest, AnimationsAreAnnouncedReplacedAndReleased)
{
    CountingObserver observer(orlend::notifications::kAnimationNotification);
    int destroyed = 0;
    auto* first = new CountingAnimation(&destroyed);
    m_view->SetAnimation(first);
    // Setting the running animation again does nothing: it is neither destroyed nor announced a
    // second time.
    m_view->SetAnimation(first);
    EXPECT_TRUE(m_view->IsAnimating());
    m_view->PauseAnimation(true);
    // A paused animation is still held by the view but does not count as animating.
    EXPECT_FALSE(m_view->IsAnimating());
    EXPECT_TRUE(first->paused);
    // Destroys the first animation, so that pointer is dead from here on. The pause belonged to it
    // and does not carry over to the new one.
    m_view->SetAnimation(new CountingAnimation(&destroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(m_view->IsAnimationPaused());
    m_view->SetAnimation(nullptr);
    EXPECT_EQ(destroyed, 2);
    // Event 0 marks a start and 2 an end. The first start gives 0, the replacement gives 2 and
    // then 0, and the null gives the last 2. The repeated set and the pause add no event.
    EXPECT_EQ(observer.events, (std::vector<int>{0, 2, 0, 2}));
}

TEST_F(MorrelViewTest, SetCameraTransitionsAboveATenthOfASecond)
{
    // Static because the factory is a plain function pointer: its lambda cannot capture, but it
    // may use static locals. They are zeroed below so that a repeated run in the same process
    // starts from 0.
    static int made = 0;
    static int destroyed = 0;
    made = 0;
    destroyed = 0;
    orlend::render::CameraTransitionFactory previous = orlend::render::SetCameraTransitionFactory(
        [](orlend::render::IModelView*, const orlend::scenes::CCamera&,
           const orlend::scenes::CCamera&, double) -> orlend::scenes::IAnimation*
        {
            ++made;
            return new CountingAnimation(&destroyed);
        });
    PutCamera(0.0);
    // Exactly 0.1 is still set at once; a transition needs a longer time. The next call, with 0.5,
    // goes through the factory.
    m_view->SetCamera(CameraAt(4.0), 0.1);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 4.0);
    EXPECT_EQ(made, 0);
    m_view->SetCamera(CameraAt(8.0), 0.5);
    EXPECT_EQ(made, 1);
    // The transition, not SetCamera, is what moves the camera. The counting animation moves
    // nothing, so x stays at 4.
    EXPECT_DOUBLE_EQ(ViewCameraX(), 4.0);
    EXPECT_NE(m_view->GetAnimation(), nullptr);
    m_view->SetAnimation(nullptr);
    EXPECT_EQ(destroyed, 1);
    // Without a factory the camera is set at once whatever the time.
    orlend::render::SetCameraTransitionFactory(nullptr);
    m_view->SetCamera(CameraAt(6.0), 2.0);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 6.0);
    // The factory is shared by all views, so the previous one goes back for the tests that follow.
    orlend::render::SetCameraTransitionFactory(previous);
}

TEST_F(MorrelViewTest, ASlideshowNeedsAnAnimatedScene)
{
    EXPECT_EQ(m_view->CountAnimatedScenes(), 0);
    // Null here means that no scene is animated. The call further down also returns null, but
    // there it has ended the running animation, so the return value alone does not tell the two
    // apart.
    EXPECT_EQ(m_view->PlaySlideshow(true), nullptr);
    int destroyed = 0;
    m_view->SetAnimation(new CountingAnimation(&destroyed));
    // A running animation is stopped instead.
    EXPECT_EQ(m_view->PlaySlideshow(true), nullptr);
    EXPECT_EQ(m_view->GetAnimation(), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MorrelViewTest, ContextQueriesAnswerWithAndWithoutAContext)
{
    // Starting from -1 shows that the 0 by 0 answer was really written and not just left over.
    int x = -1;
    int y = -1;
    m_view->GetResolution(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(m_view->GetStencilBits(), -1);
    EXPECT_FALSE(m_view->HasStencilBuffer());
    auto* context = new FakeGLContext();
    m_view->SetGLContext(context);
    m_view->MakeCurrent();
    // Read through the raw pointer while the view still holds the context; after ReleaseGLObjects
    // it must not be used.
    EXPECT_EQ(context->makeCurrentCalls, 1);
    m_view->GetResolution(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 144);
    EXPECT_EQ(m_view->GetStencilBits(), 8);
    EXPECT_TRUE(m_view->HasStencilBuffer());
    m_view->ReleaseGLObjects();
    EXPECT_EQ(m_view->GetGLContext(), nullptr);
}

TEST_F(MorrelViewTest, StoreCameraCopiesTheCameraIntoTheModel)
{
    PutCamera(12.0);
    m_view->StoreCamera();
    EXPECT_DOUBLE_EQ(m_model->GetCamera().GetEye().x, 12.0);
    EXPECT_DOUBLE_EQ(m_view->GetOrigin().x, 12.0);
}

TEST_F(MorrelViewTest, SetViewDefinitionRestartsOriginAndNormal)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetCamera(CameraAt(3.0));
    m_view->SetViewDefinition(definition);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 3.0);
    // Defining the view also moves the origin to the new camera's eye, and the normal comes out
    // with unit length within rounding.
    EXPECT_DOUBLE_EQ(m_view->GetOrigin().x, 3.0);
    EXPECT_NEAR(m_view->GetNormal().Length(), 1.0, 1e-12);
}

struct KeyRow
{
    const char* label;
    int caretMoves; // Left presses from the end of "abc"
    int key;        // 0: type 'x'
    // True only where the text changed. Moving the caret, or a key with nothing to remove, answers
    // false.
    bool answer;
    const char16_t* text;
    int caret;
};

class TypedInputTest : public ::testing::TestWithParam<KeyRow>
{
};

TEST_P(TypedInputTest, KeysEditTheTextAtTheCaret)
{
    const KeyRow row = GetParam();
    TypedInputBuffer buffer;
    buffer.SetText(u"abc");
    EXPECT_EQ(buffer.GetCaret(), 3);
    // SetText leaves the caret behind the last character, so n Left presses put it at 3 - n: one
    // press gives 2, between "b" and "c".
    for (int i = 0; i < row.caretMoves; ++i)
    {
        buffer.HandleKey(TypedInputBuffer::kLeft);
    }
    const bool answer = row.key == 0 ? buffer.AddCharacter(u'x') : buffer.HandleKey(row.key);
    EXPECT_EQ(answer, row.answer) << row.label;
    EXPECT_EQ(buffer.GetText(), orlend::utils::orlend_ustring(row.text)) << row.label;
    EXPECT_EQ(buffer.GetCaret(), row.caret) << row.label;
}

// With the caret at 2, typing gives "abxc" and moves the caret to 3. Backspace takes the character
// before the caret and moves it back; delete takes the one after and leaves it where it is. The
// last row passes 0x41 to HandleKey, which ignores it, as characters enter through AddCharacter.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedInputTest,
    ::testing::Values(
        KeyRow{"type in the middle", 1, 0, true, u"abxc", 3},
        KeyRow{"backspace at the end", 0, TypedInputBuffer::kBackspace, true, u"ab", 2},
        KeyRow{"backspace at the start", 3, TypedInputBuffer::kBackspace, false, u"abc", 0},
        KeyRow{"delete at the start", 3, TypedInputBuffer::kDelete, true, u"bc", 0},
        KeyRow{"delete at the end", 0, TypedInputBuffer::kDelete, false, u"abc", 3},
        KeyRow{"home", 0, TypedInputBuffer::kHome, false, u"abc", 0},
        KeyRow{"end", 2, TypedInputBuffer::kEnd, false, u"abc", 3},
        KeyRow{"left stops at 0", 3, TypedInputBuffer::kLeft, false, u"abc", 0},
        KeyRow{"right stops at the end", 0, TypedInputBuffer::kRight, false, u"abc", 3},
        KeyRow{"another key", 1, 0x41, false, u"abc", 2}));

TEST(TypedInputBufferTest, ControlCharactersAreRefusedAndClearResets)
{
    TypedInputBuffer buffer;
    EXPECT_FALSE(buffer.AddCharacter(u'\t'));
    // 31 is the last control code before the space at 32, so this line and the next test both
    // sides of the limit.
    EXPECT_FALSE(buffer.AddCharacter(31));
    EXPECT_TRUE(buffer.AddCharacter(u' '));
    // Set to false first, so that finding it true at the end proves that Clear sets it again.
    buffer.SetFlag(false);
    buffer.Clear();
    EXPECT_TRUE(buffer.GetText().empty());
    EXPECT_EQ(buffer.GetCaret(), 0);
    EXPECT_TRUE(buffer.GetFlag());
}

} // namespace render_view_tests
