// Styles and their manager: naming, membership and its notifications, use counts, file names,
// the stored forms; applying styles to a model and tracking the model's option and watermark
// changes in the edit copy with its modified flag.

#include "appearance/AppearanceLibrary.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTvoStyle.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkList.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/NPREdge.h"
#include "appearance/NPREdgeSettings.h"
#include "appearance/StyleNotification.h"
#include "appearance/StyleOptionTable.h"
#include "appearance/WatermarkNotification.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "scenes/CViewDefinition.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using namespace orlend::model;
using orlend::XmlVariant;
using orlend::appearance::CRenderingOptions;
using orlend::imageutils::ImageRep;
using orlend::utils::orlend_ustring;
using Codes = std::vector<int32_t>;

// The style is allocated here and not freed here: the caller passes it to a manager or has to
// dispose of it.
CTvoStyle* Named(const char16_t* name)
{
    auto* style = new CTvoStyle;
    style->SetName(name);
    return style;
}

// A current model with rendering options, watermarks and a style manager.
class StyleModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the style manager comes last, so that the options and watermarks its
        // first style is made from are already in the model.
        orlend::appearance::InitializeAppearance();
        m_model.SetRenderingOptions(new CRenderingOptions);
        m_model.SetWatermarkManager(new CWatermarkManager(&m_model));
        m_model.SetStyleManager(new CTvoStyleManager(&m_model));
    }
    // Manager and Options dereference what SetUp puts into the model, so they can be used only
    // after it has run.
    CTvoStyleManager& Manager() { return *m_model.GetStyleManager(); }
    CRenderingOptions& Options() { return *m_model.GetRenderingOptions(); }

    CTarvioModel m_model;
    // Declared after the model, so it is destroyed first and the model is no longer current when
    // it goes away.
    CurrentModelScope m_current{&m_model};
};

TEST_F(StyleModel, FirstStyleOfAModelWithoutScenes)
{
    // Nothing was added by the test: a manager made for a model starts with one style, and that
    // style is active.
    ASSERT_EQ(Manager().GetCount(), 1);
    CTvoStyle* active = Manager().GetActiveStyle();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetName().ToUtf8(), "Style");
    ASSERT_NE(Manager().GetEditCopy(), nullptr);
    EXPECT_FALSE(Manager().IsModified());
    // The edit copy is a separate object that starts equal to the active style. The modified flag
    // tells whether the two have drifted apart.
    EXPECT_TRUE(active->IsEqual(*Manager().GetEditCopy()));
    // The active manager is found through the current model, which the fixture sets.
    EXPECT_EQ(GetActiveStyleManager(), &Manager());
}

TEST_F(StyleModel, NamesAreMadeUnique)
{
    // Drops the initial style, so that the plain name "Style" is free again.
    Manager().Clear();
    Manager().AddStyle(Named(u"Style1"));
    CTvoStyle* upper = Named(u"STYLE1");
    Manager().AddStyle(upper);
    // Names are compared without regard to case, so STYLE1 collides with Style1 and gets the next
    // free number, in the spelling already in use.
    EXPECT_EQ(upper->GetName().ToUtf8(), "Style2");
    CTvoStyle* unnamed = new CTvoStyle;
    Manager().AddStyle(unnamed);
    // An empty name becomes "Style", which no member has at this point.
    EXPECT_EQ(unnamed->GetName().ToUtf8(), "Style");
    CTvoStyle* again = new CTvoStyle;
    Manager().AddStyle(again);
    // Now "Style" is taken, and so are the numbers 1 and 2, which leaves 3.
    EXPECT_EQ(again->GetName().ToUtf8(), "Style3");
    // A trailing number is dropped before a new one is chosen. From "7" nothing remains but the
    // new number.
    EXPECT_EQ(Manager().MakeUniqueName(u"7").ToUtf8(), "1");
    // Style7 is not in use, yet it becomes Style4, the number after the highest one taken.
    EXPECT_EQ(Manager().MakeUniqueName(u"Style7").ToUtf8(), "Style4");
    EXPECT_EQ(Manager().FindByName(u"style2"), upper);
    // An empty name matches no style.
    EXPECT_EQ(Manager().FindByName(u""), nullptr);
    // Insertion order, not address order.
    ASSERT_EQ(Manager().GetStyles().size(), 4u);
    EXPECT_EQ(Manager().GetStyles()[1], upper);
    EXPECT_EQ(Manager().GetStyles()[3], again);
}

TEST_F(StyleModel, MembershipAndItsNotifications)
{
    Manager().Clear();
    NotificationRecorder recorder(orlend::notifications::kStyleNotification);
    CTvoStyle* style = Named(u"Pencil");
    Manager().AddStyle(style);
    // Adding a member again does nothing, so only one code 0 is posted.
    Manager().AddStyle(style);
    EXPECT_EQ(recorder.codes, Codes({0}));
    CTvoStyle outsider;
    // A style that is no member is refused and posts nothing. It lives on the stack, so it must
    // not be handed over to the manager.
    EXPECT_FALSE(Manager().Remove(&outsider));
    EXPECT_TRUE(Manager().Remove(style));
    // Remove only detaches: the style stays alive without a parent, and it is added again further
    // down.
    EXPECT_EQ(style->GetParent(), nullptr);
    EXPECT_EQ(recorder.codes, Codes({0, 1}));
    style->SetName(u"Quiet");
    EXPECT_EQ(recorder.codes, Codes({0, 1})) << "no manager, no own notification";
    Manager().AddStyle(style);
    style->AddUse(true);
    style->ReleaseUse(true);
    // The count is 0 already and does not go below it, but the call still posts code 6.
    style->ReleaseUse(true);
    EXPECT_EQ(style->GetUseCount(), 0);
    EXPECT_EQ(recorder.codes, Codes({0, 1, 0, 6, 6, 6}));

    recorder.Clear();
    // The call returns the previous setting, so a caller can put back what it found.
    const bool previous = SetStyleNotificationsSuppressed(true);
    EXPECT_FALSE(previous);
    Manager().AddStyle(Named(u"Hidden"));
    EXPECT_TRUE(SetStyleNotificationsSuppressed(false));
    // The addition of Hidden is lost to listeners, not delayed: lifting the suppression posts
    // nothing afterwards.
    EXPECT_TRUE(recorder.codes.empty());

    Manager().Clear();
    EXPECT_EQ(recorder.codes, Codes({7})) << "members erased without code 1";
    {
        // With no current model the addition is still posted as code 0, but the clearing is not
        // posted.
        CurrentModelScope none(nullptr);
        Manager().AddStyle(Named(u"A"));
        Manager().Clear();
        EXPECT_EQ(recorder.codes, Codes({7, 0})) << "7 only for the current model";
    }
    Manager().AddStyle(Named(u"A"));
    Manager().AddStyle(Named(u"B"));
    recorder.Clear();
    // Unlike Clear, RemoveAll posts code 1 for each member and no code 7.
    Manager().RemoveAll();
    EXPECT_EQ(recorder.codes, Codes({1, 1}));
}

TEST(TvoStyle, FileNamesAndMarks)
{
    struct Case
    {
        const char16_t* name;
        const char* file;
    };
    // Brackets are dropped, the extension is added only when it is missing in any case, and an
    // empty name leaves the bare extension.
    for (const Case& c : {Case{u"[Old] Pencil", "Old Pencil.style"},
                          Case{u"Sketch.STYLE", "Sketch.STYLE"}, Case{u"", ".style"}})
    {
        CTvoStyle style;
        style.SetName(c.name);
        EXPECT_EQ(style.GetFileName().ToUtf8(), c.file);
    }
    CTvoStyle marked;
    marked.SetName(u"*1");
    EXPECT_TRUE(marked.IsMarkedName());
}

TEST_F(StyleModel, ManagerRoundTripsWithItsMembers)
{
    Manager().AddStyle(Named(u"Second"));
    // Set in the edit copy alone, so the value has to come back with that copy and not with the
    // active style.
    Manager().GetEditCopy()->GetDocument().SetOption(1006, XmlVariant(true));
    const Bytes bytes =
        kerneltest::Store([&](orlend::mfc::CArchive& archive) { archive.WriteObject(&Manager()); });
    CTvoStyleManager* read = nullptr;
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { ArchiveReadStyleManager(archive, read); });
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetCount(), 2);
    EXPECT_EQ(read->GetStyles()[0]->GetName().ToUtf8(), "Style");
    EXPECT_EQ(read->GetStyles()[1]->GetName().ToUtf8(), "Second");
    // The active style comes back as the member itself, not as an equal copy, so editing one is
    // editing the other.
    EXPECT_EQ(read->GetActiveStyle(), read->GetStyles()[0]);
    ASSERT_NE(read->GetEditCopy(), nullptr);
    // The edit copy is held apart from the list; as a member it would be owned twice.
    EXPECT_FALSE(read->ContainsStyle(read->GetEditCopy()));
    EXPECT_TRUE(read->GetEditCopy()->GetDocument().GetOption(1006).GetBool());
    // The identifier survives the file, so a style can be recognised after loading even if names
    // change.
    EXPECT_EQ(read->GetStyles()[0]->GetGuid(), Manager().GetStyles()[0]->GetGuid());
    // No model owns the manager that was read, so the test has to erase it.
    read->Erase();
}

TEST_F(StyleModel, AVersionOneManagerHasNoModifiedFlag)
{
    // Changing the model's options makes the edit copy differ, so the flag is true when the
    // manager is written. Without that, finding it false after reading would prove nothing.
    Options().SetDrawSilhouettes(!Options().GetDrawSilhouettes());
    ASSERT_TRUE(Manager().IsModified());
    const Bytes bytes =
        kerneltest::Store([&](orlend::mfc::CArchive& archive) { archive.WriteObject(&Manager()); });
    CTvoStyleManager* read = nullptr;
    // The current file's versions, the manager's at 1.
    auto* versions = new CVersionMap;
    // Each other class keeps its current version, so the manager alone is read in its older form.
    for (const auto& [name, version] : SaveVersionTable(kCurrentSaveVersion)->GetEntries())
    {
        versions->SetVersion(name, name == "CTvoStyleManager" ? 1 : version);
    }
    // The map has to be in place before the load, since that is when the versions are looked up.
    SetActiveVersionMap(versions);
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { ArchiveReadStyleManager(archive, read); });
    // Taken away again at once, so that no later load runs under these versions.
    SetActiveVersionMap(nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCount(), 1);
    EXPECT_FALSE(read->IsModified());
    read->Erase();
}

TEST_F(StyleModel, AFileNeverLeavesTheManagerOwningAStyleTwice)
{
    // An edit copy that is also a member, and an active style that is none.
    CTvoStyle* active = Manager().GetActiveStyle();
    CTvoStyle* copy = Manager().GetEditCopy();
    // Add brings the edit copy into the list, and Remove takes out the active style while the
    // manager still points to it. The file is written in this contradictory state.
    Manager().Add(copy);
    Manager().Remove(active);
    const Bytes bytes =
        kerneltest::Store([&](orlend::mfc::CArchive& archive) { archive.WriteObject(&Manager()); });
    // Puts the manager in order again. The copy leaves the list first, then the manager lets go of
    // the active style, and only then is that style erased; erasing it sooner would leave a
    // pointer to a dead object.
    Manager().Remove(copy);
    Manager().SetActiveStyle(nullptr, false);
    active->Erase();

    CTvoStyleManager* read = nullptr;
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { ArchiveReadStyleManager(archive, read); });
    ASSERT_NE(read, nullptr);
    // The one member is the former edit copy, as it was the only style in the list when the file
    // was written.
    ASSERT_EQ(read->GetCount(), 1);
    EXPECT_EQ(read->GetActiveStyle(), nullptr) << "the active style must be a member";
    ASSERT_NE(read->GetEditCopy(), nullptr);
    EXPECT_FALSE(read->ContainsStyle(read->GetEditCopy())) << "the edit copy is its own";
    // The manager that was read has an edit copy of its own, equal to the member but a different
    // object.
    EXPECT_TRUE(read->GetEditCopy()->IsEqual(*read->GetStyles()[0]));
    read->Erase();
}

TEST_F(StyleModel, AnEmptyListReadsAsTheDefaultStyle)
{
    const Bytes bytes = kerneltest::Store(
        [&](orlend::mfc::CArchive& archive)
        {
            // Made without a model, so it has no first style and writes an empty list.
            CTvoStyleManager empty;
            archive.WriteObject(&empty);
        });
    CTvoStyleManager* read = nullptr;
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { ArchiveReadStyleManager(archive, read); });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCount(), 0) << "a manager without a model has nothing to build from";
    read->Erase();
}

TEST_F(StyleModel, StylesFromOptionsRecordEdgeTypeZero)
{
    Options().SetEdgeType(1);
    // The new style belongs to the caller and is not added to the manager, hence the unique_ptr.
    std::unique_ptr<CTvoStyle> style(
        Manager().CreateStyleFromOptions(&Options(), m_model.GetWatermarkManager()));
    // The options hold edge type 1, but the style records 0 under id 1001 regardless.
    EXPECT_EQ(style->GetDocument().GetOption(1001).GetInt(), 0);
    ASSERT_NE(style->GetDocument().GetWatermarkList(), nullptr);
    Manager().ApplyStyleToModel(style.get(), &m_model);
    // Applying the style therefore changes the model from 1 to 0, even though the style was made
    // from that same model.
    EXPECT_EQ(Options().GetEdgeType(), 0);
}

// A value of the entry's kind that differs from the option's current one.
XmlVariant Different(const orlend::StyleOptionEntry& entry, const CRenderingOptions& options)
{
    // Reading the current value first is what guarantees a difference; a fixed value could match
    // the option and then cause no change.
    const XmlVariant current = entry.read(options);
    switch (entry.kind)
    {
    case orlend::StyleOptionEntry::kBool:
        return XmlVariant(!current.GetBool());
    case orlend::StyleOptionEntry::kInt:
        // 1 becomes 2 and anything else becomes 1, so 0 gives 1.
        return XmlVariant(current.GetInt() == 1 ? 2 : 1);
    case orlend::StyleOptionEntry::kColor:
        // Flipping bits with a non-zero mask gives another colour each time. The top byte of the
        // mask is 0, so that byte stays as it was.
        return XmlVariant(current.GetUInt() ^ 0x00A0B0C0u);
    default:
        // The two results lie on either side of 0.5, so 0.5 gives 0.75 and 0.9 gives 0.25. Both
        // stay between 0 and 1.
        return XmlVariant(current.GetDouble() > 0.5 ? 0.25 : 0.75);
    }
}

TEST_F(StyleModel, EveryAppliedOptionIsTrackedUnderItsId)
{
    for (const orlend::StyleOptionEntry& entry : orlend::GetStyleOptionTable())
    {
        // The change is made on the model's options, not on the style. It has to reach the edit
        // copy through the options' own notification, under the id of the table entry.
        entry.apply(Options(), Different(entry, Options()));
        const XmlVariant tracked = Manager().GetEditCopy()->GetDocument().GetOption(entry.id);
        // Compared with what the options now return, not with the value passed in.
        EXPECT_TRUE(tracked == entry.read(Options())) << entry.id;
        // Changes from earlier entries are not undone, so the edit copy goes on differing from the
        // active style through the loop.
        EXPECT_TRUE(Manager().IsModified()) << entry.id;
    }
}

TEST_F(StyleModel, ModifiedFlagFollowsTheActiveStyle)
{
    NotificationRecorder recorder(orlend::notifications::kStyleNotification);
    const bool silhouettes = Options().GetDrawSilhouettes();
    Options().SetDrawSilhouettes(!silhouettes);
    EXPECT_TRUE(Manager().IsModified());
    // The flag is worked out by comparison and does not stick: going back to the old value clears
    // it.
    Options().SetDrawSilhouettes(silhouettes);
    EXPECT_FALSE(Manager().IsModified()) << "equal again clears the flag";
    EXPECT_EQ(recorder.subjects.back(), Manager().GetEditCopy());

    // A scene's own options do not count.
    CRenderingOptions scene;
    // The change names the scene's options as its source. The manager has to tell them from the
    // model's own by the object, since the code is the same.
    orlend::appearance::RenderingOptionsChange change{8, &scene};
    scene.SetDrawSilhouettes(!silhouettes);
    ::GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                               &change);
    EXPECT_FALSE(Manager().IsModified());

    // Between the two kinds of a scene restore nothing is tracked.
    int32_t kind = 0;
    ::GetNotificationCenter().PostNotification(orlend::notifications::kPageActivationNotification,
                                               &kind);
    // Kind 0 has opened the restore, so this real change to the model's options does not reach the
    // edit copy.
    Options().SetDrawSilhouettes(!silhouettes);
    EXPECT_FALSE(Manager().IsModified());
    kind = 1;
    ::GetNotificationCenter().PostNotification(orlend::notifications::kPageActivationNotification,
                                               &kind);
    // Kind 1 has ended the restore and tracking is on again. The option returns to its first
    // value, which the edit copy still holds, so the two agree.
    Options().SetDrawSilhouettes(silhouettes);
    EXPECT_FALSE(Manager().IsModified());

    // Applying the edit copy changes neither it nor the flag.
    Options().SetDrawSilhouettes(!silhouettes);
    ASSERT_TRUE(Manager().IsModified());
    // A copy by value, as the edit copy itself is what might change.
    const CTvoStyle before(*Manager().GetEditCopy());
    // Applying sets options on the model, and those changes are what the manager normally tracks.
    // They must not feed back into the style being applied.
    Manager().ApplyStyleToModel(Manager().GetEditCopy(), &m_model);
    EXPECT_TRUE(Manager().IsModified());
    EXPECT_TRUE(Manager().GetEditCopy()->IsEqual(before));

    // Moves the edited values into the active style, so the two are equal and the flag clears.
    Manager().UpdateActiveStyle();
    EXPECT_FALSE(Manager().IsModified());
    EXPECT_TRUE(Manager().GetActiveStyle()->IsEqual(*Manager().GetEditCopy()));
}

TEST_F(StyleModel, WatermarkChangesReachTheEditCopy)
{
    auto* logo = new CWatermark(u"Logo");
    auto* picture = new CDib;
    // The image is released from its smart pointer because the picture takes it over. The picture
    // goes to the watermark, and the watermark to the model's manager.
    ASSERT_TRUE(picture->SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGB).release()));
    logo->SetImage(picture);
    m_model.GetWatermarkManager()->Add(logo);
    CWatermarkList* list = Manager().GetEditCopy()->GetDocument().GetWatermarkList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Contains(logo));
    EXPECT_TRUE(Manager().IsModified());

    // Activating the same style again resets the edit copy to it, which drops the logo from the
    // copy and clears the flag.
    Manager().SetActiveStyle(Manager().GetActiveStyle(), false);
    EXPECT_FALSE(Manager().IsModified());
    NotificationRecorder recorder(orlend::notifications::kStyleNotification);
    PostWatermarkNotification(kWatermarksCleared, logo);
    EXPECT_TRUE(recorder.codes.empty()) << "code 7 is inert";
    // The edit copy no longer holds the logo, yet the code still leads to one style notification.
    // Only the comparison afterwards decides about the flag.
    PostWatermarkNotification(kWatermarkErased, logo);
    EXPECT_EQ(recorder.codes, Codes({2})) << "code 1 always reaches the edit copy";
    EXPECT_FALSE(Manager().IsModified()) << "which still equals the active style";

    // A style without watermarks clears the model's when applied.
    CTvoStyle plain;
    // The style is only applied, not adopted, so it may live on the stack.
    Manager().ApplyStyleToModel(&plain, &m_model);
    EXPECT_EQ(m_model.GetWatermarkManager()->GetCount(), 0);
}

TEST_F(StyleModel, ActivatingNothingLeavesNoEditCopy)
{
    NotificationRecorder recorder(orlend::notifications::kStyleNotification);
    // With nothing to activate there is nothing to edit. The change is silent, so a listener does
    // not hear that the active style has gone.
    Manager().SetActiveStyle(nullptr, true);
    EXPECT_EQ(Manager().GetEditCopy(), nullptr);
    EXPECT_EQ(Manager().GetActiveStyle(), nullptr);
    EXPECT_TRUE(recorder.codes.empty());
    CTvoStyle* pencil = Named(u"Pencil");
    pencil->GetDocument().SetOption(1006, XmlVariant(true));
    // The style is no member yet: activating it adds it to the list, applies it to the model and
    // makes a fresh edit copy.
    Manager().SetActiveStyle(pencil, true);
    EXPECT_TRUE(Manager().ContainsStyle(pencil));
    EXPECT_TRUE(Options().GetDrawSilhouettes());
    EXPECT_FALSE(Manager().IsModified());
    // Code 3, for the activation, comes last, after the codes the addition and the applying may
    // have posted.
    EXPECT_EQ(recorder.codes.back(), 3);
}

TEST_F(StyleModel, ValidityReportsUnnamedStyles)
{
    SkipValidityChecksScope checksOn(true);
    ClearValidityReport();
    ValidityResultMap results;
    EXPECT_EQ(Manager().CheckValidity(0, &results), 0);
    CTvoStyle* unnamed = Named(u"x");
    Manager().AddStyle(unnamed);
    // The name is emptied in the document after the style has joined, because AddStyle would have
    // replaced an empty name with "Style".
    unnamed->GetDocument().SetName(u"");
    ValidityResultMap own;
    EXPECT_EQ(unnamed->CheckValidity(0, &own), 2);
    // A new map for each check keeps the results of one from mixing with the next.
    ValidityResultMap again;
    // The manager takes on the failure of a member, so checking it is enough to find a bad style.
    EXPECT_EQ(Manager().CheckValidity(0, &again), 2);
    EXPECT_NE(GetValidityReport().find(u"is not valid."), orlend_ustring::npos);
}

TEST(NPREdgeSettings, TheStrokeBracketIsBalanced)
{
    tarvio::testing::FakeModelView view;
    orlend::scenes::CViewDefinition definition;
    definition.SetViewport(0, 0, 640, 480);
    // The view answers with pointers to these locals. They are declared before the settings and so
    // outlive them.
    view.answers.viewDefinition = &definition;
    CTvoStyle style;
    auto* edge = new orlend::NPREdge;
    // One length, one prototype and one stroke image: the smallest set that can draw.
    edge->SetLengths({10});
    edge->SetNumProtos(1);
    auto* stroke = new CDib;
    ASSERT_TRUE(stroke->SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGBA, 90).release()));
    edge->SetStrokeImages({stroke});
    // The style holds the edge from here on, and the test keeps the pointer to look inside it.
    style.GetDocument().SetOption(1013, XmlVariant(edge));
    view.answers.style = &style;

    orlend::NPREdgeSettings settings;
    settings.Init(&view);
    // The state after Init is the reference for the balance report, so only Begin and End are
    // measured.
    view.MarkBalanced();
    settings.End();
    EXPECT_TRUE(view.Helper().Calls().empty()) << "End before Begin changes nothing";
    settings.Begin();
    EXPECT_TRUE(settings.IsActive());
    EXPECT_TRUE(view.Helper().IsBlendEnabled());
    EXPECT_FALSE(view.Helper().IsDepthTestEnabled());
    EXPECT_EQ(view.Helper().LiveTextures().size(), 1u);
    // Length 12 is not in the list, which holds only 10, yet a stroke is found for it.
    EXPECT_NE(edge->FindStrokeIndex(12, 0), 0u);
    // A second Begin while active creates no further texture, and the single End below closes
    // both.
    settings.Begin();
    EXPECT_EQ(view.Helper().LiveTextures().size(), 1u);
    settings.End();
    EXPECT_FALSE(settings.IsActive());
    // The switches and matrices come back; the blend factors are the next user's to set.
    view.Helper().SetBlendFunc(1, 0);
    EXPECT_EQ(view.BalanceReport(), "");
    settings.Detach();
    EXPECT_EQ(settings.GetNPREdge(), nullptr);
    // The stroke textures outlive End and Detach. They belong to the edge and must be released
    // through the helper that made them, while the style still keeps the edge alive.
    edge->ReleaseTextures(&view.Helper());
}

} // namespace
} // namespace appearancetest
