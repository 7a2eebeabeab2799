/*
 * Keeps an ordered list of shared watermarks in which a null entry marks the place of the model:
 * entries before it lie behind the model, entries after it in front. Each non-null entry holds one
 * reference, taken when it is added and given back on removal or destruction. Lists can be
 * compared, merged and stored as XML, one element per entry, null included. Reading needs the
 * current model's watermark manager, which supplies an equal watermark it already has or a free
 * name for a new one.
 */
#include "appearance/CWatermarkList.h"

#include "appearance/CDib.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkManager.h"
#include "foundation/FileUtils.h"
#include "foundation/NamespaceUris.h"
#include "foundation/PathUtils.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "xml/DocumentPersister.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

#include <algorithm>

namespace orlend::model
{
namespace
{

using utils::orlend_ustring;

// Stands for the null entry in the XML: WriteEntry stores it as the name and ReadEntry turns it
// back into null, so changing it would break the reading of stored lists.
const char16_t kModelSpace[] = u"<MODEL SPACE>";

orlend_ustring InList(const char16_t* local)
{
    return orlend_ustring(xmlns::kWatermarkList) + u":" + local;
}

bool SameName(const CWatermark* a, const CWatermark* b)
{
    return a->GetName().CompareNoCase(b->GetName()) == 0;
}

// Whether the package holds the picture file of the image reference just written.
bool PictureSaved(CDib* image, const orlend_ustring& proposed)
{
    // Without a current persister there is no package to look in, so the picture counts as not
    // saved. Otherwise the image's part number leads to its part name, and the file of that name
    // must exist in the reference folder.
    DocumentPersister* persister = GetCurrentDocumentPersister();
    if (persister == nullptr)
    {
        return false;
    }
    const int32_t number = persister->RegisterImagePart(image, nullptr, proposed);
    const orlend_ustring part = persister->GetPartName(number);
    return !part.empty() &&
           utils::IsFile(utils::AppendPathComponent(persister->GetReferenceFolder(), part));
}

} // namespace

IXMLSerializableObject* CreateWatermarkList()
{
    return new CWatermarkList;
}

// Null when there is no current model, so callers have to test the result.
CWatermarkManager* GetCurrentWatermarkManager()
{
    CTarvioModel* model = GetCurrentModel();
    return model != nullptr ? model->GetWatermarkManager() : nullptr;
}

CWatermarkList::CWatermarkList(const Entries& entries)
{
    m_entries.reserve(entries.size());
    for (CWatermark* watermark : entries)
    {
        Append(watermark);
    }
}

// The copy shares the watermarks instead of cloning them: each gets one more reference, and a
// later change to a watermark shows in both lists.
CWatermarkList::CWatermarkList(const CWatermarkList& other) : XMLSerializableObjectBase(other)
{
    m_entries.reserve(other.m_entries.size());
    for (CWatermark* watermark : other.m_entries)
    {
        Append(watermark);
    }
}

CWatermarkList::~CWatermarkList()
{
    for (CWatermark* watermark : m_entries)
    {
        // The null entry of the model holds no reference. For the others this may be the last one,
        // in which case the watermark erases itself.
        if (watermark != nullptr)
        {
            watermark->Release();
        }
    }
}

// A newly made watermark has a count of 0, so being appended gives it its first holder. Null is
// stored as it is, as the place of the model.
void CWatermarkList::Append(CWatermark* watermark)
{
    if (watermark != nullptr)
    {
        watermark->AddRef();
    }
    m_entries.push_back(watermark);
}

const XMLClassRegistration& CWatermarkList::ClassRegistration()
{
    // Built once, on the first call. The same object is passed along when pictures are written and
    // read.
    static const XMLClassRegistration registration(
        "CWatermarkList", "wmlist", xmlns::kWatermarkList, 0, 0, &CreateWatermarkList);
    return registration;
}

const XMLClassRegistration* CWatermarkList::GetXMLClassRegistration() const
{
    return &ClassRegistration();
}

// Null has two meanings here: an index out of range, or the entry that marks the model. Compare
// the index with GetCount to tell them apart.
CWatermark* CWatermarkList::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_entries[static_cast<size_t>(index)];
}

bool CWatermarkList::Contains(const CWatermark* watermark) const
{
    // Asking for null answers false even when the list has the model's entry.
    return watermark != nullptr &&
           std::find(m_entries.begin(), m_entries.end(), watermark) != m_entries.end();
}

bool CWatermarkList::Remove(CWatermark* watermark)
{
    if (watermark == nullptr)
    {
        return false;
    }
    auto found = std::find(m_entries.begin(), m_entries.end(), watermark);
    if (found == m_entries.end())
    {
        return false;
    }
    // Only the first occurrence goes, together with the one reference it held. The entry is erased
    // before the release, since the watermark may be gone afterwards.
    m_entries.erase(found);
    watermark->Release();
    return true;
}

// Order counts, and the model's entry must be at the same index in both lists. Watermarks are
// compared by content, so two lists of different objects can be equal.
bool CWatermarkList::IsEqual(const CWatermarkList& other) const
{
    if (m_entries.size() != other.m_entries.size())
    {
        return false;
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const CWatermark* mine = m_entries[i];
        const CWatermark* theirs = other.m_entries[i];
        // The first test rules out null against non-null, so theirs is surely non-null when it is
        // dereferenced.
        if ((mine == nullptr) != (theirs == nullptr) ||
            (mine != nullptr && !mine->IsEqual(*theirs)))
        {
            return false;
        }
    }
    return true;
}

// Adds the other list's watermarks on the same side of the model as they had there. For example,
// {A, null, B} merged with {C, null, D} becomes {A, C, null, B, D} when no two are equal. The
// watermarks are shared with the other list, not copied.
void CWatermarkList::Merge(const CWatermarkList& other)
{
    bool behind = true;
    for (CWatermark* watermark : other.m_entries)
    {
        if (watermark == nullptr)
        {
            // Passing the model's entry switches sides; the entry itself is not added, as this
            // list keeps its own.
            behind = false;
            continue;
        }
        // Equality is by content, so a different object with the same picture and settings is
        // skipped too.
        const bool held = std::any_of(m_entries.begin(), m_entries.end(),
                                      [&](const CWatermark* entry)
                                      { return entry != nullptr && entry->IsEqual(*watermark); });
        if (held)
        {
            continue;
        }
        const bool nameTaken =
            std::any_of(m_entries.begin(), m_entries.end(),
                        [&](const CWatermark* entry)
                        { return entry != nullptr && SameName(entry, watermark); });
        if (nameTaken)
        {
            if (CWatermarkManager* manager = GetCurrentWatermarkManager())
            {
                // The new name is set on the shared watermark, so the other list shows it as well.
                // The suspender keeps this rename out of the undo recording and ends with the
                // block. Without a manager the name stays as it is.
                UndoRecordingSuspender suspender;
                watermark->SetName(manager->MakeUniqueName(watermark->GetName()));
            }
        }
        if (behind)
        {
            if (m_entries.empty())
            {
                Append(watermark);
                // The first watermark behind the model also creates the model's entry, which gives
                // {C, null}; later ones are inserted in front of that null.
                m_entries.push_back(nullptr);
                continue;
            }
            auto marker = std::find(m_entries.begin(), m_entries.end(), nullptr);
            if (marker == m_entries.end())
            {
                continue;
            }
            // Inserted directly rather than through Append, so the reference has to be taken here.
            // Going in just before the marker keeps the order among those behind the model.
            watermark->AddRef();
            m_entries.insert(marker, watermark);
            continue;
        }
        // An empty list needs the model's entry first, giving {null, D}; without it D would count
        // as lying behind the model.
        if (m_entries.empty())
        {
            m_entries.push_back(nullptr);
        }
        Append(watermark);
    }
}

bool CWatermarkList::WriteXML(IXMLOutput* output)
{
    // The count includes the model's entry, so one watermark and the model give 2. ReadXML checks
    // this number against what it has read.
    output->WriteAttribute(u"count", static_cast<int>(m_entries.size()));
    if (m_entries.empty())
    {
        return true;
    }
    bool complete = true;
    output->BeginElement(InList(u"screenimages"));
    for (CWatermark* watermark : m_entries)
    {
        output->BeginElement(InList(u"screenimage"));
        // WriteEntry stands on the left of the && so that it runs even after an earlier entry has
        // failed; one bad picture does not keep the rest from being written.
        complete = WriteEntry(output, watermark) && complete;
        output->EndElement(InList(u"screenimage"));
    }
    output->EndElement(InList(u"screenimages"));
    return complete;
}

bool CWatermarkList::WriteEntry(IXMLOutput* output, CWatermark* watermark)
{
    if (watermark == nullptr)
    {
        output->WriteTextAttribute(u"name", kModelSpace);
        return true;
    }
    orlend_ustring fileName;
    bool found = false;
    int64_t time = utils::DateTime().GetTime();
    watermark->GetSourceInfo(fileName, found, time);
    output->WriteTextAttribute(u"name", watermark->GetName());
    output->WriteAttribute(u"info_found", found ? 1 : 0);
    output->WriteTextAttribute(u"info_filename", fileName);
    output->WriteAttribute(u"info_time", static_cast<int>(static_cast<int32_t>(time)));
    output->WriteAttribute(u"position", static_cast<int>(watermark->GetPosition()));
    output->WriteAttribute(u"tiled", watermark->IsTiled() ? 1 : 0);
    output->WriteAttribute(u"stretched", watermark->IsStretched() ? 1 : 0);
    output->WriteAttribute(u"maintainAR", watermark->GetMaintainAspect() ? 1 : 0);
    output->WriteAttribute(u"background", watermark->IsBackground() ? 1 : 0);
    output->WriteAttribute(u"intensForAlpha", watermark->GetIntensityForAlpha() ? 1 : 0);
    output->WriteAttribute(u"alphaScale", watermark->GetAlphaScale());
    output->WriteAttribute(u"scale", watermark->GetScale());
    CDib* image = watermark->GetImage();
    // The attributes are already out at this point, but an entry without a picture is reported as
    // incomplete; ReadEntry would refuse it as well.
    if (image == nullptr)
    {
        return false;
    }
    orlend_ustring proposed = watermark->GetSourceFileName();
    // The source name is kept if the image can be written in that format. Otherwise the extension
    // becomes .png, and an empty name gives "watermark.png".
    if (proposed.empty() || !image->CanWriteFile(proposed))
    {
        proposed =
            utils::RemoveFileExtension(proposed.empty() ? orlend_ustring(u"watermark") : proposed) +
            u".png";
    }
    const bool written = WriteImageList(output, &ClassRegistration(), image, proposed);
    return written && PictureSaved(image, proposed);
}

// Succeeds only with a current watermark manager, a count that is not negative, entries that can
// all be read and as many of them as the count says. After a failure the entries read so far stay
// in the list and are released with it.
bool CWatermarkList::ReadXML(IXMLInput* input)
{
    CWatermarkManager* manager = GetCurrentWatermarkManager();
    if (manager == nullptr)
    {
        return false;
    }
    int count = 0;
    if (!input->ReadAttribute(u"count", &count) || count < 0)
    {
        return false;
    }
    if (input->EnterElement(InList(u"screenimages")))
    {
        if (input->EnterElement(InList(u"screenimage")))
        {
            do
            {
                bool ok = false;
                CWatermark* watermark = ReadEntry(input, ok);
                if (!ok)
                {
                    // The elements are left from the inside out, so that the input stands where
                    // the caller had it.
                    input->LeaveElement(InList(u"screenimage"));
                    input->LeaveElement(InList(u"screenimages"));
                    return false;
                }
                Append(watermark);
            } while (input->EnterNextElement(InList(u"screenimage")));
            input->LeaveElement(InList(u"screenimage"));
        }
        input->LeaveElement(InList(u"screenimages"));
    }
    // An empty list is written without the screenimages element, so a count of 0 with no element
    // is valid, while a count of 3 with two entries fails.
    return GetCount() == count;
}

// Null alone does not mean failure: for the model's entry the result is null with ok set, for an
// unreadable entry it is null with ok false. A new watermark is returned with no references, and
// Append takes the first.
CWatermark* CWatermarkList::ReadEntry(IXMLInput* input, bool& ok)
{
    ok = false;
    CWatermarkManager* manager = GetCurrentWatermarkManager();
    orlend_ustring name;
    if (!input->ReadAttribute(u"name", &name))
    {
        return nullptr;
    }
    if (name == orlend_ustring(kModelSpace))
    {
        ok = true;
        return nullptr;
    }
    int found = 0, time = 0, position = 0, tiled = 0, stretched = 0, maintain = 0, background = 0,
        intensity = 0;
    double alphaScale = 0, scale = 0;
    orlend_ustring fileName;
    // There are no defaults: one missing attribute fails the entry, and with it the whole list.
    if (!input->ReadAttribute(u"info_found", &found) ||
        !input->ReadAttribute(u"info_filename", &fileName) ||
        !input->ReadAttribute(u"info_time", &time) ||
        !input->ReadAttribute(u"position", &position) || !input->ReadAttribute(u"tiled", &tiled) ||
        !input->ReadAttribute(u"stretched", &stretched) ||
        !input->ReadAttribute(u"maintainAR", &maintain) ||
        !input->ReadAttribute(u"background", &background) ||
        !input->ReadAttribute(u"intensForAlpha", &intensity) ||
        !input->ReadAttribute(u"alphaScale", &alphaScale) ||
        !input->ReadAttribute(u"scale", &scale))
    {
        return nullptr;
    }
    // The setters below mark the watermark as changed; reading a list must not leave undo steps,
    // so recording is suspended until the function returns.
    UndoRecordingSuspender suspender;
    CDib* image = ReadImageList(input, &ClassRegistration());
    if (image == nullptr)
    {
        return nullptr;
    }
    auto* watermark = new CWatermark(name);
    watermark->SetImage(image);
    watermark->SetSourceFileName(fileName);
    watermark->SetSourceInfo(fileName, found != 0, static_cast<int64_t>(time));
    watermark->SetPosition(position);
    // Tiled has to be set before stretched, since a new watermark starts stretched. For tiled 1
    // and stretched 0, SetTiled turns stretching off and SetStretched then finds nothing to
    // change, so tiling survives. For 0 and 0, SetStretched turns the default off and the picture
    // is positioned.
    watermark->SetTiled(tiled != 0);
    watermark->SetStretched(stretched != 0);
    watermark->SetMaintainAspect(maintain != 0);
    watermark->SetBackground(background != 0);
    watermark->SetIntensityForAlpha(intensity != 0);
    watermark->SetScale(scale);
    watermark->SetAlphaScale(alphaScale);
    if (manager != nullptr)
    {
        // The comparison needs the picture and all settings, so it comes after the setters. When
        // the manager has an equal watermark the list shares that one, and the new one, which
        // nobody holds yet, is erased.
        if (CWatermark* held = manager->FindEqual(watermark))
        {
            watermark->Erase();
            ok = true;
            return held;
        }
        // The same name with other content is a different watermark, so the one just read takes a
        // new name and the manager's keeps its own.
        if (manager->FindByName(watermark->GetName()) != nullptr)
        {
            watermark->SetName(manager->MakeUniqueName(watermark->GetName()));
        }
    }
    ok = true;
    return watermark;
}

} // namespace orlend::model
