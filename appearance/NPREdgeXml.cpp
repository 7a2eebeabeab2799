// The XML form of edge strokes: the parameters as attributes of "nprEdge", the lengths as
// ":length" children of ":lengths", and the pictures as entries of the package's image list
// under ":images", stored as grey pictures.

#include "appearance/CDib.h"
#include "appearance/NPREdge.h"
#include "appearance/TextureSize.h"
#include "foundation/NamespaceUris.h"
#include "xml/DocumentPersister.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

#include <cstdio>

namespace orlend
{
namespace
{

using utils::orlend_ustring;

IXMLSerializableObject* MakeNPREdge()
{
    return new NPREdge;
}

orlend_ustring Npr(const char16_t* local)
{
    return orlend_ustring(xmlns::kNpr) + u":" + local;
}

// Read pictures are resized to the card's texture size, the encoded bytes kept.
void FitTextureSize(CDib* picture)
{
    int32_t width = picture->GetWidth();
    int32_t height = picture->GetHeight();
    if (model::ComputeTextureSize(width, height))
    {
        picture->Resize(width, height, false);
    }
}

} // namespace

const XMLClassRegistration& NPREdge::ClassRegistration()
{
    // Built on the first call and shared by all edges; MakeNPREdge lets a reader create an empty
    // edge for ReadXML to fill.
    static const XMLClassRegistration registration("NPREdge", "nprEdge", xmlns::kNpr, 0, 0,
                                                   &MakeNPREdge);
    return registration;
}

const XMLClassRegistration* NPREdge::GetXMLClassRegistration() const
{
    return &ClassRegistration();
}

// The stroke pictures are changed in place while they are written: each turns grey, is stored, and
// turns back into an alpha mask before the next one. The edge therefore must not be drawn from or
// shared during the call.
bool NPREdge::WriteXML(IXMLOutput* output)
{
    output->WriteAttribute(u"dropoutLength", m_dropoutLength);
    output->WriteAttribute(u"fadeFactor", m_fadeFactor);
    output->WriteAttribute(u"width", static_cast<int>(m_width));
    output->WriteAttribute(u"useHalo", m_useHalo ? 1 : 0);
    output->WriteAttribute(u"haloLength", static_cast<int>(m_haloLength));
    output->WriteAttribute(u"numProtos", static_cast<int>(m_numProtos));
    output->BeginElement(Npr(u"lengths"));
    for (int32_t length : m_lengths)
    {
        output->WriteElement(Npr(u"length"), static_cast<int>(length));
    }
    output->EndElement(Npr(u"lengths"));
    output->BeginElement(Npr(u"images"));
    for (size_t i = 0; i < m_lengths.size(); ++i)
    {
        for (int32_t j = 0; j < m_numProtos; ++j)
        {
            // Pictures lie length by length, with the variants of one length side by side: with 3
            // variants, variant 1 of the length at index 2 is picture 2 * 3 + 1 = 7. ReadXML
            // appends in document order, so this loop order has to stay.
            CDib* picture = GetStrokeImage(static_cast<int32_t>(
                static_cast<size_t>(j) + static_cast<size_t>(m_numProtos) * i));
            if (picture == nullptr)
            {
                // A skipped picture leaves the stored list short, and unless the list is then
                // empty, ReadXML drops the whole set.
                continue;
            }
            // The longest name takes 35 bytes with its terminator: 7 for the prefix, 11 for each
            // number, 1 for the underscore and 4 for the extension.
            char name[64];
            std::snprintf(name, sizeof name, "Stroke_%d_%d.png", static_cast<int>(m_lengths[i]),
                          static_cast<int>(j));
            // A mask alpha of 215 is stored as grey 40; the conversion after the write turns it
            // back into 215.
            MakeStoredGrey(picture);
            WriteImageReference(output, Npr(u"image"), picture, orlend_ustring(name));
            picture->ConvertGreyToAlpha();
        }
    }
    output->EndElement(Npr(u"images"));
    return true;
}

// Replaces lengths and strokes, but an absent optional attribute keeps the value the edge already
// had. A false result does not undo what was read: parameters and lengths stay set, and reading
// goes on after a failure to take in the rest.
bool NPREdge::ReadXML(IXMLInput* input)
{
    ClearStrokes();
    m_lengths.clear();
    bool ok = true;
    double dropout = 0;
    int pixels = 0;
    // The dropout length comes first because a fade length in pixels is converted relative to it.
    // The pixel attributes are the fallback: a minLength of 22 is 22 / 2200 = 0.01, and a
    // fadeLength of 33 is then 0.015 / 0.01, a factor of 1.5.
    if (input->ReadAttribute(u"dropoutLength", &dropout))
    {
        SetDropoutLength(dropout);
    }
    else if (input->ReadAttribute(u"minLength", &pixels))
    {
        SetDropoutLengthPixels(pixels);
    }
    double fade = 0;
    if (input->ReadAttribute(u"fadeFactor", &fade))
    {
        SetFadeFactor(fade);
    }
    else if (input->ReadAttribute(u"fadeLength", &pixels))
    {
        // Through the checked setter: a zero dropout length or a factor below 1 keeps the
        // factor as it is.
        SetFadeLengthPixels(pixels);
    }
    int value = 0;
    if (input->ReadAttribute(u"width", &value))
    {
        m_width = value;
    }
    else
    {
        ok = false;
    }
    if (input->ReadAttribute(u"useHalo", &value))
    {
        m_useHalo = value != 0;
    }
    if (input->ReadAttribute(u"haloLength", &value))
    {
        m_haloLength = value;
    }
    if (input->ReadAttribute(u"numProtos", &value))
    {
        m_numProtos = value;
    }
    else
    {
        ok = false;
    }
    if (input->EnterElement(Npr(u"lengths")))
    {
        if (input->EnterElement(Npr(u"length")))
        {
            do
            {
                int length = 0;
                // An entry that does not parse is left out without failing the read, but it shifts
                // the later lengths and changes the number of pictures expected.
                if (input->ReadValue(&length))
                {
                    m_lengths.push_back(length);
                }
            } while (input->EnterNextElement(Npr(u"length")));
            input->LeaveElement(Npr(u"length"));
        }
        input->LeaveElement(Npr(u"lengths"));
    }
    if (m_lengths.empty())
    {
        ok = false;
    }
    if (input->EnterElement(Npr(u"images")))
    {
        if (input->EnterElement(Npr(u"image")))
        {
            do
            {
                // Takes the reference that m_strokes keeps, on a copy if someone else holds the
                // picture, so the resize and conversion below stay private to this edge.
                CDib* picture = HoldStrokePicture(ReadImageReference(input));
                if (picture == nullptr)
                {
                    ok = false;
                    // Continue in a do-while jumps to the condition, so the loop still advances to
                    // the next image.
                    continue;
                }
                FitTextureSize(picture);
                picture->ConvertGreyToAlpha();
                m_strokes.push_back(picture);
            } while (input->EnterNextElement(Npr(u"image")));
            input->LeaveElement(Npr(u"image"));
        }
        input->LeaveElement(Npr(u"images"));
    }
    // Strokes are only usable with one picture per length and variant.
    if (!HasCompleteStrokes() && !m_strokes.empty())
    {
        // With 3 lengths and 4 variants, 11 pictures instead of 12 clear them all, as positions
        // could no longer be matched to lengths. Having no pictures at all is not an error.
        ClearStrokes();
        ok = false;
    }
    return ok;
}

} // namespace orlend
