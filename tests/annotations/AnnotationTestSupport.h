#pragma once

// Stand-ins for the annotation entities and the components that the font reference walk
// visits: texts and dimensions that hold fonts the way their classes do, a component that
// knows its model, and a fixture with a current model whose root component and font table
// are wired as the model wires them. Also a byte builder for hand-made model-file fields.

#include "annotations/IFontHolder.h"
#include "geometry/CPoint3d.h"
#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"
#include "model/IEntityContainer.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace annotationtest
{

using kerneltest::Bytes;

// A text (type 36) or a dimension (13, 14) holding one counted font. Setting a font takes a
// reference and marks the holder; a copy shares the pointer without a reference and without
// the mark, the mark stays with its object through Swap, and Erase releases only a reference
// that the object took. A dimension without a font of its own answers the dimension style's.
class StandInHolder : public orlend::model::CEntity, public orlend::annotations::IFontHolder
{
public:
    explicit StandInHolder(int32_t type) : m_type(type) {}
    StandInHolder(const StandInHolder& other);

    orlend::annotations::CTvFont* GetFont() override;
    orlend::annotations::CTvFont* GetOwnFont() const { return m_font; }
    void SetFont(orlend::annotations::CTvFont* font);

    void Erase() override;
    CEntity* Clone() const override { return new StandInHolder(*this); }
    void Swap(CEntity* other) override;
    orlend::model::CTarvioModel* GetModel() const override;
    int32_t GetEntityType() const override { return m_type; }

private:
    int32_t m_type;
    orlend::annotations::CTvFont* m_font = nullptr;
    bool m_holdsReference = false;
};

// An ordered container that belongs to a model and records its moves for undo.
class StandInComponent : public orlend::model::CEntity, public orlend::model::IEntityContainer
{
public:
    explicit StandInComponent(orlend::model::CTarvioModel* model) : m_model(model) {}
    ~StandInComponent() override;

    int32_t GetCount() const override { return static_cast<int32_t>(m_items.size()); }
    bool Contains(const orlend::model::CEntity* entity) const override;
    bool Add(orlend::model::CEntity* entity) override;
    bool Remove(orlend::model::CEntity* entity) override;
    void RemoveAll() override { m_items.clear(); }
    orlend::model::CEntity* GetAt(int32_t index) const override;
    orlend::model::IEntityIterator* CreateIterator() override;
    orlend::model::CTarvioModel* GetModel() const override { return m_model; }
    int32_t GetEntityType() const override { return orlend::model::etComponent; }

    // Add and remove with their undo records; EraseEntity removes, then erases.
    void AddEntity(orlend::model::CEntity* entity);
    void EraseEntity(orlend::model::CEntity* entity);

private:
    orlend::model::CTarvioModel* m_model;
    std::vector<orlend::model::CEntity*> m_items;
};

// A current model with a root component and one definition that the walk visits, its font
// table parented to the root, a clear validity report, checks switched on and a counter of
// the root component's GL releases.
class AnnotationModelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    orlend::annotations::CFontManager& Table() const;
    orlend::annotations::CTextStyle& TextStyle() const;
    orlend::annotations::CDimensionStyle& DimensionStyle() const;
    // A font of the table with that face and size, regular, no model height.
    orlend::annotations::CTvFont* Font(const char16_t* face, int32_t size) const;
    // Whether the table lists a font of that face (asked by name, since a font released for
    // the last time is gone).
    bool Lists(const char16_t* face) const;
    // Expects every listed font's count to equal the full walk's, and every font the walk
    // finds to be listed.
    void ExpectCountsMatchTheWalk(const std::string& step) const;

    static int s_glReleases;

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
    std::unique_ptr<StandInComponent> m_root;
    std::unique_ptr<StandInComponent> m_definition;
};

// Little-endian fields of hand-made model-file bytes.
class Fields
{
public:
    Fields& I(int32_t value);
    Fields& D(double value);
    Fields& B(bool value);
    Fields& Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    Fields& S(const std::string& text);
    // The first reference to an object of a class: the new-class tag, the schema, the name.
    Fields& NewObject(const std::string& className, uint16_t schema);
    // A reference by tag: 0 null, an earlier object's index, or 0x8000 | a class index.
    Fields& Tag(uint16_t tag);
    Fields& Append(const Bytes& bytes);
    const Bytes& Get() const { return m_bytes; }

private:
    Fields& Raw(const void* data, size_t size);
    Bytes m_bytes;
};

// The file being read stores these class versions (and no CEntity part) for its scope.
class FileVersions
{
public:
    FileVersions(std::initializer_list<std::pair<const char*, uint32_t>> versions);
    // The class versions of a file written in the save format, CEntity included.
    explicit FileVersions(int32_t saveVersion);
    // Those of the save format with some classes at other versions.
    FileVersions(int32_t saveVersion,
                 std::initializer_list<std::pair<const char*, uint32_t>> versions);
    ~FileVersions();
    FileVersions(const FileVersions&) = delete;
    FileVersions& operator=(const FileVersions&) = delete;
};

// The points agree within 1e-9 on every axis.
void ExpectPoint(const orlend::geometry::CPoint3d& actual,
                 const orlend::geometry::CPoint3d& expected);

// The length as the current model's units show a measured value (no rounding mark).
orlend::utils::orlend_ustring MeasuredLength(double length);

// The text with every '#' replaced by the entity's identifier, for expected report lines.
std::string WithId(std::string text, const orlend::model::CEntity& entity);

// Prints a table row as its name (any row struct of this namespace with a name member).
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out)
{
    return out << row.name;
}

// The rows of a table test are named by their first member.
struct RowName
{
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& param) const
    {
        return param.param.name;
    }
};

} // namespace annotationtest
