/*
 * Keeps the settings and stroke pictures of a sketched edge and picks the picture that suits an
 * edge's length. Pictures lie in one flat list, grouped by length, with m_numProtos variants for
 * each length; the lookups and the completeness check rely on that layout. UploadTextures makes a
 * parallel array of texture handles, which FindStrokeIndex needs before it can return anything but
 * 0. The preview is built on first request and kept until the strokes are cleared.
 */
#include "appearance/NPREdge.h"

#include "appearance/CDib.h"
#include "imageutils/ImageRep.h"
#include "render/api/IDrawingHelper.h"

#include <cmath>
#include <cstdlib>

namespace orlend
{

bool NearlyEqual(double a, double b)
{
    return AbsoluteValue(a - b) <= 0.001;
}

double AbsoluteValue(double value)
{
    return value < 0 ? -value : value;
}

CDib* HoldStrokePicture(CDib* picture)
{
    if (picture == nullptr)
    {
        return nullptr;
    }
    // A picture someone already references is copied, so later changes to it do not reach this
    // holder; an unreferenced one is taken over as it is. Either way the result carries one
    // reference that the caller must release.
    CDib* held = picture->GetRefCount() > 0 ? new CDib(*picture) : picture;
    held->AddRef();
    return held;
}

bool MakeStoredGrey(CDib* picture)
{
    // The conversion works on the picture itself, so it stays grey even if storing it as PNG fails
    // afterwards.
    if (picture == nullptr || !picture->ConvertAlphaToGrey())
    {
        return false;
    }
    imageutils::ImageRep grey;
    return grey.CopyFrom(*picture->GetImageRep()) &&
           picture->SetFromImage(grey, imageutils::kImageTypePNG, 0);
}

NPREdge::NPREdge() = default;

NPREdge::NPREdge(const NPREdge& other)
    : XMLSerializableObjectBase(other), m_width(other.m_width), m_lengths(other.m_lengths),
      m_numProtos(other.m_numProtos), m_useHalo(other.m_useHalo), m_haloLength(other.m_haloLength),
      m_dropoutLength(other.m_dropoutLength), m_fadeFactor(other.m_fadeFactor)
{
    // Strokes are copied in depth, and null entries keep their place because position encodes
    // length and variant. Textures and preview are not copied; the new edge makes its own when
    // asked.
    m_strokes.reserve(other.m_strokes.size());
    for (const CDib* stroke : other.m_strokes)
    {
        CDib* copy = nullptr;
        if (stroke != nullptr)
        {
            copy = new CDib;
            copy->CopyFrom(*stroke);
            copy->AddRef();
        }
        m_strokes.push_back(copy);
    }
}

NPREdge::~NPREdge()
{
    ClearStrokes();
}

bool NPREdge::SetDropoutLength(double value)
{
    // Written as a negated range test so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(value >= 0.0 && value <= 1.0))
    {
        return false;
    }
    m_dropoutLength = value;
    return true;
}

bool NPREdge::SetDropoutLengthPixels(int32_t pixels)
{
    return SetDropoutLength(pixels / kReferenceLength);
}

bool NPREdge::SetFadeFactor(double value)
{
    if (!(value >= 1.0))
    {
        return false;
    }
    m_fadeFactor = value;
    return true;
}

bool NPREdge::SetFadeLength(double fraction)
{
    // The fade is stored as a multiple of the dropout length, so that length must be set first and
    // must not be zero. With a dropout of 0.25, a fraction of 0.5 gives the factor 2, while 0.1
    // gives 0.4 and is refused for being below 1.
    if (m_dropoutLength == 0.0)
    {
        return false;
    }
    return SetFadeFactor(fraction / m_dropoutLength);
}

bool NPREdge::SetFadeLengthPixels(int32_t pixels)
{
    return SetFadeLength(pixels / kReferenceLength);
}

void NPREdge::SetStrokeImages(const std::vector<CDib*>& images)
{
    ClearStrokes();
    m_strokes.reserve(images.size());
    for (CDib* image : images)
    {
        m_strokes.push_back(HoldStrokePicture(image));
    }
}

CDib* NPREdge::GetStrokeImage(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_strokes.size())
    {
        return nullptr;
    }
    return m_strokes[static_cast<size_t>(index)];
}

bool NPREdge::HasCompleteStrokes() const
{
    // Two lengths with three variants each need exactly six entries. Null entries count, so a
    // complete list may still lack a picture.
    return m_numProtos > 0 && !m_lengths.empty() &&
           m_strokes.size() == m_lengths.size() * static_cast<size_t>(m_numProtos);
}

void NPREdge::ClearStrokes()
{
    for (CDib* stroke : m_strokes)
    {
        if (stroke != nullptr)
        {
            stroke->Release();
        }
    }
    m_strokes.clear();
    ReleaseTextures(nullptr);
    ReleasePreview();
}

void NPREdge::ReleasePreview()
{
    if (m_preview != nullptr)
    {
        m_preview->Release();
        m_preview = nullptr;
    }
}

void NPREdge::UploadTextures(render::IDrawingHelper* helper)
{
    // An existing array is never refreshed; it has to be released before new textures can be made.
    if (m_textures != nullptr || helper == nullptr)
    {
        return;
    }
    m_textures = std::make_unique<uint32_t[]>(m_strokes.size() + 1);
    for (size_t i = 0; i < m_strokes.size(); ++i)
    {
        imageutils::ImageRep* image =
            m_strokes[i] != nullptr ? m_strokes[i]->GetImageRep() : nullptr;
        // Handle 0 stands for a stroke without a picture, and ReleaseTextures skips it.
        m_textures[i] = image != nullptr ? helper->CreateTexture(*image, 0, 1, 0) : 0;
    }
}

void NPREdge::ReleaseTextures(render::IDrawingHelper* helper)
{
    if (m_textures == nullptr)
    {
        return;
    }
    if (helper == nullptr)
    {
        helper = render::GetCurrentDrawingHelper();
    }
    if (helper != nullptr)
    {
        for (size_t i = 0; i < m_strokes.size(); ++i)
        {
            if (m_textures[i] != 0)
            {
                helper->DeleteTexture(m_textures[i]);
            }
        }
    }
    // The array goes even when no drawing helper was found, so a later UploadTextures starts
    // afresh.
    m_textures.reset();
}

uint32_t NPREdge::FindStrokeIndex(double wantedLength, uint32_t variant) const
{
    if (m_textures == nullptr || !HasCompleteStrokes())
    {
        return 0;
    }
    // Any variant number is accepted and wraps round: 7 with three variants gives 1.
    const uint32_t v = variant % static_cast<uint32_t>(m_numProtos);
    size_t best = 0;
    long long bestDistance = -1;
    for (size_t i = 0; i < m_lengths.size(); ++i)
    {
        // Distances are cut to whole numbers and the earlier length wins a tie: for a wanted
        // 100.9, the lengths 100 and 101 both give 0, and 100 is taken if listed first.
        const auto distance = static_cast<long long>(AbsoluteValue(wantedLength - m_lengths[i]));
        if (bestDistance < 0 || distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    // The result is a texture handle, not a position. With three variants, variant 1 of the second
    // length is entry 1 + 3 * 1 = 4.
    return m_textures[v + static_cast<size_t>(m_numProtos) * best];
}

CDib* NPREdge::GetPreviewImage()
{
    if (m_preview != nullptr || m_lengths.empty() || m_numProtos <= 0)
    {
        return m_preview;
    }
    size_t nearest = 0;
    // Looks for the length closest to 256, the earlier one on a tie: of 128 and 512, the distances
    // 128 and 256 select 128. Its first variant then serves as the source.
    for (size_t i = 1; i < m_lengths.size(); ++i)
    {
        if (std::abs(m_lengths[i] - 256) < std::abs(m_lengths[nearest] - 256))
        {
            nearest = i;
        }
    }
    CDib* source = GetStrokeImage(static_cast<int32_t>(nearest * static_cast<size_t>(m_numProtos)));
    if (source == nullptr)
    {
        return nullptr;
    }
    // Working on a copy keeps the grey conversion away from the stroke itself. The one reference
    // belongs to the edge and ends in ReleasePreview, so callers must not release the result.
    m_preview = new CDib;
    m_preview->CopyFrom(*source);
    m_preview->ConvertAlphaToGrey();
    m_preview->AddRef();
    return m_preview;
}

bool NPREdge::IsEqual(const NPREdge& other) const
{
    // The stroke pictures are not compared, so edges with equal settings but different pictures
    // count as equal.
    return m_width == other.m_width && m_numProtos == other.m_numProtos &&
           m_useHalo == other.m_useHalo && m_haloLength == other.m_haloLength &&
           m_lengths == other.m_lengths && NearlyEqual(m_dropoutLength, other.m_dropoutLength) &&
           NearlyEqual(m_fadeFactor, other.m_fadeFactor);
}

} // namespace orlend
