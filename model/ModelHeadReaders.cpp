/*
 * Reads the start of a model file without loading the model: its GUID, its thumbnail and
 * description, or a summary of its properties. Each reader works on an open archive and has a
 * second form that takes a path and runs the first through ReadFile(). The parts follow one
 * another with nothing to jump by, so unwanted ones are read and dropped in file order, each
 * behind the version that brought it. The version map has to be active before the model class
 * version can be asked for.
 */
#include "model/ModelHeadReaders.h"

#include "appearance/CDib.h"
#include "components/CComponentBehavior.h"
#include "foundation/LocalizedString.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CFile.h"
#include "kernel/CTypedValue.h"
#include "model/ArchiveGuid.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "model/CVersionInfo.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "model/detail/ModelFileAccess.h"

#include <array>

namespace orlend::model
{

using utils::CTypedValue;
using utils::orlend_ustring;

namespace
{

// Combined versions of the version record from which the head holds a part.
constexpr uint32_t kGuidSince = 1046;
// Numbered like 1046 for 0.1.46, so this is 0.1.22. A file of combined version 1050 has a version
// map and a GUID, but neither the behaviour nor the description.
constexpr uint32_t kVersionMapSince = 1022;
constexpr uint32_t kBehaviorSince = 1055;
constexpr uint32_t kDescriptionSince = 1059;
// Model class versions from which the head holds a part.
constexpr uint32_t kPictureSince = 4;
// Guards the two words after the version map; the reserved word behind them has its own, later
// version.
constexpr uint32_t kTwoWordsSince = 7;
constexpr uint32_t kReservedWordSince = 18;
// From here on the head also holds the options block, the attribute container and the second
// picture, in that order.
constexpr uint32_t kPropertiesSince = 21;

// The size of both tables of unit texts and the upper bound for an index into them.
constexpr int32_t kUnitCount = 5;

// Header, version record and, from 0.1.46 on, the GUID and a string. False when the header
// is not a model file's.
bool ReadHead(mfc::CArchive& archive, uint32_t& version, utils::GuidValue* guid)
{
    if (!IsModelFileHeader(mfc::ArchiveReadString(archive)))
    {
        return false;
    }
    CVersionInfo record;
    record.Serialize(archive);
    version = record.GetCombinedVersion();
    if (version >= kGuidSince)
    {
        utils::GuidValue stored;
        // Read even when the caller passes no guid, since the archive has to get past it to reach
        // what follows. For an older file the caller's guid stays untouched.
        ArchiveSerializeGuid(stored, archive);
        if (guid != nullptr)
        {
            *guid = stored;
        }
        mfc::ArchiveReadString(archive);
    }
    return true;
}

// Puts the active version map back to none however the read ends.
class ActiveMapReset
{
public:
    // Takes no action when made, so a reader can declare it before ReadHeadAndVersionMap() and
    // have every later return covered, including that of a refused file.
    ActiveMapReset() = default;
    ~ActiveMapReset() { SetActiveVersionMap(nullptr); }
    ActiveMapReset(const ActiveMapReset&) = delete;
    ActiveMapReset& operator=(const ActiveMapReset&) = delete;
};

// The head, the save time and the version map, which becomes the active one; m is the
// model class version it gives. False for a file that is not a model or is too new.
bool ReadHeadAndVersionMap(mfc::CArchive& archive, uint32_t& version, uint32_t& modelVersion)
{
    if (!ReadHead(archive, version, nullptr))
    {
        return false;
    }
    // The time is of no use here, but it lies between the head and the version map.
    int64_t saveTime = 0;
    mfc::ArchiveReadTime(archive, saveTime);
    // A file older than the map gets an empty one, so that there is an active map in either case.
    std::unique_ptr<CVersionMap> map(version >= kVersionMapSince ? ArchiveReadVersionMap(archive)
                                                                 : new CVersionMap);
    // Tested while the pointer still owns the map, so a refused one is freed on return and never
    // becomes active.
    if (IsNewerVersionMap(map.get()))
    {
        return false;
    }
    SetActiveVersionMap(map.release());
    // Takes only the class and no map, so it must come after the map has been made active.
    modelVersion = GetLoadedSchema(CTarvioModel::GetThisClass());
    return true;
}

// Passes over 4 bytes for each word: a model version of 10 skips two words, 20 skips three and 5
// none.
void SkipWords(mfc::CArchive& archive, uint32_t modelVersion)
{
    if (modelVersion >= kTwoWordsSince)
    {
        archive.ReadValue<int32_t>();
        archive.ReadValue<int32_t>();
    }
    if (modelVersion >= kReservedWordSince)
    {
        archive.ReadValue<int32_t>();
    }
}

// A picture object, left to the archive to delete: a later object reference may name the
// same picture, so none is freed while the read goes on. Callers get copies. Null for a
// picture that carries no image data, with usable false.
CDib* ReadPicture(mfc::CArchive& archive, bool& usable)
{
    CDib* picture = nullptr;
    ArchiveReadDib(archive, picture);
    archive.RegisterForDelete(picture);
    // No picture at all counts as usable, and the result is then null with usable true. Callers
    // must test usable, not the pointer, to tell this from a picture without image data.
    usable = picture == nullptr || picture->HasImageData();
    return usable ? picture : nullptr;
}

// The caller owns the copy and has to delete it.
CDib* CopyPicture(const CDib* picture)
{
    return picture != nullptr ? new CDib(*picture) : nullptr;
}

// Reads into a behaviour that belongs to no component, only to move the archive on. Undo recording
// stays suspended until after the temporary is destroyed.
void SkipBehavior(mfc::CArchive& archive)
{
    UndoRecordingSuspender suspender;
    CComponentBehavior behavior(nullptr);
    behavior.Serialize(archive);
}

// The options block; the "LengthUnit" of its units provider, or -1 without one.
int32_t ReadLengthUnit(mfc::CArchive& archive)
{
    // The block has to be read whole by a full options manager, even though a single value is
    // wanted from it. The result of -1 fails the range tests of the callers.
    std::unique_ptr<COptionsManager> options(CreateModelOptionsManager());
    options->Serialize(archive);
    const auto* units =
        dynamic_cast<const CUnitsOptions*>(options->GetProvider(orlend_ustring("UnitsOptions")));
    return units != nullptr ? units->GetLengthUnit() : -1;
}

// The attribute container of the head, erased when the reader is done with it.
struct ContainerEraser
{
    // Called by unique_ptr for a non-null container only, so no test is needed. The container goes
    // through Erase() and not delete, with undo recording suspended.
    void operator()(CAttributeContainer* container) const
    {
        UndoRecordingSuspender suspender;
        container->Erase();
    }
};
using HeldContainer = std::unique_ptr<CAttributeContainer, ContainerEraser>;

const CAttributeNamed* FindModelPropertiesIn(const CAttributeContainer* container)
{
    return container != nullptr ? mfc::DynamicDownCast<CAttributeNamed>(container->FindDictionary(
                                      etAttributeNamed, orlend_ustring(kModelPropertiesName)))
                                : nullptr;
}

// The entry's text; false when the dictionary has no such key.
bool ReadPropertyText(const CAttributeNamed& properties, const char* key, orlend_ustring& text)
{
    const CTypedValue value = properties.GetValue(orlend_ustring(key));
    // A missing key leaves text as it was, so a caller's earlier value survives.
    if (value.IsEmpty())
    {
        return false;
    }
    value.ToString(text);
    return true;
}

// Only the whole text counts, in any case: "null" becomes empty, while "NULL 2" stays.
void EmptyIfNull(orlend_ustring& text)
{
    if (utils::CompareNoCase(text, orlend_ustring("NULL")) == 0)
    {
        text.clear();
    }
}

orlend_ustring ContributorsText(const CAttributeNamed& properties)
{
    orlend_ustring text;
    const CTypedValue value = properties.GetValue(orlend_ustring("Contributors"));
    const CTypedValue::Array* array =
        value.GetType() == utils::tvArray ? value.PeekArray() : nullptr;
    if (array == nullptr)
    {
        return text;
    }
    const orlend_ustring separator = utils::GetLocalizedString(" }, ");
    bool first = true;
    // Walks from the last item to the first: with an untranslated separator, the items A, B, C
    // give "C }, B }, A".
    for (auto it = array->m_items.rbegin(); it != array->m_items.rend(); ++it)
    {
        if (it->GetType() != utils::tvString)
        {
            // The flag for the first text is not touched here, so an item that is not a string
            // leaves no stray separator.
            continue;
        }
        if (!first)
        {
            text += separator;
        }
        text += it->AsString();
        first = false;
    }
    return text;
}

// The copy outlives the picture, which the archive deletes. Null when the picture has no image or
// the copying fails.
std::unique_ptr<imageutils::ImageRep> CopyImage(CDib& picture)
{
    imageutils::ImageRep* image = picture.GetImageRep();
    auto copy = std::make_unique<imageutils::ImageRep>();
    if (image == nullptr || !copy->CopyFrom(*image))
    {
        return nullptr;
    }
    return copy;
}

// Runs a reader over a loading archive on the file. kOpenFailed when the file does not
// open, kFailed when anything was thrown (the file is then aborted and no version map left
// active).
enum class FileReadOutcome
{
    kRead,
    kOpenFailed,
    kFailed,
};

// The reader reports its own refusals through what it captures, as its return value is not looked
// at here.
template <typename Reader>
FileReadOutcome ReadFile(const orlend_ustring& path, Reader&& reader)
{
    mfc::CFile file;
    if (!OpenModelFileForReading(file, path))
    {
        return FileReadOutcome::kOpenFailed;
    }
    if (RunOnModelArchive(file, {}, reader))
    {
        // Says only that nothing was thrown; a reader that turned the file down, with a result of
        // 2 for instance, ends here too.
        return FileReadOutcome::kRead;
    }
    SetActiveVersionMap(nullptr);
    return FileReadOutcome::kFailed;
}

// A file form's result: 1 when the file does not open, failed when the read failed, else
// the reader's.
int32_t FileResult(FileReadOutcome outcome, int32_t result, int32_t failed)
{
    // A reader's 2 comes through unchanged after a completed read, while an unopened file gives 1
    // whatever the reader's result variable holds. The value for a failed read is the caller's
    // choice, as the file forms differ in it.
    switch (outcome)
    {
    case FileReadOutcome::kRead:
        return result;
    case FileReadOutcome::kOpenFailed:
        return 1;
    case FileReadOutcome::kFailed:
        break;
    }
    return failed;
}

// The file form of a reader that hands back a picture; a failed read returns none (4).
template <typename Reader>
int32_t ReadPictureFile(const orlend_ustring& path, CDib*& picture, Reader&& reader)
{
    // Cleared first, so that the delete below meets either null or a copy made by the reader. What
    // the caller's pointer held before is overwritten and not freed.
    picture = nullptr;
    int32_t result = 0;
    const FileReadOutcome outcome =
        ReadFile(path, [&](mfc::CArchive& archive) { result = reader(archive); });
    result = FileResult(outcome, result, 4);
    // Reached when something was thrown after the picture had been copied, for example while the
    // behaviour was being read. A reader used here must not return 4 itself, or its picture would
    // be deleted.
    if (result == 4)
    {
        delete picture;
        picture = nullptr;
    }
    return result;
}

} // namespace

// Gives 0, or 2 when the header is not a model file's. Needs no version map, because the GUID lies
// before it. A file from before the GUID also gives 0, with guid left as it was.
int32_t ReadFileGuid(mfc::CArchive& archive, utils::GuidValue& guid)
{
    uint32_t version = 0;
    return ReadHead(archive, version, &guid) ? 0 : 2;
}

int32_t ReadFileGuidFromFile(const orlend_ustring& path, utils::GuidValue& guid)
{
    int32_t result = 0;
    const FileReadOutcome outcome =
        ReadFile(path, [&](mfc::CArchive& archive) { result = ReadFileGuid(archive, guid); });
    result = FileResult(outcome, result, 3);
    // The GUID may have been stored before a later part of the read threw, so it is set back to
    // the empty value.
    if (result == 3)
    {
        guid = utils::GuidValue{};
    }
    return result;
}

// Gives 0 when the file has a place for the thumbnail, even if that holds none and picture is
// null; 3 when the file is too old for one; and 2 for a refused file or a thumbnail without image
// data. With 3, picture is not touched, but the description is still read if the file has it.
int32_t ReadThumbnail(mfc::CArchive& archive, CDib*& picture, orlend_ustring& description)
{
    ActiveMapReset reset;
    uint32_t version = 0;
    uint32_t modelVersion = 0;
    if (!ReadHeadAndVersionMap(archive, version, modelVersion))
    {
        return 2;
    }
    SkipWords(archive, modelVersion);
    int32_t result = 3;
    if (modelVersion >= kPictureSince)
    {
        bool usable = false;
        const CDib* thumbnail = ReadPicture(archive, usable);
        // The flag behind the picture is not used, but the next part starts after it.
        mfc::ArchiveReadBool(archive);
        if (!usable)
        {
            picture = nullptr;
            return 2;
        }
        picture = CopyPicture(thumbnail);
        result = 0;
    }
    if (version >= kBehaviorSince)
    {
        SkipBehavior(archive);
    }
    if (version >= kDescriptionSince)
    {
        description = mfc::ArchiveReadString(archive);
    }
    return result;
}

int32_t ReadThumbnailFromFile(const orlend_ustring& path, CDib*& picture,
                              orlend_ustring& description)
{
    return ReadPictureFile(path, picture,
                           [&](mfc::CArchive& archive)
                           { return ReadThumbnail(archive, picture, description); });
}

int32_t ReadFileSummary(mfc::CArchive& archive, CDib*& picture, orlend_ustring& name,
                        orlend_ustring& description, orlend_ustring& tags,
                        orlend_ustring& lengthUnit)
{
    UndoRecordingSuspender suspender;
    ActiveMapReset reset;
    uint32_t version = 0;
    uint32_t modelVersion = 0;
    // A file without the properties is refused here, whereas ReadModelMetadata() returns what such
    // a file has.
    if (!ReadHeadAndVersionMap(archive, version, modelVersion) || modelVersion < kPropertiesSince)
    {
        return 2;
    }
    SkipWords(archive, modelVersion);
    bool usable = false;
    // This is the thumbnail, read only to get past it. It needs no version test, since 21 is above
    // the 4 from which it exists, and whether it is usable does not matter.
    ReadPicture(archive, usable);
    mfc::ArchiveReadBool(archive);
    if (version >= kBehaviorSince)
    {
        SkipBehavior(archive);
    }
    if (version >= kDescriptionSince)
    {
        // Dropped, because the description handed back comes from the properties further on.
        mfc::ArchiveReadString(archive);
    }

    static constexpr std::array<const char*, kUnitCount> kUnitTexts{"Inches", "Feet", "Millimeter",
                                                                    "Centimeter", "Meter"};
    const int32_t unit = ReadLengthUnit(archive);
    // An unknown unit, or -1 for none, leaves lengthUnit as the caller passed it. The value 2
    // gives "Millimeter", in the singular and not localized, unlike the names in
    // ReadModelMetadata().
    if (unit >= 0 && unit < kUnitCount)
    {
        lengthUnit = orlend_ustring(kUnitTexts[static_cast<size_t>(unit)]);
    }

    const HeldContainer container(ArchiveReadAttributeContainer(archive));
    if (const CAttributeNamed* properties = FindModelPropertiesIn(container.get()))
    {
        // Keys that are not in the dictionary leave the caller's strings unchanged, so these
        // should be empty on entry if a missing entry is to read as empty.
        for (auto [key, text] : {std::pair{"Name", &name}, std::pair{"Description", &description},
                                 std::pair{"Tags", &tags}})
        {
            if (ReadPropertyText(*properties, key, *text))
            {
                EmptyIfNull(*text);
            }
        }
    }

    // The picture handed back is this second one, not the thumbnail. The texts found before it
    // stay filled in even when it turns out unusable and the result is 2.
    const CDib* second = ReadPicture(archive, usable);
    if (!usable)
    {
        picture = nullptr;
        return 2;
    }
    picture = CopyPicture(second);
    return 0;
}

int32_t ReadFileSummaryFromFile(const orlend_ustring& path, CDib*& picture, orlend_ustring& name,
                                orlend_ustring& description, orlend_ustring& tags,
                                orlend_ustring& lengthUnit)
{
    return ReadPictureFile(
        path, picture,
        [&](mfc::CArchive& archive)
        { return ReadFileSummary(archive, picture, name, description, tags, lengthUnit); });
}

// Null only for a refused file; parts that are absent leave their members unset.
std::unique_ptr<ModelMetadata> ReadModelMetadata(mfc::CArchive& archive)
{
    UndoRecordingSuspender suspender;
    ActiveMapReset reset;
    uint32_t version = 0;
    uint32_t modelVersion = 0;
    if (!ReadHeadAndVersionMap(archive, version, modelVersion))
    {
        return nullptr;
    }
    auto metadata = std::make_unique<ModelMetadata>();
    SkipWords(archive, modelVersion);
    if (modelVersion >= kPictureSince)
    {
        bool usable = false;
        // A thumbnail without image data does not end the read, as it does in ReadThumbnail(); the
        // member is just not filled.
        if (CDib* thumbnail = ReadPicture(archive, usable))
        {
            metadata->m_thumbnail = CopyImage(*thumbnail);
        }
        mfc::ArchiveReadBool(archive);
    }
    if (version >= kBehaviorSince)
    {
        SkipBehavior(archive);
    }
    if (version >= kDescriptionSince)
    {
        metadata->m_description = mfc::ArchiveReadString(archive);
    }
    if (modelVersion < kPropertiesSince)
    {
        // An older file ends here, with at most a thumbnail and the description from the head.
        return metadata;
    }

    static constexpr std::array<const char*, kUnitCount> kUnitNames{"Inches", "Feet", "Millimeters",
                                                                    "Centimeters", "Meters"};
    const int32_t unit = ReadLengthUnit(archive);
    if (unit >= 0 && unit < kUnitCount)
    {
        metadata->m_units = utils::GetLocalizedString(kUnitNames[static_cast<size_t>(unit)]);
    }

    // A container replaces the description read from the head, even by an empty text when it has
    // no such entry. Without a container the head's description stays.
    if (const HeldContainer container(ArchiveReadAttributeContainer(archive)); container)
    {
        orlend_ustring name;
        orlend_ustring description;
        orlend_ustring tags;
        orlend_ustring contributors;
        bool isDynamic = false;
        bool isClassified = false;
        if (const CAttributeNamed* properties = FindModelPropertiesIn(container.get()))
        {
            ReadPropertyText(*properties, "Name", name);
            ReadPropertyText(*properties, "Description", description);
            ReadPropertyText(*properties, "Tags", tags);
            properties->GetValue(orlend_ustring("IsDynamic")).GetBool(isDynamic);
            properties->GetValue(orlend_ustring("IsClassified")).GetBool(isClassified);
            contributors = ContributorsText(*properties);
        }
        for (orlend_ustring* text : {&name, &description, &tags, &contributors})
        {
            EmptyIfNull(*text);
        }
        metadata->m_name = name;
        metadata->m_description = description;
        metadata->m_tags = tags;
        metadata->m_isDynamic = isDynamic;
        metadata->m_isClassified = isClassified;
        metadata->m_contributors = contributors;
    }

    bool usable = false;
    if (CDib* second = ReadPicture(archive, usable))
    {
        metadata->m_secondPicture = CopyImage(*second);
    }
    return metadata;
}

// Null for a file that does not open, a read that threw and a file the reader refused; the caller
// cannot tell these apart.
std::unique_ptr<ModelMetadata> ReadModelMetadataFromFile(const orlend_ustring& path)
{
    std::unique_ptr<ModelMetadata> metadata;
    if (ReadFile(path, [&](mfc::CArchive& archive) { metadata = ReadModelMetadata(archive); }) !=
        FileReadOutcome::kRead)
    {
        return nullptr;
    }
    return metadata;
}

} // namespace orlend::model
