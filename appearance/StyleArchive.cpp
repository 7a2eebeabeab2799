// The model-file forms of style documents, their typed values and their edge strokes. Every
// writer writes nothing below save version 6000. Counts read are checked against the bytes
// that remain before anything is made for them.

#include "appearance/CDib.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkList.h"
#include "appearance/NPREdge.h"
#include "appearance/Style.h"
#include "appearance/StyleOptionTable.h"
#include "appearance/detail/CheckedCount.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "model/SaveVersion.h"

#include <algorithm>
#include <vector>

namespace orlend
{
namespace
{

using mfc::CArchive;

// Written at the head of a document. ReadDocument still takes older values: 1 may carry a preview
// picture, and watermarks are stored only above 2.
constexpr int32_t kStyleDocumentFormat = 3;
// From form 2 on, dropout and fade are stored as doubles; ReadEdge takes lower forms as whole
// pixel counts.
constexpr int32_t kNPREdgeForm = 2;
// The smallest stored object reference: a null or back reference.
constexpr uint64_t kMinReferenceBytes = 2;
// The smallest stored item: its id, a form version and a type.
constexpr uint64_t kMinItemBytes = 12;

// Gates the writing side of the three public functions. Reading is not gated, so a caller must not
// try to read a form back from a file saved below that version.
bool Writes()
{
    return model::IsSaveVersion6000OrLater(model::GetSaveVersion());
}

// Layout: a form number, the type, then the payload. An integer of 5 is stored as 1, the type and
// 5, three 32-bit numbers. ReadVariant must take the same payload for a type, or what follows in
// the archive is read out of step.
void WriteVariant(CArchive& archive, const XmlVariant& value)
{
    const int32_t type = value.GetType();
    mfc::ArchiveWriteInt32(archive, 1);
    mfc::ArchiveWriteInt32(archive, type);
    switch (type)
    {
    case XmlVariant::kBool:
        mfc::ArchiveWriteBool(archive, value.GetBool());
        break;
    case XmlVariant::kChar:
        mfc::ArchiveWriteByte(archive, value.GetUChar());
        break;
    case XmlVariant::kShort:
        mfc::ArchiveWriteInt16(archive, value.GetShort());
        break;
    case XmlVariant::kInt:
    case XmlVariant::kLong:
        mfc::ArchiveWriteInt32(archive, value.GetInt());
        break;
    case XmlVariant::kFloat:
        mfc::ArchiveWriteFloat(archive, value.GetFloat());
        break;
    case XmlVariant::kDouble:
        mfc::ArchiveWriteDouble(archive, value.GetDouble());
        break;
    case XmlVariant::kPoint:
        mfc::ArchiveWritePoint3d(archive, *value.GetPoint());
        break;
    case XmlVariant::kVector:
        mfc::ArchiveWriteVector3d(archive, *value.GetVector());
        break;
    case XmlVariant::kUnitVector:
        mfc::ArchiveWriteUnitVector3d(archive, *value.GetUnitVector());
        break;
    case XmlVariant::kTransformation:
        mfc::ArchiveWriteTransformation(archive, *value.GetTransformation());
        break;
    case XmlVariant::kTime:
        mfc::ArchiveWriteTime(archive, value.GetTime().GetTime());
        break;
    case XmlVariant::kInt64:
    {
        // Stored as two 32-bit halves, low half first: 0x0000000100000002 is written as 2 and then
        // 1.
        const uint64_t bits = value.GetUInt64();
        mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(static_cast<uint32_t>(bits)));
        mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
        break;
    }
    default:
        // Texts and objects keep only their type.
        break;
    }
}

void ReadVariant(CArchive& archive, XmlVariant& value)
{
    // The form number is read to move past it; its value changes nothing.
    static_cast<void>(mfc::ArchiveReadInt32(archive));
    const int32_t type = mfc::ArchiveReadInt32(archive);
    // Cleared before the switch so that a type without a payload leaves the value empty instead of
    // keeping its old content.
    value.Clear();
    switch (type)
    {
    case XmlVariant::kBool:
        value.SetBool(mfc::ArchiveReadBool(archive));
        break;
    case XmlVariant::kChar:
        value.SetUChar(mfc::ArchiveReadByte(archive));
        break;
    case XmlVariant::kShort:
        value.SetShort(mfc::ArchiveReadInt16(archive));
        break;
    case XmlVariant::kInt:
    case XmlVariant::kLong:
        // Both 32-bit forms read back as the integer type.
        value.SetInt(mfc::ArchiveReadInt32(archive));
        break;
    case XmlVariant::kFloat:
        value.SetFloat(mfc::ArchiveReadFloat(archive));
        break;
    case XmlVariant::kDouble:
        value.SetDouble(mfc::ArchiveReadDouble(archive));
        break;
    case XmlVariant::kPoint:
    {
        geometry::CPoint3d point;
        mfc::ArchiveReadPoint3d(archive, point);
        value.SetPoint(point);
        break;
    }
    case XmlVariant::kVector:
    {
        geometry::CVector3d vector;
        mfc::ArchiveReadVector3d(archive, vector);
        value.SetVector(vector);
        break;
    }
    case XmlVariant::kUnitVector:
    {
        geometry::CUnitVector3d vector;
        mfc::ArchiveReadUnitVector3d(archive, vector);
        value.SetUnitVector(vector);
        break;
    }
    case XmlVariant::kTransformation:
    {
        geometry::CTransformation transformation;
        mfc::ArchiveReadTransformation(archive, transformation);
        value.SetTransformation(transformation);
        break;
    }
    case XmlVariant::kTime:
    {
        int64_t seconds = 0;
        mfc::ArchiveReadTime(archive, seconds);
        value.SetTime(utils::DateTime(seconds));
        break;
    }
    case XmlVariant::kInt64:
    {
        // Both halves go through uint32_t because a low half of 0xFFFFFFFF reads as -1, and
        // widening that directly would set the upper 32 bits as well. Separate statements fix the
        // order of the two reads.
        const auto low = static_cast<uint32_t>(mfc::ArchiveReadInt32(archive));
        const auto high = static_cast<uint32_t>(mfc::ArchiveReadInt32(archive));
        value.SetInt64(static_cast<long long>((static_cast<uint64_t>(high) << 32) | low));
        break;
    }
    // Texts, objects and unknown types end up here with an empty value. ReadDocument passes it to
    // SetOption, which ignores it, so the document keeps what it had under that id.
    default:
        break;
    }
}

// The order of fields is the format: ReadEdge takes them in the same sequence. A change to the
// layout needs a new form number and a branch for it in the reader.
void WriteEdge(CArchive& archive, NPREdge& edge)
{
    mfc::ArchiveWriteInt32(archive, kNPREdgeForm);
    mfc::ArchiveWriteDouble(archive, edge.GetDropoutLength());
    mfc::ArchiveWriteDouble(archive, edge.GetFadeFactor());
    mfc::ArchiveWriteInt32(archive, edge.GetWidth());
    mfc::ArchiveWriteBool(archive, edge.GetUseHalo());
    mfc::ArchiveWriteInt32(archive, edge.GetHaloLength());
    mfc::ArchiveWriteInt32(archive, edge.GetNumProtos());
    // The count goes first because the reader sizes its vector from it.
    mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(edge.GetLengths().size()));
    for (int32_t length : edge.GetLengths())
    {
        mfc::ArchiveWriteInt32(archive, length);
    }
    const std::vector<CDib*>& strokes = edge.GetStrokeImages();
    mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(strokes.size()));
    for (const CDib* stroke : strokes)
    {
        if (stroke == nullptr)
        {
            // A missing stroke still takes its place in the list, since the reader checks the
            // number of pictures and keeps them by position.
            mfc::WriteObject(archive, nullptr);
            continue;
        }
        // The grey form is written from a copy that lives as long as the archive, so that no
        // other picture written later can take its place in the archive's object map.
        auto* grey = new CDib(*stroke);
        archive.RegisterForDelete(grey);
        // Applied to the copy, so the stroke that the edge goes on using is left as it was.
        MakeStoredGrey(grey);
        mfc::WriteObject(archive, grey);
    }
}

void ReadEdge(CArchive& archive, NPREdge& edge)
{
    const int32_t form = mfc::ArchiveReadInt32(archive);
    // The two branches differ in size as well as meaning: two doubles against two 32-bit integers.
    // Choosing the wrong one would shift the fields that follow.
    if (form >= 2)
    {
        const double dropout = mfc::ArchiveReadDouble(archive);
        const double fade = mfc::ArchiveReadDouble(archive);
        edge.SetDropoutLength(dropout);
        edge.SetFadeFactor(fade);
    }
    else
    {
        const int32_t dropout = mfc::ArchiveReadInt32(archive);
        const int32_t fade = mfc::ArchiveReadInt32(archive);
        // Older forms hold pixel counts, so they go through the pixel setters rather than being
        // stored as they stand.
        edge.SetDropoutLengthPixels(dropout);
        edge.SetFadeLengthPixels(fade);
    }
    edge.SetWidth(mfc::ArchiveReadInt32(archive));
    edge.SetUseHalo(mfc::ArchiveReadBool(archive));
    edge.SetHaloLength(mfc::ArchiveReadInt32(archive));
    edge.SetNumProtos(mfc::ArchiveReadInt32(archive));
    // The 4 is the size of one stored length, so a count that the remaining bytes cannot hold is
    // caught before the vector is made.
    const int32_t lengthCount = model::detail::ReadCheckedCount(archive, 4);
    std::vector<int32_t> lengths(static_cast<size_t>(lengthCount));
    for (int32_t& length : lengths)
    {
        length = mfc::ArchiveReadInt32(archive);
    }
    edge.SetLengths(lengths);
    const int32_t imageCount = model::detail::ReadCheckedCount(archive, kMinReferenceBytes);
    std::vector<CDib*> images;
    images.reserve(static_cast<size_t>(imageCount));
    for (int32_t i = 0; i < imageCount; ++i)
    {
        CDib* image = nullptr;
        ArchiveReadDib(archive, image);
        // Null references are kept too; dropping them would move later pictures to the wrong
        // length or variant.
        images.push_back(image);
    }
    // The strokes are only usable with one picture per length and variant.
    if (edge.GetNumProtos() > 0 &&
        images.size() == lengths.size() * static_cast<size_t>(edge.GetNumProtos()))
    {
        // Three lengths with two variants need six pictures. The variant count is tested for being
        // positive before the cast, as a negative number would turn into a huge size.
        edge.SetStrokeImages(images);
        for (CDib* stroke : edge.GetStrokeImages())
        {
            if (stroke != nullptr)
            {
                // WriteEdge stores strokes in grey form, so they are turned back to alpha once the
                // edge has them.
                stroke->ConvertGreyToAlpha();
            }
        }
        return;
    }
    // The pictures do not fit the lengths, so the edge is left without strokes and the loaded
    // pictures are disposed of here.
    edge.ClearStrokes();
    // Back references in the archive can give the same picture several times. Sorting puts equal
    // pointers side by side so that unique can drop the repeats, and no picture is deleted twice.
    std::sort(images.begin(), images.end());
    images.erase(std::unique(images.begin(), images.end()), images.end());
    for (CDib* image : images)
    {
        // A picture with a reference count above 0 belongs to some other holder and is left alone.
        if (image != nullptr && image->GetRefCount() == 0)
        {
            delete image;
        }
    }
}

// A count followed by object references, in list order. ReadWatermarks depends on this shape.
void WriteWatermarks(CArchive& archive, const model::CWatermarkList& list)
{
    mfc::ArchiveWriteInt32(archive, list.GetCount());
    for (const model::CWatermark* watermark : list.GetEntries())
    {
        mfc::WriteObject(archive, watermark);
    }
}

XmlVariant ReadWatermarks(CArchive& archive)
{
    const int32_t count = model::detail::ReadCheckedCount(archive, kMinReferenceBytes);
    std::vector<model::CWatermark*> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        model::CWatermark* watermark = nullptr;
        model::ArchiveReadWatermark(archive, watermark);
        entries.push_back(watermark);
    }
    // A count of 0 still gives a list object, not an empty value, so SetOption stores it and it
    // replaces the list held before.
    return XmlVariant(new model::CWatermarkList(entries));
}

// Whether the item has a stored form: object values only under 1013 and 5001, of their class.
bool HasStoredForm(StyleOptionId id, const XmlVariant& value)
{
    // Values that are not objects pass, texts included, although WriteVariant stores just the type
    // of a text.
    if (value.GetType() != XmlVariant::kObject)
    {
        return true;
    }
    if (id == kStyleNPREdge)
    {
        return dynamic_cast<NPREdge*>(value.GetObject()) != nullptr;
    }
    if (id == kStyleWatermarkList)
    {
        return dynamic_cast<model::CWatermarkList*>(value.GetObject()) != nullptr;
    }
    return false;
}

void WriteDocument(CArchive& archive, Style& style)
{
    mfc::ArchiveWriteInt32(archive, kStyleDocumentFormat);
    mfc::ArchiveWriteString(archive, style.GetName());
    mfc::ArchiveWriteString(archive, style.GetDescription());
    // The count precedes the items, so they are gone through twice. Both passes must use the same
    // test: with 40 items, one of them an object under some other id, the count is 39 and 39 items
    // follow.
    int32_t count = 0;
    for (const auto& [id, value] : style.GetItems())
    {
        count += HasStoredForm(id, value) ? 1 : 0;
    }
    mfc::ArchiveWriteInt32(archive, count);
    for (const auto& [id, value] : style.GetItems())
    {
        if (!HasStoredForm(id, value))
        {
            continue;
        }
        mfc::ArchiveWriteInt32(archive, id);
        if (value.GetType() != XmlVariant::kObject)
        {
            WriteVariant(archive, value);
        }
        else if (id == kStyleNPREdge)
        {
            // HasStoredForm has already checked the class with dynamic_cast, so a static_cast is
            // enough here and below.
            WriteEdge(archive, *static_cast<NPREdge*>(value.GetObject()));
        }
        else
        {
            WriteWatermarks(archive, *static_cast<model::CWatermarkList*>(value.GetObject()));
        }
    }
}

// Items are laid over those the style already holds; nothing is reset here. A caller that wants
// just the stored document passes a style in its default state.
void ReadDocument(CArchive& archive, Style& style)
{
    const int32_t format = mfc::ArchiveReadInt32(archive);
    style.SetName(mfc::ArchiveReadString(archive));
    style.SetDescription(mfc::ArchiveReadString(archive));
    // The flag exists in format 1 alone. The order of the test matters, because reading a bool
    // from a later format would eat the first byte of the item count.
    if (format == 1 && mfc::ArchiveReadBool(archive))
    {
        // An old preview picture, read and dropped.
        CDib discarded;
        // Serialize is what moves the archive past the picture to the item count.
        discarded.Serialize(archive);
    }
    const int32_t count = model::detail::ReadCheckedCount(archive, kMinItemBytes);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t id = mfc::ArchiveReadInt32(archive);
        XmlVariant value;
        if (id == kStyleNPREdge)
        {
            auto* edge = new NPREdge;
            // The value takes its reference before the read starts, so the edge is released with
            // it if the read throws.
            value.SetObject(edge);
            ReadEdge(archive, *edge);
        }
        else if (id == kStyleWatermarkList)
        {
            // In format 2 and below nothing is read after this id. The value stays empty and
            // SetOption leaves the style's present list in place.
            if (format > 2)
            {
                value = ReadWatermarks(archive);
            }
        }
        else
        {
            ReadVariant(archive, value);
        }
        // For an object the style's copy holds its own reference, so the object outlives the local
        // value. A repeated id replaces the earlier item.
        style.SetOption(id, value);
    }
}

} // namespace

// Loading discards what the value held. When saving below version 6000 no bytes are written and no
// error is raised.
void ArchiveSerializeXmlVariant(CArchive& archive, XmlVariant& value)
{
    if (archive.IsLoading())
    {
        ReadVariant(archive, value);
    }
    else if (Writes())
    {
        WriteVariant(archive, value);
    }
}

// The same bytes as an edge item inside a document, without the id in front. The form number comes
// first, so older forms load here too.
void ArchiveSerializeNPREdge(CArchive& archive, NPREdge& edge)
{
    if (archive.IsLoading())
    {
        ReadEdge(archive, edge);
    }
    else if (Writes())
    {
        WriteEdge(archive, edge);
    }
}

// Loading may throw or stop midway with the name, description and some items already set, so a
// caller that must keep its old style reads into a fresh one.
void ArchiveSerializeStyleDocument(CArchive& archive, Style& style)
{
    if (archive.IsLoading())
    {
        ReadDocument(archive, style);
    }
    else if (Writes())
    {
        WriteDocument(archive, style);
    }
}

} // namespace orlend
