/*
 * Gives annotation tests a model with two containers, font-holding entities to put in them, and a
 * builder for archive bytes. AnnotationModelTest::SetUp registers the containers in a static map,
 * which ListContainers reads back for the font walk; ExpectCountsMatchTheWalk then compares that
 * walk with the count each listed font keeps. StandInComponent owns its entities, and records undo
 * steps in AddEntity and EraseEntity but not in Add and Remove. Hooks, version map and current
 * model are set through global functions, so TearDown resets them.
 */
#include "tests/annotations/AnnotationTestSupport.h"

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/FontReferenceCheck.h"
#include "annotations/ModelComponentHooks.h"
#include "kernel/ValidityReport.h"
#include "model/CUndoOperation.h"
#include "model/CUnitsOptions.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelTestBytes.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace annotationtest
{

using namespace orlend::annotations;
using orlend::model::CEntity;
using orlend::model::CTarvioModel;
using orlend::model::IEntityContainer;

namespace
{
// The containers each test model shows the walk.
std::map<CTarvioModel*, std::vector<IEntityContainer*>>& Containers()
{
    // Keyed by address because the lister is a plain function that gets only the model. TearDown
    // must erase its entry, or a later model at the same address could be given dangling
    // containers.
    static std::map<CTarvioModel*, std::vector<IEntityContainer*>> containers;
    return containers;
}

void ListContainers(CTarvioModel& model, std::vector<IEntityContainer*>& containers)
{
    const auto found = Containers().find(&model);
    if (found != Containers().end())
    {
        containers.insert(containers.end(), found->second.begin(), found->second.end());
    }
}

class StandInIterator : public orlend::model::IEntityIterator
{
public:
    explicit StandInIterator(const StandInComponent* component) : m_component(component) {}
    void Reset() override { m_index = 0; }
    bool Next(CEntity*& entity) override
    {
        // Reads the live list by index: GetAt yields null past the end, which both ends the walk
        // and clears entity. Removing the entity just returned shifts the rest down, so the next
        // one would be skipped.
        entity = m_component->GetAt(m_index);
        if (entity == nullptr)
        {
            return false;
        }
        ++m_index;
        return true;
    }

private:
    const StandInComponent* m_component;
    int32_t m_index = 0;
};
} // namespace

// The copy takes the font pointer without counting a reference, and m_holdsReference is not taken
// over from the other holder.
StandInHolder::StandInHolder(const StandInHolder& other)
    : CEntity(other), m_type(other.m_type), m_font(other.m_font)
{
}

CTvFont* StandInHolder::GetFont()
{
    // A holder of type etText answers with its own font even when that is null. Other types fall
    // back to the dimension style's font, which is not stored in m_font.
    if (m_font != nullptr || m_type == orlend::model::etText)
    {
        return m_font;
    }
    CTarvioModel* model = GetModel();
    return model != nullptr ? model->GetDimensionStyle()->GetFont() : nullptr;
}

void StandInHolder::SetFont(CTvFont* font)
{
    MarkChanged(true);
    ReplaceFontReference(m_font, font);
    m_holdsReference = true;
}

void StandInHolder::Erase()
{
    if (m_holdsReference && m_font != nullptr)
    {
        m_font->Release();
    }
    CEntity::Erase();
}

void StandInHolder::Swap(CEntity* other)
{
    CEntity::Swap(other);
    if (auto* holder = dynamic_cast<StandInHolder*>(other))
    {
        // Only the pointers change places; m_holdsReference stays with its holder, so Erase later
        // releases whichever font the holder has by then.
        std::swap(m_font, holder->m_font);
    }
}

CTarvioModel* StandInHolder::GetModel() const
{
    return GetParent() != nullptr ? GetParent()->GetModel() : nullptr;
}

StandInComponent::~StandInComponent()
{
    for (CEntity* entity : m_items)
    {
        delete entity;
    }
}

bool StandInComponent::Contains(const CEntity* entity) const
{
    return std::find(m_items.begin(), m_items.end(), entity) != m_items.end();
}

bool StandInComponent::Add(CEntity* entity)
{
    // A second entry for the same entity would be deleted twice by the destructor. An entity
    // already listed still gets its parent set.
    if (!Contains(entity))
    {
        m_items.push_back(entity);
    }
    orlend::model::SetEntityParent(entity, this);
    return true;
}

bool StandInComponent::Remove(CEntity* entity)
{
    const auto found = std::find(m_items.begin(), m_items.end(), entity);
    if (found == m_items.end())
    {
        return false;
    }
    // Neither deletes the entity nor clears its parent. The destructor no longer reaches it, so
    // whoever removes it takes over its lifetime.
    m_items.erase(found);
    return true;
}

CEntity* StandInComponent::GetAt(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

orlend::model::IEntityIterator* StandInComponent::CreateIterator()
{
    return new StandInIterator(this);
}

void StandInComponent::AddEntity(CEntity* entity)
{
    if (orlend::model::CUndoOperation* operation = orlend::model::GetRecordingOperation())
    {
        operation->RecordAdd(entity, this);
    }
    Add(entity);
}

void StandInComponent::EraseEntity(CEntity* entity)
{
    if (orlend::model::CUndoOperation* operation = orlend::model::GetRecordingOperation())
    {
        operation->RecordRemove(entity, this);
    }
    Remove(entity);
    entity->Erase();
}

int AnnotationModelTest::s_glReleases = 0;

void AnnotationModelTest::SetUp()
{
    m_model = std::make_unique<CTarvioModel>();
    orlend::model::SetCurrentModel(m_model.get());
    m_root = std::make_unique<StandInComponent>(m_model.get());
    m_definition = std::make_unique<StandInComponent>(m_model.get());
    orlend::model::SetEntityParent(&Table(), m_root.get());
    Containers()[m_model.get()] = {m_root.get(), m_definition.get()};
    SetModelContainersLister(&ListContainers);
    s_glReleases = 0;
    SetRootComponentGLReleaser([](CTarvioModel&) { ++s_glReleases; });
    orlend::model::ClearValidityReport();
    orlend::model::SetSkipValidityChecks(false);
}

void AnnotationModelTest::TearDown()
{
    orlend::model::SetSkipValidityChecks(true);
    orlend::model::SetActiveVersionMap(nullptr);
    orlend::model::SetSaveVersion(orlend::model::kCurrentSaveVersion);
    // The hooks, the map entry and the table's parent go while m_model still exists, as it is the
    // map's key and the way to the font table. The table must let go of m_root before that is
    // destroyed.
    SetModelContainersLister(nullptr);
    SetRootComponentGLReleaser(nullptr);
    Containers().erase(m_model.get());
    orlend::model::SetEntityParent(&Table(), nullptr);
    // The holders go before the model, whose teardown erases the fonts they point to.
    m_definition.reset();
    m_root.reset();
    orlend::model::SetCurrentModel(nullptr);
    m_model.reset();
}

CFontManager& AnnotationModelTest::Table() const
{
    return *m_model->GetFontManager();
}

CTextStyle& AnnotationModelTest::TextStyle() const
{
    return *m_model->GetTextStyle();
}

CDimensionStyle& AnnotationModelTest::DimensionStyle() const
{
    return *m_model->GetDimensionStyle();
}

CTvFont* AnnotationModelTest::Font(const char16_t* face, int32_t size) const
{
    return Table().FindOrCreateFont(face, false, false, size, 0, false, 1.0);
}

bool AnnotationModelTest::Lists(const char16_t* face) const
{
    for (int32_t index = 0; index < Table().GetCount(); ++index)
    {
        if (Table().GetFont(index)->GetFaceName() == orlend::utils::orlend_ustring(face))
        {
            return true;
        }
    }
    return false;
}

void AnnotationModelTest::ExpectCountsMatchTheWalk(const std::string& step) const
{
    FontReferenceMap walk;
    CountFontReferences(m_model.get(), walk, true);
    // Take removes each font from the walk as it is compared, so whatever is left afterwards is
    // referenced somewhere but missing from the table.
    for (int32_t index = 0; index < Table().GetCount(); ++index)
    {
        CTvFont* font = Table().GetFont(index);
        EXPECT_EQ(font->GetRefCount(), walk.Take(font))
            << step << ": " << font->GetFaceName().ToUtf8();
    }
    EXPECT_TRUE(walk.IsEmpty()) << step << ": fonts in use but not listed";
}

std::string WithId(std::string text, const CEntity& entity)
{
    const std::string id = std::to_string(entity.GetId());
    // The search resumes after the digits just written: with id 12, "# and #" becomes "12 and 12".
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + id.size()))
    {
        text.replace(at, 1, id);
    }
    return text;
}

Fields& Fields::Raw(const void* data, size_t size)
{
    // Bytes go in as they lie in memory, so I, D and Tag write their numbers in the host's byte
    // order.
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    return *this;
}

Fields& Fields::I(int32_t value)
{
    return Raw(&value, 4);
}

Fields& Fields::D(double value)
{
    return Raw(&value, 8);
}

Fields& Fields::B(bool value)
{
    m_bytes.push_back(value ? 1 : 0);
    return *this;
}

Fields& Fields::Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    m_bytes.insert(m_bytes.end(), {r, g, b, a});
    return *this;
}

Fields& Fields::S(const std::string& text)
{
    return Append(modeltest::ArchiveText(text));
}

Fields& Fields::NewObject(const std::string& className, uint16_t schema)
{
    // For CTvFont with schema 3 on a little-endian machine this gives FF FF, 03 00, 07 00 and then
    // the seven letters without a terminator, 13 bytes in all.
    Tag(0xFFFF);
    Tag(schema);
    Tag(static_cast<uint16_t>(className.size()));
    return Raw(className.data(), className.size());
}

Fields& Fields::Tag(uint16_t tag)
{
    return Raw(&tag, 2);
}

Fields& Fields::Append(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

FileVersions::FileVersions(std::initializer_list<std::pair<const char*, uint32_t>> versions)
{
    // The map is handed to SetActiveVersionMap and not deleted here. The destructor sets null
    // rather than an earlier map, so of two nested objects the inner one leaves no map active when
    // it ends.
    auto* map = new orlend::model::CVersionMap;
    for (const auto& [name, version] : versions)
    {
        map->SetVersion(name, version);
    }
    orlend::model::SetActiveVersionMap(map);
}

void ExpectPoint(const orlend::geometry::CPoint3d& actual,
                 const orlend::geometry::CPoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

orlend::utils::orlend_ustring MeasuredLength(double length)
{
    orlend::utils::orlend_ustring text = orlend::model::GetUnitsSettings().FormatLength(length);
    // Drops leading marks and spaces, so "~ 3.5 m" is returned as "3.5 m"; the check for empty
    // text keeps text[0] valid.
    while (!text.empty() && (text[0] == u'~' || text[0] == u' '))
    {
        text.erase(0, 1);
    }
    return text;
}

FileVersions::FileVersions(int32_t saveVersion) : FileVersions(saveVersion, {}) {}

FileVersions::FileVersions(int32_t saveVersion,
                           std::initializer_list<std::pair<const char*, uint32_t>> versions)
{
    auto* map = new orlend::model::CVersionMap;
    // The save version's whole table goes in first and the caller's entries after it, so a name
    // found in both is set last to the caller's version.
    for (const auto& [name, version] : orlend::model::SaveVersionTable(saveVersion)->GetEntries())
    {
        map->SetVersion(name, version);
    }
    for (const auto& [name, version] : versions)
    {
        map->SetVersion(name, version);
    }
    orlend::model::SetActiveVersionMap(map);
}

FileVersions::~FileVersions()
{
    orlend::model::SetActiveVersionMap(nullptr);
}

} // namespace annotationtest
